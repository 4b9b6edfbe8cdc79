#include <gtest/gtest.h>

#include <vector>

#include "WPControlGeometry.h"

namespace {

// Where each area pixel's colour comes from: the source pixel, or (-1, -1).
struct TTileMap {
  int W, H;
  std::vector<TPoint> Src;
  std::vector<int> Count;
  TTileMap(int AW, int AH) : W(AW), H(AH), Src(size_t(AW * AH), TPoint{-1, -1}), Count(size_t(AW * AH), 0) {}
  void Tile(int BW, int BH, const TRect& Border, int OX, int OY, const TRect& Clip) {
    ForEachWallPaperCell(BW, BH, Border, OX, OY, W, H, Clip, [&](const TRect& S, int X, int Y) {
      ASSERT_GT(S.Right, S.Left);
      ASSERT_GT(S.Bottom, S.Top);
      // Only cells that meet the clip come; the drawing clips within them.
      ASSERT_TRUE(X < Clip.Right && X + S.Right - S.Left > Clip.Left && Y < Clip.Bottom &&
                  Y + S.Bottom - S.Top > Clip.Top);
      for (int y = S.Top; y < S.Bottom; ++y)
        for (int x = S.Left; x < S.Right; ++x) {
          const int Dx = X + x - S.Left, Dy = Y + y - S.Top;
          if (Dx < Clip.Left || Dy < Clip.Top || Dx >= Clip.Right || Dy >= Clip.Bottom) continue;
          if (Dx < 0 || Dy < 0 || Dx >= W || Dy >= H) continue;
          Src[size_t(Dy * W + Dx)] = {x, y};
          ++Count[size_t(Dy * W + Dx)];
        }
    });
  }
  TPoint At(int X, int Y) const { return Src[size_t(Y * W + X)]; }
};

}  // namespace

// A 100 × 100 bitmap with 10-pixel bands over 250 × 100: the left and right bands
// once at the edges, the middle 80 columns repeated between them.
TEST(WPGeometry, TilingMapsEveryPixel) {
  TTileMap M(250, 100);
  M.Tile(100, 100, {10, 10, 10, 10}, 0, 0, {0, 0, 250, 100});
  for (int y = 0; y < 100; ++y) {
    for (int x = 0; x < 250; ++x) {
      const int Sx = x < 90 ? x : x < 170 ? x - 80 : x < 240 ? x - 160 : x - 150;
      const TPoint P = M.At(x, y);
      ASSERT_EQ(P.X, Sx) << x << "," << y;
      ASSERT_EQ(P.Y, y) << x << "," << y;
      ASSERT_EQ(M.Count[size_t(y * 250 + x)], 1) << x << "," << y;
    }
  }
}

TEST(WPGeometry, TilingUnderAWindowBorderAndInsideAClip) {
  // The bitmap starts 4 pixels up and left (under a border of 4); rows repeat too.
  TTileMap M(60, 90);
  M.Tile(30, 40, {5, 6, 7, 8}, -4, -4, {10, 20, 50, 70});
  for (int y = 0; y < 90; ++y) {
    for (int x = 0; x < 60; ++x) {
      const bool In = x >= 10 && x < 50 && y >= 20 && y < 70;
      EXPECT_EQ(M.Count[size_t(y * 60 + x)], In ? 1 : 0) << x << "," << y;
    }
  }
  // First row: source rows 4 .. 31 (28 high, up to the bottom band); then the middle
  // band 6 .. 31 (26 high) until 82; the bottom band 32 .. 39 at 82.
  EXPECT_EQ(M.At(10, 27).Y, 31);
  EXPECT_EQ(M.At(10, 28).Y, 6);
  EXPECT_EQ(M.At(10, 54).Y, 6);
  // Columns: source 4 .. 22 (19 wide), then 5 .. 22 (18 wide) repeated.
  EXPECT_EQ(M.At(18, 30).X, 22);
  EXPECT_EQ(M.At(19, 30).X, 5);
  EXPECT_EQ(M.At(37, 30).X, 5);
}

// A bitmap no larger than its bands: no middle to repeat, no negative sizes, an end.
TEST(WPGeometry, TilingBitmapNoLargerThanItsBorder) {
  for (TRect Border : {TRect{10, 10, 10, 10}, TRect{20, 20, 20, 20}, TRect{0, 0, 30, 30}}) {
    TTileMap M(300, 200);
    M.Tile(20, 20, Border, 0, 0, {0, 0, 300, 200});
    int Drawn = 0;
    for (int C : M.Count) {
      EXPECT_LE(C, 1);
      Drawn += C;
    }
    EXPECT_LE(Drawn, 4 * 20 * 20);
  }
  TTileMap Tiny(5, 5);
  Tiny.Tile(100, 100, {10, 10, 10, 10}, 0, 0, {0, 0, 5, 5});  // the area smaller than the bands
  Tiny.Tile(0, 100, {0, 0, 0, 0}, 0, 0, {0, 0, 5, 5});        // an empty bitmap
}

