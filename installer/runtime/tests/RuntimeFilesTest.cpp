#include "RuntimeFiles.h"
#include "TestChild.h"

#include <gtest/gtest.h>
#include <windows.h>

using namespace rt;

namespace {

ByteSet readFile(const Text& path) {
  ByteSet out;
  HANDLE h = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
  if (h == INVALID_HANDLE_VALUE) return out;
  uint8_t buf[4096];
  DWORD got;
  while (ReadFile(h, buf, sizeof buf, &got, nullptr) && got) out.insert(out.end(), buf, buf + got);
  CloseHandle(h);
  return out;
}

// A folder of the test's own under the temporary folder, removed at the end.
struct ScratchFolder {
  Text Path = SpecialFolderPath(SpecialFolder::Temp) + UniqueName(L"运行时测试_");
  ScratchFolder() { CreateDirectoryW(Path.c_str(), nullptr); }
  ~ScratchFolder() {
    WIN32_FIND_DATAW f;
    HANDLE h = FindFirstFileW((Path + L"\\*").c_str(), &f);
    if (h != INVALID_HANDLE_VALUE) {
      do {
        Text p = Path + L"\\" + f.cFileName;
        if (f.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) RemoveDirectoryW(p.c_str());
        else DeleteFileW(p.c_str());
      } while (FindNextFileW(h, &f));
      FindClose(h);
    }
    RemoveDirectoryW(Path.c_str());
  }
};

}  // namespace

TEST(RuntimeFiles, WriteCreatesTruncatesAndJoinsParts) {
  ScratchFolder dir;
  const Text file = dir.Path + L"\\汉化数据.bin";
  const ByteSet a = {1, 2, 3}, b = {4, 5};
  ASSERT_TRUE(FileWrite(file, {a, b}));
  EXPECT_EQ(readFile(file), (ByteSet{1, 2, 3, 4, 5}));
  ASSERT_TRUE(FileWrite(file, ByteSet{9}));
  EXPECT_EQ(readFile(file), ByteSet{9});
  ASSERT_TRUE(FileWrite(file, ByteSet{}));
  EXPECT_TRUE(readFile(file).empty());
  EXPECT_TRUE(FileExists(file));
  EXPECT_TRUE(FileDelete(file));
  EXPECT_FALSE(FileExists(file));
  EXPECT_FALSE(FileDelete(file));
}

TEST(RuntimeFiles, WriteFailsWhereNoFileCanBe) {
  ScratchFolder dir;
  EXPECT_FALSE(FileWrite(dir.Path + L"\\missing\\x.bin", ByteSet{1}));
  EXPECT_FALSE(FileWrite(dir.Path, ByteSet{1}));  // a folder
}

TEST(RuntimeFiles, ExistsMatchesFilesFoldersAndPatterns) {
  ScratchFolder dir;
  ASSERT_TRUE(CreateDirectoryW((dir.Path + L"\\QV.EXE").c_str(), nullptr));
  ASSERT_TRUE(FileWrite(dir.Path + L"\\a.txt", ByteSet{1}));
  struct Case { Text path; bool exists; } cases[] = {
      {dir.Path + L"\\QV.EXE", true},  // a folder of that name counts
      {dir.Path + L"\\qv.exe", true},
      {dir.Path + L"\\a.txt", true},
      {dir.Path + L"\\*.txt", true},
      {dir.Path + L"\\*.dll", false},
      {dir.Path + L"\\", true},
      {dir.Path + L"\\b.txt", false},
      {L"C:\\", true},
      {L"", false},
  };
  for (const auto& c : cases) EXPECT_EQ(FileExists(c.path), c.exists) << c.path;
}

TEST(RuntimeFiles, SpecialFoldersEndInBackslash) {
  wchar_t temp[MAX_PATH + 1];
  GetTempPathW(MAX_PATH + 1, temp);
  EXPECT_EQ(SpecialFolderPath(SpecialFolder::Temp), temp);
  for (int code = 1; code <= 11; ++code) {
    Text path = SpecialFolderPath(SpecialFolder(code));
    ASSERT_FALSE(path.empty()) << code;
    EXPECT_EQ(path.back(), L'\\') << code;
    EXPECT_TRUE(FileExists(path)) << code << " " << path;
  }
  EXPECT_EQ(SpecialFolderPath(SpecialFolder(0)), L"");
  EXPECT_EQ(SpecialFolderPath(SpecialFolder(12)), L"");
}
