/*
 * Implements signal and image primitives under Intel IPP names in C++ with an optional SSE2 path.
 * The extern "C" functions at the end are mostly thin: they fix the element type, channel count
 * and argument order and pass on to templates and helpers in the unnamed namespace. Those helpers
 * check pointers, sizes and steps before touching pixels and report trouble as a status, turning
 * failed allocations into one as well. Image helpers work on bytes and take the channel count as a
 * number, so one body serves several pixel formats. Apart from the processor's floating-point
 * control register and a cached CPU test, nothing is kept between calls.
 */
#include "IppPrims.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <limits>
#include <new>
#include <numbers>
#include <vector>

#if defined(__x86_64__) || defined(__i386__)
#include <emmintrin.h>
#endif

#include "FpuControl.h"

namespace {

// ippStsNoErr is zero, so callers write "if (IppStatus s = Check(...)) return s;". A length of
// zero is an error here, not an empty success.
IppStatus Check(const void* a, const void* b, int len) {
  if (!a || !b) return ippStsNullPtrErr;
  if (len <= 0) return ippStsSizeErr;
  return ippStsNoErr;
}

// dst[i] = f(src[i]); src and dst may be the same array.
template <class S, class D, class F>
IppStatus Map(const S* src, D* dst, int len, F f) {
  if (IppStatus s = Check(src, dst, len)) return s;
  // Each element is read before it is written, which is what allows the in-place variants to pass
  // one array twice.
  for (int i = 0; i < len; ++i) dst[i] = f(src[i]);
  return ippStsNoErr;
}

// With just one array to test, the pointer goes to Check twice.
template <class T>
IppStatus Fill(T val, T* dst, int len) {
  if (IppStatus s = Check(dst, dst, len)) return s;
  for (int i = 0; i < len; ++i) dst[i] = val;
  return ippStsNoErr;
}

template <class T>
IppStatus Copy(const T* src, T* dst, int len) {
  if (IppStatus s = Check(src, dst, len)) return s;
  // memmove, so source and destination may overlap in either direction.
  std::memmove(dst, src, size_t(len) * sizeof(T));
  return ippStsNoErr;
}

// NaN becomes 0 and values out of range, infinities included, stop at the nearest limit. 2.5 gives
// 2 with ippRndZero and the default mode, and 3 with ippRndFinancial.
Ipp32s RoundToInt32(double v, IppRoundMode mode) {
  if (std::isnan(v)) return 0;
  double r;
  switch (mode) {
    case ippRndZero: r = std::trunc(v); break;
    case ippRndFinancial: r = std::round(v); break;  // halves away from zero
    default: r = std::nearbyint(v); break;           // halves to even
  }
  // The limits are tested before the cast because converting an out-of-range double to an integer
  // is undefined.
  if (r >= 2147483647.0) return std::numeric_limits<Ipp32s>::max();
  if (r <= -2147483648.0) return std::numeric_limits<Ipp32s>::min();
  return Ipp32s(r);
}


// --- images ---------------------------------------------------------------

// An image argument: its first pixel, its step and the bytes of one of its pixels.
struct TPlane {
  const void* Ptr;
  int Step;
  int PixelBytes;
};

// Null pointers first, then the region's size, then steps too short to hold a
// row of the region, so that a bad call returns before anything is touched.
IppStatus CheckPlanes(std::initializer_list<TPlane> planes, IppiSize roi) {
  // All pointers are looked at before any size or step, so the status for several bad arguments
  // does not depend on the order of the planes.
  for (const TPlane& p : planes)
    if (!p.Ptr) return ippStsNullPtrErr;
  if (roi.width <= 0 || roi.height <= 0) return ippStsSizeErr;
  // The product is taken in 64 bits, where a wide row cannot wrap round. Since the width is
  // positive by now, a negative step fails here too.
  for (const TPlane& p : planes)
    if (p.Step < int64_t(roi.width) * p.PixelBytes) return ippStsStepErr;
  return ippStsNoErr;
}

// The step counts elements of T, which for the byte pointers used here means bytes. y may be
// negative: the box filter goes above its region this way. Widening comes before the
// multiplication so that large images do not overflow int.
template <class T>
T* Row(T* p, int step, int64_t y) {
  return p + std::ptrdiff_t(y) * step;
}

// f(source pixel, destination pixel) over the region, src and dst pixels of S and D bytes.
template <class F>
void EachPixel(const Ipp8u* src, int srcStep, int S, Ipp8u* dst, int dstStep, int D, IppiSize roi, F f) {
  // Every row starts afresh from its step, so padding bytes after the region are not touched. With
  // equal pixel sizes src and dst may be the same image, provided f reads a byte before it writes
  // it.
  for (int y = 0; y < roi.height; ++y) {
    const Ipp8u* s = Row(src, srcStep, y);
    Ipp8u* d = Row(dst, dstStep, y);
    for (int x = 0; x < roi.width; ++x, s += S, d += D) f(s, d);
  }
}

// Copies between pixel formats by their leading bytes. Equal sizes move whole rows; different
// sizes go pixel by pixel.
IppStatus CopyPixels(const Ipp8u* src, int srcStep, int S, Ipp8u* dst, int dstStep, int D, IppiSize roi) {
  if (IppStatus s = CheckPlanes({{src, srcStep, S}, {dst, dstStep, D}}, roi)) return s;
  if (S == D) {
    for (int y = 0; y < roi.height; ++y)
      std::memmove(Row(dst, dstStep, y), Row(src, srcStep, y), size_t(roi.width) * S);
  } else {
    // Only the bytes both formats have are copied. From 3 to 4 bytes the fourth byte of the
    // destination keeps its value, from 4 to 3 the source's fourth is dropped, and from 1 to 4
    // only the first is written.
    const int n = std::min(S, D);
    EachPixel(src, srcStep, S, dst, dstStep, D, roi, [n](const Ipp8u* s, Ipp8u* d) { std::memcpy(d, s, n); });
  }
  return ippStsNoErr;
}

// A count of zero writes nothing, which is how a border of no width passes through.
void FillPixels(Ipp8u* d, int64_t count, const Ipp8u* pixel, int C) {
  for (int64_t i = 0; i < count; ++i, d += C) std::memcpy(d, pixel, C);
}

// value == nullptr: the border repeats the source's nearest edge pixel.
IppStatus CopyBorder(const Ipp8u* pSrc, int srcStep, IppiSize src, Ipp8u* pDst, int dstStep, IppiSize dst, int top,
                     int left, int C, const Ipp8u* value) {
  if (!pSrc || !pDst) return ippStsNullPtrErr;
  // The source with its top and left border must fit into the destination. The sums are 64-bit so
  // that huge borders are refused instead of wrapping round.
  if (src.width <= 0 || src.height <= 0 || dst.width <= 0 || dst.height <= 0 || top < 0 || left < 0 ||
      int64_t(src.width) + left > dst.width || int64_t(src.height) + top > dst.height)
    return ippStsSizeErr;
  if (srcStep < int64_t(src.width) * C || dstStep < int64_t(dst.width) * C) return ippStsStepErr;
  // Cannot be negative after the size check above; the bottom border likewise follows from what is
  // left of the height.
  const int right = dst.width - left - src.width;
  for (int y = 0; y < dst.height; ++y) {
    Ipp8u* d = Row(pDst, dstStep, y);
    // The source row for this destination row, out of range in the borders. With top 2, three
    // source rows and seven destination rows it runs from -2 to 4, which the clamp below turns
    // into 0, 0, 0, 1, 2, 2, 2.
    const int sy = y - top;
    if (value && (sy < 0 || sy >= src.height)) {
      FillPixels(d, dst.width, value, C);
      continue;
    }
    const Ipp8u* s = Row(pSrc, srcStep, std::clamp(sy, 0, src.height - 1));
    FillPixels(d, left, value ? value : s, C);
    // The side borders are filled from the source row s itself, not from the copy in the
    // destination.
    std::memmove(d + std::ptrdiff_t(left) * C, s, size_t(src.width) * C);
    FillPixels(d + (std::ptrdiff_t(left) + src.width) * C, right, value ? value : s + std::ptrdiff_t(src.width - 1) * C, C);
  }
  return ippStsNoErr;
}

// v · 2^−scaleFactor, rounded to the nearest (halves to even), saturated; 0 ≤ v ≤ 510.
Ipp8u ScaleSat8u(int v, int scaleFactor) {
  // A negative factor multiplies. Beyond -8 any nonzero value would exceed 255 anyway, so the
  // shift is skipped; at the other end, 510 divided by 2^16 or more rounds to 0.
  if (scaleFactor < 0) v = scaleFactor < -8 ? (v ? 255 : 0) : v << -scaleFactor;
  else if (scaleFactor > 15) v = 0;
  else if (scaleFactor > 0) {
    // rest is the part shifted out and half its midpoint. For v = 5 and factor 1 the half leaves
    // an even 2 alone; for v = 7 the odd 3 goes up to 4.
    const int half = 1 << (scaleFactor - 1), rest = v & ((half << 1) - 1);
    v >>= scaleFactor;
    if (rest > half || (rest == half && (v & 1))) ++v;
  }
  return Ipp8u(std::min(v, 255));
}

// sign +1 adds value, −1 subtracts it; a negative difference saturates to 0.
IppStatus AddConst(const Ipp8u* value, int sign, Ipp8u* p, int step, IppiSize roi, int scaleFactor, int C) {
  // Tested by itself because value is one pixel and not a plane with a step.
  if (!value) return ippStsNullPtrErr;
  if (IppStatus s = CheckPlanes({{p, step, C}}, roi)) return s;
  EachPixel(p, step, C, p, step, C, roi, [=](const Ipp8u* s, Ipp8u* d) {
    // The maximum with 0 comes before the scaling, since ScaleSat8u takes no negative input. Two
    // bytes add up to 510 at most, the top of its range.
    for (int c = 0; c < C; ++c) d[c] = ScaleSat8u(std::max(0, s[c] + sign * value[c]), scaleFactor);
  });
  return ippStsNoErr;
}

// Replaces each pixel by the mean of the mask-sized box around it. The caller must own readable
// pixels beyond the region: anchor.x to the left, mask.width - 1 - anchor.x to the right, and
// likewise above and below. Running sums in both directions keep the cost per pixel independent of
// the mask's size, apart from the start-up.
IppStatus FilterBoxInPlace(Ipp8u* p, int step, IppiSize roi, IppiSize mask, IppiPoint anchor, int C) {
  if (!p) return ippStsNullPtrErr;
  if (roi.width <= 0 || roi.height <= 0) return ippStsSizeErr;
  if (mask.width <= 0 || mask.height <= 0) return ippStsMaskSizeErr;
  if (anchor.x < 0 || anchor.x >= mask.width || anchor.y < 0 || anchor.y >= mask.height) return ippStsAnchorErr;
  // A row has to hold the region and the extra columns the mask reaches, not just the region.
  if (step < (int64_t(roi.width) + mask.width - 1) * C) return ippStsStepErr;
  const size_t rowLen = size_t(roi.width) * C;
  // Keeps the byte size of the ring within size_t, where the multiplication in the allocation
  // could otherwise wrap on a 32-bit build.
  if (uint64_t(mask.height) * rowLen > std::numeric_limits<size_t>::max() / sizeof(uint64_t)) return ippStsMemAllocErr;
  // Horizontal sums of the last mask.height rows that the mask covers, taken
  // before the results overwrite them: each result sees only unfiltered pixels.
  std::vector<uint64_t> ring, column;
  // ring holds one row of horizontal sums per mask row, and column the sum of those rows for each
  // byte of the region's width.
  try {
    ring.resize(size_t(mask.height) * rowLen);
    column.assign(rowLen, 0);
  } catch (const std::bad_alloc&) {
    return ippStsMemAllocErr;
  }
  // Top left pixel of everything the mask covers, so that covered row r and column x need no
  // further anchor arithmetic.
  const Ipp8u* origin = Row<const Ipp8u>(p, step, -anchor.y) - std::ptrdiff_t(anchor.x) * C;
  auto rowSums = [&](int r) {  // r counts rows of the covered area, 0 = first
    const Ipp8u* s = Row(origin, step, r);
    // Rows reuse slots in turn: row r takes the place of row r - mask.height.
    uint64_t* h = &ring[size_t(r % mask.height) * rowLen];
    for (int c = 0; c < C; ++c) {
      uint64_t sum = 0;
      for (int i = 0; i < mask.width; ++i) sum += s[std::ptrdiff_t(i) * C + c];
      h[c] = sum;
      // Slides the window by one pixel, adding the one that enters and taking off the one that
      // leaves. With a mask width of 3 the row 1 2 3 4 5 gives 6, then 6 + 4 - 1 = 9, then 9 + 5 -
      // 2 = 12.
      for (int x = 1; x < roi.width; ++x) {
        sum += s[(std::ptrdiff_t(x) + mask.width - 1) * C + c];
        sum -= s[std::ptrdiff_t(x - 1) * C + c];
        h[size_t(x) * C + c] = sum;
      }
    }
    for (size_t i = 0; i < rowLen; ++i) column[i] += h[i];
  };
  // Fills the ring and the column sums for the first result row before anything is written.
  for (int r = 0; r < mask.height; ++r) rowSums(r);
  const uint64_t area = uint64_t(mask.width) * uint64_t(mask.height);
  for (int y = 0; y < roi.height; ++y) {
    Ipp8u* d = Row(p, step, y);
    // Adding half the area rounds to the nearest: for a 3 x 3 mask a sum of 40 gives 44 / 9 = 4
    // and 41 gives 45 / 9 = 5.
    for (size_t i = 0; i < rowLen; ++i) d[i] = Ipp8u((column[i] + area / 2) / area);
    // After the last row there is no further row to read; going on would leave the covered area.
    if (y + 1 == roi.height) break;
    // The leaving row must be subtracted before rowSums runs, because the new row overwrites the
    // same slot.
    const uint64_t* leaving = &ring[size_t(y % mask.height) * rowLen];
    for (size_t i = 0; i < rowLen; ++i) column[i] -= leaving[i];
    // This reads image row y + mask.height - anchor.y. The anchor lies inside the mask, so that
    // row is below row y and still unfiltered.
    rowSums(y + mask.height);
  }
  return ippStsNoErr;
}

// "over" with constant alpha a onto an opaque second image, byte by byte:
// (s·255a + d·255(255 − a) + 255²/2) / 255², which is q(s·a + d·(255 − a) + 128) with
// q(m) = (m + (m >> 8)) >> 8 for every s, d and a: 16-bit lanes suffice.
inline Ipp8u OverOpaque(unsigned s, unsigned d, unsigned a) {
  // The largest m is 255 * 255 + 128 = 65153, and adding m >> 8 gives 65407, still within 16 bits.
  // For s = 200, d = 100 and a = 128, m is 38428 and the result 150.
  const unsigned m = s * a + d * (255 - a) + 128;
  return Ipp8u((m + (m >> 8)) >> 8);
}

#if defined(__x86_64__) || defined(__i386__)
// Eight bytes widened to 16-bit lanes: q(s·a + d·b + 128).
__attribute__((target("sse2"))) inline __m128i OverOpaque8(__m128i S, __m128i D, __m128i A, __m128i B) {
  // The low halves of the products are exact because none exceeds 65025. The lanes are unsigned in
  // effect, so the shifts must be the logical ones; arithmetic shifts would treat large values as
  // negative.
  const __m128i M = _mm_add_epi16(_mm_add_epi16(_mm_mullo_epi16(S, A), _mm_mullo_epi16(D, B)), _mm_set1_epi16(128));
  return _mm_srli_epi16(_mm_add_epi16(M, _mm_srli_epi16(M, 8)), 8);
}

// The target attribute allows SSE2 instructions in this function even if the build as a whole does
// not use them, so it may run only after the CPU test in OverOpaqueRow.
__attribute__((target("sse2"))) void OverOpaqueRowSse2(const Ipp8u* s, const Ipp8u* d, Ipp8u* o, size_t n,
                                                        unsigned a) {
  const __m128i A = _mm_set1_epi16(short(a)), B = _mm_set1_epi16(short(255 - a));
  const __m128i Zero = _mm_setzero_si128();
  size_t i = 0;
  // Whole blocks of 16 bytes; the remainder goes through the scalar formula, which gives the same
  // values. Loads and stores are unaligned ones, so the rows may start anywhere. o may equal s or
  // d, since each block is loaded before it is stored.
  for (; i + 16 <= n; i += 16) {
    const __m128i S = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + i));
    const __m128i D = _mm_loadu_si128(reinterpret_cast<const __m128i*>(d + i));
    const __m128i Lo = OverOpaque8(_mm_unpacklo_epi8(S, Zero), _mm_unpacklo_epi8(D, Zero), A, B);
    const __m128i Hi = OverOpaque8(_mm_unpackhi_epi8(S, Zero), _mm_unpackhi_epi8(D, Zero), A, B);
    // The lanes hold at most 255 here, so the saturating pack only narrows them.
    _mm_storeu_si128(reinterpret_cast<__m128i*>(o + i), _mm_packus_epi16(Lo, Hi));
  }
  for (; i < n; ++i) o[i] = OverOpaque(s[i], d[i], a);
}
#endif

