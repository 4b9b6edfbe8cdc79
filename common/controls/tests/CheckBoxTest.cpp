// Check boxes and system buttons on real forms.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "AnimTimers.h"
#include "ControlsTesting.h"
#include "DIBBlits.h"
#include "DIBmp.h"
#include "QuickCheckBox.h"
#include "WPVectorForm.h"

namespace {

std::unique_ptr<TUnpaintedWPForm> Shown(TComponent* Owner = nullptr) {
  auto F = std::make_unique<TUnpaintedWPForm>(Owner);
  F->Show();
  F->SetBounds(120, 120, 300, 200);
  Application.ProcessMessages();
  return F;
}

TSysBtn* Button(TCustomForm* F, TSysCommand Command) {
  auto* B = new TSysBtn(F);
  B->SetParent(F);
  B->SetBounds(10, 10, 21, 21);
  B->SetSysCommand(Command);
  return B;
}

}  // namespace

TEST(CheckBoxes, CheckCellSizeFromTheFontOrTheProperty) {
  struct Case {
    int CheckSize, Line, Height, Want;
  } Cases[] = {{0, 3, 20, 5}, {0, 30, 20, 20}, {0, 12, 20, 12}, {0, 5, 20, 5}, {12, 30, 20, 12}};
  for (const Case& C : Cases) EXPECT_EQ(CheckCellSize(C.CheckSize, C.Line, C.Height), C.Want) << C.Line;
}

TEST(CheckBoxes, DefaultsAndScalingOfTheCheckSize) {
  TVectorCheckBox C(nullptr);
  EXPECT_EQ(C.GetStyle(), FS_VectorTransparent);
  EXPECT_EQ(C.GetTextAlign(), ttaBitmapRight);
  EXPECT_EQ(C.GetSpacing(), 4);
  EXPECT_TRUE(C.StayDown());
  EXPECT_TRUE(C.HasOption(tbTransparent));
  EXPECT_EQ(C.GetCheckOffColor(), 4933697);
  C.SetHeight(40);
  C.SetCheckSize(12);
  EXPECT_EQ(C.GetCellSize().Width, 12);
  C.ChangeScale(144, 96);
  EXPECT_EQ(C.GetCheckSize(), 18);
  EXPECT_EQ(C.GetCellSize().Width, 18);
  EXPECT_EQ(C.GetCellSize().Height, 18);
}

// The LED body moves from the off colour to the on colour with the effect: at
// rest off, at rest on, and on the way, in the painted body.
TEST(CheckBoxes, LedBodyFollowsTheEffectPosition) {
  TManualAnimTimer Timer(16);
  TAnimTimerScope Scope(&Timer);
  auto F = Shown();
  auto* C = new TVectorCheckBox(F.get());
  C->SetParent(F.get());
  C->SetBounds(10, 10, 120, 40);
  C->SetCheckSize(36);
  C->SetFXType(FX_Blend);
  EXPECT_EQ(C->BodyColor(0), TColorRef(4933697));
  EXPECT_EQ(C->BodyColor(12288), TColorRef(2642152));
  EXPECT_EQ(C->BodyColor(6144), BlendColors(2642152, 4933697, 128) & 0xFFFFFF);
  auto Probe = [&] {
    TDIB D(F->GetWidth(), F->GetHeight(), 32, false);
    FillSurfaceRect(D, D.GetBounds(), 0xFF000000u, 256);
    QuickControls::PaintWindowTree(F.get(), D.GetDC(), &D);
    // Below the gloss, inside the body: x = the cell's centre, y = centre + 0.55 body.
    const TRect R{10 + 0, 10 + 2, 10 + 36, 10 + 38};
    const double Body = 18 - std::min(std::max(2, int(std::nearbyint(18 * 2 / 7.0))), 3);
    return D.GetPixel((R.Left + R.Right) / 2, int((R.Top + R.Bottom) / 2.0 + Body * 0.55)) | 0xFF000000u;
  };
  auto Want = [&](int32_t Pos) { return SwapRedBlue(ColorAddSaturate(C->BodyColor(Pos), -8)) | 0xFF000000u; };
  EXPECT_EQ(Probe(), Want(0));
  C->SetChecked(true);
  Timer.RunFrames(2);
  const int32_t Mid = C->GetEffect().Position;
  ASSERT_GT(Mid, 0);
  ASSERT_LT(Mid, 12288);
  EXPECT_EQ(Probe(), Want(Mid));
  Timer.RunFrames(400);
  EXPECT_EQ(C->GetEffect().Position, 12288);
  EXPECT_EQ(Probe(), Want(12288));
}

