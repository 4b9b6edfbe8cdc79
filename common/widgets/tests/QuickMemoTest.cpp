// The text editor on a shown form with real text: the edit menu's states, the
// editing shortcuts through the menu and the keys they leave to the memo, typing
// posted as the system delivers it, the real clipboard, the access modes, the
// caret's blink, zooming, the mouse and the one-line edit field.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "DIBBlits.h"
#include "DIBmp.h"
#include "QuickBtn.h"
#include "QuickMemoTestSupport.h"

namespace {

const auto* const Env = ::testing::AddGlobalTestEnvironment(new TMemoEnvironment());

const String* const NoClipboardText = nullptr;

struct TMenuStates {
  bool Undo, Cut, Copy, Paste, Clear, CharMapShown, EditShown, EditChecked, ZoomShown, ViewShown;
  bool operator==(const TMenuStates&) const = default;
};

std::ostream& operator<<(std::ostream& O, const TMenuStates& S) {
  return O << "undo " << S.Undo << " cut " << S.Cut << " copy " << S.Copy << " paste " << S.Paste << " clear "
           << S.Clear << " charmap " << S.CharMapShown << " edit " << S.EditShown << "/" << S.EditChecked << " zoom "
           << S.ZoomShown << " view " << S.ViewShown;
}

TMenuStates StatesOf(TQuickPopupMenu* Menu) {
  auto I = [&](int N) { return Menu->GetItems()->GetItems(N); };
  return {
      I(mmiUndo)->GetEnabled(),  I(mmiCut)->GetEnabled(),   I(mmiCopy)->GetEnabled(),
      I(mmiPaste)->GetEnabled(), I(mmiClear)->GetEnabled(), I(mmiCharMap)->GetVisible(),
      I(mmiEdit)->GetVisible(),  I(mmiEdit)->GetChecked(),  I(mmiZoomIn)->GetVisible() && I(mmiZoomOut)->GetVisible(),
      I(mmiView)->GetVisible()};
}

}  // namespace

TEST_F(MemoWindowTest, TheMenuIsBuiltOnceWithItsTable) {
  TQuickPopupMenu* Menu = M->BuildContextMenu();
  ASSERT_NE(Menu, nullptr);
  EXPECT_EQ(M->BuildContextMenu(), Menu);
  EXPECT_EQ(M->GetPopupMenu(), Menu);
  ASSERT_EQ(Menu->GetItems()->GetCount(), int(mmiCount));
  const wchar_t* Captions[] = {L"Undo",  L"-",    L"Cut",        L"Copy",    L"Paste",
                               L"Clear", L"-",    L"Select all", L"-",       L"Character map",
                               L"-",     L"Edit", L"-View",      L"Zoom in", L"Zoom out"};
  const wchar_t* Keys[] = {L"Ctrl+Z", L"",       L"Ctrl+X", L"Ctrl+C", L"Ctrl+V", L"Ctrl+Del", L"",         L"Ctrl+A",
                           L"",       L"Ctrl+M", L"",       L"Ctrl+E", L"",       L"Ctrl+Up",  L"Ctrl+Down"};
  for (int I = 0; I < mmiCount; ++I) {
    TMenuItem* Item = Menu->GetItems()->GetItems(I);
    EXPECT_EQ(Item->GetCaption(), Captions[I]);
    EXPECT_EQ(ShortCutToText(Item->GetShortCut()), Keys[I]) << I;
  }
  EXPECT_TRUE(Menu->GetItems()->GetItems(mmiEdit)->GetAutoCheck());
  EXPECT_EQ(Menu->GetItems()->GetItems(mmiZoomIn)->GetTag(), 1);
  EXPECT_EQ(Menu->GetItems()->GetItems(mmiZoomOut)->GetTag(), 0);
  // An assigned menu wins; a view-only memo offers none.
  TPopupMenu Own(nullptr);
  M->SetPopupMenu(&Own);
  EXPECT_EQ(M->GetPopupMenu(), &Own);
  M->SetPopupMenu(nullptr);
  M->SetAccessMode(qmViewOnly);
  EXPECT_EQ(M->GetPopupMenu(), nullptr);
}

