#pragma once
// Bytes that hold 8-bit text (a downloaded configuration, a registry value) made
// into a text. The code page is the reader's choice; CP_ACP reads them as the
// running system would.
#include "ValueForms.h"

#include <windows.h>

namespace rt {

// The bytes up to the first zero byte (or all of them), decoded.
Text TextFromBytes(ByteView bytes, UINT codePage = CP_ACP);

}  // namespace rt
