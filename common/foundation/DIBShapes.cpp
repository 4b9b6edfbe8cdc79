/*
 * Draws anti-aliased lines, rings, rounded frames and radial glows by turning distances into
 * integer pixel weights, one row at a time. A shape's bounds are first rounded and clipped to a
 * box; vector primitives then work out distance, edge coverage and falloff in TScratch rows, and
 * the products, scaled by Opacity, go to the surface's pixel functions or to row kernels. Pixel
 * centres lie at whole coordinates. FillRingAA chooses between two ring methods, and the variants
 * built on it change the surface's clip, channel or blend mode while they draw, so one surface
 * cannot serve two such calls at once.
 */
#include "DIBShapes.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>

#include "BaseUtils.h"
#include "DIBBlits.h"
#include "DspIpp.h"
#include "FloatFuncs.h"
#include "RowKernels.h"
#include "SoundProcs.h"

const uint16_t DitherMatrix4[32] = {32, 36, 40, 44, 0, 4, 8, 12, 48, 52, 56, 60, 16, 20, 24, 28,
                                    32, 36, 40, 44, 0, 4, 8, 12, 48, 52, 56, 60, 16, 20, 24, 28};

namespace {

// The least inner radius minus one of a ring.
constexpr float MinInner = 0.0009765625f;  // 2^-10
constexpr float ConicBase[2] = {4.712389f, 1.5707964f};

// The call's rows: one block of floats, 16-byte aligned, each row a multiple of
// four floats. The weights are stored as int32 in rows of the same block.
class TScratch {
public:
  // N = 5 gives rows of 8 floats, and an empty N still gets 4, so kernels working in fours stay
  // inside their row. The contents start undefined: a row must be written before it is read.
  TScratch(int Rows, int N) : FN((size_t(std::max(N, 1)) + 3) & ~size_t(3)) {
    FP = static_cast<float*>(::operator new(FN * size_t(Rows) * sizeof(float), std::align_val_t(16)));
  }
  ~TScratch() { ::operator delete(FP, std::align_val_t(16)); }
  TScratch(const TScratch&) = delete;
  TScratch& operator=(const TScratch&) = delete;
  float* Row(int I) const { return FP + size_t(I) * FN; }
  int32_t* Ints(int I) const { return reinterpret_cast<int32_t*>(Row(I)); }

private:
  size_t FN;
  float* FP;
};

// Round half to even, as the processor rounds.
int32_t RoundI(float V) { return int32_t(std::nearbyint(V)); }
// Rounded into Lo..Hi, so that a huge or undefined coordinate cannot overflow.
int32_t RoundIn(float V, int32_t Lo, int32_t Hi) {
  // Written as a negated comparison so that NaN, which fails every ordering test, also returns Lo.
  if (!(V > float(Lo))) return Lo;
  if (!(V < float(Hi))) return Hi;
  return RoundI(V);
}

// The box (Round(X0) + 1, Round(Y0) + 1, Round(X1), Round(Y1)) ∩ Clip.
bool ShapeBox(const TDIBSurface& S, float X0, float Y0, float X1, float Y1, TRect& R) {
  if (S.Empty()) return false;
  const TRect& C = S.Clip;
  R = {RoundIn(X0, C.Left - 1, C.Right) + 1, RoundIn(Y0, C.Top - 1, C.Bottom) + 1, RoundIn(X1, C.Left, C.Right),
       RoundIn(Y1, C.Top, C.Bottom)};
  return ClipRect(S, R);
}
bool RadiusBox(const TDIBSurface& S, float Cx, float Cy, float Ro, TRect& R) {
  // The half pixel takes in the soft rim: Cx = 5 and Ro = 2 give 2.5 and 7.5, rounded to 2 and 8,
  // so the box holds pixels 3 to 7.
  const float M = Ro + 0.5f;
  return ShapeBox(S, Cx - M, Cy - M, Cx + M, Cy + M, R);
}

// Row weights to pixels: with Put, ≥ 256 put and 1..255 blended; without it every
// pixel blended (0..256).
void EmitRow(TDIBSurface& S, int32_t X, int32_t Y, const int32_t* Wt, int N, uint32_t Color, bool Put) {
  for (int i = 0; i < N; ++i) {
    const int32_t W = Wt[i];
    if (Put) {
      if (W >= 256)
        S.PutPixel(S, X + i, Y, Color);
      else if (W > 0)
        S.BlendPixel(S, X + i, Y, Color, W);
    } else {
      S.BlendPixel(S, X + i, Y, Color, std::clamp(W, 0, 256));
    }
  }
}
// Positive weights only, blended.
void BlendPositive(TDIBSurface& S, int32_t X, int32_t Y, const int32_t* Wt, int N, uint32_t Color) {
  for (int i = 0; i < N; ++i)
    if (Wt[i] > 0) S.BlendPixel(S, X + i, Y, Color, std::min(Wt[i], 256));
}

// dx (or dy) for N pixels from Start − C, and its square.
void Offsets(float* D, float* D2, int N, int32_t Start, float C) {
  ippsVectorSlope_32f(D, N, double(float(Start) - C), 1.0);
  ippsSqr_32f(D, D2, N);
}

void Sqrt(const float* Src, float* Dst, int N, float Ro) {
  // The A11 root has about 11 correct bits, which at a distance of 256 can be off by around an
  // eighth of a pixel and would show in the edge coverage; large radii therefore take the more
  // exact A21 form.
  if (Ro >= 256)
    ippsSqrt_32f_A21(Src, Dst, N);
  else
    ippsSqrt_32f_A11(Src, Dst, N);
}

// √(max(R² − dy², 0)) + Add for each row: the half extent of a circle.
void HalfExtents(const float* DY2, float* E, int N, float R, float Add, float Ro) {
  ippsSubCRev_32f(DY2, R * R, E, N);
  // Rows beyond the radius would otherwise put a negative number under the root. They get an
  // extent of just Add; within it, R = 5 and dy = 3 give 4 + Add.
  ippsThreshold_LT_32f_I(E, N, 0.0f);
  Sqrt(E, E, N, Ro);
  ippsAddC_32f_I(Add, E, N);
}

// The edge weights of a ring or disc from the outer and inner edges' coverage:
// ring S·min(Outer, 1)·min(Inner, 1), disc min(S·Outer, S); never below 0. Into Outer.
void EdgeWeights(float* Outer, float* Inner, int M, bool Ring, float Sc) {
  // A ring limits both factors to 1 before multiplying, so that a large value at one edge cannot
  // make up for a partial one at the other. For a disc Inner is neither read nor needs to be
  // filled.
  if (Ring) {
    ippsThreshold_GT_32f_I(Outer, M, 1.0f);
    ippsThreshold_GT_32f_I(Inner, M, 1.0f);
    ippsMul_32f_I(Inner, Outer, M);
    ippsMulC_32f_I(Sc, Outer, M);
  } else {
    ippsMulC_32f_I(Sc, Outer, M);
    ippsThreshold_GT_32f_I(Outer, M, Sc);
  }
  ippsThreshold_LT_32f_I(Outer, M, 0.0f);
}

// The fourth byte must match as well: 0x80808080 passes, 0x00808080 does not.
bool GreyColor(uint32_t C) { return (C & 0xFF) * 0x01010101u == C; }

// ---------------------------------------------------------------------------

void RingPerPixel(TDIBSurface& S, float Cx, float Cy, float Ri, float Ro, uint32_t Color, float Opacity) {
  // Weighs the whole box without a square root. (ro² − d²)/(2ro) equals (ro − d)(ro + d)/(2ro),
  // close to ro − d near the edge: ro = 10 and d = 9.5 give 0.4875 in place of 0.5. The squares of
  // dx are scaled once up front, so each row adds just its own constant.
  TRect R;
  if (!RadiusBox(S, Cx, Cy, Ro, R)) return;
  const float Sc = 256.0f * Opacity, K = 0.5f / Ro;
  const int W = R.Width(), N = (W + 7) & ~7;
  TScratch Rows(5, N);
  float *P0 = Rows.Row(0), *P1 = Rows.Row(1), *P2 = Rows.Row(2), *P3 = Rows.Row(3);
  int32_t* Wt = Rows.Ints(4);
  ippsVectorSlope_32f(P2, N, double(float(R.Left) - Cx), 1.0);
  ippsSqr_32f_I(P2, N);
  const bool Ring = Ri > 1.0f;
  // An inner radius up to 1 draws a disc, as no hole would remain after taking off the one-pixel
  // edge. MinInner keeps the division finite when Ri is barely above 1.
  const float R1 = std::max(Ri - 1.0f, MinInner), K1 = 0.5f / R1;
  if (Ring) {
    ippsCopy_32f(P2, P3, N);
    ippsMulC_32f_I(K1, P3, N);
  }
  ippsMulC_32f_I(K, P2, N);
  for (int32_t Y = R.Top; Y < R.Bottom; ++Y) {
    const float Dy = float(Y) - Cy, Dy2 = Dy * Dy;
    // (ro² − d²)/(2ro), at most 1: the outer edge's coverage.
    ippsSubCRev_32f(P2, (Ro * Ro - Dy2) * K, P0, N);
    ippsThreshold_GT_32f_I(P0, N, 1.0f);
    if (Ring) {
      // (d² − r1²)/(2r1), at most 1: the inner edge's.
      ippsAddC_32f(P3, (Dy2 - R1 * R1) * K1, P1, N);
      ippsThreshold_GT_32f_I(P1, N, 1.0f);
      ippsMul_32f_I(P1, P0, N);
    }
    ippsThreshold_LT_32f_I(P0, N, 0.0f);
    ippsMulC_32f_I(Sc, P0, N);
    ippsConvert_32f32s_Sfs(P0, Wt, N, ippRndZero, 0);
    EmitRow(S, R.Left, Y, Wt, W, Color, false);
  }
}

// Finds the outer and inner half extents of each row and weighs pixels just in the two edge spans
// between them; a disc's middle becomes one solid fill. With Cx = 100, Ro = 20 and dy = 0, columns
// 81-82 and 118-119 are weighed and 83-117 filled. Rows hold the larger of width and height, since
// some are indexed by column and others by row.
void RingSpans(TDIBSurface& S, float Cx, float Cy, float Ri, float Ro, uint32_t Color, float Opacity) {
  TRect R;
  if (!RadiusBox(S, Cx, Cy, Ro, R)) return;
  const float Sc = 256.0f * Opacity;
  const int W = R.Width(), H = R.Height(), N = (std::max(W, H) + 3) & ~3;
  // The left span ends at or before this column and the right one starts at or after it, so no
  // pixel is blended twice where the spans meet.
  const int32_t Cxr = std::clamp(RoundIn(Cx, R.Left, R.Right), R.Left, R.Right);
  TScratch Rows(7, N);
  float *DX2 = Rows.Row(0), *DY2 = Rows.Row(1), *EO = Rows.Row(2), *EI = Rows.Row(3), *A = Rows.Row(4),
        *B = Rows.Row(5);
  int32_t* Wt = Rows.Ints(6);
  Offsets(A, DX2, W, R.Left, Cx);
  Offsets(A, DY2, H, R.Top, Cy);
  const bool Ring = Ri > 1.0f;
  // For a disc this is the radius from which coverage is full and the solid fill may begin.
  // FillRingAA sends discs here just for Ro above 16, so it stays well above 0.
  const float R1 = Ring ? std::max(Ri - 1.0f, MinInner) : Ro - 1.0f;
  const int32_t Inside = RoundI(Sc);
  HalfExtents(DY2, EO, H, Ro, 0.5f, Ro);
  HalfExtents(DY2, EI, H, R1, -0.5f, Ro);
  const float KO = 0.5f / Ro, KI = 0.5f / R1;
  auto Span = [&](int32_t X0, int32_t X1, int32_t Y, float Dy2) {
    const int M = X1 - X0;
    if (M <= 0) return;
    const float* D2 = DX2 + (X0 - R.Left);
    // (ro² − d²)/(2ro) and (d² − r1²)/(2r1)
    ippsSubCRev_32f(D2, Ro * Ro - Dy2, A, M);
    ippsMulC_32f_I(KO, A, M);
    if (Ring) {
      ippsAddC_32f(D2, Dy2 - R1 * R1, B, M);
      ippsMulC_32f_I(KI, B, M);
    }
    EdgeWeights(A, B, M, Ring, Sc);
    ippsConvert_32f32s_Sfs(A, Wt, M, ippRndNear, 0);
    EmitRow(S, X0, Y, Wt, M, Color, false);
  };
  for (int j = 0; j < H; ++j) {
    const int32_t Y = R.Top + j;
    const float Eo = EO[j], Ei = EI[j];
    const int32_t L0 = std::max(RoundIn(Cx - Eo, R.Left, R.Right), R.Left);
    const int32_t L1 = std::min(RoundIn(Cx - Ei, R.Left - 1, R.Right) + 1, Cxr);
    const int32_t R0 = std::max(RoundIn(Cx + Ei, R.Left, R.Right), Cxr);
    const int32_t R1x = std::min(RoundIn(Cx + Eo, R.Left - 1, R.Right) + 1, R.Right);
    Span(L0, L1, Y, DY2[j]);
    if (!Ring && L1 < R0) FillSurfaceRect(S, {std::max(L1, L0), Y, R0, Y + 1}, Color, Inside);
    Span(R0, R1x, Y, DY2[j]);
  }
}

}  // namespace

