/*
 * Puts a row of favourite folders into the system's open and save dialogs. Execute installs the
 * template, HookMessage keeps its window at WM_INITDIALOG, and DoShow then builds the row in that
 * window, lays it out and fills it. While the dialog is up the row edits FItems, a working copy;
 * DoClose writes it back to FFavorites, hands the result to the associated dialog and destroys the
 * row. A non-null FCombo is the sign that the row exists, and handlers that may run without it
 * test that first.
 */
#include "FavOpenDialog.h"

#include "Registry.h"
#include "SysUtils.h"
#include "UIHelpers.h"

#include <commctrl.h>
#include <shellapi.h>

namespace {

// Identifiers of the system dialog's controls that the row lines up with.
constexpr int IdTypeCaption = 1089, IdTypeList = 1136, IdFileName = 1152, IdFileNameCombo = 1148;
// Our own controls in the template window.
constexpr int IdFavCombo = 2001, IdSetFav = 2002, IdRemoveFav = 2003, IdFavLabel = 2004;
// The band below the standard controls that holds the row.
constexpr int RowHeight = 30, ButtonWidth = 29, ButtonStep = 32;

// The module that holds this code and the resources compiled with it.
HINSTANCE ResourceModule() {
  // Looking the module up by the address of this very function finds the right one even when the
  // code is linked into a DLL, where the process handle would miss the resources. The reference
  // count is left unchanged, so there is nothing to free.
  HMODULE M = nullptr;
  GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                     reinterpret_cast<LPCWSTR>(&ResourceModule), &M);
  return M;
}

// The file-name box: the edit box 1152 where the dialog has one, else the combo
// box 1148 that newer dialogs (and Wine's) hold the name in.
void SetFileNameText(HWND Dialog, const String& Text) {
  const int Id = GetDlgItem(Dialog, IdFileName) ? IdFileName : IdFileNameCombo;
  SendMessageW(Dialog, CDM_SETCONTROLTEXT, Id, reinterpret_cast<LPARAM>(Text.c_str()));
}

// The child's rectangle in the dialog's client coordinates; all zero when the dialog has no
// control with that Id.
RECT ChildRect(HWND Dialog, int Id) {
  RECT R{};
  if (HWND C = GetDlgItem(Dialog, Id)) {
    GetWindowRect(C, &R);
    // Two points are mapped because a RECT is laid out as two POINTs, top-left and bottom-right.
    MapWindowPoints(nullptr, Dialog, reinterpret_cast<POINT*>(&R), 2);
  }
  return R;
}

// Two glyphs side by side, the left one for the enabled button; the colour of
// the bottom-left pixel is transparent.
void DrawGlyph(HDC DC, HBITMAP Glyphs, const RECT& Into, bool Enabled, bool Pressed) {
  BITMAP B{};
  if (!Glyphs || !GetObjectW(Glyphs, sizeof(B), &B)) return;
  HDC Mem = CreateCompatibleDC(DC);
  HGDIOBJ Old = SelectObject(Mem, Glyphs);
  // A 32x16 bitmap gives W = 16: the enabled glyph is copied from x = 0, the disabled one from x =
  // 16.
  const int W = B.bmWidth / 2, H = B.bmHeight;
  const COLORREF Key = GetPixel(Mem, 0, H - 1);
  // Centred in the button; a pressed button moves its glyph one pixel right and down.
  const int X = (Into.left + Into.right - W) / 2 + (Pressed ? 1 : 0);
  const int Y = (Into.top + Into.bottom - H) / 2 + (Pressed ? 1 : 0);
  TransparentBlt(DC, X, Y, W, H, Mem, Enabled ? 0 : W, 0, W, H, Key);
  // The bitmap must be out of the memory DC before the DC goes, since a bitmap still selected into
  // a DC cannot be deleted later by DestroyRow.
  SelectObject(Mem, Old);
  DeleteDC(Mem);
}

}  // namespace

TFavOpenDialog::TFavOpenDialog(TComponent* AOwner) : TOpenDialog(AOwner) {}

// The component base tells the associated dialog of our end.
TFavOpenDialog::~TFavOpenDialog() { DestroyRow(); }

