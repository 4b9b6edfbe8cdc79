/*
 * Holds the digit wheel's arithmetic: stepping and typing values, and placing its text, arrow
 * column and dots. The functions keep no state, so the caller passes in the typed text and the
 * measurements each time.
 */
#include "DigiWheelRules.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "WheelRules.h"

String DigiWheelText(int32_t Value, int32_t NullValue) {
  return Value == NullValue ? String(1, DigiNullChar) : IntToStr(Value);
}

int32_t DigiStepTarget(int32_t Value, int32_t D) {
  if (D == 0) return Value;
  // An eighth of the distance, but at least 1: D = -20 moves 10 to 8, and D = 3 moves it to 11.
  const int64_t Step = std::max<int64_t>(std::llabs(int64_t(D)) >> 3, 1);
  return SaturateValue(int64_t(Value) + (D > 0 ? Step : -Step));
}

String AddTypedDigit(const String& Typed, wchar_t C) {
  return Typed.size() < MaxTypedDigits ? Typed + C : Typed;
}

// Falls back to DefaultValue for empty or overlong text, a character that is not a digit, or a
// number above INT32_MAX.
int32_t TypedValue(const String& Typed, int32_t DefaultValue) {
  if (Typed.empty() || Typed.size() > MaxTypedDigits) return DefaultValue;
  int64_t V = 0;
  for (wchar_t C : Typed) {
    if (C < L'0' || C > L'9') return DefaultValue;
    V = V * 10 + (C - L'0');
  }
  return V > INT32_MAX ? DefaultValue : int32_t(V);
}

uint32_t DigiTextFlags(TTextAlign Align, TVectorDigiOptions Options) {
  uint32_t F = (Options & VectorDigiOption(vdVCenterUpper)) ? 0x8120 : 0x8118;
  if (Align == ttaRight) F += 1;
  else if (Align == ttaCenter) F += 2;
  return F;
}

TColorRef DigiPressedBack(TColorRef Back, TColorRef Text) {
  // Moves the background away from the text's brightness: lighter under darker text, otherwise
  // darker, also when both are equal.
  return ColorAddSaturate(Back, ColorLuminance(Text) < ColorLuminance(Back) ? 20 : -16);
}

TDigiLayout DigiWheelLayout(const TRect& B, TVectorDigiWheelArrowStyle Arrows, TTextAlign Align, int32_t Gutter,
                            int32_t Lw, int32_t Pad) {
  TDigiLayout L{};
  L.Text = {float(B.Left), float(B.Top), float(B.Right), float(B.Bottom)};
  if (Arrows == VDWA_None) {
    L.Text.Left += Pad;
    L.Text.Right -= Pad;
    // Without arrows the column is an empty rectangle at the text's right edge.
    L.Column = {L.Text.Right, L.Text.Top, L.Text.Right, L.Text.Top};
    return L;
  }
  const TFloatRect Inner{float(B.Left + Lw), float(B.Top + Lw), float(B.Right - Lw), float(B.Bottom - Lw)};
  if (Align == ttaLeft) {
    L.Column = {Inner.Left, Inner.Top, Inner.Left + Gutter, Inner.Bottom};
    L.Text.Left = L.Column.Right;
    L.Text.Right = Inner.Right;
  } else {
    L.Column = {Inner.Right - Gutter, Inner.Top, Inner.Right, Inner.Bottom};
    // With B from 0 to 100, Lw 1 and Gutter 10 the column spans 89 to 99 and the text ends at 89;
    // centred text may reach Pad further, into the column.
    L.Text.Right = L.Column.Left + (Align == ttaCenter ? Pad : 0);
    L.Text.Left = Inner.Left;
  }
  return L;
}

double DigiArrowOffset(double ColumnHeight, double H) {
  return double(Nearest(ColumnHeight / 3)) - H * double(Nearest(ColumnHeight * 0.15));
}

TDigiDots DigiNullDots(double Right, double FontHeight) {
  TDigiDots D{};
  D.Q = FontHeight * 0.0275;
  const double Step = double(Nearest(7 * D.Q));
  // The first dot ends 1.25 pixels and one half-size short of the right edge.
  const double FirstRight = Right - 1.25 - D.Q;
  // Dots run from right to left in whole-pixel steps. For Right 100 and FontHeight 40, Q is 1.1
  // and Step 8, so the left edges are 95.45, 87.45 and 79.45.
  for (int I = 0; I < 3; ++I) D.Left[I] = FirstRight - 2 * D.Q - I * Step;
  return D;
}
