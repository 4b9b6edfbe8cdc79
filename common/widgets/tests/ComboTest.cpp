// The combo box: lines and values around separators, its caption, the wheel and
// the X buttons with wrap-around, the default on the middle button, the alignment
// after loading, the shared list opened and chosen from with the keys, and the
// rename of the current line through the name editor.
#include "NameEditTestSupport.h"

#include <chrono>
#include <vector>

namespace {

bool PumpUntil(const std::function<bool()>& Done, int Ms = 5000) {
  const auto End = std::chrono::steady_clock::now() + std::chrono::milliseconds(Ms);
  while (!Done()) {
    if (std::chrono::steady_clock::now() > End) return false;
    Application.ProcessMessages();
    MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
  }
  return true;
}

class Combo : public ::testing::Test {
protected:
  void SetUp() override {
    Form.SetBounds(300, 300, 300, 120);
    Box = new TQuickCombo(&Form);
    Box->SetParent(&Form);
    Box->SetBounds(20, 20, 160, 26);
    Box->GetQuickFont()->SetName("DejaVuSans");
    Box->OnChange = [this](TObject*) {
      ++Changes;
      OpenAtChange = QuickPopup::IsPopupActive();
    };
    Box->Loaded();
  }
  void SetLines(const wchar_t* Text) { Box->GetItems()->SetText(Text); }
  TForm Form{nullptr};
  TQuickCombo* Box = nullptr;
  int Changes = 0;
  bool OpenAtChange = true;
};

TEST_F(Combo, ValuesSkipTheSeparatorLines) {
  SetLines(L"Low\n-\nMid\n-Hi-fi\nHigh");
  EXPECT_EQ(Box->ItemCount(), 3);
  EXPECT_EQ(Box->GetMax(), 2);
  EXPECT_TRUE(Box->HasOption(tbDownArrow));
  Box->SetValue(2);
  EXPECT_EQ(Box->GetCaption(), L"High");
  EXPECT_EQ(Box->GetItemIndex(), 4);
  Box->SetItemIndex(2);
  EXPECT_EQ(Box->GetValue(), 1);
  EXPECT_EQ(Box->GetCaption(), L"Mid");
  Box->SetValue(7);  // limited
  EXPECT_EQ(Box->GetValue(), 2);
  EXPECT_EQ(Changes, 0);  // values from code are silent

  SetLines(L"R&B");
  EXPECT_EQ(Box->GetCaption(), L"R&&B");
  EXPECT_FALSE(Box->HasOption(tbDownArrow));
  SetLines(L"");
  EXPECT_EQ(Box->GetCaption(), L"");
}

TEST_F(Combo, WheelAndExtraButtonsWrap) {
  SetLines(L"A\nB\nC");
  Box->SetValue(0);
  Box->DoMouseWheel(0, 120, TPoint{0, 0});  // up: the previous line, wrapping
  EXPECT_EQ(Box->GetValue(), 2);
  Box->PointerDown(mbX1, 0, 5, 5);
  EXPECT_EQ(Box->GetValue(), 0);
  Box->PointerDown(mbX2, 0, 5, 5);
  EXPECT_EQ(Box->GetValue(), 2);
  Box->DoMouseWheel(0, -120, TPoint{0, 0});
  EXPECT_EQ(Box->GetValue(), 0);
  EXPECT_EQ(Changes, 4);

  // No values: nothing to step to.
  SetLines(L"-\n-Only titles");
  Box->PointerDown(mbX1, 0, 5, 5);
  Box->PointerDown(mbX2, 0, 5, 5);
  Box->DoMouseWheel(0, 120, TPoint{0, 0});
  EXPECT_EQ(Box->GetValue(), 0);
  EXPECT_EQ(Changes, 4);
}

TEST_F(Combo, MiddleButtonReturnsToTheDefault) {
  SetLines(L"A\nB\nC");
  Box->SetValue(2);
  Box->PointerDown(mbMiddle, 0, 5, 5);  // no default: nothing
  EXPECT_EQ(Box->GetValue(), 2);
  Box->SetDefaultValue(1);
  Box->PointerDown(mbMiddle, 0, 5, 5);
  EXPECT_EQ(Box->GetValue(), 1);
  Box->SetValue(0);
  Box->PointerDown(mbLeft, ssAlt, 5, 5);
  EXPECT_EQ(Box->GetValue(), 1);
  EXPECT_EQ(Changes, 2);
}

TEST_F(Combo, LoadedOpensBelow) {
  Box->SetPopupAlign(Popup_Bottom);
  Box->Loaded();
  EXPECT_EQ(Box->GetPopupAlign(), Popup_Normal);
}

TEST_F(Combo, DownAndEnterInTheListChangeAfterItClosed) {
  SetLines(L"Low\n-\nMid\n-Hi-fi\nHigh");
  Form.Show();
  Application.ProcessMessages();
  Box->GetHints()->SetText(L"the lowest\n\nin between");
  std::vector<int> Asked;
  Box->OnGetItemFlags = [&](TObject*, int Line, TCIFlags& Flags) {
    Asked.push_back(Line);
    if (Line == 4) Flags |= CIFlag(CIDisabled);
  };
  int Items = 0;
  bool LowDefault = false, HighDisabled = false;
  String MidHint;
  Box->OnOpenWindow = [&](TObject*, TQuickPopupMenuWindow* W) {
    TMenuItem* Root = W->GetParentItem();
    Items = Root->GetCount();
    LowDefault = Root->GetItems(0)->GetDefault() && !Root->GetItems(2)->GetDefault();
    MidHint = Root->GetItems(2)->GetHint();
    HighDisabled = !Root->GetItems(4)->GetEnabled();
    PostMessageW(W->GetHandle(), WM_KEYDOWN, VK_DOWN, 0);
    PostMessageW(W->GetHandle(), WM_KEYDOWN, VK_RETURN, 0);
  };
  Box->PointerDown(mbLeft, 0, 5, 5);
  ASSERT_TRUE(PumpUntil([&] { return Changes > 0; }));
  EXPECT_EQ(Items, 5);
  EXPECT_TRUE(LowDefault);
  EXPECT_EQ(MidHint, L"in between");
  EXPECT_TRUE(HighDisabled);
  EXPECT_EQ(Asked, (std::vector<int>{0, 2, 4}));  // value lines only
  EXPECT_FALSE(OpenAtChange);
  EXPECT_EQ(Box->GetValue(), 1);
  EXPECT_EQ(Box->GetCaption(), L"Mid");

  // Another combo's list starts empty; a combo that goes takes its items along.
  auto* Other = new TQuickCombo(&Form);
  Other->SetParent(&Form);
  Other->SetBounds(20, 60, 160, 26);
  Other->GetItems()->SetText(L"One\nTwo");
  Other->Loaded();
  Other->OnOpenWindow = [&](TObject*, TQuickPopupMenuWindow* W) {
    Items = W->GetParentItem()->GetCount();
    PostMessageW(W->GetHandle(), WM_KEYDOWN, VK_ESCAPE, 0);
  };
  Other->PointerDown(mbLeft, 0, 5, 5);
  EXPECT_EQ(Items, 2);
  delete Other;
  ASSERT_NE(SharedComboPopup(), nullptr);
  EXPECT_EQ(SharedComboPopup()->GetItems()->GetCount(), 0);

  // One line opens nothing.
  SetLines(L"Alone");
  Items = 0;
  Box->PointerDown(mbLeft, 0, 5, 5);
  EXPECT_EQ(Items, 0);
}

TEST_F(Combo, RenameWritesTheCurrentLineAndRefusesASeparator) {
  SetLines(L"Low\n-\nMid\n-Hi-fi\nHigh");
  Box->SetOptions(Box->GetOptions() | BtnOption(tbCanEdit));
  Form.Show();
  Application.ProcessMessages();
  Box->SetValue(2);
  int Accepted = 0;
  Box->OnAcceptEdit = [&](TObject*, String& Text) {
    ++Accepted;
    Text += L"!";
  };
  String Shown;
  {
    TDialogScript Script([&](TNameEditForm* F) {
      Shown = F->NameEdit->GetText();
      TypeInto(F, L"Top");
      PressKey(F, VK_RETURN);
    });
    Box->PointerUp(mbRight, 0, 5, 5);
    EXPECT_FALSE(Script.TimedOut());
  }
  EXPECT_EQ(Shown, L"High");
  EXPECT_EQ(Accepted, 1);
  EXPECT_EQ(Box->GetItems()->Get(4), L"Top!");
  EXPECT_EQ(Box->GetItems()->Get(2), L"Mid");
  EXPECT_EQ(Box->GetCaption(), L"Top!");
  {
    TDialogScript Script([&](TNameEditForm* F) {
      TypeInto(F, L"-Top");
      PressKey(F, VK_RETURN);
    });
    Box->PointerUp(mbRight, 0, 5, 5);
    EXPECT_TRUE(Script.Ran());
  }
  EXPECT_EQ(Accepted, 1);
  EXPECT_EQ(Box->GetItems()->Get(4), L"Top!");
  EXPECT_EQ(Box->ItemCount(), 3);
}

}  // namespace
