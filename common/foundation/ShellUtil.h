// Paths of the shell's special folders, each with a trailing "\" (empty on failure).
#pragma once
#include <string>

std::wstring GetSpecialFolderPath(int Csidl);
std::wstring GetMyDocumentsFolder();
std::wstring GetAppDataFolder();
std::wstring GetCommonAppDataFolder();
