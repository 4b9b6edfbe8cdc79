#include "DIBCompose.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "DIBBlits.h"
#include "DspIpp.h"

namespace {

bool SameRGBFormat(const TDIBSurface& A, const TDIBSurface& B) {
  return A.BitCount == B.BitCount && (A.BitCount == 24 || A.BitCount == 32);
}

IppiSize SizeOf(const TRect& R) { return {R.Right - R.Left, R.Bottom - R.Top}; }

Ipp8u AlphaByte(int32_t A) { return Ipp8u(std::clamp(A, 0, 255)); }

}  // namespace

void AlphaBlendDIB(const TDIBSurface& Src, TDIBSurface& Dst, int32_t X, int32_t Y, TRect SrcRect, int32_t Alpha) {
  if (Alpha <= 0 || Src.Empty() || Dst.Empty() || !SameRGBFormat(Src, Dst)) return;
  if (!ClipBlit(Dst, X, Y, SrcRect, &Src)) return;
  const Ipp8u A = AlphaByte(Alpha);
  const uint8_t* S = Src.PixelAddress(SrcRect.Left, SrcRect.Top);
  uint8_t* D = Dst.PixelAddress(X, Y);
  const int SS = int(Src.Stride), DS = int(Dst.Stride);
  if (Src.BitCount == 32)
    ippiAlphaCompC_8u_C4R(S, SS, A, D, DS, 255, D, DS, SizeOf(SrcRect), ippAlphaOver);
  else
    ippiAlphaCompC_8u_C3R(S, SS, A, D, DS, 255, D, DS, SizeOf(SrcRect), ippAlphaOver);
}

void CompositeDIB3(const TDIBSurface& Src1, const TDIBSurface& Src2, int32_t X2, int32_t Y2, TDIBSurface& Dst,
                   int32_t X, int32_t Y, TRect Rect, int32_t Type, int32_t Alpha1, int32_t Alpha2) {
  if (Src1.Empty() || Src2.Empty() || Dst.Empty() || !SameRGBFormat(Src1, Src2) || !SameRGBFormat(Src1, Dst))
    return;
  const TRect Before = Rect;
  if (!ClipBlit(Dst, X, Y, Rect, &Src1)) return;
  int32_t SX = X2 + (Rect.Left - Before.Left), SY = Y2 + (Rect.Top - Before.Top);
  // The second source holds only part of the rectangle: all three shrink to it.
  const int32_t CutL = std::max(0, -Src2.OriginX - SX), CutT = std::max(0, -Src2.OriginY - SY);
  const int32_t CutR = std::max<int32_t>(0, SX + Rect.Width() - (Src2.Width - Src2.OriginX));
  const int32_t CutB = std::max<int32_t>(0, SY + Rect.Height() - (Src2.Height - Src2.OriginY));
  Rect = {Rect.Left + CutL, Rect.Top + CutT, Rect.Right - CutR, Rect.Bottom - CutB};
  if (Rect.Left >= Rect.Right || Rect.Top >= Rect.Bottom) return;
  X += CutL, Y += CutT, SX += CutL, SY += CutT;
  if (!Src1.PremultiplyAlpha) Type += ippAlphaOverPremul;
  const uint8_t* S1 = Src1.PixelAddress(Rect.Left, Rect.Top);
  const uint8_t* S2 = Src2.PixelAddress(SX, SY);
  uint8_t* D = Dst.PixelAddress(X, Y);
  const auto Rule = IppiAlphaType(Type);
  if (Src1.BitCount == 32)
    ippiAlphaCompC_8u_C4R(S1, int(Src1.Stride), AlphaByte(Alpha1), S2, int(Src2.Stride), AlphaByte(Alpha2), D,
                          int(Dst.Stride), SizeOf(Rect), Rule);
  else
    ippiAlphaCompC_8u_C3R(S1, int(Src1.Stride), AlphaByte(Alpha1), S2, int(Src2.Stride), AlphaByte(Alpha2), D,
                          int(Dst.Stride), SizeOf(Rect), Rule);
}

