/*
 * Runs the shell's folder browser as a dialog component. Execute fills a BROWSEINFOW from the
 * stored properties and blocks in SHBrowseForFolderW; when an initial directory is set, the
 * browser reports to FolderBrowseCallback, which gets the component through lParam. At
 * BFFM_INITIALIZED the callback stores the window in FHandle, and from then until Execute clears
 * it the setters act on the open dialog as well as on the fields. The result is left in
 * FDirectory, where empty means that nothing usable was chosen.
 */
#include "FoldrDlg.h"

#include <shlobj.h>

namespace {

// The shell allocator, fetched once and released when the module ends.
struct TShellMalloc {
  IMalloc* Malloc = nullptr;
  ~TShellMalloc() {
    if (Malloc) Malloc->Release();
  }
  IMalloc* Get() {
    if (!Malloc && FAILED(SHGetMalloc(&Malloc))) Malloc = nullptr;
    return Malloc;
  }
} ShellMalloc;

// Frees only a block that the shell allocator confirms as its own (DidAlloc returns 1). The
// caller's pointer is set to null either way, so a second call does nothing.
template <class T>
void FreeItemList(T*& List) {
  if (List) {
    IMalloc* M = ShellMalloc.Get();
    if (M && M->DidAlloc(List) == 1) M->Free(List);
  }
  List = nullptr;
}

// Empty for a null list and for items without a file-system path, such as purely virtual folders;
// callers use that as the test for a real folder.
String PathOf(PCIDLIST_ABSOLUTE List) {
  wchar_t Path[MAX_PATH + 1] = {};
  if (!List || !SHGetPathFromIDListW(List, Path)) return String();
  return Path;
}

}  // namespace

int ShellFolderCsidl(TShellFolder Folder) {
  // Indexed by TShellFolder, so its order must follow the enum. The identifiers jump from 11 to
  // 16: sfoStartMenu, member 11, gives 11, and sfoDesktopDirectory, member 12, gives 16.
  static constexpr int Csidl[] = {-1, 0, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 16, 17, 18, 19, 20, 21, 22, 23, 24, 25, 26, 27};
  return Folder < std::size(Csidl) ? Csidl[Folder] : -1;
}

TFolderDialog::TFolderDialog(TComponent* AOwner) : TCommonDialog(AOwner) {
  // A thread already in another apartment answers RPC_E_CHANGED_MODE and must
  // not be uninitialised by us.
  const HRESULT R = CoInitialize(nullptr);
  FComInitialized = R == S_OK || R == S_FALSE;
  FOwnerControl = dynamic_cast<TWinControl*>(AOwner);
}

// The item list is released while COM is still initialised. CoUninitialize must run on the thread
// that constructed the dialog.
TFolderDialog::~TFolderDialog() {
  FreeItemList(FRootItem);
  if (FComInitialized) CoUninitialize();
}

void TFolderDialog::Notification(TComponent* AComponent, TOperation Operation) {
  TCommonDialog::Notification(AComponent, Operation);
  if (Operation == opRemove && AComponent == FOwnerControl) FOwnerControl = nullptr;
}

// Does nothing and returns 0 while no browser window is known, so the setters can be called at any
// time.
LRESULT TFolderDialog::SendDialogMessage(UINT Msg, WPARAM W, LPARAM L) {
  return FHandle ? SendMessageW(FHandle, Msg, W, L) : 0;
}

void TFolderDialog::EnableOK(bool Enable) { SendDialogMessage(BFFM_ENABLEOK, 0, Enable ? 1 : 0); }

void TFolderDialog::SetTitle(const String& Value) {
  FTitle = Value;
  if (FHandle && !FTitle.empty()) SetWindowTextW(FHandle, FTitle.c_str());
}

void TFolderDialog::SetRootFolder(TShellFolder Value) { FRootFolder = Value; }

void TFolderDialog::SetStatusText(const String& Value) {
  FStatusText = Value;
  SendDialogMessage(BFFM_SETSTATUSTEXTW, 0, reinterpret_cast<LPARAM>(FStatusText.c_str()));
}

void TFolderDialog::SetDirectory(const String& Value) {
  FDirectory = Value;
  // The 1 in WPARAM says that LPARAM is a path string and not an item list.
  SendDialogMessage(BFFM_SETSELECTIONW, 1, reinterpret_cast<LPARAM>(FDirectory.c_str()));
  SetStatusText(Value);
}

int CALLBACK TFolderDialog::FolderBrowseCallback(HWND Window, UINT Msg, LPARAM LParam, LPARAM Data) {
  auto* D = reinterpret_cast<TFolderDialog*>(Data);
  if (!D) return 0;
  // Exceptions from handlers are caught here because they must not unwind through the shell's code
  // that called us.
  try {
    if (Msg == BFFM_INITIALIZED) {
      // Must come first: PositionDialog and SendDialogMessage do nothing without FHandle.
      D->FHandle = Window;
      D->PositionDialog();
      // The browser takes no trailing backslash, except on a drive root ("C:\").
      String Path = D->FDirectory;
      if (Path.size() > 3 && Path.back() == L'\\') Path.pop_back();
      D->SendDialogMessage(BFFM_SETSELECTIONW, 1, reinterpret_cast<LPARAM>(Path.c_str()));
      D->SendDialogMessage(BFFM_SETSTATUSTEXTW, 0, reinterpret_cast<LPARAM>(D->FStatusText.c_str()));
      if (!D->FTitle.empty()) SetWindowTextW(Window, D->FTitle.c_str());
      D->DoShow();
    } else if (Msg == BFFM_SELCHANGED) {
      D->SelectionChanged(reinterpret_cast<PCIDLIST_ABSOLUTE>(LParam));
    }
  } catch (const std::exception& E) {
    Application.HandleException(UTF8ToString(E.what()));
  }
  return 0;
}

