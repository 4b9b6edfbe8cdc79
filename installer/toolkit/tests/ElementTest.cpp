#include "Element.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "ToolkitFixture.h"
#include "ToolkitSystem.h"

using ElementTest = SkinnedWindowTest;

static bool Near(uint32_t pixel, uint32_t expected, int tolerance = 3) {
  for (int shift = 0; shift < 32; shift += 8) {
    const int a = (pixel >> shift) & 0xFF, b = (expected >> shift) & 0xFF;
    if (std::abs(a - b) > tolerance) return false;
  }
  return true;
}

TEST_F(ElementTest, CreationPaintsTheFirstLookIntoTheBackBuffer) {
  Skinned(Options(0));
  ProbeElement& e = Probe(10, 10, 20, 20);
  ASSERT_GE(e.log.size(), 2u);
  EXPECT_EQ(e.log[0].message, static_cast<UINT>(WM_CREATE));
  EXPECT_EQ(e.log[1].message, static_cast<UINT>(WM_PAINT));
  EXPECT_EQ(e.log[1].wParam, reinterpret_cast<WPARAM>(e.Canvas()));
  EXPECT_EQ(e.log[1].lParam, reinterpret_cast<LPARAM>(e.Graphics()));
  EXPECT_EQ(GetImageWidth(e.Canvas()), 20u);
  EXPECT_EQ(Pixel(15, 15), e.colour);
  EXPECT_EQ(Pixel(5, 5), kWhite);
  EXPECT_EQ(Pixel(30, 30), kWhite);
  EXPECT_EQ(skin.LiveElement(reinterpret_cast<uintptr_t>(&e)), &e);
}

TEST_F(ElementTest, CreationNeedsASkinnedWindowOrACreatedParent) {
  MakeWindow();
  ProbeElement orphan, child, parent;
  EXPECT_EQ(orphan.Create(window, {0, 0, 5, 5}), nullptr);  // no skin yet
  EXPECT_EQ(child.Create(&parent, {0, 0, 5, 5}), nullptr);  // parent not created
  EXPECT_EQ(orphan.Create(static_cast<HWND>(nullptr), {0, 0, 5, 5}), nullptr);
  ASSERT_TRUE(skin.AttachSkin(window));
  ASSERT_EQ(parent.Create(window, {0, 0, 50, 50}), &parent);
  EXPECT_EQ(parent.Create(window, {1, 1, 2, 2}), &parent);  // already made: unchanged
  EXPECT_FLOAT_EQ(parent.Rect().width, 50);
  EXPECT_EQ(child.Create(&parent, {1, 1, 5, 5}), &child);
  EXPECT_EQ(child.Parent(), &parent);
  EXPECT_EQ(parent.FirstChild(), &child);
}

TEST_F(ElementTest, MovingByLessThanTheToleranceDoesNothing) {
  Skinned(Options(0));
  int moves = 0;
  skin.OnMessage = [&](HWND, UINT m, WPARAM, LPARAM) -> LRESULT {
    moves += m == emMoved;
    return -1;
  };
  ProbeElement& e = Probe(10, 10, 20, 20);
  const size_t before = e.log.size();
  e.Move(10 + 5e-8f, 10, 20 - 5e-8f, 20);
  EXPECT_EQ(moves, 0);
  EXPECT_EQ(e.log.size(), before);
}

TEST_F(ElementTest, MovingShiftsChildrenAndKeepsTheCanvas) {
  Skinned(Options(0));
  ProbeElement& parent = Probe(10, 10, 40, 40);
  ProbeElement& child = ChildProbe(parent, {20, 20, 10, 10});
  GpBitmap* canvas = parent.Canvas();
  parent.log.clear();

  parent.Move(100, 0, 0, 0, mvX);
  EXPECT_EQ(parent.Canvas(), canvas);
  EXPECT_EQ(parent.Count(emResized), 0);
  EXPECT_EQ(parent.Count(emMoved), 1);
  EXPECT_FLOAT_EQ(child.Rect().x, 110);
  EXPECT_FLOAT_EQ(child.Rect().y, 20);
  EXPECT_FLOAT_EQ(parent.PreviousRect().x, 10);
  EXPECT_EQ(Pixel(15, 15), kWhite);  // the old area is repainted
  EXPECT_EQ(Pixel(105, 15), parent.colour);
  EXPECT_EQ(Pixel(115, 25), child.colour);
}

TEST_F(ElementTest, ResizingMakesANewCanvasAndRepaintsIt) {
  Skinned(Options(0));
  ProbeElement& e = Probe(10, 10, 20, 20);
  e.log.clear();
  e.Move(0, 0, 60, 30, mvWidth | mvHeight);
  EXPECT_EQ(GetImageWidth(e.Canvas()), 60u);
  EXPECT_EQ(GetImageHeight(e.Canvas()), 30u);
  ASSERT_GE(e.log.size(), 3u);
  EXPECT_EQ(e.log[0].message, static_cast<UINT>(emResized));
  EXPECT_EQ(e.log[1].message, static_cast<UINT>(WM_PAINT));
  EXPECT_EQ(e.log[2].message, static_cast<UINT>(emMoved));
  EXPECT_EQ(Pixel(65, 35), e.colour);
}

TEST_F(ElementTest, AnElementWithoutItsOwnCanvasStaysOnePixel) {
  Skinned(Options(0));
  ProbeElement& e = Probe(0, 0, 50, 50, WithId(kNoCanvasId));
  EXPECT_EQ(GetImageWidth(e.Canvas()), 1u);
  e.Move(0, 0, 80, 80, mvWidth | mvHeight);
  EXPECT_EQ(GetImageWidth(e.Canvas()), 1u);
  EXPECT_EQ(GetImageHeight(e.Canvas()), 1u);
}

