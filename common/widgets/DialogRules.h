#pragma once
// The rules of the folder dialog and the favourites file dialogs that need no
// window: the option flags, the placement arithmetic, the favourite list and the
// save dialog's extension. Every build.
#include "Classes.h"

#include <cstdint>

// TFolderDialogOption: member n is bit n of TFolderDialogOptions.
enum TFolderDialogOption {
  bfFileSysDirsOnly, bfDontGoBelowDomain, bfStatusText, bfFileSysAncestors, bfBrowseForComputer,
  bfBrowseForPrinter, bfBrowseIncludeFiles, bfShowPathInStatusArea, bfSyncCustomButton, bfAlignCustomButton,
  bfScreenCenter, bfParentCenter, bfResizeCustomButton, bfNewFolderButton, bfEditBox, bfBrowseIncludeURLs,
  bfOldStyle,
};
using TFolderDialogOptions = uint32_t;
constexpr TFolderDialogOptions FolderOption(TFolderDialogOption O) { return 1u << O; }
constexpr TFolderDialogOptions DefaultFolderDialogOptions = 19333;

// The BIF_* flags of SHBrowseForFolder for Options; the new-folder button and the
// new dialog style are on unless their option says otherwise.
uint32_t FolderDialogFlags(TFolderDialogOptions Options);

struct TDialogRect {
  int Left, Top, Right, Bottom;
  int Width() const { return Right - Left; }
  int Height() const { return Bottom - Top; }
};
struct TDialogPoint {
  int X, Y;
  bool operator==(const TDialogPoint&) const = default;
};
// Over the owner: centred across, a quarter of its height below its top.
TDialogPoint ParentCenterPosition(const TDialogRect& Owner, const TDialogRect& Dialog);
// In the area: centred across, a third of the free height below its top.
TDialogPoint ScreenCenterPosition(const TDialogRect& Area, int ClientWidth, int ClientHeight);

// Adds Path to List (at the top or the end): no trailing backslash, an entry equal
// ignoring case goes first, and the list keeps fewer than MaxCount entries before
// the new one. An empty Path is ignored.
void AddFavoriteTo(TStrings& List, String Path, bool AtTop, int MaxCount);
// The first MaxCount entries of Source through AddFavoriteTo.
void AssignFavorites(TStrings& List, const TStrings& Source, int MaxCount);

// The longest favourite read from the registry (the system's longest path).
constexpr int MaxFavoriteChars = 32767;
// How many values "0".."N-1" a stored "Count" asks to read: none for a negative
// count, at most MaxCount.
int FavoriteLoadCount(int64_t StoredCount, int MaxCount);

// The extension (with its dot) that the save dialog gives the typed name when the
// user picks filter FilterIndex (1-based) of Filter ("Name|pattern|..."): empty
// for a missing filter, several patterns, or a wildcard extension such as "*.*".
String FilterExtension(const String& Filter, int FilterIndex);
// The typed name with the filter's extension, or Name itself when there is none.
String NameForFilter(const String& Name, const String& Filter, int FilterIndex);