// Links one way only: the other dialog needs its own call to point back. This dialog itself and an
// unchanged value are ignored; null ends the link.
void TFavOpenDialog::SetAssociated(TFavOpenDialog* Value) {
  if (Value == this || Value == FAssociated) return;
  // One link serves both ways: kept while the old partner still points at us.
  if (FAssociated && FAssociated->FAssociated != this) RemoveFreeNotification(FAssociated);
  // The free notification is what lets Notification clear the pointer when the partner is
  // destroyed first.
  FAssociated = Value;
  if (FAssociated) FreeNotification(FAssociated);
}

void TFavOpenDialog::Notification(TComponent* AComponent, TOperation Operation) {
  if (Operation == opRemove && AComponent == FAssociated) FAssociated = nullptr;
  TOpenDialog::Notification(AComponent, Operation);
}

// A null Value empties the list. The partner receives FFavorites as it stands after the
// assignment, not Value, and applies its own FMaxCount to it.
void TFavOpenDialog::SetFavorites(int Index, const TStrings* Value) {
  if (Value) AssignFavorites(FFavorites, *Value, FMaxCount);
  else FFavorites.Clear();
  if (Index == 1 && FAssociated) FAssociated->SetFavorites(0, &FFavorites);
}

void TFavOpenDialog::SaveFavorites(HKEY RootKey, const String& KeyPath) {
  TRegistry Reg;
  Reg.SetRootKey(RootKey);
  try {
    if (!Reg.OpenKey(KeyPath, true)) return;
    Reg.WriteInteger(L"Count", FFavorites.GetCount());
    // Values numbered beyond the new count, left from a longer list, are not deleted; Count tells
    // LoadFavorites where to stop.
    for (int I = 0; I < FFavorites.GetCount(); ++I) Reg.WriteString(IntToStr(I), FFavorites.Get(I));
  } catch (const ERegistryException&) {
    // A key we may not write: the list stays in memory only.
  }
}

// Replaces the list only when the key opens and Count is an integer; otherwise the present list
// stays. In either case the partner is then given the list as it is.
void TFavOpenDialog::LoadFavorites(HKEY RootKey, const String& KeyPath) {
  TRegistry Reg(KEY_READ);
  Reg.SetRootKey(RootKey);
  if (Reg.OpenKeyReadOnly(KeyPath) && Reg.ValueExists(L"Count")) {
    // Whatever another program left there: an integer count, bounded; string
    // values of bounded length; anything else is passed over.
    int N = 0;
    if (Reg.GetDataType(L"Count") == rdInteger && Reg.GetDataSize(L"Count") == 4) {
      try {
        N = FavoriteLoadCount(Reg.ReadInteger(L"Count"), FMaxCount);
      } catch (const ERegistryException&) {
        N = 0;
      }
    }
    if (Reg.GetDataType(L"Count") == rdInteger) {
      // An integer Count that is not four bytes long, or fails to read, leaves N at 0, so the list
      // ends up empty.
      FFavorites.Clear();
      for (int I = 0; I < N; ++I) {
        const String Name = IntToStr(I);
        const TRegDataType T = Reg.GetDataType(Name);
        // A bad entry is skipped without ending the loop: with Count 3 and a number stored under
        // "1", the values "0" and "2" are still read.
        if (T != rdString && T != rdExpandString) continue;
        // The size is in bytes and leaves room for the terminating null, hence the + 1. It is
        // checked before the string is read.
        if (Reg.GetDataSize(Name) > static_cast<int32_t>((MaxFavoriteChars + 1) * sizeof(wchar_t))) continue;
        try {
          // Added at the end, so the stored order, most recent first, is kept.
          AddFavorite(FFavorites, Reg.ReadString(Name), false);
        } catch (const ERegistryException&) {
        }
      }
    }
  }
  if (FAssociated) FAssociated->SetFavorites(0, &FFavorites);
}

bool TFavOpenDialog::Execute(HWND ParentWnd) {
  SetTemplate(ResourceModule(), L"MYDLGO");
  // Has to be set before the base runs the dialog. The favourite replaces an initial directory set
  // by the caller.
  if (FSetInitDirFrom1st && FFavorites.GetCount() > 0) SetInitialDir(FFavorites.Get(0));
  return TOpenDialog::Execute(ParentWnd);
}

bool TFavSaveDialog::Execute(HWND ParentWnd) {
  // Calls TOpenDialog directly, passing over TFavOpenDialog::Execute and its first-favourite step,
  // so the template must be set here again.
  SetTemplate(ResourceModule(), L"MYDLGO");
  return TOpenDialog::Execute(ParentWnd);
}

