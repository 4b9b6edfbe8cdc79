/*
 * Shows a small window for editing a name, optionally with a colour and an icon, and hands the
 * result back to the caller. ShowNameEditor builds the form, fills the menus that are wanted,
 * sizes and places the window, then either runs it modally or opens just the icon menu. Menu items
 * carry their colour, icon id or packed preset in the tag, which the drawing, selection and click
 * handlers read. The recent colours, recent presets and icon font are shared by successive editors
 * until NameEditStop resets them.
 */
#include "NameEdit.h"

#include <algorithm>
#include <cmath>

#include <memory>

#include "Dialogs.h"
#include "Forms.h"
#include "QuickFrames.h"
#include "QuickFont.h"
#include "TouchInput.h"
#include "mt19937.h"

namespace {

void FieldSetFontHeight(TNameField* F, int Height) { F->GetQuickFont()->SetHeight(float(Height)); }
int FieldLineHeight(TNameField* F) {
  // Without the font's metrics the field is as tall as its font.
  const int L = int(std::lrint(F->GetQuickFont()->LineHeightF()));
  // A font height of 19 without metrics gives 22.8, rounded to 23.
  return L > 0 ? L : int(std::lrint(F->GetQuickFont()->GetHeight() * 1.2));
}

// ---------------------------------------------------------------------------
// Look and shared state

constexpr TColor FormColour = 2828065;
constexpr TColor EditTextColour = 16117991;

// The mask drops whatever the top byte held, so the alpha is 255 for system colour values as well.
uint32_t Opaque(TColorRef C) { return SwapRedBlue(C & 0xFFFFFFu) | 0xFF000000u; }

// Seeded once, on the first call; later calls go on with the same sequence.
Tmt19937& Generator() {
  static Tmt19937 G = [] {
    Tmt19937 R;
    R.Randomize();
    return R;
  }();
  return G;
}
// The result lies in 0 to N - 1. An N of zero or less gives 0, which also avoids a modulo by zero.
int RandomBelow(int N) { return N > 0 ? int(Generator().Next() % uint32_t(N)) : 0; }

// The icon font of every icon chooser, made on first use.
TQuickFont* SharedIconFont = nullptr;
// Callers borrow the font and must not delete it. NameEditStop frees it and clears the pointer, so
// a later call makes a new one.
TQuickFont* IconFont() {
  if (!SharedIconFont) {
    SharedIconFont = TQuickFont::CreateUnnamed(nullptr);
    SharedIconFont->SetName("P_KXGlyphs");
  }
  return SharedIconFont;
}

// The open window that shows Item.
TQuickPopupMenuWindow* WindowOf(const TMenuItem* Item) {
  if (!QuickPopup::ActivePopup || !Item) return nullptr;
  // A window shows the children of one parent item, so an item's window is the one whose parent
  // item is also the item's parent. Without such a window the result is null, and callers have to
  // cope with that.
  for (TQuickPopupMenuWindow* W : QuickPopup::ActivePopup->Windows())
    if (W->GetParentItem() == Item->GetParent()) return W;
  return nullptr;
}

// Null for a canvas of another class; the item painters then draw nothing.
TDIB* SurfaceOf(TCanvas* Canvas) {
  auto* Q = dynamic_cast<TQuickControlCanvasEx*>(Canvas);
  return Q ? Q->GetDIB() : nullptr;
}

// Falls back to the default metrics when the control has no canvas or its canvas has no metrics.
// The default is a pointer too, so callers test the result for null.
TDispMetrics* MetricsOf(TControl* C) {
  auto* Q = QuickControls::QuickCanvasOf(C);
  return Q && Q->GetDispMetrics() ? Q->GetDispMetrics() : DefaultDispMetrics;
}
int Scaled(TControl* C, double V) {
  const TDispMetrics* M = MetricsOf(C);
  return M ? M->ScaleRound(V) : int(std::lrint(V));
}

// The swatch items: a colour grid cell, or the two large cells of the first column.
void MeasureColorItem(TMenuItem* Item, int ButtonHeight, int& W, int& H) {
  const TQuickPopupMenuWindow* Win = WindowOf(Item);
  const double S = Win ? Win->GetProps()->Scale : 1;
  // The size depends on the item's position in the menu. An item without a parent is measured as
  // index 12, past the ten leading entries that RandomGridColor skips, so it counts as a grid
  // cell.
  ColorItemSize(Item->GetParent() ? Item->GetParent()->IndexOf(Item) : 12, S, ButtonHeight, W, H);
}

void DrawColorItem(TMenuItem* Item, TCanvas* Canvas, TRect R, TOwnerDrawState State) {
  TDIB* D = SurfaceOf(Canvas);
  const TQuickPopupMenuWindow* Win = WindowOf(Item);
  if (!D || !Win) return;
  const TQuickMenuProp& P = *Win->GetProps();
  PaintColorItem(*D, R, Item->GetTag(), State & odSelected, P.FrameColor, ColorCell(P.Scale));
}

void MeasureIconItem(TMenuItem* Item, int& W, int& H) {
  const TQuickPopupMenuWindow* Win = WindowOf(Item);
  // The cell is square: 44 at scale 1, 66 at scale 1.5. Before the window can be found the scale
  // counts as 1.
  W = H = int(std::lrint((Win ? Win->GetProps()->Scale : 1) * 44));
}

// The icon of an id: the icon font's glyph, or, where the font has none, the id
// in a rounded square of our own.
void DrawIconItem(TMenuItem* Item, TCanvas* Canvas, TRect R, TOwnerDrawState State) {
  TDIB* D = SurfaceOf(Canvas);
  const TQuickPopupMenuWindow* Win = WindowOf(Item);
  if (!D || !Win) return;
  const TQuickMenuProp& P = *Win->GetProps();
  const uint32_t Colour = Opaque((State & odSelected) ? P.HotTextColor : P.TextColor);
  TQuickFont* F = IconFont();
  // The font is shared, so its height is set before each use. At scale 1 the glyph is 32 high
  // inside the 44 cell of MeasureIconItem.
  F->SetHeight(float(std::clamp(int(std::lrint(P.Scale * 32)), 1, 1000)));
  int GW = 0, GH = 0;
  // GW stays 0 when the font could not be loaded, so a missing font and a missing glyph both end
  // at the placeholder below.
  if (F->Handle()) F->MeasureText(Item->GetCaption(), GW, GH, 0x8000);
  double Box[4] = {double(R.Left), double(R.Top), double(R.Right), double(R.Bottom)};
  if (GW > 0) {
    DrawQuickText(*D, F, Item->GetCaption(), Box, 0x18 | 2 | 0x8000, Colour, 248);
    return;
  }
  PaintIconPlaceholder(*D, R, int32_t(Item->GetTag()), P.ItemFont, Colour, float(P.Scale));
}

// The colour scheme of the three choosers.
void ChooserColours(TNameEditForm* F, TQuickPopupMenuWindow* W) {
  // The scheme joins the form's background with the name field's selection colour. SetColor
  // derives the latter from the chosen colour, so the menus follow that choice. The selection
  // colour is stored with red and blue swapped and is swapped back here.
  W->GetProps()->SetColorScheme(ColorAddSaturate(TColorRef(F->GetColor()), 164),
                                SwapRedBlue(F->NameEdit->GetSelColor() & 0xFFFFFFu));
}

}  // namespace

