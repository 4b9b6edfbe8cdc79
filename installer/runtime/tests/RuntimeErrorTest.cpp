#include "RuntimeError.h"

#include <gtest/gtest.h>

using namespace rt;

namespace {
struct Reported {
  int code;
  Text message;
};

// Records the report and throws it, so that the test goes on instead of the
// process ending.
struct CatchingSink {
  CatchingSink() { SetFatalSink([](int code, const Text& m) { throw Reported{code, m}; }); }
  ~CatchingSink() { SetFatalSink(nullptr); }
};
}  // namespace

TEST(RuntimeError, BoxTextHoldsCodeAndMessage) {
  EXPECT_EQ(FatalErrorMessage(9, RuntimeErrorText(9)),
            L"运行时出错!\r\n\r\n错误代码：9\r\n\r\n"
            L"错误信息：“多项选择”命令的索引值参数小于零或超出了所提供参数表范围\r\n");
  EXPECT_EQ(RuntimeErrorText(1), L"数组成员引用下标超出定义范围");
  EXPECT_EQ(RuntimeErrorText(11), L"所提供参数的数据类型不符合要求");
  EXPECT_EQ(RuntimeErrorText(0), L"");
  EXPECT_EQ(RuntimeErrorText(12), L"");
}

TEST(RuntimeError, ReportGoesToTheSink) {
  CatchingSink sink;
  try {
    RaiseRuntimeError(5);
  } catch (const Reported& r) {
    EXPECT_EQ(r.code, 5);
    EXPECT_EQ(r.message, FatalErrorMessage(5, L"数据或数组类型不匹配"));
    return;
  }
  FAIL() << "no report";
}

#ifndef _WIN32
// Under Windows the system's box and the exit code are checked end to end with a
// child process (RuntimeFatalBoxTest).
TEST(RuntimeErrorDeathTest, ProcessEndsWithMinusOneAfterTheReport) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        SetFatalSink([](int, const Text&) {});
        FatalError(2, RuntimeErrorText(2));
      },
      testing::ExitedWithCode(255), "");
}
#endif
