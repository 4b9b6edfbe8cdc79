// The adapter's editor as a host opens it: the filter's property pages in the
// system's property frame. While the frame runs its modal loop on the calling
// thread, a helper thread finds the editor, takes a picture of the frame, turns
// the number wheel with the real mouse wheel, and takes a second picture before
// it closes the frame. Shared by the editor's test and the demonstration.
#pragma once

#include <windows.h>
#include <gdiplus.h>
#include <ocidl.h>
#include <olectl.h>

#include <cstdint>
#include <functional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace dxitest {

// A window's pixels as the screen shows them (0x00RRGGBB, rows top-down).
struct TShot {
  int Width = 0, Height = 0;
  std::vector<uint32_t> Pixels;
  uint32_t At(int X, int Y) const { return Pixels[size_t(Y) * size_t(Width) + size_t(X)]; }
  // True when some pixel of the rectangle is the colour.
  bool Holds(RECT R, uint32_t Colour) const {
    for (int Y = R.top; Y < R.bottom && Y < Height; ++Y)
      for (int X = R.left; X < R.right && X < Width; ++X)
        if (At(X, Y) == Colour) return true;
    return false;
  }
  // True when every pixel of the rectangle is one of the two colours.
  bool OnlyIn(RECT R, uint32_t A, uint32_t B) const {
    for (int Y = R.top; Y < R.bottom && Y < Height; ++Y)
      for (int X = R.left; X < R.right && X < Width; ++X)
        if (At(X, Y) != A && At(X, Y) != B) return false;
    return true;
  }
  bool SameIn(const TShot& O, RECT R) const {
    for (int Y = R.top; Y < R.bottom && Y < Height; ++Y)
      for (int X = R.left; X < R.right && X < Width; ++X)
        if (At(X, Y) != O.At(X, Y)) return false;
    return true;
  }
};

