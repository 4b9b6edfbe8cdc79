// Vector forms on real windows (the harness's display), their animations on a
// timer whose frames the test runs.
#include <gtest/gtest.h>

#include <chrono>
#include <memory>

#include "AnimTimers.h"
#include "ControlsTesting.h"
#include "DIBBlits.h"
#include "DIBmp.h"
#include "Foundation.h"
#include "QuickFrames.h"
#include "WPVectorForm.h"

namespace {

class TVectorEnvironment : public ::testing::Environment {
public:
  void SetUp() override { FoundationStart(); }
  void TearDown() override { FoundationStop(); }
};
const auto* const Env = ::testing::AddGlobalTestEnvironment(new TVectorEnvironment());

// A 300 x 200 form at (100, 100) with a 1-pixel border, shown.
std::unique_ptr<TVectorForm> ShownForm(TWPControlOptions Extra = 0) {
  auto F = std::make_unique<TVectorForm>(nullptr);
  F->SetOptions(F->GetOptions() | Extra);
  F->SetBounds(100, 100, 300, 200);
  F->SetWindowBorder({1, 1, 1, 1});
  F->Show();
  F->SetBounds(100, 100, 300, 200);
  Application.ProcessMessages();
  return F;
}

LRESULT SendMouse(TVectorForm& F, UINT Msg, int X, int Y, WPARAM Keys = MK_LBUTTON) {
  return SendMessageW(F.GetHandle(), Msg, Keys, MAKELPARAM(X, Y));
}

// A caption that records the levels the form hands it.
class TRecordingCaption : public INewCaptionLink, public IVectorCaptionLink {
public:
  void CaptionTextChanged(const String&) override {}
  void SetFocusLevel(int Level) override { Whole.push_back(Level); }
  TColor GetCaptionColor() override { return clBlack; }
  void SetFocusLevelF(float Level) override { Levels.push_back(Level); }
  TControl* CaptionControl() override { return &Bar; }
  TControl Bar{nullptr};
  std::vector<int> Whole;
  std::vector<float> Levels;
};

// Glass calls that succeed and are counted.
struct TFakeDwm {
  static inline int Extends = 0, Blurs = 0;
  static inline BOOL LastBlur = FALSE;
  static inline MARGINS LastMargins{};
  static HRESULT WINAPI Composition(BOOL* E) {
    *E = TRUE;
    return S_OK;
  }
  static HRESULT WINAPI Extend(HWND, const MARGINS* M) {
    ++Extends;
    LastMargins = *M;
    return S_OK;
  }
  static HRESULT WINAPI Blur(HWND, const DWM_BLURBEHIND* B) {
    ++Blurs;
    LastBlur = B->fEnable;
    return S_OK;
  }
};

struct TDwmScope {
  TDwmSeam Saved = DwmSeam();
  int32_t SavedLevel = FancyAnimationLevel;
  TDwmScope(uint32_t Major, uint32_t Minor) {
    TDwmSeam S;
    S.IsCompositionEnabled = TFakeDwm::Composition;
    S.ExtendFrameIntoClientArea = TFakeDwm::Extend;
    S.EnableBlurBehindWindow = TFakeDwm::Blur;
    S.MajorVersion = Major, S.MinorVersion = Minor;
    DwmSeam() = S;
    TFakeDwm::Extends = TFakeDwm::Blurs = 0;
    FancyAnimationLevel = 3;
  }
  ~TDwmScope() {
    DwmSeam() = Saved;
    FancyAnimationLevel = SavedLevel;
  }
};

std::unique_ptr<TDIB> PaintForm(TVectorForm& F, uint32_t Marker = 0xFF102030) {
  auto D = std::make_unique<TDIB>(F.GetWidth(), F.GetHeight(), 32, false);
  FillSurfaceRect(*D, D->GetBounds(), Marker, 256);
  QuickControls::PaintWindowTree(&F, D->GetDC(), D.get());
  return D;
}
uint32_t Pixel(TDIB& D, int X, int Y) { return D.GetPixel(X, Y) | 0xFF000000u; }

}  // namespace

