#include "ScanEngine.h"

#include <shlobj.h>

#include <algorithm>
#include <condition_variable>
#include <cstring>

#include "BaseUtils.h"
#include "BridgedPlugin.h"
#include "CallGuard.h"
#include "FpuControl.h"
#include "KXLibrary.h"
#include "PluginFacts.h"
#include "PluginProbe.h"
#include "SysUtils.h"
#include "UIHelpers.h"
#include "vst2/Vst2.h"
#include "vst3/Vst3.h"

namespace {

String ExtraVSTPath;
const wchar_t* const SharedPathsKey = L"Software\\Brightmoor\\Shared\\Plugin search paths";

String WithSlash(const String& S) { return S.empty() ? S : IncludeTrailingPathDelimiter(S); }
bool SameFolder(const String& A, const String& B) { return UpperCase(WithSlash(A)) == UpperCase(WithSlash(B)); }

String RegText(HKEY Root, const wchar_t* Key, const wchar_t* Value, REGSAM View) {
  HKEY k;
  if (RegOpenKeyExW(Root, Key, 0, KEY_READ | View, &k) != ERROR_SUCCESS) return String();
  wchar_t buf[MAX_PATH * 4] = {};
  DWORD type = 0, size = sizeof buf - sizeof(wchar_t);
  String r;
  if (RegQueryValueExW(k, Value, nullptr, &type, reinterpret_cast<BYTE*>(buf), &size) == ERROR_SUCCESS &&
      (type == REG_SZ || type == REG_EXPAND_SZ))
    r.assign(buf, wcsnlen(buf, size / sizeof(wchar_t)));
  RegCloseKey(k);
  return r;
}

String KnownFolder(int Csidl) {
  wchar_t buf[MAX_PATH] = {};
  return SUCCEEDED(SHGetFolderPathW(nullptr, Csidl, nullptr, 0, buf)) ? WithSlash(buf) : String();
}

uint8_t ClampCount(int64_t N) { return uint8_t(std::clamp<int64_t>(N, 0, 254)); }

// Plugin texts are cut to what the database keeps.
String Cut64(const String& S) { return S.substr(0, std::min<size_t>(S.size(), 64)); }

int32_t TotalChannels(const std::vector<TPinRecord>& Pins) {
  int64_t n = 0;
  for (const TPinRecord& p : Pins) n += std::max(0, p.Channels);
  return int32_t(std::min<int64_t>(n, 254));
}

// The host callback of a plugin probed in the scanner.
VstIntPtr VSTCALL ScanHostCallback(AEffect*, VstInt32 Opcode, VstInt32, VstIntPtr, void* Ptr, float) {
  static const char* const Yes[] = {"sendVstEvents", "sendVstMidiEvent", "supportShell", "sendVstTimeInfo",
                                    "supplyIdle", "acceptIOChanges", "receiveVstMidiEvent", "shellCategory"};
  static const char* const No[] = {"receiveVstEvents", "receiveVstTimeInfo", "reportConnectionChanges",
                                   "asyncProcessing", "offline"};
  switch (Opcode) {
    case audioMasterVersion: return 2400;
    case audioMasterWantMidi: return 1;
    case audioMasterCanDo: {
      if (!Ptr) return 0;
      const char* s = static_cast<const char*>(Ptr);
      for (const char* y : Yes)
        if (std::strncmp(s, y, 64) == 0) return 1;
      for (const char* n : No)
        if (std::strncmp(s, n, 64) == 0) return -1;
      return 0;
    }
    default: return 0;
  }
}

const wchar_t* VstCategoryText(VstIntPtr C) {
  static const wchar_t* const Names[] = {L"Unknown",  L"Effect",     L"Synth",      L"Analysis",
                                         L"Mastering", L"Spacializer", L"RoomFx",    L"SurroundFx",
                                         L"Restoration", L"OfflineProcess", L"Shell", L"Generator"};
  return C >= 0 && C < VstIntPtr(std::size(Names)) ? Names[C] : L"Unknown";
}

// A zeroed buffer far larger than any plugin text, read up to its first zero.
struct TTextBuf {
  std::vector<char> Data = std::vector<char>(4096, 0);
  String Text() const { return Cut64(AnsiToString(AnsiString(Data.data(), strnlen(Data.data(), Data.size() - 1)))); }
};

template <class T>
T ProcOf(HMODULE Lib, const char* Name) {
  return reinterpret_cast<T>(reinterpret_cast<void*>(GetProcAddress(Lib, Name)));
}

}  // namespace

