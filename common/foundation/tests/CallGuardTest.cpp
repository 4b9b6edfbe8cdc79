#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <thread>
#include <vector>

#include "CallGuard.h"
#include "FpuControl.h"
#include "TestPaths.h"

namespace {

class CallGuardTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Lib = LoadFixture();
    ASSERT_NE(Lib, nullptr);
    WriteTo = ExportOf<int (*)(int*)>(Lib, "FixtureWriteTo");
    Divide = ExportOf<int (*)(int, int)>(Lib, "FixtureDivide");
    ChangeFpu = ExportOf<void (*)()>(Lib, "FixtureChangeFpu");
    ChangeFpuAndCrash = ExportOf<void (*)()>(Lib, "FixtureChangeFpuAndCrash");
    ASSERT_TRUE(WriteTo && Divide && ChangeFpu && ChangeFpuAndCrash);
  }
  void TearDown() override { FreeLibrary(Lib); }

  void ExpectDefaultFpu() {
    EXPECT_EQ(GetX87ControlWord(), DefaultX87ControlWord);
    EXPECT_EQ(GetMxcsr() & 0xFFC0, DefaultMxcsr);  // the low bits are sticky status flags
  }

  HMODULE Lib = nullptr;
  int (*WriteTo)(int*) = nullptr;
  int (*Divide)(int, int) = nullptr;
  void (*ChangeFpu)() = nullptr;
  void (*ChangeFpuAndCrash)() = nullptr;
};

}  // namespace

TEST_F(CallGuardTest, CatchesFaultsRaisedInsideForeignCode) {
  struct Case { const char* Name; std::function<void()> Call; uint32_t Code; };
  int result = 0;
  const Case cases[] = {
      {"access violation", [&] { result = WriteTo(reinterpret_cast<int*>(16)); }, 0xC0000005},
      {"division by zero", [&] { result = Divide(7, 0); }, 0xC0000094},
      {"fault after an FPU change", [&] { ChangeFpuAndCrash(); }, 0xC0000005},
  };
  for (const Case& c : cases) {
    TGuardFault fault{};
    EXPECT_FALSE(Guarded(c.Call, &fault)) << c.Name;
    EXPECT_EQ(fault.Code, c.Code) << c.Name;
    ExpectDefaultFpu();
  }
  TGuardFault fault{};
  Guarded([&] { WriteTo(reinterpret_cast<int*>(16)); }, &fault);
  EXPECT_EQ(fault.DataAddress, 16u);
  EXPECT_EQ(result, 0);  // no faulting call got to store a result
}

TEST_F(CallGuardTest, NormalCallsReturnAndTheFpuIsRestored) {
  int result = 0;
  EXPECT_TRUE(Guarded([&] { result = Divide(42, 6); }));
  EXPECT_EQ(result, 7);
  EXPECT_TRUE(Guarded([&] { ChangeFpu(); }));
  ExpectDefaultFpu();
}

TEST_F(CallGuardTest, NestsRepeatsAndWorksOnEveryThread) {
  bool innerCaught = false, outerOk = Guarded([&] {
    innerCaught = !Guarded([&] { Divide(1, 0); });
    WriteTo(reinterpret_cast<int*>(8));  // the outer guard catches this one
  });
  EXPECT_TRUE(innerCaught);
  EXPECT_FALSE(outerOk);
  int caught = 0;
  for (int i = 0; i < 200; ++i) caught += !Guarded([&] { WriteTo(reinterpret_cast<int*>(32)); });
  EXPECT_EQ(caught, 200);
  bool threadCaught = false;
  std::thread t([&] { threadCaught = !Guarded([&] { Divide(3, 0); }); });
  t.join();
  EXPECT_TRUE(threadCaught);
}

TEST_F(CallGuardTest, EndsCallsThatASoftwareExceptionLeavesUnhandled) {
  auto throwMsvc = ExportOf<void (*)()>(Lib, "FixtureThrowMsvc");
  auto raise = ExportOf<void (*)(DWORD)>(Lib, "FixtureRaise");
  ASSERT_TRUE(throwMsvc && raise);
  struct Case { const char* Name; std::function<void()> Call; uint32_t Code; };
  std::vector<Case> cases = {
      {"MSVC C++ throw", [&] { throwMsvc(); }, 0xE06D7363},
      {"other software exception", [&] { raise(0xE0564B01); }, 0xE0564B01},
      {"a throw of our own", [] { throw std::runtime_error("ours"); }, 0x20474343},
      {"after an FPU change", [&] { ChangeFpu(); throwMsvc(); }, 0xE06D7363},
  };
#ifdef _WIN64
  // i686 GCC code unwinds its throws by itself and ends the process when none
  // catches them; x86_64 GCC code raises them through the system's dispatch.
  auto throwCpp = ExportOf<void (*)()>(Lib, "FixtureThrowCpp");
  ASSERT_TRUE(throwCpp);
  cases.push_back({"GCC C++ throw", [&] { throwCpp(); }, 0x20474343});
#endif
  for (int round = 0; round < 50; ++round) {  // a stale frame record would show on a later round
    for (const Case& c : cases) {
      TGuardFault fault{};
      EXPECT_FALSE(Guarded(c.Call, &fault)) << c.Name;
      EXPECT_EQ(fault.Code, c.Code) << c.Name;
      ExpectDefaultFpu();
    }
  }
  EXPECT_FALSE(Guarded([&] { Divide(1, 0); }));  // the hardware path still works afterwards
  bool threadCaught = false;
  std::thread t([&] { threadCaught = !Guarded([&] { throwMsvc(); }); });
  t.join();
  EXPECT_TRUE(threadCaught);
}

TEST_F(CallGuardTest, ExceptionsTheForeignCodeHandlesStayItsOwn) {
  auto throwAndCatch = ExportOf<int (*)(int)>(Lib, "FixtureThrowAndCatch");
  auto throwMsvc = ExportOf<void (*)()>(Lib, "FixtureThrowMsvc");
  ASSERT_TRUE(throwAndCatch && throwMsvc);
  int result = 0;
  EXPECT_TRUE(Guarded([&] { result = throwAndCatch(6); }));
  EXPECT_EQ(result, 7);
  // A handler inside the call (here an inner guard) takes it before the outer guard sees it.
  bool innerCaught = false;
  EXPECT_TRUE(Guarded([&] {
    innerCaught = !Guarded([&] { throwMsvc(); });
    result = throwAndCatch(1);
  }));
  EXPECT_TRUE(innerCaught);
  EXPECT_EQ(result, 2);
}
