// The workstation stand-in plays a short phrase through a plugin library that
// hosts an instrument (the wrapper's generator copy, hosting our VST 2 synth, or
// our VST 3 instrument when INSTRUMENT is a ".vst3" module): it
// loads the library, loads the instrument through dispatcher id 8, sends notes
// through MIDIIn between rendered blocks, writes what came out to a WAV file
// (16-bit stereo, 48 kHz) and prints a summary of the call trace.
//
//   workstation_phrase.exe WRAPPER.dll INSTRUMENT OUT.wav [SIGNAL]
//
// With SIGNAL the main window is shown with the wrapper's editor in it while the
// phrase plays: SIGNAL.ready is written once the editor is up, and the phrase goes
// on when SIGNAL.shot appears (a screenshot was taken) or after ten seconds.
//
// Exit code 0 when the instrument loaded, sounded and the WAV file was written.
#include <windows.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "WorkstationHost.h"

namespace {

constexpr int Rate = 48000, Block = 256;

// "host HostDispatcher tag=1 id=19 ..." -> "host HostDispatcher id=19"; "plug X ..." -> "plug X".
std::string Kind(const std::string& Line) {
  const size_t A = Line.find(' ');
  const size_t B = Line.find(' ', A + 1);
  std::string K = Line.substr(0, B);
  if (K == "host HostDispatcher") {
    const size_t Id = Line.find(" id=");
    K += Line.substr(Id, Line.find(' ', Id + 1) - Id);
  }
  return K;
}

}  // namespace

int wmain(int Argc, wchar_t** Argv) {
  if (Argc != 4 && Argc != 5) {
    std::fputs("usage: workstation_phrase WRAPPER.dll INSTRUMENT OUT.wav [SIGNAL]\n", stderr);
    return 2;
  }
  // The instrument takes MIDI from port 0 (its options are stored under its name,
  // a VST 3 one's under its class id); the options go again at the end: the prefix
  // is the build tree's.
  const std::wstring Instrument = Argv[2];
  const bool Vst3 = Instrument.size() > 5 && _wcsicmp(Instrument.c_str() + Instrument.size() - 5, L".vst3") == 0;
  if (Vst3)
    SetPluginOption(L"VST3", L"{56787453-796E-7400-0000-C0DE00000003}", L"MIDIInPort", 0);
  else
    SetVstPluginOption(L"Vxt Synth", L"MIDIInPort", 0);
  int Rc = 0;
  std::vector<float> Song;
  {
    const std::wstring Signal = Argc == 5 ? Argv[4] : L"";
    TWorkstationHost Host(false, !Signal.empty());
    if (!Host.LoadPlugin(Argv[1])) return 1;
    Host.Dispatch(4, 0, Rate);
    Host.Dispatch(3, 0, Block);
    const std::string File = NarrowArg(Argv[2]);
    const size_t Mark = Host.Mark();
    const bool Loaded = Host.LoadHosted(Vst3 ? 8 : 4, Vst3 ? "Vxt3 Synth" : "Vxt Synth", File) == 1 ||
                        Host.WaitForLoad(Mark, 60000);
    if (!Loaded) {
      std::puts("phrase: the instrument did not load");
      Rc = 1;
    } else {
      Host.Dispatch(11, 0, 1);
      Host.Dispatch(12, 0, 1);
      Host.Dispatch(9, 1, 0);  // program "Loud" (the VST 3 one's "Half")
      if (!Signal.empty()) ShowEditorForScreenshot(Host, Signal);
      // A rising phrase: C E G C', each a quarter at 120 bpm with a short gap.
      const int Notes[] = {60, 64, 67, 72, 67, 64, 60};
      const int Quarter = Rate / 2 / Block, Gap = 4;
      for (int N : Notes) {
        Host.MidiIn(0x90u | (uint32_t(N) << 8) | (100u << 16));
        std::vector<float> Part = Host.RenderSignal(std::vector<float>(2 * size_t(Block) * (Quarter - Gap)), Block);
        Host.MidiIn(0x80u | (uint32_t(N) << 8));
        std::vector<float> Rest = Host.RenderSignal(std::vector<float>(2 * size_t(Block) * Gap), Block);
        Song.insert(Song.end(), Part.begin(), Part.end());
        Song.insert(Song.end(), Rest.begin(), Rest.end());
      }
      Host.Dispatch(12, 0, 0);
      if (!Signal.empty()) Host.Dispatch(0, 0, 0);
    }
    Host.DestroyPlugin();
    const float Peak = Song.empty() ? 0.0f : std::fabs(*std::max_element(Song.begin(), Song.end(), [](float A, float B) {
      return std::fabs(A) < std::fabs(B);
    }));
    if (!Song.empty()) {
      if (!WriteWav16(Argv[3], Song, Rate)) {
        std::puts("phrase: the WAV file could not be written");
        Rc = 1;
      } else {
        std::printf("phrase: %u frames (%.2f s) written to %ls, peak %.3f\n", unsigned(Song.size() / 2),
                    double(Song.size() / 2) / Rate, Argv[3], double(Peak));
      }
    }
    if (Peak <= 0.0f) {
      std::puts("phrase: the instrument stayed silent");
      Rc = 1;
    }
    if (Host.Faulted()) Rc = 1;
    std::map<std::string, int> Summary;
    for (const std::string& L : Host.Trace()) ++Summary[Kind(L)];
    std::puts("trace summary (calls by kind):");
    for (const auto& [What, N] : Summary) std::printf("  %6d  %s\n", N, What.c_str());
  }
  DeleteWrapperOptions();
  return Rc;
}
