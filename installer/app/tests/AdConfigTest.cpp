#include <gtest/gtest.h>

#include "AdConfig.h"

namespace {

struct LineCase {
  const char* name;
  Text config;
  bool matches;
  Text link;  // field 3 of the match
};

class FindConfigLineTest : public ::testing::TestWithParam<LineCase> {};

TEST_P(FindConfigLineTest, PicksTheFirstSixFieldLineOfTheKey) {
  const LineCase& c = GetParam();
  const auto fields = FindConfigLine(c.config, kAdProgramKey, kAdSeparator);
  ASSERT_EQ(fields.has_value(), c.matches);
  if (c.matches) {
    ASSERT_EQ(fields->size(), 6u);
    EXPECT_EQ((*fields)[0], L"hanhua");
    EXPECT_EQ((*fields)[2], c.link);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Lines, FindConfigLineTest,
    ::testing::Values(
        LineCase{"plain", L"hanhua###:###http://p/a.png###:###http://l/###:###120###:###5000###:###3000", true,
                 L"http://l/"},
        LineCase{"other_program_first",
                 L"other###:###a###:###b###:###1###:###2###:###3\r\n"
                 L"hanhua###:###p###:###second###:###1###:###2###:###3",
                 true, L"second"},
        LineCase{"first_match_wins",
                 L"hanhua###:###p###:###first###:###1###:###2###:###3\r\n"
                 L"hanhua###:###p###:###second###:###1###:###2###:###3",
                 true, L"first"},
        LineCase{"five_fields", L"hanhua###:###p###:###l###:###1###:###2", false, L""},
        LineCase{"seven_fields", L"hanhua###:###p###:###l###:###1###:###2###:###3###:###4", false, L""},
        LineCase{"key_case_differs", L"HanHua###:###p###:###l###:###1###:###2###:###3", false, L""},
        LineCase{"trailing_separator_adds_nothing", L"hanhua###:###p###:###l###:###1###:###2###:###3###:###",
                 true, L"l"},
        LineCase{"empty_sixth_field", L"hanhua###:###p###:###l###:###1###:######:###", false, L""},
        LineCase{"empty_field_between_separators", L"hanhua###:###p###:######:###1###:###2###:###3", true, L""},
        LineCase{"lone_newlines_do_not_separate",
                 L"x###:###1\nhanhua###:###p###:###l###:###1###:###2###:###3", false, L""},
        LineCase{"empty", L"", false, L""}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(AdNumbers, HeightAndIntervalsAreHeldToTheirRanges) {
  struct {
    Text text;
    int height;
    unsigned interval;
  } cases[] = {
      {L"120", 120, 120},
      {L"", 0, 0},
      {L"abc", 0, 0},
      {L"-50", 0, 0},
      {L"301", kAdMaxHeight, 301},
      {L"99999999999", kAdMaxHeight, unsigned(kAdMaxIntervalMs)},
  };
  for (const auto& c : cases) {
    AdConfigEntry e;
    e.Height = c.text;
    EXPECT_EQ(AdHeight(e), c.height) << std::string(c.text.begin(), c.text.end());
    EXPECT_EQ(AdInterval(c.text), c.interval) << std::string(c.text.begin(), c.text.end());
  }
}

}  // namespace
