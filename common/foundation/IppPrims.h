// Our own implementations of the DSP library's primitives, with the published
// meaning of the functions of the same names. The foundation binds them as the
// built-in fallbacks (prefix vxipp_); the DSP stand-in library compiles the same
// source with the plain names and exports them.
#pragma once
#include "IppTypes.h"

#ifndef IPP_PRIM
#define IPP_PRIM(name) vxipp_##name
#endif
#ifndef IPP_EXPORT
#define IPP_EXPORT
#endif

extern "C" {
IPP_EXPORT IppStatus IPP_CALL IPP_PRIM(ippSetFlushToZero)(int value, unsigned int* pUMask);
IPP_EXPORT IppStatus IPP_CALL IPP_PRIM(ippSetDenormAreZeros)(int value);

IPP_EXPORT IppStatus IPP_CALL IPP_PRIM(ippsMove_8u)(const Ipp8u* pSrc, Ipp8u* pDst, int len);
IPP_EXPORT IppStatus IPP_CALL IPP_PRIM(ippsZero_8u)(Ipp8u* pDst, int len);
IPP_EXPORT IppStatus IPP_CALL IPP_PRIM(ippsSet_32s)(Ipp32s val, Ipp32s* pDst, int len);
IPP_EXPORT IppStatus IPP_CALL IPP_PRIM(ippsCopy_32s)(const Ipp32s* pSrc, Ipp32s* pDst, int len);
IPP_EXPORT IppStatus IPP_CALL IPP_PRIM(ippsSet_64s)(Ipp64s val, Ipp64s* pDst, int len);
IPP_EXPORT IppStatus IPP_CALL IPP_PRIM(ippsCopy_32f)(const Ipp32f* pSrc, Ipp32f* pDst, int len);
IPP_EXPORT IppStatus IPP_CALL IPP_PRIM(ippsVectorSlope_32f)(Ipp32f* pDst, int len, Ipp64f offset, Ipp64f slope);
IPP_EXPORT IppStatus IPP_CALL IPP_PRIM(ippsMulC_32f)(const Ipp32f* pSrc, Ipp32f val, Ipp32f* pDst, int len);
IPP_EXPORT IppStatus IPP_CALL IPP_PRIM(ippsMulC_32f_I)(Ipp32f val, Ipp32f* pSrcDst, int len);
IPP_EXPORT IppStatus IPP_CALL IPP_PRIM(ippsAddC_32f)(const Ipp32f* pSrc, Ipp32f val, Ipp32f* pDst, int len);
IPP_EXPORT IppStatus IPP_CALL IPP_PRIM(ippsAddC_32f_I)(Ipp32f val, Ipp32f* pSrcDst, int len);
IPP_EXPORT IppStatus IPP_CALL IPP_PRIM(ippsSubCRev_32f)(const Ipp32f* pSrc, Ipp32f val, Ipp32f* pDst, int len);
IPP_EXPORT IppStatus IPP_CALL IPP_PRIM(ippsSubCRev_32f_I)(Ipp32f val, Ipp32f* pSrcDst, int len);
IPP_EXPORT IppStatus IPP_CALL IPP_PRIM(ippsSub_32f_I)(const Ipp32f* pSrc, Ipp32f* pSrcDst, int len);
IPP_EXPORT IppStatus IPP_CALL IPP_PRIM(ippsMul_32f)(const Ipp32f* pSrc1, const Ipp32f* pSrc2, Ipp32f* pDst, int len);
IPP_EXPORT IppStatus IPP_CALL IPP_PRIM(ippsMul_32f_I)(const Ipp32f* pSrc, Ipp32f* pSrcDst, int len);
IPP_EXPORT IppStatus IPP_CALL IPP_PRIM(ippsSqr_32f)(const Ipp32f* pSrc, Ipp32f* pDst, int len);
IPP_EXPORT IppStatus IPP_CALL IPP_PRIM(ippsSqr_32f_I)(Ipp32f* pSrcDst, int len);
IPP_EXPORT IppStatus IPP_CALL IPP_PRIM(ippsSqrt_32f_A11)(const Ipp32f* pSrc, Ipp32f* pDst, Ipp32s len);
IPP_EXPORT IppStatus IPP_CALL IPP_PRIM(ippsSqrt_32f_A21)(const Ipp32f* pSrc, Ipp32f* pDst, Ipp32s len);
IPP_EXPORT IppStatus IPP_CALL IPP_PRIM(ippsThreshold_GT_32f)(const Ipp32f* pSrc, Ipp32f* pDst, int len, Ipp32f level);
IPP_EXPORT IppStatus IPP_CALL IPP_PRIM(ippsThreshold_GT_32f_I)(Ipp32f* pSrcDst, int len, Ipp32f level);
IPP_EXPORT IppStatus IPP_CALL IPP_PRIM(ippsThreshold_LT_32f_I)(Ipp32f* pSrcDst, int len, Ipp32f level);
IPP_EXPORT IppStatus IPP_CALL IPP_PRIM(ippsThreshold_GT_32s_I)(Ipp32s* pSrcDst, int len, Ipp32s level);
IPP_EXPORT IppStatus IPP_CALL IPP_PRIM(ippsConvert_32f32s_Sfs)(const Ipp32f* pSrc, Ipp32s* pDst, int len,
                                                               IppRoundMode rndMode, int scaleFactor);
IPP_EXPORT IppStatus IPP_CALL IPP_PRIM(ippsExp_32f_A11)(const Ipp32f* pSrc, Ipp32f* pDst, Ipp32s len);
IPP_EXPORT IppStatus IPP_CALL IPP_PRIM(ippsAtan_32f_A11)(const Ipp32f* pSrc, Ipp32f* pDst, Ipp32s len);
IPP_EXPORT IppStatus IPP_CALL IPP_PRIM(ippsOrC_32u_I)(Ipp32u val, Ipp32u* pSrcDst, int len);
}
