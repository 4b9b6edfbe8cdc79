#include "BaseUtils.h"

#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "DspIpp.h"

#ifndef _WIN32
#include <codecvt>
#include <locale>
#endif

const float cTwoPi = 6.2831854820251465f, cHalfPi = 1.5707963267948966f, cHalf = 0.5f, cThird = 1.0f / 3.0f,
            cQuarter = 0.25f, cEighth = 0.125f, c1_100 = 0.01f, c1_1000 = 0.001f, c1_128 = 1.0f / 128.0f,
            c1_256 = 1.0f / 256.0f, c1_255 = 1.0f / 255.0f;
const double cInvSqrt2 = 1.0 / std::sqrt(2.0), cInvSqrt3 = 1.0 / std::sqrt(3.0);

namespace {

int Channel(TColorRef c, int i) { return int((c >> (8 * i)) & 0xFF); }

int ClampByte(int v) { return v < 0 ? 0 : v > 255 ? 255 : v; }

int16_t ClampInt16(double v) { return int16_t(v < -32768.0 ? -32768 : v > 32767.0 ? 32767 : v); }

// Round half to even, as the drawing code expects.
int RoundEven(double v) { return int(std::nearbyint(v)); }

TColorRef Pack(int r, int g, int b, int a) {
  return TColorRef(ClampByte(r)) | TColorRef(ClampByte(g)) << 8 | TColorRef(ClampByte(b)) << 16 |
         TColorRef(ClampByte(a)) << 24;
}

// Each lane (byte in the high half) times Factor, high 16 bits kept, as the
// packed-multiply code does: channel * factor / 256, truncated.
int ScaleLane(int c, unsigned factor) { return int((unsigned(c) << 8) * factor >> 16); }

int Luminance16(TColorRef c) { return Channel(c, 0) * 19595 + Channel(c, 1) * 38470 + Channel(c, 2) * 7471; }

float HueValue(float m1, float m2, float h) {
  if (h < 0) h += 1;
  if (h > 1) h -= 1;
  if (h < 1.0f / 6) return m1 + (m2 - m1) * h * 6;
  if (h < 0.5f) return m2;
  if (h < 2.0f / 3) return m1 + (m2 - m1) * (2.0f / 3 - h) * 6;
  return m1;
}

}  // namespace

TColorRef ColorAddSaturate(TColorRef Color, int16_t Amount) {
  return Pack(Channel(Color, 0) + Amount, Channel(Color, 1) + Amount, Channel(Color, 2) + Amount, Channel(Color, 3));
}

TColorRef ColorScale256(TColorRef Color, uint16_t Factor) {
  return Pack(ScaleLane(Channel(Color, 0), Factor), ScaleLane(Channel(Color, 1), Factor),
              ScaleLane(Channel(Color, 2), Factor), Channel(Color, 3));
}

TColorRef ColorMultiply(TColorRef Color, uint16_t Factor) {
  return Pack(ScaleLane(Channel(Color, 0), Factor), ScaleLane(Channel(Color, 1), Factor),
              ScaleLane(Channel(Color, 2), Factor), ScaleLane(Channel(Color, 3), Factor));
}

uint64_t ColorScaleWide(TColorRef Color, uint16_t Factor) {
  uint64_t r = 0;
  for (int i = 0; i < 4; ++i) r |= uint64_t(ScaleLane(Channel(Color, i), Factor) & 0xFFFF) << (16 * i);
  return r;
}

uint64_t ColorMulWide(TColorRef Color, uint16_t Factor) {
  uint64_t r = 0;
  for (int i = 0; i < 4; ++i) r |= uint64_t((unsigned(Channel(Color, i)) * Factor) & 0xFFFF) << (16 * i);
  return r;
}

TColorRef BlendColors(TColorRef A, TColorRef B, int Weight) {
  int out[3];
  const int32_t w = int16_t(Weight * 16);
  for (int i = 0; i < 3; ++i) {
    int32_t d = int16_t((Channel(A, i) - Channel(B, i)) * 16);
    out[i] = Channel(B, i) + ((d * w) >> 16);  // arithmetic shift: rounds toward minus infinity
  }
  return Pack(out[0], out[1], out[2], Channel(B, 3));
}

