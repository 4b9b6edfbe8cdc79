/*
 * Joins an editing model, a text layout and a scrolling panel into a text field. Keys, mouse and
 * messages change FModel, whose callbacks lay the text out again, move the caret or repaint.
 * LayoutText hands the display text and the geometry to FLayout, sets the scroll ranges and places
 * the caret; Paint draws from that result. Layout and caret positions are content coordinates, and
 * the scroll position is subtracted for the screen. The effective mode decides whether there is a
 * caret and which actions run. The caret bitmap is shared by the memos and freed by the last
 * QuickMemoStop.
 */
#include "QuickMemo.h"

#include <shellapi.h>

#include <algorithm>
#include <cmath>

#include "BaseUtils.h"
#include "Clipbrd.h"
#include "DIBBlits.h"
#include "DIBSurface.h"
#include "DIBVector.h"
#include "Forms.h"
#include "MemoLayoutFont.h"
#include "QuickFont.h"
#include "QuickFrames.h"
#include "SysUtils.h"

namespace QuickMemo {
namespace {
HBITMAP CaretBitmap = nullptr;
int StartCount = 0;
}  // namespace

// The shape of the invisible system caret: one pixel of zero bits.
HBITMAP SharedCaretBitmap() {
  // Made on first use and owned by this unit. If creation fails the handle stays null and the next
  // call tries again.
  if (!CaretBitmap) {
    static const WORD Bits[1] = {0};
    CaretBitmap = CreateBitmap(1, 1, 1, 1, Bits);
  }
  return CaretBitmap;
}

// Starts are counted, and the password character is chosen on the first one, so the default font
// face must be set before it.
void QuickMemoStart() {
  if (StartCount++ > 0) return;
  MemoPasswordChar = QuickFontDefaultFace == "segoeui" ? wchar_t(0x2605) : L'*';
}

void QuickMemoStop() {
  // A stop without a start is ignored, and of nested ones just the last frees the bitmap.
  if (StartCount == 0 || --StartCount > 0) return;
  if (CaretBitmap) DeleteObject(CaretBitmap);
  CaretBitmap = nullptr;
}
}  // namespace QuickMemo

namespace {

uint32_t Opaque(TColor C) { return SwapRedBlue(ColorToRGB(C)) | 0xFF000000u; }

// The text as the clipboard holds it: each CR a CR LF pair.
String WithCrLf(const String& S) {
  // Expects lone CRs as line ends: "A\rB" becomes "A\r\nB", while an LF already in the text would
  // be copied as well. The reserve allows for one CR in 16 characters and is no limit.
  String R;
  R.reserve(S.size() + S.size() / 16);
  for (wchar_t C : S) {
    R += C;
    if (C == L'\r') R += L'\n';
  }
  return R;
}

constexpr struct {
  const wchar_t* Caption;
  const wchar_t* ShortCut;
} MenuTable[mmiCount] = {
    {L"Undo", L"Ctrl+Z"},
    {L"-", nullptr},
    {L"Cut", L"Ctrl+X"},
    {L"Copy", L"Ctrl+C"},
    {L"Paste", L"Ctrl+V"},
    {L"Clear", L"Ctrl+Del"},
    {L"-", nullptr},
    {L"Select all", L"Ctrl+A"},
    {L"-", nullptr},
    {L"Character map", L"Ctrl+M"},
    {L"-", nullptr},
    {L"Edit", L"Ctrl+E"},
    {L"-View", nullptr},
    {L"Zoom in", L"Ctrl+Up"},
    {L"Zoom out", L"Ctrl+Down"},
};

}  // namespace

// ---------------------------------------------------------------------------
// Construction

TQuickCustomMemo::TQuickCustomMemo(TComponent* AOwner) : TVectorPanel(AOwner) {
  EnsureQuickFont();
  SetNoFlicker(true);
  SetQuickOptions(GetQuickOptions() | qoTouchTarget);
  SetScrollOptions(SbBit(sbPan));
  // The layout is renewed before OnChange runs, so a handler that asks for positions gets those of
  // the new text.
  FModel.OnEndChange = [this] {
    UpdateLayout();
    if (OnChange) OnChange(this);
  };
  FModel.OnCaretMoved = [this] {
    ResetCaretBlink();
    ScrollCaretIntoView();
  };
  FModel.OnSelectionChanged = [this] { InvalidateContent(); };
  // Passing the field to its own setter derives the focus colour from it.
  SetSelColor(FSelColor);
  // Called directly because SetEffectiveMode returns early when the mode is the one already set.
  ApplyEffectiveMode();
  SetCursor(crIBeam);
}

TQuickCustomMemo::~TQuickCustomMemo() {
  // The timer holds a bare pointer to this memo, so it has to go before anything is torn down.
  AnimTimers::RemoveCallback({this, &CaretBlinkStep});
  delete FEditMenu;
  FEditMenu = nullptr;
  // The model is destroyed after this body has run, and its callbacks capture this; cleared, they
  // cannot reach a half-destroyed control.
  FModel.OnEndChange = nullptr;
  FModel.OnCaretMoved = nullptr;
  FModel.OnSelectionChanged = nullptr;
}