TEST_F(MemoWindowTest, UpdateMenuItemsMatrix) {
  const String Text = L"clipboard text";
  const struct {
    const char* Name;
    TQuickMemoAccessMode Access;
    bool Toggled;  // "Edit" turned off
    TQuickMemoOptions Options;
    bool Edited, Selection;
    const String* Clip;
    TMenuStates Want;
  } Rows[] = {
      {"full multi-line",
       qmFull,
       false,
       QmBit(qmWordBreak),
       true,
       true,
       &Text,
       {true, true, true, true, true, true, true, true, true, true}},
      {"full single-line, nothing",
       qmFull,
       false,
       QmBit(qmSingleLine),
       false,
       false,
       NoClipboardText,
       {false, false, false, false, false, true, false, true, false, true}},
      {"read-only",
       qmReadOnly,
       false,
       QmBit(qmWordBreak),
       false,
       true,
       &Text,
       {false, false, true, false, false, false, false, false, true, true}},
      {"edit turned off",
       qmFull,
       true,
       QmBit(qmWordBreak),
       true,
       true,
       &Text,
       {false, false, true, false, false, false, true, false, true, true}},
      {"password",
       qmFull,
       false,
       QmBit(qmWordBreak) | QmBit(qmPassword),
       true,
       true,
       &Text,
       {true, false, false, true, false, true, true, true, true, true}},
      {"no zoom, no selection",
       qmFull,
       false,
       QmBit(qmNoZoom),
       false,
       false,
       &Text,
       {false, false, false, true, false, true, true, true, false, true}},
  };
  for (const auto& R : Rows) {
    SCOPED_TRACE(R.Name);
    auto* Memo = MakeMemo<TQuickCustomMemo>(Root, 10, 140, 300, 60);
    Memo->SetOptions(R.Options);
    Memo->SetAccessMode(R.Access);
    Memo->SetText(L"alpha beta");
    if (R.Edited) {
      Memo->SetSelection(10, -1, -1);
      Memo->InsertChar(L'!');
    }
    if (R.Toggled) Memo->ToggleEdit(nullptr);
    if (R.Selection) Memo->SetSelection(5, 0, 5);
    SetClipboardNow(R.Clip);
    TQuickPopupMenu* Menu = Memo->BuildContextMenu();
    Memo->UpdateMenuItems(Menu);
    EXPECT_EQ(StatesOf(Menu), R.Want);
    EXPECT_TRUE(Menu->GetItems()->GetItems(mmiSelectAll)->GetEnabled());
    delete Memo;
  }
}

namespace {
struct TKeyRow {
  const char* Name;
  TQuickMemoOptions Options;
  const wchar_t* Text;
  int32_t Caret, SelStart, SelEnd;
  WPARAM Key;
  const wchar_t* WantText;
  int32_t WantCaret, WantSelStart, WantSelEnd;
  float WantHeight;
};
}  // namespace

// Each shortcut runs its item with the menu closed; a shortcut whose item is
// disabled or hidden at that moment is the memo's own key.
TEST_F(MemoWindowTest, ShortcutsWithoutOpeningTheMenu) {
  const TQuickMemoOptions Multi = QmBit(qmWordBreak);
  const TKeyRow Rows[] = {
      {"Ctrl+A selects all", Multi, L"one two", 2, -1, -1, 'A', L"one two", 7, 0, 7, 16},
      {"Ctrl+Del clears the selection", Multi, L"one two", 3, 0, 3, VK_DELETE, L" two", 0, -1, -1, 16},
      {"Ctrl+Del without one deletes to the word's end", Multi, L"one two", 0, -1, -1, VK_DELETE, L" two", 0, -1, -1,
       16},
      {"Ctrl+X cuts", Multi, L"one two", 7, 3, 7, 'X', L"one", 3, -1, -1, 16},
      {"Ctrl+Up zooms a multi-line memo", Multi, L"ab\rcd", 4, -1, -1, VK_UP, L"ab\rcd", 4, -1, -1, 17},
      {"Ctrl+Down zooms out", Multi, L"ab\rcd", 4, -1, -1, VK_DOWN, L"ab\rcd", 4, -1, -1, 15},
      {"Ctrl+Up moves the caret without zoom", Multi | QmBit(qmNoZoom), L"ab\rcd", 4, -1, -1, VK_UP, L"ab\rcd", 1, -1,
       -1, 16},
      {"Ctrl+Up in a single line", QmBit(qmSingleLine), L"abcd", 2, -1, -1, VK_UP, L"abcd", 2, -1, -1, 16},
      {"Ctrl+M leaves the text", Multi, L"abc", 1, -1, -1, 'M', L"abc", 1, -1, -1, 16},
  };
  for (const TKeyRow& R : Rows) {
    SCOPED_TRACE(R.Name);
    M->GetQuickFont()->SetHeight(16);
    M->SetOptions(R.Options);
    M->SetText(R.Text);
    M->SetSelection(R.Caret, R.SelStart, R.SelEnd);
    Key(R.Key, true);
    EXPECT_EQ(M->GetText(), R.WantText);
    EXPECT_EQ(M->GetCaret(), R.WantCaret);
    EXPECT_EQ(M->GetModel().State.SelStart, R.WantSelStart);
    EXPECT_EQ(M->GetModel().State.SelEnd, R.WantSelEnd);
    EXPECT_FLOAT_EQ(M->GetQuickFont()->GetHeight(), R.WantHeight);
  }
  // Ctrl+Z undoes the last edit and a second one redoes it.
  M->SetText(L"abc");
  M->SetSelection(3, -1, -1);
  Type(L"d");
  ASSERT_EQ(M->GetText(), L"abcd");
  Key('Z', true);
  EXPECT_EQ(M->GetText(), L"abc");
  Key('Z', true);
  EXPECT_EQ(M->GetText(), L"abcd");
  // Ctrl+E turns editing off, which gives the focus away; "Edit" turns it on and
  // takes the focus again.
  Key('E', true);
  EXPECT_EQ(M->GetEffectiveMode(), qmReadOnly);
  EXPECT_FALSE(M->Focused());
  M->BuildContextMenu()->GetItems()->GetItems(mmiEdit)->Click();
  EXPECT_EQ(M->GetEffectiveMode(), qmFull);
  EXPECT_TRUE(M->Focused());
}

