/*
 * Reads the key=value lines of the side file into a map once per ForThisModule call; the getters
 * then only look into that map.
 */
#include "VxtOptions.h"

#include <windows.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>

TVxtOptions TVxtOptions::ForThisModule() {
  TVxtOptions options;
  HMODULE module = nullptr;
  GetModuleHandleExA(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                     reinterpret_cast<LPCSTR>(&TVxtOptions::ForThisModule), &module);
  char path[MAX_PATH + 8] = {};
  const DWORD n = GetModuleFileNameA(module, path, MAX_PATH);
  std::string name(path, n);
  const size_t dot = name.find_last_of('.');
  // Without an extension to swap there is no side file name, so the options stay empty and the
  // getters return their fallbacks. A file that can't be opened ends the same way.
  if (dot == std::string::npos)
    return options;
  std::ifstream in(name.substr(0, dot) + ".vxt");
  std::string line;
  while (std::getline(in, line)) {
    line.erase(std::remove(line.begin(), line.end(), '\r'), line.end());
    // Splits at the first '=': "a=b=c" gives key "a" and value "b=c". A repeated key keeps its
    // last value.
    const size_t eq = line.find('=');
    if (eq != std::string::npos)
      options.FValues[line.substr(0, eq)] = line.substr(eq + 1);
  }
  return options;
}

std::string TVxtOptions::Get(const std::string& key, const std::string& fallback) const {
  auto it = FValues.find(key);
  return it == FValues.end() ? fallback : it->second;
}

int TVxtOptions::GetInt(const std::string& key, int fallback) const {
  const std::string v = Get(key);
  // An empty value counts as missing, while text that doesn't start with a number gives 0.
  return v.empty() ? fallback : std::atoi(v.c_str());
}