// ---------------------------------------------------------------------------
// The form

TNameEditForm::TNameEditForm(TComponent* AOwner) : TQVBaseVectorForm(AOwner) {
  BeginLoading();
  SetName(L"NameEditForm");
  SetClientWidth(233);
  SetClientHeight(75);
  // The base class's method is named on purpose: this class's own SetColor sets the chosen colour
  // through ColorBtn and NameEdit, which do not exist yet at this point.
  TQVBaseVectorForm::SetColor(FormColour);
  GetFont()->SetName(L"Arial");
  // The form sees keys before the focused control does, so F2, F3, F5 and Enter reach
  // NameEditKeyDown while the caret is in the name field.
  SetKeyPreview(true);
  OnActivate = [this](TObject* S) { FormActivate(S); };
  OnKeyDown = [this](TObject* S, WORD& K, TShiftState Sh) { NameEditKeyDown(S, K, Sh); };

  // Makes the colour and icon menus with the same options. The form is their owner, and with
  // automatic popup off they open through their buttons.
  auto Menu = [this](const wchar_t* Name) {
    auto* M = new TQuickPopupMenu(this);
    M->SetName(Name);
    M->SetOptions(PopupOption(poHideGutter) | PopupOption(poHideSubArrows) | PopupOption(poMultiAlphaBlend) |
                  PopupOption(poScrollOnMouseWheel));
    M->SetAutoPopup(false);
    return M;
  };
  ColMenu = Menu(L"ColMenu");
  ColMenu->OnPopup = [this](TObject* S) { ColMenuPopup(S); };
  ColMenu->OnOpenWindow = [this](TObject* S, TQuickPopupMenuWindow* W) { ColMenuOpenWindow(S, W); };
  ColMenu->OnSelectItem = [this](TObject* S, TMenuItem* I) { ColMenuSelectItem(S, I); };
  IconMenu = Menu(L"IconMenu");
  IconMenu->OnPopup = [this](TObject* S) { IconMenuPopup(S); };
  IconMenu->OnOpenWindow = [this](TObject* S, TQuickPopupMenuWindow* W) { IconMenuOpenWindow(S, W); };
  IconMenu->OnSelectItem = [this](TObject* S, TMenuItem* I) { IconMenuSelectItem(S, I); };
  PresetsMenu = new TQuickPopupMenu(this);
  PresetsMenu->SetName(L"PresetsMenu");
  PresetsMenu->SetAutoPopup(false);
  PresetsMenu->OnOpenWindow = [this](TObject* S, TQuickPopupMenuWindow* W) { PresetsMenuOpenWindow(S, W); };

  ColorBtn = new TQuickBtn(this);
  ColorBtn->SetName(L"ColorBtn");
  ColorBtn->SetParent(this);
  ColorBtn->SetBounds(191, 0, 42, 45);
  ColorBtn->SetAlign(alRight);
  ColorBtn->SetColor(6709335);
  ColorBtn->SetStyle(FS_SoberLight);
  ColorBtn->SetCorner(0, BC_Arrow_Out_H);
  ColorBtn->SetCorner(3, BC_Arrow_Out_H);
  ColorBtn->SetOptions(BtnOption(tbTransparent));
  ColorBtn->GetQuickFont()->SetName("Vexo fonts");
  ColorBtn->GetQuickFont()->SetSize(9);
  ColorBtn->SetPopupMenu(ColMenu);
  // The left button opens the menu, which leaves the right and middle buttons to
  // ColorBtnMouseDown.
  ColorBtn->SetPopupButton(mbLeft);
  ColorBtn->BeforePopup = [this](TObject* S, TPoint& P) { ColorBtnBeforePopup(S, P); };
  ColorBtn->OnMouseDown = [this](TObject* S, TMouseButton B, TShiftState Sh, int X, int Y) {
    ColorBtnMouseDown(S, B, Sh, X, Y);
  };
  ColorBtn->SetHint(L"|^^F2 / F3^选择颜色");

  SearchLabel = new TQuickLabel(this);
  SearchLabel->SetName(L"SearchLabel");
  SearchLabel->SetParent(this);
  SearchLabel->SetAlign(alLeft);
  SearchLabel->SetTag(-1);
  SearchLabel->SetCaption(String(1, wchar_t(0xF05B)));
  SearchLabel->GetQuickFont()->SetName("P_KXGlyphs");
  SearchLabel->SetOptions(TQuickLabelOptions(LabelOption(loAutoWidth) | LabelOption(loVCenterUpper) |
                                             LabelOption(loTransparent) | LabelOption(loNoClicks) |
                                             LabelOption(loNoMoveUp)));

  IconBtn = new TSysBtn(this);
  IconBtn->SetName(L"IconBtn");
  IconBtn->SetParent(this);
  IconBtn->SetBounds(0, 0, 29, 29);
  IconBtn->SetAlign(alLeft);
  IconBtn->SetAlignWithMargins(true);
  IconBtn->GetMargins()->SetBounds(4, 6, 0, 26);
  IconBtn->SetColor(3643135);
  IconBtn->SetCaption(L"£");
  IconBtn->SetStyle(FS_SoberOutlineTransparent);
  IconBtn->SetOptions(BtnOption(tbDirectClick) | BtnOption(tbTransparent));
  IconBtn->GetQuickFont()->SetName("P_KXGlyphs");
  IconBtn->SetPopupMenu(IconMenu);
  IconBtn->SetPopupAlign(Popup_Bottom);
  IconBtn->SetPopupButton(mbLeft);
  IconBtn->BeforePopup = [this](TObject* S, TPoint& P) { IconBtnBeforePopup(S, P); };
  IconBtn->SetSysCommand(scNone);
  IconBtn->SetHint(L"|^^F5^图标");

  MenuBtn->SetVisible(true);
  MenuBtn->SetPopupMenu(PresetsMenu);
  MenuBtn->BeforePopup = [this](TObject* S, TPoint& P) { IconBtnBeforePopup(S, P); };
  MenuBtn->SetHint(L"|预置");

  OkBtn = new TSysBtn(this);
  OkBtn->SetName(L"OkBtn");
  // The button sits in the title bar, not on the form. ShowNameEditor therefore counts it among
  // the left-aligned buttons that push the title to the right.
  OkBtn->SetParent(NewCaption);
  OkBtn->SetBounds(0, 0, 21, 21);
  OkBtn->SetAlign(alLeft);
  OkBtn->SetColor(42495);
  OkBtn->SetCaption(L"b");
  OkBtn->SetAccelKey(13);
  OkBtn->SetSysCommand(scModalOk);
  OkBtn->SetILIndex(16);
  OkBtn->SetStyle(FS_SoberOutlineTransparent);
  OkBtn->SetTransparent(true);
  OkBtn->GetQuickFont()->SetName("P_KXGlyphs");
  OkBtn->GetQuickFont()->SetHeight(20);
  OkBtn->SetHint(L"|应用");

  NameEdit = new TNameField(this);
  NameEdit->SetName(L"NameEdit");
  NameEdit->SetParent(this);
  NameEdit->SetAlign(alClient);
  NameEdit->SetAlignWithMargins(true);
  // The bottom margin of 26 keeps a strip free below the field, where ShowNameEditor puts the
  // title bar. The window height is worked out from these margins, so changing them changes the
  // window.
  NameEdit->GetMargins()->SetBounds(6, 6, 4, 26);
  NameEdit->SetOptions(QmBit(qmSingleLine) | QmBit(qmNoUnfocus));
  NameEdit->SetTransparent(true);
  NameEdit->SetAlpha(0);
  NameEdit->SetBorderStyle(TQuickBorderStyle::bsNone);
  NameEdit->GetQuickFont()->SetName("P_Large");
  NameEdit->GetQuickFont()->SetColor(EditTextColour);
  NameEdit->SetText(L"名称");
  NameEdit->SetTabStop(true);
  EndLoading();
  // Called by hand once all the controls exist, because it recolours them.
  FormCreate(this);
}

