#include "RuntimeProcess.h"
#include "RuntimeFiles.h"
#include "TestChild.h"

#include <gtest/gtest.h>

#include <atomic>

using namespace rt;

TEST(RuntimeProcess, ProcessIdIsTheSystems) { EXPECT_EQ(CurrentProcessId(), GetCurrentProcessId()); }

TEST(RuntimeProcess, StartThreadRunsTheEntryAndKeepsTheHandleOnlyWhenAsked) {
  std::atomic<int> ran{0};
  HANDLE h = nullptr;
  ASSERT_TRUE(StartThread([&] { ran = 7; }, &h));
  ASSERT_NE(h, nullptr);
  EXPECT_EQ(WaitForSingleObject(h, 5000), WAIT_OBJECT_0);
  EXPECT_EQ(ran, 7);
  CloseHandle(h);

  HANDLE done = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  ASSERT_TRUE(StartThread([&] { ++ran; SetEvent(done); }));
  EXPECT_EQ(WaitForSingleObject(done, 5000), WAIT_OBJECT_0);
  EXPECT_EQ(ran, 8);
  CloseHandle(done);
}

TEST(RuntimeProcess, TerminateById) {
  TestChild child;
  ASSERT_TRUE(child.Start(ProbePath(), L"wait"));
  EXPECT_TRUE(TerminateProcessById(child.Info.dwProcessId));
  EXPECT_EQ(child.Wait(5000), 0u);
  EXPECT_FALSE(TerminateProcessById(child.Info.dwProcessId + 1000000));
}

TEST(RuntimeProcess, TerminateByWindowTitle) {
  const Text title = UniqueName(L"汉化探针_");
  TestChild child;
  ASSERT_TRUE(child.Start(ProbePath(), L"window " + title));
  for (int i = 0; i < 100 && !FindWindowW(nullptr, title.c_str()); ++i) Sleep(50);
  EXPECT_TRUE(TerminateProcessByName(title));
  EXPECT_EQ(child.Wait(5000), 0u);
}

// A copy under a name of its own, so that nothing else running can match.
TEST(RuntimeProcess, TerminateByExecutableNameIgnoringCase) {
  const Text name = UniqueName(L"rtprobe_") + L".exe";
  const Text copy = SpecialFolderPath(SpecialFolder::Temp) + name;
  ASSERT_TRUE(CopyFileW(ProbePath().c_str(), copy.c_str(), FALSE));
  {
    TestChild child;
    ASSERT_TRUE(child.Start(copy, L"wait"));
    Text upper = name;
    for (auto& ch : upper) ch = wchar_t(towupper(ch));
    EXPECT_TRUE(TerminateProcessByName(upper));
    EXPECT_EQ(child.Wait(5000), 0u);
  }
  EXPECT_FALSE(TerminateProcessByName(name));
  FileDelete(copy);
}

// Passed on as a 32-bit count, -1000 would sleep for seven weeks.
TEST(RuntimeProcess, SleepTreatsNegativeAsZero) {
  uint32_t t0 = TickCount();
  SleepMs(-1000);
  EXPECT_LT(TickCount() - t0, 5000u);
}
