// The quick button as a control: presses, hover, the accelerator, the effect engine
// on a manual clock, the picture strip, the source chain and the references it does
// not own, on a form that is never shown.
#include <gtest/gtest.h>

#include <memory>

#include "ControlsTesting.h"
#include "Forms.h"
#include "Menus.h"
#include "QuickBtn.h"

namespace {

class QuickButton : public ::testing::Test {
protected:
  void SetUp() override {
    Form = std::make_unique<TForm>(nullptr);
    Form->SetBounds(50, 50, 300, 200);
    Form->GetHandle();
    B = NewButton();
  }
  TQuickBtn* NewButton() {
    auto* Btn = new TQuickBtn(Form.get());
    Btn->SetBounds(10, 10, 80, 24);
    Btn->SetParent(Form.get());
    Btn->OnClick = [this](TObject*) { ++Clicks; };
    return Btn;
  }
  void Click(TQuickBtn* Btn) {
    Btn->PointerDown(mbLeft, ssLeft, 5, 5);
    Btn->PointerUp(mbLeft, 0, 5, 5);
  }
  TManualAnimTimer Timer{1};  // one millisecond a frame
  TAnimTimerScope TimerScope{&Timer};
  std::unique_ptr<TForm> Form;
  TQuickBtn* B = nullptr;
  int Clicks = 0;
};

TEST_F(QuickButton, Defaults) {
  EXPECT_EQ(B->GetAccelKey(), 255);
  EXPECT_EQ(B->GetPressState(), NoPress);
  EXPECT_TRUE(B->StayDown());
  EXPECT_EQ(B->GetStyle(), FS_Bitmap);
  EXPECT_EQ(B->GetSpacing(), 2);
  EXPECT_EQ(B->GetTextAlign(), ttaCenter);
  EXPECT_EQ(B->GetOptions(), BtnOption(tbHasDownGlyph) | BtnOption(tbAutoSize));
  EXPECT_EQ(B->GetBorderStyleEx(), bsxDouble);
  EXPECT_EQ(B->GetFXAttack(), 85);
  EXPECT_EQ(B->GetFXRelease(), 64);
  EXPECT_EQ(B->GetAllCorners(), BC_Square);
  EXPECT_EQ(B->GetPopupAlign(), Popup_Right);
  EXPECT_EQ(B->GetPopupButton(), mbRight);
  EXPECT_EQ(B->GetNumGlyphs(), 1) << "no glyph";
  EXPECT_EQ(B->GetControlStyle() & (csClickEvents | csDoubleClicks), 0u);
  auto* Fresh = new TQuickBtn(Form.get());
  EXPECT_EQ(Fresh->GetWidth(), 32);
  EXPECT_EQ(Fresh->GetHeight(), 32);
}

TEST_F(QuickButton, PushToggleAndDraggingOut) {
  B->SetOptions2(0);  // a push button
  B->PointerDown(mbLeft, ssLeft, 5, 5);
  EXPECT_TRUE(B->GetDown());
  B->PointerMove(ssLeft, 200, 5);
  EXPECT_FALSE(B->GetDown()) << "dragged out";
  B->PointerUp(mbLeft, 0, 200, 5);
  EXPECT_EQ(Clicks, 0) << "released outside";
  Click(B);
  EXPECT_EQ(Clicks, 1);
  EXPECT_FALSE(B->GetDown());

  B->SetStayDown(true);
  Click(B);
  EXPECT_TRUE(B->GetDown());
  EXPECT_EQ(B->GetValue(), 1) << "the selector value follows Down";
  Click(B);
  EXPECT_FALSE(B->GetDown());
  EXPECT_EQ(Clicks, 3);

  B->SetOptions(B->GetOptions() | BtnOption(tbNoRelease));
  Click(B);
  Click(B);
  EXPECT_TRUE(B->GetDown()) << "radio-like";
  EXPECT_EQ(Clicks, 4) << "no click for the refused press";

  B->SetOptions(BtnOption(tbDirectClick));
  B->PointerDown(mbLeft, ssLeft, 5, 5);
  EXPECT_EQ(Clicks, 5) << "on the press";
  B->PointerUp(mbLeft, 0, 5, 5);
  EXPECT_EQ(Clicks, 5);
}

TEST_F(QuickButton, AcceleratorKeys) {
  B->SetCaption(L"&Open");
  B->SetOptions2(0);
  B->Perform(CM_DIALOGCHAR, 'o', 0);
  EXPECT_EQ(Clicks, 0) << "AccelKey 255 turns both off";
  B->SetAccelKey('k');
  EXPECT_EQ(B->Perform(CM_DIALOGCHAR, 'k', 0), 1);
  EXPECT_EQ(B->Perform(CM_DIALOGCHAR, 'o', 0), 1) << "the caption's accelerator";
  EXPECT_EQ(Clicks, 2);
  EXPECT_EQ(B->Perform(CM_DIALOGCHAR, 'k', 1 << 30), 0) << "not for a repeat";
  B->SetStayDown(true);
  B->Perform(CM_DIALOGCHAR, 'k', 0);
  EXPECT_TRUE(B->GetDown()) << "a toggle toggles";
  EXPECT_EQ(Clicks, 3);
}

TEST_F(QuickButton, EffectTimesOnTheManualClock) {
  B->SetOptions(B->GetOptions() | BtnOption(tbHiddenAnim));
  B->SetFXType(FX_Color);
  B->SetDown(true);
  Timer.RunFrames(143);  // the first step ran at once
  EXPECT_LT(B->GetEffect().Position, FXFull);
  Timer.RunFrames(1);
  EXPECT_EQ(B->GetEffect().Position, FXFull) << "145 ms";
  EXPECT_EQ(Timer.CallbackCount(), 0) << "the idle step unregisters";
  B->SetDown(false);
  Timer.RunFrames(190);
  EXPECT_GT(B->GetEffect().Position, 0);
  Timer.RunFrames(1);
  EXPECT_EQ(B->GetEffect().Position, 0) << "192 ms";
  EXPECT_EQ(Timer.CallbackCount(), 0);

  B->SetFXAttack(12288);
  B->SetDown(true);
  EXPECT_EQ(B->GetEffect().Position, FXFull) << "one millisecond";

  const int32_t Saved = FancyAnimationLevel;
  FancyAnimationLevel = 0;
  B->SetDown(false);
  EXPECT_EQ(B->GetEffect().Position, 0) << "no animations: the end at once";
  EXPECT_EQ(Timer.CallbackCount(), 0);
  FancyAnimationLevel = Saved;
}

TEST_F(QuickButton, DisablingADownButtonSkipsTheEffect) {
  B->SetOptions(B->GetOptions() | BtnOption(tbHiddenAnim));
  B->SetFXType(FX_Blend);
  B->SetDown(true);
  Timer.RunFrames(200);
  B->SetEnabled(false);
  EXPECT_FALSE(B->GetDown());
  EXPECT_EQ(B->GetEffect().Position, 0);
  EXPECT_EQ(Timer.CallbackCount(), 0);
}

TEST_F(QuickButton, TheStripAndItsCells) {
  TDIBmp* G = B->GetGlyph();
  G->Reallocate(64, 16, 32);
  G->SetILCount(4);
  EXPECT_EQ(B->GetNumGlyphs(), 4);
  B->SetOptions(BtnOption(tbHasDownGlyph) | BtnOption(tbHasDisabledGlyph) | BtnOption(tbHasOnOverGlyph) |
                BtnOption(tbAutoSize));
  EXPECT_EQ(B->GetGlyphOffsets().Down, 1);
  EXPECT_EQ(B->GetGlyphOffsets().Disabled, 2);
  EXPECT_EQ(B->GetGlyphOffsets().Hover, 3);
  EXPECT_EQ(B->GetCellSize().Width, 16);
  EXPECT_EQ(B->GetCellSize().Height, 16);
  EXPECT_EQ(B->GetWidth(), 16) << "FS_Bitmap takes the size of one image";
  B->SetNumGlyphs(2);
  EXPECT_EQ(B->GetCellSize().Width, 32);
}

TEST_F(QuickButton, SharedPicturesAreNotOwned) {
  auto* List = new TDIBmpList(Form.get());
  List->GetGlyph()->Reallocate(20, 10, 32);
  B->SetBmpList(List);
  EXPECT_EQ(B->GetPicture(), List->GetGlyph());
  delete List;
  EXPECT_EQ(B->GetBmpList(), nullptr);
  EXPECT_EQ(B->GetPicture(), nullptr) << "nothing left pointing at the freed strip";
  EXPECT_EQ(B->GetNumGlyphs(), 1);

  // A source chain that comes back on itself stops at the first button met again.
  auto* A = NewButton();
  auto* C = NewButton();
  A->GetGlyph()->Reallocate(8, 8, 32);
  C->GetGlyph()->Reallocate(12, 12, 32);
  A->SetSourceButton(C);
  C->SetSourceButton(A);
  A->Loaded();
  EXPECT_EQ(A->GetPicture(), C->GetPicture());
  delete C;
  EXPECT_EQ(A->GetSourceButton(), nullptr);
  EXPECT_NE(A->GetPicture(), nullptr);
}

TEST_F(QuickButton, PaintsEveryStyle) {
  B->SetCaption(L"Go");
  B->SetOptions(B->GetOptions() | BtnOption(tbDownArrow) | BtnOption(tbBorder));
  Form->Show();
  for (int S = 0; S < FrameStyleCount; ++S) {
    B->SetStyle(TBtnFrameStyle(S));
    for (bool Down : {false, true}) {
      B->SetDown(Down);
      B->Repaint();
    }
  }
  B->SetEnabled(false);
  B->Repaint();
}

}  // namespace