TEST_F(MemoWindowTest, PostedTyping) {
  Type(L"Hello");
  EXPECT_EQ(M->GetText(), L"Hello");
  Key(VK_LEFT);
  Key(VK_LEFT);
  Type(L"XY");
  EXPECT_EQ(M->GetText(), L"HelXYlo");
  Key(VK_BACK);
  Key(VK_DELETE);
  EXPECT_EQ(M->GetText(), L"HelXo");
  EXPECT_EQ(M->GetCaret(), 4);
  Key(VK_HOME);
  Key(VK_RETURN);
  EXPECT_EQ(M->GetText(), L"\rHelXo");
  Key(VK_END, false, true);
  EXPECT_EQ(M->GetSelText(), L"HelXo");
  Type(L"Z");
  EXPECT_EQ(M->GetText(), L"\rZ");
  // Space with Shift and Ctrl inserts the narrow and wide spaces; Tab goes to the
  // dialog unless the memo asks for it.
  Key(VK_SPACE, false, true);
  Key(VK_SPACE, true);
  EXPECT_EQ(M->GetText(), L"\rZ\u2006\u2000");
  // A character beyond the basic plane arrives as two halves and goes in as one.
  M->SetText(L"ab");
  M->SetSelection(1, -1, -1);
  Type(L"\U0001F600");
  EXPECT_EQ(M->GetText(), L"a\U0001F600b");
  EXPECT_EQ(M->GetCaret(), 3);
  Key(VK_LEFT);
  EXPECT_EQ(M->GetCaret(), 1);
  Key(VK_DELETE);
  EXPECT_EQ(M->GetText(), L"ab");
  // The numerical field takes digits and signs only.
  M->SetOptions(QmBit(qmSingleLine) | QmBit(qmNumerical));
  M->SetText(L"");
  Type(L"-1a2.5e");
  EXPECT_EQ(M->GetText(), L"-12.5");
}

// Characters typed into the memo are its own: a button's accelerator on the same
// form does not take them.
TEST_F(MemoWindowTest, TypedCharactersAreNoAccelerators) {
  auto* Save = new TQuickBtn(Form.get());
  Save->SetParent(Root);
  Save->SetBounds(320, 10, 80, 24);
  Save->SetCaption(L"&Save");
  Save->SetAccelKey(0);  // its caption's accelerator is on
  int Clicks = 0;
  Save->OnClick = [&](TObject*) { ++Clicks; };
  Type(L"s");
  EXPECT_EQ(M->GetText(), L"s");
  EXPECT_EQ(Clicks, 0);
}

TEST_F(MemoWindowTest, TabInsertsOnlyWhenAsked) {
  auto* Next = MakeMemo<TQuickEdit>(Root, 10, 140, 200, 24);
  M->SetText(L"ab");
  M->SetSelection(1, -1, -1);
  Key(VK_TAB);
  EXPECT_EQ(M->GetText(), L"ab");
  EXPECT_TRUE(Next->Focused());
  M->SetOptions(QmBit(qmWordBreak) | QmBit(qmUseTab));
  M->SetFocus();
  Pump();
  Key(VK_TAB);
  Key(VK_TAB, true);
  EXPECT_EQ(M->GetText(), L"a\t\tb");
  EXPECT_TRUE(M->Focused());
}

