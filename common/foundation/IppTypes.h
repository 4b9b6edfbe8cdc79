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

enum : IppStatus {
  ippStsNoErr = 0,
  ippStsBadArgErr = -5,
  ippStsSizeErr = -6,
  ippStsNullPtrErr = -8,
  ippStsStepErr = -14,
};
