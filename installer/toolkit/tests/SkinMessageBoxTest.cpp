#include "SkinMessageBox.h"

#include <atomic>
#include <thread>
#include <vector>

#include "ButtonElement.h"
#include "CaptionButton.h"
#include "TextElement.h"
#include "WidgetWindow.h"

namespace {

// A box that a lost message would leave open for ever is ended after a while,
// and the test fails instead of hanging.
bool watchdogFired = false;

void CALLBACK Watchdog(HWND box, UINT, UINT_PTR id, DWORD) {
  KillTimer(box, id);
  watchdogFired = true;
  PostMessageW(box, WM_KEYDOWN, VK_ESCAPE, 0);
}

class MessageBoxTest : public WidgetWindowTest {
 protected:
  void TearDown() override {
    EXPECT_FALSE(watchdogFired) << "a box had to be ended by the watchdog";
    watchdogFired = false;
    WidgetWindowTest::TearDown();
  }
};

// The box's buttons by position (1 rightmost), read from their places.
std::vector<Element*> Buttons(HWND box) {
  std::vector<Element*> found;
  for (Element* e = SkinWindow::FromWindow(box)->FirstElement(); e; e = e->NextSibling())
    if (dynamic_cast<ButtonElement*>(e)) found.push_back(e);
  std::sort(found.begin(), found.end(), [](Element* a, Element* b) { return a->Rect().x > b->Rect().x; });
  return found;
}

TextElement* MessageText(HWND box) {
  SkinWindow* skin = SkinWindow::FromWindow(box);
  for (Element* e = skin->FirstElement(); e; e = e->NextSibling())
    if (auto* text = dynamic_cast<TextElement*>(e); text && text != skin->TitleElement()) return text;
  return nullptr;
}

void ClickAt(HWND box, const Element* e) {
  const ElementRect r = e->Rect();
  const LPARAM at = MAKELPARAM(static_cast<int>(r.x + r.width / 2), static_cast<int>(r.y + r.height / 2));
  PostMessageW(box, WM_LBUTTONDOWN, MK_LBUTTON, at);
  PostMessageW(box, WM_LBUTTONUP, 0, at);
}

MessageBoxOptions Quiet(int set, std::function<void(HWND, int, int)> afterLayout) {
  MessageBoxOptions o;
  o.buttons = set;
  o.playSound = false;
  o.afterLayout = [after = std::move(afterLayout)](HWND box, int width, int height) {
    SetTimer(box, 0x7E57, 20000, Watchdog);
    if (after) after(box, width, height);
  };
  return o;
}

TEST_F(MessageBoxTest, EscTheCloseBoxAndEachButtonGiveTheirCodes) {
  const std::vector<std::vector<int>> codes = {{0}, {1, 0}, {4, 3, 2}, {1, 6, 5}, {6, 5}, {1, 3}};
  for (int set = 0; set <= 5; ++set) {
    EXPECT_EQ(ShowMessageBox(window, L"按 Esc", Quiet(set, [](HWND box, int, int) {
                PostMessageW(box, WM_KEYDOWN, VK_ESCAPE, 0);
              })),
              mrCancel)
        << set;
    EXPECT_EQ(ShowMessageBox(window, L"关闭", Quiet(set, [](HWND box, int, int) {
                for (const auto& b : SkinWindow::FromWindow(box)->CaptionButtons())
                  if (b->Kind() == cfClose) ClickAt(box, b.get());
              })),
              mrCancel)
        << set;
    for (size_t i = 0; i < codes[set].size(); ++i) {
      std::vector<Text> labels;
      MessageBoxOptions o = Quiet(set, [i](HWND box, int, int) {
        const auto buttons = Buttons(box);
        ASSERT_GT(buttons.size(), i);
        ClickAt(box, buttons[i]);
      });
      o.buttonTexts = &labels;
      EXPECT_EQ(ShowMessageBox(window, L"按钮", o), codes[set][i]) << set << " " << i;
      EXPECT_EQ(labels.size(), codes[set].size());
    }
  }
}

TEST_F(MessageBoxTest, TextsTitleFocusAndKeys) {
  std::vector<Text> labels = {L"好的"};
  MessageBoxOptions o = Quiet(1, [](HWND box, int, int) {
    wchar_t title[32] = {};
    GetWindowTextW(box, title, 32);
    EXPECT_STREQ(title, L"提示：");
    EXPECT_EQ(SkinWindow::FromWindow(box)->FocusElement()->GetText(), L"确认");
    EXPECT_EQ(Buttons(box).front()->GetText(), L"好的");
    // Enter presses the button with the focus.
    PostMessageW(box, WM_KEYDOWN, VK_RETURN, 0);
  });
  o.buttonTexts = &labels;
  o.defaultButton = 2;
  EXPECT_EQ(ShowMessageBox(window, L"默认按钮", o), mrConfirm);
  EXPECT_EQ(labels, (std::vector<Text>{L"好的", L"确认"}));
  // Alt+Y, the mnemonic of "是(&Y)".
  EXPECT_EQ(ShowMessageBox(window, L"助记键", Quiet(3, [](HWND box, int, int) {
              PostMessageW(box, WM_SYSCHAR, 'y', 0);
            })),
            mrYes);
}

TEST_F(MessageBoxTest, LayoutFollowsTheTextAndTheIcon) {
  RECT work{};
  SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
  struct Case {
    const wchar_t* text;
    UINT kind;
    bool wide;
    float textX, textY;
  } cases[] = {
      {L"一行", 0, false, 30, 47},
      {L"一行，带图标", MB_ICONWARNING, false, 85, 47},
      {L"第一行\n第二行\n第三行\n第四行\n第五行", 0, false, 30, 43},
      {L"这是一段很长的说明文字，它比消息框原来的文字区域宽得多，所以消息框会变宽", MB_ICONWARNING, true, 85, 47},
  };
  for (const auto& c : cases) {
    RECT r{};
    ElementRect text{};
    MessageBoxOptions o = Quiet(0, [&](HWND box, int width, int height) {
      GetWindowRect(box, &r);
      EXPECT_EQ(r.right - r.left, width);
      EXPECT_EQ(r.bottom - r.top, height);
      text = MessageText(box)->Rect();
      // The button follows the right edge.
      EXPECT_EQ(Buttons(box).front()->Rect().x, width - 75 - 8);
      PostMessageW(box, WM_CLOSE, 0, 0);
    });
    o.kind = c.kind;
    ShowMessageBox(window, c.text, o);
    const int width = r.right - r.left, height = r.bottom - r.top;
    EXPECT_EQ(width > 320, c.wide) << width;
    EXPECT_GE(height, 150);
    EXPECT_NEAR(r.left - work.left, (work.right - work.left - width) / 2, 1);
    EXPECT_NEAR(r.top - work.top, (work.bottom - work.top - height) / 2, 1);
    EXPECT_EQ(text.x, c.textX);
    EXPECT_EQ(text.y, c.textY);
    if (c.wide) {
      EXPECT_NEAR(text.width, width - 120 + 10, 1);
    }
  }
}

TEST_F(MessageBoxTest, OwnerInputIsHeldOffWhileItsTimersTick) {
  int ticks = 0, input = 0;
  HWND shown = nullptr;
  onMessage = [&](UINT m, WPARAM id, LPARAM) -> LRESULT {
    if (m == WM_TIMER && id == 77 && ++ticks == 5) {
      KillTimer(window, 77);
      PostMessageW(shown, WM_CLOSE, 0, 0);
    }
    if (m == WM_KEYDOWN || m == WM_CHAR || m == WM_LBUTTONDOWN || m == WM_LBUTTONUP) ++input;
    return -1;
  };
  EXPECT_EQ(ShowMessageBox(window, L"模态", Quiet(0, [&](HWND box, int, int) {
              shown = box;
              SetTimer(window, 77, 20, nullptr);
              PostMessageW(window, WM_KEYDOWN, 'A', 0);
              PostMessageW(window, WM_CHAR, 'a', 0);
              PostMessageW(window, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(50, 50));
              PostMessageW(window, WM_LBUTTONUP, 0, MAKELPARAM(50, 50));
            })),
            mrCancel);
  EXPECT_EQ(ticks, 5);
  EXPECT_EQ(input, 0);
  EXPECT_FALSE(IsWindow(shown));
}

TEST_F(MessageBoxTest, QuitEndsTheBoxAndReachesTheOuterLoop) {
  HWND shown = nullptr;
  EXPECT_EQ(ShowMessageBox(window, L"退出", Quiet(0, [&](HWND box, int, int) {
              shown = box;
              PostQuitMessage(9);
            })),
            mrCancel);
  EXPECT_FALSE(IsWindow(shown));
  EXPECT_EQ(TakeQuit(), 9);
}

TEST_F(MessageBoxTest, AButtonWhoseTagNamesSomethingElseChangesNothing) {
  // A tag only names a code for its own box: what its first part says is
  // never written to.
  int untouched = 12345;
  EXPECT_EQ(ShowMessageBox(window, L"标签", Quiet(4, [&](HWND box, int, int) {
              Element* yes = Buttons(box)[1];
              yes->SetSecondText(std::to_wstring(reinterpret_cast<uintptr_t>(&untouched)) + L"|5|2");
              ClickAt(box, yes);
              PostMessageW(box, WM_KEYDOWN, VK_ESCAPE, 0);
            })),
            mrCancel);
  EXPECT_EQ(untouched, 12345);
}

TEST_F(MessageBoxTest, AWorkerThreadShowsItsOwnBoxAndGetsTheAnswer) {
  // The box and its loop belong to the thread that asks for it; the owner's
  // thread goes on meanwhile and can answer it.
  std::atomic<HWND> shown{nullptr}, owner{nullptr};
  std::atomic<DWORD> boxThread{0};
  std::atomic<int> answer{-1};
  DWORD workerThread = 0;
  std::thread worker([&] {
    workerThread = GetCurrentThreadId();
    answer = ShowMessageBox(window, L"来自安装线程", Quiet(4, [&](HWND box, int, int) {
                              owner = GetWindow(box, GW_OWNER);
                              boxThread = GetWindowThreadProcessId(box, nullptr);
                              shown = box;
                            }));
  });
  int ticks = 0;
  onMessage = [&](UINT m, WPARAM id, LPARAM) -> LRESULT {
    ticks += m == WM_TIMER && id == 78;
    return -1;
  };
  SetTimer(window, 78, 20, nullptr);
  for (int i = 0; i < 1000 && !(shown && IsWindowVisible(shown)); ++i) Pump(10);
  EXPECT_TRUE(shown && IsWindowVisible(shown));
  const int ticksWithBoxUp = ticks;
  Pump(200);
  EXPECT_GE(ticks, ticksWithBoxUp + 3);  // the owner's thread is not held up by the box
  if (shown) PostMessageW(shown, WM_SYSCHAR, 'y', 0);  // "是(&Y)"
  for (int i = 0; i < 1000 && answer == -1; ++i) Pump(10);
  worker.join();
  KillTimer(window, 78);

  EXPECT_EQ(answer, mrYes);
  EXPECT_NE(workerThread, GetCurrentThreadId());
  EXPECT_EQ(boxThread, workerThread);
  EXPECT_EQ(owner, window);
  EXPECT_FALSE(IsWindow(shown));
}

TEST(MessageBoxIcon, StripOffsetByKind) {
  const std::pair<UINT, int> cases[] = {{MB_ICONERROR, 0}, {MB_ICONWARNING, 40}, {MB_ICONQUESTION, 80},
                                        {MB_ICONINFORMATION, 120}, {0x80, 160}, {0x50, 0}};
  for (const auto& [kind, x] : cases) EXPECT_EQ(MessageBoxIconOffset(kind), x) << kind;
}

}  // namespace