// Every edit, undo and SetText fires OnChange, also with the text unchanged; a
// change group fires once at its end.
TEST_F(MemoWindowTest, OnChangeAndChangeGroups) {
  int Changes = 0;
  M->OnChange = [&](TObject* S) {
    EXPECT_EQ(S, M);
    ++Changes;
  };
  M->SetText(L"same");
  M->SetText(L"same");
  EXPECT_EQ(Changes, 2);
  Type(L"x");
  M->Undo();
  EXPECT_EQ(Changes, 4);
  M->BeginChange();
  M->InsertChar(L'a');
  M->InsertChar(L'b');
  EXPECT_EQ(Changes, 4);
  M->EndChange();
  EXPECT_EQ(Changes, 5);
  EXPECT_EQ(M->GetText(), L"absame");
}

// Painting shows the text as OnGetDisplayText and the numerical display give it;
// the layout (and so the caret and hit tests) keeps the text itself.
TEST_F(MemoWindowTest, DisplayTextForPaintingOnly) {
  M->SetOptions(QmBit(qmSingleLine) | QmBit(qmNumerical));
  M->SetText(L"12.5");
  EXPECT_EQ(M->GetDisplayText(false), L"12.5\r");
  EXPECT_EQ(M->GetDisplayText(true), String(L"12") + MemoDecimalCode + L".5\r");
  M->OnGetDisplayText = [](TObject*, String& S) { S = L"[" + S + L"]"; };
  M->SetOptions(QmBit(qmWordBreak));
  EXPECT_EQ(M->GetDisplayText(true), L"[12.5]\r");
  EXPECT_EQ(M->GetDisplayText(false), L"12.5\r");
}

TEST_F(MemoWindowTest, ChineseTextThroughTheRealClipboard) {
  M->SetText(L"你好\r世界");
  Key('A', true);
  Key('C', true);
  // Line breaks leave as CR LF and come back as CR.
  EXPECT_EQ(ClipboardNow(), L"你好\r\n世界");
  M->SetSelection(5, -1, -1);
  Key('V', true);
  EXPECT_EQ(M->GetText(), L"你好\r世界你好\r世界");
  EXPECT_EQ(M->GetCaret(), 10);
  Key('Z', true);
  EXPECT_EQ(M->GetText(), L"你好\r世界");
  // Another program's Unix text: a lone LF is a line break too.
  const String Unix = L"一\n二";
  SetClipboardNow(&Unix);
  M->SetSelection(0, -1, -1);
  Key('V', true);
  EXPECT_EQ(M->GetText(), L"一\r二你好\r世界");
  // A single-line field joins the lines with spaces.
  auto* Edit = MakeMemo<TQuickEdit>(Root, 10, 140, 200, 24);
  Edit->SetFocus();
  Pump();
  Key('V', true);
  EXPECT_EQ(Edit->GetText(), L"一 二");
}

TEST_F(MemoWindowTest, EmptyClipboardPastesNothing) {
  M->SetText(L"abc");
  M->SetSelection(2, 1, 2);
  SetClipboardNow(NoClipboardText);
  Key('V', true);
  M->Perform(WM_PASTE, 0, 0);
  EXPECT_EQ(M->GetText(), L"abc");
  EXPECT_EQ(M->GetSelText(), L"b");
  EXPECT_FALSE(M->CanUndo());
  // Another program's text without its closing zero: read within its block (the
  // system may put a zero in its last place).
  const wchar_t Unterminated[8] = {L'a', L'b', L'c', L'd', L'e', L'f', L'g', L'h'};
  HGLOBAL H = GlobalAlloc(GMEM_MOVEABLE, sizeof(Unterminated));
  ASSERT_NE(H, nullptr);
  memcpy(GlobalLock(H), Unterminated, sizeof(Unterminated));
  GlobalUnlock(H);
  Clipboard()->SetAsHandle(CF_UNICODETEXT, H);
  M->SetSelection(3, -1, -1);
  Key('V', true);
  const String T = M->GetText();
  EXPECT_TRUE(T == L"abcabcdefgh" || T == L"abcabcdefg") << T.size();
}

