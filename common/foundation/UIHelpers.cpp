/*
 * Wraps Win32 calls for file names and searches, cursors, messages, redrawing, fonts and shell
 * folders; only the file-name check is built outside Windows. BeginWaitCursor and EndWaitCursor
 * nest through WaitCount and reach the screen and the animation only through the WaitCursorHost
 * pointers. By default those lead to RegisterWaitAnimAtom and ReleaseWaitAnim, which keep a count
 * of their own. UIHelpersStart fills the API pointers and chooses the fonts, so it has to run
 * before code that relies on either; UIHelpersStop ends the timer period.
 */
#include "UIHelpers.h"

#ifdef _WIN32
#include <windows.h>
#include <objbase.h>

#include <mmsystem.h>
#include <shellapi.h>

#include "Classes.h"
#include "Controls.h"
#include "Forms.h"
#include "KXLibrary.h"
#include "QuickDispMetrics.h"
#include "QuickFont.h"
#include "QuickTimers.h"
#include "ShellUtil.h"
#include "VistaUtil.h"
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

// The reserved names are compared after the unwanted characters are gone, so "co*n" becomes "con"
// and is refused. A name made up only of unwanted characters comes back empty.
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
  // The error mode belongs to the whole process, so the old one is put back right after the query.
  UINT old = SetErrorMode(SEM_FAILCRITICALERRORS);
  DWORD a = GetFileAttributesW(Name.c_str());
  SetErrorMode(old);
  return a != INVALID_FILE_ATTRIBUTES && !(a & FILE_ATTRIBUTE_DIRECTORY);
}

std::wstring NewGuidString() {
  GUID g;
  // The text takes 38 characters and a terminator.
  wchar_t buf[40];
  if (FAILED(CoCreateGuid(&g)) || !StringFromGUID2(g, buf, 40)) return {};
  return buf;
}

bool IsNotDotEntry(const std::wstring& Name) { return Name != L"." && Name != L".."; }