// Reads the name now in the box, lets NameForFilter work out the name for the new filter, and
// writes it back only if it differs, so an unchanged name is not touched.
void TFavSaveDialog::DoTypeChange() {
  if (FHandle) {
    wchar_t Spec[MAX_PATH] = {};
    SendMessageW(FHandle, CDM_GETSPEC, MAX_PATH, reinterpret_cast<LPARAM>(Spec));
    const String Name = Spec;
    const String Renamed = NameForFilter(Name, GetFilter(), GetFilterIndex());
    if (Renamed != Name) SetFileNameText(FHandle, Renamed);
  }
  TFavOpenDialog::DoTypeChange();
}

// The dialog's folder without a trailing backslash, so that it compares equal to the entries of
// the list; empty when no dialog is up or the folder has no path. A drive root "C:\" comes back as
// "C:".
String TFavOpenDialog::CurrentFolder() {
  if (!FHandle) return String();
  // Ask for the size first: a long path is not cut at MAX_PATH.
  LRESULT Need = SendMessageW(FHandle, CDM_GETFOLDERPATH, 0, 0);
  // The first answer may be negative on failure; raising it to MAX_PATH gives the second call a
  // usable buffer, and the upper limit bounds the allocation.
  if (Need < MAX_PATH) Need = MAX_PATH;
  if (Need > 32768) Need = 32768;
  // One character more than the dialog is told about, so the text always ends in a null.
  std::wstring Buffer(static_cast<size_t>(Need) + 1, L'\0');
  if (SendMessageW(FHandle, CDM_GETFOLDERPATH, static_cast<WPARAM>(Need), reinterpret_cast<LPARAM>(Buffer.data())) <= 0)
    return String();
  String Path(Buffer.c_str());
  if (!Path.empty() && Path.back() == L'\\') Path.pop_back();
  return Path;
}

String TFavOpenDialog::FavoriteCaption(const String& Entry) const {
  // The backslash makes a drive entry "C:" into the root "C:\", which the shell can name.
  const String T = Entry + L"\\";
  SHFILEINFOW Info{};
  String Name;
  if (SHGetFileInfoW(T.c_str(), 0, &Info, sizeof(Info), SHGFI_DISPLAYNAME)) Name = Info.szDisplayName;
  // The length tells a root from a folder: "C:\" has 3 characters and keeps its display name even
  // with FShowFullPath, while "C:\a\" has 5 and is shown in full. Without a display name the path
  // is used.
  if (!(FShowFullPath && T.size() >= 4) && !Name.empty()) return Name;
  return T;
}

// ---------------------------------------------------------------------------
// The row

