/*
 * Tests the Windows side of the foundation against the real registry, file system, loader and
 * cursor. Much of what is tested lives in process-wide state, such as the DLL folders, the wait
 * cursor host, the DWM entry points and the start count. Each test therefore puts back what it
 * changed, since a later test in the same process would otherwise start from its leftovers.
 * Expected values follow the bitness of the test program and whether a mouse cursor is showing.
 */
#include <gtest/gtest.h>

#include <vector>

#include "Controls.h"
#include "Foundation.h"
#include "Graphics.h"
#include "KXLibrary.h"
#include "TestPaths.h"
#include "UIHelpers.h"
#include "VistaUtil.h"
#include "x32x64.h"

namespace {

const wchar_t PathsKey[] = L"Software\\Brightmoor\\Shared\\Paths";

// Seeds the shared path values for one test and removes what it wrote.
class TSeededPaths {
 public:
  // RegDeleteKeyExW refuses a key that has subkeys, so the path is removed from the deepest key
  // upwards. Results are ignored: a key seeded twice is simply gone the second time.
  ~TSeededPaths() {
    // The key and its parents go again; a parent that holds anything else stays.
    for (auto& [root, access] : FKeys)
      for (const wchar_t* k : {PathsKey, L"Software\\Brightmoor\\Shared", L"Software\\Brightmoor"})
        RegDeleteKeyExW(root, k, access, 0);
  }
  // Root and view are recorded only once the key exists, and the destructor needs the same view to
  // find it again. A failed ASSERT_EQ leaves just this method, not the calling test.
  void Set(HKEY Root, REGSAM View, const wchar_t* Name, const std::wstring& Value) {
    HKEY key;
    ASSERT_EQ(RegCreateKeyExW(Root, PathsKey, 0, nullptr, 0, KEY_WRITE | View, nullptr, &key, nullptr), ERROR_SUCCESS);
    // The size of a REG_SZ value is in bytes and includes the terminating zero: 4 characters make
    // 10 bytes.
    RegSetValueExW(key, Name, 0, REG_SZ, reinterpret_cast<const BYTE*>(Value.c_str()),
                   DWORD((Value.size() + 1) * sizeof(wchar_t)));
    RegCloseKey(key);
    FKeys.push_back({Root, View});
  }

 private:
  std::vector<std::pair<HKEY, REGSAM>> FKeys;
};

// The fakes are plain functions that cannot carry state, so the flags they receive are passed to
// the test through this variable.
DWORD BlurFlags = 0;
HRESULT WINAPI FakeCompositionOn(BOOL* On) {
  *On = TRUE;
  return S_OK;
}
HRESULT WINAPI FakeBlurBehind(HWND, const DWM_BLURBEHIND* Blur) {
  BlurFlags = Blur->dwFlags;
  return S_OK;
}

}  // namespace

TEST(KXLibrary, PlatformNamesAndFolderOrder) {
  TTempFolder shared, engine;
  shared.Write(L"both_x64.dll", "x", 1);
  engine.Write(L"both_x64.dll", "x", 1);
  engine.Write(L"eng_x64.dll", "x", 1);
  struct Case { const wchar_t* Name; bool Prefer64; std::wstring Want; };
  // The first pass has no folders and expects bare names. In the second, both_x64.dll lies in both
  // folders and the shared one must win, while eng_x64.dll is found only in the engine folder.
  for (bool folders : {false, true}) {
    SharedDllFolder = folders ? shared.Path() : L"";
    EngineFolder = folders ? engine.Path() : L"";
    const Case cases[] = {
        {L"dsp_kern_x64.dll", true, L"dsp_kern_x64.dll"},
        {L"foo", true, L"foo_x64.dll"},
        {L"C:\\any\\Foo_X64.DLL", true, L"Foo_X64.DLL"},
        {L"bar", false, L"bar.dll"},
        {L"C:\\any\\bar.dll", false, L"C:\\any\\bar.dll"},
        {L"both", true, folders ? shared.Path() + L"both_x64.dll" : L"both_x64.dll"},
        {L"eng_x64.dll", true, folders ? engine.Path() + L"eng_x64.dll" : L"eng_x64.dll"},
    };
    for (const Case& c : cases) EXPECT_EQ(GetPlatformDllName(c.Name, c.Prefer64), c.Want) << c.Name;
  }
  KXLibraryDone();
}

