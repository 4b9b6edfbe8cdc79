// File-name checks, file search, GUID texts and the nesting wait cursor.
#pragma once
#include <string>

#ifdef _WIN32
#include <windows.h>
#endif
#include <climits>
#include <cstdint>

// Keeps the characters that a file name may hold (codes 32..255 without
// " * / : < > ? \ |), refuses the reserved device names with "Forbidden filename",
// and cuts the result to 130 characters.
std::wstring CheckForbiddenFileName(const std::wstring& Name);

#ifdef _WIN32
class TStrings;

// False for "." and "..".
bool IsNotDotEntry(const std::wstring& Name);
enum : int {
  ffSubFolders = 1,   // search the folders below too; entries then carry their relative folder
  ffNoExtension = 2,  // entries without the extension
};
// Adds to List the files in Folder whose extension (".vstpreset", any letter case)
// matches, as names relative to Folder.
void FindFilesByExtension(const std::wstring& Folder, const std::wstring& Extension, int Flags, TStrings& List);

// True when the file exists; a missing drive or medium gives false, never a system dialog.
bool FileExistsNoErrorBox(const std::wstring& Name);
// A new GUID as text in braces.
std::wstring NewGuidString();

// What the wait cursor needs of the controls: the screen's cursor, the animation
// level and the animated wait cursor. The defaults are the class library's
// Screen.Cursor, with the system's wait cursor for crWaitGlyph until the program
// registers its own; the control library puts its animation in place.
struct TWaitCursorHost {
  int (*GetScreenCursor)();
  void (*SetScreenCursor)(int Cursor);
  int (*AnimationLevel)();
  void (*StartWaitAnimation)();
  void (*StopWaitAnimation)();
};
extern TWaitCursorHost WaitCursorHost;
constexpr int crWaitGlyph = 213;
constexpr int crWaitAnimated = -2;

void BeginWaitCursor();
void EndWaitCursor();
// ---- the rest of the UI routines

class TControl;
class TWinControl;
class TCustomForm;

// Default UI font names in order of preference, and the glyph-font name ("arial",
// "segoeui" where the system has Segoe UI).
extern std::string DefaultFontNames[5];
// The control library's setting that a system without Segoe UI gets 45 in.
extern int32_t DefaultFontFallback;
void ChooseDefaultUIFont();

bool IsTouchShift(uint32_t Shift);
// Ends the press of Button on From at its client point (X, Y) and starts it on To
// at the same screen point; ssShift and ssCtrl in Shift travel with it.
void HandOverMouseButton(HWND From, HWND To, int Button, uint32_t Shift, int X, int Y);
void SimulateMouseMove(TWinControl* Control);
// Removes one pending message of the range; a WM_QUIT met is posted again and ends
// the search. True when a message was removed.
bool RemoveOneMessage(UINT First, UINT Last, HWND Window);
// Removes every pending WM_MOUSEMOVE of Window: its callers drop stale moves.
void DiscardMouseMoves(HWND Window);
void RefreshCursorPos();
bool GetMinimizeAnimation();
void SetMinimizeAnimation(bool On);
void DisableRedraw(TWinControl* Control);
void EnableRedraw(TWinControl* Control, UINT Flags);
TCustomForm* FindParentForm(TControl* Control);

void AddTrailingBackslash(std::wstring& Path);
void AddTrailingBackslashAnsi(std::string& Path);
std::wstring GetTempFolder();
std::wstring GetSpecialFolder(int Csidl);
void DispatchPaintMessages(int Count);
// Raises the system timer resolution to V ms within the device's limits; -1 ends it.
void SetHighTimerResolution(int32_t V);
RECT GetTaskbarRect();

extern BOOL(WINAPI* pUpdateLayeredWindow)(HWND, HDC, POINT*, SIZE*, HDC, POINT*, COLORREF, BLENDFUNCTION*, DWORD);
extern BOOL(WINAPI* pGlobalMemoryStatusEx)(MEMORYSTATUSEX*);
void BindLayeredWindowApi();

// Called before the library moves the cursor (the point may be changed) and in
// place of SetCursorPos; both empty by default.
struct TCursorPosHooks {
  void (*Adjust)(HWND Window, POINT& Point);
  BOOL (*SetPos)(int X, int Y);
};
extern TCursorPosHooks CursorPosHooks;
// Moves the cursor through the hooks.
void MoveCursorTo(HWND Window, POINT Point);

// The pending drag-start point (X = INT_MAX: none); the popup menu reads and clears it.
void SetDragStartPoint(int X, int Y);
POINT TakeDragStartPoint();

// The workstation's default VST folder (its engine folder + "Plugins\VST\"),
// empty without an engine folder.
std::wstring DefaultVSTFolder();

// The wait-animation atom (in the process's table: a global one would outlive a
// crashed process) and its count; the window is the wait animation's to add.
extern void (*WaitAnimWindowHook)(bool Start);
void RegisterWaitAnimAtom();
void ReleaseWaitAnim();
int WaitAnimCount();

void UIHelpersStart();
void UIHelpersStop();
#endif
