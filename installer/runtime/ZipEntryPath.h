#pragma once
// Turns a ZIP entry name into a path relative to the target folder, or refuses
// it. A refused name is one that could reach outside the target folder or name
// something other than a plain file: absolute paths, drives and streams (":"),
// parent steps, components that Windows would silently trim, device names.
#include "ValueForms.h"

namespace rt {

struct TZipEntryPath {
  Text relative;  // components joined with "\"
  bool folder = false;
};

// False when the name is refused; both "/" and "\" separate components.
bool MakeZipEntryPath(const Text& name, TZipEntryPath& out);

}  // namespace rt