void TFavOpenDialog::CreateRow() {
  INITCOMMONCONTROLSEX ICC{sizeof(ICC), ICC_WIN95_CLASSES};
  InitCommonControlsEx(&ICC);
  const HINSTANCE Module = ResourceModule();
  HDC Screen = GetDC(nullptr);
  // Eight points in pixels: at 96 dpi MulDiv(8, 96, 72) gives 11. The minus sign asks CreateFontW
  // for that character height rather than a cell height.
  const int Px = -MulDiv(8, GetDeviceCaps(Screen, LOGPIXELSY), 72);
  ReleaseDC(nullptr, Screen);
  FFont = CreateFontW(Px, 0, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, 0, L"Microsoft Sans Serif");
  const DWORD Child = WS_CHILD | WS_VISIBLE | WS_TABSTOP;
  // There is no CBS_SORT, because a combo index is used directly as an index into FItems. The
  // height of 200 includes the dropped-down list.
  FCombo = CreateWindowExW(0, WC_COMBOBOXW, L"",
                           Child | WS_VSCROLL | CBS_DROPDOWNLIST | CBS_OWNERDRAWFIXED | CBS_HASSTRINGS, 0, 0, 100,
                           200, FTemplateWnd, reinterpret_cast<HMENU>(IdFavCombo), Module, nullptr);
  FSetButton = CreateWindowExW(0, WC_BUTTONW, L"", Child | BS_OWNERDRAW, 0, 0, ButtonWidth, 22, FTemplateWnd,
                               reinterpret_cast<HMENU>(IdSetFav), Module, nullptr);
  FRemoveButton = CreateWindowExW(0, WC_BUTTONW, L"", Child | BS_OWNERDRAW, 0, 0, ButtonWidth, 22, FTemplateWnd,
                                  reinterpret_cast<HMENU>(IdRemoveFav), Module, nullptr);
  FLabel = CreateWindowExW(0, WC_STATICW, L"Favorites :", WS_CHILD | WS_VISIBLE | SS_LEFT, 0, 0, 60, 14,
                           FTemplateWnd, reinterpret_cast<HMENU>(IdFavLabel), Module, nullptr);
  for (HWND W : {FCombo, FLabel}) SendMessageW(W, WM_SETFONT, reinterpret_cast<WPARAM>(FFont), FALSE);
  FSetGlyphs = static_cast<HBITMAP>(LoadImageW(Module, L"FAVFOLD", IMAGE_BITMAP, 0, 0, 0));
  FRemoveGlyphs = static_cast<HBITMAP>(LoadImageW(Module, L"FAVREMOV", IMAGE_BITMAP, 0, 0, 0));

  // Owned by the dialog, not the template window, so DestroyRow has to destroy it by its own
  // handle.
  FTips = CreateWindowExW(WS_EX_TOPMOST, TOOLTIPS_CLASSW, nullptr, WS_POPUP | TTS_ALWAYSTIP, CW_USEDEFAULT,
                          CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, FHandle, nullptr, Module, nullptr);
  const std::pair<HWND, const wchar_t*> Tips[] = {{FSetButton, L"Set as favorite"},
                                                  {FRemoveButton, L"Remove from favorites"}};
  for (const auto& [Button, Text] : Tips) {
    TTTOOLINFOW TI{};
    TI.cbSize = sizeof(TI);
    // TTF_IDISHWND makes uId a window handle, and TTF_SUBCLASS lets the tooltip watch the button's
    // mouse messages itself, so the hook need not relay them.
    TI.uFlags = TTF_IDISHWND | TTF_SUBCLASS;
    TI.hwnd = FTemplateWnd;
    TI.uId = reinterpret_cast<UINT_PTR>(Button);
    TI.lpszText = const_cast<wchar_t*>(Text);
    SendMessageW(FTips, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&TI));
  }
}

// Can be called repeatedly, from DoClose and again from the destructor, because each handle is set
// to null once released.
void TFavOpenDialog::DestroyRow() {
  if (FTips) {
    SendMessageW(FTips, TTM_POP, 0, 0);
    DestroyWindow(FTips);
  }
  // The windows go before the font and bitmaps they use. IsWindow covers children already
  // destroyed along with the template window.
  for (HWND W : {FLabel, FSetButton, FRemoveButton, FCombo})
    if (W && IsWindow(W)) DestroyWindow(W);
  FTips = FLabel = FSetButton = FRemoveButton = FCombo = nullptr;
  for (HGDIOBJ* O : {reinterpret_cast<HGDIOBJ*>(&FFont), reinterpret_cast<HGDIOBJ*>(&FSetGlyphs),
                     reinterpret_cast<HGDIOBJ*>(&FRemoveGlyphs)}) {
    if (*O) DeleteObject(*O);
    *O = nullptr;
  }
  FItems.Clear();
}

// Lines the row up with the standard controls: label under the type caption, combo under the type
// list, buttons from the left edge of OK. Runs after CreateRow and again when the template window
// is resized.
void TFavOpenDialog::Layout() {
  if (!FHandle || !FTemplateWnd || !FLabel) return;
  RECT Client{};
  GetClientRect(FHandle, &Client);
  const int RowTop = Client.bottom - 38;
  const RECT Caption = ChildRect(FHandle, IdTypeCaption), List = ChildRect(FHandle, IdTypeList),
             OK = ChildRect(FHandle, IDOK);
  RECT ComboRect{};
  GetWindowRect(FCombo, &ComboRect);
  const int ComboHeight = ComboRect.bottom - ComboRect.top;
  // Centres the combo in the band: with a height of 22 it starts (30 - 22) / 2 = 4 pixels below
  // RowTop.
  const int Y = RowTop + (RowHeight - ComboHeight) / 2;
  // The dialog's client coordinates into the template window's.
  POINT Origin{0, 0};
  MapWindowPoints(FHandle, FTemplateWnd, &Origin, 1);
  const UINT Flags = SWP_NOZORDER | SWP_NOACTIVATE;
  // For a drop-down combo the 200 sets the extent with the list open; the closed height, measured
  // above, stays and is given to the buttons.
  SetWindowPos(FCombo, nullptr, Origin.x + List.left, Origin.y + Y, List.right - List.left, 200, Flags);
  SetWindowPos(FSetButton, nullptr, Origin.x + OK.left, Origin.y + Y, ButtonWidth, ComboHeight, Flags);
  SetWindowPos(FRemoveButton, nullptr, Origin.x + OK.left + ButtonStep, Origin.y + Y, ButtonWidth, ComboHeight,
               Flags);
  HDC DC = GetDC(FLabel);
  HGDIOBJ Old = SelectObject(DC, FFont);
  SIZE Text{};
  GetTextExtentPoint32W(DC, L"Favorites :", 11, &Text);
  SelectObject(DC, Old);
  ReleaseDC(FLabel, DC);
  SetWindowPos(FLabel, nullptr, Origin.x + Caption.left, Origin.y + RowTop + (RowHeight - Text.cy) / 2 - 1,
               Text.cx, Text.cy, Flags);
}

