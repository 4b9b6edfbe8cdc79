#pragma once
// The open and save file dialogs with a row of favourite folders below the
// standard controls: an owner-drawn list that jumps the dialog to a folder, a
// button that adds the current folder and one that removes the chosen entry. The
// row is made of plain windows in the dialog's template window ("MYDLGO" of the
// module's resources, with the bitmaps "FAVFOLD" and "FAVREMOV").
#include "Dialogs.h"
#include "DialogRules.h"

class TFavOpenDialog : public TOpenDialog {
public:
  explicit TFavOpenDialog(TComponent* AOwner);
  ~TFavOpenDialog() override;
  bool Execute(HWND ParentWnd) override;
  using TCommonDialog::Execute;

  int GetMaxCount() const { return FMaxCount; }
  void SetMaxCount(int Value) { FMaxCount = Value; }
  // Most recent first, without trailing backslashes.
  const TStrings* GetFavorites() const { return &FFavorites; }
  // Index 1 also gives the list to the associated dialog; index 0 (its answer)
  // does not, so the two stop there.
  void SetFavorites(int Index, const TStrings* Value);
  void SetFavorites(const TStrings* Value) { SetFavorites(1, Value); }
  void AddFavorite(TStrings& List, const String& Path, bool AtTop) { AddFavoriteTo(List, Path, AtTop, FMaxCount); }
  // The dialog that shares the list (never this one; cleared when it goes).
  TFavOpenDialog* GetAssociated() const { return FAssociated; }
  void SetAssociated(TFavOpenDialog* Value);
  bool GetShowFullPath() const { return FShowFullPath; }
  void SetShowFullPath(bool Value) { FShowFullPath = Value; }
  bool GetSetInitDirFrom1st() const { return FSetInitDirFrom1st; }
  void SetSetInitDirFrom1st(bool Value) { FSetInitDirFrom1st = Value; }

  // "Count" and the values "0", "1", ... below KeyPath of RootKey.
  void SaveFavorites(HKEY RootKey, const String& KeyPath);
  void LoadFavorites(HKEY RootKey, const String& KeyPath);

  // While the dialog is up: its folder, the row's windows and their actions.
  String CurrentFolder();
  HWND GetFavCombo() const { return FCombo; }
  HWND GetSetFavButton() const { return FSetButton; }
  HWND GetRemoveFavButton() const { return FRemoveButton; }
  HWND GetFavLabel() const { return FLabel; }
  // What the list shows for an entry: the shell's display name, or the full path
  // with ShowFullPath (a drive root always by its name).
  String FavoriteCaption(const String& Entry) const;

  UINT_PTR HookMessage(HWND Wnd, UINT Msg, WPARAM W, LPARAM L) override;

protected:
  void DoShow() override;
  void DoClose() override;
  void DoFolderChange() override;
  void Notification(TComponent* AComponent, TOperation Operation) override;

private:
  void CreateRow();
  void DestroyRow();
  void Layout();
  void FillCombo(int ItemIndex);
  void AddCurrentFolder();
  void RemoveChosen();
  void SelectChosen();
  void DrawItem(const DRAWITEMSTRUCT& DI);

  HWND FTemplateWnd = nullptr;
  HWND FCombo = nullptr, FSetButton = nullptr, FRemoveButton = nullptr, FLabel = nullptr, FTips = nullptr;
  HFONT FFont = nullptr;
  HBITMAP FSetGlyphs = nullptr, FRemoveGlyphs = nullptr;
  int FMaxCount = 16;
  TStringList FFavorites;
  // The combo box's entries while the row is up.
  TStringList FItems;
  TFavOpenDialog* FAssociated = nullptr;
  bool FShowFullPath = false;
  bool FSetInitDirFrom1st = false;
};

class TFavSaveDialog : public TFavOpenDialog {
public:
  using TFavOpenDialog::TFavOpenDialog;
  // As the open dialog, but never started in the first favourite.
  bool Execute(HWND ParentWnd) override;
  using TCommonDialog::Execute;

protected:
  BOOL RunDialog(OPENFILENAMEW& OFN) override { return GetSaveFileNameW(&OFN); }
  // The typed name takes the extension of the chosen filter.
  void DoTypeChange() override;
};
