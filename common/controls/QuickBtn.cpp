/*
 * Draws a push button with frame, picture, caption and arrow, and runs its press logic, effects
 * and drop-down menu. Mouse and touch input meet in MouseDown, MouseMove and MouseUp, which pass a
 * copy of the press state to the Btn functions and apply the answer through SetDown and SetHot.
 * Those start effects, whose position EffectFrame advances on the shared timer and Paint reads
 * back. PictureChanged recomputes the image offsets and cell size, and has to run after a change
 * of picture or options. The picture may be borrowed from a list or another button, which
 * FPictureShared records. The derived button adds a 0 or 1 value and a caption asked for by event.
 */
#include "QuickBtn.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include <windowsx.h>

#include "AnimTimers.h"
#include "DIBBlits.h"
#include "DIBCompose.h"
#include "Menus.h"
#include "QuickFont.h"
#include "QuickPopup.h"
#include "TouchInput.h"
#include "UIHelpers.h"

namespace {

constexpr UINT WM_BtnPopupQuery = 1613;

// Relies on the order of the enumeration. FS_VectorTransparent itself is not counted, although
// SetStyle groups it with the vector styles for the canvas handle.
bool IsVectorStyle(TBtnFrameStyle S) { return S > FS_VectorTransparent; }

// These styles take their second colour from FExtraColor in FrameDescription; the others take the
// parent's colour.
bool IsOutlineStyle(TBtnFrameStyle S) {
  return S == FS_SoberOutline || S == FS_SoberOutlineColor || S == FS_SoberOutlineTransparent ||
         S == FS_SoberOutlineSwitch || S == FS_SoberOutlineFill;
}

// A control colour (red low) as the surface's ARGB, opaque.
uint32_t ToARGB(TColor C) { return SwapRedBlue(uint32_t(C) & 0xFFFFFFu) | 0xFF000000u; }

int32_t RoundInt(double V) { return static_cast<int32_t>(std::nearbyint(V)); }

}  // namespace

// ---------------------------------------------------------------------------
// TCustomQuickBtn

TCustomQuickBtn::TCustomQuickBtn(TComponent* AOwner) : TCustomSelector(AOwner) {
  SetBounds(FLeft, FTop, 32, 32);
  FColor = clWindow;
  // MouseDown and MouseUp decide themselves when to call Click, so the standard click on release
  // is turned off; with both, one press could click twice.
  SetControlStyle(GetControlStyle() & ~(csClickEvents | csDoubleClicks));
  EnsureQuickFont();
  SetQuickOptions(GetQuickOptions() | qoNoFlicker);
  ColorShade::Init(FFace3D, FColor, 86);
}

TCustomQuickBtn::~TCustomQuickBtn() {
  // The timer list holds a bare pointer to the button, which must be gone before the object is.
  AnimTimers::Remove(this);
  // FGlyph is the one picture the button owns. FPicture may point to a borrowed one and is not
  // deleted.
  delete FGlyph;
}

void TCustomQuickBtn::Notification(TComponent* AComponent, TOperation Operation) {
  TCustomSelector::Notification(AComponent, Operation);
  if (Operation != opRemove) return;
  // None of these is owned: a freed one is only let go of.
  if (AComponent == FBmpList) {
    FBmpList = nullptr;
    // Falls back to the button's own glyph, which may be null; PictureChanged then leaves an empty
    // cell.
    if (FPictureShared) FPicture = FGlyph, FPictureShared = false;
    PictureChanged();
  }
  if (AComponent == FSourceButton) {
    // The source's picture is compared while the pointer to it is still set, so this must come
    // before it is cleared.
    if (FPictureShared && FPicture == FSourceButton->FPicture) FPicture = FGlyph, FPictureShared = false;
    FSourceButton = nullptr;
    PictureChanged();
  }
}

void TCustomQuickBtn::SetExtraColor(TColor Value) {
  FExtraColor = Value;
  Invalidate();
}

void TCustomQuickBtn::SetOptions(TTransBtnOptions Value) {
  if (Value == FOptions) return;
  // Only tbTransparent speaks for the transparency here: a button made
  // transparent by hand stays so when other options are written (else it would be
  // listed as opaque while its outline leaves its face unpainted).
  const bool Transparency = ((Value ^ FOptions) & BtnOption(tbTransparent)) != 0;
  FOptions = Value;
  // This may shrink the button and drop tbTransparent from FOptions, so the transparency is
  // applied afterwards, from the options that remain.
  PictureChanged();
  if (Transparency) ApplyStyleTransparency();
  Invalidate();
}

void TCustomQuickBtn::ApplyStyleTransparency() {
  SetTransparent(HasOption(tbTransparent) || FStyle == FS_Transparent || FStyle == FS_VectorTransparent);
}

void TCustomQuickBtn::SetStyle(TBtnFrameStyle Value) {
  FStyle = Value;
  ApplyStyleTransparency();
  SetOptionBit(qoNoCanvasHandle, Value >= FS_VectorTransparent);
  Invalidate();
}

TRect TCustomQuickBtn::GetOpaqueRect() {
  // Vector frames need not fill their rectangle, for instance at cut corners, so no part of it is
  // reported as opaque.
  return IsVectorStyle(FStyle) ? Rect(0, 0, 0, 0) : TCustomSelector::GetOpaqueRect();
}

void TCustomQuickBtn::SetSpacing(int32_t Value) {
  FSpacing = Value;
  Invalidate();
}

void TCustomQuickBtn::SetTextAlign(TTextAlign Value) {
  FTextAlign = Value;
  Invalidate();
}

void TCustomQuickBtn::SetBorderStyle(TQuickBorderStyle Value) {
  // bsUnknown leaves the present extended style in place.
  if (Value == TQuickBorderStyle::bsUnknown) return;
  SetBorderStyleEx(BorderStyleToEx(Value));
}

void TCustomQuickBtn::SetBorderStyleEx(TQuickBorderStyleEx Value) {
  FBorderStyleEx = Value;
  Invalidate();
}

void TCustomQuickBtn::SetFXType(TFXType Value) {
  if (Value == FFXType) return;
  FFXType = Value;
  PictureChanged();
  Invalidate();
  // A button that is already down shows the finished effect at once instead of playing it from the
  // start.
  if (FDown) FEffect.Position = FXFull;
}