void OverOpaqueRow(const Ipp8u* s, const Ipp8u* d, Ipp8u* o, size_t n, unsigned a) {
#if defined(__x86_64__) || defined(__i386__)
  // Worked out at the first call and kept. __builtin_cpu_supports relies on data that
  // __builtin_cpu_init fills in, hence their order.
  static const bool Sse2 = [] {
    __builtin_cpu_init();
    return __builtin_cpu_supports("sse2");
  }();
  if (Sse2) return OverOpaqueRowSse2(s, d, o, n, a);
#endif
  for (size_t i = 0; i < n; ++i) o[i] = OverOpaque(s[i], d[i], a);
}

// Per channel: (A·FA + B·FB) / 255 for colours that carry their alpha, else
// (A·αA·FA + B·αB·FB) / 255², with the rule's factors FA and FB.
IppStatus AlphaCompConst(const Ipp8u* pSrc1, int src1Step, Ipp8u a, const Ipp8u* pSrc2, int src2Step, Ipp8u b,
                         Ipp8u* pDst, int dstStep, IppiSize roi, IppiAlphaType type, int C) {
  if (IppStatus s = CheckPlanes({{pSrc1, src1Step, C}, {pSrc2, src2Step, C}, {pDst, dstStep, C}}, roi)) return s;
  // The range test and the mapping below count on the enumeration's order: the plain rules from
  // ippAlphaOver on, then the premultiplied ones in the same sequence.
  if (type < ippAlphaOver || type > ippAlphaPlusPremul) return ippStsAlphaTypeErr;
  const bool premul = type >= ippAlphaOverPremul;
  // Start values for rules that use the first image in full or ignore the second; each case
  // changes only what differs. In and out leave fb at 0.
  int fa = 255, fb = 0;
  switch (premul ? type - ippAlphaOverPremul : type) {
    case ippAlphaOver: fb = 255 - a; break;
    case ippAlphaIn: fa = b; break;
    case ippAlphaOut: fa = 255 - b; break;
    case ippAlphaATop: fa = b, fb = 255 - a; break;
    case ippAlphaXor: fa = 255 - b, fb = 255 - a; break;
    default: fb = 255; break;  // plus
  }
  const size_t n = size_t(roi.width) * C;
  // With b at 255 the general factors are 255a and 255(255 - a), exactly the case OverOpaque is
  // derived for, so the shortcut gives the same bytes.
  if (type == ippAlphaOver && b == 255) {
    // The common case, constant alpha over an opaque image, in 16-bit lanes.
    for (int y = 0; y < roi.height; ++y)
      OverOpaqueRow(Row(pSrc1, src1Step, y), Row(pSrc2, src2Step, y), Row(pDst, dstStep, y), n, a);
    return ippStsNoErr;
  }
  // Colours without their alpha multiplied in get it through the factors, which is why the divisor
  // becomes 255 squared.
  if (!premul) fa *= a, fb *= b;
  // The divisor is a constant of each loop, so that the division becomes a
  // multiplication (and the loop a vector one).
  auto compose = [&]<int divisor>() {
    for (int y = 0; y < roi.height; ++y) {
      const Ipp8u* s1 = Row(pSrc1, src1Step, y);
      const Ipp8u* s2 = Row(pSrc2, src2Step, y);
      Ipp8u* d = Row(pDst, dstStep, y);
      // All channels, a fourth one included, are treated alike. The sum stays below 2^26, well
      // inside unsigned. Only plus can pass 255: 200 and 100 at full alphas make 300, stored as
      // 255.
      for (size_t i = 0; i < n; ++i)
        d[i] = Ipp8u(std::min(255u, (unsigned(s1[i]) * unsigned(fa) + unsigned(s2[i]) * unsigned(fb) + divisor / 2) /
                                        unsigned(divisor)));
    }
  };
  if (premul)
    compose.template operator()<255>();
  else
    compose.template operator()<255 * 255>();
  return ippStsNoErr;
}

