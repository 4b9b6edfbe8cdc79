#pragma once
// Test instrument: points the program's import slot of dll!name at another
// function for the hook's lifetime, so a test can count what the toolkit asks
// of the system without changing the toolkit.
#include <windows.h>

class ImportHook {
 public:
  ImportHook(const char* dll, const char* name, void* replacement);
  ~ImportHook();
  ImportHook(const ImportHook&) = delete;
  ImportHook& operator=(const ImportHook&) = delete;
  bool Installed() const { return FSlot != nullptr; }
  template <class F>
  F Original() const {
    return reinterpret_cast<F>(FOriginal);
  }

 private:
  void** FSlot = nullptr;
  void* FOriginal = nullptr;
};
