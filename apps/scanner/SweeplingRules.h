#pragma once
// What the scanner's main form decides without a window: the single-instance
// name, the flags word and log lines of a scan, the texts of a plugin row, the
// row order, the plugin-database folders a row's preset is copied to, the log's
// line format, and the hand-off of results from the scan thread to the form's
// idle timer. Platform-free.
#include <cstdint>
#include <mutex>

#include "PluginEnum.h"

// The mutex that keeps one scanner per program file: its path with every "\"
// and ":" turned into "|".
String InstanceMutexName(const String& ProgramPath);

// The scan's flags word from the form's boxes: scan here and store always.
struct TScanOptions {
  bool Verify = false, RescanPrevious = false, RescanFailed = false, Combine = false, CombineVst2And3 = false;
};
uint32_t FormScanFlags(const TScanOptions& Options);
// "  Options:" and a word per flag (noscannerexe, verify, store, then always
// bridge and threaded, then rescan and nopopups).
String ScanOptionsLine(uint32_t Flags);
// "  [ verified error skipped]" words of a result's flags; empty when it has none.
String ResultFlagWords(uint8_t Flags);

// "%d plugin%s found": no "s" for exactly one.
String PluginsFoundText(int Count);

// The file-name slot of a kind and bitness (-1: none).
int FileSlotOf(int32_t Kind, bool Is64);
// The result's own file: the one of its kind and bitness.
String ResultOwnFile(const TPluginScanResult& R);

// The texts of a plugin row's sub-items, in column order after the caption: file
// name, folder, name, status, format, bits, effect/synth, I/O, category, preset.
std::vector<String> PluginRowTexts(const TPluginScanResult& R);
// "skipped", "error", "ok" or empty.
String ResultStatusText(uint8_t Flags);
// Formats (" + " between them), bits ("32", "64", "32+64") and role of the files a
// result holds.
void DescribeFormats(const TPluginScanResult& R, String& Formats, String& Bits, String& Role);

// The order of two rows for a column: column 0 puts checked rows first; other
// columns compare sub-item Column - 1 without regard to letter case.
int CompareRows(int Column, bool Descending, bool CheckedA, bool CheckedB, const std::vector<String>& TextsA,
                const std::vector<String>& TextsB);

// The database's user folders a result's preset belongs in: effects for kinds
// 0-2 and 7, generators for 3-5 and 8, both when it is not verified.
struct TCopyTargets {
  bool Effects = false, Generators = false;
};
TCopyTargets PresetCopyTargets(const TPluginScanResult& R);

// One line of the scanner's log: "[time] " and the text indented four blanks per
// level; a line of another thread than the log's own carries "[%.8d] " and its id
// before the text.
struct TLogTime {
  int Day, Month, Year, Hour, Minute, Second;
};
String LogLineText(const TLogTime& Time, const String& Text, int Level, bool OtherThread, uint32_t ThreadId);

// The results that the scan thread hands to the form: appended under the lock
// to the buffer being written, taken by the timer, which flips the buffers so
// that the thread goes on writing into the other one.
class TScanHandOff {
public:
  void SetStatus(const String& Text);
  void Append(const TPluginScanResult& Result);
  // Clears both buffers and the status (a new scan).
  void Reset();
  // The status when it changed since the last take, and the results appended
  // since then, in order.
  void Take(bool& StatusChanged, String& Status, TPluginScanResultArray& Results);

private:
  std::mutex FLock;
  String FStatus;
  bool FStatusChanged = false;
  TPluginScanResultArray FBuffers[2];
  int FWriteIndex = 0;
};
