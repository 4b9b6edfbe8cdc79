// The control library's gallery: shows one page of controls, pictures what it
// shows and reports what happened.
#include "DemoSupport.h"

#include "SysUtils.h"

#include <cwchar>

namespace {

// A page is found by an exact, case-sensitive match of its name, so a new page needs a row here as
// well as its function in DemoSupport.h.
const struct {
  const wchar_t* Name;
  TDemoPage Run;
} Pages[] = {
    {L"dialogs", RunDialogsPage},
    {L"bases", RunBasesPage},
    {L"buttons", RunButtonsPage},
    {L"frames", RunFramesPage},
    {L"wpform", RunWPFormPage},
    {L"popup", RunPopupPage},
    {L"scrollers", RunScrollersPage},
    {L"knobs", RunKnobsPage},
    {L"forms", RunFormsPage},
    {L"waitanim", RunWaitAnimPage},
    {L"panels", RunPanelsPage},
    {L"tabs", RunTabsPage},
    {L"editor", RunEditorPage},
    {L"name-editor", RunNameEditorPage},
};

int Usage() {
  fwprintf(stderr, L"usage: controls_demo --page NAME [--out FILE.png]... [--report FILE] [--pick-timeout MS]\n");
  return 2;
}

}  // namespace

// Options come strictly in pairs: a last argument without a value ends in the usage text. A
// repeated --out adds another picture, while for the others the last one wins.
int wmain(int argc, wchar_t** argv) {
  TDemoOptions O;
  for (int I = 1; I < argc; ++I) {
    const String A = argv[I];
    if (I + 1 >= argc) return Usage();
    const String V = argv[++I];
    if (A == L"--page") O.Page = V;
    else if (A == L"--out") O.Out.push_back(V);
    else if (A == L"--report") O.Report = V;
    else if (A == L"--pick-timeout") O.PickTimeoutMs = static_cast<DWORD>(_wtoi(V.c_str()));
    else return Usage();
  }
  // DemoReport only appends, so without this a waiting script would read the lines of an earlier
  // run.
  if (!O.Report.empty()) DeleteFileW(O.Report.c_str());
  for (const auto& P : Pages)
    if (O.Page == P.Name) return P.Run(O);
  return Usage();
}
