#include "RuntimeClipboard.h"
#include "TestChild.h"

#include <gtest/gtest.h>

using namespace rt;

TEST(RuntimeClipboard, ChineseTextRoundTrips) {
  const Text text = L"D:\\Loomwave 12\\汉化_" + UniqueName(L"");
  ASSERT_TRUE(SetClipboardText(text));
  EXPECT_EQ(ClipboardText(), text);

  HWND owner = CreateWindowExW(0, L"STATIC", L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, nullptr, nullptr);
  ASSERT_TRUE(OpenClipboard(owner));
  EmptyClipboard();
  CloseClipboard();
  EXPECT_EQ(ClipboardText(), L"");
  DestroyWindow(owner);
}
