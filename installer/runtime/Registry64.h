#pragma once
// Registry reads of a 32-bit program that must see what the 64-bit workstation
// wrote: on a 64-bit system the native (64-bit) view is read, elsewhere the
// ordinary one.
#include "ValueForms.h"

struct HKEY__;

namespace rt {

// Root codes: 1 HKEY_CLASSES_ROOT, 2 HKEY_CURRENT_CONFIG, 3 HKEY_CURRENT_USER,
// 4 HKEY_LOCAL_MACHINE, 5 HKEY_USERS.
enum RegistryRoot : int {
  rrClassesRoot = 1, rrCurrentConfig = 2, rrCurrentUser = 3, rrLocalMachine = 4, rrUsers = 5
};

// A registry path is the key path, a backslash and the value name; a trailing
// backslash (or no backslash at all) names the key's default value.
void SplitRegistryPath(const Text& path, Text& key, Text& valueName);

bool IsNativeSystem64();

// The value's raw data, exactly as large as the registry reports; empty on any
// failure. A root code outside 1 to 5 is a run-time error (9).
ByteSet ReadRegistryValue64(int root, const Text& path);

// The value's data read as text, up to the first zero character.
Text ReadRegistryText(int root, const Text& path);

// Sets an existing key's value to the text, as REG_SZ, in the view that
// ReadRegistryValue64 reads; false when the key cannot be opened or the value
// not set.
bool WriteRegistryText(int root, const Text& path, const Text& text);

// The system's switches around a read of the 64-bit view, looked up by name in
// kernel32.dll and advapi32.dll (null when the system lacks one). Tests put
// their own in place to watch when they are called; gives the ones that were
// in place.
struct TRegistrySwitches {
  int(__stdcall* disableFsRedirection)(void** saved);
  int(__stdcall* revertFsRedirection)(void* saved);
  long(__stdcall* disableReflection)(HKEY__* key);
  long(__stdcall* enableReflection)(HKEY__* key);
};
TRegistrySwitches SetRegistrySwitches(const TRegistrySwitches& switches);

}  // namespace rt
