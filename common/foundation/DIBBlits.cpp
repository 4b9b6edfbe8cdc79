#include "DIBBlits.h"

#include <algorithm>
#include <cstring>

#include "BaseUtils.h"
#include "DspIpp.h"
#include "RowKernels.h"

namespace {

// The bitmap's own bounds in origin-relative coordinates.
TRect Bounds(const TDIBSurface& S) {
  return {-S.OriginX, -S.OriginY, S.Width - S.OriginX, S.Height - S.OriginY};
}

bool Inside(const TRect& R, const TRect& Outer) {
  return R.Left >= Outer.Left && R.Top >= Outer.Top && R.Right <= Outer.Right && R.Bottom <= Outer.Bottom &&
         R.Left <= R.Right && R.Top <= R.Bottom;
}

// Row Y and column X of a surface of any bit count, origin-relative.
uint8_t* RowOf(const TDIBSurface& S, int32_t Y) { return S.Bits + (Y + S.OriginY) * S.Stride; }

TDIBFormat FormatOf(const TDIBSurface& S) {
  TDIBFormat F;
  F.BitCount = S.BitCount;
  F.Masks = S.Masks;
  if (S.Colors) std::memcpy(F.Colors, S.Colors, sizeof(F.Colors));
  return F;
}

IppiSize SizeOf(const TRect& R) { return {R.Right - R.Left, R.Bottom - R.Top}; }

}  // namespace

void DrawDIBToSurface(const TDIBSurface& Src, TDIBSurface& Dst, int32_t X, int32_t Y, TRect SrcRect) {
  if (Src.Empty() || Dst.Empty() || !ClipBlit(Dst, X, Y, SrcRect, &Src)) return;
  const IppiSize Size = SizeOf(SrcRect);
  const int SStep = int(Src.Stride), DStep = int(Dst.Stride);
  if (Dst.BitCount >= 24 && Src.BitCount < 24) {
    // Converted here rather than by GDI, which neither knows the origin nor draws
    // on a memory-only bitmap.
    const TDIBFormat F = FormatOf(Src);
    for (int y = 0; y < Size.height; ++y) {
      const uint8_t* S = RowOf(Src, SrcRect.Top + y);
      uint8_t* D = Dst.PixelAddress(X, Y + y);
      for (int x = 0; x < Size.width; ++x) {
        const uint32_t C = ReadFormatPixel(F, S, SrcRect.Left + Src.OriginX + x);
        if (Dst.BitCount == 24) {
          D[x * 3] = uint8_t(C), D[x * 3 + 1] = uint8_t(C >> 8), D[x * 3 + 2] = uint8_t(C >> 16);
        } else {
          const uint32_t P = C | 0xFF000000u;
          std::memcpy(D + x * 4, &P, 4);
        }
      }
    }
    return;
  }
  const uint8_t* S = Src.PixelAddress(SrcRect.Left, SrcRect.Top);
  uint8_t* D = Dst.PixelAddress(X, Y);
  if (Dst.BitCount == 32) {
    if (Src.BitCount == 32) {
      ippiCopy_8u_C4R(S, SStep, D, DStep, Size);
    } else {
      // The colour copy and the opaque alpha in one pass.
      for (int y = 0; y < Size.height; ++y) CopyRow24To32(S + y * Src.Stride, D + y * Dst.Stride, Size.width);
    }
  } else if (Dst.BitCount == 24) {
    if (Src.BitCount == 24)
      ippiCopy_8u_C3R(S, SStep, D, DStep, Size);
    else
      for (int y = 0; y < Size.height; ++y) CopyRow32To24(S + y * Src.Stride, D + y * Dst.Stride, Size.width);
  } else if (Src.BitCount == Dst.BitCount && Src.BitCount < 8) {
    for (int y = 0; y < Size.height; ++y)
      for (int x = 0; x < Size.width; ++x)
        WriteIndex(RowOf(Dst, Y + y), X + Dst.OriginX + x, Dst.BitCount,
                   ReadIndex(RowOf(Src, SrcRect.Top + y), SrcRect.Left + Src.OriginX + x, Src.BitCount));
  } else if (Src.BytesPerPixel > 0) {
    // The row must fit the destination's row as well.
    const int64_t Bytes = int64_t(Size.width) * Src.BytesPerPixel;
    const int64_t Room = (int64_t(Dst.Width) - (X + Dst.OriginX)) * Dst.BytesPerPixel;
    ippiCopyManaged_8u_C1R(S, SStep, D, DStep, {int(std::min(Bytes, Room)), Size.height}, 1);
  }
}

