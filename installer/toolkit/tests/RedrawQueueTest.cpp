/*
 * Tests the order in which redraw requests are carried out and when the result is presented.
 * Recorder stands in for the window and writes each call down as text, so one comparison covers
 * both order and presentation. A request made from outside drains the queue before it returns; to
 * see requests wait, a test issues them from onRedraw, while a drain is running.
 */
#include "RedrawQueue.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

// Records what the queue asks of its window; a rectangle is named by its x.
class Recorder : public RedrawTarget {
 public:
  bool layered = false;
  bool attaching = false;
  std::vector<std::string> calls;
  // Called in the middle of a draw, so a test can make requests or release the queue while it is
  // busy.
  std::function<void(float x)> onRedraw;

  void RedrawArea(const ElementRect& area, bool present) override {
    calls.push_back("draw " + std::to_string(static_cast<int>(area.x)) + (present ? " present" : ""));
    if (onRedraw) {
      // Runs a copy, so the callback may replace or clear onRedraw without destroying itself while
      // it runs.
      auto f = onRedraw;
      f(area.x);
    }
  }
  bool IsLayered() const override { return layered; }
  bool IsAttaching() const override { return attaching; }
  void UpdateLayered() override { calls.push_back("layered"); }
};

ElementRect At(float x) { return {x, 0, 10, 10}; }

}  // namespace

TEST(RedrawQueue, EachRequestFromOutsideIsDrawnAndPresentedAtOnce) {
  Recorder window;
  RedrawQueue queue;
  queue.Bind(&window);
  queue.Request(At(1), rmQueue);
  queue.Request(At(2), rmFirst);
  queue.Request(At(3), rmNow);
  queue.Request(At(4), 7);  // unknown mode: nothing
  EXPECT_EQ(window.calls, (std::vector<std::string>{"draw 1 present", "draw 2 present", "draw 3 present"}));
  EXPECT_TRUE(queue.IsIdle());
  EXPECT_EQ(queue.PendingCount(), 0u);
}

// Area 1 is being drawn when four more requests come in. 30 is drawn inside its own call, 20 goes
// ahead of the waiting 10 and 11, and those two keep their order.
TEST(RedrawQueue, RequestsMadeWhileDrainingAreOrderedByMode) {
  Recorder window;
  RedrawQueue queue;
  queue.Bind(&window);
  bool busySeen = false;
  window.onRedraw = [&](float x) {
    if (x != 1) return;
    busySeen = !queue.IsIdle();
    queue.Request(At(10), rmQueue);
    queue.Request(At(11), rmQueue);
    queue.Request(At(20), rmFirst);  // before everything that waits
    queue.Request(At(30), rmNow);    // at once, though 10, 11 and 20 wait
  };
  queue.Request(At(1), rmQueue);
  EXPECT_TRUE(busySeen);
  EXPECT_EQ(window.calls, (std::vector<std::string>{"draw 1 present", "draw 30 present", "draw 20 present",
                                                    "draw 10 present", "draw 11 present"}));
  EXPECT_TRUE(queue.IsIdle());
}

TEST(RedrawQueue, LayeredWindowPresentsOncePerBatch) {
  Recorder window;
  window.layered = true;
  RedrawQueue queue;
  queue.Bind(&window);
  window.onRedraw = [&](float x) {
    // Only area 1 adds requests; without this check each draw would add more and the drain would
    // never end.
    if (x == 1)
      for (int i = 2; i <= 4; ++i) queue.Request(At(static_cast<float>(i)), rmQueue);
  };
  queue.Request(At(1), rmQueue);
  // The draws themselves do not present. One layered update after the last of the four covers the
  // whole batch.
  EXPECT_EQ(window.calls, (std::vector<std::string>{"draw 1", "draw 2", "draw 3", "draw 4", "layered"}));
  window.calls.clear();
  window.onRedraw = nullptr;
  queue.Request(At(5), rmNow);  // presents by itself, nothing left for a batch
  EXPECT_EQ(window.calls, (std::vector<std::string>{"draw 5 present"}));
}

TEST(RedrawQueue, EmptyLayeredDrainStillUpdatesButNotWhileAttaching) {
  Recorder window;
  window.layered = true;
  RedrawQueue queue;
  queue.Bind(&window);
  // With nothing waiting, a drain still brings a layered window up to date.
  queue.Drain();
  EXPECT_EQ(window.calls, (std::vector<std::string>{"layered"}));
  window.calls.clear();
  window.attaching = true;
  // While the skin is being attached the area is drawn, but the layered update that would normally
  // close the batch is left out.
  queue.Request(At(5), rmQueue);
  EXPECT_EQ(window.calls, (std::vector<std::string>{"draw 5"}));
}

TEST(RedrawQueue, ReleaseDropsWhatWaitsEvenFromInsideADrain) {
  Recorder window;
  RedrawQueue queue;
  queue.Bind(&window);
  window.onRedraw = [&](float x) {
    if (x != 1) return;
    queue.Request(At(2), rmQueue);
    // Releases the queue from inside its own drain. Area 2 must be dropped, and the drain must end
    // cleanly and leave the queue idle.
    queue.Release();
  };
  queue.Request(At(1), rmQueue);
  EXPECT_EQ(window.calls, (std::vector<std::string>{"draw 1 present"}));
  EXPECT_TRUE(queue.IsIdle());
  EXPECT_EQ(queue.PendingCount(), 0u);
  queue.Request(At(3), rmNow);  // unbound: nothing
  EXPECT_EQ(window.calls.size(), 1u);
}
