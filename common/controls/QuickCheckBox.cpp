/*
 * Turns a two-state button into a check box, paints its mark as shaded discs or a flat box, and
 * runs caption-bar commands on the owning form. Size and scale changes pass through CalcCheckSize,
 * which recomputes the square cell and repaints. Paint recomputes the cell again before
 * DrawPicture draws it from the button's effect position, so checking can animate without a
 * picture strip. System buttons run their command before the ordinary click handling, and that
 * command may destroy the button.
 */
#include "QuickCheckBox.h"

#include <algorithm>
#include <cmath>

#include "BaseUtils.h"
#include "DIBBlits.h"
#include "VectorRenderer.h"
#include "WPControl.h"

namespace {

// Halves go to the even neighbour under the default rounding mode: 2.5 gives 2, 3.5 gives 4.
int32_t RoundEven(double V) { return int32_t(std::nearbyint(V)); }
// The renderer's colour: the control colour with the opacity (0..1) in the top byte.
uint32_t WithAlpha(TColorRef C, double Opacity) {
  // An opacity of 0.8 gives 204, so the top byte is 0xCC; the clamp stops larger values from
  // overflowing it.
  return (C & 0xFFFFFF) | uint32_t(std::clamp(RoundEven(Opacity * 255), 0, 255)) << 24;
}
// Luminance on 0..1 from the channel weights 0.299, 0.587 and 0.114 per 256.
double Luminance01(TColorRef C) {
  // Red is the low byte. White gives 255 / 256, just under 1.
  return (0.299 * (C & 0xFF) + 0.587 * (C >> 8 & 0xFF) + 0.114 * (C >> 16 & 0xFF)) / 256;
}

}  // namespace

// ---------------------------------------------------------------------------
// TQuickCheckBox

TQuickCheckBox::TQuickCheckBox(TComponent* AOwner) : TCustomQuickBtn(AOwner) {
  SetStyle(FS_Plain);
  SetTextAlign(ttaBitmapRight);
  SetSpacing(4);
  SetPopupAlign(Popup_Normal);
}

void TQuickCheckBox::SetDown(bool Value) {
  TCustomQuickBtn::SetDown(Value);
  // Reads FDown back instead of using Value, so the selector follows the state the base ended up
  // with.
  FValue = FDown ? 1 : 0;
  if (OnGetText) {
    String Text;
    OnGetText(this, FValue, Text);
    SetCaption(Text);
  }
}

// ---------------------------------------------------------------------------
// TVectorCheckBox

int32_t CheckCellSize(int32_t CheckSize, int32_t LineHeight, int32_t Height) {
  // An explicit size is not limited by the height. Automatically, a line height of 13 becomes 20
  // in a height of 80, and 10 in a height of 10.
  if (CheckSize != 0) return CheckSize;
  int32_t S = LineHeight;
  if (S <= Height / 4) S = Height / 4;
  if (S > Height) S = Height;
  return S;
}

TVectorCheckBox::TVectorCheckBox(TComponent* AOwner) : TQuickCheckBox(AOwner) {
  FStyle = FS_VectorTransparent;
  SetOptions(GetOptions() | BtnOption(tbTransparent));
  SetTransparent(true);
  SetCheckStyle(VCS_RoundLed);
  CalcCheckSize();
}

void TVectorCheckBox::SetCheckSize(int32_t Value) {
  FCheckSize = Value;
  CalcCheckSize();
}

void TVectorCheckBox::SetCheckStyle(TVectorCheckBoxCheckStyle Value) {
  FCheckStyle = Value;
  Invalidate();
}
void TVectorCheckBox::SetCheckOffColor(TColor Value) {
  FCheckOffColor = Value;
  Invalidate();
}
void TVectorCheckBox::SetCheckOnColor(TColor Value) {
  FCheckOnColor = Value;
  Invalidate();
}
void TVectorCheckBox::SetCheckGlossColor(TColor Value) {
  FCheckGlossColor = Value;
  Invalidate();
}

void TVectorCheckBox::CalcCheckSize() {
  ApplyCheckCell();
  Invalidate();
}

void TVectorCheckBox::ApplyCheckCell() {
  // The font is measured only for an automatic size (FCheckSize 0).
  const int32_t S = CheckCellSize(FCheckSize, FCheckSize ? 0 : GetQuickFont()->TextHeight(1.0f), FHeight);
  FCell = TCellSize{S, S};
}

void TVectorCheckBox::Paint() {
  // The button's picture handling knows no picture here and would empty the cell.
  ApplyCheckCell();
  TQuickCheckBox::Paint();
}

void TVectorCheckBox::Loaded() {
  // No picture strip: an own glyph would only take the cell.
  delete FGlyph;
  FGlyph = nullptr;
  if (!FPictureShared) FPicture = nullptr;
  TQuickCheckBox::Loaded();
  CalcCheckSize();
}

void TVectorCheckBox::ChangeScale(int M, int D) {
  TQuickCheckBox::ChangeScale(M, D);
  // Zero stays zero, so an automatic size stays automatic. The division truncates: 15 * 120 / 96
  // gives 18.
  if (D != 0) FCheckSize = FCheckSize * M / D;
  CalcCheckSize();
}

