/*
 * Keeps trees of menu items, turns them into Windows popup menus and brings the user's choice back
 * to the chosen item. Each item takes a 16-bit id from a mutex-guarded pool when constructed and
 * gives it back when destroyed. BuildMenu stores that id in the system menu, and a hidden window
 * receives the resulting WM_COMMAND, measure and draw messages and looks the item up again by id.
 * Shortcut keys take another path: IsMenuKey walks up the parent controls, and a matching item is
 * clicked directly, without a system menu.
 */
#include "Menus.h"

#include <algorithm>
#include <map>
#include <mutex>

namespace {

// ---------------------------------------------------------------------------
// Shortcut texts

struct TKeyName {
  WORD Key;
  const wchar_t* Name;
};
constexpr TKeyName KeyNames[] = {
    {VK_BACK, L"BkSp"},  {VK_TAB, L"Tab"},    {VK_ESCAPE, L"Esc"},   {VK_RETURN, L"Enter"}, {VK_SPACE, L"Space"},
    {VK_PRIOR, L"PgUp"}, {VK_NEXT, L"PgDn"},  {VK_END, L"End"},     {VK_HOME, L"Home"},    {VK_LEFT, L"Left"},
    {VK_UP, L"Up"},      {VK_RIGHT, L"Right"}, {VK_DOWN, L"Down"},   {VK_INSERT, L"Ins"},   {VK_DELETE, L"Del"},
};

String KeyText(WORD Key) {
  // The virtual-key codes of digits and letters equal their character codes, so the key converts
  // straight to its text.
  if ((Key >= '0' && Key <= '9') || (Key >= 'A' && Key <= 'Z')) return String(1, static_cast<wchar_t>(Key));
  // The F keys have consecutive codes: VK_F5 is 0x74, and 0x74 - 0x70 + 1 gives "F5".
  if (Key >= VK_F1 && Key <= VK_F24) return L"F" + IntToStr(Key - VK_F1 + 1);
  for (const TKeyName& K : KeyNames)
    if (K.Key == Key) return K.Name;
  return {};
}

// ---------------------------------------------------------------------------
// The command pool

std::mutex PoolLock;
// Maps each id in use to its item and does not own the items. Callers hold PoolLock while they use
// the map.
std::map<UINT, TMenuItem*>& Pool() {
  static std::map<UINT, TMenuItem*> Items;
  return Items;
}
// The next id to try, also guarded by PoolLock. Counting onward instead of taking the lowest free
// id delays the reuse of a released one.
UINT NextCommand = 1;

UINT AllocateCommand(TMenuItem* Item) {
  std::lock_guard<std::mutex> Lock(PoolLock);
  auto& P = Pool();
  // A WM_COMMAND carries 16 bits of id; 0 is none.
  for (;;) {
    const UINT Id = NextCommand;
    // Wraps from 65535 to 1, so 0 is never handed out.
    NextCommand = NextCommand >= 0xFFFF ? 1 : NextCommand + 1;
    if (!P.count(Id)) {
      P[Id] = Item;
      return Id;
    }
    // Reached only when the id just tried is taken. With all 65535 ids in use the search could
    // never end, so it throws.
    if (P.size() >= 0xFFFF) throw EInvalidOperation(L"Out of menu command ids");
  }
}

void ReleaseCommand(UINT Id) {
  std::lock_guard<std::mutex> Lock(PoolLock);
  Pool().erase(Id);
}

TMenuItem* FindCommand(UINT Id) {
  std::lock_guard<std::mutex> Lock(PoolLock);
  auto It = Pool().find(Id);
  return It == Pool().end() ? nullptr : It->second;
}

// Translates bit by bit, so state flags without an od counterpart, such as ODS_HOTLIGHT, are
// dropped.
TOwnerDrawState DrawState(UINT S) {
  TOwnerDrawState R = 0;
  if (S & ODS_SELECTED) R |= odSelected;
  if (S & ODS_GRAYED) R |= odGrayed;
  if (S & ODS_DISABLED) R |= odDisabled;
  if (S & ODS_CHECKED) R |= odChecked;
  if (S & ODS_FOCUS) R |= odFocused;
  if (S & ODS_DEFAULT) R |= odDefault;
  if (S & ODS_NOACCEL) R |= odNoAccel;
  return R;
}

// Only the two draw events make an item owner-drawn; OnMeasureItem alone leaves the drawing to
// Windows.
bool IsOwnerDrawn(const TMenuItem* I) { return I->OnDrawItem || I->OnAdvancedDrawItem; }

void PoolMessage(HWND Wnd, TMessage& M) {
  switch (M.Msg) {
    case WM_COMMAND:
      // Menus and accelerators send 0 or 1 above the id; controls their handle.
      if (M.LParam == 0 && MenuCommands::Dispatch(LOWORD(M.WParam))) return;
      break;
    case WM_MEASUREITEM: {
      auto* MI = reinterpret_cast<MEASUREITEMSTRUCT*>(M.LParam);
      if (MI && MI->CtlType == ODT_MENU)
        if (TMenuItem* I = FindCommand(static_cast<UINT>(MI->itemData))) {
          TCanvas C;
          HDC DC = GetDC(Wnd);
          C.SetHandle(DC);
          int W = static_cast<int>(MI->itemWidth), H = static_cast<int>(MI->itemHeight);
          if (I->OnMeasureItem) I->OnMeasureItem(I, &C, W, H);
          // The handler works with signed sizes but the structure's fields are unsigned; without
          // the clamp, -1 would become a huge width.
          MI->itemWidth = static_cast<UINT>(std::max(W, 0));
          MI->itemHeight = static_cast<UINT>(std::max(H, 0));
          // Detaches the canvas from the DC before the DC is released.
          C.SetHandle(nullptr);
          ReleaseDC(Wnd, DC);
          M.Result = TRUE;
          return;
        }
      break;
    }
    case WM_DRAWITEM: {
      const auto* D = reinterpret_cast<const DRAWITEMSTRUCT*>(M.LParam);
      if (D && D->CtlType == ODT_MENU)
        if (TMenuItem* I = FindCommand(static_cast<UINT>(D->itemData))) {
          TCanvas C;
          C.SetHandle(D->hDC);
          const TRect R{D->rcItem.left, D->rcItem.top, D->rcItem.right, D->rcItem.bottom};
          // The advanced event wins when both are set; the plain one gets just the selected flag.
          if (I->OnAdvancedDrawItem) I->OnAdvancedDrawItem(I, &C, R, DrawState(D->itemState));
          else if (I->OnDrawItem) I->OnDrawItem(I, &C, R, (D->itemState & ODS_SELECTED) != 0);
          C.SetHandle(nullptr);
          M.Result = TRUE;
          return;
        }
      break;
    }
  }
  M.Result = DefWindowProcW(Wnd, M.Msg, M.WParam, M.LParam);
}

// Appends the visible sub-items of Root to Menu, recursing for those that have their own. Hidden
// items are left out together with everything below them.
HMENU BuildMenu(TMenuItem* Root, HMENU Menu) {
  for (int I = 0; I < Root->GetCount(); ++I) {
    TMenuItem* Item = Root->GetItems(I);
    if (!Item->GetVisible()) continue;
    MENUITEMINFOW MI{};
    MI.cbSize = sizeof(MI);
    MI.fMask = MIIM_FTYPE | MIIM_STATE | MIIM_ID | MIIM_DATA;
    MI.wID = Item->GetCommand();
    MI.dwItemData = Item->GetCommand();
    // Declared outside the branch because dwTypeData points into it until InsertMenuItemW has run.
    String Text;
    if (Item->IsLine()) {
      MI.fType = MFT_SEPARATOR;
    } else {
      MI.fMask |= MIIM_STRING;
      Text = Item->GetCaption();
      // Windows aligns the text after the tab in a column of its own, which is where shortcuts are
      // shown.
      if (Item->GetShortCut()) Text += L"\t" + ShortCutToText(Item->GetShortCut());
      MI.dwTypeData = Text.data();
      if (Item->GetRadioItem()) MI.fType |= MFT_RADIOCHECK;
      if (IsOwnerDrawn(Item)) MI.fType |= MFT_OWNERDRAW;
    }
    if (Item->GetBreak() == mbBreak) MI.fType |= MFT_MENUBREAK;
    if (Item->GetBreak() == mbBarBreak) MI.fType |= MFT_MENUBARBREAK;
    if (!Item->GetEnabled()) MI.fState |= MFS_GRAYED;
    if (Item->GetChecked()) MI.fState |= MFS_CHECKED;
    if (Item->GetDefault()) MI.fState |= MFS_DEFAULT;
    if (Item->GetCount() > 0) {
      MI.fMask |= MIIM_SUBMENU;
      // The submenu now belongs to the menu it is inserted in, so DestroyMenu on the outermost
      // handle frees the whole tree.
      MI.hSubMenu = BuildMenu(Item, CreatePopupMenu());
    }
    InsertMenuItemW(Menu, GetMenuItemCount(Menu), TRUE, &MI);
  }
  return Menu;
}

}  // namespace

