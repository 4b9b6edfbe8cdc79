/*
 * Keeps a combo's value, caption and menu in step with its string list. A value counts only the
 * lines that are not separators, so list lines pass through ComboValueOfLine on the way in and
 * values through ComboLineOfValue on the way out. List edits reach ItemsChanged and user actions
 * call SetValueEx with Notify set; both meet in SetValueEx, which limits, shows and stores the
 * value. The combos share one popup, which is refilled on each opening press, and ComboPopupFiller
 * records whose handlers it holds.
 */
#include "CommonQuickControls2.h"

#include <windowsx.h>

#include "NameEdit.h"

// ---- the notifying list

void TNotifyingStrings::Put(int Index, const String& S) {
  // The base call comes first in each override, so OnChange finds the list already changed.
  TStringList::Put(Index, S);
  Changed();
}

void TNotifyingStrings::InsertObject(int Index, const String& S, TObject* AObject) {
  TStringList::InsertObject(Index, S, AObject);
  Changed();
}

void TNotifyingStrings::Delete(int Index) {
  TStringList::Delete(Index);
  Changed();
}

void TNotifyingStrings::Clear() {
  TStringList::Clear();
  Changed();
}

int TNotifyingStrings::Add(const String& S) {
  const int I = TStringList::Add(S);
  Changed();
  return I;
}

int TNotifyingStrings::AddObject(const String& S, TObject* AObject) {
  const int I = TStringList::AddObject(S, AObject);
  Changed();
  return I;
}

// ---- the shared popup

namespace {
TQuickPopupMenu* ComboPopup = nullptr;
// The combo whose lines the shared popup holds now.
TQuickCombo* ComboPopupFiller = nullptr;
// A message whose sender asks whether a control is a combo box.
constexpr UINT WM_IsQuickCombo = 0x064D;
}  // namespace

TQuickPopupMenu* SharedComboPopup() { return ComboPopup; }

// Clearing both pointers makes destructors that run later skip the popup, and lets a later press
// create a new one.
void QuickComboStop() {
  delete ComboPopup;
  ComboPopup = nullptr;
  ComboPopupFiller = nullptr;
}

TMenuItem* TQuickCombo::BuildingItem = nullptr;

// ---- the combo

TQuickCombo::TQuickCombo(TComponent* AOwner) : TCustomQuickBtn(AOwner) {
  SetOptions(GetOptions() | BtnOption(tbShowPressed) | BtnOption(tbOnOver) | BtnOption(tbBorder) |
             BtnOption(tbDownArrow));
  SetOptions2(0);
  SetStyle(FS_Glass);
  FDefaultValue = NoDefaultValue;
  FItems = new TNotifyingStrings();
  FItems->OnChange = [this] { ItemsChanged(); };
  FHints = new TStringList();
}

TQuickCombo::~TQuickCombo() {
  // No item of the shared popup keeps a handler of a combo that is gone.
  if (ComboPopup && ComboPopupFiller == this) {
    // The items' click handlers and the build callback capture the combo's this pointer, so they
    // must go before the combo does.
    ComboPopup->GetItems()->Clear();
    ComboPopup->OnOpenWindow = nullptr;
    ComboPopupFiller = nullptr;
  }
  if (ComboPopup && ComboPopup->GetPopupComponent() == this) ComboPopup->SetPopupComponent(nullptr);
  delete FItems;
  delete FHints;
}

void TQuickCombo::Loaded() {
  TCustomQuickBtn::Loaded();
  // The list opens below the combo whatever was stored.
  SetPopupAlign(Popup_Normal);
}

int TQuickCombo::ItemCount() const { return ComboValueCount(*FItems); }

int TQuickCombo::GetItemIndex() const { return ComboLineOfValue(*FItems, FValue); }

void TQuickCombo::SetItemIndex(int Line) { SetValueEx(ComboValueOfLine(*FItems, Line), false); }