TColorRef TVectorCheckBox::BodyColor(int32_t Position) const {
  // Dividing by 48 maps 0..12288 to a blend weight of 0..256; position 6144 gives 128, an even
  // mix.
  return BlendColors(ColorToRGB(FCheckOnColor), ColorToRGB(FCheckOffColor), Position / 48) & 0xFFFFFF;
}

void TVectorCheckBox::DrawPicture(const TRect& R) {
  auto* Canvas = QuickControls::QuickCanvasOf(this);
  TDIB* S = Canvas ? Canvas->GetDIB() : nullptr;
  if (!S || R.Right <= R.Left || R.Bottom <= R.Top) return;
  IVectorRenderer* V = SurfaceRenderer(*S);
  // The clamp keeps P within 0..1 and the blend weights derived from Pos in range.
  const int32_t Pos = std::clamp(FEffect.Position, 0, FXFull);
  const double P = Pos / double(FXFull);
  const TColorRef B = BodyColor(Pos);
  const TDispMetrics* M = GetDispMetrics();
  const double Px = M ? M->W : 1.0;
  const int32_t Cell = std::min(R.Width(), R.Height());
  const double Cx = R.Left + R.Width() / 2.0, Cy = R.Top + R.Height() / 2.0;
  V->SetNoLine();
  auto Disc = [&](double X, double Y, double Rx, double Ry, TColorRef C, double Opacity) {
    // Insets can use up a tiny box: with Body 2 and Px 1, Small is 0.9 - 1, and that disc is
    // skipped.
    if (Rx <= 0 || Ry <= 0) return;
    V->SetFillColor(WithAlpha(C, Opacity));
    V->ResetPath();
    V->AddEllipse(X, Y, Rx, Ry, 0);
    V->DrawPath(vdFill);
  };
  if (FCheckStyle == VCS_RoundLed || FCheckStyle == VCS_RoundLed2) {
    const double Rr = R.Height() / 2.0;
    // The ring is about a seventh of the height, at least 2 and at most 3 * Px: with Px 1, a
    // height of 40 gives 6, cut to 3, leaving a body radius of 17.
    const double W = std::min<double>(std::max(2, RoundEven(Rr * 2 / 7)), 3 * Px);
    const double Body = Rr - W;
    Disc(Cx, Cy, Rr, Rr, ColorAddSaturate(B, -176), 0.8);
    Disc(Cx, Cy, Body, Body, ColorAddSaturate(B, -8), 1.0);
    // The white rim: a band just inside the body's edge.
    V->SetOutlineBand(0, std::max(1.0, Px));
    V->SetLineColor(WithAlpha(0xFFFFFF, 0.3));
    V->ResetPath();
    V->AddEllipse(Cx, Cy, Body, Body, 0);
    V->DrawPath(vdOutline);
    V->SetNoLine();
    if (FCheckStyle == VCS_RoundLed) {
      const TColorRef Off = ColorToRGB(FCheckOffColor) & 0xFFFFFF;
      // The lift equals the off colour's own luminance: a grey of 64 per channel yields an amount
      // of 64.
      const TColorRef L = ColorAddSaturate(Off, int16_t(RoundEven(Luminance01(Off) * 256)));
      const TColorRef G = BlendColors(ColorToRGB(FCheckGlossColor), L, Pos / 48) & 0xFFFFFF;
      // Two gloss ellipses in the upper part of the body, from the body colour
      // toward the gloss colour.
      const double Gx = Body * 0.7, Gy = Cy - Body * 0.3;
      Disc(Cx, Gy, Gx, Gx * 0.95, BlendColors(G, B, 128) & 0xFFFFFF, 0.5);
      Disc(Cx, Gy, Gx * 0.78, Gx * 0.78 * 0.95, G, 0.5);
    } else {
      // The highlight amount runs from 64 unchecked to 224 checked.
      const TColorRef Hi = ColorAddSaturate(B, int16_t(RoundEven(P * 160) + 64));
      Disc(Cx, Cy - Body * 0.25, Body * 0.75, Body * 0.75 * 0.95, BlendColors(Hi, B, 160) & 0xFFFFFF, 0.6);
      const double Small = Body * 0.45 - std::max(1.0, Body / 7) * Px;
      Disc(Cx, Cy - Body * 0.4, Small, Small * 0.95, Hi, 0.5);
    }
    return;
  }
  // The flat boxes grow a little as they check.
  const double Grow = P * RoundEven(0.8 * Px);
  // The box starts at the top left of R, whereas the LED styles are centred in it.
  const double L = R.Left - Grow, T = R.Top - Grow, Rt = R.Left + Cell + Grow, Bt = R.Top + Cell + Grow;
  // W runs from 64 to 256, so the fill opacity goes from a quarter to full.
  const int32_t W = RoundEven(P * 192 + 64);
  const double Pen = std::max(0.1 * Cell, 1.2);
  const double Rc = FCheckStyle == VCS_FlatRound ? (Rt - L) / 4 : 0;
  V->ResetPath();
  V->MoveTo(L + Rc, T);
  V->LineTo(Rt - Rc, T);
  if (Rc > 0) V->QuadTo(Rt, T, Rt, T + Rc);
  V->LineTo(Rt, Bt - Rc);
  if (Rc > 0) V->QuadTo(Rt, Bt, Rt - Rc, Bt);
  V->LineTo(L + Rc, Bt);
  if (Rc > 0) V->QuadTo(L, Bt, L, Bt - Rc);
  V->LineTo(L, T + Rc);
  if (Rc > 0) V->QuadTo(L, T, L + Rc, T);
  V->ClosePath();
  const TColorRef Fill = BlendColors(ColorToRGB(FCheckOffColor), ColorToRGB(FCheckOnColor), W) & 0xFFFFFF;
  V->SetFillColor(WithAlpha(Fill, W / 256.0));
  V->SetLineColor(WithAlpha(ColorAddSaturate(Fill, -48), 1.0));
  V->SetOutlineBand(0, Pen);
  V->DrawPath(vdFillOutline);
  V->SetNoLine();
  // The dot stays clear of the pen: a checked cell of 20 with Px 1 has Pen 2 and Grow 1, giving
  // (20 - 10 - 2) / 2 + 0.5 = 4.5.
  const double Radius = (Cell - 5 * Pen - 2 * Grow) / 2 * (0.8 + 0.2 * P) + 0.5;
  if (P > 0) Disc((L + Rt) / 2, (T + Bt) / 2, Radius, Radius, ColorToRGB(FCheckOnColor) & 0xFFFFFF, P);
}

