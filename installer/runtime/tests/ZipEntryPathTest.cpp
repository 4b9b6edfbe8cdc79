/*
 * Checks how the name of a ZIP entry becomes a relative Windows path, from tables held in memory,
 * without touching the disk. Together the tests follow one entry: ChooseZipEntryName picks the
 * bytes and their coding, Utf8ToText decodes UTF-8, and MakeZipEntryPath turns the text into a
 * path or refuses it. IsPlainZipEntryKind then judges the entry by its archive attributes, and
 * TZipNameSet refuses an entry that collides with an earlier one. The tests share no state; Field
 * and UnicodePath build the extra fields that the name tests feed in.
 */
#include <gtest/gtest.h>

#include <zlib.h>

#include "ZipEntryPath.h"

using namespace rt;

namespace {

TEST(ZipEntryPath, AcceptsRelativeNames) {
  // Both slashes come out as a backslash, and one at the end is dropped but sets folder: "System/"
  // gives "System" and true. COM10.txt passes because the reserved device names carry a single
  // digit.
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
      L"COM\u00B9.txt", L"lpt\u00B2", L"Sub/Com\u00B3.log",
  };
  for (const wchar_t* name : refused) {
    TZipEntryPath p;
    EXPECT_FALSE(MakeZipEntryPath(name, p)) << name;
  }
  TZipEntryPath p;
  // The length is given because a plain literal would end at the NUL and arrive as the valid name
  // "a".
  EXPECT_FALSE(MakeZipEntryPath(Text(L"a\0b", 3), p));
}

// Lays out one extra field: id and data size, two bytes each with the low byte first, then the
// data. Five bytes under id 0x5455 start with 55 54 05 00. The size has to fit 16 bits.
std::string Field(uint16_t id, const std::string& data) {
  std::string f;
  for (uint32_t v : {uint32_t(id), uint32_t(data.size())}) f += char(v & 0xFF), f += char(v >> 8);
  return f + data;
}

// A Unicode Path extra field: version, the CRC of the raw name, the UTF-8 name.
std::string UnicodePath(const std::string& raw, const std::string& utf8, char version = 1) {
  // The CRC ties the field to the raw name beside it. A field made for "other" therefore does not
  // count for the gbk name, and the raw bytes are used.
  const uint32_t crc = uint32_t(crc32(0, reinterpret_cast<const Bytef*>(raw.data()), uInt(raw.size())));
  std::string d(1, version);
  for (int i = 0; i < 4; ++i) d += char((crc >> (8 * i)) & 0xFF);
  return Field(0x7075, d + utf8);
}

TEST(ZipEntryPath, NameBytesComeFromTheUnicodeFieldTheFlagOrTheirOwnForm) {
  const std::string utf8 = "\xE6\xB1\x89\xE5\x8C\x96.txt";  // 汉化.txt
  const std::string gbk = "\xBA\xBA\xBB\xAF.txt";               // the same in code page 936
  const std::string latin1 = "caf\xE9.txt";                       // café.txt in code page 1252
  struct {
    const char* what;
    std::string raw;
    uint32_t flags;
    std::string extra;
    TZipNameCoding coding;
    std::string bytes;
  } cases[] = {
      {"unicode field", gbk, 0, Field(0x5455, "\1\0\0\0\0") + UnicodePath(gbk, utf8), TZipNameCoding::Utf8, utf8},
      {"unicode field for another name", gbk, 0, UnicodePath("other", utf8), TZipNameCoding::CodePage, gbk},
      {"unicode field of another version", gbk, 0, UnicodePath(gbk, utf8, 2), TZipNameCoding::CodePage, gbk},
      {"unicode field, not UTF-8", gbk, 0, UnicodePath(gbk, gbk), TZipNameCoding::CodePage, gbk},
      {"cut extra field", gbk, 0, UnicodePath(gbk, utf8).substr(0, 8), TZipNameCoding::CodePage, gbk},
      {"flag 0x800", utf8, 0x800, "", TZipNameCoding::Utf8, utf8},
      {"UTF-8 without the flag", utf8, 0, "", TZipNameCoding::Utf8, utf8},
      {"code page 936", gbk, 0, "", TZipNameCoding::CodePage, gbk},
      {"code page 1252", latin1, 0, "", TZipNameCoding::CodePage, latin1},
      {"ASCII", "plain.txt", 0, "", TZipNameCoding::CodePage, "plain.txt"},
  };
  for (const auto& c : cases) {
    // Fresh for each case, so that bytes left by the case before cannot satisfy the comparison.
    std::string bytes;
    EXPECT_EQ(c.coding, ChooseZipEntryName(c.raw, c.flags, c.extra, bytes)) << c.what;
    EXPECT_EQ(c.bytes, bytes) << c.what;
  }
  Text name;
  ASSERT_TRUE(Utf8ToText(utf8, name));
  EXPECT_EQ(L"汉化.txt", name);
  ASSERT_TRUE(Utf8ToText("\xF0\x9F\x8E\xB5", name));  // beyond the 16-bit plane
  // With a 16-bit wchar_t the character takes a surrogate pair: 0x1F3B5 less 0x10000 is 0xF3B5,
  // whose upper ten bits give 0xD83C and lower ten 0xDFB5.
  EXPECT_EQ(sizeof(wchar_t) == 2 ? Text(L"\xD83C\xDFB5") : Text(1, wchar_t(0x1F3B5)), name);
  // In order: a slash in an overlong form of two and of three bytes, a surrogate, a value above
  // 0x10FFFF, a cut sequence, a lone continuation byte and a byte that UTF-8 does not use.
  for (const char* bad : {"\xC0\xAF", "\xE0\x80\xAF", "\xED\xA0\x80", "\xF4\x90\x80\x80", "\xE6\xB1", "\x80",
                          "\xFF"})
    EXPECT_FALSE(Utf8ToText(bad, name)) << bad;
}

