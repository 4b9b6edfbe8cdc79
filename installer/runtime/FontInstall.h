#pragma once
// The installed font families, and installing a TrueType font for every user.
#include <vector>

#include "ValueForms.h"

namespace rt {

// The family names of the installed fonts, each once.
std::vector<Text> InstalledFontFamilies();

// Copies the file into the system font folder under its own name (never over a
// file that is there), registers it and tells the running programs. Gives the
// number of fonts added, 0 on failure.
int InstallFont(const Text& fontFile);

}  // namespace rt