// ---------------------------------------------------------------------------

void DrawLineAA(TDIBSurface& S, float X1, float Y1, float X2, float Y2, float W, uint32_t Color, uint32_t Caps,
                float Opacity) {
  if (S.Empty()) return;
  if (Caps) {
    const float Dx = X2 - X1, Dy = Y2 - Y1, Half = std::sqrt(Dx * Dx + Dy * Dy) * 0.5f;
    float Sn, Cs;
    FloatSinCos(AngleOfVector(Dx, Dy), Sn, Cs);  // Cs = dx/len, Sn = −dy/len
    // The second byte of Caps shortens the start and the top byte the end, 255 meaning a full W.
    // Each cut stops at half the length, so the ends can meet but not cross.
    const uint32_t K1 = (Caps >> 8) & 255, K2 = Caps >> 24;
    if (K1) {
      const float D = std::min(W * float(K1) / 255.0f, Half);
      X1 += Cs * D;
      Y1 -= Sn * D;
    }
    if (K2) {
      const float D = std::min(W * float(K2) / 255.0f, Half);
      X2 -= Cs * D;
      Y2 += Sn * D;
    }
  }
  const float M = W + 0.5f;
  const float MinX = std::min(X1, X2), MaxX = std::max(X1, X2);
  TRect R;
  if (!ShapeBox(S, MinX - M, std::min(Y1, Y2) - M, MaxX + M, std::max(Y1, Y2) + M, R)) return;
  // The band of each row that can hold the line: its start moves by Slope per row.
  float Slope, X0, Span;
  const float Dx = X2 - X1, Dy = Y2 - Y1;
  // The reach W measured along a row is W / Sn. A vertical line at x = 10 with W = 2 has X0 = 8.5
  // and Span = 3, thus columns 8 to 12. A flat line would divide by nearly 0, so its band is the
  // whole length plus W on both sides.
  if (std::fabs(Dy) > DIBEpsilon) {
    const float Sn = std::fabs(Dy) / std::sqrt(Dx * Dx + Dy * Dy);
    Slope = Dx / Dy;
    X0 = X1 - W / Sn - Y1 * Slope + 0.5f;
    Span = 2 * W / Sn - 1;
  } else {
    Slope = 0;
    X0 = MinX - W;
    Span = (MaxX - MinX) + 2 * W;
  }
  const int Cols = R.Width();
  TScratch Rows(3, Cols);
  float *A = Rows.Row(0), *B = Rows.Row(1);
  int32_t* Wt = Rows.Ints(2);
  const float L2 = Dx * Dx + Dy * Dy, Sc = 256.0f * Opacity;
  for (int32_t Y = R.Top; Y < R.Bottom; ++Y) {
    const float Xs = X0 + float(Y) * Slope;
    // The band is limited to the box before rounding: a nearly flat line's band
    // is far wider than any bitmap.
    const int32_t XA = RoundIn(Xs, R.Left, R.Right), XB = RoundIn(Xs + Span, R.Left - 1, R.Right - 1);
    const int N = XB - XA + 1;
    if (N <= 0) continue;
    const float Fy = float(Y);
    for (int i = 0; i < N; ++i) {
      const float Fx = float(XA + i);
      const float T = (Fx - X1) * Dx + (Fy - Y1) * Dy;
      float D2;
      // T is the projection onto the line times its length, so 0..L2 means beside the segment.
      // Elsewhere the nearer end point counts, which rounds the ends; a zero-length line has T = 0
      // and takes that branch, avoiding a division by 0.
      if (T > 0 && T <= L2) {
        const float U = T / L2, Px = X1 + U * Dx - Fx, Py = Y1 + U * Dy - Fy;
        D2 = Px * Px + Py * Py;
      } else {
        const float Ax = Fx - X1, Ay = Fy - Y1, Bx = Fx - X2, By = Fy - Y2;
        D2 = std::min(Ax * Ax + Ay * Ay, Bx * Bx + By * By);
      }
      A[i] = D2;
    }
    // S·min(1, W − distance).
    ippsSqrt_32f_A11(A, B, N);
    ippsMulC_32f(B, -Sc, A, N);
    // With W = 1.5 and full opacity a pixel at distance 1 weighs 128. Pixels beyond W turn
    // negative, and EmitRow skips them because Put is set.
    ippsAddC_32f(A, W * Sc, B, N);
    ippsThreshold_GT_32f_I(B, N, Sc);
    ippsConvert_32f32s_Sfs(B, Wt, N, ippRndNear, 0);
    EmitRow(S, XA, Y, Wt, N, Color, true);
  }
}