TEST_F(MemoWindowTest, ReadOnlyAndPasswordMemos) {
  M->SetText(L"read only");
  M->SetAccessMode(qmReadOnly);
  M->SetFocus();
  Pump();
  M->SetSelection(4, 0, 4);
  Key(VK_BACK);
  M->SetSelection(4, 0, 4);
  Key(VK_DELETE);
  EXPECT_EQ(M->GetText(), L"read only");
  EXPECT_FALSE(M->HasCaret());
  // Cut only copies.
  const String Other = L"other";
  SetClipboardNow(&Other);
  M->SetSelection(4, 0, 4);
  EXPECT_EQ(M->Perform(WM_CUT, 0, 0), 1);
  EXPECT_EQ(ClipboardNow(), L"read");
  EXPECT_EQ(M->GetText(), L"read only");
  // The application commands reach the same actions.
  SetClipboardNow(&Other);
  M->Perform(WM_APPCOMMAND, 0, MAKELPARAM(0, 37));
  EXPECT_EQ(ClipboardNow(), L"read");
  EXPECT_EQ(M->Perform(WM_APPCOMMAND, 0, MAKELPARAM(0, 38)), 1);
  EXPECT_EQ(M->GetText(), L"read only");

  // A password never reaches the clipboard and shows only its spaces.
  M->SetAccessMode(qmFull);
  M->SetOptions(QmBit(qmSingleLine) | QmBit(qmPassword));
  M->SetText(L"se cret");
  M->SetSelection(7, 0, 7);
  SetClipboardNow(&Other);
  M->Perform(WM_COPY, 0, 0);
  M->Perform(WM_CUT, 0, 0);
  EXPECT_EQ(ClipboardNow(), L"other");
  EXPECT_EQ(M->GetText(), L"se cret");
  const String Star(1, MemoPasswordChar);
  EXPECT_EQ(M->GetDisplayText(true), Star + Star + L" " + Star + Star + Star + Star + L"\r");
}

TEST_F(MemoWindowTest, CaretBlinkLevels) {
  ASSERT_TRUE(M->Focused());
  EXPECT_TRUE(M->HasCaret());
  // The system's caret sits where the drawn one does, for input methods and readers.
  M->SetText(L"caret");
  M->SetSelection(3, -1, -1);
  POINT P;
  ASSERT_TRUE(GetCaretPos(&P));
  EXPECT_EQ(P.x, int(std::lround(M->GetCaretX())) - M->GetHPos());
  EXPECT_EQ(P.y, int(std::lround(M->GetCaretY())) - M->GetVPos());
  EXPECT_NEAR(M->GetCaretX(), M->GetCharPos(3).Left, 0.5f);
  M->ResetCaretBlink();
  const uint32_t T0 = M->GetCaretTick();
  // A period of 800 ms: full right after a reset, half at 300, out at 500.
  const struct {
    uint32_t Ms;
    int32_t Alpha;
  } Rows[] = {{0, 256}, {100, 256}, {300, 128}, {500, 0}, {700, 128}, {900, 256}, {1300, 0}};
  for (const auto& R : Rows) {
    M->CaretBlinkAt(T0 + R.Ms);
    EXPECT_EQ(M->GetCaretAlpha(), R.Alpha) << R.Ms;
  }
  for (uint32_t Ms = 0; Ms < 800; Ms += 37) {
    M->CaretBlinkAt(T0 + Ms);
    EXPECT_EQ(M->GetCaretAlpha() % 16, 0);
  }
  // Losing the focus puts the caret out.
  auto* Other = MakeMemo<TQuickEdit>(Root, 10, 140, 200, 24);
  Other->SetFocus();
  Pump();
  EXPECT_FALSE(M->Focused());
  EXPECT_EQ(M->GetCaretAlpha(), 0);
  M->CaretBlinkAt(T0 + 800);
  EXPECT_EQ(M->GetCaretAlpha(), 256);  // the step itself is pure; the timer no longer calls it
}

// The selection is mixed over the background by SelColor's alpha, fainter while
// the memo has no focus; the caret is drawn in the font's colour at its blink level.
TEST_F(MemoWindowTest, PaintsSelectionAndCaret) {
  M->SetText(L"      text");
  M->SetSelColor(0x800000FF);  // blue at half
  M->SetSelection(5, 0, 5);
  M->ResetCaretBlink();
  ASSERT_EQ(M->GetCaretAlpha(), 256);
  auto Paint = [&] {
    auto D = std::make_unique<TDIB>(M->GetWidth(), M->GetHeight(), 32, false);
    QuickControls::PaintControlToDIB(M, D.get(), 0, 0);
    return D;
  };
  const TQFCharPos S = M->GetCharPos(2);
  const int SX = int(S.Left + S.Right) / 2, SY = int(S.Top) + M->GetLineHeight() / 2;
  auto D = Paint();
  const uint32_t Sel = D->GetPixel(SX, SY) & 0xFFFFFF, Plain = D->GetPixel(SX, SY + 2 * M->GetLineHeight()) & 0xFFFFFF;
  EXPECT_EQ(Plain, 0xFFFFFFu);
  // Half of 0x0000FF over white.
  EXPECT_NEAR(int(Sel & 0xFF), 255, 2);
  EXPECT_NEAR(int(Sel >> 16 & 0xFF), 127, 3);
  // The caret's column, just right of the selection, is dark.
  const int CX = int(std::lround(M->GetCaretX())) - M->GetHPos();
  EXPECT_LT(int(D->GetPixel(CX, SY) & 0xFF), 64);
  // Without the focus: a third of the opacity, and no caret.
  auto* Other = MakeMemo<TQuickEdit>(Root, 10, 140, 200, 24);
  Other->SetFocus();
  Pump();
  D = Paint();
  const uint32_t Faint = D->GetPixel(SX, SY) & 0xFFFFFF;
  EXPECT_NEAR(int(Faint >> 16 & 0xFF), 255 - 43, 3);
  EXPECT_GT(int(D->GetPixel(CX, SY) >> 8 & 0xFF), 200);
}