// Splits a resize mode into the interpolation and the sub-pixel edge flag.
IppStatus ResizeMode(int interpolation, int& mode, bool& subpixelEdge) {
  // Both outputs are set before the mode is judged, so they hold values even when the status is an
  // error.
  subpixelEdge = interpolation & IPPI_SUBPIXEL_EDGE;
  mode = interpolation & ~IPPI_SUBPIXEL_EDGE;
  switch (mode) {
    case IPPI_INTER_NN: case IPPI_INTER_LINEAR: case IPPI_INTER_SUPER: case IPPI_INTER_LANCZOS: return ippStsNoErr;
    default: return ippStsInterpolationErr;
  }
}

// One source pixel's share in a destination pixel along one axis. Index is an absolute source
// column or row; the weights of one destination pixel add up to 1 once Taps has finished.
struct TTap {
  int Index;
  double Weight;
};

// A sinc windowed by a wider sinc, reaching three source pixels to each side. The limit at 0 is
// returned directly to avoid 0 / 0. At other whole numbers it is practically zero, so sampling
// exactly on a pixel's centre returns that pixel.
double Lanczos3(double x) {
  if (x == 0) return 1;
  if (std::fabs(x) >= 3) return 0;
  const double px = std::numbers::pi * x;
  return 3 * std::sin(px) * std::sin(px / 3) / (px * px);
}

