#include "EditRules.h"

#include <cwctype>

bool EditAcceptsChar(int mode, wchar_t c, const Text& text) {
  if (c <= 0x1B || c >= 0x7F) return false;
  switch (mode) {
    case imReadOnly: return false;
    case imInteger: return (c >= L'0' && c <= L'9') || c == L'-';
    case imDecimal: return c >= L'-' && c <= L'9' && !(c == L'.' && text.find(L'.') != Text::npos);
    default: return true;
  }
}

std::array<int, 5> EditMenuStates(int mode, bool hasSelection, bool clipboardHasText, bool textEmpty) {
  const bool readOnly = mode == imReadOnly;
  return {hasSelection && !readOnly ? 0 : -1, hasSelection ? 0 : -1, clipboardHasText && !readOnly ? 0 : -1, 0,
          textEmpty ? -1 : 0};
}

bool IsWordChar(wchar_t c) { return c >= 0x80 || c == L'_' || std::iswalnum(static_cast<wint_t>(c)); }
