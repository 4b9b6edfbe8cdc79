// The wrapper's state stream: an accepted state written back reads back to a
// state that writes the same bytes again.
#include <vector>

#include "FuzzCheck.h"
#include "WrapperState.h"

namespace {

std::vector<uint8_t> Written(const TWrapperStateRecord& R) {
  TMemoryStream S;
  WriteWrapperState(S, R);
  const auto* P = static_cast<const uint8_t*>(S.Memory());
  return {P, P + S.GetSize()};
}

bool Read(const uint8_t* Data, size_t Size, TWrapperStateRecord& R) {
  TMemoryStream S;
  if (Size) S.WriteBuffer(Data, int32_t(Size));
  S.SetPosition(0);
  try {
    return ReadWrapperState(S, R) == svChunked;
  } catch (const EReadError&) {
    return false;
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  TWrapperStateRecord First;
  if (!Read(Data, Size, First)) return 0;
  FUZZ_CHECK(First.Inputs.size() <= size_t(MaxRoutingEntries) && First.Outputs.size() <= size_t(MaxRoutingEntries));
  FUZZ_CHECK(First.PluginState.size() <= Size);
  const std::vector<uint8_t> Once = Written(First);
  TWrapperStateRecord Second;
  FUZZ_CHECK(Read(Once.data(), Once.size(), Second));
  FUZZ_CHECK(Written(Second) == Once);

  // Whatever the flags say, the plan and the restored options stay in range.
  bool Options[WrapperOptionCount] = {};
  const uint32_t Mask = RestoreStateFlags(First.Settings.Flags, First.Version, Options);
  FUZZ_CHECK(Mask < (1u << WrapperOptionCount));
  const TStateLoadPlan Plan = PlanStateLoad(First.Settings.Flags, First.Version, true);
  FUZZ_CHECK((Plan.LoadFlags & ~0x10u) == 0x21);
  return 0;
}
