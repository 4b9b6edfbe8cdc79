/*
 * Builds frames, bevels and flat bands out of FillSurfaceRect calls, and lays dithered gradients
 * and stipples as rows of one four-pixel pattern through the row kernels. Both pattern fills clip
 * a copy of the rectangle but take colours and phases from unclipped coordinates and the surface's
 * dither origin, so a partial repaint matches the full one. The gradient may move that shared
 * origin, which shifts a stipple drawn later. BuildCoverageCurves has to run before CoverageCurves
 * is read, since the tables hold zeros until then.
 */
#include "DIBFills.h"

#include <algorithm>
#include <cmath>

#include "FloatFuncs.h"
#include "RowKernels.h"

int32_t CoverageCurves[4][257];
const float DitherRow4[4] = {0.25f, 0.0f, 0.75f, 0.5f};

namespace {

// The four bytes of a colour as floats 0..255, blue first.
void ColorToFloats(uint32_t C, float F[4]) {
  for (int i = 0; i < 4; ++i) F[i] = float((C >> (8 * i)) & 0xFF);
}

uint32_t* Row32(TDIBSurface& S, int32_t X, int32_t Y) { return reinterpret_cast<uint32_t*>(S.PixelAddress(X, Y)); }

// One row of a four-pixel pattern by blend mode: 0 copied, 1 added, 2 subtracted.
void WritePatternRow(TDIBSurface& S, uint32_t* D, int N, const uint32_t P[4]) {
  switch (S.BlendMode) {
    case sbmNormal: FillPatternRow(P, D, N); break;
    case sbmAdd: AddPatternRow(D, D, N, P); break;
    case sbmSubtract: SubPatternRow(D, D, N, P); break;
    default: break;
  }
}

// The dithered row fill: Color × Scale spread over four pixels by the threshold
// row and the row's phase, then laid along the row.
void DitheredRow(TDIBSurface& S, int32_t Left, int32_t Y, int N, const float Color[4], int32_t Alpha, float Scale) {
  uint32_t P[4] = {};
  for (int j = 0; j < 4; ++j)
    for (int i = 0; i < 4; ++i) {
      // Each channel steps the phase by one, so the bytes of one pixel meet different thresholds:
      // at the origin blue takes 0.25, 0, 0.75, 0.5 along the row while green takes 0.75, 0.5,
      // 0.25, 0 plus 0.0625. The mask also wraps coordinates left of or above the origin.
      const int Phase = (Y - S.DitherY + i) & 3;
      const float V = Color[i] * Scale + float(Phase) * 0.0625f - 0.49999997f +
                      DitherRow4[((Left - S.DitherX) + 2 * Phase + j) & 3];
      const int B = std::clamp(int(V), 0, 255);
      P[j] |= uint32_t(B) << (8 * i);
    }
  uint32_t* D = Row32(S, Left, Y);
  if (S.BlendMode == sbmNormal && Alpha < 256) {
    // The pattern already carries Alpha / 256, so just the old pixels are scaled, and before the
    // addition: Alpha 64 keeps 192/256 of them.
    ScaleRow(reinterpret_cast<uint8_t*>(D), reinterpret_cast<uint8_t*>(D), N, 256 - Alpha);
    AddPatternRow(D, D, N, P);
  } else {
    WritePatternRow(S, D, N, P);
  }
}

}  // namespace

void DrawFrameRect(TDIBSurface& S, const TRect& R, uint32_t Color, int32_t Alpha, int32_t W) {
  const int32_t L = R.Left, T = R.Top, Rt = R.Right, B = R.Bottom;
  FillSurfaceRect(S, {L, T, Rt, std::min(T + W, B)}, Color, Alpha);
  FillSurfaceRect(S, {L, std::max(T, B - W), Rt, B}, Color, Alpha);
  // The sides leave out the rows of top and bottom, so a translucent corner is not blended twice:
  // 10 × 10 with W = 2 has bars on rows 0-1 and 8-9 and sides on rows 2-7.
  FillSurfaceRect(S, {L, T + W, std::min(L + W, Rt), B - W}, Color, Alpha);
  FillSurfaceRect(S, {std::max(L, Rt - W), T + W, Rt, B - W}, Color, Alpha);
}

