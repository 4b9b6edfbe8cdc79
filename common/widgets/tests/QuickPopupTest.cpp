// The popup menu's model: quick items and their flags, the item builders, the
// shortcut look-up, the drawing parameters' fonts and the unit's hooks.
#include "QuickPopup.h"

#include <gtest/gtest.h>

#include "Foundation.h"
#include "QuickControls.h"
#include "QuickDispMetrics.h"
#include "HiddenCursorDrag.h"
#include "VistaUtil.h"

namespace {

class TPopupEnvironment : public ::testing::Environment {
public:
  void SetUp() override {
    static const TFoundationStep Steps[] = {{ControlsStart, ControlsStop}};
    FoundationStart(Steps);
  }
  void TearDown() override { FoundationStop(); }
};
const auto* const Env = ::testing::AddGlobalTestEnvironment(new TPopupEnvironment());

// A caption outline of a menu: "A(B,C),D"; lines as they stand.
String Outline(const TMenuItem* Item) {
  String S;
  for (int I = 0; I < Item->GetCount(); ++I) {
    const TMenuItem* C = Item->GetItems(I);
    if (I) S += L",";
    S += C->GetCaption();
    if (C->GetCount()) S += L"(" + Outline(C) + L")";
  }
  return S;
}

void Fill(TStringList& S, std::initializer_list<const wchar_t*> L) {
  for (const wchar_t* T : L) S.Add(T);
}

TEST(QuickPopupItems, RadioRuleLinesAndReach) {
  TQuickPopupMenu Menu(nullptr);
  int Clicks = 0;
  auto* A = NewQuickMenuItem(Menu.GetItems(), -1, L"A", [&](TObject*) { ++Clicks; });
  auto* B = NewQuickMenuItem(Menu.GetItems(), -1, L"B", [&](TObject*) { ++Clicks; });
  for (auto* I : {A, B}) {
    I->SetRadioItem(true);
    I->SetAutoCheck(true);
  }
  A->Click();
  EXPECT_TRUE(A->GetChecked());
  EXPECT_EQ(Clicks, 1);
  A->Click();  // already checked: nothing at all
  EXPECT_EQ(Clicks, 1);
  B->Click();
  EXPECT_TRUE(B->GetChecked());
  EXPECT_FALSE(A->GetChecked());
  EXPECT_EQ(Clicks, 2);

  TQuickMenuItem Line(nullptr), Title(nullptr);
  Line.SetCaption(L"-");
  Title.SetCaption(L"-Instr");
  EXPECT_TRUE(Line.IsLine());
  EXPECT_TRUE(Title.IsLine());
  Line.SetFlags(MenuItemFlag(qmfNormalCaption));
  EXPECT_FALSE(Line.IsLine());

  A->SetVisible(false);
  EXPECT_FALSE(A->IsReachable());
  A->SetFlags(MenuItemFlag(qmfClickIfInvisible));
  EXPECT_TRUE(A->IsReachable());

  // The menu's own items are quick ones, its root too; it has no system menu.
  EXPECT_NE(dynamic_cast<TQuickMenuItem*>(Menu.GetItems()), nullptr);
  EXPECT_NE(dynamic_cast<TQuickMenuItem*>(Menu.GetItems()->Add(L"C")), nullptr);
  EXPECT_EQ(Menu.GetHandle(), nullptr);
  EXPECT_EQ(Menu.GetOptions(), PopupOption(poMultiAlphaBlend) | PopupOption(poScrollOnMouseWheel));
  EXPECT_EQ(QuickItemFlags(&Line), MenuItemFlag(qmfNormalCaption));
  TMenuItem Plain(nullptr);
  EXPECT_EQ(QuickItemFlags(&Plain), 0);
  // Index past the end appends.
  NewQuickMenuItem(Menu.GetItems(), 99, L"Z", nullptr);
  EXPECT_EQ(Outline(Menu.GetItems()), L"A,B,C,Z");
}

TEST(QuickPopupItems, BuildFromPaths) {
  struct {
    int Layout;
    std::initializer_list<const wchar_t*> Strings;
    const wchar_t* Expect;
  } Cases[] = {
      {0, {L"A\\B", L"A\\C", L"D"}, L"A(B,C),D"},
      // Submenus and sections of the same name are found again.
      {0, {L"A\\B", L"D", L"A\\C"}, L"A(B,C),D"},
      {2, {L"A\\B", L"A\\C", L"D"}, L"-A,B,C,D"},
      {2, {L"X\\1", L"Y\\2", L"X\\3"}, L"-X,1,3,-Y,2"},
      // A section, then submenus inside it.
      {1, {L"S\\M\\a", L"S\\b", L"S\\M\\c"}, L"-S,M(a,c),b"},
      {0, {L"P\\Q\\deep"}, L"P(Q(deep))"},
  };
  for (const auto& C : Cases) {
    TQuickPopupMenu Menu(nullptr);
    TStringList S;
    Fill(S, C.Strings);
    AddItemsFromStrings(Menu.GetItems(), &S, C.Layout, 0, nullptr);
    EXPECT_EQ(Outline(Menu.GetItems()), C.Expect) << C.Layout;
  }

  // Tags, the click, the default item, plain captions; a line keeps its meaning.
  TQuickPopupMenu Menu(nullptr);
  TStringList S;
  Fill(S, {L"a&b", L" default ", L"-"});
  int Created = 0;
  AddItemsFromStrings(Menu.GetItems(), &S, 0, 10, nullptr, [&](TQuickMenuItem*) { ++Created; });
  ASSERT_EQ(Menu.GetItems()->GetCount(), 3);
  auto* First = static_cast<TQuickMenuItem*>(Menu.GetItems()->GetItems(0));
  EXPECT_EQ(First->GetTag(), 10);
  EXPECT_TRUE(First->HasFlag(qmfNormalCaption));
  EXPECT_TRUE(Menu.GetItems()->GetItems(1)->GetDefault());
  EXPECT_EQ(Menu.GetItems()->GetItems(2)->GetTag(), 12);
  EXPECT_TRUE(Menu.GetItems()->GetItems(2)->IsLine());
  EXPECT_EQ(Created, 3);

  // Another separator for one build.
  QuickPopup::PathSeparator = L"/";
  TQuickPopupMenu Slashed(nullptr);
  TStringList T;
  Fill(T, {L"x/y", L"a\\b"});
  AddItemsFromStrings(Slashed.GetItems(), &T, 0, 0, nullptr);
  QuickPopup::PathSeparator = L"\\";
  EXPECT_EQ(Outline(Slashed.GetItems()), L"x(y),a\\b");
}

TEST(QuickPopupItems, ShortCutLookUp) {
  TQuickPopupMenu Menu(nullptr);
  int Popups = 0, Ran = 0;
  TMenuItem* Sub = NewQuickMenuItem(Menu.GetItems(), -1, L"Sub", nullptr);
  TMenuItem* Deep = NewQuickMenuItem(Sub, -1, L"Deep", [&](TObject*) { ++Ran; });
  Deep->SetShortCut(ShortCut('D', ssCtrl));
  TMenuItem* Off = NewQuickMenuItem(Menu.GetItems(), -1, L"Off", [&](TObject*) { ++Ran; });
  Off->SetShortCut(ShortCut('O', ssCtrl));
  // The popup handler sets the states of the moment.
  Menu.OnPopup = [&](TObject*) {
    ++Popups;
    Off->SetEnabled(false);
  };
  EXPECT_TRUE(Menu.IsShortCut('D', ssCtrl));
  EXPECT_EQ(Ran, 1);
  EXPECT_EQ(Popups, 1);
  Off->SetEnabled(true);  // OnPopup disables it again before the look-up
  EXPECT_FALSE(Menu.IsShortCut('O', ssCtrl));
  EXPECT_EQ(Ran, 1);
  Menu.OnPopup = nullptr;
  Sub->SetVisible(false);  // a hidden submenu hides its items
  EXPECT_FALSE(Menu.IsShortCut('D', ssCtrl));
  EXPECT_FALSE(Menu.IsShortCut('Q', ssCtrl));
  EXPECT_EQ(Ran, 1);
}

TEST(QuickPopupProps, ScaleDefaultsAndCopies) {
  TQuickMenuProp P;
  P.SetDefaults();
  EXPECT_EQ(P.GlyphFont->GetName(), "P_KXGlyphs");
  EXPECT_FLOAT_EQ(P.DefaultFont->GetWeight(), 0.5f);
  EXPECT_FLOAT_EQ(P.ShortCutFont->GetItalic(), 0.75f);
  EXPECT_EQ(P.Color, 13091513u);
  EXPECT_EQ(P.AlphaStep, 40);
  P.SetScale(0.5);
  EXPECT_DOUBLE_EQ(P.Scale, 9.0 / 11);
  EXPECT_FLOAT_EQ(P.ItemFont->GetHeight(), 9);
  EXPECT_FLOAT_EQ(P.DefaultFont->GetHeight(), 9);
  EXPECT_EQ(P.GutterWidth, 16);
  EXPECT_EQ(P.ArrowWidth, 16);
  P.SetScale(2);
  EXPECT_EQ(P.GutterWidth, 32);
  EXPECT_FLOAT_EQ(P.ShortCutFont->GetHeight(), 17.6f);

  TQuickMenuProp Q;
  P.HotColor = 0x123456;
  P.MinWidth = 77;
  Q.Assign(P);
  EXPECT_EQ(Q.HotColor, 0x123456u);
  EXPECT_EQ(Q.MinWidth, 77);
  EXPECT_FLOAT_EQ(Q.GlyphFont->GetHeight(), 32);
  EXPECT_EQ(Q.ItemFont->GetName(), P.ItemFont->GetName());
  EXPECT_NE(Q.ItemFont, P.ItemFont);
}

TEST(QuickPopupUnit, NoMenuOpenAndTheHooks) {
  EXPECT_FALSE(QuickPopup::IsPopupActive());
  EXPECT_FALSE(QuickPopup::CloseActivePopup());
  EXPECT_FALSE(QuickPopup::CloseActivePopupIfClickAnyOutside());
  // Without an open menu every navigation command answers 0.
  EXPECT_EQ(QuickPopup::ManagerQuery(1, -2), 0);
  EXPECT_EQ(QuickPopup::ManagerQuery(12, 1), 0);
  ASSERT_NE(PopupBlocksGestures, nullptr);
  EXPECT_FALSE(PopupBlocksGestures(nullptr));

  // A change of input device re-applies the defaults.
  TQuickMenuProp* D = QuickPopup::DefaultProps();
  ASSERT_NE(D, nullptr);
  D->MinWidth = 123;
  D->HotColor = 1;
  SetInputDeviceType(InputDeviceType, 1);
  EXPECT_EQ(D->MinWidth, 0);
  EXPECT_EQ(D->HotColor, 7695454u);

  // Animations off: no effects, and new defaults are opaque.
  const int32_t Saved = FancyAnimationLevel;
  ::SetFancyAnimations(0);
  EXPECT_EQ(QuickPopup::EffectsLevel, 0);
  D->SetDefaults();
  EXPECT_EQ(D->Alpha, 255);
  ::SetFancyAnimations(3);
  EXPECT_EQ(QuickPopup::EffectsLevel, EffectsLevelFor(3, DwmBound(), IsDwmCompositionEnabled()));
  ::SetFancyAnimations(Saved);
}

}  // namespace
