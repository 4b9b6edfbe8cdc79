#include "PEImage.h"

#include <algorithm>
#include <cstring>

namespace {

uint16_t U16(const uint8_t* P) { return uint16_t(P[0] | P[1] << 8); }
uint32_t U32(const uint8_t* P) { return uint32_t(U16(P)) | uint32_t(U16(P + 2)) << 16; }

char AsciiLower(char C) { return C >= 'A' && C <= 'Z' ? char(C + 32) : C; }

}  // namespace

TExeReader MemoryExeReader(const uint8_t* Data, size_t Size) {
  return [Data, Size](uint64_t Offset, void* Buffer, size_t Length) {
    if (Offset > Size || Size - Offset < Length) return false;
    if (Length) std::memcpy(Buffer, Data + Offset, Length);
    return true;
  };
}

bool TPEImage::Fail(const char* Why) {
  FError = Why;
  return false;
}

bool TPEImage::ReadAt(uint64_t Offset, void* Buffer, size_t Length) const {
  if (Offset > FSize || FSize - Offset < Length) return false;
  return FRead(Offset, Buffer, Length);
}

bool TPEImage::Load(const TExeReader& Read, uint64_t FileSize) {
  *this = TPEImage{};
  FRead = Read;
  FSize = FileSize;
  uint8_t dos[64];
  if (!ReadAt(0, dos, sizeof dos) || U16(dos) != 0x5A4D) return Fail("no MZ header");
  // e_lfanew is checked against the size before the NT header is read.
  const uint64_t nt = U32(dos + 60);
  uint8_t head[24];
  if (!ReadAt(nt, head, sizeof head)) return Fail("NT header outside the file");
  if (std::memcmp(head, "PE\0\0", 4) != 0) return Fail("no PE signature");
  FMachine = U16(head + 4);
  const uint32_t sections = U16(head + 6);
  const uint32_t optSize = U16(head + 20);
  FCharacteristics = U16(head + 22);
  if (sections > PEMaxSections) return Fail("too many sections");
  const uint64_t opt = nt + 24;
  uint8_t magic[2];
  if (optSize < 2 || !ReadAt(opt, magic, 2)) return Fail("optional header outside the file");
  const uint16_t m = U16(magic);
  if (m != 0x10B && m != 0x20B) return Fail("unknown optional header");
  FPE32Plus = m == 0x20B;
  // The data directories: their count, then export (index 0).
  const uint32_t countAt = FPE32Plus ? 108 : 92;
  uint8_t dirs[12];
  if (optSize >= countAt + 12 && ReadAt(opt + countAt, dirs, sizeof dirs) && U32(dirs) >= 1) {
    FExportRva = U32(dirs + 4);
    FExportSize = U32(dirs + 8);
  }
  uint64_t at = opt + optSize;
  for (uint32_t i = 0; i < sections; ++i, at += 40) {
    uint8_t s[40];
    if (!ReadAt(at, s, sizeof s)) return Fail("section table outside the file");
    TPESection sec;
    sec.Name.assign(reinterpret_cast<const char*>(s), strnlen(reinterpret_cast<const char*>(s), 8));
    sec.VirtualSize = U32(s + 8);
    sec.VirtualAddress = U32(s + 12);
    sec.RawSize = U32(s + 16);
    sec.RawOffset = U32(s + 20);
    FSections.push_back(sec);
  }
  return true;
}

bool TPEImage::RvaToOffset(uint32_t Rva, uint64_t& Offset, uint32_t Length) const {
  for (const TPESection& s : FSections) {
    const uint64_t span = std::max(s.VirtualSize, s.RawSize);
    if (Rva < s.VirtualAddress || uint64_t(Rva) - s.VirtualAddress >= span) continue;
    const uint64_t delta = uint64_t(Rva) - s.VirtualAddress;
    // Only bytes that the file holds for this section count.
    if (delta > s.RawSize || s.RawSize - delta < Length) return false;
    const uint64_t off = uint64_t(s.RawOffset) + delta;
    if (off > FSize || FSize - off < Length) return false;
    Offset = off;
    return true;
  }
  return false;
}

bool TPEImage::ReadExportNames(std::vector<std::string>& Names) {
  Names.clear();
  if (FExportRva == 0 || FExportSize == 0) return true;
  uint64_t dirAt;
  uint8_t dir[40];
  if (!RvaToOffset(FExportRva, dirAt, sizeof dir) || !ReadAt(dirAt, dir, sizeof dir))
    return Fail("export directory outside the file");
  const uint32_t count = U32(dir + 24);
  const uint32_t namesRva = U32(dir + 32);
  if (count == 0) return true;
  if (count > PEMaxExportNames) return Fail("too many export names");
  uint64_t namesAt;
  if (!RvaToOffset(namesRva, namesAt, count * 4)) return Fail("export name table outside the file");
  std::vector<uint8_t> table(size_t(count) * 4);
  if (!ReadAt(namesAt, table.data(), table.size())) return Fail("export name table unreadable");
  for (uint32_t i = 0; i < count; ++i) {
    uint64_t nameAt;
    if (!RvaToOffset(U32(&table[i * 4]), nameAt)) return Fail("export name outside the file");
    std::string name;
    // The name ends at its terminator, at the end of the file or at the bound.
    char buf[64];
    bool ended = false;
    while (!ended && name.size() < PEMaxExportNameLength) {
      const size_t n = size_t(std::min<uint64_t>(sizeof buf, FSize - nameAt));
      if (n == 0 || !ReadAt(nameAt, buf, n)) break;
      const size_t len = strnlen(buf, n);
      name.append(buf, len);
      ended = len < n;
      nameAt += n;
    }
    if (!ended) return Fail("export name without terminator");
    Names.push_back(std::move(name));
  }
  return true;
}

bool TPEImage::HasExport(const std::string& Name) {
  std::vector<std::string> names;
  if (!ReadExportNames(names)) return false;
  for (const std::string& n : names) {
    if (n.size() != Name.size()) continue;
    size_t i = 0;
    while (i < n.size() && AsciiLower(n[i]) == AsciiLower(Name[i])) ++i;
    if (i == n.size()) return true;
  }
  return false;
}
