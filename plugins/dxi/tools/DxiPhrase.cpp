// dxi_phrase ENGINE-FOLDER WAV: plays a short phrase through the registered
// adapter in the small DXi host, with the engine of ENGINE-FOLDER, into WAV
// (stereo 32-bit float), and prints a summary of the engine's calls.
#include "DxiTestHost.h"

#include <cstdio>
#include <map>
#include <sstream>

using namespace dxitest;

int main(int Argc, char** Argv) {
  if (Argc != 3) {
    std::fprintf(stderr, "usage: dxi_phrase ENGINE-FOLDER WAV\n");
    return 2;
  }
  CoInitialize(nullptr);
  int Result = 1;
  {
    TAdapter A(Argv[1]);
    if (!A.Synth || !A.Play()) {
      std::fprintf(stderr, "dxi_phrase: the adapter cannot be created or connected\n");
    } else {
      A.Synth->OnStart(0);
      // C E G C' as quarter notes at 125 BPM (960 ticks a quarter).
      TEventQueue* Q = New<TEventQueue>();
      const BYTE Keys[] = {60, 64, 67, 72};
      for (int I = 0; I < 4; ++I) Q->Note(LONG(I * 960), Keys[I], 100, 900);
      A.Synth->OnEvents(0, 4 * 960, 0, Q);
      Q->Release();
      A.Push(kRate * 2 / kBlock + 1);  // a little over the four beats (1.92 s)
      A.Synth->OnStop(4 * 960);
      const uint32_t DataBytes = uint32_t(A.Captured.size() * 4);
      if (FILE* F = std::fopen(Argv[2], "wb")) {
        auto U32 = [&](uint32_t V) { std::fwrite(&V, 4, 1, F); };
        auto U16 = [&](uint16_t V) { std::fwrite(&V, 2, 1, F); };
        std::fwrite("RIFF", 1, 4, F);
        U32(36 + DataBytes);
        std::fwrite("WAVEfmt ", 1, 8, F);
        U32(16), U16(3), U16(2), U32(kRate), U32(kRate * 8), U16(8), U16(32);
        std::fwrite("data", 1, 4, F);
        U32(DataBytes);
        std::fwrite(A.Captured.data(), 1, DataBytes, F);
        Result = std::fclose(F) == 0 ? 0 : 1;
      }
      std::map<std::string, int> Calls;
      std::istringstream Trace(EngineTrace());
      for (std::string Line; std::getline(Trace, Line);) ++Calls[Line.substr(0, Line.find(' '))];
      std::printf("dxi: %d frames, %zu marker(s); engine calls:", int(A.Captured.size() / 2), A.Markers().size());
      for (const auto& C : Calls) std::printf(" %s %d", C.first.c_str(), C.second);
      std::printf("\n");
    }
  }
  CoUninitialize();
  return Result;
}
