// The sheet selector with its pages on a shown form: the order of registered pages,
// the tab that follows its page, disabling the active page, the wheel, clicks
// posted to the strip with OnChanging before OnChange, the stay-down tab, the tab
// looks by option, the vector sheets' slide on a manual animation timer, and
// either side ending first.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "ControlsTestSupport.h"
#include "ControlsTesting.h"
#include "QuickTabSelector.h"
#include "RealFontScope.h"

namespace {

// Each test gets a shown form with an empty selector S, adds pages with Page, and reads the events
// back from Log. Time moves only when a test runs frames on the manual timer, so the slides are
// exact.
class SheetSelector : public ::testing::Test {
protected:
  void SetUp() override {
    Host = std::make_unique<THostForm>(420, 300, 60, 60);
    S = new TQuickSheetSelector(Host->Form);
    S->SetParent(Host->Root);
    S->SetBounds(10, 10, 300, 24);
    S->GetQuickFont()->SetName("DejaVuSans");
    // The proposed page is logged before Replace overrides it through the reference, so the log
    // shows what the user asked for even when another page is chosen.
    S->OnChanging = [this](TObject*, TQuickCustomControl*& V) {
      Log += "changing " + NameOf(V) + ";";
      if (Replace) V = Replace;
    };
    // Logs the active page as the selector reports it during the event, so the tests also show
    // that the switch is already made when OnChange runs.
    S->OnChange = [this](TObject*) { Log += "change " + NameOf(S->GetActiveSheet()) + ";"; };
  }
  void TearDown() override {
    // The form has to end here. Log is declared after Host, so the destructor would destroy it
    // first, and an event raised while the form goes down would write to a dead string.
    Host.reset();
    // FancyAnimationLevel is global and some tests change it; left alone it would carry over into
    // later tests.
    FancyAnimationLevel = SavedFancy;
  }

  template <class TPage = TQuickSheet>
  TPage* Page(const wchar_t* Caption, int32_t Index, TQuickSheetSelector* Selector = nullptr) {
    auto* P = new TPage(Host->Form);
    P->SetParent(Host->Root);
    P->SetBounds(10, 40, 300, 200);
    P->SetCaption(Caption);
    P->SetSheetIndex(Index);
    // Joining the selector comes last, because that step places the page by its SheetIndex, gives
    // it a tab, and makes the first enabled page active at once.
    P->SetSelector(Selector ? Selector : S);
    return P;
  }
  static std::string NameOf(TControl* C) {
    if (!C) return "none";
    const String N = C->GetCaption();
    // Narrows each character on its own, so captions that are compared through this must be plain
    // ASCII.
    return std::string(N.begin(), N.end());
  }
  // Joins the captions in list order. It can be read back unambiguously only while each caption is
  // a single letter.
  std::string Order() {
    std::string R;
    for (int I = 0; I < S->GetSheetCount(); ++I) R += NameOf(S->GetSheet(I));
    return R;
  }
  // A left click posted to the strip at the middle of page's tab.
  void ClickTab(TControl* Page) {
    // The tab's place is relative to the strip, its parent, so it serves directly as the client
    // position of the messages. They go to the window of S, so the page must belong to S and not
    // to a second selector.
    TCustomQuickBtn* B = SheetPageOf(Page)->SheetLink().Button;
    const LPARAM At = MAKELPARAM(B->GetLeft() + B->GetWidth() / 2, B->GetTop() + B->GetHeight() / 2);
    PostMessageW(S->GetHandle(), WM_LBUTTONDOWN, MK_LBUTTON, At);
    PostMessageW(S->GetHandle(), WM_LBUTTONUP, 0, At);
    // Posted messages only wait in the queue; without this the caller would check the state before
    // the click was handled.
    PumpPending();
  }

