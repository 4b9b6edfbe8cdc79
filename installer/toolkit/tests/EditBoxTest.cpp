#include "EditBox.h"

#include <memory>
#include <vector>

#include "PopupMenu.h"
#include "PopupMenuItem.h"
#include "RuntimeClipboard.h"
#include "WidgetWindow.h"

namespace {

struct Key {
  WPARAM key;
  bool ctrl = false, shift = false;
};
Key Ctrl(WPARAM k) { return {k, true, false}; }
Key Shift(WPARAM k) { return {k, false, true}; }

class EditBoxTest : public WidgetWindowTest {
 protected:
  EditBox& Box(const Text& text, bool multiLine = false, int mode = imFree, float height = 24) {
    boxes.push_back(std::make_unique<EditBox>());
    EditBoxOptions o;
    o.text = text;
    o.multiLine = multiLine;
    o.mode = mode;
    EditBox& box = *boxes.back();
    EXPECT_NE(box.Create(window, 20, 20, 300, height, o), nullptr);
    skin->SetFocusElement(&box);
    return box;
  }
  void Keys(const std::vector<Key>& keys) {
    for (const Key& k : keys) {
      Hold(VK_CONTROL, k.ctrl);
      Hold(VK_SHIFT, k.shift);
      Press(k.key);
    }
    Hold(VK_CONTROL, false);
    Hold(VK_SHIFT, false);
  }
  // Right-clicks the box; what the menu showed is kept and the menu closed
  // (or first handed the key).
  std::vector<int> ContextMenu(EditBox& box, WPARAM key = 0) {
    std::vector<int> shown;
    PopupMenu& menu = EditContextMenu();
    menu.OnCreated = [&](HWND menuWindow, bool) {
      for (Element* e = SkinWindow::FromWindow(menuWindow)->FirstElement(); e; e = e->NextSibling())
        shown.push_back(e->Disabled() ? -1 : 0);
      if (key) PostMessageW(menuWindow, WM_KEYDOWN, key, 0);
      else PostMessageW(menuWindow, WM_CLOSE, 0, 0);
    };
    // The menu makes what lies under the cursor its owner's focus element.
    const ElementRect r = box.Rect();
    POINT p{static_cast<int>(r.x) + 5, static_cast<int>(r.y) + 5};
    ClientToScreen(window, &p);
    SetCursorPos(p.x, p.y);
    SendMessageW(window, WM_RBUTTONUP, 0, At(r.x + 5, r.y + 5));
    menu.OnCreated = nullptr;
    return shown;
  }
  void TearDown() override {
    boxes.clear();
    EditBox::CompositionResult = nullptr;
    WidgetWindowTest::TearDown();
  }
  std::vector<std::unique_ptr<EditBox>> boxes;
};

TEST_F(EditBoxTest, EachModeTakesItsOwnCharacters) {
  struct Case {
    int mode;
    const wchar_t *typed, *text;
  };
  const Case cases[] = {
      {imFree, L"a-1.5/. x", L"a-1.5/. x"}, {imPassword, L"pw 1", L"pw 1"}, {imInteger, L"12a-.3", L"12-3"},
      {imDecimal, L"1.2.3-/a", L"1.23-/"},  {imReadOnly, L"abc", L""},
  };
  for (const auto& c : cases) {
    EditBox& box = Box(L"", false, c.mode);
    Type(c.typed);
    EXPECT_EQ(box.EditText(), c.text) << c.mode;
  }
}

TEST_F(EditBoxTest, KeysEditAndMoveAsTheModeAllows) {
  struct Case {
    const char* name;
    bool multiLine;
    int mode;
    const wchar_t* text;
    std::vector<Key> keys;
    const wchar_t* result;
    EditPosition caret;
  };
  const Case cases[] = {
      {"backspace", true, imFree, L"abc\r\ndef", {{VK_END}, {VK_BACK}}, L"ab\r\ndef", {1, 2}},
      {"delete with nothing selected", false, imFree, L"abc", {{VK_DELETE}}, L"abc", {1, 0}},
      {"shift extends", false, imFree, L"abc", {Shift(VK_RIGHT), Shift(VK_RIGHT), {VK_DELETE}}, L"c", {1, 0}},
      {"right crosses the break", true, imFree, L"ab\r\ncd", {{VK_END}, {VK_RIGHT}, {VK_RIGHT}}, L"ab\r\ncd", {2, 1}},
      {"left crosses back", true, imFree, L"ab\r\ncd", {{VK_DOWN}, {VK_LEFT}}, L"ab\r\ncd", {1, 2}},
      {"backspace joins lines", true, imFree, L"ab\r\ncd", {{VK_DOWN}, {VK_HOME}, {VK_BACK}}, L"abcd", {1, 2}},
      {"enter breaks the line", true, imFree, L"ab", {{VK_END}, {VK_RETURN}}, L"ab\r\n", {2, 0}},
      {"enter in one line", false, imFree, L"ab", {{VK_END}, {VK_RETURN}}, L"ab", {1, 2}},
      {"up keeps a column the line has", true, imFree, L"a\r\nlong", {{VK_DOWN}, {VK_END}, {VK_UP}}, L"a\r\nlong",
       {1, 1}},
      {"select all then delete", false, imFree, L"abc", {Ctrl('A'), {VK_BACK}}, L"", {1, 0}},
      {"cut", false, imFree, L"abc", {Shift(VK_RIGHT), Ctrl('X')}, L"bc", {1, 0}},
      {"read-only refuses editing", true, imReadOnly, L"ab\r\ncd",
       {{VK_END}, {VK_BACK}, {VK_DELETE}, {VK_RETURN}, Shift(VK_HOME), Ctrl('X'), Ctrl('V')}, L"ab\r\ncd", {1, 0}},
      {"password takes no shortcut", false, imPassword, L"pw", {Ctrl('A'), {VK_BACK}}, L"pw", {1, 0}},
      {"password deletes", false, imPassword, L"pw", {{VK_END}, {VK_BACK}}, L"p", {1, 1}},
  };
  rt::SetClipboardText(L"粘贴");
  for (const auto& c : cases) {
    EditBox& box = Box(c.text, c.multiLine, c.mode, c.multiLine ? 80.0f : 24.0f);
    Keys(c.keys);
    EXPECT_EQ(box.EditText(), c.result) << c.name;
    EXPECT_EQ(box.Caret(), c.caret) << c.name;
  }
  EXPECT_EQ(Box(L"ab").KeyDown(VK_RETURN, 0), -1);  // one line: the window's Enter
}

TEST_F(EditBoxTest, ReadOnlyCopiesAndSelectsButTakesNothingIn) {
  EditBox& box = Box(L"只读文本", false, imReadOnly);
  rt::SetClipboardText(L"别处");
  Keys({Ctrl('A')});
  EXPECT_TRUE(box.HasSelection());
  Keys({Ctrl('C')});
  EXPECT_EQ(rt::ClipboardText(), L"只读文本");
  Type(L"x");
  EXPECT_EQ(box.EditText(), L"只读文本");
  // Its menu offers copy and select all only, even with text to paste.
  EXPECT_EQ(ContextMenu(box), (std::vector<int>{-1, 0, -1, 0, 0}));
}

TEST_F(EditBoxTest, MenuEntriesFollowSelectionAndClipboard) {
  EditBox& empty = Box(L"");
  rt::SetClipboardText(L"");
  EXPECT_EQ(ContextMenu(empty), (std::vector<int>{-1, -1, -1, 0, -1}));
  EditBox& box = Box(L"文本");
  rt::SetClipboardText(L"x");
  EXPECT_EQ(ContextMenu(box), (std::vector<int>{-1, -1, 0, 0, 0}));
  Keys({Ctrl('A')});
  EXPECT_EQ(ContextMenu(box), (std::vector<int>{0, 0, 0, 0, 0}));
  // The entries' texts, in their order.
  const PopupMenu& menu = EditContextMenu();
  const Text texts[] = {L"剪切(&T)", L"复制(&C)", L"粘贴(&P)", L"", L"全部选择(&A)"};
  for (int i = 0; i < 5; ++i) EXPECT_EQ(menu.EntryText(i + 1), texts[i]);
}

TEST_F(EditBoxTest, ClipboardRoundTripThroughTheMenuAndTheKeys) {
  EditBox& from = Box(L"C:\\Loomwave 12");
  rt::SetClipboardText(L"");
  Keys({Ctrl('A')});
  ContextMenu(from, 'C');  // "复制(&C)" by its mnemonic
  EXPECT_EQ(rt::ClipboardText(), L"C:\\Loomwave 12");
  EditBox& to = Box(L"路径：");
  Keys({{VK_END}, Ctrl('V')});
  EXPECT_EQ(to.EditText(), L"路径：C:\\Loomwave 12");
  // A pasted line break stays out of a one-line box.
  rt::SetClipboardText(L"a\r\nb");
  Keys({Ctrl('V')});
  EXPECT_EQ(to.EditText(), L"路径：C:\\Loomwave 12ab");
}

TEST_F(EditBoxTest, PasswordShowsMasksAndOffersNoMenuOrWord) {
  EditBox& box = Box(L"secret word", false, imPassword);
  EXPECT_EQ(box.Buffer().LineText(1, true), L"***********");
  EXPECT_TRUE(ContextMenu(box).empty());
  const ElementRect r = box.Rect();
  SendMessageW(window, WM_LBUTTONDOWN, kDoubleClickMark, At(r.x + 10, r.y + 10));
  SendMessageW(window, WM_LBUTTONUP, 0, At(r.x + 10, r.y + 10));
  EXPECT_FALSE(box.HasSelection());
}

TEST_F(EditBoxTest, DoubleClickSelectsTheWord) {
  EditBox& box = Box(L"abc defgh");
  const ElementRect r = box.Rect();
  SendMessageW(window, WM_LBUTTONDOWN, kDoubleClickMark, At(r.x + 4, r.y + 10));
  SendMessageW(window, WM_LBUTTONUP, 0, At(r.x + 4, r.y + 10));
  EXPECT_EQ(box.SelectedText(), L"abc");
}

TEST_F(EditBoxTest, LosingTheFocusCollapsesTheSelectionOntoTheCaret) {
  EditBox& box = Box(L"abcdef");
  Keys({{VK_END}, Shift(VK_LEFT), Shift(VK_LEFT)});
  EXPECT_EQ(box.SelectedText(), L"ef");
  skin->SetFocusElement(nullptr);
  EXPECT_FALSE(box.HasSelection());
  EXPECT_EQ(box.Caret(), (EditPosition{1, 4}));
}

TEST_F(EditBoxTest, CompositionResultGoesInOnceAndWholeCharacters) {
  EditBox& box = Box(L"");
  EditBox::CompositionResult = [](HWND) { return Text(L"中文ab\xD83C\xDFB5"); };
  SendMessageW(window, WM_IME_COMPOSITION, 0, GCS_RESULTSTR);
  Type(L"ab");  // what the system types again after the composition
  EXPECT_EQ(box.EditText(), L"中文ab\xD83C\xDFB5");
  Type(L"c");
  Keys({{VK_BACK}, {VK_BACK}});  // the pair goes as one character
  EXPECT_EQ(box.EditText(), L"中文ab");
  Keys({{VK_LEFT}});
  EXPECT_EQ(box.Caret(), (EditPosition{1, 3}));
}

TEST_F(EditBoxTest, SetTextToTheEndAndTheChangeHandler) {
  EditBox& box = Box(L"");
  int changes = 0;
  box.OnChange = [&](Element* parent, Element* e) {
    EXPECT_EQ(parent, nullptr);
    EXPECT_EQ(e, &box);
    ++changes;
  };
  box.SetEditText(L"C:\\Program Files\\Loomwave", true);
  EXPECT_EQ(box.Caret(), (EditPosition{1, 25}));
  Type(L"x");
  EXPECT_EQ(changes, 2);
  wchar_t small[5];
  EXPECT_EQ(DispatchElementMessage(&box, WM_GETTEXT, 5, reinterpret_cast<LPARAM>(small)), 4);
  EXPECT_STREQ(small, L"C:\\P");
}

TEST_F(EditBoxTest, MultiLineScrollsWithTheWheelAndItsBar) {
  Text text;
  for (int i = 0; i < 30; ++i) text += L"第" + std::to_wstring(i) + L"行\r\n";
  EditBox& box = Box(text, true, imFree, 100);
  ASSERT_NE(box.VerticalBar(), nullptr);
  EXPECT_GT(box.VerticalBar()->Maximum(), 0);
  SendMessageW(window, WM_MOUSEWHEEL, MAKEWPARAM(0, static_cast<WORD>(-WHEEL_DELTA)), 0);
  EXPECT_EQ(box.VerticalOffset(), 3 * box.Buffer().LineHeight());
  EXPECT_EQ(box.VerticalBar()->Position(), box.VerticalOffset());
  for (int i = 0; i < 40; ++i) Press(VK_DOWN);  // the caret drags the view along
  EXPECT_EQ(box.VerticalOffset(), box.VerticalBar()->Maximum());
}

}  // namespace
