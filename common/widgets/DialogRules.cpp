/*
 * Computes flags, positions, favourite lists and file extensions for the dialogs from plain
 * values, without touching a window. AssignFavorites builds its list through AddFavoriteTo, and
 * NameForFilter relies on FilterExtension, where an empty result means that the name stays as
 * typed.
 */
#include "DialogRules.h"

#include "SysUtils.h"

uint32_t FolderDialogFlags(TFolderDialogOptions Options) {
  static constexpr std::pair<TFolderDialogOption, uint32_t> Direct[] = {
      {bfFileSysDirsOnly, 0x1},      {bfDontGoBelowDomain, 0x2},   {bfStatusText, 0x4},
      {bfFileSysAncestors, 0x8},     {bfBrowseForComputer, 0x1000}, {bfBrowseForPrinter, 0x2000},
      {bfBrowseIncludeFiles, 0x4000}, {bfEditBox, 0x10},            {bfBrowseIncludeURLs, 0x80},
  };
  uint32_t Flags = 0;
  for (const auto& [Option, Flag] : Direct)
    if (Options & FolderOption(Option)) Flags |= Flag;
  // These two flags work the other way round: a missing option sets them.
  // DefaultFolderDialogOptions gives 0x1, 0x4 and 0x10 from the table plus 0x200 and 0x40,
  // together 0x255.
  if (!(Options & FolderOption(bfNewFolderButton))) Flags |= 0x200;  // BIF_NONEWFOLDERBUTTON
  if (!(Options & FolderOption(bfOldStyle))) Flags |= 0x40;          // BIF_NEWDIALOGSTYLE
  return Flags;
}

TDialogPoint ParentCenterPosition(const TDialogRect& Owner, const TDialogRect& Dialog) {
  return {Owner.Left + Owner.Width() / 2 - Dialog.Width() / 2, Owner.Top + Owner.Height() / 4};
}

TDialogPoint ScreenCenterPosition(const TDialogRect& Area, int ClientWidth, int ClientHeight) {
  return {Area.Left + (Area.Width() - ClientWidth) / 2, Area.Top + (Area.Height() - ClientHeight) / 3};
}

void AddFavoriteTo(TStrings& List, String Path, bool AtTop, int MaxCount) {
  if (!Path.empty() && Path.back() == L'\\') Path.pop_back();
  if (Path.empty()) return;
  for (int I = 0; I < List.GetCount(); ++I)
    if (CompareText(List.Get(I), Path) == 0) {
      // The old entry goes before the list is trimmed, so adding a known path pushes no other out:
      // with MaxCount 3, adding "b" at the top of "a", "b", "c" gives "b", "a", "c".
      List.Delete(I);
      break;
    }
  // Stops on an empty list whatever MaxCount holds.
  while (List.GetCount() > 0 && List.GetCount() >= MaxCount) List.Delete(List.GetCount() - 1);
  if (AtTop)
    List.Insert(0, Path);
  else
    List.Add(Path);
}

void AssignFavorites(TStrings& List, const TStrings& Source, int MaxCount) {
  // Source may be List itself (an echo of our own list).
  TStringList Copy;
  for (int I = 0; I < Source.GetCount(); ++I) Copy.Add(Source.Get(I));
  List.Clear();
  // Duplicates use up the limit too: with MaxCount 3, "a", "A", "b", "c" ends as "A", "b", and "c"
  // is not reached.
  for (int I = 0; I < Copy.GetCount() && I < MaxCount; ++I) AddFavoriteTo(List, Copy.Get(I), false, MaxCount);
}

int FavoriteLoadCount(int64_t StoredCount, int MaxCount) {
  if (StoredCount <= 0 || MaxCount <= 0) return 0;
  // The minimum is taken in 64 bits, so a huge stored count cannot be cut to a wrong int first.
  return static_cast<int>(std::min<int64_t>(StoredCount, MaxCount));
}

String FilterExtension(const String& Filter, int FilterIndex) {
  if (FilterIndex < 1) return String();
  // Token 2 x index, counting from 1, is the pattern of filter FilterIndex.
  const size_t Wanted = 2 * static_cast<size_t>(FilterIndex);
  // For "Text|*.txt|All|*.*", index 1 stops at token 2 and returns ".txt"; index 2 stops at token
  // 4, whose ".*" is refused as a wildcard.
  size_t Token = 1, Start = 0;
  while (Token < Wanted) {
    const size_t Bar = Filter.find(L'|', Start);
    if (Bar == String::npos) return String();
    Start = Bar + 1;
    ++Token;
  }
  const size_t End = Filter.find(L'|', Start);
  const String Pattern = Filter.substr(Start, End == String::npos ? String::npos : End - Start);
  if (Pattern.find(L';') != String::npos) return String();
  const String Ext = ExtractFileExt(Pattern);
  if (Ext.size() < 2 || Ext.find_first_of(L"*?") != String::npos) return String();
  return Ext;
}

String NameForFilter(const String& Name, const String& Filter, int FilterIndex) {
  const String Ext = FilterExtension(Filter, FilterIndex);
  if (Ext.empty() || Name.empty()) return Name;
  return ChangeFileExt(Name, Ext);
}
