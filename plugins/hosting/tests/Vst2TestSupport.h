// Test helpers for the VST 2 host: our test plugins' paths (beside the tests, in the
// build's bitness).
#pragma once

#include <algorithm>

#include "SysUtils.h"

inline String PluginPath(const String& name) {
  String dir = L"Z:" + AnsiToString(VXT_VST2_DIR) + L"/" + name + L".dll";
  std::replace(dir.begin(), dir.end(), L'/', L'\\');
  return dir;
}
