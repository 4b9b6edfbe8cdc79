#include "RuntimeClipboard.h"

#include <algorithm>
#include <cstring>

namespace rt {

Text ClipboardText() {
  if (!OpenClipboard(nullptr)) return {};
  Text text;
  if (HANDLE data = GetClipboardData(CF_UNICODETEXT)) {
    // Another program wrote the block: read no further than its size, even
    // when it lacks the terminating zero.
    if (auto units = static_cast<const wchar_t*>(GlobalLock(data))) {
      size_t n = GlobalSize(data) / sizeof(wchar_t);
      text.assign(units, std::find(units, units + n, L'\0'));
      GlobalUnlock(data);
    }
  }
  CloseClipboard();
  return text;
}

bool SetClipboardText(const Text& text, HWND owner) {
  HWND stand = owner ? nullptr
                     : CreateWindowExW(0, L"STATIC", L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                                       nullptr, nullptr);
  bool ok = false;
  if (OpenClipboard(owner ? owner : stand)) {
    size_t bytes = (text.size() + 1) * sizeof(wchar_t);
    if (EmptyClipboard()) {
      if (HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, bytes)) {
        if (void* p = GlobalLock(block)) {
          std::memcpy(p, text.c_str(), bytes);
          GlobalUnlock(block);
          ok = SetClipboardData(CF_UNICODETEXT, block) != nullptr;
        }
        if (!ok) GlobalFree(block);  // the system owns the block only once it took it
      }
    }
    CloseClipboard();
  }
  if (stand) DestroyWindow(stand);
  return ok;
}

}  // namespace rt
