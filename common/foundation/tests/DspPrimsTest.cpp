/*
 * Checks the vector primitives, the rounding conversion and the flush-to-zero switches on arrays
 * of a few elements. The tests are independent, except that some steps within a test work on the
 * output of the step before.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstring>
#include <vector>

#include "DspIpp.h"
#include "FpuControl.h"

// The built-in primitives that serve while the DSP library is absent.

TEST(DspPrimitives, StatusForNullAndEmptyArguments) {
  float a[2] = {1, 2};
  EXPECT_EQ(ippsCopy_32f(nullptr, a, 2), ippStsNullPtrErr);
  EXPECT_EQ(ippsCopy_32f(a, a, 0), ippStsSizeErr);
  EXPECT_EQ(ippsMul_32f(a, nullptr, a, 2), ippStsNullPtrErr);
  EXPECT_EQ(ippsZero_8u(nullptr, 4), ippStsNullPtrErr);
}

TEST(DspPrimitives, FloatVectorsTable) {
  const float src[4] = {-2, 0.5f, 3, 9};
  float d[4];
  // Compares d with the wanted values; the number printed on failure counts from one.
  auto expect = [&](std::initializer_list<float> want, const char* what) {
    int i = 0;
    for (float w : want) EXPECT_FLOAT_EQ(d[i++], w) << what << " " << i;
  };
  ippsMulC_32f(src, 2, d, 4), expect({-4, 1, 6, 18}, "MulC");
  ippsAddC_32f(src, 1, d, 4), expect({-1, 1.5f, 4, 10}, "AddC");
  ippsSubCRev_32f(src, 1, d, 4), expect({3, 0.5f, -2, -8}, "SubCRev");
  ippsSqr_32f(src, d, 4), expect({4, 0.25f, 9, 81}, "Sqr");
  ippsMul_32f(src, src, d, 4), expect({4, 0.25f, 9, 81}, "Mul");
  ippsThreshold_GT_32f(src, d, 4, 1), expect({-2, 0.5f, 1, 1}, "Threshold_GT");
  // The in-place threshold needs a fresh copy of src, and it removes the -2 so that the square
  // root below gets no negative input.
  ippsCopy_32f(src, d, 4), ippsThreshold_LT_32f_I(d, 4, 0), expect({0, 0.5f, 3, 9}, "Threshold_LT_I");
  ippsSqrt_32f_A11(d, d, 4), expect({0, std::sqrt(0.5f), std::sqrt(3.0f), 3}, "Sqrt");
  // Element i is 1.5 - 0.5 × i.
  ippsVectorSlope_32f(d, 4, 1.5, -0.5), expect({1.5f, 1, 0.5f, 0}, "VectorSlope");
  ippsCopy_32f(src, d, 4), ippsSub_32f_I(src, d, 4), expect({0, 0, 0, 0}, "Sub_I");
}

TEST(DspPrimitives, ConvertRoundsAndSaturates) {
  const float src[6] = {2.5f, 3.5f, -2.5f, 1.0e10f, -1.0e10f, 5.0f};
  Ipp32s d[6];
  ippsConvert_32f32s_Sfs(src, d, 6, ippRndNear, 0);
  EXPECT_EQ(std::vector<Ipp32s>(d, d + 6), (std::vector<Ipp32s>{2, 4, -2, INT_MAX, INT_MIN, 5}));
  // 3.5 becomes 1.75 and is cut to 1; 1e10 is still too large after halving and saturates.
  ippsConvert_32f32s_Sfs(src, d, 6, ippRndZero, 1);  // scale 1 halves before rounding
  EXPECT_EQ(std::vector<Ipp32s>(d, d + 6), (std::vector<Ipp32s>{1, 1, -1, INT_MAX, INT_MIN, 2}));
  // This mode rounds halves away from zero, so -2.5 gives -3.
  ippsConvert_32f32s_Sfs(src, d, 3, ippRndFinancial, 0);
  EXPECT_EQ(std::vector<Ipp32s>(d, d + 3), (std::vector<Ipp32s>{3, 4, -3}));
}

TEST(DspPrimitives, IntegerAndByteForms) {
  Ipp32s i[3];
  ippsSet_32s(7, i, 3);
  ippsThreshold_GT_32s_I(i, 3, 5);
  EXPECT_EQ(i[2], 5);
  Ipp64s l[2];
  ippsSet_64s(-1234567890123LL, l, 2);
  EXPECT_EQ(l[1], -1234567890123LL);
  Ipp32u u[2] = {1, 2};
  ippsOrC_32u_I(0x80000000u, u, 2);
  EXPECT_EQ(u[1], 0x80000002u);
  Ipp8u b[6] = {1, 2, 3, 4, 5, 6};
  // Source and destination overlap by three bytes; a simple forward copy would spread the first 1
  // over them.
  ippsMove_8u(b, b + 1, 4);
  EXPECT_EQ(std::memcmp(b, "\x01\x01\x02\x03\x04\x06", 6), 0);
}

TEST(DspPrimitives, FlushToZeroModesReachMxcsr) {
  ippSetFlushToZero(1, nullptr);
  ippSetDenormAreZeros(1);
  EXPECT_EQ(GetMxcsr() & (MxcsrFlushToZero | MxcsrDenormalsAreZero), MxcsrFlushToZero | MxcsrDenormalsAreZero);
  // MXCSR belongs to the thread, so without the reset the modes would stay on for later tests.
  ResetFpuState();
  // The mask leaves out the low six bits, the sticky exception flags that earlier arithmetic may
  // have set.
  EXPECT_EQ(GetMxcsr() & 0xFFC0, DefaultMxcsr);
}
