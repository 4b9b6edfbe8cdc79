#include "UIHelpers.h"

#ifdef _WIN32
#include <windows.h>
#include <objbase.h>
#endif

namespace {

bool ValidFileNameChar(wchar_t c) {
  if (c < 32 || c > 255) return false;
  switch (c) {
    case L'"': case L'*': case L'/': case L':': case L'<': case L'>': case L'?': case L'\\': case L'|':
      return false;
    default:
      return true;
  }
}

const wchar_t* const ReservedNames[] = {L"CON",  L"PRN",  L"AUX",  L"NUL",  L"COM1", L"COM2", L"COM3", L"COM4",
                                        L"COM5", L"COM6", L"COM7", L"COM8", L"COM9", L"LPT1", L"LPT2", L"LPT3",
                                        L"LPT4", L"LPT5", L"LPT6", L"LPT7", L"LPT8", L"LPT9"};

}  // namespace

std::wstring CheckForbiddenFileName(const std::wstring& Name) {
  std::wstring r, upper;
  for (wchar_t c : Name)
    if (ValidFileNameChar(c)) {
      r += c;
      upper += (c >= L'a' && c <= L'z') ? wchar_t(c - 32) : c;
    }
  for (const wchar_t* n : ReservedNames)
    if (upper == n) return L"Forbidden filename";
  if (r.size() > 130) r.resize(130);
  return r;
}

#ifdef _WIN32

bool FileExistsNoErrorBox(const std::wstring& Name) {
  UINT old = SetErrorMode(SEM_FAILCRITICALERRORS);
  DWORD a = GetFileAttributesW(Name.c_str());
  SetErrorMode(old);
  return a != INVALID_FILE_ATTRIBUTES && !(a & FILE_ATTRIBUTE_DIRECTORY);
}

std::wstring NewGuidString() {
  GUID g;
  wchar_t buf[40];
  if (FAILED(CoCreateGuid(&g)) || !StringFromGUID2(g, buf, 40)) return {};
  return buf;
}

namespace {

int DefaultScreenCursor = 0;

void ApplyScreenCursor(int Cursor) {
  DefaultScreenCursor = Cursor;
  SetCursor(LoadCursorW(nullptr, Cursor == crWaitGlyph ? IDC_WAIT : IDC_ARROW));
}

int WaitCount = 0;
int SavedCursor = 0;

}  // namespace

TWaitCursorHost WaitCursorHost = {
    [] { return DefaultScreenCursor; }, ApplyScreenCursor, [] { return 0; }, nullptr, nullptr};

void BeginWaitCursor() {
  if (WaitCount == 0) {
    CURSORINFO ci{};
    ci.cbSize = sizeof(ci);
    // A cursor that is neither shown nor suppressed (no mouse) has nothing to show.
    if (GetCursorInfo(&ci) && ci.flags == 0) return;
    SavedCursor = WaitCursorHost.GetScreenCursor();
    if (WaitCursorHost.AnimationLevel() < 3) {
      WaitCursorHost.SetScreenCursor(crWaitGlyph);
    } else {
      WaitCursorHost.SetScreenCursor(crWaitAnimated);
      if (WaitCursorHost.StartWaitAnimation) WaitCursorHost.StartWaitAnimation();
    }
  }
  ++WaitCount;
}

void EndWaitCursor() {
  // A Begin that showed nothing did not count; its End must not unbalance the rest.
  if (WaitCount <= 0) return;
  if (--WaitCount > 0) return;
  WaitCursorHost.SetScreenCursor(SavedCursor);
  if (WaitCursorHost.StopWaitAnimation) WaitCursorHost.StopWaitAnimation();
}

#endif
