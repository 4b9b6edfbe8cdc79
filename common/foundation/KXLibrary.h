// Where the workstation's engine library and the maker's shared libraries live
// (read from the registry), and loading of a shared library from the right folder
// with the right bitness suffix.
#pragma once
#include <windows.h>

#include <string>

// Filled by KXLibraryInit, emptied by KXLibraryDone; each ends with "\" when not empty.
extern std::wstring EngineFolder;
extern std::wstring SharedDllFolder;

void EnsureTrailingBackslash(std::wstring& Path);
// The engine library's path: the folder of the registry value "Loomwave engine"
// joined with this build's engine file name; empty when no value was found.
std::wstring GetEngineDllPath();
std::wstring GetEngineFolder();
// The registry value "Shared DLLs" with a trailing "\"; empty when absent.
std::wstring GetSharedDllFolder();
// The path from which a shared library is to be loaded (see the .cpp).
std::wstring GetPlatformDllName(const std::wstring& Name, bool Prefer64);
// Loads a shared library from the path GetPlatformDllName gives, with that folder
// as the extra search folder for its own dependencies and without a system error
// box; 0 on failure.
HMODULE LoadSharedLibrary(const std::wstring& Name, bool Prefer64);

void KXLibraryInit();
void KXLibraryDone();
