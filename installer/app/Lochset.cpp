// Lochset: the Simplified-Chinese localisation's installer for Loomwave 12.
#include <windows.h>

#include "FolderPicker.h"
#include "LochsetSettings.h"
#include "MainWindow.h"
#include "RuntimeUrl.h"
#include "ToolkitSetup.h"
#include "ToolkitSystem.h"

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) {
  InitSkinnedUi();
  // A system whose message face GDI+ cannot open still gets readable texts.
  if (!DefaultFont) DefaultFont = CreateFont(L"Microsoft YaHei", 12, 0, 2);
  if (TTestLog::Instance().Active()) {
    rt::SetUrlOpener([](const rt::UrlRequest& request) {
      TTestLog::Instance().Write(L"open " + request.Target);
      return true;
    });
    // The browser is answered as a user who cancels it.
    rt::SetFolderPicker([](const Text& title, bool) {
      TTestLog::Instance().Write(L"browse " + title);
      return Text();
    });
  }
  TMainWindow window;
  if (!window.Show()) return 1;
  return rt::RunMessageLoop();
}