// ---------------------------------------------------------------------------
// Shortcuts

TShortCut ShortCut(WORD Key, TShiftState Shift) {
  // A code above 0xFF would run into the bits that hold Shift, Ctrl and Alt.
  if (Key & 0xFF00) return 0;
  TShortCut S = Key;
  if (Shift & ssShift) S |= scShift;
  if (Shift & ssCtrl) S |= scCtrl;
  if (Shift & ssAlt) S |= scAlt;
  return S;
}

void ShortCutToKey(TShortCut S, WORD& Key, TShiftState& Shift) {
  Key = S & 0xFF;
  Shift = 0;
  if (S & scShift) Shift |= ssShift;
  if (S & scCtrl) Shift |= ssCtrl;
  if (S & scAlt) Shift |= ssAlt;
}

String ShortCutToText(TShortCut S) {
  const String Name = KeyText(S & 0xFF);
  // A key without a name gives an empty text, even when shift bits are set, rather than a dangling
  // "Ctrl+".
  if (Name.empty()) return {};
  String T;
  if (S & scShift) T += L"Shift+";
  if (S & scCtrl) T += L"Ctrl+";
  if (S & scAlt) T += L"Alt+";
  return T + Name;
}

TShortCut TextToShortCut(const String& Text) {
  TShortCut Shift = 0;
  String Rest = Text;
  // Repeats until a pass finds no prefix, so the order does not matter. "Ctrl+Shift+F2" loses
  // "Ctrl+" in the first pass and "Shift+" in the second, leaving "F2" (0x71) and the result
  // 0x6071.
  for (bool Found = true; Found;) {
    Found = false;
    for (const auto& [Prefix, Bit] : {std::pair{L"Shift+", scShift}, std::pair{L"Ctrl+", scCtrl}, std::pair{L"Alt+", scAlt}}) {
      const size_t N = wcslen(Prefix);
      if (Rest.size() > N && SameText(Rest.substr(0, N), Prefix)) {
        Shift |= Bit;
        Rest = Rest.substr(N);
        Found = true;
      }
    }
  }
  // Searches by the names KeyText produces, so whatever ShortCutToText writes is read back from
  // the same source.
  for (WORD Key = 1; Key < 0x100; ++Key) {
    const String Name = KeyText(Key);
    if (!Name.empty() && SameText(Name, Rest)) return static_cast<TShortCut>(Key | Shift);
  }
  return 0;
}

