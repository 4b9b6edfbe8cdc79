// The digital wheel's window-free rules: text, steps, typed digits, flags, the
// pressed background, the layout of text and arrows, and the dots of no value.
#include "DigiWheelRules.h"

#include <gtest/gtest.h>

namespace {

TEST(DigiWheelRules, TextAndSteps) {
  // The second argument is the value that stands for no value: -1 shows as the dots only when it
  // is that value, and with 0 there it prints as a number.
  EXPECT_EQ(DigiWheelText(-1, -1), String(L"\u22EF"));
  EXPECT_EQ(DigiWheelText(42, -1), String(L"42"));
  EXPECT_EQ(DigiWheelText(-1, 0), String(L"-1"));
  const struct {
    int32_t Value, D, Target;
  } Steps[] = {
      {10, 8, 11},  {10, 16, 12}, {10, 4, 11}, {10, -8, 9}, {10, -16, 8}, {10, -4, 9}, {10, 0, 10},
      {10, 1, 11},  {10, 80, 20}, {INT32_MAX, 8, INT32_MAX}, {INT32_MIN, -8, INT32_MIN},
      {0, INT32_MIN, -(1 << 28)},
  };
  // D counts eighths of a unit: 16 moves 10 to 12. A smaller motion still moves one whole unit, so
  // 1 and 4 both give 11. Results stop at the 32-bit ends instead of wrapping round.
  for (const auto& S : Steps) EXPECT_EQ(DigiStepTarget(S.Value, S.D), S.Target) << S.Value << " by " << S.D;
}

TEST(DigiWheelRules, TypedDigitsStayInsideThirtyTwoBits) {
  String T;
  for (wchar_t C : String(L"123456789012")) T = AddTypedDigit(T, C);
  EXPECT_EQ(T, String(L"1234567890")) << "ten digits at the most";
  const struct {
    const wchar_t* Typed;
    int32_t Value;
  } Cases[] = {{L"1", 1},          {L"12", 12},          {L"007", 7},       {L"2147483647", INT32_MAX},
               {L"2147483648", -5}, {L"9999999999", -5}, {L"", -5},         {L"12345678901", -5},
               {L"1a", -5}};
  // The fallback -5 comes back for empty text, a non-digit, more than ten digits, or ten digits
  // above INT32_MAX.
  for (const auto& C : Cases) EXPECT_EQ(TypedValue(C.Typed, -5), C.Value) << "'" << C.Typed << "'";
}

TEST(DigiWheelRules, FlagsAndPressedBackground) {
  const TVectorDigiOptions Upper = VectorDigiOption(vdVCenterUpper);
  // The lowest bits carry the alignment (0 left, 1 right, 2 centre); vdVCenterUpper replaces 0x18
  // with 0x20.
  EXPECT_EQ(DigiTextFlags(ttaRight, Upper), 0x8121u);
  EXPECT_EQ(DigiTextFlags(ttaCenter, Upper), 0x8122u);
  EXPECT_EQ(DigiTextFlags(ttaLeft, Upper), 0x8120u);
  EXPECT_EQ(DigiTextFlags(ttaRight, 0), 0x8119u);
  EXPECT_EQ(DigiTextFlags(ttaTop, 0), 0x8118u);
  // Dark text on a light box: lighter when pressed; light text: darker.
  EXPECT_EQ(DigiPressedBack(0x808080, 0x101010), 0x949494u);
  // Each channel shifts by itself: 0x80 + 0x14 = 0x94 above, 0x80 - 0x10 = 0x70 here. White has no
  // room left and stays at 0xFF.
  EXPECT_EQ(DigiPressedBack(0x808080, 0xF0F0F0), 0x707070u);
  EXPECT_EQ(DigiPressedBack(0xFFFFFF, 0), 0xFFFFFFu);
}

TEST(DigiWheelRules, TextAndArrowColumn) {
  const TRect B{0, 0, 60, 20};
  auto Same = [](const TFloatRect& A, TFloatRect E) {
    return A.Left == E.Left && A.Top == E.Top && A.Right == E.Right && A.Bottom == E.Bottom;
  };
  TDigiLayout L = DigiWheelLayout(B, VDWA_None, ttaRight, 9, 1, 3);
  EXPECT_TRUE(Same(L.Text, {3, 0, 57, 20}));
  L = DigiWheelLayout(B, VDWA_Default, ttaRight, 9, 1, 3);
  // The column ends 1 inside the box and is 9 wide: 60 - 1 = 59, 59 - 9 = 50. Text gets the rest.
  EXPECT_TRUE(Same(L.Column, {50, 1, 59, 19}));
  EXPECT_TRUE(Same(L.Text, {1, 0, 50, 20}));
  L = DigiWheelLayout(B, VDWA_Hollow, ttaCenter, 9, 2, 6);
  EXPECT_TRUE(Same(L.Column, {49, 2, 58, 18}));
  EXPECT_TRUE(Same(L.Text, {2, 0, 55, 20}));
  L = DigiWheelLayout(B, VDWA_Default, ttaLeft, 9, 1, 3);
  EXPECT_TRUE(Same(L.Column, {1, 1, 10, 19}));
  EXPECT_TRUE(Same(L.Text, {10, 0, 59, 20}));

  EXPECT_EQ(DigiArrowOffset(18, 0), 6);
  EXPECT_EQ(DigiArrowOffset(18, 1), 6 - 3);  // Nearest(2.7)
  // The full travel is rounded before it is scaled: 6 - 0.5 * 3 = 4.5.
  EXPECT_EQ(DigiArrowOffset(18, 0.5), 4.5);
}

TEST(DigiWheelRules, NullDots) {
  const TDigiDots D = DigiNullDots(50, 20);  // Q = 0.55, a step of Nearest(3.85) = 4
  EXPECT_DOUBLE_EQ(D.Q, 0.55);
  // Q is half a dot's width, and the dots run from right to left: 47.1, 43.1, 39.1.
  EXPECT_DOUBLE_EQ(D.Left[0] + 2 * D.Q, 50 - 1.25 - 0.55);
  EXPECT_DOUBLE_EQ(D.Left[0] - D.Left[1], 4);
  EXPECT_DOUBLE_EQ(D.Left[1] - D.Left[2], 4);
}

}  // namespace
