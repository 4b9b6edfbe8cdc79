// dxi_editor_shots ENGINE-FOLDER BEFORE.png AFTER.png: opens the registered
// adapter's editor in the system's property frame, as a DXi host does, takes a
// picture of it, turns the time-offset wheel five notches up with the mouse
// wheel, takes the second picture and closes the frame; prints what it saw.
#include <cstdio>
#include <string>

#include "DxiTestHost.h"
#include "EditorFrame.h"

using namespace dxitest;

namespace {
std::wstring Wide(const char* S) { return std::wstring(S, S + std::char_traits<char>::length(S)); }
}  // namespace

int main(int Argc, char** Argv) {
  if (Argc != 4) {
    std::fprintf(stderr, "usage: dxi_editor_shots ENGINE-FOLDER BEFORE.png AFTER.png\n");
    return 2;
  }
  CoInitialize(nullptr);
  int Result = 1;
  {
    TAdapter A(Argv[1]);
    if (!A.Filter) {
      std::fprintf(stderr, "dxi_editor_shots: the adapter cannot be created\n");
    } else {
      const TEditorFrameRun Run = RunEditorFrame(
          A.Filter, L"KX Loomwave DXi", 5, [&] { return OffsetOf(SaveOf(A)) == 5; }, Wide(Argv[2]), Wide(Argv[3]));
      const int32_t Offset = OffsetOf(SaveOf(A));
      std::printf("dxi editor: frame %08lx, editor %s at %ld,%ld, digits %s, wheel %s%s, time offset %d, pictures %s\n",
                  Run.Frame, Run.Found ? "shown" : "missing", Run.Editor.left, Run.Editor.top,
                  Run.DigitsShown ? "shown" : "missing", Run.WheelChanged ? "turned" : "unchanged",
                  Run.WheelClean ? "" : " (with stray pixels)", int(Offset), Run.ShotsSaved ? "saved" : "not saved");
      if (!Run.Failure.empty()) std::fprintf(stderr, "dxi_editor_shots: %s\n", Run.Failure.c_str());
      const bool Ok = Run.Frame == S_OK && Run.Found && Run.DigitsShown && Run.WheelChanged && Run.WheelClean &&
                      Run.ShotsSaved && Offset == 5;
      Result = Ok ? 0 : 1;
    }
  }
  CoUninitialize();
  return Result;
}
