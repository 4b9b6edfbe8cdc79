// TVectorDigiWheel: its text and the null mark, mouse-wheel notches, typed digits
// while pressed, repeat intervals, scaling, and what its paint draws; real text
// through the font-cache stand-in into quick-digiwheels.png.
#include <windows.h>

#include <gtest/gtest.h>

#include "DIBBlits.h"
#include "SysUtils.h"
#include "RealFontScope.h"
#include "VectorDigiWheel.h"
#include "support/ArtifactPath.h"

namespace {

// Drives a TVectorDigiWheel by direct calls: setters, wheel notches and Perform messages change
// its state, and the tests read back the value, the caption or painted pixels. Painting goes
// through TPainted, which does all its work in the constructor, so bounds, style and value have to
// be set before one is made. Pixel checks look only at alpha, which keeps them independent of the
// colours.
TEST(VectorDigiWheel, ANewWheelAndItsText) {
  TVectorDigiWheel W(nullptr);
  EXPECT_EQ(W.GetNumDigits(), 3);
  EXPECT_EQ(W.GetNullValue(), -1);
  EXPECT_EQ(W.GetStyle(), VDWS_Default);
  EXPECT_EQ(W.GetArrowStyle(), VDWA_Default);
  EXPECT_EQ(W.GetBorderStyleEx(), 0);
  EXPECT_EQ(W.GetTextAlign(), ttaRight);
  EXPECT_EQ(W.GetArrowGutter(), 9);
  EXPECT_EQ(W.GetVectorOptions(), VectorDigiOption(vdVCenterUpper));
  for (int I = 0; I < 4; ++I) EXPECT_EQ(W.GetCorner(I), BC_Square);
  EXPECT_EQ(W.GetCursor(), crSizeNS);
  EXPECT_EQ(W.GetColor(), TColor(-16777211));
  EXPECT_TRUE(W.HasQuickFont());
  EXPECT_EQ(W.GetCaption(), String(L"0")) << "made in code, it shows its value";
  EXPECT_EQ(W.GetQuickOptions() & (qoNoFlicker | qoNoCanvasHandle | qoTransparent),
            uint32_t(qoNoFlicker | qoNoCanvasHandle | qoTransparent));
  W.SetMax(100);
  W.Loaded();
  // Loaded has replaced the crSizeNS cursor seen above, so the two cursor checks depend on their
  // place around that call.
  EXPECT_EQ(W.GetCursor(), TCursor(209));
  EXPECT_TRUE(W.HasOption(wwIncMode));
  EXPECT_EQ(W.GetCaption(), String(L"0"));
  W.SetValue(42);
  EXPECT_EQ(W.GetCaption(), String(L"42"));
  // The value stays 42; making it the null value is enough to turn the caption into the dots.
  W.SetNullValue(42);
  EXPECT_EQ(W.GetCaption(), String(L"\u22EF"));
  W.OnGetText = [](TObject*, int32_t V, String& T) { T = IntToStr(V) + L" ms"; };
  W.SetValue(7);
  EXPECT_EQ(W.GetCaption(), String(L"7 ms"));
  EXPECT_EQ(W.GetRepeatInterval(true), 240);
  EXPECT_EQ(W.GetRepeatInterval(false), 60);
}

TEST(VectorDigiWheel, NotchesAndTypedDigits) {
  TVectorDigiWheel W(nullptr);
  W.SetMax(100);
  W.SetValue(50);
  int Changes = 0;
  W.OnChange = [&](TObject*) { ++Changes; };
  // The rows share one wheel, so each Value is a running total: 50 + 1, + 2 with Shift, + 1 with
  // Ctrl, - 1, - 2 with Shift. Moving a row changes the numbers after it.
  const struct {
    TShiftState Shift;
    int Delta, Value;
  } Notches[] = {{0, 120, 51}, {ssShift, 120, 53}, {ssCtrl, 120, 54}, {0, -120, 53}, {ssShift, -120, 51}};
  for (const auto& N : Notches) {
    W.DoMouseWheel(N.Shift, N.Delta, {0, 0});
    EXPECT_EQ(W.GetValue(), N.Value) << N.Shift << " " << N.Delta;
  }
  EXPECT_EQ(Changes, 5);

  EXPECT_EQ(W.Perform(CM_DIALOGCHAR, L'1'), 0) << "not pressed: the key goes on";
  EXPECT_EQ(W.GetValue(), 51);
  W.SetPressed(true);
  // The first digit starts a new number instead of extending the old value: 51 becomes 1, not 511.
  EXPECT_EQ(W.Perform(CM_DIALOGCHAR, L'1'), 1);
  EXPECT_EQ(W.GetValue(), 1);
  W.Perform(CM_DIALOGCHAR, L'2');
  EXPECT_EQ(W.GetValue(), 12);
  EXPECT_EQ(W.Perform(CM_DIALOGCHAR, L'x'), 0);
  // The rejected letter left the typed text alone, so this 9 makes 129, which is held to Max.
  W.Perform(CM_DIALOGCHAR, L'9');
  EXPECT_EQ(W.GetValue(), 100) << "beyond the range: Max";
  // The text keeps growing while the value stays at 100: seven more nines fill it to ten digits
  // and the other thirteen are dropped.
  for (int I = 0; I < 20; ++I) W.Perform(CM_DIALOGCHAR, L'9');
  EXPECT_EQ(W.GetTyped(), String(L"1299999999")) << "ten digits at the most";
  EXPECT_EQ(W.GetValue(), 100);
  W.SetPressed(false);
  EXPECT_TRUE(W.GetTyped().empty()) << "a new press types a new number";
  W.SetPressed(true);
  W.Perform(CM_DIALOGCHAR, L'5');
  EXPECT_EQ(W.GetValue(), 5);
  W.SetPressed(false);
  // A number beyond 32 bits gives the default value.
  W.SetDefaultValue(30);
  W.SetPressed(true);
  // Nine digits, 300000000, still fit and would give Max; the tenth passes 2147483647 and selects
  // the default 30 instead.
  for (wchar_t C : String(L"3000000000")) W.Perform(CM_DIALOGCHAR, C);
  EXPECT_EQ(W.GetValue(), 30);
  W.SetPressed(false);
}

TEST(VectorDigiWheel, ScalingWidensTheArrowColumn) {
  TVectorDigiWheel W(nullptr);
  W.ScaleBy(2, 1);
  EXPECT_EQ(W.GetArrowGutter(), 18);
  // Scaling works on the current width: 18 x 2 / 3 = 12, where the original 9 would give 6.
  W.ScaleBy(2, 3);
  EXPECT_EQ(W.GetArrowGutter(), 12);
}

// Paints the wheel into a transparent surface of its size.
struct TPainted {
  explicit TPainted(TVectorDigiWheel& W) : DIB(W.GetWidth(), W.GetHeight(), 32, true) {
    // Clears every pixel to zero alpha first, so whatever Inked finds was put there by the paint.
    FillSurfaceRect(DIB, Rect(0, 0, W.GetWidth(), W.GetHeight()), 0, 256);
    QuickControls::PaintControlToDIB(&W, &DIB, 0, 0);
  }
  // The right and bottom edges are exclusive, and the rectangle must lie within the surface.
  bool Inked(int X0, int Y0, int X1, int Y1) {
    for (int Y = Y0; Y < Y1; ++Y)
      for (int X = X0; X < X1; ++X)
        if (DIB.GetPixel(X, Y) >> 24) return true;
    return false;
  }
  TDIB DIB;
};

TEST(VectorDigiWheel, PaintFrameArrowsTextRectangleAndNullDots) {
  TVectorDigiWheel W(nullptr);
  W.SetBounds(0, 0, 60, 20);
  W.SetMax(100);
  W.SetValue(5);
  double Seen[4] = {};
  // Copies the text rectangle out, since it is examined after the paint has finished.
  W.OnPaint = [&](TObject*, double (&R)[4]) { std::copy(R, R + 4, Seen); };
  {
    TPainted P(W);
    EXPECT_TRUE(P.Inked(0, 8, 3, 12)) << "the frame";
    EXPECT_TRUE(P.Inked(30, 8, 32, 12)) << "the face";
  }
  EXPECT_EQ(Seen[0], 1);
  EXPECT_EQ(Seen[2], 60 - 1 - 9) << "the text ends at the arrow column";
  W.SetArrowStyle(VDWA_None);
  W.SetStyle(VDWS_Transparent);
  {
    TPainted P(W);
    EXPECT_FALSE(P.Inked(0, 0, 60, 20)) << "no frame, no arrows, the text left to OnPaint";
  }
  EXPECT_EQ(Seen[0], 3);
  // Without the arrow column the text is inset by 3 on both sides: 60 - 3 = 57.
  EXPECT_EQ(Seen[2], 57);
  // No value: three dots at the right, whatever the alignment.
  W.OnPaint = nullptr;
  W.SetTextAlign(ttaLeft);
  W.GetQuickFont()->SetHeight(40);
  // 5 is the value set at the start, so the wheel now has no value. Frame and arrows are still
  // off, which leaves the dots as the only ink.
  W.SetNullValue(5);
  {
    TPainted P(W);
    EXPECT_TRUE(P.Inked(35, 8, 57, 12));
    EXPECT_FALSE(P.Inked(0, 0, 30, 20));
  }
}

// Through the font-cache stand-in with the machine's DejaVu fonts.
TEST(VectorDigiWheelText, Picture) {
  // Declared first so that it is destroyed last, after the wheels that use its fonts; it also
  // restores the globals when the assertion below ends the test early.
  TRealFontScope Fonts;
  ASSERT_TRUE(Fonts.Loaded);

  TDIB Sheet(300, 40, 32, true);
  FillSurfaceRect(Sheet, {0, 0, 300, 40}, 0xFFC8CCD0, 256);
  const struct {
    TVectorDigiWheelArrowStyle Arrows;
    TTextAlign Align;
    int32_t Value;
  } Cases[] = {{VDWA_Default, ttaRight, 120}, {VDWA_Hollow, ttaCenter, 64}, {VDWA_Default, ttaLeft, 9},
               {VDWA_None, ttaRight, -1}};
  int X = 8;
  for (const auto& C : Cases) {
    TVectorDigiWheel W(nullptr);
    W.SetBounds(X, 10, 64, 20);
    // Lets the last case hold -1, the null value of a new wheel, within its range.
    W.SetMin(-1);
    W.SetMax(999);
    W.SetColor(TColor(0x403830));
    W.GetQuickFont()->SetName("DejaVuSans");
    W.GetQuickFont()->SetHeight(14);
    W.GetQuickFont()->SetColor(TColor(0xF0F0F0));
    W.SetArrowStyle(C.Arrows);
    W.SetTextAlign(C.Align);
    W.SetValue(C.Value);
    TPainted P(W);
    EXPECT_TRUE(P.Inked(20, 5, 44, 15)) << "text or dots in the middle";
    QuickControls::PaintControlToDIB(&W, &Sheet, X, 10);
    // 64 pixels of wheel and a gap of 8: the four start at 8, 80, 152 and 224, and the last ends
    // at 288, inside the 300 of the sheet.
    X += 72;
  }
  SetOpaqueAlpha(Sheet, {0, 0, 300, 40});
  const std::wstring Out = ArtifactPath(L"quick-digiwheels.png");
  // With an empty path no picture is written, and the checks above still count.
  if (!Out.empty()) SaveDIBAsPNG(&Sheet, Out);
}

}  // namespace