void TNameEditForm::FormCreate(TObject*) {
  TVectorForm::ApplyBorderKind(this, 1);
  SetStyle(fsFlat);
  SetOptions(GetOptions() | wpNoFocusAnim);
  NewCaption->SetTextInactiveColor(TColor(ColorAddSaturate(TColorRef(FormColour), 64)));
  // The buttons take the title's active text colour here, before it is replaced by the inactive
  // one further down. Moving that replacement up would give the buttons the dimmed colour.
  CloseBtn->SetColor(NewCaption->GetTextActiveColor());
  CloseBtn->GetQuickFont()->SetColor(NewCaption->GetTextInactiveColor());
  for (TSysBtn* B : {MenuBtn, OkBtn}) {
    B->SetColor(CloseBtn->GetColor());
    B->GetQuickFont()->SetColor(CloseBtn->GetQuickFont()->GetColor());
  }
  IconBtn->SetColor(CloseBtn->GetColor());
  IconBtn->GetQuickFont()->SetColor(CloseBtn->GetColor());
  NewCaption->SetTextActiveColor(NewCaption->GetTextInactiveColor());
  NameEdit->SetMargin(TPoint{1, 0});
  // Without alignment the title bar keeps the bounds that ShowNameEditor gives it below the name
  // field.
  NewCaption->SetAlign(alNone);
}

