/*
 * Checks expected texts for reading, printing and normalizing version strings; each case stands
 * alone and shares no state.
 */
#include <gtest/gtest.h>

#include "VersionFunc.h"

TEST(VersionText, ParsingAndFormatting) {
  struct Case { std::wstring In, Out; };
  for (const Case& c : {Case{L"1.2.0.0", L"1.2"}, Case{L"1.2.0.5", L"1.2.0.5"}, Case{L"1.2.3", L"1.2.3"},
                        Case{L"7", L"7.0"}, Case{L"1.x.3", L"1.0.3"}, Case{L"", L"0.0"}, Case{L"1.2.3.4.5", L"1.2.3.4"},
                        // parts beyond 16 bits or negative are 0, not wrapped round
                        Case{L"65537.1", L"0.1"}, Case{L"1.-1.2", L"1.0.2"}, Case{L"4294967298.3", L"0.3"},
                        Case{L"1.99999999999999999999", L"1.0"}, Case{L"+2.1", L"2.1"}})
    EXPECT_EQ(VersionToString(c.In), c.Out) << c.In;
  // 65535 is the largest part that survives; parts not given read as 0.
  TVersionRec v = ParseVersionString(L"65535.2");
  EXPECT_EQ(v.Number[0], 65535);
  EXPECT_EQ(v.Number[3], 0);
  EXPECT_EQ(NormalizeVersionText(L"1, 2, 3, 4", 3, L'.'), L"1.2.3.4");
  EXPECT_EQ(NormalizeVersionText(L"1, 2, 3, 4", 2, L'.'), L"1.2.3.4");
  EXPECT_EQ(NormalizeVersionText(L"2,5 beta", 2, L','), L"2.5beta");
  EXPECT_EQ(NormalizeVersionText(L"1, 2", 0, L'.'), L"1, 2");
  EXPECT_EQ(NormalizeVersionText(L"", 3, L'.'), L"");
}
