/*
 * Checks how a skinned window routes messages: to the hook, to an element's class handler, to its
 * event table, or nowhere. Probe elements record each delivery, and the tests read the records
 * back through Count and Last. A message goes in directly through DispatchElementMessage, by
 * SendMessageW, or through the queue, which moves only while Pump runs. Except for the
 * tracking-size case, which makes its own windows, each test calls Skinned first because the
 * probes are placed on that window.
 */
#include "MessageDispatch.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "ToolkitFixture.h"

using MessageDispatchTest = SkinnedWindowTest;

// Two pairs share WM_APP and a third has WM_APP + 1. Only the one registered first may fire, so
// the order of registration matters. The class handler runs as well, and its answer, not the
// callback's, becomes the result.
TEST_F(MessageDispatchTest, TheFirstMatchingPairOfTheEventTableAnswers) {
  Skinned(Options(0));
  ProbeElement& parent = Probe(0, 0, 100, 100);
  ProbeElement& child = ChildProbe(parent, {10, 10, 10, 10});
  std::vector<std::string> fired;
  Element *seenParent = nullptr, *seenElement = nullptr;
  child.RegisterEvent(WM_APP, [&](Element* p, Element* e, UINT, WPARAM, LPARAM) {
    fired.push_back("first");
    seenParent = p;
    seenElement = e;
  });
  child.RegisterEvent(WM_APP, [&](Element*, Element*, UINT, WPARAM, LPARAM) { fired.push_back("second"); });
  child.RegisterEvent(WM_APP + 1, [&](Element*, Element*, UINT, WPARAM, LPARAM) { fired.push_back("other"); });
  child.answers[WM_APP] = 7;
  EXPECT_EQ(DispatchElementMessage(&child, WM_APP, 0, 0), 7);  // the class handler's answer
  EXPECT_EQ(fired, (std::vector<std::string>{"first"}));
  EXPECT_EQ(seenParent, &parent);
  EXPECT_EQ(seenElement, &child);
  EXPECT_EQ(child.Count(WM_APP), 1);  // the class saw it first

  // Starts as a non-null pointer, so the null check below passes only if the callback really ran
  // and was handed no parent.
  Element* topParent = &child;
  parent.RegisterEvent(WM_APP, [&](Element* p, Element*, UINT, WPARAM, LPARAM) { topParent = p; });
  DispatchElementMessage(&parent, WM_APP, 0, 0);
  EXPECT_EQ(topParent, nullptr);  // a top-level element has no parent
  EXPECT_EQ(DispatchElementMessage(nullptr, WM_APP, 0, 0), 0);
}

TEST_F(MessageDispatchTest, ADoubleClickReachesTheElementAsAMarkedButtonDown) {
  Skinned(Options(0));
  ProbeElement& e = Probe(10, 10, 50, 50);
  int doubleClicks = 0, downs = 0;
  // Registered under the double-click message, yet the callback is handed WM_LBUTTONDOWN. The mark
  // in wParam is the only thing that tells it from a plain press.
  e.RegisterEvent(WM_LBUTTONDBLCLK, [&](Element*, Element*, UINT m, WPARAM w, LPARAM) {
    ++doubleClicks;
    EXPECT_EQ(m, static_cast<UINT>(WM_LBUTTONDOWN));
    EXPECT_EQ(w, kDoubleClickMark);
  });
  ProbeElement& other = Probe(100, 10, 50, 50);
  other.RegisterEvent(WM_LBUTTONDOWN, [&](Element*, Element*, UINT, WPARAM, LPARAM) { ++downs; });

  Click(20, 20);
  EXPECT_EQ(doubleClicks, 0);  // a plain press
  EXPECT_EQ(SendMessageW(window, WM_LBUTTONDBLCLK, MK_LBUTTON, At(20, 20)), 0);
  // Ends the press before the next check, so that no button stays down when the second double
  // click is sent.
  SendMessageW(window, WM_LBUTTONUP, 0, At(20, 20));
  EXPECT_EQ(doubleClicks, 1);
  EXPECT_EQ(e.Last(WM_LBUTTONDOWN).wParam, kDoubleClickMark);
  // Sent past the window, the raw message is not turned into a marked button-down, so the count
  // stays at 1.
  DispatchElementMessage(&e, WM_LBUTTONDBLCLK, 0, 0);  // never on a real 0x203
  EXPECT_EQ(doubleClicks, 1);

  // x = 110 lies inside the second probe, which starts at 100 and is 50 wide. Its pair is for
  // WM_LBUTTONDOWN and takes no notice of the mark.
  SendMessageW(window, WM_LBUTTONDBLCLK, MK_LBUTTON, At(110, 20));
  SendMessageW(window, WM_LBUTTONUP, 0, At(110, 20));
  EXPECT_EQ(downs, 1);  // a button-down pair also hears the double click
}

