#include "ZipEntryPath.h"

#include <zlib.h>

#include <cwctype>
#include <string_view>

namespace rt {
namespace {

bool IsSeparator(wchar_t c) { return c == L'/' || c == L'\\'; }

bool IsDeviceName(const Text& component) {
  // Windows opens a device for these names whatever extension follows them.
  Text base = component.substr(0, component.find(L'.'));
  while (!base.empty() && base.back() == L' ') base.pop_back();
  for (auto& c : base) c = static_cast<wchar_t>(std::towupper(c));
  const std::wstring_view b = base;
  for (std::wstring_view n : {L"CON", L"PRN", L"AUX", L"NUL", L"CONIN$", L"CONOUT$"})
    if (b == n) return true;
  // The superscript digits count as digits here too.
  return b.size() == 4 && (b.starts_with(L"COM") || b.starts_with(L"LPT")) &&
         ((b[3] >= L'0' && b[3] <= L'9') || b[3] == L'\u00B9' || b[3] == L'\u00B2' || b[3] == L'\u00B3');
}

bool IsPlainComponent(const Text& component) {
  if (component.empty() || component.back() == L'.' || component.back() == L' ') return false;
  for (wchar_t c : component)
    if (c < 0x20 || std::wstring_view(L"<>:\"|?*").find(c) != std::wstring_view::npos) return false;
  return !IsDeviceName(component);
}

// Upper case of the letters that have a simple one: Latin, Greek, Cyrillic and the
// full-width Latin letters. Names beyond them (CJK has no case) compare as they are.
wchar_t FoldCase(wchar_t c) {
  if (c < 0x80) return c >= L'a' && c <= L'z' ? wchar_t(c - 32) : c;
  if (c >= 0xE0 && c <= 0xFE && c != 0xF7) return wchar_t(c - 32);
  if (c == 0xFF) return 0x178;
  if (c >= 0x100 && c <= 0x17E) {
    if (c == 0x130 || c == 0x131 || c == 0x138 || c == 0x149) return c;
    // Pairs upper-lower, except for two runs where the upper letter is the odd one.
    if ((c >= 0x139 && c <= 0x148) || (c >= 0x179 && c <= 0x17E)) return (c & 1) ? c : wchar_t(c - 1);
    return wchar_t(c & ~1);
  }
  if (c >= 0x3B1 && c <= 0x3C9 && c != 0x3C2) return wchar_t(c - 32);
  if (c >= 0x430 && c <= 0x44F) return wchar_t(c - 32);
  if (c >= 0x450 && c <= 0x45F) return wchar_t(c - 80);
  if (c >= 0xFF41 && c <= 0xFF5A) return wchar_t(c - 32);
  return c;
}

bool HasNonAscii(const std::string& bytes) {
  for (char c : bytes)
    if (static_cast<unsigned char>(c) >= 0x80) return true;
  return false;
}

uint16_t Get16(const std::string& s, size_t at) {
  return uint16_t(static_cast<unsigned char>(s[at]) | (static_cast<unsigned char>(s[at + 1]) << 8));
}

uint32_t Get32(const std::string& s, size_t at) { return Get16(s, at) | (uint32_t(Get16(s, at + 2)) << 16); }

// The name that the Unicode Path extra field (0x7075) gives for raw; false without one
// that fits.
bool UnicodePathField(const std::string& raw, const std::string& extra, std::string& name) {
  for (size_t at = 0; at + 4 <= extra.size();) {
    const uint16_t id = Get16(extra, at), size = Get16(extra, at + 2);
    if (at + 4 + size > extra.size()) return false;
    if (id == 0x7075 && size >= 5 && extra[at + 4] == 1) {
      const uint32_t crc = uint32_t(crc32(0, reinterpret_cast<const Bytef*>(raw.data()), uInt(raw.size())));
      if (Get32(extra, at + 5) != crc) return false;  // written for another name, since changed
      name = extra.substr(at + 9, size - 5);
      return true;
    }
    at += 4 + size_t(size);
  }
  return false;
}

}  // namespace

TZipNameCoding ChooseZipEntryName(const std::string& raw, uint32_t flags, const std::string& extra,
                                  std::string& bytes) {
  Text unused;
  if (UnicodePathField(raw, extra, bytes) && Utf8ToText(bytes, unused)) return TZipNameCoding::Utf8;
  bytes = raw;
  if ((flags & 0x800) || (HasNonAscii(raw) && Utf8ToText(raw, unused))) return TZipNameCoding::Utf8;
  return TZipNameCoding::CodePage;
}

bool Utf8ToText(const std::string& bytes, Text& out) {
  out.clear();
  for (size_t i = 0; i < bytes.size();) {
    const unsigned char b = static_cast<unsigned char>(bytes[i]);
    size_t more;
    uint32_t c;
    if (b < 0x80) {
      more = 0, c = b;
    } else if (b >= 0xC2 && b <= 0xDF) {
      more = 1, c = b & 0x1F;
    } else if (b >= 0xE0 && b <= 0xEF) {
      more = 2, c = b & 0x0F;
    } else if (b >= 0xF0 && b <= 0xF4) {
      more = 3, c = b & 0x07;
    } else {
      return false;
    }
    if (bytes.size() - i <= more) return false;
    for (size_t k = 1; k <= more; ++k) {
      const unsigned char t = static_cast<unsigned char>(bytes[i + k]);
      if ((t & 0xC0) != 0x80) return false;
      c = (c << 6) | (t & 0x3F);
    }
    if ((more == 2 && c < 0x800) || (more == 3 && (c < 0x10000 || c > 0x10FFFF)) || (c >= 0xD800 && c <= 0xDFFF))
      return false;
    if (sizeof(wchar_t) == 2 && c >= 0x10000) {
      out += wchar_t(0xD800 + ((c - 0x10000) >> 10));
      out += wchar_t(0xDC00 + ((c - 0x10000) & 0x3FF));
    } else {
      out += wchar_t(c);
    }
    i += more + 1;
  }
  return true;
}

bool IsPlainZipEntryKind(uint32_t versionMadeBy, uint32_t externalAttributes) {
  const uint32_t host = versionMadeBy >> 8;
  if (host != 3 && host != 19) return true;  // Unix, macOS: a Unix mode in the high half
  const uint32_t type = (externalAttributes >> 16) & 0170000;
  return type == 0 || type == 0100000 || type == 0040000;  // none given, a file, a folder
}

Text ZipNameKey(const Text& relative) {
  Text key = relative;
  for (wchar_t& c : key) c = FoldCase(c);
  return key;
}

bool TZipNameSet::Add(const TZipEntryPath& path) {
  const Text key = ZipNameKey(path.relative);
  for (size_t slash = key.find(L'\\'); slash != Text::npos; slash = key.find(L'\\', slash + 1)) {
    const auto [at, added] = FNames.try_emplace(key.substr(0, slash), true);
    if (!added && !at->second) return false;  // a file named where this entry needs a folder
  }
  const auto [at, added] = FNames.try_emplace(key, path.folder);
  return added || (path.folder && at->second);
}

bool MakeZipEntryPath(const Text& name, TZipEntryPath& out) {
  if (name.empty() || IsSeparator(name.front())) return false;
  out = {};
  out.folder = IsSeparator(name.back());
  const size_t end = out.folder ? name.size() - 1 : name.size();
  size_t start = 0;
  while (start <= end) {
    size_t stop = start;
    while (stop < end && !IsSeparator(name[stop])) ++stop;
    const Text component = name.substr(start, stop - start);
    if (!IsPlainComponent(component)) return false;
    if (!out.relative.empty()) out.relative += L'\\';
    out.relative += component;
    start = stop + 1;
  }
  return !out.relative.empty();
}

}  // namespace rt