// Both methods use the same edge formulas; the choice depends on how much of the box needs
// weighing. Ro = 40 with Ri = 35 is thin (1.25 × 35 = 43.75) and goes by spans, with Ri = 20 pixel
// by pixel. The negated test also rejects a NaN radius.
void FillRingAA(TDIBSurface& S, float Cx, float Cy, float Ri, float Ro, uint32_t Color, float Opacity) {
  if (!(Ro > 0)) return;
  if ((Ro > 16 && Ri == 0) || (Ro > 24 && Ro < 1.25f * Ri))
    RingSpans(S, Cx, Cy, Ri, Ro, Color, Opacity);
  else
    RingPerPixel(S, Cx, Cy, Ri, Ro, Color, Opacity);
}

void FillRingSubpixelAA(TDIBSurface& S, float Cx, float Cy, float Ri, float Ro, uint32_t Color, float Opacity) {
  // Draws the shape three times, once per channel, with the centre at −1/3, 0 and +1/3 pixel.
  // Afterwards the surface is in sbmNormal, whichever mode it had before.
  SurfaceSetBlendMode(S, sbmChannel);
  float X = float(double(Cx) - 1.0 / 3.0);
  for (int i = 0; i < 3; ++i) {
    S.Channel = i;
    FillRingAA(S, X, Cy, Ri, Ro, Color, Opacity);
    X = float(double(X) + 1.0 / 3.0);
  }
  SurfaceSetBlendMode(S, sbmNormal);
}

