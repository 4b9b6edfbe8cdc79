/*
 * Shows an integer as text in a framed box and turns steps, typed digits and scaling into changes
 * of its own state. New values pass through SetValueEx into UpdateText, which builds the caption,
 * runs OnGetText and asks for a repaint; Paint later draws that stored caption and does not format
 * the number again. Paint works from back to front on the canvas bitmap: frame, arrows, then the
 * OnPaint handler, the three null dots or the caption. Typed digits gather in FTyped while the
 * wheel is pressed, and a change of the pressed state empties it.
 */
#include "VectorDigiWheel.h"

#include <cmath>
#include <numbers>

#include "DIBVector.h"
#include "QuickFont.h"

namespace {
// The cursor of the library's set that a digital wheel shows once loaded.
constexpr TCursor DigiWheelCursor = 209;
}  // namespace

TVectorDigiWheel::TVectorDigiWheel(TComponent* AOwner) : TCustomWheel(AOwner) {
  EnsureQuickFont();
  SetQuickOptions(GetQuickOptions() | qoNoFlicker | qoNoCanvasHandle);
  SetTransparent(true);
  FColor = TColor(-16777211);  // the system's window colour
  SetCursor(crSizeNS);
  // A wheel made in code and never loaded shows its value all the same.
  UpdateText();
}

void TVectorDigiWheel::SetNullValue(int32_t Value) {
  FNullValue = Value;
  UpdateText();
}

void TVectorDigiWheel::UpdateText() {
  String S = DigiWheelText(FValue, FNullValue);
  // The handler runs after the default text is made and before the caption is stored, so it has
  // the last word on what is shown.
  if (OnGetText) OnGetText(this, FValue, S);
  SetCaption(S);
  Invalidate();
}

void TVectorDigiWheel::SetValueEx(int32_t Value, bool Notify) {
  TCustomWheel::SetValueEx(Value, Notify);
  UpdateText();
}

void TVectorDigiWheel::SetPressed(bool Value) {
  // A repeated press returns here and so keeps the digits typed so far. With wwNoPress the state
  // cannot change in either direction.
  if (Value == FPressed || HasOption(wwNoPress)) return;
  TCustomWheel::SetPressed(Value);
  Invalidate();
  FTyped.clear();
}

void TVectorDigiWheel::StepBy(int32_t Steps) { SetValueEx(DigiStepTarget(FValue, Steps), true); }

void TVectorDigiWheel::Loaded() {
  TCustomWheel::Loaded();
  if (!(FComponentState & csDesigning)) SetCursor(DigiWheelCursor);
  FOptions |= WheelOption(wwIncMode);  // the upper and lower thirds step the value
  UpdateText();
}

void TVectorDigiWheel::ChangeScale(int M, int D) {
  // Multiplying before dividing keeps the integer precision: a gutter of 9 scaled by 144/96 gives
  // 1296/96 = 13, while 144/96 taken first would leave it at 9.
  if (M > 0 && D > 0) FArrowGutter = FArrowGutter * M / D;
  TCustomWheel::ChangeScale(M, D);
}

void TVectorDigiWheel::Dispatch(TMessage& Message) {
  switch (Message.Msg) {
    case CM_DIALOGCHAR: {
      const wchar_t C = wchar_t(Message.WParam);
      if (FPressed && C >= L'0' && C <= L'9') {
        FTyped = AddTypedDigit(FTyped, C);
        SetValueEx(TypedValue(FTyped, FDefaultValue), true);
        // The digit counts as handled and does not reach the base; digits typed while not pressed
        // do.
        Message.Result = 1;
        return;
      }
      break;
    }
    case CM_FONTCHANGED:
      // The base handles the new font first; the slant offset is read afterwards and moves both
      // text edges in Paint.
      TCustomWheel::Dispatch(Message);
      FTextOffset = EnsureQuickFont()->GetSlantOffset();
      return;
  }
  TCustomWheel::Dispatch(Message);
}

