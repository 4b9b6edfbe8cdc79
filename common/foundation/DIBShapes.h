// Anti-aliased shapes drawn straight into a drawing surface, without the vector
// renderer: the capsule line of a knob's pointer, rings and discs (LEDs, round
// buttons, knob bodies), the same ring with colour-channel sub-pixel offsets, the
// rounded frame, and the radial effect fills (conic shading, glows, ramps) that
// give knobs, wheels and shadows their light.
//
// Geometry is in single floats, origin-relative; pixel (x, y) is sampled at its
// integer coordinates. Colours are 0xAARRGGBB; the opacity s is a float (1 =
// opaque) and S = 256·s the weight scale. Coverage is computed row by row with the
// bound DSP primitives into one 16-byte-aligned scratch block per call (freed on
// every path) and written through the surface's pixel routines: a weight of 256
// or more through PutPixel where a kernel says so, 1..255 (or 0..256) through
// BlendPixel, so the surface's blend mode applies. Weights above 256 are drawn as
// 256. Every kernel clips to the surface's Clip and reports nothing; the kernels
// keep no state of their own. No Windows API.
#pragma once
#include <cstdint>

#include "DIBSurface.h"

// Below this a value counts as zero.
constexpr float DIBEpsilon = 1.52587890625e-5f;  // 2^-16

// A line of half width W with round caps (every pixel within W of the segment).
// Weight = S·min(1, W − distance): 256 → PutPixel, 1..255 → BlendPixel, so with
// s < 1 no pixel is put. Caps byte 1 (bits 8..15) and byte 3 (bits 24..31) shorten
// the start and the end by W·k/255, never past the middle of the segment. The
// same pixels in either direction.
void DrawLineAA(TDIBSurface& S, float X1, float Y1, float X2, float Y2, float W, uint32_t Color, uint32_t Caps,
                float Opacity);
// A ring from Ri to Ro (a disc when Ri ≤ 1), anti-aliased on both edges. Small
// shapes send every pixel of their box to BlendPixel (weights 0..256, truncated);
// discs above radius 16 and thin rings (Ro > 24, Ro < 1.25·Ri) touch only the edge
// pixels (weights rounded) and fill a disc's inside with FillSurfaceRect.
void FillRingAA(TDIBSurface& S, float Cx, float Cy, float Ri, float Ro, uint32_t Color, float Opacity);
// FillRingAA once per colour byte (blue, green, red) in blend mode 3 with the
// centre moved by −1/3, 0, +1/3 pixel. Leaves the surface in blend mode 0
// (whatever it was before) and Channel at 2.
void FillRingSubpixelAA(TDIBSurface& S, float Cx, float Cy, float Ri, float Ro, uint32_t Color, float Opacity);
// A frame of thickness T inside R with corners of radius Rc (0..half the smaller
// side) drawn as quarter rings: bands by FillSurfaceRect, corners by FillRingAA at
// Alpha/256 with the clip narrowed to each corner square. T ≥ half the smaller side
// fills the whole rounded rectangle; Rc = 0 gives DrawFrameRect's pixels. A
// rectangle of side 1 is filled, an empty one draws nothing.
void DrawRoundFrame(TDIBSurface& S, const TRect& R, int32_t Rc, int32_t T, uint32_t Color, int32_t Alpha);

// Flags of FillConicRingAA.
enum : uint32_t {
  crLinearWave = 0x01,  // keep the angle wave linear (else squared)
  crSquare = 0x02,      // square the shade
  crBell = 0x04,        // bell-shape the shade, v²(v − 2)²
  crRadialFade = 0x08,  // fade toward the centre, v·(1 − (1 − d/ro)²)
  crRings = 0x10,       // concentric rings of frequency Fr and depth Ar
  crCross = 0x20,       // a cross pattern in place of the conic angle
};
// A disc (Ri ≤ 0) or ring whose weight varies with the angle around the centre:
// v = TriangleWave(angle + Offset (+3π/2 unless crCross), Fw/2π), shaped by the
// flags and the contrast E (E < 0: max(v + E, 0)/(E + 1); E > 0: v + E), times the
// edge coverage. In blend mode 1 with a grey colour (four equal bytes) on 32 bits
// the rows are added with AddLevelRow, else each pixel is blended.
void FillConicRingAA(TDIBSurface& S, float Cx, float Cy, float Ri, float Ro, uint32_t Color, float Opacity, float Fw,
                     uint32_t Flags, float Offset, float Fr, float Ar, float E);
