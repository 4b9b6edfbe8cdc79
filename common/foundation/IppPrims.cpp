#include "IppPrims.h"

#include <cmath>
#include <cstring>
#include <limits>

#include "FpuControl.h"

namespace {

IppStatus Check(const void* a, const void* b, int len) {
  if (!a || !b) return ippStsNullPtrErr;
  if (len <= 0) return ippStsSizeErr;
  return ippStsNoErr;
}

// dst[i] = f(src[i]); src and dst may be the same array.
template <class S, class D, class F>
IppStatus Map(const S* src, D* dst, int len, F f) {
  if (IppStatus s = Check(src, dst, len)) return s;
  for (int i = 0; i < len; ++i) dst[i] = f(src[i]);
  return ippStsNoErr;
}

template <class T>
IppStatus Fill(T val, T* dst, int len) {
  if (IppStatus s = Check(dst, dst, len)) return s;
  for (int i = 0; i < len; ++i) dst[i] = val;
  return ippStsNoErr;
}

template <class T>
IppStatus Copy(const T* src, T* dst, int len) {
  if (IppStatus s = Check(src, dst, len)) return s;
  std::memmove(dst, src, size_t(len) * sizeof(T));
  return ippStsNoErr;
}

Ipp32s RoundToInt32(double v, IppRoundMode mode) {
  if (std::isnan(v)) return 0;
  double r;
  switch (mode) {
    case ippRndZero: r = std::trunc(v); break;
    case ippRndFinancial: r = std::round(v); break;  // halves away from zero
    default: r = std::nearbyint(v); break;           // halves to even
  }
  if (r >= 2147483647.0) return std::numeric_limits<Ipp32s>::max();
  if (r <= -2147483648.0) return std::numeric_limits<Ipp32s>::min();
  return Ipp32s(r);
}

}  // namespace

