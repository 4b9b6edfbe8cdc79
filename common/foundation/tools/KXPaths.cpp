// A tool of the tests (check-kxpaths.sh), shipped nowhere.
// Prints where the foundation finds the engine, the shared libraries and the DSP
// library on this machine, as the components would at start.
#include <windows.h>

#include <cstdio>
#include <string>

#include "DspIpp.h"
#include "KXLibrary.h"

namespace {

void PrintLine(const char* Label, const std::wstring& Value) {
  int n = WideCharToMultiByte(CP_UTF8, 0, Value.c_str(), int(Value.size()), nullptr, 0, nullptr, nullptr);
  std::string utf8(size_t(n), '\0');
  WideCharToMultiByte(CP_UTF8, 0, Value.c_str(), int(Value.size()), utf8.data(), n, nullptr, nullptr);
  std::printf("%s: %s\n", Label, utf8.c_str());
}

}  // namespace

int main() {
  KXLibraryInit();
  PrintLine("Engine folder", EngineFolder);
  PrintLine("Shared DLL folder", SharedDllFolder);
  PrintLine("DSP library", GetPlatformDllName(DspIppLibraryName, sizeof(void*) == 8));
  KXLibraryDone();
  return 0;
}
