#include "RedrawQueue.h"

void RedrawQueue::Bind(RedrawTarget* target) { FTarget = target; }

void RedrawQueue::Release() {
  FTarget = nullptr;
  FRequests.clear();
  FBusy = false;
}

void RedrawQueue::Request(const ElementRect& area, int mode) {
  if (!FTarget) return;
  switch (mode) {
    case rmQueue: FRequests.push_back({area, mode}); break;
    case rmNow:
      FTarget->RedrawArea(area, true);
      // Presented already: an empty drain would only show the same picture again.
      if (FRequests.empty()) return;
      break;
    case rmFirst: FRequests.push_front({area, mode}); break;
    default: break;
  }
  if (!FBusy) Drain();
}

void RedrawQueue::Drain() {
  if (FBusy || !FTarget) return;
  FBusy = true;
  // A layered window shows nothing until its whole picture is handed over, so
  // the batch is composed first and presented once.
  const bool present = !FTarget->IsLayered();
  while (!FRequests.empty()) {
    // Taken off before drawing: the drawing may queue a request at the front.
    const Pending next = FRequests.front();
    FRequests.pop_front();
    FTarget->RedrawArea(next.area, present);
    if (!FTarget) return;  // released from inside the drawing
  }
  if (!present && !FTarget->IsAttaching()) FTarget->UpdateLayered();
  FBusy = false;
}