// Each command on a real borderless form.
TEST(SysButtons, CommandsActOnTheOwnerForm) {
  auto F = Shown();
  Button(F.get(), scMaximize)->Click();
  EXPECT_TRUE(F->GetMaximized());
  Button(F.get(), scMaximize)->Click();
  EXPECT_FALSE(F->GetMaximized());
  Button(F.get(), scModalOk)->Click();
  EXPECT_EQ(F->GetModalResult(), mrOk);
  MSG M;
  while (PeekMessageW(&M, F->GetHandle(), WM_SYSCOMMAND, WM_SYSCOMMAND, PM_REMOVE)) {
  }
  Button(F.get(), scHelp)->Click();
  ASSERT_TRUE(PeekMessageW(&M, F->GetHandle(), WM_SYSCOMMAND, WM_SYSCOMMAND, PM_REMOVE));
  EXPECT_EQ(M.wParam, WPARAM(SC_CONTEXTHELP));
  EXPECT_EQ(M.lParam, 0);
  bool Clicked = false;
  TSysBtn* Close = Button(F.get(), scClose);
  Close->OnClick = [&](TObject*) { Clicked = true; };
  Close->Click();
  EXPECT_FALSE(F->GetVisible());
  EXPECT_TRUE(Clicked);
}

// Only the system-menu button closes its form on a double click.
TEST(SysButtons, DoubleClickClosesOnlyOnTheSystemMenuButton) {
  auto F = Shown();
  TSysBtn* B = Button(F.get(), scMaximize);
  EXPECT_FALSE(B->GetControlStyle() & csDoubleClicks);
  B->DblClick();
  EXPECT_TRUE(F->GetVisible());
  B->SetSysCommand(scSystemMenu);
  EXPECT_TRUE(B->GetControlStyle() & csDoubleClicks);
  B->Click();
  EXPECT_TRUE(F->GetVisible()) << "a click on the menu button does nothing";
  B->DblClick();
  EXPECT_FALSE(F->GetVisible());
}

// A form owned by another form is not the application's: nothing is minimised.
TEST(SysButtons, MinimiseOnAFormOwnedByAFormDoesNothing) {
  auto Parent = Shown();
  auto Child = Shown(Parent.get());
  Button(Child.get(), scMinimize)->Click();
  Application.ProcessMessages();
  EXPECT_FALSE(IsIconic(Child->GetHandle()));
  EXPECT_FALSE(IsIconic(Parent->GetHandle()));
  Child.release();  // its owner frees it
}

// The right release on the captionize button rolls the form up, keeping its left edge.
TEST(SysButtons, RightReleaseCaptionizesKeepingTheLeftEdge) {
  auto F = Shown();
  F->SetMinMax({100, 40, 8192, 8192});
  F->SetCaptionSize({100, 20});
  TSysBtn* B = Button(F.get(), scCaptionize);
  B->PointerDown(mbRight, ssRight, 5, 5);
  B->PointerUp(mbRight, 0, 5, 5);
  EXPECT_TRUE(F->GetCaptionized());
  EXPECT_EQ(F->GetLeft(), 120);
  EXPECT_EQ(F->GetHeight(), 20);
}

// After maximising or rolling up, the button's hover follows where the pointer
// now is over it, not where it was pressed.
TEST(SysButtons, HoverFollowsThePointerAfterTheFormMoved) {
  for (TSysCommand Command : {scMaximize, scCaptionize}) {
    SCOPED_TRACE(int(Command));
    auto F = Shown();
    F->SetMinMax({100, 40, 8192, 8192});
    F->SetCaptionSize({100, 20});
    // The button sits at the right end; the form's change moves it away from the pointer.
    TSysBtn* B = Button(F.get(), Command);
    B->SetBounds(270, 10, 21, 21);
    const TPoint Before = B->ClientToScreen({10, 10});
    SetCursorPos(Before.X, Before.Y);
    B->PointerDown(mbLeft, ssLeft, 10, 10);
    B->PointerUp(mbLeft, 0, 10, 10);
    const TPoint After = B->ClientToScreen({10, 10});
    ASSERT_TRUE(After.X != Before.X || After.Y != Before.Y) << "the button moved";
    EXPECT_FALSE(B->GetHot()) << "the pointer is no longer over it";
    // Back again with the pointer where the button will be.
    SetCursorPos(Before.X, Before.Y);
    B->PointerDown(mbLeft, ssLeft, 10, 10);
    B->PointerUp(mbLeft, 0, 10, 10);
    EXPECT_EQ(B->ClientToScreen({10, 10}).X, Before.X);
    EXPECT_TRUE(B->GetHot()) << "the pointer is over it again";
  }
}
