#include "WidgetWindow.h"

#include "ToolkitFixture.h"
#include "ToolkitSetup.h"
#include "ToolkitSystem.h"

HWND WidgetWindowTest::window = nullptr;
SkinWindow* WidgetWindowTest::skin = nullptr;
std::function<LRESULT(UINT, WPARAM, LPARAM)> WidgetWindowTest::onMessage;

void WidgetWindowTest::SetUpTestSuite() {
  InitSkinnedUi();
  // Wine names a system face GDI+ cannot open; the tests draw and measure in
  // the CJK face the harness installs.
  if (!DefaultFont) DefaultFont = CreateFont(L"WenQuanYi Micro Hei", 12, 0, 2);
  window = CreateWindowExW(0, L"Lk_SkinUI", L"部件测试", WS_OVERLAPPEDWINDOW, 100, 100, 640, 420, nullptr, nullptr,
                           GetModuleHandleW(nullptr), nullptr);
  skin = new SkinWindow;
  SkinOptions options;
  options.colour = 0xFFFFFF;
  options.captionFlags = 0;
  skin->AttachSkin(window, options);
  skin->OnMessage = [](HWND, UINT m, WPARAM w, LPARAM l) -> LRESULT { return onMessage ? onMessage(m, w, l) : -1; };
  ShowWindow(window, SW_SHOWNOACTIVATE);
  Pump();
}

void WidgetWindowTest::TearDownTestSuite() {
  DestroyWindow(window);
  delete skin;
  skin = nullptr;
  window = nullptr;
  Pump();
}

void WidgetWindowTest::TearDown() {
  onMessage = nullptr;
  Hold(VK_CONTROL, false);
  Hold(VK_SHIFT, false);
  skin->SetFocusElement(nullptr);
  Pump();
}

void WidgetWindowTest::Pump(int ms) { PumpMessages(ms); }

int WidgetWindowTest::TakeQuit() {
  MSG msg;
  while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE))
    if (msg.message == WM_QUIT) return static_cast<int>(msg.wParam);
  return -1;
}

void WidgetWindowTest::Hold(int key, bool down) {
  BYTE keys[256];
  GetKeyboardState(keys);
  keys[key] = down ? 0x80 : 0;
  SetKeyboardState(keys);
}

void WidgetWindowTest::Press(WPARAM key) { SendMessageW(window, WM_KEYDOWN, key, 0); }

void WidgetWindowTest::Type(const Text& text) {
  for (wchar_t c : text) SendMessageW(window, WM_CHAR, c, 0);
}