// Rebuilds the combo from FItems so that both have the same indexes. Setting the selection by
// message sends no CBN_SELCHANGE, so this does not run SelectChosen.
void TFavOpenDialog::FillCombo(int ItemIndex) {
  SendMessageW(FCombo, CB_RESETCONTENT, 0, 0);
  for (int I = 0; I < FItems.GetCount(); ++I)
    SendMessageW(FCombo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(FItems.Get(I).c_str()));
  SendMessageW(FCombo, CB_SETCURSEL, FItems.GetCount() > 0 ? ItemIndex : -1, 0);
  EnableWindow(FRemoveButton, FItems.GetCount() > 0);
}

void TFavOpenDialog::DoShow() {
  CreateRow();
  Layout();
  // The partner's list is taken over before the working copy is made, so the row starts from what
  // the other dialog last held.
  if (FAssociated) SetFavorites(0, FAssociated->GetFavorites());
  FItems.Assign(&FFavorites);
  FillCombo(0);
  TOpenDialog::DoShow();
}

// Selects the entry for the folder now shown and disables the set button, as the folder is already
// listed. Without a match the selection stays and the button is enabled.
void TFavOpenDialog::DoFolderChange() {
  if (FCombo) {
    const String F = CurrentFolder();
    int Found = -1;
    for (int I = 0; I < FItems.GetCount() && Found < 0; ++I)
      if (SameText(FItems.Get(I), F)) Found = I;
    if (Found >= 0) SendMessageW(FCombo, CB_SETCURSEL, Found, 0);
    EnableWindow(FSetButton, Found < 0);
  }
  TOpenDialog::DoFolderChange();
}

void TFavOpenDialog::DoClose() {
  TOpenDialog::DoClose();
  // FItems is filled only while the row exists; without this test a close that never had a row
  // would overwrite the favourites with an empty list. The copy must also precede DestroyRow,
  // which clears FItems.
  if (FCombo) {
    SetFavorites(0, &FItems);
    if (FAssociated) FAssociated->SetFavorites(0, &FFavorites);
  }
  DestroyRow();
}

void TFavOpenDialog::AddCurrentFolder() {
  const String F = CurrentFolder();
  if (F.empty()) return;
  // The last test restores the backslash that CurrentFolder removed, which matters for a root such
  // as "C:".
  if (!FileExistsNoErrorBox(F) && !DirectoryExists(F) && !DirectoryExists(F + L"\\")) return;
  AddFavorite(FItems, F, true);
  FillCombo(0);
  // The current folder is now in the list, the same state DoFolderChange would set.
  EnableWindow(FSetButton, FALSE);
}

void TFavOpenDialog::RemoveChosen() {
  const int I = static_cast<int>(SendMessageW(FCombo, CB_GETCURSEL, 0, 0));
  if (I >= 0 && I < FItems.GetCount()) FItems.Delete(I);
  FillCombo(0);
  // If the deleted entry was the current folder, the set button must become available again. The
  // base's folder-change handling runs too.
  DoFolderChange();
}