void FillRingAAEx(TDIBSurface& S, float Cx, float Cy, float Ri, float Ro, uint32_t Color, float Opacity, int Flag) {
  const uint8_t Old = S.BlendMode;
  SurfaceSetBlendMode(S, uint8_t(Flag == sbmAdd || Flag == sbmSubtract ? Flag : sbmNormal));
  FillRingAA(S, Cx, Cy, Ri, Ro, Color, Opacity);
  SurfaceSetBlendMode(S, Old);
}

void DrawRoundFrame(TDIBSurface& S, const TRect& R, int32_t Rc, int32_t T, uint32_t Color, int32_t Alpha) {
  const int32_t Mn = std::min(R.Width(), R.Height());
  if (Mn < 2) {
    if (Mn == 1) FillSurfaceRect(S, R, Color, Alpha);
    return;
  }
  const int32_t L = R.Left, Tp = R.Top, Rt = R.Right, B = R.Bottom;
  // Q and E keep bars and corner squares apart. On 20 × 20 with Rc = 4 and T = 2 the top bar has
  // rows 0-1 between the corners and the sides rows 4-15. With T = 6 the bar has rows 0-3, a
  // full-width strip rows 4-5, and the sides rows 6-13.
  const int32_t Rr = std::clamp(Rc, 0, Mn / 2), Q = std::min(Rr, T), E = std::max(T, Rr);
  FillSurfaceRect(S, {L, Tp + E, std::min(L + T, Rt), B - E}, Color, Alpha);
  FillSurfaceRect(S, {std::max(L, Rt - T), Tp + E, Rt, B - E}, Color, Alpha);
  FillSurfaceRect(S, {L + Rr, Tp, Rt - Rr, std::min(Tp + Q, B)}, Color, Alpha);
  if (Q < T) FillSurfaceRect(S, {L, Tp + Q, Rt, std::min(Tp + T, B)}, Color, Alpha);
  FillSurfaceRect(S, {L + Rr, std::max(Tp, B - Q), Rt - Rr, B}, Color, Alpha);
  if (Q < T) FillSurfaceRect(S, {L, std::max(Tp, B - T), Rt, std::max(Tp, B - Q)}, Color, Alpha);
  if (Rr <= 0) return;
  const TRect Saved = S.Clip;
  // The extra 1 makes the arc meet the straight bars: for Rr = 4 and T = 2 the radii are 5 and 3,
  // so distance 4 has coverage 0.9, distance 3 is full and distance 2 is empty. A T above Rr makes
  // Ri 0 or less, a filled corner.
  const float Ro = float(Rr + 1), Ri = Ro - float(T), Op = float(Alpha) / 256.0f;
  const struct {
    TRect Square;
    int32_t X, Y;
  } Corners[4] = {
      {{L, Tp, L + Rr, Tp + Rr}, L + Rr, Tp + Rr},
      {{Rt - Rr, Tp, Rt, Tp + Rr}, Rt - Rr - 1, Tp + Rr},
      {{L, B - Rr, L + Rr, B}, L + Rr, B - Rr - 1},
      {{Rt - Rr, B - Rr, Rt, B}, Rt - Rr - 1, B - Rr - 1},
  };
  for (const auto& C : Corners) {
    if (SurfaceIntersectClip(S, C.Square, 0)) FillRingAA(S, float(C.X), float(C.Y), Ri, Ro, Color, Op);
    // The intersection narrows the clip, so it must be restored after each corner; otherwise the
    // next square would meet the previous one and come out empty.
    SurfaceSetClip(S, Saved, 0);
  }
}

