/*
 * Paints a title bar and ties it to its owner form through one focus level. UpdateColors turns the
 * form's activation into 1 or 0 and hands it to SetFocusLevelF, which blends colours or, with
 * CS_Sober, sets the opacity; Paint then draws from the results. The constructor links the bar to
 * an owning TUnpaintedWPForm and the destructor undoes the link. A left press starts a drag: a
 * vector form takes it over itself, while for other owners the press point and moving flag, shared
 * by the whole module, let MouseMove shift the form.
 */
#include "NewCaption.h"

#include <cmath>
#include <cstdlib>

#include "AnimTimers.h"
#include "BaseUtils.h"
#include "QuickFont.h"
#include "QuickFrames.h"

namespace {

// The set top bit marks a system colour index instead of an RGB value, so index 2 becomes
// 0x80000002. Such a value has to pass through ColorToRGB before it can be blended.
constexpr TColor SystemColour(int Index) { return static_cast<TColor>(0x80000000u | unsigned(Index)); }

// One caption drag at a time, on the window thread.
TPoint CaptionDragStart{};
// Set once the pointer has passed the drag threshold, and kept so that later small moves still
// shift the form.
bool CaptionMoving = false;

int32_t RoundEven(double V) { return int32_t(std::nearbyint(V)); }

}  // namespace

TNewCaption::TNewCaption(TComponent* AOwner)
    : TQuickCustomControl(AOwner),
      FActiveColor(SystemColour(COLOR_ACTIVECAPTION)),
      FInactiveColor(SystemColour(COLOR_INACTIVECAPTION)),
      FTextActiveColor(SystemColour(COLOR_CAPTIONTEXT)),
      FTextInactiveColor(SystemColour(COLOR_INACTIVECAPTIONTEXT)) {
  EnsureQuickFont();
  FControlStyle |= csAcceptsControls;
  SetQuickOptions(GetQuickOptions() | qoNoFlicker | qoNoCanvasHandle);
  SetHeight(20);
  SetAlign(alTop);
  UpdateColors();
  // The form's text is copied once here; a later change comes in through CaptionTextChanged.
  if (TCustomForm* F = OwnerForm()) SetText(F->GetText());
  if (auto* W = dynamic_cast<TUnpaintedWPForm*>(GetOwner())) W->SetCaption(this);
}

TNewCaption::~TNewCaption() {
  AnimTimers::Remove(this);
  // The link is cleared only while the form still names this bar, so a caption registered later
  // keeps its place.
  if (auto* W = dynamic_cast<TUnpaintedWPForm*>(GetOwner()))
    if (W->GetCaption() == static_cast<INewCaptionLink*>(this)) W->SetCaption(nullptr);
}

TCustomForm* TNewCaption::OwnerForm() const { return dynamic_cast<TCustomForm*>(GetOwner()); }

void TNewCaption::SetActiveColor(TColor Value) {
  FActiveColor = Value;
  UpdateColors();
}
void TNewCaption::SetInactiveColor(TColor Value) {
  FInactiveColor = Value;
  UpdateColors();
}
void TNewCaption::SetTextActiveColor(TColor Value) {
  FTextActiveColor = Value;
  UpdateColors();
}
void TNewCaption::SetTextInactiveColor(TColor Value) {
  FTextInactiveColor = Value;
  UpdateColors();
}

void TNewCaption::SetTextLeft(int Value) {
  if (FTextLeft == Value) return;
  FTextLeft = Value;
  Invalidate();
}

void TNewCaption::SetTextTop(int Value) {
  if (FTextTop == Value) return;
  FTextTop = Value;
  Invalidate();
}

void TNewCaption::SetStyle(TNewCaptionStyle Value) {
  FStyle = Value;
  SetTransparent(Value == CS_Sober);
  // Both bar colours are overwritten with the form's colour, so what was set before does not come
  // back with another style.
  if (Value == CS_Sober)
    if (auto* W = dynamic_cast<TUnpaintedWPForm*>(GetOwner())) FActiveColor = FInactiveColor = W->GetColor();
}

void TNewCaption::SetFontColor(TColor Value) {
  TQuickFont* Q = EnsureQuickFont();
  if (Q->GetColor() != Value) Q->SetColor(Value);
}