// An exponential glow from full at Ri to 0 at Ro, falloff K (K ≤ 0: linear);
// the inner edge fades over the pixel below Ri. Nothing unless Ro > Ri.
void FillGlowRing(TDIBSurface& S, float Cx, float Cy, float Ri, float Ro, uint32_t Color, float Opacity, float K);
// An elliptical glow of radii Rx and Rx·Aspect, f = ((K + 1)^(1 − d/Rx) − 1)/K
// (K = 0, or K ≤ −1 where that has no value: 1 − d/Rx). Nothing unless Rx > 0.
//   - blend mode 1, 32 bits, grey colour g: f·S·g/256 added per row (AddLevelRow);
//   - blend mode 4 (a shadow over the whole clip, 32 bits): each pixel multiplied by
//     (f·S + the colour's alpha)/256 with the ordered dither DitherMatrix4 (WeightRow);
//   - otherwise f·S blended where positive.
// With NoiseDither > 0 the weights get a noise from the pixel's distance (the same
// pixels on every call) before the division by 256.
void FillEllipseGlow(TDIBSurface& S, float Cx, float Cy, float Rx, float Aspect, uint32_t Color, float Opacity,
                     float K);
// Weight rising from 0 at Ri to S at the outer edge (t, or t⁴ with Quartic; t taken
// as 0 inside Ri), an inner shadow: ≥ 256 put, 1..255 blended. Nothing unless Ro > Ri.
void FillRadialRamp(TDIBSurface& S, float Cx, float Cy, float Ri, float Ro, uint32_t Color, float Opacity,
                    bool Quartic);

// The noise of the glow: every seed becomes ((seed·M1) xor X)·M2 (wrapping), then
// Values[i] := (Trunc(Values[i]·Scale) + (Seeds[i] shr 24)) sar 8 stored as an
// int32 in the float's place. 4·Groups entries each; Values 16-byte aligned.
void DitherNoise(uint32_t* Seeds, float* Values, int Groups, uint32_t M1, uint32_t X, uint32_t M2, float Scale);
constexpr uint32_t NoiseMul1 = 0x55222E11u, NoiseXor = 0x50344601u, NoiseMul2 = 0x62E87CC1u;
// Sixteen 16-bit thresholds, stored twice so that sixteen may be read from any start 0..15.
extern const uint16_t DitherMatrix4[32];

// The widget code's names of the same routines.
inline void DrawArcRingAA(TDIBSurface& S, float Cx, float Cy, float Ri, float Ro, uint32_t Color, float Opacity,
                          float Fw, uint32_t Flags, float Offset, float Fr, float Ar, float E) {
  FillConicRingAA(S, Cx, Cy, Ri, Ro, Color, Opacity, Fw, Flags, Offset, Fr, Ar, E);
}
inline void DrawSurfaceRing(TDIBSurface& S, float Cx, float Cy, float Ri, float Ro, uint32_t Color, float Opacity) {
  FillRingAA(S, Cx, Cy, Ri, Ro, Color, Opacity);
}
// A soft round glow: FillEllipseGlow of aspect 1, s = Softness, K = Power.
inline void DrawGlowAA(TDIBSurface& S, float X, float Y, float R, uint32_t Color, float Softness, float Power) {
  FillEllipseGlow(S, X, Y, R, 1.0f, Color, Softness, Power);
}
// FillRingAA drawn in blend mode Flag (0 normal, 1 add, 2 subtract; others normal),
// the surface's mode restored afterwards.
void FillRingAAEx(TDIBSurface& S, float Cx, float Cy, float Ri, float Ro, uint32_t Color, float Opacity, int Flag);