// The whole window is client: no non-client size, every point a client hit.
TEST(VectorForms, WholeWindowIsClient) {
  auto F = ShownForm();
  RECT R{100, 100, 400, 300};
  EXPECT_EQ(SendMessageW(F->GetHandle(), WM_NCCALCSIZE, 0, LPARAM(&R)), 0);
  EXPECT_EQ(R.left, 100);
  EXPECT_EQ(R.bottom, 300);
  EXPECT_EQ(SendMessageW(F->GetHandle(), WM_NCHITTEST, 0, MAKELPARAM(100, 100)), HTCLIENT);
  RECT C;
  GetClientRect(F->GetHandle(), &C);
  EXPECT_EQ(C.right, 300);
  EXPECT_EQ(C.bottom, 200);
  TRect I;
  F->GetInnerRect(I);
  EXPECT_EQ(I.Left, 1);
  EXPECT_EQ(I.Right, 299);
  EXPECT_EQ(F->GetPadding()->GetTop(), 1) << "the padding is the border";
}

// A press in the client and a 1-pixel move start a move; no motion keeps it
// pending; with wpNoMoveFromClient nothing starts; the release ends it.
TEST(VectorForms, PressAndMoveStartAMove) {
  auto F = ShownForm();
  SendMouse(*F, WM_LBUTTONDOWN, 150, 100);
  EXPECT_EQ(F->GetDragMode(), 0);
  SendMouse(*F, WM_MOUSEMOVE, 150, 100);
  EXPECT_EQ(F->GetDragMode(), 0) << "no motion";
  SendMouse(*F, WM_MOUSEMOVE, 151, 100);
  EXPECT_EQ(F->GetDragMode(), -1);
  SendMouse(*F, WM_MOUSEMOVE, 171, 110);
  EXPECT_EQ(F->GetLeft(), 121);
  EXPECT_EQ(F->GetTop(), 110);
  EXPECT_EQ(F->GetWidth(), 300);
  SendMouse(*F, WM_LBUTTONUP, 151, 100, 0);
  EXPECT_FALSE(F->IsDragging());

  auto G = ShownForm(wpNoMoveFromClient);
  SendMouse(*G, WM_LBUTTONDOWN, 150, 100);
  EXPECT_EQ(G->GetDragMode(), -2);
  SendMouse(*G, WM_LBUTTONDOWN, 299, 100);
  EXPECT_EQ(G->GetDragMode(), 2) << "the border still sizes";
}

// Shift keeps a corner drag square: widening the lower right corner to 350 makes
// the form 350 x 350.
TEST(VectorForms, ShiftKeepsACornerDragSquare) {
  auto F = ShownForm();
  SendMouse(*F, WM_LBUTTONDOWN, 299, 199);
  EXPECT_EQ(F->GetDragMode(), 8);
  EXPECT_TRUE(F->GetHover());
  SendMouse(*F, WM_MOUSEMOVE, 349, 199, MK_LBUTTON | MK_SHIFT);
  EXPECT_EQ(F->GetWidth(), 350);
  EXPECT_EQ(F->GetHeight(), 350);
  EXPECT_EQ(F->GetLeft(), 100);
  EXPECT_EQ(F->GetTop(), 100);
  SendMouse(*F, WM_LBUTTONUP, 349, 349, 0);
  EXPECT_FALSE(F->GetHover());
  EXPECT_EQ(F->GetRestoreSize().X, 348);
}

// A lost capture ends the drag: the form is never left stuck to the pointer.
TEST(VectorForms, LostCaptureEndsTheDrag) {
  auto F = ShownForm();
  SendMouse(*F, WM_LBUTTONDOWN, 150, 100);
  SendMouse(*F, WM_MOUSEMOVE, 160, 100);
  ASSERT_EQ(F->GetDragMode(), -1);
  SendMessageW(F->GetHandle(), WM_CAPTURECHANGED, 0, 0);
  EXPECT_FALSE(F->IsDragging());
  const int Left = F->GetLeft();
  SendMouse(*F, WM_MOUSEMOVE, 200, 100);
  EXPECT_EQ(F->GetLeft(), Left);
}