void TQuickCustomMemo::Loaded() {
  TVectorPanel::Loaded();
  AdjustYOffset();
}

TQuickEdit::TQuickEdit(TComponent* AOwner) : TQuickCustomMemo(AOwner) { SetScrollerSize(0); }

// ---------------------------------------------------------------------------
// Text and selection

void TQuickCustomMemo::SetText(const String& Value) { FModel.SetText(Value); }

// One negative end is enough to clear the selection; other positions are clamped to the text. The
// state is written directly, so the repaint, blink reset and scrolling that the model's callbacks
// would bring are done here.
void TQuickCustomMemo::SetSelection(int32_t Caret, int32_t SelStart, int32_t SelEnd) {
  FModel.State.Caret = FModel.ClampPos(Caret);
  if (SelStart < 0 || SelEnd < 0) {
    FModel.ClearSelection();
  } else {
    FModel.State.SelStart = FModel.ClampPos(SelStart);
    FModel.State.SelEnd = FModel.ClampPos(SelEnd);
  }
  InvalidateContent();
  ResetCaretBlink();
  ScrollCaretIntoView();
}

void TQuickCustomMemo::SelectAll() { FModel.SelectAll(); }
void TQuickCustomMemo::InsertChar(wchar_t C) { FModel.InsertChar(C); }
void TQuickCustomMemo::InsertText(const String& S) { FModel.InsertText(S); }
void TQuickCustomMemo::DeleteSelection() { FModel.DeleteSelection(); }
void TQuickCustomMemo::Undo() { FModel.Undo(); }
void TQuickCustomMemo::BeginChange() { FModel.BeginChange(); }
void TQuickCustomMemo::EndChange() { FModel.EndChange(); }

void TQuickCustomMemo::CopyToClipboard() {
  // A password never leaves the field.
  if (!FModel.HasSelection() || FModel.Has(qmPassword)) return;
  try {
    Clipboard()->SetAsText(WithCrLf(FModel.GetSelText()));
  } catch (const Exception&) {
    // Another program holds the clipboard: nothing is copied.
  }
}

void TQuickCustomMemo::PasteFromClipboard() {
  if (FModel.EffectiveMode != qmFull) return;
  String S;
  try {
    // Without Unicode text on the clipboard S stays empty, the same as after a failed read.
    if (Clipboard()->HasFormat(CF_UNICODETEXT)) S = Clipboard()->GetAsText();
  } catch (const Exception&) {
    S.clear();
  }
  FModel.InsertText(S);
}

void TQuickCustomMemo::ClearSelectedText(bool WithCopy) {
  if (FModel.EffectiveMode != qmFull) return;
  // The copy must come first, while the selection still exists.
  if (WithCopy) CopyToClipboard();
  FModel.ClearSelectedText();
}

// The actions of the edit menu and of the editing messages, each with its mode check.
void TQuickCustomMemo::CutAction() {
  // CopyToClipboard refuses a password, so a cut would delete the text without leaving a copy.
  if (FModel.Has(qmPassword)) return;
  // In read-only mode a cut becomes a plain copy.
  if (FModel.EffectiveMode == qmFull)
    ClearSelectedText(true);
  else if (FModel.EffectiveMode == qmReadOnly)
    CopyToClipboard();
}

void TQuickCustomMemo::CopyAction() {
  if (FModel.EffectiveMode != qmViewOnly) CopyToClipboard();
}

void TQuickCustomMemo::SelectAllAction() {
  if (FModel.EffectiveMode != qmViewOnly) SelectAll();
}

// ---------------------------------------------------------------------------
// Modes and options

void TQuickCustomMemo::SetAccessMode(TQuickMemoAccessMode Value) {
  // FAccessMode is what the owner of the memo allows, the effective mode what is in force now.
  // ToggleEdit changes the second and uses the first as its bound.
  FAccessMode = Value;
  SetEffectiveMode(Value);
}

void TQuickCustomMemo::SetEffectiveMode(TQuickMemoAccessMode Value) {
  if (Value == FModel.EffectiveMode) return;
  // The new mode is in place before the focus is given up, so the handlers called on the way
  // already see it.
  FModel.EffectiveMode = Value;
  if (Focused()) Unfocus();
  ApplyEffectiveMode();
}

void TQuickCustomMemo::ApplyEffectiveMode() {
  const TQuickMemoAccessMode M = FModel.EffectiveMode;
  // Leaving view-only mode does not turn the tab stop on again; whoever switches the mode has to
  // do that.
  if (M == qmViewOnly) SetTabStop(false);
  if (M != qmFull) {
    // Invalidated while FCaretX still holds the old place; after the next line that place is lost.
    InvalidateCaret();
    FCaretX = NoCaret;
  }
  SetCursor(M == qmViewOnly ? crDefault : crIBeam);
  UpdateTextFlags();
  TTouchManager* T = GetTouch();
  // In view-only mode one finger pans vertically; in the other modes no such option is set.
  T->SetInteractiveGestureOptions(M == qmViewOnly ? igoPanSingleFingerVertical : 0);
  T->SetInteractiveGestures(igZoom | igPan);
  T->SetParentTabletOptions(false);
  T->SetTabletOptions(toPressAndHold);
}