void TCustomQuickBtn::SetCorner(int Index, TBtnCornerStyle Value) {
  // The mask keeps the index within the four corners: 5 means corner 1 and -1 means corner 3.
  FCorners.Corner[Index & 3] = Value;
  Invalidate();
}

void TCustomQuickBtn::SetAllCorners(TBtnCornerStyle Value) {
  ::SetAllCorners(FCorners, Value);
  Invalidate();
}

TDIBmp* TCustomQuickBtn::GetGlyph() {
  // Created on first use and owned by the button. It becomes the shown picture only when there is
  // none yet, so a borrowed picture stays in view.
  if (!FGlyph) {
    FGlyph = new TDIBmp;
    FGlyph->OnChange = [this](TObject*) { PictureChanged(); };
    if (!FPicture) FPicture = FGlyph;
  }
  return FGlyph;
}

void TCustomQuickBtn::SetBmpList(TDIBmpList* Value) {
  if (Value == FBmpList) return;
  // The notification is moved from the old list to the new one, so that Notification can drop the
  // pointer when the list is freed.
  if (FBmpList) FBmpList->RemoveFreeNotification(this);
  FBmpList = Value;
  if (FBmpList) FBmpList->FreeNotification(this);
  if (FBmpList && !(GetComponentState() & csDesigning)) {
    FPicture = FBmpList->GetGlyph();
    FPictureShared = true;
  } else if (FPictureShared && !FSourceButton) {
    // Reached without a list or in the designer. With a source button set the shared picture may
    // be that button's, so it is kept.
    FPicture = FGlyph;
    FPictureShared = false;
  }
  PictureChanged();
}

int32_t TCustomQuickBtn::GetNumGlyphs() const { return FPicture ? std::max(1, FPicture->GetImageCount()) : 1; }

void TCustomQuickBtn::SetNumGlyphs(int32_t Value) {
  if (Value < 1) return;
  // GetGlyph creates the button's own glyph if needed, so the count goes there even while a
  // borrowed picture is shown.
  GetGlyph()->SetILCount(Value);
  PictureChanged();
}

void TCustomQuickBtn::SetILIndex(int32_t Value) {
  if (Value == FILIndex) return;
  FILIndex = Value;
  Invalidate();
}

void TCustomQuickBtn::SetSourceButton(TCustomQuickBtn* Value) {
  // A button naming itself counts as having no source. Only the link is stored here; the picture
  // is fetched in Loaded.
  if (Value == this) Value = nullptr;
  if (FSourceButton) FSourceButton->RemoveFreeNotification(this);
  FSourceButton = Value;
  if (FSourceButton) FSourceButton->FreeNotification(this);
}

void TCustomQuickBtn::CopyGlyphFrom(TCustomQuickBtn* Source) {
  if (!Source || !Source->FPicture) return;
  // The pointer is borrowed, not copied. The offsets are taken over only when both buttons show
  // the same image index.
  FPicture = Source->FPicture;
  FPictureShared = true;
  if (Source->FILIndex == FILIndex) FOffsets = Source->FOffsets;
  FCell = Source->FCell;
  Invalidate();
}

void TCustomQuickBtn::PictureChanged() {
  FOffsets = GlyphOffsetsOf(FOptions);
  TDIBmp* P = FPicture;
  if (!P || P->GetEmpty()) {
    // An empty cell lets the layout run without a picture.
    FCell = TCellSize{};
    Invalidate();
    return;
  }
  const TDispMetrics* M = GetDispMetrics();
  FCell = CellSizeOf(P->GetImageWidth(), P->GetHeight(), M ? M->PPI : 96, P->PixelsPerInch);
  const bool Designing = GetComponentState() & csDesigning;
  // The two blending effects need at least 24 bits per pixel. The picture is converted in place,
  // so others that share it see the change too.
  if ((FFXType == FX_Blend || FFXType == FX_HRasterBlend) && !Designing && P->GetBitCount() < 24)
    P->SetBitCount(24);
  if (HasOption(tbAutoSize) && FStyle == FS_Bitmap) SetBounds(FLeft, FTop, FCell.Width, FCell.Height);
  // A transparent picture-only button shrinks to its picture, so that the mouse
  // meets it only there.
  if (!Designing && !FShrunk && HasOption(tbTransparent) && !HasOption(tbShowPressed) && !HasOption(tbBorder) &&
      (FStyle == FS_Bitmap || FStyle == FS_Transparent || FStyle == FS_VectorTransparent) && GetCaption().empty()) {
    TBtnLayout L = LayoutButton(Rect(0, 0, FWidth, FHeight), FCell.Width, FCell.Height, FSpacing, FTextAlign);
    TRect R = L.Picture;
    // The picture's place is cut to the button before the button takes its size. If the layout
    // puts a 16 by 16 picture at 8, 8 in a 32 by 32 button, the button moves by 8 both ways and
    // becomes 16 by 16.
    R.Left = std::max(R.Left, 0);
    R.Top = std::max(R.Top, 0);
    R.Right = std::min(R.Right, FWidth);
    R.Bottom = std::min(R.Bottom, FHeight);
    if (R.Right > R.Left && R.Bottom > R.Top) {
      // The picture now fills the button, so it is turned into a plain, non-transparent bitmap
      // button. FShrunk makes this happen once.
      FOptions &= ~BtnOption(tbTransparent);
      FStyle = FS_Bitmap;
      SetTransparent(false);
      SetBounds(FLeft + R.Left, FTop + R.Top, R.Width(), R.Height());
      FShrunk = true;
      // Set by hand, because CalcPaintRect leaves the rectangle alone from the moment FShrunk is
      // set.
      FPaintRect = Rect(0, 0, FWidth, FHeight);
    }
  }
  Invalidate();
}

void TCustomQuickBtn::CalcPaintRect() {
  // A shrunk button keeps the rectangle it was given.
  if (FShrunk) return;
  TCustomSelector::CalcPaintRect();
}

