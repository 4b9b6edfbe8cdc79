// Test helpers for the VST 3 host on Windows: our test modules' paths (beside the
// tests, in the build's bitness), their counters and marks, and a .vstpreset file
// made in memory.
#pragma once

#include <windows.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "SysUtils.h"
#include "Vst3Base.h"

inline String ModulePath(const String& Name) {
  String Path = L"Z:" + AnsiToString(VXT_VST3_DIR) + L"/" + Name;
  std::replace(Path.begin(), Path.end(), L'/', L'\\');
  return Path;
}

inline String ModuleFile(const String& Name) { return ModulePath(Name + L".vst3"); }

inline bool IsLoaded(const String& File) { return GetModuleHandleW(File.c_str()) != nullptr; }

// InitDll, ExitDll, live objects, host references, read from the loaded module.
inline std::vector<int32_t> Counters(HMODULE Module) {
  using Proc = void (*)(int32_t*);
  const auto Read = reinterpret_cast<Proc>(reinterpret_cast<void*>(GetProcAddress(Module, "VxtModuleCounters")));
  std::vector<int32_t> Values(4, -1);
  if (Read) Read(Values.data());
  return Values;
}

// What a test module left in the process environment (ExitDll: its counters).
inline std::string ModuleMark(const std::string& ModuleName) {
  char Text[128] = {};
  const DWORD N = GetEnvironmentVariableA(("VXT3_" + ModuleName).c_str(), Text, sizeof Text);
  return N < sizeof Text ? std::string(Text, N) : std::string();
}

inline void ClearModuleMark(const std::string& ModuleName) {
  SetEnvironmentVariableA(("VXT3_" + ModuleName).c_str(), nullptr);
}

// A preset file of the class with a "Comp" and a "Cont" chunk.
inline std::vector<uint8_t> PresetOf(const vst3::TIID& Class, const std::string& Comp, const std::string& Cont) {
  std::vector<uint8_t> B{'V', 'S', 'T', '3', 1, 0, 0, 0};
  const AnsiString Text = FUID(Class).ToString();
  B.insert(B.end(), Text.begin(), Text.end());
  const uint64_t List = 48 + Comp.size() + Cont.size();
  for (int i = 0; i < 8; ++i) B.push_back(uint8_t(List >> (8 * i)));
  B.insert(B.end(), Comp.begin(), Comp.end());
  B.insert(B.end(), Cont.begin(), Cont.end());
  B.insert(B.end(), {'L', 'i', 's', 't', 2, 0, 0, 0});
  auto Entry = [&](const char* Id, uint64_t Offset, uint64_t Size) {
    B.insert(B.end(), Id, Id + 4);
    for (int i = 0; i < 8; ++i) B.push_back(uint8_t(Offset >> (8 * i)));
    for (int i = 0; i < 8; ++i) B.push_back(uint8_t(Size >> (8 * i)));
  };
  Entry("Comp", 48, Comp.size());
  Entry("Cont", 48 + Comp.size(), Cont.size());
  return B;
}
