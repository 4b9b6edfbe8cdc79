#pragma once
// The workstation's plugin database: per plugin a preset file (".fst") that the
// workstation loads to create it, and a hidden ".nfo" beside it with what the scan
// found; read back as the index of the previous scan.
//
// The store never leaves a half-written database: it builds the new "Installed"
// tree beside the old one, marks it complete, then swaps the two by renaming and
// deletes the old; a store that died on the way is finished or undone by the next.
// Platform-free over std::filesystem, so that it runs natively under the sanitizers.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <vector>

#include "PluginEnum.h"

namespace fs = std::filesystem;

// .nfo text of one result (CRLF lines); IsNew adds the icon and colour lines of a
// plugin new to the database.
String NfoText(const TPluginScanResult& R, bool IsNew);
// Reads an .nfo's text: keys in any order, unknown keys skipped. A number out of
// its key's range drops that key; a class outside 0..8, or 6, drops the entry
// (false). Lines longer than NfoMaxLine are skipped.
inline constexpr size_t NfoMaxLine = 4096;
bool ReadNfo(const String& Text, TPluginScanResult& R);

// The wrapper state stream that a VST, VST 3 or DirectX plugin's preset carries.
std::vector<uint8_t> ScanWrapperState(const TPluginScanResult& R);
// The whole ".fst" of a result.
std::vector<uint8_t> FstBytes(const TPluginScanResult& R);
// Event 212's kind field for a class.
uint8_t FstKindOfClass(uint8_t Class);

// A plugin name made safe as a file name: invalid and control characters become
// "-", trailing dots and blanks go, a device name gets a leading "_".
String CleanPresetName(const String& Name);

// Files of the given upper-cased extensions (".DLL") below Folder, down to Depth
// levels of sub-folders; folders named SkipFolder (any case) are not entered.
void CollectFiles(const fs::path& Folder, const std::vector<String>& Extensions, int Depth, bool StopAtFirst,
                  std::vector<fs::path>& Out, const String& SkipFolder = String());

// Stored results of one plugin file, reused once when the file is met again.
struct TPreviouslyScannedFile {
  TPluginScanResultArray Results;
  bool Used = false;
};

class TPluginDatabase {
public:
  // Q: the workstation folder.
  explicit TPluginDatabase(const fs::path& Q);

  const fs::path& Installed() const { return FInstalled; }
  fs::path PluginIds() const { return FInstalled / L"Plugin IDs"; }

  // Finishes or undoes a store that died on the way.
  void Recover();
  // The ".fst" files of the database as it stands (upper-cased paths).
  std::vector<String> ListPresets() const;
  // Writes the database for Results (their preset paths are filled in).
  // ExistingPresets tells which plugins are new. Entries of failed results get
  // their .nfo and no preset.
  void Store(TPluginScanResultArray& Results, const std::vector<String>& ExistingPresets);
  // The previous scan's results by upper-cased plugin file name.
  void LoadPreviouslyScanned(uint32_t ScanFlags);
  // Every result the database holds (its .nfo files, outside the id and "New"
  // folders), in file order, each once.
  TPluginScanResultArray ReadStoredResults() const;
  // The stored results of File, once; null when it has none (or they were used).
  const TPluginScanResultArray* TakePrevious(const String& File);

  std::function<void(const String&)> OnLog;
  // Called after each entry is written; tests stop a store there by throwing.
  std::function<void(size_t Index)> OnEntryStored;

private:
  void WriteEntry(TPluginScanResult& R, const fs::path& Root, const std::vector<String>& Existing);
  void Log(const String& S) {
    if (OnLog) OnLog(S);
  }

  fs::path FQ, FInstalled, FDefaults, FInstalledPlugins;
  std::map<String, TPreviouslyScannedFile> FPrevious;
};

// Writes Bytes to a temporary name beside Path, then renames it into place.
void WriteFileAtomically(const fs::path& Path, const std::vector<uint8_t>& Bytes);
// Marks a file or folder hidden (Windows only; nothing elsewhere).
void SetHidden(const fs::path& Path);