// ---------------------------------------------------------------------------
// TMenuItem

TMenuItem::TMenuItem(TComponent* AOwner) : TComponent(AOwner), FCommand(AllocateCommand(this)) {}

// Leaves the parent's list first, so the parent never keeps a pointer to a freed item, then frees
// the sub-items and returns the id.
TMenuItem::~TMenuItem() {
  Destroying();
  if (FParent) FParent->Remove(this);
  Clear();
  ReleaseCommand(FCommand);
}

TMenuItem* TMenuItem::GetItems(int Index) const {
  if (Index < 0 || Index >= GetCount()) throw EListError(Format(L"List index out of bounds (%d)", Index));
  return FItems[Index];
}

TMenuItem* TMenuItem::Add(const String& ACaption) {
  TMenu* Menu = GetParentMenu();
  // The item gets no component owner, as the parent item will free it. Outside a menu there is no
  // factory, so a plain TMenuItem is made.
  TMenuItem* Item = Menu ? Menu->CreateMenuItem(nullptr) : new TMenuItem(nullptr);
  Item->SetCaption(ACaption);
  Add(Item);
  return Item;
}

void TMenuItem::Insert(int Index, TMenuItem* Item) {
  if (!Item) return;
  // Walks from this item up to the root; inserting an ancestor, or the item itself, would close a
  // loop that the parent walks never leave.
  for (TMenuItem* P = this; P; P = P->FParent)
    if (P == Item) throw EInvalidOperation(L"A menu item cannot hold itself");
  if (Item->FParent) Item->FParent->Remove(Item);
  // Clamped after the removal, which may have shortened this very list: moving the first of three
  // items to index 3 leaves two, so it goes in at 2, the end.
  Index = std::clamp(Index, 0, GetCount());
  FItems.insert(FItems.begin() + Index, Item);
  Item->FParent = this;
}