void TQuickCustomMemo::SetOptions(TQuickMemoOptions Value) {
  if (Value == FModel.Options) return;
  FModel.Options = Value;
  UpdateTextFlags();
}

void TQuickCustomMemo::SetAlignment(TAlignment Value) {
  if (Value == FAlignment) return;
  FAlignment = Value;
  UpdateTextFlags();
}

// Value has its alpha in the top byte, which Paint uses as the selection's opacity. The focus
// colour is a blend with the background, so it is derived again when the control's colour changes.
void TQuickCustomMemo::SetSelColor(uint32_t Value) {
  FSelColor = Value;
  const TColorRef Sel = SwapRedBlue(Value) & 0xFFFFFFu;
  SetFocusColor(TColor(BlendColors(Sel, ColorToRGB(GetColor()), 160) & 0xFFFFFFu));
}

void TQuickCustomMemo::SetMargin(TPoint Value) {
  FMargin = Value;
  // A single line's height depends on the margin, so it is renewed before the layout reads it.
  UpdateLineHeight();
  UpdateLayout();
}

void TQuickCustomMemo::UpdateTextFlags() {
  // The order matters: flags and line height are inputs of the layout, and the caret can be
  // scrolled to just after the text has its new places.
  FTextFlags = MemoTextFlags(FAlignment, FModel.Options, FModel.EffectiveMode);
  UpdateLineHeight();
  UpdateLayout();
  ScrollCaretIntoView();
}

int32_t TQuickCustomMemo::ScaledMaxFontHeight() {
  auto* C = QuickControls::QuickCanvasOf(this);
  return C && C->GetDispMetrics() ? C->GetDispMetrics()->ScaleRound(32) : 32;
}

void TQuickCustomMemo::UpdateLineHeight() {
  TQuickFont* F = EnsureQuickFont();
  FLineHeight = std::max(1, F->SpacedLineHeight());
  // A twentieth of the line height, so 2 pixels at 40, but no thinner than a thin line. It is
  // taken from the font's height, before a single-line field replaces FLineHeight below.
  FCaretWidth = std::max(float(ThinLine()), FLineHeight / 20.f);
  // Page moves divide by it: never below one pixel, however small the field.
  if (FModel.Has(qmSingleLine) && HandleAllocated()) FLineHeight = std::max(1, GetClientHeight() - 2 * FMargin.Y);
}

// Shifts the font so that the text sits in the middle of its line. A natural height of 20 spaced
// to 25 gives 2.5, stored as 2. With qmAutoYOffset and a visual height of 14, another 3 is added:
// 5.5, stored as 5. When neither case applies, the font's offset is left as it is.
void TQuickCustomMemo::AdjustYOffset() {
  TQuickFont* F = EnsureQuickFont();
  const double B = F->NaturalLineHeight();
  double Y = 0;
  bool Applies = false;
  if (F->YSpacing != 1.0) {
    Y = (F->SpacedLineHeight() - B) * 0.5;
    Applies = true;
  }
  if (FModel.Has(qmAutoYOffset) && !FModel.Has(qmSingleLine)) {
    Y -= (F->VisualTextHeight() - B) * 0.5;
    Applies = true;
  }
  if (Applies) F->YOffset = std::nearbyint(Y - 0.49999999999999994);
}

String TQuickCustomMemo::GetDisplayText(bool Formatting) const {
  std::function<void(String&)> Hook;
  // The hook stays empty without a handler. The cast is needed because the event takes a non-const
  // sender.
  if (OnGetDisplayText) Hook = [this](String& S) { OnGetDisplayText(const_cast<TQuickCustomMemo*>(this), S); };
  return FModel.GetDisplayText(Formatting, FormatSettings.DecimalSeparator, Hook);
}

// ---------------------------------------------------------------------------
// Layout and caret

TMemoLayoutInput TQuickCustomMemo::LayoutInput() {
  // Gathers the geometry the layout depends on, so a change to one of these values has to be
  // followed by UpdateLayout.
  TMemoLayoutInput In{};
  In.Client = GetClientRect();
  In.Margin = FMargin;
  In.LineHeight = FLineHeight;
  In.VScrollerSize = GetVScrollerSize();
  In.TextFlags = FTextFlags;
  In.FullMode = FModel.EffectiveMode == qmFull;
  In.SingleLine = FModel.Has(qmSingleLine);
  return In;
}

void TQuickCustomMemo::UpdateLayout() {
  InvalidateContent();
  LayoutText();
}

void TQuickCustomMemo::LayoutText() {
  // Without a window there is no client area to lay out in. The flag stops recursion: setting the
  // scroll maxima below updates the scrollers, and UpdateScrollers would otherwise ask for a new
  // layout.
  if (!HandleAllocated() || FLayingOut) return;
  FLayingOut = true;
  TQuickFont* F = EnsureQuickFont();
  if (F->Handle()) {
    TQuickFontLayoutEngine Engine(F);
    FLayout.Layout(GetDisplayText(false), LayoutInput(), Engine);
  } else {
    FLayout.Clear();
    // With no usable font there is no text layout, but the input is kept so that margin and line
    // height are still known.
    FLayout.Input = LayoutInput();
  }
  FTextRect = FLayout.TextRect;
  SetScrollMax(0, FLayout.HMax);
  SetScrollMax(1, FLayout.VMax);
  // Lowered before the caret is placed, as the layout is complete from here on.
  FLayingOut = false;
  UpdateCaretPos();
}

