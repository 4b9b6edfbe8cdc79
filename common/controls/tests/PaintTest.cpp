// Buffered painting: the paint list's items and occlusion, translucent items, a
// window tree painted into one DIB, foreign child windows, invalidation through
// the list and area scrolling.
#include <gtest/gtest.h>

#include <map>

#include "ControlsTestSupport.h"
#include "ControlsTesting.h"
#include "QuickBtn.h"

namespace {

// Each test builds its own form, root and boxes, rebuilds or paints, and then reads the paint
// list, the pixels or the window's update region. NoTimer is declared before H, so the form is
// created after the scope opens and destroyed before it closes. DIBmp is started once for the
// whole suite and stopped after its last test.
class Paint : public ::testing::Test {
protected:
  static void SetUpTestSuite() { DIBmpStart(); }
  static void TearDownTestSuite() { DIBmpStop(); }
  TAnimTimerScope NoTimer{nullptr};
  THostForm H;

  // Creation order is stacking order here: a box made later lies over those made earlier, which
  // the occlusion tests build on. The form is passed as owner, so the tests don't delete their
  // boxes.
  TFillBox* Box(int X, int Y, int W, int Hh, uint32_t Color, TWinControl* Parent = nullptr) {
    auto* B = new TFillBox(H.Form, Color);
    B->SetBounds(X, Y, W, Hh);
    B->SetParent(Parent ? Parent : H.Root);
    return B;
  }
  // Looks into the list as it stands and does not rebuild it, so a test calls RebuildPaintList
  // first and fetches its items again after each rebuild. Null means that the control has no item,
  // for example because it is hidden or wholly covered.
  const TQuickPaintItem* ItemOf(TControl* Owner, TControl* C) {
    TQuickPaintList* L = QuickControls::QuickCanvasOf(Owner)->GetPaintList();
    const int I = L->IndexOfControl(C);
    return I < 0 ? nullptr : L->Items(I);
  }
  // The root painted into a DIB of its size that starts as Marker.
  std::unique_ptr<TDIB> PaintRoot(uint32_t Marker = 0xFF123456) {
    // Since the DIB is filled with Marker before painting, a pixel that still shows it was reached
    // by nobody.
    auto D = std::make_unique<TDIB>(H.Root->GetWidth(), H.Root->GetHeight(), 32, false);
    FillSurfaceRect(*D, D->GetBounds(), Marker, 256);
    QuickControls::PaintWindowTree(H.Root, D->GetDC(), D.get());
    return D;
  }
};

// Forces the alpha byte to 0xFF, so that comparisons look at the colour alone.
uint32_t Pixel(TDIB& D, int X, int Y) { return D.GetPixel(X, Y) | 0xFF000000; }

// Counts the pixels of each colour, which lets a test check exact painted areas instead of a few
// sample points.
std::map<uint32_t, int> Histogram(TDIB& D) {
  std::map<uint32_t, int> H;
  for (int Y = 0; Y < D.GetHeight(); ++Y)
    for (int X = 0; X < D.GetWidth(); ++X) ++H[Pixel(D, X, Y)];
  return H;
}

}  // namespace