// One axis of a resize: destination d shows source (d + ½ − Shift) / Factor, the
// source being read only inside [Lo, Hi).
struct TResizeAxis {
  double Factor, Shift;
  int Lo, Hi;

  // With factor 2 and no shift, destination pixel 3 has its centre at 3.5 / 2 = 1.75, inside
  // source pixel 1.
  double Centre(int64_t d) const { return (double(d) + 0.5 - Shift) / Factor; }
  // Maps a pixel edge, not a centre, hence no half; held inside the source range.
  double ToSource(double d) const { return std::clamp((d - Shift) / Factor, double(Lo), double(Hi)); }
  // The share of destination pixel d that the transformed source range covers.
  double Coverage(int64_t d) const {
    // Source pixels 0 to 3 at factor 1.5 end at 4.5, so destination pixel 4 is covered by half.
    // Pixels wholly outside give a negative length, which the clamp makes 0.
    const double from = std::max(double(d), Lo * Factor + Shift), to = std::min(double(d) + 1, Hi * Factor + Shift);
    return std::clamp(to - from, 0.0, 1.0);
  }
  // How much of d to draw: its coverage with sub-pixel edges, else all or nothing by its centre.
  double Weight(int64_t d, bool subpixelEdge) const {
    if (subpixelEdge) return Coverage(d);
    // The half-open test gives a centre lying exactly on the border between two adjoining source
    // regions to one of them only.
    const double c = Centre(d);
    return c >= Lo && c < Hi ? 1 : 0;
  }
  // The destination range [first, last) that may get anything, within [from, to).
  void Span(int64_t from, int64_t to, int64_t& first, int64_t& last) const {
    // Clamping in double before the cast matters: a huge factor or shift could give a value no
    // int64_t holds. A range that misses the destination comes out empty.
    first = std::max<int64_t>(from, int64_t(std::floor(std::clamp(Lo * Factor + Shift, double(from), double(to)))));
    last = std::min<int64_t>(to, int64_t(std::ceil(std::clamp(Hi * Factor + Shift, double(from), double(to)))));
  }

  // Finds the source pixels and weights for destination pixel d. The vector is the caller's and is
  // reused, so its old content is cleared.
  void Taps(int64_t d, int mode, std::vector<TTap>& taps) const {
    taps.clear();
    // Edge pixels drawn for their partial coverage can have a centre outside the source; they
    // sample at the nearest edge.
    const double c = std::clamp(Centre(d), double(Lo), double(Hi));
    // Indices beyond the range repeat the border pixel. An index can therefore occur more than
    // once, and its weights simply add up.
    auto add = [&](double i, double w) { taps.push_back({int(std::clamp(i, double(Lo), double(Hi - 1))), w}); };
    const double s = c - 0.5, i0 = std::floor(s);  // pixel i's centre lies at i + ½
    switch (mode) {
      case IPPI_INTER_NN: add(std::floor(c), 1); break;
      // For a centre at 1.75, s is 1.25 and i0 is 1: pixel 1 weighs 0.75 and pixel 2 weighs 0.25.
      case IPPI_INTER_LINEAR: add(i0, 1 - (s - i0)), add(i0 + 1, s - i0); break;
      case IPPI_INTER_LANCZOS:
        // Six neighbours, whatever the factor: the kernel is not widened when shrinking.
        for (int k = -2; k <= 3; ++k) add(i0 + k, Lanczos3(s - (i0 + k)));
        break;
      default: {  // super-sampling: the source pixels under d's square, by area
        // At factor 0.4 destination pixel 1 covers source 2.5 to 5: pixels 2, 3 and 4 with 0.5, 1
        // and 1, which become 0.2, 0.4 and 0.4 after scaling.
        const double a = ToSource(double(d)), b = ToSource(double(d) + 1);
        for (double i = std::floor(a); i < b; ++i) add(i, std::min(b, i + 1) - std::max(a, i));
        // A square clamped to nothing at the edge covers no area; one nearest pixel stands in, so
        // the sum below is not zero.
        if (taps.empty()) add(std::floor(c), 1);
      }
    }
    // Lanczos weights add up only roughly to 1, and area weights to the size of the square.
    // Dividing by the sum keeps flat areas at their brightness.
    double sum = 0;
    for (const TTap& t : taps) sum += t.Weight;
    for (TTap& t : taps) t.Weight /= sum;
  }
};

