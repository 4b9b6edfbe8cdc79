// The class id's text form and the bounded text copies.
#include "Vst3Base.h"

#include <gtest/gtest.h>

using namespace vst3;

TEST(Vst3Base, FuidTextIsTheFourPublishedWords) {
  // IBStream: C3BF6EA2 30994752 9B6BF990 1EE33E9B.
  EXPECT_EQ(FUID(IBStream::iid).ToString(), "C3BF6EA2309947529B6BF9901EE33E9B");
  FUID Id;
  ASSERT_TRUE(Id.FromString("c3bf6ea2309947529b6bf9901ee33e9b"));
  EXPECT_TRUE(Id.Equals(IBStream::iid.Bytes));
  ASSERT_TRUE(Id.FromString("C3BF6EA2309947529B6BF9901EE33E9B"));
  EXPECT_TRUE(Id.Equals(IBStream::iid.Bytes));
}

TEST(Vst3Base, FuidTextOfAnotherLengthFailsAndKeepsTheId) {
  FUID Id(IBStream::iid);
  // 31 and 33 digits miss the right length of 32 by one on each side, and the id set beforehand
  // must survive each refusal.
  for (const char* Text : {"", "C3BF6EA2309947529B6BF9901EE33E9", "C3BF6EA2309947529B6BF9901EE33E9B0"}) {
    EXPECT_FALSE(Id.FromString(Text)) << Text;
    EXPECT_TRUE(Id.Equals(IBStream::iid.Bytes)) << Text;
  }
}

TEST(Vst3Base, FuidGroupThatIsNoNumberReadsAsZero) {
  FUID Id;
  // The X spoils the whole first group of eight digits, while ZZ spoils only the last two: the
  // text is read in groups, the first eight digits long and the last two.
  ASSERT_TRUE(Id.FromString("C3BF6EX2309947529B6BF9901EE33EZZ"));
  EXPECT_EQ(Id.ToString(), "00000000309947529B6BF9901EE33E00");
  EXPECT_FALSE(Id.IsNull());
  EXPECT_TRUE(FUID().IsNull());
  EXPECT_FALSE(FUID().Equals(nullptr));
}

TEST(Vst3Base, FieldTextStopsAtTheFieldsEnd) {
  const char Full[4] = {'a', 'b', 'c', 'd'};
  EXPECT_EQ(Vst3FieldText(Full, 4), "abcd");
  const char Short[4] = {'a', 0, 'c', 'd'};
  EXPECT_EQ(Vst3FieldText(Short, 4), "a");
  const char16_t Wide[3] = {u'x', u'y', u'z'};
  EXPECT_EQ(Vst3FieldText(Wide, 3), L"xyz");
  // Filled with ones, so the zero in Out[3] can only come from the copy, which keeps three
  // characters of the six.
  char16_t Out[4] = {1, 1, 1, 1};
  Vst3CopyText(L"abcdef", Out, 4);
  EXPECT_EQ(Vst3FieldText(Out, 4), L"abc");
  EXPECT_EQ(Out[3], 0);
}
