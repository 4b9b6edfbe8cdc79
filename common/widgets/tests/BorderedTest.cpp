// The bordered control: the border's room in the non-client area by style, the
// border as client area for the mouse, the shades from the parent's colour, and no
// border for a control that a buffered painting root paints.
#include <gtest/gtest.h>

#include <memory>

#include "CommonQuickControls.h"
#include "Forms.h"

namespace {

struct TFrameSize {
  int Left, Top, Right, Bottom;  // the window minus the client area, per side
};

TFrameSize FrameOf(HWND Wnd) {
  RECT W, C;
  GetWindowRect(Wnd, &W);
  GetClientRect(Wnd, &C);
  POINT O{0, 0};
  ClientToScreen(Wnd, &O);
  return {O.x - W.left, O.y - W.top, W.right - (O.x + C.right), W.bottom - (O.y + C.bottom)};
}

class Bordered : public ::testing::Test {
protected:
  void SetUp() override {
    Form = std::make_unique<TForm>(nullptr);
    Form->SetBounds(50, 50, 300, 200);
    B = new TQuickBorderedControl(Form.get());
    B->SetBounds(10, 10, 100, 60);
    B->SetParent(Form.get());
  }
  std::unique_ptr<TForm> Form;
  TQuickBorderedControl* B = nullptr;
};

TEST_F(Bordered, BorderWidthsByStyle) {
  const struct {
    TQuickBorderStyle Style;
    int Width;
  } Cases[] = {
      {TQuickBorderStyle::bsNone, 0},   {TQuickBorderStyle::bsUnknown, 0},    {TQuickBorderStyle::bsRaised, 0},
      {TQuickBorderStyle::bsRounded, 1}, {TQuickBorderStyle::bsRoomSingle, 1}, {TQuickBorderStyle::bsDouble, 2},
      {TQuickBorderStyle::bsOpaqueDoubleAlt, 2},
  };
  for (const auto& C : Cases) EXPECT_EQ(QuickBorderWidth(C.Style), C.Width) << int(C.Style);
  EXPECT_EQ(QuickBorderWidth(TQuickBorderStyle(200)), 0) << "out of range";
  EXPECT_EQ(B->GetBorderStyle(), TQuickBorderStyle::bsNone);
  EXPECT_EQ(B->GetBevelDepth(), 86);
}

TEST_F(Bordered, TheClientAreaShrinksAndTheWindowStays) {
  const HWND Wnd = B->GetHandle();
  for (auto [Style, W] : {std::pair{TQuickBorderStyle::bsRounded, 1}, {TQuickBorderStyle::bsDouble, 2},
                          {TQuickBorderStyle::bsRaised, 0}, {TQuickBorderStyle::bsNone, 0}}) {
    B->SetBorderStyle(Style);
    EXPECT_EQ(B->GetHandle(), Wnd) << "re-framed, not recreated";
    const TFrameSize F = FrameOf(Wnd);
    EXPECT_EQ(F.Left, W) << int(Style);
    EXPECT_EQ(F.Top, W);
    EXPECT_EQ(F.Right, W);
    EXPECT_EQ(F.Bottom, W);
    TRect R;
    B->GetContentRect(R);
    EXPECT_EQ(R.Right, 100 - 2 * W) << "the content is the client area";
  }
}

TEST_F(Bordered, TheBorderIsClientAreaForTheMouse) {
  B->SetBorderStyle(TQuickBorderStyle::bsDouble);
  const HWND Wnd = B->GetHandle();
  RECT W;
  GetWindowRect(Wnd, &W);
  EXPECT_EQ(SendMessageW(Wnd, WM_NCHITTEST, 0, MAKELPARAM(W.left, W.top)), HTCLIENT);
  EXPECT_EQ(SendMessageW(Wnd, WM_NCHITTEST, 0, MAKELPARAM(W.left + 30, W.top + 1)), HTCLIENT);
}

TEST_F(Bordered, ShadesFollowTheParentsColour) {
  B->SetBorderStyle(TQuickBorderStyle::bsDouble);
  Form->SetColor(TColor(0x00804020));
  const ColorShade First = B->GetBorderShades();
  EXPECT_EQ(First.Base & 0xFFFFFFu, 0x804020u);
  Form->SetColor(TColor(0x00C0C0C0));
  EXPECT_EQ(B->GetBorderShades().Base & 0xFFFFFFu, 0xC0C0C0u);
  EXPECT_NE(B->GetBorderShades().Darker, First.Darker);
  B->SetBevelDepth(0);
  EXPECT_EQ(B->GetBorderShades().Darker, B->GetBorderShades().Base) << "no depth, no shading";
  // Painting the border reaches the non-client area without trouble.
  Form->Show();
  RedrawWindow(B->GetHandle(), nullptr, nullptr, RDW_FRAME | RDW_INVALIDATE | RDW_UPDATENOW);
}

TEST_F(Bordered, ABufferedChildHasNoBorder) {
  auto* Root = new TQuickCustomControl(Form.get());
  Root->SetBounds(120, 10, 150, 150);
  Root->SetParent(Form.get());
  QuickControls::SetPaintsItself(Root, true);
  auto* Child = new TQuickBorderedControl(Form.get());
  Child->SetBounds(5, 5, 80, 40);
  Child->SetBorderStyle(TQuickBorderStyle::bsDouble);
  Child->SetParent(Root);
  const TFrameSize F = FrameOf(Child->GetHandle());
  EXPECT_EQ(F.Left, 0);
  EXPECT_EQ(F.Bottom, 0);
}

}  // namespace
