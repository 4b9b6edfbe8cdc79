#include "DllHooks.h"

#include <memory>

#include "ApiHook.h"

namespace {

UINT WINAPI QuietSetErrorMode(UINT) { return 0; }
int WINAPI QuietMessageBoxA(HWND, LPCSTR, LPCSTR, UINT) { return 0; }
int WINAPI QuietMessageBoxW(HWND, LPCWSTR, LPCWSTR, UINT) { return 0; }
int WINAPI QuietMessageBoxExA(HWND, LPCSTR, LPCSTR, UINT, WORD) { return 0; }
int WINAPI QuietMessageBoxExW(HWND, LPCWSTR, LPCWSTR, UINT, WORD) { return 0; }

struct THookSpec {
  const char* Library;
  const char* Function;
  const void* Replacement;
};
const THookSpec Specs[] = {
    {"Kernel32.dll", "SetErrorMode", reinterpret_cast<const void*>(&QuietSetErrorMode)},
    {"User32.dll", "MessageBoxA", reinterpret_cast<const void*>(&QuietMessageBoxA)},
    {"User32.dll", "MessageBoxW", reinterpret_cast<const void*>(&QuietMessageBoxW)},
    {"User32.dll", "MessageBoxExA", reinterpret_cast<const void*>(&QuietMessageBoxExA)},
    {"User32.dll", "MessageBoxExW", reinterpret_cast<const void*>(&QuietMessageBoxExW)},
};

std::unique_ptr<TApiHook> Hooks[5];

}  // namespace

void HookPluginMessageBoxes(HMODULE Module, bool AlsoMessageBoxes) {
  UnhookPluginMessageBoxes();
  for (int i = 0; i < (AlsoMessageBoxes ? 5 : 1); ++i) {
    Hooks[i] = std::make_unique<TApiHook>(Specs[i].Library, Specs[i].Function, Module);
    Hooks[i]->Hook(Specs[i].Replacement);
  }
}

void UnhookPluginMessageBoxes() {
  for (auto& h : Hooks) h.reset();
}