// The focus comes in over 300 ms and goes over 600 ms at either frame interval;
// the caption gets each level and the callback ends when the levels rest.
TEST(VectorForms, FocusFadesInAndOutAtAnyFrameInterval) {
  for (int Period : {10, 30}) {
    SCOPED_TRACE(Period);
    TManualAnimTimer Timer(Period);
    TAnimTimerScope Scope(&Timer);
    auto F = ShownForm(wpNoBorderAnimOnShow);
    TRecordingCaption Caption;
    F->SetCaption(&Caption);
    SendMessageW(F->GetHandle(), WM_NCACTIVATE, 0, 0);
    Timer.RunFrames(400);
    ASSERT_EQ(F->GetFocusLevel(), 0.0f);
    SendMessageW(F->GetHandle(), WM_NCACTIVATE, 1, 0);
    Timer.RunFrames(300 / Period);
    EXPECT_NEAR(F->GetFocusLevel(), 0.99f, 1e-4);
    Timer.RunFrames(300 / Period);
    EXPECT_EQ(F->GetFocusLevel(), 1.0f);
    EXPECT_EQ(Timer.CallbackCount(), 0);
    SendMessageW(F->GetHandle(), WM_NCACTIVATE, 0, 0);
    Caption.Levels.clear();
    Timer.RunFrames(600 / Period);
    EXPECT_NEAR(F->GetFocusLevel(), 0.01f, 1e-4);
    EXPECT_EQ(Caption.Levels.size(), size_t(600 / Period));
    EXPECT_EQ(Caption.Levels.back(), F->GetFocusLevel());
    Timer.RunFrames(600 / Period);
    EXPECT_EQ(F->GetFocusLevel(), 0.0f);
    EXPECT_EQ(Timer.CallbackCount(), 0);
    F->SetCaption(nullptr);
  }
}

// The border is the darkened colour blended toward the first accent by the focus
// level; the inside is the focus colour.
TEST(VectorForms, BorderPixelFollowsTheFocusLevel) {
  TManualAnimTimer Timer(16);
  TAnimTimerScope Scope(&Timer);
  // Without glass the inside is opaque (the system's own glass call may succeed).
  auto F = ShownForm(wpNoBorderAnimOnShow | wpNoGlass);
  F->SetColor(TColor(3880753));
  F->UpdateGlass();
  // A child that takes its parent's colour follows the focus colour.
  auto* Child = new TControl(F.get());
  Child->SetParent(F.get());
  Child->SetParentColor(true);
  int Effects = 0;
  F->OnFocusFX = [&](TObject*) { ++Effects; };
  for (WPARAM Active : {WPARAM(0), WPARAM(1), WPARAM(0)}) {
    SendMessageW(F->GetHandle(), WM_NCACTIVATE, Active, 0);
    Timer.RunFrames(Active ? 8 : 400);  // half way in, all the way out
    const float L = F->GetFocusLevel();
    auto D = PaintForm(*F);
    const uint32_t Want =
        SwapRedBlue(VectorBorderColor(ColorToRGB(F->GetColor()), F->GetAccentColor(0) & 0xFFFFFF, L)) | 0xFF000000u;
    EXPECT_EQ(Pixel(*D, 150, 0), Want) << L;
    EXPECT_EQ(Pixel(*D, 0, 100), Want) << L;
    EXPECT_EQ(Pixel(*D, 150, 100), SwapRedBlue(ColorToRGB(F->FocusColor())) | 0xFF000000u) << L;
    EXPECT_EQ(Child->GetColor(), F->FocusColor()) << L;
  }
  EXPECT_GT(Effects, 0);
}

// Through the seam: the glass frame is extended around the border, blur is
// switched once per change, and an extended glass fills at 250 + Round((focus - 1) x 8).
TEST(VectorForms, GlassAndBlurThroughTheSeam) {
  TManualAnimTimer Timer(16);
  TAnimTimerScope Scope(&Timer);
  TDwmScope Dwm(6, 1);
  auto F = ShownForm(wpNoBorderAnimOnShow);
  F->UpdateGlass();
  EXPECT_EQ(F->GetGlassFlags(), 3);
  EXPECT_EQ(TFakeDwm::LastMargins.cyTopHeight, 1);
  EXPECT_TRUE(TFakeDwm::LastBlur);
  const int Blurs = TFakeDwm::Blurs;
  F->UpdateGlass();
  EXPECT_EQ(TFakeDwm::Blurs, Blurs) << "no second switch without a change";
  F->SetOptions(F->GetOptions() | wpNoBlur);
  F->UpdateGlass();
  EXPECT_EQ(F->GetGlassFlags(), 1);
  EXPECT_FALSE(TFakeDwm::LastBlur);

  SendMessageW(F->GetHandle(), WM_NCACTIVATE, 0, 0);
  Timer.RunFrames(400);
  auto D = PaintForm(*F, 0xFF000000u);
  TDIB Want(1, 1, 32, false);
  FillSurfaceRect(Want, Want.GetBounds(), 0xFF000000u, 256);
  FillSurfaceRect(Want, Want.GetBounds(), SwapRedBlue(ColorToRGB(F->FocusColor())) | 0xFF000000u, 242);
  EXPECT_EQ(Pixel(*D, 150, 100), Pixel(Want, 0, 0));

  F->SetOptions(F->GetOptions() | wpNoGlass);
  F->UpdateGlass();
  EXPECT_EQ(F->GetGlassFlags(), 0);
}