int ColorLuminance(TColorRef Color) { return Luminance16(Color) >> 16; }

TColorRef DarkenForContrast(TColorRef C, TColorRef D, int P, int Q) {
  auto lum = [](TColorRef c) { return int64_t(Channel(c, 0)) * 4899 + Channel(c, 1) * 9617 + Channel(c, 2) * 1868; };
  int64_t lc = lum(C), ld = lum(D);
  int64_t a = lc * (256 - P), b = ld * (256 - Q);
  int64_t m = a < b ? a : b;
  return ColorAddSaturate(C, ClampInt16(-double((lc * 256 - m) >> 22))) | 0xFF000000u;
}

float ColorShadePair(TColorRef Color, TColorRef& Darker, TColorRef& Lighter, int Amount) {
  float f = float(double(Luminance16(Color)) * Amount * (1.0 / 16777216.0));
  int16_t i = ClampInt16(RoundEven(f));
  Darker = ColorAddSaturate(Color, int16_t(-i));
  Lighter = ColorAddSaturate(Color, i);
  return f;
}

void ColorShadePairEx(TColorRef Color, TColorRef& Darker, TColorRef& Lighter, float DarkAmount, float LightAmount) {
  float f = float(double(Luminance16(Color)) * (1.0 / 16777216.0));
  Darker = ColorAddSaturate(Color, ClampInt16(-RoundEven(f * DarkAmount)));
  Lighter = ColorAddSaturate(Color, ClampInt16(RoundEven(f * LightAmount)));
}

void ColorShade::Init(ColorShade& Shade, TColorRef Color, int Amount) {
  Shade.Base = Color;
  Shade.Step = ColorShadePair(Color, Shade.Darker, Shade.Lighter, Amount);
}

TColorRef ColorShade::At(const ColorShade& Shade, float X) {
  return ColorAddSaturate(Shade.Base, ClampInt16(RoundEven(double(Shade.Step) * X)));
}

void RGBToHLSf(float R, float G, float B, float& H, float& L, float& S) {
  float mx = MaxOf3(R, G, B), mn = MinOf3(R, G, B);
  L = (mx + mn) * 0.5f;
  if (mx == mn) {
    H = S = 0;
    return;
  }
  float d = mx - mn;
  S = L < 0.5f ? d / (mx + mn) : d / (2 - mx - mn);
  float h;
  if (R == mx)
    h = (G - B) / d;
  else if (G == mx)
    h = 2 + (B - R) / d;
  else
    h = 4 + (R - G) / d;
  h /= 6;
  if (h < 0) h += 1;
  H = h;
}

void HLSToRGBf(float H, float L, float S, float& R, float& G, float& B) {
  if (S <= 0) {
    R = G = B = L;
    return;
  }
  float m2 = L <= 0.5f ? L * (1 + S) : L + S - L * S;
  float m1 = 2 * L - m2;
  R = HueValue(m1, m2, H + 1.0f / 3);
  G = HueValue(m1, m2, H);
  B = HueValue(m1, m2, H - 1.0f / 3);
}

TColorRef HLSToColor(float H, float L, float S) {
  float r, g, b;
  HLSToRGBf(H, L, S, r, g, b);
  return Pack(RoundEven(r * 255.0), RoundEven(g * 255.0), RoundEven(b * 255.0), 0);
}

void ColorToHLS(TColorRef Color, float& H, float& L, float& S) {
  RGBToHLSf(Channel(Color, 0) * c1_255, Channel(Color, 1) * c1_255, Channel(Color, 2) * c1_255, H, L, S);
}

bool RectsIntersect(const TRect& A, const TRect& B) {
  return A.Left < B.Right && A.Right > B.Left && A.Top < B.Bottom && A.Bottom > B.Top;
}