inline TShot Capture(HWND Window) {
  TShot S;
  RECT R;
  GetWindowRect(Window, &R);
  S.Width = R.right - R.left;
  S.Height = R.bottom - R.top;
  if (S.Width <= 0 || S.Height <= 0) return S;
  BITMAPINFO Info{};
  Info.bmiHeader = {sizeof(BITMAPINFOHEADER), S.Width, -S.Height, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
  void* Bits = nullptr;
  HDC Screen = GetDC(nullptr);
  HDC Memory = CreateCompatibleDC(Screen);
  HBITMAP Bitmap = CreateDIBSection(Screen, &Info, DIB_RGB_COLORS, &Bits, nullptr, 0);
  HGDIOBJ Old = SelectObject(Memory, Bitmap);
  BitBlt(Memory, 0, 0, S.Width, S.Height, Screen, R.left, R.top, SRCCOPY);
  GdiFlush();
  const auto* P = static_cast<const uint32_t*>(Bits);
  S.Pixels.assign(P, P + size_t(S.Width) * size_t(S.Height));
  for (uint32_t& C : S.Pixels) C &= 0xFFFFFF;
  SelectObject(Memory, Old);
  DeleteObject(Bitmap);
  DeleteDC(Memory);
  ReleaseDC(nullptr, Screen);
  return S;
}

// Writes the picture as PNG; false when it could not.
inline bool SavePng(const TShot& S, const std::wstring& Path) {
  if (Path.empty() || S.Pixels.empty()) return false;
  Gdiplus::GdiplusStartupInput In;
  ULONG_PTR Token;
  if (Gdiplus::GdiplusStartup(&Token, &In, nullptr) != Gdiplus::Ok) return false;
  bool Ok;
  {
    Gdiplus::Bitmap Image(S.Width, S.Height, S.Width * 4, PixelFormat32bppRGB,
                          reinterpret_cast<BYTE*>(const_cast<uint32_t*>(S.Pixels.data())));
    const CLSID Png = {0x557CF406, 0x1A04, 0x11D3, {0x9A, 0x73, 0x00, 0x00, 0xF8, 0x1E, 0xF3, 0x2E}};
    Ok = Image.Save(Path.c_str(), &Png, nullptr) == Gdiplus::Ok;
  }
  Gdiplus::GdiplusShutdown(Token);
  return Ok;
}

struct TEditorFrameRun {
  HRESULT Frame = E_FAIL;       // OleCreatePropertyFrame's answer
  bool Found = false;           // the editor showed in the frame
  bool DigitsShown = false;     // the wheel shows lit digit cells
  bool WheelChanged = false;    // the wheel looked different after the input
  bool WheelClean = false;      // after it, nothing but digits on the wheel's dark face
  bool ShotsSaved = false;
  RECT Editor{};                // where the editor sat in the frame's picture
  std::string Failure;
};

namespace detail {
// The editor form's own window (the frame puts it in a container of its size).
inline BOOL CALLBACK FindEditor(HWND W, LPARAM Found) {
  wchar_t Class[64] = {};
  GetClassNameW(W, Class, 64);
  if (std::wstring(Class) == L"TLoomwaveDXSynthEditorForm" && IsWindowVisible(W)) {
    *reinterpret_cast<HWND*>(Found) = W;
    return FALSE;
  }
  return TRUE;
}
// The frame: a dialog whose title holds the caption (the system adds to it).
struct TFrameSearch {
  const wchar_t* Caption;
  HWND Found = nullptr;
};
inline BOOL CALLBACK FindFrame(HWND W, LPARAM Search) {
  auto* S = reinterpret_cast<TFrameSearch*>(Search);
  wchar_t Class[16] = {}, Title[256] = {};
  GetClassNameW(W, Class, 16);
  GetWindowTextW(W, Title, 256);
  if (std::wstring(Class) == L"#32770" && std::wstring(Title).find(S->Caption) != std::wstring::npos) {
    S->Found = W;
    return FALSE;
  }
  return TRUE;
}
// The deepest visible window of Root's tree under the screen point P.
inline HWND WindowAt(HWND Root, POINT P) {
  HWND W = Root;
  for (;;) {
    POINT C = P;
    ScreenToClient(W, &C);
    HWND Child = ChildWindowFromPointEx(W, C, CWP_SKIPINVISIBLE | CWP_SKIPTRANSPARENT);
    if (!Child || Child == W) return W;
    W = Child;
  }
}
}  // namespace detail

// The wheel's lit digit colour and its face in the pictures (res/make_pictures.py).
constexpr uint32_t kDigitColour = 0x78E6A0, kWheelFace = 0x0E141A;

// Opens Filter's pages in the property frame (titled Caption), turns the wheel
// Notches up and, once Arrived says the filter has the value (asked on the
// helper thread), takes the second picture and closes the frame with OK.
// Pictures go to Before and After when they are given.
inline TEditorFrameRun RunEditorFrame(IUnknown* Filter, const wchar_t* Caption, int Notches,
                                      const std::function<bool()>& Arrived, const std::wstring& Before,
                                      const std::wstring& After) {
  TEditorFrameRun Run;
  ISpecifyPropertyPages* Pages = nullptr;
  CAUUID Ids{};
  if (FAILED(Filter->QueryInterface(IID_ISpecifyPropertyPages, reinterpret_cast<void**>(&Pages))) ||
      FAILED(Pages->GetPages(&Ids))) {
    if (Pages) Pages->Release();
    Run.Failure = "no property pages";
    return Run;
  }
  Pages->Release();
  std::thread Helper([&] {
    CoInitialize(nullptr);
    struct TUninit {
      ~TUninit() { CoUninitialize(); }
    } Uninit;
    HWND Dialog = nullptr, Editor = nullptr;
    for (int I = 0; I < 400 && !Editor; ++I) {
      detail::TFrameSearch Search{Caption};
      EnumWindows(detail::FindFrame, reinterpret_cast<LPARAM>(&Search));
      Dialog = Search.Found;
      if (Dialog) EnumChildWindows(Dialog, detail::FindEditor, reinterpret_cast<LPARAM>(&Editor));
      if (!Editor) Sleep(25);
    }
    if (!Editor) {
      Run.Failure = "the editor never showed in the frame";
      if (Dialog) PostMessageW(Dialog, WM_COMMAND, IDCANCEL, 0);
      return;
    }
    Run.Found = true;
    SetForegroundWindow(Dialog);
    RECT Frame, Page;
    GetWindowRect(Dialog, &Frame);
    GetWindowRect(Editor, &Page);
    Run.Editor = {Page.left - Frame.left, Page.top - Frame.top, Page.right - Frame.left, Page.bottom - Frame.top};
    const RECT Wheel{Run.Editor.left + 162, Run.Editor.top + 61, Run.Editor.left + 187, Run.Editor.top + 77};
    // The frame as it shows once two pictures in a row agree (its own thread paints it).
    auto Settled = [&] {
      TShot Last = Capture(Dialog);
      for (int I = 0; I < 50; ++I) {
        Sleep(20);
        TShot Now = Capture(Dialog);
        if (Now.Pixels == Last.Pixels) break;
        Last = std::move(Now);
      }
      return Last;
    };
    TShot First = Settled();
    for (int I = 0; I < 100 && !First.Holds(Wheel, kDigitColour); ++I) {
      Sleep(20);
      First = Settled();
    }
    Run.DigitsShown = First.Holds(Wheel, kDigitColour);
    // A press on the panel's empty part puts the focus into the page, then the wheel. Both are
    // posted to the page's own windows, so another program holding the foreground meanwhile
    // cannot take them.
    const POINT Press{Page.left + 60, Page.top + 60};
    SetCursorPos(Press.x, Press.y);
    HWND Target = detail::WindowAt(Editor, Press);
    POINT C = Press;
    ScreenToClient(Target, &C);
    PostMessageW(Target, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(C.x, C.y));
    PostMessageW(Target, WM_LBUTTONUP, 0, MAKELPARAM(C.x, C.y));
    GUITHREADINFO G{};
    G.cbSize = sizeof G;
    auto Focused = [&] {
      return GetGUIThreadInfo(GetWindowThreadProcessId(Editor, nullptr), &G) &&
             (G.hwndFocus == Editor || IsChild(Editor, G.hwndFocus));
    };
    for (int I = 0; I < 200 && !Focused(); ++I) Sleep(10);
    const POINT Over{Page.left + 174, Page.top + 69};
    SetCursorPos(Over.x, Over.y);
    HWND Focus = Focused() ? G.hwndFocus : Editor;
    for (int I = 0; I < Notches; ++I)
      PostMessageW(Focus, WM_MOUSEWHEEL, MAKEWPARAM(0, WHEEL_DELTA), MAKELPARAM(Over.x, Over.y));
    for (int I = 0; I < 200 && !Arrived(); ++I) Sleep(20);
    const TShot Second = Settled();
    Run.WheelChanged = !Second.SameIn(First, Wheel);
    Run.WheelClean = Second.OnlyIn(Wheel, kWheelFace, kDigitColour);
    SetCursorPos(0, 0);
    Run.ShotsSaved = (Before.empty() || SavePng(First, Before)) && (After.empty() || SavePng(Second, After));
    PostMessageW(Dialog, WM_COMMAND, IDOK, 0);
  });
  IUnknown* Objects[] = {Filter};
  Run.Frame = OleCreatePropertyFrame(nullptr, 80, 80, Caption, 1, Objects, Ids.cElems, Ids.pElems,
                                     LOCALE_USER_DEFAULT, 0, nullptr);
  Helper.join();
  CoTaskMemFree(Ids.pElems);
  return Run;
}

}  // namespace dxitest