void TCustomQuickBtn::ChangeScale(int M, int D) {
  TCustomSelector::ChangeScale(M, D);
  if (M == D || M <= 0 || D <= 0) return;
  // Spacing follows the scale: 4 at 144/96 becomes 6.
  FSpacing = static_cast<int32_t>(MulDiv64(FSpacing, M, D));
  if (FPicture && !FPicture->GetEmpty()) {
    const TDispMetrics* Metrics = GetDispMetrics();
    const int32_t PPI = Metrics ? Metrics->PPI : 96;
    // A list's picture is set to the screen's density, as is the button's own. One borrowed from a
    // source button is left to that button.
    if (FBmpList)
      FBmpList->GetGlyph()->SetPixelsPerInch(PPI, 1);
    else if (FGlyph && !FPictureShared)
      FGlyph->SetPixelsPerInch(PPI, 1);
  }
  PictureChanged();
}

void TCustomQuickBtn::Loaded() {
  TCustomSelector::Loaded();
  if (GetComponentState() & csDesigning) {
    FOptions &= ~BtnOption(tbTrashGlyph);
    if (IsVectorStyle(FStyle) && FGlyph && FGlyph->GetEmpty()) FGlyph->SetILCount(1);
    return;
  }
  // The last button of the source chain gives the picture; a chain that comes
  // back on itself stops at the first button met again.
  if (FSourceButton) {
    // Starting with this button as seen, a chain A to B to A stops at B, and A takes its picture
    // from B. A chain A to B to C to B stops at C.
    std::vector<TCustomQuickBtn*> Seen{this};
    TCustomQuickBtn* Last = FSourceButton;
    while (Last->FSourceButton && std::find(Seen.begin(), Seen.end(), Last->FSourceButton) == Seen.end()) {
      Seen.push_back(Last);
      Last = Last->FSourceButton;
    }
    if (Last != this) CopyGlyphFrom(Last);
  }
  if (HasOption(tbDownArrow)) {
    // The arrow's strength and angle follow the effect position, so an arrow button without an
    // effect is given one that runs while the pointer is over it.
    if (FFXType == FX_None) {
      FFXType = FX_Color;
      FFXWhen = FX_OnOver;
      FFXAttack = 85;
      FFXRelease = 64;
    }
    FOptions &= ~BtnOption(tbOnOver);
  }
  if (IsVectorStyle(FStyle) && FGlyph && !FPictureShared) {
    // The shown pointer is cleared before the glyph is deleted, or it would be left pointing at
    // freed memory.
    if (FPicture == FGlyph) FPicture = nullptr;
    delete FGlyph;
    FGlyph = nullptr;
  }
  PictureChanged();
}

// ---- down state and effects

void TCustomQuickBtn::SetDown(bool Value) {
  if (Value == FDown) return;
  FDown = Value;
  FFace = Value ? 1 : 0;
  if (Value && HasOption(tbDownArrow)) StartFade();
  if (FFXType != FX_None && FFXWhen == FX_OnPress) {
    // A short press may have brought the effect only part of the way. Starting the release from
    // full lets it play out whole.
    if (!Value) FEffect.Position = FXFull;
    StartFX(FDown, false);
  } else {
    Invalidate();
  }
}

void TCustomQuickBtn::ChangeDown(bool Value, bool Notify) {
  if (Value == FDown) return;
  // The state changes before Click, so a handler already reads the new one. Setting the same value
  // again gives no click.
  SetDown(Value);
  if (Notify) Click();
}

void TCustomQuickBtn::SetDownImmediate(bool Value) {
  // An effect caught midway is not cut off; the change then takes the normal route through
  // SetDown.
  if (FEffect.Position > 0 && FEffect.Position < FXFull) {
    SetDown(Value);
    return;
  }
  const TFXType Saved = FFXType;
  // Without an effect type SetDown starts nothing. The effect is then put at its end by hand, 0 or
  // full, and the type is given back.
  FFXType = FX_None;
  SetDown(Value);
  FEffect.On = Value;
  FEffect.Position = Value ? FXFull : 0;
  FFXType = Saved;
  Invalidate();
}

bool TCustomQuickBtn::CanAnimate() {
  if (GetComponentState() & (csLoading | csReading)) return false;
  TWinControl* Parent = GetParent();
  if (!Parent || !Parent->HandleAllocated()) return false;
  // tbHiddenAnim lets the effect run even while the button or its window is hidden.
  if (!HasOption(tbHiddenAnim) && !(GetVisible() && IsWindowVisible(Parent->GetHandle()))) return false;
  // Without the shared timer there are no frames: the effect jumps.
  CreateAnimTimers();
  return FancyAnimationLevel > 0 && AnimTimers::HasTimer();
}

void TCustomQuickBtn::StartFX(bool On, bool OneShot) {
  if (FFXType == FX_None) return;
  // StartEffect has already updated FEffect. Frames are needed only for esAnimate; after a jump
  // one repaint shows the end state.
  switch (StartEffect(FEffect, On, OneShot, CanAnimate())) {
    case esAnimate: AnimTimers::Add(TAnimCallback{this, EffectTick}, true); break;
    case esJumped: Invalidate(); break;
    case esIgnored: break;
  }
}

void TCustomQuickBtn::StartFade() {
  CreateAnimTimers();
  // The fade asks for animation level 2, whereas CanAnimate is content with a level above 0.
  if (FancyAnimationLevel < 2 || !AnimTimers::HasTimer()) return;
  FEffect.Fade = 1.0f;
  AnimTimers::Add(TAnimCallback{this, EffectTick}, false);
}

void TCustomQuickBtn::RestartFX() {
  // Puts the effect at the end it was heading for; EffectFrame then finds out whether the timer is
  // still needed.
  FEffect.Position = FEffect.On ? FXFull : 0;
  EffectFrame();
}

// A static function together with the button pointer makes up the timer callback. The same pair
// must be given to remove it again.
void TCustomQuickBtn::EffectTick(void* Button) { static_cast<TCustomQuickBtn*>(Button)->EffectFrame(); }

void TCustomQuickBtn::EffectFrame() {
  const TEffectFrame F{AnimTimers::FramePeriod(), FFXAttack, FFXRelease,
                       (FFXBlink == FX_BlinkOnPress && FDown) || (FFXBlink == FX_BlinkOnOver && FPress.Hot),
                       AnimTimers::DecayPerFrame(650)};
  // A true result means that the effect has nothing left to do, so the timer lets go of it; the
  // last state is still painted.
  if (EffectStep(FEffect, F)) AnimTimers::RemoveCallback(TAnimCallback{this, EffectTick});
  Invalidate();
}