// ---------------------------------------------------------------------------
// Radial effect fills

void FillConicRingAA(TDIBSurface& S, float Cx, float Cy, float Ri, float Ro, uint32_t Color, float Opacity, float Fw,
                     uint32_t Flags, float Offset, float Fr, float Ar, float E) {
  // For each span V collects the brightness (angle pattern, E, the shaping flags, radial fade and
  // rings) while G holds the edge coverage times S; their product is the weight. The order of the
  // steps matters, as each one works on the result of the one before.
  TRect R;
  if (!(Ro > 0) || !RadiusBox(S, Cx, Cy, Ro, R)) return;
  const float Sc = 256.0f * Opacity;
  const bool Ring = Ri > 0;
  const int W = R.Width(), H = R.Height(), N = (std::max(W, H) + 3) & ~3;
  TScratch Rows(10, N);
  float *DX = Rows.Row(0), *DX2 = Rows.Row(1), *DY2 = Rows.Row(2), *EO = Rows.Row(3), *EI = Rows.Row(4),
        *D = Rows.Row(5), *V = Rows.Row(6), *G = Rows.Row(7), *Tmp = Rows.Row(8);
  int32_t* Wt = Rows.Ints(9);
  Offsets(DX, DX2, W, R.Left, Cx);
  Offsets(Tmp, DY2, H, R.Top, Cy);
  HalfExtents(DY2, EO, H, Ro, 0.5f, Ro);
  const float R1 = std::max(Ri - 1.0f, MinInner);
  if (Ring) HalfExtents(DY2, EI, H, R1, -0.5f, Ro);
  const int32_t Cxr = std::clamp(RoundIn(Cx, R.Left, R.Right), R.Left, R.Right);
  if (!(Flags & crCross)) Offset += ConicBase[0];
  const float Ke = E < 0 ? 1.0f / (E + 1.0f) : 0.0f;
  const bool AddRows = S.BlendMode == sbmAdd && S.BitCount == 32 && GreyColor(Color);
  const int32_t Grey = int32_t(Color & 0xFF);

  auto Span = [&](int32_t X0, int32_t X1, int32_t Y) {
    const int M = X1 - X0;
    if (M <= 0) return;
    const int Off = X0 - R.Left;
    const float Dy = float(Y) - Cy, Dy2 = DY2[Y - R.Top];
    ippsAddC_32f(DX2 + Off, Dy2, D, M);
    Sqrt(D, D, M, Ro);
    // Stands in for the infinite slope of the row through the centre and keeps the vectors finite.
    const float Q = std::fabs(Dy) < DIBEpsilon ? 65536.0f : 1.0f / Dy;
    if (!(Flags & crCross)) {
      ippsMulC_32f(DX + Off, Q, V, M);
      ippsAtan_32f_A11(V, V, M);
      // The arctangent covers just half a turn, so rows above the centre, where Q is negative,
      // take the other base. The two bases differ by π, which tells opposite directions apart.
      ippsAddC_32f_I(ConicBase[Q < 0 ? 1 : 0] + Offset, V, M);
      TriangleWave(V, V, M, Fw * 0.15915494f, 1.0f);
      if (!(Flags & crLinearWave)) ippsSqr_32f_I(V, M);
    } else {
      // Squaring makes all four quadrants alike: after scaling by 2/π the value is 0 straight
      // above and below the centre, 0.5 on the diagonals and 1 to the sides. Fw and Offset play no
      // part here.
      ippsMulC_32f(DX2 + Off, Q * Q, V, M);
      ippsAtan_32f_A11(V, V, M);
      ippsMulC_32f_I(0.63661975f, V, M);
    }
    if (Ke != 0) {
      // A negative E cuts the dim part off and stretches the rest back to 1: with E = −0.5 the
      // value 0.75 becomes (0.75 − 0.5) × 2 = 0.5. A positive E is added later, after the shaping.
      ippsAddC_32f_I(E, V, M);
      ippsThreshold_LT_32f_I(V, M, 0.0f);
      ippsMulC_32f_I(Ke, V, M);
    }
    if (Flags & crSquare) ippsSqr_32f_I(V, M);
    if (Flags & crBell) BellCurveArray(V, V, M);
    if (E > 0) ippsAddC_32f_I(E, V, M);
    if (Flags & crRadialFade) {
      // 1 − (1 − d/ro)²
      ippsMulC_32f(D, -1.0f / Ro, Tmp, M);
      ippsAddC_32f_I(1.0f, Tmp, M);
      ippsSqr_32f_I(Tmp, M);
      ippsSubCRev_32f_I(1.0f, Tmp, M);
      ippsMul_32f_I(Tmp, V, M);
    }
    if (Flags & crRings) {
      TriangleWave(D, Tmp, M, 0.5f * Fr, Ar);
      ippsMul_32f_I(V, Tmp, M);
      ippsSub_32f_I(Tmp, V, M);
    }
    // The edge coverage times S: ro − d outside, d − ri + 1 inside.
    ippsSubCRev_32f(D, Ro, G, M);
    if (Ring) ippsAddC_32f(D, 1.0f - Ri, Tmp, M);
    EdgeWeights(G, Tmp, M, Ring, Sc);
    ippsMul_32f_I(V, G, M);
    ippsConvert_32f32s_Sfs(G, Wt, M, ippRndNear, 0);
    // A positive E can lift V above 1, so the weight has to be limited again after the product.
    ippsThreshold_GT_32s_I(Wt, M, 256);
    if (AddRows) {
      // The level that BlendPixel would add: grey × weight / 256.
      for (int i = 0; i < M; ++i) Wt[i] = (std::max(Wt[i], 0) * Grey) >> 8;
      auto* P = reinterpret_cast<uint32_t*>(S.PixelAddress(X0, Y));
      AddLevelRow(P, P, M, Wt);
    } else {
      BlendPositive(S, X0, Y, Wt, M, Color);
    }
  };
  for (int j = 0; j < H; ++j) {
    const int32_t Y = R.Top + j;
    const float Eo = EO[j];
    const int32_t L0 = std::max(RoundIn(Cx - Eo, R.Left, R.Right), R.Left);
    const int32_t R1x = std::min(RoundIn(Cx + Eo, R.Left - 1, R.Right) + 1, R.Right);
    if (!Ring) {
      Span(L0, R1x, Y);
      continue;
    }
    const float Ei = EI[j];
    Span(L0, std::min(RoundIn(Cx - Ei, R.Left - 1, R.Right) + 1, Cxr), Y);
    Span(std::max(RoundIn(Cx + Ei, R.Left, R.Right), Cxr), R1x, Y);
  }
}