std::vector<String> ReadSharedSearchPaths() {
  std::vector<String> r;
  HKEY k;
  if (RegOpenKeyExW(HKEY_CURRENT_USER, SharedPathsKey, 0, KEY_READ, &k) != ERROR_SUCCESS) return r;
  for (DWORD i = 0; i < 100000; ++i) {
    wchar_t name[256];
    DWORD nameLen = 256, type = 0, size = 0;
    LONG e = RegEnumValueW(k, i, name, &nameLen, nullptr, &type, nullptr, &size);
    if (e == ERROR_NO_MORE_ITEMS) break;
    if (e != ERROR_SUCCESS && e != ERROR_MORE_DATA) continue;
    if (type != REG_SZ || size == 0 || size > (MaxSharedPathChars + 1) * sizeof(wchar_t)) continue;
    std::vector<wchar_t> buf(size / sizeof(wchar_t) + 1, 0);
    nameLen = 256;
    DWORD got = size;
    if (RegEnumValueW(k, i, name, &nameLen, nullptr, &type, reinterpret_cast<BYTE*>(buf.data()), &got) !=
        ERROR_SUCCESS)
      continue;
    String v(buf.data(), wcsnlen(buf.data(), got / sizeof(wchar_t)));
    if (!v.empty()) r.push_back(v);
  }
  RegCloseKey(k);
  return r;
}

void WriteSharedSearchPaths(const std::vector<String>& Folders) {
  RegDeleteKeyW(HKEY_CURRENT_USER, SharedPathsKey);
  HKEY k;
  if (RegCreateKeyExW(HKEY_CURRENT_USER, SharedPathsKey, 0, nullptr, 0, KEY_WRITE, nullptr, &k, nullptr) !=
      ERROR_SUCCESS)
    return;
  for (size_t i = 0; i < Folders.size(); ++i) {
    const String& f = Folders[i];
    RegSetValueExW(k, std::to_wstring(i).c_str(), 0, REG_SZ, reinterpret_cast<const BYTE*>(f.c_str()),
                   DWORD((f.size() + 1) * sizeof(wchar_t)));
  }
  RegCloseKey(k);
}

TSweepling::TSweepling(const String& QVPath) : FDatabase(fs::path(WithSlash(QVPath))) { SetQVPath(QVPath); }

TSweepling::~TSweepling() {
  FDestroying = true;
  Abort(false);
  if (FThread.joinable()) FThread.join();
}

void TSweepling::Log(const String& Line, int Level) {
  if (OnLog) OnLog(Line, Level);
}

void TSweepling::SetQVPath(const String& Folder) {
  FQVPath = WithSlash(Folder);
  if (DirectoryExists(FQVPath)) FDatabase = TPluginDatabase(fs::path(FQVPath));
  FDatabase.OnLog = [this](const String& S) { Log(S); };
  CollectNativeFolders();
  CollectDefaultVSTFolders();
}

void TSweepling::SetExtraVSTPath(const String& Folder) { ExtraVSTPath = WithSlash(Folder); }

std::vector<TSearchFolder>& TSweepling::ListOf(int32_t Class) {
  if (Class == pkVst3Effect || Class == pkVst3Generator) return FVST3;
  if (Class == pkNativeEffect || Class == pkNativeGenerator) return FNative;
  return FVST;
}
const std::vector<TSearchFolder>& TSweepling::ListOf(int32_t Class) const {
  return const_cast<TSweepling*>(this)->ListOf(Class);
}

void TSweepling::AddSearchPath(int32_t Class, const String& Folder, bool Custom) {
  std::vector<TSearchFolder>& l = ListOf(Class);
  for (const TSearchFolder& f : l)
    if (SameFolder(f.Path, Folder)) return;
  l.push_back({WithSlash(Folder), uint32_t(Class & spClassMask) | spSelected | (Custom ? uint32_t(spCustom) : 0u)});
}

void TSweepling::SetPathSelected(int32_t Class, const String& Folder, bool On) {
  for (TSearchFolder& f : ListOf(Class))
    if (SameFolder(f.Path, Folder)) f.Word = On ? (f.Word | spSelected) : (f.Word & ~uint32_t(spSelected));
}