void DrawBevelRect(TDIBSurface& S, const TRect& R, uint32_t Light, uint32_t Dark, int32_t Alpha) {
  const int32_t L = R.Left, T = R.Top, Rt = R.Right, B = R.Bottom;
  FillSurfaceRect(S, {L, T, Rt - 1, T + 1}, Light, Alpha);
  FillSurfaceRect(S, {L, B - 1, Rt, B}, Dark, Alpha);
  FillSurfaceRect(S, {L, T + 1, L + 1, B - 1}, Light, Alpha);
  FillSurfaceRect(S, {Rt - 1, T, Rt, B - 1}, Dark, Alpha);
}

void DrawFramedRect(TDIBSurface& S, const TRect& R, uint32_t Frame, uint32_t Fill, int32_t Alpha, int32_t W) {
  DrawFrameRect(S, R, Frame, Alpha, W);
  FillSurfaceRect(S, {R.Left + W, R.Top + W, R.Right - W, R.Bottom - W}, Fill, Alpha);
}

void FillDitheredGradient(TDIBSurface& S, const TRect& R, uint32_t C1, uint32_t C2, int32_t Alpha,
                          uint32_t Flags) {
  const bool Keep = Flags & dgKeepOrigin;
  // Anchored to the unclipped corner, so the dither does not shift when the clip cuts R. An origin
  // the caller had set is lost unless dgKeepOrigin is given.
  if (!Keep) SurfaceSetDitherOrigin(S, R.Left, R.Top);
  const int32_t Y0 = (Flags & dgOuterRows) ? R.Top - 1 : R.Top;
  const int32_t N = (Flags & dgOuterRows) ? std::max(1, R.Bottom - Y0) : std::max(1, (R.Bottom - R.Top) - 1);
  TRect C = R;
  if (S.Empty() || !ClipRect(S, C)) return;  // the origin stays at the corner
  if (Alpha > 0 && S.BitCount == 32 && S.BlendMode <= sbmSubtract) {
    const int32_t A = std::min(Alpha, 256);
    float F1[4], F2[4], Delta[4], Row[4];
    ColorToFloats(C1, F1);
    ColorToFloats(C2, F2);
    for (int i = 0; i < 4; ++i) Delta[i] = F2[i] - F1[i];
    const float Step = float(1.0 / double(N));
    for (int32_t Y = C.Top; Y < C.Bottom; ++Y) {
      // A height of 5 gives T = 0, 0.25, 0.5, 0.75, 1; with dgOuterRows N is 6 and T runs from 1/6
      // to 5/6. A single row without that flag has T = 0.
      float T = float(Y - Y0) * Step;
      if (Flags & dgQuadratic) T *= T;
      for (int i = 0; i < 4; ++i) Row[i] = F1[i] + Delta[i] * T;
      DitheredRow(S, C.Left, Y, C.Right - C.Left, Row, A, float(A) / 256.0f);
    }
  }
  if (!Keep) SurfaceResetDitherOrigin(S);
}

