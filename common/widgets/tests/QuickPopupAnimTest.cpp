// The popup menu window's animations on a timer whose frames the test runs: the
// opening slide, the highlight, the per-level opacity and the click fade of the
// chosen item, each ending where the unanimated window is; and what the effects
// levels switch off.
#include <windows.h>

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "ControlsTesting.h"
#include "DIBmp.h"
#include "Foundation.h"
#include "HiddenCursorDrag.h"
#include "QuickControls.h"
#include "QuickPopup.h"
#include "UIHelpers.h"

namespace {

class TAnimEnvironment : public ::testing::Environment {
public:
  void SetUp() override {
    static const TFoundationStep Steps[] = {{ControlsStart, ControlsStop}};
    FoundationStart(Steps);
    // The texts are what slides: they need a font.
    AddFontFolder("Z:\\usr\\share\\fonts\\truetype\\dejavu");
  }
  void TearDown() override { FoundationStop(); }
};
const auto* const Env = ::testing::AddGlobalTestEnvironment(new TAnimEnvironment());

// The levels for one test, put back after it.
void SetLevels(int Fancy, int Effects) {
  ::SetFancyAnimations(Fancy);
  QuickPopup::EffectsLevel = Effects;
}

// A face whose characters are half its height wide; it records what it draws.
struct TRecordingFont final : IQFFontObject {
  struct TDrawn {
    std::u16string Text;
    double Left;
    int32_t Opacity;
  };
  static inline std::vector<TDrawn> Drawn;
  float Height;
  explicit TRecordingFont(float H) : Height(H) {}
  void VX_FONTCACHE_CALL Release() override { delete this; }
  void VX_FONTCACHE_CALL Reserved1() override {}
  void VX_FONTCACHE_CALL Reserved2() override {}
  void VX_FONTCACHE_CALL GetMetrics(TQFMetrics* M) override {
    M->LineHeight = Height;
    M->BodyHeight = Height / 2;
  }
  void VX_FONTCACHE_CALL TextRequest(TQFRequest* R) override {
    const std::u16string T(R->Text);
    if (R->Dest) Drawn.push_back({T, R->Left, R->Opacity});
    R->Right = R->Left + T.size() * Height / 2;
    R->Bottom = R->Top + Height;
  }
  static IQFFontObject* VX_FONTCACHE_CALL Acquire(const char*, const TQFParams* P) {
    return new TRecordingFont(P->Height);
  }
  // The last drawing of Text.
  static const TDrawn* Last(const std::u16string& Text) {
    for (auto It = Drawn.rbegin(); It != Drawn.rend(); ++It)
      if (It->Text == Text) return &*It;
    return nullptr;
  }
};

void ProcessPending() {
  MSG M;
  while (PeekMessageW(&M, nullptr, 0, 0, PM_REMOVE)) {
    TranslateMessage(&M);
    DispatchMessageW(&M);
  }
}

class QuickPopupAnim : public ::testing::Test {
protected:
  void SetUp() override {
    Saved = Glyphhold::AcquireFont;
    Glyphhold::AcquireFont = &TRecordingFont::Acquire;
  }
  void TearDown() override {
    Window.reset();
    SetLevels(2, 0);
    Glyphhold::AcquireFont = Saved;
  }
  // A root window of Count items at the work area's corner, no first highlight.
  TQuickPopupMenuWindow& Open(int Count = 4) {
    for (int I = 0; I < Count; ++I) NewQuickMenuItem(Menu.GetItems(), -1, L"Item " + IntToStr(I), nullptr);
    Window = std::make_unique<TQuickPopupMenuWindow>(&Menu, Menu.GetItems(), 0);
    Window->GetProps()->SetDefaults();
    RECT A;
    SystemParametersInfoW(SPI_GETWORKAREA, 0, &A, 0);
    Window->Layout(A.left + 10, A.top + 10, 0);
    Window->ShowNoActivate();
    return *Window;
  }
  std::unique_ptr<TDIB> Picture() {
    auto D = std::make_unique<TDIB>(Window->GetWidth(), Window->GetHeight(), 32, false);
    QuickControls::PaintWindowTree(Window.get(), D->GetDC(), D.get());
    return D;
  }
  TMenuItem* Item(int I) { return Menu.GetItems()->GetItems(I); }
  TMenuAnimFactors Factors() const { return MenuAnimFactors(AnimationInterval); }