  TRealFontScope Fonts;
  // The order of these members matters: TimerScope takes the address of Timer, so Timer must be
  // built before it and destroyed after it.
  TManualAnimTimer Timer{16};
  TAnimTimerScope TimerScope{&Timer};
  // Read when the fixture is built, before a test body can change the level.
  int32_t SavedFancy = FancyAnimationLevel;
  std::unique_ptr<THostForm> Host;
  TQuickSheetSelector* S = nullptr;
  TQuickCustomControl* Replace = nullptr;
  std::string Log;
};

}  // namespace

TEST_F(SheetSelector, PagesGoInSheetIndexOrderAndTheirTabsFollow) {
  auto* A = Page(L"a", 5);
  EXPECT_EQ(S->GetActiveSheet(), A) << "the first enabled page becomes active";
  Page(L"b", 1);
  Page(L"c", 5);
  Page(L"d", 9);
  Page(L"e", 0);
  EXPECT_EQ(Order(), "ebcad") << "ordered by SheetIndex, a newer page first among equals";
  EXPECT_EQ(S->GetActiveSheet(), A);
  // Starts left of any tab, so the first comparison in the loop holds.
  int Right = -1000;
  for (int I = 0; I < S->GetSheetCount(); ++I) {
    TCustomQuickBtn* B = S->GetBtn(I);
    ASSERT_NE(B, nullptr);
    EXPECT_EQ(B->GetOwner(), S->GetSheet(I)) << "the page owns its tab";
    EXPECT_EQ(B->GetParent(), S);
    EXPECT_GT(B->GetLeft(), Right) << "tabs lie in list order";
    Right = B->GetLeft();
    EXPECT_EQ(B->GetDown(), S->GetSheet(I) == A);
    EXPECT_EQ(S->GetSheet(I)->GetVisible(), S->GetSheet(I) == A);
  }
  EXPECT_EQ(S->GetBtn(5), nullptr);
  EXPECT_EQ(S->GetBtn(-1), nullptr);
  // Page a was the first to arrive but now stands fourth in "ebcad": the active page is kept as a
  // page, and its index follows from the list.
  EXPECT_EQ(S->GetActiveIndex(), 3);

  // The tab takes the page's new caption and a wider width.
  TCustomQuickBtn* B = S->GetBtn(3);
  // Kept to show that the width follows the current caption both ways: it grows with the longer
  // text and returns to exactly this value.
  const int W = B->GetWidth();
  A->SetCaption(L"a much longer caption");
  EXPECT_EQ(B->GetCaption(), L"a much longer caption");
  EXPECT_GT(B->GetWidth(), W);
  A->SetCaption(L"a");
  EXPECT_EQ(B->GetWidth(), W);

  // Leaving the selector frees the tab.
  auto* C = static_cast<TQuickSheet*>(S->GetSheet(2));
  // Index 2 is c in "ebcad". It is not the active page, so its leaving must not change the
  // selection.
  C->SetSelector(nullptr);
  EXPECT_EQ(C->GetButton(), nullptr);
  EXPECT_EQ(Order(), "ebad");
  EXPECT_EQ(S->GetActiveSheet(), A);
}

// The two setters treat a bad index differently: SetActiveIndex takes it as a wish for no page,
// while SelectSheet falls back to the first one.
TEST_F(SheetSelector, IndexesOutOfRange) {
  auto* A = Page(L"a", 0);
  auto* B = Page(L"b", 1);
  S->SetActiveIndex(1);
  EXPECT_EQ(S->GetActiveSheet(), B);
  S->SetActiveIndex(7);
  EXPECT_EQ(S->GetActiveSheet(), nullptr) << "no page";
  EXPECT_FALSE(B->GetVisible());
  S->SelectSheet(7);
  EXPECT_EQ(S->GetActiveSheet(), A) << "page 0";
  A->SetEnabled(false);
  B->SetEnabled(false);
  // Disabling the pages may raise events of its own, so the log is emptied just before the calls
  // under test.
  Log.clear();
  S->SelectNext(1);
  S->SelectSheet(0);
  EXPECT_EQ(Log, "") << "no enabled page: nothing changes";
}

