#include "EasyChunks.h"

#include "BaseUtils.h"
#include "SysUtils.h"

namespace {

constexpr int64_t MaxPiece = 2147483647;

int64_t Remaining(TStream& Stream) {
  int64_t left = Stream.GetSize() - Stream.GetPosition();
  return left > 0 ? left : 0;
}

void ReadHeaderAt(TStream& Stream, uint32_t& Id, int64_t& Size, int64_t& Start, int64_t Limit) {
  TChunkDiskHeader h;
  Stream.ReadBuffer(&h, sizeof(h));
  Start = Stream.GetPosition();
  if (h.Size < 0 || h.Size > Limit - Start) throw EReadError(L"Chunk size out of range");
  Id = h.Id;
  Size = h.Size;
}

}  // namespace

namespace EasyChunks {

int64_t WriteChunk(TStream& Stream, uint32_t Id, int64_t Size, const void* Data) {
  int64_t pos = Stream.GetPosition();
  TChunkDiskHeader h{Id, Size};
  Stream.WriteBuffer(&h, sizeof(h));
  const char* p = static_cast<const char*>(Data);
  for (int64_t left = Size; left > 0;) {
    int32_t n = int32_t(left < MaxPiece ? left : MaxPiece);
    Stream.WriteBuffer(p, n);
    p += n;
    left -= n;
  }
  return pos;
}

void WriteStringChunk(TStream& Stream, uint32_t Id, const String& Text) {
  AnsiString bytes = StringToAnsi(Text);
  WriteChunk(Stream, Id, int64_t(bytes.size()), bytes.data());
}

void ReadChunkHeader(TStream& Stream, TChunkHeader& Chunk) {
  const int64_t end = Stream.GetSize();
  ReadHeaderAt(Stream, Chunk.OuterId, Chunk.OuterSize, Chunk.OuterStart, end);
  Chunk.Id = Chunk.OuterId;
  Chunk.Size = Chunk.OuterSize;
  Chunk.Start = Chunk.OuterStart;
  if (Chunk.OuterId == 0) {
    if (Chunk.OuterSize < int64_t(sizeof(TChunkDiskHeader))) throw EReadError(L"Chunk size out of range");
    ReadHeaderAt(Stream, Chunk.Id, Chunk.Size, Chunk.Start, Chunk.OuterStart + Chunk.OuterSize);
  }
}

int64_t ReadChunkData(TStream& Stream, int64_t Capacity, void* Buffer, const TChunkHeader& Chunk, bool ZeroFirst) {
  if (Chunk.Id == 0) return 0;
  if (ZeroFirst && Capacity >= 1) ZeroBytes(Buffer, intptr_t(Capacity));
  int64_t n = Chunk.Size < Capacity ? Chunk.Size : Capacity;
  if (n < 0) n = 0;
  char* p = static_cast<char*>(Buffer);
  for (int64_t left = n; left > 0;) {
    int32_t piece = int32_t(left < MaxPiece ? left : MaxPiece);
    Stream.ReadBuffer(p, piece);
    p += piece;
    left -= piece;
  }
  Stream.SetPosition(Chunk.Start + Chunk.Size);
  return n;
}

String ReadStringChunk(TStream& Stream, int64_t Size) {
  if (Size <= 0) return String();
  if (Size > Remaining(Stream)) throw EReadError(L"String chunk beyond the end of the stream");
  AnsiString bytes(size_t(Size), '\0');
  Stream.ReadBuffer(bytes.data(), int32_t(Size));
  return AnsiToString(bytes);
}

void SkipChunk(TStream& Stream, const TChunkHeader& Chunk) { Stream.SetPosition(Chunk.OuterStart + Chunk.OuterSize); }

}  // namespace EasyChunks

void ReadLengthPrefixedAnsi(TStream& Stream, String& Text) {
  uint8_t len = 0;
  Stream.ReadBuffer(&len, 1);
  AnsiString bytes(len, '\0');
  if (len) Stream.ReadBuffer(bytes.data(), len);
  Text = AnsiToString(bytes);
}

void* ReadGuid16(void* Buffer, TStream& Stream) {
  Stream.ReadBuffer(Buffer, 16);
  return Buffer;
}
