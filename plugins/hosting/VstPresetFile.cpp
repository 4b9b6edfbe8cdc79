/*
 * Reads a preset's header and chunk list into a fixed table, then feeds single chunks to a plugin
 * module through bounded IBStream windows. LoadVSTPreset drives the path: ReadChunkList fills the
 * table, FindChunk picks a valid entry, OpenChunk makes a window and GiveChunk lends it to one
 * state call. All windows of a file share one host stream and its position, so a window seeks
 * before it reads. Stream exceptions become result codes here, since they must not unwind through
 * module code.
 */
#include "VstPresetFile.h"

#include <algorithm>
#include <cstring>

using namespace vst3;

namespace {

// A target position Base + Delta kept within [0, Size]; Base is already within.
int64_t ClampedPosition(int64_t Base, int64_t Delta, int64_t Size) {
  // Compares with the room left instead of adding first, so a huge Delta cannot overflow. With
  // Base 10 and Size 100, a Delta of 200 exceeds 90 and gives 100; a Delta of -20 is below -10 and
  // gives 0.
  if (Delta >= 0) return Delta > Size - Base ? Size : Base + Delta;
  return Delta < -Base ? 0 : Base + Delta;
}

// The host stream at Position; false when it does not land there.
bool SeekTo(TStream* Stream, int64_t Position) {
  try {
    return Stream->Seek(Position, soBeginning) == Position;
  } catch (...) {
    return false;
  }
}

bool ReadAll(TStream* Stream, void* Buffer, int32_t Count) {
  try {
    return Stream->Read(Buffer, Count) == Count;
  } catch (...) {
    return false;
  }
}

int64_t LittleEndian(const uint8_t* Bytes, int Count) {
  uint64_t Value = 0;
  for (int i = Count - 1; i >= 0; --i) Value = (Value << 8) | Bytes[i];
  // A four-byte value is sign-extended: FF FF FF FF reads as -1, not 4294967295, so the callers'
  // range checks see it as negative.
  return Count == 4 ? int64_t(int32_t(uint32_t(Value))) : int64_t(Value);
}

// A call into the module that counts as done.
bool Done(bool Returned, tresult Result) {
  return Returned && (Result == kResultOk || Result == kNotImplemented);
}

}  // namespace

// --- TBStream -----------------------------------------------------------------------

TBStream::TBStream(TStream* Host, int64_t Start, int64_t Size, bool ReadOnly)
    : FHost(Host), FStart(ReadOnly ? std::max<int64_t>(Start, 0) : 0), FSize(std::max<int64_t>(Size, 0)),
      FReadOnly(ReadOnly) {}

tresult VST3CALL TBStream::read(void* Buffer, int32 NumBytes, int32* NumBytesRead) {
  if (NumBytesRead) *NumBytesRead = 0;
  if (!FHost) return kInternalError;
  if (NumBytes < 0 || (!Buffer && NumBytes > 0)) return kInvalidArgument;
  // Cuts the request to what is left: 50 bytes asked at position 90 of 100 become 10 and still
  // answer kResultOk, so the module learns of the shortfall from NumBytesRead. At the end nothing
  // is read, which is no error either.
  const int32 Count = static_cast<int32>(std::min<int64_t>(NumBytes, FSize - FPosition));
  if (Count <= 0) return kResultOk;
  if (!SeekTo(FHost, FStart + FPosition)) return kResultFalse;
  int32 Got;
  try {
    Got = FHost->Read(Buffer, Count);
  } catch (...) {
    return kResultFalse;
  }
  if (Got > 0) {
    FPosition += Got;
    // write does not seek, it continues where the host stream stands. A writable stream therefore
    // keeps the host at FPosition after each read; FStart is 0 there, so the two positions are the
    // same number.
    if (!FReadOnly) SeekTo(FHost, FPosition);
  }
  if (NumBytesRead) *NumBytesRead = std::max(Got, 0);
  return Got == Count ? kResultOk : kResultFalse;
}

tresult VST3CALL TBStream::write(void* Buffer, int32 NumBytes, int32* NumBytesWritten) {
  if (NumBytesWritten) *NumBytesWritten = 0;
  if (FReadOnly) return kNotImplemented;
  if (!FHost) return kInternalError;
  if (NumBytes < 0 || (!Buffer && NumBytes > 0)) return kInvalidArgument;
  try {
    const int32 Put = FHost->Write(Buffer, NumBytes);
    if (NumBytesWritten) *NumBytesWritten = std::max(Put, 0);
    // Taken from the host rather than added up from Put, so FPosition matches the stream whatever
    // the write did.
    FPosition = FHost->GetPosition();
  } catch (...) {
    return kInternalError;
  }
  // Growing the size lets a later seek or read reach the bytes just written.
  FSize = std::max(FSize, FPosition);
  return kResultOk;
}

