#pragma once
// What the edit box's input modes let through, and which entries of its
// context menu are available. No Windows API here.
#include <array>

#include "EditTextBuffer.h"

// Whether a typed character goes into a box of the mode that holds text.
// Only printable ASCII is typed (the input method delivers everything else
// as a whole composition result): integers take digits and "-", decimals
// "-" to "9" with one "." at most, read-only takes nothing.
bool EditAcceptsChar(int mode, wchar_t c, const Text& text);

// The states the context menu's five entries get (cut, copy, paste, the
// separator, select all): 0 available, -1 unavailable.
std::array<int, 5> EditMenuStates(int mode, bool hasSelection, bool clipboardHasText, bool textEmpty);

// Word characters for the double-click selection: letters, digits, "_" and
// everything beyond ASCII (a run of Chinese text is one word).
bool IsWordChar(wchar_t c);