namespace {

// Links and junctions are not followed and the depth is bounded, so that a folder
// that contains itself cannot keep the search going.
constexpr int MaxSearchDepth = 32;

// Folder stays fixed while Relative grows with each level, so a file a.vstpreset in the subfolder
// Bass is listed as "Bass\a.vstpreset".
void FindFilesIn(const std::wstring& Folder, const std::wstring& Relative, const std::wstring& Extension, int Flags,
                 TStrings& List, int Depth) {
  WIN32_FIND_DATAW fd;
  // The pattern takes everything, because subfolders must be seen whatever their names; the
  // extension is compared by hand below.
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
    // A name no longer than the extension is skipped first, which keeps the pointer below from
    // starting before the name; a file called just ".vstpreset" is therefore not listed.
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
  // An empty Folder gets no backslash, so the search runs in the current directory and not in the
  // drive's root.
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
// Set by the outermost Begin and restored by the End that matches it.
int SavedCursor = 0;

}  // namespace

// The animation level is the fancy-animation setting; the animated cursor counts
// through the wait-animation atom.
TWaitCursorHost WaitCursorHost = {[] { return Screen.GetCursor(); }, ApplyScreenCursor,
                                  [] { return static_cast<int>(FancyAnimationLevel); }, RegisterWaitAnimAtom,
                                  ReleaseWaitAnim};

// Only the outermost call touches the screen: Begin, Begin, End, End takes WaitCount through 1, 2,
// 1, 0, and the cursor changes at the first and the last step.
void BeginWaitCursor() {
  if (WaitCount == 0) {
    CURSORINFO ci{};
    // GetCursorInfo fails when the size is not set.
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
  // Called whatever level Begin saw; ReleaseWaitAnim does nothing when no atom is held.
  if (WaitCursorHost.StopWaitAnimation) WaitCursorHost.StopWaitAnimation();
}

// ---- the rest of the UI routines

std::string DefaultFontNames[5] = {"Arial", "Tahoma", "Trebuchet MS", "Calibri", "arial"};
int32_t DefaultFontFallback = 0;
// Null until BindLayeredWindowApi runs, and afterwards too if the system lacks the function, so
// test it before a call.
BOOL(WINAPI* pUpdateLayeredWindow)(HWND, HDC, POINT*, SIZE*, HDC, POINT*, COLORREF, BLENDFUNCTION*, DWORD) = nullptr;
BOOL(WINAPI* pGlobalMemoryStatusEx)(MEMORYSTATUSEX*) = nullptr;
TCursorPosHooks CursorPosHooks = {nullptr, nullptr};
void (*WaitAnimWindowHook)(bool Start) = nullptr;

namespace {

int CALLBACK NoteFontFamily(const LOGFONTW*, const TEXTMETRICW*, DWORD, LPARAM Found) {
  *reinterpret_cast<bool*>(Found) = true;
  // Zero ends the enumeration, as one match is enough.
  return 0;
}

bool HasFontFamily(const wchar_t* Name) {
  LOGFONTW Font{};
  Font.lfCharSet = DEFAULT_CHARSET;
  lstrcpynW(Font.lfFaceName, Name, LF_FACESIZE);
  bool Found = false;
  HDC DC = GetDC(nullptr);
  EnumFontFamiliesExW(DC, &Font, NoteFontFamily, reinterpret_cast<LPARAM>(&Found), 0);
  ReleaseDC(nullptr, DC);
  return Found;
}

template <typename T>
void BindProc(T& Proc, const wchar_t* Module, const char* Name) {
  // Finds only modules that are already loaded and takes no reference to them.
  HMODULE M = GetModuleHandleW(Module);
  Proc = M ? reinterpret_cast<T>(reinterpret_cast<void*>(GetProcAddress(M, Name))) : nullptr;
}

POINT DragStart{INT_MAX, 0};
int32_t AppliedTimerPeriod = -1;
const wchar_t WaitAnimAtomName[] = L"Brightmoor waiting cursor animation";
ATOM WaitAnimAtom = 0;
// Counts the registrations after the first: 0 with an atom held means one user.
int WaitAnimRefs = 0;

}  // namespace

void ChooseDefaultUIFont() {
  if (HasFontFamily(L"Segoe UI")) {
    DefaultFontNames[0] = DefaultFontNames[1] = "Segoe UI";
    DefaultFontNames[4] = "segoeui";
  } else {
    DefaultFontFallback = 45;
  }
  if (HasFontFamily(L"Calibri")) DefaultFontNames[3] = "Calibri";
  // Read last, when slot 4 has its final name; taken earlier, it could miss the change to
  // "segoeui".
  QuickFontDefaultFace = DefaultFontNames[4].c_str();
}

bool IsTouchShift(uint32_t Shift) { return (Shift & ssTouch) != 0; }

// Both messages are sent, not posted, so From has handled the release before To sees the press. If
// To's client area starts 50 pixels to the right of From's, the point (60, 5) arrives as (10, 5).
void HandOverMouseButton(HWND From, HWND To, int Button, uint32_t Shift, int X, int Y) {
  static const UINT Up[5] = {WM_LBUTTONUP, WM_RBUTTONUP, WM_MBUTTONUP, WM_XBUTTONUP, WM_XBUTTONUP};
  static const UINT Down[5] = {WM_LBUTTONDOWN, WM_RBUTTONDOWN, WM_MBUTTONDOWN, WM_XBUTTONDOWN, WM_XBUTTONDOWN};
  // Button indexes both tables, so their order has to follow the mb constants.
  if (Button < mbLeft || Button > mbX2) return;
  WPARAM Keys = 0;
  if (Shift & ssShift) Keys |= MK_SHIFT;
  if (Shift & ssCtrl) Keys |= MK_CONTROL;
  // Both X buttons share one message; the high word of the parameter tells which one it is.
  if (Button == mbX1) Keys |= static_cast<WPARAM>(XBUTTON1) << 16;
  if (Button == mbX2) Keys |= static_cast<WPARAM>(XBUTTON2) << 16;
  SendMessageW(From, Up[Button], Keys, MAKELPARAM(X, Y));
  POINT P{X, Y};
  ClientToScreen(From, &P);
  ScreenToClient(To, &P);
  SendMessageW(To, Down[Button], Keys, MAKELPARAM(P.x, P.y));
}

// Sends the control a move at the present cursor position, with no keys or buttons reported,
// though the mouse itself has not moved.
void SimulateMouseMove(TWinControl* Control) {
  if (!Control || !Control->HandleAllocated()) return;
  POINT P;
  if (!GetCursorPos(&P)) return;
  const HWND Wnd = Control->GetHandle();
  ScreenToClient(Wnd, &P);
  SendMessageW(Wnd, WM_MOUSEMOVE, 0, MAKELPARAM(P.x, P.y));
}

bool RemoveOneMessage(UINT First, UINT Last, HWND Window) {
  MSG Msg;
  if (!PeekMessageW(&Msg, Window, First, Last, PM_REMOVE)) return false;
  // PeekMessage hands out WM_QUIT whatever range is asked for. Swallowing it would lose the
  // program's exit, and returning true would keep DiscardMouseMoves fetching the reposted message
  // forever.
  if (Msg.message == WM_QUIT) {
    PostQuitMessage(static_cast<int>(Msg.wParam));
    return false;
  }
  return true;
}

void DiscardMouseMoves(HWND Window) {
  while (RemoveOneMessage(WM_MOUSEMOVE, WM_MOUSEMOVE, Window)) {
  }
}

// Sets the cursor to the place where it already is; when the position cannot be read, nothing is
// set.
void RefreshCursorPos() {
  POINT P;
  const bool Got = pGetPhysicalCursorPos ? pGetPhysicalCursorPos(&P) : GetCursorPos(&P);
  if (!Got) return;
  if (pSetPhysicalCursorPos)
    pSetPhysicalCursorPos(P.x, P.y);
  else
    SetCursorPos(P.x, P.y);
}

bool GetMinimizeAnimation() {
  ANIMATIONINFO Info{sizeof(ANIMATIONINFO), 0};
  return SystemParametersInfoW(SPI_GETANIMATION, sizeof(Info), &Info, 0) && Info.iMinAnimate != 0;
}

// The setting is system-wide, so a caller that changes it for a moment should read it first and
// put it back. The final 0 keeps the change out of the user's profile and sends no broadcast.
void SetMinimizeAnimation(bool On) {
  ANIMATIONINFO Info{sizeof(ANIMATIONINFO), On ? 1 : 0};
  SystemParametersInfoW(SPI_SETANIMATION, sizeof(Info), &Info, 0);
}

void DisableRedraw(TWinControl* Control) {
  if (Control && Control->HandleAllocated()) SendMessageW(Control->GetHandle(), WM_SETREDRAW, FALSE, 0);
}

void EnableRedraw(TWinControl* Control, UINT Flags) {
  if (!Control || !Control->HandleAllocated()) return;
  SendMessageW(Control->GetHandle(), WM_SETREDRAW, TRUE, 0);
  // What changed while redrawing was off has not been painted, so the window is redrawn here;
  // Flags decides whether children, frame or background are included.
  RedrawWindow(Control->GetHandle(), nullptr, nullptr, Flags);
}

TCustomForm* FindParentForm(TControl* Control) { return GetParentForm(Control); }

void AddTrailingBackslash(std::wstring& Path) { EnsureTrailingBackslash(Path); }

void AddTrailingBackslashAnsi(std::string& Path) {
  if (!Path.empty() && Path.back() != '\\') Path += '\\';
}

std::wstring GetTempFolder() {
  wchar_t Buf[261];
  const DWORD N = GetTempPathW(261, Buf);
  // A result of 261 or more is the size the buffer would have needed, and Buf then holds no path.
  if (N == 0 || N >= 261) return L"c:\\Temp\\";
  return std::wstring(Buf, N);
}

// Falls back to the temporary folder, so the result is not empty, and a caller cannot tell from it
// that the lookup failed.
std::wstring GetSpecialFolder(int Csidl) {
  std::wstring Path = GetSpecialFolderPath(Csidl);
  if (Path.empty()) return GetTempFolder();
  AddTrailingBackslash(Path);
  return Path;
}

// Count bounds the loop, because a window that does not validate its area gets WM_PAINT again and
// again.
void DispatchPaintMessages(int Count) {
  MSG Msg;
  for (int I = 0; I < Count && PeekMessageW(&Msg, nullptr, 0, 0, PM_REMOVE | PM_QS_PAINT); ++I) {
    if (Msg.message == WM_QUIT) {
      PostQuitMessage(static_cast<int>(Msg.wParam));
      return;
    }
    DispatchMessageW(&Msg);
  }
}

void SetHighTimerResolution(int32_t V) {
  // Ends exactly the period this routine began, never one the caps refused.
  ChangeTimerPeriod(AppliedTimerPeriod, V);
}

RECT GetTaskbarRect() {
  APPBARDATA Data{};
  Data.cbSize = sizeof(Data);
  Data.hWnd = FindWindowW(L"Shell_TrayWnd", nullptr);
  // A zero rectangle tells the caller that the taskbar could not be queried.
  if (!SHAppBarMessage(ABM_GETTASKBARPOS, &Data)) return RECT{};
  return Data.rc;
}

void BindLayeredWindowApi() {
  // UpdateLayeredWindowIndirect is VistaUtil's, bound by its earlier start step.
  BindProc(pUpdateLayeredWindow, L"user32.dll", "UpdateLayeredWindow");
  BindProc(pGlobalMemoryStatusEx, L"kernel32.dll", "GlobalMemoryStatusEx");
}

void MoveCursorTo(HWND Window, POINT Point) {
  // Adjust comes first and gets the local copy by reference, so its change reaches either setter
  // but not the caller's point.
  if (CursorPosHooks.Adjust) CursorPosHooks.Adjust(Window, Point);
  if (CursorPosHooks.SetPos)
    CursorPosHooks.SetPos(Point.x, Point.y);
  else
    SetCursorPos(Point.x, Point.y);
}

void SetDragStartPoint(int X, int Y) { DragStart = POINT{X, Y}; }

POINT TakeDragStartPoint() {
  const POINT P = DragStart;
  // Reading clears the point, so one drag start is used once.
  DragStart = POINT{INT_MAX, 0};
  return P;
}

std::wstring DefaultVSTFolder() {
  std::wstring Folder = GetEngineFolder();
  // Without this test the result would be "\Plugins\VST\" or a relative path instead of empty.
  if (Folder.empty()) return Folder;
  AddTrailingBackslash(Folder);
  return Folder + L"Plugins\\VST\\";
}

// The atom marks the animation as running for the whole process. Three calls leave WaitAnimRefs at
// 2 and WaitAnimCount at 3; three releases take it through 1 and 0 to -1, and only the last stops
// the animation.
void RegisterWaitAnimAtom() {
  if (WaitAnimAtom) {
    ++WaitAnimRefs;
    return;
  }
  // Another module of this process runs the animation already.
  if (FindAtomW(WaitAnimAtomName)) return;
  WaitAnimAtom = AddAtomW(WaitAnimAtomName);
  if (!WaitAnimAtom) return;
  WaitAnimRefs = 0;
  if (WaitAnimWindowHook) WaitAnimWindowHook(true);
}

void ReleaseWaitAnim() {
  if (!WaitAnimAtom) return;
  if (--WaitAnimRefs >= 0) return;
  // The hook stops the animation before the atom goes, so the name stays taken for as long as it
  // runs.
  if (WaitAnimWindowHook) WaitAnimWindowHook(false);
  DeleteAtom(WaitAnimAtom);
  WaitAnimAtom = 0;
  WaitAnimRefs = 0;
}

int WaitAnimCount() { return WaitAnimAtom ? WaitAnimRefs + 1 : 0; }

void UIHelpersStart() {
  BindLayeredWindowApi();
  ChooseDefaultUIFont();
}

void UIHelpersStop() { SetHighTimerResolution(-1); }
#endif
