// Chunk streams: an accepted sequence of chunks, written back with the chunk
// writer, reads back to the same ids and bodies; no header's size reaches past
// the stream.
#include <cstring>
#include <vector>

#include "EasyChunks.h"
#include "FuzzCheck.h"

namespace {

struct TChunk {
  uint32_t Id;
  std::vector<uint8_t> Body;
  bool operator==(const TChunk&) const = default;
};

// Every chunk to the end of the stream; a header cut short ends the list.
std::vector<TChunk> ReadAll(TStream& S) {
  std::vector<TChunk> List;
  while (S.GetSize() - S.GetPosition() >= int64_t(sizeof(TChunkDiskHeader))) {
    TChunkHeader H{};
    EasyChunks::ReadChunkHeader(S, H);
    FUZZ_CHECK(H.Size >= 0 && H.Start + H.Size <= S.GetSize());
    FUZZ_CHECK(H.OuterStart + H.OuterSize <= S.GetSize() && H.Start + H.Size <= H.OuterStart + H.OuterSize);
    TChunk C{H.Id, std::vector<uint8_t>(size_t(H.Size))};
    const int64_t N = EasyChunks::ReadChunkData(S, H.Size, C.Body.data(), H, false);
    FUZZ_CHECK(N == (H.Id == 0 ? 0 : H.Size));
    if (H.Id == 0) C.Body.clear();
    EasyChunks::SkipChunk(S, H);
    List.push_back(std::move(C));
  }
  return List;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  TMemoryStream In;
  if (Size) In.WriteBuffer(Data, int32_t(Size));
  In.SetPosition(0);
  std::vector<TChunk> List;
  try {
    List = ReadAll(In);
  } catch (const EReadError&) {
    return 0;
  }
  TMemoryStream Out;
  for (const TChunk& C : List) EasyChunks::WriteChunk(Out, C.Id, int64_t(C.Body.size()), C.Body.data());
  Out.SetPosition(0);
  // An id-0 chunk wrapped the next header; written back plainly it is an empty
  // chunk of id 0 and wraps nothing, so only streams without one compare whole.
  bool Wrapped = false;
  for (const TChunk& C : List) Wrapped |= C.Id == 0;
  if (!Wrapped) FUZZ_CHECK(ReadAll(Out) == List);
  return 0;
}
