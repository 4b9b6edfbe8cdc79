// The text editor's layout through the quick font and the font-cache stand-in
// with the machine's DejaVu fonts: the places an editor relies on.
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "MemoLayoutFont.h"
#include "RealFontScope.h"

namespace {

TEST(MemoLayoutFont, BreaksLinesAndPairsThroughTheRealEngine) {
  TRealFontScope Fonts;
  ASSERT_TRUE(Fonts.Loaded);
  TQuickFont Font;
  Font.SetName("DejaVuSans");
  Font.SetHeight(16);
  const int32_t LH = std::max(Font.SpacedLineHeight(), 1);
  ASSERT_GT(LH, 10);
  TQuickFontLayoutEngine Engine(&Font);

  TMemoModel M;
  M.Options = 0;
  M.SetText(L"Hello\r\rw\xD840\xDC00rld");
  TMemoLayout L;
  const TMemoLayoutInput In{{0, 0, 400, 300}, {4, 1}, LH, 16,
                            MemoTextFlags(taLeftJustify, M.Options, qmFull), true, false};
  L.Layout(M.GetDisplayText(false), In, Engine);
  const float Line0 = L.GetCharPos(0).Top, Line1 = Line0 + float(LH), Line2 = Line1 + float(LH);
  // Right of a line's end: before its break, on its line.
  EXPECT_EQ(L.PosFromPoint(390, Line0 + 2, 0, 0), 5);
  EXPECT_FLOAT_EQ(L.GetCharPos(5).Top, Line0);
  EXPECT_FLOAT_EQ(L.GetCharPos(5).Left, L.GetCharPos(4).Right);
  // The empty line has its own place.
  EXPECT_EQ(L.PosFromPoint(390, Line1 + 2, 0, 0), 6);
  EXPECT_FLOAT_EQ(L.GetCharPos(6).Top, Line1);
  // The end of the text is on the last line, after its last character.
  EXPECT_EQ(L.PosFromPoint(390, Line2 + 2, 0, 0), M.Length());
  EXPECT_FLOAT_EQ(L.GetCharPos(M.Length()).Top, Line2);
  EXPECT_FLOAT_EQ(L.GetCharPos(M.Length()).Left, L.GetCharPos(M.Length() - 1).Right);
  EXPECT_EQ(L.VMax, int32_t(std::nearbyint(Line2 + float(LH))) + 1) << "three lines and the margins";
  // Across the extension B character: never between its halves.
  for (float X = 0; X < 200; X += 0.5f) EXPECT_NE(L.PosFromPoint(X, Line2 + 2, 0, 0), 9) << X;

  // Wrapped at words: the same places on every visual line, no line more.
  M.Options = QmBit(qmWordBreak);
  M.SetText(L"one two three four five six seven eight nine ten");
  TMemoLayoutInput Narrow = In;
  Narrow.Client.Right = 120;
  Narrow.TextFlags = MemoTextFlags(taLeftJustify, M.Options, qmFull);
  L.Layout(M.GetDisplayText(false), Narrow, Engine);
  const int32_t Lines = int32_t(std::nearbyint((L.GetCharPos(M.Length()).Top - Line0) / float(LH))) + 1;
  EXPECT_GT(Lines, 2);
  EXPECT_EQ(L.VMax, int32_t(std::nearbyint(Line0 + float(Lines * LH))) + 1);
  EXPECT_EQ(L.SelectionRuns(0, M.Length()).size(), size_t(Lines));
  // Right of a wrapped line: before the space it wraps at, still on that line.
  for (int32_t N = 0; N + 1 < Lines; ++N) {
    const float Top = Line0 + float(N * LH);
    const int32_t P = L.PosFromPoint(119, Top + 2, 0, 0);
    ASSERT_LT(P, M.Length()) << N;
    EXPECT_EQ(M.State.Text[size_t(P)], L' ') << N;
    EXPECT_FLOAT_EQ(L.GetCharPos(P).Top, Top) << N;
  }
}

}  // namespace