int32_t TQuickCustomMemo::PosFromPoint(float X, float Y) const {
  // X and Y are client coordinates; the scroll positions go along so that the layout can turn them
  // into content coordinates.
  return FLayout.PosFromPoint(X, Y, GetHPos(), GetVPos());
}

TQFCharPos TQuickCustomMemo::GetCharPos(int32_t Index) const { return FLayout.GetCharPos(Index); }

void TQuickCustomMemo::UpdateCaretPos() {
  if (FModel.EffectiveMode != qmFull) return;
  float X, Y;
  FLayout.CaretPoint(FModel.Caret(), X, Y);
  PlaceCaret(X, Y);
}

void TQuickCustomMemo::PlaceCaret(float X, float Y) {
  // An unchanged place returns before FPreferredX is set, so the column remembered for vertical
  // moves survives a new layout.
  if (FModel.EffectiveMode != qmFull || (X == FCaretX && Y == FCaretY)) return;
  // The old place is invalidated here and the new one at the end, since CaretRect knows just the
  // current coordinates.
  InvalidateCaret();
  FCaretX = X, FCaretY = Y;
  if (Focused()) {
    if (!HasCaret()) {
      HideCaret(GetHandle());
      FSystemCaretShown = false;
    } else if (HandleAllocated()) {
      // The system's caret only tells input methods and readers where input goes.
      MoveSystemCaret();
      // Windows counts hide and show calls, so ShowCaret is called once and the flag remembers it.
      if (!FSystemCaretShown) FSystemCaretShown = ShowCaret(GetHandle()) != 0;
    }
  }
  FPreferredX = X;
  InvalidateCaret();
}

TRect TQuickCustomMemo::CaretRect() const {
  return MemoCaretRect(FCaretX, FCaretY, FCaretWidth, FLineHeight, GetHPos(), GetVPos());
}

void TQuickCustomMemo::InvalidateCaret() {
  if (HasCaret() && HandleAllocated()) InvalidateClientRect(CaretRect());
}

void TQuickCustomMemo::ScrollCaretIntoView() {
  float X, Y;
  if (FModel.EffectiveMode == qmFull) {
    UpdateCaretPos();
    if (!HasCaret()) return;
    X = FCaretX, Y = FCaretY;
  } else {
    // Without a visible caret the model's position is still scrolled to, which keeps keyboard
    // movement in view in a read-only memo.
    FLayout.CaretPoint(FModel.Caret(), X, Y);
  }
  const int32_t IX = int32_t(std::nearbyint(X)), IY = int32_t(std::nearbyint(Y));
  // Leaves the margin around the caret and half a line height to its right: caret at (100, 40),
  // line height 20 and margin (4, 2) give 96, 38, 114, 62.
  ScrollInView(Rect(IX - FMargin.X, IY - FMargin.Y, IX + FLineHeight / 2 + FMargin.X, IY + FLineHeight + FMargin.Y));
}

void TQuickCustomMemo::MoveSystemCaret() {
  SetCaretPos(int(std::nearbyint(FCaretX)) - GetHPos(), int(std::nearbyint(FCaretY)) - GetVPos());
}

void TQuickCustomMemo::CreateSystemCaret() {
  if (FModel.EffectiveMode == qmViewOnly || !HandleAllocated()) return;
  HideCaret(GetHandle());
  // Windows has one caret per message queue, so an old one is dropped first. The new one starts
  // hidden, hence the cleared flag; its size comes from the bitmap, not from the two zeros.
  DestroyCaret();
  FSystemCaretShown = false;
  CreateCaret(GetHandle(), QuickMemo::SharedCaretBitmap(), 0, 0);
  if (HasCaret()) {
    MoveSystemCaret();
    FSystemCaretShown = ShowCaret(GetHandle()) != 0;
    InvalidateCaret();
  }
}

void TQuickCustomMemo::ResetCaretBlink() {
  FCaretTick = GetTickCount();
  // Shown at once after a move or a key, not only from the next frame on.
  if (Focused()) CaretBlinkAt(FCaretTick);
}

void TQuickCustomMemo::CaretBlinkAt(uint32_t Now) {
  // The unsigned difference stays right when the tick count wraps: from 0xFFFFFFF0 to 0x10 is 32
  // milliseconds.
  const int32_t A = MemoCaretAlpha(Now - FCaretTick);
  // The timer calls this far more often than the opacity changes, so equal values cause no
  // repaint.
  if (A == FCaretAlpha) return;
  FCaretAlpha = A;
  InvalidateCaret();
}

void TQuickCustomMemo::CaretBlinkStep(void* Memo) {
  static_cast<TQuickCustomMemo*>(Memo)->CaretBlinkAt(GetTickCount());
}