void TNewCaption::UpdateColors() {
  if (FStyle != CS_Sober) {
    TCustomForm* F = OwnerForm();
    // Without an owner form the bar counts as inactive. Levels between 0 and 1 can only come from
    // callers of SetFocusLevelF.
    SetFocusLevelF(F && F->GetActive() ? 1.0f : 0.0f);
  } else {
    SetFontColor(FTextActiveColor);
  }
}

void TNewCaption::SetFocusLevelF(float Level) {
  FFocusLevel = Level;
  if (FStyle != CS_Sober) {
    // The level becomes a weight in 256ths: 0.5 gives 128 and 1 gives 256.
    const int T = RoundEven(Level * 256.0);
    // CS_Normal is the one style whose background Paint fills with FColor, so the others blend
    // just the text colour.
    if (FStyle == CS_Normal)
      SetColor(TColor(BlendColors(ColorToRGB(FActiveColor), ColorToRGB(FInactiveColor), T) & 0xFFFFFF));
    SetFontColor(TColor(BlendColors(ColorToRGB(FTextActiveColor), ColorToRGB(FTextInactiveColor), T) & 0xFFFFFF));
  } else {
    // Read before SetOpacity changes it. Level 0 gives opacity 128, 0.5 gives 192 and 1 gives 256,
    // which counts as opaque; a negative level acts like its positive.
    const bool WasOpaque = GetOpacity() >= 256;
    SetOpacity(RoundEven(std::fabs(Level) * 128) + 128);
    // A bar that turns translucent hides nothing behind it any more (nor the
    // reverse): the painting parent's list is built anew at its next paint.
    if (WasOpaque != (GetOpacity() >= 256) && GetParent()) QuickControls::ClearPendingPaint(GetParent());
  }
  // With CS_Sober and NC_NoTextAnim nothing that Paint draws depends on the level.
  if (!(FStyle == CS_Sober && (FOptions & NC_NoTextAnim))) Invalidate();
}

void TNewCaption::Paint() {
  auto* Q = QuickControls::QuickCanvasOf(this);
  TDIB* D = Q ? Q->GetDIB() : nullptr;
  if (D && FStyle != CS_OwnerDraw) {
    TQuickFont* Font = EnsureQuickFont();
    double R[4];
    if (FStyle == CS_Normal) {
      FillSurfaceRect(*D, SurfaceGetClip(*D), SwapRedBlue(ColorToRGB(FColor)) | 0xFF000000u, 256);
      R[0] = FTextLeft, R[1] = FTextTop, R[2] = FWidth - FTextRightGap, R[3] = (FTextTop + FHeight) | 1;
    } else {
      R[0] = FTextLeft, R[1] = FTextTop, R[2] = FWidth - FTextRightGap, R[3] = FTextTop + FHeight;
      if (!(FOptions & NC_NoTextAnim)) {
        // An inactive bar's text sits further left.
        const double Shift = (FFocusLevel - 1) * Font->GetHeight() * 3 / 22;
        R[0] += Shift, R[2] += Shift;
      }
    }
    DrawQuickText(*D, Font, GetText(), R, 0x8058, SwapRedBlue(ColorToRGB(Font->GetColor())) | 0xFF000000u, 272);
  }
  // The event runs after the bar's own drawing, and for CS_OwnerDraw it is the whole of it.
  if (OnPaint) OnPaint(this);
}

void TNewCaption::BeginCaptionDrag(int X, int Y) {
  CaptionDragStart = {X, Y};
  CaptionMoving = false;
}

