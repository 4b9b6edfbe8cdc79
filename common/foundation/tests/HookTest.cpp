#include <gtest/gtest.h>

#include "ApiHook.h"
#include "DllHooks.h"
#include "TestPaths.h"

namespace {

int WINAPI FakeBeep(UINT) { return 0; }

class HookTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Lib = LoadFixture();
    ASSERT_NE(Lib, nullptr);
    ShowBoxes = ExportOf<int (*)()>(Lib, "FixtureShowBoxes");
    SetMode = ExportOf<UINT (*)(UINT)>(Lib, "FixtureSetErrorMode");
    ASSERT_TRUE(ShowBoxes && SetMode);
  }
  void TearDown() override {
    UnhookPluginMessageBoxes();
    FreeLibrary(Lib);
  }

  // What the fixture's import slot of that function holds now.
  void* SlotValue(const char* Library, const char* Function) {
    TApiHook probe(Library, Function, Lib);
    return probe.GetSlot() ? *probe.GetSlot() : nullptr;
  }

  HMODULE Lib = nullptr;
  int (*ShowBoxes)() = nullptr;
  UINT (*SetMode)(UINT) = nullptr;
};

}  // namespace

TEST_F(HookTest, FindsTheImportSlotOfAFunctionTheModuleCalls) {
  TApiHook hook("USER32.dll", "MessageBoxW", Lib);  // letter case of the library does not matter
  ASSERT_NE(hook.GetSlot(), nullptr);
  EXPECT_EQ(*hook.GetSlot(), hook.GetTarget());
}

TEST_F(HookTest, SilencesMessageBoxesAndErrorModeAndIsRemovedAgain) {
  HMODULE user = GetModuleHandleW(L"user32.dll");
  void* realA = reinterpret_cast<void*>(GetProcAddress(user, "MessageBoxA"));
  void* realW = reinterpret_cast<void*>(GetProcAddress(user, "MessageBoxW"));
  ASSERT_EQ(SlotValue("User32.dll", "MessageBoxA"), realA);
  ASSERT_EQ(SlotValue("User32.dll", "MessageBoxW"), realW);
  HookPluginMessageBoxes(Lib, true);
  // Only call the fixture when neither slot holds the real function: otherwise it would show a box.
  ASSERT_EQ(SlotValue("User32.dll", "MessageBoxA"), nullptr) << "MessageBoxA is not hooked";
  ASSERT_EQ(SlotValue("User32.dll", "MessageBoxW"), nullptr) << "MessageBoxW is not hooked";
  EXPECT_EQ(ShowBoxes(), 0);
  UINT before = GetErrorMode();
  EXPECT_EQ(SetMode(before ^ SEM_NOALIGNMENTFAULTEXCEPT), 0u);
  EXPECT_EQ(GetErrorMode(), before);

  UnhookPluginMessageBoxes();
  EXPECT_EQ(SlotValue("User32.dll", "MessageBoxA"), realA);
  EXPECT_EQ(SlotValue("User32.dll", "MessageBoxW"), realW);
  EXPECT_EQ(SetMode(before), before);  // SetErrorMode is the real one again
}

TEST_F(HookTest, AFunctionTheModuleDoesNotImportCannotBeHooked) {
  for (auto [lib, fn] : {std::pair{"User32.dll", "MessageBeep"}, std::pair{"NoSuch.dll", "Nothing"},
                         std::pair{"Kernel32.dll", "NoSuchFunction"}}) {
    TApiHook hook(lib, fn, Lib);
    EXPECT_EQ(hook.GetSlot(), nullptr) << fn;
    EXPECT_FALSE(hook.Hook(reinterpret_cast<const void*>(&FakeBeep))) << fn;
    EXPECT_FALSE(hook.GetHooked());
    hook.Unhook();  // does nothing
  }
}