void ResizeDIBRect(const TDIBSurface& Src, TDIBSurface& Dst, const TRect& SrcRect, const TRect& DstRect,
                   double XFactor, double YFactor, double XShift, double YShift, uint32_t Flags) {
  if (!(XFactor > 0 && YFactor > 0 && std::isfinite(XFactor) && std::isfinite(YFactor))) return;
  if (Src.Empty() || Dst.Empty() || Src.BitCount != Dst.BitCount) return;
  const int C = Src.BitCount == 8 ? 1 : Src.BitCount == 24 ? 3 : Src.BitCount == 32 ? 4 : 0;
  if (!C) return;
  // Everything below is in bitmap coordinates (pixel 0, 0 of each bitmap).
  const TDIBSurface* From = &Src;
  TRect SR{SrcRect.Left + Src.OriginX, SrcRect.Top + Src.OriginY, SrcRect.Right + Src.OriginX,
           SrcRect.Bottom + Src.OriginY};
  TDIBSurface Bordered;
  std::vector<uint8_t> BorderedBits;
  if (Flags & (rfConstBorder | rfReplicateBorder)) {
    const bool Replicate = (Flags & (rfConstBorder | rfReplicateBorder)) == rfReplicateBorder;
    Flags &= ~uint32_t(rfConstBorder | rfReplicateBorder);
    const TRect Whole{0, 0, Src.Width, Src.Height};
    if (C == 1 || SR.Left < Whole.Left || SR.Top < Whole.Top || SR.Right > Whole.Right || SR.Bottom > Whole.Bottom ||
        SR.Left >= SR.Right || SR.Top >= SR.Bottom)
      return;
    const int32_t W = SR.Right - SR.Left + 6, H = SR.Bottom - SR.Top + 6;
    const intptr_t Stride = intptr_t(DIBStride(W, Src.BitCount));
    BorderedBits.assign(size_t(Stride) * size_t(H), 0);
    SurfaceBind(Bordered, BorderedBits.data(), W, H, Stride, Src.BitCount, nullptr, nullptr);
    CopyWithBorder(Src, Bordered, 0, 0, SrcRect, {3, 3, 3, 3}, Replicate);
    From = &Bordered;
    SR = {0, 0, W, H};
    XShift -= 3 * XFactor;
    YShift -= 3 * YFactor;
  }
  XShift = XShift - SR.Left * XFactor + (DstRect.Left + Dst.OriginX);
  YShift = YShift - SR.Top * YFactor + (DstRect.Top + Dst.OriginY);
  // Only the destination's clip is written: the primitive knows no image height.
  TRect DR = DstRect;
  if (!ClipRect(Dst, DR)) return;
  const IppiRect SrcRoi{SR.Left, SR.Top, SR.Right - SR.Left, SR.Bottom - SR.Top};
  const IppiRect DstRoi{DR.Left + Dst.OriginX, DR.Top + Dst.OriginY, DR.Right - DR.Left, DR.Bottom - DR.Top};
  int Size = 0;
  if (ippiResizeGetBufSize(SrcRoi, DstRoi, C, int(Flags), &Size) != ippStsNoErr || Size < 0) return;
  std::vector<Ipp8u> Buffer(size_t(std::max(Size, 1)));
  const IppiSize SrcSize{From->Width, From->Height};
  const int SS = int(From->Stride), DS = int(Dst.Stride);
  const auto Resize = C == 1 ? ippiResizeSqrPixel_8u_C1R : C == 3 ? ippiResizeSqrPixel_8u_C3R : ippiResizeSqrPixel_8u_C4R;
  Resize(From->Bits, SrcSize, SS, SrcRoi, Dst.Bits, DS, DstRoi, XFactor, YFactor, XShift, YShift, int(Flags),
         Buffer.data());
}
