// Small, allocation-free tools used everywhere: packed-colour arithmetic, HLS
// conversion, rectangle helpers and snapping, integer and float helpers, 32-bit
// interlocked operations and a few string and file-name helpers. No state.
#pragma once
#include <cstdint>
#include <string>

#include "Types.h"

// Colours: R in bits 0-7, G 8-15, B 16-23, a fourth byte (alpha or 0) in 24-31.
typedef uint32_t TColorRef;


struct ColorShade {
  TColorRef Base, Darker, Lighter;
  float Step;
  static void Init(ColorShade& Shade, TColorRef Color, int Amount);
  static TColorRef At(const ColorShade& Shade, float X);
};

TColorRef ColorAddSaturate(TColorRef Color, int16_t Amount);
TColorRef ColorScale256(TColorRef Color, uint16_t Factor);
TColorRef ColorMultiply(TColorRef Color, uint16_t Factor);
uint64_t ColorScaleWide(TColorRef Color, uint16_t Factor);
uint64_t ColorMulWide(TColorRef Color, uint16_t Factor);
TColorRef BlendColors(TColorRef A, TColorRef B, int Weight);
int ColorLuminance(TColorRef Color);
TColorRef DarkenForContrast(TColorRef C, TColorRef D, int P, int Q);
float ColorShadePair(TColorRef Color, TColorRef& Darker, TColorRef& Lighter, int Amount);
void ColorShadePairEx(TColorRef Color, TColorRef& Darker, TColorRef& Lighter, float DarkAmount, float LightAmount);
void HLSToRGBf(float H, float L, float S, float& R, float& G, float& B);
void RGBToHLSf(float R, float G, float B, float& H, float& L, float& S);
TColorRef HLSToColor(float H, float L, float S);
void ColorToHLS(TColorRef Color, float& H, float& L, float& S);

bool RectsIntersect(const TRect& A, const TRect& B);
bool PointInRect(const TRect& R, const TPoint& P);
void ClearRect(TRect& R);
void SetRectValues(TRect& R, int32_t L, int32_t T, int32_t Rt, int32_t B);
void OffsetRectBy(TRect& R, int32_t DX, int32_t DY);
void InflateRectXY(TRect& R, int32_t DX, int32_t DY);
void InflateRectBy(TRect& R, int32_t D);
void SnapRect(TRect& Moving, const TRect& Target, int32_t& SnapX, int32_t& SnapY);
float AngleOfVector(float A, float B);

inline bool InRange(int V, int Lo, int Hi) { return Lo <= V && V <= Hi; }
inline int Min(int A, int B) { return A < B ? A : B; }
inline int EnsureRange(int V, int Lo, int Hi) {
  int v = V > Lo ? V : Lo;
  return v < Hi ? v : Hi;
}
// A * B div C with a 128-bit intermediate, truncated toward zero; C must not be 0.
int64_t MulDiv64(int64_t A, int64_t B, int64_t C);
float MinOf3(float A, float B, float C);
float MaxOf3(float A, float B, float C);

// Full-barrier atomic operations on a shared 32-bit integer.
int32_t InterlockedIncrement32(volatile int32_t& Target);
int32_t InterlockedDecrement32(volatile int32_t& Target);
int32_t InterlockedExchange32(volatile int32_t& Target, int32_t Value);

std::wstring SplitFirstToken(std::wstring& S);
int IndexOfText(const std::wstring& S, const std::wstring* Array, int High);
std::wstring ExtractFileNameNoExt(const std::wstring& Path);

struct TBufferRec {
  void* Data;
  intptr_t Size;
};
void FreeBuffer(TBufferRec& Buffer);

void MoveBytes(const void* Source, void* Destination, intptr_t Count);
void ZeroBytes(void* P, intptr_t Count);

extern const float cTwoPi, cHalfPi, cHalf, cThird, cQuarter, cEighth, c1_100, c1_1000, c1_128, c1_256, c1_255;
extern const double cInvSqrt2, cInvSqrt3;

// True when the file could be opened for reading (and was closed again).
bool CanOpenFileForReading(const std::wstring& Name);