TEST(ZipEntryPath, LinksAndDevicesOfUnixArchivesAreRefused) {
  // The system sits in the high byte of "version made by", and a Unix mode in the upper 16 bits of
  // the external attributes. A mode of 0 counts as plain.
  const uint32_t unix = 3 << 8, mac = 19 << 8, dos = 0;
  EXPECT_TRUE(IsPlainZipEntryKind(unix, 0100644u << 16));
  EXPECT_TRUE(IsPlainZipEntryKind(unix, 0040755u << 16));
  EXPECT_TRUE(IsPlainZipEntryKind(unix, 0));
  EXPECT_TRUE(IsPlainZipEntryKind(dos, 0xA1FF0020));  // no Unix mode there, whatever the bits
  // Symbolic link, character device, block device, FIFO and socket, each with full permissions
  // added so that the type bits alone decide.
  for (uint32_t type : {0120000u, 0020000u, 0060000u, 0010000u, 0140000u}) {
    EXPECT_FALSE(IsPlainZipEntryKind(unix, (type | 0777) << 16)) << type;
    EXPECT_FALSE(IsPlainZipEntryKind(mac, (type | 0777) << 16)) << type;
  }
}

TEST(ZipEntryPath, OneEntryPerFileInAnyLetterCase) {
  // Adds the names in order to a new set and stops at the first refusal. A bad path also gives
  // false, so the names used here have to be valid by themselves for the set to be what is tested.
  auto accepts = [](std::initializer_list<const wchar_t*> names) {
    TZipNameSet set;
    for (const wchar_t* n : names) {
      TZipEntryPath p;
      if (!MakeZipEntryPath(n, p) || !set.Add(p)) return false;
    }
    return true;
  };
  // A folder may come again, in another letter case or merely implied by a file inside it; a file
  // may not.
  EXPECT_TRUE(accepts({L"a/", L"a/b.txt", L"A/", L"a/c.txt", L"A/B/"}));
  EXPECT_FALSE(accepts({L"a/b.txt", L"a/b.txt"}));
  EXPECT_FALSE(accepts({L"Plugins/Vexo.dll", L"plugins\\VEXO.DLL"}));
  EXPECT_FALSE(accepts({L"Caf\u00E9.txt", L"CAF\u00C9.TXT"}));
  EXPECT_FALSE(accepts({L"\u0434\u0430.txt", L"\u0414\u0410.txt"}));  // Cyrillic
  EXPECT_FALSE(accepts({L"a", L"a/"}));             // a file, then a folder of its name
  EXPECT_FALSE(accepts({L"a/", L"A"}));
  EXPECT_FALSE(accepts({L"a", L"A/b.txt"}));        // a file where a folder is needed
  EXPECT_FALSE(accepts({L"a/b.txt", L"A"}));
  EXPECT_TRUE(accepts({L"i.txt", L"\u0130.txt", L"\u0131.txt"}));  // dotted and dotless i stay apart
}

}  // namespace