void TNameEditForm::Dispatch(TMessage& Message) {
  // Escape in the name field is the close button's accelerator, as it is
  // everywhere else on the form.
  if (Message.Msg == CM_DIALOGKEY && Message.WParam == VK_ESCAPE) {
    // A nonzero result means that a control took the key as its accelerator, and the message ends
    // here. Otherwise it goes on to the base class like any other.
    Message.Result = Perform(CM_DIALOGCHAR, VK_ESCAPE, Message.LParam);
    if (Message.Result) return;
  }
  TQVBaseVectorForm::Dispatch(Message);
}

void TNameEditForm::FormActivate(TObject*) {
  // On a touch device the presets drop down as soon as the form becomes active, provided the
  // caller asked for them.
  if (IsTouchDevice() && MenuBtn->GetVisible()) MenuBtn->DropDownPopup(PresetsMenu, Popup_Bottom, 0);
}

// A handled key leaves the switch by break and is set to 0, so nobody else acts on it. The return
// paths leave the key alone: other keys, and F2 and F3 while the colour button is hidden.
void TNameEditForm::NameEditKeyDown(TObject*, WORD& Key, TShiftState) {
  const bool Colours = ColorBtn->GetVisible();
  switch (Key) {
    case VK_RETURN: SetModalResult(mrOk); break;
    case VK_F2:
      if (!Colours) return;
      SetColor(RandomGridColor());
      break;
    case VK_F3:
      if (!Colours) return;
      // Entry 0 holds a real colour here, because BuildColorMenu has filled the unused entries
      // whenever the colour button is shown.
      SetColor(RecentColors()[0].Value);
      break;
    case VK_F5:
      // F5 replaces the name with the chosen icon's label and selects it, ready to be typed over.
      // Without an icon the text stays, but the key still counts as handled.
      if (ChosenIcon() > 0) {
        NameEdit->SetText(IconLabel(ChosenIcon()));
        NameEdit->SelectAll();
      }
      break;
    default: return;
  }
  Key = 0;
}

void TNameEditForm::SetColor(TColor C) {
  ColorBtn->SetColor(C);
  // The field keeps the alpha byte of its selection colour; just the lower 24 bits are replaced by
  // the accent of C, with red and blue swapped.
  NameEdit->SetSelColor((NameEdit->GetSelColor() & 0xFF000000u) | SwapRedBlue(AccentOf(C) & 0xFFFFFFu));
  NameEdit->Invalidate();
}

