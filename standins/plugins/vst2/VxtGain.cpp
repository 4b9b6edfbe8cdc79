// A stereo gain: output = input × the one parameter. Three programs; its state is kept
// as opaque chunks (program: name and gain; bank: every program).
#include "VxtPlug.h"

#include <cstring>

namespace {

constexpr size_t NameBytes = kVstMaxProgNameLen;
// One saved program is a name field of fixed width followed by the raw bytes of its gain. With no
// header or count, the size of the chunk alone tells how many programs it holds.
constexpr size_t ProgramBytes = NameBytes + sizeof(float);

class TVxtGain : public TVxtPlug {
 public:
  TVxtGain(audioMasterCallback host, const TVxtOptions& options, VstInt32 uniqueID)
      : TVxtPlug(host, options, "Vxt Gain", uniqueID, 1, 2, 2,
                 effFlagsCanReplacing | effFlagsProgramChunks | effFlagsHasEditor) {
    AddProgram("Unity", {1.0f});
    AddProgram("Half", {0.5f});
    AddProgram("Quiet", {0.125f});
  }

 protected:
  void Process(float** inputs, float** outputs, VstInt32 frames, bool replacing) override {
    ProcessFaults();
    const float gain = Param(0);
    // Without replacing, the result is added to what the output already holds: input 0.5, gain 0.5
    // and output 0.1 give 0.35. With replacing it is 0.25, and the old output isn't read.
    for (int c = 0; c < 2; ++c)
      for (VstInt32 i = 0; i < frames; ++i)
        outputs[c][i] = inputs[c][i] * gain + (replacing ? 0.0f : outputs[c][i]);
    // TimeOut overwrites the first five frames of the left channel, so it runs after the gain and
    // needs a block of at least five.
    if (FOptions.Get("time") == "out" && frames >= 5) TimeOut(outputs[0]);
  }

  // The host's time answer in the block's first frames: tempo, quarter position,
  // loop start and end in quarters, 1 when the loop is valid.
  void TimeOut(float* out) {
    const auto* t = reinterpret_cast<const VstTimeInfo*>(
        Host(audioMasterGetTime, 0, kVstPpqPosValid | kVstTempoValid | kVstCyclePosValid));
    // The host returns the address of its time info as a number. Zero means it has none, and the
    // audio then stays as it was.
    if (!t) return;
    out[0] = float(t->tempo);
    out[1] = float(t->ppqPos);
    out[2] = float(t->cycleStartPos);
    out[3] = float(t->cycleEndPos);
    out[4] = (t->flags & kVstCyclePosValid) ? 1.0f : 0.0f;
  }

  std::string ParamName(int index) const override {
    return index == 0 ? "Gain" : "P" + std::to_string(index);
  }

  std::vector<uint8_t> SaveChunk(bool bank) override {
    std::vector<uint8_t> out;
    auto put = [&out](const TVxtProgram& p) {
      char name[NameBytes] = {};
      // Copying one byte less than the field leaves a closing zero, and the cleared array makes
      // the padding the same in every save.
      std::memcpy(name, p.name.data(), std::min(p.name.size(), NameBytes - 1));
      out.insert(out.end(), name, name + NameBytes);
      const uint8_t* g = reinterpret_cast<const uint8_t*>(&p.values[0]);
      out.insert(out.end(), g, g + sizeof(float));
    };
    if (bank) {
      for (const TVxtProgram& p : FPrograms)
        put(p);
    } else {
      put(Current());
    }
    return out;
  }

  void LoadChunk(bool bank, const uint8_t* data, size_t size) override {
    // A bank loads whole records only, and never more than there are programs: data of two and a
    // half records sets the first two and leaves the third alone. For a single program the
    // comparison itself gives 0 or 1.
    const size_t count = bank ? std::min(size / ProgramBytes, FPrograms.size()) : size >= ProgramBytes;
    for (size_t i = 0; i < count; ++i) {
      TVxtProgram& p = bank ? FPrograms[i] : Current();
      const uint8_t* at = data + i * ProgramBytes;
      // The length is bounded by the field, since foreign data may fill it without a closing zero.
      p.name.assign(reinterpret_cast<const char*>(at), strnlen(reinterpret_cast<const char*>(at), NameBytes));
      std::memcpy(&p.values[0], at + NameBytes, sizeof(float));
    }
  }
};

}  // namespace

TVxtPlug* NewVxtGain(audioMasterCallback host, const TVxtOptions& options, VstInt32 uniqueID) {
  return new TVxtGain(host, options, uniqueID);
}
