/*
 * Checks what the probe functions report about a file's bitness, module kind and VST entry point.
 * One test uses real plugins built for the same bitness as the test program; the other writes
 * crafted and damaged files into a TScratch folder and compares each answer with a table.
 */
#include <gtest/gtest.h>
#include <windows.h>

#include <filesystem>
#include <fstream>

#include "CraftedPE.h"
#include "PluginProbe.h"
#include "x32x64.h"

namespace {

// Wine maps drive Z: to the Unix root by default, so a Unix build path becomes one that the
// Windows calls can open. Characters are widened one byte at a time, which suits ASCII paths.
String WinPath(const char* UnixPath) {
  String p = L"Z:";
  for (const char* c = UnixPath; *c; ++c) p += *c == '/' ? L'\\' : wchar_t(*c);
  return p;
}

// A scratch folder of this test process, removed at the end.
struct TScratch {
  String Root;
  TScratch() {
    wchar_t tmp[MAX_PATH];
    GetTempPathW(MAX_PATH, tmp);
    Root = String(tmp) + L"sweepling-probe-" + std::to_wstring(GetCurrentProcessId()) + L"\\";
    CreateDirectoryW(Root.c_str(), nullptr);
  }
  ~TScratch() {
    // The files go first, because RemoveDirectoryW removes only an empty folder.
    for (const String& f : Files) DeleteFileW(f.c_str());
    RemoveDirectoryW(Root.c_str());
  }
  String Write(const wchar_t* Name, const std::vector<uint8_t>& Bytes) {
    const String path = Root + Name;
    // The stream is a temporary that closes at the end of this statement, so the bytes are on file
    // before a probe opens it.
    std::ofstream(std::filesystem::path(path), std::ios::binary).write(reinterpret_cast<const char*>(Bytes.data()), std::streamsize(Bytes.size()));
    Files.push_back(path);
    return path;
  }
  std::vector<String> Files;
};

TEST(PluginProbe, TheTestPluginsOfThisBuild) {
  const bool is64 = sizeof(void*) == 8;
  const String gain = WinPath(VXT_GAIN_DLL), vst3 = WinPath(VXT3_MODULE);
  EXPECT_EQ(FileBitness(gain), is64 ? fb64 : fb32);
  EXPECT_EQ(PEKind(gain), is64 ? ekPE64Dll : ekPE32Dll);
  EXPECT_EQ(PEKind(gain), GetExeKind(gain));
  EXPECT_TRUE(HasVstEntry(gain));
  EXPECT_EQ(FileBitness(vst3), is64 ? fb64 : fb32);
  // A VST 3 module is a valid DLL but lacks the VST 2 entry point.
  EXPECT_FALSE(HasVstEntry(vst3));
}

// Files in a plugin folder that are no modules: none is taken for a plugin, none
// is read outside its bytes.
TEST(PluginProbe, FilesThatAreNoModules) {
  TScratch s;
  TCraftedPE rva;
  rva.Exports = {"main"};
  // Moves the export addresses far outside the small file, so following them without a bounds
  // check would read past its bytes.
  rva.ExportRvaShift = 0x7FFF0000;
  TCraftedPE cut;
  cut.Exports = {"main"};
  cut.TruncateTo = 0x120;
  TCraftedPE bare;
  bare.Is64 = true;
  TCraftedPE good;
  good.Exports = {"VSTPluginMain"};
  const std::string text(200, 't');
  // The kind is 0 for a file with content that is no module, but 1 for an empty or missing one.
  // The damaged modules keep their bitness and kind, since their headers are intact, and lose only
  // the entry point.
  struct {
    String File;
    TFileBitness Bitness;
    int32_t Kind;
    bool Entry;
  } cases[] = {
      {s.Write(L"text.dll", {text.begin(), text.end()}), fbUnknown, 0, false},
      {s.Write(L"empty.dll", {}), fbUnknown, 1, false},
      {s.Write(L"truncated.dll", cut.Build()), fb32, ekPE32Dll, false},  // headers whole, exports cut off
      {s.Write(L"badrva.dll", rva.Build()), fb32, ekPE32Dll, false},
      {s.Write(L"noexports64.dll", bare.Build()), fb64, ekPE64Dll, false},
      {s.Write(L"crafted.dll", good.Build()), fb32, ekPE32Dll, true},
      {s.Root + L"missing.dll", fbUnknown, 1, false},
  };
  for (auto& c : cases) {
    EXPECT_EQ(FileBitness(c.File), c.Bitness) << c.File;
    EXPECT_EQ(PEKind(c.File), c.Kind) << c.File;
    EXPECT_EQ(HasVstEntry(c.File), c.Entry) << c.File;
  }
}

}  // namespace
