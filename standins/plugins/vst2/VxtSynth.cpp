// A small synth: a square tone (period 64 frames, starting high) from each note-on to
// its note-off, level × velocity / 127; each event takes effect at its frame offset, so
// a tone's first sample shows where its note was placed. Two parameters, three
// programs, state as parameters only.
#include "VxtPlug.h"

#include <cstring>

namespace {

// Events gathered by OnEvents wait in FPending for the next Process call. Amplitude and phase
// carry over from block to block, so one note can span many blocks.
class TVxtSynth : public TVxtPlug {
 public:
  TVxtSynth(audioMasterCallback host, const TVxtOptions& options, VstInt32 uniqueID)
      : TVxtPlug(host, options, "Vxt Synth", uniqueID, 2, 0, 2,
                 effFlagsIsSynth | effFlagsCanReplacing | effFlagsHasEditor) {
    FEditorRect = ERect{0, 0, 200, 400};
    AddProgram("Soft", {0.25f, 0.5f});
    AddProgram("Loud", {1.0f, 0.75f});
    AddProgram("Thin", {0.5f, 0.125f});
  }

 protected:
  VstIntPtr Dispatch(VstInt32 opcode, VstInt32 index, VstIntPtr value, void* ptr, float opt) override {
    const bool viaCallback = FOptions.Get("wantmidi") == "callback";
    if (opcode == effCanDo && ptr)
      return std::strcmp(static_cast<const char*>(ptr), "receiveVstMidiEvent") == 0
                 ? (viaCallback ? -1 : 1)
                 : 0;
    // This case does not return: the base class must still see effMainsChanged.
    if (opcode == effMainsChanged && value == 1 && viaCallback)
      Host(audioMasterWantMidi, 0, 1);
    if (opcode == effGetPlugCategory)
      return kPlugCategSynth;
    return TVxtPlug::Dispatch(opcode, index, value, ptr, opt);
  }

  void OnEvents(const VstEvents& events) override {
    for (VstInt32 i = 0; i < events.numEvents; ++i) {
      const VstEvent* e = events.events[i];
      // The type is checked before the cast, as only kVstMidiType events have the VstMidiEvent
      // layout. A copy is kept because Process reads it after this call.
      if (e && e->type == kVstMidiType)
        FPending.push_back(*reinterpret_cast<const VstMidiEvent*>(e));
    }
  }

  void Process(float**, float** outputs, VstInt32 frames, bool replacing) override {
    ProcessFaults();
    for (VstInt32 i = 0; i < frames; ++i) {
      // The whole list is scanned at each frame, so events need no order by offset. Of two at the
      // same frame, the later in the list wins.
      for (const VstMidiEvent& e : FPending)
        if (e.deltaFrames == i) {
          // The mask drops the channel: 0x93 becomes 0x90. With velocity 64 and level 1.0 the
          // amplitude is 64 / 127, about 0.504; a note-on with velocity 0 ends the tone.
          const int status = static_cast<uint8_t>(e.midiData[0]) & 0xF0;
          const int velocity = static_cast<uint8_t>(e.midiData[2]);
          if (status == 0x90 && velocity > 0) {
            FAmplitude = Param(0) * float(velocity) / 127.0f;
            FPhase = 0;
          } else if (status == 0x80 || status == 0x90) {
            FAmplitude = 0;
          }
        }
      const float sample = (FPhase++ % 64) < 32 ? FAmplitude : -FAmplitude;
      for (int c = 0; c < 2; ++c)
        outputs[c][i] = sample + (replacing ? 0.0f : outputs[c][i]);
    }
    // Offsets count from the start of one block, so an event left here would sound again in the
    // next.
    FPending.clear();
  }

  std::string ParamName(int index) const override {
    return index == 0 ? "Level" : index == 1 ? "Width" : "P" + std::to_string(index);
  }

 private:
  std::vector<VstMidiEvent> FPending;
  float FAmplitude = 0;
  int FPhase = 0;
};

}  // namespace

TVxtPlug* NewVxtSynth(audioMasterCallback host, const TVxtOptions& options, VstInt32 uniqueID) {
  return new TVxtSynth(host, options, uniqueID);
}