void DrawDIBToSurfaceWH(const TDIBSurface& Src, TDIBSurface& Dst, int32_t X, int32_t Y, const TRect& R) {
  DrawDIBToSurface(Src, Dst, X, Y, {R.Left, R.Top, R.Left + R.Right, R.Top + R.Bottom});
}

void CopyWithBorder(const TDIBSurface& Src, TDIBSurface& Dst, int32_t X, int32_t Y, const TRect& SrcRect,
                    const TRect& Border, bool Replicate) {
  if (Src.Empty() || Dst.Empty() || Src.BitCount != Dst.BitCount || (Src.BitCount != 24 && Src.BitCount != 32))
    return;
  if (Border.Left < 0 || Border.Top < 0 || Border.Right < 0 || Border.Bottom < 0) return;
  const IppiSize In = SizeOf(SrcRect);
  const IppiSize Out{In.width + Border.Left + Border.Right, In.height + Border.Top + Border.Bottom};
  if (In.width <= 0 || In.height <= 0 || !Inside(SrcRect, Bounds(Src)) ||
      !Inside({X, Y, X + Out.width, Y + Out.height}, Bounds(Dst)))
    return;
  const uint8_t* S = Src.PixelAddress(SrcRect.Left, SrcRect.Top);
  uint8_t* D = Dst.PixelAddress(X, Y);
  const int SStep = int(Src.Stride), DStep = int(Dst.Stride);
  static const Ipp8u Zero[4] = {0, 0, 0, 0};
  if (Src.BitCount == 32) {
    if (Replicate)
      ippiCopyReplicateBorder_8u_C4R(S, SStep, In, D, DStep, Out, Border.Top, Border.Left);
    else
      ippiCopyConstBorder_8u_C4R(S, SStep, In, D, DStep, Out, Border.Top, Border.Left, Zero);
  } else {
    if (Replicate)
      ippiCopyReplicateBorder_8u_C3R(S, SStep, In, D, DStep, Out, Border.Top, Border.Left);
    else
      ippiCopyConstBorder_8u_C3R(S, SStep, In, D, DStep, Out, Border.Top, Border.Left, Zero);
  }
}

void FillMargins(TDIBSurface& B, const TRect& M, int FillMode, uint32_t Color) {
  if (B.Empty()) return;
  const int W = B.Width, H = B.Height, Ox = B.OriginX, Oy = B.OriginY;
  if (FillMode == 0) {
    auto Band = [&](int L, int T, int R, int Bt) {
      if (R > L) FillSurfaceRect(B, {L - Ox, T - Oy, R - Ox, Bt - Oy}, Color, 256);
    };
    Band(0, M.Top, M.Left, H - M.Bottom);
    Band(W - M.Right, M.Top, W, H - M.Bottom);
    Band(0, 0, W, M.Top);
    Band(0, H - M.Bottom, W, H);
    return;
  }
  if (FillMode != 1 || B.BitCount != 32) return;
  // The inner part must hold a pixel to repeat, and the margins must fit beside it.
  if (M.Left < 0 || M.Top < 0 || M.Right < 0 || M.Bottom < 0 || int64_t(M.Left) + M.Right >= W ||
      int64_t(M.Top) + M.Bottom >= H)
    return;
  auto Row = [&](int y) { return reinterpret_cast<Ipp32s*>(B.Bits + y * B.Stride); };
  for (int y = M.Top; y < H - M.Bottom; ++y) {
    Ipp32s* R = Row(y);
    if (M.Left) ippsSet_32s(R[M.Left], R, M.Left);
    if (M.Right) ippsSet_32s(R[W - M.Right - 1], R + W - M.Right, M.Right);
  }
  for (int y = 0; y < M.Top; ++y) ippsCopy_32s(Row(M.Top), Row(y), W);
  for (int y = H - M.Bottom; y < H; ++y) ippsCopy_32s(Row(H - M.Bottom - 1), Row(y), W);
}

