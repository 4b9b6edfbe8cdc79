// The DSP library's basic types and status codes, as its primitives use them.
#pragma once
#include <cstdint>

// The library's primitives use stdcall in 32-bit Windows builds; x86-64 has one convention.
#if defined(_WIN32) && !defined(_WIN64)
#define IPP_CALL __stdcall
#else
#define IPP_CALL
#endif

typedef int IppStatus;
typedef uint8_t Ipp8u;
typedef int16_t Ipp16s;
typedef int32_t Ipp32s;
typedef uint32_t Ipp32u;
typedef int64_t Ipp64s;
typedef float Ipp32f;
typedef double Ipp64f;

struct IppiSize { int width; int height; };
struct IppiPoint { int x; int y; };
struct IppiRect { int x; int y; int width; int height; };

enum IppRoundMode { ippRndZero = 0, ippRndNear = 1, ippRndFinancial = 2 };

// Compositing rules of the alpha primitives; the Premul forms take colours that
// already carry their alpha.
enum IppiAlphaType {
  ippAlphaOver, ippAlphaIn, ippAlphaOut, ippAlphaATop, ippAlphaXor, ippAlphaPlus,
  ippAlphaOverPremul, ippAlphaInPremul, ippAlphaOutPremul, ippAlphaATopPremul, ippAlphaXorPremul, ippAlphaPlusPremul,
};

// Interpolation modes of the resize primitives; IPPI_SUBPIXEL_EDGE may be or-ed in.
enum : int {
  IPPI_INTER_NN = 1,
  IPPI_INTER_LINEAR = 2,
  IPPI_INTER_SUPER = 8,
  IPPI_INTER_LANCZOS = 16,
  IPPI_SUBPIXEL_EDGE = 1 << 30,
};

enum : IppStatus {
  ippStsNumChannelsErr = -53,
  ippStsAlphaTypeErr = -50,
  ippStsAnchorErr = -34,
  ippStsMaskSizeErr = -33,
  ippStsResizeFactorErr = -23,
  ippStsInterpolationErr = -22,
  ippStsStepErr = -14,
  ippStsMemAllocErr = -9,
  ippStsNullPtrErr = -8,
  ippStsSizeErr = -6,
  ippStsBadArgErr = -5,
  ippStsNoErr = 0,
  ippStsWrongIntersectROI = 29,  // a warning: nothing to do
};
