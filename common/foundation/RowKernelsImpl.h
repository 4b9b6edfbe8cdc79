// The two paths of the row kernels, for the dispatch in RowKernels.cpp and the
// tests that hold them side by side.
#pragma once
#include "RowKernels.h"

// Declares the same set of kernels in whichever namespace is named, so the two paths can't drift
// apart in their signatures. VX_PICK relies on this, because it passes one argument list to either
// path. A new kernel with two paths needs a line here, a body in both namespaces and a public
// wrapper. Kernels with a single path, such as ScaleAddRow24 and MakeColorRamp, stay out of the
// list.
#define VX_ROW_KERNELS(NS)                                                                                    \
  namespace NS {                                                                                              \
  void BlendPremulRows(const uint8_t* S, uint8_t* D, int n, int rows, intptr_t SStride, intptr_t DStride);    \
  void BlendPremulRowsWeighted(const uint8_t* S, uint8_t* D, int n, int rows, intptr_t SStride,               \
                               intptr_t DStride, int w);                                                      \
  void InterpolateRows(const uint8_t* S, uint8_t* D, int n, int rows, intptr_t SStride, intptr_t DStride,     \
                       int w);                                                                                \
  void ScaleRow(const uint8_t* S, uint8_t* D, int n, int w);                                                  \
  void MulAddShiftRow(const uint8_t* S, uint8_t* D, int n, const uint16_t Add[4], const uint16_t Mul[4]);    \
  void FillRow(uint32_t* D, uint32_t Value, int n);                                                           \
  void CopyRow24To32(const uint8_t* S, uint8_t* D, int n);                                                    \
  void CopyRow32To24(const uint8_t* S, uint8_t* D, int n);                                                    \
  void AddPatternRow(const uint32_t* S, uint32_t* D, int n, const uint32_t P[4]);                            \
  void SubPatternRow(const uint32_t* S, uint32_t* D, int n, const uint32_t P[4]);                            \
  void FillPatternRow(const uint32_t P[4], uint32_t* D, int n);                                               \
  void AddLevelRow(const uint32_t* S, uint32_t* D, int n, const int32_t* L);                                 \
  void WeightRow(const uint8_t* S, uint8_t* D, int n, const float* W, const uint16_t Add[16]);               \
  }

// The vector path needs the scalar declarations too, since its kernels call their RowScalar
// namesakes for the pixels left over. The bodies live in RowKernels.cpp and RowKernelsSse41.cpp.
VX_ROW_KERNELS(RowScalar)
VX_ROW_KERNELS(RowSse41)
#undef VX_ROW_KERNELS

// True when the processor runs the SSE4.1 paths.
bool CpuHasSse41();