namespace {

// d for every pixel of row Y of R: the row's dx² plus its dy², rooted.
void RowDistances(const float* DX2, float* D, int W, float Dy2, float Ro) {
  ippsAddC_32f(DX2, Dy2, D, W);
  Sqrt(D, D, W, Ro);
}

}  // namespace

void FillGlowRing(TDIBSurface& S, float Cx, float Cy, float Ri, float Ro, uint32_t Color, float Opacity, float K) {
  TRect R;
  if (!(Ro - Ri > 0) || !RadiusBox(S, Cx, Cy, Ro, R)) return;
  const float Sc = 256.0f * Opacity;
  const int W = R.Width();
  TScratch Rows(5, W);
  float *DX2 = Rows.Row(0), *D = Rows.Row(1), *F = Rows.Row(2), *C = Rows.Row(3);
  int32_t* Wt = Rows.Ints(4);
  Offsets(F, DX2, W, R.Left, Cx);
  // With K ≤ 0 the exponential has no value (or divides by 0): its limit for K → 0,
  // the linear falloff, is drawn.
  const bool Linear = !(K > 0);
  // L makes the falloff exactly 1 at ri and 0 at ro. With K = 3 the middle gives (e^(ln 4 / 2) −
  // 1)/3 = 1/3, against 1/2 for the linear form.
  const float L = Linear ? 0.0f : std::log(K + 1.0f), Q = L / (Ro - Ri);
  for (int32_t Y = R.Top; Y < R.Bottom; ++Y) {
    const float Dy = float(Y) - Cy;
    RowDistances(DX2, D, W, Dy * Dy, Ro);
    // Inner edge: d − (ri − 1), at most 1.
    ippsAddC_32f(D, 1.0f - Ri, C, W);
    ippsThreshold_GT_32f_I(C, W, 1.0f);
    if (Linear) {
      // 1 − (d − ri)/(ro − ri)
      ippsAddC_32f(D, -Ri, F, W);
      ippsMulC_32f_I(-1.0f / (Ro - Ri), F, W);
      ippsAddC_32f_I(1.0f, F, W);
    } else {
      // (e^(L − q·(d − ri)) − 1)/k
      ippsAddC_32f(D, -Ri, F, W);
      ippsMulC_32f_I(-Q, F, W);
      ippsAddC_32f_I(L, F, W);
      ippsExp_32f_A11(F, F, W);
      ippsAddC_32f_I(-1.0f, F, W);
      ippsMulC_32f_I(1.0f / K, F, W);
    }
    // Inside ri the falloff exceeds 1 and is held there, so the inner edge alone fades the glow.
    // Outside ro it is negative while the edge is 1. The two are never negative together, so
    // BlendPositive skips both regions.
    ippsThreshold_GT_32f_I(F, W, 1.0f);
    ippsMul_32f_I(C, F, W);
    ippsMulC_32f_I(Sc, F, W);
    ippsConvert_32f32s_Sfs(F, Wt, W, ippRndNear, 0);
    BlendPositive(S, R.Left, Y, Wt, W, Color);
  }
}