TEST_F(SheetSelector, DisablingTheActivePageHidesItAndTheLastEnabledOneTakesOver) {
  auto* A = Page(L"a", 0);
  auto* B = Page(L"b", 1);
  auto* C = Page(L"c", 2);
  auto* D = Page(L"d", 3);
  S->SetActiveSheet(B);
  // Disabled before the active page is, so that the last enabled page is c and not simply the last
  // in the list.
  D->SetEnabled(false);
  Log.clear();
  B->SetEnabled(false);
  EXPECT_FALSE(B->GetVisible());
  EXPECT_FALSE(B->GetButton()->GetVisible());
  EXPECT_FALSE(D->GetButton()->GetVisible());
  EXPECT_EQ(S->GetActiveSheet(), C);
  EXPECT_TRUE(C->GetVisible());
  // When the active page goes, the selection passes over a before it ends on c, so handlers see
  // two complete changes for one call. The disabled d takes no part.
  EXPECT_EQ(Log, "changing a;change a;changing c;change c;") << "each enabled page in turn";
  EXPECT_TRUE(A->GetButton()->GetVisible());
  EXPECT_FALSE(A->GetVisible());
  // The hidden tabs leave no room.
  EXPECT_EQ(C->GetButton()->GetLeft(), A->GetButton()->GetLeft() + A->GetButton()->GetWidth() + 1);

  B->SetEnabled(true);
  EXPECT_TRUE(B->GetButton()->GetVisible());
  EXPECT_EQ(S->GetActiveSheet(), C) << "an active page stays";
  EXPECT_FALSE(B->GetVisible());
}

TEST_F(SheetSelector, WheelGoesToThePreviousEnabledPageWithWrap) {
  auto* A = Page(L"a", 0);
  auto* B = Page(L"b", 1);
  auto* C = Page(L"c", 2);
  Page(L"d", 3)->SetEnabled(false);
  S->SetActiveSheet(A);
  const struct {
    int Delta;
    TQuickCustomControl* Expected;
  } Steps[] = {{120, C}, {120, B}, {120, A}, {-120, B}, {-120, C}, {-120, A}, {-240, B}};
  for (const auto& St : Steps) {
    EXPECT_TRUE(S->Wheel(0, St.Delta));
    EXPECT_EQ(S->GetActiveSheet(), St.Expected) << St.Delta;
  }
}

TEST_F(SheetSelector, PostedClicksSwitchPagesWithChangingBeforeChange) {
  auto* A = Page(L"a", 0);
  auto* B = Page(L"b", 1);
  auto* C = Page(L"c", 2);
  S->SetActiveSheet(A);
  Log.clear();
  ClickTab(C);
  EXPECT_EQ(Log, "changing c;change c;");
  EXPECT_EQ(S->GetActiveSheet(), C);
  EXPECT_TRUE(C->GetVisible());
  EXPECT_FALSE(A->GetVisible());
  EXPECT_TRUE(C->GetButton()->GetDown());
  EXPECT_FALSE(A->GetButton()->GetDown());

  // The handler may send the user elsewhere.
  Replace = B;
  Log.clear();
  // The click lands on a while c is active, but the handler names b. Three tabs have to end up
  // right: b down, the clicked a up again, and c released.
  ClickTab(A);
  EXPECT_EQ(Log, "changing a;change b;");
  EXPECT_EQ(S->GetActiveSheet(), B);
  EXPECT_TRUE(B->GetVisible());
  EXPECT_FALSE(A->GetVisible());
  EXPECT_TRUE(B->GetButton()->GetDown());
  EXPECT_FALSE(A->GetButton()->GetDown());
  EXPECT_FALSE(C->GetButton()->GetDown());
  // Cleared so that the next click is not redirected.
  Replace = nullptr;

  // With tsStayDown and without tsActiveUp the active tab stays down and nothing happens.
  Log.clear();
  ClickTab(B);
  EXPECT_EQ(Log, "");
  EXPECT_TRUE(B->GetButton()->GetDown());
  EXPECT_EQ(S->GetActiveSheet(), B);
}

