#include "RuntimeCodePage.h"

#include <gtest/gtest.h>

#include <cstdlib>

using namespace rt;

// The run is meant for one system code page (ctest sets VX_EXPECT_ACP); the
// texts below must show the same under each.
TEST(RuntimeLocale, WineTookTheIntendedCodePage) {
  const char* expected = std::getenv("VX_EXPECT_ACP");
  if (!expected) GTEST_SKIP() << "no code page asked for";
  EXPECT_EQ(GetACP(), UINT(std::atoi(expected)));
}

TEST(RuntimeLocale, BytesBecomeTextInTheGivenCodePage) {
  const ByteSet gbk = {0xBA, 0xBA, 0xBB, 0xAF, 0x00, 0x41};  // "汉化", a zero, then more
  const ByteSet utf8 = {0xE6, 0xB1, 0x89, 0xE5, 0x8C, 0x96};
  EXPECT_EQ(TextFromBytes(gbk, 936), L"汉化");
  EXPECT_EQ(TextFromBytes(utf8, CP_UTF8), L"汉化");
  EXPECT_EQ(TextFromBytes(ByteSet{'h', 'a', 'n'}), L"han");
  EXPECT_EQ(TextFromBytes(ByteSet{}), L"");
  if (GetACP() == 936) {
    EXPECT_EQ(TextFromBytes(gbk), L"汉化");
  }
}
