#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <thread>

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

TEST_F(CallGuardTest, OurOwnExceptionsStillPassThrough) {
  EXPECT_THROW(Guarded([] { throw std::runtime_error("ours"); }), std::runtime_error);
  EXPECT_FALSE(Guarded([&] { Divide(1, 0); }));  // the guard still works afterwards
}
