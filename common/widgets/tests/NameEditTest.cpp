// The name editor on the screen: its modal run driven by input posted from a
// thread timer, the out-parameters on OK and on Escape, the recent colours, the
// colour grid's hover preview, a preset, the keys, the icon button and the place.
#include "NameEditTestSupport.h"

namespace {

// The script runs from a timer tick inside ShowNameEditor's modal loop, so it copies what it sees
// into locals that are checked after the call returns.
TEST(NameEditor, ConfirmedWithEnterGivesTheTypedName) {
  String Name = L"Old";
  TColor Colour = 0x00336699;
  int32_t Icon = 5;
  bool Selected = false, Visible = false;
  TDialogScript Script([&](TNameEditForm* F) {
    int32_t From = 1, To = 0;
    F->NameEdit->GetSelRange(From, To);
    // All of "Old" is selected, 0 to 3, so the first typed character replaces it and the result is
    // plain "Kick".
    Selected = From == 0 && To == 3;
    Visible = F->ColorBtn->GetVisible() && F->IconBtn->GetVisible();
    TypeInto(F, L"Kick");
    PressKey(F, VK_RETURN);
  });
  EXPECT_TRUE(ShowNameEditor(-1, 0, L"Rename", Name, Colour, Icon, 0, 0));
  EXPECT_TRUE(Script.Ran());
  EXPECT_FALSE(Script.TimedOut());
  EXPECT_TRUE(Selected);
  EXPECT_TRUE(Visible);
  EXPECT_EQ(Name, L"Kick");
  EXPECT_EQ(Colour, 0x00336699);
  EXPECT_EQ(Icon, 5);
  EXPECT_EQ(RecentColors()[0].Value, 0x00336699);
  EXPECT_EQ(RecentPresets()[0].Value, (TNamePreset{L"Kick", 0x00336699, 5}));
}

TEST(NameEditor, EscapeLeavesTheInputAndStillNotesTheColour) {
  String Name = L"Lead";
  TColor Colour = 0x00102030;
  // Copied before the run, since the recent lists outlive each dialog: a cancel must leave the
  // front preset as it was.
  const TNamePreset Before = RecentPresets()[0].Value;
  TDialogScript Script([&](TNameEditForm* F) {
    TypeInto(F, L"Changed");
    F->SetColor(0x00FFFFFF);  // a choice that the cancel drops
    PressKey(F, VK_ESCAPE);
  });
  EXPECT_FALSE(ShowNameEditor(-1, 0, L"Rename", Name, Colour, 0, 0));
  EXPECT_FALSE(Script.TimedOut());
  EXPECT_EQ(Name, L"Lead");
  EXPECT_EQ(Colour, 0x00102030);
  // The colour noted is the one passed in, not the white that the script set before Escape.
  EXPECT_EQ(RecentColors()[0].Value, 0x00102030);
  EXPECT_EQ(RecentPresets()[0].Value, Before);
}

TEST(NameEditor, NameOnlyIsNarrowerByTheColourButton) {
  int NameOnly = 0, WithColour = 0, Height = 0;
  bool Hidden = false;
  String Name = L"A";
  TDialogScript One([&](TNameEditForm* F) {
    NameOnly = F->GetWidth();
    Height = F->GetHeight();
    Hidden = !F->ColorBtn->GetVisible() && !F->IconBtn->GetVisible() && !F->MenuBtn->GetVisible();
    PressKey(F, VK_ESCAPE);
  });
  ShowNameEditor(-1, 0, L"Name", Name, 0, 0);
  TColor Colour = 0x00808080;
  TDialogScript Two([&](TNameEditForm* F) {
    WithColour = F->GetWidth();
    PressKey(F, VK_ESCAPE);
  });
  ShowNameEditor(-1, 0, L"Name", Name, Colour, 0, 0);
  EXPECT_TRUE(Hidden);
  EXPECT_GT(NameOnly, 0);
  EXPECT_EQ(NameOnly % 7, 0);  // seven edit lines
  // The button adds a width equal to the form's height: a name-only form of 175 by 25 would have
  // to be 200 wide with it.
  EXPECT_EQ(WithColour, NameOnly + Height);
}

TEST(NameEditor, HoverPreviewsAndClosingWithoutAClickRestores) {
  String Name = L"Pad";
  TColor Colour = 0x00204060;
  TColor Hovered = -1, AfterClose = -1, Swatch = -1;
  int Items = 0;
  TDialogScript Script([&](TNameEditForm* F) {
    Items = F->ColMenu->GetItems()->GetCount();
    // The handler already in place is kept and called first, so the menu opens as usual before the
    // test acts on it.
    auto Saved = F->ColMenu->OnOpenWindow;
    F->ColMenu->OnOpenWindow = [&, F, Saved](TObject* S, TQuickPopupMenuWindow* W) {
      Saved(S, W);
      // Deferred to the loop, so the hover comes after the opening handler has returned;
      // DropDownPopup holds the script until the popup closes.
      Later([&, F, W] {
        // Twelve items come before the swatches, so item 40 is swatch 28.
        TMenuItem* Cell = F->ColMenu->GetItems()->GetItems(40);
        Swatch = TColor(Cell->GetTag());
        W->SetHotItem(Cell, true, true);
        // Read while the popup is still open, because closing it without a click puts 0x00204060
        // back.
        Hovered = F->ChosenColor();
        QuickPopup::CloseActivePopup();
      });
    };
    F->ColorBtn->DropDownPopup(F->ColMenu, Popup_Right, 0);
    AfterClose = F->ChosenColor();
    PressKey(F, VK_ESCAPE);
  });
  ShowNameEditor(-1, 0, L"Rename", Name, Colour, 0, 0);
  EXPECT_FALSE(Script.TimedOut());
  EXPECT_EQ(Items, 12 + SwatchCount);
  EXPECT_EQ(Swatch, TColor(SwatchColor(40 - 12)));
  EXPECT_EQ(Hovered, Swatch);
  EXPECT_EQ(AfterClose, 0x00204060);
}

TEST(NameEditor, APresetSetsNameColourAndIconAndConfirms) {
  // "Strings" is pushed after this one and so leads the menu, which is why the script looks for
  // "Shaker" by caption. Its icon, 129 or 0x81, needs all eight bits of a byte.
  PushRecent(RecentPresets(), TNamePreset{L"Shaker", 0x00000000, 129});
  PushRecent(RecentPresets(), TNamePreset{L"Strings", 0x00445566, 3});
  String Name = L"x";
  TColor Colour = 0x00FFFFFF;
  int32_t Icon = 0;
  String First;
  // No key is posted here: the click on the preset must itself end the modal run as confirmed.
  TDialogScript Script([&](TNameEditForm* F) {
    TMenuItem* Root = F->PresetsMenu->GetItems();
    First = Root->GetCount() ? Root->GetItems(0)->GetCaption() : String();
    // Black is a preset colour like any other.
    for (int I = 0; I < Root->GetCount(); ++I)
      if (Root->GetItems(I)->GetCaption() == L"Shaker") Root->GetItems(I)->Click();
  });
  EXPECT_TRUE(ShowNameEditor(-1, 0, L"Rename", Name, Colour, Icon, 0, neShowPresets));
  EXPECT_FALSE(Script.TimedOut());
  EXPECT_EQ(First, L"Strings");
  EXPECT_EQ(Name, L"Shaker");
  EXPECT_EQ(Colour, 0);
  EXPECT_EQ(Icon, 129);
}

TEST(NameEditor, KeysApplyRecentAndRandomColoursAndTheIconLabel) {
  PushRecent(RecentColors(), TColor(0x00010203));
  String Name = L"Drums";
  TColor Colour = 0x00A0A0A0;
  int32_t Icon = 5;
  TColor AfterF3 = -1, AfterF2 = -1;
  bool F2FromGrid = false;
  TDialogScript Script([&](TNameEditForm* F) {
    PressKey(F, VK_F3);
    // PressKey only posts, so the result is read in a later call, once the loop has handled the
    // key. F is captured by value because the script has returned by then.
    Later([&, F] {
      AfterF3 = F->ChosenColor();
      PressKey(F, VK_F2);
      Later([&, F] {
        AfterF2 = F->ChosenColor();
        // F2 chooses at random, so the test can only require that the colour is the tag of some
        // menu item from index 10 on.
        for (int I = 10; I < F->ColMenu->GetItems()->GetCount(); ++I)
          F2FromGrid |= F->ColMenu->GetItems()->GetItems(I)->GetTag() == AfterF2;
        // F5 replaces the name with the label of icon 5, which turns "Drums" into "Kick drum".
        PressKey(F, VK_F5);
        PressKey(F, VK_RETURN);
      });
    });
  });
  EXPECT_TRUE(ShowNameEditor(-1, 0, L"Rename", Name, Colour, Icon, 0, 0));
  EXPECT_FALSE(Script.TimedOut());
  EXPECT_EQ(AfterF3, 0x00010203);
  EXPECT_TRUE(F2FromGrid);
  EXPECT_EQ(Colour, AfterF2);
  EXPECT_EQ(Name, L"Kick drum");
}

// Confirms the system's colour dialog of this thread, once it shows, with the
// colour typed into its red, green and blue fields.
bool ColourDialogSeen = false;
// EnumThreadWindows calls this for the thread's top-level windows: TRUE goes on to the next one,
// FALSE ends the search at the dialog.
BOOL CALLBACK ConfirmColourDialog(HWND W, LPARAM) {
  wchar_t Class[16] = {};
  GetClassNameW(W, Class, 16);
  // #32770 is the system's window class for dialog boxes.
  if (String(Class) != L"#32770" || !IsWindowVisible(W)) return TRUE;
  ColourDialogSeen = true;
  SetDlgItemInt(W, 706, 10, FALSE);
  SetDlgItemInt(W, 707, 20, FALSE);
  SetDlgItemInt(W, 708, 30, FALSE);
  // Posted, not sent, so the enumeration and the timer callback return before the dialog acts on
  // OK.
  PostMessageW(W, WM_COMMAND, IDOK, 0);
  return FALSE;
}
void CALLBACK WatchColourDialog(HWND, UINT, UINT_PTR Id, DWORD) {
  EnumThreadWindows(GetCurrentThreadId(), ConfirmColourDialog, 0);
  // Until the dialog has been found the timer keeps running and tries again at the next tick.
  if (ColourDialogSeen) KillTimer(nullptr, Id);
}

TEST(NameEditor, MoreColorsTakesTheSystemDialogsColour) {
  String Name = L"Keys";
  TColor Colour = 0x00808080;
  int32_t Icon = 0;
  TColor Chosen = -1;
  TDialogScript Script([&](TNameEditForm* F) {
    // Started before the click, because PointerDown does not come back until the system dialog has
    // closed; the dialog's own loop delivers the ticks.
    SetTimer(nullptr, 0, 50, WatchColourDialog);
    F->ColorBtn->PointerDown(mbMiddle, 0, 5, 5);  // the middle button is "More colors..."
    Chosen = F->ChosenColor();
    PressKey(F, VK_RETURN);
  });
  EXPECT_TRUE(ShowNameEditor(-1, 0, L"Rename", Name, Colour, Icon, 0, 0));
  EXPECT_FALSE(Script.TimedOut());
  EXPECT_TRUE(ColourDialogSeen);
  // TColor keeps red in the low byte: red 10 is 0x0A, green 20 is 0x14 and blue 30 is 0x1E.
  EXPECT_EQ(Chosen, 0x001E140A);
  EXPECT_EQ(Colour, 0x001E140A);
}

TEST(NameEditor, IconButtonShowsTheArrowOrTheIconsCharacter) {
  TNameEditForm F(nullptr);
  F.SetIcon(0);
  EXPECT_TRUE(F.IconBtn->HasOption(tbDownArrow));
  EXPECT_EQ(F.IconBtn->GetCaption(), L"");
  F.SetIcon(70);
  EXPECT_FALSE(F.IconBtn->HasOption(tbDownArrow));
  EXPECT_EQ(F.IconBtn->GetCaption(), String(1, wchar_t(0xF446)));
  EXPECT_EQ(F.ChosenIcon(), 70);
  F.FillIconMenu();
  EXPECT_EQ(F.IconMenu->GetItems()->GetCount(), IconRowCount);
}

// Picks the menu item tagged Tag once a menu is open; polled on a thread timer.
int32_t PickTag = 0;
bool Picked = false, DialogShown = false;
// Each tick looks for a visible name editor before it looks for the menu, so a dialog shown ahead
// of the menu is noticed too.
void CALLBACK PickWhenOpen(HWND, UINT, UINT_PTR Id, DWORD) {
  for (int I = 0; I < Screen.GetFormCount(); ++I)
    if (auto* F = dynamic_cast<TNameEditForm*>(Screen.GetForms(I)); F && F->GetVisible()) DialogShown = true;
  TQuickPopupMenu* M = QuickPopup::ActivePopup;
  if (!M || M->Windows().empty()) return;
  // Stopped before the pick, so messages handled during the activation cannot start a second one.
  KillTimer(nullptr, Id);
  TMenuItem* Root = M->Windows().front()->GetParentItem();
  for (int I = 0; I < Root->GetCount(); ++I)
    if (Root->GetItems(I)->GetTag() == PickTag) {
      M->ActivateItem(Root->GetItems(I), false, 0);
      Picked = true;
      return;
    }
  // With no item of that tag the menu is closed, so the test fails on Picked instead of waiting on
  // an open menu.
  QuickPopup::CloseActivePopup();
}

TEST(NameEditor, IconPickerOpensOnlyTheIconMenu) {
  PickTag = 70;
  // A TDialogScript would not work here: it waits for a visible dialog, and this mode must show
  // none.
  SetTimer(nullptr, 0, 20, PickWhenOpen);
  String Name = L"unchanged";
  TColor Colour = 0x00112233;
  int32_t Icon = 3;
  EXPECT_TRUE(ShowNameEditor(-1, 0, L"Icon", Name, Colour, Icon, 0, neIconPicker));
  EXPECT_TRUE(Picked);
  EXPECT_FALSE(DialogShown);
  EXPECT_EQ(Icon, 70);
  EXPECT_EQ(Name, L"unchanged");
  EXPECT_EQ(Colour, 0x00112233);
}

TEST(NameEditor, PlacedInsideTheWorkArea) {
  TMonitor M;
  M.BoundsRect = TRect{0, 0, 800, 600};
  M.WorkareaRect = TRect{0, 0, 800, 560};
  M.Primary = true;
  const struct {
    int X, Y;
    TRect Work;
  } Cases[] = {
      {790, 590, TRect{0, 0, 800, 560}},  // past the bottom right corner
      {-200, -50, TRect{0, 0, 800, 560}},  // past the top left
      {300, 300, TRect{10, 10, 60, 30}},   // larger than the work area: its top left
  };
  for (const auto& C : Cases) {
    M.WorkareaRect = C.Work;
    Screen.SetMonitors({M});
    TRect Box{};
    int Shrink = 0;
    TDialogScript Script([&](TNameEditForm* F) {
      Box = F->GetBoundsRect();
      Shrink = 1 + F->GetNCBorder().Top;
      PressKey(F, VK_ESCAPE);
    });
    String Name = L"n";
    ShowNameEditor(C.X, C.Y, L"Name", Name, 0, 0);
    Screen.SetMonitors({});
    EXPECT_FALSE(Script.TimedOut());
    // The allowed area is the work area drawn in by Shrink on every side: with a top border of 0,
    // {10, 10, 60, 30} becomes {11, 11, 59, 29}.
    const TRect W{C.Work.Left + Shrink, C.Work.Top + Shrink, C.Work.Right - Shrink, C.Work.Bottom - Shrink};
    EXPECT_GE(Box.Left, W.Left) << C.X;
    EXPECT_GE(Box.Top, W.Top) << C.Y;
    // A dialog that fits must end inside the area; one too wide must start exactly at its left
    // edge and run over on the right. The height is judged apart, by the same rule.
    if (Box.Width() <= W.Width()) EXPECT_LE(Box.Right, W.Right) << C.X;
    else EXPECT_EQ(Box.Left, W.Left) << C.X;
    if (Box.Height() <= W.Height()) EXPECT_LE(Box.Bottom, W.Bottom) << C.Y;
    else EXPECT_EQ(Box.Top, W.Top) << C.Y;
  }
}

}  // namespace
