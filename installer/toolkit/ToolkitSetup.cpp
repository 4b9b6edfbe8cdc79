#include "ToolkitSetup.h"

#include <commctrl.h>

#include "ToolkitSystem.h"

using namespace Gdiplus;
using namespace Gdiplus::DllExports;

ULONG_PTR GdiplusToken = 0;
HCURSOR DefaultCursor = nullptr;
GpBitmap* SharedSkinImage = nullptr;
HICON ToolkitIcon = nullptr;

const EditMenuEntry kEditMenuEntries[5] = {
    {L"剪切(&T)", 'X'}, {L"复制(&C)", 'C'}, {L"粘贴(&P)", 'V'}, {L"", 0}, {L"全部选择(&A)", 'A'},
};

void InitSkinnedUi() {
  static bool done = false;
  if (done) return;
  done = true;
  GdiplusStartupInput input;  // version 1, no debug hook, background thread on
  GdiplusStartup(&GdiplusToken, &input, nullptr);
  OsMajorVersion();
  // The system's message face may be one that GDI+ cannot open (Wine names
  // "MS Shell Dlg"): the labels then share a face that the system has.
  DefaultFont = CreateDefaultFont();
  if (!DefaultFont) DefaultFont = CreateFontWithFallback(SystemFontFace(4), 12.0f, 0);
  DefaultCursor = LoadSystemCursor(32512);
  SharedSkinImage = LoadImageFromBytes(ByteSet(kSharedSkinImageBytes, kSharedSkinImageBytes + kSharedSkinImageSize),
                                       true);
  // The skinned windows' tooltips are common controls.
  INITCOMMONCONTROLSEX controls{sizeof controls, ICC_BAR_CLASSES};
  InitCommonControlsEx(&controls);
  RegisterToolkitClass();
}

ATOM RegisterToolkitClass(const ToolkitClassOptions& options) {
  const HINSTANCE instance = GetModuleHandleW(nullptr);
  if (!ToolkitIcon) ToolkitIcon = LoadIconW(instance, MAKEINTRESOURCEW(129));
  WNDCLASSEXW wc{};
  wc.cbSize = sizeof wc;
  wc.style = options.style;
  wc.lpfnWndProc = options.windowProc ? options.windowProc : DefaultWindowProc;
  wc.hInstance = instance;
  wc.hIcon = options.icon ? options.icon : ToolkitIcon;
  wc.hCursor = options.cursor ? options.cursor : DefaultCursor;
  wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
  wc.lpszMenuName = options.menu;
  wc.lpszClassName = options.className;
  return RegisterClassExW(&wc);
}