void FillEllipseGlow(TDIBSurface& S, float Cx, float Cy, float Rx, float Aspect, uint32_t Color, float Opacity,
                     float K) {
  if (!(Rx > 0) || S.Empty()) return;
  TRect R;
  const bool Shadow = S.BlendMode == 4;
  if (Shadow) {
    // This mode adds the colour's top byte to every weight, even outside the ellipse, so the whole
    // clip is processed instead of the shape's box.
    R = S.Clip;
    if (S.BitCount != 32 || !ClipRect(S, R)) return;
  } else {
    const float Ry = Rx * Aspect;
    if (!ShapeBox(S, Cx - (Rx + 0.5f), Cy - (Ry + 0.5f), Cx + Rx + 0.5f, Cy + Ry + 0.5f, R)) return;
  }
  const float Sc = 256.0f * Opacity;
  const int W = R.Width();
  TScratch Rows(5, W);
  float *DX2 = Rows.Row(0), *D2 = Rows.Row(1), *F = Rows.Row(2);
  uint32_t* Seeds = reinterpret_cast<uint32_t*>(Rows.Row(3));
  int32_t* Wt = Rows.Ints(4);
  Offsets(F, DX2, W, R.Left, Cx);
  // The logarithm needs K above −1 and the division a K other than 0; other values use the linear
  // falloff. K below 0 bulges: −0.75 gives 2/3 halfway out.
  const bool Exponential = K != 0 && K > -1.0f;
  const float L = Exponential ? std::log(K + 1.0f) : 0.0f;
  const bool Noise = S.NoiseDither > 0;
  const bool AddRows = S.BlendMode == sbmAdd && S.BitCount == 32 && GreyColor(Color);
  const float Grey = float(Color & 0xFF);
  const int Groups = (W + 3) / 4;
  for (int32_t Y = R.Top; Y < R.Bottom; ++Y) {
    // Dividing by Aspect turns the ellipse into a circle of radius Rx: with Rx = 10 and Aspect =
    // 0.5, a row 5 below the centre counts as 10.
    const float Dy = (float(Y) - Cy) / Aspect;
    ippsAddC_32f(DX2, Dy * Dy, D2, W);
    // f from d/rx: linear, or (e^(L·(1 − d/rx)) − 1)/k.
    ippsSqrt_32f_A11(D2, F, W);
    ippsMulC_32f_I(-1.0f / Rx, F, W);
    ippsAddC_32f_I(1.0f, F, W);
    if (Exponential) {
      ippsMulC_32f_I(L, F, W);
      ippsExp_32f_A11(F, F, W);
      ippsAddC_32f_I(-1.0f, F, W);
      ippsMulC_32f_I(1.0f / K, F, W);
    }
    ippsThreshold_GT_32f_I(F, W, 1.0f);
    auto* Row = reinterpret_cast<uint32_t*>(S.PixelAddress(R.Left, Y));
    if (Shadow) {
      // 64·(f·S + alpha), the weight in 1/64 steps that WeightRow wants.
      ippsMulC_32f_I(64.0f * Sc, F, W);
      ippsAddC_32f_I(64.0f * float(Color >> 24), F, W);
      uint16_t Add[16];
      // The start moves by 4 entries per pixel and 7 per row. At most it is 15, and 16 entries
      // from there still fit the matrix, which holds its sequence twice.
      const int Start = ((R.Left - S.DitherX) * 4 + (Y - S.DitherY) * 7) & 15;
      std::memcpy(Add, DitherMatrix4 + Start, sizeof Add);
      WeightRow(reinterpret_cast<uint8_t*>(Row), reinterpret_cast<uint8_t*>(Row), W, F, Add);
      continue;
    }
    // DitherNoise divides by 256 after adding the noise: the added amounts come out
    // as f·S·g/256, and the blend weights as f·S when their scale is S·256.
    const float Scale = AddRows ? Sc * Grey : Sc * 256.0f;
    if (Noise) {
      // The bits of d² seed the noise, so it depends on the position relative to the centre alone
      // and stays the same on a redraw.
      std::memcpy(Seeds, D2, size_t(W) * sizeof(float));
      // DitherNoise works on whole groups of four, so the tail is cleared first: W = 5 makes 2
      // groups and clears entries 5 to 7, which the rounded-up rows have room for.
      for (int i = W; i < Groups * 4; ++i) Seeds[i] = 0, F[i] = 0;
      DitherNoise(Seeds, F, Groups, NoiseMul1, NoiseXor, NoiseMul2, Scale);
      // The results are integers stored in the float row, so their bits are copied; a numeric
      // conversion would garble them.
      std::memcpy(Wt, F, size_t(W) * sizeof(int32_t));
    } else {
      ippsMulC_32f_I(Scale / 256.0f, F, W);
      ippsConvert_32f32s_Sfs(F, Wt, W, ippRndNear, 0);
    }
    if (AddRows)
      AddLevelRow(Row, Row, W, Wt);
    else
      BlendPositive(S, R.Left, Y, Wt, W, Color);
  }
}

