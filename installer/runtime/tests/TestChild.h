#pragma once
// A child process for the tests: the probe program beside the test program, or
// a copy of it. The destructor ends a child that is still running.
#include "ValueForms.h"

#include <windows.h>

struct TestChild {
  PROCESS_INFORMATION Info{};

  TestChild() = default;
  TestChild(const TestChild&) = delete;
  ~TestChild();

  bool Start(const Text& exe, const Text& arguments);
  // The exit code, or STILL_ACTIVE when it has not ended within `ms`.
  DWORD Wait(DWORD ms);
};

Text ProbePath();
// A name no other test run uses at the same time.
Text UniqueName(const Text& stem);