// ---- press, move, release

void TCustomQuickBtn::SetHot(bool Value) {
  const HWND Capture = GetCapture();
  const bool ParentHolds = GetParent() && GetParent()->HandleAllocated() && Capture == GetParent()->GetHandle();
  // While another window holds the mouse capture the button cannot become hot. The parent's
  // capture is accepted, and clearing the state is not held back by any of this.
  const bool New = Value && GetEnabled() && (!Capture || ParentHolds);
  if (New == FPress.Hot) return;
  FPress.Hot = New;
  if (FFXWhen == FX_OnOver) StartFX(New, false);
  if (HasOption(tbOnOver)) Invalidate();
}

void TCustomQuickBtn::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
  if (Button == mbLeft && QuickControls::IsTouchInput(this, Shift)) return;
  TCustomSelector::MouseDown(Button, Shift, X, Y);
  // The two extra mouse buttons also open a menu that belongs to the left button.
  const bool PopupPress = Button == FPopupButton || ((Button == mbX1 || Button == mbX2) && FPopupButton == mbLeft);
  // A BeforePopup handler is enough without a menu. A press used for the popup ends here and does
  // not begin a click.
  if (PopupPress && (GetPopupMenuProp() || BeforePopup)) {
    // Popup_Normal leaves the menu to the standard context-menu route.
    if (FPopupAlign != Popup_Normal) DropDownPopup(GetPopupMenuProp(), FPopupAlign, 0);
    return;
  }
  if (Button != mbLeft) return;
  const TBtnPressContext C{FOptions, StayDown(), (Shift & ssTouch) != 0, FFXWhen == FX_OnOver};
  // BtnPressDown works on a copy. Its result goes through SetDown and SetHot because those start
  // the effects, and SetDown may be overridden.
  TBtnPress P{FPress.Press, FDown, FPress.Hot};
  const uint32_t A = BtnPressDown(P, C);
  if ((A & baFocusParent) && GetParent() && GetParent()->CanFocus()) GetParent()->SetFocus();
  FPress.Press = P.Press;
  // The press ends at once here: the capture is given up and neither the down state nor Click
  // follows.
  if (A & baReleaseCapture) {
    QuickControls::ReleaseCaptureIfOwner(this);
    SetMouseCapture(false);
    return;
  }
  SetDown(P.Down);
  SetHot(true);
  if (A & baOneShot) StartFX(true, true);
  if (A & baClick) Click();
  // Click may have run a handler that let the hot state go, so a touch asks for it again; SetHot
  // does nothing if it is still set.
  if (C.Touch) SetHot(true);
}

void TCustomQuickBtn::MouseMove(TShiftState Shift, int X, int Y) {
  TCustomSelector::MouseMove(Shift, X, Y);
  TBtnPress P{FPress.Press, FDown, FPress.Hot};
  // The right and bottom edges are outside: with a width of 32, X 31 is in and 32 is out.
  // Positions beyond the button do occur during a captured drag.
  BtnPressMove(P, FOptions, X >= 0 && Y >= 0 && X < FWidth && Y < FHeight);
  if (P.Down != FDown) SetDown(P.Down);
  if (P.Hot != FPress.Hot) SetHot(P.Hot);
}

void TCustomQuickBtn::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
  const bool Left = Button == mbLeft;
  if (Left && QuickControls::IsTouchInput(this, Shift)) return;
  const TBtnPressContext C{FOptions, StayDown(), (Shift & ssTouch) != 0, FFXWhen == FX_OnOver};
  // The click is decided from the state before the release and sent while the button still counts
  // as down.
  const uint32_t Clicks = BtnReleaseClick(TBtnPress{FPress.Press, FDown, FPress.Hot}, C, Left);
  if (Clicks & baOneShot) StartFX(true, true);
  if (Clicks & baClick) Click();
  TCustomSelector::MouseUp(Button, Shift, X, Y);
  // The click handler may have disabled the button, in which case CM_ENABLEDCHANGED has already
  // dealt with the down state.
  if (!GetEnabled()) return;
  // Read afresh, since Click and the base method may have changed the state used above.
  TBtnPress P{FPress.Press, FDown, FPress.Hot};
  if (!BtnReleaseEnd(P, C, Left)) return;
  FPress.Press = P.Press;
  SetDown(P.Down);
  if (!P.Hot) SetHot(false);
  QuickControls::ReleaseCaptureIfOwner(this);
}

void TCustomQuickBtn::TouchHook() {
  TCustomSelector::TouchHook();
  TTouchContact* C = TouchEngine().GetTouchContact(0);
  // Other fingers are ignored. The primary contact becomes a left press, a release or otherwise a
  // move, so touch shares the mouse logic.
  if (!C || !IsPrimaryContact(C)) return;
  const int X = RoundInt(C->X), Y = RoundInt(C->Y);
  const TShiftState Shift = QuickControls::TouchShiftState();
  if (IsContactDown(C))
    MouseDown(mbLeft, Shift, X, Y);
  else if (IsContactUp(C))
    MouseUp(mbLeft, Shift, X, Y);
  else
    MouseMove(Shift, X, Y);
}

// The standard context-menu route sees the menu only with Popup_Normal. The other alignments open
// it from MouseDown, and offering it here too could open it twice.
TComponent* TCustomQuickBtn::GetPopupMenu() { return FPopupAlign == Popup_Normal ? GetPopupMenuProp() : nullptr; }

void TCustomQuickBtn::DoContextPopup(TPoint MousePos, bool& Handled) {
  if (GetPopupMenuProp()) SetHot(false);
  TCustomSelector::DoContextPopup(MousePos, Handled);
}

namespace {
// Hears of a component's end: a menu command or a handler may free the button
// while its menu is open.
class TFreeWatch final : public TComponent {
public:
  explicit TFreeWatch(TComponent* Watched) : TComponent(nullptr), FWatched(Watched) { Watched->FreeNotification(this); }
  ~TFreeWatch() override {
    // After the watched component's end the pointer is null, so the freed object is not touched.
    if (FWatched) FWatched->RemoveFreeNotification(this);
  }
  bool Gone() const { return !FWatched; }

protected:
  void Notification(TComponent* AComponent, TOperation Operation) override {
    if (AComponent == FWatched && Operation == opRemove) FWatched = nullptr;
    TComponent::Notification(AComponent, Operation);
  }

private:
  TComponent* FWatched;
};
}  // namespace