void PremultiplyRect(TDIBSurface& B, TRect R) {
  const TRect All = Bounds(B);
  R = {std::max(R.Left, All.Left), std::max(R.Top, All.Top), std::min(R.Right, All.Right),
       std::min(R.Bottom, All.Bottom)};
  if (B.Empty() || B.BitCount != 32 || R.Left >= R.Right || R.Top >= R.Bottom) return;
  ippiAlphaPremul_8u_AC4IR(B.PixelAddress(R.Left, R.Top), int(B.Stride), SizeOf(R));
}

void UnpremultiplyRect(TDIBSurface& B, TRect R) {
  const TRect All = Bounds(B);
  R = {std::max(R.Left, All.Left), std::max(R.Top, All.Top), std::min(R.Right, All.Right),
       std::min(R.Bottom, All.Bottom)};
  if (B.Empty() || B.BitCount != 32) return;
  for (int y = R.Top; y < R.Bottom; ++y)
    for (int x = R.Left; x < R.Right; ++x) {
      const uint32_t P = B.ReadPixel(B, x, y);
      const uint32_t A = P >> 24;
      if (A == 0 || A == 255) continue;
      uint32_t Out = P & 0xFF000000u;
      for (int c = 0; c < 24; c += 8) Out |= std::min<uint32_t>(255, ((P >> c) & 0xFF) * 255 / A) << c;
      B.PutPixel(B, x, y, Out);
    }
}

void BoxBlurRect(TDIBSurface& B, const TRect& R, TSize Mask, TPoint Anchor) {
  if (B.Empty() || (B.BitCount != 24 && B.BitCount != 32) || !Inside(R, Bounds(B))) return;
  if (Mask.cx < 1 || Mask.cy < 1 || Anchor.X < 0 || Anchor.Y < 0 || Anchor.X >= Mask.cx || Anchor.Y >= Mask.cy)
    return;
  const TRect Roi{R.Left + Anchor.X, R.Top + Anchor.Y, R.Right - (Mask.cx - 1 - Anchor.X),
                  R.Bottom - (Mask.cy - 1 - Anchor.Y)};
  if (Roi.Left >= Roi.Right || Roi.Top >= Roi.Bottom) return;
  uint8_t* P = B.PixelAddress(Roi.Left, Roi.Top);
  if (B.BitCount == 32)
    ippiFilterBox_8u_C4IR(P, int(B.Stride), SizeOf(Roi), {Mask.cx, Mask.cy}, {Anchor.X, Anchor.Y});
  else
    ippiFilterBox_8u_C3IR(P, int(B.Stride), SizeOf(Roi), {Mask.cx, Mask.cy}, {Anchor.X, Anchor.Y});
}

void SetOpaqueAlpha(TDIBSurface& S, TRect R) {
  if (S.Empty() || S.BitCount != 32 || !ClipRect(S, R)) return;
  for (int y = R.Top; y < R.Bottom; ++y)
    ippsOrC_32u_I(0xFF000000u, reinterpret_cast<Ipp32u*>(S.PixelAddress(R.Left, y)), R.Right - R.Left);
}