// With tsActiveUp the inactive tabs are the ones held down, so a click has to release the tab it
// hits. That is why the tabs must not carry tbNoRelease.
TEST_F(SheetSelector, ActiveUpInvertsTheTabsAndReleasesTheClickedOne) {
  S->SetOptions(TabOption(tsStayDown) | TabOption(tsActiveUp));
  auto* A = Page(L"a", 0);
  auto* B = Page(L"b", 1);
  EXPECT_FALSE(A->GetButton()->HasOption(tbNoRelease));
  EXPECT_FALSE(A->GetButton()->GetDown()) << "the active tab is up";
  EXPECT_TRUE(B->GetButton()->GetDown());
  ClickTab(B);
  EXPECT_EQ(S->GetActiveSheet(), B);
  EXPECT_FALSE(B->GetButton()->GetDown());
  EXPECT_TRUE(A->GetButton()->GetDown());

  // Without tsStayDown the tabs are push buttons: a click leaves none down.
  auto* S2 = new TQuickSheetSelector(Host->Form);
  S2->SetParent(Host->Root);
  S2->SetBounds(10, 250, 300, 24);
  S2->SetOptions(TabOption(tsShowPressed));
  auto* C = Page(L"c", 0, S2);
  auto* D = Page(L"d", 1, S2);
  EXPECT_EQ(C->GetButton()->GetOptions2(), 0u);
  // ClickTab posts to S only, so the click on the second strip is built by hand, 3 px into the tab
  // of d.
  const LPARAM At = MAKELPARAM(D->GetButton()->GetLeft() + 3, 5);
  PostMessageW(S2->GetHandle(), WM_LBUTTONDOWN, MK_LBUTTON, At);
  PostMessageW(S2->GetHandle(), WM_LBUTTONUP, 0, At);
  PumpPending();
  EXPECT_EQ(S2->GetActiveSheet(), D);
  EXPECT_FALSE(D->GetButton()->GetDown());
  EXPECT_TRUE(D->GetVisible());
}

// The strip is 24 high. The active tab covers 0 to 25 and so reaches one line past the strip,
// while an inactive one covers 2 to 24. The colour steps apply to each channel: 60 40 20 less 8 is
// 58 38 18, and 20 30 40 plus 24 (hex 18) is 38 48 58.
TEST_F(SheetSelector, TabLooksByOption) {
  S->SetColor(TColor(0x00604020));
  S->SetBtnColor(TColor(0x00101010));
  S->GetQuickFont()->SetColor(TColor(0x00203040));
  S->SetOptions(TabOption(tsStayDown) | TabOption(tsEnlargeActive) | TabOption(tsConnectToPanel) |
                TabOption(tsInactiveNoBorder) | TabOption(tsLeftAlign));
  S->SetBtnBorderStyle(TQuickBorderStyle::bsSingle);
  S->SetBtnStyle(FS_Sober);
  auto* A = Page(L"a", 0);
  auto* B = Page(L"b", 1);
  auto* C = Page(L"c", 2);
  TCustomQuickBtn *BA = A->GetButton(), *BB = B->GetButton();
  EXPECT_TRUE(S->GetTransparent()) << "a vector tab style";
  EXPECT_TRUE(BA->GetTransparent());
  EXPECT_TRUE(BA->HasOption(tbBorder));
  EXPECT_EQ(BA->GetTextAlign(), ttaLeft);
  EXPECT_EQ(BA->GetSpacing(), 5);
  // Active: one line taller, its border style, the colour darkened by 8, the text lightened by 24.
  EXPECT_EQ(BA->GetTop(), 0);
  EXPECT_EQ(BA->GetHeight(), 25);
  EXPECT_EQ(BA->GetBorderStyleEx(), BorderStyleToEx(TQuickBorderStyle::bsSingle));
  EXPECT_EQ(BA->GetColor(), TColor(0x00583818));
  EXPECT_EQ(BA->GetQuickFont()->GetColor(), TColor(0x00384858));
  // Inactive: two lines lower, no border, the button colour, the selector's text colour.
  EXPECT_EQ(BB->GetTop(), 2);
  EXPECT_EQ(BB->GetHeight(), 22);
  EXPECT_EQ(BB->GetBorderStyleEx(), BorderStyleToEx(TQuickBorderStyle::bsRoomSingle));
  EXPECT_EQ(BB->GetColor(), TColor(0x00101010));
  EXPECT_EQ(BB->GetQuickFont()->GetColor(), TColor(0x00203040));
  // Earlier inactive tabs lie above later ones, the active one above all.
  const auto& Z = S->GetGraphicControls();
  ASSERT_EQ(Z.size(), 3u);
  EXPECT_EQ(Z.back(), BA);
  EXPECT_LT(std::find(Z.begin(), Z.end(), C->GetButton()), std::find(Z.begin(), Z.end(), BB));

  S->SetActiveSheet(B);
  EXPECT_EQ(BA->GetBorderStyleEx(), BorderStyleToEx(TQuickBorderStyle::bsRoomSingle));
  EXPECT_EQ(BB->GetBorderStyleEx(), BorderStyleToEx(TQuickBorderStyle::bsSingle));
  EXPECT_EQ(BA->GetTop(), 2);
  EXPECT_EQ(Z.back(), BB);
}