TEST_F(ElementTest, AlphaAndTheDisabledLookThinTheElement) {
  Skinned(Options(0, 0x000000));
  ProbeElement& e = Probe(0, 0, 10, 10);
  e.colour = kWhite;
  e.Repaint();
  EXPECT_EQ(Pixel(5, 5), kWhite);
  e.SetAlpha(128, true, false);
  EXPECT_EQ(e.Last(emAlphaChanged).wParam, 128u);
  skin.RedrawArea(e.Rect(), false);
  EXPECT_TRUE(Near(Pixel(5, 5), 0xFF808080)) << std::hex << Pixel(5, 5);
  e.SetAlpha(0, false, false);
  skin.RedrawArea(e.Rect(), false);
  EXPECT_EQ(Pixel(5, 5), 0xFF000000u);

  e.SetAlpha(255, false, false);
  e.SetDisabled(true);
  skin.RedrawArea(e.Rect(), false);  // the class leaves the look to the base: half alpha
  EXPECT_TRUE(Near(Pixel(5, 5), 0xFF7F7F7F)) << std::hex << Pixel(5, 5);
  e.answers[emDisabledLook] = 0;  // the class draws its own disabled look
  skin.RedrawArea(e.Rect(), false);
  EXPECT_EQ(Pixel(5, 5), kWhite);
}

TEST_F(ElementTest, HiddenElementsAreNotDrawnAndChildrenAreClippedToTheirParent) {
  Skinned(Options(0));
  ProbeElement& parent = Probe(10, 10, 20, 20);
  ProbeElement& child = ChildProbe(parent, {25, 25, 20, 20});
  EXPECT_EQ(Pixel(27, 27), child.colour);
  EXPECT_EQ(Pixel(35, 35), kWhite);  // outside the parent
  parent.SetVisible(false);
  EXPECT_EQ(parent.Last(emHidden).message, static_cast<UINT>(emHidden));
  skin.RedrawArea({0, 0, 60, 60}, false);
  EXPECT_EQ(Pixel(15, 15), kWhite);
  EXPECT_EQ(Pixel(27, 27), kWhite);
}

TEST_F(ElementTest, LaterSiblingsAreDrawnOverEarlierOnesUntilReordered) {
  Skinned(Options(0));
  ProbeElement& a = Probe(0, 0, 20, 20);
  ProbeElement& b = Probe(10, 10, 20, 20);
  b.SetColour(0xFF00AA00);
  EXPECT_EQ(Pixel(15, 15), b.colour);
  EXPECT_EQ(skin.HitTest(15, 15), &b);
  a.BringToFront();
  skin.RedrawArea({0, 0, 40, 40}, false);
  EXPECT_EQ(Pixel(15, 15), a.colour);
  EXPECT_EQ(skin.HitTest(15, 15), &a);
  EXPECT_EQ(skin.LastElement(), &a);
}

TEST_F(ElementTest, DestroyGoesChildrenFirstAndForgetsTheElement) {
  Skinned(Options(0));
  ProbeElement& parent = Probe(0, 0, 50, 50);
  ProbeElement& child = ChildProbe(parent, {5, 5, 10, 10});
  skin.SetFocusElement(&child);
  parent.Destroy();
  EXPECT_FALSE(parent.IsCreated());
  EXPECT_FALSE(child.IsCreated());
  EXPECT_EQ(child.Count(WM_DESTROY), 1);
  EXPECT_EQ(skin.FocusElement(), nullptr);
  EXPECT_EQ(skin.LiveElement(reinterpret_cast<uintptr_t>(&child)), nullptr);
  EXPECT_EQ(skin.FirstElement(), nullptr);
  EXPECT_EQ(Pixel(10, 10), kWhite);
  ASSERT_TRUE(parent.Create(window, {0, 0, 5, 5}));  // the object can be made again
  EXPECT_EQ(skin.FirstElement(), &parent);
}

TEST_F(ElementTest, NoElementOutlivesItsWindow) {
  Skinned(Options(0));
  ProbeElement& e = Probe(0, 0, 50, 50);
  DestroyWindow(window);
  EXPECT_FALSE(e.IsCreated());
  EXPECT_EQ(e.Count(WM_DESTROY), 1);
  EXPECT_EQ(SkinWindow::FromWindow(window), nullptr);
}

TEST_F(ElementTest, ATransitionCrossFadesAndEndsWithTheNewLook) {
  Skinned(Options(0, 0x000000));
  ElementOptions fading;
  fading.transitionInterval = 5;
  fading.transitionFrames = 3;
  ProbeElement& e = Probe(0, 0, 10, 10, fading);
  auto settle = [&] {
    for (int i = 0; i < 200 && e.Count(emTransitionEnd) == 0; ++i) Pump(5);
  };
  settle();  // the first look fades in from nothing
  EXPECT_EQ(Pixel(5, 5), 0xFF336699u);
  e.log.clear();
  e.colour = kWhite;
  e.Repaint();
  EXPECT_EQ(e.Count(emTransitionStart), 1);
  EXPECT_EQ(Pixel(5, 5), 0xFF336699u);  // counter 0 shows the old look
  settle();
  EXPECT_EQ(e.Count(emTransitionEnd), 1);
  EXPECT_EQ(e.TransitionCounter(), 0);
  EXPECT_EQ(Pixel(5, 5), kWhite);
  const Delivery paint = e.Last(emTransitionPaint);
  EXPECT_EQ(paint.message, static_cast<UINT>(emTransitionPaint));  // offered to the class on the way
}
