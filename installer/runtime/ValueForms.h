#pragma once
// The installer's value forms. Texts are UTF-16 from end to end, so the Chinese
// texts of the program show correctly whatever the system code page is; bytes
// that come from files, the registry, the network or the embedded payloads are
// byte sets until the code that owns them decides how to read them.
#include <cstdint>
#include <string>
#include <vector>

using Text = std::wstring;
using ByteSet = std::vector<uint8_t>;
