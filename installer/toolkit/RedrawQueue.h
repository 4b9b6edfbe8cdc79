#pragma once
// The redraw queue of a skinned window: turns redraw requests for window
// rectangles into compositions of the window's back buffer and, for a layered
// window, into one layered-window update per batch.
#include <cstddef>
#include <deque>

#include "SkinGeometry.h"

// What the queue draws into: the skinned window that owns it.
class RedrawTarget {
 public:
  // Composes the area into the back buffer; present also copies it to the
  // screen.
  virtual void RedrawArea(const ElementRect& area, bool present) = 0;
  virtual bool IsLayered() const = 0;
  virtual bool IsAttaching() const = 0;
  // Shows the whole back buffer as the layered window's picture.
  virtual void UpdateLayered() = 0;

 protected:
  ~RedrawTarget() = default;
};

// rmQueue: drawn after what waits already; rmNow: drawn and presented at once;
// rmFirst: drawn before everything that waits.
enum RedrawMode : int { rmQueue = 0, rmNow = 1, rmFirst = 2 };

class RedrawQueue {
 public:
  void Bind(RedrawTarget* target);
  // Forgets the target and every pending request.
  void Release();
  // Queues (or draws) the area by mode, then drains unless a drain runs: a
  // request made while the queue drains is picked up by that same drain.
  // After an rmNow with nothing waiting there is nothing left to drain.
  void Request(const ElementRect& area, int mode);
  bool IsIdle() const { return !FBusy; }
  void Drain();
  size_t PendingCount() const { return FRequests.size(); }

 private:
  struct Pending {
    ElementRect area;
    int mode;
  };
  RedrawTarget* FTarget = nullptr;
  std::deque<Pending> FRequests;
  bool FBusy = false;
};