// An Id below 1 means no icon: the caption is emptied and the button shows a down arrow in a
// larger font. The tag keeps the Id as given, even when it is negative.
void TNameEditForm::SetIcon(int32_t Id) {
  IconBtn->SetTag(Id);
  const bool None = Id < 1;
  IconBtn->SetCaption(None ? String() : String(1, IconChar(Id)));
  const TTransBtnOptions O = IconBtn->GetOptions();
  IconBtn->SetOptions(None ? O | BtnOption(tbDownArrow) : O & ~BtnOption(tbDownArrow));
  IconBtn->GetQuickFont()->SetHeight(float(Scaled(this, None ? 26 : 16)));
}

void TNameEditForm::MoreColors() {
  TColorDialog D(nullptr);
  D.SetOptions(cdFullOpen);
  D.SetColor(ChosenColor());
  CustomColorLines(ChosenColor(), *D.GetCustomColors());
  // The dialog gets the form's window as its parent if there is one; asking for the handle earlier
  // would create the window. Cancelling leaves the colour as it was.
  if (D.Execute(HandleAllocated() ? GetHandle() : nullptr)) SetColor(D.GetColor());
}

TColor TNameEditForm::RandomGridColor() {
  TMenuItem* Items = ColMenu->GetItems();
  // The first ten items are not swatches: two large cells and the recent colours. This 10 has to
  // match what BuildColorMenu adds before the grid. With 130 items, RandomBelow(120) + 10 picks an
  // index from 10 to 129.
  const int Grid = Items->GetCount() - 10;
  if (Grid <= 0) return ChosenColor();
  return TColor(Items->GetItems(RandomBelow(Grid) + 10)->GetTag());
}

void TNameEditForm::ColorBtnMouseDown(TObject*, TMouseButton Button, TShiftState, int, int) {
  if (Button == mbRight) SetColor(RandomGridColor());
  else if (Button == mbMiddle) MoreColors();
}

void TNameEditForm::ColorBtnBeforePopup(TObject*, TPoint& P) {
  if (const TQuickMenuProp* D = QuickPopup::DefaultProps()) P.Y -= D->BorderWidth;
  // Item 1 is the random cell. It draws its new colour before the menu opens, so the cell shows
  // the very colour that a click will set.
  if (ColMenu->GetItems()->GetCount() > 1) ColMenu->GetItems()->GetItems(1)->SetTag(RandomGridColor());
}

void TNameEditForm::IconBtnBeforePopup(TObject*, TPoint& P) {
  const TDispMetrics* M = MetricsOf(this);
  P.X -= MenuBtn->GetLeft();
  // Moves a point on the menu button's lower edge down to the form's lower edge, less the caption
  // offset. With a form height of 75, a title bar at 46 and the button at 2 with height 21, that
  // adds 75 - 69 = 6. The icon button uses the same handler.
  P.Y += GetHeight() - (NewCaption->GetTop() + MenuBtn->GetTop() + MenuBtn->GetHeight()) - (M ? M->CaptionOffset : 0);
}

// Keeps the colour to return to if the selection is dropped. IconMenuPopup stores the icon in the
// same field, so the value belongs to the menu opened last.
void TNameEditForm::ColMenuPopup(TObject*) { FSavedValue = ChosenColor(); }

void TNameEditForm::ColMenuOpenWindow(TObject*, TQuickPopupMenuWindow* W) {
  TQuickMenuProp& P = *W->GetProps();
  double S = P.Scale;
  if (IsTouchDevice()) S = std::max(S, 1.5);
  const TRect WA = Screen.GetWorkAreaRect();
  // The cap is a 400th of the work area's shorter side, but at least 1. A work area of 1920 by
  // 1040 allows 2.6, while one 300 high holds the scale at 1, even where touch raised it to 1.5.
  const double F = std::max(1.0, std::min(WA.Width(), WA.Height()) / 400.0);
  P.SetScale(std::min(S, F));
  ChooserColours(this, W);
  P.Alpha = 255;
  P.Margins = TMenuMargins{};
  P.NoGutterWidth = P.NoArrowWidth = P.ColumnGap = 0;
}

void TNameEditForm::ColMenuSelectItem(TObject*, TMenuItem* Item) {
  // Selecting a cell applies its colour at once. No item, or the "More colors..." cell with its
  // negative tag, brings back the colour saved when the menu opened.
  SetColor(Item && Item->GetTag() >= 0 ? TColor(Item->GetTag()) : TColor(FSavedValue));
}