  TManualAnimTimer Timer;
  TAnimTimerScope Scope{&Timer};
  TQuickPopupMenu Menu{nullptr};
  std::unique_ptr<TQuickPopupMenuWindow> Window;
  TFontCacheAcquireFont Saved = nullptr;
};

// Pixels that differ between two pictures of one size, inside R.
int Differences(const std::unique_ptr<TDIB>& A, const std::unique_ptr<TDIB>& B, const TRect& R) {
  int N = 0;
  for (int Y = R.Top; Y < R.Bottom; ++Y)
    for (int X = R.Left; X < R.Right; ++X)
      if ((A->GetPixel(X, Y) | 0xFF000000u) != (B->GetPixel(X, Y) | 0xFF000000u)) ++N;
  return N;
}

}  // namespace

// Above level 2 the items slide in: the captions start faded and shifted left,
// the lower ones more, the slide follows the 200 ms factor frame by frame, and at
// rest every caption is drawn where and as the window without animations draws it.
TEST_F(QuickPopupAnim, OpeningSlideEndsOnTheUnanimatedPicture) {
  SetLevels(0, 0);
  Open();
  TRecordingFont::Drawn.clear();
  Picture();
  const auto Still = TRecordingFont::Drawn;
  ASSERT_EQ(Still.size(), 4u);
  Window.reset();
  Menu.GetItems()->Clear();

  SetLevels(3, 2);
  TQuickPopupMenuWindow& W = Open();
  ASSERT_TRUE(W.GetAnimating());
  EXPECT_EQ(W.GetSlide(), 1.0);
  Timer.RunFrames(5);
  const double Slide = W.GetSlide();
  EXPECT_DOUBLE_EQ(Slide, StepMenuSlide(1, Factors().F200, 5));
  TRecordingFont::Drawn.clear();
  Picture();
  const TQuickMenuProp& P = *W.GetProps();
  for (int I = 0; I < 4; ++I) {
    SCOPED_TRACE(I);
    const TRecordingFont::TDrawn* D = TRecordingFont::Last(Still[I].Text);
    ASSERT_NE(D, nullptr);
    const TMenuItemMotion M =
        MenuItemMotion(0, 0, Slide, P.Scale, W.GetLayout().ItemRects[I].Bottom, W.GetHeight(), 3);
    EXPECT_EQ(D->Opacity, M.TextOpacity);
    EXPECT_NEAR(D->Left, Still[I].Left + M.TextDX, 1e-9);
    EXPECT_LT(D->Left, Still[I].Left);
    if (I > 0) EXPECT_LE(D->Opacity, TRecordingFont::Last(Still[I - 1].Text)->Opacity) << "lower is fainter";
  }
  EXPECT_LT(TRecordingFont::Last(Still[3].Text)->Opacity, 256);

  Timer.RunFrames(400);
  EXPECT_EQ(W.GetSlide(), 0);
  TRecordingFont::Drawn.clear();
  Picture();
  for (const auto& S : Still) {
    const TRecordingFont::TDrawn* D = TRecordingFont::Last(S.Text);
    ASSERT_NE(D, nullptr);
    EXPECT_EQ(D->Opacity, S.Opacity);
    EXPECT_EQ(D->Left, S.Left);
  }
}

