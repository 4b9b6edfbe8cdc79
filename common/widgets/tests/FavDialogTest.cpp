// The favourites file dialogs: the shared list, its registry storage and the row
// in live runs of the system's open and save dialogs.
#include "FavOpenDialog.h"

#include "DialogTestSupport.h"

#include <gtest/gtest.h>

namespace {

// A registry key of this test run, deleted at the end.
class TScratchKey {
public:
  // Process id and tick count keep runs side by side, and the tests of one run, out of each
  // other's keys.
  explicit TScratchKey(const wchar_t* Tag)
      : FPath(std::wstring(L"Software\\VxTests\\Favorites-") + Tag + L"-" +
              std::to_wstring(GetCurrentProcessId()) + L"-" + std::to_wstring(GetTickCount())) {}
  ~TScratchKey() {
    RegDeleteTreeW(HKEY_CURRENT_USER, FPath.c_str());
    // The parent goes once no other run holds a key in it.
    RegDeleteKeyW(HKEY_CURRENT_USER, L"Software\\VxTests");
  }
  const std::wstring& Path() const { return FPath; }
  // Opens the key when it already exists, so a test can also read back what a dialog saved. The
  // caller closes the handle.
  HKEY Create() const {
    HKEY K = nullptr;
    RegCreateKeyExW(HKEY_CURRENT_USER, FPath.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &K, nullptr);
    return K;
  }

private:
  std::wstring FPath;
};

void SetString(HKEY K, const std::wstring& Name, const std::wstring& Value) {
  // The registry wants the size in bytes with the terminating null counted, hence size() + 1
  // characters.
  RegSetValueExW(K, Name.c_str(), 0, REG_SZ, reinterpret_cast<const BYTE*>(Value.c_str()),
                 static_cast<DWORD>((Value.size() + 1) * sizeof(wchar_t)));
}
void SetDword(HKEY K, const std::wstring& Name, DWORD Value) {
  RegSetValueExW(K, Name.c_str(), 0, REG_DWORD, reinterpret_cast<const BYTE*>(&Value), sizeof(Value));
}

// Types a name into the file-name box (the edit box, or the combo box of newer dialogs).
void SetName(HWND Dialog, const wchar_t* Name) {
  const int Id = GetDlgItem(Dialog, 1152) ? 1152 : 1148;
  SendMessageW(Dialog, CDM_SETCONTROLTEXT, Id, reinterpret_cast<LPARAM>(Name));
}

// The list is a local that is gone on return, so a dialog has to keep its own copy of the items.
void SetList(TFavOpenDialog& D, std::initializer_list<std::wstring> Items) {
  TStringList L;
  for (const auto& S : Items) L.Add(S);
  D.SetFavorites(&L);
}

TEST(FavoritesList, AssociatedDialogsShareOneListAndStopTheEcho) {
  TFavOpenDialog Open(nullptr);
  auto* Save = new TFavSaveDialog(nullptr);
  // A dialog cannot be its own partner; the call leaves the association empty.
  Open.SetAssociated(&Open);
  EXPECT_EQ(Open.GetAssociated(), nullptr);
  Open.SetAssociated(Save);
  // With links in both directions, a list set on one dialog is passed to the other, which must not
  // send it back again without end. The checks below change the list from either side.
  Save->SetAssociated(&Open);
  SetList(Open, {L"C:\\Takes\\", L"D:\\Mixes"});
  ASSERT_EQ(Save->GetFavorites()->GetCount(), 2);
  // The trailing backslash is dropped when the list is taken over, so "C:\Takes\" is kept as
  // "C:\Takes".
  EXPECT_EQ(Save->GetFavorites()->Get(0), L"C:\\Takes");
  SetList(*Save, {L"E:\\Stems"});
  ASSERT_EQ(Open.GetFavorites()->GetCount(), 1);
  EXPECT_EQ(Open.GetFavorites()->Get(0), L"E:\\Stems");
  // Save is on the heap so that it can die before Open. Its end must clear Open's pointer, or the
  // next SetList would reach a deleted dialog.
  delete Save;
  EXPECT_EQ(Open.GetAssociated(), nullptr);
  SetList(Open, {L"F:\\Left"});
  EXPECT_EQ(Open.GetFavorites()->GetCount(), 1);
}

TEST(FavoritesList, SavedAndLoadedFromTheRegistry) {
  TScratchKey Key(L"save");
  TFavOpenDialog D(nullptr);
  SetList(D, {L"C:\\A", L"C:\\B", L"C:\\C"});
  // The stored form is a DWORD "Count" and one string per folder, named "0", "1" and so on; the
  // raw reads below pin that layout.
  D.SaveFavorites(HKEY_CURRENT_USER, Key.Path());
  HKEY K = Key.Create();
  DWORD Count = 0, Size = sizeof(Count);
  EXPECT_EQ(RegGetValueW(K, nullptr, L"Count", RRF_RT_REG_DWORD, nullptr, &Count, &Size), ERROR_SUCCESS);
  EXPECT_EQ(Count, 3u);
  for (int I = 0; I < 3; ++I) {
    wchar_t V[16] = {};
    // RegGetValueW overwrites the size with the bytes it returned, so each pass starts from the
    // full buffer again.
    DWORD VSize = sizeof(V);
    EXPECT_EQ(RegGetValueW(K, nullptr, std::to_wstring(I).c_str(), RRF_RT_REG_SZ, nullptr, V, &VSize),
              ERROR_SUCCESS);
    EXPECT_EQ(std::wstring(V), std::wstring(L"C:\\") + static_cast<wchar_t>(L'A' + I));
  }
  RegCloseKey(K);
  TFavOpenDialog Other(nullptr);
  Other.LoadFavorites(HKEY_CURRENT_USER, Key.Path());
  ASSERT_EQ(Other.GetFavorites()->GetCount(), 3);
  EXPECT_EQ(Other.GetFavorites()->Get(2), L"C:\\C");
  // A key that is not there changes nothing.
  Other.LoadFavorites(HKEY_CURRENT_USER, Key.Path() + L"\\missing");
  EXPECT_EQ(Other.GetFavorites()->GetCount(), 3);
}

TEST(FavoritesList, HostileStoredValuesAreBounded) {
  TScratchKey Key(L"hostile");
  HKEY K = Key.Create();
  for (int I = 0; I < 20; ++I) SetString(K, std::to_wstring(I), L"C:\\F" + std::to_wstring(I));
  SetDword(K, L"1", 7);                                   // a wrong type
  SetString(K, L"2", std::wstring(40000, L'x'));         // longer than any path
  TFavOpenDialog D(nullptr);

  // However large the count, at most 16 names are read. "1" and "2" are skipped and the rest close
  // up, so F3 lands at index 1 and F15 at 13.
  SetDword(K, L"Count", 2147483647);
  D.LoadFavorites(HKEY_CURRENT_USER, Key.Path());
  // "0".."15" asked for, two of them passed over.
  ASSERT_EQ(D.GetFavorites()->GetCount(), 14);
  EXPECT_EQ(D.GetFavorites()->Get(0), L"C:\\F0");
  EXPECT_EQ(D.GetFavorites()->Get(1), L"C:\\F3");
  EXPECT_EQ(D.GetFavorites()->Get(13), L"C:\\F15");

  // Read as a signed number this is below zero: the load succeeds with no items and replaces the
  // 14 from before.
  SetDword(K, L"Count", static_cast<DWORD>(-5));
  D.LoadFavorites(HKEY_CURRENT_USER, Key.Path());
  EXPECT_EQ(D.GetFavorites()->GetCount(), 0);

  SetList(D, {L"C:\\Kept"});
  // A "Count" of the wrong type is treated like a missing key: the list in memory stays, unlike
  // with the negative count above.
  SetString(K, L"Count", L"7");
  D.LoadFavorites(HKEY_CURRENT_USER, Key.Path());
  ASSERT_EQ(D.GetFavorites()->GetCount(), 1);
  EXPECT_EQ(D.GetFavorites()->Get(0), L"C:\\Kept");
  RegCloseKey(K);
}

TEST(FavoritesList, CaptionsAreDisplayNamesUnlessFullPathsAreAsked) {
  TFavOpenDialog D(nullptr);
  wchar_t Windows[MAX_PATH] = {};
  GetWindowsDirectoryW(Windows, MAX_PATH);
  const std::wstring Folder = Windows;
  SHFILEINFOW Info{};
  // The expected caption is asked from the shell, since display names can differ with the system's
  // language.
  SHGetFileInfoW((Folder + L"\\").c_str(), 0, &Info, sizeof(Info), SHGFI_DISPLAYNAME);
  EXPECT_EQ(D.FavoriteCaption(Folder), Info.szDisplayName);
  SHFILEINFOW Root{};
  SHGetFileInfoW(L"C:\\", 0, &Root, sizeof(Root), SHGFI_DISPLAYNAME);
  D.SetShowFullPath(true);
  EXPECT_EQ(D.FavoriteCaption(Folder), Folder + L"\\");
  // A drive root keeps its display name.
  EXPECT_EQ(D.FavoriteCaption(L"C:"), Root.szDisplayName);
}

// ---------------------------------------------------------------------------
// Live runs

TEST(FavoritesDialog, AddButtonInShowThenCancelKeepsTheFolder) {
  TScratchFolder Folder(L"fav-add");
  TFavOpenDialog D(nullptr);
  D.SetInitialDir(Folder.Path());
  bool RowThere = false;
  D.OnShow = [&](TObject*) {
    RowThere = D.GetFavCombo() && D.GetSetFavButton() && D.GetRemoveFavButton() && D.GetFavLabel();
    // The click is sent, so the folder is added before the handler goes on. The cancel is posted,
    // so the dialog handles it only after OnShow has returned.
    SendMessageW(D.GetSetFavButton(), BM_CLICK, 0, 0);
    PostMessageW(D.GetHandle(), WM_COMMAND, IDCANCEL, 0);
  };
  TDialogCanceller Watchdog(20000);
  EXPECT_FALSE(D.Execute());
  // A fired watchdog would mean that the dialog did not close on its own cancel and Execute
  // returned only because of the timer.
  EXPECT_FALSE(Watchdog.Fired());
  EXPECT_TRUE(RowThere);
  ASSERT_EQ(D.GetFavorites()->GetCount(), 1);
  // Compared without regard to case, as Windows paths may come back in another case than they were
  // made with.
  EXPECT_EQ(CompareStringOrdinal(D.GetFavorites()->Get(0).c_str(), -1, Folder.Path().c_str(), -1, TRUE), CSTR_EQUAL)
      << D.GetFavorites()->Get(0);
  // The row's windows die with the dialog, and the getter must not hand out a stale handle
  // afterwards.
  EXPECT_EQ(D.GetFavCombo(), nullptr);
}

TEST(FavoritesDialog, PickingAFavouriteMovesTheDialogThere) {
  TScratchFolder Start(L"fav-start"), Target(L"fav-target");
  TFavOpenDialog D(nullptr);
  SetList(D, {Start.Path(), Target.Path()});
  D.SetInitialDir(Start.Path());
  std::wstring Reached, Spec;
  D.OnShow = [&](TObject*) {
    // The name is typed before the move, to show that changing the folder keeps it.
    SetName(D.GetHandle(), L"take1.wav");
    // CB_SETCURSEL sends no notification, so the CBN_SELCHANGE of a real pick is sent by hand to
    // the combo box's parent. 2001 has to match the combo box's control id.
    SendMessageW(D.GetFavCombo(), CB_SETCURSEL, 1, 0);
    SendMessageW(GetParent(D.GetFavCombo()), WM_COMMAND, MAKEWPARAM(2001, CBN_SELCHANGE),
                 reinterpret_cast<LPARAM>(D.GetFavCombo()));
    // Both messages above were sent, not posted, so the move is expected to be done by now.
    Reached = D.CurrentFolder();
    wchar_t Text[MAX_PATH] = {};
    SendMessageW(D.GetHandle(), CDM_GETSPEC, MAX_PATH, reinterpret_cast<LPARAM>(Text));
    Spec = Text;
    PostMessageW(D.GetHandle(), WM_COMMAND, IDCANCEL, 0);
  };
  TDialogCanceller Watchdog(20000);
  EXPECT_FALSE(D.Execute());
  EXPECT_FALSE(Watchdog.Fired());
  EXPECT_EQ(CompareStringOrdinal(Reached.c_str(), -1, Target.Path().c_str(), -1, TRUE), CSTR_EQUAL) << Reached;
  EXPECT_EQ(Spec, L"take1.wav");
  // The chosen favourite went to the top.
  ASSERT_EQ(D.GetFavorites()->GetCount(), 2);
  // The list went in as Start, Target and comes out as Target, Start: a pick reorders it without
  // adding a duplicate.
  EXPECT_EQ(CompareStringOrdinal(D.GetFavorites()->Get(0).c_str(), -1, Target.Path().c_str(), -1, TRUE),
            CSTR_EQUAL);
}

TEST(FavoritesDialog, OnlyTheOpenDialogStartsInTheFirstFavourite) {
  TScratchFolder Folder(L"fav-first"), Initial(L"fav-initial");
  for (bool Save : {false, true}) {
    // The save dialog is deleted through a TFavOpenDialog pointer, which needs a virtual
    // destructor in that class.
    std::unique_ptr<TFavOpenDialog> D(Save ? new TFavSaveDialog(nullptr) : new TFavOpenDialog(nullptr));
    SetList(*D, {Folder.Path()});
    D->SetInitialDir(Initial.Path());
    D->SetSetInitDirFrom1st(true);
    std::wstring Started;
    D->OnShow = [&](TObject*) {
      Started = D->CurrentFolder();
      PostMessageW(D->GetHandle(), WM_COMMAND, IDCANCEL, 0);
    };
    // Made anew in each pass, so that the second dialog gets its full 20 seconds.
    TDialogCanceller Watchdog(20000);
    EXPECT_FALSE(D->Execute());
    EXPECT_FALSE(Watchdog.Fired());
    // Both dialogs have the option on, but the save dialog ignores it and keeps its initial
    // folder.
    const std::wstring& Expected = Save ? Initial.Path() : Folder.Path();
    EXPECT_EQ(CompareStringOrdinal(Started.c_str(), -1, Expected.c_str(), -1, TRUE), CSTR_EQUAL)
        << Save << " " << Started;
  }
}

TEST(FavoritesDialog, SaveDialogRenamesForTheChosenType) {
  TScratchFolder Folder(L"fav-save");
  TFavSaveDialog D(nullptr);
  D.SetInitialDir(Folder.Path());
  D.SetFilter(L"Wave files|*.wav|MP3 files|*.mp3|All files|*.*|Audio|*.wav;*.mp3");
  std::vector<std::wstring> Names;
  D.OnShow = [&](TObject*) {
    HWND Dialog = D.GetHandle();
    SetName(Dialog, L"take1.wav");
    HWND Types = GetDlgItem(Dialog, 1136);
    // Combo box indexes start at 0, so these are MP3, all files and Audio; the name starts out as
    // a Wave file.
    for (int Index : {1, 2, 3}) {
      SendMessageW(Types, CB_SETCURSEL, Index, 0);
      // Setting the selection tells the dialog nothing; this notification is what makes it rename.
      SendMessageW(Dialog, WM_COMMAND, MAKEWPARAM(1136, CBN_SELENDOK), reinterpret_cast<LPARAM>(Types));
      wchar_t Text[MAX_PATH] = {};
      SendMessageW(Dialog, CDM_GETSPEC, MAX_PATH, reinterpret_cast<LPARAM>(Text));
      Names.push_back(Text);
    }
    PostMessageW(Dialog, WM_COMMAND, IDCANCEL, 0);
  };
  TDialogCanceller Watchdog(20000);
  EXPECT_FALSE(D.Execute());
  EXPECT_FALSE(Watchdog.Fired());
  // Only the first choice changes the name. "*.*" gives no extension to use, and Audio already
  // accepts .mp3, so the name is not turned back to its first pattern, .wav.
  EXPECT_EQ(Names, (std::vector<std::wstring>{L"take1.mp3", L"take1.mp3", L"take1.mp3"}));
}

}  // namespace
