// Copies between surfaces of different pixel formats, border copies, margins,
// premultiplication, box blur, the rectangle fill and the premultiplied blend, on
// TDIBSurface and without the Windows API. Rectangles and points are
// origin-relative; every routine clips and does nothing when nothing is left.
#pragma once
#include <cstdint>

#include "DIBSurface.h"

// Copies SrcRect of Src to Dst at X, Y. Dst of 32 bits from 24 gets alpha 255 on
// the copied rectangle; sources below 24 bits are converted through their colours
// or masks. Other destination formats take the source's bytes as they are (same
// bit count below 8 bits: pixel by pixel). Draw modes play no part here.
void DrawDIBToSurface(const TDIBSurface& Src, TDIBSurface& Dst, int32_t X, int32_t Y, TRect SrcRect);
// The same with R as left, top, width, height.
void DrawDIBToSurfaceWH(const TDIBSurface& Src, TDIBSurface& Dst, int32_t X, int32_t Y, const TRect& R);

// Dst receives SrcRect grown by Border (left, top, right, bottom) at X, Y: the
// border repeats the edge pixels (Replicate) or is 0. Both 24 or both 32 bits;
// nothing when SrcRect leaves Src or the grown rectangle leaves Dst.
void CopyWithBorder(const TDIBSurface& Src, TDIBSurface& Dst, int32_t X, int32_t Y, const TRect& SrcRect,
                    const TRect& Border, bool Replicate);
// Fills the margin bands of the bitmap (bitmap coordinates): mode 0 with Color at
// full weight, mode 1 (32 bits) by repeating the inner edge pixels outward; the
// inner part must hold at least one pixel.
void FillMargins(TDIBSurface& B, const TRect& Margins, int FillMode, uint32_t Color);

void PremultiplyRect(TDIBSurface& B, TRect R);
// Colours × 255 / alpha for alpha 1..254, through PutPixel.
void UnpremultiplyRect(TDIBSurface& B, TRect R);
// A box filter in place on R shrunk by the mask, so that it reads only inside R;
// nothing unless R lies inside the bitmap and something is left.
void BoxBlurRect(TDIBSurface& B, const TRect& R, TSize MaskSize, TPoint Anchor);

// The rectangle fill by blend mode with alpha 0..256 (≥ 256 opaque, ≤ 0 nothing).
void FillSurfaceRect(TDIBSurface& S, TRect R, uint32_t Color, int32_t Alpha);
// Alpha 255 on every pixel of a 32-bit surface's rectangle.
void SetOpaqueAlpha(TDIBSurface& S, TRect R);
// Premultiplied blend of two 32-bit surfaces: Weight ≥ 256 "over", 1..255 "over"
// with the source weighted, negative a cross-fade by −Weight; 0 nothing.
void BlendDIB(const TDIBSurface& Src, TDIBSurface& Dst, int32_t X, int32_t Y, TRect SrcRect, int32_t Weight);