void TCustomQuickBtn::DropDownPopup(TComponent* Menu, TPopupAlign Align, uint32_t Flags) {
  auto* Popup = dynamic_cast<TPopupMenu*>(Menu);
  const TCornerSet SavedCorners = FCorners;
  if (HasOption(tbFlatCornersOnPopup)) {
    FCorners = PopupSideCorners(FCorners, Align);
    if (FCorners.Value() != SavedCorners.Value()) Invalidate();
  }
  // Remembered so that a button that was already down stays down after the menu closes.
  const bool SavedDown = FDown;
  SetDown(true);
  const int32_t Border = BorderLineCount(DrawnBorder());
  // The anchor overlaps the border. For a 100 by 30 button with a border of 2, the menu opens at
  // 98, 1 to the right, at 1, 28 below and at 1, 2 for the top, before the menu's own alignment
  // moves X.
  const int32_t Margin = std::max(Border - 1, 0);
  TPoint P;
  if (Align == Popup_Right) {
    P = TPoint{FWidth - Border, Margin};
  } else {
    P.X = Margin;
    if (Popup && Popup->GetAlignment() == paRight) P.X = FWidth - 1;
    if (Popup && Popup->GetAlignment() == paCenter) P.X = FWidth / 2;
    P.Y = Align == Popup_Top ? Border : FHeight - Border;
  }
  TQuickMenuProp* Defaults = QuickPopup::DefaultProps();
  const int SavedWidth = Defaults ? Defaults->MinWidth : 0;
  // Bit 0 of Flags makes the menu at least as wide as the button inside its borders. The default
  // properties are shared, so the old width is put back below.
  if ((Flags & 1) && Defaults) Defaults->MinWidth = std::max(FWidth - 2 * Border, 0);
  // The effect stays on while the menu is up, whatever the pointer does.
  const TFXWhen SavedWhen = FFXWhen;
  const bool OverFX = FFXWhen == FX_OnOver;
  if (OverFX) {
    // With the trigger changed, SetHot starts no effect while the menu is open.
    FFXWhen = FX_OnDemand;
    StartFX(true, false);
  }
  if (BeforePopup) BeforePopup(this, P);
  TFreeWatch Watch(this);
  ShowPopupAt(Menu, ClientToScreen(P), FPopupButton);
  // Restored before the test for a freed button, because the shared defaults outlive it.
  if ((Flags & 1) && Defaults) Defaults->MinWidth = SavedWidth;
  // Freed meanwhile: nothing of it is left to restore.
  if (Watch.Gone()) return;
  if (OverFX) {
    FFXWhen = SavedWhen;
    StartFX(false, false);
  }
  // The pointer may have moved while the menu was up; a simulated move lets the hover state be
  // found anew.
  if (GetParent()) SimulateMouseMove(GetParent());
  if (FCorners.Value() != SavedCorners.Value()) {
    FCorners = SavedCorners;
    Invalidate();
  }
  SetDown(SavedDown);
}

void TCustomQuickBtn::PopupAtCursor(bool Show) {
  if (!GetPopupMenuProp() && !BeforePopup) return;
  // If a menu was open, closing it is all this call does, so a repeated call works as a toggle.
  if (QuickPopup::CloseActivePopup()) return;
  if (!Show) {
    // Without Show the call acts like a left press at the button's corner, with all that MouseDown
    // does.
    MouseDown(mbLeft, 0, 0, 0);
    return;
  }
  POINT C{0, 0};
  // If the cursor cannot be read, the screen's origin stands in for it.
  if (!GetCursorPos(&C)) C = {0, 0};
  TPoint P = ScreenToClient(TPoint{C.x, C.y});
  if (BeforePopup) BeforePopup(this, P);
  ShowPopupAt(GetPopupMenuProp(), ClientToScreen(P), FPopupButton);
}

namespace {
// Twice as saturated, at most fully.
TColorRef DoubledSaturation(TColorRef C) {
  float H, L, S;
  ColorToHLS(C, H, L, S);
  // A saturation of 0.3 becomes 0.6, and 0.7 becomes 1 instead of 1.4.
  return HLSToColor(H, L, std::min(S * 2, 1.0f));
}
}  // namespace

void TCustomQuickBtn::ShowPopupAt(TComponent* Menu, TPoint ScreenPoint, TMouseButton Button) {
  auto* Popup = dynamic_cast<TPopupMenu*>(Menu);
  if (!Popup) return;
  auto* Quick = dynamic_cast<TQuickPopupMenu*>(Popup);
  const bool OwnLook = Quick && HasOption(tbOwnPopupProp);
  TOnOpenWindow Saved;
  if (Quick) Quick->SetPopupAlign(FPopupAlign);
  if (OwnLook) {
    Saved = Quick->OnOpenWindow;
    const TColorRef Face = ColorAddSaturate(FFace3D.Base, 128);
    const TColorRef Hot = DoubledSaturation(ColorAddSaturate(TColorRef(ColorToRGB(FontColor())), -48));
    const bool Dim = HasOption(tbShowDisabled);
    // Colours and the earlier handler are captured by value, so the window can be dressed without
    // reading the button. The earlier handler runs last and can override the scheme.
    Quick->OnOpenWindow = [Face, Hot, Dim, Saved](TObject* Sender, TQuickPopupMenuWindow* W) {
      W->GetProps()->SetColorScheme(Face, Hot);
      if (Dim) W->GetProps()->FadeTextColors(160);
      if (Saved) Saved(Sender, W);
    };
  }
  Popup->SetPopupComponent(this);
  const TTrackButton SavedTrack = Popup->GetTrackButton();
  // The menu's items are chosen with the button that opened it; anything but the left counts as
  // the right.
  Popup->SetTrackButton(Button == mbLeft ? tbLeftButton : tbRightButton);
  Popup->Popup(ScreenPoint.X, ScreenPoint.Y);
  // From here on only local variables are read, since the button may have been freed while the
  // menu was open.
  Popup->SetTrackButton(SavedTrack);
  if (OwnLook) Quick->OnOpenWindow = Saved;
}

