#include "WPControlGeometry.h"

#include <algorithm>

#include "BaseUtils.h"

// ---------------------------------------------------------------------------
// Tiling

namespace {

struct TBand {
  int32_t Src, Dst, Len;
};

// The bands along one axis: the first from the offset up to the far edge band,
// the middle band repeated up to it, then the far edge band itself. Only bands
// that meet [ClipLo, ClipHi) are listed.
std::vector<TBand> Bands(int32_t Size, int32_t Lo, int32_t Hi, int32_t Off, int32_t Extent, int32_t ClipLo,
                         int32_t ClipHi) {
  std::vector<TBand> B;
  auto Add = [&](int32_t Src, int32_t Dst, int32_t Len) {
    if (Len > 0 && Dst < ClipHi && Dst + Len > ClipLo) B.push_back({Src, Dst, Len});
  };
  const int64_t FirstLen = std::max<int64_t>(0, std::min<int64_t>(int64_t(Size) + Off, Extent) - Hi);
  Add(-Off, 0, int32_t(FirstLen));
  const int32_t Stop = Extent - Hi, Middle = Size - Hi - Lo;
  int64_t Pos = FirstLen;
  if (Middle > 0 && Pos < Stop) {
    // Whole middle bands before the clip are skipped at once.
    if (Pos + Middle <= ClipLo) Pos += (ClipLo - Pos) / Middle * Middle;
    for (; Pos < Stop && Pos < ClipHi; Pos += Middle) Add(Lo, int32_t(Pos), int32_t(std::min<int64_t>(Middle, Stop - Pos)));
  }
  Add(Size - Hi, Stop, Hi);
  return B;
}

}  // namespace

void ForEachWallPaperCell(int32_t W, int32_t H, const TRect& Border, int32_t OX, int32_t OY, int32_t Width,
                          int32_t Height, const TRect& Clip, const TWallPaperCellProc& Draw) {
  if (W <= 0 || H <= 0 || Width <= 0 || Height <= 0) return;
  const int32_t ClipL = std::max(Clip.Left, 0), ClipT = std::max(Clip.Top, 0);
  const int32_t ClipR = std::min(Clip.Right, Width), ClipB = std::min(Clip.Bottom, Height);
  if (ClipL >= ClipR || ClipT >= ClipB) return;
  const std::vector<TBand> Rows = Bands(H, Border.Top, Border.Bottom, OY, Height, ClipT, ClipB);
  const std::vector<TBand> Cols = Bands(W, Border.Left, Border.Right, OX, Width, ClipL, ClipR);
  for (const TBand& Row : Rows)
    for (const TBand& Col : Cols) Draw({Col.Src, Row.Src, Col.Src + Col.Len, Row.Src + Row.Len}, Col.Dst, Row.Dst);
}

// ---------------------------------------------------------------------------
// Borderless forms

int32_t FormHitTest(int32_t X, int32_t Y, int32_t W, int32_t H, const TRect& B, bool FixedWidth, bool FixedHeight) {
  enum : int32_t { Client = 1, Left = 10, Right = 11, Top = 12, Bottom = 15 };
  int32_t Hit = Client;
  if (!FixedHeight) {
    if (Y < B.Top)
      Hit = Top;
    else if (Y >= H - B.Bottom)
      Hit = Bottom;
  }
  if (FixedWidth) return Hit;
  if (Hit == Top || Hit == Bottom) {
    // Corner zones at most 13 pixels along the edge, counted from the window's edge.
    const int32_t c = std::min(W / 3, 13);
    if (X < c)
      Hit += 1;
    else if (X >= W - B.Right - (c - B.Left))
      Hit += 2;
    return Hit;
  }
  if (X < B.Left)
    Hit = Left;
  else if (X >= W - B.Right)
    Hit = Right;
  if (Hit != Client && !FixedHeight) {
    const int32_t c = std::min(H / 3, 13);
    if (Y < c)
      Hit += 3;
    else if (Y >= H - B.Bottom - (c - B.Top))
      Hit += 6;
  }
  return Hit;
}

int32_t SnapToGrid(int32_t V, int32_t Min, int32_t Max, int32_t Grid) {
  if (Grid > 1) V -= (V - Min) % Grid;
  if (V < Min) V = Min;
  return std::min(V, Max);
}

void LimitFormSize(const TFormSizing& S, int32_t& W, int32_t& H) {
  const TRect& M = S.MinMax;
  if (M.Left == M.Right && M.Top == M.Bottom) return;
  const int32_t BH = S.Border.Left + S.Border.Right, BV = S.Border.Top + S.Border.Bottom;
  W = std::clamp(W, S.CaptionSize.X + BH, std::max(S.CaptionSize.X + BH, M.Right + BH));
  H = std::clamp(H, S.CaptionSize.Y + BV, std::max(S.CaptionSize.Y + BV, M.Bottom + BV));
}