TEST(KXLibrary, RegistryRootsAndTheSixtyFourBitView) {
  TSeededPaths seed;
  seed.Set(HKEY_LOCAL_MACHINE, KEY_WOW64_64KEY, L"Shared DLLs", L"C:\\Machine\\Shared");
  seed.Set(HKEY_LOCAL_MACHINE, 0, L"Loomwave engine", L"C:\\Machine\\QVEngine_x64.dll");  // this build's own view
  // The machine values are checked before any user value exists, because the user's would hide
  // them. The folder gains its closing backslash here, and the user's value below, which already
  // has one, must not get a second.
  EXPECT_EQ(GetSharedDllFolder(), L"C:\\Machine\\Shared\\");
  EXPECT_EQ(GetEngineFolder(), L"C:\\Machine\\");
  seed.Set(HKEY_CURRENT_USER, 0, L"Loomwave engine", L"D:\\User\\bin\\whatever.dll");
  seed.Set(HKEY_CURRENT_USER, 0, L"Shared DLLs", L"D:\\User\\Shared\\");
#ifdef _WIN64
  // Only the folder of the registered path counts: whatever.dll is replaced by the engine name for
  // this build.
  EXPECT_EQ(GetEngineDllPath(), L"D:\\User\\bin\\QVEngine_x64.dll");
#else
  EXPECT_EQ(GetEngineDllPath(), L"D:\\User\\bin\\QVEngine.dll");
#endif
  EXPECT_EQ(GetSharedDllFolder(), L"D:\\User\\Shared\\");  // the user's value hides the machine's
  KXLibraryInit();
  EXPECT_EQ(EngineFolder, L"D:\\User\\bin\\");
  KXLibraryDone();
  EXPECT_EQ(EngineFolder, L"");
}

TEST(KXLibrary, NoValuesLoadsByThePlainSearchWithAnEmptyExtraFolder) {
  KXLibraryInit();  // nothing seeded
  EXPECT_EQ(SharedDllFolder, L"");
  // Sets a DLL directory first, so that the length of 0 read below shows that LoadSharedLibrary
  // replaced it with an empty one. The null at the end brings back the default search order.
  SetDllDirectoryW(L"C:\\");
  HMODULE h = LoadSharedLibrary(L"version", false);  // a system library, found by name
  EXPECT_NE(h, nullptr);
  wchar_t dir[8] = L"x";
  EXPECT_EQ(GetDllDirectoryW(8, dir), 0u);
  EXPECT_EQ(LoadSharedLibrary(L"no_such_library_here", false), nullptr);
  SetDllDirectoryW(nullptr);
  KXLibraryDone();
}

TEST(ExeKindFiles, OwnProgramsLibrariesAndBrokenFiles) {
  wchar_t self[MAX_PATH];
  GetModuleFileNameW(nullptr, self, MAX_PATH);
  // The fixture libraries are expected to have the same bitness as the test program, so pointer
  // size picks every expected kind.
  bool wide = sizeof(void*) == 8;
  EXPECT_EQ(GetExeKind(self), wide ? ekPE64Exe : ekPE32Exe);
  EXPECT_EQ(GetExeKind(FixturePath(L"fixture_foreign.dll")), wide ? ekPE64Dll : ekPE32Dll);
  EXPECT_EQ(GetExeKind(TestDir(VX_DSP_STANDIN_DIR) + (wide ? L"dsp_kern_x64.dll" : L"dsp_kern.dll")),
            wide ? ekPE64Dll : ekPE32Dll);
  TTempFolder tmp;
  std::vector<char> bytes(4096, 0);
  {  // our own library with its header offset pointed far beyond the end
    HANDLE f = CreateFileW(FixturePath(L"fixture_foreign.dll").c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                           OPEN_EXISTING, 0, nullptr);
    DWORD got = 0;
    ReadFile(f, bytes.data(), DWORD(bytes.size()), &got, nullptr);
    CloseHandle(f);
    *reinterpret_cast<uint32_t*>(&bytes[60]) = 0x7FFFFFF0;
  }
  // The MZ header is still intact and only the new header is out of reach, so the file counts as a
  // DOS program. The next file, 8 bytes long, is too short even for the MZ header.
  EXPECT_EQ(GetExeKind(tmp.Write(L"corrupt.dll", bytes.data(), bytes.size())), ekDos);
  EXPECT_EQ(GetExeKind(tmp.Write(L"short.dll", "MZ short", 8)), ekNone);
  EXPECT_EQ(GetExeKind(tmp.Path() + L"missing.dll"), ekNone);
  EXPECT_EQ(GetExeKind(tmp.Path()), ekNone);  // a folder
  EXPECT_TRUE(Is64BitBuild());  // the prefix is a 64-bit Windows
}

