// The dialogs page: the folder dialog with a preselected folder, then the open
// dialog with three favourites in its row. With a pick timeout the open dialog
// stays up until the folder changes to the second favourite (picked from the
// row by hand or by a script) or the time is over.
#include "DemoSupport.h"

#include "FavOpenDialog.h"
#include "FoldrDlg.h"
#include "SysUtils.h"

namespace {

// Scratch folders of this run on the system drive, removed at the end.
struct TDemoFolders {
  String Root;
  std::vector<String> Sub;
  wchar_t Working[MAX_PATH] = {};
  TDemoFolders() {
    wchar_t Windows[MAX_PATH] = {};
    GetWindowsDirectoryW(Windows, MAX_PATH);
    Root = String(Windows, 3) + L"Gallery-" + IntToStr(GetCurrentProcessId());
    CreateDirectoryW(Root.c_str(), nullptr);
    for (const wchar_t* Name : {L"Takes", L"Mixes", L"Stems"}) {
      Sub.push_back(Root + L"\\" + Name);
      CreateDirectoryW(Sub.back().c_str(), nullptr);
    }
    GetCurrentDirectoryW(MAX_PATH, Working);
  }
  // The open dialog leaves the working folder where it browsed to.
  ~TDemoFolders() {
    SetCurrentDirectoryW(Working);
    for (const String& S : Sub) RemoveDirectoryW(S.c_str());
    RemoveDirectoryW(Root.c_str());
  }
};

void Picture(const TDemoOptions& O, size_t& Used, HWND Dialog, const wchar_t* What) {
  const String File = NextPicture(O, Used);
  if (File.empty()) return;
  DemoReport(O, String(What) + (CaptureWindowPng(Dialog, File) ? L" picture: " : L" picture failed: ") + File);
}

}  // namespace

int RunDialogsPage(const TDemoOptions& O) {
  TDemoFolders Folders;
  size_t Pictures = 0;

  TFolderDialog Folder(nullptr);
  Folder.SetText(L"The folder of the takes:");
  Folder.SetDirectory(Folders.Sub[0]);
  Folder.OnShow = [&](TObject*) {
    DemoReport(O, L"folder-dialog shown");
    AfterDelay(800, [&] {
      // Wine's browser now and then rebuilds its tree after the first selection
      // and lands on its first item; the page shows the preselection again then.
      if (!SameText(Folder.GetSelection(), Folders.Sub[0])) {
        DemoReport(O, L"folder-dialog selection moved to " + Folder.GetSelection() + L", set again");
        Folder.SetDirectory(Folders.Sub[0]);
      }
      Picture(O, Pictures, Folder.GetHandle(), L"folder-dialog");
      PostMessageW(Folder.GetHandle(), WM_COMMAND, IDOK, 0);
    });
  };
  const bool Chosen = Folder.Execute();
  DemoReport(O, L"folder-dialog result: " + String(Chosen ? Folder.GetDirectory() : L"(none)"));

  TFavOpenDialog Open(nullptr);
  TStringList Favorites;
  for (const String& S : Folders.Sub) Favorites.Add(S);
  Open.SetFavorites(&Favorites);
  Open.SetInitialDir(Folders.Sub[0]);
  Open.SetFilter(L"Wave files (*.wav)|*.wav|All files (*.*)|*.*");
  bool Waiting = false;
  Open.OnFolderChange = [&](TObject*) {
    const String Now = Open.CurrentFolder();
    DemoReport(O, L"fav-dialog folder: " + Now);
    if (Waiting && SameText(Now, Folders.Sub[1])) {
      Waiting = false;
      AfterDelay(300, [&] { PostMessageW(Open.GetHandle(), WM_COMMAND, IDCANCEL, 0); });
    }
  };
  Open.OnShow = [&](TObject*) {
    AfterDelay(800, [&] {
      Picture(O, Pictures, Open.GetHandle(), L"fav-dialog");
      RECT R{};
      GetWindowRect(Open.GetFavCombo(), &R);
      const int ItemHeight = static_cast<int>(SendMessageW(Open.GetFavCombo(), CB_GETITEMHEIGHT, 0, 0));
      // Where a script finds the row's list: its rectangle on the screen and the
      // height of one entry of the dropped list.
      DemoReport(O, L"fav-combo: " + IntToStr(R.left) + L" " + IntToStr(R.top) + L" " + IntToStr(R.right - R.left) +
                        L" " + IntToStr(R.bottom - R.top) + L" " + IntToStr(ItemHeight));
      if (O.PickTimeoutMs == 0) {
        PostMessageW(Open.GetHandle(), WM_COMMAND, IDCANCEL, 0);
        return;
      }
      Waiting = true;
      AfterDelay(O.PickTimeoutMs, [&] {
        if (!Waiting) return;
        DemoReport(O, L"fav-dialog: no pick in time");
        PostMessageW(Open.GetHandle(), WM_COMMAND, IDCANCEL, 0);
      });
    });
  };
  Open.Execute();
  DemoReport(O, L"fav-dialog favourites: " + IntToStr(Open.GetFavorites()->GetCount()) + L", first " +
                    (Open.GetFavorites()->GetCount() ? Open.GetFavorites()->Get(0) : String()));
  DemoReport(O, L"done");
  return 0;
}
