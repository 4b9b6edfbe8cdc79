#include "RuntimeError.h"
#include "TestChild.h"

#include <gtest/gtest.h>

using namespace rt;

namespace {

struct Search {
  DWORD pid;
  HWND box;
};

BOOL CALLBACK findBox(HWND w, LPARAM lp) {
  auto s = reinterpret_cast<Search*>(lp);
  DWORD pid = 0;
  GetWindowThreadProcessId(w, &pid);
  wchar_t cls[16] = {};
  GetClassNameW(w, cls, 16);
  if (pid != s->pid || Text(cls) != L"#32770" || !IsWindowVisible(w)) return TRUE;
  s->box = w;
  return FALSE;
}

}  // namespace

// End to end: the system box shows the code and the table text, and closing
// it ends the process with exit code -1.
TEST(RuntimeFatalBox, ShowsTheErrorThenExitsMinusOne) {
  TestChild child;
  ASSERT_TRUE(child.Start(ProbePath(), L"fatal 4"));
  Search s{child.Info.dwProcessId, nullptr};
  for (int i = 0; i < 200 && !s.box; ++i) {
    EnumWindows(findBox, reinterpret_cast<LPARAM>(&s));
    if (!s.box) Sleep(25);
  }
  ASSERT_NE(s.box, nullptr) << "no message box";
  wchar_t text[512] = {};
  GetDlgItemTextW(s.box, 0xFFFF, text, 512);
  EXPECT_EQ(Text(text), FatalErrorMessage(4, L"数组成员引用下标必须大于等于1"));
  EXPECT_EQ(child.Wait(300), STILL_ACTIVE) << "ended before the box was closed";
  PostMessageW(s.box, WM_COMMAND, IDOK, 0);
  EXPECT_EQ(child.Wait(10000), DWORD(-1));
}