TEST_F(SheetSelector, TheStripSizesItselfToItsTabs) {
  auto* A = Page(L"a", 0);
  Page(L"b", 1);
  // Fetched once and used through all the later changes, so the test also relies on the tab being
  // laid out again and not replaced.
  TCustomQuickBtn* Last = S->GetBtn(1);
  EXPECT_EQ(S->GetWidth(), Last->GetLeft() + Last->GetWidth());
  // Filling its width it keeps the width it has; the tabs fill it.
  S->SetOptions(S->GetOptions() | TabOption(tsFillWidth));
  S->SetWidth(333);
  EXPECT_EQ(S->GetWidth(), 333);
  EXPECT_EQ(Last->GetLeft() + Last->GetWidth(), 333);
  // MaxWidth only shrinks the tabs.
  S->SetMaxWidth(20);
  // MaxWidth wins over the 333 px set before, and the strip shrinks with its tabs.
  EXPECT_EQ(Last->GetLeft() + Last->GetWidth(), 20);
  EXPECT_EQ(S->GetWidth(), 20);
  (void)A;
}

// A slide needs the animation level, tsFadeAnim and a timer. The entering page shifts its children
// by up to 12 px and fades the old page's picture out over itself, while the old page is hidden at
// once.
TEST_F(SheetSelector, VectorSheetsSlideInAndCrossFadeOnTheTimer) {
  FancyAnimationLevel = 2;
  S->SetOptions(S->GetOptions() | TabOption(tsFadeAnim));
  auto* A = Page<TVectorSheet>(L"a", 0);
  auto* B = Page<TVectorSheet>(L"b", 1);
  auto* Child = new TFillBox(Host->Form, 0xFF0000FF);
  Child->SetParent(B);
  Child->SetBounds(20, 30, 40, 40);
  EXPECT_EQ(S->GetActiveSheet(), A);
  EXPECT_TRUE(A->IsSliding()) << "the first page slides in too";
  EXPECT_EQ(A->GetSnapshot(), nullptr) << "nothing was there before";
  EXPECT_FALSE(B->GetVisible());
  // Twenty frames of 16 ms are 320 ms, more than twice a slide, so page a is at rest before the
  // change under test.
  Timer.RunFrames(20);
  EXPECT_FALSE(A->IsSliding());
  int Changes = 0;
  B->OnVisibleChanged = [&](TObject*) { ++Changes; };
  Host->Settle();

  S->SetActiveSheet(B);
  EXPECT_TRUE(B->GetVisible());
  EXPECT_FALSE(A->GetVisible());
  EXPECT_EQ(Changes, 1);
  EXPECT_TRUE(B->IsSliding());
  EXPECT_NE(B->GetSnapshot(), nullptr) << "the old page's picture";
  EXPECT_EQ(A->GetSnapshot(), nullptr) << "handed over";
  EXPECT_TRUE(B->GetQuickOptions() & qoOverlayPaint);
  EXPECT_EQ(A->GetSlideDir(), 1);
  // Forward: it comes from the left; the first frame ran at once: 12 x (1 - 16/150).
  EXPECT_LT(B->GetSlidePos(), 0.f);
  // After one frame the position is 1 - 16 / 150 = 0.893, and 12 x 0.893 = 10.7 rounds to 11. The
  // picture's alpha is 256 x 0.893 x 0.893 = 204.
  EXPECT_EQ(B->GetSlideOffset(), -11);
  EXPECT_EQ(Child->GetLeft(), 20 - 11);
  EXPECT_EQ(B->GetSnapshotAlpha(), 204);

  // Starts at 1 because the switch itself already ran the first frame. Nine frames make 144 ms,
  // short of 150, so the tenth ends the slide.
  int Frames = 1, LastAlpha = B->GetSnapshotAlpha();
  while (B->IsSliding() && Frames < 50) {
    Timer.RunFrames(1);
    ++Frames;
    EXPECT_LE(B->GetSnapshotAlpha(), LastAlpha);
    LastAlpha = B->GetSnapshotAlpha();
    EXPECT_LE(std::abs(B->GetSlideOffset()), 12);
    // The child must sit at its own place plus the current offset on each frame. Shifts that piled
    // up rounding errors would fail here or leave it off 20 at the end.
    EXPECT_EQ(Child->GetLeft(), 20 + B->GetSlideOffset());
    if (Frames == 5) Host->Settle();  // painted half-way, with the overlay
  }
  EXPECT_EQ(Frames, 10) << "150 ms of 16 ms frames";
  EXPECT_EQ(B->GetSlidePos(), 0.f);
  EXPECT_EQ(B->GetSlideOffset(), 0);
  EXPECT_EQ(Child->GetLeft(), 20);
  EXPECT_EQ(B->GetSnapshot(), nullptr);
  EXPECT_FALSE(A->IsSliding()) << "the old page's slide ended too";
  EXPECT_EQ(A->GetSlidePos(), 0.f);

  // Back again the slide comes from the right.
  S->SetActiveSheet(A);
  EXPECT_GT(A->GetSlidePos(), 0.f);
  Timer.RunFrames(20);
  EXPECT_FALSE(A->IsSliding());

  // Animations off: at once.
  FancyAnimationLevel = 0;
  S->SetActiveSheet(B);
  EXPECT_FALSE(B->IsSliding());
  EXPECT_TRUE(B->GetVisible());
  EXPECT_FALSE(A->GetVisible());
  EXPECT_EQ(B->GetSlideOffset(), 0);
}