// The highlight rises toward 1.75 x scale on the hot item, the hot background
// blending in above level 2; the item left decays back to 0 and leaves the
// animated items, drawn as it was before.
TEST_F(QuickPopupAnim, HighlightRisesAndFallsBack) {
  SetLevels(0, 0);
  TQuickPopupMenuWindow& S = Open();
  const TRect Row0 = S.GetLayout().ItemRects[0];
  TRecordingFont::Drawn.clear();
  const auto Still = Picture();
  const TRecordingFont::TDrawn Caption0 = *TRecordingFont::Last(u"Item 0");
  Window.reset();
  Menu.GetItems()->Clear();

  SetLevels(3, 2);
  TQuickPopupMenuWindow& W = Open();
  Timer.RunFrames(400);  // the slide is over
  const TQuickMenuProp& P = *W.GetProps();
  const float Target = float(P.Scale * 1.75);
  W.SetHotItem(Item(0), false, false);
  EXPECT_EQ(W.GetAnimatedItems(), std::vector<int>{0});
  const int Edge = Row0.Left + 1, Mid = (Row0.Top + Row0.Bottom) / 2;
  const auto Rising = Picture();
  EXPECT_EQ(Rising->GetPixel(Edge, Mid) | 0xFF000000u,
            SwapRedBlue(BlendColors(P.HotColor, P.Color, 176)) | 0xFF000000u)
      << "the hot background starts blended";

  Timer.RunFrames(3);
  float Arrow = 0, High = 0;
  StepMenuItemAnim(Arrow, High, true, Target, Factors(), 3);
  EXPECT_FLOAT_EQ(W.GetHighlightValue(0), High);
  EXPECT_GT(High, 0);
  EXPECT_LT(High, Target);
  Timer.RunFrames(400);
  EXPECT_EQ(W.GetHighlightValue(0), Target);
  EXPECT_TRUE(W.GetAnimatedItems().empty()) << "at its target it rests";
  const auto Risen = Picture();
  EXPECT_EQ(Risen->GetPixel(Edge, Mid) | 0xFF000000u, SwapRedBlue(P.HotColor) | 0xFF000000u);
  EXPECT_NEAR(TRecordingFont::Last(u"Item 0")->Left, Caption0.Left + Target, 1e-4) << "the hot caption moves in";

  W.SetHotItem(Item(1), false, false);
  Timer.RunFrames(2);
  EXPECT_GT(W.GetHighlightValue(0), 0);
  EXPECT_LT(W.GetHighlightValue(0), Target);
  Timer.RunFrames(400);
  EXPECT_EQ(W.GetHighlightValue(0), 0);
  EXPECT_TRUE(W.GetAnimatedItems().empty());
  TRecordingFont::Drawn.clear();
  const auto After = Picture();
  EXPECT_EQ(Differences(After, Still, Row0), 0) << "the item left is drawn as before";
  EXPECT_EQ(TRecordingFont::Last(u"Item 0")->Left, Caption0.Left);
}

// Opening a submenu kicks its item's arrow to full, from where it decays with
// the 750 ms factor.
TEST_F(QuickPopupAnim, TheArrowKicksWhenItsSubmenuOpens) {
  SetLevels(2, 0);
  NewQuickMenuItem(Menu.GetItems(), -1, L"First", nullptr);
  TMenuItem* More = NewQuickMenuItem(Menu.GetItems(), -1, L"More", nullptr);
  NewQuickMenuItem(More, -1, L"Leaf", nullptr);
  float AtOpen = -1, After = -1;
  Menu.OnOpenWindow = [&](TObject*, TQuickPopupMenuWindow* W) {
    if (W->GetLevel() == 0)
      for (WPARAM K : {VK_UP, VK_RIGHT, VK_ESCAPE, VK_ESCAPE}) PostMessageW(W->GetHandle(), WM_KEYDOWN, K, 0);
  };
  Menu.OnCloseWindow = [&](TObject*, TQuickPopupMenuWindow* W) {
    if (W->GetLevel() != 1) return;
    TQuickPopupMenuWindow* Root = Menu.Windows()[0];
    AtOpen = Root->GetArrowValue(1);
    Timer.RunFrames(3);
    After = Root->GetArrowValue(1);
  };
  Menu.PopupAt(700, 500, nullptr, nullptr);
  EXPECT_EQ(AtOpen, 1.0f);
  float Arrow = 1, High = 0;
  StepMenuItemAnim(Arrow, High, false, 1, Factors(), 3);
  EXPECT_FLOAT_EQ(After, Arrow);
  EXPECT_LT(After, 1.0f);
}

