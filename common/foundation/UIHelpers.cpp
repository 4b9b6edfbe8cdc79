#include "UIHelpers.h"

#ifdef _WIN32
#include <windows.h>
#include <objbase.h>

#include "Classes.h"
#include "Controls.h"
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

bool IsNotDotEntry(const std::wstring& Name) { return Name != L"." && Name != L".."; }

namespace {

// Links and junctions are not followed and the depth is bounded, so that a folder
// that contains itself cannot keep the search going.
constexpr int MaxSearchDepth = 32;

void FindFilesIn(const std::wstring& Folder, const std::wstring& Relative, const std::wstring& Extension, int Flags,
                 TStrings& List, int Depth) {
  WIN32_FIND_DATAW fd;
  HANDLE h = FindFirstFileW((Folder + Relative + L"*").c_str(), &fd);
  if (h == INVALID_HANDLE_VALUE) return;
  do {
    std::wstring name = fd.cFileName;
    if (!IsNotDotEntry(name)) continue;
    if (fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
      if ((Flags & ffSubFolders) && !(fd.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) && Depth < MaxSearchDepth)
        FindFilesIn(Folder, Relative + name + L"\\", Extension, Flags, List, Depth + 1);
      continue;
    }
    if (name.size() <= Extension.size() ||
        CompareStringOrdinal(name.c_str() + name.size() - Extension.size(), int(Extension.size()), Extension.c_str(),
                             int(Extension.size()), TRUE) != CSTR_EQUAL)
      continue;
    if (Flags & ffNoExtension) name.resize(name.size() - Extension.size());
    List.Add(Relative + name);
  } while (FindNextFileW(h, &fd));
  FindClose(h);
}

}  // namespace

void FindFilesByExtension(const std::wstring& Folder, const std::wstring& Extension, int Flags, TStrings& List) {
  std::wstring f = Folder;
  if (!f.empty() && f.back() != L'\\') f += L'\\';
  FindFilesIn(f, L"", Extension, Flags, List, 0);
}

namespace {

void ApplyScreenCursor(int Cursor) {
  // Until the program registers its own wait glyph, the system's wait cursor stands in.
  if (Cursor == crWaitGlyph && !Screen.HasCursor(crWaitGlyph))
    Screen.SetCursors(crWaitGlyph, LoadCursorW(nullptr, IDC_WAIT));
  Screen.SetCursor(Cursor);
}

int WaitCount = 0;
int SavedCursor = 0;

}  // namespace

TWaitCursorHost WaitCursorHost = {
    [] { return Screen.GetCursor(); }, ApplyScreenCursor, [] { return 0; }, nullptr, nullptr};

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
