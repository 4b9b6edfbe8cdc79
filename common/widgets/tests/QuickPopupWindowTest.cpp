// The popup menu window's columns and its bottom number bar: columns wider than
// the work area scroll, a single-column window scrolls its other columns, and
// the hit test, the screen rectangles and the painting follow the scroll offset.
#include <windows.h>

#include <gtest/gtest.h>

#include <memory>

#include "DIBBlits.h"
#include "DIBmp.h"
#include "Foundation.h"
#include "QuickControls.h"
#include "QuickPopup.h"

namespace {

class TWindowEnvironment : public ::testing::Environment {
public:
  void SetUp() override {
    static const TFoundationStep Steps[] = {{ControlsStart, ControlsStop}};
    FoundationStart(Steps);
  }
  void TearDown() override { FoundationStop(); }
};
const auto* const Env = ::testing::AddGlobalTestEnvironment(new TWindowEnvironment());

TRect PrimaryWorkArea() {
  RECT R;
  SystemParametersInfoW(SPI_GETWORKAREA, 0, &R, 0);
  return {R.left, R.top, R.right, R.bottom};
}

// A menu of Count items measured W x H each, and its root window laid out.
struct TMenuWindow {
  TQuickPopupMenu Menu{nullptr};
  std::unique_ptr<TQuickPopupMenuWindow> Window;
  TMenuWindow(int Count, int W, int H, TQuickPopupOptions Options = DefaultQuickPopupOptions) {
    Menu.SetOptions(Options);
    for (int I = 0; I < Count; ++I) {
      auto* Item = NewQuickMenuItem(Menu.GetItems(), -1, L"Item " + IntToStr(I), nullptr);
      Item->OnMeasureItem = [=](TObject*, TCanvas*, int& MW, int& MH) { MW = W, MH = H; };
    }
    Window = std::make_unique<TQuickPopupMenuWindow>(&Menu, Menu.GetItems(), 0);
    Window->GetProps()->SetDefaults();
    const TRect A = PrimaryWorkArea();
    Window->Layout(A.Left + 10, A.Top + 10, 0);
  }
  TQuickPopupMenuWindow& operator*() { return *Window; }
  TQuickPopupMenuWindow* operator->() { return Window.get(); }
};

// One item per column: each item taller than half the available height.
int TallItem() { return PrimaryWorkArea().Height() * 6 / 10; }

}  // namespace

// The bar shows exactly when the columns need it, takes the layout's range, steps
// and place, and starts at the left end.
TEST(QuickPopupWindowBar, ShownWhenTheColumnsDoNotFit) {
  const int Work = PrimaryWorkArea().Width();
  struct {
    const char* Name;
    int Count, W, H;
    TQuickPopupOptions Options;
    bool Shown;
  } const Cases[] = {
      {"fits", 3, 80, 20, DefaultQuickPopupOptions, false},
      {"one column, single", 3, 80, 20, DefaultQuickPopupOptions | PopupOption(poSingleColumn), false},
      {"too wide", 8, Work / 4, TallItem(), DefaultQuickPopupOptions, true},
      {"single column", 4, 100, TallItem(), DefaultQuickPopupOptions | PopupOption(poSingleColumn), true},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Name);
    TMenuWindow W(C.Count, C.W, C.H, C.Options);
    const TMenuLayout& L = W->GetLayout();
    TNumBar* B = W->GetScrollBar();
    ASSERT_NE(B, nullptr);
    EXPECT_EQ(B->GetVisible(), C.Shown);
    EXPECT_EQ(L.ScrollBarShown, C.Shown);
    EXPECT_EQ(W->GetScrollOffset(), 0);
    if (!C.Shown) continue;
    EXPECT_GT(L.Columns.size(), 1u);
    EXPECT_EQ(B->GetMoveMax(), L.ScrollMax) << "the range the elastic ends stretch";
    EXPECT_EQ(B->GetLineSize(), 50);
    EXPECT_EQ(B->GetPageSize(), 200);
    EXPECT_EQ(B->GetPosition(), 0);
    EXPECT_EQ(B->GetLeft(), L.ScrollBarRect.Left);
    EXPECT_EQ(B->GetTop(), L.ScrollBarRect.Top);
    EXPECT_EQ(B->GetWidth(), L.ScrollBarRect.Width());
    EXPECT_EQ(B->GetHeight() & 1, 1) << "odd height";
    EXPECT_NE(W->GetTouch()->GetInteractiveGestures() & igPan, 0u) << "panning scrolls";
  }
  // poSingleColumn: the window is one column wide.
  TMenuWindow S(4, 100, TallItem(), DefaultQuickPopupOptions | PopupOption(poSingleColumn));
  const TMenuLayout& L = S->GetLayout();
  const TQuickMenuProp& P = *S->GetProps();
  EXPECT_EQ(S->GetWidth(), L.Columns[0].Width + 2 * P.BorderWidth + P.Margins.Left + P.Margins.Right);
}

