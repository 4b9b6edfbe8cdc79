// The toolkit demo: a skinned window with one page per kind of element, for a
// look at what the toolkit draws (and for the screenshots of the test run).
//   toolkit_demo [--page=basics|buttons|labels|pictures|progress] [--close-after=MS] [--ready=FILE]
// --ready writes FILE once the window is on screen; --close-after closes it.
#include <windows.h>
#include <shellapi.h>

#include <memory>
#include <string>
#include <vector>

#include "ButtonElement.h"
#include "CaptionButton.h"
#include "Element.h"
#include "PictureElement.h"
#include "ProgressBarElement.h"
#include "SkinWindow.h"
#include "TextElement.h"
#include "ToolkitSetup.h"
#include "ToolkitSystem.h"
#include "ToolkitUtils.h"

using namespace Gdiplus::DllExports;

extern const unsigned char kDemoLogoBytes[], kDemoPanelBytes[], kFramesGifBytes[];
extern const size_t kDemoLogoSize, kDemoPanelSize, kFramesGifSize;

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

constexpr UINT_PTR kReadyTimer = 1, kCloseTimer = 2, kProgressTimer = 3;

ByteSet Embedded(const unsigned char* bytes, size_t size) { return ByteSet(bytes, bytes + size); }

// What a page keeps alive while the window shows it.
struct Page {
  std::vector<std::unique_ptr<Element>> elements;
  std::function<void()> tick;  // every 100 ms, when set
  template <class T>
  T& Add() {
    elements.push_back(std::make_unique<T>());
    return static_cast<T&>(*elements.back());
  }
  TextElement& Caption(HWND window, float x, float y, float w, const Text& text) {
    TextOptions look;
    look.colour = RgbToArgb(0xFFFFFF, 230);
    look.alignment = 1;
    return *Add<TextElement>().CreateText(window, x, y, w, 20, text, look);
  }
};

// Buttons in each of their looks, and the caption buttons hot and pressed.
void ButtonsPage(HWND window, SkinWindow& skin, Page& page) {
  const wchar_t* names[] = {L"普通", L"悬停", L"按下", L"焦点", L"禁用"};
  const int states[] = {bsNormal, bsHot, bsPressed, bsFocused, bsNormal};
  for (int i = 0; i < 5; ++i) {
    const float x = 30.0f + i * 118;
    ButtonOptions o;
    o.fontSize = 13;
    auto& b = *page.Add<PlainButtonElement>().Create(window, x, 70, 100, 34, L"确认", o);
    b.Paint(states[i]);
    if (i == 4) b.SetDisabled(true);
    page.Caption(window, x, 110, 100, names[i]);
  }
  // The main window's two buttons; the first has the focus and marches its glow.
  ButtonOptions browseLook;
  browseLook.fontSize = 13;
  auto& browse = *page.Add<ButtonElement>().Create(window, 150, 180, 80, 30, L"浏览目录", browseLook);
  ButtonOptions startLook;
  startLook.fontSize = 15;
  startLook.look.halo = 1;
  page.Add<ButtonElement>().Create(window, 270, 175, 100, 40, L"开始汉化", startLook);
  ButtonOptions glowLook;
  glowLook.fontSize = 15;
  glowLook.look.glow = true;
  glowLook.textColour = 0xFF1E2A3C;
  page.Add<ButtonElement>().Create(window, 410, 175, 100, 40, L"发光(&G)", glowLook);
  skin.SetFocusElement(&browse);
  page.Caption(window, 130, 225, 120, L"焦点光点");
  page.Caption(window, 260, 225, 120, L"光晕文字");
  page.Caption(window, 400, 225, 120, L"发光与助记符");

  // Caption buttons: minimise hot, maximise pressed.
  for (const auto& c : skin.CaptionButtons()) {
    if (c->Kind() == cfMinimize) c->Paint(1);
    if (c->Kind() == cfMaximize) c->Paint(2);
  }
  page.Caption(window, 380, 36, 240, L"标题栏按钮: 最小化悬停, 最大化按下");
}

