#pragma once
// Sweepling's scan engine: the search folders by plugin class, the scan passes on
// a worker thread of their own, one result per plugin, the merge of duplicates and
// the store of the database. Plugins are probed in the bridge program, where a
// crash or a hang of theirs ends that program and not the scanner.
#include <windows.h>

#include <atomic>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "PluginDatabase.h"
#include "ScanCore.h"

class TBridgedPlugin;

// One bridged probe under way, as Abort reaches it.
struct TProbeWatch {
  std::mutex Lock;
  std::condition_variable Changed;
  bool Done = false, SkipRequested = false;
};

// A search folder's word: its class in bits 0-3, and these.
enum : uint32_t { spClassMask = 0xF, spSelected = 0x100, spCustom = 0x200 };
struct TSearchFolder {
  String Path;  // with a trailing backslash
  uint32_t Word;
};

// Values of the shared search-path key longer than this are no folder.
inline constexpr size_t MaxSharedPathChars = 32767;
std::vector<String> ReadSharedSearchPaths();
void WriteSharedSearchPaths(const std::vector<String>& Folders);

class TSweepling {
public:
  explicit TSweepling(const String& QVPath);
  virtual ~TSweepling();
  TSweepling(const TSweepling&) = delete;
  TSweepling& operator=(const TSweepling&) = delete;

  void SetQVPath(const String& Folder);
  const String& GetQVPath() const { return FQVPath; }
  static void SetExtraVSTPath(const String& Folder);
  void AddSearchPath(int32_t Class, const String& Folder, bool Custom);
  void AddVSTPath(const String& Folder, bool Custom) { AddSearchPath(pkVstEffect, Folder, Custom); }
  void SetPathSelected(int32_t Class, const String& Folder, bool On);
  bool IsPathSelected(int32_t Class, const String& Folder) const;
  bool IsPathCustom(int32_t Class, const String& Folder) const;
  void RemoveVSTPath(const String& Folder);
  // Class -1: native, VST, VST 3 in this order.
  void ListSearchPaths(int32_t Class, std::vector<String>& List, bool CustomOnly, bool ClearFirst) const;

  void StartScan(uint32_t Flags);
  // The results of the database as the last store left it (for the list at
  // start-up); native results without a file take one from the native folders.
  void LoadPreviouslyScanned();
  // Stops the scan (unless SkipOnly) and skips every plugin being probed.
  void Abort(bool SkipOnly);
  bool GetRunning() const { return FRunning.load(); }
  // Waits until a threaded scan has ended.
  void WaitForScan();
  const TPluginScanResultArray& GetResults() const { return FResults; }
  TPluginDatabase& GetDatabase() { return FDatabase; }

  // How long one probe may take before it is skipped.
  uint32_t ProbeTimeout = 30000;
  bool NoPopups = false;

  std::function<void(const String& File, int32_t Class, int32_t Total, int32_t Index)> OnScanning;
  std::function<void(const TPluginScanResult& Result)> OnResult;
  std::function<void(const String& File, int32_t Class, bool Found)> OnFileDone;
  std::function<void()> OnStoring, OnStored, OnDone;
  // Level +1 opens a step (the line before it), -1 closes one (the line after it).
  std::function<void(const String& Line, int Level)> OnLog;

  // The probes (the engine's list of bridged plugins is kept up to date).
  bool ProbeVST2(const String& File, TPluginScanResultArray& Out, uint32_t Flags);
  bool ProbeVST3(const String& File, TPluginScanResultArray& Out, uint32_t Flags);

protected:
  virtual void ReportScanning(const String& File, int32_t Class, int32_t Total, int32_t Index);
  virtual void ReportResult(const TPluginScanResult& Result);
  virtual void ReportFileDone(const String& File, int32_t Class, bool Found);
  virtual void ReportStoring();
  virtual void ReportStored();
  virtual void ReportDone();

private:
  std::vector<TSearchFolder>& ListOf(int32_t Class);
  const std::vector<TSearchFolder>& ListOf(int32_t Class) const;
  void CollectDefaultVSTFolders();
  void CollectNativeFolders();
  void Refresh();
  void Scan(uint32_t Flags);
  void NativePass(uint32_t Flags);
  void FilePass(const wchar_t* Word, int32_t Class, const wchar_t* Extension, uint32_t Flags);
  bool Probe(const String& File, int32_t Kind, TPluginScanResultArray& Out, uint32_t Flags);
  bool ProbeBridged(const String& File, int32_t Kind, TPluginScanResultArray& Out, uint32_t Flags);
  bool ProbeVST2Here(const String& File, TPluginScanResultArray& Out);
  bool ProbeVST3Here(const String& File, TPluginScanResultArray& Out);
  void Log(const String& Line, int Level = 0);

  String FQVPath;
  TPluginDatabase FDatabase;
  std::vector<TSearchFolder> FVST, FVST3, FNative;
  std::vector<String> FExistingPresets;
  TPluginScanResultArray FResults;
  std::mutex FBridgedLock;
  std::vector<TProbeWatch*> FBridged;
  std::atomic<bool> FRunning{false}, FDestroying{false}, FStopRequested{false};
  std::thread FThread;
  uint64_t FLastRefresh = 0;
};
