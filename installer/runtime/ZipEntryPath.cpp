#include "ZipEntryPath.h"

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
  return b.size() == 4 && (b.starts_with(L"COM") || b.starts_with(L"LPT")) && b[3] >= L'0' && b[3] <= L'9';
}

bool IsPlainComponent(const Text& component) {
  if (component.empty() || component.back() == L'.' || component.back() == L' ') return false;
  for (wchar_t c : component)
    if (c < 0x20 || std::wstring_view(L"<>:\"|?*").find(c) != std::wstring_view::npos) return false;
  return !IsDeviceName(component);
}

}  // namespace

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