// Draws destination columns [x0, x1) of rows [y0, y1).
void DrawResized(const Ipp8u* pSrc, int srcStep, const TResizeAxis& ax, const TResizeAxis& ay, Ipp8u* pDst,
                 int dstStep, int64_t x0, int64_t x1, int64_t y0, int64_t y1, int mode, bool subpixelEdge, int C) {
  // The taps of every column, once.
  std::vector<TTap> colTaps, taps, rowTaps;
  // Column i owns the taps from colStart[i] up to colStart[i + 1]; the extra entry pushed after
  // the loop closes the last column.
  std::vector<size_t> colStart;
  std::vector<double> colWeight;
  for (int64_t x = x0; x < x1; ++x) {
    colStart.push_back(colTaps.size());
    colWeight.push_back(ax.Weight(x, subpixelEdge));
    ax.Taps(x, mode, taps);
    colTaps.insert(colTaps.end(), taps.begin(), taps.end());
  }
  colStart.push_back(colTaps.size());
  // Room for the largest pixel, so C must not exceed 4.
  double v[4];
  for (int64_t y = y0; y < y1; ++y) {
    const double wy = ay.Weight(y, subpixelEdge);
    // Rows and columns without weight leave the destination as it was.
    if (wy <= 0) continue;
    ay.Taps(y, mode, rowTaps);
    Ipp8u* d = Row(pDst, dstStep, y) + std::ptrdiff_t(x0) * C;
    for (int64_t x = x0; x < x1; ++x, d += C) {
      const size_t i = size_t(x - x0);
      const double w = wy * colWeight[i];
      if (w <= 0) continue;
      // Sums stay in double and unrounded, because negative Lanczos weights can take them below 0
      // or above 255 before the final clamp.
      std::fill(v, v + C, 0.0);
      // The two axes are independent: a source pixel's weight is the product of its row and column
      // weights.
      for (const TTap& r : rowTaps) {
        const Ipp8u* s = Row(pSrc, srcStep, r.Index);
        for (size_t k = colStart[i]; k < colStart[i + 1]; ++k) {
          const Ipp8u* px = s + std::ptrdiff_t(colTaps[k].Index) * C;
          const double tw = r.Weight * colTaps[k].Weight;
          for (int c = 0; c < C; ++c) v[c] += tw * px[c];
        }
      }
      // A partly covered edge pixel keeps the rest of what it showed.
      for (int c = 0; c < C; ++c) d[c] = Ipp8u(std::clamp(std::floor(v[c] * w + d[c] * (1 - w) + 0.5), 0.0, 255.0));
    }
  }
}

IppStatus ResizeSqrPixel(const Ipp8u* pSrc, IppiSize srcSize, int srcStep, IppiRect srcRoi, Ipp8u* pDst, int dstStep,
                         IppiRect dstRoi, double xFactor, double yFactor, double xShift, double yShift,
                         int interpolation, const Ipp8u* pBuffer, int C) {
  // pBuffer is required but never used; the work memory comes from the vectors in DrawResized.
  if (!pSrc || !pDst || !pBuffer) return ippStsNullPtrErr;
  if (srcSize.width <= 0 || srcSize.height <= 0 || srcRoi.width <= 0 || srcRoi.height <= 0 || dstRoi.width <= 0 ||
      dstRoi.height <= 0)
    return ippStsSizeErr;
  // pDst is the origin of the destination image and dstRoi lies relative to it, so the step has to
  // reach the region's right edge and not just its width.
  const int64_t dstRight = int64_t(dstRoi.x) + dstRoi.width, dstBottom = int64_t(dstRoi.y) + dstRoi.height;
  if (srcStep < int64_t(srcSize.width) * C || dstStep < dstRight * C) return ippStsStepErr;
  // Written as a negated condition so that NaN, for which every comparison is false, is refused
  // too.
  if (!(xFactor > 0 && yFactor > 0 && std::isfinite(xFactor) && std::isfinite(yFactor))) return ippStsResizeFactorErr;
  if (!std::isfinite(xShift) || !std::isfinite(yShift)) return ippStsBadArgErr;
  int mode;
  bool subpixelEdge;
  if (IppStatus s = ResizeMode(interpolation, mode, subpixelEdge)) return s;
  // Only source pixels inside both the image and its region are read.
  const TResizeAxis ax{xFactor, xShift, std::max(srcRoi.x, 0),
                       int(std::min<int64_t>(int64_t(srcRoi.x) + srcRoi.width, srcSize.width))};
  const TResizeAxis ay{yFactor, yShift, std::max(srcRoi.y, 0),
                       int(std::min<int64_t>(int64_t(srcRoi.y) + srcRoi.height, srcSize.height))};
  // Nothing of the source region lies in the image, so there would be no pixel to sample.
  if (ax.Lo >= ax.Hi || ay.Lo >= ay.Hi) return ippStsWrongIntersectROI;
  int64_t x0, x1, y0, y1;
  // A region starting left of or above the image is cut at 0, so no address before pDst is
  // written.
  ax.Span(std::max(dstRoi.x, 0), dstRight, x0, x1);
  ay.Span(std::max(dstRoi.y, 0), dstBottom, y0, y1);
  // The shifted and scaled source misses the destination region: nothing to draw, yet not an
  // error.
  if (x0 >= x1 || y0 >= y1) return ippStsNoErr;
  // DrawResized allocates its tap tables before it writes the first pixel, but the row taps can
  // still grow later. An exception must not leave through the C interface.
  try {
    DrawResized(pSrc, srcStep, ax, ay, pDst, dstStep, x0, x1, y0, y1, mode, subpixelEdge, C);
  } catch (const std::bad_alloc&) {
    return ippStsMemAllocErr;
  }
  return ippStsNoErr;
}

}  // namespace

