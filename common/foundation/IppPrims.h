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

// Images: a pointer to the first pixel of the region, the distance between rows in
// bytes (step) and the region's size; the channels of a pixel lie side by side.
IPP_EXPORT IppStatus IPP_CALL IPP_PRIM(ippiSet_8u_C3R)(const Ipp8u value[3], Ipp8u* pDst, int dstStep, IppiSize roiSize);
IPP_EXPORT IppStatus IPP_CALL IPP_PRIM(ippiCopy_8u_C3R)(const Ipp8u* pSrc, int srcStep, Ipp8u* pDst, int dstStep,
                                                        IppiSize roiSize);
IPP_EXPORT IppStatus IPP_CALL IPP_PRIM(ippiCopy_8u_C4R)(const Ipp8u* pSrc, int srcStep, Ipp8u* pDst, int dstStep,
                                                        IppiSize roiSize);
// One channel into the channel of a four-channel image that pDst points at.
IPP_EXPORT IppStatus IPP_CALL IPP_PRIM(ippiCopy_8u_C1C4R)(const Ipp8u* pSrc, int srcStep, Ipp8u* pDst, int dstStep,
                                                          IppiSize roiSize);
// Three channels into the colour channels of a four-channel image; its alpha stays.
IPP_EXPORT IppStatus IPP_CALL IPP_PRIM(ippiCopy_8u_C3AC4R)(const Ipp8u* pSrc, int srcStep, Ipp8u* pDst, int dstStep,
                                                           IppiSize roiSize);
IPP_EXPORT IppStatus IPP_CALL IPP_PRIM(ippiCopy_8u_AC4C3R)(const Ipp8u* pSrc, int srcStep, Ipp8u* pDst, int dstStep,
                                                           IppiSize roiSize);
// flags only hint at cache use (temporal or not); the copy is the same.
IPP_EXPORT IppStatus IPP_CALL IPP_PRIM(ippiCopyManaged_8u_C1R)(const Ipp8u* pSrc, int srcStep, Ipp8u* pDst,
                                                               int dstStep, IppiSize roiSize, int flags);
// The source lands at (leftBorderWidth, topBorderHeight) of the destination; the
// rest of the destination gets value, or the nearest edge pixel of the source.
IPP_EXPORT IppStatus IPP_CALL IPP_PRIM(ippiCopyConstBorder_8u_C3R)(const Ipp8u* pSrc, int srcStep, IppiSize srcRoiSize,
                                                                   Ipp8u* pDst, int dstStep, IppiSize dstRoiSize,
                                                                   int topBorderHeight, int leftBorderWidth,
                                                                   const Ipp8u value[3]);
IPP_EXPORT IppStatus IPP_CALL IPP_PRIM(ippiCopyConstBorder_8u_C4R)(const Ipp8u* pSrc, int srcStep, IppiSize srcRoiSize,
                                                                   Ipp8u* pDst, int dstStep, IppiSize dstRoiSize,
                                                                   int topBorderHeight, int leftBorderWidth,
                                                                   const Ipp8u value[4]);
IPP_EXPORT IppStatus IPP_CALL IPP_PRIM(ippiCopyReplicateBorder_8u_C3R)(const Ipp8u* pSrc, int srcStep,
                                                                       IppiSize srcRoiSize, Ipp8u* pDst, int dstStep,
                                                                       IppiSize dstRoiSize, int topBorderHeight,
                                                                       int leftBorderWidth);
IPP_EXPORT IppStatus IPP_CALL IPP_PRIM(ippiCopyReplicateBorder_8u_C4R)(const Ipp8u* pSrc, int srcStep,
                                                                       IppiSize srcRoiSize, Ipp8u* pDst, int dstStep,
                                                                       IppiSize dstRoiSize, int topBorderHeight,
                                                                       int leftBorderWidth);
IPP_EXPORT IppStatus IPP_CALL IPP_PRIM(ippiAlphaPremul_8u_AC4IR)(Ipp8u* pSrcDst, int srcDstStep, IppiSize roiSize);
// Mean over the mask around each pixel; the mask reaches past the region into
// pixels that the caller's image must have (anchor.x left, maskSize.width − 1 −
// anchor.x right, likewise up and down).
IPP_EXPORT IppStatus IPP_CALL IPP_PRIM(ippiFilterBox_8u_C3IR)(Ipp8u* pSrcDst, int srcDstStep, IppiSize dstRoiSize,
                                                              IppiSize maskSize, IppiPoint anchor);
