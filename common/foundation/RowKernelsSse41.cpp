// The SSE4.1 paths of the row kernels: four pixels per step, the remainder by the
// scalar path, whose arithmetic each step reproduces lane for lane.
#include <smmintrin.h>

#include "RowKernelsImpl.h"

namespace {

// Unaligned load and store, so rows may start at any address.
inline __m128i Load(const void* P) { return _mm_loadu_si128(static_cast<const __m128i*>(P)); }
inline void Store(void* P, __m128i V) { _mm_storeu_si128(static_cast<__m128i*>(P), V); }
// Lo16 widens pixels 0 and 1 to 16-bit lanes and Hi16 pixels 2 and 3; packing the two results in
// that order restores the pixel order.
inline __m128i Lo16(__m128i V) { return _mm_cvtepu8_epi16(V); }
inline __m128i Hi16(__m128i V) { return _mm_unpackhi_epi8(V, _mm_setzero_si128()); }
// Lane 3 of each pixel (its alpha) in all four lanes of that pixel.
inline __m128i AlphaLanes(__m128i V) { return _mm_shufflehi_epi16(_mm_shufflelo_epi16(V, 0xFF), 0xFF); }

// The largest product, 256 × 255 = 65280, fits an unsigned lane, which is why the shift must be
// the logical one. The sum can reach 510 and is left unclamped: the caller's _mm_packus_epi16 does
// what Sat does in the scalar path.
inline __m128i Over(__m128i s, __m128i d, __m128i a) {
  const __m128i inv = _mm_sub_epi16(_mm_set1_epi16(255), a);
  const __m128i t = _mm_srli_epi16(_mm_mullo_epi16(_mm_add_epi16(d, _mm_set1_epi16(1)), inv), 8);
  return _mm_add_epi16(s, t);
}

// The alpha is read from sw, after weighting and truncation, to match the scalar (s[3] * w) >> 8.
// Taking it from s and weighting inv instead would round differently.
inline __m128i Weighted(__m128i s, __m128i d, __m128i w) {
  const __m128i sw = _mm_srli_epi16(_mm_mullo_epi16(s, w), 8);
  return Over(sw, d, AlphaLanes(sw));
}

// d + ((s − d) × w) >> 8 with w ≤ 256: the product's high half of (s − d) × 128 and 2w.
inline __m128i Lerp(__m128i s, __m128i d, __m128i w2) {
  // The difference is shifted by 7, not 8, because 255 × 128 = 32640 still fits a signed lane; the
  // doubled weight supplies the missing bit. For s = 0, d = 1, w = 128 the high half of −128 × 256
  // is −1, the same downward rounding as the scalar shift.
  return _mm_add_epi16(d, _mm_mulhi_epi16(_mm_slli_epi16(_mm_sub_epi16(s, d), 7), w2));
}

}  // namespace