TEST_F(MemoWindowTest, ZoomStepsAndClamps) {
  TQuickFont* F = M->GetQuickFont();
  M->SetText(L"zoom");
  M->Zoom(1, TPoint{5, 5});
  EXPECT_FLOAT_EQ(F->GetHeight(), 17);
  M->Zoom(-1, TPoint{5, 5});
  EXPECT_FLOAT_EQ(F->GetHeight(), 16);
  M->Zoom(100, TPoint{5, 5});
  EXPECT_FLOAT_EQ(F->GetHeight(), 32);
  M->Zoom(-100, TPoint{5, 5});
  EXPECT_FLOAT_EQ(F->GetHeight(), 8);
  M->Zoom(10000 + 50, TPoint{5, 5});
  EXPECT_FLOAT_EQ(F->GetHeight(), 32);
  M->Zoom(10000 + 12, TPoint{5, 5});
  EXPECT_FLOAT_EQ(F->GetHeight(), 12);
  // The menu's items and the wheel with Ctrl step by one.
  TMenuItem* In = M->BuildContextMenu()->GetItems()->GetItems(mmiZoomIn);
  In->Click();
  EXPECT_FLOAT_EQ(F->GetHeight(), 13);
  M->BuildContextMenu()->GetItems()->GetItems(mmiZoomOut)->Click();
  EXPECT_FLOAT_EQ(F->GetHeight(), 12);
  const TPoint S = M->ClientToScreen(TPoint{20, 20});
  SendMessageW(M->GetHandle(), WM_MOUSEWHEEL, MAKEWPARAM(MK_CONTROL, WHEEL_DELTA), MAKELPARAM(S.X, S.Y));
  EXPECT_FLOAT_EQ(F->GetHeight(), 13);
  // No zoom in a single line or with qmNoZoom.
  for (TQuickMemoOptions O : {QmBit(qmSingleLine), TQuickMemoOptions(QmBit(qmWordBreak) | QmBit(qmNoZoom))}) {
    M->SetOptions(O);
    M->Zoom(1, TPoint{5, 5});
    EXPECT_FLOAT_EQ(F->GetHeight(), 13);
  }
}

namespace {
class TTouchMemo : public TQuickCustomMemo {
public:
  using TQuickCustomMemo::TQuickCustomMemo;
  bool Gesture(TGestureID Id, TInteractiveGestureFlags Flags, TPoint At, int Distance) {
    TGestureEventInfo E;
    E.GestureID = Id, E.Flags = Flags, E.Location = At, E.Distance = Distance;
    bool Handled = false;
    DoGesture(E, Handled);
    return Handled;
  }
};
}  // namespace

// A pinch scales the font by the fingers' distance against its start; a pan
// scrolls the text under the finger.
TEST_F(MemoWindowTest, PinchZoomsAndPanScrolls) {
  auto* T = MakeMemo<TTouchMemo>(Root, 10, 10, 300, 120);
  T->SetOptions(QmBit(qmWordBreak));
  String Long;
  for (int I = 0; I < 40; ++I) Long += L"row " + IntToStr(I) + L"\r";
  T->SetText(Long);
  EXPECT_TRUE(T->Gesture(igiZoom, gfBegin, TPoint{50, 50}, 160));
  T->Gesture(igiZoom, 0, TPoint{50, 50}, 240);
  EXPECT_FLOAT_EQ(T->GetQuickFont()->GetHeight(), 24);
  T->Gesture(igiZoom, 0, TPoint{50, 50}, 1000);
  EXPECT_FLOAT_EQ(T->GetQuickFont()->GetHeight(), 32);
  T->Gesture(igiZoom, gfEnd, TPoint{50, 50}, 80);
  EXPECT_FLOAT_EQ(T->GetQuickFont()->GetHeight(), 8);
  T->SetVPos(0);
  T->FinishScrollers();
  EXPECT_TRUE(T->Gesture(igiPan, gfBegin, TPoint{50, 100}, 0));
  T->Gesture(igiPan, 0, TPoint{50, 40}, 0);
  T->FinishScrollers();
  EXPECT_EQ(T->GetVPos(), 60);
  EXPECT_TRUE(T->Gesture(igiPan, gfEnd, TPoint{50, 40}, 0));
  EXPECT_FALSE(T->Gesture(igiRotate, gfBegin, TPoint{50, 40}, 0));
}

