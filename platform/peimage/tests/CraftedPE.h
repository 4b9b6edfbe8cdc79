#pragma once
// Builds small PE images in memory for the reader's tests: one section that holds
// the export directory and its names, with knobs that break one thing each.
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

struct TCraftedPE {
  bool Is64 = false;
  bool Library = true;
  std::vector<std::string> Exports;
  uint32_t ELfanew = 0x80;
  uint32_t ExportRvaShift = 0;      // added to the directory's RVA
  uint32_t NameTableRvaShift = 0;   // added to the name table's RVA
  uint32_t NameCountOverride = 0;   // a lying count when not 0
  size_t TruncateTo = 0;            // cut the file when not 0

  std::vector<uint8_t> Build() const {
    std::vector<uint8_t> f(0x400, 0);
    auto put16 = [&](size_t o, uint32_t v) { f[o] = uint8_t(v); f[o + 1] = uint8_t(v >> 8); };
    auto put32 = [&](size_t o, uint32_t v) { put16(o, v & 0xFFFF); put16(o + 2, v >> 16); };
    f[0] = 'M'; f[1] = 'Z';
    put32(60, ELfanew);
    const size_t nt = 0x80;
    std::memcpy(&f[nt], "PE\0\0", 4);
    put16(nt + 4, Is64 ? 0x8664 : 0x14C);
    put16(nt + 6, 1);
    const uint32_t optSize = Is64 ? 240 : 224;
    put16(nt + 20, optSize);
    put16(nt + 22, Library ? 0x2002 : 0x0002);
    const size_t opt = nt + 24;
    put16(opt, Is64 ? 0x20B : 0x10B);
    const size_t dirs = opt + (Is64 ? 108 : 92);
    put32(dirs, 16);
    const uint32_t secRva = 0x1000, secRaw = 0x200;
    const size_t sec = opt + optSize;
    std::memcpy(&f[sec], ".edata", 6);
    put32(sec + 8, 0x200);
    put32(sec + 12, secRva);
    put32(sec + 16, 0x200);
    put32(sec + 20, secRaw);
    if (!Exports.empty()) {
      put32(dirs + 4, secRva + ExportRvaShift);
      put32(dirs + 8, 40);
      const size_t dir = secRaw;
      put32(dir + 24, NameCountOverride ? NameCountOverride : uint32_t(Exports.size()));
      const uint32_t table = 40;
      put32(dir + 32, secRva + table + NameTableRvaShift);
      uint32_t str = table + uint32_t(Exports.size()) * 4;
      for (size_t i = 0; i < Exports.size(); ++i) {
        put32(secRaw + table + i * 4, secRva + str);
        std::memcpy(&f[secRaw + str], Exports[i].data(), Exports[i].size());
        str += uint32_t(Exports[i].size()) + 1;
      }
    }
    if (TruncateTo) f.resize(TruncateTo);
    return f;
  }
};