namespace {

// A menu that records how it was shown instead of tracking.
class TProbeMenu : public TPopupMenu {
public:
  using TPopupMenu::TPopupMenu;
  void Popup(int X, int Y) override {
    At = TPoint{X, Y};
    auto* Btn = dynamic_cast<TQuickBtn*>(GetPopupComponent());
    DownWhileOpen = Btn && Btn->GetDown();
    ++Shown;
  }
  TPoint At{};
  bool DownWhileOpen = false;
  int Shown = 0;
};

TEST_F(QuickButton, APopupPressOpensTheMenuAtTheEdge) {
  auto* Menu = new TProbeMenu(Form.get());
  B->SetPopupMenu(Menu);
  B->SetPopupButton(mbLeft);
  B->SetPopupAlign(Popup_Bottom);
  B->PointerDown(mbLeft, ssLeft, 5, 5);
  ASSERT_EQ(Menu->Shown, 1);
  const TPoint Expected = B->ClientToScreen(TPoint{0, 24});  // no border: the left edge, the bottom
  EXPECT_EQ(Menu->At.X, Expected.X);
  EXPECT_EQ(Menu->At.Y, Expected.Y);
  EXPECT_TRUE(Menu->DownWhileOpen);
  EXPECT_FALSE(B->GetDown()) << "the face comes back after";
  EXPECT_EQ(Clicks, 0);

  B->SetPopupAlign(Popup_Right);
  B->BeforePopup = [](TObject*, TPoint& P) { P.Y += 3; };
  B->PointerDown(mbLeft, ssLeft, 5, 5);
  const TPoint Right = B->ClientToScreen(TPoint{80, 3});
  EXPECT_EQ(Menu->At.X, Right.X);
  EXPECT_EQ(Menu->At.Y, Right.Y) << "moved by BeforePopup";

  B->SetPopupAlign(Popup_Normal);
  B->PointerDown(mbLeft, ssLeft, 5, 5);
  EXPECT_EQ(Menu->Shown, 2) << "left to the standard context route";
  EXPECT_EQ(B->GetPopupMenu(), Menu);
  B->SetPopupAlign(Popup_Left);
  EXPECT_EQ(B->GetPopupMenu(), nullptr);
  EXPECT_EQ(B->Perform(1613), 1) << "a menu on another button than the right";
  delete Menu;
  EXPECT_EQ(B->GetPopupMenuProp(), nullptr);
}

TEST_F(QuickButton, TextFromTheValueAndTheBorderView) {
  B->OnGetText = [](TObject*, int32_t V, String& T) { T = V ? L"on" : L"off"; };
  B->SetDown(true);
  EXPECT_EQ(B->GetCaption(), L"on");
  B->SetValue(0);
  EXPECT_EQ(B->GetCaption(), L"off");
  EXPECT_FALSE(B->GetDown());

  B->SetBorderStyle(TQuickBorderStyle::bsRounded);
  EXPECT_EQ(B->GetBorderStyle(), TQuickBorderStyle::bsRounded);
  B->SetBorderStyle(TQuickBorderStyle::bsUnknown);
  EXPECT_EQ(B->GetBorderStyle(), TQuickBorderStyle::bsRounded) << "writing bsUnknown is ignored";
}

TEST_F(QuickButton, PreciseHitsFollowTheFrame) {
  B->SetStyle(FS_Sober);
  B->SetAllCorners(BC_Rounded_Full);
  EXPECT_EQ(B->Perform(CM_HITTEST, 0, MAKELPARAM(0, 0)), HTCLIENT) << "without the option: the rectangle";
  B->SetPreciseHitTest(true);
  EXPECT_EQ(B->Perform(CM_HITTEST, 0, MAKELPARAM(0, 0)), 0) << "outside the rounded corner";
  EXPECT_EQ(B->Perform(CM_HITTEST, 0, MAKELPARAM(40, 12)), HTCLIENT);
}

TEST_F(QuickButton, TouchPressesThroughTheHook) {
  auto* Panel = new TQuickCustomControl(Form.get());
  Panel->SetBounds(0, 0, 200, 100);
  Panel->SetParent(Form.get());
  B->SetParent(Panel);
  B->SetOptions2(0);
  B->SetControlStyle(B->GetControlStyle() | csTouchAware);
  // The engine finds the control under the finger on the screen: no other test's
  // window may cover it.
  Form->Show();
  SetWindowPos(Form->GetHandle(), HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  TTouchFeed Feed;
  const TPoint P = B->ClientToScreen(TPoint{10, 10});
  Feed.Send(Panel, {TTouchFeed::Input(3, TOUCHEVENTF_DOWN | TOUCHEVENTF_PRIMARY, P.X * 100, P.Y * 100)});
  EXPECT_TRUE(B->GetDown());
  // A second finger on the same button is ignored.
  Feed.Send(Panel, {TTouchFeed::Input(4, TOUCHEVENTF_DOWN, (P.X + 20) * 100, P.Y * 100)});
  Feed.Send(Panel, {TTouchFeed::Input(4, TOUCHEVENTF_UP, (P.X + 20) * 100, P.Y * 100)});
  EXPECT_TRUE(B->GetDown());
  EXPECT_EQ(Clicks, 0);
  Feed.Send(Panel, {TTouchFeed::Input(3, TOUCHEVENTF_UP | TOUCHEVENTF_PRIMARY, P.X * 100, P.Y * 100)});
  EXPECT_FALSE(B->GetDown());
  EXPECT_FALSE(B->GetHot()) << "a lifted finger leaves no hover";
  EXPECT_EQ(Clicks, 1);
}

}  // namespace

namespace {

TEST_F(QuickButton, LoadingADropDownButtonAndScaling) {
  B->SetOptions(B->GetOptions() | BtnOption(tbDownArrow) | BtnOption(tbOnOver));
  B->Loaded();
  EXPECT_EQ(B->GetFXType(), FX_Color);
  EXPECT_EQ(B->GetFXWhen(), FX_OnOver);
  EXPECT_FALSE(B->HasOption(tbOnOver));
  auto* Kept = NewButton();
  Kept->SetOptions(BtnOption(tbDownArrow));
  Kept->SetFXType(FX_Blend);
  Kept->Loaded();
  EXPECT_EQ(Kept->GetFXType(), FX_Blend) << "an effect of its own stays";

  B->SetSpacing(3);
  B->ChangeScale(2, 1);
  EXPECT_EQ(B->GetSpacing(), 6);
  EXPECT_EQ(B->GetWidth(), 160);
  B->ChangeScale(1, 1);
  EXPECT_EQ(B->GetSpacing(), 6);
}

}  // namespace

namespace {

TEST_F(QuickButton, WithoutATimerEffectsJump) {
  TAnimTimerScope None(nullptr);
  B->SetOptions(B->GetOptions() | BtnOption(tbHiddenAnim));
  B->SetFXType(FX_Color);
  B->SetDown(true);
  EXPECT_EQ(B->GetEffect().Position, FXFull);
  B->SetDown(false);
  EXPECT_EQ(B->GetEffect().Position, 0);
}

}  // namespace

namespace {

TEST_F(QuickButton, ATransparentPictureButtonShrinksToItsPicture) {
  B->SetBounds(10, 10, 40, 40);
  B->SetOptions(BtnOption(tbTransparent) | BtnOption(tbHasDownGlyph));
  B->SetStyle(FS_Transparent);
  B->GetGlyph()->SetILCount(2);  // 16 x 16 images
  B->GetGlyph()->Reallocate(32, 16, 32);
  EXPECT_TRUE(B->GetShrunk());
  EXPECT_EQ(B->GetStyle(), FS_Bitmap);
  EXPECT_FALSE(B->HasOption(tbTransparent));
  EXPECT_EQ(B->GetLeft(), 22);
  EXPECT_EQ(B->GetTop(), 22);
  EXPECT_EQ(B->GetWidth(), 16);
  EXPECT_EQ(B->GetHeight(), 16);

  auto* Captioned = NewButton();
  Captioned->SetCaption(L"Text");
  Captioned->SetOptions(BtnOption(tbTransparent));
  Captioned->SetStyle(FS_Transparent);
  Captioned->GetGlyph()->Reallocate(16, 16, 32);
  EXPECT_FALSE(Captioned->GetShrunk()) << "a caption keeps the button whole";
}

}  // namespace