// Labels: alignment, fonts, backgrounds, frames, halo, wrapping, trimming.
void LabelsPage(HWND window, Page& page) {
  auto label = [&](float x, float y, float w, float h, const Text& text, TextOptions o) -> TextElement& {
    if (!o.colour) o.colour = RgbToArgb(0xFFFFFF, 254);
    return *page.Add<TextElement>().CreateText(window, x, y, w, h, text, o);
  };
  TextOptions plain;
  label(30, 50, 280, 22, L"Loomwave 12.0.2汉化程序 V1.0.0", plain);
  TextOptions big;
  big.fontSize = 20;
  big.fontStyle = 1;
  label(30, 76, 280, 30, L"粗体 20 像素", big);
  TextOptions centre;
  centre.alignment = 1;
  centre.border = 1;
  label(330, 50, 280, 24, L"居中, 边框 1", centre);
  TextOptions right;
  right.alignment = 2;
  right.border = 2;
  label(330, 80, 280, 24, L"靠右, 边框 2", right);
  TextOptions gradient;
  gradient.backgroundMode = 1;
  gradient.background1 = 0xFFFFFFFF;
  gradient.background2 = 0xFF9EC9D8;
  gradient.colour = 0xFF1E2A3C;
  gradient.alignment = 1;
  gradient.border = 3;
  label(30, 120, 280, 30, L"渐变背景, 深色文字", gradient);
  TextOptions halo = gradient;
  halo.backgroundMode = -1;
  halo.border = 0;
  halo.halo = 1;
  halo.secondHalo = 1;
  label(330, 120, 280, 30, L"白色光晕的深色文字", halo);
  TextOptions wrap;
  wrap.wordWrap = true;
  wrap.border = 1;
  label(30, 170, 280, 90,
        L"本汉化仅适用于Loomwave 12.0.2，同时汉化时请关闭Loomwave以及相关软件。长文字在元素宽度内自动换行。", wrap);
  TextOptions trim;
  trim.trimming = 3;
  trim.border = 1;
  label(330, 170, 280, 24, L"过长的单行文字以省略号结尾, 不会超出元素的宽度范围", trim);
  TextOptions automatic;
  automatic.autoColour = true;
  automatic.colour = RgbToArgb(0x000000, 254);
  label(330, 204, 280, 24, L"自动颜色: 深色背景上为白色", automatic);
  TextOptions missing;
  missing.fontName = Text(L"No Such Face");
  missing.fontSize = 14;
  label(330, 236, 280, 24, L"缺少的字体回退到已有字体", missing);
  page.Caption(window, 30, 330, 580, L"标签: 对齐, 字体, 背景, 边框, 光晕, 换行, 省略, 自动颜色");
}

// Pictures in the four draw modes, an animated one, an icon, and bytes that do not decode.
void PicturesPage(HWND window, HICON icon, Page& page) {
  const ByteSet logo = Embedded(kDemoLogoBytes, kDemoLogoSize);
  const wchar_t* modes[] = {L"原始大小", L"拉伸", L"居中", L"九宫格"};
  for (int mode = 0; mode < 4; ++mode) {
    PictureOptions o;
    o.drawMode = mode;
    o.fill = 0x40FFFFFF;
    o.border = 1;
    ByteSet bytes = logo;
    if (mode == dmNineGrid) {
      bytes = Embedded(kDemoPanelBytes, kDemoPanelSize);
      o.margins = {8, 8, 16, 16};  // 8 pixels on every side
      o.border = 0;                // the panel has its own frame
    }
    const int x = 30 + mode * 150, w = mode == dmNatural ? 110 : 130, h = mode == dmStretch ? 90 : 120;
    page.Add<PictureElement>().CreatePicture(window, x, 50, w, h, bytes, o);
    page.Caption(window, static_cast<float>(x), 175, 130, modes[mode]);
  }
  PictureOptions animated;
  animated.animate = true;
  animated.border = 3;
  page.Add<PictureElement>().CreatePicture(window, 30, 220, 80, 80, Embedded(kFramesGifBytes, kFramesGifSize),
                                           animated);
  page.Caption(window, 10, 305, 120, L"动画 GIF");
  PictureOptions centred;
  centred.drawMode = dmCentre;
  centred.fill = 0xFF1E2A3C;
  centred.border = 2;
  page.Add<PictureElement>().CreateIconPicture(window, 180, 220, 80, 80, icon, centred);
  page.Caption(window, 160, 305, 120, L"图标");
  PictureOptions broken;
  broken.fill = 0xFF8E44AD;
  broken.border = 1;
  page.Add<PictureElement>().CreatePicture(window, 330, 220, 80, 80, ByteSet{'n', 'o', 't', 'a', 'p', 'n', 'g'},
                                           broken);
  page.Caption(window, 310, 305, 120, L"无法解码: 仅填充");
  auto& fading = *page.Add<PictureElement>().CreatePicture(window, 480, 220, 80, 80, logo);
  page.Caption(window, 460, 305, 120, L"淡入淡出更换");
  // Every second the picture cross-fades to the other one.
  page.tick = [&fading, logo, n = 0]() mutable {
    if (++n % 10) return;
    fading.SetPicture(n % 20 ? Embedded(kDemoPanelBytes, kDemoPanelSize) : logo, 1);
  };
}