void TQuickCustomMemo::Zoom(int32_t Delta, TPoint At) {
  if (FModel.Has(qmSingleLine) || FModel.Has(qmNoZoom)) return;
  // Taken before the font changes: the text position under At. The scroll position at the end
  // brings it back to the same height on screen.
  const int32_t N = PosFromPoint(float(At.X), float(At.Y));
  TQuickFont* F = EnsureQuickFont();
  const float H = MemoZoomHeight(F->GetHeight(), Delta, ScaledMaxFontHeight());
  // The font tells the memo (CM_FONTCHANGED), which lays the text out again.
  if (H != F->GetHeight()) F->SetHeight(H);
  AdjustYOffset();
  UpdateLayout();
  SetScrollPos(1, FLayout.ZoomScrollPos(N, At.Y, std::max(GetVMax(), 0)));
}

// ---------------------------------------------------------------------------
// The edit menu

TQuickPopupMenu* TQuickCustomMemo::BuildContextMenu() {
  // Built on first use and kept; UpdateMenuItems adapts it to the memo's state each time it pops
  // up.
  if (FEditMenu) return FEditMenu;
  FEditMenu = new TQuickPopupMenu(this);
  const TNotifyEvent Actions[mmiCount] = {
      [this](TObject*) { Undo(); },
      nullptr,
      [this](TObject*) { CutAction(); },
      [this](TObject*) { CopyAction(); },
      [this](TObject*) { PasteFromClipboard(); },
      [this](TObject*) { ClearSelectedText(false); },
      nullptr,
      [this](TObject*) { SelectAllAction(); },
      nullptr,
      [this](TObject* S) { OpenCharacterMap(S); },
      nullptr,
      [this](TObject* S) { ToggleEdit(S); },
      nullptr,
      [this](TObject* S) { ZoomAtCaret(S); },
      [this](TObject* S) { ZoomAtCaret(S); },
  };
  TMenuItem* Root = FEditMenu->GetItems();
  for (int I = 0; I < mmiCount; ++I) {
    TQuickMenuItem* Item = NewQuickMenuItem(Root, -1, MenuTable[I].Caption, Actions[I]);
    if (MenuTable[I].ShortCut) Item->SetShortCut(TextToShortCut(MenuTable[I].ShortCut));
  }
  Root->GetItems(mmiEdit)->SetAutoCheck(true);
  // ZoomAtCaret turns the tag into a direction with Tag * 2 - 1: 1 zooms in, while the other
  // item's 0 gives -1.
  Root->GetItems(mmiZoomIn)->SetTag(1);
  FEditMenu->SetAutoPopup(true);
  FEditMenu->OnPopup = [this](TObject* S) { UpdateMenuItems(S); };
  return FEditMenu;
}

void TQuickCustomMemo::UpdateMenuItems(TObject*) {
  if (!FEditMenu) return;
  TMenuItem* Root = FEditMenu->GetItems();
  auto Item = [&](int I) { return Root->GetItems(I); };
  const bool Full = FModel.EffectiveMode == qmFull, Sel = FModel.HasSelection(), Pass = FModel.Has(qmPassword);
  const bool Multi = !FModel.Has(qmSingleLine);
  // Clear shares this condition, so a password can be neither cut nor cleared from the menu.
  const bool Cut = Sel && Full && !Pass;
  Item(mmiUndo)->SetEnabled(FModel.CanUndo() && Full);
  Item(mmiCut)->SetEnabled(Cut);
  Item(mmiCopy)->SetEnabled(Sel && !Pass);
  Item(mmiPaste)->SetEnabled(Full && IsClipboardFormatAvailable(CF_UNICODETEXT));
  Item(mmiClear)->SetEnabled(Cut);
  Item(mmiSelectAll)->SetEnabled(true);
  Item(mmiCharMap)->SetVisible(Full);
  // Offered by what the owner allows, not by the current mode; otherwise the item would vanish
  // once editing is switched off.
  Item(mmiEdit)->SetVisible(FAccessMode == qmFull && Multi);
  Item(mmiEdit)->SetChecked(Full);
  const bool Zooms = Multi && !FModel.Has(qmNoZoom);
  Item(mmiZoomIn)->SetVisible(Zooms);
  Item(mmiZoomOut)->SetVisible(Zooms);
}

void TQuickCustomMemo::OpenCharacterMap(TObject*) {
  // Not every system has the program; its absence is no error of ours.
  ShellExecuteA(nullptr, nullptr, "charmap", nullptr, nullptr, SW_SHOW);
}

void TQuickCustomMemo::ToggleEdit(TObject*) {
  const TQuickMemoAccessMode N = FModel.EffectiveMode == qmFull ? qmReadOnly : qmFull;
  // Compares the modes by their numeric value, so this depends on the order of the enum.
  if (N < FAccessMode) return;
  SetEffectiveMode(N);
  // The mode change took the focus away, so it is asked for again when editing begins.
  if (FModel.EffectiveMode == qmFull && CanFocus()) SetFocus();
}

