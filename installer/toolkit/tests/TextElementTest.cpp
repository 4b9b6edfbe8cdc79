#include "TextElement.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

#include "DrawGeometry.h"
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

namespace {
// Where the canvas carries ink: the bounds of the pixels whose alpha is not 0
// (right and bottom exclusive), empty when nothing was drawn.
struct InkBounds {
  int left = 0, top = 0, right = 0, bottom = 0;
  bool Empty() const { return right <= left; }
  float CentreX() const { return (left + right) / 2.0f; }
  float CentreY() const { return (top + bottom) / 2.0f; }
};

InkBounds InkOf(GpBitmap* canvas, int width, int height) {
  InkBounds ink{width, height, 0, 0};
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x)
      if (GetPixel(canvas, x, y) >> 24) {
        ink.left = std::min(ink.left, x);
        ink.top = std::min(ink.top, y);
        ink.right = std::max(ink.right, x + 1);
        ink.bottom = std::max(ink.bottom, y + 1);
      }
  return ink;
}
}  // namespace

TEST_F(TextElementTest, AlignmentsPlaceTheTextInTheLabel) {
  Skinned(Options(0));
  constexpr int kWidth = 240, kHeight = 60;
  // Horizontal and vertical: 0 near / top, 1 centre, 2 far / bottom.
  for (int horizontal = 0; horizontal <= 2; ++horizontal)
    for (int vertical = 0; vertical <= 2; ++vertical) {
      SCOPED_TRACE(testing::Message() << "horizontal " << horizontal << ", vertical " << vertical);
      TextElement label;
      TextOptions o;
      o.alignment = horizontal;
      label.CreateText(window, 10, 10, kWidth, kHeight, L"汉化目录", o);
      label.SetVerticalAlignment(vertical);
      const InkBounds ink = InkOf(label.Canvas(), kWidth, kHeight);
      ASSERT_FALSE(ink.Empty());
      // The text sits inside the label's 2-pixel inset, against the side it
      // is aligned to; a glyph's own side bearing is allowed for.
      EXPECT_GE(ink.left, 2);
      EXPECT_LE(ink.right, kWidth - 2);
      EXPECT_GE(ink.top, 2);
      EXPECT_LE(ink.bottom, kHeight - 2);
      constexpr int kBearing = 6;
      switch (horizontal) {
        case 0: EXPECT_LE(ink.left, 2 + kBearing); break;
        case 1: EXPECT_NEAR(ink.CentreX(), kWidth / 2.0f, 3); break;
        default: EXPECT_GE(ink.right, kWidth - 2 - kBearing); break;
      }
      switch (vertical) {
        case 0: EXPECT_LE(ink.top, 2 + kBearing); break;
        case 1: EXPECT_NEAR(ink.CentreY(), kHeight / 2.0f, 3); break;
        default: EXPECT_GE(ink.bottom, kHeight - 2 - kBearing); break;
      }
    }
}

TEST_F(TextElementTest, TrimmingKeepsALongLineInsideTheLabel) {
  Skinned(Options(0));
  constexpr int kWidth = 120, kHeight = 24;
  const Text longLine = L"过长的单行文字以省略号结尾不会超出元素的宽度";
  // 0 none, 1 character, 2 word, 3 ellipsis after a character, 4 after a
  // word, 5 ellipsis in the middle.
  for (int trimming = 0; trimming <= 5; ++trimming) {
    SCOPED_TRACE(testing::Message() << "trimming " << trimming);
    TextElement label;
    TextOptions o;
    o.trimming = trimming;
    label.CreateText(window, 10, 40, kWidth, kHeight, longLine, o);
    EXPECT_EQ(label.Format().Trimming(), trimming);
    const InkBounds ink = InkOf(label.Canvas(), kWidth, kHeight);
    ASSERT_FALSE(ink.Empty());
    // One line, cut off at the label's inset edge rather than wrapped or
    // drawn past it.
    EXPECT_GE(ink.left, 2);
    EXPECT_LE(ink.right, kWidth - 2);
    EXPECT_GE(ink.right, kWidth - 2 - 16);  // at most a glyph short of it
    EXPECT_LE(ink.bottom - ink.top, 16);
    // What is laid out fits the label's width as well.
    EXPECT_LE(label.MeasuredWidth(), kWidth);
  }
}

TEST_F(TextElementTest, BorderAndGradientBackground) {
  Skinned(Options(0));
  constexpr int kWidth = 100, kHeight = 40;
  const auto pixel = [](TextElement& label, int x, int y) { return GetPixel(label.Canvas(), x, y); };
  // Translucent colours come back from the canvas rounded by a unit or two.
  const auto matches = [](ARGB a, ARGB b) {
    const ColourParts p = SplitColour(a), q = SplitColour(b);
    return std::abs(p.a - q.a) <= 2 && std::abs(p.r - q.r) <= 3 && std::abs(p.g - q.g) <= 3 && std::abs(p.b - q.b) <= 3;
  };
  struct FrameCase {
    int style;
    ARGB topLeft, bottomRight;  // colour of the top and left edge, of the bottom and right one
  } frames[] = {
      {1, 0xFF646464, 0xFF646464}, {2, 0xA0646464, 0xF5FFFFFF}, {3, 0xF5FFFFFF, 0xA0646464}, {4, 0x78646464, 0x78646464}};
  for (const FrameCase& c : frames) {
    SCOPED_TRACE(testing::Message() << "border " << c.style);
    TextElement label;
    TextOptions o;
    o.border = c.style;
    label.CreateText(window, 10, 10, kWidth, kHeight, L"", o);
    const std::pair<POINT, ARGB> edges[] = {{{kWidth / 2, 0}, c.topLeft},
                                            {{0, kHeight / 2}, c.topLeft},
                                            {{kWidth / 2, kHeight - 1}, c.bottomRight},
                                            {{kWidth - 1, kHeight / 2}, c.bottomRight}};
    for (const auto& [at, colour] : edges)
      EXPECT_PRED2(matches, pixel(label, at.x, at.y), colour) << std::hex << " at " << std::dec << at.x << "," << at.y;
    EXPECT_EQ(pixel(label, kWidth / 2, kHeight / 2) >> 24, 0u);  // the inside stays clear
  }

  // Gradient modes: 0 left to right, 1 top to bottom.
  constexpr ARGB kFrom = 0xFFFF0000, kTo = 0xFF0000FF;
  for (int mode : {0, 1}) {
    SCOPED_TRACE(testing::Message() << "gradient mode " << mode);
    TextElement label;
    TextOptions o;
    o.backgroundMode = mode;
    o.background1 = kFrom;
    o.background2 = kTo;
    label.CreateText(window, 10, 10, kWidth, kHeight, L"", o);
    EXPECT_EQ(label.BackgroundMode(), mode);
    const ColourParts start = SplitColour(pixel(label, 1, 1));
    const ColourParts end = mode == 0 ? SplitColour(pixel(label, kWidth - 3, 1))
                                      : SplitColour(pixel(label, 1, kHeight - 3));
    const ColourParts across = mode == 0 ? SplitColour(pixel(label, 1, kHeight - 3))
                                         : SplitColour(pixel(label, kWidth - 3, 1));
    EXPECT_EQ(start.a, 255);
    EXPECT_GT(start.r, 200);
    EXPECT_LT(start.b, 55);
    EXPECT_GT(end.b, 200);
    EXPECT_LT(end.r, 55);
    // Along the other axis the colour stays.
    EXPECT_NEAR(across.r, start.r, 8);
    EXPECT_NEAR(across.b, start.b, 8);
  }
}
