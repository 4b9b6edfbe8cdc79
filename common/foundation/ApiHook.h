// Replaces one imported function of a loaded module by patching that module's
// import-address slot.
#pragma once
#include <windows.h>

#include <string>

class TApiHook {
 public:
  // Module nil means the main program. Finds the slot of LibraryName!FunctionName
  // in the module's import table; when there is none, Hook reports false.
  TApiHook(const std::string& LibraryName, const std::string& FunctionName, HMODULE Module);
  virtual ~TApiHook();
  TApiHook(const TApiHook&) = delete;
  TApiHook& operator=(const TApiHook&) = delete;

  bool Hook(const void* Replacement);
  void Unhook();

  bool GetHooked() const { return FHooked; }
  void** GetSlot() const { return FSlot; }
  void* GetTarget() const { return FTarget; }

 private:
  bool WriteSlot(const void* Value);

  bool FHooked = false;
  void** FSlot = nullptr;
  HMODULE FModule;
  void* FTarget = nullptr;
};
