// The workstation stand-in plays a test tone through a plugin library that hosts
// an effect (the wrapper's effect copy): it loads the library, loads the effect
// through dispatcher id 8 (a DirectX filter by its class id), renders two seconds
// of a 440 Hz tone at half scale and writes what came out to a WAV file (16-bit
// stereo, 48 kHz).
//
//   workstation_effect.exe WRAPPER.dll KIND NAME {CLASS-ID} OUT.wav
//
// Exit code 0 when the effect loaded, sounded and the WAV file was written.
#include <windows.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "WorkstationHost.h"

int wmain(int Argc, wchar_t** Argv) {
  if (Argc != 6) {
    std::fputs("usage: workstation_effect WRAPPER.dll KIND NAME {CLASS-ID} OUT.wav\n", stderr);
    return 2;
  }
  constexpr int Rate = 48000, Block = 256;
  GUID ClassId{};
  if (FAILED(CLSIDFromString(Argv[4], &ClassId))) {
    std::puts("effect: the class id is not one");
    return 2;
  }
  std::vector<float> Tone(2 * size_t(Rate) * 2);
  for (size_t f = 0; f < Tone.size() / 2; ++f)
    Tone[2 * f] = Tone[2 * f + 1] = 0.5f * float(std::sin(2 * 3.14159265358979 * 440.0 * double(f) / Rate));
  int Rc = 0;
  {
    TWorkstationHost Host(false, false);
    if (!Host.LoadPlugin(Argv[1])) return 1;
    Host.Dispatch(4, 0, Rate);
    Host.Dispatch(3, 0, Block);
    if (Host.LoadHosted(_wtoi(Argv[2]), NarrowArg(Argv[3]), "", &ClassId) != 1) {
      std::puts("effect: the effect did not load");
      Rc = 1;
    } else {
      Host.Dispatch(11, 0, 1);
      const std::vector<float> Out = Host.RenderSignal(Tone, Block);
      float In = 0, Peak = 0;
      for (size_t i = 0; i < Out.size(); ++i) {
        In = std::max(In, std::fabs(Tone[i]));
        Peak = std::max(Peak, std::fabs(Out[i]));
      }
      if (!WriteWav16(Argv[5], Out, Rate)) {
        std::puts("effect: the WAV file could not be written");
        Rc = 1;
      } else {
        std::printf("effect: %u frames written to %ls, peak in %.3f, out %.3f\n", unsigned(Out.size() / 2), Argv[5],
                    double(In), double(Peak));
      }
      if (Peak <= 0.0f) {
        std::puts("effect: the output stayed silent");
        Rc = 1;
      }
    }
    Host.DestroyPlugin();
    if (Host.Faulted()) Rc = 1;
  }
  DeleteWrapperOptions();
  return Rc;
}
