#include "ToolkitUtils.h"

#include <cmath>
#include <cstring>

int64_t FloatToInt(double value) {
  // 2^63 is exactly representable; anything at or beyond it does not fit.
  constexpr double limit = 9223372036854775808.0;
  if (!(value > -limit - 1.0 && value < limit)) return INT64_MIN;
  return static_cast<int64_t>(std::trunc(value));
}

static int CompareUnits(std::wstring_view a, std::wstring_view b) {
  const size_t n = a.size() < b.size() ? a.size() : b.size();
  for (size_t i = 0; i < n; ++i) {
    const auto x = static_cast<uint32_t>(a[i]), y = static_cast<uint32_t>(b[i]);
    if (x != y) return x < y ? -1 : 1;
  }
  if (a.size() == b.size()) return 0;
  return a.size() < b.size() ? -1 : 1;
}

int CompareText(const wchar_t* a, const wchar_t* b) {
  return CompareUnits(a ? a : L"", b ? b : L"");
}

int CompareText(const Text& a, const Text& b) { return CompareUnits(a, b); }

int SameBytes(const void* a, const void* b, size_t count) {
  if (count == 0) return 0;
  const int r = std::memcmp(a, b, count);
  return r == 0 ? 0 : (r < 0 ? -1 : 1);
}

ByteSet JoinByteSets(std::initializer_list<std::span<const uint8_t>> parts) {
  ByteSet out;
  for (auto p : parts) out.insert(out.end(), p.begin(), p.end());
  return out;
}

Text JoinTexts(std::initializer_list<std::wstring_view> parts) {
  Text out;
  for (auto p : parts) out.append(p);
  return out;
}

int32_t ReadInt(const void* address) {
  int32_t v;
  std::memcpy(&v, address, sizeof v);
  return v;
}

void* WriteInt(void* address, int32_t value) {
  std::memcpy(address, &value, sizeof value);
  return address;
}

void WriteBytesAt(void* address, const ByteSet& bytes, std::optional<size_t> length) {
  size_t n = bytes.size();
  if (length && *length < n) n = *length;
  if (n) std::memmove(address, bytes.data(), n);
}

uint32_t RgbToArgb(uint32_t rgb, std::optional<uint8_t> alpha) {
  const uint32_t a = (!alpha || *alpha == 255) ? 254u : *alpha;
  const uint32_t r = rgb & 0xFF, g = (rgb >> 8) & 0xFF, b = (rgb >> 16) & 0xFF;
  return (a << 24) | (r << 16) | (g << 8) | b;
}

ByteSet TextToWide(const Text& text) {
  ByteSet out;
  out.reserve((text.size() + 1) * 2);
  for (wchar_t c : text) {
    const auto u = static_cast<uint16_t>(c);
    out.push_back(static_cast<uint8_t>(u & 0xFF));
    out.push_back(static_cast<uint8_t>(u >> 8));
  }
  out.push_back(0);
  out.push_back(0);
  return out;
}

Text WideToText(std::span<const uint8_t> wide) {
  Text out;
  for (size_t i = 0; i + 1 < wide.size(); i += 2) {
    const auto u = static_cast<wchar_t>(wide[i] | (wide[i + 1] << 8));
    if (u == 0) break;
    out.push_back(u);
  }
  return out;
}
