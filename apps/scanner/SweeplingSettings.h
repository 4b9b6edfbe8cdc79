#pragma once
// The scanner's settings in the registry (HKEY_CURRENT_USER): seven switches and
// the search-path records. Each record is a numbered subkey ("0", "1", ...) of
// "Search paths" holding "path" (string), "plugclass" (integer) and "selected"
// and "custom" (integers 0 or 1).
#include <windows.h>

#include <vector>

#include "SysUtils.h"

inline constexpr const wchar_t* SweeplingSettingsKey = L"Software\\Brightmoor\\QV Plugin Scanner";
// Bounds of what is read back: more records, or longer paths, are no settings of ours.
inline constexpr size_t MaxSearchPathRecords = 1024;
inline constexpr size_t MaxSearchPathChars = 32767;

struct TSearchPathSetting {
  String Path;
  int32_t PlugClass = -1;
  bool Selected = true;
  bool Custom = false;
};

class TSweeplingSettings {
public:
  explicit TSweeplingSettings(const String& Key = SweeplingSettingsKey) : FKey(Key) {}

  bool RescanPrevious = false;
  bool RescanFailed = false;
  bool PreventPopups = false;
  bool AutoStart = true;
  bool VerifyPlugins = false;
  bool CombinePlugins = true;
  bool CombineVst2And3 = true;
  std::vector<TSearchPathSetting> SearchPaths;

  // Values that are absent or of another type keep their defaults; a record
  // without a path, with a class that is none of the plugin classes, or beyond
  // the bounds is left out.
  void Load();
  void Save() const;

private:
  String FKey;
};