TEST(FileHelpers, ExistenceGuidsAndTheNestingWaitCursor) {
  TTempFolder tmp;
  std::wstring file = tmp.Write(L"there.txt", "x", 1);
  EXPECT_TRUE(FileExistsNoErrorBox(file));
  EXPECT_FALSE(FileExistsNoErrorBox(tmp.Path()));
  EXPECT_FALSE(FileExistsNoErrorBox(L"Q:\\no\\such\\drive.txt"));
  std::wstring g1 = NewGuidString(), g2 = NewGuidString();
  EXPECT_EQ(g1.size(), 38u);
  EXPECT_EQ(g1.front(), L'{');
  EXPECT_EQ(g1.back(), L'}');
  EXPECT_NE(g1, g2);

  // Static, so that the lambdas of the host can use them without capturing anything.
  static std::vector<int> sets;
  static int screen = 7, starts = 0, stops = 0;
  static int level = 0;
  TWaitCursorHost saved = WaitCursorHost;
  WaitCursorHost = {[] { return screen; }, [](int c) { sets.push_back(screen = c); }, [] { return level; },
                    [] { ++starts; }, [] { ++stops; }};
  CURSORINFO ci{};
  ci.cbSize = sizeof(ci);
  // A hidden cursor has flags 0, and then the wait cursor is expected to do nothing. If the state
  // cannot be read, the cursor counts as shown.
  bool shown = !GetCursorInfo(&ci) || ci.flags != 0;
  EndWaitCursor();  // unbalanced: ignored
  BeginWaitCursor();
  BeginWaitCursor();
  EndWaitCursor();
  // Two begins and one end: only the outer begin has set the cursor, and the inner end changes
  // nothing. The outer end then brings back 7, the cursor read before the first change.
  EXPECT_EQ(sets, shown ? std::vector<int>{crWaitGlyph} : std::vector<int>{});
  EndWaitCursor();
  EXPECT_EQ(sets, shown ? (std::vector<int>{crWaitGlyph, 7}) : std::vector<int>{});
  level = 3;
  BeginWaitCursor();
  EndWaitCursor();
  // One start in total: the pair run at level 3 made it, and the nested pairs at level 0 made
  // none.
  EXPECT_EQ(starts, shown ? 1 : 0);
  WaitCursorHost = saved;
  // The default host is the class library's screen cursor.
  BeginWaitCursor();
  if (shown) {
    EXPECT_EQ(Screen.GetCursor(), crWaitGlyph);
    EXPECT_EQ(Screen.GetCursors(crWaitGlyph), LoadCursorW(nullptr, IDC_WAIT));
  }
  EndWaitCursor();
  EXPECT_EQ(Screen.GetCursor(), crDefault);
}

TEST(VistaUtil, WrappersReportMissingEntryPoints) {
  VistaUtilInit();
  pDwmIsCompositionEnabled = FakeCompositionOn;
  pDwmEnableBlurBehindWindow = FakeBlurBehind;
  EXPECT_TRUE(DwmEnableBlur(nullptr, true));
  EXPECT_EQ(BlurFlags, DWORD(DWM_BB_ENABLE | DWM_BB_TRANSITIONONMAXIMIZED));
  // The region handle is made up, which works because FakeBlurBehind reads only the flags. A
  // region must add DWM_BB_BLURREGION, which the call without one leaves out.
  EXPECT_TRUE(DwmEnableBlurBehind(nullptr, true, false, HRGN(0x1234)));
  EXPECT_EQ(BlurFlags, DWORD(DWM_BB_ENABLE | DWM_BB_TRANSITIONONMAXIMIZED | DWM_BB_BLURREGION));
  VistaUtilDone();
  EXPECT_FALSE(DwmBound());
  EXPECT_FALSE(IsDwmCompositionEnabled());
  EXPECT_FALSE(DwmEnableBlur(nullptr, true));
  DWM_TIMING_INFO info{};
  EXPECT_EQ(GetCompositionTimingInfo(nullptr, info), E_NOTIMPL);
}

TEST(Foundation, StartAndStopAreCounted) {
  FoundationStart();
  FoundationStart();
  EXPECT_EQ(FoundationStartCount(), 2);
  FoundationStop();
  EXPECT_EQ(FoundationStartCount(), 1);
  FoundationStop();
  FoundationStop();  // one too many: ignored
  EXPECT_EQ(FoundationStartCount(), 0);
}

TEST(Foundation, StartRegistersTheBitmapUnit) {
  // Needs a start count of 0 on entry, so every earlier test must have balanced its starts and
  // stops.
  EXPECT_TRUE(TPicture::FileFormatFactory(L"a.dib") == nullptr);
  FoundationStart();
  EXPECT_TRUE(TPicture::FileFormatFactory(L"a.dib") != nullptr);
  EXPECT_TRUE(TPicture::SupportsClipboardFormat(CF_DIB));
  FoundationStop();
  EXPECT_TRUE(TPicture::FileFormatFactory(L"a.dib") == nullptr);
}
