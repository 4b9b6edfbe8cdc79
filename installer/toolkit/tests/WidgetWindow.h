#pragma once
// One skinned window for a whole test suite (a window costs seconds to
// destroy under Wine), a message pump and the keyboard state.
#include <gtest/gtest.h>

#include <functional>

#include "SkinWindow.h"

class WidgetWindowTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite();
  static void TearDownTestSuite();
  void TearDown() override;

  // Runs what is queued for this thread, for at least ms milliseconds.
  static void Pump(int ms = 0);
  // Marks a key held (or released) in this thread's keyboard state.
  static void Hold(int key, bool down = true);
  static void Press(WPARAM key);
  static void Type(const Text& text);
  // Takes the thread's messages until a WM_QUIT, and gives its exit code;
  // -1 when there was none.
  static int TakeQuit();
  static LPARAM At(float x, float y) { return MAKELPARAM(static_cast<int>(x), static_cast<int>(y)); }

  static HWND window;
  static SkinWindow* skin;
  // Every message the window's hook sees goes here first; -1 lets it go on.
  static std::function<LRESULT(UINT, WPARAM, LPARAM)> onMessage;
};