// Only detaches the item; it is not freed, and the caller becomes responsible for it. A bad index
// throws in GetItems before anything changes.
void TMenuItem::Delete(int Index) {
  TMenuItem* Item = GetItems(Index);
  FItems.erase(FItems.begin() + Index);
  Item->FParent = nullptr;
}

void TMenuItem::Remove(TMenuItem* Item) {
  const int I = IndexOf(Item);
  if (I >= 0) Delete(I);
}

void TMenuItem::Clear() {
  while (!FItems.empty()) delete FItems.back();  // each leaves the list itself
}

int TMenuItem::IndexOf(const TMenuItem* Item) const {
  auto It = std::find(FItems.begin(), FItems.end(), Item);
  return It == FItems.end() ? -1 : static_cast<int>(It - FItems.begin());
}

TMenu* TMenuItem::GetParentMenu() const {
  const TMenuItem* I = this;
  while (I->FParent) I = I->FParent;
  return I->FMenu;
}

TMenuItem* TMenuItem::FindByCommand(UINT Command) {
  if (FCommand == Command) return this;
  for (TMenuItem* I : FItems)
    if (TMenuItem* F = I->FindByCommand(Command)) return F;
  return nullptr;
}

void TMenuItem::SetChecked(bool Value) {
  FChecked = Value;
  // Writes the siblings' FChecked directly, so no further SetChecked calls follow. Unchecking a
  // radio item leaves its group with none checked.
  if (Value && FRadioItem && FParent)
    for (TMenuItem* I : FParent->FItems)
      if (I != this && I->FRadioItem && I->FGroupIndex == FGroupIndex) I->FChecked = false;
}

void TMenuItem::Click() {
  // Runs before OnClick, so the handler sees the new state. Clicking a checked radio item keeps it
  // checked.
  if (FAutoCheck) SetChecked(FRadioItem ? true : !FChecked);
  if (OnClick) OnClick(this);
}

bool TMenuItem::IsReachable() const {
  if (!FVisible || !FEnabled) return false;
  for (const TMenuItem* P = FParent; P; P = P->FParent)
    if (!P->FVisible || !P->FEnabled) return false;
  return true;
}

TMenuItem* TMenuItem::FindShortCut(TShortCut S) {
  for (TMenuItem* I : FItems) {
    if (I->FShortCut == S && S != 0) return I;
    if (TMenuItem* F = I->FindShortCut(S)) return F;
  }
  return nullptr;
}

// ---------------------------------------------------------------------------
// TMenu, TPopupMenu

TMenu::TMenu(TComponent* AOwner) : TComponent(AOwner), FItems(new TMenuItem(nullptr)) { FItems->FMenu = this; }

TMenu::~TMenu() {
  if (FHandle) DestroyMenu(FHandle);
  delete FItems;
}

