#pragma once
// What the gallery's pages share: the command line, the report, the pictures of
// the windows they show.
#include "Classes.h"
#include "QuickControls.h"

#include <windows.h>

#include <functional>
#include <vector>

struct TDemoOptions {
  String Page;
  std::vector<String> Out;  // one picture per shown window, in order
  String Report;
  DWORD PickTimeoutMs = 0;  // 0: a page closes its windows once they are pictured
};

// One line, written through at once so that a script can wait for it.
void DemoReport(const TDemoOptions& O, const String& Line);
// The window as it stands on the screen, written as a PNG; false when it cannot be read.
bool CaptureWindowPng(HWND Window, const String& File);
struct TPngData;
// A picture of our own making written as a PNG.
bool WritePng(const TPngData& P, const String& File);
// The next picture's file, or empty when the command line named no more.
String NextPicture(const TDemoOptions& O, size_t& Used);
// Calls Then once, after Ms milliseconds, from whatever message loop runs this
// thread (a dialog's own loop too).
void AfterDelay(UINT Ms, std::function<void()> Then);

// The machine has none of the presets' faces: the test font stands in for the
// popup menus' texts (the look is the default one otherwise).
void UseDemoMenuFonts();
// A box as the page scripts read it: "left top width height".
String DemoBox(const TRect& R);
class TQuickPopupMenu;
class TQuickPopupMenuWindow;
// Once the window is laid out: a line "window LEVEL: box" and one "item CAPTION: box"
// per visible item of it, in screen coordinates (nothing when the menu closed first).
void ReportMenuWindowLater(const TDemoOptions& O, TQuickPopupMenu* Menu, TQuickPopupMenuWindow* W);

// A painting root filled with its colour: the pages' background, which their
// controls are painted over.
class TDemoPanel : public TQuickCustomControl {
public:
  using TQuickCustomControl::TQuickCustomControl;
  void Paint() override;
};

using TDemoPage = int (*)(const TDemoOptions&);
int RunDialogsPage(const TDemoOptions& O);
int RunBasesPage(const TDemoOptions& O);
int RunButtonsPage(const TDemoOptions& O);
int RunPanelsPage(const TDemoOptions& O);
int RunFramesPage(const TDemoOptions& O);
int RunWPFormPage(const TDemoOptions& O);
int RunPopupPage(const TDemoOptions& O);
int RunScrollersPage(const TDemoOptions& O);
int RunKnobsPage(const TDemoOptions& O);
int RunFormsPage(const TDemoOptions& O);
int RunWaitAnimPage(const TDemoOptions& O);
int RunTabsPage(const TDemoOptions& O);
int RunEditorPage(const TDemoOptions& O);
int RunNameEditorPage(const TDemoOptions& O);
