#include "ApiHook.h"

#include <imagehlp.h>

#include <algorithm>
#include <cctype>

namespace {

std::string Lower(std::string s) {
  std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return char(std::tolower(c)); });
  return s;
}

}  // namespace

TApiHook::TApiHook(const std::string& LibraryName, const std::string& FunctionName, HMODULE Module)
    : FModule(Module ? Module : GetModuleHandleW(nullptr)) {
  HMODULE lib = GetModuleHandleA(LibraryName.c_str());
  FTarget = lib ? reinterpret_cast<void*>(GetProcAddress(lib, FunctionName.c_str())) : nullptr;
  if (!FTarget) return;
  ULONG size = 0;
  auto* desc = static_cast<IMAGE_IMPORT_DESCRIPTOR*>(
      ImageDirectoryEntryToData(FModule, TRUE, IMAGE_DIRECTORY_ENTRY_IMPORT, &size));
  if (!desc) return;
  auto* base = reinterpret_cast<char*>(FModule);
  const std::string wanted = Lower(LibraryName);
  for (; desc->Name; ++desc) {
    if (Lower(base + desc->Name) != wanted) continue;
    for (auto* slot = reinterpret_cast<void**>(base + desc->FirstThunk); *slot; ++slot)
      if (*slot == FTarget) {
        FSlot = slot;
        break;
      }
    break;
  }
}

TApiHook::~TApiHook() { Unhook(); }

bool TApiHook::WriteSlot(const void* Value) {
  DWORD old;
  if (!VirtualProtect(FSlot, sizeof(void*), PAGE_EXECUTE_READWRITE, &old)) return false;
  bool ok = !IsBadWritePtr(FSlot, sizeof(void*));
  if (ok) *FSlot = const_cast<void*>(Value);
  VirtualProtect(FSlot, sizeof(void*), old, &old);
  return ok;
}

bool TApiHook::Hook(const void* Replacement) {
  FHooked = false;
  if (!FSlot) return false;
  FHooked = WriteSlot(Replacement);
  return FHooked;
}

void TApiHook::Unhook() {
  if (!FSlot || !FHooked) return;
  WriteSlot(FTarget);
  FHooked = false;
}