void TQuickCustomMemo::ZoomAtCaret(TObject* Sender) {
  const auto* Item = dynamic_cast<TMenuItem*>(Sender);
  // A sender that is no menu item counts as zooming in.
  const int32_t Tag = Item ? int32_t(Item->GetTag()) : 1;
  // FCaretX can hold NoCaret outside full mode, hence the lower limit of 0.
  const TPoint At{int32_t(std::nearbyint(std::max(FCaretX, 0.f))) - GetHPos(),
                  int32_t(std::nearbyint(FCaretY)) - GetVPos()};
  Zoom(Tag * 2 - 1, At);
}

TComponent* TQuickCustomMemo::GetPopupMenu() {
  // A menu assigned to the control replaces the built-in one and is also used in view-only mode.
  if (TComponent* P = GetPopupMenuProp()) return P;
  if (FModel.EffectiveMode == qmViewOnly) return nullptr;
  return BuildContextMenu();
}

// ---------------------------------------------------------------------------
// Keyboard, mouse, touch

void TQuickCustomMemo::KeyDown(WORD& Key, TShiftState Shift) {
  if (FModel.EffectiveMode != qmFull) {
    // Without a caret the column of the vertical keys is the caret position's.
    FLayout.CaretPoint(FModel.Caret(), FPreferredX, FCaretY);
  }
  // Moving the caret overwrites FPreferredX through PlaceCaret. It is kept here and restored after
  // a vertical move, so that passing a short line does not lose the column.
  const float Preferred = FPreferredX;
  TRect Content;
  GetContentRect(Content);
  const int32_t PageLines = Content.Height() / std::max(FLineHeight, 1);
  uint16_t K = Key;
  const TMemoKeyKind Kind = FModel.KeyDown(
      K, uint32_t(Shift), [&](int32_t Lines) { return FLayout.VerticalTarget(Preferred, FCaretY, Lines); }, PageLines);
  if (Kind == TMemoKeyKind::Vertical) FPreferredX = Preferred;
  // The model may change the key; the base class is given what it left.
  Key = K;
  TVectorPanel::KeyDown(Key, Shift);
}

void TQuickCustomMemo::KeyPress(wchar_t& Key) {
  TVectorPanel::KeyPress(Key);
  // The base class goes first, and a key it has set to 0 is not typed.
  if (Key == 0) return;
  FModel.CharInput(Key);
}

// The focus back to the parent form's window: clearing the form's active control
// alone would leave the system's focus where it was.
void TQuickCustomMemo::Unfocus() {
  KillFocusToParent();
  // Nothing more to do when the system's focus has already left this window.
  if (!HandleAllocated() || GetFocus() != GetHandle()) return;
  TCustomForm* F = GetParentForm(this);
  ::SetFocus(F && F->HandleAllocated() ? F->GetHandle() : nullptr);
}

// True means the key is used up. Esc gives up the focus. Enter in a single-line field moves on as
// Tab would, or, with qmNoUnfocusOnAccept, stays and calls OnExit. With qmNoUnfocus both keys are
// left to the form.
bool TQuickCustomMemo::DialogKey(TMessage& M) {
  if (!Focused()) return false;
  if (M.WParam == VK_ESCAPE && !FModel.Has(qmNoUnfocus)) {
    Unfocus();
    return true;
  }
  if (M.WParam == VK_RETURN && FModel.Has(qmSingleLine) && !FModel.Has(qmNoUnfocus)) {
    if (!FModel.Has(qmNoUnfocusOnAccept)) {
      Perform(CN_KEYDOWN, VK_TAB, 0);
      // The Tab may have found no other control to go to.
      if (Focused()) Unfocus();
    } else if (OnExit) {
      OnExit(this);
    }
    return true;
  }
  return false;
}

void TQuickCustomMemo::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
  TVectorPanel::MouseDown(Button, Shift, X, Y);
  const TQuickMemoAccessMode M = FModel.EffectiveMode;
  if ((Button == mbLeft || Button == mbRight) && M == qmFull && !Focused()) {
    if (CanFocus()) SetFocus();
    // The click that brings the focus leaves an existing selection alone instead of starting a new
    // one.
    if (FModel.HasSelection()) return;
  }
  if (Button != mbLeft || M == qmViewOnly) return;
  // Captured so that dragging goes on selecting when the mouse leaves the memo.
  QuickControls::SetCaptureControl(this);
  FModel.MouseDown(PosFromPoint(float(X), float(Y)), uint32_t(Shift));
}

void TQuickCustomMemo::MouseMove(TShiftState Shift, int X, int Y) {
  TVectorPanel::MouseMove(Shift, X, Y);
  if (FModel.MouseSelectMode != 0) FModel.MouseMove(PosFromPoint(float(X), float(Y)));
}

void TQuickCustomMemo::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
  TVectorPanel::MouseUp(Button, Shift, X, Y);
  if (FModel.MouseSelectMode == 0) return;
  FModel.MouseUp();
  // The capture is kept while a pan is still running.
  if (!IsPanning()) QuickControls::ReleaseCaptureIfOwner(this);
}