// Hidden spans 40 to 60 both ways and B spans 30 to 90, so B covers it completely and it gets no
// item. A loses only its overlap with B. The three items are the root, A and B.
TEST_F(Paint, OpaqueChildrenHideWhatLiesBehindThem) {
  auto* Hidden = Box(40, 40, 20, 20, 0xFF00FF00);  // under B entirely
  auto* A = Box(0, 0, 60, 60, 0xFFFF0000);
  auto* B = Box(30, 30, 60, 60, 0xFF0000FF);
  auto* Invisible = Box(0, 0, 10, 10, 0xFFFFFF00);
  Invisible->SetVisible(false);
  QuickControls::RebuildPaintList(H.Root);
  TQuickPaintList* L = QuickControls::QuickCanvasOf(H.Root)->GetPaintList();
  EXPECT_EQ(L->State, 1);
  EXPECT_EQ(L->GetCount(), 3);
  EXPECT_EQ(ItemOf(H.Root, Hidden), nullptr);
  EXPECT_EQ(ItemOf(H.Root, Invisible), nullptr);
  const TQuickPaintItem* IB = ItemOf(H.Root, B);
  ASSERT_NE(IB, nullptr);
  EXPECT_EQ(IB->Region, nullptr) << "a plain rectangle keeps no region";
  EXPECT_EQ(IB->Rect.Left, 30);
  EXPECT_EQ(IB->Rect.Right, 90);
  EXPECT_EQ(IB->Flags, 0u);
  const TQuickPaintItem* IA = ItemOf(H.Root, A);
  ASSERT_NE(IA, nullptr);
  ASSERT_NE(IA->Region, nullptr);
  EXPECT_TRUE(PtInRegion(IA->Region, 10, 10));
  EXPECT_FALSE(PtInRegion(IA->Region, 40, 40)) << "under B";
  const TQuickPaintItem* IR = ItemOf(H.Root, H.Root);
  ASSERT_NE(IR, nullptr);
  EXPECT_EQ(IR->Flags, uint32_t(pifOwner));
  // The root's region is what its opaque children leave over: (10, 10) belongs to A, while (150,
  // 10) lies right of every box.
  EXPECT_FALSE(PtInRegion(IR->Region, 10, 10));
  EXPECT_TRUE(PtInRegion(IR->Region, 150, 10));

  // A translucent control still gets its item but hides nothing.
  QuickControls::SetOpacity(A, 128);
  EXPECT_EQ(L->State, 0) << "crossing 256 makes the list stale";
  QuickControls::RebuildPaintList(H.Root);
  IR = ItemOf(H.Root, H.Root);
  EXPECT_TRUE(PtInRegion(IR->Region, 10, 10));
  // Even at opacity 0 the control keeps its item, so a later opacity change finds it in the list.
  QuickControls::SetOpacity(A, 0);
  QuickControls::RebuildPaintList(H.Root);
  EXPECT_NE(ItemOf(H.Root, A), nullptr);
}

TEST_F(Paint, TranslucentItemsMixOverWhatLiesBehind) {
  auto* A = Box(10, 10, 20, 20, 0xFFFFFFFF);
  auto* B = Box(50, 10, 20, 20, 0xFFFFFFFF);
  QuickControls::SetOpacity(A, 128);
  QuickControls::SetOpacity(B, 0);
  auto D = PaintRoot();
  EXPECT_EQ(Pixel(*D, 5, 5), 0xFF000000u) << "the root's own fill";
  // White at opacity 128 of 256 over black gives 255 * 128 / 256 = 127.5, so each channel may
  // round to 127 or 128.
  const uint32_t Half = Pixel(*D, 15, 15);
  for (int Shift : {0, 8, 16}) {
    const int V = (Half >> Shift) & 0xFF;
    EXPECT_GE(V, 127);
    EXPECT_LE(V, 128);
  }
  EXPECT_EQ(Pixel(*D, 55, 15), 0xFF000000u) << "opacity 0 draws nothing, and the root is painted behind it";
  EXPECT_EQ(B->Paints, 0);
}