// Progress bars as the main window shows them, and one that runs.
void ProgressPage(HWND window, Page& page) {
  const ProgressColours colours{RgbToArgb(0x564741), RgbToArgb(0xDBC745), RgbToArgb(0x564741),
                                RgbToArgb(0x808080)};
  const int positions[] = {0, 25, 50, 100};
  for (int i = 0; i < 4; ++i) {
    const float y = 60.0f + i * 50;
    page.Add<ProgressBarElement>().Create(window, 30, y, 480, 20, positions[i], 0, 100, colours);
    page.Caption(window, 520, y, 90, std::to_wstring(positions[i]) + L"%");
  }
  auto& running = *page.Add<ProgressBarElement>().Create(window, 30, 280, 480, 20, 0, 0, 100, colours, 8);
  auto& percent = page.Caption(window, 520, 280, 90, L"0%");
  page.Caption(window, 30, 310, 480, L"圆角, 随时间前进");
  page.tick = [&running, &percent] {
    running.SetPosition(running.Position() >= 100 ? 0 : running.Position() + 2);
    percent.ChangeText(std::to_wstring(running.Position()) + L"%");
  };
}

}  // namespace

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
  InitSkinnedUi();
  const std::wstring pageName = Option(L"page");

  HWND window = CreateWindowExW(0, L"Lk_SkinUI", L"Lochset 工具包演示", WS_OVERLAPPEDWINDOW, 100, 100, 640, 420,
                                nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
  HICON icon = MakeIcon();
  SendMessageW(window, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(icon));
  SkinWindow skin;
  SkinOptions options;
  // The element pages wear the installer's own colour.
  options.colour = pageName.empty() || pageName == L"basics" ? 0x3C2A1E : 0xDBC745;
  skin.AttachSkin(window, options);
  Page page;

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

  if (pageName == L"buttons") {
    ButtonsPage(window, skin, page);
  } else if (pageName == L"labels") {
    LabelsPage(window, page);
  } else if (pageName == L"pictures") {
    PicturesPage(window, icon, page);
  } else if (pageName == L"progress") {
    ProgressPage(window, page);
  } else {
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
  }

  const std::wstring ready = Option(L"ready");
  const int closeAfter = _wtoi(Option(L"close-after").c_str());
  skin.OnMessage = [&](HWND w, UINT m, WPARAM id, LPARAM) -> LRESULT {
    if (m != WM_TIMER || (id != kReadyTimer && id != kCloseTimer && id != kProgressTimer)) return -1;
    if (id == kProgressTimer) {
      if (page.tick) page.tick();
      return 0;
    }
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
  if (page.tick) SetTimer(window, kProgressTimer, 100, nullptr);
  if (closeAfter > 0) SetTimer(window, kCloseTimer, static_cast<UINT>(closeAfter), nullptr);

  MSG msg;
  while (IsWindow(window) && GetMessageW(&msg, nullptr, 0, 0) > 0) {
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
  }
  DestroyIcon(icon);
  return 0;
}