bool TQuickCustomMemo::DoMouseWheel(TShiftState Shift, int WheelDelta, TPoint MousePos) {
  if (!(Shift & ssCtrl)) return TVectorPanel::DoMouseWheel(Shift, WheelDelta, MousePos);
  // MousePos is in screen coordinates, whereas Zoom expects client coordinates.
  TPoint P = HandleAllocated() ? ScreenToClient(MousePos) : MousePos;
  P.Y += FLineHeight / 2;
  const int32_t Sign = (WheelDelta > 0) - (WheelDelta < 0);
  Zoom(Sign * ThinLine(), P);
  Update();
  return true;
}

void TQuickCustomMemo::DoGesture(const TGestureEventInfo& E, bool& Handled) {
  if (E.GestureID == igiZoom) {
    const float H = EnsureQuickFont()->GetHeight();
    if (E.Flags & gfBegin) {
      // The base is finger distance per unit of font height: distance 200 at height 20 gives 10,
      // and spreading to 300 then asks for height 30. It goes to Zoom as 10030, apart from the
      // small steps of wheel and menu.
      FZoomBase = H > 0 ? float(std::max(E.Distance, 1)) / H : 1.f;
    } else if (FZoomBase > 0) {
      Zoom(10000 + std::max(int32_t(std::nearbyint(std::fabs(E.Distance / FZoomBase))), 0), E.Location);
    }
    Handled = true;
  } else if (E.GestureID == igiPan) {
    if (E.Flags & gfBegin) {
      // Scroll position plus finger position stays constant during the pan: starting at 50 with
      // the finger at 200 gives 250, and at 180 the content scrolls to 70.
      FPanStartY = GetVPos() + E.Location.Y;
    } else if (!(E.Flags & gfEnd)) {
      ScrollAxis(1, FPanStartY - E.Location.Y, 3);
    } else if (TQuickScrollBoxScroller* B = GetScroller(1)) {
      B->Release();
    }
    Handled = true;
  } else {
    TVectorPanel::DoGesture(E, Handled);
  }
}

void TQuickCustomMemo::SetFocus() {
  // The form's active control is set first, then the system's focus if it did not follow. A form
  // that refuses with an exception does not stop the second step.
  if (TCustomForm* F = GetParentForm(this); F && F->GetActiveControl() != this) {
    try {
      F->SetActiveControl(this);
    } catch (const Exception&) {
    }
  }
  if (HandleAllocated() && GetFocus() != GetHandle()) ::SetFocus(GetHandle());
}

// ---------------------------------------------------------------------------
// The panel's hooks and the messages

void TQuickCustomMemo::ScrollerChange(TObject* Sender) {
  TVectorPanel::ScrollerChange(Sender);
  // The system caret is placed in client coordinates, so it has to be moved when the content
  // scrolls.
  if (Focused() && HasCaret()) MoveSystemCaret();
}

void TQuickCustomMemo::UpdateScrollers() {
  TVectorPanel::UpdateScrollers();
  if (TQuickScrollBoxScroller* B = GetScroller(1)) {
    B->SetLineSize(FLineHeight);
    B->SetPageSize(8 * B->GetLineSize());
  }
  // The layout sets the maxima, which update the bars: not again from inside it.
  if (FLayingOut) return;
  // The client height may have changed, and a single-line field takes its line height from it.
  UpdateLineHeight();
  UpdateLayout();
}

void TQuickCustomMemo::ChangeScale(int M, int D) {
  // Scaled before the base class, whose font and size changes can already lay the text out. A
  // margin of 4 at 120/96 becomes 5.
  if (D != 0) FMargin = TPoint{FMargin.X * M / D, FMargin.Y * M / D};
  TVectorPanel::ChangeScale(M, D);
}

void TQuickCustomMemo::AppCommand(TMessage& M) {
  // The command is taken from bits 16 to 23 of LParam. Result 1 reports it as handled; other
  // commands go to the base class and report 0.
  switch ((M.LParam >> 16) & 0xFF) {
    case 34:
    case 35:
      Undo();
      break;
    case 36:
      CopyAction();
      break;
    case 37:
      CutAction();
      break;
    case 38:
      PasteFromClipboard();
      break;
    default:
      TVectorPanel::Dispatch(M);
      M.Result = 0;
      return;
  }
  M.Result = 1;
}