TEST_F(Paint, AWindowTreeGoesIntoOneDIB) {
  auto* W = new TFillWin(H.Form, 0xFFFF0000);
  W->SetBounds(20, 20, 80, 60);
  W->SetParent(H.Root);
  Box(10, 10, 20, 20, 0xFF0000FF, W);
  Box(150, 100, 30, 30, 0xFF00FF00);
  // Settling first keeps repaints that are still pending out of the paint counts read on the next
  // line.
  H.Settle();
  const int RootPaints = H.Root->Paints, ChildPaints = W->Paints;
  auto D = PaintRoot();
  EXPECT_EQ(Pixel(*D, 5, 5), 0xFF000000u);
  EXPECT_EQ(Pixel(*D, 25, 25), 0xFFFF0000u);
  // The blue box sits at (10, 10) inside W, which itself sits at (20, 20), so in the root it
  // covers 30 to 50.
  EXPECT_EQ(Pixel(*D, 35, 35), 0xFF0000FFu);
  EXPECT_EQ(Pixel(*D, 160, 110), 0xFF00FF00u);
  auto Counts = Histogram(*D);
  EXPECT_EQ(Counts[0xFFFF0000u], 80 * 60 - 20 * 20);
  EXPECT_EQ(Counts[0xFF0000FFu], 20 * 20);
  EXPECT_EQ(Counts[0xFF00FF00u], 30 * 30);
  // Blue lies wholly inside W, so only W and the green box take area from the root: 30000 - 4800 -
  // 900 = 24300 black pixels.
  EXPECT_EQ(Counts[0xFF000000u], 200 * 150 - 80 * 60 - 30 * 30);
  EXPECT_EQ(H.Root->Paints, RootPaints + 1);
  EXPECT_EQ(W->Paints, ChildPaints + 1);

  // The buffered child's own paint message only validates: its root paints it.
  InvalidateRect(W->GetHandle(), nullptr, FALSE);
  UpdateWindow(W->GetHandle());
  EXPECT_EQ(W->Paints, ChildPaints + 1);
  EXPECT_EQ(UpdateRegionOf(W->GetHandle()), nullptr);
}

TEST_F(Paint, AForeignChildWindowIsNeverDrawnOver) {
  // A plain TCustomControl paints through its own window and not through the root's buffer. The
  // list therefore keeps a clip region with that window's rectangle, 50 to 90 both ways, cut out.
  auto* Foreign = new TCustomControl(H.Form);
  Foreign->SetBounds(50, 50, 40, 40);
  Foreign->SetParent(H.Root);
  QuickControls::RebuildPaintList(H.Root);
  HRGN Clip = QuickControls::QuickCanvasOf(H.Root)->GetPaintList()->ClipRegion;
  ASSERT_NE(Clip, nullptr);
  EXPECT_FALSE(PtInRegion(Clip, 60, 60));
  EXPECT_TRUE(PtInRegion(Clip, 10, 10));
  // Painted into a DC that already shows the foreign window (green): the root's
  // picture goes everywhere else.
  H.Root->FillColor = 0xFFFF0000;
  H.Settle();  // a DC of its own: the window has nothing pending
  TDIB Screen(200, 150, 32, false);
  FillSurfaceRect(Screen, Screen.GetBounds(), 0xFF00FF00, 256);
  // No target bitmap is passed here, only the DC, so the clip region has to hold on a foreign
  // surface too.
  QuickControls::PaintWindowTree(H.Root, Screen.GetDC(), nullptr);
  EXPECT_EQ(Pixel(Screen, 60, 60), 0xFF00FF00u);
  EXPECT_EQ(Pixel(Screen, 10, 10), 0xFFFF0000u);
  // The point five pixels right of the foreign window shows that painting resumes beyond it and
  // does not just stop at its left edge.
  EXPECT_EQ(Pixel(Screen, 95, 60), 0xFFFF0000u);
}

TEST_F(Paint, InvalidationFollowsTheVisiblePart) {
  auto* Hidden = Box(40, 40, 10, 10, 0xFF00FF00);
  auto* A = Box(0, 0, 60, 60, 0xFFFF0000);
  Box(30, 30, 60, 60, 0xFF0000FF);
  H.Settle();
  const HWND Wnd = H.Root->GetHandle();
  A->Invalidate();
  HRGN U = UpdateRegionOf(Wnd);
  ASSERT_NE(U, nullptr);
  // The expected shape is A minus its overlap with the box above it: 60 * 60 - 30 * 30 = 2700
  // pixels in an L.
  HRGN Visible = CreateRectRgn(0, 0, 60, 60), Cover = CreateRectRgn(30, 30, 90, 90);
  CombineRgn(Visible, Visible, Cover, RGN_DIFF);
  EXPECT_TRUE(RegionEquals(U, Visible));
  // UpdateRegionOf hands back a region that the test has to delete, so U is freed before it is
  // assigned again.
  DeleteObject(U);
  H.Settle();

  Hidden->Invalidate();
  EXPECT_EQ(UpdateRegionOf(Wnd), nullptr) << "no item, nothing to repaint";

  // While alignment is locked the visible parts in the list are not relied on, so the invalidation
  // takes the full 60 by 60 rectangle, covered corner included.
  QuickControls::BeginAlignUpdate(H.Root);
  A->Invalidate();
  U = UpdateRegionOf(Wnd);
  HRGN Whole = CreateRectRgn(0, 0, 60, 60);
  EXPECT_TRUE(RegionEquals(U, Whole)) << "while locked: the whole rectangle";
  QuickControls::EndAlignUpdate(H.Root);
  for (HRGN R : {U, Visible, Cover, Whole}) DeleteObject(R);
}