// A leaving vector page takes a picture of itself for its successor. A plain page does not collect
// it, so the picture stays with a and must be dropped when a itself comes back.
TEST_F(SheetSelector, AVectorSheetAfterAPlainPageFadesNoStalePicture) {
  FancyAnimationLevel = 2;
  S->SetOptions(S->GetOptions() | TabOption(tsFadeAnim));
  auto* A = Page<TVectorSheet>(L"a", 0);
  auto* P = Page(L"p", 1);
  Timer.RunFrames(20);
  Host->Settle();
  S->SetActiveSheet(P);
  EXPECT_TRUE(P->GetVisible()) << "a plain page shows at once";
  EXPECT_NE(A->GetSnapshot(), nullptr) << "the leaving page's picture, for a vector page to take";
  Timer.RunFrames(20);
  S->SetActiveSheet(A);
  EXPECT_TRUE(A->IsSliding());
  EXPECT_EQ(A->GetSnapshot(), nullptr) << "its own old picture is not faded over it";
  EXPECT_FALSE(P->GetVisible());
  Timer.RunFrames(20);
  EXPECT_FALSE(A->IsSliding());
  EXPECT_EQ(A->GetSlideOffset(), 0);
}

TEST_F(SheetSelector, WithoutATimerVectorSheetsSwitchAtOnce) {
  FancyAnimationLevel = 2;
  // Set up before the first page joins, because that page becomes active at once and would
  // otherwise start to slide on the fixture's timer.
  TAnimTimerScope NoTimer(nullptr);
  S->SetOptions(S->GetOptions() | TabOption(tsFadeAnim));
  auto* A = Page<TVectorSheet>(L"a", 0);
  auto* B = Page<TVectorSheet>(L"b", 1);
  auto* Child = new TFillBox(Host->Form);
  Child->SetParent(B);
  Child->SetBounds(20, 30, 40, 40);
  S->SetActiveSheet(B);
  EXPECT_TRUE(B->GetVisible());
  EXPECT_FALSE(A->GetVisible());
  // Both pages are checked: without frames to finish it, a slide begun on either one would leave
  // it shifted or holding a picture.
  for (auto* P : {A, B}) {
    EXPECT_EQ(P->GetSlidePos(), 0.f);
    EXPECT_EQ(P->GetSlideOffset(), 0);
    EXPECT_EQ(P->GetSnapshot(), nullptr);
  }
  EXPECT_EQ(Child->GetLeft(), 20);
  Host->Settle();
}

