#include "KXLibrary.h"

#include <algorithm>
#include <cwctype>

#include "FpuControl.h"
#include "Registry.h"
#include "UIHelpers.h"

std::wstring EngineFolder;
std::wstring SharedDllFolder;

namespace {

const wchar_t PathsKey[] = L"Software\\Brightmoor\\Shared\\Paths";
#ifdef _WIN64
const wchar_t EngineFileName[] = L"QVEngine_x64.dll";
#else
const wchar_t EngineFileName[] = L"QVEngine.dll";
#endif

// A registry text is at most this long; anything larger is not a path.
constexpr DWORD MaxValueBytes = 32768 * sizeof(wchar_t);

std::wstring ReadPathValue(HKEY Root, const wchar_t* Value, REGSAM ExtraAccess) {
  TRegistry Reg(KEY_READ | ExtraAccess);
  Reg.SetRootKey(Root);
  if (!Reg.OpenKeyReadOnly(PathsKey)) return {};
  const int32_t Size = Reg.GetDataSize(Value);
  if (Size <= 0 || DWORD(Size) > MaxValueBytes) return {};
  try {
    // The reader ends the text at its first zero, or at the value's end when
    // none was stored.
    return Reg.ReadString(Value);
  } catch (const ERegistryException&) {
    return {};  // not a text: not a path either
  }
}

// HKEY_CURRENT_USER first, then HKEY_LOCAL_MACHINE; the first non-empty value wins.
std::wstring ReadFirstRoot(const wchar_t* Value, REGSAM MachineAccess) {
  std::wstring v = ReadPathValue(HKEY_CURRENT_USER, Value, 0);
  if (v.empty()) v = ReadPathValue(HKEY_LOCAL_MACHINE, Value, MachineAccess);
  return v;
}

// Everything up to and including the last "\" or ":".
std::wstring FolderOf(const std::wstring& Path) {
  size_t p = Path.find_last_of(L"\\:");
  return p == std::wstring::npos ? std::wstring() : Path.substr(0, p + 1);
}

bool EndsWithNoCase(const std::wstring& s, const std::wstring& tail) {
  if (s.size() < tail.size()) return false;
  return std::equal(tail.begin(), tail.end(), s.end() - tail.size(),
                    [](wchar_t a, wchar_t b) { return std::towlower(a) == std::towlower(b); });
}

}  // namespace

void EnsureTrailingBackslash(std::wstring& Path) {
  if (!Path.empty() && Path.back() != L'\\') Path += L'\\';
}

std::wstring GetEngineDllPath() {
  std::wstring v = ReadFirstRoot(L"Loomwave engine", 0);
  return v.empty() ? v : FolderOf(v) + EngineFileName;
}

std::wstring GetEngineFolder() { return FolderOf(GetEngineDllPath()); }

std::wstring GetSharedDllFolder() {
  // The machine-wide value belongs to the 64-bit installation: read its view
  // whatever this build's bitness.
  std::wstring v = ReadFirstRoot(L"Shared DLLs", KEY_WOW64_64KEY);
  EnsureTrailingBackslash(v);
  return v;
}

std::wstring GetPlatformDllName(const std::wstring& Name, bool Prefer64) {
  std::wstring n = Name;
  size_t slash = n.find_last_of(L"\\/:");
  size_t dot = n.find_last_of(L'.');
  bool hasExt = dot != std::wstring::npos && (slash == std::wstring::npos || dot > slash);
  if (!hasExt) {
    n += L".dll";
    dot = n.size() - 4;
  }
  if (Prefer64) {
    if (!EndsWithNoCase(n, L"_x64.dll")) n = n.substr(0, dot) + L"_x64.dll";
    slash = n.find_last_of(L"\\/:");
    if (slash != std::wstring::npos) n.erase(0, slash + 1);
  }
  if (!SharedDllFolder.empty() && FileExistsNoErrorBox(SharedDllFolder + n)) return SharedDllFolder + n;
  if (!EngineFolder.empty() && FileExistsNoErrorBox(EngineFolder + n)) return EngineFolder + n;
  return n;
}

HMODULE LoadSharedLibrary(const std::wstring& Name, bool Prefer64) {
  std::wstring path = GetPlatformDllName(Name, Prefer64);
  std::wstring folder = FolderOf(path);
  if (folder.empty()) folder = SharedDllFolder;
  SetDllDirectoryW(folder.c_str());
  UINT oldMode = SetErrorMode(SEM_NOOPENFILEERRORBOX);
  HMODULE h = LoadLibraryW(path.c_str());
  // The library's start-up code may change the floating-point state.
  ResetFpuState();
  SetErrorMode(oldMode);
  return h;
}

void KXLibraryInit() {
  EngineFolder = GetEngineFolder();
  SharedDllFolder = GetSharedDllFolder();
  if (SharedDllFolder.empty()) SharedDllFolder = EngineFolder;
}

void KXLibraryDone() {
  EngineFolder.clear();
  SharedDllFolder.clear();
}