namespace RowSse41 {

void BlendPremulRows(const uint8_t* S, uint8_t* D, int n, int rows, intptr_t SStride, intptr_t DStride) {
  const int m = n & ~3;
  for (int y = 0; y < rows; ++y, S += SStride, D += DStride) {
    for (int i = 0; i < m; i += 4) {
      const __m128i s = Load(S + i * 4), d = Load(D + i * 4);
      const __m128i sl = Lo16(s), sh = Hi16(s);
      Store(D + i * 4,
            _mm_packus_epi16(Over(sl, Lo16(d), AlphaLanes(sl)), Over(sh, Hi16(d), AlphaLanes(sh))));
    }
    // S and D already point at the current row, so the last n − m pixels (at most three) go as a
    // single row with strides of 0.
    RowScalar::BlendPremulRows(S + m * 4, D + m * 4, n - m, 1, 0, 0);
  }
}

void BlendPremulRowsWeighted(const uint8_t* S, uint8_t* D, int n, int rows, intptr_t SStride, intptr_t DStride,
                             int w) {
  const int m = n & ~3;
  const __m128i W = _mm_set1_epi16(int16_t(w));
  for (int y = 0; y < rows; ++y, S += SStride, D += DStride) {
    for (int i = 0; i < m; i += 4) {
      const __m128i s = Load(S + i * 4), d = Load(D + i * 4);
      Store(D + i * 4, _mm_packus_epi16(Weighted(Lo16(s), Lo16(d), W), Weighted(Hi16(s), Hi16(d), W)));
    }
    RowScalar::BlendPremulRowsWeighted(S + m * 4, D + m * 4, n - m, 1, 0, 0, w);
  }
}

void InterpolateRows(const uint8_t* S, uint8_t* D, int n, int rows, intptr_t SStride, intptr_t DStride, int w) {
  w = w < 0 ? 0 : w > 256 ? 256 : w;
  const int m = n & ~3;
  // Clamping w first keeps the doubled weight at 512 or less, well inside a signed lane.
  const __m128i W2 = _mm_set1_epi16(int16_t(w * 2));
  for (int y = 0; y < rows; ++y, S += SStride, D += DStride) {
    for (int i = 0; i < m; i += 4) {
      const __m128i s = Load(S + i * 4), d = Load(D + i * 4);
      Store(D + i * 4, _mm_packus_epi16(Lerp(Lo16(s), Lo16(d), W2), Lerp(Hi16(s), Hi16(d), W2)));
    }
    RowScalar::InterpolateRows(S + m * 4, D + m * 4, n - m, 1, 0, 0, w);
  }
}

void ScaleRow(const uint8_t* S, uint8_t* D, int n, int w) {
  w = w < 0 ? 0 : w > 256 ? 256 : w;
  const int m = n & ~3;
  const __m128i W = _mm_set1_epi16(int16_t(w));
  for (int i = 0; i < m; i += 4) {
    const __m128i s = Load(S + i * 4);
    Store(D + i * 4, _mm_packus_epi16(_mm_srli_epi16(_mm_mullo_epi16(Lo16(s), W), 8),
                                      _mm_srli_epi16(_mm_mullo_epi16(Hi16(s), W), 8)));
  }
  RowScalar::ScaleRow(S + m * 4, D + m * 4, n - m, w);
}

void MulAddShiftRow(const uint8_t* S, uint8_t* D, int n, const uint16_t Add[4], const uint16_t Mul[4]) {
  const int m = n & ~3;
  const __m128i A = _mm_setr_epi16(Add[0], Add[1], Add[2], Add[3], Add[0], Add[1], Add[2], Add[3]);
  const __m128i M = _mm_setr_epi16(Mul[0], Mul[1], Mul[2], Mul[3], Mul[0], Mul[1], Mul[2], Mul[3]);
  for (int i = 0; i < m; i += 4) {
    const __m128i s = Load(S + i * 4);
    // The low half of the product and the plain add both wrap at 2^16, as the scalar cast does; a
    // saturating add would give other bytes. After the shift each lane is at most 255, so the pack
    // only narrows.
    const __m128i l = _mm_srli_epi16(_mm_add_epi16(_mm_mullo_epi16(Lo16(s), M), A), 8);
    const __m128i h = _mm_srli_epi16(_mm_add_epi16(_mm_mullo_epi16(Hi16(s), M), A), 8);
    Store(D + i * 4, _mm_packus_epi16(l, h));
  }
  RowScalar::MulAddShiftRow(S + m * 4, D + m * 4, n - m, Add, Mul);
}

void FillRow(uint32_t* D, uint32_t Value, int n) {
  const int m = n & ~3;
  const __m128i V = _mm_set1_epi32(int32_t(Value));
  for (int i = 0; i < m; i += 4) Store(D + i, V);
  RowScalar::FillRow(D + m, Value, n - m);
}

// Four pixels per step; a load or store of 16 bytes where only 12 are pixels is
// done only while 16 bytes remain in the row, the rest by the scalar path.
void CopyRow24To32(const uint8_t* S, uint8_t* D, int n) {
  const __m128i Spread = _mm_setr_epi8(0, 1, 2, -1, 3, 4, 5, -1, 6, 7, 8, -1, 9, 10, 11, -1);
  const __m128i Alpha = _mm_set1_epi32(int32_t(0xFF000000u));
  int i = 0;
  // The test asks whether the 16 bytes read from i * 3 end inside the row. With n = 5 that is 16
  // <= 15, so all five pixels go to the scalar path; with n = 6 one step runs and two pixels
  // remain.
  for (; (i + 4) * 3 + 4 <= n * 3; i += 4)
    Store(D + i * 4, _mm_or_si128(_mm_shuffle_epi8(Load(S + i * 3), Spread), Alpha));
  RowScalar::CopyRow24To32(S + i * 3, D + i * 4, n - i);
}

void CopyRow32To24(const uint8_t* S, uint8_t* D, int n) {
  const __m128i Pack = _mm_setr_epi8(0, 1, 2, 4, 5, 6, 8, 9, 10, 12, 13, 14, -1, -1, -1, -1);
  int i = 0;
  // Sixteen pixels into three whole stores.
  for (; i + 16 <= n; i += 16) {
    // Pack drops every fourth byte, leaving 12 pixel bytes at the bottom of each register and
    // zeros in the top four, so that the parts can be joined by OR.
    const __m128i a = _mm_shuffle_epi8(Load(S + i * 4), Pack), b = _mm_shuffle_epi8(Load(S + i * 4 + 16), Pack);
    const __m128i c = _mm_shuffle_epi8(Load(S + i * 4 + 32), Pack), d = _mm_shuffle_epi8(Load(S + i * 4 + 48), Pack);
    // The 48 bytes are cut as 12 of a with 4 of b, then 8 of b with 8 of c, then 4 of c with 12 of
    // d.
    Store(D + i * 3, _mm_or_si128(a, _mm_slli_si128(b, 12)));
    Store(D + i * 3 + 16, _mm_or_si128(_mm_srli_si128(b, 4), _mm_slli_si128(c, 8)));
    Store(D + i * 3 + 32, _mm_or_si128(_mm_srli_si128(c, 8), _mm_slli_si128(d, 4)));
  }
  // Each store also writes four zero bytes past its pixels. The test leaves at least two more
  // pixels in the row, so a later step or the scalar call overwrites them.
  for (; (i + 4) * 3 + 4 <= n * 3; i += 4) Store(D + i * 3, _mm_shuffle_epi8(Load(S + i * 4), Pack));
  RowScalar::CopyRow32To24(S + i * 4, D + i * 3, n - i);
}

void AddPatternRow(const uint32_t* S, uint32_t* D, int n, const uint32_t P[4]) {
  const int m = n & ~3;
  const __m128i V = Load(P);
  for (int i = 0; i < m; i += 4) Store(D + i, _mm_adds_epu8(Load(S + i), V));
  // P is passed on unshifted: m is a multiple of 4, so the scalar index i & 3 starts again at the
  // right pattern pixel.
  RowScalar::AddPatternRow(S + m, D + m, n - m, P);
}

void SubPatternRow(const uint32_t* S, uint32_t* D, int n, const uint32_t P[4]) {
  const int m = n & ~3;
  const __m128i V = Load(P);
  for (int i = 0; i < m; i += 4) Store(D + i, _mm_subs_epu8(Load(S + i), V));
  RowScalar::SubPatternRow(S + m, D + m, n - m, P);
}

void FillPatternRow(const uint32_t P[4], uint32_t* D, int n) {
  const int m = n & ~3;
  const __m128i V = Load(P);
  for (int i = 0; i < m; i += 4) Store(D + i, V);
  RowScalar::FillPatternRow(P, D + m, n - m);
}

void AddLevelRow(const uint32_t* S, uint32_t* D, int n, const int32_t* L) {
  const int m = n & ~3;
  const __m128i Spread = _mm_setr_epi8(0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2, 2, 3, 3, 3, 3);
  for (int i = 0; i < m; i += 4) {
    const __m128i l = Load(L + i);
    // The two packs together clamp to 0..255: a level of 100000 becomes 32767 and then 255, and
    // −100000 becomes −32768 and then 0. The four levels end up in bytes 0 to 3, from where Spread
    // copies each to all the bytes of its pixel.
    const __m128i g = _mm_packus_epi16(_mm_packs_epi32(l, l), _mm_setzero_si128());
    Store(D + i, _mm_adds_epu8(Load(S + i), _mm_shuffle_epi8(g, Spread)));
  }
  RowScalar::AddLevelRow(S + m, D + m, n - m, L + m);
}

void WeightRow(const uint8_t* S, uint8_t* D, int n, const float* W, const uint16_t Add[16]) {
  const int m = n & ~3;
  const __m128i AddLo = Load(Add), AddHi = Load(Add + 8);
  // Copies one 16-bit weight into the four lanes of its pixel: weights 0 and 1 here, 2 and 3 in
  // PickHi.
  const __m128i PickLo = _mm_setr_epi8(0, 1, 0, 1, 0, 1, 0, 1, 2, 3, 2, 3, 2, 3, 2, 3);
  const __m128i PickHi = _mm_setr_epi8(4, 5, 4, 5, 4, 5, 4, 5, 6, 7, 6, 7, 6, 7, 6, 7);
  const __m128 Top = _mm_set1_ps(65535.0f);
  for (int i = 0; i < m; i += 4) {
    // max(w, 0) answers 0 for NaN, as the scalar path does.
    const __m128 w = _mm_min_ps(_mm_max_ps(_mm_loadu_ps(W + i), _mm_setzero_ps()), Top);
    // Rounds to nearest even by default, like std::nearbyint: 2.5 gives 2. The clamp has to come
    // before, because a float too large for an int converts to the most negative value, which the
    // next pack would turn into 0.
    const __m128i wi = _mm_cvtps_epi32(w);
    // The unsigned pack keeps weights up to 65535; a signed one would stop at 32767.
    const __m128i w16 = _mm_packus_epi32(wi, wi);
    const __m128i s = Load(S + i * 4);
    // With the byte moved up by 8, the high half of the product is (s × w) >> 8, so the full
    // 24-bit product is never needed.
    const __m128i l = _mm_mulhi_epu16(_mm_slli_epi16(Lo16(s), 8), _mm_shuffle_epi8(w16, PickLo));
    const __m128i h = _mm_mulhi_epu16(_mm_slli_epi16(Hi16(s), 8), _mm_shuffle_epi8(w16, PickHi));
    Store(D + i * 4, _mm_packus_epi16(_mm_srli_epi16(_mm_add_epi16(l, AddLo), 6),
                                      _mm_srli_epi16(_mm_add_epi16(h, AddHi), 6)));
  }
  // W moves on with the pixels, while Add stays because its pattern repeats every four pixels.
  RowScalar::WeightRow(S + m * 4, D + m * 4, n - m, W + m, Add);
}

}  // namespace RowSse41
