#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "Registry64.h"
#include "RuntimeError.h"
#include "TestSupport.h"

using namespace rt;
using namespace vxtest;

namespace {

// A key of the test's own, written through one registry view and removed at the end.
class TTestKey {
 public:
  TTestKey(HKEY root, const Text& path, REGSAM view) : root_(root), path_(path), view_(view) {
    RegCreateKeyExW(root, path.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS | view, nullptr, &key_, nullptr);
  }
  ~TTestKey() {
    RegCloseKey(key_);
    // The path's first component is the test's own key.
    const Text top = path_.substr(0, path_.find(L'\\', path_.find(L'\\') + 1));
    HKEY parent;
    if (RegOpenKeyExW(root_, top.c_str(), 0, KEY_ALL_ACCESS | view_, &parent) == ERROR_SUCCESS) {
      RegDeleteTreeW(parent, nullptr);
      RegCloseKey(parent);
    }
    RegDeleteKeyExW(root_, top.c_str(), view_, 0);
  }
  void Set(const Text& name, const Text& value, DWORD bytes = DWORD(-1)) {
    if (bytes == DWORD(-1)) bytes = DWORD((value.size() + 1) * sizeof(wchar_t));
    ASSERT_EQ(ERROR_SUCCESS, RegSetValueExW(key_, name.empty() ? nullptr : name.c_str(), 0, REG_SZ,
                                            reinterpret_cast<const BYTE*>(value.c_str()), bytes));
  }

 private:
  HKEY root_, key_ = nullptr;
  Text path_;
  REGSAM view_;
};

const Text kKey = L"SOFTWARE\\" + UniqueName(L"VxRegTest-") + L"\\Shared\\Paths";

TEST(Registry64, ReadsTheNativeViewOfLocalMachineFromEitherBitness) {
  ASSERT_TRUE(IsNativeSystem64());
  TTestKey native(HKEY_LOCAL_MACHINE, kKey, KEY_WOW64_64KEY);
  TTestKey wow(HKEY_LOCAL_MACHINE, kKey, KEY_WOW64_32KEY);
  native.Set(L"Loomwave", L"C:\\Loomwave 12\\QV.exe");
  wow.Set(L"Loomwave", L"C:\\Loomwave 12 (x86)\\QV.exe");
  wow.Set(L"Only32", L"not seen");

  EXPECT_EQ(L"C:\\Loomwave 12\\QV.exe", ReadRegistryText(rrLocalMachine, kKey + L"\\Loomwave"));
  EXPECT_EQ(L"", ReadRegistryText(rrLocalMachine, kKey + L"\\Only32"));
  const ByteSet raw = ReadRegistryValue64(rrLocalMachine, kKey + L"\\Loomwave");
  EXPECT_EQ(sizeof(L"C:\\Loomwave 12\\QV.exe"), raw.size());
}

TEST(Registry64, ReadsCurrentUserValuesDefaultsAndEmptyOnes) {
  TTestKey key(HKEY_CURRENT_USER, kKey, KEY_WOW64_64KEY);
  key.Set(L"Loomwave", L"D:\\音乐\\Loomwave 12\\QV.exe");
  key.Set(L"", L"default");
  key.Set(L"Empty", L"", 0);
  key.Set(L"NoEnd", L"abc", 6);  // stored without its closing zero

  EXPECT_EQ(L"D:\\音乐\\Loomwave 12\\QV.exe", ReadRegistryText(rrCurrentUser, kKey + L"\\Loomwave"));
  EXPECT_EQ(L"default", ReadRegistryText(rrCurrentUser, kKey + L"\\"));
  EXPECT_EQ(L"", ReadRegistryText(rrCurrentUser, kKey + L"\\Empty"));
  EXPECT_TRUE(ReadRegistryValue64(rrCurrentUser, kKey + L"\\Empty").empty());
  EXPECT_EQ(L"abc", ReadRegistryText(rrCurrentUser, kKey + L"\\NoEnd"));
  EXPECT_EQ(L"", ReadRegistryText(rrCurrentUser, kKey + L"\\Missing"));
  EXPECT_EQ(L"", ReadRegistryText(rrCurrentUser, kKey + L"x\\Loomwave"));
}

// Whether this thread sees the native system folder: the machine of the
// kernel32.dll found there is x64 only while file-system redirection is off
// (or in a 64-bit process, which has none).
bool SeesNativeSystemFolder() {
  wchar_t windows[MAX_PATH];
  GetWindowsDirectoryW(windows, MAX_PATH);
  const std::string pe = ReadBytes(Text(windows) + L"\\system32\\kernel32.dll");
  uint32_t header = 0;
  uint16_t machine = 0;
  if (pe.size() < 0x40) return false;
  memcpy(&header, pe.data() + 0x3C, sizeof header);
  if (header > pe.size() - 6) return false;
  memcpy(&machine, pe.data() + header + 4, sizeof machine);
  return machine == IMAGE_FILE_MACHINE_AMD64;
}

// Stands between the read and the system's switches: records each call, passes
// it on, and checks what the thread sees. While reflection is off it rewrites
// the test's value, and once reflection is back it rewrites it again, so the
// text read shows that the query ran between the two.
struct TSwitchWatch {
  static inline TRegistrySwitches system{};
  static inline std::vector<std::string> calls;
  static inline bool refuseRedirectionOff = false;
  static inline void* savedState = nullptr;
  static inline HKEY reflectedKey = nullptr;
  static inline TTestKey* value = nullptr;