TEST_F(MemoWindowTest, ZoomKeepsTheAnchoredCharacter) {
  String Long;
  for (int I = 0; I < 40; ++I) Long += L"line " + IntToStr(I) + L"\r";
  M->SetText(Long);
  M->SetVPos(200);
  M->FinishScrollers();
  const TPoint At{30, 60};
  const int32_t N = M->PosFromPoint(float(At.X), float(At.Y));
  const float Before = M->GetCharPos(N).Top - M->GetVPos();
  for (int Step = 0; Step < 4; ++Step) {
    M->Zoom(2, At);
    M->FinishScrollers();
    const float After = M->GetCharPos(N).Top - M->GetVPos();
    EXPECT_NEAR(After, Before, M->GetLineHeight()) << Step;
  }
}

TEST_F(MemoWindowTest, VerticalKeysKeepTheColumnWhileScrolled) {
  String Long;
  for (int I = 10; I < 50; ++I) Long += L"line " + IntToStr(I) + L"\r";
  M->SetText(Long);
  const int32_t Line20 = 10 * 8;  // "line 20" starts there
  M->SetSelection(Line20 + 6, -1, -1);
  M->FinishScrollers();
  ASSERT_GT(M->GetVPos(), 0);
  Key(VK_DOWN);
  EXPECT_EQ(M->GetCaret(), Line20 + 8 + 6);
  // Through the short last line and back: the column stays.
  M->SetText(Long + L"x");
  M->SetSelection(Long.size() - 2, -1, -1);
  M->FinishScrollers();
  Key(VK_DOWN);
  EXPECT_EQ(M->GetCaret(), int32_t(Long.size()) + 1);
  Key(VK_UP);
  EXPECT_EQ(M->GetCaret(), int32_t(Long.size()) - 2);
  // A page down moves by the lines the content shows.
  M->SetSelection(0, -1, -1);
  Key(VK_NEXT);
  const int32_t Lines = (120 - 0) / M->GetLineHeight();
  EXPECT_EQ(M->GetCaret(), Lines * 8);
}

TEST_F(MemoWindowTest, MouseSelectsCharactersWordsAndLines) {
  M->SetText(L"alpha beta\rgamma");
  auto At = [&](int32_t Index, float DX = 0) {
    const TQFCharPos P = M->GetCharPos(Index);
    return MAKELPARAM(int(P.Left + DX) - M->GetHPos(), int(P.Top + M->GetLineHeight() / 2) - M->GetVPos());
  };
  const HWND H = M->GetHandle();
  // Right of the first line's end: before its CR.
  const TQFCharPos CR = M->GetCharPos(10);
  SendMessageW(H, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(int(CR.Right) + 40, int(CR.Top) + 2));
  SendMessageW(H, WM_LBUTTONUP, 0, MAKELPARAM(int(CR.Right) + 40, int(CR.Top) + 2));
  EXPECT_EQ(M->GetCaret(), 10);
  // A double click selects the word.
  SendMessageW(H, WM_LBUTTONDBLCLK, MK_LBUTTON, At(7, 1));
  SendMessageW(H, WM_LBUTTONUP, 0, At(7, 1));
  EXPECT_EQ(M->GetSelText(), L"beta");
  // A drag after it extends by words, backwards too, and the first word stays.
  SendMessageW(H, WM_LBUTTONDBLCLK, MK_LBUTTON, At(7, 1));
  SendMessageW(H, WM_MOUSEMOVE, MK_LBUTTON, At(1, 1));
  EXPECT_EQ(M->GetSelText(), L"alpha beta");
  SendMessageW(H, WM_MOUSEMOVE, MK_LBUTTON, At(12, 1));
  SendMessageW(H, WM_LBUTTONUP, 0, At(12, 1));
  EXPECT_EQ(M->GetSelText(), L"beta\rgamma");
  // Ctrl+click: the whole line with its break; a drag then extends by lines.
  SendMessageW(H, WM_LBUTTONDOWN, MK_LBUTTON | MK_CONTROL, At(2, 1));
  EXPECT_EQ(M->GetSelText(), L"alpha beta\r");
  SendMessageW(H, WM_MOUSEMOVE, MK_LBUTTON | MK_CONTROL, At(13, 1));
  SendMessageW(H, WM_LBUTTONUP, 0, At(13, 1));
  EXPECT_EQ(M->GetSelText(), L"alpha beta\rgamma");
  // A drag by characters.
  SendMessageW(H, WM_LBUTTONDOWN, MK_LBUTTON, At(1));
  SendMessageW(H, WM_MOUSEMOVE, MK_LBUTTON, At(4));
  SendMessageW(H, WM_LBUTTONUP, 0, At(4));
  EXPECT_EQ(M->GetSelText(), L"lph");
  // A view-only memo selects nothing.
  M->SetAccessMode(qmViewOnly);
  M->SetSelection(0, -1, -1);
  SendMessageW(H, WM_LBUTTONDOWN, MK_LBUTTON, At(1));
  SendMessageW(H, WM_MOUSEMOVE, MK_LBUTTON, At(4));
  SendMessageW(H, WM_LBUTTONUP, 0, At(4));
  EXPECT_FALSE(M->HasSelection());
}

