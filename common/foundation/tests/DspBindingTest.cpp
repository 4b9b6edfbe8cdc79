#include <gtest/gtest.h>

#include <vector>

#include "DspIpp.h"
#include "KXLibrary.h"
#include "QuickLists.h"
#include "TestPaths.h"

namespace {

// Each case points the shared-library folder at one place and unloads afterwards.
class DspBindingTest : public ::testing::Test {
 protected:
  void TearDown() override {
    UnloadDspIpp();
    KXLibraryDone();
  }
  void UseFolder(const std::wstring& Folder) {
    KXLibraryDone();
    SharedDllFolder = Folder;
  }
  void* LibraryEntry(const char* Name) {
    return ExportOf<void*>(reinterpret_cast<HMODULE>(DspIppHandle()), Name);
  }
  static void ExpectListsWork() {
    TQuickList l;
    for (int i = 0; i < 40; ++i) l.Insert(0, reinterpret_cast<void*>(intptr_t(i)));
    l.Delete(0);
    EXPECT_EQ(l.Get(0), reinterpret_cast<void*>(intptr_t(38)));
    EXPECT_EQ(l.Get(38), nullptr);
  }
};

}  // namespace

TEST_F(DspBindingTest, StandInPresentBindsItsEntriesAndReportsTheMissingRest) {
  UseFolder(TestDir(VX_DSP_STANDIN_DIR));
  EXPECT_FALSE(LoadDspIpp());  // the stand-in has only the primitives that our code calls
  ASSERT_NE(DspIppHandle(), 0u);
  EXPECT_EQ(reinterpret_cast<void*>(ippsMove_8u), LibraryEntry("ippsMove_8u"));
  EXPECT_EQ(reinterpret_cast<void*>(ippsConvert_32f32s_Sfs), LibraryEntry("ippsConvert_32f32s_Sfs"));
  EXPECT_NE(reinterpret_cast<void*>(ippsMove_8u), reinterpret_cast<void*>(&vxipp_ippsMove_8u));
  // Every primitive that our code calls comes from the library, by its plain name.
#define DSP_EXPECT_BOUND(name) EXPECT_EQ(reinterpret_cast<void*>(name), LibraryEntry(#name)) << #name;
  DSP_IPP_PROCS(DSP_EXPECT_BOUND)
#undef DSP_EXPECT_BOUND
  ExpectListsWork();
  float v[3] = {1, 2, 3};
  EXPECT_EQ(ippsMulC_32f_I(2, v, 3), ippStsNoErr);  // stdcall through the library's export
  EXPECT_EQ(v[2], 6);
  // Sizes and rectangles by value and doubles on the stack: a caller and an export
  // that disagreed about who pops what would not come back here intact.
  const Ipp8u src[4] = {0, 100, 200, 40};
  Ipp8u dst[16] = {}, buf[1];
  int bufSize = 0;
  EXPECT_EQ(ippiResizeGetBufSize({0, 0, 2, 2}, {0, 0, 4, 4}, 1, IPPI_INTER_NN, &bufSize), ippStsNoErr);
  EXPECT_GT(bufSize, 0);
  EXPECT_EQ(ippiResizeSqrPixel_8u_C1R(src, {2, 2}, 2, {0, 0, 2, 2}, dst, 4, {0, 0, 4, 4}, 2, 2, 0, 0, IPPI_INTER_NN,
                                      buf),
            ippStsNoErr);
  EXPECT_EQ(std::vector<int>(dst, dst + 16), (std::vector<int>{0, 0, 100, 100, 0, 0, 100, 100, 200, 200, 40, 40, 200,
                                                               200, 40, 40}));
  uintptr_t h = DspIppHandle();
  EXPECT_TRUE(LoadDspIpp());  // already loaded: true at once, nothing bound again
  EXPECT_EQ(DspIppHandle(), h);
  UnloadDspIpp();
  EXPECT_EQ(DspIppHandle(), 0u);
  EXPECT_EQ(reinterpret_cast<void*>(ippsMove_8u), reinterpret_cast<void*>(&vxipp_ippsMove_8u));
}

TEST_F(DspBindingTest, MissingLibraryLeavesTheBuiltInsServing) {
  TTempFolder empty;
  UseFolder(empty.Path());
  EXPECT_FALSE(LoadDspIpp());
  EXPECT_EQ(DspIppHandle(), 0u);
  EXPECT_EQ(reinterpret_cast<void*>(ippsZero_8u), reinterpret_cast<void*>(&vxipp_ippsZero_8u));
  ExpectListsWork();
}

TEST_F(DspBindingTest, LibraryLackingNamesBindsWhatItHas) {
  UseFolder(TestDir(VX_FIXTURE_DIR L"\\partial"));
  EXPECT_FALSE(LoadDspIpp());
  ASSERT_NE(DspIppHandle(), 0u);
  EXPECT_EQ(reinterpret_cast<void*>(ippsZero_8u), LibraryEntry("ippsZero_8u"));
  EXPECT_EQ(reinterpret_cast<void*>(ippsMove_8u), reinterpret_cast<void*>(&vxipp_ippsMove_8u));
  TBufList l(8, false);
  l.SetCapacity(20);  // new slots are cleared through the library's ippsZero_8u
  EXPECT_EQ(l.Get(19), nullptr);
  ExpectListsWork();
}