void TNewCaption::CaptionMouseMove(TCustomForm* Form, TWinControl* Source, TShiftState Shift, int X, int Y) {
  // A drag goes on only while the left button is down and the source window holds the mouse
  // capture. A maximised or minimised form is left where it is.
  if (!Form || !(Shift & ssLeft) || !Source->HandleAllocated() || GetCapture() != Source->GetHandle() ||
      Form->GetWindowState() != wsNormal)
    return;
  const int DX = X - CaptionDragStart.X, DY = Y - CaptionDragStart.Y;
  if (!CaptionMoving) {
    // Reaching the threshold on one axis is enough. The whole distance since the press is then
    // applied at once, not just the part beyond the threshold.
    if (std::abs(DX) < FormDragThreshold && std::abs(DY) < FormDragThreshold) return;
    CaptionMoving = true;
  }
  // The bar moves with the form, so the press point stays where the pointer was.
  TPoint P{Form->GetLeft() + DX, Form->GetTop() + DY};
  if (auto* W = dynamic_cast<TCustomWPForm*>(Form)) P = W->SnapPosition(P);
  Form->SetBounds(P.X, P.Y, Form->GetWidth(), Form->GetHeight());
}

void TNewCaption::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
  // The second press of a double click starts no drag, as DblClick may be about to maximise the
  // form.
  if (FEasyMove && Button == mbLeft && !(Shift & ssDouble)) {
    if (auto* V = dynamic_cast<TVectorForm*>(GetOwner()))
      V->BeginDrag(this, Shift, X, Y, 0);
    else
      BeginCaptionDrag(X, Y);
  }
  TQuickCustomControl::MouseDown(Button, Shift, X, Y);
}

void TNewCaption::MouseMove(TShiftState Shift, int X, int Y) {
  if (FEasyMove && !dynamic_cast<TVectorForm*>(GetOwner())) CaptionMouseMove(OwnerForm(), this, Shift, X, Y);
  TQuickCustomControl::MouseMove(Shift, X, Y);
}

void TNewCaption::DblClick() {
  if (auto* W = dynamic_cast<TCustomWPForm*>(GetOwner()))
    if (W->GetMinMax().Right >= 8192 && W->GetMinMax().Bottom >= 8192) W->SetMaximized(!W->GetMaximized());
  TQuickCustomControl::DblClick();
}

void TNewCaption::DoGesture(const TGestureEventInfo& E, bool& Handled) {
  if (auto* V = dynamic_cast<TVectorForm*>(GetOwner())) {
    TGestureEventInfo G = E;
    // The form handles the gesture as its own, so it gets a copy whose points are converted from
    // the bar's coordinates to the form's.
    G.Location = QuickControls::ConvertClientPoint(V, this, E.Location);
    if (E.GestureID == igiPressAndTap) G.TapLocation = QuickControls::ConvertClientPoint(V, this, E.TapLocation);
    V->Gesture(G, Handled);
    return;
  }
  TQuickCustomControl::DoGesture(E, Handled);
}

void TNewCaption::Loaded() {
  TQuickCustomControl::Loaded();
  TQuickFont* Q = EnsureQuickFont();
  // A name loaded with the form is kept.
  if (Q->GetName().empty()) Q->SetName("P_TitleBar");
  UpdateColors();
  GetTouch()->SetInteractiveGestures(igPan | igTwoFingerTap);
  GetTouch()->SetInteractiveGestureOptions(0);
  GetTouch()->SetParentTabletOptions(false);
  GetTouch()->SetTabletOptions(toPressAndHold);
}

void TNewCaption::ChangeScale(int M, int D) {
  if (D != 0) {
    // Whole-number scaling that drops the fraction: 20 at 120/96 gives 25, and 5 gives 6. A zero D
    // skips it to avoid the division.
    FTextLeft = FTextLeft * M / D;
    FTextTop = FTextTop * M / D;
    FTextRightGap = FTextRightGap * M / D;
  }
  TQuickCustomControl::ChangeScale(M, D);
}

void TNewCaption::Dispatch(TMessage& M) {
  switch (M.Msg) {
    case WM_CAPTURECHANGED:
      // A lost release ends the caption's own drag.
      CaptionMoving = false;
      break;
    case CM_TEXTCHANGED:
      // The base handles the message first and the case returns, so it is not dispatched twice.
      // Only the text strip, widened by one pixel on both sides, is then repainted.
      TQuickCustomControl::Dispatch(M);
      if (FParent && FParent->GetVisible() && FVisible)
        InvalidateClientRect(Rect(FTextLeft - 1, 0, FWidth - FTextRightGap + 1, FHeight));
      return;
  }
  TQuickCustomControl::Dispatch(M);
}
