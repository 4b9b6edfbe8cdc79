// One 50 ms timer shared by every instance that asks for refresh ticks. It runs
// on the thread that adds the first instance (the host's window thread), in its
// message loop, so ticks never meet the streaming thread's calls.
#pragma once

class TBaseDxivane;

class TQuickSharedTimer {
public:
  static void Add(TBaseDxivane* Instance);
  // After it returns no tick reaches Instance.
  static void Remove(TBaseDxivane* Instance);
};
