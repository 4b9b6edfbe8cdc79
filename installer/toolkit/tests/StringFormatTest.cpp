#include "StringFormat.h"

#include <gtest/gtest.h>

#include "ImportHook.h"
#include "ToolkitSetup.h"

using namespace Gdiplus::DllExports;

namespace {

int gCreated = 0, gDeleted = 0;
ImportHook* gCreateHook = nullptr;
ImportHook* gDeleteHook = nullptr;

using CreateFn = GpStatus(WINGDIPAPI*)(INT, LANGID, GpStringFormat**);
using DeleteFn = GpStatus(WINGDIPAPI*)(GpStringFormat*);

GpStatus WINGDIPAPI CountingCreate(INT flags, LANGID language, GpStringFormat** format) {
  ++gCreated;
  return gCreateHook->Original<CreateFn>()(flags, language, format);
}

GpStatus WINGDIPAPI CountingDelete(GpStringFormat* format) {
  ++gDeleted;
  return gDeleteHook->Original<DeleteFn>()(format);
}

// Counts the formats GDI+ makes and deletes while a test runs.
class StringFormatTest : public ::testing::Test {
 protected:
  void SetUp() override {
    InitSkinnedUi();
    gCreated = gDeleted = 0;
    gCreateHook = new ImportHook("gdiplus.dll", "GdipCreateStringFormat", reinterpret_cast<void*>(&CountingCreate));
    gDeleteHook = new ImportHook("gdiplus.dll", "GdipDeleteStringFormat", reinterpret_cast<void*>(&CountingDelete));
    ASSERT_TRUE(gCreateHook->Installed());
    ASSERT_TRUE(gDeleteHook->Installed());
  }
  void TearDown() override {
    delete gCreateHook;
    delete gDeleteHook;
  }
  static int Live() { return gCreated - gDeleted; }
};

}  // namespace

TEST_F(StringFormatTest, CreatingTwiceLeavesOneLiveFormat) {
  {
    StringFormatWrapper format;
    ASSERT_TRUE(format.Create(0x1000, LANG_NEUTRAL));
    ASSERT_TRUE(format.Create(0, LANG_NEUTRAL));
    EXPECT_NE(format.Handle(), nullptr);
    EXPECT_EQ(Live(), 1);
  }
  EXPECT_EQ(gCreated, 2);
  EXPECT_EQ(Live(), 0);
}

TEST_F(StringFormatTest, AWrapperThatNeverCreatedDeletesNothing) {
  { StringFormatWrapper format; }
  StringFormatWrapper format;
  format.Delete();
  EXPECT_EQ(gDeleted, 0);
}

TEST_F(StringFormatTest, OnlyTheOwnerDeletes) {
  {
    StringFormatWrapper owner;
    ASSERT_TRUE(owner.Create(0, LANG_NEUTRAL));
    {
      StringFormatWrapper copy(owner);
      EXPECT_EQ(copy.Handle(), owner.Handle());
      EXPECT_FALSE(copy.Owns());
    }
    EXPECT_EQ(gDeleted, 0);
    EXPECT_EQ(owner.Flags(), 0);  // still alive after the copy went

    StringFormatWrapper borrower;
    ASSERT_TRUE(borrower.Create(0, LANG_NEUTRAL, false));  // made here, owned elsewhere
    GpStringFormat* borrowed = borrower.Handle();
    ASSERT_TRUE(borrower.Create(0, LANG_NEUTRAL));  // the borrowed one is not deleted
    EXPECT_EQ(gDeleted, 0);
    GdipDeleteStringFormat(borrowed);
  }
  EXPECT_EQ(Live(), 0);
}

TEST_F(StringFormatTest, PropertiesReadBackWhatWasSet) {
  StringFormatWrapper format;
  EXPECT_EQ(format.Alignment(), 0);  // no format yet: defaults, no call
  ASSERT_TRUE(format.Create(0x1000, LANG_NEUTRAL));
  EXPECT_EQ(format.Flags(), 0x1000);
  EXPECT_EQ(format.SetFlags(0x6C00), 0x6C00);
  EXPECT_EQ(format.Flags(), 0x6C00);
  EXPECT_EQ(format.SetAlignment(1), 1);
  EXPECT_EQ(format.Alignment(), 1);
  EXPECT_EQ(format.SetTrimming(3), 3);
  EXPECT_EQ(format.Trimming(), 3);
  EXPECT_EQ(format.SetHotkeyPrefix(1), 1);
  EXPECT_EQ(format.HotkeyPrefix(), 1);
}