bool TSweepling::IsPathSelected(int32_t Class, const String& Folder) const {
  for (const TSearchFolder& f : ListOf(Class))
    if (SameFolder(f.Path, Folder)) return f.Word & spSelected;
  return false;
}

bool TSweepling::IsPathCustom(int32_t Class, const String& Folder) const {
  for (const TSearchFolder& f : ListOf(Class))
    if (SameFolder(f.Path, Folder)) return f.Word & spCustom;
  return false;
}

void TSweepling::RemoveVSTPath(const String& Folder) {
  std::erase_if(FVST, [&](const TSearchFolder& f) { return SameFolder(f.Path, Folder); });
}

void TSweepling::ListSearchPaths(int32_t Class, std::vector<String>& List, bool CustomOnly, bool ClearFirst) const {
  if (ClearFirst) List.clear();
  auto add = [&](const std::vector<TSearchFolder>& l) {
    for (const TSearchFolder& f : l)
      if (!CustomOnly || (f.Word & spCustom)) List.push_back(f.Path);
  };
  if (Class < 0) {
    add(FNative);
    add(FVST);
    add(FVST3);
  } else {
    add(ListOf(Class));
  }
}

void TSweepling::CollectDefaultVSTFolders() {
  std::vector<TSearchFolder> keep;
  for (const TSearchFolder& f : FVST)
    if (f.Word & spCustom) keep.push_back(f);
  // Folders the user unchecked stay unchecked across a refresh.
  std::vector<TSearchFolder> before = FVST;
  FVST.clear();
  auto addIf = [&](const String& F) {
    if (!F.empty() && DirectoryExists(F)) AddSearchPath(pkVstEffect, F, false);
  };
  addIf(ExtraVSTPath);
  String reg = RegText(HKEY_LOCAL_MACHINE, L"Software\\VST", L"VSTPluginsPath", KEY_WOW64_32KEY);
  if (reg.empty() || !DirectoryExists(reg)) reg = RegText(HKEY_LOCAL_MACHINE, L"Software\\VST", L"VSTPluginsPath", KEY_WOW64_64KEY);
  if (reg.empty() || !DirectoryExists(reg))
    reg = RegText(HKEY_LOCAL_MACHINE, L"Software\\Microsoft\\Windows\\CurrentVersion\\App Paths\\Cubase.exe", L"",
                  KEY_WOW64_32KEY);
  addIf(reg);
  for (auto [common, programs] : {std::pair{CSIDL_PROGRAM_FILES_COMMONX86, CSIDL_PROGRAM_FILESX86},
                                  std::pair{CSIDL_PROGRAM_FILES_COMMON, CSIDL_PROGRAM_FILES}}) {
    const String c = KnownFolder(common), p = KnownFolder(programs);
    if (!c.empty()) addIf(c + L"VST2");
    if (!p.empty()) addIf(p + L"VstPlugins");
    if (!c.empty()) addIf(c + L"Steinberg\\VST2");
    if (!p.empty()) addIf(p + L"Steinberg\\VstPlugins");
  }
  if (DirectoryExists(FQVPath)) addIf(FQVPath + L"Plugins\\VST\\");
  for (const TSearchFolder& f : keep) AddSearchPath(pkVstEffect, f.Path, true);
  for (const TSearchFolder& b : before)
    if (!(b.Word & spSelected)) SetPathSelected(pkVstEffect, b.Path, false);
  FVST3.clear();
  for (int csidl : {CSIDL_PROGRAM_FILES_COMMONX86, CSIDL_PROGRAM_FILES_COMMON, CSIDL_PROGRAM_FILESX86, CSIDL_PROGRAM_FILES}) {
    const String f = KnownFolder(csidl);
    if (!f.empty() && DirectoryExists(f + L"VST3")) AddSearchPath(pkVst3Effect, f + L"VST3", false);
  }
  if (DirectoryExists(FQVPath + L"Plugins\\VST3\\")) AddSearchPath(pkVst3Effect, FQVPath + L"Plugins\\VST3\\", false);
}

void TSweepling::CollectNativeFolders() {
  FNative.clear();
  AddSearchPath(pkNativeEffect, FQVPath + L"Plugins\\Vexo\\Effects\\", false);
  AddSearchPath(pkNativeGenerator, FQVPath + L"Plugins\\Vexo\\Generators\\", false);
}

