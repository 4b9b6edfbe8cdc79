// VST 3 preset files (".vstpreset"), read only: a 48-byte header ("VST3", version,
// the processor's class id as 32 characters, the offset of the chunk list), the
// chunk list ("List", a count, entries of id, offset and size), and the chunks.
// Every integer is little-endian, every offset counts from the start of the file.
// The reader works on any class-library stream (a file, or a byte buffer in a
// memory stream) and checks every count, offset and size against the stream.
// Platform-free.
#pragma once

#include <cstdint>

#include "Streams.h"
#include "Vst3Base.h"

// An IBStream over a class-library stream (not owned). A read-only stream is the
// window [start, start + size) of it; a writable one passes writes through and has
// start 0. Negative byte counts are refused.
class TBStream : public TVst3Object<vst3::IBStream> {
 public:
  TBStream(TStream* Host, int64_t Start, int64_t Size, bool ReadOnly);
  vst3::tresult VST3CALL read(void* Buffer, vst3::int32 NumBytes, vst3::int32* NumBytesRead) override;
  vst3::tresult VST3CALL write(void* Buffer, vst3::int32 NumBytes, vst3::int32* NumBytesWritten) override;
  // Lands within [0, size] whatever the request.
  vst3::tresult VST3CALL seek(vst3::int64 Pos, vst3::int32 Mode, vst3::int64* Result) override;
  vst3::tresult VST3CALL tell(vst3::int64* Pos) override;
  // Forgets the host stream (a module that keeps the stream past its call then reads
  // nothing, rather than a stream its owner has freed).
  void Detach() { FHost = nullptr; }

 private:
  TStream* FHost;
  int64_t FStart, FSize, FPosition = 0;
  bool FReadOnly;
};

struct TVSTPresetEntry {
  char Id[4];
  int64_t Offset;
  int64_t Size;
};

// Chunk ids.
inline constexpr char kPresetHeaderId[] = "VST3";
inline constexpr char kComponentStateId[] = "Comp";
inline constexpr char kControllerStateId[] = "Cont";
inline constexpr char kProgramDataId[] = "Prog";
inline constexpr char kMetaInfoId[] = "Info";
inline constexpr char kChunkListId[] = "List";

class TVSTPresetFile {
 public:
  static constexpr int32_t MaxEntries = 128;
  static constexpr int32_t HeaderSize = 48;
  static constexpr int32_t EntrySize = 20;

  explicit TVSTPresetFile(TStream* Stream) : FStream(Stream) {}
  // Reads the header and the chunk list: the list offset must be > 0 and inside the
  // stream, at most MaxEntries entries are read, a short entry ends the list, and at
  // least one entry must be there.
  bool ReadChunkList();
  // The first entry of the id whose offset and size lie inside the stream; null when
  // there is none (a negative or out-of-file chunk counts as absent).
  const TVSTPresetEntry* FindChunk(const char* Id) const;
  bool HasChunk(const char* Id) const { return FindChunk(Id) != nullptr; }
  int32_t GetEntryCount() const { return FEntryCount; }
  const TVSTPresetEntry& GetEntries(int32_t Index) const { return FEntries[Index]; }
  const FUID& GetClassId() const { return FClassId; }
  // A read-only window on a chunk (one reference, the caller's); null when absent.
  TBStream* OpenChunk(const char* Id) const;

 private:
  TStream* FStream;
  int64_t FStreamSize = 0;
  FUID FClassId;
  int32_t FEntryCount = 0;
  TVSTPresetEntry FEntries[MaxEntries] = {};
};

// Loads a preset file into a component and its controller (null when the component
// is its own controller or has none): the file's class id must be ExpectedClassId;
// "Comp" goes to the component's setState and the controller's setComponentState,
// "Cont", when present, to the controller's setState. A call counts as done when it
// answers kResultOk or kNotImplemented; the first that is not done ends the load.
bool LoadVSTPreset(TStream* Stream, const uint8_t* ExpectedClassId, vst3::IComponent* Component,
                   vst3::IEditController* Controller);
