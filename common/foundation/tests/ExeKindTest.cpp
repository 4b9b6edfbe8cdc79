#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "x32x64.h"

namespace {

void Put16(std::vector<uint8_t>& b, size_t o, uint16_t v) {
  b[o] = uint8_t(v);
  b[o + 1] = uint8_t(v >> 8);
}

void Put32(std::vector<uint8_t>& b, size_t o, uint32_t v) {
  Put16(b, o, uint16_t(v));
  Put16(b, o + 2, uint16_t(v >> 16));
}

// A minimal "MZ" file: one 512-byte page stated, the new header at 0x80.
std::vector<uint8_t> Dos(size_t Size = 512) {
  std::vector<uint8_t> b(Size, 0);
  if (Size >= 64) {
    b[0] = 'M', b[1] = 'Z';
    Put16(b, 4, 1);
    Put32(b, 24, 0x40);
    Put32(b, 60, 0x80);
  }
  return b;
}

std::vector<uint8_t> Pe(uint16_t Machine, uint16_t Characteristics) {
  auto b = Dos();
  std::memcpy(&b[0x80], "PE\0\0", 4);
  Put16(b, 0x84, Machine);
  Put16(b, 0x84 + 18, Characteristics);
  return b;
}

// The file cut to Size bytes, with a stated size that fits.
std::vector<uint8_t> Cut(std::vector<uint8_t> b, size_t Size) {
  b.resize(Size);
  Put16(b, 4, 0);
  Put16(b, 2, uint16_t(Size));
  return b;
}

std::vector<uint8_t> Ne(uint8_t Flags, const char* Sig = "NE") {
  auto b = Dos();
  std::memcpy(&b[0x80], Sig, 2);
  b[0x80 + 13] = Flags;
  return b;
}

// Every read must lie inside the file; a read beyond it fails the test.
int32_t Probe(const std::vector<uint8_t>& b) {
  return GetExeKindOf(
      [&](uint64_t off, void* buf, size_t len) {
        EXPECT_LE(off + len, b.size()) << "read beyond the end";
        if (off + len > b.size()) return false;
        std::memcpy(buf, b.data() + off, len);
        return true;
      },
      b.size());
}

}  // namespace

TEST(ExeKind, HeadersTable) {
  auto zeroFields = Dos(64);
  std::memset(&zeroFields[2], 0, 62);
  auto noMz = Pe(0x8664, 0x2000);
  noMz[0] = 'X';
  auto statedTooLong = Pe(0x8664, 0x2000);
  Put16(statedTooLong, 4, 3);
  auto relocBeyond = Pe(0x8664, 0x2000);
  Put32(relocBeyond, 24, 0x10000);
  auto farHeader = Pe(0x8664, 0x2000);
  Put32(farHeader, 60, 0xFFFFFFF0);
  auto lastPage = Pe(0x14C, 0);
  Put16(lastPage, 2, 0x90);  // 0x90 bytes on the only page: stated 0x90
  struct Case { const char* Name; std::vector<uint8_t> File; int32_t Kind; };
  const Case cases[] = {
      {"empty", {}, ekNone},
      {"40 bytes", Dos(40), ekNone},
      {"64-byte MZ, zero fields", zeroFields, ekDos},
      {"no MZ", noMz, ekNone},
      {"stated size beyond the file", statedTooLong, ekNone},
      {"relocations beyond the stated size", relocBeyond, ekNone},
      {"new header beyond the file", farHeader, ekDos},
      {"PE x64 library", Pe(0x8664, 0x2002), ekPE64Dll},
      {"PE x64 program", Pe(0x8664, 0x0002), ekPE64Exe},
      {"PE IA-64 program", Pe(0x200, 0), ekPE64Exe},
      {"PE x86 library", Pe(0x14C, 0x2102), ekPE32Dll},
      {"PE x86 program", lastPage, ekPE32Exe},
      {"PE other machine", Pe(0x1C0, 0x2000), ekDos},
      {"PE header cut short", Cut(Pe(0x8664, 0x2000), 0x80 + 23), ekDos},
      {"PE header just complete", Cut(Pe(0x8664, 0x2000), 0x80 + 24), ekPE64Dll},
      {"NE library", Ne(0x80), ekNEDll},
      {"NE program", Ne(0x00), ekNEExe},
      {"LE", Ne(0, "LE"), ekLE},
      {"unknown signature", Ne(0, "ZZ"), ekDos},
  };
  for (const Case& c : cases) EXPECT_EQ(Probe(c.File), c.Kind) << c.Name;
}

TEST(ExeKind, ShortNewHeaderFiles) {
  // A file that ends inside the NE header: the byte at h + 13 is not read.
  EXPECT_EQ(Probe(Cut(Ne(0x80), 0x80 + 14)), ekDos);
  EXPECT_EQ(Probe(Cut(Ne(0x80), 0x80 + 15)), ekNEDll);
  EXPECT_EQ(Probe(Cut(Ne(0x80), 0x80 + 2)), ekDos);  // just the signature: not longer than h + 2
}