void TSweepling::Refresh() {
  // At the first scan of the process and then when the last refresh is older than
  // 30 s; the selection of every folder is kept.
  const uint64_t now = GetTickCount64();
  if (FLastRefresh != 0 && now - FLastRefresh <= 30000) return;
  CollectDefaultVSTFolders();
  for (const String& f : ReadSharedSearchPaths())
    if (DirectoryExists(f)) AddSearchPath(pkVstEffect, f, true);
  FLastRefresh = now;
}

void TSweepling::StartScan(uint32_t Flags) {
  Refresh();
  Flags &= ~uint32_t(sfNoPopups);
  if ((Flags & sfCombineVst2And3) && !(Flags & sfCombinePlugins)) Flags &= ~uint32_t(sfCombineVst2And3);
  if ((Flags & sfVerify) && !(Flags & sfNoScannerExe)) {
    // The scan belongs in the scanner program.
    const String exe = FQVPath + L"System\\Tools\\Sweepling\\Sweepling.exe";
    if (FileExistsNoErrorBox(exe)) {
      const String args = BuildScannerCommandLine(FQVPath, true, ExtraVSTPath, DirectoryExists(ExtraVSTPath));
      ShellExecuteW(nullptr, L"open", exe.c_str(), args.c_str(), nullptr, SW_SHOWNORMAL);
    }
    return;
  }
  if (FThread.joinable()) {
    FRunning = false;
    Abort(true);
    FThread.join();
  }
  FRunning = true;
  FStopRequested = false;
  FResults.clear();
  if (Flags & sfThreaded) {
    FThread = std::thread([this, Flags] {
      try {
        Scan(Flags);
      } catch (const std::exception& e) {
        Log(L"EXCEPTION (Scan): " + AnsiToString(e.what()));
      }
      if (!FDestroying) {
        FRunning = false;
        ReportDone();
      }
    });
  } else {
    try {
      Scan(Flags);
    } catch (const std::exception& e) {
      Log(L"EXCEPTION (Scan): " + AnsiToString(e.what()));
    }
    FRunning = false;
  }
}

void TSweepling::LoadPreviouslyScanned() {
  FResults = FDatabase.ReadStoredResults();
  for (TPluginScanResult& r : FResults) {
    if ((r.Kind != pkNativeEffect && r.Kind != pkNativeGenerator) || !r.FileNames[pfNative].empty()) continue;
    for (const TSearchFolder& f : FNative) {
      if (int32_t(f.Word & spClassMask) != r.Kind) continue;
      for (const String& name : {r.Name + L".dll", String(L"VexoPlug.dll")}) {
        const String file = f.Path + r.Name + L"\\" + name;
        if (r.FileNames[pfNative].empty() && FileExistsNoErrorBox(file)) r.FileNames[pfNative] = file;
      }
    }
  }
}

void TSweepling::WaitForScan() {
  if (FThread.joinable()) FThread.join();
}

void TSweepling::Abort(bool SkipOnly) {
  std::lock_guard<std::mutex> g(FBridgedLock);
  if (!SkipOnly) {
    FRunning = false;
    FStopRequested = true;
  }
  // Each probe's watch skips its plugin, off the caller's thread.
  for (TProbeWatch* w : FBridged) {
    {
      std::lock_guard<std::mutex> l(w->Lock);
      w->SkipRequested = true;
    }
    w->Changed.notify_all();
  }
}

void TSweepling::Scan(uint32_t Flags) {
  std::error_code ec;
  fs::remove_all(FDatabase.PluginIds(), ec);
  fs::create_directories(FDatabase.PluginIds(), ec);
  FDatabase.Recover();
  FExistingPresets = FDatabase.ListPresets();
  FDatabase.LoadPreviouslyScanned(Flags);
  NativePass(Flags);
  FilePass(L"VST", pkVstEffect, L".DLL", Flags);
  FilePass(L"VST3", pkVst3Effect, L".VST3", Flags);
  MergeResults(FResults, Flags);
  FillInNames(FResults);
  if (FRunning && (Flags & sfStore)) {
    ReportStoring();
    FDatabase.Store(FResults, FExistingPresets);
    ReportStored();
  }
  SetHidden(FDatabase.PluginIds());
}

