// The toolkit demo: a skinned window with a few coloured test elements, for a
// look at what the toolkit draws (and for the screenshot of the test run).
//   toolkit_demo [--close-after=MS] [--ready=FILE]
// --ready writes FILE once the window is on screen; --close-after closes it.
#include <windows.h>
#include <shellapi.h>

#include <memory>
#include <string>
#include <vector>

#include "Element.h"
#include "SkinWindow.h"
#include "TextElement.h"
#include "ToolkitSetup.h"
#include "ToolkitSystem.h"
#include "ToolkitUtils.h"

using namespace Gdiplus::DllExports;

namespace {

// A tile in one colour that lights up under the mouse and counts its clicks.
class DemoTile : public Element {
 public:
  ~DemoTile() override { Destroy(); }
  ARGB colour = 0xFFE08A1E;
  int clicks = 0;
  std::function<void(DemoTile&)> clicked;

 protected:
  LRESULT HandleMessage(UINT message, WPARAM, LPARAM) override {
    switch (message) {
      case WM_PAINT: Paint(); break;
      case emMouseEnter: FLit = true; Paint(); break;
      case emMouseLeave: FLit = false; Paint(); break;
      case emClick:
        ++clicks;
        if (clicked) clicked(*this);
        break;
      default: break;
    }
    return -1;
  }

 private:
  void Paint() {
    GpGraphics* g = BeginTransition();
    if (!g) return;
    GdipGraphicsClear(g, FLit ? (colour | 0x00404040) : colour);
    StartTransition();
  }
  bool FLit = false;
};

HICON MakeIcon() {
  BITMAPINFO info{};
  info.bmiHeader = {sizeof(BITMAPINFOHEADER), 16, -16, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
  void* bits = nullptr;
  HBITMAP colour = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  auto* px = static_cast<uint32_t*>(bits);
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 16; ++x) {
      const bool edge = x < 2 || y < 2 || x > 13 || y > 13;
      px[y * 16 + x] = edge ? 0xFFFFFFFF : 0xFF1E8AE0;
    }
  HBITMAP mask = CreateBitmap(16, 16, 1, 1, nullptr);
  ICONINFO ii{TRUE, 0, 0, mask, colour};
  HICON icon = CreateIconIndirect(&ii);
  DeleteObject(colour);
  DeleteObject(mask);
  return icon;
}

std::wstring Option(const wchar_t* name) {
  int argc = 0;
  wchar_t** argv = CommandLineToArgvW(GetCommandLineW(), &argc);
  std::wstring value;
  const std::wstring prefix = std::wstring(L"--") + name + L"=";
  for (int i = 1; argv && i < argc; ++i)
    if (std::wstring(argv[i]).rfind(prefix, 0) == 0) value = argv[i] + prefix.size();
  LocalFree(argv);
  return value;
}

constexpr UINT_PTR kReadyTimer = 1, kCloseTimer = 2;

}  // namespace

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
  InitSkinnedUi();

  HWND window = CreateWindowExW(0, L"Lk_SkinUI", L"Lochset 工具包演示", WS_OVERLAPPEDWINDOW, 100, 100, 640, 420,
                                nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
  HICON icon = MakeIcon();
  SendMessageW(window, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(icon));
  SkinWindow skin;
  SkinOptions options;
  options.colour = 0x3C2A1E;
  skin.AttachSkin(window, options);

  std::vector<std::unique_ptr<DemoTile>> tiles;
  std::vector<std::unique_ptr<TextElement>> labels;
  auto tile = [&](auto parent, float x, float y, float w, float h, ARGB colour) -> DemoTile& {
    tiles.push_back(std::make_unique<DemoTile>());
    tiles.back()->colour = colour;
    tiles.back()->Create(parent, {x, y, w, h});
    return *tiles.back();
  };
  auto label = [&](float x, float y, float w, const Text& text) -> TextElement& {
    labels.push_back(std::make_unique<TextElement>());
    TextOptions look;
    look.colour = RgbToArgb(0xFFFFFF, 220);
    labels.back()->CreateText(window, x, y, w, 20, text, look);
    return *labels.back();
  };

  // Alpha: the same colour at four strengths.
  const int alphas[] = {255, 192, 128, 64};
  const wchar_t* names[] = {L"不透明", L"75%", L"50%", L"25%"};
  for (int i = 0; i < 4; ++i) {
    DemoTile& t = tile(window, 30.0f + i * 100, 60, 80, 80, 0xFFE08A1E);
    t.SetAlpha(alphas[i], false, true);
    label(30.0f + i * 100, 145, 80, names[i]);
  }

  // Composition: children drawn over their parent and clipped to it.
  DemoTile& panel = tile(window, 30, 200, 180, 120, 0xFFD8DEE6);
  tile(&panel, 45, 215, 60, 60, 0xFF2E9E5B);
  tile(&panel, 150, 260, 90, 90, 0xFF8E44AD);
  label(30, 325, 180, L"子元素裁剪");

  // Disabled: drawn at half its alpha.
  DemoTile& off = tile(window, 240, 200, 120, 120, 0xFF1E8AE0);
  off.SetDisabled(true);
  label(240, 325, 120, L"已禁用");

  // Routing: hover lights the tile, a click counts.
  TextElement& counter = label(400, 325, 200, L"点击: 0");
  DemoTile& button = tile(window, 400, 200, 200, 120, 0xFFC0392B);
  button.clicked = [&counter](DemoTile& t) { counter.SetText(L"点击: " + std::to_wstring(t.clicks), true); };

  const std::wstring ready = Option(L"ready");
  const int closeAfter = _wtoi(Option(L"close-after").c_str());
  skin.OnMessage = [&](HWND w, UINT m, WPARAM id, LPARAM) -> LRESULT {
    if (m != WM_TIMER || (id != kReadyTimer && id != kCloseTimer)) return -1;
    KillTimer(w, id);
    if (id == kCloseTimer) {
      PostMessageW(w, WM_CLOSE, 0, 0);
    } else if (!ready.empty()) {
      HANDLE f = CreateFileW(ready.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
      if (f != INVALID_HANDLE_VALUE) CloseHandle(f);
    }
    return 0;
  };
  ShowWindow(window, SW_SHOW);
  UpdateWindow(window);
  SetTimer(window, kReadyTimer, 500, nullptr);
  if (closeAfter > 0) SetTimer(window, kCloseTimer, static_cast<UINT>(closeAfter), nullptr);

  MSG msg;
  while (IsWindow(window) && GetMessageW(&msg, nullptr, 0, 0) > 0) {
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
  }
  DestroyIcon(icon);
  return 0;
}
