// Our stand-in for the workstation's engine library, for the adapter's tests and
// the demonstration. Every note on starts a tone on the right channel from its
// frame offset, every MIDI message leaves a one-sample marker of 1.0 on the left
// channel at its offset, so a test reads positions from the output. It keeps a
// small state through the stream, lists four program names, calls the host's
// dispatcher and MIDI out, and records every call in a trace.
//
// Side file (QVEngine.vxt) keys:
//   refuse=1      dispatcher 5 answers 0
//   raise=begin   an access violation in begin block
//   pairs=1       renders into every output pair the host announced (dispatcher
//                 5), pair k (from 0) at k + 1 times the levels: markers of
//                 k + 1, tones of 0.25 (k + 1); without it only the first pair
#include <windows.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <string>

#include "EngineApi.h"
#include "VxtOptions.h"

namespace {

std::mutex TraceLock;
std::string Trace;

void Log(const char* Format, ...) {
  char Line[160];
  va_list Args;
  va_start(Args, Format);
  vsnprintf(Line, sizeof Line, Format, Args);
  va_end(Args);
  std::lock_guard<std::mutex> G(TraceLock);
  Trace += Line;
  Trace += '\n';
}

constexpr uint32_t kStateMagic = 0x54535651;  // "QVST"

class TEngine final : public IVexoEngine {
public:
  explicit TEngine(IVexoHost* Host) : FHost(Host) {
    const TVxtOptions O = TVxtOptions::ForThisModule();
    FRefuse = O.GetInt("refuse", 0) != 0;
    FRaiseBegin = O.Get("raise") == "begin";
    FAllPairs = O.GetInt("pairs", 0) != 0;
  }
  int32_t STDMETHODCALLTYPE Destroy() override {
    Log("destroy");
    delete this;
    return 0;
  }
  int32_t STDMETHODCALLTYPE Dispatcher(int32_t Id, int32_t Index, intptr_t Value) override {
    Log("dispatcher %d %d %d", Id, Index, int(Value));
    if (Id == edSampleRate && Value > 0) FRate = double(Value);
    if (Id == edOutputs) {
      if (FAllPairs) FPairs = std::clamp(int(Value), 1, kMaxPairs);
      return FRefuse ? 0 : 1;
    }
    return 1;
  }
  int32_t STDMETHODCALLTYPE Idle() override {
    if (FIdles++ == 0) Log("idle");  // once: the refresh runs every 50 ms
    return 0;
  }
  int32_t STDMETHODCALLTYPE Show(int32_t Value) override {
    Log("show %d", Value);
    return 0;
  }
  int32_t STDMETHODCALLTYPE Unused4() override { return 0; }
  int32_t STDMETHODCALLTYPE SaveRestore(IStream* Stream, int32_t Save) override {
    Log("%s", Save ? "save" : "restore");
    if (!Stream) return 0;
    uint32_t Words[2] = {kStateMagic, uint32_t(FProgram)};
    ULONG Done = 0;
    if (Save) return Stream->Write(Words, sizeof Words, &Done) == S_OK ? 1 : 0;
    if (Stream->Read(Words, sizeof Words, &Done) != S_OK || Done != sizeof Words || Words[0] != kStateMagic) return 0;
    FProgram = int32_t(Words[1]);
    Log("program %d", FProgram);
    return 1;
  }
  int32_t STDMETHODCALLTYPE Unused6() override { return 0; }
  int32_t STDMETHODCALLTYPE Unused7() override { return 0; }
  int32_t STDMETHODCALLTYPE GetName(int32_t Section, int32_t Index, int32_t, char* Buffer) override {
    if (!Buffer) return 0;
    Buffer[0] = 0;
    if (Section == 0 && Index >= 0 && Index < 4) snprintf(Buffer, 256, "Stand-in Program %d", Index + 1);
    return 0;
  }
  int32_t STDMETHODCALLTYPE MidiIn(uint32_t Message, int32_t Position) override {
    Log("midi %06X @%d", Message, Position);
    for (int K = 0; FBuffers && K < FPairs; ++K)
      if (FBuffers[K] && Position >= 0 && Position < FFrames) FBuffers[K][Position * 2] = float(K + 1);
    const uint32_t Status = Message & 0xF0, Note = (Message >> 8) & 0x7F, Velocity = (Message >> 16) & 0x7F;
    if (Status == 0x90 && Velocity) {
      FNote = int(Note);
      FPhase = 0;
      FHost->MidiOut(Message, Position);
    } else if ((Status == 0x80 || Status == 0x90) && int(Note) == FNote) {
      FNote = -1;
    }
    return 0;
  }
  int32_t STDMETHODCALLTYPE Stop(int32_t Value) override {
    Log("stop %d", Value);
    FNote = -1;
    return 0;
  }
  int32_t STDMETHODCALLTYPE SongPosition(double Beats, int32_t Mode, int32_t Flag) override {
    Log("position %.3f %d %d", Beats, Mode, Flag);
    return 0;
  }
  int32_t STDMETHODCALLTYPE Tempo(float Bpm) override {
    Log("tempo %.2f", double(Bpm));
    return 0;
  }
  int32_t STDMETHODCALLTYPE RenderPart(int32_t Frames) override {
    for (int32_t I = 0; I < Frames && FCursor < FFrames; ++I, ++FCursor) {
      if (!FBuffers || FNote < 0) continue;
      const double Hz = 440.0 * std::pow(2.0, (FNote - 69) / 12.0);
      for (int K = 0; K < FPairs; ++K)  // not 0 at the note's first sample
        if (float* Out = FBuffers[K]) Out[FCursor * 2 + 1] = float(0.25 * (K + 1) * std::cos(FPhase));
      FPhase += 2 * 3.14159265358979 * Hz / FRate;
    }
    return 0;
  }
  int32_t STDMETHODCALLTYPE BeginBlock(float** Buffers, double Time, int32_t Frames, int32_t One) override {
    if (FBlocks++ == 0) {
      Log("begin %d %d", Frames, One);
      FHost->HostDispatcher(0, 0, 0);
    }
    (void)Time;
    if (FRaiseBegin) *static_cast<volatile int*>(nullptr) = 1;
    FBuffers = Buffers;
    FFrames = Frames;
    FCursor = 0;
    return 0;
  }
  int32_t STDMETHODCALLTYPE EndBlock() override {
    FBuffers = nullptr;
    return 0;
  }

private:
  IVexoHost* FHost;
  static constexpr int kMaxPairs = 16;
  bool FRefuse = false, FRaiseBegin = false, FAllPairs = false;
  int FPairs = 1;
  double FRate = 44100, FPhase = 0;
  int FNote = -1;
  int32_t FProgram = 3;
  float** FBuffers = nullptr;
  int32_t FFrames = 0, FCursor = 0, FBlocks = 0, FIdles = 0;
};

}  // namespace

extern "C" {

int32_t STDMETHODCALLTYPE CreateVexoInstance(IVexoHost* Host, IVexoEngine** Engine) {
  if (!Host || !Engine) return -1;
  Log("create");
  *Engine = new TEngine(Host);
  return 0;
}

// The calls so far, one a line, for the tests (cleared by Clear = 1).
const char* STDMETHODCALLTYPE QVEngineTrace(int32_t Clear) {
  static std::string Copy;
  std::lock_guard<std::mutex> G(TraceLock);
  Copy = Trace;
  if (Clear) Trace.clear();
  return Copy.c_str();
}
}