void TSweepling::NativePass(uint32_t Flags) {
  Log(L"Vexo", 1);
  for (const TSearchFolder& f : FNative) {
    if (!FRunning) break;
    if (!(f.Word & spSelected)) continue;
    const int32_t cls = int32_t(f.Word & spClassMask);
    std::error_code ec;
    for (fs::directory_iterator it(fs::path(f.Path), ec), end; !ec && it != end; it.increment(ec)) {
      if (!FRunning) break;
      if (!it->is_directory(ec)) continue;
      const String d = it->path().filename().wstring();
      String a = f.Path + d + L"\\" + d + L".dll";
      if (!FileExistsNoErrorBox(a)) a = f.Path + d + L"\\VexoPlug.dll";
      String b = f.Path + d + L"\\" + d + L"_x64.dll";
      if (!FileExistsNoErrorBox(b)) b = f.Path + d + L"\\VexoPlug_x64.dll";
      ReportScanning(a, cls, 0, 0);
      const bool hasA = FileExistsNoErrorBox(a), hasB = FileExistsNoErrorBox(b);
      if (!hasA && !hasB) {
        ReportFileDone(a, cls, false);
        continue;
      }
      TPluginScanResult r;
      InitPluginScanResult(r, hasA ? a : b, hasB, cls);
      r.Name = d;
      r.NumInputs = cls == pkNativeEffect ? 2 : 0;
      r.NumOutputs = 2;
      if (Flags & sfVerify) r.Flags |= rfVerified;
      if (!hasA) r.FileNames[pfNative] = b;
      FResults.push_back(r);
      ReportResult(r);
      ReportFileDone(a, cls, true);
    }
  }
  Log(L"Finished (Vexo)", -1);
}

void TSweepling::FilePass(const wchar_t* Word, int32_t Class, const wchar_t* Extension, uint32_t Flags) {
  Log(Word, 1);
  std::vector<fs::path> files;
  for (const TSearchFolder& f : ListOf(Class)) {
    if (!FRunning) break;
    if (!(f.Word & spSelected)) continue;
    ReportScanning(f.Path, Class, 0, 0);
    CollectFiles(fs::path(f.Path), {Extension}, 20, false, files);
  }
  for (size_t i = 0; i < files.size() && FRunning; ++i) {
    const String file = files[i].wstring();
    ReportScanning(file, Class, int32_t(files.size()), int32_t(i));
    TPluginScanResultArray found;
    if (const TPluginScanResultArray* prev = FDatabase.TakePrevious(file)) {
      found = *prev;
    } else {
      const uint32_t f = NoPopups ? Flags | sfNoPopups : Flags & ~uint32_t(sfNoPopups);
      if (Class == pkVstEffect)
        ProbeVST2(file, found, f);
      else
        ProbeVST3(file, found, f);
    }
    for (const TPluginScanResult& r : found) {
      FResults.push_back(r);
      ReportResult(r);
    }
    ReportFileDone(file, Class, !found.empty());
  }
  Log(String(L"Finished (") + Word + L")", -1);
}

bool TSweepling::ProbeVST2(const String& File, TPluginScanResultArray& Out, uint32_t Flags) {
  return Probe(File, pkVstEffect, Out, Flags);
}

bool TSweepling::ProbeVST3(const String& File, TPluginScanResultArray& Out, uint32_t Flags) {
  return Probe(File, pkVst3Effect, Out, Flags);
}

bool TSweepling::Probe(const String& File, int32_t Kind, TPluginScanResultArray& Out, uint32_t Flags) {
  const bool is64 = Is64(FileBitness(File));
  if (!(Flags & sfVerify)) {
    TPluginScanResult r;
    InitPluginScanResult(r, File, is64, Kind);
    Out.push_back(r);
    return true;
  }
  // A VST 2 file without its entry point is no plugin (and is never loaded).
  if (Kind == pkVstEffect && !HasVstEntry(File)) return false;
  try {
    if ((is64 && Is64BitBuild()) || (Flags & sfBridge)) return ProbeBridged(File, Kind, Out, Flags);
    return Kind == pkVstEffect ? ProbeVST2Here(File, Out) : ProbeVST3Here(File, Out);
  } catch (const std::exception& e) {
    Log(L"EXCEPTION (ScanPlugin_VST): " + AnsiToString(e.what()));
    return false;
  }
}

