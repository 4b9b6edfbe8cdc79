// fxp / fxb files: an accepted preset or bank writes back to bytes that read back
// to the same bytes.
#include <vector>

#include "Fxb.h"
#include "FuzzCheck.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  TFxChunkList List;
  try {
    LoadBankOrPreset(Data, Size, List);
  } catch (const EFxbError&) {
    FUZZ_CHECK(List.empty());  // a damaged file adds nothing
    return 0;
  }
  std::vector<uint8_t> Once;
  SaveBankOrPreset(Once, List, true);
  TFxChunkList Again;
  LoadBankOrPreset(Once.data(), Once.size(), Again);  // raises (and so fails) when the writer wrote a damaged file
  std::vector<uint8_t> Twice;
  SaveBankOrPreset(Twice, Again, true);
  FUZZ_CHECK(Once == Twice);
  return 0;
}