// With the submenu current, the level below fades toward its opacity less one
// step (poMultiAlphaBlend); the submenu keeps its own.
TEST_F(QuickPopupAnim, LowerLevelsFadeBehindTheCurrentOne) {
  SetLevels(2, 2);
  NewQuickMenuItem(Menu.GetItems(), -1, L"First", nullptr);
  TMenuItem* More = NewQuickMenuItem(Menu.GetItems(), -1, L"More", nullptr);
  NewQuickMenuItem(More, -1, L"Leaf", nullptr);
  int RootTarget = -1, RootAtOnce = -1, RootLater = -1, SubAlpha = -1;
  Menu.OnOpenWindow = [&](TObject*, TQuickPopupMenuWindow* W) {
    W->GetProps()->Alpha = 250;
    W->GetProps()->AlphaStep = 40;
    if (W->GetLevel() == 0)
      for (WPARAM K : {VK_UP, VK_RIGHT, VK_DOWN, VK_ESCAPE, VK_ESCAPE}) PostMessageW(W->GetHandle(), WM_KEYDOWN, K, 0);
  };
  Menu.OnCloseWindow = [&](TObject*, TQuickPopupMenuWindow* W) {
    if (W->GetLevel() != 1) return;
    TQuickPopupMenuWindow* Root = Menu.Windows()[0];
    SubAlpha = W->GetAlpha();
    RootTarget = Root->GetTargetAlpha();
    RootAtOnce = Root->GetAlpha();
    Timer.RunFrames(10);
    RootLater = Root->GetAlpha();
  };
  Menu.PopupAt(700, 500, nullptr, nullptr);
  EXPECT_EQ(SubAlpha, 250);
  EXPECT_EQ(RootTarget, 210);
  EXPECT_EQ(RootAtOnce, 250) << "a fade, not a jump";
  EXPECT_LT(RootLater, 250);
  EXPECT_GT(RootLater, 210);
}

// What the levels and a missing timer switch off: the slide, the highlight's
// animation and the opacity's fade (set at once).
TEST_F(QuickPopupAnim, EffectsOffMeanNoAnimation) {
  struct {
    const char* Name;
    int Fancy, Effects;
    bool Timer;
  } const Cases[] = {
      {"level 0", 0, 0, true},
      {"level 1", 1, 2, true},
      {"effects level 1", 3, 1, true},
      {"no timer", 3, 2, false},  // last: the fixture's timer is not put back after it
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Name);
    std::unique_ptr<TAnimTimerScope> NoTimer;
    if (!C.Timer) NoTimer = std::make_unique<TAnimTimerScope>(nullptr);
    SetLevels(C.Fancy, C.Effects);
    TQuickPopupMenuWindow& W = Open();
    EXPECT_EQ(W.GetAnimating(), C.Timer);
    if (C.Fancy < 3 || !C.Timer) EXPECT_EQ(W.GetSlide(), 0);
    W.SetHotItem(Item(1), false, false);
    if (C.Fancy < 2 || !C.Timer) EXPECT_TRUE(W.GetAnimatedItems().empty());
    W.SetTargetAlpha(100);
    EXPECT_EQ(W.GetAlpha(), 100) << "at once";
    Window.reset();
    Menu.GetItems()->Clear();
  }
}