// Jumps by writing the folder into the name box and clicking OK: a name ending in a backslash
// makes the dialog enter the folder instead of closing. An entry whose folder no longer exists is
// left alone.
void TFavOpenDialog::SelectChosen() {
  const int I = static_cast<int>(SendMessageW(FCombo, CB_GETCURSEL, 0, 0));
  if (I < 0 || I >= FItems.GetCount()) return;
  const String P = FItems.Get(I);
  if (!DirectoryExists(P)) return;
  wchar_t Spec[MAX_PATH] = {};
  // The name typed so far is saved, since the jump overwrites the box.
  SendMessageW(FHandle, CDM_GETSPEC, MAX_PATH, reinterpret_cast<LPARAM>(Spec));
  const String Jump = P + L"\\";
  SetFileNameText(FHandle, Jump);
  // Sent rather than posted, so the click is handled before the saved name is put back.
  if (HWND OK = GetDlgItem(FHandle, IDOK)) SendMessageW(OK, BM_CLICK, 0, 0);
  SetFileNameText(FHandle, Spec);
  // The folder just used moves to the top, and the combo is refilled to match.
  AddFavorite(FItems, P, true);
  FillCombo(0);
}

void TFavOpenDialog::DrawItem(const DRAWITEMSTRUCT& DI) {
  if (DI.CtlType == ODT_BUTTON) {
    const bool Pressed = DI.itemState & ODS_SELECTED;
    RECT R = DI.rcItem;
    DrawFrameControl(DI.hDC, &R, DFC_BUTTON, DFCS_BUTTONPUSH | (Pressed ? DFCS_PUSHED : 0));
    DrawGlyph(DI.hDC, DI.hwndItem == FSetButton ? FSetGlyphs : FRemoveGlyphs, DI.rcItem,
              !(DI.itemState & ODS_DISABLED), Pressed);
    if (DI.itemState & ODS_FOCUS) {
      InflateRect(&R, -3, -3);
      DrawFocusRect(DI.hDC, &R);
    }
    return;
  }
  if (DI.CtlType != ODT_COMBOBOX) return;
  const bool Selected = DI.itemState & ODS_SELECTED;
  FillRect(DI.hDC, &DI.rcItem, GetSysColorBrush(Selected ? COLOR_HIGHLIGHT : COLOR_WINDOW));
  // An empty combo is drawn with itemID -1, which only becomes negative after the cast; it gets
  // its background but no text.
  if (static_cast<int>(DI.itemID) < 0 || static_cast<int>(DI.itemID) >= FItems.GetCount()) return;
  const String T = FavoriteCaption(FItems.Get(static_cast<int>(DI.itemID)));
  SetBkMode(DI.hDC, TRANSPARENT);
  SetTextColor(DI.hDC, GetSysColor(Selected ? COLOR_HIGHLIGHTTEXT : COLOR_WINDOWTEXT));
  TEXTMETRICW TM{};
  GetTextMetricsW(DI.hDC, &TM);
  TextOutW(DI.hDC, DI.rcItem.left + 1, (DI.rcItem.top + DI.rcItem.bottom - TM.tmHeight) >> 1, T.c_str(),
           static_cast<int>(T.size()));
}

UINT_PTR TFavOpenDialog::HookMessage(HWND Wnd, UINT Msg, WPARAM W, LPARAM L) {
  switch (Msg) {
    case WM_INITDIALOG:
      // Kept before the base sees the message, as CreateRow needs it as the parent of the row's
      // controls.
      FTemplateWnd = Wnd;
      break;
    case WM_COMMAND:
      if (FCombo) {
        const int Id = LOWORD(W), Code = HIWORD(W);
        if (Id == IdFavCombo && Code == CBN_SELCHANGE) SelectChosen();
        else if (Id == IdSetFav && Code == BN_CLICKED) AddCurrentFolder();
        else if (Id == IdRemoveFav && Code == BN_CLICKED) RemoveChosen();
      }
      break;
    case WM_MEASUREITEM: {
      auto* MI = reinterpret_cast<MEASUREITEMSTRUCT*>(L);
      // Recognised by control id, not by FCombo: the combo asks for its item height while it is
      // being created, before CreateWindowExW has returned its handle.
      if (MI && MI->CtlType == ODT_COMBOBOX && MI->CtlID == IdFavCombo) {
        MI->itemHeight = 16;
        return TRUE;
      }
      break;
    }
    case WM_DRAWITEM:
      if (FCombo && L) {
        DrawItem(*reinterpret_cast<const DRAWITEMSTRUCT*>(L));
        return TRUE;
      }
      break;
    case WM_SIZE:
      // The label is created after the combo and both buttons, so a non-null FLabel means Layout
      // can place all four.
      if (W == SIZE_RESTORED && FLabel) Layout();
      break;
  }
  const UINT_PTR R = TOpenDialog::HookMessage(Wnd, Msg, W, L);
  if (Msg == WM_DESTROY) FTemplateWnd = nullptr;
  return R;
}