TEST(WPGeometry, HitTestCodes) {
  const TRect B{4, 4, 4, 4};
  struct TCase {
    int X, Y;
    bool FixedW, FixedH;
    int Want;
  };
  const TCase Cases[] = {
      {50, 50, false, false, 1},  {1, 50, false, false, 10},  {198, 50, false, false, 11},
      {50, 1, false, false, 12},  {50, 98, false, false, 15}, {5, 1, false, false, 13},
      {190, 2, false, false, 14}, {5, 98, false, false, 16},  {195, 97, false, false, 17},
      {1, 5, false, false, 13},   {199, 92, false, false, 17}, {1, 50, true, false, 1},
      {5, 1, true, false, 12},    {50, 1, false, true, 1},    {1, 1, false, true, 10},
  };
  for (const TCase& C : Cases)
    EXPECT_EQ(FormHitTest(C.X, C.Y, 200, 100, B, C.FixedW, C.FixedH), C.Want) << C.X << "," << C.Y;
  // A fixed width never answers a left or right code anywhere.
  for (int y = 0; y < 100; ++y) {
    for (int x = 0; x < 200; ++x) {
      const int H = FormHitTest(x, y, 200, 100, B, true, false);
      ASSERT_TRUE(H == 1 || H == 12 || H == 15) << x << "," << y << " " << H;
    }
  }
}

TEST(WPGeometry, SizingGridAndCaption) {
  TFormSizing S;
  S.MinMax = {80, 50, 8192, 8192};
  S.CaptionSize = {60, 16};
  S.Grid = {1, 10};
  S.Border = {2, 2, 2, 2};
  struct TCase {
    int Edge, Height, WantHeight, WantWidth;
  };
  // Threshold 20 + 17 = 37: below it the caption only (16 + 4), the width then 60 + 4.
  const TCase Cases[] = {{6, 30, 20, 64}, {6, 58, 54, 200}, {6, 64, 64, 200}, {6, 69, 74, 200}, {3, 58, 54, 200}};
  for (const TCase& C : Cases) {
    TRect R{100, 100, 300, 100 + C.Height};
    ApplyFormSizingSnap(C.Edge, R, S, false, {}, {0, 0, 1000, 1000}, 8);
    EXPECT_EQ(R.Bottom - R.Top, C.WantHeight) << C.Height;
    EXPECT_EQ(R.Right - R.Left, C.WantWidth) << C.Height;
    if (C.Edge == 3) {
      EXPECT_EQ(R.Bottom, 158);  // the top moves
    } else {
      EXPECT_EQ(R.Top, 100);
    }
  }
  EXPECT_EQ(SnapToGrid(57, 50, 100, 10), 50);
  EXPECT_EQ(SnapToGrid(73, 50, 100, 10), 70);
  EXPECT_EQ(SnapToGrid(40, 50, 100, 10), 50);
  EXPECT_EQ(SnapToGrid(140, 50, 100, 10), 100);
  EXPECT_EQ(SnapToGrid(57, 50, 100, 0), 57);
}

TEST(WPGeometry, SnapToEdgesOnlyWhenAsked) {
  TFormSizing S;
  S.Border = {1, 1, 1, 1};
  const TRect Area{0, 0, 1000, 800};
  const std::vector<TRect> Others = {{500, 100, 700, 300}};
  {
    // Moving: the left edge 5 pixels off the other form's right edge sticks to it,
    // and the tops 3 apart line up; without snapping nothing moves.
    TRect R{705, 103, 805, 203};
    ApplyFormSizingSnap(0, R, S, true, Others, Area, 8);
    EXPECT_EQ(R.Left, 700);
    EXPECT_EQ(R.Top, 100);
    TRect Q{705, 103, 805, 203};
    ApplyFormSizingSnap(0, Q, S, false, Others, Area, 8);
    EXPECT_EQ(Q.Left, 705);
  }
  {
    // Sizing the right edge to 6 pixels short of the work area's right: it reaches
    // it, and the left edge stays.
    TRect R{100, 100, 994, 300};
    ApplyFormSizingSnap(2, R, S, true, Others, Area, 8);
    EXPECT_EQ(R.Right, 1000);
    EXPECT_EQ(R.Left, 100);
    // Near the screen's bottom while sizing the bottom-right corner: both edges go.
    TRect C{100, 100, 496, 795};
    ApplyFormSizingSnap(8, C, S, true, Others, Area, 8);
    EXPECT_EQ(C.Right, 500);
    EXPECT_EQ(C.Bottom, 800);
    EXPECT_EQ(C.Top, 100);
  }
  {
    // A grid of 10 across: no horizontal snapping while sizing.
    TFormSizing G = S;
    G.Grid = {10, 1};
    TRect R{100, 100, 994, 300};
    ApplyFormSizingSnap(2, R, G, true, Others, Area, 8);
    EXPECT_NE(R.Right, 1000);
  }
}

TEST(WPGeometry, PositionKeepsTheFormReachable) {
  const TRect Desktop{0, 0, 1024, 768};
  struct TCase {
    int X, Y, WantX, WantY;
  };
  const TCase Cases[] = {{-500, -100, -168, -16}, {2000, 2000, 992, 752}, {100, 100, 100, 100}};
  for (const TCase& C : Cases) {
    int X = C.X, Y = C.Y;
    ConstrainFormPosition(X, Y, 200, Desktop);
    EXPECT_EQ(X, C.WantX);
    EXPECT_EQ(Y, C.WantY);
  }
}