bool TSweepling::ProbeBridged(const String& File, int32_t Kind, TPluginScanResultArray& Out, uint32_t Flags) {
  const bool vst3 = Kind == pkVst3Effect;
  const bool is64 = Is64(FileBitness(File));
  TPluginInfoRecord info{};
  info.Kind = Kind;
  const AnsiString name = StringToAnsi(File);
  std::memcpy(info.FileName, name.data(), std::min<size_t>(name.size(), 260));
  if (Flags & sfNoPopups) info.Flags |= pifApiHooks;
  auto plugin = std::make_unique<TBridgedPlugin>(nullptr, &info, TAudioPluginSettings{44100, 1024, 120.0, {16, 4, 96}},
                                                 nullptr);
  // The load is skipped when the engine stopped meanwhile (below, under the lock).
  // The probe's watch: at the time-out or at a skip it tells the plugin to stop,
  // and ends its program when that has not ended the load two seconds later (a
  // plugin that hangs in the program's only thread never reads the request).
  TProbeWatch watch;
  {
    std::lock_guard<std::mutex> g(FBridgedLock);
    FBridged.push_back(&watch);
    // A probe that starts after a cancel is skipped at once.
    if (FStopRequested) watch.SkipRequested = true;
  }
  std::thread watchdog([&] {
    std::unique_lock<std::mutex> l(watch.Lock);
    watch.Changed.wait_for(l, std::chrono::milliseconds(ProbeTimeout), [&] { return watch.Done || watch.SkipRequested; });
    if (watch.Done) return;
    l.unlock();
    plugin->Skip();
    l.lock();
    while (!watch.Changed.wait_for(l, std::chrono::seconds(2), [&] { return watch.Done; }))
      if (HANDLE p = plugin->GetProcess()) TerminateProcess(p, 1);
  });
  const bool loaded = plugin->Load();
  {
    std::lock_guard<std::mutex> g(FBridgedLock);
    std::erase(FBridged, &watch);
  }
  {
    std::lock_guard<std::mutex> l(watch.Lock);
    watch.Done = true;
  }
  watch.Changed.notify_all();
  watchdog.join();
  const int32_t ins = TotalChannels(plugin->GetInputPins()), outs = TotalChannels(plugin->GetOutputPins());
  const bool synth = TPluginFacts::IsSynth(*plugin);
  auto fill = [&](TPluginScanResult& r) {
    r.Category = Cut64(plugin->GetCategory());
    r.VendorName = Cut64(plugin->GetVendor());
    r.Flags |= loaded ? rfVerified : rfError;
    if (plugin->GetSkipped()) r.Flags |= rfSkipped;
  };
  const auto& subs = plugin->GetShellPlugins().Items;
  if (!loaded || subs.empty()) {
    TPluginScanResult r;
    InitPluginScanResult(r, File, is64, vst3 ? pkVst3Generator : pkVstEffect);
    if (loaded) {
      r.Name = Cut64(plugin->GetDisplayName());
      r.Kind = uint8_t(vst3 ? (synth ? pkVst3Generator : pkVst3Effect) : (synth ? pkVstGenerator : pkVstEffect));
      r.Magic = plugin->GetUniqueId();
      r.ClassId = TPluginFacts::Id(*plugin);
      r.NumInputs = ClampCount(ins);
      r.NumOutputs = ClampCount(outs);
    } else {
      r.Kind = uint8_t(Kind);
    }
    fill(r);
    Out.push_back(r);
  } else {
    for (const TShellPluginInfo& s : subs) {
      TPluginScanResult r;
      InitPluginScanResult(r, File, is64, Kind);
      r.Name = Cut64(s.Name);
      const bool known = s.Kind == pkVstEffect || s.Kind == pkVstGenerator || s.Kind == pkVst3Effect ||
                         s.Kind == pkVst3Generator;
      r.Kind = uint8_t(known ? s.Kind : Kind);
      r.Magic = s.UniqueId;
      r.ClassId = s.ClassId;
      r.NumInputs = ClampCount(ins);
      r.NumOutputs = ClampCount(outs);
      fill(r);
      Out.push_back(r);
    }
  }
  return !Out.empty();
}