TEST_F(Paint, ScrollAreaKeepsPendingRepaintsWithTheContent) {
  H.Settle();
  const HWND Wnd = H.Root->GetHandle();
  InvalidateRect(Wnd, nullptr, FALSE);
  // The call moves the content of the area five pixels to the right. With the entire window
  // already due there are no valid pixels worth moving, and the update region must come out
  // unchanged.
  H.Root->ScrollArea(Rect(0, 0, 100, 100), 5, 0, 1);
  HRGN U = UpdateRegionOf(Wnd), Whole = CreateRectRgn(0, 0, 200, 150);
  EXPECT_TRUE(RegionEquals(U, Whole)) << "all of it was due: nothing scrolled, nothing validated";
  DeleteObject(U);
  DeleteObject(Whole);

  H.Settle();
  // The square spans 10 to 20 before the scroll and 15 to 25 after it. X = 17 lies in both places,
  // so it is the check at x = 11, in the old place only, that proves the move.
  const RECT Square{10, 10, 20, 20};
  InvalidateRect(Wnd, &Square, FALSE);
  H.Root->ScrollArea(Rect(0, 0, 100, 100), 5, 0, 1);
  U = UpdateRegionOf(Wnd);
  ASSERT_NE(U, nullptr);
  EXPECT_TRUE(PtInRegion(U, 17, 12)) << "the pending square moved with the content";
  EXPECT_FALSE(PtInRegion(U, 11, 12));
  EXPECT_TRUE(PtInRegion(U, 2, 50)) << "the strip the scroll uncovered";
  // This point was valid before the scroll and its pixels were moved along, so it must not be
  // repainted.
  EXPECT_FALSE(PtInRegion(U, 50, 50));
  DeleteObject(U);
}

TEST_F(Paint, ScrollChildrenMovesWhatMayScroll) {
  auto* A = Box(10, 10, 20, 20, 0xFFFF0000);
  auto* Fixed = Box(50, 10, 20, 20, 0xFFFF0000);
  // NoScroll pins a child to its place while its siblings move with the content.
  Fixed->SetNoScroll(true);
  auto* W = new TFillWin(H.Form);
  W->SetBounds(100, 50, 30, 30);
  W->SetParent(H.Root);
  QuickControls::RebuildPaintList(H.Root);
  // The offset is (-4, 6): A goes from (10, 10) to (6, 16), and W from (100, 50) to (96, 56).
  QuickControls::ScrollChildren(H.Root, -4, 6, 0);
  EXPECT_EQ(A->GetLeft(), 6);
  EXPECT_EQ(A->GetTop(), 16);
  EXPECT_EQ(Fixed->GetLeft(), 50);
  RECT R;
  GetWindowRect(W->GetHandle(), &R);
  // Passing a count of 2 maps the rectangle as its two corner points. The real window is compared
  // as well as the control's own Left, because the two must stay in step.
  MapWindowPoints(nullptr, H.Root->GetHandle(), reinterpret_cast<POINT*>(&R), 2);
  EXPECT_EQ(R.left, 96);
  EXPECT_EQ(R.top, 56);
  EXPECT_EQ(W->GetLeft(), 96);
  // The items hold the old positions once the children have moved, so the list has to be marked
  // stale.
  EXPECT_EQ(QuickControls::QuickCanvasOf(H.Root)->GetPaintList()->State, 0);
}