extern "C" {

// Changes just the flush bit of the calling thread's MXCSR and leaves rounding mode and exception
// masks alone. pUMask may be null if the old mask is not wanted.
IppStatus IPP_CALL IPP_PRIM(ippSetFlushToZero)(int value, unsigned int* pUMask) {
  uint32_t csr = GetMxcsr();
  if (pUMask) *pUMask = (csr >> 11) & 1;  // the underflow exception mask before the change
  SetMxcsr(value ? csr | MxcsrFlushToZero : csr & ~MxcsrFlushToZero);
  return ippStsNoErr;
}

// Like ippSetFlushToZero, but for denormal inputs instead of results.
IppStatus IPP_CALL IPP_PRIM(ippSetDenormAreZeros)(int value) {
  uint32_t csr = GetMxcsr();
  SetMxcsr(value ? csr | MxcsrDenormalsAreZero : csr & ~MxcsrDenormalsAreZero);
  return ippStsNoErr;
}

IppStatus IPP_CALL IPP_PRIM(ippsMove_8u)(const Ipp8u* pSrc, Ipp8u* pDst, int len) { return Copy(pSrc, pDst, len); }

IppStatus IPP_CALL IPP_PRIM(ippsZero_8u)(Ipp8u* pDst, int len) { return Fill<Ipp8u>(0, pDst, len); }

IppStatus IPP_CALL IPP_PRIM(ippsSet_32s)(Ipp32s val, Ipp32s* pDst, int len) { return Fill(val, pDst, len); }

IppStatus IPP_CALL IPP_PRIM(ippsCopy_32s)(const Ipp32s* pSrc, Ipp32s* pDst, int len) { return Copy(pSrc, pDst, len); }

IppStatus IPP_CALL IPP_PRIM(ippsSet_64s)(Ipp64s val, Ipp64s* pDst, int len) { return Fill(val, pDst, len); }

IppStatus IPP_CALL IPP_PRIM(ippsCopy_32f)(const Ipp32f* pSrc, Ipp32f* pDst, int len) { return Copy(pSrc, pDst, len); }

// Each value is computed from its index in double, not by repeated addition, so rounding errors do
// not pile up along the array.
IppStatus IPP_CALL IPP_PRIM(ippsVectorSlope_32f)(Ipp32f* pDst, int len, Ipp64f offset, Ipp64f slope) {
  if (IppStatus s = Check(pDst, pDst, len)) return s;
  for (int i = 0; i < len; ++i) pDst[i] = Ipp32f(offset + slope * i);
  return ippStsNoErr;
}

IppStatus IPP_CALL IPP_PRIM(ippsMulC_32f)(const Ipp32f* pSrc, Ipp32f val, Ipp32f* pDst, int len) {
  return Map(pSrc, pDst, len, [val](Ipp32f x) { return x * val; });
}

// The in-place forms take the constant first, so the arguments are reordered for the two-array
// version.
IppStatus IPP_CALL IPP_PRIM(ippsMulC_32f_I)(Ipp32f val, Ipp32f* pSrcDst, int len) {
  return IPP_PRIM(ippsMulC_32f)(pSrcDst, val, pSrcDst, len);
}

IppStatus IPP_CALL IPP_PRIM(ippsAddC_32f)(const Ipp32f* pSrc, Ipp32f val, Ipp32f* pDst, int len) {
  return Map(pSrc, pDst, len, [val](Ipp32f x) { return x + val; });
}

IppStatus IPP_CALL IPP_PRIM(ippsAddC_32f_I)(Ipp32f val, Ipp32f* pSrcDst, int len) {
  return IPP_PRIM(ippsAddC_32f)(pSrcDst, val, pSrcDst, len);
}

// Subtracts the element from the constant, not the constant from the element.
IppStatus IPP_CALL IPP_PRIM(ippsSubCRev_32f)(const Ipp32f* pSrc, Ipp32f val, Ipp32f* pDst, int len) {
  return Map(pSrc, pDst, len, [val](Ipp32f x) { return val - x; });
}

IppStatus IPP_CALL IPP_PRIM(ippsSubCRev_32f_I)(Ipp32f val, Ipp32f* pSrcDst, int len) {
  return IPP_PRIM(ippsSubCRev_32f)(pSrcDst, val, pSrcDst, len);
}

// pSrc is the subtrahend: the destination becomes pSrcDst - pSrc.
IppStatus IPP_CALL IPP_PRIM(ippsSub_32f_I)(const Ipp32f* pSrc, Ipp32f* pSrcDst, int len) {
  if (IppStatus s = Check(pSrc, pSrcDst, len)) return s;
  for (int i = 0; i < len; ++i) pSrcDst[i] -= pSrc[i];
  return ippStsNoErr;
}

IppStatus IPP_CALL IPP_PRIM(ippsMul_32f)(const Ipp32f* pSrc1, const Ipp32f* pSrc2, Ipp32f* pDst, int len) {
  // Check takes only two pointers, so the third is tested here.
  if (!pSrc2) return ippStsNullPtrErr;
  if (IppStatus s = Check(pSrc1, pDst, len)) return s;
  for (int i = 0; i < len; ++i) pDst[i] = pSrc1[i] * pSrc2[i];
  return ippStsNoErr;
}

IppStatus IPP_CALL IPP_PRIM(ippsMul_32f_I)(const Ipp32f* pSrc, Ipp32f* pSrcDst, int len) {
  return IPP_PRIM(ippsMul_32f)(pSrc, pSrcDst, pSrcDst, len);
}

IppStatus IPP_CALL IPP_PRIM(ippsSqr_32f)(const Ipp32f* pSrc, Ipp32f* pDst, int len) {
  return Map(pSrc, pDst, len, [](Ipp32f x) { return x * x; });
}

IppStatus IPP_CALL IPP_PRIM(ippsSqr_32f_I)(Ipp32f* pSrcDst, int len) { return IPP_PRIM(ippsSqr_32f)(pSrcDst, pSrcDst, len); }

// A negative input gives NaN and still returns success.
IppStatus IPP_CALL IPP_PRIM(ippsSqrt_32f_A11)(const Ipp32f* pSrc, Ipp32f* pDst, Ipp32s len) {
  return Map(pSrc, pDst, len, [](Ipp32f x) { return std::sqrt(x); });
}

// Shares the implementation above, so both accuracy names return identical results.
IppStatus IPP_CALL IPP_PRIM(ippsSqrt_32f_A21)(const Ipp32f* pSrc, Ipp32f* pDst, Ipp32s len) {
  return IPP_PRIM(ippsSqrt_32f_A11)(pSrc, pDst, len);
}

// Caps values at level. A NaN compares false and passes through unchanged.
IppStatus IPP_CALL IPP_PRIM(ippsThreshold_GT_32f)(const Ipp32f* pSrc, Ipp32f* pDst, int len, Ipp32f level) {
  return Map(pSrc, pDst, len, [level](Ipp32f x) { return x > level ? level : x; });
}

IppStatus IPP_CALL IPP_PRIM(ippsThreshold_GT_32f_I)(Ipp32f* pSrcDst, int len, Ipp32f level) {
  return IPP_PRIM(ippsThreshold_GT_32f)(pSrcDst, pSrcDst, len, level);
}

// The opposite of the GT forms: values below level are raised to it.
IppStatus IPP_CALL IPP_PRIM(ippsThreshold_LT_32f_I)(Ipp32f* pSrcDst, int len, Ipp32f level) {
  return Map(pSrcDst, pSrcDst, len, [level](Ipp32f x) { return x < level ? level : x; });
}

IppStatus IPP_CALL IPP_PRIM(ippsThreshold_GT_32s_I)(Ipp32s* pSrcDst, int len, Ipp32s level) {
  return Map(pSrcDst, pSrcDst, len, [level](Ipp32s x) { return x > level ? level : x; });
}

IppStatus IPP_CALL IPP_PRIM(ippsConvert_32f32s_Sfs)(const Ipp32f* pSrc, Ipp32s* pDst, int len, IppRoundMode rndMode,
                                                    int scaleFactor) {
  // A positive factor divides: 5 with factor 1 becomes 2.5, stored as 3 in financial mode and as 2
  // otherwise. The product is in double, so scaling adds no float rounding.
  const double scale = std::ldexp(1.0, -scaleFactor);
  return Map(pSrc, pDst, len, [=](Ipp32f x) { return RoundToInt32(double(x) * scale, rndMode); });
}

// Evaluated in double and rounded once to float at the end.
IppStatus IPP_CALL IPP_PRIM(ippsExp_32f_A11)(const Ipp32f* pSrc, Ipp32f* pDst, Ipp32s len) {
  return Map(pSrc, pDst, len, [](Ipp32f x) { return Ipp32f(std::exp(double(x))); });
}

IppStatus IPP_CALL IPP_PRIM(ippsAtan_32f_A11)(const Ipp32f* pSrc, Ipp32f* pDst, Ipp32s len) {
  return Map(pSrc, pDst, len, [](Ipp32f x) { return Ipp32f(std::atan(double(x))); });
}

IppStatus IPP_CALL IPP_PRIM(ippsOrC_32u_I)(Ipp32u val, Ipp32u* pSrcDst, int len) {
  return Map(pSrcDst, pSrcDst, len, [val](Ipp32u x) { return x | val; });
}

// Writes the same three bytes to every pixel of the region, row by row.
IppStatus IPP_CALL IPP_PRIM(ippiSet_8u_C3R)(const Ipp8u value[3], Ipp8u* pDst, int dstStep, IppiSize roiSize) {
  if (!value) return ippStsNullPtrErr;
  if (IppStatus s = CheckPlanes({{pDst, dstStep, 3}}, roiSize)) return s;
  for (int y = 0; y < roiSize.height; ++y) FillPixels(Row(pDst, dstStep, y), roiSize.width, value, 3);
  return ippStsNoErr;
}

IppStatus IPP_CALL IPP_PRIM(ippiCopy_8u_C3R)(const Ipp8u* pSrc, int srcStep, Ipp8u* pDst, int dstStep,
                                             IppiSize roiSize) {
  return CopyPixels(pSrc, srcStep, 3, pDst, dstStep, 3, roiSize);
}

IppStatus IPP_CALL IPP_PRIM(ippiCopy_8u_C4R)(const Ipp8u* pSrc, int srcStep, Ipp8u* pDst, int dstStep,
                                             IppiSize roiSize) {
  return CopyPixels(pSrc, srcStep, 4, pDst, dstStep, 4, roiSize);
}

// Sets only the first byte of every destination pixel; the other three keep their contents.
IppStatus IPP_CALL IPP_PRIM(ippiCopy_8u_C1C4R)(const Ipp8u* pSrc, int srcStep, Ipp8u* pDst, int dstStep,
                                               IppiSize roiSize) {
  return CopyPixels(pSrc, srcStep, 1, pDst, dstStep, 4, roiSize);
}

// The destination's alpha survives, so it has to be set separately if the buffer is new.
IppStatus IPP_CALL IPP_PRIM(ippiCopy_8u_C3AC4R)(const Ipp8u* pSrc, int srcStep, Ipp8u* pDst, int dstStep,
                                                IppiSize roiSize) {
  return CopyPixels(pSrc, srcStep, 3, pDst, dstStep, 4, roiSize);
}

IppStatus IPP_CALL IPP_PRIM(ippiCopy_8u_AC4C3R)(const Ipp8u* pSrc, int srcStep, Ipp8u* pDst, int dstStep,
                                                IppiSize roiSize) {
  return CopyPixels(pSrc, srcStep, 4, pDst, dstStep, 3, roiSize);
}

// The flags are ignored; it is a plain one-byte-per-pixel copy.
IppStatus IPP_CALL IPP_PRIM(ippiCopyManaged_8u_C1R)(const Ipp8u* pSrc, int srcStep, Ipp8u* pDst, int dstStep,
                                                    IppiSize roiSize, int /*flags*/) {
  return CopyPixels(pSrc, srcStep, 1, pDst, dstStep, 1, roiSize);
}

IppStatus IPP_CALL IPP_PRIM(ippiCopyConstBorder_8u_C3R)(const Ipp8u* pSrc, int srcStep, IppiSize srcRoiSize,
                                                        Ipp8u* pDst, int dstStep, IppiSize dstRoiSize,
                                                        int topBorderHeight, int leftBorderWidth,
                                                        const Ipp8u value[3]) {
  // Must be caught here: CopyBorder would take a null value as the request to repeat the edge
  // pixels.
  if (!value) return ippStsNullPtrErr;
  return CopyBorder(pSrc, srcStep, srcRoiSize, pDst, dstStep, dstRoiSize, topBorderHeight, leftBorderWidth, 3, value);
}

IppStatus IPP_CALL IPP_PRIM(ippiCopyConstBorder_8u_C4R)(const Ipp8u* pSrc, int srcStep, IppiSize srcRoiSize,
                                                        Ipp8u* pDst, int dstStep, IppiSize dstRoiSize,
                                                        int topBorderHeight, int leftBorderWidth,
                                                        const Ipp8u value[4]) {
  if (!value) return ippStsNullPtrErr;
  return CopyBorder(pSrc, srcStep, srcRoiSize, pDst, dstStep, dstRoiSize, topBorderHeight, leftBorderWidth, 4, value);
}

// The null value selects repeating the nearest edge pixel, corners included.
IppStatus IPP_CALL IPP_PRIM(ippiCopyReplicateBorder_8u_C3R)(const Ipp8u* pSrc, int srcStep, IppiSize srcRoiSize,
                                                            Ipp8u* pDst, int dstStep, IppiSize dstRoiSize,
                                                            int topBorderHeight, int leftBorderWidth) {
  return CopyBorder(pSrc, srcStep, srcRoiSize, pDst, dstStep, dstRoiSize, topBorderHeight, leftBorderWidth, 3,
                    nullptr);
}

IppStatus IPP_CALL IPP_PRIM(ippiCopyReplicateBorder_8u_C4R)(const Ipp8u* pSrc, int srcStep, IppiSize srcRoiSize,
                                                            Ipp8u* pDst, int dstStep, IppiSize dstRoiSize,
                                                            int topBorderHeight, int leftBorderWidth) {
  return CopyBorder(pSrc, srcStep, srcRoiSize, pDst, dstStep, dstRoiSize, topBorderHeight, leftBorderWidth, 4,
                    nullptr);
}

IppStatus IPP_CALL IPP_PRIM(ippiAlphaPremul_8u_AC4IR)(Ipp8u* pSrcDst, int srcDstStep, IppiSize roiSize) {
  if (IppStatus s = CheckPlanes({{pSrcDst, srcDstStep, 4}}, roiSize)) return s;
  EachPixel(pSrcDst, srcDstStep, 4, pSrcDst, srcDstStep, 4, roiSize, [](const Ipp8u* s, Ipp8u* d) {
    // The loop stops before the alpha byte, so s[3] is the same for all three colours although s
    // and d are one pixel. 200 at alpha 128 gives (25600 + 127) / 255 = 100.
    for (int c = 0; c < 3; ++c) d[c] = Ipp8u((s[c] * s[3] + 127) / 255);
  });
  return ippStsNoErr;
}

IppStatus IPP_CALL IPP_PRIM(ippiFilterBox_8u_C3IR)(Ipp8u* pSrcDst, int srcDstStep, IppiSize dstRoiSize,
                                                   IppiSize maskSize, IppiPoint anchor) {
  return FilterBoxInPlace(pSrcDst, srcDstStep, dstRoiSize, maskSize, anchor, 3);
}

IppStatus IPP_CALL IPP_PRIM(ippiFilterBox_8u_C4IR)(Ipp8u* pSrcDst, int srcDstStep, IppiSize dstRoiSize,
                                                   IppiSize maskSize, IppiPoint anchor) {
  return FilterBoxInPlace(pSrcDst, srcDstStep, dstRoiSize, maskSize, anchor, 4);
}

IppStatus IPP_CALL IPP_PRIM(ippiAddC_8u_C3IRSfs)(const Ipp8u value[3], Ipp8u* pSrcDst, int srcDstStep,
                                                 IppiSize roiSize, int scaleFactor) {
  return AddConst(value, 1, pSrcDst, srcDstStep, roiSize, scaleFactor, 3);
}

// The fourth channel takes part as well, so value[3] must be 0, with a scale factor of 0, to keep
// alpha.
IppStatus IPP_CALL IPP_PRIM(ippiAddC_8u_C4IRSfs)(const Ipp8u value[4], Ipp8u* pSrcDst, int srcDstStep,
                                                 IppiSize roiSize, int scaleFactor) {
  return AddConst(value, 1, pSrcDst, srcDstStep, roiSize, scaleFactor, 4);
}

IppStatus IPP_CALL IPP_PRIM(ippiSubC_8u_C3IRSfs)(const Ipp8u value[3], Ipp8u* pSrcDst, int srcDstStep,
                                                 IppiSize roiSize, int scaleFactor) {
  return AddConst(value, -1, pSrcDst, srcDstStep, roiSize, scaleFactor, 3);
}

// Alpha is reduced by value[3] under the same rule, and results below zero end at 0.
IppStatus IPP_CALL IPP_PRIM(ippiSubC_8u_C4IRSfs)(const Ipp8u value[4], Ipp8u* pSrcDst, int srcDstStep,
                                                 IppiSize roiSize, int scaleFactor) {
  return AddConst(value, -1, pSrcDst, srcDstStep, roiSize, scaleFactor, 4);
}

IppStatus IPP_CALL IPP_PRIM(ippiAlphaCompC_8u_C3R)(const Ipp8u* pSrc1, int src1Step, Ipp8u alpha1, const Ipp8u* pSrc2,
                                                   int src2Step, Ipp8u alpha2, Ipp8u* pDst, int dstStep,
                                                   IppiSize roiSize, IppiAlphaType alphaType) {
  return AlphaCompConst(pSrc1, src1Step, alpha1, pSrc2, src2Step, alpha2, pDst, dstStep, roiSize, alphaType, 3);
}

// The alpha channel is blended with the same constant factors as the colours; the pixels' own
// alpha does not steer the blend.
IppStatus IPP_CALL IPP_PRIM(ippiAlphaCompC_8u_C4R)(const Ipp8u* pSrc1, int src1Step, Ipp8u alpha1, const Ipp8u* pSrc2,
                                                   int src2Step, Ipp8u alpha2, Ipp8u* pDst, int dstStep,
                                                   IppiSize roiSize, IppiAlphaType alphaType) {
  return AlphaCompConst(pSrc1, src1Step, alpha1, pSrc2, src2Step, alpha2, pDst, dstStep, roiSize, alphaType, 4);
}

IppStatus IPP_CALL IPP_PRIM(ippiResizeGetBufSize)(IppiRect srcROI, IppiRect dstROI, int nChannel, int interpolation,
                                                  int* pBufferSize) {
  // Arguments are judged as strictly as a resize would need, so an unsupported mode or channel
  // count shows up before the caller allocates.
  if (!pBufferSize) return ippStsNullPtrErr;
  if (srcROI.width <= 0 || srcROI.height <= 0 || dstROI.width <= 0 || dstROI.height <= 0) return ippStsSizeErr;
  if (nChannel != 1 && nChannel != 3 && nChannel != 4) return ippStsNumChannelsErr;
  int mode;
  bool subpixelEdge;
  if (IppStatus s = ResizeMode(interpolation, mode, subpixelEdge)) return s;
  // The resize keeps its work memory to itself; one byte lets callers that
  // allocate what they are told pass a real pointer.
  *pBufferSize = 1;
  return ippStsNoErr;
}

IppStatus IPP_CALL IPP_PRIM(ippiResizeSqrPixel_8u_C1R)(const Ipp8u* pSrc, IppiSize srcSize, int srcStep,
                                                       IppiRect srcRoi, Ipp8u* pDst, int dstStep, IppiRect dstRoi,
                                                       double xFactor, double yFactor, double xShift, double yShift,
                                                       int interpolation, Ipp8u* pBuffer) {
  return ResizeSqrPixel(pSrc, srcSize, srcStep, srcRoi, pDst, dstStep, dstRoi, xFactor, yFactor, xShift, yShift,
                        interpolation, pBuffer, 1);
}

IppStatus IPP_CALL IPP_PRIM(ippiResizeSqrPixel_8u_C3R)(const Ipp8u* pSrc, IppiSize srcSize, int srcStep,
                                                       IppiRect srcRoi, Ipp8u* pDst, int dstStep, IppiRect dstRoi,
                                                       double xFactor, double yFactor, double xShift, double yShift,
                                                       int interpolation, Ipp8u* pBuffer) {
  return ResizeSqrPixel(pSrc, srcSize, srcStep, srcRoi, pDst, dstStep, dstRoi, xFactor, yFactor, xShift, yShift,
                        interpolation, pBuffer, 3);
}

// The four channels are interpolated separately, so colours are not weighted by their pixels'
// alpha.
IppStatus IPP_CALL IPP_PRIM(ippiResizeSqrPixel_8u_C4R)(const Ipp8u* pSrc, IppiSize srcSize, int srcStep,
                                                       IppiRect srcRoi, Ipp8u* pDst, int dstStep, IppiRect dstRoi,
                                                       double xFactor, double yFactor, double xShift, double yShift,
                                                       int interpolation, Ipp8u* pBuffer) {
  return ResizeSqrPixel(pSrc, srcSize, srcStep, srcRoi, pDst, dstStep, dstRoi, xFactor, yFactor, xShift, yShift,
                        interpolation, pBuffer, 4);
}

}  // extern "C"
