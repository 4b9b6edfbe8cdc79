#include "ToolkitSystem.h"

#include <gtest/gtest.h>

#include <stdexcept>

#include "ToolkitSetup.h"

using namespace Gdiplus;
using namespace Gdiplus::DllExports;

namespace {
class ToolkitSystemTest : public ::testing::Test {
 protected:
  void SetUp() override { InitSkinnedUi(); }
};

ByteSet SkinBytes() { return ByteSet(kSharedSkinImageBytes, kSharedSkinImageBytes + kSharedSkinImageSize); }
}  // namespace

TEST_F(ToolkitSystemTest, DecodesAPngStoredWithoutItsSignature) {
  GpBitmap* image = LoadImageFromBytes(SkinBytes(), true);
  ASSERT_NE(image, nullptr);
  EXPECT_EQ(GetImageWidth(image), 729u);
  EXPECT_EQ(GetImageHeight(image), 21u);
  PixelFormat format = 0;
  GdipGetImagePixelFormat(image, &format);
  EXPECT_EQ(format, PixelFormat32bppARGB);
  ARGB pixel = 0;
  GdipBitmapGetPixel(image, 45, 5, &pixel);  // the close button's hover face is red
  EXPECT_GT((pixel >> 16) & 0xFF, 200u);
  EXPECT_LT(pixel & 0xFF, 60u);
  GdipDisposeImage(image);
}

TEST_F(ToolkitSystemTest, BytesThatDoNotDecodeGiveNoImage) {
  EXPECT_EQ(LoadImageFromBytes(SkinBytes(), false), nullptr);  // no signature
  EXPECT_EQ(LoadImageFromBytes(ByteSet{}, true), nullptr);
  EXPECT_EQ(LoadImageFromBytes(ByteSet(100, 0xAB), false), nullptr);
  ByteSet cut = SkinBytes();
  cut.resize(40);
  EXPECT_EQ(LoadImageFromBytes(cut, true), nullptr);
  EXPECT_EQ(GetImageWidth(nullptr), 0u);
}

TEST_F(ToolkitSystemTest, SystemFontFacesAreNamedAndTahomaIsAnsweredAsSongti) {
  for (int kind = 1; kind <= 4; ++kind) {
    const Text face = SystemFontFace(kind);
    EXPECT_FALSE(face.empty()) << kind;
    EXPECT_NE(face, L"Tahoma") << kind;
  }
  EXPECT_THROW(SystemFontFace(0), std::out_of_range);
  EXPECT_THROW(SystemFontFace(5), std::out_of_range);
}

TEST_F(ToolkitSystemTest, FontsOfInstalledFamiliesOnly) {
  GpFont* font = CreateFont(L"WenQuanYi Micro Hei", 12, FontStyleBold, UnitPixel);
  ASSERT_NE(font, nullptr);
  EXPECT_EQ(FontFamilyName(font), L"WenQuanYi Micro Hei");
  REAL size = 0;
  GdipGetFontSize(font, &size);
  EXPECT_EQ(size, 12.0f);
  INT style = 0;
  GdipGetFontStyle(font, &style);
  EXPECT_EQ(style, FontStyleBold);
  GdipDeleteFont(font);
  EXPECT_EQ(CreateFont(L"No Such Family 4711", 12, 0, UnitPixel), nullptr);
  EXPECT_EQ(FontFamilyName(nullptr), L"");
}

TEST_F(ToolkitSystemTest, SystemFacts) {
  EXPECT_GE(OsMajorVersion(), 5);
  EXPECT_EQ(LoadSystemCursor(32512), LoadCursorW(nullptr, IDC_ARROW));
}