// The arrow depends on all lines, separators included, while FMax counts values only. Setting the
// unchanged FValue again is deliberate: it limits the value to the new range and refreshes the
// caption. With three values left, a current value of 5 becomes 2.
void TQuickCombo::ItemsChanged() {
  SetOptions(FItems->GetCount() >= 2 ? GetOptions() | BtnOption(tbDownArrow) : GetOptions() & ~BtnOption(tbDownArrow));
  FMax = ItemCount() - 1;
  SetValueEx(FValue, false);
}

void TQuickCombo::SetValueEx(int32_t V, bool Notify) {
  // FMin is applied last and so wins when the list has no values: FMax is then -1, and with FMin 0
  // the result is 0.
  V = std::max(std::min(V, FMax), FMin);
  if (!HasOption(tbNoText)) {
    const int Line = ComboLineOfValue(*FItems, V);
    String Text = Line < FItems->GetCount() ? ComboCaptionText(FItems->Get(Line)) : String();
    // The handler runs after the ampersands are doubled, so an "&" that it puts into Text reaches
    // the caption as it is.
    if (OnGetText) OnGetText(this, V, Text);
    SetCaption(Text);
  }
  if (HasOption(tbGlyphFromValue)) SetILIndex(V);
  // The early return must stay below the caption and glyph updates: renaming the current line
  // changes the text but not the value.
  if (V == FValue) return;
  FValue = V;
  Invalidate();
  if (Notify && OnChange) OnChange(this);
}

void TQuickCombo::FillMenu(TMenuItem* ParentItem, TNotifyEvent OnClick) {
  // The popup code reads this separator from a shared variable, so the combo's own one is in place
  // only while the items are built; a backslash follows.
  QuickPopup::PathSeparator = FPathSeparator;
  AddItemsFromStrings(ParentItem, FItems, 2, 0, OnClick, [this](TQuickMenuItem* Item) { OnPopupItem(Item); });
  QuickPopup::PathSeparator = L"\\";
}

// Runs once for an item while the menu is built. The item's Tag is its line in FItems, so it
// indexes the hints and is compared with GetItemIndex, not with FValue.
void TQuickCombo::OnPopupItem(TQuickMenuItem* Item) {
  // Only value lines: a separator is no choice.
  const intptr_t Tag = Item->GetTag();
  if (!Item->OnClick || Tag < 0 || Tag >= FItems->GetCount() || IsComboSeparator(FItems->Get(int(Tag)))) return;
  if (Tag >= 0 && Tag < FHints->GetCount()) Item->SetHint(FHints->Get(int(Tag)));
  Item->SetDefault(Tag == GetItemIndex());
  if (!OnGetItemFlags) return;
  // The handler receives only a line number and flags; BuildingItem gives it the menu item itself,
  // valid just for the duration of this call.
  BuildingItem = Item;
  TCIFlags Flags = 0;
  OnGetItemFlags(this, int(Tag), Flags);
  BuildingItem = nullptr;
  if (Flags & CIFlag(CIDisabled)) Item->SetEnabled(false);
  if (Flags & CIFlag(CIHidden)) Item->SetVisible(false);
  if (Flags & CIFlag(CIBreak)) Item->SetBreak(mbBarBreak);
  if (Flags & CIFlag(CIChecked)) Item->SetChecked(true);
  if (Flags & CIFlag(CICheckable)) Item->SetAutoCheck(true);
}

void TQuickCombo::ItemClick(TObject* Sender) {
  if (auto* Item = dynamic_cast<TMenuItem*>(Sender)) SetValueEx(ComboValueOfLine(*FItems, int(Item->GetTag())), true);
}

