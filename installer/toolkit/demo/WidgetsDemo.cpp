// The widgets demo: edit boxes in their modes, a multi-line box with its
// scroll bars, a scroll bar of its own, the edit menu and the message box,
// for a look at them (and for the screenshots of the test run).
//   widgets_demo [--ready=FILE] [--close-after=MS] [--report=FILE]
//                [--message-box] [--menu]
// --ready writes FILE once the window (and the box or menu) is on screen;
// --report writes the path box's text to FILE (UTF-8) when the window closes,
//   and its text, a line break and its selected text whenever they change to
//   FILE.now;
// --message-box shows a question box with the warning icon over the window;
// --menu opens the path box's context menu at the box.
#include <windows.h>
#include <shellapi.h>

#include <memory>
#include <string>
#include <vector>

#include "EditBox.h"
#include "PopupMenu.h"
#include "ScrollBar.h"
#include "SkinMessageBox.h"
#include "SkinWindow.h"
#include "TextElement.h"
#include "ToolkitSetup.h"
#include "ToolkitSystem.h"
#include "ToolkitUtils.h"

namespace {

std::wstring Option(const wchar_t* name, bool* present = nullptr) {
  int argc = 0;
  wchar_t** argv = CommandLineToArgvW(GetCommandLineW(), &argc);
  std::wstring value;
  const std::wstring flag = std::wstring(L"--") + name, prefix = flag + L"=";
  for (int i = 1; argv && i < argc; ++i) {
    const std::wstring arg = argv[i];
    if (arg.rfind(prefix, 0) == 0) value = arg.substr(prefix.size());
    if (present && (arg == flag || arg.rfind(prefix, 0) == 0)) *present = true;
  }
  LocalFree(argv);
  return value;
}

void Touch(const std::wstring& path, const std::string& content = {}) {
  if (path.empty()) return;
  HANDLE f = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
  if (f == INVALID_HANDLE_VALUE) return;
  DWORD written = 0;
  if (!content.empty()) WriteFile(f, content.data(), static_cast<DWORD>(content.size()), &written, nullptr);
  CloseHandle(f);
}

std::string Utf8(const Text& text) {
  const int n = WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0, nullptr,
                                    nullptr);
  std::string out(static_cast<size_t>(std::max(n, 0)), '\0');
  if (n > 0) WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), out.data(), n, nullptr, nullptr);
  return out;
}

