// The DXi adapter's persisted stream (the filter's part and the engine host's):
// a damaged stream changes nothing; an accepted one saves to bytes that load
// and save again to the same bytes.
#include <vector>

#include "DxivaneCore.h"
#include "FuzzCheck.h"

namespace {

struct TEngineHostState : TDxivaneCore {
  std::vector<uint8_t> Blob;
  TEngineState Engine;
  bool SlotsRan = false;
  TEngineHostState() : TDxivaneCore(Info()) {}
  static TDxivaneInfo Info() {
    TDxivaneInfo I;
    I.NumParams = 16;
    I.StateVersion = 1;
    return I;
  }
  void BeforeStateLoad() override { SlotsRan = true; }
  void ParamBlobLoadSave(TMemoryStream& S, bool Save, uint32_t) override {
    if (Save) {
      if (!Blob.empty()) S.WriteBuffer(Blob.data(), int32_t(Blob.size()));
      return;
    }
    const auto* P = static_cast<const uint8_t*>(S.Memory());
    Blob.assign(P, P + S.GetSize());
  }
  bool StateLoadSave(TStream& S, bool Save, uint32_t Version) override {
    if (Save) {
      WriteEngineState(S, Engine.Offset, Engine.Bytes.data(), uint32_t(Engine.Bytes.size()));
      return true;
    }
    TEngineState Read;
    if (!ReadEngineState(S, Version, Read)) return false;
    if (!Read.HasOffset) Read.Offset = Engine.Offset;
    Engine = Read;
    return true;
  }
  std::vector<uint8_t> Saved() {
    TMemoryStream S;
    SaveState(S, true);
    const auto* P = static_cast<const uint8_t*>(S.Memory());
    return {P, P + S.GetSize()};
  }
};

TDxivaneLoadResult Load(TEngineHostState& H, const uint8_t* Data, size_t Size) {
  TMemoryStream S;
  if (Size) S.WriteBuffer(Data, int32_t(Size));
  S.SetPosition(0);
  return H.LoadState(S);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  if (Size > (1u << 20)) return 0;
  TEngineHostState H;
  const std::vector<uint8_t> Fresh = H.Saved();
  const TDxivaneLoadResult R = Load(H, Data, Size);
  if (R != lrLoaded) {
    // Refused before the slots ran: the instance is as it was. A damaged engine
    // part, read last, leaves the engine's state as it was.
    if (!H.SlotsRan) FUZZ_CHECK(H.Saved() == Fresh);
    FUZZ_CHECK(H.Engine.Bytes.empty() && H.Engine.Offset == 0);
    return 0;
  }
  for (int I = 0; I < 128; ++I) FUZZ_CHECK(H.ControllerMap(I) >= -1 && H.ControllerMap(I) < 16);
  FUZZ_CHECK(H.Engine.Offset >= -64 && H.Engine.Offset <= 64);
  const std::vector<uint8_t> Once = H.Saved();
  TEngineHostState Again;
  FUZZ_CHECK(Load(Again, Once.data(), Once.size()) == lrLoaded);
  FUZZ_CHECK(Again.Saved() == Once);
  return 0;
}