void FillPatternRect(TDIBSurface& S, const TRect& R, uint32_t C1, uint32_t C2, uint32_t C3, int32_t Kind) {
  TRect C = R;
  if (S.Empty() || S.BitCount != 32 || S.BlendMode > sbmSubtract || !ClipRect(S, C)) return;
  static const uint8_t Tables[3][4][4] = {
      {{2, 3, 1, 3}, {3, 2, 3, 2}, {1, 3, 2, 3}, {3, 2, 3, 2}},
      {{1, 3, 1, 1}, {3, 2, 3, 1}, {1, 3, 1, 1}, {1, 1, 1, 1}},
      {{1, 1, 1, 1}, {1, 2, 3, 1}, {1, 3, 3, 1}, {1, 1, 1, 1}},
  };
  const uint32_t Colors[4] = {0, C1, C2, C3};
  const int32_t DX = S.DitherX, DY = S.DitherY, N = C.Right - C.Left;
  const int32_t U = DX - C.Left;
  for (int32_t Y = C.Top; Y < C.Bottom; ++Y) {
    uint32_t P[4];
    switch (Kind) {
      case 1: {
        static const uint8_t Seq[7] = {1, 3, 2, 3, 1, 3, 2};
        // Start drops by one per row, which slants the stripes. Seven entries are enough because
        // Start + j reaches at most 3 + 3 = 6.
        const int Start = ((C.Left - DX) - (Y - DY)) & 3;
        for (int j = 0; j < 4; ++j) P[j] = Colors[Seq[Start + j]];
        break;
      }
      case 2:
      case 3:
      case 4: {
        // Tables 2 and 3 run upward from the dither origin, table 4 downward.
        const int Line = Kind == 4 ? (Y - DY) & 3 : (DY - Y) & 3;
        // Table column k lands where (x − DX) & 3 equals k: with DX 0 and C.Left 5, column 1 goes
        // to P[0], which is pixel 5.
        for (int k = 0; k < 4; ++k) P[(U + k) & 3] = Colors[Tables[Kind - 2][Line][k]];
        break;
      }
      default: {
        const int Phase = ((C.Left - DX) - (Y - DY)) & 1;
        for (int j = 0; j < 4; ++j) P[j] = ((j + Phase) & 1) ? C2 : C1;
      }
    }
    WritePatternRow(S, Row32(S, C.Left, Y), N, P);
  }
}

void BuildCoverageCurves() {
  static const float Powers[4] = {1.0f, 0.8333333f, 0.6666667f, 0.5f};
  for (int k = 0; k < 4; ++k)
    for (int i = 0; i <= 256; ++i) {
      const float X = float(double(i) * 0.00390625);
      // A power below 1 lifts partial coverage and keeps both ends: in table 3 entry 64 is 256 ×
      // √0.25 = 128, while entry 256 stays 256.
      CoverageCurves[k][i] = k == 0 ? i : int32_t(std::nearbyint(256.0f * FloatPower(X, Powers[k])));
    }
}

void DrawSoftFrame(TDIBSurface& S, const TRect& R, int32_t W1, int32_t W2, uint32_t Color, int32_t Mode) {
  // The limit keeps the inner rectangle from turning inside out: 20 × 10 with W1 = 8 uses 5, which
  // leaves no height for the second band.
  const int32_t W = std::clamp(W1, 0, std::max(0, std::min(R.Width(), R.Height()) / 2));
  DrawFrameRect(S, R, Color, Mode, W);
  DrawFrameRect(S, {R.Left + W, R.Top + W, R.Right - W, R.Bottom - W}, Color, Mode / 2, W2);
}

void FillThreeToneBand(TDIBSurface& S, const TRect& R, uint32_t C1, uint32_t C2, uint32_t C3, bool Dither) {
  // An odd height gives the extra row to the lower half: 5 rows split into 2 and 3, and C2 ends
  // one half and starts the other. A single row belongs to the lower half.
  const int32_t Mid = R.Top + R.Height() / 2;
  const TRect Halves[2] = {{R.Left, R.Top, R.Right, Mid}, {R.Left, Mid, R.Right, R.Bottom}};
  const uint32_t From[2] = {C1, C2}, To[2] = {C2, C3};
  for (int h = 0; h < 2; ++h) {
    const TRect& H = Halves[h];
    if (Dither) {
      FillDitheredGradient(S, H, From[h], To[h], 256, 0);
      continue;
    }
    // The same ramp as the gradient's, one colour per row.
    const int32_t N = std::max(1, H.Height() - 1);
    for (int32_t Y = H.Top; Y < H.Bottom; ++Y) {
      uint32_t C = 0;
      for (int i = 0; i < 32; i += 8) {
        const int A = int((From[h] >> i) & 0xFF), B = int((To[h] >> i) & 0xFF);
        C |= uint32_t(A + (B - A) * (Y - H.Top) / N) << i;
      }
      FillSurfaceRect(S, {H.Left, Y, H.Right, Y + 1}, C, 256);
    }
  }
}