tresult VST3CALL TBStream::seek(int64 Pos, int32 Mode, int64* Result) {
  int64_t Base;
  switch (Mode) {
    case kIBSeekSet: Base = 0; break;
    case kIBSeekCur: Base = FPosition; break;
    case kIBSeekEnd: Base = FSize; break;
    default: return kInvalidArgument;
  }
  FPosition = ClampedPosition(Base, Pos, FSize);
  // A writable stream must move the host now, for the next write. A read-only window only notes
  // the position, as read seeks by itself, and a detached stream still keeps its own position.
  if (!FReadOnly && FHost) SeekTo(FHost, FPosition);
  if (Result) *Result = FPosition;
  return kResultOk;
}

tresult VST3CALL TBStream::tell(int64* Pos) {
  if (!Pos) return kInvalidArgument;
  *Pos = FPosition;
  return kResultOk;
}

// --- TVSTPresetFile -----------------------------------------------------------------

bool TVSTPresetFile::ReadChunkList() {
  // Cleared first, so a failed second reading leaves no entries of the first to be found.
  FEntryCount = 0;
  if (!FStream) return false;
  try {
    FStreamSize = FStream->GetSize();
  } catch (...) {
    return false;
  }
  uint8_t Header[HeaderSize];
  if (!SeekTo(FStream, 0) || !ReadAll(FStream, Header, HeaderSize)) return false;
  if (std::memcmp(Header, kPresetHeaderId, 4) != 0) return false;
  // Four bytes of id, four of version and 32 of class id put the list offset at byte 40.
  const int64_t ListOffset = LittleEndian(Header + 40, 8);
  if (ListOffset <= 0 || !SeekTo(FStream, ListOffset)) return false;
  FClassId.FromString(std::string_view(reinterpret_cast<const char*>(Header + 8), 32));

  uint8_t ListHead[8];
  if (!ReadAll(FStream, ListHead, 8) || std::memcmp(ListHead, kChunkListId, 4) != 0) return false;
  // The upper bound protects the fixed array. A negative count needs no test of its own: the loop
  // does not run and the method answers false.
  const int64_t Count = std::min<int64_t>(LittleEndian(ListHead + 4, 4), MaxEntries);
  for (int32_t i = 0; i < Count; ++i) {
    uint8_t Entry[EntrySize];
    if (!ReadAll(FStream, Entry, EntrySize)) break;
    TVSTPresetEntry& E = FEntries[FEntryCount++];
    std::memcpy(E.Id, Entry, 4);
    E.Offset = LittleEndian(Entry + 4, 8);
    E.Size = LittleEndian(Entry + 12, 8);
  }
  return FEntryCount > 0;
}

const TVSTPresetEntry* TVSTPresetFile::FindChunk(const char* Id) const {
  for (int32_t i = 0; i < FEntryCount; ++i) {
    const TVSTPresetEntry& E = FEntries[i];
    if (std::memcmp(E.Id, Id, 4) != 0) continue;
    // Signs are checked before the subtraction, which then cannot overflow. In a stream of 1000
    // bytes an entry at 990 with size 20 fails, as 20 > 10. The search goes on, so a later entry
    // with the same id can still serve.
    if (E.Offset < 0 || E.Size < 0 || E.Offset > FStreamSize || E.Size > FStreamSize - E.Offset) continue;
    return &E;
  }
  return nullptr;
}

TBStream* TVSTPresetFile::OpenChunk(const char* Id) const {
  const TVSTPresetEntry* E = FindChunk(Id);
  return E ? new TBStream(FStream, E->Offset, E->Size, true) : nullptr;
}

// --- LoadVSTPreset ------------------------------------------------------------------

namespace {

// Gives one chunk to one state call of the module; the window is released after it.
template <class F>
bool GiveChunk(const TVSTPresetFile& File, const char* Id, F&& Call) {
  TBStream* Window = File.OpenChunk(Id);
  if (!Window) return false;
  tresult Result = kInternalError;
  const bool Returned = Vst3Call([&] { Result = Call(Window); });
  // Detach comes before release, because release may free the window; if the module took a
  // reference of its own, the window lives on without a host stream.
  Window->Detach();
  Window->release();
  return Done(Returned, Result);
}

}  // namespace

bool LoadVSTPreset(TStream* Stream, const uint8_t* ExpectedClassId, IComponent* Component,
                   IEditController* Controller) {
  TVSTPresetFile File(Stream);
  // ReadChunkList must run first: until then the class id is all zero.
  if (!File.ReadChunkList() || !File.GetClassId().Equals(ExpectedClassId) || !Component) return false;
  if (!GiveChunk(File, kComponentStateId, [&](IBStream* S) { return Component->setState(S); })) return false;
  if (!Controller) return true;
  // The controller gets a new window on the same chunk, so it starts at position 0 however far the
  // component read.
  if (!GiveChunk(File, kComponentStateId, [&](IBStream* S) { return Controller->setComponentState(S); }))
    return false;
  // Asked beforehand because GiveChunk answers false for an absent chunk, and here absence is a
  // success.
  if (!File.HasChunk(kControllerStateId)) return true;
  return GiveChunk(File, kControllerStateId, [&](IBStream* S) { return Controller->setState(S); });
}
