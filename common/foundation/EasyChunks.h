// The tagged chunk format in which the wrapper keeps its state and nests plugin
// state blobs: a 12-byte header {id: uint32; body size: int64}, the body at once.
// A header with id 0 wraps the header that follows it (one level).
#pragma once
#include <cstdint>

#include "Classes.h"
#include "Streams.h"

#pragma pack(push, 1)
struct TChunkDiskHeader {
  uint32_t Id;
  int64_t Size;
};
#pragma pack(pop)
static_assert(sizeof(TChunkDiskHeader) == 12);

struct TChunkHeader {
  uint32_t Id;
  int64_t Size;
  int64_t Start;  // stream position of the body
  uint32_t OuterId;
  int64_t OuterSize;
  int64_t OuterStart;
};

namespace EasyChunks {

// Returns the position of the header.
int64_t WriteChunk(TStream& Stream, uint32_t Id, int64_t Size, const void* Data);
void WriteStringChunk(TStream& Stream, uint32_t Id, const String& Text);
// Reads a header (and the one a zero-id header wraps). A body that does not fit in
// the rest of the stream (or of the wrapping chunk), or a negative size, raises
// EReadError: nothing is allocated or skipped on the word of a bad size.
void ReadChunkHeader(TStream& Stream, TChunkHeader& Chunk);
// Reads min(body size, Capacity) bytes, then moves to the end of the body; 0 for a
// zero-id chunk. With ZeroFirst the whole buffer is cleared first.
int64_t ReadChunkData(TStream& Stream, int64_t Capacity, void* Buffer, const TChunkHeader& Chunk, bool ZeroFirst);
// Size bytes of 8-bit text in the system code page; empty for Size <= 0.
String ReadStringChunk(TStream& Stream, int64_t Size);
// Moves past the whole outer chunk.
void SkipChunk(TStream& Stream, const TChunkHeader& Chunk);

}  // namespace EasyChunks

void ReadLengthPrefixedAnsi(TStream& Stream, String& Text);
void* ReadGuid16(void* Buffer, TStream& Stream);
