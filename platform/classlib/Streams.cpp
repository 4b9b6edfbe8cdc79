#include "Streams.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <vector>

#ifdef _WIN32
#include <windows.h>
#endif

namespace {
// Moves Count bytes of one block in pieces that fit a 32-bit stream call; Move gets
// the offset and the length of each piece.
template <class F>
void InPieces(int64_t Count, F&& Move) {
  for (int64_t Done = 0; Done < Count;) {
    auto N = static_cast<int32_t>(std::min<int64_t>(Count - Done, 0x40000000));
    Move(Done, N);
    Done += N;
  }
}
}  // namespace

// ---------------------------------------------------------------------------
// TStream

void TStream::ReadBuffer(void* Buffer, int32_t Count) {
  // Some streams (COM streams of a host, pipes) deliver less than asked before the
  // end; keep reading until the count is met or a read brings nothing.
  auto* P = static_cast<uint8_t*>(Buffer);
  int32_t Done = 0;
  while (Done < Count) {
    int32_t N = Read(P + Done, Count - Done);
    if (N <= 0) throw EReadError(L"Stream read error");
    Done += N;
  }
}

void TStream::WriteBuffer(const void* Buffer, int32_t Count) {
  const auto* P = static_cast<const uint8_t*>(Buffer);
  int32_t Done = 0;
  while (Done < Count) {
    int32_t N = Write(P + Done, Count - Done);
    if (N <= 0) throw EWriteError(L"Stream write error");
    Done += N;
  }
}

int64_t TStream::CopyFrom(TStream* Source, int64_t Count) {
  if (Count == 0) {
    Source->SetPosition(0);
    Count = Source->GetSize();
  }
  if (Count < 0) throw EReadError(L"Stream read error");
  constexpr int32_t Piece = 0x10000;
  std::vector<uint8_t> Buf(static_cast<size_t>(std::min<int64_t>(Count, Piece)));
  int64_t Left = Count;
  while (Left > 0) {
    auto N = static_cast<int32_t>(std::min<int64_t>(Left, Piece));
    Source->ReadBuffer(Buf.data(), N);
    WriteBuffer(Buf.data(), N);
    Left -= N;
  }
  return Count;
}

int64_t TStream::GetSize() {
  int64_t Pos = Seek(0, soCurrent);
  int64_t Size = Seek(0, soEnd);
  Seek(Pos, soBeginning);
  return Size;
}

void TStream::SetSize(int64_t) {}

// ---------------------------------------------------------------------------
// TCustomMemoryStream

void TCustomMemoryStream::SetPointer(void* Ptr, int64_t Size) {
  FMemory = static_cast<uint8_t*>(Ptr);
  FSize = Size;
}

int32_t TCustomMemoryStream::Read(void* Buffer, int32_t Count) {
  if (Count <= 0 || FPosition < 0 || FPosition >= FSize) return 0;
  auto N = static_cast<int32_t>(std::min<int64_t>(Count, FSize - FPosition));
  std::memcpy(Buffer, FMemory + FPosition, static_cast<size_t>(N));
  FPosition += N;
  return N;
}

int64_t TCustomMemoryStream::Seek(int64_t Offset, TSeekOrigin Origin) {
  int64_t Base = Origin == soBeginning ? 0 : Origin == soCurrent ? FPosition : FSize;
  // A position before the start is refused; the stream stays where it was.
  if (Offset < 0 ? Base + Offset < 0 : Base > INT64_MAX - Offset)
    throw EStreamError(L"Invalid stream position");
  FPosition = Base + Offset;
  return FPosition;
}

void TCustomMemoryStream::SaveToStream(TStream* Stream) {
  InPieces(FSize, [&](int64_t At, int32_t N) { Stream->WriteBuffer(FMemory + At, N); });
}

#ifdef _WIN32
void TCustomMemoryStream::SaveToFile(const String& FileName) {
  TFileStream F(FileName, fmCreate);
  SaveToStream(&F);
}
#endif

// ---------------------------------------------------------------------------
// TMemoryStream

TMemoryStream::~TMemoryStream() { Clear(); }

void TMemoryStream::Clear() {
  SetCapacity(0);
  FSize = 0;
  FPosition = 0;
}

void TMemoryStream::SetCapacity(int64_t NewCapacity) {
  if (NewCapacity == 0) {
    std::free(FBlock);
    FBlock = FMemory = nullptr;
    FCapacity = 0;
    return;
  }
  // Grow in 8 KiB steps, so that a stream written piece by piece reallocates rarely.
  if (NewCapacity < 0 || static_cast<uint64_t>(NewCapacity) > SIZE_MAX / 2)
    throw EStreamError(L"Out of memory while expanding memory stream");
  NewCapacity = (NewCapacity + 0x1FFF) & ~int64_t(0x1FFF);
  if (NewCapacity == FCapacity && OwnsMemory()) return;
  uint8_t* P;
  if (OwnsMemory()) {
    P = static_cast<uint8_t*>(std::realloc(FBlock, static_cast<size_t>(NewCapacity)));
  } else {
    P = static_cast<uint8_t*>(std::malloc(static_cast<size_t>(NewCapacity)));
    if (P && FMemory) std::memcpy(P, FMemory, static_cast<size_t>(std::min(FSize, NewCapacity)));
    if (P) std::free(FBlock);
  }
  if (!P) throw EStreamError(L"Out of memory while expanding memory stream");
  FBlock = FMemory = P;
  FCapacity = NewCapacity;
}

