// Row kernels of the drawing code: blends, fills and scales of rows of pixels,
// with 8-bit channels widened to 16-bit lanes. Each kernel has a scalar path and,
// where it pays, an SSE4.1 path chosen at run time; the two give the same bytes
// for every length and alignment. UseScalarRowKernels(true) forces the scalar
// paths (benchmarks and tests compare the two).
//
// S source, D destination, n pixels; "clamp" is to 0..255; a weight w runs 0..256.
// The *Rows kernels walk `rows` rows of the two images with their strides.
#pragma once
#include <cstddef>
#include <cstdint>

// 32-bit premultiplied "over": D = clamp(S + ((D + 1) × (255 − a_S)) >> 8).
void BlendPremulRows(const uint8_t* S, uint8_t* D, int n, int rows, intptr_t SStride, intptr_t DStride);
// The same with the source weighted by w (1..255): a' = (a_S × w) >> 8,
// D = clamp((S × w) >> 8 + ((D + 1) × (255 − a')) >> 8).
void BlendPremulRowsWeighted(const uint8_t* S, uint8_t* D, int n, int rows, intptr_t SStride, intptr_t DStride,
                             int w);
// D = clamp(D + ((S − D) × w) >> 8), arithmetic shift; w is taken as min(w, 256).
void InterpolateRows(const uint8_t* S, uint8_t* D, int n, int rows, intptr_t SStride, intptr_t DStride, int w);
// 32 bits: D = (S × w) >> 8, w in 0..256.
void ScaleRow(const uint8_t* S, uint8_t* D, int n, int w);
// 24 bits: D = clamp((S × Mul_c) >> 8 + Add_c), c the channel (blue, green, red).
void ScaleAddRow24(const uint8_t* S, uint8_t* D, int n, const uint16_t Add[4], const uint16_t Mul[4]);
// 32 bits: D = (S × Mul_c + Add_c) >> 8 with 16-bit lanes (the sum wraps at 2^16).
void MulAddShiftRow(const uint8_t* S, uint8_t* D, int n, const uint16_t Add[4], const uint16_t Mul[4]);
void FillRow(uint32_t* D, uint32_t Value, int n);
// 24-bit pixels into 32-bit ones with alpha 255, and 32-bit ones into 24 (alpha dropped).
void CopyRow24To32(const uint8_t* S, uint8_t* D, int n);
void CopyRow32To24(const uint8_t* S, uint8_t* D, int n);
// n pixels down a column, Stride bytes apart.
void FillColumn(uint32_t* D, uint32_t Value, int n, intptr_t Stride);
// D[i] = S[i] ± P[i mod 4] per byte, saturated; P is four pixels.
void AddPatternRow(const uint32_t* S, uint32_t* D, int n, const uint32_t P[4]);
void SubPatternRow(const uint32_t* S, uint32_t* D, int n, const uint32_t P[4]);
// D[i] = P[i mod 4].
void FillPatternRow(const uint32_t P[4], uint32_t* D, int n);
// g = clamp(L[i]) on all four bytes; D = S + g saturated.
void AddLevelRow(const uint32_t* S, uint32_t* D, int n, const int32_t* L);
// w_i = W[i] rounded (to nearest even) and clamped to 0..65535; per byte
// D = clamp(((S × w_i) >> 8 + Add_k) >> 6), the sum taken in 16 bits (it wraps);
// Add holds 16 lane values: byte k of four consecutive pixels.
void WeightRow(const uint8_t* S, uint8_t* D, int n, const float* W, const uint16_t Add[16]);
// D[i] = four int16: round(T[i] × Delta_c + Start_c), clamped to −32768..32767.
void RampToColors(const float* T, int16_t* D, int n, const float Start[4], const float Delta[4]);
// T = T + (T³ − T) × k.
void ShapeRamp(float* T, int n, float k);
// A gradient table of n entries (four int16 in 1/128 colour steps) from Start to
// Start + Delta. Curve 0 is linear (whatever the flags); flag bit 1 makes it
// exponential with strength Curve, otherwise Curve > 0 bends it by ShapeRamp and
// Curve < 0 the other way; flag bit 0 smooths it as T²(T − 2)². n ≤ 1 gives the start colour.
void MakeColorRamp(int16_t* D, int n, const float Start[4], const float Delta[4], float Curve, uint32_t Flags);

// Forces the scalar paths (true) or lets the processor's best be used (false).
void UseScalarRowKernels(bool Scalar);
// True while the SSE4.1 paths are in use.
bool VectorRowKernelsActive();