// ---------------------------------------------------------------------------
// TSysBtn

TSysBtn::TSysBtn(TComponent* AOwner) : TQuickBtn(AOwner) {
  SetOptions2(GetOptions2() & ~(1u << tbStayDown));
  SetSysCommand(scSystemMenu);
}

TSysBtn::~TSysBtn() {
  // FGone points into the stack frame of the running handler, which reads the flag once the
  // command returns.
  if (FGone) *FGone = true;
}

void TSysBtn::SetSysCommand(TSysCommand Value) {
  FSysCommand = Value;
  // Double clicks are enabled only for the system menu command, the one DblClick acts on.
  if (Value == scSystemMenu)
    SetControlStyle(GetControlStyle() | csDoubleClicks);
  else
    SetControlStyle(GetControlStyle() & ~csDoubleClicks);
}

TCustomForm* TSysBtn::OwnerForm() const { return dynamic_cast<TCustomForm*>(GetOwner()); }

void TSysBtn::ExecuteSysCommand() {
  TCustomForm* F = OwnerForm();
  if (!F) return;
  auto* W = dynamic_cast<TCustomWPForm*>(F);
  switch (FSysCommand) {
    case scNone:
    case scSystemMenu: break;
    case scMinimize:
      // Only our own top-level forms: inside a host the application is not the host's.
      if (F->GetOwner() == &Application) Application.Minimize();
      break;
    case scMaximize:
      if (W) W->SetMaximized(!W->GetMaximized());
      break;
    case scCaptionize:
      if (W) W->SetCaptionizedEx(!W->GetCaptionized(), true);
      break;
    case scHelp:
      // Posted, not sent, so the click finishes before the form enters help mode.
      if (F->HandleAllocated()) PostMessageW(F->GetHandle(), WM_SYSCOMMAND, SC_CONTEXTHELP, 0);
      break;
    case scClose: F->Close(); break;
    case scModalOk: F->SetModalResult(mrOk); break;
  }
}

void TSysBtn::Click() {
  bool Gone = false;
  FGone = &Gone;
  ExecuteSysCommand();
  // After destruction not even FGone may be written. Otherwise it is cleared before the local flag
  // goes out of scope.
  if (Gone) return;
  FGone = nullptr;
  TQuickBtn::Click();
}

void TSysBtn::DblClick() {
  TQuickBtn::DblClick();
  if (FSysCommand == scSystemMenu)
    if (TCustomForm* F = OwnerForm()) F->Close();
}

void TSysBtn::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
  bool Gone = false;
  FGone = &Gone;
  // The right button toggles the caption state too, but passes false where the left click passes
  // true.
  if (Button == mbRight && FSysCommand == scCaptionize)
    if (auto* W = dynamic_cast<TCustomWPForm*>(OwnerForm())) W->SetCaptionizedEx(!W->GetCaptionized(), false);
  if (!Gone) TQuickBtn::MouseUp(Button, Shift, X, Y);
  if (Gone) return;
  FGone = nullptr;
  // The form has moved under the pointer: the hover follows where it now is.
  if (FSysCommand == scMaximize || FSysCommand == scCaptionize) {
    const TPoint P = ScreenToClient(Mouse.GetCursorPos());
    // The far edges are exclusive: X equal to FWidth is already outside.
    SetHot(P.X >= 0 && P.Y >= 0 && P.X < FWidth && P.Y < FHeight);
    RestartFX();
  }
}
