#pragma once
// What the wrapper reads of a hosted plugin that the plugin model keeps for its
// format hosts only: parameter and program counts, capability flags, latency and
// the kind of plugin. Read through member pointers taken in a derived scope, which
// reads them without changing the model's classes.
#include "AudioPlug.h"

class TPluginFacts : private TBaseAudioPlugin {
public:
  static int32_t ParamCount(const TBaseAudioPlugin& P) { return P.*(&TPluginFacts::FParamCount); }
  static int32_t ProgramCount(const TBaseAudioPlugin& P) { return P.*(&TPluginFacts::FProgramCount); }
  static int32_t Capabilities(const TBaseAudioPlugin& P) { return P.*(&TPluginFacts::FCapabilities); }
  static int32_t Latency(const TBaseAudioPlugin& P) { return P.*(&TPluginFacts::FLatency); }
  static bool Opened(const TBaseAudioPlugin& P) { return P.*(&TPluginFacts::FOpened); }
  static bool IsSynth(const TBaseAudioPlugin& P) { return P.*(&TPluginFacts::FIsSynth); }
  static bool HasEditor(const TBaseAudioPlugin& P) { return P.*(&TPluginFacts::FHasEditor); }
  static bool WantsMidi(const TBaseAudioPlugin& P) { return P.*(&TPluginFacts::FWantsMidi); }
  static bool IsEffect(const TBaseAudioPlugin& P) { return P.*(&TPluginFacts::FIsEffect); }
  static TGUID Id(const TBaseAudioPlugin& P) { return P.*(&TPluginFacts::FId); }
  // A pin's routing target, as a saved state gives it back; an index beyond the pins is ignored.
  static void SetPinTarget(TBaseAudioPlugin& P, bool Input, size_t Index, int32_t Target) {
    std::vector<TPinState>& States = P.*(Input ? &TPluginFacts::FInputStates : &TPluginFacts::FOutputStates);
    if (Index < States.size()) States[Index].Value = Target;
  }
};

// Capability flags of a hosted plugin, as the wrapper uses them.
enum : int32_t {
  pcFxbPresets = 0x1,
  pcVst3Presets = 0x2,
  pcProgramEditing = 0x8,
  pcBigBuffers = 0x20,
  pcPerChannel = 0x200,   // 32-bit processing, one buffer per channel
  pcDouble = 0x400,       // 64-bit processing, one buffer per channel
  pcLoopPosition = 0x800,
  pcRenderingMode = 0x1000,
};