// ---- messages

void TCustomQuickBtn::Dispatch(TMessage& Message) {
  switch (Message.Msg) {
    case CM_MOUSEENTER: SetHot(true); break;
    case CM_MOUSELEAVE: SetHot(false); break;
    case CM_DIALOGCHAR: {
      const wchar_t Ch = static_cast<wchar_t>(Message.WParam);
      // Bit 30 tells that the key was already down, so a held key does not fire again and again.
      const bool Repeat = (Message.LParam & (1 << 30)) != 0;
      // An FAccelKey of 255 switches off both the button's own key and the accelerator letter in
      // the caption.
      if (FAccelKey != 255 && !Repeat && !GetCapture() &&
          (Ch == FAccelKey || IsAccel(Message.WParam, GetCaption())) && GetEnabled()) {
        if (StayDown())
          ChangeDown(!FDown, true);
        else
          Click();
        Message.Result = 1;
        return;
      }
      break;
    }
    case CM_ENABLEDCHANGED:
      // The down state goes without an effect, unless one is already under way.
      if (!GetEnabled()) SetDownImmediate(false);
      Invalidate();
      break;
    case CM_TEXTCHANGED: Invalidate(); break;
    // The shades are derived from FColor and would otherwise keep the old colour.
    case CM_COLORCHANGED: ColorShade::Init(FFace3D, FColor, 86); break;
    case CM_HITTEST:
      if (GetPreciseHitTest() && FStyle >= FS_Sober) {
        const TPoint P{GET_X_LPARAM(Message.LParam), GET_Y_LPARAM(Message.LParam)};
        TDIB* Measure = BeginSurface(0, 0, true);
        // The frame's real shape decides, so a point in a cut corner can miss the button. The
        // added 0.5 tests the pixel's centre: pixel 10 is tested at 10.5.
        TFrameDesc D = FrameDescription(Rect(0, 0, FWidth, FHeight));
        Message.Result = FrameHitTest(D, *Measure, P.X + 0.5f, P.Y + 0.5f) ? HTCLIENT : 0;
        EndSurface(Measure);
        return;
      }
      break;
    case WM_CONTEXTMENU:
      TCustomSelector::Dispatch(Message);
      // Marked as handled whether or not a menu was shown.
      Message.Result = 1;
      return;
    case WM_BtnPopupQuery:
      // Answers 1 when the button has a menu that opens with something other than the right
      // button.
      Message.Result = (GetPopupMenuProp() && FPopupButton != mbRight) ? 1 : 0;
      return;
    default: break;
  }
  TCustomSelector::Dispatch(Message);
}

// ---- painting

TColor TCustomQuickBtn::FontColor() {
  const TQuickFont* F = GetQuickFont();
  return F && F->GetColor() != TColor(-1) ? F->GetColor() : clBlack;
}

TFrameDesc TCustomQuickBtn::FrameDescription(const TRect& R) {
  TFrameDesc D;
  // FX_Blend gives a gradual amount between 0 and 1; the other effect types switch between the two
  // ends with the down state.
  const double Value = FFXType == FX_Blend ? FEffect.Position / double(FXFull) : (FDown ? 1.0 : 0.0);
  TColor Face = FColor;
  // A raised switch has the font colour as its face; when it is down, CaptionColor gives the text
  // the face colour instead.
  if (FStyle == FS_SoberOutlineSwitch && !FDown) Face = FontColor();
  if (FStyle == FS_Pad || FStyle == FS_TitleBar || FStyle == FS_SoberOutlineColor)
    Face = BlendColors(FColor, ColorAddSaturate(FontColor(), -144), RoundInt(Value * 256));
  D.Color = (uint32_t(Face) & 0xFFFFFFu) | 0xFF000000u;
  const TColor Second = IsOutlineStyle(FStyle) ? FExtraColor : GetParentQuickColor();
  D.ExtraColor = (uint32_t(Second) & 0xFFFFFFu) | 0xFF000000u;
  D.Amount = static_cast<float>(Value);
  D.Rect = TFloatRect{float(R.Left), float(R.Top), float(R.Right), float(R.Bottom)};
  D.Corners = FCorners;
  D.Style = FStyle;
  D.BorderEx = FBorderStyleEx;
  D.Metrics = GetDispMetrics();
  return D;
}

void TCustomQuickBtn::PaintFrame(TDIB& Surface, TRect& Rc) {
  if (FStyle < FS_VectorTransparent) {
    if (HasOption(tbBorder)) {
      ColorShade Shades;
      ColorShade::Init(Shades, GetParentQuickColor(), 86);
      DrawClassicBorder(BorderStyleFromEx(FBorderStyleEx), Surface, Rc, Shades);
      const int32_t W = BorderLineCount(FBorderStyleEx);
      // Rc is the caller's rectangle and shrinks to the inside of the border: 0, 0, 100, 30 with a
      // width of 2 becomes 2, 2, 98, 28.
      Rc = Rect(Rc.Left + W, Rc.Top + W, Rc.Right - W, Rc.Bottom - W);
    }
    PaintClassicFace(FStyle, Surface, Rc, FFace3D, FDown ? 1 : 0);
  } else if (FStyle != FS_VectorTransparent) {
    TFrameDesc D = FrameDescription(Rc);
    RenderFrameStyle(D, Surface);
    // The rectangle is read back after rendering and rounded inwards, so content stays off the
    // frame: a left edge of 2.3 becomes 3 and a right edge of 97.6 becomes 97.
    if (!HasOption(tbNoAutoMargins))
      Rc = Rect(int32_t(std::ceil(D.Rect.Left)), int32_t(std::ceil(D.Rect.Top)), int32_t(std::floor(D.Rect.Right)),
                int32_t(std::floor(D.Rect.Bottom)));
  }
}

