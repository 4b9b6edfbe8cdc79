#pragma once
// Turns a ZIP entry name into a path relative to the target folder, or refuses
// it. A refused name is one that could reach outside the target folder or name
// something other than a plain file: absolute paths, drives and streams (":"),
// parent steps, components that Windows would silently trim, device names.
#include <cstdint>
#include <string>
#include <unordered_map>

#include "ValueForms.h"

namespace rt {

struct TZipEntryPath {
  Text relative;  // components joined with "\"
  bool folder = false;
};

// False when the name is refused; both "/" and "\" separate components.
bool MakeZipEntryPath(const Text& name, TZipEntryPath& out);

// How the bytes of an entry's name are read.
enum class TZipNameCoding { Utf8, CodePage };

// The bytes of an entry's name and how to read them: those of the Unicode Path extra
// field when it is there and was written for this very name (version 1, the CRC of
// the raw name); else the raw name, as UTF-8 when flag bit 11 says so or when it is
// valid UTF-8 with bytes beyond ASCII (what archivers on other systems write without
// the flag); else in the system's code page.
TZipNameCoding ChooseZipEntryName(const std::string& raw, uint32_t flags, const std::string& extra,
                                  std::string& bytes);

// Strict UTF-8 (no overlong forms, no surrogates, nothing beyond U+10FFFF); false on
// any other byte sequence.
bool Utf8ToText(const std::string& bytes, Text& out);

// False for an entry that an archive made on Unix or macOS marks, in its mode, as a
// symbolic link, a device, a pipe or a socket.
bool IsPlainZipEntryKind(uint32_t versionMadeBy, uint32_t externalAttributes);

// A relative path as Windows folders compare names: letter case ignored.
Text ZipNameKey(const Text& relative);

// The names of one archive so far. A second entry for a file already named (in any
// letter case), a file where another entry needs a folder, or a folder where a file
// was named, is refused; a folder named twice is fine.
class TZipNameSet {
 public:
  bool Add(const TZipEntryPath& path);

 private:
  std::unordered_map<Text, bool> FNames;  // key -> is a folder
};

}  // namespace rt
