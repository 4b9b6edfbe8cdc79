#pragma once
// What the window tests share: a toolkit window with a skin, a message
// pump, and an element that records what reaches it.
#include <gtest/gtest.h>

#include <map>
#include <vector>

#include "Element.h"
#include "ImportHook.h"
#include "SkinWindow.h"
#include "TestSupport.h"
#include "ToolkitSetup.h"

struct Delivery {
  UINT message;
  WPARAM wParam;
  LPARAM lParam;
  DWORD thread;
};

// Paints itself in one colour and answers -1 to everything unless told
// otherwise.
class ProbeElement : public Element {
 public:
  ~ProbeElement() override { Destroy(); }
  ARGB colour = 0xFF336699;
  std::map<UINT, LRESULT> answers;
  std::vector<Delivery> log;
  int Count(UINT message) const;
  Delivery Last(UINT message) const;
  void SetColour(ARGB c) {
    colour = c;
    Repaint();
  }

 protected:
  LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) override;
};

class SkinnedWindowTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;
  // A hidden window of the toolkit's class at (100, 100).
  HWND MakeWindow(int width = 600, int height = 400, DWORD style = WS_OVERLAPPEDWINDOW,
                  const wchar_t* title = L"Loomwave 测试");
  // MakeWindow with a skin on a white background.
  HWND Skinned(SkinOptions options = {}, int width = 600, int height = 400, DWORD style = WS_OVERLAPPEDWINDOW);
  ProbeElement& Probe(float x, float y, float w, float h, ElementOptions options = {});
  // A child of the parent, drawn in green.
  ProbeElement& ChildProbe(ProbeElement& parent, const ElementRect& rect);
  // Runs what is queued for this thread, for at least ms milliseconds.
  static void Pump(int ms = 0);
  // A pixel of the composed back buffer (premultiplied ARGB).
  uint32_t Pixel(int x, int y) const;
  static LPARAM At(int x, int y) { return MAKELPARAM(x, y); }
  void Click(int x, int y, WPARAM extra = 0);

  SkinWindow skin;
  HWND window = nullptr;
  std::vector<std::unique_ptr<ProbeElement>> probes;
};

using vxtest::PumpMessages;

// Records the window timers that the program sets while it lives.
class TimerRecorder {
 public:
  TimerRecorder();
  ~TimerRecorder();
  // The intervals asked for the element's id, in order.
  static std::vector<UINT> For(const void* element);
  static void Clear();

 private:
  ImportHook FHook;
};

constexpr uint32_t kWhite = 0xFFFFFFFF;

inline SkinOptions Options(std::optional<int> captionFlags, uint32_t colour = 0xFFFFFF, int alpha = -1) {
  SkinOptions o;
  o.captionFlags = captionFlags;
  o.colour = colour;
  o.alpha = alpha;
  return o;
}

inline ElementOptions WithId(int id) {
  ElementOptions o;
  o.id = id;
  return o;
}