// Parent centring wins when both options are set, and without an owner it leaves the dialog where
// the browser put it. With neither option the dialog goes to the top-left corner of the owner's
// client area.
void TFolderDialog::PositionDialog() {
  if (!FHandle) return;
  RECT Dialog{};
  GetWindowRect(FHandle, &Dialog);
  HWND Owner = FOwnerControl ? FOwnerControl->GetHandle() : nullptr;
  TDialogPoint P{0, 0};
  if (FOptions & FolderOption(bfParentCenter)) {
    if (!Owner) return;
    RECT O{};
    GetWindowRect(Owner, &O);
    P = ParentCenterPosition({O.left, O.top, O.right, O.bottom},
                             {Dialog.left, Dialog.top, Dialog.right, Dialog.bottom});
  } else if (FOptions & FolderOption(bfScreenCenter)) {
    // Starts as the primary screen and is replaced by the monitor nearest the owner, when there is
    // one.
    TDialogRect Area{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
    if (Owner) {
      MONITORINFO MI{};
      MI.cbSize = sizeof(MI);
      if (GetMonitorInfoW(MonitorFromWindow(Owner, MONITOR_DEFAULTTONEAREST), &MI))
        Area = {MI.rcMonitor.left, MI.rcMonitor.top, MI.rcMonitor.right, MI.rcMonitor.bottom};
    }
    RECT C{};
    GetClientRect(FHandle, &C);
    P = ScreenCenterPosition(Area, C.right - C.left, C.bottom - C.top);
  } else if (Owner) {
    POINT Origin{0, 0};
    ClientToScreen(Owner, &Origin);
    P = {Origin.x, Origin.y};
  }
  SetWindowPos(FHandle, nullptr, P.X, P.Y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void TFolderDialog::SelectionChanged(PCIDLIST_ABSOLUTE ItemList) {
  const String Path = PathOf(ItemList);
  const bool Valid = !Path.empty();
  if (FOptions & FolderOption(bfFileSysDirsOnly)) EnableOK(Valid);
  if (Valid) {
    if (FOptions & FolderOption(bfShowPathInStatusArea)) SetStatusText(Path);
    // Set before OnChange so that a handler reading GetSelection sees the new folder. Selecting an
    // item without a path keeps the previous value and raises no event.
    FSelection = Path;
    if (OnChange) OnChange(this);
  } else if (FOptions & (FolderOption(bfFileSysDirsOnly) | FolderOption(bfShowPathInStatusArea))) {
    // Blanks the line on screen only; FStatusText keeps its text.
    SendDialogMessage(BFFM_SETSTATUSTEXTW, 0, reinterpret_cast<LPARAM>(L""));
  }
}

bool TFolderDialog::Execute() {
  HWND Owner = nullptr;
  // HandleAllocated is asked first, so an owner without a window falls through to the
  // application's.
  if (FOwnerControl && FOwnerControl->HandleAllocated())
    Owner = GetAncestor(FOwnerControl->GetHandle(), GA_ROOT);
  if (!Owner) Owner = Application.GetHandle();
  return Execute(Owner);
}

bool TFolderDialog::Execute(HWND ParentWnd) {
  FSelection.clear();
  FreeItemList(FRootItem);
  const int Csidl = ShellFolderCsidl(FRootFolder);
  // FRootItem stays null for sfoDesktopExpanded, without an owner control or on failure, and the
  // browser then starts at the desktop.
  if (FOwnerControl && Csidl >= 0 &&
      FAILED(SHGetSpecialFolderLocation(FOwnerControl->GetHandle(), Csidl, &FRootItem)))
    FRootItem = nullptr;

  wchar_t Name[MAX_PATH] = {};
  BROWSEINFOW BI{};
  BI.hwndOwner = ParentWnd;
  BI.pidlRoot = FRootItem;
  BI.pszDisplayName = Name;
  BI.lpszTitle = FText.c_str();
  BI.ulFlags = FolderDialogFlags(FOptions);
  if (!FDirectory.empty()) {
    BI.lpfn = FolderBrowseCallback;
    BI.lParam = reinterpret_cast<LPARAM>(this);
  }
  PIDLIST_ABSOLUTE Chosen = SHBrowseForFolderW(&BI);
  // The old directory served as the initial selection and must go now, or a cancel would look like
  // a choice. A chosen item without a path also returns false.
  FDirectory.clear();
  FDisplayName.clear();
  if (Chosen) {
    const String Path = PathOf(Chosen);
    if (!Path.empty()) {
      FDirectory = Path;
      FDisplayName = Name;
    }
    FreeItemList(Chosen);
  }
  // The window is gone, so later calls to the setters must only store their values.
  FHandle = nullptr;
  FreeItemList(FRootItem);
  FSelection.clear();
  return !FDirectory.empty();
}