// A form that goes while animating leaves no callback behind.
TEST(VectorForms, DestroyedFormLeavesNoCallback) {
  TManualAnimTimer Timer(16);
  TAnimTimerScope Scope(&Timer);
  auto F = ShownForm();
  SendMessageW(F->GetHandle(), WM_NCACTIVATE, 0, 0);
  SendMessageW(F->GetHandle(), WM_NCACTIVATE, 1, 0);
  ASSERT_GT(Timer.CallbackCount(), 0);
  F.reset();
  EXPECT_EQ(Timer.CallbackCount(), 0);
  Timer.RunFrames(5);
}

// Scaling takes the pixels per inch and the caption offsets along.
TEST(VectorForms, ScalingScalesThePixelsPerInchAndCaptionOffsets) {
  TVectorForm F(nullptr);
  F.SetCaptionOffset(false, {2, 2});
  F.SetCaptionOffset(true, {4, 2});
  F.ChangeScale(144, 96);
  EXPECT_EQ(F.GetPixelsPerInch(), 144);
  EXPECT_EQ(F.GetCaptionOffset(false).X, 3);
  EXPECT_EQ(F.GetCaptionOffset(true).X, 6);
  EXPECT_EQ(F.GetCaptionOffset(true).Y, 3);
}

// Hovering the border sets the hover target, the client or leaving the form
// clears it; below animation level 2 it never changes.
TEST(VectorForms, HoveringTheBorderSetsTheHoverTarget) {
  TManualAnimTimer Timer(16);
  TAnimTimerScope Scope(&Timer);
  const int32_t Saved = FancyAnimationLevel;
  for (int32_t Level : {2, 1}) {
    SCOPED_TRACE(Level);
    FancyAnimationLevel = Level;
    auto F = ShownForm(wpNoBorderAnimOnShow);
    const bool Shown = Level >= 2;
    SendMouse(*F, WM_MOUSEMOVE, 299, 100, 0);
    EXPECT_EQ(F->GetHover(), Shown) << "right border";
    if (Shown) {
      Timer.RunFrames(40);
      EXPECT_EQ(F->GetHoverLevel(), 1.0f) << "the hover animation ran";
    }
    SendMouse(*F, WM_MOUSEMOVE, 150, 100, 0);
    EXPECT_FALSE(F->GetHover()) << "client";
    SendMouse(*F, WM_MOUSEMOVE, 150, 199, 0);
    EXPECT_EQ(F->GetHover(), Shown) << "bottom border";
    F->Perform(CM_MOUSELEAVE, 0, 0);
    EXPECT_FALSE(F->GetHover()) << "left the form";
  }
  FancyAnimationLevel = Saved;
}

// A border change keeps the area below the caption bar in place on the screen,
// and the children move by the border's change plus the caption offset's.
TEST(VectorForms, BorderChangeKeepsTheAreaBelowTheCaption) {
  auto F = std::make_unique<TVectorForm>(nullptr);
  F->SetBounds(100, 100, 300, 200);
  TRecordingCaption Caption;
  Caption.Bar.SetHeight(26);
  F->SetCaption(&Caption);
  F->SetCaptionOffset(false, {2, 2});
  auto* Child = new TControl(F.get());
  Child->SetParent(F.get());
  Child->SetBounds(10, 40, 20, 20);
  F->Show();
  F->SetBounds(100, 100, 300, 200);
  Application.ProcessMessages();
  F->SetWindowBorder({1, 1, 1, 1});
  // Below the caption: window top + border + offset + caption height.
  EXPECT_EQ(F->GetTop() + 1 + 2 + 26, 100 + 26);
  EXPECT_EQ(F->GetTop() + F->GetHeight() - 1, 300) << "the bottom stays";
  EXPECT_EQ(F->GetLeft(), 99);
  EXPECT_EQ(F->GetWidth(), 302);
  EXPECT_EQ(Caption.Bar.GetMargins()->GetTop(), 2);
  EXPECT_EQ(Child->GetLeft(), 11);
  EXPECT_EQ(Child->GetTop(), 43);
  F->SetCaption(nullptr);
}

