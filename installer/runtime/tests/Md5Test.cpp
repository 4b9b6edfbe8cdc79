#include "Md5.h"
#include "RuntimeDateTime.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

using namespace rt;

namespace {
ByteSet bytesOf(const std::string& s) { return ByteSet(s.begin(), s.end()); }
}  // namespace

TEST(Md5, Rfc1321Vectors) {
  struct Case { std::string in; Text hex; } cases[] = {
      {"", L"d41d8cd98f00b204e9800998ecf8427e"},
      {"a", L"0cc175b9c0f1b6a831c399e269772661"},
      {"abc", L"900150983cd24fb0d6963f7d28e17f72"},
      {"message digest", L"f96b697d7cb7938d525a2f31aaf161d0"},
      {"abcdefghijklmnopqrstuvwxyz", L"c3fcd3d76192e4007dfb496cca67e13b"},
      {"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789",
       L"d174ab98d277d9f5a5611c2c9f419d9f"},
      {"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
       L"57edf4a22be3c955ac49da2e2107b67a"},
  };
  for (const auto& c : cases) EXPECT_EQ(Md5Hex(bytesOf(c.in)), c.hex) << c.in;
}

// Lengths around the block size decide whether the padding takes one block or two.
TEST(Md5, PaddingAtBlockBoundaries) {
  struct Case { size_t n; Text hex; } cases[] = {
      {55, L"ef1772b6dff9a122358552954ad0df65"}, {56, L"3b0c8ac703f828b04c6c197006d17218"},
      {63, L"b06521f39153d618550606be297466d5"}, {64, L"014842d480b571495a4a0363793f7367"},
      {65, L"c743a45e0d2e6a95cb859adae0248435"},
  };
  for (const auto& c : cases) EXPECT_EQ(Md5Hex(ByteSet(c.n, 'a')), c.hex) << c.n;
}

TEST(DateTime, DaysSinceTheEndOf1899) {
  EXPECT_EQ(MakeDateTime(1899, 12, 30), 0.0);
  EXPECT_EQ(MakeDateTime(1900, 1, 1), 2.0);
  EXPECT_EQ(MakeDateTime(2000, 1, 1), 36526.0);
  EXPECT_DOUBLE_EQ(MakeDateTime(2024, 3, 15, 13, 45, 30), 45366.57326388889);
  DateTime now = Now();
  EXPECT_GT(now, MakeDateTime(2020, 1, 1));
  EXPECT_NEAR(now * 86400, std::round(now * 86400), 1e-3) << "whole seconds";
}

// The temporary archive is named after the digest of the value's 8 bytes.
TEST(DateTime, BytesAreTheLittleEndianDouble) {
  EXPECT_EQ(DateTimeBytes(36526.0), (ByteSet{0, 0, 0, 0, 0xc0, 0xd5, 0xe1, 0x40}));
  EXPECT_EQ(Md5Hex(DateTimeBytes(45000.5)), L"76df031d1970e302f281188e55e4c1a2");
}