void FillRadialRamp(TDIBSurface& S, float Cx, float Cy, float Ri, float Ro, uint32_t Color, float Opacity,
                    bool Quartic) {
  TRect R;
  if (!(Ro - Ri > 0) || !RadiusBox(S, Cx, Cy, Ro, R)) return;
  const float Sc = 256.0f * Opacity;
  const int W = R.Width();
  TScratch Rows(5, W);
  float *DX2 = Rows.Row(0), *D = Rows.Row(1), *T = Rows.Row(2), *E = Rows.Row(3);
  int32_t* Wt = Rows.Ints(4);
  Offsets(T, DX2, W, R.Left, Cx);
  for (int32_t Y = R.Top; Y < R.Bottom; ++Y) {
    const float Dy = float(Y) - Cy;
    RowDistances(DX2, D, W, Dy * Dy, Ro);
    ippsAddC_32f(D, -Ri, T, W);
    ippsMulC_32f_I(1.0f / (Ro - Ri), T, W);
    // Inside ri the ramp stays transparent: t⁴ of a negative t would light it again.
    ippsThreshold_LT_32f_I(T, W, 0.0f);
    // With Ri = 0, Ro = 10 and d = 5 the ramp is 0.5, weight 128 at full opacity; the fourth power
    // makes it 0.0625, weight 16.
    if (Quartic) {
      ippsSqr_32f_I(T, W);
      ippsSqr_32f_I(T, W);
    }
    // The ramp is brightest at ro, so the last pixel is faded out by ro − d; beyond it the weight
    // is negative and EmitRow leaves the pixel alone.
    ippsSubCRev_32f(D, Ro, E, W);
    ippsThreshold_GT_32f_I(E, W, 1.0f);
    ippsMul_32f_I(E, T, W);
    ippsMulC_32f_I(Sc, T, W);
    ippsConvert_32f32s_Sfs(T, Wt, W, ippRndNear, 0);
    EmitRow(S, R.Left, Y, Wt, W, Color, true);
  }
}

void DitherNoise(uint32_t* Seeds, float* Values, int Groups, uint32_t M1, uint32_t X, uint32_t M2, float Scale) {
  const int N = Groups * 4;
  for (int i = 0; i < N; ++i) Seeds[i] = ((Seeds[i] * M1) ^ X) * M2;
  for (int i = 0; i < N; ++i) {
    const float V = Values[i] * Scale;
    // Truncated, kept within int32 so that the sum cannot overflow.
    const int64_t T = std::isnan(V) ? 0 : int64_t(std::clamp(V, -2.0e9f, 2.0e9f));
    // The hash's top byte decides the rounding: a scaled value of 32640, which is 127.5 × 256,
    // gives 127 for noise below 128 and 128 from there on, so the average keeps the fraction.
    const int32_t Out = int32_t((T + int64_t(Seeds[i] >> 24)) >> 8);
    std::memcpy(&Values[i], &Out, sizeof Out);
  }
}
