#pragma once
// Writes small ZIP archives for the tests, with zlib, including the broken kinds
// that extraction has to refuse.
#include <zlib.h>

#include <cstdint>
#include <string>
#include <vector>

namespace vxtest {

struct TZipFixtureEntry {
  std::string name;  // a name ending in "/" is a folder entry
  std::string data = {};
  bool deflate = false;
  bool badCrc = false;         // the recorded CRC does not match the data
  bool cutDeflate = false;     // the deflate stream stops half-way; sizes still claim the whole
};

inline void Put16(std::string& s, uint32_t v) { s += char(v & 0xFF); s += char((v >> 8) & 0xFF); }
inline void Put32(std::string& s, uint32_t v) { Put16(s, v & 0xFFFF); Put16(s, v >> 16); }

inline std::string RawDeflate(const std::string& data) {
  z_stream z{};
  deflateInit2(&z, Z_BEST_COMPRESSION, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY);
  std::string out(deflateBound(&z, uLong(data.size())), '\0');
  z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
  z.avail_in = uInt(data.size());
  z.next_out = reinterpret_cast<Bytef*>(out.data());
  z.avail_out = uInt(out.size());
  deflate(&z, Z_FINISH);
  out.resize(z.total_out);
  deflateEnd(&z);
  return out;
}

inline std::string MakeZip(const std::vector<TZipFixtureEntry>& entries) {
  std::string zip, central;
  for (const auto& e : entries) {
    const bool folder = !e.name.empty() && e.name.back() == '/';
    const bool deflated = e.deflate && !folder;
    std::string body = deflated ? RawDeflate(e.data) : e.data;
    if (e.cutDeflate) body.resize(body.size() / 2);
    uint32_t crc = uint32_t(crc32(0, reinterpret_cast<const Bytef*>(e.data.data()), uInt(e.data.size())));
    if (e.badCrc) crc ^= 0x5A5A5A5A;
    const uint32_t offset = uint32_t(zip.size());
    auto common = [&](std::string& s) {
      Put16(s, 20);                 // version needed
      Put16(s, 0);                  // flags
      Put16(s, deflated ? 8 : 0);   // method
      Put16(s, 0); Put16(s, 0x5A21);  // time, date (2025-01-01)
      Put32(s, crc);
      Put32(s, uint32_t(body.size()));
      Put32(s, uint32_t(e.data.size()));
      Put16(s, uint32_t(e.name.size()));
      Put16(s, 0);                  // extra field length
    };
    Put32(zip, 0x04034b50);
    common(zip);
    zip += e.name;
    zip += body;

    Put32(central, 0x02014b50);
    Put16(central, 20);  // made by
    common(central);
    Put16(central, 0); Put16(central, 0); Put16(central, 0);  // comment, disk, internal attributes
    Put32(central, folder ? 0x10 : 0x20);
    Put32(central, offset);
    central += e.name;
  }
  const uint32_t centralOffset = uint32_t(zip.size());
  zip += central;
  Put32(zip, 0x06054b50);
  Put16(zip, 0); Put16(zip, 0);
  Put16(zip, uint32_t(entries.size())); Put16(zip, uint32_t(entries.size()));
  Put32(zip, uint32_t(central.size()));
  Put32(zip, centralOffset);
  Put16(zip, 0);
  return zip;
}

}  // namespace vxtest