void TNameEditForm::IconMenuPopup(TObject*) {
  FSavedValue = ChosenIcon();
  TMenuItem* Items = IconMenu->GetItems();
  // Marks the current icon as the default item and clears the mark from the others, which may
  // still carry it from an earlier popup.
  for (int I = 0; I < Items->GetCount(); ++I) Items->GetItems(I)->SetDefault(Items->GetItems(I)->GetTag() == FSavedValue);
}

void TNameEditForm::IconMenuOpenWindow(TObject*, TQuickPopupMenuWindow* W) {
  TQuickMenuProp& P = *W->GetProps();
  const TDispMetrics* M = MetricsOf(this);
  // This limit can lower the scale but not raise it. A virtual screen 1080 high gives 11, and
  // without metrics 11 * 0.1 = 1.1.
  const double Fit = std::lrint(GetSystemMetrics(SM_CYVIRTUALSCREEN) * 0.01) * (M ? M->IconScale : 0.1);
  P.SetScale(std::min(P.Scale, Fit));
  ChooserColours(this, W);
  P.Alpha = 250;
  P.Margins = TMenuMargins{};
  P.TextPadding = P.GlyphPadding = P.ColumnGap = 0;
}

void TNameEditForm::IconMenuSelectItem(TObject*, TMenuItem* Item) {
  // A group heading has the tag -1, so selecting it shows the button without an icon. No item
  // restores the icon saved at popup.
  SetIcon(Item ? int32_t(Item->GetTag()) : FSavedValue);
}

void TNameEditForm::PresetsMenuOpenWindow(TObject*, TQuickPopupMenuWindow* W) {
  ChooserColours(this, W);
  W->GetProps()->Alpha = 250;
}

void TNameEditForm::PresetClick(TObject* Sender) {
  auto* Item = dynamic_cast<TMenuItem*>(Sender);
  if (!Item) return;
  // The tag is one 32-bit value holding both colour and icon, packed by FillPresetsMenu. The cast
  // drops any sign extension of a wider tag.
  const uint32_t Tag = uint32_t(Item->GetTag());
  SetColor(PresetTagColor(Tag));
  SetIcon(PresetTagIcon(Tag));
  NameEdit->SetText(Item->GetCaption());
  // Choosing a preset also accepts the dialog. ShowNameEditor then reads the name from the field,
  // and the colour and icon if its caller asked for them.
  SetModalResult(mrOk);
}

void TNameEditForm::ColorItemClick(TObject* Sender) {
  auto* Item = dynamic_cast<TMenuItem*>(Sender);
  if (!Item) return;
  if (Item->GetTag() < 0) MoreColors();
  else SetColor(TColor(Item->GetTag()));
}

void TNameEditForm::AddColorItem(TColor Colour, bool NewColumn, const String& Hint) {
  TQuickMenuItem* I = NewQuickMenuItem(ColMenu->GetItems(), -1, L"", [this](TObject* S) { ColorItemClick(S); });
  I->SetTag(Colour);
  I->OnAdvancedDrawItem = [](TObject* S, TCanvas* C, TRect R, TOwnerDrawState St) {
    DrawColorItem(static_cast<TMenuItem*>(S), C, R, St);
  };
  // The button's height is read when the menu is measured, not when the item is made, so it may
  // still change after BuildColorMenu.
  I->OnMeasureItem = [this](TObject* S, TCanvas*, int& W, int& H) {
    MeasureColorItem(static_cast<TMenuItem*>(S), ColorBtn->GetHeight(), W, H);
  };
  if (NewColumn) I->SetBreak(mbBarBreak);
  I->SetFlags(I->GetFlags() | MenuItemFlag(qmfNoAnim));
  // The hex digits are those of the TColor value, with blue first: pure red, 255, reads "Color
  // 0000FF".
  I->SetHint(Hint.empty() ? L"Color " + IntToHex(int64_t(uint32_t(Colour) & 0xFFFFFFu), 6) : Hint);
}

void TNameEditForm::BuildColorMenu() {
  ColMenu->GetItems()->Clear();
  const TColorRef Plus = ColorAddSaturate(TColorRef(NewCaption->GetActiveColor()) & 0xFFFFFFu, 16);
  // The colour is negated so that the tag is negative, which is how ColorItemClick and
  // ColMenuSelectItem tell this cell from a real colour.
  AddColorItem(-TColor(Plus), false, L"More colors...");
  AddColorItem(0, false, L"Random color");
  TRecentList<TColor>& Recent = RecentColors();
  for (int K = 0; K < RecentCount; ++K) {
    // Unused entries take the current colour and count as used from then on, in the shared list
    // and not just in this menu. The chosen colour must therefore be set before this method runs.
    if (!Recent[K].Used) Recent[K] = TRecentEntry<TColor>{ChosenColor(), true};
    AddColorItem(Recent[K].Value, false, L"Most recently used color " + IntToStr(K + 1));
  }
  // Each run of SwatchColumn swatches starts a new column, beginning with the first swatch, so the
  // leading cells stay in a column of their own.
  for (int I = 0; I < SwatchCount; ++I) AddColorItem(TColor(SwatchColor(I)), I % SwatchColumn == 0, String());
}