TEST_F(SheetSelector, TheSelectorEndingFirstLeavesThePagesWhole) {
  auto* A = Page<TVectorSheet>(L"a", 0);
  auto* B = Page(L"b", 1);
  delete S;
  // S was just deleted, and the fixture's handlers and helpers read this pointer.
  S = nullptr;
  EXPECT_EQ(A->GetSelector(), nullptr);
  EXPECT_EQ(A->GetButton(), nullptr);
  EXPECT_EQ(B->GetSelector(), nullptr);
  EXPECT_EQ(B->GetButton(), nullptr);
  // Caption and enabled state normally pass on to the tab. With the tab gone, the setters and then
  // the destructors must work without one.
  A->SetCaption(L"still here");
  A->SetEnabled(false);
  delete A;
  delete B;
}

TEST_F(SheetSelector, AnActivePageEndingFirstHandsOverToTheFirst) {
  auto* A = Page(L"a", 0);
  auto* B = Page(L"b", 1);
  auto* C = Page<TVectorSheet>(L"c", 2);
  S->SetActiveSheet(C);
  // Unlike disabling, which ends on the last enabled page, ending the active page hands over to
  // the first. The page owns its tab, so the strip must drop the tab from its controls too.
  delete C;
  EXPECT_EQ(Order(), "ab");
  EXPECT_EQ(S->GetActiveSheet(), A);
  EXPECT_TRUE(A->GetVisible());
  EXPECT_EQ(S->GetGraphicControls().size(), 2u) << "its tab went with it";
  delete A;
  delete B;
  EXPECT_EQ(S->GetActiveSheet(), nullptr);
  EXPECT_EQ(S->GetSheetCount(), 0);
  // Stepping and laying out must also cope with an empty list.
  S->SelectNext(1);
  S->Arrange();
}

// Scaling by 3/2 turns 3 into 4.5 and so 4, and 101 into 151.5 and so 151. Scaling back by 2/3
// turns 4 into 2.67 and so 2, not the original 3, so a round trip can lose a pixel. A MaxWidth of
// 0 stays 0.
TEST_F(SheetSelector, ScalingTruncatesTheLengths) {
  S->SetTextSpacing(10);
  S->SetBtnGap(3);
  S->SetMaxWidth(101);
  S->ChangeScale(3, 2);
  EXPECT_EQ(S->GetTextSpacing(), 15);
  EXPECT_EQ(S->GetBtnGap(), 4);
  EXPECT_EQ(S->GetMaxWidth(), 151);
  S->SetMaxWidth(0);
  S->ChangeScale(2, 3);
  EXPECT_EQ(S->GetMaxWidth(), 0);
  EXPECT_EQ(S->GetBtnGap(), 2);
}