HMENU TMenu::GetHandle() {
  // Handles from earlier calls become invalid here; changes to the items show only in a newly
  // built menu.
  if (FHandle) DestroyMenu(FHandle);
  FHandle = BuildMenu(FItems, CreatePopupMenu());
  return FHandle;
}

// Takes ownership of Item, which must not be null or part of the old tree, since that is freed
// first.
void TMenu::ReplaceRootItem(TMenuItem* Item) {
  delete FItems;
  FItems = Item;
  FItems->FMenu = this;
}

bool TMenu::IsShortCut(WORD Key, TShiftState Shift) {
  // Other state bits in Shift are masked off, leaving just the three a shortcut can hold.
  const TShortCut S = ShortCut(Key, Shift & (ssShift | ssCtrl | ssAlt));
  if (!S) return false;
  TMenuItem* Item = FItems->FindShortCut(S);
  if (!Item || !Item->IsReachable()) return false;
  if (Item->GetParent()) Item->GetParent()->InitiateAction();
  Item->Click();
  return true;
}

TPopupMenu::TPopupMenu(TComponent* AOwner) : TMenu(AOwner) {}

void TPopupMenu::SetPopupComponent(TComponent* Value) {
  if (FPopupComponent == Value) return;
  if (FPopupComponent) FPopupComponent->RemoveFreeNotification(this);
  FPopupComponent = Value;
  // Asks to be told when the component is freed, so that Notification can clear the pointer.
  if (Value) Value->FreeNotification(this);
}

void TPopupMenu::Notification(TComponent* AComponent, TOperation Operation) {
  TMenu::Notification(AComponent, Operation);
  if (Operation == opRemove && AComponent == FPopupComponent) FPopupComponent = nullptr;
}

void TPopupMenu::DoPopup() {
  if (OnPopup) OnPopup(this);
  FItems->InitiateAction();
}

void TPopupMenu::Popup(int X, int Y) {
  // Set before DoPopup so that an OnPopup handler can read the point. GetHandle comes after it, so
  // items the handler changes appear in the menu.
  FPopupPoint = {X, Y};
  DoPopup();
  UINT Flags = FTrackButton == tbLeftButton ? TPM_LEFTBUTTON : TPM_RIGHTBUTTON;
  Flags |= FAlignment == paRight ? TPM_RIGHTALIGN : FAlignment == paCenter ? TPM_CENTERALIGN : TPM_LEFTALIGN;
  TrackPopupMenuEx(GetHandle(), Flags, X, Y, MenuCommands::Window(), nullptr);
}

// ---------------------------------------------------------------------------
// Commands, the control's menus

HWND MenuCommands::Window() {
  // Gone with the module: a window left behind would call into unloaded code.
  static struct TPoolWindow {
    HWND Wnd = nullptr;
    ~TPoolWindow() { DeallocateHWnd(Wnd); }
  } Window;
  // Created on first use; later calls return the same window.
  if (!Window.Wnd) Window.Wnd = AllocateTopLevelHWnd([](TMessage& M) { PoolMessage(Window.Wnd, M); });
  return Window.Wnd;
}

bool MenuCommands::Dispatch(UINT Command) {
  TMenuItem* Item = FindCommand(Command);
  if (!Item) return false;
  Item->Click();
  return true;
}

bool IsMenuKey(TControl* Control, WORD Key, TShiftState Shift) {
  for (TControl* C = Control; C; C = C->GetParent())
    if (auto* Menu = dynamic_cast<TMenu*>(C->GetPopupMenu()); Menu && Menu->IsShortCut(Key, Shift)) return true;
  return false;
}

bool ShowControlPopupMenu(TComponent* Menu, TControl* PopupComponent, TPoint ScreenPos) {
  auto* P = dynamic_cast<TPopupMenu*>(Menu);
  if (!P || !P->GetAutoPopup()) return false;
  // Set before Popup, so an OnPopup handler can already ask which control the menu is for.
  P->SetPopupComponent(PopupComponent);
  P->Popup(ScreenPos.X, ScreenPos.Y);
  return true;
}