void TMemoryStream::SetSize(int64_t NewSize) {
  if (NewSize < 0) throw EStreamError(L"Invalid stream size");
  int64_t Old = FSize;
  if (OwnsMemory() ? NewSize > FCapacity : NewSize > FSize) SetCapacity(NewSize);
  if (NewSize > Old) std::memset(FMemory + Old, 0, static_cast<size_t>(NewSize - Old));
  FSize = NewSize;
  if (FPosition > NewSize) FPosition = NewSize;
}

int32_t TMemoryStream::Write(const void* Buffer, int32_t Count) {
  if (Count <= 0 || FPosition < 0) return 0;
  if (FPosition > INT64_MAX - Count) throw EStreamError(L"Invalid stream position");
  int64_t End = FPosition + Count;
  if (End > FSize) {
    int64_t Pos = FPosition;
    SetSize(End);  // zeros any gap between the old end and the position
    FPosition = Pos;
  }
  std::memcpy(FMemory + FPosition, Buffer, static_cast<size_t>(Count));
  FPosition = End;
  return Count;
}

void TMemoryStream::LoadFromStream(TStream* Stream) {
  Stream->SetPosition(0);
  int64_t Count = Stream->GetSize();
  SetSize(Count);
  InPieces(Count, [&](int64_t At, int32_t N) { Stream->ReadBuffer(FMemory + At, N); });
  FPosition = 0;
}

#ifdef _WIN32
void TMemoryStream::LoadFromFile(const String& FileName) {
  TFileStream F(FileName, fmOpenRead | fmShareDenyWrite);
  LoadFromStream(&F);
}

// ---------------------------------------------------------------------------
// THandleStream, TFileStream

int32_t THandleStream::Read(void* Buffer, int32_t Count) {
  DWORD Done = 0;
  if (Count <= 0 || !ReadFile(FHandle, Buffer, static_cast<DWORD>(Count), &Done, nullptr)) return 0;
  return static_cast<int32_t>(std::min<DWORD>(Done, static_cast<DWORD>(Count)));
}

int32_t THandleStream::Write(const void* Buffer, int32_t Count) {
  DWORD Done = 0;
  if (Count <= 0 || !WriteFile(FHandle, Buffer, static_cast<DWORD>(Count), &Done, nullptr)) return 0;
  return static_cast<int32_t>(std::min<DWORD>(Done, static_cast<DWORD>(Count)));
}

int64_t THandleStream::Seek(int64_t Offset, TSeekOrigin Origin) {
  LARGE_INTEGER Dist, Pos;
  Dist.QuadPart = Offset;
  if (!SetFilePointerEx(FHandle, Dist, &Pos, static_cast<DWORD>(Origin)))
    throw EStreamError(L"Invalid stream position: " + SysErrorMessage(GetLastError()));
  return Pos.QuadPart;
}

int64_t THandleStream::GetSize() {
  LARGE_INTEGER Size;
  if (!GetFileSizeEx(FHandle, &Size)) return TStream::GetSize();
  return Size.QuadPart;
}

void THandleStream::SetSize(int64_t NewSize) {
  Seek(NewSize, soBeginning);
  if (!SetEndOfFile(FHandle)) throw EStreamError(L"Cannot set the stream size: " + SysErrorMessage(GetLastError()));
}

TFileStream::TFileStream(const String& AFileName, uint32_t Mode) : THandleStream(INVALID_HANDLE_VALUE), FFileName(AFileName) {
  static const DWORD ShareModes[] = {0, 0, FILE_SHARE_READ, FILE_SHARE_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE};
  uint32_t ShareIndex = (Mode & 0xF0) >> 4;
  DWORD Share = ShareIndex < 5 ? ShareModes[ShareIndex] : 0;
  if ((Mode & fmCreate) == fmCreate) {
    FHandle = CreateFileW(AFileName.c_str(), GENERIC_READ | GENERIC_WRITE, Share, nullptr, CREATE_ALWAYS,
                          FILE_ATTRIBUTE_NORMAL, nullptr);
    if (FHandle == INVALID_HANDLE_VALUE)
      throw EFCreateError(L"Cannot create file \"" + AFileName + L"\". " + SysErrorMessage(GetLastError()));
    return;
  }
  static const DWORD Access[] = {GENERIC_READ, GENERIC_WRITE, GENERIC_READ | GENERIC_WRITE, 0};
  FHandle = CreateFileW(AFileName.c_str(), Access[Mode & 3], Share, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL,
                        nullptr);
  if (FHandle == INVALID_HANDLE_VALUE)
    throw EFOpenError(L"Cannot open file \"" + AFileName + L"\". " + SysErrorMessage(GetLastError()));
}

TFileStream::~TFileStream() {
  if (FHandle != INVALID_HANDLE_VALUE) CloseHandle(FHandle);
}
#endif