void TQuickCustomMemo::Dispatch(TMessage& M) {
  switch (M.Msg) {
    case CM_FONTCHANGED:
      TVectorPanel::Dispatch(M);
      AdjustYOffset();
      UpdateLineHeight();
      UpdateLayout();
      return;
    case CM_COLORCHANGED:
      TVectorPanel::Dispatch(M);
      // The focus colour contains a share of the background and has to be blended again.
      SetSelColor(FSelColor);
      return;
    case CM_DIALOGKEY:
      if (DialogKey(M)) {
        M.Result = 1;
        return;
      }
      break;
    case CN_KEYDOWN:
      // The base class sees the key first; the memo answers Esc and Enter just when the result is
      // still 0.
      TVectorPanel::Dispatch(M);
      // Esc and Enter reach the root as dialog keys; the memo answers those it takes.
      if (M.Result == 0 && (M.WParam == VK_ESCAPE || M.WParam == VK_RETURN) && DialogKey(M)) M.Result = 1;
      return;
    case WM_GETDLGCODE:
      // Characters are the memo's, so that no accelerator of the form takes them.
      M.Result = DLGC_WANTARROWS | DLGC_WANTCHARS | (FModel.Has(qmUseTab) ? DLGC_WANTTAB : 0);
      return;
    case WM_UNDO:
      Undo();
      M.Result = 1;
      return;
    case WM_CUT:
      CutAction();
      M.Result = 1;
      return;
    case WM_COPY:
      CopyAction();
      M.Result = 1;
      return;
    case WM_PASTE:
      PasteFromClipboard();
      M.Result = 1;
      return;
    case WM_CLEAR:
      ClearSelectedText(false);
      M.Result = 1;
      return;
    case WM_APPCOMMAND:
      AppCommand(M);
      return;
    case WM_SETFOCUS:
      TVectorPanel::Dispatch(M);
      // Handlers run by the base class may have moved the focus on; caret and timer must not start
      // then.
      if (!Focused()) return;
      ResetCaretBlink();
      InvalidateContent();
      CreateSystemCaret();
      AnimTimers::Add({this, &CaretBlinkStep}, true);
      return;
    case WM_KILLFOCUS:
      TVectorPanel::Dispatch(M);
      // The timer stops before the opacity is cleared, so no later step can bring the caret back.
      AnimTimers::RemoveCallback({this, &CaretBlinkStep});
      FCaretAlpha = 0;
      // The selection is drawn fainter without the focus, so the content is repainted and not just
      // the caret.
      InvalidateContent();
      if (HandleAllocated()) HideCaret(GetHandle());
      FSystemCaretShown = false;
      DestroyCaret();
      return;
  }
  TVectorPanel::Dispatch(M);
}

// ---------------------------------------------------------------------------
// Painting

void TQuickCustomMemo::Paint() {
  TVectorPanel::Paint();
  auto* Canvas = QuickControls::QuickCanvasOf(this);
  TDIB* S = Canvas ? Canvas->GetDIB() : nullptr;
  if (!S) return;
  TRect Content;
  GetContentRect(Content);
  const TRect Saved = SurfaceGetClip(*S);
  if (SurfaceIntersectClip(*S, Content, 1)) {
    const TRect Clip = SurfaceGetClip(*S);
    const float HP = float(GetHPos()), VP = float(GetVPos());
    TQuickFont* Font = EnsureQuickFont();
    const uint32_t TextColor = Font->GetColor() == TColor(-1) ? 0xFF000000u : Opaque(Font->GetColor());
    if (FModel.HasSelection()) {
      // Alpha 0x7F gives 128 with the focus in full mode, 42 without it, and 85 in the other
      // modes.
      int32_t Opacity = int32_t(FSelColor >> 24) + 1;
      if (FModel.EffectiveMode == qmFull) {
        if (!Focused()) Opacity /= 3;
      } else {
        Opacity = Opacity * 2 / 3;
      }
      int32_t A, B;
      FModel.GetSelRange(A, B);
      for (const TMemoBox& R : FLayout.SelectionRuns(A, B))
        FillRectSubpixel(*S, TFloatRect{R.Left - HP, R.Top - VP, R.Right - HP, R.Bottom - VP}, FSelColor | 0xFF000000u,
                         Opacity, 2);
    }
    // Just the text between the clip's top and bottom is drawn; V.Y makes up for the lines left
    // out above it.
    const TMemoVisibleText V = FLayout.VisibleText(GetDisplayText(true), Clip.Top + GetVPos(), Clip.Bottom + GetVPos());
    TRect R = FTextRect;
    // Sides of 0x1FFFFFFF are passed on as they are instead of being moved by the scroll position.
    R = Rect(R.Left - GetHPos(), R.Top - GetVPos() + V.Y, R.Right == 0x1FFFFFFF ? R.Right : R.Right - GetHPos(),
             R.Bottom == 0x1FFFFFFF ? R.Bottom : R.Bottom - GetVPos());
    if (!V.Text.empty()) DrawQuickTextInt(*S, Font, V.Text, R, FTextFlags, TextColor, 272);
    // After the text, so that the caret lies on top of it.
    if (FCaretAlpha > 0 && HasCaret())
      FillRectSubpixel(*S,
                       TFloatRect{FCaretX - HP, FCaretY - VP, FCaretX + FCaretWidth - HP, FCaretY + FLineHeight - VP},
                       TextColor, FCaretAlpha, 2);
  }
  // Restored whether or not the content was visible, since the surface is also used by others.
  SurfaceSetClip(*S, Saved, 1);
  if (FModel.Has(qmVFadeOut) && FMargin.Y > 0) {
    for (int32_t I = 0; I < FMargin.Y; ++I) {
      // Background drawn over the finished text, weaker with each row inwards: a margin of 3 gives
      // 192, 128 and 64, from the top and bottom edges alike.
      const int32_t A = 256 - int32_t(std::nearbyint((I + 1) * 256.0 / (FMargin.Y + 1)));
      FillSurfaceRect(*S, Rect(Content.Left, Content.Top + I, Content.Right, Content.Top + I + 1), FBackColor, A);
      FillSurfaceRect(*S, Rect(Content.Left, Content.Bottom - 1 - I, Content.Right, Content.Bottom - I), FBackColor, A);
    }
  }
}
