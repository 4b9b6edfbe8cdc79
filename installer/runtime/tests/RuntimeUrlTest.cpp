#include "RuntimeUrl.h"

#include <gtest/gtest.h>

using namespace rt;

TEST(RuntimeUrl, OnlyWebAddressesCount) {
  struct Case { Text url; bool web; } cases[] = {
      {L"http://example.test/", true},
      {L"HTTPS://example.test/ad?id=3", true},
      {L"https://例子.测试/汉化", true},
      {L"http://", false},
      {L"file:///C:/Windows/System32/calc.exe", false},
      {L"C:\\Windows\\System32\\cmd.exe", false},
      {L"mailto:someone@example.test", false},
      {L"ftp://example.test/", false},
      {L"http://example.test/\" /c calc", false},
      {L"http://example.test/\r\nx", false},
      {L"xhttp://example.test/", false},
      {L"", false},
  };
  for (const auto& c : cases) EXPECT_EQ(IsWebUrl(c.url), c.web) << c.url;
}

TEST(RuntimeUrl, OpenerSeesWebAddressesOnly) {
  std::vector<UrlRequest> seen;
  SetUrlOpener([&](const UrlRequest& r) {
    seen.push_back(r);
    return true;
  });
  EXPECT_TRUE(OpenUrl(L"http://example.test/"));
  EXPECT_FALSE(OpenUrl(L"calc.exe"));
  EXPECT_TRUE(OpenUrl(L"https://example.test/x", L"p", L"edit", 3));
  SetUrlOpener(nullptr);

  ASSERT_EQ(seen.size(), 2u);
  EXPECT_EQ(seen[0].Target, L"http://example.test/");
  EXPECT_EQ(seen[0].Parameters, L"");
  EXPECT_EQ(seen[0].Verb, L"open");
  EXPECT_EQ(seen[0].Show, 1);
  EXPECT_EQ(seen[1].Verb, L"edit");
  EXPECT_EQ(seen[1].Show, 3);
}