TColor TCustomQuickBtn::CaptionColor() {
  TColor C = FontColor();
  const int32_t Weight = RoundInt(FEffect.Position / double(FXFull) * 256);
  if (FStyle == FS_SoberOutlineColor || FStyle == FS_SoberOutlineTransparent || FStyle == FS_SoberOutlineFill) {
    // A button that stays down keeps its full colour after the pointer has left and the hover
    // effect has run back.
    const bool Full = FDown && StayDown() && FFXWhen == FX_OnOver;
    C = BlendColors(FColor, C, Full ? 256 : Weight);
  } else if (FStyle == FS_Pad || FStyle == FS_TitleBar) {
    C = BlendColors(ColorAddSaturate(FColor, -68), C, Weight);
  } else if (FStyle == FS_SoberOutlineSwitch && FDown) {
    C = FColor;
  }
  if (GetEnabled() && ((HasOption(tbHighlight) && (FDown || (FPress.Hot && HasOption(tbOnOver)))) ||
                       (HasOption(tbDownArrow) && FDown && FStyle != FS_Pad)))
    C = BlendColors(C, FColor, 352);
  return C;
}

void TCustomQuickBtn::PaintArrow(TDIB& Surface, const TRect& Rc, TRect& Caption) {
  const TDispMetrics* M = GetDispMetrics();
  const bool Dim = !GetEnabled() || HasOption(tbShowDisabled);
  const int32_t Pos = Dim ? 0 : FEffect.Position;
  const double P = Pos / double(FXFull);
  // Runs from 112 at rest to 244 at the full effect, with 178 halfway. A dimmed button is held at
  // the resting value.
  const uint32_t Alpha = static_cast<uint32_t>(112 + 132 * Pos / FXFull);
  const uint32_t Colour = (uint32_t(CaptionColor()) & 0xFFFFFFu) | Alpha << 24;
  double Size, Edge, Angle;
  if (!IsVectorStyle(FStyle)) {
    Size = M->ScaleF(Rc.Height() > M->ScaleF(16) ? 8 : 6);
    Edge = M->ScaleF(4);
    Angle = -std::numbers::pi / 2;
  } else {
    const double FontH = GetQuickFont()->GetHeight() + 1;
    Size = std::round(std::min(M->ScaleF(9), FontH));
    // Rounded down to an even size, so 9 becomes 8.
    Size = std::floor(Size / 2) * 2;
    Edge = FSpacing;
    Angle = (FancyAnimationLevel < 1 || FTextAlign == ttaBitmapTop) ? -std::numbers::pi / 2
                                                                  : -Pos * std::numbers::pi / 24576;
    // The angle is mirrored for the other menu sides. From -pi/2, Popup_Right gives a full turn,
    // the same as 0, and Popup_Top gives the opposite direction, the same as pi/2.
    if (FPopupAlign == Popup_Right) Angle = 3 * std::numbers::pi / 2 - Angle;
    if (FPopupAlign == Popup_Top) Angle = 2 * std::numbers::pi - Angle;
  }
  const double Shift = std::round(Size) + Edge - M->IntScale;
  double X = Rc.Right - Edge - (Size + 1) / 2;
  double Y = Rc.Top + Rc.Height() / 2.0;
  if (FTextAlign == ttaLeft) {
    // Left-aligned text gives up room only as the arrow comes in, fast at first: halfway through
    // the effect it has yielded 0.875 of the shift.
    if (Pos > 0) Caption.Right -= RoundInt(Shift * (1 - std::pow(1 - P, 3)));
  } else if (FTextAlign == ttaBitmapTop) {
    Y = Rc.Bottom - FSpacing - Size / 2;
    X = Rc.Left + Rc.Width() / 2.0;
    Caption.Bottom -= RoundInt(2 * FSpacing + Size / 2);
  } else {
    Caption.Right -= RoundInt(Shift);
    // Right-aligned text would otherwise run up against the arrow, so it ends at the arrow's left
    // edge at the latest.
    if (FTextAlign == ttaRight) Caption.Right = std::min(Caption.Right, RoundInt(X - Size / 2));
  }
  if (GetCaption().empty()) X = Rc.Left + Rc.Width() / 2.0;
  DrawArrowGlyph(Surface, float(X), float(Y), float(Size), 1.0f, 0.0f, float(Angle), Colour, 2);
}

void TCustomQuickBtn::PaintCaption(TDIB& Surface, const TRect&, const TBtnLayout& L) {
  const String Text = GetCaption();
  if (Text.empty()) return;
  TQuickFont* Font = GetQuickFont();
  const TDispMetrics* M = GetDispMetrics();
  const uint32_t Flags = CaptionTextFormat(FOptions, L.H, L.V);
  double R[4] = {double(L.Caption.Left), double(L.Caption.Top), double(L.Caption.Right), double(L.Caption.Bottom)};
  const bool Disabled = !GetEnabled() || HasOption(tbShowDisabled);
  if (Disabled && FStyle < FS_VectorTransparent && FStyle != FS_Glass) {
    TColorRef Dark, Light;
    ColorShadePairEx(FFace3D.Base, Dark, Light, 96, 60);
    double Lit[4] = {R[0] + M->ScaleF(1.0 / 3), R[1] + (M->IntScale + 1) / 2, R[2] + M->ScaleF(1.0 / 3),
                     R[3] + (M->IntScale + 1) / 2};
    // The light copy lies slightly down and to the right and must come first, so that the dark
    // text covers it and just an engraved edge remains.
    DrawQuickText(Surface, Font, Text, Lit, Flags, ToARGB(Light), 256);
    DrawQuickText(Surface, Font, Text, R, Flags, ToARGB(Dark), 256);
    return;
  }
  DrawQuickText(Surface, Font, Text, R, Flags, ToARGB(CaptionColor()), Disabled ? 100 : 256);
}

