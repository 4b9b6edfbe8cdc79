// A shell: one library, two sub-plugins (a gain and a synth). The entry asks the host
// which sub-plugin it wants (audioMasterCurrentId); 0 gives the shell itself, which
// lists the sub-plugins through effShellGetNextPlugin.
#include "VxtPlug.h"

#include <cstring>

namespace {

class TVxtShell : public TVxtPlug {
 public:
  TVxtShell(audioMasterCallback host, const TVxtOptions& options)
      : TVxtPlug(host, options, "Vxt Shell", VxtShellId, 0, 2, 2, effFlagsCanReplacing) {
    AddProgram("Shell", {});
  }

 protected:
  VstIntPtr Dispatch(VstInt32 opcode, VstInt32 index, VstIntPtr value, void* ptr, float opt) override {
    if (opcode == effGetPlugCategory)
      return kPlugCategShell;
    if (opcode == effShellGetNextPlugin) {
      static const struct { VstInt32 id; const char* name; } list[] = {
          {VxtShellGainId, "Vxt Shell Gain"}, {VxtShellSynthId, "Vxt Shell Synth"}};
      // An endless shell names its first sub-plugin again and again.
      const size_t at = FOptions.Get("shell") == "endless" ? 0 : FNext++;
      if (at >= 2 || !ptr)
        return 0;
      CopyText(ptr, list[at].name, kVstMaxProductStrLen);
      return list[at].id;
    }
    return TVxtPlug::Dispatch(opcode, index, value, ptr, opt);
  }

  void Process(float**, float**, VstInt32, bool) override {}
  std::string ParamName(int) const override { return {}; }

 private:
  size_t FNext = 0;
};

}  // namespace

TVxtPlug* NewVxtShell(audioMasterCallback host, const TVxtOptions& options) {
  return new TVxtShell(host, options);
}
