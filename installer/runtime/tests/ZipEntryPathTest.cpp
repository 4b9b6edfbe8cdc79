#include <gtest/gtest.h>

#include "ZipEntryPath.h"

using namespace rt;

namespace {

TEST(ZipEntryPath, AcceptsRelativeNames) {
  struct { const wchar_t* name; const wchar_t* relative; bool folder; } cases[] = {
      {L"QVEngine.dll", L"QVEngine.dll", false},
      {L"Plugins/Vexo/Effects/Vexo Wrapper/Vexo Wrapper.dll", L"Plugins\\Vexo\\Effects\\Vexo Wrapper\\Vexo Wrapper.dll", false},
      {L"System\\Texts\\", L"System\\Texts", true},
      {L"System/", L"System", true},
      {L".hidden/CONFIG.txt", L".hidden\\CONFIG.txt", false},
      {L"COM10.txt", L"COM10.txt", false},
      {L"汉化/说明.txt", L"汉化\\说明.txt", false},
  };
  for (const auto& c : cases) {
    TZipEntryPath p;
    ASSERT_TRUE(MakeZipEntryPath(c.name, p)) << c.name;
    EXPECT_EQ(c.relative, p.relative);
    EXPECT_EQ(c.folder, p.folder) << c.name;
  }
}

TEST(ZipEntryPath, RefusesNamesThatLeaveTheFolderOrNameDevices) {
  const wchar_t* refused[] = {
      L"", L"/", L"/etc/passwd", L"\\evil.txt", L"\\\\server\\share\\x", L"C:evil.txt", L"C:\\evil.txt",
      L"../evil.txt", L"a/../../evil.txt", L"a/..", L"..\\evil.txt", L"./a", L"a//b", L"a. /b", L"a/b.",
      L"a/b ", L"file.txt:stream", L"CON", L"con.txt", L"Sub/NUL", L"aux .log", L"COM1", L"lpt9.dat",
      L"conout$", L"a*b", L"a?b", L"a|b", L"a<b", L"a>b", L"a\"b", L"a\tb",
  };
  for (const wchar_t* name : refused) {
    TZipEntryPath p;
    EXPECT_FALSE(MakeZipEntryPath(name, p)) << name;
  }
  TZipEntryPath p;
  EXPECT_FALSE(MakeZipEntryPath(Text(L"a\0b", 3), p));
}

}  // namespace
