#include "RuntimeUrl.h"

#include "RuntimeText.h"
#ifdef _WIN32
#include <windows.h>
#include <shellapi.h>
#endif

namespace rt {
namespace {

bool shellOpen(const UrlRequest& r) {
#ifdef _WIN32
  auto result = ShellExecuteW(nullptr, r.Verb.c_str(), r.Target.c_str(),
                              r.Parameters.empty() ? nullptr : r.Parameters.c_str(), nullptr, r.Show);
  return reinterpret_cast<INT_PTR>(result) > 32;
#else
  (void)r;
  return false;
#endif
}

UrlOpener& opener() {
  static UrlOpener o = shellOpen;
  return o;
}

}  // namespace

bool IsWebUrl(const Text& target) {
  int scheme = Find(target, L"://");
  if (scheme != 5 && scheme != 6) return false;
  Text name = LowerText(Left(target, scheme - 1));
  if (name != L"http" && name != L"https") return false;
  if (target.size() <= size_t(scheme) + 2) return false;  // no host
  for (wchar_t ch : target)
    if (ch <= L' ' || ch == 0x7F) return false;  // blanks and controls end an address
  return true;
}

void SetUrlOpener(UrlOpener o) { opener() = o ? std::move(o) : UrlOpener(shellOpen); }

bool OpenUrl(const Text& target, const Text& parameters, const Text& verb, int show) {
  if (!IsWebUrl(target)) return false;
  return opener()({target, parameters, verb, show});
}

}  // namespace rt
