// VST 3 preset files and the stream windows on their chunks: every chunk the
// reader finds lies inside the file, its window reads exactly the file's bytes
// there and never moves outside [0, size], and an accepted preset written back
// (the header, its chunks and a fresh list) reads back to the same class id and
// the same chunks.
#include <cstring>
#include <vector>

#include "FuzzCheck.h"
#include "VstPresetFile.h"

namespace {

const char* const Ids[] = {kComponentStateId, kControllerStateId, kProgramDataId, kMetaInfoId};

struct TChunk {
  char Id[4];
  std::vector<uint8_t> Bytes;
};

void PutLe(std::vector<uint8_t>& B, uint64_t V, int Count) {
  for (int i = 0; i < Count; ++i) B.push_back(uint8_t(V >> (8 * i)));
}

// The chunks of the ids a host reads, each through its window, checked against
// the file's bytes; Seeks drives the window's seeks.
std::vector<TChunk> ReadChunks(const TVSTPresetFile& File, const uint8_t* Data, size_t Size, const uint8_t* Seeks,
                               size_t SeekCount) {
  std::vector<TChunk> Out;
  for (const char* Id : Ids) {
    const TVSTPresetEntry* E = File.FindChunk(Id);
    if (!E) continue;
    FUZZ_CHECK(E->Offset >= 0 && E->Size >= 0 && size_t(E->Offset) <= Size && size_t(E->Size) <= Size - E->Offset);
    TBStream* Window = File.OpenChunk(Id);
    FUZZ_CHECK(Window);
    TChunk C;
    std::memcpy(C.Id, Id, 4);
    C.Bytes.resize(size_t(E->Size));
    vst3::int32 Got = -1;
    if (E->Size) FUZZ_CHECK(Window->read(C.Bytes.data(), vst3::int32(E->Size), &Got) == vst3::kResultOk && Got == E->Size);
    if (E->Size) FUZZ_CHECK(std::memcmp(C.Bytes.data(), Data + E->Offset, size_t(E->Size)) == 0);
    uint8_t Extra;
    FUZZ_CHECK(Window->read(&Extra, 1, &Got) == vst3::kResultOk && Got == 0);  // nothing past the chunk
    for (size_t i = 0; i + 1 < SeekCount; i += 2) {
      vst3::int64 At = -1;
      const vst3::int64 Pos = vst3::int64(int8_t(Seeks[i])) * 977;
      const vst3::int32 Mode = Seeks[i + 1] % 3;
      FUZZ_CHECK(Window->seek(Pos, Mode, &At) == vst3::kResultOk);
      FUZZ_CHECK(At >= 0 && At <= E->Size);
      if (At < E->Size) {
        FUZZ_CHECK(Window->read(&Extra, 1, &Got) == vst3::kResultOk && Got == 1);
        FUZZ_CHECK(Extra == Data[E->Offset + At]);
      }
    }
    Window->release();
    Out.push_back(std::move(C));
  }
  return Out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  TMemoryStream S;
  if (Size) S.WriteBuffer(Data, int32_t(Size));
  TVSTPresetFile File(&S);
  if (!File.ReadChunkList()) return 0;
  FUZZ_CHECK(File.GetEntryCount() >= 1 && File.GetEntryCount() <= TVSTPresetFile::MaxEntries);
  const size_t SeekCount = std::min<size_t>(Size, 16);
  const std::vector<TChunk> First = ReadChunks(File, Data, Size, Data + Size - SeekCount, SeekCount);

  // The same preset written again: header, chunks, then the list.
  std::vector<uint8_t> Once(kPresetHeaderId, kPresetHeaderId + 4);
  PutLe(Once, 1, 4);
  const AnsiString ClassId = File.GetClassId().ToString();
  FUZZ_CHECK(ClassId.size() == 32);
  Once.insert(Once.end(), ClassId.begin(), ClassId.end());
  PutLe(Once, 0, 8);  // the list offset, set below
  std::vector<int64_t> Offsets;
  for (const TChunk& C : First) {
    Offsets.push_back(int64_t(Once.size()));
    Once.insert(Once.end(), C.Bytes.begin(), C.Bytes.end());
  }
  const uint64_t ListOffset = Once.size();
  for (int i = 0; i < 8; ++i) Once[40 + i] = uint8_t(ListOffset >> (8 * i));
  Once.insert(Once.end(), kChunkListId, kChunkListId + 4);
  PutLe(Once, First.empty() ? 1 : First.size(), 4);
  if (First.empty()) {  // a list must hold an entry: one that names no chunk a host reads
    Once.insert(Once.end(), {'N', 'o', 'n', 'e'});
    PutLe(Once, 0, 8);
    PutLe(Once, 0, 8);
  }
  for (size_t i = 0; i < First.size(); ++i) {
    Once.insert(Once.end(), First[i].Id, First[i].Id + 4);
    PutLe(Once, uint64_t(Offsets[i]), 8);
    PutLe(Once, First[i].Bytes.size(), 8);
  }

  TMemoryStream S2;
  S2.WriteBuffer(Once.data(), int32_t(Once.size()));
  TVSTPresetFile Again(&S2);
  FUZZ_CHECK(Again.ReadChunkList());
  FUZZ_CHECK(Again.GetClassId().ToString() == ClassId);
  const std::vector<TChunk> Second = ReadChunks(Again, Once.data(), Once.size(), nullptr, 0);
  FUZZ_CHECK(Second.size() == First.size());
  for (size_t i = 0; i < First.size(); ++i) FUZZ_CHECK(Second[i].Bytes == First[i].Bytes);
  return 0;
}