bool PointInRect(const TRect& R, const TPoint& P) {
  return R.Left <= P.X && P.X < R.Right && R.Top <= P.Y && P.Y < R.Bottom;
}

void ClearRect(TRect& R) { R = TRect{0, 0, 0, 0}; }

void SetRectValues(TRect& R, int32_t L, int32_t T, int32_t Rt, int32_t B) { R = TRect{L, T, Rt, B}; }

void OffsetRectBy(TRect& R, int32_t DX, int32_t DY) {
  R.Left += DX;
  R.Right += DX;
  R.Top += DY;
  R.Bottom += DY;
}

void InflateRectXY(TRect& R, int32_t DX, int32_t DY) {
  R.Left -= DX;
  R.Top -= DY;
  R.Right += DX;
  R.Bottom += DY;
}

void InflateRectBy(TRect& R, int32_t D) { InflateRectXY(R, D, D); }

namespace {

// Snaps Moving's edges (Lo, Hi along one axis) to Target's opposite edges within
// Snap; on a snap, aligns the other axis's like edges within OtherSnap.
// Returns true when it snapped.
bool SnapAxis(int32_t TRect::*Lo, int32_t TRect::*Hi, int32_t TRect::*OLo, int32_t TRect::*OHi, TRect& Moving,
              const TRect& Target, int32_t& Snap, int32_t& OtherSnap, bool Horizontal) {
  auto shift = [&](bool alongThisAxis, int32_t d) {
    if (alongThisAxis == Horizontal)
      OffsetRectBy(Moving, d, 0);
    else
      OffsetRectBy(Moving, 0, d);
  };
  bool snapped = false;
  int32_t d = std::abs(Moving.*Lo - Target.*Hi);
  if (d < Snap) {
    shift(true, Target.*Hi - Moving.*Lo);
    Snap = d;
    snapped = true;
  }
  d = std::abs(Moving.*Hi - Target.*Lo);
  if (d < Snap) {
    shift(true, Target.*Lo - Moving.*Hi);
    Snap = d;
    snapped = true;
  }
  if (snapped) {
    d = std::abs(Moving.*OLo - Target.*OLo);
    if (d < OtherSnap) {
      shift(false, Target.*OLo - Moving.*OLo);
      OtherSnap = d;
    }
    d = std::abs(Moving.*OHi - Target.*OHi);
    if (d < OtherSnap) {
      shift(false, Target.*OHi - Moving.*OHi);
      OtherSnap = d;
    }
  }
  return snapped;
}

}  // namespace

void SnapRect(TRect& Moving, const TRect& Target, int32_t& SnapX, int32_t& SnapY) {
  TRect near = Target;
  InflateRectXY(near, SnapX, SnapY);
  if (!RectsIntersect(Moving, near)) return;
  SnapAxis(&TRect::Left, &TRect::Right, &TRect::Top, &TRect::Bottom, Moving, Target, SnapX, SnapY, true);
  SnapAxis(&TRect::Top, &TRect::Bottom, &TRect::Left, &TRect::Right, Moving, Target, SnapY, SnapX, false);
}

float AngleOfVector(float A, float B) {
  double a = std::atan2(double(A), double(B)) + 4.71238898038469;
  if (a > double(cTwoPi)) a -= double(cTwoPi);
  return float(a);
}

int64_t MulDiv64(int64_t A, int64_t B, int64_t C) {
  // Magnitudes multiplied into 128 bits from 32-bit halves (the 32-bit build has no
  // 128-bit type), then divided bit by bit.
  bool neg = (A < 0) != (B < 0);
  bool negC = C < 0;
  uint64_t a = A < 0 ? 0 - uint64_t(A) : uint64_t(A), b = B < 0 ? 0 - uint64_t(B) : uint64_t(B);
  uint64_t c = negC ? 0 - uint64_t(C) : uint64_t(C);
  uint64_t aL = a & 0xFFFFFFFF, aH = a >> 32, bL = b & 0xFFFFFFFF, bH = b >> 32;
  uint64_t ll = aL * bL, lh = aL * bH, hl = aH * bL, hh = aH * bH;
  uint64_t mid = (ll >> 32) + (lh & 0xFFFFFFFF) + (hl & 0xFFFFFFFF);
  uint64_t lo = (ll & 0xFFFFFFFF) | (mid << 32);
  uint64_t hi = hh + (lh >> 32) + (hl >> 32) + (mid >> 32);
  uint64_t q = 0, r = 0;
  for (int i = 127; i >= 0; --i) {
    bool carry = r >> 63;
    r = (r << 1) | ((i >= 64 ? hi >> (i - 64) : lo >> i) & 1);
    q <<= 1;
    if (carry || r >= c) {
      r -= c;
      q |= 1;
    }
  }
  return (neg != negC) ? int64_t(0 - q) : int64_t(q);
}

