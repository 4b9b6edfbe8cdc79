// Test helpers for editors: a host that keeps the editor changes it hears, a parent
// window, places within it, and pictures for the test run's artifacts (VX_ARTIFACTS)
// as the screen shows them.
#pragma once

#include <windows.h>
#include <objidl.h>
#include <propidl.h>
#include <gdiplus.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "AudioPlug.h"

// A plugin's host that keeps what OnEditorChanged told it, in order.
class TEditorHost : public TBaseAudioPluginHost {
 public:
  void OnEditorChanged(bool Resized) override { Changes.push_back(Resized); }
  std::vector<bool> Changes;
};

// How often a failed test plugin's editor window ran again (side file window=fault).
inline int LateMessages() {
  char Text[16] = {};
  GetEnvironmentVariableA("VXT_LATE_MESSAGES", Text, sizeof Text);
  return std::atoi(Text);
}

// A hidden top-level window for editors to open in.
inline HWND NewEditorParent() {
  return CreateWindowExW(0, L"STATIC", L"editor parent", WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN, 0, 0, 800, 600,
                         nullptr, nullptr, nullptr, nullptr);
}

// A test of one plugin's editor in a hidden parent window: the derived fixture lets its
// plugin go in its own TearDown, then calls this one, so the parent outlives the editor.
class TEditorParentTest : public testing::Test {
 protected:
  void SetUp() override {
    Parent = NewEditorParent();
    ASSERT_NE(Parent, nullptr);
  }
  void TearDown() override { DestroyWindow(Parent); }

  TEditorHost Host;
  HWND Parent = nullptr;
};

// Window's rectangle in Parent's client coordinates.
inline RECT WindowRectIn(HWND Window, HWND Parent) {
  RECT R{};
  GetWindowRect(Window, &R);
  MapWindowPoints(HWND_DESKTOP, Parent, reinterpret_cast<POINT*>(&R), 2);
  return R;
}

// Paints the window and its children now, for the picture.
inline void Paint(HWND Window) {
  RedrawWindow(Window, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW | RDW_ALLCHILDREN);
  MSG M;
  while (PeekMessageW(&M, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&M);
}

// The window as a PNG in the test run's artifacts.
inline void SaveShot(HWND Window, const wchar_t* Name) {
  const char* Folder = std::getenv("VX_ARTIFACTS");
  if (!Folder) return;
  RECT R;
  GetWindowRect(Window, &R);
  const int W = R.right - R.left, H = R.bottom - R.top;
  HDC Screen = GetDC(nullptr);
  HDC Memory = CreateCompatibleDC(Screen);
  HBITMAP Bitmap = CreateCompatibleBitmap(Screen, W, H);
  HGDIOBJ Old = SelectObject(Memory, Bitmap);
  BitBlt(Memory, 0, 0, W, H, Screen, R.left, R.top, SRCCOPY);
  SelectObject(Memory, Old);
  Gdiplus::GdiplusStartupInput In;
  ULONG_PTR Token;
  Gdiplus::GdiplusStartup(&Token, &In, nullptr);
  {
    Gdiplus::Bitmap Image(Bitmap, nullptr);
    const CLSID Png = {0x557CF406, 0x1A04, 0x11D3, {0x9A, 0x73, 0x00, 0x00, 0xF8, 0x1E, 0xF3, 0x2E}};
    std::wstring Path;
    for (const char* c = Folder; *c; ++c) Path += static_cast<wchar_t>(*c);
    Path = L"Z:" + Path + L"/" + Name;
    Image.Save(Path.c_str(), &Png, nullptr);
  }
  Gdiplus::GdiplusShutdown(Token);
  DeleteObject(Bitmap);
  DeleteDC(Memory);
  ReleaseDC(nullptr, Screen);
}