void TQuickCombo::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
  if (Button == mbLeft && QuickControls::IsTouchInput(this, Shift)) return;
  if (Button == mbX1 || Button == mbX2) {
    // X1 steps forward and X2 back, both with wrap-around: with three values, X1 at value 2 gives
    // 0.
    if (const int N = ItemCount(); N > 0) SetValueEx(ComboWrap(FValue, Button == mbX1 ? 1 : -1, N), true);
    return;
  }
  if (Button == mbMiddle || ((Shift & ssAlt) && FDefaultValue != NoDefaultValue)) {
    ResetToDefault();
    // The press ends here: the release handling runs at once and the capture is dropped, so the
    // button does not stay in its pressed state.
    MouseUp(Button, Shift, X, Y);
    QuickControls::ReleaseCaptureIfOwner(this);
    SetMouseCapture(false);
    StartFade();
    return;
  }
  if (Button != mbLeft) {
    TCustomQuickBtn::MouseDown(Button, Shift, X, Y);
    return;
  }
  if (FItems->GetCount() < 2) return;
  if (!ComboPopup) {
    ComboPopup = new TQuickPopupMenu(nullptr);
    ComboPopup->SetOptions(ComboPopup->GetOptions() | PopupOption(poHideGutter) | PopupOption(poHideSubArrows));
  }
  // Every use starts from an empty menu, so no item keeps another combo's handler;
  // the chosen item's click comes after the menu has closed, from its posted command.
  ComboPopup->GetItems()->Clear();
  ComboPopup->OnOpenWindow = OnOpenWindow;
  // Recorded before the menu is filled, so the destructor can find and remove this combo's
  // handlers.
  ComboPopupFiller = this;
  FillMenu(ComboPopup->GetItems(), [this](TObject* Sender) { ItemClick(Sender); });
  QuickControls::ReleaseCaptureIfOwner(this);
  SetMouseCapture(false);
  // Only Popup_Left is passed on; every other alignment opens as Popup_Normal.
  DropDownPopup(ComboPopup, GetPopupAlign() == Popup_Left ? Popup_Left : Popup_Normal, 1);
}

void TQuickCombo::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
  TCustomQuickBtn::MouseUp(Button, Shift, X, Y);
  if (Button == mbRight && HasOption(tbCanEdit)) EditCurrentLine();
}

void TQuickCombo::EditCurrentLine() {
  const TDispMetrics* M = GetDispMetrics();
  const TPoint P = ClientToScreen(TPoint{M ? M->ScaleRound(32) : 32, FHeight / 2});
  // The current value's line: with separators the value is not the line number.
  const int Line = GetItemIndex();
  const bool HasLine = Line < FItems->GetCount();
  String Text = HasLine ? FItems->Get(Line) : String();
  if (!ShowNameEditor(P.X, P.Y, L"Name", Text, 0, 0) || !HasLine) return;
  // A leading "-" would turn the value line into a separator and move every value after it.
  if (IsComboSeparator(Text)) return;
  // The handler gets Text by reference and may rewrite it, hence the second separator test after
  // it.
  if (OnAcceptEdit) OnAcceptEdit(this, Text);
  if (IsComboSeparator(Text)) return;
  // Put notifies the list's owner, so ItemsChanged refreshes the caption without a further call
  // here.
  FItems->Put(Line, Text);
}

// One message moves one step whatever the size of WheelDelta: 120 and 240 both go one value back.
// The message counts as handled even when nothing changes.
bool TQuickCombo::DoMouseWheel(TShiftState, int WheelDelta, TPoint) {
  if (GetCapture()) return true;
  if (const int N = FMax + 1; N > 0 && WheelDelta != 0) SetValueEx(ComboWrap(FValue, WheelDelta > 0 ? -1 : 1, N), true);
  StartFade();
  return true;
}

void TQuickCombo::Paint() {
  TCustomQuickBtn::Paint();
  if (OnPaint) OnPaint(this);
}

void TQuickCombo::Dispatch(TMessage& Message) {
  // Answered before the base class sees it; a Result of 1 identifies the control as a combo.
  if (Message.Msg == WM_IsQuickCombo) {
    Message.Result = 1;
    return;
  }
  TCustomQuickBtn::Dispatch(Message);
}
