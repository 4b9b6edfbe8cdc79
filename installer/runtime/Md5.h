#pragma once
// MD5 digest (RFC 1321), as the installer names its temporary files.
#include "ValueForms.h"

namespace rt {

// The digest as 32 lower-case hexadecimal characters.
Text Md5Hex(ByteView bytes);

}  // namespace rt
