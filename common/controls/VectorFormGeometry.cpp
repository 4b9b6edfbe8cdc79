/*
 * Turns plain numbers into the border behaviour and look of a form: where a point falls, what
 * rectangle a drag gives, how a level fades and which colours follow from it. The edge code from
 * VectorHitTestBorder feeds VectorDragStart, and both that code and the recorded start go into
 * VectorSizingRect for each new pointer position. The functions keep nothing between calls, so a
 * caller holds the edge, the start and the level itself.
 */
#include "VectorFormGeometry.h"

#include <algorithm>
#include <cmath>

#include "BaseUtils.h"

int32_t FormDragThreshold = 1;

namespace {
// Under the default rounding mode halves go to the even neighbour: 2.5 gives 2 and 3.5 gives 4.
int32_t RoundEven(double V) { return int32_t(std::nearbyint(V)); }
}  // namespace

int32_t VectorHitTestBorder(const TVectorHitForm& F, int32_t X, int32_t Y) {
  const int32_t Client = F.NoMoveFromClient ? VFEdgeNone : 0;
  const bool NoBorder = F.Border.Left == 0 && F.Border.Top == 0 && F.Border.Right == 0 && F.Border.Bottom == 0;
  if (F.Maximized || (F.FixedWidth && F.FixedHeight) || NoBorder) return Client;
  // Relative to the normal border: the zones lie inside the window, the inner
  // rectangle between them.
  const TRect& B = F.WindowBorder;
  const int32_t IW = F.Width - B.Left - B.Right, IH = F.Height - B.Top - B.Bottom;
  X -= B.Left, Y -= B.Top;
  // The cap at a quarter leaves a middle zone on small forms: with IW = 20 and a grip of 12 the
  // zone is 5 wide.
  const int32_t GX = std::min(F.Grip, IW / 4), GY = std::min(F.Grip, IH / 4);
  if (X >= GX && Y >= GY && X < IW - GX && Y < IH - GY) return Client;
  int32_t Edge = 0;
  if (!F.FixedWidth) {
    if (X < GX) Edge = 1;
    else if (X >= IW - GX) Edge = 2;
  }
  // The two axes add up to the corner codes: left 1 plus top 3 is 4, right 2 plus bottom 6 is 8. A
  // fixed axis adds nothing.
  if (!F.FixedHeight) {
    if (Y < GY) Edge += 3;
    else if (Y >= IH - GY) Edge += 6;
  }
  if (Edge == 0) return Client;
  if (X >= IW - GX && Y >= IH - GY) Edge |= VFGripFlag;
  return Edge;
}

namespace {
bool MovesLeft(int32_t E) { return E == 1 || E == 4 || E == 7; }
bool MovesRight(int32_t E) { return E == 2 || E == 5 || E == 8; }
bool MovesTop(int32_t E) { return E >= 3 && E <= 5; }
bool MovesBottom(int32_t E) { return E >= 6 && E <= 8; }
}  // namespace

TPoint VectorDragStart(const TRect& Bounds, int32_t Edge, TPoint P) {
  TPoint S{P.X - Bounds.Left, P.Y - Bounds.Top};
  // The start is measured from the edge that moves. With Left 100, Right 300 and a press at 298 it
  // is 198 - 200 = -2, so a later pointer at 310 puts Right at 312.
  if (MovesRight(Edge)) S.X -= Bounds.Right - Bounds.Left;
  if (MovesBottom(Edge)) S.Y -= Bounds.Bottom - Bounds.Top;
  return S;
}

TRect VectorSizingRect(const TRect& Bounds, int32_t Edge, TPoint P, TPoint Start, bool Square) {
  TRect R = Bounds;
  const int32_t X = P.X - Start.X, Y = P.Y - Start.Y;
  if (MovesLeft(Edge)) R.Left = X;
  if (MovesRight(Edge)) R.Right = X;
  if (MovesTop(Edge)) R.Top = Y;
  if (MovesBottom(Edge)) R.Bottom = Y;
  const bool Corner = Edge == 4 || Edge == 5 || Edge == 7 || Edge == 8;
  if (Square && Corner) {
    if (MovesBottom(Edge)) R.Bottom = R.Top + (R.Right - R.Left);
    else R.Top = R.Bottom - (R.Right - R.Left);
  }
  return R;
}

float VectorAnimStep(float Level, bool Target, int32_t Interval, int32_t UpMs, int32_t DownMs) {
  const double I = std::max<int32_t>(Interval, 1);
  constexpr float Near = 1.0f / 4096;
  if (Target) {
    if (Level >= 1) return 1;
    // The remaining distance shrinks to 1% over UpMs. From 0, a frame of half that time leaves 0.1
    // and gives 0.9, the next gives 0.99; the snap below ends the approach.
    const float L = float((Level - 1) * std::pow(0.01, I / std::max<int32_t>(UpMs, 1)) + 1);
    return L >= 1 - Near ? 1.0f : L;
  }
  if (Level <= 0) return 0;
  const float L = float(Level * std::pow(0.01, I / std::max<int32_t>(DownMs, 1)));
  return L <= Near ? 0.0f : L;
}

TColorRef VectorFocusColor(TColorRef Color, float Focus, int32_t Lighten) {
  return ColorAddSaturate(Color, int16_t(RoundEven((1.0 - Focus) * Lighten)));
}

TColorRef VectorBorderColor(TColorRef Color, TColorRef Accent, float Focus) {
  const TColorRef Dark = ColorAddSaturate(Color & 0xFFFFFF, int16_t(-(ColorLuminance(Color) * 76 / 256)));
  return BlendColors(Accent, Dark, RoundEven(Focus * 256.0)) & 0xFFFFFF;
}

int32_t VectorFillOpacity(bool Glass, float Focus) { return Glass ? 250 + RoundEven((Focus - 1.0) * 8) : 256; }

void VectorAccentColors(TColorRef Color, TColorRef& Accent1, TColorRef& Accent2) {
  float H, L, S;
  ColorToHLS(Color & 0xFFFFFF, H, L, S);
  Accent1 = HLSToColor(H, 0.7f, std::max(S, 0.9f)) | 0xFF000000u;
  Accent2 = HLSToColor(H, 0.8f, std::max(S, 0.8f)) | 0xFF000000u;
}

bool VectorGlassWanted(bool Maximized, bool Docked, int32_t AnimationLevel, bool NoGlass) {
  return !Maximized && !Docked && AnimationLevel > 1 && !NoGlass;
}

bool VectorBlurWanted(bool NoBlur, int32_t AnimationLevel, uint32_t Major, uint32_t Minor) {
  if (NoBlur || AnimationLevel < 3 || Major >= 7) return false;
  if (Major == 6) return Minor < 2;
  return true;
}