// Scrolling moves the hit test, the screen rectangles and the paint; a hot item
// outside the view scrolls into it; the bar's value is the offset.
TEST(QuickPopupWindowBar, ScrollingMovesHitTestAndPaint) {
  TMenuWindow W(8, PrimaryWorkArea().Width() / 4, TallItem());
  const TMenuLayout& L = W->GetLayout();
  const TQuickMenuProp& P = *W->GetProps();
  TMenuItem* Last = W->GetMenu()->GetItems()->GetItems(7);
  const TRect& R7 = L.ItemRects[7];
  const int MidY = (R7.Top + R7.Bottom) / 2;
  ASSERT_GE(R7.Left, W->GetWidth()) << "the last column starts out of view";
  EXPECT_EQ(W->ItemAt(R7.Left + 5, MidY), nullptr);

  W->SetHotItem(Last, true, false);
  const int Off = W->GetScrollOffset();
  EXPECT_GT(Off, 0);
  EXPECT_EQ(W->GetScrollBar()->GetPosition(), Off);
  EXPECT_LE(R7.Right - Off, W->GetWidth() - P.BorderWidth) << "the hot item is in view";
  EXPECT_EQ(W->ItemAt(R7.Left - Off + 5, MidY), Last);
  EXPECT_EQ(W->ItemScreenRect(Last).Left, W->GetLeft() + R7.Left - Off);

  // Painted where it now is, in the highlight colour; the bar's strip is not items.
  W->ShowNoActivate();
  TDIB D(W->GetWidth(), W->GetHeight(), 32, false);
  QuickControls::PaintWindowTree(W.Window.get(), D.GetDC(), &D);
  const uint32_t Hot = SwapRedBlue(P.HotColor) | 0xFF000000u;
  ASSERT_NE(P.HotColor, P.Color);
  EXPECT_EQ(D.GetPixel(R7.Left - Off + 2, MidY) | 0xFF000000u, Hot);
  EXPECT_EQ(D.GetPixel(R7.Left - Off - 2 * P.ColumnGap, MidY) | 0xFF000000u, SwapRedBlue(P.Color) | 0xFF000000u)
      << "the item before it is not highlighted";
  EXPECT_EQ(W->ItemAt(R7.Left - Off + 5, L.ScrollBarRect.Top + 1), nullptr);

  // The bar drives the offset back.
  W->GetScrollBar()->ScrollTo(0, true, 0);
  EXPECT_EQ(W->GetScrollOffset(), 0);
  EXPECT_EQ(W->ItemAt(L.ItemRects[0].Left + 5, MidY), W->GetMenu()->GetItems()->GetItems(0));
}

// The bar's knob is drawn on the first paint into a new surface too (its
// vector renderer is made on first use), not only the track and the arrows.
TEST(QuickPopupWindowBar, TheKnobIsPaintedOnAFreshSurface) {
  TMenuWindow W(8, PrimaryWorkArea().Width() / 4, TallItem());
  W->ShowNoActivate();
  TNumBar* B = W->GetScrollBar();
  ASSERT_TRUE(B->GetVisible());
  TDIB D(W->GetWidth(), W->GetHeight(), 32, false);
  ASSERT_EQ(D.Renderer, nullptr);
  QuickControls::PaintWindowTree(W.Window.get(), D.GetDC(), &D);
  // At position 0 the knob starts after the left arrow; the track's far end is bare.
  const int Y = B->GetTop() + B->GetHeight() / 2, Arrows = B->GetArrowsWidth();
  const uint32_t Knob = D.GetPixel(B->GetLeft() + Arrows + 8, Y) | 0xFF000000u;
  const uint32_t Track = D.GetPixel(B->GetLeft() + B->GetWidth() - Arrows - 8, Y) | 0xFF000000u;
  EXPECT_NE(Knob, Track);
}