TEST_F(Paint, AControlShownOrRaisedIsRepaintedWhereItNowShows) {
  auto* A = Box(0, 0, 60, 60, 0xFFFF0000);
  auto* B = Box(30, 30, 60, 60, 0xFF0000FF);
  // B is hidden before the rebuild and so has no item. An invalidation that trusted this list
  // would find nothing to repaint when B is shown.
  B->SetVisible(false);
  QuickControls::RebuildPaintList(H.Root);
  H.Settle();
  const HWND Wnd = H.Root->GetHandle();
  B->SetVisible(true);
  HRGN U = UpdateRegionOf(Wnd);
  ASSERT_NE(U, nullptr);
  EXPECT_TRUE(PtInRegion(U, 80, 80)) << "the list had no item for it";
  DeleteObject(U);
  H.Settle();
  A->BringToFront();
  U = UpdateRegionOf(Wnd);
  ASSERT_NE(U, nullptr);
  // (40, 40) lies in the overlap, which showed B until A was raised above it.
  EXPECT_TRUE(PtInRegion(U, 40, 40)) << "the part it covers now";
  DeleteObject(U);
  auto D = PaintRoot();
  EXPECT_EQ(Pixel(*D, 40, 40), 0xFFFF0000u);
}

TEST_F(Paint, APaintMessageFromOutsideCarriesNoTarget) {
  Box(10, 10, 20, 20, 0xFFFFFFFF);
  H.Settle();
  // Whatever the second parameter holds, it is never taken for a bitmap.
  InvalidateRect(H.Root->GetHandle(), nullptr, FALSE);
  const int Before = H.Root->Paints;
  // The message is sent by hand with an arbitrary second parameter. It must paint the root exactly
  // once and leave the update region empty, as an ordinary paint message does.
  SendMessageW(H.Root->GetHandle(), WM_PAINT, 0, LPARAM(0x12345678));
  EXPECT_EQ(H.Root->Paints, Before + 1);
  EXPECT_EQ(UpdateRegionOf(H.Root->GetHandle()), nullptr);
}

TEST_F(Paint, ClipRectsPaintOncePerVisibleRectangle) {
  auto* A = Box(0, 0, 60, 60, 0xFFFF0000);
  Box(30, 30, 60, 60, 0xFF0000FF);
  // With this option the control is painted once for each rectangle of its visible region. The L
  // left by the blue box splits into a band of 60 by 30 and a block of 30 by 30, which makes two
  // calls.
  A->SetQuickOptions(A->GetQuickOptions() | qoClipRects);
  QuickControls::RebuildPaintList(H.Root);
  const int Before = A->Paints;
  auto D = PaintRoot();
  EXPECT_EQ(A->Paints, Before + 2) << "its visible part is two rectangles";
  EXPECT_EQ(Pixel(*D, 10, 10), 0xFFFF0000u);
  EXPECT_EQ(Pixel(*D, 50, 10), 0xFFFF0000u);
  EXPECT_EQ(Pixel(*D, 10, 50), 0xFFFF0000u);
  EXPECT_EQ(Pixel(*D, 40, 40), 0xFF0000FFu);
  EXPECT_EQ(Histogram(*D)[0xFFFF0000u], 60 * 60 - 30 * 30);
}