bool TSweepling::ProbeVST2Here(const String& File, TPluginScanResultArray& Out) {
  const UINT mode = SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOOPENFILEERRORBOX);
  HMODULE lib = LoadLibraryW(File.c_str());
  SetErrorMode(mode);
  if (!lib) return false;
  auto entry = ProcOf<VstEntryProc>(lib, "VSTPluginMain");
  if (!entry) entry = ProcOf<VstEntryProc>(lib, "main");
  AEffect* e = nullptr;
  const size_t before = Out.size();
  bool ok = entry && Guarded([&] { e = entry(ScanHostCallback); });
  if (ok && e && e->magic == kEffectMagic) {
    auto call = [&](VstInt32 op, VstInt32 index, void* ptr) {
      VstIntPtr r = 0;
      if (!Guarded([&] { r = e->dispatcher(e, op, index, 0, ptr, 0); })) throw Exception(L"the plugin faulted");
      return r;
    };
    try {
      call(effOpen, 0, nullptr);
      TPluginScanResult r;
      InitPluginScanResult(r, File, Is64(FileBitness(File)), pkVstEffect);
      if (e->flags & effFlagsIsSynth) r.Kind = pkVstGenerator;
      const VstIntPtr category = call(effGetPlugCategory, 0, nullptr);
      r.Category = VstCategoryText(category);
      r.NumInputs = ClampCount(e->numInputs);
      r.NumOutputs = ClampCount(e->numOutputs);
      r.Magic = e->uniqueID;
      TTextBuf vendor;
      call(effGetVendorString, 0, vendor.Data.data());
      r.VendorName = vendor.Text();
      r.Flags |= rfVerified;
      if (category == 10) {
        // A shell that never ends its list stops at a bound.
        for (int n = 0; n < 4096; ++n) {
          TTextBuf sub;
          const VstIntPtr id = call(effShellGetNextPlugin, 0, sub.Data.data());
          const String subName = sub.Text();
          if (id == 0 || subName.empty()) break;
          TPluginScanResult s = r;
          s.Name = subName;
          s.Magic = int32_t(id);
          Out.push_back(s);
        }
      } else {
        Out.push_back(r);
      }
      call(effClose, 0, nullptr);
    } catch (const Exception& x) {
      Log(L"EXCEPTION (ScanPlugin_VST): " + x.Message());
      Out.resize(before);
    }
  }
  FreeLibrary(lib);
  ResetFpuState();
  return Out.size() > before;
}

bool TSweepling::ProbeVST3Here(const String& File, TPluginScanResultArray& Out) {
  const UINT mode = SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOOPENFILEERRORBOX);
  HMODULE lib = LoadLibraryW(File.c_str());
  SetErrorMode(mode);
  if (!lib) return false;
  using TInit = bool(VST3CALL*)();
  using TFactory = vst3::IPluginFactory*(VST3CALL*)();
  auto init = ProcOf<TInit>(lib, "InitDll");
  auto exit = ProcOf<TInit>(lib, "ExitDll");
  auto get = ProcOf<TFactory>(lib, "GetPluginFactory");
  bool initOk = true;
  if (init && (!Guarded([&] { initOk = init(); }) || !initOk)) {
    FreeLibrary(lib);
    ResetFpuState();
    return false;
  }
  bool found = false;
  vst3::IPluginFactory* factory = nullptr;
  if (get && Guarded([&] { factory = get(); }) && factory) {
    const size_t before = Out.size();
    found = EnumVST3FactoryClasses(factory, File, Out, Is64(FileBitness(File)));
    for (size_t i = before; i < Out.size(); ++i) Out[i].Flags |= rfVerified;
    Guarded([&] { factory->release(); });
  }
  if (exit) Guarded([&] { exit(); });
  FreeLibrary(lib);
  ResetFpuState();
  return found;
}

void TSweepling::ReportScanning(const String& File, int32_t Class, int32_t Total, int32_t Index) {
  if (OnScanning) OnScanning(File, Class, Total, Index);
}
void TSweepling::ReportResult(const TPluginScanResult& R) {
  if (OnResult) OnResult(R);
}
void TSweepling::ReportFileDone(const String& File, int32_t Class, bool Found) {
  if (OnFileDone) OnFileDone(File, Class, Found);
}
void TSweepling::ReportStoring() {
  Log(L"Storing presets", 1);
  if (OnStoring) OnStoring();
}
void TSweepling::ReportStored() {
  Log(L"Finished storing presets", -1);
  if (OnStored) OnStored();
}
void TSweepling::ReportDone() {
  if (OnDone) OnDone();
}