TEST_F(MessageDispatchTest, TimersReachOnlyLiveElements) {
  Skinned(Options(0));
  ProbeElement& e = Probe(0, 0, 10, 10);
  ProbeElement gone;
  ASSERT_TRUE(gone.Create(window, {20, 0, 10, 10}));
  // A timer's id is the address of its element. The window therefore has to check that an id names
  // a live element before using it as a pointer.
  const auto id = reinterpret_cast<UINT_PTR>(&e);
  SetTimer(window, id, 1, nullptr);
  SetTimer(window, reinterpret_cast<UINT_PTR>(&gone), 1, nullptr);
  SetTimer(window, 0x1234, 1, nullptr);  // names no element: must not be taken as one
  gone.Destroy();
  // Set again after Destroy, so that ticks carrying the address of a destroyed element do arrive.
  // The C++ object itself lives until the end of the test, which is why its count can still be
  // read.
  SetTimer(window, reinterpret_cast<UINT_PTR>(&gone), 1, nullptr);
  // Waits for two ticks, but gives up after 100 rounds so that a lost timer fails the test instead
  // of hanging it.
  for (int i = 0; i < 100 && e.Count(WM_TIMER) < 2; ++i) Pump(5);
  KillTimer(window, id);
  KillTimer(window, 0x1234);
  KillTimer(window, reinterpret_cast<UINT_PTR>(&gone));
  EXPECT_GE(e.Count(WM_TIMER), 2);
  EXPECT_EQ(e.Last(WM_TIMER).wParam, id);
  EXPECT_EQ(gone.Count(WM_TIMER), 0);
}

TEST_F(MessageDispatchTest, NoNonClientAreaAndNoNonClientPainting) {
  Skinned(Options(0));
  NCCALCSIZE_PARAMS params{};
  params.rgrc[0] = {100, 100, 700, 500};
  // The proposed window rectangle has to come back unchanged. What the handler leaves in rgrc[0]
  // becomes the client area, so an untouched rectangle means there is no frame.
  EXPECT_EQ(SendMessageW(window, WM_NCCALCSIZE, TRUE, reinterpret_cast<LPARAM>(&params)), 1);
  EXPECT_EQ(params.rgrc[0].left, 100);
  EXPECT_EQ(params.rgrc[0].right, 700);
  EXPECT_EQ(params.rgrc[0].bottom, 500);
  EXPECT_EQ(SendMessageW(window, WM_NCACTIVATE, FALSE, 0), 1);
  RECT client{}, frame{};
  GetClientRect(window, &client);
  GetWindowRect(window, &frame);
  // The client rectangle starts at 0, 0, so its right and bottom are sizes. The window rectangle
  // is in screen coordinates and has to be subtracted first.
  EXPECT_EQ(client.right, frame.right - frame.left);
  EXPECT_EQ(client.bottom, frame.bottom - frame.top);
}

TEST_F(MessageDispatchTest, MinimumTrackingSizeLeavesRoomForTheCaption) {
  struct Case {
    std::optional<int> flags;
    int width, height;
  };
  // Each button adds 28. Close alone gives 28 + 11 + 36 = 75, all three give 84 + 11 + 36 = 131,
  // and minimise without close lacks the 11 and gives 64. With no flags the least size is 21 x 20;
  // with some flag set the height is 38.
  const Case cases[] = {
      {0, 21, 20},
      {cfClose, 28 + 11 + 36, 38},
      {std::nullopt, 3 * 28 + 11 + 36, 38},  // icon, title, close, maximise, minimise
      {cfTitle | cfMinimize, 28 + 36, 38},
  };
  for (const auto& c : cases) {
    SkinWindow s;
    HWND w = MakeWindow();
    ASSERT_TRUE(s.AttachSkin(w, Options(c.flags)));
    MINMAXINFO info{};
    EXPECT_EQ(SendMessageW(w, WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&info)), 0);
    EXPECT_EQ(info.ptMinTrackSize.x, c.width);
    EXPECT_EQ(info.ptMinTrackSize.y, c.height);
    RECT work{};
    SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
    // The maximised window reaches past the work area: it starts 7 pixels above the top, and its
    // width is the right edge plus 14.
    EXPECT_EQ(info.ptMaxSize.x, work.right + 14);
    EXPECT_EQ(info.ptMaxPosition.y, work.top - 7);
    DestroyWindow(w);
  }
}

