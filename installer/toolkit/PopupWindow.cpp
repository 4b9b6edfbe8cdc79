#include "PopupWindow.h"

void SetWindowValue(HWND window, const wchar_t* name, intptr_t value) {
  SetPropW(window, name, reinterpret_cast<HANDLE>(value));
}

intptr_t WindowValue(HWND window, const wchar_t* name) {
  return reinterpret_cast<intptr_t>(GetPropW(window, name));
}

HWND CreateToolkitWindow(const ToolkitWindowOptions& o) {
  RECT work{};
  SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
  const int x = o.x.value_or((work.right - work.left - o.width) / 2);
  const int y = o.y.value_or((work.bottom - work.top - o.height) / 2);
  const HINSTANCE instance = GetModuleHandleW(nullptr);
  HWND window = CreateWindowExW(o.exStyle, o.className, o.title.c_str(), o.style, x, y, o.width, o.height, o.parent,
                                nullptr, instance, nullptr);
  if (!window) return nullptr;
  const auto icon = [&](WPARAM which, int classIndex) {
    auto handle = reinterpret_cast<HICON>(SendMessageW(window, WM_GETICON, which, 0));
    if (!handle) handle = reinterpret_cast<HICON>(GetClassLongPtrW(window, classIndex));
    SendMessageW(window, WM_SETICON, which, reinterpret_cast<LPARAM>(handle));
  };
  icon(ICON_SMALL, GCLP_HICONSM);
  icon(ICON_BIG, GCLP_HICON);
  if (o.show) {
    ShowWindow(window, SW_SHOWNORMAL);
    UpdateWindow(window);
  }
  return window;
}

static const wchar_t kFlags[] = L"Lk_Wnd_Flags";

LRESULT PopupWindowHook(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  const intptr_t flags = WindowValue(window, kFlags);
  switch (message) {
    case WM_ACTIVATE:
      if (LOWORD(wParam) != WA_INACTIVE) break;
      if (flags == pwMenu) {
        // Focus moving on to another window of the same menu chain keeps it open.
        const auto other = reinterpret_cast<HWND>(lParam);
        if (!other || !GetPropW(other, L"Lk_SkinUI_Host"))
          PostMessageW(reinterpret_cast<HWND>(GetPropW(window, L"Lk_SkinUI_Host")), WM_CLOSE, 0, 0);
      } else if (flags == pwSelfClosing) {
        PostMessageW(window, WM_CLOSE, 0, 0);
      }
      break;
    case WM_KEYDOWN:
      if (flags == pwMenu) SendMessageW(window, WM_SYSCHAR, wParam, lParam);
      if (wParam == VK_ESCAPE) PostMessageW(window, WM_CLOSE, 0, 0);
      break;
    case WM_DESTROY:
      if (flags == pwMenu)
        for (const wchar_t* name : {L"Lk_SkinUI_Host", L"Lk_SkinUI_Sub", L"Lk_SkinUI_Act", L"Lk_SkinUI_Event",
                                    L"Lk_SkinUI_pWnd"})
          RemovePropW(window, name);
      if (flags == pwMessageBox) RemovePropW(window, L"Lk_SkinUI_MsgBox");
      RemovePropW(window, kFlags);
      break;
    default:
      break;
  }
  return -1;
}

static bool IsInput(UINT message) {
  return (message >= WM_KEYFIRST && message <= 0x107) || (message >= WM_MOUSEFIRST && message <= 0x20D);
}

bool RunModalLoop(HWND window, bool holdInput) {
  MSG msg;
  while (IsWindow(window)) {
    const BOOL got = GetMessageW(&msg, nullptr, 0, 0);
    if (got == -1) return true;  // nothing sensible left to wait for
    if (got == 0) {
      // The program is ending: the loop outside must see the quit as well.
      PostQuitMessage(static_cast<int>(msg.wParam));
      return false;
    }
    if (holdInput && IsInput(msg.message) && msg.hwnd != window) continue;
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
  }
  return true;
}
