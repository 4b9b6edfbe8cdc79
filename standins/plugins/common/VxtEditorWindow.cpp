/*
 * Creates, paints and tears down the editor's child window. Back colour and title placement travel
 * as window properties that the window procedure reads at each paint, so no object per window is
 * needed. Creation adds the handle to a list shared by the module, WM_NCDESTROY takes it out
 * again, and breaking marks whatever the list holds at that moment. From then on the procedure
 * counts and faults before it looks at the message.
 */
#include "VxtEditorWindow.h"

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

const char BrokenProp[] = "VxtBroken";
std::vector<HWND> Open;  // the module's editor windows
volatile int* const NoWhere = nullptr;

void LateMessage() {
  char Text[16] = {};
  // An unset variable leaves Text empty, which atoi reads as 0, so the first late message stores
  // 1. The count has to be written before the store that faults, or it would be lost.
  GetEnvironmentVariableA(VxtLateMessagesVariable, Text, sizeof Text);
  SetEnvironmentVariableA(VxtLateMessagesVariable, std::to_string(std::atoi(Text) + 1).c_str());
  *NoWhere = 1;
}

const char ClassName[] = "VxtEditorWindow";
const char BackProp[] = "VxtBack";
const char TopProp[] = "VxtTop";

LRESULT CALLBACK EditorProc(HWND Window, UINT Msg, WPARAM W, LPARAM L) {
  if (GetPropA(Window, BrokenProp)) LateMessage();
  if (Msg == WM_PAINT) {
    PAINTSTRUCT Ps;
    HDC Dc = BeginPaint(Window, &Ps);
    RECT R;
    GetClientRect(Window, &R);
    // A black back colour (0) is stored as a null handle, which reads the same as a missing
    // property; both paint black.
    HBRUSH Brush = CreateSolidBrush(COLORREF(reinterpret_cast<UINT_PTR>(GetPropA(Window, BackProp))));
    FillRect(Dc, &R, Brush);
    DeleteObject(Brush);
    char Text[64] = {};
    GetWindowTextA(Window, Text, sizeof Text);
    SetBkMode(Dc, TRANSPARENT);
    SetTextColor(Dc, RGB(240, 240, 240));
    const bool Top = GetPropA(Window, TopProp) != nullptr;
    if (Top) R.top += 8;
    DrawTextA(Dc, Text, -1, &R, DT_CENTER | DT_SINGLELINE | (Top ? DT_TOP : DT_VCENTER));
    EndPaint(Window, &Ps);
    return 0;
  }
  if (Msg == WM_NCDESTROY) {
    // WM_NCDESTROY is the last message a window gets, so its handle leaves the list before the
    // system can give the same value to another window.
    Open.erase(std::remove(Open.begin(), Open.end(), Window), Open.end());
    RemovePropA(Window, BackProp);
    RemovePropA(Window, TopProp);
  }
  return DefWindowProcA(Window, Msg, W, L);
}

}  // namespace

HINSTANCE VxtThisModule() {
  HMODULE Module = nullptr;
  // Finds the module by an address inside it, which gives this DLL and not the host's executable.
  // The reference count stays as it was, so callers have nothing to free.
  GetModuleHandleExA(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                     reinterpret_cast<LPCSTR>(&VxtThisModule), &Module);
  return Module;
}

HWND VxtCreateEditorWindow(HWND Parent, const char* Title, COLORREF Back, int Width, int Height, bool TitleAtTop) {
  WNDCLASSA C{};
  C.lpfnWndProc = EditorProc;
  C.hInstance = VxtThisModule();
  C.lpszClassName = ClassName;
  C.hCursor = LoadCursor(nullptr, IDC_ARROW);
  RegisterClassA(&C);  // there already while another editor is open
  HWND Window = CreateWindowExA(0, ClassName, Title, WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN, 0, 0, Width, Height,
                                Parent, nullptr, VxtThisModule(), nullptr);
  if (Window) {
    Open.push_back(Window);
    SetPropA(Window, BackProp, reinterpret_cast<HANDLE>(UINT_PTR(Back)));
    if (TitleAtTop) SetPropA(Window, TopProp, reinterpret_cast<HANDLE>(1));
  }
  return Window;
}

void VxtBreakEditorWindows() {
  for (HWND Window : Open) SetPropA(Window, BrokenProp, reinterpret_cast<HANDLE>(1));
}

void VxtDestroyEditorWindow(HWND Window) {
  if (Window) DestroyWindow(Window);
  // Fails while another editor window of the module is open.
  UnregisterClassA(ClassName, VxtThisModule());
}
