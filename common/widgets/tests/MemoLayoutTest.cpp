// The text editor's layout over a fake engine of 10-pixel characters and 20-pixel
// lines, at margin (4, 1): hit testing, caret places, the second pass, the scroll
// maxima, the block cache and the visible text, selection runs, the zoom's anchor,
// the caret's blink and the text flags.
#include <gtest/gtest.h>

#include <cmath>

#include "MemoTestSupport.h"

namespace {

const String Emoji = L"\xD83D\xDE00";

TEST(MemoLayout, EmptyText) {
  TMemoRig Rig;
  const TQFCharPos P = Rig.L.GetCharPos(0);
  EXPECT_FLOAT_EQ(P.Left, 4);
  EXPECT_FLOAT_EQ(P.Top, 1);
  EXPECT_EQ(Rig.CaretX, 4);
  EXPECT_EQ(Rig.CaretY, 1);
  for (float X : {-50.f, 0.f, 4.f, 100.f, 5000.f})
    for (float Y : {-50.f, 0.f, 10.f, 500.f}) EXPECT_EQ(Rig.L.PosFromPoint(X, Y, 0, 0), 0) << X << "," << Y;
  // No layout at all (no font): the margin's corner, position 0.
  TMemoLayout None;
  None.Input.Margin = {4, 1};
  EXPECT_FLOAT_EQ(None.GetCharPos(3).Left, 4);
  EXPECT_FLOAT_EQ(None.GetCharPos(3).Top, 1);
  EXPECT_EQ(None.PosFromPoint(50, 50, 0, 0), 0);
  EXPECT_TRUE(None.SelectionRuns(0, 5).empty());
}

TEST(MemoLayout, PosFromPoint) {
  TMemoRig Rig;
  Rig.Set(L"abc\rde\r\rf" + Emoji + L"g", 0);
  // Lines: "abc" at y 1, "de" at 21, "" at 41, "f?g" at 61; x from 4.
  struct {
    float X, Y;
    int32_t HPos, VPos, Want;
  } Rows[] = {
      {0, 5, 0, 0, 0},        {8, 5, 0, 0, 0},         {10, 5, 0, 0, 1},    // halves of "a"
      {500, 5, 0, 0, 3},                                                    // right of the end: before the CR
      {500, 25, 0, 0, 6},     {15, 25, 0, 0, 5},       {500, 45, 0, 0, 7},  // the empty line
      {500, 65, 0, 0, 12},    {500, 900, 0, 0, 12},                         // the last line, and below it
      {5, -30, 0, 0, 0},                                                    // above the text
      {16, 65, 0, 0, 9},      {18, 65, 0, 0, 9},       {21, 65, 0, 0, 11},  // the emoji: before or after it
      {-40, 5, 50, 0, 1},     {5, 5, 0, 20, 4},                           // scrolled
  };
  for (const auto& R : Rows)
    EXPECT_EQ(Rig.L.PosFromPoint(R.X, R.Y, R.HPos, R.VPos), R.Want) << R.X << "," << R.Y;
  EXPECT_EQ(Rig.L.TextLength(), 12);

  // One line: the height does not matter.
  TMemoRig One(QmBit(qmSingleLine));
  One.M.SetText(L"abc");
  EXPECT_EQ(One.L.PosFromPoint(20, 500, 0, 0), 2);
  EXPECT_EQ(One.L.PosFromPoint(20, -500, 0, 0), 2);
  EXPECT_FLOAT_EQ(One.L.GetCharPos(1).Top, 1);
}

TEST(MemoLayout, CharPositionsAndCaret) {
  TMemoRig Rig;
  Rig.Set(L"ab\rcd", 5);
  // The caret at the end sits on the last line, after its last character.
  EXPECT_EQ(Rig.CaretX, 24);
  EXPECT_EQ(Rig.CaretY, 21);
  const TQFCharPos Past = Rig.L.GetCharPos(99);
  EXPECT_FLOAT_EQ(Past.Left, 24);
  EXPECT_FLOAT_EQ(Past.Top, 21);
  EXPECT_FLOAT_EQ(Rig.L.GetCharPos(-3).Left, 4);
  // Before a break: at the end of its line.
  Rig.M.State.Caret = 2;
  Rig.PlaceCaret();
  EXPECT_EQ(Rig.CaretX, 24);
  EXPECT_EQ(Rig.CaretY, 1);

  // The vertical keys' targets, from the caret's content coordinates.
  Rig.Set(L"abcdef\rab\rabcdef", 5);
  EXPECT_EQ(Rig.L.VerticalTarget(54, 1, 1), 9);
  EXPECT_EQ(Rig.L.VerticalTarget(54, 1, 2), 15);
  EXPECT_EQ(Rig.L.VerticalTarget(54, 41, -2), 5);

  const TRect R = MemoCaretRect(24.3f, 21, 1.5f, 20, 10, 5);
  EXPECT_EQ(R.Left, 24 - 10);
  EXPECT_EQ(R.Right, 26 - 10);
  EXPECT_EQ(R.Top, 16);
  EXPECT_EQ(R.Bottom, 36);
}

TEST(MemoLayout, RectangleAndScrollMaxima) {
  // Without wrapping: lines run to the far edge; the width is the widest line.
  TMemoRig Rig;
  Rig.Set(L"abcdefghij\rxy", 0);
  EXPECT_EQ(Rig.L.TextRect.Left, 4);
  EXPECT_EQ(Rig.L.TextRect.Top, 1);
  EXPECT_EQ(Rig.L.TextRect.Right, 0x1FFFFFFF);
  EXPECT_EQ(Rig.L.TextRect.Bottom, 199);
  EXPECT_EQ(Rig.L.HMax, 104 + 4);
  EXPECT_EQ(Rig.L.VMax, 41 + 1) << "two lines and the margins";
  EXPECT_EQ(Rig.E.Calls, 2) << "one pass per layout";

  // One line: no vertical range.
  TMemoRig One(QmBit(qmSingleLine));
  One.M.SetText(L"abc");
  EXPECT_EQ(One.L.VMax, -1);
  EXPECT_EQ(One.L.HMax, 44 + 4) << "the appended break is a space on one line";

  // Wrapping: no horizontal range; a text taller than the client is laid out a
  // second time, narrower by the vertical bar.
  TMemoRig Wrap(QmBit(qmCharBreak));
  Wrap.Width = 112;  // 10 characters of room
  Wrap.Height = 100;
  Wrap.E.Calls = 0;
  Wrap.Set(String(30, L'x'), 0);
  EXPECT_EQ(Wrap.E.Calls, 1);
  EXPECT_EQ(Wrap.L.HMax, -1);
  EXPECT_EQ(Wrap.L.TextRect.Right, 108);
  EXPECT_EQ(Wrap.L.VMax, 61 + 1);
  Wrap.E.Calls = 0;
  Wrap.Set(String(100, L'x'), 0);
  EXPECT_EQ(Wrap.E.Calls, 2);
  EXPECT_EQ(Wrap.L.TextRect.Right, 108 - 16);
  EXPECT_EQ(Wrap.L.VMax, 13 * 20 + 1 + 1) << "eight characters a line now";
  // The rectangle keeps room for the bar and 32 pixels.
  Wrap.Width = 20;
  Wrap.Relayout();
  EXPECT_EQ(Wrap.L.TextRect.Right, 4 + 16 + 32 - 16);
}

TEST(MemoLayout, SelectionRuns) {
  TMemoRig Rig;
  Rig.Set(L"abc\rdef\r\rgh", 0);
  // From "b" to "e": the rest of the first line with its break, then "de".
  std::vector<TMemoBox> Runs = Rig.L.SelectionRuns(1, 6);
  ASSERT_EQ(Runs.size(), 2u);
  EXPECT_FLOAT_EQ(Runs[0].Left, 14);
  EXPECT_FLOAT_EQ(Runs[0].Right, 34);
  EXPECT_FLOAT_EQ(Runs[0].Top, 1);
  EXPECT_FLOAT_EQ(Runs[0].Bottom, 21);
  EXPECT_FLOAT_EQ(Runs[1].Left, 4);
  EXPECT_FLOAT_EQ(Runs[1].Right, 24);
  EXPECT_FLOAT_EQ(Runs[1].Bottom, 41);
  // An empty line has no width: no run for it.
  Runs = Rig.L.SelectionRuns(4, 11);
  ASSERT_EQ(Runs.size(), 2u);
  EXPECT_FLOAT_EQ(Runs[1].Top, 61);
  EXPECT_FLOAT_EQ(Runs[1].Right, 24);
  EXPECT_TRUE(Rig.L.SelectionRuns(2, 2).empty());
  // Indexes from outside are clamped.
  EXPECT_EQ(Rig.L.SelectionRuns(-5, 500).size(), 3u);
}

TEST(MemoLayout, BlockCacheAndVisibleText) {
  TMemoRig Rig;
  // 40 lines of "nn" with inline codes on lines 1 and 5.
  String T;
  for (int I = 0; I < 40; ++I) {
    if (I == 1) T += L'\xE401';
    if (I == 5) T += L'\xE502';
    T += wchar_t(L'A' + I % 26);
    T += wchar_t(L'a' + I % 26);
    if (I < 39) T += L'\r';
  }
  Rig.Set(T, 0);
  const TMemoLayout& L = Rig.L;
  EXPECT_EQ(L.BlockHeight, 80);
  ASSERT_EQ(L.Blocks.size(), 10u);
  for (size_t B = 0; B < L.Blocks.size(); ++B) {
    const int32_t First = L.Blocks[B].Index - 1;
    EXPECT_FLOAT_EQ(L.CharPos[size_t(First)].Top, 1.0f + 20 * (4 * B - (B ? 2 : 0)) ) << B;
    EXPECT_EQ(L.Blocks[B].Y, int32_t(L.CharPos[size_t(First)].Top) - 1) << B;
  }
  EXPECT_EQ(L.Blocks[0].Prefix, L"");
  EXPECT_EQ(L.Blocks[1].Prefix, L"\xE401");
  EXPECT_EQ(L.Blocks[4].Prefix, L"\xE401\xE502");

  const String Shown = Rig.M.GetDisplayText(true);
  const TMemoVisibleText V = L.VisibleText(Shown, 400, 500);
  const TBlockCache& First = L.Blocks[5];  // Round((400 - 20) / 80)
  EXPECT_EQ(V.Y, First.Y);
  EXPECT_EQ(V.Start, First.Index - 1);
  const int32_t Stop = L.Blocks[7].Index - 1;  // Round((500 + 20) / 80) + 1, half to even
  EXPECT_EQ(V.Text, First.Prefix + Shown.substr(size_t(V.Start), size_t(Stop - V.Start)));
  // The drawn part covers the clip's lines.
  EXPECT_LE(L.CharPos[size_t(V.Start)].Top, 400);
  EXPECT_GE(L.CharPos[size_t(Stop)].Top, 500);
  // At the top and past the end.
  TMemoVisibleText Top = L.VisibleText(Shown, 0, 100);
  EXPECT_EQ(Top.Start, 0);
  EXPECT_EQ(Top.Y, 0);
  TMemoVisibleText End = L.VisibleText(Shown, 700, 900);
  EXPECT_EQ(End.Text.substr(End.Text.size() - 2), L"Nn") << "to the end of the text, without the appended break";

  // One line: no cache, the whole text.
  TMemoRig One(QmBit(qmSingleLine));
  One.M.SetText(L"abc");
  EXPECT_TRUE(One.L.Blocks.empty());
  EXPECT_EQ(One.L.VisibleText(L"abc\r", 0, 10).Text, L"abc\r");
}

TEST(MemoLayout, BlocksNeverStartInsideAPair) {
  // A wrap right after the high half would start a block at the low half.
  class TSplitEngine : public TFakeLayoutEngine {
  public:
    void LayoutCharPositions(const String& Text, TQFCharPos* CharPos, double (&Rect)[4], uint32_t Flags) override {
      TFakeLayoutEngine::LayoutCharPositions(Text, CharPos, Rect, Flags);
      for (size_t I = 0; I < Text.size(); ++I) CharPos[I].Top = float(Rect[1] + 20 * I);
      CharPos[Text.size()].Top = float(Rect[1] + 20 * Text.size());
    }
  } Split;
  TMemoLayout L;
  TMemoLayoutInput In{{0, 0, 300, 200}, {4, 1}, 20, 16, 0x8000, true, false};
  // Block 2 would start at index 6, the pair's low half.
  const String S = L"abcde" + Emoji + L"fghijk\r";
  L.Layout(S, In, Split);
  ASSERT_EQ(L.Blocks.size(), 4u);
  EXPECT_EQ(L.Blocks[1].Index - 1, 2);
  EXPECT_EQ(L.Blocks[2].Index - 1, 7);
  EXPECT_EQ(L.Blocks[3].Index - 1, 10);
}

TEST(MemoLayout, WildPlacesFromTheEngineStayBounded) {
  // An engine that answers with places far out of range or not numbers at all.
  class TWildEngine : public ITextLayoutEngine {
  public:
    float Value;
    explicit TWildEngine(float V) : Value(V) {}
    void LayoutCharPositions(const String& Text, TQFCharPos* CharPos, double (&Rect)[4], uint32_t) override {
      for (size_t I = 0; I <= Text.size(); ++I) CharPos[I] = {Value, Value, I % 2 ? -Value : Value};
      Rect[2] = Rect[3] = Value;
    }
  };
  for (float V : {3e38f, -3e38f, std::nanf(""), 1e12f}) {
    TWildEngine Engine(V);
    TMemoLayout L;
    const String S = L"abc\rdef\r";
    L.Layout(S, {{0, 0, 300, 200}, {4, 1}, 20, 16, 0x8400, true, false}, Engine);
    EXPECT_LE(L.Blocks.size(), S.size() + 1) << V;
    for (float X : {-1e6f, 0.f, 50.f, 1e6f}) {
      const int32_t P = L.PosFromPoint(X, 10, 0, 0);
      EXPECT_TRUE(P >= 0 && P <= L.TextLength()) << V;
    }
    const TMemoVisibleText T = L.VisibleText(S, 0, 200);
    EXPECT_LE(T.Text.size(), S.size() + 2) << V;
    L.SelectionRuns(0, 8);
    L.ZoomScrollPos(3, 10, 500);
  }
}

TEST(MemoLayout, ZoomKeepsTheAnchoredCharacter) {
  TMemoRig Rig;
  String T;
  for (int I = 0; I < 50; ++I) T += L"line\r";
  Rig.Set(T, 0);
  // Character 100 (line 20) under the mouse at client y 90, scrolled by 320.
  const int32_t N = 100, VPos = 320;
  const int32_t AtY = int32_t(Rig.L.GetCharPos(N).Top) - VPos;
  EXPECT_EQ(Rig.L.PosFromPoint(5, float(AtY + 5), 0, VPos), N);
  Rig.E.LineHeight = 30;
  Rig.E.Advance = 15;
  Rig.Relayout();
  const int32_t Pos = Rig.L.ZoomScrollPos(N, AtY, Rig.L.VMax);
  EXPECT_EQ(int32_t(Rig.L.GetCharPos(N).Top) - Pos, AtY);
  EXPECT_EQ(Rig.L.PosFromPoint(5, float(AtY + 5), 0, Pos), N);
  // Clamped to the scroll range.
  EXPECT_EQ(Rig.L.ZoomScrollPos(0, 50, 1000), 0);
  EXPECT_EQ(Rig.L.ZoomScrollPos(N, -5000, 700), 700);

  struct {
    float Height;
    int32_t Delta, Max;
    float Want;
  } Rows[] = {{12, 1, 32, 13},      {12.6f, -1, 32, 12}, {32, 1, 32, 32},    {8, -1, 32, 8},
              {12, 10020, 32, 20},  {12, 10000, 32, 8},  {12, 10500, 48, 48}, {12, -100000, 32, 8},
              {40, 1, 48, 41},      {12, 1, 5, 5}};
  for (const auto& R : Rows) EXPECT_FLOAT_EQ(MemoZoomHeight(R.Height, R.Delta, R.Max), R.Want) << R.Delta;
}

TEST(MemoLayout, CaretBlink) {
  struct {
    uint32_t Ms;
    int32_t Alpha;
  } Rows[] = {{100, 256}, {900, 256}, {500, 0}, {1300, 0}, {300, 128}, {0, 256},
                {200, 256}, {250, 224}, {350, 32}, {400, 0}};
  for (const auto& R : Rows) EXPECT_EQ(MemoCaretAlpha(R.Ms), R.Alpha) << R.Ms;
  for (uint32_t Ms = 0; Ms < 2000; Ms += 7) {
    const int32_t A = MemoCaretAlpha(Ms);
    EXPECT_TRUE(A >= 0 && A <= 256 && A % 16 == 0) << Ms;
  }
}

TEST(MemoLayout, TextFlags) {
  struct {
    TAlignment Align;
    TQuickMemoOptions Options;
    TQuickMemoAccessMode Mode;
    uint32_t Want;
  } Rows[] = {
      {taLeftJustify, QmBit(qmSingleLine), qmFull, 0x4008018},
      {taRightJustify, QmBit(qmSingleLine) | QmBit(qmWordBreak), qmReadOnly, 0x8019},
      {taCenter, 0, qmFull, 0x4008002},
      {taLeftJustify, QmBit(qmWordBreak) | QmBit(qmCharBreak), qmFull, 0x4008800},
      {taLeftJustify, QmBit(qmCharBreak), qmViewOnly, 0x8400},
      {taLeftJustify, QmBit(qmCharBreak) | QmBit(qmFillWidth), qmViewOnly, 0xE400},
      {taLeftJustify, QmBit(qmWordBreak) | QmBit(qmFillWidth), qmFull, 0x4008800},
      {taLeftJustify, QmBit(qmFillWidth), qmReadOnly, 0x8000},
  };
  for (const auto& R : Rows)
    EXPECT_EQ(MemoTextFlags(R.Align, R.Options, R.Mode), R.Want) << std::hex << R.Want;
}

}  // namespace
