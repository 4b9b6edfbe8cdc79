#include "Registry64.h"

#include <windows.h>

#include "RuntimeError.h"

namespace rt {
namespace {

// Registry values that a program may rely on are small; anything larger than
// this is not a path and is not read.
constexpr DWORD kMaxValueSize = 1 << 20;

HKEY RootKey(int root) {
  switch (root) {
    case rrClassesRoot: return HKEY_CLASSES_ROOT;
    case rrCurrentConfig: return HKEY_CURRENT_CONFIG;
    case rrCurrentUser: return HKEY_CURRENT_USER;
    case rrLocalMachine: return HKEY_LOCAL_MACHINE;
    case rrUsers: return HKEY_USERS;
  }
  RaiseRuntimeError(9);
}

template <typename F>
F KernelEntry(const char* module, const char* name) {
  HMODULE m = GetModuleHandleA(module);
  return m ? reinterpret_cast<F>(reinterpret_cast<void*>(GetProcAddress(m, name))) : nullptr;
}

// File-system redirection exists only for a 32-bit process on a 64-bit system;
// a 64-bit process has none to switch off, and the call fails there.
bool RunsUnderWow64() {
  using Fn = BOOL(WINAPI*)(HANDLE, PBOOL);
  auto isWow64 = KernelEntry<Fn>("kernel32.dll", "IsWow64Process");
  BOOL wow = FALSE;
  return isWow64 && isWow64(GetCurrentProcess(), &wow) && wow;
}

TRegistrySwitches& Switches() {
  using S = TRegistrySwitches;
  static S switches{
      KernelEntry<decltype(S::disableFsRedirection)>("kernel32.dll", "Wow64DisableWow64FsRedirection"),
      KernelEntry<decltype(S::revertFsRedirection)>("kernel32.dll", "Wow64RevertWow64FsRedirection"),
      KernelEntry<decltype(S::disableReflection)>("advapi32.dll", "RegDisableReflectionKey"),
      KernelEntry<decltype(S::enableReflection)>("advapi32.dll", "RegEnableReflectionKey")};
  return switches;
}

bool DisableFsRedirection(PVOID* saved) {
  auto disable = Switches().disableFsRedirection;
  return disable && disable(saved);
}

bool RevertFsRedirection(PVOID saved) {
  auto revert = Switches().revertFsRedirection;
  return revert && revert(saved);
}

void DisableRegReflection(HKEY key) {
  if (auto f = Switches().disableReflection) f(key);
}

void EnableRegReflection(HKEY key) {
  if (auto f = Switches().enableReflection) f(key);
}

ByteSet QueryValue(HKEY key, const Text& valueName) {
  DWORD size = 0;
  if (RegQueryValueExW(key, valueName.c_str(), nullptr, nullptr, nullptr, &size) != ERROR_SUCCESS ||
      size > kMaxValueSize)
    return {};
  ByteSet data(size);
  // The value may change between the two calls; a second answer that does not
  // fit is a failed read, not a block of zeros.
  if (size && RegQueryValueExW(key, valueName.c_str(), nullptr, nullptr, data.data(), &size) != ERROR_SUCCESS)
    return {};
  data.resize(size);
  return data;
}

}  // namespace

void SplitRegistryPath(const Text& path, Text& key, Text& valueName) {
  const size_t slash = path.rfind(L'\\');
  if (slash == Text::npos || slash + 1 == path.size()) {
    key = path;
    valueName.clear();
  } else {
    key = path.substr(0, slash);
    valueName = path.substr(slash + 1);
  }
}

bool IsNativeSystem64() {
  SYSTEM_INFO info{};
  GetNativeSystemInfo(&info);
  return info.wProcessorArchitecture == PROCESSOR_ARCHITECTURE_IA64 ||
         info.wProcessorArchitecture == PROCESSOR_ARCHITECTURE_AMD64;
}

ByteSet ReadRegistryValue64(int root, const Text& path) {
  HKEY rootKey = RootKey(root);
  Text keyPath, valueName;
  SplitRegistryPath(path, keyPath, valueName);

  ByteSet data;
  HKEY key = nullptr;
  if (IsNativeSystem64()) {
    const bool redirected = RunsUnderWow64();
    PVOID saved = nullptr;
    if (redirected && !DisableFsRedirection(&saved)) return {};
    if (RegOpenKeyExW(rootKey, keyPath.c_str(), 0, KEY_QUERY_VALUE | KEY_WOW64_64KEY, &key) == ERROR_SUCCESS) {
      DisableRegReflection(key);
      data = QueryValue(key, valueName);
      EnableRegReflection(key);
      RegCloseKey(key);
    }
    if (redirected) RevertFsRedirection(saved);
  } else if (RegOpenKeyExW(rootKey, keyPath.c_str(), 0, KEY_READ, &key) == ERROR_SUCCESS) {
    data = QueryValue(key, valueName);
    RegCloseKey(key);
  }
  return data;
}

bool WriteRegistryText(int root, const Text& path, const Text& text) {
  HKEY rootKey = RootKey(root);
  Text keyPath, valueName;
  SplitRegistryPath(path, keyPath, valueName);
  HKEY key = nullptr;
  const REGSAM view = IsNativeSystem64() ? KEY_WOW64_64KEY : 0;
  if (RegOpenKeyExW(rootKey, keyPath.c_str(), 0, KEY_SET_VALUE | view, &key) != ERROR_SUCCESS) return false;
  const bool set = RegSetValueExW(key, valueName.c_str(), 0, REG_SZ, reinterpret_cast<const BYTE*>(text.c_str()),
                                  DWORD((text.size() + 1) * sizeof(wchar_t))) == ERROR_SUCCESS;
  RegCloseKey(key);
  return set;
}

TRegistrySwitches SetRegistrySwitches(const TRegistrySwitches& switches) {
  const TRegistrySwitches previous = Switches();
  Switches() = switches;
  return previous;
}

Text ReadRegistryText(int root, const Text& path) {
  const ByteSet data = ReadRegistryValue64(root, path);
  Text text(data.size() / sizeof(wchar_t), L'\0');
  if (!text.empty()) memcpy(text.data(), data.data(), text.size() * sizeof(wchar_t));
  const size_t end = text.find(L'\0');
  if (end != Text::npos) text.resize(end);
  return text;
}

}  // namespace rt
