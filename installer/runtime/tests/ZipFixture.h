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
  uint16_t flags = 0;          // general purpose flags (0x800: the name is UTF-8)
  std::string extra = {};      // extra fields, in both headers
  uint16_t madeBy = 20;        // version made by: the high byte is the system (3 Unix)
  uint32_t external = 0;       // external attributes; 0 gives the MS-DOS folder or archive bit
  uint64_t declared = 0;       // the unpacked size the headers claim; 0 gives the real one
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

// A Unicode Path extra field: version 1, the CRC of the raw name, the name in UTF-8.
inline std::string UnicodePathField(const std::string& rawName, const std::string& utf8Name) {
  std::string f;
  Put16(f, 0x7075);
  Put16(f, uint32_t(5 + utf8Name.size()));
  f += char(1);
  Put32(f, uint32_t(crc32(0, reinterpret_cast<const Bytef*>(rawName.data()), uInt(rawName.size()))));
  return f + utf8Name;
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
    const uint64_t size = e.declared ? e.declared : e.data.size();
    std::string extra = e.extra;
    if (size >= 0xFFFFFFFFu) {  // the size in a ZIP64 field
      Put16(extra, 1); Put16(extra, 8);
      Put32(extra, uint32_t(size)); Put32(extra, uint32_t(size >> 32));
    }
    auto common = [&](std::string& s) {
      Put16(s, size >= 0xFFFFFFFFu ? 45 : 20);  // version needed
      Put16(s, e.flags);
      Put16(s, deflated ? 8 : 0);   // method
      Put16(s, 0); Put16(s, 0x5A21);  // time, date (2025-01-01)
      Put32(s, crc);
      Put32(s, uint32_t(body.size()));
      Put32(s, size >= 0xFFFFFFFFu ? 0xFFFFFFFFu : uint32_t(size));
      Put16(s, uint32_t(e.name.size()));
      Put16(s, uint32_t(extra.size()));
    };
    Put32(zip, 0x04034b50);
    common(zip);
    zip += e.name;
    zip += extra;
    zip += body;

    Put32(central, 0x02014b50);
    Put16(central, e.madeBy);
    common(central);
    Put16(central, 0); Put16(central, 0); Put16(central, 0);  // comment, disk, internal attributes
    Put32(central, e.external ? e.external : folder ? 0x10 : 0x20);
    Put32(central, offset);
    central += e.name;
    central += extra;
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