  static int WINAPI DisableFs(void** saved) {
    calls.push_back("redirection off");
    if (refuseRedirectionOff) return FALSE;
    const int ok = system.disableFsRedirection(saved);
    savedState = *saved;
    EXPECT_TRUE(SeesNativeSystemFolder());
    return ok;
  }
  static int WINAPI RevertFs(void* saved) {
    calls.push_back("redirection restored");
    EXPECT_EQ(savedState, saved);
    return system.revertFsRedirection(saved);
  }
  static long WINAPI DisableReflection(HKEY key) {
    calls.push_back("reflection off");
    reflectedKey = key;
    EXPECT_TRUE(SeesNativeSystemFolder());
    value->Set(L"Loomwave", L"during");
    return system.disableReflection(key);
  }
  static long WINAPI EnableReflection(HKEY key) {
    calls.push_back("reflection on");
    EXPECT_EQ(reflectedKey, key);
    value->Set(L"Loomwave", L"after");
    return system.enableReflection(key);
  }
};

TEST(Registry64, SwitchesRedirectionAndReflectionOffOnlyAroundTheReadOfTheNativeView) {
  ASSERT_TRUE(IsNativeSystem64());
  // File-system redirection exists only for a 32-bit process on a 64-bit system.
  const bool wow64 = sizeof(void*) == 4;
  ASSERT_EQ(!wow64, SeesNativeSystemFolder());
  TTestKey key(HKEY_LOCAL_MACHINE, kKey, KEY_WOW64_64KEY);
  TSwitchWatch::value = &key;
  TSwitchWatch::system = SetRegistrySwitches({TSwitchWatch::DisableFs, TSwitchWatch::RevertFs,
                                              TSwitchWatch::DisableReflection, TSwitchWatch::EnableReflection});
  struct TRestore {
    ~TRestore() { SetRegistrySwitches(TSwitchWatch::system); }
  } restore;
  ASSERT_TRUE(TSwitchWatch::system.disableFsRedirection && TSwitchWatch::system.revertFsRedirection &&
              TSwitchWatch::system.disableReflection && TSwitchWatch::system.enableReflection);

  using TCalls = std::vector<std::string>;
  const TCalls fullRead = {"reflection off", "reflection on"};
  struct {
    const char* what;
    const wchar_t* value;
    bool refuseRedirectionOff;
    const wchar_t* text;
    TCalls calls;
  } cases[] = {
      {"value there", L"\\Loomwave", false, L"during",
       wow64 ? TCalls{"redirection off", "reflection off", "reflection on", "redirection restored"} : fullRead},
      {"key missing", L"x\\Loomwave", false, L"",
       wow64 ? TCalls{"redirection off", "redirection restored"} : TCalls{}},
      // Without redirection switched off the registry is not touched at all.
      {"redirection stays on", L"\\Loomwave", true, wow64 ? L"" : L"during",
       wow64 ? TCalls{"redirection off"} : fullRead},
  };
  for (const auto& c : cases) {
    key.Set(L"Loomwave", L"before");
    TSwitchWatch::calls.clear();
    TSwitchWatch::refuseRedirectionOff = c.refuseRedirectionOff;
    EXPECT_EQ(c.text, ReadRegistryText(rrLocalMachine, kKey + c.value)) << c.what;
    EXPECT_EQ(c.calls, TSwitchWatch::calls) << c.what;
    EXPECT_EQ(!wow64, SeesNativeSystemFolder()) << c.what;
  }
}

TEST(Registry64, SplitsPathsAtTheLastBackslash) {
  struct { const wchar_t* path; const wchar_t* key; const wchar_t* value; } cases[] = {
      {L"SOFTWARE\\Brightmoor\\Shared\\Paths\\Loomwave", L"SOFTWARE\\Brightmoor\\Shared\\Paths", L"Loomwave"},
      {L"SOFTWARE\\Brightmoor\\", L"SOFTWARE\\Brightmoor\\", L""},
      {L"Loomwave", L"Loomwave", L""},
      {L"", L"", L""},
  };
  for (const auto& c : cases) {
    Text key, value;
    SplitRegistryPath(c.path, key, value);
    EXPECT_EQ(c.key, key);
    EXPECT_EQ(c.value, value);
  }
}

TEST(Registry64, RootCodesOutsideOneToFiveAreARunTimeError) {
  struct TStopped { int code; };
  rt::SetFatalSink([](int code, const Text&) { throw TStopped{code}; });
  for (int root : {0, 6}) {
    try {
      ReadRegistryText(root, kKey + L"\\Loomwave");
      ADD_FAILURE() << root;
    } catch (const TStopped& s) {
      EXPECT_EQ(9, s.code);
    }
  }
  rt::SetFatalSink({});
}

}  // namespace
