// The caption bar on real forms: its activation looks, its own drag of a form that
// is not a vector form, the double click and the invalidation.
#include <gtest/gtest.h>

#include <memory>

#include "DIBBlits.h"
#include "DIBmp.h"
#include "NewCaption.h"
#include "QuickFrames.h"

namespace {

template <class TF>
std::unique_ptr<TF> FormWithCaption(TNewCaption*& Caption) {
  auto F = std::make_unique<TF>(nullptr);
  Caption = new TNewCaption(F.get());
  Caption->SetParent(F.get());
  F->Show();
  F->SetBounds(100, 100, 300, 200);
  Application.ProcessMessages();
  return F;
}

LRESULT SendTo(TWinControl* C, UINT Msg, int X, int Y, WPARAM Keys = MK_LBUTTON) {
  return SendMessageW(C->GetHandle(), Msg, Keys, MAKELPARAM(X, Y));
}

}  // namespace

TEST(NewCaption, LinksItselfToItsFormAndLeavesIt) {
  auto F = std::make_unique<TUnpaintedWPForm>(nullptr);
  F->SetText(L"Eins");
  auto* C = new TNewCaption(F.get());
  EXPECT_EQ(F->GetCaption(), static_cast<INewCaptionLink*>(C));
  EXPECT_EQ(C->GetText(), L"Eins");
  EXPECT_EQ(C->GetAlign(), alTop);
  EXPECT_EQ(C->GetHeight(), 20);
  EXPECT_FALSE(C->CanFocus());
  F->SetText(L"Zwei");
  EXPECT_EQ(C->GetText(), L"Zwei");
  delete C;
  EXPECT_EQ(F->GetCaption(), nullptr);
}

// CS_Sober shows the activation as opacity; CS_Normal mixes the two colours.
TEST(NewCaption, FocusLevelLooks) {
  TNewCaption* C;
  auto F = FormWithCaption<TVectorForm>(C);
  C->SetStyle(CS_Sober);
  EXPECT_TRUE(C->GetTransparent());
  EXPECT_EQ(C->GetActiveColor(), F->GetColor());
  for (auto [Level, Opacity] : {std::pair{0.0f, 128}, {1.0f, 256}, {0.5f, 192}}) {
    C->SetFocusLevelF(Level);
    EXPECT_EQ(C->GetOpacity(), Opacity) << Level;
  }
  C->SetStyle(CS_Normal);
  C->SetActiveColor(clRed);
  C->SetInactiveColor(clBlue);
  C->SetFocusLevelF(0.5f);
  const TColorRef Half = BlendColors(0x0000FF, 0xFF0000, 128) & 0xFFFFFF;
  EXPECT_EQ(ColorToRGB(C->GetColor()), TColor(Half));
  TDIB D(C->GetWidth(), C->GetHeight(), 32, false);
  FillSurfaceRect(D, D.GetBounds(), 0xFF00FF00u, 256);
  QuickControls::PaintWindowTree(C, D.GetDC(), &D);
  EXPECT_EQ(D.GetPixel(2, 2) | 0xFF000000u, SwapRedBlue(Half) | 0xFF000000u);
  EXPECT_EQ(D.GetPixel(C->GetWidth() - 2, 18) | 0xFF000000u, SwapRedBlue(Half) | 0xFF000000u);
}

// A form that is not a vector form moves only past the threshold, then by the
// whole offset from the press.
TEST(NewCaption, MovesANonVectorFormPastTheThreshold) {
  TNewCaption* C;
  auto F = FormWithCaption<TUnpaintedWPForm>(C);
  const int32_t Saved = FormDragThreshold;
  FormDragThreshold = 4;
  SendTo(C, WM_LBUTTONDOWN, 50, 10);
  ASSERT_EQ(GetCapture(), C->GetHandle());
  SendTo(C, WM_MOUSEMOVE, 53, 12);
  EXPECT_EQ(F->GetLeft(), 100);
  EXPECT_EQ(F->GetTop(), 100);
  SendTo(C, WM_MOUSEMOVE, 60, 15);
  EXPECT_EQ(F->GetLeft(), 110);
  EXPECT_EQ(F->GetTop(), 105);
  EXPECT_EQ(F->GetWidth(), 300);
  SendTo(C, WM_LBUTTONUP, 50, 10, 0);
  FormDragThreshold = Saved;
}

// On a vector form the press hands the drag to the form.
TEST(NewCaption, HandsTheDragToAVectorForm) {
  TNewCaption* C;
  auto F = FormWithCaption<TVectorForm>(C);
  SendTo(C, WM_LBUTTONDOWN, 50, 10);
  EXPECT_EQ(F->GetDragMode(), 0);
  EXPECT_EQ(GetCapture(), F->GetHandle()) << "the form takes the mouse";
  SendMessageW(F->GetHandle(), WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(50, 10));
  SendMessageW(F->GetHandle(), WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(51, 10));
  EXPECT_EQ(F->GetDragMode(), -1);
  SendMessageW(F->GetHandle(), WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(150, 10));
  EXPECT_EQ(F->GetLeft(), 200);
  SendMessageW(F->GetHandle(), WM_LBUTTONUP, 0, MAKELPARAM(150, 10));
  EXPECT_FALSE(F->IsDragging());
}

TEST(NewCaption, DoubleClickMaximisesOnlyUnlimitedForms) {
  TNewCaption* C;
  auto F = FormWithCaption<TUnpaintedWPForm>(C);
  F->SetMinMax({0, 0, 800, 8192});
  SendTo(C, WM_LBUTTONDBLCLK, 50, 10);
  EXPECT_FALSE(F->GetMaximized());
  F->SetMinMax({0, 0, 8192, 8192});
  SendTo(C, WM_LBUTTONDBLCLK, 50, 10);
  EXPECT_TRUE(F->GetMaximized());
  SendTo(C, WM_LBUTTONDBLCLK, 50, 10);
  EXPECT_FALSE(F->GetMaximized());
}

// With NC_NoTextAnim a sober bar's activation change leaves nothing to repaint;
// without it the bar is invalidated. A text change invalidates the text strip.
TEST(NewCaption, InvalidationOfActivationAndText) {
  TNewCaption* C;
  auto F = FormWithCaption<TVectorForm>(C);
  C->SetStyle(CS_Sober);
  auto Pending = [&] {
    RECT R;
    return GetUpdateRect(F->GetHandle(), &R, FALSE) || GetUpdateRect(C->GetHandle(), &R, FALSE);
  };
  auto Validate = [&] {
    Application.ProcessMessages();
    UpdateWindow(F->GetHandle());
    ValidateRect(F->GetHandle(), nullptr);
    ValidateRect(C->GetHandle(), nullptr);
  };
  C->SetOptions(NC_NoTextAnim);
  Validate();
  C->SetFocusLevel(0);
  C->SetFocusLevel(1);
  EXPECT_FALSE(Pending());
  C->SetOptions(0);
  C->SetFocusLevel(0);
  EXPECT_TRUE(Pending());
  Validate();
  C->SetText(L"Neu");
  EXPECT_TRUE(Pending());
}

TEST(NewCaption, ScalingScalesTheTextPlace) {
  TNewCaption C(nullptr);
  C.SetTextLeft(4);
  C.SetTextTop(3);
  C.SetTextRightGap(18);
  C.ChangeScale(144, 96);
  EXPECT_EQ(C.GetTextLeft(), 6);
  EXPECT_EQ(C.GetTextTop(), 4);
  EXPECT_EQ(C.GetTextRightGap(), 27);
}