IPP_EXPORT IppStatus IPP_CALL IPP_PRIM(ippiFilterBox_8u_C4IR)(Ipp8u* pSrcDst, int srcDstStep, IppiSize dstRoiSize,
                                                              IppiSize maskSize, IppiPoint anchor);
// Saturating add and subtract of a constant pixel, the result times 2^−scaleFactor.
IPP_EXPORT IppStatus IPP_CALL IPP_PRIM(ippiAddC_8u_C3IRSfs)(const Ipp8u value[3], Ipp8u* pSrcDst, int srcDstStep,
                                                            IppiSize roiSize, int scaleFactor);
IPP_EXPORT IppStatus IPP_CALL IPP_PRIM(ippiAddC_8u_C4IRSfs)(const Ipp8u value[4], Ipp8u* pSrcDst, int srcDstStep,
                                                            IppiSize roiSize, int scaleFactor);
IPP_EXPORT IppStatus IPP_CALL IPP_PRIM(ippiSubC_8u_C3IRSfs)(const Ipp8u value[3], Ipp8u* pSrcDst, int srcDstStep,
                                                            IppiSize roiSize, int scaleFactor);
IPP_EXPORT IppStatus IPP_CALL IPP_PRIM(ippiSubC_8u_C4IRSfs)(const Ipp8u value[4], Ipp8u* pSrcDst, int srcDstStep,
                                                            IppiSize roiSize, int scaleFactor);
// Composites image 1 with constant alpha alpha1 over (or in, out, ...) image 2
// with alpha2; every channel, the fourth included, is a colour.
IPP_EXPORT IppStatus IPP_CALL IPP_PRIM(ippiAlphaCompC_8u_C3R)(const Ipp8u* pSrc1, int src1Step, Ipp8u alpha1,
                                                              const Ipp8u* pSrc2, int src2Step, Ipp8u alpha2,
                                                              Ipp8u* pDst, int dstStep, IppiSize roiSize,
                                                              IppiAlphaType alphaType);
IPP_EXPORT IppStatus IPP_CALL IPP_PRIM(ippiAlphaCompC_8u_C4R)(const Ipp8u* pSrc1, int src1Step, Ipp8u alpha1,
                                                              const Ipp8u* pSrc2, int src2Step, Ipp8u alpha2,
                                                              Ipp8u* pDst, int dstStep, IppiSize roiSize,
                                                              IppiAlphaType alphaType);
IPP_EXPORT IppStatus IPP_CALL IPP_PRIM(ippiResizeGetBufSize)(IppiRect srcROI, IppiRect dstROI, int nChannel,
                                                             int interpolation, int* pBufferSize);
// Destination pixel (x', y') shows the source at x = (x' − xShift) / xFactor,
// y likewise, pixels being unit squares; pSrc and pDst are the images' origins and
// the two rectangles lie in image coordinates.
IPP_EXPORT IppStatus IPP_CALL IPP_PRIM(ippiResizeSqrPixel_8u_C1R)(const Ipp8u* pSrc, IppiSize srcSize, int srcStep,
                                                                  IppiRect srcRoi, Ipp8u* pDst, int dstStep,
                                                                  IppiRect dstRoi, double xFactor, double yFactor,
                                                                  double xShift, double yShift, int interpolation,
                                                                  Ipp8u* pBuffer);
IPP_EXPORT IppStatus IPP_CALL IPP_PRIM(ippiResizeSqrPixel_8u_C3R)(const Ipp8u* pSrc, IppiSize srcSize, int srcStep,
                                                                  IppiRect srcRoi, Ipp8u* pDst, int dstStep,
                                                                  IppiRect dstRoi, double xFactor, double yFactor,
                                                                  double xShift, double yShift, int interpolation,
                                                                  Ipp8u* pBuffer);
IPP_EXPORT IppStatus IPP_CALL IPP_PRIM(ippiResizeSqrPixel_8u_C4R)(const Ipp8u* pSrc, IppiSize srcSize, int srcStep,
                                                                  IppiRect srcRoi, Ipp8u* pDst, int dstStep,
                                                                  IppiRect dstRoi, double xFactor, double yFactor,
                                                                  double xShift, double yShift, int interpolation,
                                                                  Ipp8u* pBuffer);
}
