#pragma once
// Clipboard text (CF_UNICODETEXT).
#include "ValueForms.h"

#include <windows.h>

namespace rt {

// Empty when the clipboard holds no text or is held by another program.
Text ClipboardText();
// `owner` becomes the clipboard's owner; without one a hidden window of our own
// stands in, since the system refuses data from an open without an owner.
bool SetClipboardText(const Text& text, HWND owner = nullptr);

}  // namespace rt