void TVectorDigiWheel::PaintArrows(TDIB& Surface, const TFloatRect& Column, TColorRef Back, float H) {
  const double Wc = Column.Right - Column.Left, Hc = Column.Bottom - Column.Top;
  if (Wc <= 0 || Hc <= 0) return;
  const double Off = DigiArrowOffset(Hc, H);
  // The middle of the pixel columns: a column from 0 to 9 gives 4.
  const float X = float(Column.Left + (Wc - 1) / 2);
  const uint32_t Colour = ColorAddSaturate(Back | 0xFF000000u, int16_t(-(30 + Nearest(H * 30.0))));
  constexpr float HalfPi = float(std::numbers::pi / 2);
  if (FArrowStyle == VDWA_Default) {
    const float Size = float(0.6 * Wc);
    DrawArrowGlyph(Surface, X, float(Column.Top + Off), Size, 1.0f, 2.0f / 3 * H, HalfPi, Colour, 0);
    DrawArrowGlyph(Surface, X, float(Column.Bottom - 1 - Off), Size, 1.0f, 2.0f / 3 * H, -HalfPi, Colour, 0);
  } else if (FArrowStyle == VDWA_Hollow) {
    // Sideways at rest, up and down when fully highlighted.
    const TDispMetrics* M = GetDispMetrics();
    // With LWF 2 the line goes from 1.2 at rest to 2 at full highlight; 0.8 is the floor for thin
    // displays.
    const float Line = std::max(0.8f, (M ? M->LWF : 1.0f) * (0.4f * H + 0.6f));
    const float Size = float(0.4 * Wc);
    DrawArrowGlyph(Surface, X, float(Column.Top + Off), Size, 1.0f, Line, HalfPi * H, Colour, 1);
    DrawArrowGlyph(Surface, X, float(Column.Bottom - 1 - Off), Size, 1.0f, Line, HalfPi * H + 2 * HalfPi, Colour, 1);
  }
}

void TVectorDigiWheel::Paint() {
  auto* Canvas = QuickControls::QuickCanvasOf(this);
  TDIB* S = Canvas ? Canvas->GetDIB() : nullptr;
  if (!S) return;
  const TRect B{0, 0, FWidth, FHeight};
  const uint32_t Flags = DigiTextFlags(FTextAlign, FVectorOptions);
  TQuickFont* Font = EnsureQuickFont();
  const TColorRef Text = Font->GetColor() == TColor(-1) ? 0 : ColorToRGB(Font->GetColor());
  TColorRef Back = ColorToRGB(FColor);
  if (FPressed) Back = DigiPressedBack(Back, Text);
  const float H = FHighlightLevel;

  if (FStyle != VDWS_Transparent) {
    TFrameDesc D;
    D.Color = Back | 0xFF000000u;
    D.ExtraColor = ColorToRGB(GetParentQuickColor()) | 0xFF000000u;
    D.Amount = FStyle == VDWS_Default ? H : 0;
    D.Rect = {0, 0, float(FWidth), float(FHeight)};
    D.Corners = FCorners;
    D.Style = FS_DigiWheel;
    D.BorderEx = FBorderStyleEx;
    D.Metrics = GetDispMetrics();
    RenderFrameStyle(D, *S);
  }

  const TDispMetrics* M = GetDispMetrics();
  const int32_t Lw = M ? M->LW : 1;
  const int32_t Pad = M ? M->ScaleRound(3) : 3;
  const TDigiLayout L = DigiWheelLayout(B, FArrowStyle, FTextAlign, FArrowGutter, Lw, Pad);
  if (FArrowStyle != VDWA_None) PaintArrows(*S, L.Column, Back, H);

  // The text slides inward with the highlight, by 0.8 pixels at most when LWF is 2; right-aligned
  // text moves left instead.
  double Shift = H > 0 ? (M ? M->LWF : 1.0) * 0.4 * H : 0;
  if (FTextAlign == ttaRight) Shift = -Shift;
  double R[4] = {L.Text.Left + FTextOffset + Shift, L.Text.Top, L.Text.Right + FTextOffset + Shift, L.Text.Bottom};
  // A handler replaces the null dots as well as the caption, and gets the rectangle with slant and
  // slide already added.
  if (OnPaint) {
    OnPaint(this, R);
    return;
  }
  if (FValue == FNullValue) {
    // Three dots at the right, whatever the alignment.
    const TDigiDots Dots = DigiNullDots(R[2], Font->GetHeight());
    const double Middle = (R[1] + R[3]) / 2;
    for (double Left : Dots.Left)
      FillRectSubpixel(*S, {float(Left), float(Middle - Dots.Q), float(Left + 2 * Dots.Q), float(Middle + Dots.Q)},
                       SwapRedBlue(Text) | 0xFF000000u, 0x94, 0);
    return;
  }
  DrawQuickText(*S, Font, GetCaption(), R, Flags, SwapRedBlue(Text) | 0xFF000000u, 0x110);
}
