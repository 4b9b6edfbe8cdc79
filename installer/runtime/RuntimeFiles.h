#pragma once
// Files and folders of the installer's run time.
#include "ValueForms.h"

#include <initializer_list>

namespace rt {

// True when anything matches the path or wildcard pattern: files and folders.
bool FileExists(const Text& pathOrPattern);
// Creates or truncates the file and writes the parts in turn; true only when
// every byte has been written.
bool FileWrite(const Text& path, std::initializer_list<ByteView> parts);
bool FileWrite(const Text& path, ByteView bytes);
bool FileDelete(const Text& path);

enum class SpecialFolder {
  Documents = 1, Favourites, Desktop, Fonts, StartMenu, Programs, StartUp, AppData,
  Windows, System, Temp
};
// The folder's path ending in "\", or empty when the system has none.
Text SpecialFolderPath(SpecialFolder folder);

}  // namespace rt
