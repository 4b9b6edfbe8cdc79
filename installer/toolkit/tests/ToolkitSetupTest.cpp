#include "ToolkitSetup.h"

#include <gtest/gtest.h>

#include "ToolkitSystem.h"

TEST(ToolkitSetup, StartsGdiplusAndLoadsTheSharedPictures) {
  InitSkinnedUi();
  EXPECT_NE(GdiplusToken, 0u);
  EXPECT_EQ(DefaultCursor, LoadCursorW(nullptr, IDC_ARROW));
  ASSERT_NE(SharedSkinImage, nullptr);
  EXPECT_EQ(GetImageWidth(SharedSkinImage), 729u);
  // The system's message face: the harness's prefix maps "MS Shell Dlg",
  // which Wine names, to a face that GDI+ opens.
  ASSERT_NE(DefaultFont, nullptr);
  GpFont* probe = CreateFont(SystemFontFace(4), 12, 0, 2);
  ASSERT_NE(probe, nullptr) << "the system message face does not open";
  EXPECT_EQ(FontFamilyName(DefaultFont), FontFamilyName(probe));
  Gdiplus::DllExports::GdipDeleteFont(probe);

  GpBitmap* image = SharedSkinImage;
  InitSkinnedUi();  // only once
  EXPECT_EQ(SharedSkinImage, image);
}

TEST(ToolkitSetup, RegistersTheToolkitWindowClass) {
  InitSkinnedUi();
  WNDCLASSEXW wc{};
  wc.cbSize = sizeof wc;
  ASSERT_TRUE(GetClassInfoExW(GetModuleHandleW(nullptr), L"Lk_SkinUI", &wc));
  EXPECT_EQ(wc.style, static_cast<UINT>(CS_DBLCLKS));
  EXPECT_EQ(wc.lpfnWndProc, &DefaultWindowProc);
  EXPECT_EQ(wc.hCursor, DefaultCursor);
  EXPECT_EQ(wc.hbrBackground, reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1));

  ToolkitClassOptions other;
  other.className = L"Lk_SkinUI_Test";
  other.style = 0;
  EXPECT_NE(RegisterToolkitClass(other), 0);
  ASSERT_TRUE(GetClassInfoExW(GetModuleHandleW(nullptr), L"Lk_SkinUI_Test", &wc));
  EXPECT_EQ(wc.style, 0u);
  UnregisterClassW(L"Lk_SkinUI_Test", GetModuleHandleW(nullptr));
}