void FillSurfaceRect(TDIBSurface& S, TRect R, uint32_t Color, int32_t Alpha) {
  if (S.Empty() || Alpha <= 0 || !ClipRect(S, R)) return;
  if (S.BitCount != 24 && S.BitCount != 32) return;
  const int W = R.Right - R.Left, H = R.Bottom - R.Top;
  const IppiSize Size{W, H};
  uint8_t* P = S.PixelAddress(R.Left, R.Top);
  const int Step = int(S.Stride);
  const int A = std::min(Alpha, 256);
  auto Byte = [Color](int i) { return int((Color >> (8 * i)) & 0xFF); };
  // Weights past 256 add or take away no more than the colour itself.
  const uint32_t Scaled = ColorMultiply(Color, uint16_t(A));
  const Ipp8u Value[4] = {Ipp8u(Scaled), Ipp8u(Scaled >> 8), Ipp8u(Scaled >> 16), Ipp8u(Scaled >> 24)};
  const bool Four = S.BitCount == 32;
  switch (S.BlendMode) {
    case sbmNormal:
      if (Alpha >= 256) {
        if (!Four) {
          const Ipp8u C3[3] = {Ipp8u(Color), Ipp8u(Color >> 8), Ipp8u(Color >> 16)};
          ippiSet_8u_C3R(C3, P, Step, Size);
        } else if (W > 1) {
          for (int y = 0; y < H; ++y) FillRow(reinterpret_cast<uint32_t*>(P + y * S.Stride), Color, W);
        } else {
          FillColumn(reinterpret_cast<uint32_t*>(P), Color, H, S.Stride);
        }
      } else {
        uint16_t Add[4], Mul[4];
        for (int i = 0; i < 4; ++i) {
          Add[i] = uint16_t(Four ? Byte(i) * A : (Byte(i) * A) >> 8);
          Mul[i] = uint16_t(256 - A);
        }
        if (!Four) Mul[3] = 256;
        for (int y = 0; y < H; ++y) {
          uint8_t* Row = P + y * S.Stride;
          if (Four)
            MulAddShiftRow(Row, Row, W, Add, Mul);
          else
            ScaleAddRow24(Row, Row, W, Add, Mul);
        }
      }
      break;
    case sbmAdd:
      if (Four)
        ippiAddC_8u_C4IRSfs(Value, P, Step, Size, 0);
      else
        ippiAddC_8u_C3IRSfs(Value, P, Step, Size, 0);
      break;
    case sbmSubtract:
      if (Four)
        ippiSubC_8u_C4IRSfs(Value, P, Step, Size, 0);
      else
        ippiSubC_8u_C3IRSfs(Value, P, Step, Size, 0);
      break;
    case sbmChannel: {
      // Above 256 the weight would push the byte past its range.
      const int C = S.Channel & 3, Cb = Byte(C);
      if (!Four && C == 3) break;
      for (int y = 0; y < H; ++y) {
        uint8_t* Row = P + y * S.Stride + C;
        for (int x = 0; x < W; ++x, Row += S.BytesPerPixel)
          *Row = Four ? uint8_t((*Row * (256 - A) + Cb * A) >> 8)
                      : uint8_t(((*Row * (256 - A)) >> 8) + ((Cb * A) >> 8));
      }
      break;
    }
    default: break;
  }
}

void BlendDIB(const TDIBSurface& Src, TDIBSurface& Dst, int32_t X, int32_t Y, TRect SrcRect, int32_t Weight) {
  if (Weight == 0 || Src.Empty() || Dst.Empty() || Src.BitCount != 32 || Dst.BitCount != 32) return;
  if (!ClipBlit(Dst, X, Y, SrcRect, &Src)) return;
  const uint8_t* S = Src.PixelAddress(SrcRect.Left, SrcRect.Top);
  uint8_t* D = Dst.PixelAddress(X, Y);
  const int W = SrcRect.Right - SrcRect.Left, H = SrcRect.Bottom - SrcRect.Top;
  if (Weight >= 256)
    BlendPremulRows(S, D, W, H, Src.Stride, Dst.Stride);
  else if (Weight > 0)
    BlendPremulRowsWeighted(S, D, W, H, Src.Stride, Dst.Stride, Weight);
  else
    InterpolateRows(S, D, W, H, Src.Stride, Dst.Stride, -Weight);
}