// The opacity moves toward its target frame by frame, slower down (1800 ms) than
// back up (400 ms), and ends exactly on it.
TEST_F(QuickPopupAnim, OpacityFadesToItsTarget) {
  SetLevels(2, 2);
  TQuickPopupMenuWindow& W = Open();
  W.SetWindowAlpha(255);
  W.SetTargetAlpha(100);
  EXPECT_EQ(W.GetAlpha(), 255);
  Timer.RunFrames(4);
  const double Down = MenuAlphaFactor(AnimationInterval, 100, 255);
  EXPECT_EQ(W.GetAlpha(), int(std::lrint(StepMenuAlpha(255, 100, Down, 4))));
  EXPECT_LT(W.GetAlpha(), 255);
  EXPECT_GT(W.GetAlpha(), 100);
  int FramesDown = 0;
  while (W.GetAlpha() != 100 && FramesDown < 2000) Timer.RunFrames(1), ++FramesDown;
  EXPECT_EQ(W.GetAlpha(), 100);
  EXPECT_NE(GetWindowLongW(W.GetHandle(), GWL_EXSTYLE) & WS_EX_LAYERED, 0);

  W.SetTargetAlpha(255);
  int FramesUp = 0;
  while (W.GetAlpha() != 255 && FramesUp < 2000) Timer.RunFrames(1), ++FramesUp;
  EXPECT_EQ(W.GetAlpha(), 255);
  EXPECT_LT(FramesUp, FramesDown);
  EXPECT_EQ(GetWindowLongW(W.GetHandle(), GWL_EXSTYLE) & WS_EX_LAYERED, 0) << "opaque again";
}

// The chosen item stays on the screen alone, fading out within 1152 ms while
// the menu closes; at the end its window is gone.
TEST_F(QuickPopupAnim, ClickFadeEndsWithTheWindowReleased) {
  struct {
    const char* Name;
    int Fancy;
    TQuickMenuItemFlags Flags;
    bool Fades;
  } const Cases[] = {
      {"level 1", 1, 0, true},
      {"level 0", 0, 0, false},
      {"qmfNoAnim", 2, MenuItemFlag(qmfNoAnim), false},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Name);
    SetLevels(C.Fancy, 0);
    Menu.GetItems()->Clear();
    int Clicks = 0;
    for (int I = 0; I < 3; ++I)
      NewQuickMenuItem(Menu.GetItems(), -1, L"Item " + IntToStr(I), [&](TObject*) { ++Clicks; })->SetFlags(C.Flags);
    HWND Handle = nullptr;
    TRect ItemR{};
    Menu.OnOpenWindow = [&](TObject*, TQuickPopupMenuWindow* W) {
      W->GetProps()->Alpha = 255;  // not layered: the fade starts from full opacity
      Handle = W->GetHandle();
      for (WPARAM K : {VK_DOWN, VK_DOWN, VK_RETURN}) PostMessageW(Handle, WM_KEYDOWN, K, 0);
    };
    Menu.OnCloseWindow = [&](TObject*, TQuickPopupMenuWindow* W) { ItemR = W->GetLayout().ItemRects[1]; };
    Menu.PopupAt(700, 500, nullptr, nullptr);
    EXPECT_FALSE(QuickPopup::IsPopupActive());
    EXPECT_TRUE(Menu.Windows().empty());
    ProcessPending();
    EXPECT_EQ(Clicks, 1);
    EXPECT_EQ(QuickPopup::FadingWindowCount(), C.Fades ? 1 : 0);
    if (!C.Fades) {
      EXPECT_FALSE(IsWindow(Handle) && IsWindowVisible(Handle));
      continue;
    }
    ASSERT_TRUE(IsWindow(Handle));
    RECT B;
    GetWindowRect(Handle, &B);
    EXPECT_EQ(B.right - B.left, ItemR.Right) << "cut to the item";
    EXPECT_EQ(B.bottom - B.top, ItemR.Bottom);
    EXPECT_NE(GetWindowLongW(Handle, GWL_EXSTYLE) & WS_EX_TRANSPARENT, 0) << "clicks pass through";

    Timer.RunFrames(10);
    BYTE Alpha = 0;
    DWORD Flags = 0;
    GetLayeredWindowAttributes(Handle, nullptr, &Alpha, &Flags);
    EXPECT_EQ(int(Alpha), ClickFadeAlpha(10, AnimationInterval, 0.051));
    int Frames = 10;
    while (QuickPopup::FadingWindowCount() > 0 && Frames < 5000) {
      Timer.RunFrames(1);
      ++Frames;
      ProcessPending();
    }
    EXPECT_EQ(QuickPopup::FadingWindowCount(), 0);
    EXPECT_FALSE(IsWindow(Handle));
    int Last = 1;
    while (ClickFadeAlpha(Last, AnimationInterval, 0.051) >= 1) ++Last;
    EXPECT_EQ(Frames, Last) << "released on the first frame below 1";
    EXPECT_LE(Frames * AnimationInterval, 1152);
  }
}