namespace {

constexpr int32_t Far = 1073741823;
// The half-planes outside the area lie beyond the edges of a candidate's unmoved
// sides by other far values, so that no far edge ever lines up with another.
constexpr int32_t Beyond = 536870911;

bool MovesLeft(int32_t E) { return E == 1 || E == 4 || E == 7; }
bool MovesRight(int32_t E) { return E == 2 || E == 5 || E == 8; }
bool MovesTop(int32_t E) { return E == 3 || E == 4 || E == 5; }
bool MovesBottom(int32_t E) { return E == 6 || E == 7 || E == 8; }

// h rounded onto the grid from Base: base + max(0, (h + grid / 2 − base) down to a multiple of grid).
int32_t RoundOntoGrid(int32_t V, int32_t Base, int32_t Grid) {
  if (Grid < 1) Grid = 1;
  int32_t D = V + Grid / 2 - Base;
  D = D >= 0 ? D / Grid * Grid : 0;
  return Base + D;
}

}  // namespace

void ApplyFormSizingSnap(int32_t Edge, TRect& R, const TFormSizing& S, bool Snap, const std::vector<TRect>& Others,
                         const TRect& Area, int32_t SnapBuffer) {
  const bool Sizing = Edge >= 1 && Edge <= 8;
  if (Sizing) {
    int32_t W = R.Right - R.Left, H = R.Bottom - R.Top;
    LimitFormSize(S, W, H);
    if (MovesLeft(Edge))
      R.Left = R.Right - W;
    else
      R.Right = R.Left + W;
    if (MovesTop(Edge))
      R.Top = R.Bottom - H;
    else
      R.Bottom = R.Top + H;
  }
  if (Snap) {
    TRect C = R;
    if (Sizing) {
      if (!MovesLeft(Edge)) C.Left = -Far;
      if (!MovesRight(Edge)) C.Right = Far;
      if (!MovesTop(Edge)) C.Top = -Far;
      if (!MovesBottom(Edge)) C.Bottom = Far;
    }
    int32_t Dx = SnapBuffer, Dy = SnapBuffer;
    for (const TRect& O : Others) SnapRect(C, O, Dx, Dy);
    const TRect Outside[4] = {{-Beyond, -Beyond, Area.Left, Beyond},
                              {-Beyond, -Beyond, Beyond, Area.Top},
                              {Area.Right, -Beyond, Beyond, Beyond},
                              {-Beyond, Area.Bottom, Beyond, Beyond}};
    for (const TRect& O : Outside) SnapRect(C, O, Dx, Dy);
    if (!Sizing) {
      R = C;
    } else {
      if (S.Grid.X < 2) {
        if (MovesLeft(Edge)) R.Left = C.Left;
        if (MovesRight(Edge)) R.Right = C.Right;
      }
      if (S.Grid.Y < 2) {
        if (MovesTop(Edge)) R.Top = C.Top;
        if (MovesBottom(Edge)) R.Bottom = C.Bottom;
      }
    }
  }
  if (!Sizing) return;
  // The grid; below half way to the minimum the form collapses to its caption.
  const int32_t BH = S.Border.Left + S.Border.Right, BV = S.Border.Top + S.Border.Bottom;
  const int32_t CaptionHeight = BV + S.CaptionSize.Y;
  const int32_t Threshold = CaptionHeight + (S.MinMax.Top - S.CaptionSize.Y) / 2;
  int32_t H = R.Bottom - R.Top, W = R.Right - R.Left;
  bool Collapsing = false;
  if (H >= Threshold) {
    H = RoundOntoGrid(H, BV + S.MinMax.Top, S.Grid.Y);
  } else {
    H = CaptionHeight;
    Collapsing = true;
  }
  if (Edge != 1 && Edge != 2) {
    if (MovesBottom(Edge))
      R.Bottom = R.Top + H;
    else
      R.Top = R.Bottom - H;
  }
  W = Collapsing ? BH + S.CaptionSize.X : RoundOntoGrid(W, BH + S.MinMax.Left, S.Grid.X);
  if (MovesLeft(Edge))
    R.Left = R.Right - W;
  else
    R.Right = R.Left + W;
}

void ConstrainFormPosition(int32_t& X, int32_t& Y, int32_t Width, const TRect& Area) {
  X = std::max(Area.Left - Width + 32, std::min(X, Area.Right - 32));
  Y = std::max(Area.Top - 16, std::min(Y, Area.Bottom - 16));
}
