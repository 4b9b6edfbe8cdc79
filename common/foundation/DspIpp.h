// Binding of the maker's DSP library ("dsp_kern_x64.dll"; the 32-bit build loads
// "dsp_kern.dll"). Every primitive that our code calls is a procedure variable that
// starts bound to our own implementation of the same meaning (IppPrims), so a
// missing library or entry point never leaves a nil call behind; LoadDspIpp puts
// the library's entry in its place wherever the library has one.
#pragma once
#include <cstdint>

#include "IppPrims.h"

// The primitives with procedure variables: those that our code calls.
#define DSP_IPP_PROCS(X)                                                                                       \
  X(ippSetFlushToZero) X(ippSetDenormAreZeros) X(ippsMove_8u) X(ippsZero_8u) X(ippsSet_32s) X(ippsCopy_32s)    \
  X(ippsSet_64s) X(ippsCopy_32f) X(ippsVectorSlope_32f) X(ippsMulC_32f) X(ippsMulC_32f_I) X(ippsAddC_32f)      \
  X(ippsAddC_32f_I) X(ippsSubCRev_32f) X(ippsSubCRev_32f_I) X(ippsSub_32f_I) X(ippsMul_32f) X(ippsMul_32f_I)   \
  X(ippsSqr_32f) X(ippsSqr_32f_I) X(ippsSqrt_32f_A11) X(ippsSqrt_32f_A21) X(ippsThreshold_GT_32f)              \
  X(ippsThreshold_GT_32f_I) X(ippsThreshold_LT_32f_I) X(ippsThreshold_GT_32s_I) X(ippsConvert_32f32s_Sfs)      \
  X(ippsExp_32f_A11) X(ippsAtan_32f_A11) X(ippsOrC_32u_I) X(ippiSet_8u_C3R) X(ippiCopy_8u_C3R) X(ippiCopy_8u_C4R)     \
  X(ippiCopy_8u_C1C4R) X(ippiCopy_8u_C3AC4R) X(ippiCopy_8u_AC4C3R) X(ippiCopyManaged_8u_C1R)                    \
  X(ippiCopyConstBorder_8u_C3R) X(ippiCopyConstBorder_8u_C4R) X(ippiCopyReplicateBorder_8u_C3R)                \
  X(ippiCopyReplicateBorder_8u_C4R) X(ippiAlphaPremul_8u_AC4IR) X(ippiFilterBox_8u_C3IR) X(ippiFilterBox_8u_C4IR) \
  X(ippiAddC_8u_C3IRSfs) X(ippiAddC_8u_C4IRSfs) X(ippiSubC_8u_C3IRSfs) X(ippiSubC_8u_C4IRSfs)                  \
  X(ippiAlphaCompC_8u_C3R) X(ippiAlphaCompC_8u_C4R) X(ippiResizeGetBufSize) X(ippiResizeSqrPixel_8u_C1R)       \
  X(ippiResizeSqrPixel_8u_C3R) X(ippiResizeSqrPixel_8u_C4R)

#define DSP_IPP_DECLARE(name) extern decltype(&IPP_PRIM(name)) name;
DSP_IPP_PROCS(DSP_IPP_DECLARE)
#undef DSP_IPP_DECLARE

// The library's file name for this build.
extern const wchar_t* const DspIppLibraryName;

// Loads and binds the library once. True when it is loaded and has every entry
// point of the full list; a missing name leaves our own implementation in place.
// When the library is already loaded, returns true at once.
bool LoadDspIpp();
// Frees the library and puts our own implementations back into every variable.
void UnloadDspIpp();
// The library's module handle, 0 while it is not loaded.
uintptr_t DspIppHandle();