extern "C" {

IppStatus IPP_CALL IPP_PRIM(ippSetFlushToZero)(int value, unsigned int* pUMask) {
  uint32_t csr = GetMxcsr();
  if (pUMask) *pUMask = (csr >> 11) & 1;  // the underflow exception mask before the change
  SetMxcsr(value ? csr | MxcsrFlushToZero : csr & ~MxcsrFlushToZero);
  return ippStsNoErr;
}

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

IppStatus IPP_CALL IPP_PRIM(ippsVectorSlope_32f)(Ipp32f* pDst, int len, Ipp64f offset, Ipp64f slope) {
  if (IppStatus s = Check(pDst, pDst, len)) return s;
  for (int i = 0; i < len; ++i) pDst[i] = Ipp32f(offset + slope * i);
  return ippStsNoErr;
}

IppStatus IPP_CALL IPP_PRIM(ippsMulC_32f)(const Ipp32f* pSrc, Ipp32f val, Ipp32f* pDst, int len) {
  return Map(pSrc, pDst, len, [val](Ipp32f x) { return x * val; });
}

IppStatus IPP_CALL IPP_PRIM(ippsMulC_32f_I)(Ipp32f val, Ipp32f* pSrcDst, int len) {
  return IPP_PRIM(ippsMulC_32f)(pSrcDst, val, pSrcDst, len);
}

IppStatus IPP_CALL IPP_PRIM(ippsAddC_32f)(const Ipp32f* pSrc, Ipp32f val, Ipp32f* pDst, int len) {
  return Map(pSrc, pDst, len, [val](Ipp32f x) { return x + val; });
}

IppStatus IPP_CALL IPP_PRIM(ippsAddC_32f_I)(Ipp32f val, Ipp32f* pSrcDst, int len) {
  return IPP_PRIM(ippsAddC_32f)(pSrcDst, val, pSrcDst, len);
}

IppStatus IPP_CALL IPP_PRIM(ippsSubCRev_32f)(const Ipp32f* pSrc, Ipp32f val, Ipp32f* pDst, int len) {
  return Map(pSrc, pDst, len, [val](Ipp32f x) { return val - x; });
}

IppStatus IPP_CALL IPP_PRIM(ippsSubCRev_32f_I)(Ipp32f val, Ipp32f* pSrcDst, int len) {
  return IPP_PRIM(ippsSubCRev_32f)(pSrcDst, val, pSrcDst, len);
}

IppStatus IPP_CALL IPP_PRIM(ippsSub_32f_I)(const Ipp32f* pSrc, Ipp32f* pSrcDst, int len) {
  if (IppStatus s = Check(pSrc, pSrcDst, len)) return s;
  for (int i = 0; i < len; ++i) pSrcDst[i] -= pSrc[i];
  return ippStsNoErr;
}

IppStatus IPP_CALL IPP_PRIM(ippsMul_32f)(const Ipp32f* pSrc1, const Ipp32f* pSrc2, Ipp32f* pDst, int len) {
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

IppStatus IPP_CALL IPP_PRIM(ippsSqrt_32f_A11)(const Ipp32f* pSrc, Ipp32f* pDst, Ipp32s len) {
  return Map(pSrc, pDst, len, [](Ipp32f x) { return std::sqrt(x); });
}

IppStatus IPP_CALL IPP_PRIM(ippsSqrt_32f_A21)(const Ipp32f* pSrc, Ipp32f* pDst, Ipp32s len) {
  return IPP_PRIM(ippsSqrt_32f_A11)(pSrc, pDst, len);
}

IppStatus IPP_CALL IPP_PRIM(ippsThreshold_GT_32f)(const Ipp32f* pSrc, Ipp32f* pDst, int len, Ipp32f level) {
  return Map(pSrc, pDst, len, [level](Ipp32f x) { return x > level ? level : x; });
}

IppStatus IPP_CALL IPP_PRIM(ippsThreshold_GT_32f_I)(Ipp32f* pSrcDst, int len, Ipp32f level) {
  return IPP_PRIM(ippsThreshold_GT_32f)(pSrcDst, pSrcDst, len, level);
}

IppStatus IPP_CALL IPP_PRIM(ippsThreshold_LT_32f_I)(Ipp32f* pSrcDst, int len, Ipp32f level) {
  return Map(pSrcDst, pSrcDst, len, [level](Ipp32f x) { return x < level ? level : x; });
}

IppStatus IPP_CALL IPP_PRIM(ippsThreshold_GT_32s_I)(Ipp32s* pSrcDst, int len, Ipp32s level) {
  return Map(pSrcDst, pSrcDst, len, [level](Ipp32s x) { return x > level ? level : x; });
}

IppStatus IPP_CALL IPP_PRIM(ippsConvert_32f32s_Sfs)(const Ipp32f* pSrc, Ipp32s* pDst, int len, IppRoundMode rndMode,
                                                    int scaleFactor) {
  const double scale = std::ldexp(1.0, -scaleFactor);
  return Map(pSrc, pDst, len, [=](Ipp32f x) { return RoundToInt32(double(x) * scale, rndMode); });
}

IppStatus IPP_CALL IPP_PRIM(ippsExp_32f_A11)(const Ipp32f* pSrc, Ipp32f* pDst, Ipp32s len) {
  return Map(pSrc, pDst, len, [](Ipp32f x) { return Ipp32f(std::exp(double(x))); });
}

IppStatus IPP_CALL IPP_PRIM(ippsAtan_32f_A11)(const Ipp32f* pSrc, Ipp32f* pDst, Ipp32s len) {
  return Map(pSrc, pDst, len, [](Ipp32f x) { return Ipp32f(std::atan(double(x))); });
}

IppStatus IPP_CALL IPP_PRIM(ippsOrC_32u_I)(Ipp32u val, Ipp32u* pSrcDst, int len) {
  return Map(pSrcDst, pSrcDst, len, [val](Ipp32u x) { return x | val; });
}

}  // extern "C"
