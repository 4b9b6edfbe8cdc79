// The scripts' hand on the scanner's window:
//   sweepling_post.exe post <message>    posts the message to the window
//   sweepling_post.exe close             posts WM_CLOSE and waits for the window to go
//   sweepling_post.exe wait-scanning     waits until the skip button shows
//   sweepling_post.exe wait-idle         waits until the scan button is enabled and skip is hidden
// Each waits up to the seconds of VX_WAIT (default 180) for the window and its
// state; the exit code is 0 on success.
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

HWND Find() { return FindWindowW(L"TLoomwaveSweeplingMainForm", nullptr); }

struct TFind {
  const wchar_t* Caption;
  HWND Found;
};

BOOL CALLBACK FindChild(HWND W, LPARAM L) {
  auto* F = reinterpret_cast<TFind*>(L);
  wchar_t Text[256] = {};
  GetWindowTextW(W, Text, 255);
  if (std::wstring(Text) == F->Caption) {
    F->Found = W;
    return FALSE;
  }
  return TRUE;
}

HWND FindButton(HWND Form, const wchar_t* Caption) {
  TFind F{Caption, nullptr};
  EnumChildWindows(Form, FindChild, reinterpret_cast<LPARAM>(&F));
  return F.Found;
}

template <class F>
bool WaitFor(F Condition) {
  const char* S = std::getenv("VX_WAIT");
  const DWORD Limit = DWORD(S ? std::atoi(S) : 180) * 1000, Start = GetTickCount();
  while (!Condition()) {
    if (GetTickCount() - Start > Limit) return false;
    Sleep(50);  // polling another process's window; nothing to wait on
  }
  return true;
}

}  // namespace

int wmain(int Argc, wchar_t** Argv) {
  if (Argc < 2) return 2;
  const std::wstring Verb = Argv[1];
  HWND Form = nullptr;
  if (!WaitFor([&] { return (Form = Find()) != nullptr; })) {
    std::fprintf(stderr, "no scanner window\n");
    return 1;
  }
  if (Verb == L"post" && Argc > 2) return PostMessageW(Form, UINT(_wtoi(Argv[2])), 0, 0) ? 0 : 1;
  if (Verb == L"close") {
    PostMessageW(Form, WM_CLOSE, 0, 0);
    return WaitFor([&] { return !IsWindow(Form); }) ? 0 : 1;
  }
  // The window comes up before its controls.
  HWND Skip = nullptr, Scan = nullptr;
  if (!WaitFor([&] { return (Skip = FindButton(Form, L"跳过这个插件")) && (Scan = FindButton(Form, L"开始扫描")); }))
    return 1;
  if (Verb == L"wait-scanning") return WaitFor([&] { return IsWindowVisible(Skip) != 0; }) ? 0 : 1;
  if (Verb == L"wait-idle")
    return WaitFor([&] { return !IsWindowVisible(Skip) && IsWindowEnabled(Scan); }) ? 0 : 1;
  return 2;
}
