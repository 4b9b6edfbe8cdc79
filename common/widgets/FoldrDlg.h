#pragma once
// The folder dialog: the system's folder browser with an initial selection, a
// caption, a status line that can follow the selection, an OK button only for
// file-system folders, placement by an owner control and change notifications.
#include "Dialogs.h"
#include "DialogRules.h"

#include <shlobj.h>

// The root of the browse tree; each but the first names a special folder (CSIDL).
enum TShellFolder : uint8_t {
  sfoDesktopExpanded, sfoDesktop, sfoPrograms, sfoControlPanel, sfoPrinters, sfoPersonal, sfoFavorites,
  sfoStartup, sfoRecent, sfoSendto, sfoRecycleBin, sfoStartMenu, sfoDesktopDirectory, sfoMyComputer,
  sfoNetwork, sfoNetworkNeighborhood, sfoFonts, sfoTemplates, sfoCommonStartMenu, sfoCommonPrograms,
  sfoCommonStartup, sfoCommonDesktopDirectory, sfoAppData, sfoPrintHood,
};
// The special-folder identifier of a root, -1 for sfoDesktopExpanded.
int ShellFolderCsidl(TShellFolder Folder);

class TFolderDialog : public TCommonDialog {
public:
  explicit TFolderDialog(TComponent* AOwner);
  ~TFolderDialog() override;
  bool Execute(HWND ParentWnd) override;
  // Over the owner control's top-level window, else the application's window.
  bool Execute();

  TShellFolder GetRootFolder() const { return FRootFolder; }
  void SetRootFolder(TShellFolder Value);
  const String& GetDisplayName() const { return FDisplayName; }
  const String& GetStatusText() const { return FStatusText; }
  void SetStatusText(const String& Value);
  const String& GetText() const { return FText; }
  void SetText(const String& Value) { FText = Value; }
  TFolderDialogOptions GetOptions() const { return FOptions; }
  void SetOptions(TFolderDialogOptions Value) { FOptions = Value; }
  // The initial selection on entry, the chosen folder on return (empty after a cancel).
  const String& GetDirectory() const { return FDirectory; }
  void SetDirectory(const String& Value);
  const String& GetTitle() const { return FTitle; }
  void SetTitle(const String& Value);
  TWinControl* GetOwnerControl() const { return FOwnerControl; }
  // The folder last selected while the dialog is open.
  const String& GetSelection() const { return FSelection; }
  TNotifyEvent OnChange;

  void EnableOK(bool Enable);
  virtual void PositionDialog();
  virtual void SelectionChanged(PCIDLIST_ABSOLUTE ItemList);
  // The browse callback given to SHBrowseForFolderW, Data the dialog.
  static int CALLBACK FolderBrowseCallback(HWND Window, UINT Msg, LPARAM LParam, LPARAM Data);

protected:
  void Notification(TComponent* AComponent, TOperation Operation) override;
  LRESULT SendDialogMessage(UINT Msg, WPARAM W, LPARAM L);

private:
  TShellFolder FRootFolder = sfoDesktopExpanded;
  String FDisplayName, FStatusText, FText;
  TFolderDialogOptions FOptions = DefaultFolderDialogOptions;
  String FDirectory;
  String FTitle = L"Browse for folder";
  TWinControl* FOwnerControl = nullptr;
  String FSelection;
  PIDLIST_ABSOLUTE FRootItem = nullptr;
  // Only a CoInitialize that took (S_OK or S_FALSE) is paired with CoUninitialize.
  bool FComInitialized = false;
};
