/*
 * Checks the PE reader against images built in memory, both well-formed ones and ones with a
 * single deliberate defect. A builder's settings become bytes, the bytes are loaded through the
 * memory reader, and the tests then query the image for headers, offsets and export names. The
 * image keeps its reader after loading and export reads go through it again, so the bytes must
 * outlive the image.
 */
#include <gtest/gtest.h>

#include "CraftedPE.h"
#include "PEImage.h"

namespace {

struct TLoaded {
  // Declared before Image, so it is built first and destroyed last; the reader works on this
  // buffer's address.
  std::vector<uint8_t> Bytes;
  TPEImage Image;
  bool Ok;
  explicit TLoaded(const TCraftedPE& P) : Bytes(P.Build()) {
    Ok = Image.Load(MemoryExeReader(Bytes.data(), Bytes.size()), Bytes.size());
  }
};

TEST(PEImage, ReadsMachineKindAndExports) {
  for (bool is64 : {false, true}) {
    TCraftedPE p;
    p.Is64 = is64;
    p.Exports = {"VSTPluginMain", "main"};
    TLoaded l(p);
    ASSERT_TRUE(l.Ok) << l.Image.Error();
    EXPECT_EQ(l.Image.Machine(), is64 ? 0x8664 : 0x14C);
    EXPECT_EQ(l.Image.IsPE32Plus(), is64);
    EXPECT_TRUE(l.Image.IsLibrary());
    ASSERT_EQ(l.Image.Sections().size(), 1u);
    EXPECT_EQ(l.Image.Sections()[0].Name, ".edata");
    std::vector<std::string> names;
    ASSERT_TRUE(l.Image.ReadExportNames(names));
    EXPECT_EQ(names, (std::vector<std::string>{"VSTPluginMain", "main"}));
    EXPECT_TRUE(l.Image.HasExport("vstpluginmain"));
    EXPECT_TRUE(l.Image.HasExport("MAIN"));
    EXPECT_FALSE(l.Image.HasExport("GetPluginFactory"));
    uint64_t off;
    // 0x1010 lies 0x10 into the section at RVA 0x1000, whose data starts at file offset 0x200,
    // hence 0x210.
    EXPECT_TRUE(l.Image.RvaToOffset(0x1010, off));
    EXPECT_EQ(off, 0x210u);
    EXPECT_FALSE(l.Image.RvaToOffset(0x1200, off));  // past the section
    EXPECT_FALSE(l.Image.RvaToOffset(0x0FFF, off));
  }
}

TEST(PEImage, ModuleWithoutExportsHasNone) {
  TCraftedPE p;
  p.Is64 = true;
  TLoaded l(p);
  ASSERT_TRUE(l.Ok);
  // Starts non-empty to prove that a successful read without exports clears the caller's list.
  std::vector<std::string> names{"stale"};
  EXPECT_TRUE(l.Image.ReadExportNames(names));
  EXPECT_TRUE(names.empty());
  EXPECT_FALSE(l.Image.HasExport("main"));
}

// Files that lie about themselves: each is refused at load or at the export read,
// never read outside its bytes (the sanitizers watch the memory reader).
TEST(PEImage, HostileFilesGiveErrors) {
  struct TCase {
    const char* What;
    TCraftedPE P;
    bool Loads;
  };
  std::vector<TCase> cases;
  auto add = [&](const char* what, bool loads, auto change) {
    TCraftedPE p;
    p.Exports = {"main"};
    change(p);
    cases.push_back({what, p, loads});
  };
  add("e_lfanew past the end", false, [](TCraftedPE& p) { p.ELfanew = 0x7FFFFFF0; });
  add("e_lfanew at the end", false, [](TCraftedPE& p) { p.ELfanew = 0x3F0; });
  add("truncated headers", false, [](TCraftedPE& p) { p.TruncateTo = 0x100; });
  // 224 is the PE32 optional header's size, which fits because Is64 stays false here; 20 bytes of
  // the 40-byte section header remain.
  add("truncated section table", false, [](TCraftedPE& p) { p.TruncateTo = 0x80 + 24 + 224 + 20; });
  add("export RVA out of range", true, [](TCraftedPE& p) { p.ExportRvaShift = 0x7FFF0000; });
  // The directory would start at RVA 0x11F0, leaving 16 of its 40 bytes inside the section.
  add("export RVA at the section's end", true, [](TCraftedPE& p) { p.ExportRvaShift = 0x1F0; });
  add("name table out of range", true, [](TCraftedPE& p) { p.NameTableRvaShift = 0x10000; });
  // 60000 is below PEMaxExportNames, so the cap alone does not catch it: the table would need
  // 240000 bytes in a 512-byte section.
  add("lying name count", true, [](TCraftedPE& p) { p.NameCountOverride = 60000; });
  add("huge name count", true, [](TCraftedPE& p) { p.NameCountOverride = 0xFFFFFFFF; });
  // The headers survive, so the load succeeds, but the directory at 0x200 to 0x227 is cut at
  // 0x220.
  add("truncated section data", true, [](TCraftedPE& p) { p.TruncateTo = 0x220; });
  for (const TCase& c : cases) {
    TLoaded l(c.P);
    EXPECT_EQ(l.Ok, c.Loads) << c.What;
    if (!l.Ok) {
      EXPECT_FALSE(l.Image.Error().empty()) << c.What;
      continue;
    }
    std::vector<std::string> names;
    EXPECT_FALSE(l.Image.ReadExportNames(names)) << c.What;
    EXPECT_FALSE(l.Image.Error().empty()) << c.What;
    EXPECT_FALSE(l.Image.HasExport("main")) << c.What;
  }
}

TEST(PEImage, NotAPEFile) {
  const std::string text = "this is a text file, not a module, and it is long enough to be probed at all";
  TPEImage img;
  EXPECT_FALSE(img.Load(MemoryExeReader(reinterpret_cast<const uint8_t*>(text.data()), text.size()), text.size()));
  uint8_t tiny[2] = {'M', 'Z'};
  EXPECT_FALSE(img.Load(MemoryExeReader(tiny, 2), 2));
  // An old DOS program: MZ, no PE signature behind e_lfanew.
  TCraftedPE p;
  std::vector<uint8_t> b = p.Build();
  b[0x80] = 'X';
  EXPECT_FALSE(img.Load(MemoryExeReader(b.data(), b.size()), b.size()));
}

}  // namespace