TEST_F(Paint, AControlAndWhatLiesBehindItIntoABitmap) {
  Box(10, 10, 20, 20, 0xFFFF0000);
  // Over is created last and so lies in front of the red box. Being at (5, 5), it shifts the
  // result: (10, 10) in the bitmap is (15, 15) in the root, inside the box, and (26, 26) is (31,
  // 31), just past it.
  auto* Over = new TQuickGraphicControl(H.Form);  // paints nothing itself
  Over->SetBounds(5, 5, 40, 40);
  Over->SetTransparent(true);
  Over->SetParent(H.Root);
  TDIB Behind(40, 40, 32, false);
  FillSurfaceRect(Behind, Behind.GetBounds(), 0xFF123456, 256);
  QuickControls::PaintParentBackground(Over, &Behind, 0, 0);
  EXPECT_EQ(Pixel(Behind, 1, 1), 0xFF000000u) << "the root around it";
  EXPECT_EQ(Pixel(Behind, 10, 10), 0xFFFF0000u) << "the box behind it, in its coordinates";
  EXPECT_EQ(Pixel(Behind, 26, 26), 0xFF000000u);

  auto* A = Box(0, 0, 8, 8, 0xFF00FF00);
  TDIB One(20, 20, 32, false);
  FillSurfaceRect(One, One.GetBounds(), 0xFF123456, 256);
  // The 8 by 8 box drawn at (5, 6) fills 5 to 12 across and 6 to 13 down, so (12, 13) is its last
  // pixel and (13, 13) keeps the marker.
  QuickControls::PaintControlToDIB(A, &One, 5, 6);
  EXPECT_EQ(Pixel(One, 5, 6), 0xFF00FF00u);
  EXPECT_EQ(Pixel(One, 12, 13), 0xFF00FF00u);
  EXPECT_EQ(Pixel(One, 4, 6), 0xFF123456u);
  EXPECT_EQ(Pixel(One, 13, 13), 0xFF123456u);
}

// A vector-framed button draws a smoothed shape inside a margin: its corners (and
// its face, for the outline styles until hovered) are not covered, so the parent
// must be painted under it. Each bar spans the root's width, so a root item that
// left the bar out would not reach its corners at all, and the surface's earlier
// pixels (magenta) would show. A classic square face still hides the root.
TEST_F(Paint, AVectorFramedButtonLeavesThePartsItDoesNotCoverToItsParent) {
  const uint32_t Root = 0xFF204060, Magenta = 0xFFFF00FFu;
  H.Root->FillColor = Root;
  struct Row {
    TBtnFrameStyle Style;
    TBtnCornerStyle Corners;
  } Rows[] = {{FS_Sober, BC_Rounded_Medium}, {FS_Sober, BC_Square}, {FS_SoberOutlineTransparent, BC_Rounded_Full}};
  for (const Row& R : Rows) {
    SCOPED_TRACE(testing::Message() << "style " << int(R.Style) << " corners " << int(R.Corners));
    auto* B = new TQuickBtn(H.Form);
    B->SetStyle(R.Style);
    B->SetAllCorners(R.Corners);
    B->SetColor(0x00C0C0C0);
    B->SetBounds(0, 0, H.Root->GetWidth(), 24);
    B->SetParent(H.Root);
    auto D = PaintRoot(Magenta);
    EXPECT_EQ(Pixel(*D, 0, 0), Root) << "the corner: the root's own fill";
    int Unpainted = 0;  // magenta, or mixed from it at the smoothed edges
    for (int Y = 0; Y < B->GetHeight(); ++Y)
      for (int X = 0; X < B->GetWidth(); ++X) {
        const uint32_t C = Pixel(*D, X, Y);
        // Catches partial mixes as well as pure magenta: half magenta over the root's colour gives
        // about 8F 20 AF, which passes all three limits. The root's own 20 40 60 and the grey
        // button colour do not.
        Unpainted += ((C >> 16) & 0xFF) > 0x70 && ((C >> 8) & 0xFF) < 0x40 && (C & 0xFF) > 0x70;
      }
    EXPECT_EQ(Unpainted, 0);
    // Each row's button goes before the next is made, so that it cannot cover the same strip of
    // the root.
    delete B;
  }

  auto* Square = new TQuickBtn(H.Form);
  Square->SetStyle(FS_GolFlat2);
  Square->SetBounds(20, 40, 30, 20);
  Square->SetParent(H.Root);
  QuickControls::RebuildPaintList(H.Root);
  const TQuickPaintItem* IR = ItemOf(H.Root, H.Root);
  ASSERT_NE(IR, nullptr);
  ASSERT_NE(IR->Region, nullptr);
  // One pixel inside the button's corner is already taken out of the root's region, unlike with
  // the framed styles above.
  EXPECT_FALSE(PtInRegion(IR->Region, 21, 41)) << "a square face covers its whole rectangle";
  EXPECT_TRUE(PtInRegion(IR->Region, 10, 10));
}