float MinOf3(float A, float B, float C) {
  float m = A < B ? A : B;
  return m < C ? m : C;
}

float MaxOf3(float A, float B, float C) {
  float m = A > B ? A : B;
  return m > C ? m : C;
}

int32_t InterlockedIncrement32(volatile int32_t& Target) { return __atomic_add_fetch(&Target, 1, __ATOMIC_SEQ_CST); }

int32_t InterlockedDecrement32(volatile int32_t& Target) { return __atomic_sub_fetch(&Target, 1, __ATOMIC_SEQ_CST); }

int32_t InterlockedExchange32(volatile int32_t& Target, int32_t Value) {
  return __atomic_exchange_n(&Target, Value, __ATOMIC_SEQ_CST);
}

std::wstring SplitFirstToken(std::wstring& S) {
  size_t p = S.find(L',');
  std::wstring first;
  if (p == std::wstring::npos) {
    first.swap(S);
  } else {
    first = S.substr(0, p);
    S.erase(0, p + 1);
  }
  return first;
}

int IndexOfText(const std::wstring& S, const std::wstring* Array, int High) {
  for (int i = 0; i <= High; ++i)
    if (Array[i] == S) return i;
  return -1;
}

std::wstring ExtractFileNameNoExt(const std::wstring& Path) {
  size_t slash = Path.find_last_of(L"\\/:");
  std::wstring name = slash == std::wstring::npos ? Path : Path.substr(slash + 1);
  size_t dot = name.find_last_of(L'.');
  return dot == std::wstring::npos ? name : name.substr(0, dot);
}

bool CanOpenFileForReading(const std::wstring& Name) {
#ifdef _WIN32
  FILE* f = _wfopen(Name.c_str(), L"rt");
#else
  std::string narrow = std::wstring_convert<std::codecvt_utf8<wchar_t>>().to_bytes(Name);
  FILE* f = std::fopen(narrow.c_str(), "r");
#endif
  if (!f) return false;
  std::fclose(f);
  return true;
}

void FreeBuffer(TBufferRec& Buffer) {
  std::free(Buffer.Data);
  Buffer.Data = nullptr;
  Buffer.Size = 0;
}

// The byte primitives take an int count; larger blocks go in pieces.
void MoveBytes(const void* Source, void* Destination, intptr_t Count) {
  const Ipp8u* s = static_cast<const Ipp8u*>(Source);
  Ipp8u* d = static_cast<Ipp8u*>(Destination);
  if (d > s && d < s + Count) {
    // Overlap with the destination above: the pieces go from the end backwards.
    while (Count > 0) {
      int n = Count > INT_MAX ? INT_MAX : int(Count);
      Count -= n;
      ippsMove_8u(s + Count, d + Count, n);
    }
    return;
  }
  while (Count > 0) {
    int n = Count > INT_MAX ? INT_MAX : int(Count);
    ippsMove_8u(s, d, n);
    s += n;
    d += n;
    Count -= n;
  }
}

void ZeroBytes(void* P, intptr_t Count) {
  Ipp8u* d = static_cast<Ipp8u*>(P);
  while (Count > 0) {
    int n = Count > INT_MAX ? INT_MAX : int(Count);
    ippsZero_8u(d, n);
    d += n;
    Count -= n;
  }
}