// A library unloaded while an item fades takes the fading window with it.
TEST_F(QuickPopupAnim, UnitEndReleasesAFadingWindow) {
  SetLevels(2, 0);
  NewQuickMenuItem(Menu.GetItems(), -1, L"Only", nullptr);
  HWND Handle = nullptr;
  Menu.OnOpenWindow = [&](TObject*, TQuickPopupMenuWindow* W) {
    Handle = W->GetHandle();
    PostMessageW(Handle, WM_KEYDOWN, VK_DOWN, 0);
    PostMessageW(Handle, WM_KEYDOWN, VK_RETURN, 0);
  };
  Menu.PopupAt(700, 500, nullptr, nullptr);
  ASSERT_EQ(QuickPopup::FadingWindowCount(), 1);
  ASSERT_TRUE(IsWindow(Handle));
  QuickPopup::QuickPopupStop();
  EXPECT_EQ(QuickPopup::FadingWindowCount(), 0);
  EXPECT_FALSE(IsWindow(Handle));
  QuickPopup::QuickPopupStart();
  Timer.RunFrames(100);  // nothing left to call
}

// The wheel moves the highlight one item and the cursor follows it to the
// item's right part, at its middle.
TEST_F(QuickPopupAnim, TheCursorFollowsTheWheel) {
  static POINT Moved{-1, -1};
  const TCursorPosHooks Saved = CursorPosHooks;
  CursorPosHooks.SetPos = [](int X, int Y) -> BOOL {
    Moved = {X, Y};
    return TRUE;
  };
  SetCursorPos(0, 0);  // away from the menu: the follow moves it in
  for (int I = 0; I < 3; ++I) NewQuickMenuItem(Menu.GetItems(), -1, L"Item " + IntToStr(I), nullptr);
  TRect R{};
  TMenuItem* Hot = nullptr;
  Menu.OnOpenWindow = [&](TObject*, TQuickPopupMenuWindow* W) {
    PostMessageW(W->GetHandle(), WM_MOUSEWHEEL, MAKEWPARAM(0, WORD(-120)), MAKELPARAM(0, 0));
    PostMessageW(W->GetHandle(), WM_KEYDOWN, VK_ESCAPE, 0);
  };
  Menu.OnCloseWindow = [&](TObject*, TQuickPopupMenuWindow* W) {
    Hot = W->GetHotItem();
    R = W->ItemScreenRect(Item(0));
  };
  Menu.PopupAt(700, 500, nullptr, nullptr);
  CursorPosHooks = Saved;
  EXPECT_EQ(Hot, Item(0));
  EXPECT_EQ(Moved.x, R.Left + R.Width() * 3 / 4);
  EXPECT_EQ(Moved.y, (R.Top + R.Bottom) / 2);
}
