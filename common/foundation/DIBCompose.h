// Whole-bitmap operations of the drawing code on surfaces: constant-alpha
// composition of one bitmap onto another, the three-bitmap composition with an
// alpha-composition rule, and resampling of a rectangle, all through the DSP
// library's image primitives. Rectangles and points are origin-relative. The
// bitmap-class forms (mixed formats through GDI, to a device context, scaling a
// whole bitmap or strip) are in DIBmp.h. No Windows API.
#pragma once
#include <cstdint>

#include "DIBSurface.h"

// Src over Dst at X, Y with constant alpha min(Alpha, 255) (300 composes as 255;
// 0 or less nothing), every byte (the fourth too) mixed as
// (s·a + d·(255 − a))/255. Both 24 or both 32 bits; other pairs draw nothing here
// (the bitmap class hands them to GDI). Clipped as a blit (ClipBlit).
void AlphaBlendDIB(const TDIBSurface& Src, TDIBSurface& Dst, int32_t X, int32_t Y, TRect SrcRect, int32_t Alpha);

// Dst at X, Y := Src1's Rect composed with Src2 read at X2, Y2 by the rule Type
// (0 over, 1 in, 2 out, 3 atop, 4 xor, 5 plus) with constant alphas Alpha1 and
// Alpha2 (0..255). When Src1's PremultiplyAlpha is 0 the rule's premultiplied form
// (Type + 6) is used. Rect is clipped against Src1 and Dst's clip, and the part of
// it that Src2 holds: Src2 is read at the same offset from X2, Y2 as the clipped
// rectangle from its place before clipping, never outside Src2. All three 24 or
// all three 32 bits, else nothing.
void CompositeDIB3(const TDIBSurface& Src1, const TDIBSurface& Src2, int32_t X2, int32_t Y2, TDIBSurface& Dst,
                   int32_t X, int32_t Y, TRect Rect, int32_t Type, int32_t Alpha1, int32_t Alpha2);

// Resize flags: the low bits are the interpolation (1 nearest, 2 linear, 4 cubic,
// 8 super-sampling, 16 Lanczos, 0x40000000 sub-pixel edges); these two ask for a
// 3-pixel border around the source rectangle before resampling.
enum : uint32_t {
  rfConstBorder = 0x10000,      // zero pixels (also when both bits are set)
  rfReplicateBorder = 0x20000,  // the edge pixels repeated
};
// SrcRect of Src resampled into DstRect of Dst: destination x shows the source at
// (x − (XShift − SrcRect.Left·XFactor + DstRect.Left)) / XFactor, y likewise. Only
// DstRect ∩ Dst's clip is written; the source is read only inside SrcRect and the
// bitmap (with a border flag SrcRect must lie inside Src). 8 bits resample one
// channel, 24 three, 32 four; other formats, factors ≤ 0 or not finite and a
// failing or negative buffer size draw nothing. The temporary bordered copy and
// the buffer are freed on every path.
void ResizeDIBRect(const TDIBSurface& Src, TDIBSurface& Dst, const TRect& SrcRect, const TRect& DstRect,
                   double XFactor, double YFactor, double XShift, double YShift, uint32_t Flags);