TEST_F(MessageDispatchTest, AWorkerThreadsMessagesArriveOnTheWindowsThread) {
  Skinned(Options(0));
  ProbeElement& e = Probe(0, 0, 10, 10);
  e.answers[WM_APP + 2] = 42;
  // Atomic because the loop below reads it while the worker may be writing. The plain variables
  // posted and sent are read only after the join.
  std::atomic<bool> done{false};
  bool posted = false;
  LRESULT sent = 0;
  std::thread worker([&] {
    posted = e.PostElementMessage(WM_APP + 1, 11, 22);
    sent = e.SendElementMessage(WM_APP + 2, 0, 0);  // waits for the window's thread
    done = true;
  });
  // The worker's send returns only once this thread has handled the message, so this thread must
  // pump before it joins. Joining first would leave each thread waiting for the other.
  for (int i = 0; i < 400 && !done; ++i) Pump(5);
  worker.join();
  Pump();
  EXPECT_TRUE(posted);
  EXPECT_EQ(sent, 42);
  const Delivery d = e.Last(WM_APP + 1);
  EXPECT_EQ(d.message, static_cast<UINT>(WM_APP + 1));
  EXPECT_EQ(d.wParam, 11u);
  EXPECT_EQ(d.lParam, 22);
  EXPECT_EQ(d.thread, GetCurrentThreadId());
  EXPECT_EQ(e.Last(WM_APP + 2).thread, GetCurrentThreadId());
}

TEST_F(MessageDispatchTest, PackedMessagesAreDeliveredOnceAndOnlyWhenTheyAreOurs) {
  Skinned(Options(0));
  ProbeElement& e = Probe(0, 0, 10, 10);
  ProbeElement gone;
  ASSERT_TRUE(gone.Create(window, {20, 0, 10, 10}));
  int stray = 0xAB;
  // The address is readable memory but was not packed by the toolkit. The message must be dropped
  // without delivery, and stray is checked afterwards to show that nobody wrote through the
  // pointer.
  PostMessageW(window, emPacked, reinterpret_cast<WPARAM>(&e), reinterpret_cast<LPARAM>(&stray));  // forged
  PostMessageW(window, emPacked, reinterpret_cast<WPARAM>(&e), 0);
  // Success means only that the message was queued. Whether the element still exists is decided
  // when the message arrives, and by then it has been destroyed.
  EXPECT_TRUE(gone.PostElementMessage(WM_APP + 3, 0, 0));
  gone.Destroy();  // before its message arrives
  EXPECT_TRUE(e.PostElementMessage(WM_APP + 4, 0, 0));
  Pump();
  EXPECT_EQ(e.Count(WM_APP + 4), 1);
  EXPECT_EQ(gone.Count(WM_APP + 3), 0);
  EXPECT_EQ(stray, 0xAB);
  ProbeElement never;
  EXPECT_FALSE(never.PostElementMessage(WM_APP, 0, 0));  // not created: no window to go through
  EXPECT_EQ(never.SendElementMessage(WM_APP, 0, 0), 0);
}

TEST_F(MessageDispatchTest, TheMessageHookSeesEverythingFirst) {
  Skinned(Options(0));
  // An answer of 5 ends the handling and becomes the result of SendMessageW. With -1 the message
  // goes on to the window's own handler, which the WM_NCCALCSIZE check below relies on.
  skin.OnMessage = [](HWND, UINT m, WPARAM, LPARAM) -> LRESULT { return m == WM_NCACTIVATE ? 5 : -1; };
  EXPECT_EQ(SendMessageW(window, WM_NCACTIVATE, TRUE, 0), 5);
  NCCALCSIZE_PARAMS params{};
  EXPECT_EQ(SendMessageW(window, WM_NCCALCSIZE, TRUE, reinterpret_cast<LPARAM>(&params)), 1);  // -1: not handled
}

TEST_F(MessageDispatchTest, RedrawAndMoveRequestsForNonElementsAreIgnored) {
  Skinned(Options(0));
  ProbeElement& e = Probe(0, 0, 10, 10);
  // Valid memory that is not an element. The window has to recognise its elements by something
  // other than whether the pointer can be read.
  int junk[4] = {};
  EXPECT_EQ(SendMessageW(window, emRedraw, rmNow, reinterpret_cast<LPARAM>(junk)), 0);
  EXPECT_EQ(SendMessageW(window, emMoved, reinterpret_cast<WPARAM>(junk), 1), 0);
  SendMessageW(window, emFocusGained, 0, reinterpret_cast<LPARAM>(junk));
  EXPECT_EQ(skin.FocusElement(), nullptr);
  // The same message with a real element takes effect, so the refusal above was due to the pointer
  // and not to the message.
  SendMessageW(window, emFocusGained, 0, reinterpret_cast<LPARAM>(&e));
  EXPECT_EQ(skin.FocusElement(), &e);
  EXPECT_EQ(e.Last(emFocusGained).message, static_cast<UINT>(emFocusGained));
}