TEST_F(MemoWindowTest, EditFieldKeysAndFocus) {
  auto* Edit = MakeMemo<TQuickEdit>(Root, 10, 140, 200, 24);
  auto* Next = MakeMemo<TQuickEdit>(Root, 10, 170, 200, 24);
  // The field scrolls sideways, with bars that take no room.
  EXPECT_EQ(Edit->GetHScrollerSize(), 0);
  EXPECT_EQ(Edit->GetVScrollerSize(), 0);
  EXPECT_TRUE(Edit->HasOption(qmSingleLine));
  Edit->SetText(L"two\r\nlines");
  EXPECT_EQ(Edit->GetText(), L"two lines");
  EXPECT_EQ(Edit->GetCaret(), 9);
  Edit->SetFocus();
  Pump();
  ASSERT_TRUE(Edit->Focused());
  // Enter accepts: the focus moves on as with Tab.
  Key(VK_RETURN);
  EXPECT_EQ(Edit->GetText(), L"two lines");
  EXPECT_TRUE(Next->Focused());
  // Esc takes the focus away; with qmNoUnfocus it stays.
  Key(VK_ESCAPE);
  EXPECT_FALSE(Next->Focused());
  Next->SetOptions(QmBit(qmSingleLine) | QmBit(qmNoUnfocus));
  Next->SetFocus();
  Pump();
  Key(VK_ESCAPE);
  Key(VK_RETURN);
  EXPECT_TRUE(Next->Focused());
  // With qmNoUnfocusOnAccept Enter is an exit.
  int Exits = 0;
  Edit->OnExit = [&](TObject*) { ++Exits; };
  Edit->SetOptions(QmBit(qmSingleLine) | QmBit(qmNoUnfocusOnAccept));
  Edit->SetFocus();
  Pump();
  Exits = 0;
  Key(VK_RETURN);
  EXPECT_EQ(Exits, 1);
  EXPECT_TRUE(Edit->Focused());
}

TEST(MemoWithoutFont, LaysOutNothingAndKeepsWorking) {
  const TFontCacheAcquireFont Saved = Glyphhold::AcquireFont;
  Glyphhold::AcquireFont = nullptr;
  {
    TForm Form(nullptr);
    Form.SetBounds(60, 60, 300, 200);
    auto* Memo = new TQuickCustomMemo(&Form);
    Memo->SetParent(&Form);
    Memo->SetBounds(0, 0, 200, 100);
    Memo->SetOptions(QmBit(qmWordBreak));
    Memo->GetHandle();
    Memo->SetText(L"no font\rat all");
    EXPECT_GE(Memo->GetLineHeight(), 1);
    for (WORD K : {WORD(VK_NEXT), WORD(VK_PRIOR), WORD(VK_DOWN), WORD(VK_END)}) Memo->PressKey(K, 0);
    Memo->Zoom(1, TPoint{3, 3});
    const TQFCharPos P = Memo->GetCharPos(3);
    EXPECT_EQ(P.Left, float(Memo->GetMargin().X));
    Form.Show();
    Form.Repaint();
    Pump();
    EXPECT_EQ(Memo->GetText(), L"no font\rat all");
  }
  Glyphhold::AcquireFont = Saved;
}