void TNameEditForm::FillIconMenu() {
  IconMenu->GetItems()->Clear();
  for (const TIconRow& R : IconTable()) {
    const bool Group = R.Id < 0;
    TQuickMenuItem* I = NewQuickMenuItem(IconMenu->GetItems(), -1, Group ? String(R.Label) : String(1, IconChar(R.Id)),
                                         [this](TObject* S) { SetIcon(int32_t(static_cast<TMenuItem*>(S)->GetTag())); });
    // Rows with a negative id are headings: they show their label as ordinary text and skip the
    // icon drawing below. An id of -1 also starts a new column, while other negative ids continue
    // the current one. Clicking a heading removes the icon.
    if (Group) {
      I->SetTag(-1);
      if (R.Id == -1) I->SetBreak(mbBarBreak);
      continue;
    }
    I->SetTag(R.Id);
    I->SetHint(R.Label);
    I->OnAdvancedDrawItem = [](TObject* S, TCanvas* C, TRect Rc, TOwnerDrawState St) {
      DrawIconItem(static_cast<TMenuItem*>(S), C, Rc, St);
    };
    I->OnMeasureItem = [](TObject* S, TCanvas*, int& W, int& H) { MeasureIconItem(static_cast<TMenuItem*>(S), W, H); };
  }
}

void TNameEditForm::FillPresetsMenu() {
  PresetsMenu->GetItems()->Clear();
  for (const TRecentEntry<TNamePreset>& E : RecentPresets()) {
    if (!E.Used) continue;
    TQuickMenuItem* I = NewQuickMenuItem(PresetsMenu->GetItems(), -1, E.Value.Name, [this](TObject* S) { PresetClick(S); });
    I->SetTag(intptr_t(PresetTag(E.Value.Color, E.Value.Icon)));
  }
}

// ---------------------------------------------------------------------------
// ShowNameEditor

bool ShowNameEditor(int X, int Y, const String& Caption, String& Name, int FontHeight, uint8_t Options) {
  // INT_MAX tells the full version that the caller wants no colour or icon; it then hides the
  // matching buttons and leaves these locals unchanged.
  TColor Color = INT_MAX;
  int32_t Icon = INT_MAX;
  return ShowNameEditor(X, Y, Caption, Name, Color, Icon, FontHeight, Options);
}

bool ShowNameEditor(int X, int Y, const String& Caption, String& Name, TColor& Color, int FontHeight,
                    uint8_t Options) {
  int32_t Icon = INT_MAX;
  return ShowNameEditor(X, Y, Caption, Name, Color, Icon, FontHeight, Options);
}

