#pragma once
// The installer's value forms. Texts are UTF-16 from end to end, so the Chinese
// texts of the program show correctly whatever the system code page is; bytes
// that come from files, the registry, the network or the embedded payloads are
// byte sets until the code that owns them decides how to read them.
#include <cstdint>
#include <span>
#include <string>
#include <vector>

using Text = std::wstring;
using ByteSet = std::vector<uint8_t>;
// Read-only bytes that need not be copied into a byte set first (the embedded
// payloads, a slice of a buffer).
using ByteView = std::span<const uint8_t>;
