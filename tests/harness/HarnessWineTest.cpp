#include <windows.h>
#include <gtest/gtest.h>

// The bitness of the test program is the bitness of the build.
TEST(HarnessWine, PointerSizeMatchesBuild) {
#ifdef _WIN64
  EXPECT_EQ(sizeof(void*), 8u);
#else
  EXPECT_EQ(sizeof(void*), 4u);
#endif
}

// Tests labelled gui need a real display: a top-level window can be created,
// shown and painted, and the screen has a usable size.
TEST(HarnessWine, DisplayIsAvailable) {
  EXPECT_GE(GetSystemMetrics(SM_CXSCREEN), 800);
  HWND w = CreateWindowExW(0, L"STATIC", L"harness", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 10, 10,
                           200, 100, nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
  ASSERT_NE(w, nullptr);
  RECT r{};
  EXPECT_TRUE(GetWindowRect(w, &r));
  EXPECT_EQ(r.right - r.left, 200);
  DestroyWindow(w);
}

// A 64-bit prefix runs the 32-bit builds under WOW64, as a 64-bit Windows does.
TEST(HarnessWine, PrefixIs64Bit) {
  SYSTEM_INFO si{};
  GetNativeSystemInfo(&si);
  EXPECT_EQ(si.wProcessorArchitecture, PROCESSOR_ARCHITECTURE_AMD64);
}
