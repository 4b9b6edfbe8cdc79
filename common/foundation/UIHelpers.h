// File-name checks, file search, GUID texts and the nesting wait cursor.
#pragma once
#include <string>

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
#endif
