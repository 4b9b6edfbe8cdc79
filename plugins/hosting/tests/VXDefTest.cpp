/*
 * Checks MulDiv's rounding and the inputs it refuses, and the CentsToLn factor.
 */
#include "VX_Def.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>

#include "SysUtils.h"

namespace {

TEST(VXDef, MulDivTruncatesAndRefusesWhatDoesNotFit) {
  EXPECT_EQ(VX_Def::MulDiv(5, 21, 10), 10);
  // -21 / 2 is -10.5; dropping the fraction gives -10, where rounding down would give -11.
  EXPECT_EQ(VX_Def::MulDiv(-7, 3, 2), -10);
  EXPECT_EQ(VX_Def::MulDiv(65536, 127, 65536), 127);
  EXPECT_EQ(VX_Def::MulDiv(INT32_MAX, INT32_MAX, INT32_MAX), INT32_MAX);
  EXPECT_THROW(VX_Def::MulDiv(1, 2, 0), EDivByZero);
  EXPECT_THROW(VX_Def::MulDiv(INT32_MAX, 4, 2), EDivByZero);
  EXPECT_DOUBLE_EQ(VX_Def::CentsToLn * 1200, std::log(2.0));
}

}  // namespace