void TCustomQuickBtn::DrawPicture(const TRect& R) {
  TDIBmp* Pic = FPicture;
  auto* Canvas = QuickControls::QuickCanvasOf(this);
  TDIB* Surface = Canvas ? Canvas->GetDIB() : nullptr;
  if (!Pic || Pic->GetEmpty() || !Surface || R.Right <= R.Left || R.Bottom <= R.Top) return;
  const bool Enabled = GetEnabled();
  auto Cell = [&](int32_t Index) {
    TRect S = Pic->GetImageRect(Index);
    // The cell is cut to the target size, so a large image does not spill out of its place.
    S.Right = std::min(S.Right, S.Left + R.Width());
    S.Bottom = std::min(S.Bottom, S.Top + R.Height());
    return S;
  };
  const int32_t Normal = FILIndex;
  const int32_t State = GlyphIndexFor(FILIndex, FOffsets, Enabled, FDown, FPress.Hot);
  const bool DisabledImage = !Enabled && FOffsets.Disabled;
  // These cases need one image: no effect, an effect on colours alone, a separate disabled image,
  // or no down image to blend towards.
  if (FFXType == FX_None || FFXType == FX_Color || DisabledImage || !FOffsets.Down) {
    DrawDIBmpToSurface(Pic, Surface, R.Left, R.Top, Cell(State));
    return;
  }
  const int32_t Down = FILIndex + FOffsets.Down;
  if (FFXType == FX_Blend) {
    const int32_t Opacity = FEffect.Position / 48;
    if (Opacity >= 256) {
      DrawDIBmpToSurface(Pic, Surface, R.Left, R.Top, Cell(Down));
    } else if (Opacity <= 0) {
      DrawDIBmpToSurface(Pic, Surface, R.Left, R.Top, Cell(Normal));
    } else if (Pic->GetDrawMode() == dmAlphaBlend) {
      // Both images mixed by the opacity first, the result drawn by its alpha.
      const TRect N = Cell(Normal), D = Cell(Down);
      // A temporary 32-bit image the size of the normal cell; the normal image goes in at full
      // weight, then the down image over it.
      TDIBmp Mix(N.Width(), N.Height(), 32, true);
      Mix.SetDrawMode(dmAlphaBlend);
      AlphaBlendDIB(static_cast<const TDIBSurface&>(*Pic), Mix, 0, 0, N, 256);
      AlphaBlendDIB(static_cast<const TDIBSurface&>(*Pic), Mix, 0, 0, D, Opacity);
      DrawDIBmpToSurface(&Mix, Surface, R.Left, R.Top, Rect(0, 0, N.Width(), N.Height()));
    } else {
      DrawDIBmpToSurface(Pic, Surface, R.Left, R.Top, Cell(Normal));
      AlphaBlendDIB(*Pic, *Surface, R.Left, R.Top, Cell(Down), Opacity);
    }
    return;
  }
  // FX_HRasterBlend: the down image comes in row by row.
  DrawDIBmpToSurface(Pic, Surface, R.Left, R.Top, Cell(Normal));
  const TRect D = Cell(Down);
  const double P = FEffect.Position / double(FXFull);
  const int32_t H = std::max(Pic->GetHeight(), 1);
  for (int32_t Y = 0; Y < D.Height(); ++Y) {
    const double T = std::clamp((Y * 5.0 / (4.0 * H) - 1.5 * (1 - P) + 0.25) * std::numbers::pi, 0.0,
                                std::numbers::pi);
    // The sine is 0 at both ends of the range and 1 in the middle, where the weight peaks at 255
    // times P. At P 0 no row is drawn.
    const int32_t A = RoundInt((std::pow(3.0, std::sin(T)) - 1) * P / 2 * 255);
    if (A <= 0) continue;
    const TRect Row = Rect(D.Left, D.Top + Y, D.Right, D.Top + Y + 1);
    // 255 and more copy the row; below, the row is laid over by that weight.
    AlphaBlendDIB(static_cast<const TDIBSurface&>(*Pic), *Surface, R.Left, R.Top + Y, Row, A >= 255 ? 256 : A);
  }
}

void TCustomQuickBtn::Paint() {
  auto* Canvas = QuickControls::QuickCanvasOf(this);
  TDIB* Surface = Canvas ? Canvas->GetDIB() : nullptr;
  if (!Surface) return;
  TRect Rc;
  GetLocalClientRect(Rc);
  if (FStyle == FS_Bitmap) {
    if (HasOption(tbBorder)) PaintFrame(*Surface, Rc);
    // The bitmap style skips the layout: the picture starts at the top left of the remaining
    // rectangle, without caption or arrow.
    DrawPicture(Rc);
    return;
  }
  PaintFrame(*Surface, Rc);
  const TDispMetrics* M = GetDispMetrics();
  if (FDown && HasOption(tbShowPressed)) {
    // The pressed content moves down by half the scale, rounded up: 1 at scale 1 or 2, and 2 at
    // scale 3. Classic styles also move one pixel to the right.
    const int32_t Dy = (M->IntScale + 1) / 2;
    Rc = Rect(Rc.Left, Rc.Top + Dy, Rc.Right, Rc.Bottom + Dy);
    if (FStyle < FS_VectorTransparent) Rc = Rect(Rc.Left + 1, Rc.Top, Rc.Right + 1, Rc.Bottom);
  }
  TBtnLayout L = LayoutButton(Rc, FCell.Width, FCell.Height, FSpacing, FTextAlign);
  DrawPicture(L.Picture);
  // The arrow comes before the caption because it takes its room out of L.Caption.
  if (HasOption(tbDownArrow)) PaintArrow(*Surface, Rc, L.Caption);
  PaintCaption(*Surface, Rc, L);
}

int32_t TCustomQuickBtn::GetTextWidth() {
  int32_t W = 0, H = 0;
  GetQuickFont()->MeasureText(GetCaption(), W, H, 0x8000);
  return W;
}

// ---------------------------------------------------------------------------
// TQuickBtn

TQuickBtn::TQuickBtn(TComponent* AOwner) : TCustomQuickBtn(AOwner) {}

// The base class calls this override for its own changes too, so the value and caption follow
// mouse, keyboard and code alike. The event is asked even when the state stays the same, and a
// handler that leaves the text alone empties the caption.
void TQuickBtn::SetDown(bool Value) {
  TCustomQuickBtn::SetDown(Value);
  const int32_t V = FDown ? 1 : 0;
  if (V != FValue) FValue = V;
  if (OnGetText) {
    String Text;
    OnGetText(this, FValue, Text);
    SetCaption(Text);
  }
}

void TQuickBtn::Loaded() {
  TCustomQuickBtn::Loaded();
  // Loading need not pass through SetDown, so the caption for the starting value is asked for
  // here; the designer keeps the stored one.
  if (OnGetText && !(GetComponentState() & csDesigning)) {
    String Text;
    OnGetText(this, FValue, Text);
    SetCaption(Text);
  }
}

void TQuickBtn::Paint() {
  TCustomQuickBtn::Paint();
  // Runs last, so a handler draws on top of the finished button.
  if (OnPaint) OnPaint(this);
}
