#include "TextElement.h"

#include <gtest/gtest.h>

#include "ToolkitDrawing.h"
#include "ToolkitFixture.h"
#include "ToolkitSystem.h"

using TextElementTest = SkinnedWindowTest;

namespace {
// A label that counts its paints.
class CountingLabel : public TextElement {
 public:
  ~CountingLabel() override { Destroy(); }
  int paints = 0;

 protected:
  LRESULT TextMessageHook(UINT message, WPARAM, LPARAM) override {
    paints += message == WM_PAINT;
    return -1;
  }
};

// Pixels of the canvas that something was drawn on.
int InkedPixels(GpBitmap* canvas, int width, int height) {
  int n = 0;
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) n += (GetPixel(canvas, x, y) >> 24) != 0;
  return n;
}
}  // namespace

TEST_F(TextElementTest, TheSameTextAgainRepaintsNothing) {
  Skinned(Options(0));
  CountingLabel label;
  ASSERT_NE(label.CreateText(window, 10, 10, 200, 24, L"Loomwave目录"), nullptr);
  const int afterCreate = label.paints;
  const int width = label.MeasuredWidth();
  EXPECT_GT(width, 0);

  label.ChangeText(L"Loomwave目录");
  EXPECT_EQ(label.paints, afterCreate);
  label.ChangeText(L"Loomwave目录 12");
  EXPECT_EQ(label.paints, afterCreate + 1);
  EXPECT_GT(label.MeasuredWidth(), width);  // laid out again
  // With an effect the text is taken whatever it is, and cross-fades.
  label.ChangeText(L"Loomwave目录 12", 1);
  EXPECT_EQ(label.paints, afterCreate + 2);
  EXPECT_EQ(label.TransitionFrames(), 5);
  for (int i = 0; i < 200 && label.TransitionFrames() != 0; ++i) Pump(5);
  EXPECT_EQ(label.TransitionFrames(), 0);
}

TEST_F(TextElementTest, FontsAreSharedUnlessAskedForAndAMissingFamilyFallsBack) {
  Skinned(Options(0));
  TextElement plain, sized, missing;
  plain.CreateText(window, 10, 10, 200, 24, L"默认");
  EXPECT_EQ(plain.Font(), DefaultFont);
  EXPECT_FALSE(plain.OwnsFont());

  TextOptions big;
  big.fontSize = 20;
  sized.CreateText(window, 10, 40, 200, 30, L"默认", big);
  EXPECT_TRUE(sized.OwnsFont());
  EXPECT_NE(sized.Font(), DefaultFont);

  TextOptions absent;
  absent.fontName = Text(L"No Such Face 7Q");
  missing.CreateText(window, 10, 80, 200, 24, L"汉化程序", absent);
  ASSERT_NE(missing.Font(), nullptr);
  EXPECT_GT(InkedPixels(missing.Canvas(), 200, 24), 20);  // the text is drawn in a face the system has
  missing.SetFontName(L"Another Missing Face");
  EXPECT_NE(missing.Font(), nullptr);
}

TEST_F(TextElementTest, WrappingSwitchesTheFormatFlags) {
  Skinned(Options(0));
  TextElement single, wrapped;
  single.CreateText(window, 10, 10, 60, 60, L"一二三四五六七八九十一二三四五六");
  EXPECT_EQ(single.Format().Flags(), kSingleLineFlags);
  const int oneLine = single.MeasuredHeight();

  TextOptions wrap;
  wrap.wordWrap = true;
  wrapped.CreateText(window, 100, 10, 60, 60, L"一二三四五六七八九十一二三四五六", wrap);
  EXPECT_EQ(wrapped.Format().Flags(), kWrappingFlags);
  EXPECT_GT(wrapped.MeasuredHeight(), oneLine);  // more than one line
  single.SetWordWrap(true);
  EXPECT_EQ(single.Format().Flags(), kWrappingFlags);
  single.SetWordWrap(false);
  EXPECT_EQ(single.Format().Flags(), kSingleLineFlags);
}

TEST_F(TextElementTest, AutomaticColourFollowsTheBackground) {
  for (const auto& [background, rgb] : {std::pair<uint32_t, ARGB>{0x101010, 0xFFFFFF}, {0xF0F0F0, 0x000000}}) {
    SkinWindow s;
    HWND w = CreateWindowExW(0, L"Lk_SkinUI", L"", WS_OVERLAPPEDWINDOW, 0, 0, 300, 200, nullptr, nullptr,
                             GetModuleHandleW(nullptr), nullptr);
    ASSERT_TRUE(s.AttachSkin(w, Options(0, background)));
    TextElement label;
    TextOptions o;
    o.colour = 0x80336699;
    o.autoColour = true;
    label.CreateText(w, 10, 10, 100, 24, L"提示", o);
    EXPECT_EQ(label.DrawnColour(), 0x80000000 | rgb) << std::hex << background;  // the alpha is kept
    label.SetAutoColour(false);
    EXPECT_EQ(label.DrawnColour(), 0x80336699u);
    label.Destroy();
    DestroyWindow(w);
  }
}
