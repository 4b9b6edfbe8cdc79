#include "RuntimeCodePage.h"

#include <algorithm>
#include <climits>

namespace rt {

Text TextFromBytes(ByteView bytes, UINT codePage) {
  auto end = std::find(bytes.begin(), bytes.end(), uint8_t(0));
  size_t size = size_t(end - bytes.begin());
  if (size == 0 || size > size_t(INT_MAX)) return {};
  auto in = reinterpret_cast<const char*>(bytes.data());
  int units = MultiByteToWideChar(codePage, 0, in, int(size), nullptr, 0);
  if (units <= 0) return {};
  Text out(size_t(units), L'\0');
  units = MultiByteToWideChar(codePage, 0, in, int(size), out.data(), units);
  out.resize(size_t(std::max(units, 0)));
  return out;
}

}  // namespace rt