constexpr UINT_PTR kReadyTimer = 1, kCloseTimer = 2, kReportTimer = 3;
constexpr UINT kShowBox = WM_APP + 1, kShowMenu = WM_APP + 2;

}  // namespace

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
  InitSkinnedUi();
  // The system's message face may be a name GDI+ cannot open (Wine answers
  // "MS Shell Dlg"); the demo then shows its texts in a CJK face it has.
  if (!DefaultFont) DefaultFont = CreateFont(L"WenQuanYi Micro Hei", 12, 0, 2);

  HWND window = CreateWindowExW(0, L"Lk_SkinUI", L"Lochset 部件演示", WS_OVERLAPPEDWINDOW, 100, 100, 640, 420,
                                nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
  SkinWindow skin;
  SkinOptions options;
  options.colour = 0xA88660;
  skin.AttachSkin(window, options);

  std::vector<std::unique_ptr<TextElement>> labels;
  auto label = [&](float x, float y, float w, const Text& text) {
    labels.push_back(std::make_unique<TextElement>());
    TextOptions o;
    o.colour = RgbToArgb(0xFFFFFF, 230);
    labels.back()->CreateText(window, x, y, w, 20, text, o);
  };
  auto edit = [&](float x, float y, float w, float h, EditBoxOptions o) {
    auto box = std::make_unique<EditBox>();
    o.backgroundColour = 0xF0FFFFFF;
    box->Create(window, x, y, w, h, o);
    return box;
  };

  label(30, 44, 200, L"安装路径");
  EditBoxOptions pathOptions;
  pathOptions.text = L"C:\\Program Files\\";
  auto path = edit(30, 66, 360, 26, pathOptions);

  // Three small boxes in a row, one per mode, each under its label.
  const struct {
    const wchar_t* caption;
    const wchar_t* text;
    int mode;
  } small[] = {{L"密码", L"secret", imPassword}, {L"整数", L"-42", imInteger}, {L"只读", L"只读文本", imReadOnly}};
  std::vector<std::unique_ptr<EditBox>> smallBoxes;
  for (int i = 0; i < 3; ++i) {
    const float x = 30.0f + 125 * i;
    label(x, 104, 110, small[i].caption);
    EditBoxOptions o;
    o.text = small[i].text;
    o.mode = small[i].mode;
    smallBoxes.push_back(edit(x, 126, 110, 26, o));
  }

  label(30, 166, 300, L"多行文本");
  EditBoxOptions notes;
  for (int i = 1; i <= 14; ++i)
    notes.text += L"第 " + std::to_wstring(i) + L" 行：汉化组件将被写入工作站的安装文件夹" + (i < 14 ? L"\r\n" : L"");
  notes.multiLine = true;
  auto memo = edit(30, 188, 360, 150, notes);

  label(420, 166, 180, L"滚动条");
  ScrollBar bar;
  ScrollBarOptions barOptions;
  barOptions.maximum = 100;
  barOptions.position = 40;
  bar.Create(window, {420, 188, 180, 10}, barOptions);
  ScrollBar upright;
  ScrollBarOptions uprightOptions;
  uprightOptions.horizontal = false;
  uprightOptions.maximum = 20;
  upright.Create(window, {420, 210, 10, 128}, uprightOptions);

  skin.SetFocusElement(path.get());

  const std::wstring ready = Option(L"ready"), report = Option(L"report");
  const int closeAfter = _wtoi(Option(L"close-after").c_str());
  Text reported;
  bool withBox = false, withMenu = false;
  Option(L"message-box", &withBox);
  Option(L"menu", &withMenu);

  skin.OnMessage = [&](HWND w, UINT m, WPARAM id, LPARAM) -> LRESULT {
    if (m == kShowBox) {
      MessageBoxOptions box;
      box.buttons = 3;
      box.kind = MB_ICONWARNING;
      box.title = L"警告";
      box.playSound = false;
      ShowMessageBox(w, L"安装文件夹中已有汉化组件。\n要覆盖这些文件吗？", box);
      return 0;
    }
    if (m == kShowMenu) {
      const ElementRect r = path->Rect();
      POINT p{static_cast<int>(r.x) + 60, static_cast<int>(r.y + r.height)};
      ClientToScreen(w, &p);
      SendMessageW(w, WM_KEYDOWN, VK_END, 0);
      EditContextMenu().SetEntryState(1, msNormal);
      EditContextMenu().SetEntryState(2, msNormal);
      EditContextMenu().SetEntryState(3, msNormal);
      EditContextMenu().SetEntryState(5, msNormal);
      EditContextMenu().Popup(w, p.x, p.y);
      return 0;
    }
    if (m == WM_DESTROY) {
      Touch(report, Utf8(path->EditText()));
      return -1;
    }
    if (m == WM_TIMER && id == kReportTimer) {
      const Text now = path->EditText() + L"\n" + path->SelectedText();
      if (now != reported) Touch(report + L".now", Utf8(reported = now));
      return 0;
    }
    if (m != WM_TIMER || (id != kReadyTimer && id != kCloseTimer)) return -1;
    KillTimer(w, id);
    if (id == kCloseTimer) PostMessageW(w, WM_CLOSE, 0, 0);
    else Touch(ready);
    return 0;
  };
  ShowWindow(window, SW_SHOW);
  UpdateWindow(window);
  // The box and the menu run loops of their own; the window's timers tick on
  // in them.
  SetTimer(window, kReadyTimer, 700, nullptr);
  if (closeAfter > 0) SetTimer(window, kCloseTimer, static_cast<UINT>(closeAfter), nullptr);
  if (!report.empty()) SetTimer(window, kReportTimer, 50, nullptr);
  if (withBox) PostMessageW(window, kShowBox, 0, 0);
  if (withMenu) PostMessageW(window, kShowMenu, 0, 0);

  MSG msg;
  while (IsWindow(window) && GetMessageW(&msg, nullptr, 0, 0) > 0) {
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
  }
  return 0;
}
