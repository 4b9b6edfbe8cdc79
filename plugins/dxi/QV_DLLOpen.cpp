/*
 * Resolves the engine module in steps, the plain name first and then the stored paths, and asks
 * its export for an engine object. The caller owns the module handle that comes back. It gives the
 * handle up through CloseEngineLibrary, once the engine object is gone.
 */
#include "QV_DLLOpen.h"

namespace EngineLoader {

namespace {
bool IsFile(const std::string& Path) {
  const DWORD A = GetFileAttributesA(Path.c_str());
  return A != INVALID_FILE_ATTRIBUTES && !(A & FILE_ATTRIBUTE_DIRECTORY);
}
}  // namespace

HMODULE OpenEngineLibrary(const std::string& Name) {
  std::string File = Name;
  if (HMODULE Loaded = GetModuleHandleA(Name.c_str())) {
    // The engine keeps one instance per module: a second one needs its own copy.
    char Path[MAX_PATH] = {};
    const DWORD N = GetModuleFileNameA(Loaded, Path, MAX_PATH);
    // A result of MAX_PATH means the path was cut off; the empty string then has no dot, so Name
    // itself is loaded and no copy is looked for.
    std::string Full(Path, N < MAX_PATH ? N : 0);
    const size_t Dot = Full.find_last_of('.'), Slash = Full.find_last_of("\\/");
    // The dot must follow the last slash to start an extension: C:\X.1\eng has none, while
    // C:\X\eng.dll gives C:\X\eng_Copy.dll.
    if (Dot != std::string::npos && (Slash == std::string::npos || Dot > Slash)) {
      const std::string Copy = Full.substr(0, Dot) + "_Copy" + Full.substr(Dot);
      if (IsFile(Copy)) File = Copy;
    }
  }
  const UINT Old = SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOOPENFILEERRORBOX);
  HMODULE Module = LoadLibraryA(File.c_str());
  SetErrorMode(Old);
  return Module;
}

std::string StoredEnginePath(HKEY Root) {
  HKEY Key;
  if (RegOpenKeyExA(Root, PathsKey, 0, KEY_READ, &Key) != ERROR_SUCCESS) return {};
  char Buffer[262] = {};
  // One byte of the 262 is held back for the zero added below.
  DWORD Size = 261, Type = 0;
  const LONG R = RegQueryValueExA(Key, EngineValue, nullptr, &Type, reinterpret_cast<BYTE*>(Buffer), &Size);
  RegCloseKey(Key);
  if (R != ERROR_SUCCESS || (Type != REG_SZ && Type != REG_EXPAND_SZ) || Size > 261) return {};
  Buffer[Size] = 0;  // the stored text need not end in a zero
  return Buffer;
}

int32_t CreateEngineInstance(const char* Name, IVexoHost* Host, IVexoEngine** Engine, HMODULE& Library) {
  if (Engine) *Engine = nullptr;
  Library = OpenEngineLibrary(Name ? Name : "QVEngine.dll");
  for (HKEY Root : {HKEY_CURRENT_USER, HKEY_LOCAL_MACHINE}) {
    if (Library) break;
    const std::string Path = StoredEnginePath(Root);
    if (Path.empty() || !IsFile(Path)) continue;
    // The engine finds its data from the current folder.
    const size_t Slash = Path.find_last_of("\\/");
    if (Slash != std::string::npos) SetCurrentDirectoryA(Path.substr(0, Slash + 1).c_str());
    Library = OpenEngineLibrary(Path);
  }
  if (!Library) return -1;
  auto Create = reinterpret_cast<TCreateVexoInstance>(reinterpret_cast<void*>(GetProcAddress(Library, "CreateVexoInstance")));
  // Library stays set on this -1, so the caller still has to close it.
  if (!Create) return -1;
  return Create(Host, Engine);
}

void CloseEngineLibrary(HMODULE& Library) {
  if (Library) FreeLibrary(Library);
  Library = nullptr;
}

}  // namespace EngineLoader