// Name, Color and Icon are both input and output. Color or Icon equal to INT_MAX turns that part
// off. An X of -1 places the window at the mouse cursor.
bool ShowNameEditor(int X, int Y, const String& Caption, String& Name, TColor& Color, int32_t& Icon,
                    int FontHeight, uint8_t Options) {
  std::unique_ptr<TNameEditForm> F(new TNameEditForm(nullptr));
  F->SetEditorOptions(Options);
  TCustomWPForm::ResetSizeLimits(F.get());
  F->SetText(Caption);

  TNameField* Edit = F->NameEdit;
  // A height of 0 stands for the default of 19; other values are held within 1 to 1000.
  FieldSetFontHeight(Edit, std::clamp(FontHeight == 0 ? 19 : FontHeight, 1, 1000));
  Edit->SetText(Name);
  const int L = FieldLineHeight(Edit);
  // With margins of 6 and 26 and a line of 23, the height is 55 less the window's top border. The
  // width starts at 7 * 23 = 161 and grows by that height if there is a colour button.
  const int H = Edit->GetMargins()->GetTop() + L + Edit->GetMargins()->GetBottom() - F->GetWindowBorder().Top;
  int W = 7 * L;

  F->SearchLabel->SetVisible(Options & neShowSearch);
  const bool Icons = Icon != INT_MAX;
  F->IconBtn->SetVisible(Icons);
  if (Icons) {
    F->IconBtn->GetQuickFont()->SetName("P_KXGlyphs");
    F->FillIconMenu();
    F->SetIcon(Icon);
  }
  const bool Colours = Color != INT_MAX;
  F->ColorBtn->SetVisible(Colours);
  if (Colours) {
    // Must come before BuildColorMenu, which fills unused recent entries with the chosen colour.
    F->SetColor(Color);
    F->BuildColorMenu();
    W += H;
  }
  F->MenuBtn->SetVisible(Options & neShowPresets);
  if (Options & neShowPresets) F->FillPresetsMenu();

  F->SetBounds(F->GetLeft(), F->GetTop(), W, H);
  TCustomWPForm::FixSizeLimitsToCurrent(F.get());
  // Done after SetBounds, since the right-aligned button takes its height from the form. Its width
  // is 85% of that height, or 0 without colours, so the name field gets the space.
  F->ColorBtn->SetWidth(Colours ? int(std::lrint(F->ColorBtn->GetHeight() * 0.85)) : 0);
  TNewCaption* C = F->NewCaption;
  const int CM = C->GetMargins()->GetLeft();
  const int ColourLeft = Colours ? F->ColorBtn->GetLeft() : W;
  // The title bar overlaps the field's bottom by one pixel. Its width is the smaller of two
  // limits, the form's right edge and the colour button's left edge; without colours ColourLeft is
  // W.
  C->SetBounds(CM - 2, Edit->GetTop() + Edit->GetHeight() - 1,
               std::min(W - CM + C->GetTextRightGap() + 2, ColourLeft - CM + 8), C->GetHeight());
  C->BringToFront();
  // The title starts after the buttons on the bar's left, so none of them covers it.
  int ButtonsRight = 0;
  for (int I = 0; I < C->GetControlCount(); ++I)
    if (TControl* B = C->GetControls(I); B->GetVisible() && B->GetAlign() == alLeft)
      ButtonsRight = std::max(ButtonsRight, B->GetLeft() + B->GetWidth());
  C->SetTextLeft(ButtonsRight + F->CloseBtn->GetMargins()->GetLeft() + F->CloseBtn->GetMargins()->GetRight());

  POINT Cursor{};
  const TMonitor* M = nullptr;
  if (X == -1) {
    if (GetCursorPos(&Cursor)) {
      M = Screen.MonitorFromPoint(TPoint{Cursor.x, Cursor.y});
      const int D = Scaled(F.get(), 9);
      // Puts the window's lower right corner just past the cursor. With the cursor at 500, 400, a
      // size of 161 by 55 and D = 9, the window starts at 348, 354.
      X = Cursor.x - W + D;
      Y = Cursor.y - H + D;
    } else {
      // X stays -1 here, so the placing below is skipped and the form is centred on the screen.
      F->SetPosition(poScreenCenter);
    }
  } else {
    const TDispMetrics* DM = MetricsOf(F.get());
    // The caller's Y is where the middle of the name field should be, so the top margin and half
    // the field's height are taken off.
    Y -= Edit->GetMargins()->GetTop() + int(std::lrint(Edit->GetHeight() * (DM ? DM->HalfFactor : 0.5f)));
  }
  if (X != -1) {
    if (!M) M = Screen.MonitorFromRect(TRect{X, Y, X + W, Y + H});
    TRect WA = M ? M->WorkareaRect : Screen.GetWorkAreaRect();
    const int Shrink = 1 + F->GetNCBorder().Top;
    WA = TRect{WA.Left + Shrink, WA.Top + Shrink, WA.Right - Shrink, WA.Bottom - Shrink};
    // X and Y are adjusted in place before the bounds are set. The area was first shrunk on each
    // side by the border and one pixel, which keeps the window off its edges.
    ClampIntoWorkArea(WA, W, H, X, Y);
    F->SetBounds(X, Y, W, H);
  }

  bool Result;
  if (!(Options & neIconPicker)) {
    F->SetActiveControl(Edit);
    Edit->SelectAll();
    Result = F->ShowModal() == mrOk;
    if (Result) {
      Name = Edit->GetText();
      if (Colours) Color = F->ChosenColor();
      if (Icons) Icon = F->ChosenIcon();
    }
    // Runs after a cancel too, and then records the colour the caller passed in. A preset is
    // recorded only after OK with a name that is not empty.
    if (Colours) PushRecent(RecentColors(), Color);
    if (Result && !Name.empty()) PushRecent(RecentPresets(), TNamePreset{Name, Color, Icon});
  } else {
    // In this mode the form is not run modally, and Name and Color stay as they were. The result
    // is true even if nothing was picked, with Icon then holding the button's current icon. The
    // menu has entries only if the caller passed an Icon other than INT_MAX.
    F->IconBtn->PopupAtCursor(true);
    // Handles messages still waiting in the queue before the chosen icon is read.
    Application.ProcessMessages();
    Result = true;
    Icon = F->ChosenIcon();
  }
  return Result;
}

// Call it when no editor is open, as a menu still painting would use the deleted font. The pointer
// is cleared, so calling it twice does no harm and a later editor starts with a new font and empty
// lists.
void NameEditStop() {
  delete SharedIconFont;
  SharedIconFont = nullptr;
  RecentColors() = {};
  RecentPresets() = {};
}
