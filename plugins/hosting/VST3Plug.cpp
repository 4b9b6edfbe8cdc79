/*
 * Loads a VST 3 module, makes one of its classes into a running plugin, and carries audio, events,
 * parameter changes, programs, state and editor calls between that plugin and the host. Modules
 * are shared in the process: TInstanceInfoList counts a module's users, and TVST3InstanceInfo
 * loads it, gets its factory and unloads it after the last one. Plugin code runs inside
 * CallModule, CallPlugin or CallView, where the first fault is remembered and stops later calls,
 * so callers preset their answers and test them afterwards. Parameter changes cross threads in
 * paired sets swapped at each block, and in a table of pending values that Idle hands to the
 * controller. Process, AddEvent and UpdateInfo share FEventLock, so buffers, pins and events don't
 * change during a block.
 */
#include "VST3Plug.h"

#include <mmsystem.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <cwchar>
#include <cwctype>
#include <utility>

#include "AudioPlug.h"
#include "EasyChunks.h"
#include "Foundation.h"
#include "HostTiming.h"
#include "ShellUtil.h"
#include "UIHelpers.h"
#include "VST3ContextMenus.h"
#include "VstKeys.h"
#include "VstPresetFile.h"

using namespace vst3;

namespace {

// An export of a module as the function type it is published with.
template <class T>
T ExportOf(HMODULE Module, const char* Name) {
  // Null when the module has no such export; the callers test for that, since the init, exit and
  // loader exports are all optional here.
  return reinterpret_cast<T>(reinterpret_cast<void*>(GetProcAddress(Module, Name)));
}

#ifdef _WIN64
const wchar_t* const ModuleArchitecture = L"x86_64-win";
#else
const wchar_t* const ModuleArchitecture = L"x86-win";
#endif

// A module given as its bundle folder is the file of the folder's name inside the
// folder of this bitness.
String ModuleFileOf(const String& Path) {
  const DWORD Attributes = GetFileAttributesW(Path.c_str());
  if (Attributes == INVALID_FILE_ATTRIBUTES || !(Attributes & FILE_ATTRIBUTE_DIRECTORY)) return Path;
  String Folder = Path;
  while (!Folder.empty() && (Folder.back() == L'\\' || Folder.back() == L'/')) Folder.pop_back();
  return Folder + L"\\Contents\\" + ModuleArchitecture + L"\\" + ExtractFileName(Folder);
}

// --- the loader library ----------------------------------------------------------

std::mutex LoaderLock;
// LoaderLock guards this path, the library handle and the user count together.
String LoaderPath;
HMODULE LoaderLibrary = nullptr;
int LoaderUsers = 0;  // loaders made by the library that live now

// The caller holds LoaderLock. The library may go only at a count of zero, because the loaders it
// made run its code.
void FreeLoaderLibraryIfUnused() {
  if (LoaderLibrary && LoaderUsers == 0) {
    FreeLibrary(LoaderLibrary);
    LoaderLibrary = nullptr;
  }
}

// --- the process-wide module list -------------------------------------------------

std::mutex ModulesLock;
// Made by the first VST3Modules call and guarded by ModulesLock.
TInstanceInfoList* Modules = nullptr;

// Run at the foundation's stop. The modules go first, since destroying their loaders runs the
// library's code and lowers LoaderUsers. LoaderLock is taken only after that: DestroyVST3Dummy
// locks it itself, and a std::mutex can't be locked twice by one thread.
void FreeLeakedModules() {
  {
    std::lock_guard<std::mutex> Guard(ModulesLock);
    delete Modules;
    Modules = nullptr;
  }
  std::lock_guard<std::mutex> Guard(LoaderLock);
  FreeLoaderLibraryIfUnused();
}

}  // namespace

// --- TVST3Dummy ------------------------------------------------------------------

TVST3Dummy::~TVST3Dummy() = default;

// The loader frees itself, so the memory goes back to the heap of the binary that allocated it,
// whether that is this program or the loader library. The pointer is dead after this call.
void VST3CALL TVST3Dummy::Destroy() { delete this; }

// The export is called until it gives a factory, which is then kept and handed out again without
// another reference. Factory may be null when the caller just wants to know whether there is one.
bool VST3CALL TVST3Dummy::GetPluginFactory(IPluginFactory** Factory) {
  if (!FFactory) {
    const auto Proc = ExportOf<GetFactoryProc>(FModule, "GetPluginFactory");
    if (Proc) FFactory = Proc();
  }
  if (Factory) *Factory = FFactory;
  return FFactory != nullptr;
}

// Makes components only, as the interface id is fixed to IComponent. It answers kNotInitialized
// until GetPluginFactory has succeeded, because it doesn't fetch the factory itself.
tresult VST3CALL TVST3Dummy::CreateInstance(const TUID ClassId, void** Obj) {
  if (!Obj) return kInvalidArgument;
  *Obj = nullptr;
  if (!FFactory) return kNotInitialized;
  return FFactory->createInstance(ClassId, IComponent::iid.Bytes, Obj);
}

int32 VST3CALL TVST3Dummy::CountClasses() { return FFactory ? FFactory->countClasses() : 0; }

// Takes effect when the library is next loaded. One that is loaded already stays in use until its
// last loader is destroyed.
void SetVST3LoaderLibrary(const String& Path) {
  std::lock_guard<std::mutex> Guard(LoaderLock);
  LoaderPath = Path;
}

// Gives a loader in every case: the library's if it can make one, else the built-in TVST3Dummy.
// The caller keeps FromLibrary and passes it to DestroyVST3Dummy, which needs it to choose the way
// of destruction and to keep LoaderUsers right.
TVST3DummyIntf* CreateVST3DummyFor(HMODULE Module, bool& FromLibrary) {
  FromLibrary = false;
  std::lock_guard<std::mutex> Guard(LoaderLock);
  if (!LoaderLibrary && !LoaderPath.empty()) {
    const AnsiString Path = StringToAnsi(LoaderPath);
    if (GetFileAttributesA(Path.c_str()) != INVALID_FILE_ATTRIBUTES) LoaderLibrary = LoadLibraryA(Path.c_str());
  }
  if (LoaderLibrary) {
    const auto Create = ExportOf<CreateVST3DummyProc>(LoaderLibrary, "CreateVST3Dummy");
    TVST3DummyIntf* Loader = nullptr;
    // Three things must hold: the export exists, the call didn't fault, and it set a loader. Only
    // then is the library's user count raised.
    if (Create && Vst3Call([&] { Create(Module, &Loader); }) && Loader) {
      ++LoaderUsers;
      FromLibrary = true;
      return Loader;
    }
    // The library made no loader this time. It is unloaded unless other modules' loaders still
    // count on it, and as LoaderPath stays set, the next module tries it again.
    FreeLoaderLibraryIfUnused();
  }
  return new TVST3Dummy(Module);
}

// FromLibrary must be the value that CreateVST3DummyFor gave for this same loader. A null loader
// is ignored.
void DestroyVST3Dummy(TVST3DummyIntf* Loader, bool FromLibrary) {
  if (!Loader) return;
  if (!FromLibrary) {
    Loader->Destroy();
    return;
  }
  // Destroyed while it still counts in LoaderUsers, so that no other thread can unload the library
  // under the running call.
  Vst3Call([&] { Loader->Destroy(); });
  std::lock_guard<std::mutex> Guard(LoaderLock);
  // Other modules' loaders may still run the library's code.
  if (--LoaderUsers == 0) FreeLoaderLibraryIfUnused();
}

// --- TVST3InstanceInfo -------------------------------------------------------------

template <class F>
bool TVST3InstanceInfo::CallModule(F&& Call) {
  // The first fault is final: FFailed stays set and later calls aren't made. True means that the
  // call returned, not that the module answered well.
  if (FFailed) return false;
  if (!Vst3Call(Call)) FFailed = true;
  return !FFailed;
}

// Loads in steps and stops at the first that fails, keeping what it has so far for the destructor
// to undo. A constructor can't answer, so users look at GetFactory and GetFailed instead.
TVST3InstanceInfo::TVST3InstanceInfo(const String& ModulePath, TBaseAudioPlugin* Plugin)
    : FPath(ModulePath), FPlugin(Plugin) {
  FModule = LoadLibraryW(ModuleFileOf(ModulePath).c_str());
  if (!FModule) return;
  // The hooks go in before InitDll, so that the module's own start-up code already runs with them.
  if (FPlugin) FPlugin->ApplyApiHooks(FModule);

  // The export is optional; a module without it counts as ready.
  if (const auto Init = ExportOf<InitModuleProc>(FModule, "InitDll")) {
    bool Ready = false;
    if (!CallModule([&] { Ready = Init(); })) return;
    // The module refused to start. It is unloaded at once and FModule is cleared, so that the
    // destructor neither calls ExitDll for a module that never started nor frees the library
    // twice.
    if (!Ready) {
      if (FPlugin) FPlugin->RemoveApiHooks();
      FreeLibrary(FModule);
      FModule = nullptr;
      return;
    }
  }

  FLoader = CreateVST3DummyFor(FModule, FLoaderFromLibrary);
  IPluginFactory* Factory = nullptr;
  bool Got = false;
  // The reference that comes with the factory becomes this object's own and is released in the
  // destructor.
  if (!CallModule([&] { Got = FLoader->GetPluginFactory(&Factory); }) || !Got || !Factory) return;
  FFactory = Factory;
  void* Obj = nullptr;
  tresult Answer = kNoInterface;
  // The second factory interface is optional. queryInterface gives a reference of its own, so the
  // destructor releases it apart from FFactory.
  if (CallModule([&] { Answer = FFactory->queryInterface(IPluginFactory2::iid.Bytes, &Obj); }) && Answer == kResultOk)
    FFactory2 = static_cast<IPluginFactory2*>(Obj);
}

// Undoes the constructor backwards: factory references, loader, ExitDll, hooks, library. After a
// fault CallModule skips the calls and the loader is left alone; if it came from the loader
// library, LoaderUsers goes on counting it and so keeps that library loaded.
TVST3InstanceInfo::~TVST3InstanceInfo() {
  if (FFactory2) CallModule([&] { FFactory2->release(); });
  if (FFactory) CallModule([&] { FFactory->release(); });
  if (FLoader && !FFailed) DestroyVST3Dummy(FLoader, FLoaderFromLibrary);
  if (!FModule) return;
  // Comes after the releases, because they run module code that expects the module to be
  // initialized still.
  if (const auto Exit = ExportOf<ExitModuleProc>(FModule, "ExitDll"))
    CallModule([&] { Exit(); });
  if (FPlugin) FPlugin->RemoveApiHooks();
  // A module that faulted in our calls stays loaded: unloading runs its code once more,
  // outside any guard.
  if (!FFailed) FreeLibrary(FModule);
}

// The enumeration reports a fault through its own flag, which is carried over into FFailed here.
// The answer by itself doesn't tell of a fault, so LoadPlugin asks GetFailed afterwards.
bool TVST3InstanceInfo::EnumClasses(TPluginScanResultArray& Results, bool Is64Bit) {
  if (!FFactory || FFailed) return false;
  bool Faulted = false;
  const bool Found = EnumVST3FactoryClasses(FFactory, FPath, Results, Is64Bit, &Faulted);
  if (Faulted) FFailed = true;
  return Found;
}

// FPlugin is the plugin that first loaded the module, and the module can outlive it when others
// use it too. Clearing the pointer keeps the destructor from calling a plugin that is gone; any
// other plugin changes nothing here.
void TVST3InstanceInfo::ForgetPlugin(TBaseAudioPlugin* Plugin) {
  if (FPlugin == Plugin) FPlugin = nullptr;
}

// --- TInstanceInfoList ------------------------------------------------------------

bool TInstanceInfoList::TPathLess::operator()(const String& A, const String& B) const {
  // Compares without regard to case, as Windows file names do, so C:\A.vst3 and c:\a.VST3 find the
  // same entry.
  return CompareStringOrdinal(A.c_str(), int(A.size()), B.c_str(), int(B.size()), TRUE) == CSTR_LESS_THAN;
}

// Each entry leaves the map before it is deleted, so that the map doesn't list a module that is
// being unloaded.
TInstanceInfoList::~TInstanceInfoList() {
  std::lock_guard<std::recursive_mutex> Guard(FLock);
  while (!FItems.empty()) {
    TVST3InstanceInfo* Info = FItems.begin()->second;
    FItems.erase(FItems.begin());
    // The plugins of modules still listed now were never freed: leave them alone.
    Info->FPlugin = nullptr;
    delete Info;
  }
}

// Loads the module on its first use and otherwise counts one more user. The load runs under the
// lock, so a second thread that wants the same module waits and then shares it. A module that
// failed to load is listed and counted as well and needs its Release; null comes back only when
// the map couldn't take the entry.
TVST3InstanceInfo* TInstanceInfoList::Acquire(const String& ModulePath, TBaseAudioPlugin* Plugin) {
  std::lock_guard<std::recursive_mutex> Guard(FLock);
  const String Key = VST3ModuleKey(ModulePath);
  auto At = FItems.find(Key);
  if (At == FItems.end()) {
    TVST3InstanceInfo* Info = new TVST3InstanceInfo(ModulePath, Plugin);
    try {
      At = FItems.emplace(Key, Info).first;
    } catch (...) {
      delete Info;
      return nullptr;
    }
  }
  ++At->second->FUseCount;
  return At->second;
}

// Two plugins of one module make a use count of 2: the first Release brings it to 1 and just
// forgets that plugin, the second brings it to 0 and unloads the module. An unknown path is
// ignored.
void TInstanceInfoList::Release(const String& ModulePath, TBaseAudioPlugin* Plugin) {
  std::lock_guard<std::recursive_mutex> Guard(FLock);
  const auto At = FItems.find(VST3ModuleKey(ModulePath));
  if (At == FItems.end()) return;
  TVST3InstanceInfo* Info = At->second;
  if (--Info->FUseCount >= 1) {
    Info->ForgetPlugin(Plugin);
    return;
  }
  FItems.erase(At);
  delete Info;
}

int32_t TInstanceInfoList::Count() {
  std::lock_guard<std::recursive_mutex> Guard(FLock);
  return static_cast<int32_t>(FItems.size());
}

// Gives the process's one list, made on first use. The reference holds until FreeLeakedModules
// deletes the list; a call after that would make a new one.
TInstanceInfoList& VST3Modules() {
  // Registered outside the list's lock: the foundation's stop holds its own lock
  // while it frees the list.
  static std::once_flag Registered;
  std::call_once(Registered, [] { FoundationAtStop(&FreeLeakedModules); });
  std::lock_guard<std::mutex> Guard(ModulesLock);
  if (!Modules) Modules = new TInstanceInfoList;
  return *Modules;
}

// Gives the same key for a relative and an absolute path to one module. Case is left as it is,
// since TPathLess ignores it.
String VST3ModuleKey(const String& ModulePath) {
  wchar_t Buffer[MAX_PATH * 2];
  const DWORD N = GetFullPathNameW(ModulePath.c_str(), DWORD(std::size(Buffer)), Buffer, nullptr);
  String Key = N > 0 && N < std::size(Buffer) ? String(Buffer, N) : ModulePath;
  // A bundle folder is the same module with or without a closing separator.
  while (Key.size() > 3 && (Key.back() == L'\\' || Key.back() == L'/')) Key.pop_back();
  return Key;
}

// --- TVST3Plugin -------------------------------------------------------------------

namespace {

// The program's byte order of a class id is the interface's: both are the COM layout.
void GuidToTuid(const TGUID& Id, TUID Out) { std::memcpy(Out, &Id, 16); }

// The ids of chunks in the plugin's state.
enum : uint32_t { scVst3Flags = 1, scVst3Controller = 2, scVst3Component = 3 };
// The first four bytes of a saved state. SaveState refuses to read a state whose number is 2 or
// more.
const int32_t StateVersion = 1;
// Of these bytes only the first is used, for the send-loop property; the others are written as
// zero.
const int32_t FlagsChunkSize = 64;
// A count of classes, buses or program lists beyond this is a damaged answer.
const int32 MaxListCount = 4096;
// Channels of one bus that a plugin gets pointers for.
const int32_t MaxBusChannels = 32;

// Makes a vendor or plugin name usable as one folder name: "A/B: C" becomes "A_B_ C". The
// backslash is replaced too, so a name can't add a folder level. The test of C is needed because
// wcschr also finds the terminating zero.
String PresetPathPart(const String& Text) {
  String Part = Text;
  for (wchar_t& C : Part)
    if (std::wcschr(L"\"*/:<>?\\|", C) && C) C = L'_';
  return Part;
}

// Indexed by a preset's Kind, in the same order as FPresetFolders. SetProgram cuts the prefix off
// again by its length, so listing and loading must use the same texts.
const wchar_t* const PresetPrefixes[3] = {L"VST - User\\", L"VST - User factory\\", L"VST - Shared\\"};

}  // namespace

// Runs one call into the plugin under guard. True means that it returned, so the plugin's own
// answer must be tested as well. On a fault the plugin and its module are marked failed, the host
// is told, and from then on calls return false without being made; variables set inside Call
// therefore need a start value.
template <class F>
bool TVST3Plugin::CallPlugin(const wchar_t* What, F&& Call) {
  if (FFailed) return false;
  TGuardFault Fault{};
  if (Guarded(Call, &Fault)) return true;
  FFailed = true;
  // Other plugins may share the module: while it stays listed, LoadPlugin refuses it, and its
  // destructor won't unload it.
  if (FModule) FModule->MarkFailed();
  Log(Format(L"Plugin crashed in %s (exception %.8x at %p); it is disabled", What, Fault.Code, Fault.Address), 2);
  FHost->OnProcessingDisabled(0);
  return false;
}

// For calls that fill a String128. The buffer starts zeroed, and a fault or any answer but
// kResultOk gives an empty string.
template <class F>
String TVST3Plugin::TextAnswer(const wchar_t* What, F&& Call) {
  String128 Text = {};
  tresult Answer = kResultFalse;
  if (!CallPlugin(What, [&] { Answer = Call(Text); }) || Answer != kResultOk) return String();
  return Vst3FieldText(Text, 128);
}

// The handlers, event lists and change sets exist before LoadPlugin, because the plugin may ask
// for them from inside its initialize. UpdateInfo comes last, as it reads the component that the
// load created.
TVST3Plugin::TVST3Plugin(TAudioPluginHostIf* AHost, const TPluginInfoRecord* AInfo,
                         const TAudioPluginSettings& Settings)
    : TBaseAudioPlugin(AHost, AInfo, Settings) {
  Log(L"TVST3Plugin.Create");
  FHostInstance = new TVST3HostInstance(this);
  FComponentHandler = new TVST3ComponentHandler(this);
  FUnitHandler = new TVST3UnitHandler(this);
  FComponentHandler3 = new TVST3ComponentHandler3(this);
  FHostCommandHandler = new TPresonusHostCommandHandler(this);
  FInputEvents = new TVST3EventList;
  FOutputEvents = new TVST3EventList;
  for (TChangeSet* Set : {&FInputChanges, &FOutputChanges})
    for (TVST3ParameterChanges*& Changes : Set->Sets) Changes = new TVST3ParameterChanges;
  // An empty table from the start: parameter lookups dereference the table and may come before the
  // parameters are read, or when the load fails.
  FParams = std::make_shared<TParamTable>();
  FProcessStart = timeGetTime();
  FOpened = LoadPlugin(AInfo);
  UpdateInfo();
  Log(L"Finished (TVST3Plugin.Create)");
}

// The plugin is unloaded first, while the host objects that it may call are all there. These are
// released after that; a reference that the plugin still holds can keep one of them alive longer.
TVST3Plugin::~TVST3Plugin() {
  Log(L"TVST3Plugin.Destroy");
  UnloadPlugin(true);
  // Detached from their views already; deleted here, while the plugin is whole.
  for (TBaseAudioPluginEditor* Editor : FEditors) delete Editor;
  FEditors.clear();
  FHostInstance->release();
  FComponentHandler->release();
  FUnitHandler->release();
  // Detached before the release, since the object outlives this plugin if someone else still holds
  // a reference.
  FComponentHandler3->Detach();
  FComponentHandler3->release();
  FHostCommandHandler->Detach();
  FHostCommandHandler->release();
  for (TChangeSet* Set : {&FInputChanges, &FOutputChanges})
    for (TVST3ParameterChanges* Changes : Set->Sets) Changes->release();
  FInputEvents->release();
  FOutputEvents->release();
  if (FControllerState) FControllerState->release();
  if (FComponentState) FComponentState->release();
  Log(L"Finished (TVST3Plugin.Destroy)");
}

// Answers for the host context. FUnknown leads to the host instance, the other ids each to their
// handler. The object found gets a reference for the caller, and an unknown id leaves Obj null.
tresult TVST3Plugin::QueryInterface(const TUID Iid, void** Obj) {
  if (!Obj) return kInvalidArgument;
  *Obj = nullptr;
  FUnknown* Found = nullptr;
  if (SameIID(Iid, IHostApplication::iid) || SameIID(Iid, FUnknown::iid))
    Found = FHostInstance;
  else if (SameIID(Iid, IComponentHandler::iid))
    Found = FComponentHandler;
  else if (SameIID(Iid, IUnitHandler::iid))
    Found = FUnitHandler;
  else if (SameIID(Iid, IComponentHandler3::iid))
    Found = FComponentHandler3;
  else if (SameIID(Iid, IHostCommandHandler::iid))
    Found = FHostCommandHandler;
  if (!Found) return kNoInterface;
  Found->addRef();
  *Obj = Found;
  return kResultOk;
}

// FModule is cleared before the release, which may delete the object it points to. A second call
// does nothing, so every way out of a load can use this.
void TVST3Plugin::ReleaseModule() {
  if (!FModule) return;
  FModule = nullptr;
  VST3Modules().Release(FModulePath, this);
}

// Goes from the module through factory, class and component to controller and processor. Each
// failure undoes what was done up to there. True also comes back for a shell, which has a list of
// plugins but no component, so FOpened alone doesn't mean that there is something to process.
bool TVST3Plugin::LoadPlugin(const TPluginInfoRecord* Info) {
  if (!Info) return false;
  Log(L"TVST3Plugin.LoadPlugin");
  FModulePath = GetFileName();
  FModule = VST3Modules().Acquire(FModulePath, this);
  // Acquire also returns modules that couldn't be loaded, hence the tests of factory and failure.
  // The use it counted is given back here.
  if (!FModule || !FModule->GetFactory() || FModule->GetFailed()) {
    ReleaseModule();
    return false;
  }
  IPluginFactory* Factory = FModule->GetFactory();

  TPluginScanResultArray Classes;
  FModule->EnumClasses(Classes, sizeof(void*) == 8);
  if (FModule->GetFailed()) {
    ReleaseModule();
    return false;
  }
  const TPluginScanResult* Class = nullptr;
  // Without a class id a module of one class is taken as that plugin. With, say, three classes it
  // is a shell: the three are listed for a choice and the module is released, as nothing of it is
  // needed until one is chosen. With an id, the class of that id supplies kind and name.
  if (IsNullGuid(FInfo.ClassId)) {
    if (Classes.size() == 1) {
      Class = &Classes[0];
    } else if (Classes.size() > 1) {
      for (const TPluginScanResult& C : Classes)
        FShellPlugins.Items.push_back({C.Name, C.Kind, 0, C.ClassId, C.Flags});
      FIsShell = true;
      ReleaseModule();
      Log(L"Finished early 1");
      return true;
    }
  } else {
    for (const TPluginScanResult& C : Classes)
      if (std::memcmp(&C.ClassId, &FInfo.ClassId, 16) == 0) Class = &C;
  }
  if (Class) {
    FInfo.ClassId = Class->ClassId;
    FInfo.Kind = Class->Kind;
    FDisplayName = Class->Name;
    const AnsiString Name = StringToAnsi(Class->Name);
    // The name field has a fixed size. It is zeroed and at most its size less one is copied, so it
    // always ends in a zero.
    std::memset(FInfo.Name, 0, sizeof FInfo.Name);
    std::memcpy(FInfo.Name, Name.data(), std::min(Name.size(), sizeof FInfo.Name - 1));
  }
  FId = FInfo.ClassId;
  TUID ClassId;
  GuidToTuid(FInfo.ClassId, ClassId);

  PFactoryInfo FactoryInfo{};
  tresult Answer = kResultFalse;
  if (CallPlugin(L"getFactoryInfo", [&] { Answer = Factory->getFactoryInfo(&FactoryInfo); }) && Answer == kResultOk) {
    FVendor = AnsiToString(Vst3FieldText(FactoryInfo.vendor, sizeof FactoryInfo.vendor));
    FUrl = AnsiToString(Vst3FieldText(FactoryInfo.url, sizeof FactoryInfo.url));
    FEmail = AnsiToString(Vst3FieldText(FactoryInfo.email, sizeof FactoryInfo.email));
  }
  if (IPluginFactory2* Factory2 = FModule->GetFactory2()) {
    int32 Count = 0;
    CallPlugin(L"countClasses", [&] { Count = Factory2->countClasses(); });
    // Finds the chosen class again by its id, since only this interface tells categories and SDK
    // version. The count is capped at 4096 and the loop ends on a fault, so a damaged answer can't
    // hold up the load.
    for (int32 i = 0; i < std::min(Count, MaxListCount) && !FFailed; ++i) {
      PClassInfo2 Info2{};
      if (CallPlugin(L"getClassInfo2", [&] { Answer = Factory2->getClassInfo2(i, &Info2); }) && Answer == kResultOk &&
          std::memcmp(Info2.cid, ClassId, 16) == 0) {
        FCategoryText = AnsiToString(Vst3FieldText(Info2.subCategories, sizeof Info2.subCategories));
        FVersionText = AnsiToString(Vst3FieldText(Info2.sdkVersion, sizeof Info2.sdkVersion));
        break;
      }
    }
  }

  void* Obj = nullptr;
  Answer = kResultFalse;
  CallPlugin(L"createInstance", [&] { Answer = Factory->createInstance(ClassId, IComponent::iid.Bytes, &Obj); });
  if (Answer != kResultOk || !Obj) {
    ReleaseModule();
    Log(L"Finished early 2");
    return false;
  }
  FComponent = static_cast<IComponent*>(Obj);

  Answer = kResultFalse;
  // The component is released without terminate on failure (Full is false), because its initialize
  // didn't succeed.
  if (!CallPlugin(L"initialize", [&] { Answer = FComponent->initialize(FHostInstance); }) || Answer != kResultOk) {
    UnloadPlugin(false);
    Log(L"Finished early 3");
    return false;
  }

  // First tries whether the component is its own controller. FSingleComponent then matters later:
  // such a plugin isn't connected to itself, isn't given its component state a second time, and is
  // terminated once.
  FSingleComponent = true;
  Obj = nullptr;
  Answer = kResultFalse;
  CallPlugin(L"queryInterface", [&] { Answer = FComponent->queryInterface(IEditController::iid.Bytes, &Obj); });
  if (Answer == kResultOk && Obj) {
    FController = static_cast<IEditController*>(Obj);
  } else {
    // A separate controller is made from the class id that the component names, and it needs an
    // initialize of its own.
    FSingleComponent = false;
    TUID ControllerId = {};
    Answer = kResultFalse;
    CallPlugin(L"getControllerClassId", [&] { Answer = FComponent->getControllerClassId(ControllerId); });
    if (Answer == kResultOk && !FUID().Equals(ControllerId)) {
      Obj = nullptr;
      Answer = kResultFalse;
      CallPlugin(L"createInstance", [&] {
        Answer = Factory->createInstance(ControllerId, IEditController::iid.Bytes, &Obj);
      });
      if (Answer == kResultOk && Obj) {
        IEditController* Controller = static_cast<IEditController*>(Obj);
        Answer = kResultFalse;
        // Kept as FController only once it is initialized. Otherwise it is just released, so that
        // UnloadPlugin doesn't terminate a controller that never started.
        if (CallPlugin(L"initialize", [&] { Answer = Controller->initialize(FHostInstance); }) &&
            Answer == kResultOk)
          FController = Controller;
        else
          CallPlugin(L"release", [&] { Controller->release(); });
      }
    }
  }
  // A controller is required. The component is initialized by now, so this unload is a full one
  // that terminates it.
  if (!FController) {
    UnloadPlugin(true);
    Log(L"Finished early 3");
    return false;
  }

  Obj = nullptr;
  Answer = kResultFalse;
  CallPlugin(L"queryInterface", [&] { Answer = FComponent->queryInterface(IAudioProcessor::iid.Bytes, &Obj); });
  if (Answer != kResultOk || !Obj) {
    UnloadPlugin(true);
    Log(L"Finished early 4");
    return false;
  }
  FProcessor = static_cast<IAudioProcessor*>(Obj);

  // The handler is in place before the parts are connected, but it isn't ready yet: edits that the
  // controller reports during the load change nothing until SetReady below.
  CallPlugin(L"setComponentHandler", [&] { FController->setComponentHandler(FComponentHandler); });
  ConnectParts();
  // A separate controller doesn't know the component's values yet. It gets them through a stream,
  // which is set back to its start in between; otherwise the controller would begin reading where
  // the component stopped writing.
  if (!FSingleComponent) {
    TVST3BStream* State = new TVST3BStream;
    Answer = kResultFalse;
    if (CallPlugin(L"getState", [&] { Answer = FComponent->getState(State); }) && Answer == kResultOk) {
      State->Stream().SetPosition(0);
      CallPlugin(L"setComponentState", [&] { FController->setComponentState(State); });
    }
    State->release();
  }
  // Catches a fault in any of the calls since the processor was found, whose results weren't
  // tested one by one.
  if (FFailed) {
    UnloadPlugin(true);
    Log(L"Finished early 4");
    return false;
  }
  SetupProcessing();
  // Whether there is a view is learnt when the editor opens.
  AddEditor(new TVST3Editor(this));
  // Last of all, since edits and restarts now reach this object and may use any part of it.
  FComponentHandler->SetReady(true);
  Log(L"Finished (TVST3Plugin.LoadPlugin)");
  return true;
}

// Fetches the optional interfaces; each one found carries a reference that UnloadPlugin releases.
// The program data comes from the component, units and MIDI mapping from the controller.
void TVST3Plugin::ConnectParts() {
  // Each interface that the plugin refuses stays nil.
  auto Query = [&](FUnknown* From, const TIID& Iid) -> void* {
    void* Obj = nullptr;
    tresult Answer = kResultFalse;
    CallPlugin(L"queryInterface", [&] { Answer = From->queryInterface(Iid.Bytes, &Obj); });
    return Answer == kResultOk ? Obj : nullptr;
  };
  FComponentPoint = static_cast<IConnectionPoint*>(Query(FComponent, IConnectionPoint::iid));
  FProgramListData = static_cast<IProgramListData*>(Query(FComponent, IProgramListData::iid));
  FUnitInfo = static_cast<IUnitInfo*>(Query(FController, IUnitInfo::iid));
  FMidiMapping = static_cast<IMidiMapping*>(Query(FController, IMidiMapping::iid));
  FControllerPoint = static_cast<IConnectionPoint*>(Query(FController, IConnectionPoint::iid));
  // Connected in both directions, so that each part can send messages to the other; the second
  // call is made only when the component accepted the first.
  if (FComponentPoint && FControllerPoint && !FSingleComponent) {
    tresult Answer = kResultFalse;
    if (CallPlugin(L"connect", [&] { Answer = FComponentPoint->connect(FControllerPoint); }) && Answer == kResultOk)
      CallPlugin(L"connect", [&] { FControllerPoint->connect(FComponentPoint); });
  }
}

// Takes the plugin apart in the reverse of the load. Full adds the terminate calls and is false
// when the component never finished its initialize. The pointers become nil even where a failed
// plugin isn't called, so a second run, as in the destructor after a failed load, finds nothing
// left to release.
void TVST3Plugin::UnloadPlugin(bool Full) {
  // A failed plugin is not called again: what it holds stays with it.
  auto Release = [&](auto*& Obj) {
    if (Obj) CallPlugin(L"release", [&] { Obj->release(); });
    Obj = nullptr;
  };
  // The editors close while the controller that made their views is still there.
  for (TBaseAudioPluginEditor* Editor : FEditors)
    if (auto* E = dynamic_cast<TVST3Editor*>(Editor)) E->Detach();
  if (FProcessingOn) SetProcessingActive(false);
  Release(FProgramListData);
  // Undone while both points are still held, under the same condition as the connection in
  // ConnectParts.
  if (FComponentPoint && FControllerPoint && !FSingleComponent) {
    CallPlugin(L"disconnect", [&] { FComponentPoint->disconnect(FControllerPoint); });
    CallPlugin(L"disconnect", [&] { FControllerPoint->disconnect(FComponentPoint); });
  }
  Release(FUnitInfo);
  Release(FMidiMapping);
  Release(FComponentPoint);
  Release(FControllerPoint);
  // The controller lets go of the handler before it ends. A single component is terminated just
  // once, through FComponent below.
  if (Full && FController) {
    CallPlugin(L"setComponentHandler", [&] { FController->setComponentHandler(nullptr); });
    if (!FSingleComponent) CallPlugin(L"terminate", [&] { FController->terminate(); });
  }
  Release(FController);
  Release(FProcessor);
  if (Full && FComponent) CallPlugin(L"terminate", [&] { FComponent->terminate(); });
  Release(FComponent);
  // The plugin's menu targets are its objects: they go before its module does.
  CallPlugin(L"release", [&] { FComponentHandler3->ReleaseTargets(); });
  ReleaseModule();
}

// Either of the bits 2 and 16 makes it offline: a mode of 18 or 2 is offline, a mode of 1 is
// realtime.
int32_t TVST3Plugin::ProcessModeOf() const { return (FProcessMode & (2 | 16)) ? kOffline : kRealtime; }

// The order is the interface's: active before processing when switching on, and the reverse when
// switching off. A call that asks for the present state does nothing, so pairs of calls don't
// reach the plugin twice. Switching on also restarts the clocks that FillContext reports.
void TVST3Plugin::SetProcessingActive(bool On) {
  if (!FComponent || !FProcessor || FProcessingOn == On) return;
  FProcessingOn = On;
  if (On) {
    CallPlugin(L"setActive", [&] { FComponent->setActive(true); });
    CallPlugin(L"setProcessing", [&] { FProcessor->setProcessing(true); });
    FProcessStart = timeGetTime();
    FContinuousTime = 0;
  } else {
    CallPlugin(L"setProcessing", [&] { FProcessor->setProcessing(false); });
    CallPlugin(L"setActive", [&] { FComponent->setActive(false); });
  }
}

// The interface allows a setup only while the component is inactive, so a running plugin is
// stopped around it and started again. As a side effect the continuous sample time begins again at
// 0. Samples are always set up as 32-bit.
void TVST3Plugin::SetupProcessing() {
  if (!FProcessor) return;
  const bool WasOn = FProcessingOn;
  if (WasOn) SetProcessingActive(false);
  ProcessSetup Setup{ProcessModeOf(), kSample32, GetBlockSize(), double(GetSampleRate())};
  tresult Answer = kResultFalse;
  CallPlugin(L"setupProcessing", [&] { Answer = FProcessor->setupProcessing(&Setup); });
  if (Answer != kResultOk) ShowHint(L"setup processing failed!", false);
  if (WasOn) SetProcessingActive(true);
}

void TVST3Plugin::SetActive(bool Active) {
  TBaseAudioPlugin::SetActive(Active);
  SetProcessingActive(Active);
}

void TVST3Plugin::Reset() {
  if (!GetActive() || !FComponent) return;
  CallPlugin(L"setActive", [&] { FComponent->setActive(false); });
  CallPlugin(L"setActive", [&] { FComponent->setActive(true); });
}

// The base class goes first, because SetupProcessing reads the new rate back through
// GetSampleRate. Block size and process mode below follow the same order.
void TVST3Plugin::SetSampleRate(int32_t Rate) {
  TBaseAudioPlugin::SetSampleRate(Rate);
  SetupProcessing();
}

void TVST3Plugin::SetBlockSize(int32_t Size) {
  TBaseAudioPlugin::SetBlockSize(Size);
  SetupProcessing();
}

void TVST3Plugin::SetProcessMode(int32_t Flags) {
  TBaseAudioPlugin::SetProcessMode(Flags);
  SetupProcessing();
}

// Passes the workstation's latencies to a plugin that has the optional interface, one call for
// each bus. The interface is asked for and released on each call, so nothing is left for
// UnloadPlugin to release.
void TVST3Plugin::SetLatencies(int32_t Input, int32_t Output) {
  TBaseAudioPlugin::SetLatencies(Input, Output);
  if (!FProcessor) return;
  void* Obj = nullptr;
  tresult Answer = kResultFalse;
  CallPlugin(L"queryInterface", [&] { Answer = FProcessor->queryInterface(IAudioPresentationLatency::iid.Bytes, &Obj); });
  if (Answer != kResultOk || !Obj) return;
  auto* Latency = static_cast<IAudioPresentationLatency*>(Obj);
  for (int32 i = 0; i < int32(FInputPins.size()); ++i)
    CallPlugin(L"setAudioPresentationLatencySamples",
               [&] { Latency->setAudioPresentationLatencySamples(kInput, i, uint32(Input)); });
  for (int32 i = 0; i < int32(FOutputPins.size()); ++i)
    CallPlugin(L"setAudioPresentationLatencySamples",
               [&] { Latency->setAudioPresentationLatencySamples(kOutput, i, uint32(Output)); });
  CallPlugin(L"release", [&] { Latency->release(); });
}

// --- plugin information --------------------------------------------------------------

void TVST3Plugin::ReadParamInfos() {
  // Builds a whole new table and then swaps it in. Readers that took the old one through their
  // shared pointer go on with it unharmed, and the last of them frees it.
  int32 Count = 0;
  if (FController) CallPlugin(L"getParameterCount", [&] { Count = FController->getParameterCount(); });
  // A count no plugin has is a damaged answer: no parameters then.
  if (Count < 0 || Count > 1000000) Count = 0;
  auto Table = std::make_shared<TParamTable>();
  Table->Infos.resize(size_t(Count));
  Table->Pending.reset(new TPendingValue[size_t(Count)]);
  for (int32 i = 0; i < Count && !FFailed; ++i) {
    ParameterInfo& Info = Table->Infos[size_t(i)];
    tresult Answer = kResultFalse;
    CallPlugin(L"getParameterInfo", [&] { Answer = FController->getParameterInfo(i, &Info); });
    // The entry stays, so that table indexes go on matching the plugin's own. Its id of kNoParamId
    // makes ResolveParam turn down changes to it.
    if (Answer != kResultOk) {
      Info = ParameterInfo{};
      Info.id = kNoParamId;
    }
  }
  // The same lock that Process holds, so the table isn't exchanged in the middle of a block.
  std::lock_guard<std::recursive_mutex> Guard(FEventLock);
  std::atomic_store(&FParams, std::shared_ptr<TParamTable>(std::move(Table)));
  FParamCount = Count;
}

// Adds a pin to the lists for each bus that answers. With Activate, buses that are active by
// default are switched on in the component too; UpdateInfo asks for that on audio buses only.
void TVST3Plugin::ReadBuses(MediaType Type, std::vector<TPinRecord>& Inputs, std::vector<TPinRecord>& Outputs,
                            bool Activate) {
  for (BusDirection Dir : {kInput, kOutput}) {
    std::vector<TPinRecord>& Pins = Dir == kInput ? Inputs : Outputs;
    int32 Count = 0;
    CallPlugin(L"getBusCount", [&] { Count = FComponent->getBusCount(Type, Dir); });
    for (int32 i = 0; i < std::min(Count, MaxListCount) && !FFailed; ++i) {
      BusInfo Bus{};
      tresult Answer = kResultFalse;
      if (!CallPlugin(L"getBusInfo", [&] { Answer = FComponent->getBusInfo(Type, Dir, i, &Bus); }) ||
          Answer != kResultOk)
        continue;
      const bool Active = Bus.flags & kDefaultActive;
      // The channel count is held to 0..32: a bus that reports 64 channels becomes a pin of 32,
      // which also keeps the silence mask in Process within its 64 bits.
      Pins.push_back({std::clamp<int32_t>(Bus.channelCount, 0, MaxBusChannels), Active});
      if (Activate && Active) CallPlugin(L"activateBus", [&] { FComponent->activateBus(Type, Dir, i, true); });
    }
  }
}

// Reads again everything the wrapper tells about the plugin: parameters, buses, latency, programs
// and capabilities. It runs after the load and whenever an owner call asks for it. A shell or a
// plugin that didn't open gets only the base class's part.
void TVST3Plugin::UpdateInfo() {
  FCapabilities = 0;
  TBaseAudioPlugin::UpdateInfo();
  if (!FOpened || !FComponent) return;
  FHasEditor = GetEditorCount() > 0;
  FIsSynth = FInfo.Kind == pkVst3Generator;
  FIsEffect = !FIsSynth;
  int32_t Caps = 0x100 | 0x200;
  ReadParamInfos();

  // Built whole first, then swapped in under the lock that the process call holds.
  std::vector<TPinRecord> Inputs, Outputs, EventInputs, EventOutputs;
  ReadBuses(kAudio, Inputs, Outputs, true);
  ReadBuses(kEvent, EventInputs, EventOutputs, false);
  if (Inputs.size() > 1) Caps |= 128;
  if (Outputs.size() > 1) Caps |= 64;
  {
    // Buffers, pins and pin states must change together: Process walks them side by side by index.
    std::lock_guard<std::recursive_mutex> Guard(FEventLock);
    FInputBuffers.assign(Inputs.size(), AudioBusBuffers{});
    FOutputBuffers.assign(Outputs.size(), AudioBusBuffers{});
    FEventInputs = std::move(EventInputs);
    FEventOutputs = std::move(EventOutputs);
    SetPins(std::move(Inputs), std::move(Outputs));
    // A pin is enabled as its bus is active: the default-active buses were activated above.
    for (auto [Pins, States] : {std::pair{&FInputPins, &FInputStates}, std::pair{&FOutputPins, &FOutputStates}})
      for (size_t i = 0; i < States->size(); ++i) (*States)[i].Enabled = (*Pins)[i].DefaultEnabled;
  }
  if (FProcessor) {
    uint32 Latency = 0;
    CallPlugin(L"getLatencySamples", [&] { Latency = FProcessor->getLatencySamples(); });
    // The plugin answers unsigned but the field is signed: 3000000000 would turn negative, so it
    // is held to 2147483647.
    FLatency = int32_t(std::min<uint32>(Latency, INT32_MAX));
  }
  ReadProgramLists();
  FWantsMidi = true;
  if (FProcessor) {
    tresult Answer = kResultFalse;
    if (CallPlugin(L"canProcessSampleSize", [&] { Answer = FProcessor->canProcessSampleSize(kSample32); }) &&
        Answer == kResultOk)
      Caps |= 0x2000;
    Answer = kResultFalse;
    if (CallPlugin(L"canProcessSampleSize", [&] { Answer = FProcessor->canProcessSampleSize(kSample64); }) &&
        Answer == kResultOk)
      Caps |= 0x4000;
  }
  FCapabilities = Caps | 0x23981E;
}

// The latency is read before the notice goes out, so that whoever reacts to it finds the new
// value.
void TVST3Plugin::LatencyChanged() {
  if (FProcessor) {
    uint32 Latency = 0;
    CallPlugin(L"getLatencySamples", [&] { Latency = FProcessor->getLatencySamples(); });
    FLatency = int32_t(std::min<uint32>(Latency, INT32_MAX));
  }
  NotifyLatencyChanged(false);
}

// The old state is read before the base class changes it, so the component hears of real changes
// only. An index out of range goes to the base class and no further.
void TVST3Plugin::SetPinEnabled(bool IsInput, int32_t Index, bool Enabled) {
  const std::vector<TPinState>& States = IsInput ? FInputStates : FOutputStates;
  const bool Known = Index >= 0 && size_t(Index) < States.size();
  const bool Was = Known && States[size_t(Index)].Enabled;
  TBaseAudioPlugin::SetPinEnabled(IsInput, Index, Enabled);
  if (Known && Was != Enabled && FComponent)
    CallPlugin(L"activateBus", [&] { FComponent->activateBus(kAudio, IsInput ? kInput : kOutput, Index, Enabled); });
}

bool TVST3Plugin::MatchesPlugin(const TPluginInfoRecord& Info) { return std::memcmp(&Info.ClassId, &FId, 16) == 0; }

// --- processing ----------------------------------------------------------------------

void TVST3Plugin::SwapChangeSets(TChangeSet& Set) {
  // Exchanges the two sets of a pair. With Writing 0 and Processing 1, Writing becomes 1 and
  // Processing 1 - 1 = 0. The lock is the one that QueueParamChange and Idle hold while they use
  // the writing set; after the swap the processing set belongs to the audio thread, which uses it
  // without the lock.
  std::lock_guard<std::mutex> Guard(Set.Lock);
  Set.Writing = Set.Processing;
  Set.Processing = 1 - Set.Processing;
}

void TVST3Plugin::FillContext(ProcessContext& C) {
  // The flags in state tell the plugin which fields it may read. Most are set in any case; bar
  // position and time signature only when their calculation succeeds, and the cycle counts as
  // active whenever the song plays.
  TAudioTimeInfo Time{};
  FHost->GetTimeInfo(tiPpq | tiClock | tiLoopSamples | tiLoopPpq, Time);
  C = ProcessContext{};
  C.state = kSystemTimeValid | kProjectTimeMusicValid | kTempoValid | kCycleValid | kClockValid | kContTimeValid;
  if (GetPlaying()) C.state |= kPlaying | kCycleActive;
  C.sampleRate = GetSampleRate();
  C.projectTimeSamples = GetSongPosition();
  // Milliseconds since processing was switched on, given in nanoseconds: 250 ms become 250000000.
  C.systemTime = int64_t(timeGetTime() - FProcessStart) * 1000000;
  C.continousTimeSamples = FContinuousTime;
  C.projectTimeMusic = Time.PpqPosition;
  const TSongTiming& Timing = GetTiming();
  if (BarStartPosition(Time.PpqPosition, Timing.StepsPerBar, C.barPositionMusic)) C.state |= kBarPositionValid;
  C.cycleStartMusic = Time.LoopStartPpq;
  C.cycleEndMusic = Time.LoopEndPpq;
  C.tempo = GetTempo();
  if (TimeSignatureOf(Timing.StepsPerBar, Timing.StepsPerBeat, C.timeSigNumerator, C.timeSigDenominator))
    C.state |= kTimeSigValid;
  C.samplesToNextClock = SamplesToNextClock(GetSampleRate(), Time.Bpm, GetSongPosition());
}

// Runs one block: buffers, context, change sets, the call, then the clearing. A shell, or a plugin
// that is failed or not open, returns at once and leaves Outputs untouched.
void TVST3Plugin::Process(float** Inputs, float** Outputs, int32_t Frames) {
  if (FIsShell || !FOpened || !FProcessor || FFailed) return;
  std::lock_guard<std::recursive_mutex> Guard(FEventLock);
  auto Fill = [](std::vector<AudioBusBuffers>& Buffers, const std::vector<TPinRecord>& Pins,
                       const std::vector<TPinState>& States, float** Channels) {
    // Channels is one flat array of pointers for all buses, and each bus takes the next ones. Two
    // stereo pins give a Total of 4: the first bus points at Channels + 0, the second at Channels
    // + 2. Without an array each bus gets zero channels and a null pointer.
    int32_t Offset = 0, Total = 0;
    for (const TPinRecord& Pin : Pins) Total += Pin.Channels;
    for (size_t i = 0; i < Buffers.size(); ++i) {
      AudioBusBuffers& B = Buffers[i];
      const int32_t Wanted = i < Pins.size() ? Pins[i].Channels : 0;
      // A bus past the channels the wrapper was told of gets none.
      B.numChannels = Channels ? std::clamp(std::min(Wanted, Total - Offset), 0, MaxBusChannels) : 0;
      B.channelBuffers32 = B.numChannels > 0 ? Channels + Offset : nullptr;
      const bool Enabled = i < States.size() && States[i].Enabled;
      // One bit for each channel of a disabled bus: two channels give (1 << 2) - 1 = 3. An enabled
      // bus is not marked silent.
      B.silenceFlags = Enabled || B.numChannels == 0 ? 0 : (uint64_t(1) << B.numChannels) - 1;
      Offset += B.numChannels;
    }
  };
  Fill(FInputBuffers, FInputPins, FInputStates, Inputs);
  Fill(FOutputBuffers, FOutputPins, FOutputStates, Outputs);

  ProcessContext Context;
  FillContext(Context);
  // What was queued since the last block becomes this block's input, and the plugin's output of
  // the last block becomes readable for Idle.
  SwapChangeSets(FInputChanges);
  SwapChangeSets(FOutputChanges);
  TVST3ParameterChanges* InChanges = FInputChanges.Sets[FInputChanges.Processing];
  TVST3ParameterChanges* OutChanges = FOutputChanges.Sets[FOutputChanges.Processing];
  // This set was the plugin's output two blocks ago and still holds those points, so it is emptied
  // before the plugin writes to it.
  OutChanges->Clear();
  FOutputEvents->Clear();

  ProcessData Data{};
  Data.processMode = ProcessModeOf();
  Data.symbolicSampleSize = kSample32;
  Data.numSamples = Frames;
  Data.numInputs = int32(FInputBuffers.size());
  Data.numOutputs = int32(FOutputBuffers.size());
  Data.inputs = FInputBuffers.empty() ? nullptr : FInputBuffers.data();
  Data.outputs = FOutputBuffers.empty() ? nullptr : FOutputBuffers.data();
  Data.inputParameterChanges = InChanges;
  Data.outputParameterChanges = OutChanges;
  Data.inputEvents = FInputEvents;
  Data.outputEvents = FOutputEvents;
  Data.processContext = &Context;
  // The plugin sees these objects with one reference more than our own; it is given back after the
  // call.
  for (FUnknown* Obj : std::initializer_list<FUnknown*>{InChanges, OutChanges, FInputEvents, FOutputEvents})
    Obj->addRef();
  IAudioProcessor* Processor = FProcessor;
  CallPlugin(L"process", [&] { Processor->process(&Data); });
  // Emptied now, since the next swap makes this the writing set and old points would be sent
  // again. The same goes for the events, which reach the plugin once. Both happen even if the call
  // faulted.
  InChanges->Clear();
  FInputEvents->Clear();
  // Advances with every block, whether the song plays or not.
  FContinuousTime += Frames;
  for (FUnknown* Obj : std::initializer_list<FUnknown*>{InChanges, OutChanges, FInputEvents, FOutputEvents})
    Obj->release();
}

// --- parameters ----------------------------------------------------------------------

int32_t TVST3Plugin::FindParamIndexIn(TParamTable& Table, ParamID Id) {
  // Remembers the last id found. Id and index share one atomic word, so a reader can't see the id
  // of one entry with the index of another: id 7 at index 3 is stored as 7 in the high half and 3
  // in the low half. A low half of all ones means that nothing is stored.
  const uint64_t Cached = Table.Cache.load(std::memory_order_relaxed);
  if (uint32_t(Cached >> 32) == Id && uint32_t(Cached) != ~uint32_t(0)) return int32_t(uint32_t(Cached));
  for (size_t i = 0; i < Table.Infos.size(); ++i)
    if (Table.Infos[i].id == Id) {
      Table.Cache.store((uint64_t(Id) << 32) | uint32_t(i), std::memory_order_relaxed);
      return int32_t(i);
    }
  // A miss isn't remembered, so an unknown id costs a walk through the whole table each time.
  return -1;
}

int32_t TVST3Plugin::FindParamIndex(ParamID Id) { return FindParamIndexIn(*Params(), Id); }

// Callers know either the id or the index, and this fills in the other: kNoParamId with index 5
// gets the id of entry 5, an id with index -1 gets its index. The answer depends on the id alone,
// so an id that isn't in the table passes with its index still at -1.
bool TVST3Plugin::ResolveParam(TParamTable& Table, ParamID& Id, int32_t& Index) {
  if (Index < 0) Index = FindParamIndexIn(Table, Id);
  if (Id == kNoParamId && Index >= 0 && size_t(Index) < Table.Infos.size()) Id = Table.Infos[size_t(Index)].id;
  return Id != kNoParamId;
}

// A change goes two ways: to the processor as a point in the writing set, sent with the next
// block, and to the controller as a pending value, handed over by Idle. ToProcessor is false for
// changes that the processor itself reported.
void TVST3Plugin::QueueParamChange(ParamID Id, int32_t Index, int32_t Offset, double Value, bool ToProcessor) {
  const std::shared_ptr<TParamTable> Table = Params();
  ParamID ChangeId = Id;
  int32_t ChangeIndex = Index;
  if (!ResolveParam(*Table, ChangeId, ChangeIndex)) return;
  if (ToProcessor && FProcessor) {
    std::lock_guard<std::mutex> Guard(FInputChanges.Lock);
    int32 QueueIndex = 0;
    if (IParamValueQueue* Queue = FInputChanges.Sets[FInputChanges.Writing]->addParameterData(&ChangeId, &QueueIndex))
      Queue->addPoint(Offset, Value, &QueueIndex);
  }
  // An id that isn't in the table has no place for a pending value, so such a change reaches the
  // processor alone.
  if (FController && ChangeIndex >= 0 && size_t(ChangeIndex) < Table->Infos.size()) {
    TPendingValue& Pending = Table->Pending[size_t(ChangeIndex)];
    // The value is stored before the mark, and Idle clears the mark before it reads the value. A
    // change that arrives in between therefore sets the mark again and is delivered by the next
    // Idle rather than lost. Of several changes between two Idles the controller gets the last.
    Pending.Value.store(Value);
    Pending.Changed.exchange(1);
  }
}

// Brings to the controller what gathered since the last call: first the processor's output changes
// go into the pending table, then each marked entry is sent. This keeps controller calls off the
// audio thread.
void TVST3Plugin::Idle() {
  if (FEditorRefreshPending.exchange(false)) EditorChanged(false);
  if (!FController || FFailed) return;
  {
    std::lock_guard<std::mutex> Guard(FOutputChanges.Lock);
    TVST3ParameterChanges* Changes = FOutputChanges.Sets[FOutputChanges.Writing];
    for (int32 i = 0; i < Changes->getParameterCount(); ++i) {
      IParamValueQueue* Queue = Changes->getParameterData(i);
      int32 Offset = 0;
      ParamValue Value = 0;
      // The controller shows one value, so only the last point matters: of points at 0, 64 and 128
      // it gets the one at 128. With ToProcessor false the value isn't sent back to the processor
      // that made it.
      if (Queue && Queue->getPoint(Queue->getPointCount() - 1, &Offset, &Value) == kResultOk)
        QueueParamChange(Queue->getParameterId(), -1, Offset, Value, false);
    }
  }
  const std::shared_ptr<TParamTable> Table = Params();
  for (size_t i = 0; i < Table->Infos.size() && !FFailed; ++i) {
    TPendingValue& Pending = Table->Pending[i];
    if (!Pending.Changed.exchange(0)) continue;
    const ParamID Id = Table->Infos[i].id;
    const ParamValue Value = Pending.Value.load();
    CallPlugin(L"setParamNormalized", [&] { FController->setParamNormalized(Id, Value); });
  }
}

String TVST3Plugin::GetParamName(int32_t Index) {
  const std::shared_ptr<TParamTable> Table = Params();
  if (Index < 0 || size_t(Index) >= Table->Infos.size()) return String();
  return Vst3FieldText(Table->Infos[size_t(Index)].title, 128);
}

String TVST3Plugin::GetParamLabel(int32_t Index) {
  const std::shared_ptr<TParamTable> Table = Params();
  if (Index < 0 || size_t(Index) >= Table->Infos.size()) return String();
  return Vst3FieldText(Table->Infos[size_t(Index)].units, 128);
}

// Asks the controller itself, so a change that still waits for Idle doesn't show here yet. An
// unknown index gives 0.
float TVST3Plugin::GetParamValue(int32_t Index) {
  const std::shared_ptr<TParamTable> Table = Params();
  if (!FController || Index < 0 || size_t(Index) >= Table->Infos.size()) return 0.0f;
  const ParamID Id = Table->Infos[size_t(Index)].id;
  ParamValue Value = 0;
  CallPlugin(L"getParamNormalized", [&] { Value = FController->getParamNormalized(Id); });
  return float(Value);
}

String TVST3Plugin::GetParamDisplay(int32_t Index, bool) {
  const std::shared_ptr<TParamTable> Table = Params();
  if (!FController || Index < 0 || size_t(Index) >= Table->Infos.size()) return String();
  const ParamID Id = Table->Infos[size_t(Index)].id;
  const ParamValue Value = GetParamValue(Index);
  return TextAnswer(L"getParamStringByValue", [&](TChar* Text) { return FController->getParamStringByValue(Id, Value, Text); });
}

// Both must agree: the plugin's flag for the parameter and the base class.
bool TVST3Plugin::CanAutomate(int32_t Index) {
  const std::shared_ptr<TParamTable> Table = Params();
  return Index >= 0 && size_t(Index) < Table->Infos.size() && (Table->Infos[size_t(Index)].flags & kCanAutomate) &&
         TBaseAudioPlugin::CanAutomate(Index);
}

// Read-only parameters and unknown indexes are left alone, without a notice. The change is queued
// at offset 0, the start of the next block, and the base class runs after that.
void TVST3Plugin::SetParamValue(int32_t Index, float Value, bool Notify, bool FromPlugin) {
  {
    const std::shared_ptr<TParamTable> Table = Params();
    if (Index < 0 || size_t(Index) >= Table->Infos.size() || (Table->Infos[size_t(Index)].flags & kIsReadOnly))
      return;
  }
  QueueParamChange(kNoParamId, Index, 0, Value, true);
  TBaseAudioPlugin::SetParamValue(Index, Value, Notify, FromPlugin);
}

// --- events ----------------------------------------------------------------------------

void TVST3Plugin::AddEvent(uint16 Type, int32_t Port, int32_t Flags, int32_t FrameOffset, Event& E) {
  // Fills in what all events have in common; the caller has already set the part that depends on
  // the type. The event then waits in the list until the next Process call, which holds the same
  // lock and empties the list afterwards.
  E.busIndex = Port;
  E.sampleOffset = FrameOffset;
  E.flags = (Flags & 1) ? kIsLive : 0;
  E.type = Type;
  E.ppqPosition = ConvertTime(true, GetSongPosition() + FrameOffset) / 960.0;
  std::lock_guard<std::recursive_mutex> Guard(FEventLock);
  FInputEvents->addEvent(&E);
}

void TVST3Plugin::AddNoteOn(int32_t Port, int32_t NoteId, float Pitch, float Velocity, int32_t Channel,
                            int32_t Length, int32_t Flags, int32_t FrameOffset) {
  if (!FWantsMidi) return;
  Event E{};
  // Splits a fractional pitch into a key and a detuning in cents: 60.25 gives key 60 and +25. With
  // the default rounding mode halves go to the even key, so 60.5 is key 60 with +50 and 61.5 is
  // key 62 with -50.
  const float Rounded = std::nearbyint(Pitch);
  E.noteOn.channel = int16(Channel);
  E.noteOn.pitch = int16(std::clamp(Rounded, 0.0f, 127.0f));
  E.noteOn.tuning = (Pitch - Rounded) * 100.0f;
  // Divides by 128: a velocity of 64 becomes 0.5, and 127 becomes about 0.992, just short of 1.
  E.noteOn.velocity = Velocity * 0.0078125f;
  E.noteOn.length = std::max(Length, 0);
  E.noteOn.noteId = NoteId;
  AddEvent(kNoteOnEvent, Port, Flags, FrameOffset, E);
}

void TVST3Plugin::AddNoteOff(int32_t Port, int32_t NoteId, float Pitch, float Velocity, int32_t Channel,
                             int32_t Flags, int32_t FrameOffset) {
  if (!FWantsMidi) return;
  Event E{};
  E.noteOff.channel = int16(Channel);
  // Rounded and clamped as in AddNoteOn, so the off event names the key that the on event started.
  E.noteOff.pitch = int16(std::clamp(std::nearbyint(Pitch), 0.0f, 127.0f));
  E.noteOff.velocity = Velocity * 0.0078125f;
  E.noteOff.noteId = NoteId;
  AddEvent(kNoteOffEvent, Port, Flags, FrameOffset, E);
}

// Plain notes go to port 0 without a note id (-1) and with flag 1, which AddEvent turns into a
// live event.
void TVST3Plugin::NoteOn(int32_t Note, float Velocity, int32_t Channel, int32_t FrameOffset) {
  AddNoteOn(0, -1, float(Note), Velocity, Channel, 0, 1, FrameOffset);
}

void TVST3Plugin::NoteOff(int32_t Note, float Velocity, int32_t Channel, int32_t FrameOffset) {
  AddNoteOff(0, -1, float(Note), Velocity, Channel, 1, FrameOffset);
}

// The message has its status in the lowest byte, then the two data bytes: 0x643C90 is a note-on on
// channel 0, key 60, velocity 100. Notes become events and controllers and pitch bend become
// parameter changes; any other status is dropped.
void TVST3Plugin::AddMidiEvent(int32_t Port, uint32_t Message, int32_t FrameOffset) {
  const int32_t Status = Message & 0xF0, Channel = Message & 0x0F;
  const int32_t Data1 = (Message >> 8) & 0x7F, Data2 = (Message >> 16) & 0x7F;
  // A controller value can reach the plugin only as a change of the parameter that its MIDI
  // mapping names. Without a mapping, or when the plugin assigns none, the message ends here.
  auto ToParam = [&](CtrlNumber Controller, double Value) {
    if (!FMidiMapping) return;
    ParamID Id = kNoParamId;
    tresult Answer = kResultFalse;
    if (CallPlugin(L"getMidiControllerAssignment",
                   [&] { Answer = FMidiMapping->getMidiControllerAssignment(Port, int16(Channel), Controller, &Id); }) &&
        Answer == kResultOk)
      QueueParamChange(Id, -1, FrameOffset, Value, true);
  };
  switch (Status) {
    case 0x80:
      AddNoteOff(Port, -1, float(Data1), float(Data2), Channel, 1, FrameOffset);
      break;
    case 0x90:
      // A note-on of velocity 0 ends the note, as MIDI has it.
      if (Data2 == 0)
        AddNoteOff(Port, -1, float(Data1), 64.0f, Channel, 1, FrameOffset);
      else
        AddNoteOn(Port, -1, float(Data1), float(Data2), Channel, 0, 1, FrameOffset);
      break;
    case 0xB0:
      // Scaled so that 127 gives exactly 1.0.
      ToParam(CtrlNumber(Data1), Data2 / 127.0);
      break;
    case 0xE0:
      // The two data bytes form a 14-bit value, low part first: the centre, 0 and 64, is 8192 /
      // 16384 = 0.5. The highest, 16383, stays just under 1.
      ToParam(kPitchBend, (Data1 + Data2 * 128) / 16384.0);
      break;
  }
}

// --- programs -------------------------------------------------------------------------

void TVST3Plugin::ReadProgramLists() {
  // Program indexes run through the plugin's own lists first and the preset files after them: with
  // 8 list entries and 3 files there are 11 programs, and index 9 is the second file.
  // GetProgramName and SetProgram take an index apart in the same way.
  FProgramEntries.clear();
  if (FUnitInfo) {
    int32 Lists = 0;
    CallPlugin(L"getProgramListCount", [&] { Lists = FUnitInfo->getProgramListCount(); });
    for (int32 i = 0; i < std::min(Lists, MaxListCount) && !FFailed; ++i) {
      ProgramListInfo List{};
      tresult Answer = kResultFalse;
      if (!CallPlugin(L"getProgramListInfo", [&] { Answer = FUnitInfo->getProgramListInfo(i, &List); }) ||
          Answer != kResultOk)
        continue;
      for (int32 p = 0; p < std::min(List.programCount, 100000); ++p) FProgramEntries.push_back({List.id, p});
    }
  }
  ScanPresetFiles();
  FProgramCount = int32_t(FProgramEntries.size() + FPresetFiles.size());
  // The lists may have shrunk: a current program of 10 becomes 4 when five are left, and 0 when
  // there are none.
  if (FCurrentProgram >= FProgramCount) FCurrentProgram = std::max(FProgramCount - 1, 0);
}

void TVST3Plugin::ScanPresetFiles() {
  // The folders are built from vendor and plugin name, so both must be known by now. SubPath is
  // appended directly, which needs base folders that end in a separator.
  FPresetFiles.clear();
  const String SubPath =
      L"VST3 Presets\\" + PresetPathPart(FVendor) + L"\\" + PresetPathPart(GetDisplayName()) + L"\\";
  FPresetFolders[0] = GetMyDocumentsFolder() + SubPath;
  FPresetFolders[1] = GetAppDataFolder() + SubPath;
  FPresetFolders[2] = GetCommonAppDataFolder() + SubPath;
  for (int32_t Kind = 0; Kind < 3; ++Kind) {
    const DWORD Attributes = GetFileAttributesW(FPresetFolders[Kind].c_str());
    // A folder that isn't there is normal and just adds no files.
    if (Attributes == INVALID_FILE_ATTRIBUTES || !(Attributes & FILE_ATTRIBUTE_DIRECTORY)) continue;
    TStringList Found;
    FindFilesByExtension(FPresetFolders[Kind], L".VSTPRESET", ffNoExtension, Found);
    for (int i = 0; i < Found.GetCount(); ++i) FPresetFiles.push_back({PresetPrefixes[Kind] + Found.Get(i), Kind});
  }
}

String TVST3Plugin::GetProgramName(int32_t Index, bool) {
  // An index beyond lists and files gives an empty string, as does a negative one.
  if (Index < 0) return String();
  if (size_t(Index) < FProgramEntries.size()) {
    if (!FUnitInfo) return String();
    const auto [List, Program] = FProgramEntries[size_t(Index)];
    return TextAnswer(L"getProgramName", [&](TChar* Name) { return FUnitInfo->getProgramName(List, Program, Name); });
  }
  const size_t File = size_t(Index) - FProgramEntries.size();
  return File < FPresetFiles.size() ? FPresetFiles[File].Text : String();
}

void TVST3Plugin::SetProgram(int32_t Index) {
  // An index among the list entries loads program data; a higher one loads a preset file.
  if (Index < 0 || Index >= FProgramCount) return;
  if (size_t(Index) < FProgramEntries.size()) {
    if (!FUnitInfo || !FProgramListData) return;
    const auto [List, Program] = FProgramEntries[size_t(Index)];
    tresult Answer = kResultFalse;
    if (CallPlugin(L"programDataSupported", [&] { Answer = FProgramListData->programDataSupported(List); }) &&
        Answer == kResultOk) {
      TVST3BStream* Data = new TVST3BStream;
      Answer = kResultFalse;
      if (CallPlugin(L"getProgramData", [&] { Answer = FProgramListData->getProgramData(List, Program, Data); }) &&
          Answer == kResultOk) {
        // The component supplies the program's data and the controller's unit interface takes it.
        // The stream is set back to its start in between, so that the reader gets all of it.
        Data->Stream().SetPosition(0);
        CallPlugin(L"setUnitProgramData", [&] { FUnitInfo->setUnitProgramData(List, Program, Data); });
      }
      Data->release();
    }
    FCurrentProgram = Index;
    return;
  }
  const size_t File = size_t(Index) - FProgramEntries.size();
  if (File >= FPresetFiles.size()) return;
  const TPresetFile& Preset = FPresetFiles[File];
  const String Prefix = PresetPrefixes[Preset.Kind];
  // Turns the listed text back into a path: "VST - User\Bass" loses its prefix and becomes
  // Bass.vstpreset in the folder of that kind.
  const String Name = FPresetFolders[Preset.Kind] + Preset.Text.substr(Prefix.size()) + L".vstpreset";
  if (!FileExistsNoErrorBox(Name)) return;
  try {
    // The current program changes only when the preset was really loaded; an exception from the
    // stream or the load is logged and leaves it as it was.
    TFileStream Stream(Name, fmOpenRead | fmShareDenyWrite);
    if (LoadVst3Preset(&Stream)) FCurrentProgram = Index;
  } catch (const std::exception& E) {
    Log(L"TVST3Plugin.SetProgram: " + AnsiToString(E.what()), 2);
  }
}

// Renames nothing: Name is overwritten with the name that the program has.
void TVST3Plugin::SetProgramName(int32_t Index, String& Name, bool) { Name = GetProgramName(Index, false); }

bool TVST3Plugin::LoadVst3Preset(TStream* Stream) {
  // The whole load runs as one guarded call, since it calls component and controller in turn. A
  // single component passes no controller, because the one object already gets the component's
  // state.
  if (!FComponent || !Stream) return false;
  TUID ClassId;
  GuidToTuid(FInfo.ClassId, ClassId);
  bool Loaded = false;
  IEditController* Controller = FSingleComponent ? nullptr : FController;
  CallPlugin(L"the preset load", [&] { Loaded = LoadVSTPreset(Stream, ClassId, FComponent, Controller); });
  if (Loaded) UpdateHost(uhRedraw, false);
  return Loaded;
}

// --- state ------------------------------------------------------------------------------

TVST3BStream* TVST3Plugin::GetStateOf(bool Controller, bool& Raised) {
  // On success the caller owns the stream and must release it. Null means either that there is
  // nothing to ask, that the plugin refused, or that it faulted; Raised is true just for the last,
  // which includes a plugin that had failed before.
  Raised = false;
  if (Controller ? !FController : !FComponent) return nullptr;
  TVST3BStream* State = new TVST3BStream;
  tresult Answer = kResultFalse;
  const bool Returned = CallPlugin(L"getState", [&] {
    Answer = Controller ? FController->getState(State) : FComponent->getState(State);
  });
  if (Returned && Answer == kResultOk) return State;
  Raised = !Returned;
  State->release();
  return nullptr;
}

void TVST3Plugin::SetStateOf(bool Controller, bool ComponentState, TVST3BStream* State) {
  // Set to the start on each call, so one stream can serve twice: restoring gives the same
  // component state to the component and then to the controller. ComponentState matters only when
  // Controller is true.
  State->Stream().SetPosition(0);
  if (!Controller)
    CallPlugin(L"setState", [&] { FComponent->setState(State); });
  else if (ComponentState)
    CallPlugin(L"setComponentState", [&] { FController->setComponentState(State); });
  else
    CallPlugin(L"setState", [&] { FController->setState(State); });
}

// Mode 1 writes and any other mode reads. A state is the version number followed by chunks: flags,
// component, controller. A part that gives no state has no chunk, and the reader copes with any
// chunk being absent.
void TVST3Plugin::SaveState(TStream* Stream, int32_t Mode, int32_t) {
  if (FIsShell || !FComponent || !Stream || FFailed) return;
  if (Mode == 1) {
    Stream->WriteBuffer(&StateVersion, 4);
    uint8_t Flags[FlagsChunkSize] = {};
    Flags[0] = GetProperties(ppSendLoop) ? 1 : 0;
    EasyChunks::WriteChunk(*Stream, scVst3Flags, FlagsChunkSize, Flags);
    for (const bool Controller : {false, true}) {
      bool Raised = false;
      TVST3BStream* State = GetStateOf(Controller, Raised);
      // Only a fault is shown to the user; a plugin that merely declines to give a state is passed
      // over.
      if (Raised) ShowGetStateError();
      if (!State) continue;
      TMemoryStream& Bytes = State->Stream();
      EasyChunks::WriteChunk(*Stream, Controller ? scVst3Controller : scVst3Component, Bytes.GetSize(), Bytes.Memory());
      State->release();
    }
    return;
  }

  // Read whole before anything is applied: a damaged state changes nothing.
  int32_t Version = 0;
  if (Stream->Read(&Version, 4) != 4 || Version >= 2) return;
  bool HasFlags = false;
  uint8_t Flags[FlagsChunkSize] = {};
  TVST3BStream* States[2] = {};  // component, controller
  auto Drop = [&] {
    for (TVST3BStream*& S : States)
      if (S) S->release(), S = nullptr;
  };
  try {
    while (Stream->GetPosition() < Stream->GetSize()) {
      TChunkHeader Chunk{};
      EasyChunks::ReadChunkHeader(*Stream, Chunk);
      if (Chunk.Id == scVst3Flags) {
        EasyChunks::ReadChunkData(*Stream, FlagsChunkSize, Flags, Chunk, true);
        HasFlags = true;
      } else if (Chunk.Id == scVst3Component || Chunk.Id == scVst3Controller) {
        // Checked before the stream is sized, so that a damaged length can't ask for a huge block
        // of memory.
        if (Chunk.Size > TVST3BStream::MaxSize) throw EReadError(L"plugin state too large");
        TVST3BStream*& State = States[Chunk.Id == scVst3Controller ? 1 : 0];
        // A second chunk of the same kind reuses the stream, so the later one counts.
        if (!State) State = new TVST3BStream;
        State->Stream().SetSize(Chunk.Size);
        EasyChunks::ReadChunkData(*Stream, Chunk.Size, State->Stream().Memory(), Chunk, false);
      }
      // Moves on to the next chunk whatever was read of this one, which also passes over chunks
      // with unknown ids.
      EasyChunks::SkipChunk(*Stream, Chunk);
    }
  } catch (const std::exception& E) {
    // Nothing has been applied yet, so the plugin keeps the state it had.
    Drop();
    Log(L"TVST3Plugin - RESTORE: the state is damaged (" + AnsiToString(E.what()) + L")", 2);
    return;
  }
  if (HasFlags) SetProperties(ppSendLoop, Flags[0] & 1);
  // The order matters: the component first, then its state to a separate controller, which sets
  // its parameters from it, and last the controller's own state.
  if (States[0]) {
    SetStateOf(false, false, States[0]);
    if (FController && !FSingleComponent) SetStateOf(true, true, States[0]);
  }
  if (States[1] && FController) SetStateOf(true, false, States[1]);
  Drop();
}

void TVST3Plugin::ShowGetStateError() {
  FHost->MessageBox(Format(L"Error|There was an error getting the state of the VST3 plugin \"%s\".\r\n"
                           L"The state wasn't saved.",
                           GetDisplayName()),
                    48);
}

void TVST3Plugin::SnapshotState() {
  // The new component state is fetched before the old one is released. If there is none,
  // FStateValid turns false and the controller isn't asked, so a snapshot doesn't join a new
  // controller state to a missing component state.
  bool Raised = false;
  TVST3BStream* Component = GetStateOf(false, Raised);
  if (Raised) ShowGetStateError();
  if (FComponentState) FComponentState->release();
  FComponentState = Component;
  FStateValid = Component != nullptr;
  if (FControllerState) FControllerState->release();
  FControllerState = nullptr;
  if (FStateValid && FController) {
    FControllerState = GetStateOf(true, Raised);
    if (Raised) ShowGetStateError();
  }
}

void TVST3Plugin::RestoreSnapshot() {
  // Follows the order used when a saved state is read. The streams are kept, so the same snapshot
  // can be restored again; the controller isn't given empty ones.
  if (FComponentState) {
    SetStateOf(false, false, FComponentState);
    if (FComponentState->Stream().GetSize() > 0 && FController && !FSingleComponent)
      SetStateOf(true, true, FComponentState);
  }
  if (FControllerState && FControllerState->Stream().GetSize() > 0 && FController)
    SetStateOf(true, false, FControllerState);
}

// --- keys, the wheel and menus ---------------------------------------------------------

TVST3Editor* TVST3Plugin::FirstEditor() const {
  return FEditors.empty() ? nullptr : dynamic_cast<TVST3Editor*>(FEditors.front());
}

bool TVST3Plugin::EditorKeyDown(uint32_t Key, uint32_t Shift) {
  TVST3Editor* E = FirstEditor();
  return E && E->Key(true, Key, Shift);
}

bool TVST3Plugin::EditorKeyUp(uint32_t Key, uint32_t Shift) {
  TVST3Editor* E = FirstEditor();
  return E && E->Key(false, Key, Shift);
}

bool TVST3Plugin::EditorMouseWheel(int32_t Delta) {
  // Goes to the first editor that has a view, and that view's answer is final.
  for (TBaseAudioPluginEditor* Editor : FEditors)
    if (auto* E = dynamic_cast<TVST3Editor*>(Editor); E && E->GetView()) return E->Wheel(Delta);
  return false;
}

void TVST3Plugin::ContextMenuChoice(TMenuItemList& Items, int32_t Index) {
  // Called with the list of a menu that was shown. An index outside the list means that nothing
  // was chosen, but the menu's reference is released all the same, so this must run once for each
  // menu.
  const bool Chosen = Index >= 0 && size_t(Index) < Items.size();
  if (auto* Menu = dynamic_cast<TVST3MenuItemList*>(&Items)) {
    if (Chosen) {
      const TMenuItemEntry& E = Items[size_t(Index)];
      if (E.Flags & mfHostEntry) {
        FHost->PerformParamMenuCommand(E.Command[0], E.Command[1]);
      } else if (IContextMenuTarget* Target = Menu->Infos[size_t(Index)].Target) {
        // Read before the call, because the target may change the menu while it runs.
        const int32 Tag = Menu->Infos[size_t(Index)].Item.tag;
        // The target may drop its own entry: it is held for the call.
        Target->addRef();
        // The release stands inside the guard, since it may be the last one and then runs the
        // plugin's destructor.
        CallPlugin(L"executeMenuItem", [&] {
          Target->executeMenuItem(Tag);
          Target->release();
        });
      }
    }
    Menu->GetMenu()->release();
  } else if (auto* Commands = dynamic_cast<TPresonusMenuItemList*>(&Items)) {
    if (Chosen && (Items[size_t(Index)].Flags & mfHostEntry))
      FHost->PerformParamMenuCommand(Items[size_t(Index)].Command[0], Items[size_t(Index)].Command[1]);
    Commands->GetList()->release();
  }
}

// --- TVST3Editor ------------------------------------------------------------------------

tresult TVST3EditorFrame::resizeView(IPlugView*, ViewRect* NewSize) {
  // The view may keep the frame longer than the editor lives; a frame without an editor refuses
  // the request.
  return FEditor ? FEditor->ResizeView(NewSize) : kResultFalse;
}

// CallPlugin for calls on behalf of the editor. After false the panel is gone and FPanel is null,
// also when the plugin had failed earlier, so code that goes on from here must test FPanel again.
template <class F>
bool TVST3Editor::CallView(const wchar_t* What, F&& Call) {
  if (!FPlugin->CallPlugin(What, Call)) {
    // A fault in the view's code: the panel with what the plugin put in it goes.
    FOpen = false;
    DestroyPanel();
    return false;
  }
  return true;
}

// Tries to make the view early, but counts as usable even without one; Open decides that. The
// frame starts with this editor's reference, given back in the destructor.
TVST3Editor::TVST3Editor(TVST3Plugin* Plugin)
    : FPlugin(Plugin), FController(Plugin->FController), FFrame(new TVST3EditorFrame(this)) {
  FPlugin->Log(L"TVST3Editor.Create");
  CreateAndInitView();
  FUsable = true;
  FPlugin->Log(L"Finished (TVST3Editor.Create)");
}

// The view isn't released here: Detach must have run before, as UnloadPlugin sees to, while the
// plugin's code was still loaded.
TVST3Editor::~TVST3Editor() {
  FFrame->ClearEditor();
  FFrame->release();
  DestroyPanel();
}

void TVST3Editor::CreateAndInitView() {
  // Keeps a view that exists, so this can be called at each opening.
  if (FView || !FController || FPlugin->GetFailed()) return;
  FPlugin->Log(L"CreateAndInitView");
  IPlugView* View = nullptr;
  CallView(L"createView", [&] { View = FController->createView("editor"); });
  if (View) {
    tresult Supported = kResultFalse;
    // Only a view that can live in a window handle is of use; another kind is released and FView
    // stays null.
    if (CallView(L"isPlatformTypeSupported", [&] { Supported = View->isPlatformTypeSupported("HWND"); }) &&
        Supported == kResultOk) {
      FView = View;
      // The frame is set before the view is attached, so that a view may ask for its size from
      // inside attached.
      CallView(L"setFrame", [&] { FView->setFrame(FFrame); });
    } else {
      CallView(L"release", [&] { View->release(); });
    }
  }
  FPlugin->Log(L"Finished (CreateAndInitView)");
}

// Ends the view in the order it was set up backwards: removed, frame taken away, released. FView
// is cleared before the last two calls, so anything that comes back in during them finds no view.
void TVST3Editor::Detach() {
  if (FOpen) CloseEditor();
  if (!FView) return;
  IPlugView* View = std::exchange(FView, nullptr);
  CallView(L"setFrame", [&] { View->setFrame(nullptr); });
  CallView(L"release", [&] { View->release(); });
}

// Makes the panel, attaches the view to its window, then reads the size and places it. FOpen is
// set at the very end, so CloseEditor doesn't call removed on a view that was never attached.
bool TVST3Editor::Open(HWND Parent, int32_t X, int32_t Y) {
  if (FOpen) CloseEditor();
  TBaseAudioPluginEditor::Open(Parent, X, Y);
  CreateAndInitView();
  if (!FView) {
    FUsable = false;
    return false;
  }
  DestroyPanel();
  FPanel = new TVST3Panel;
  FPanel->SetParentWindow(Parent);
  FPanel->OnResize = [this](TObject*) { PanelResized(); };
  const HWND Handle = FPanel->GetHandle();
  tresult Attached = kResultFalse;
  // On a fault CallView has already destroyed the panel; a view that merely refuses leaves it to
  // the branch below.
  if (!CallView(L"attached", [&] { Attached = FView->attached(Handle, "HWND"); })) return false;
  if (Attached != kResultOk) {
    DestroyPanel();
    return false;
  }
  ReadSize();
  // ReadSize calls the view too, and a fault there takes the panel away.
  if (!FPanel) return false;
  PlacePanel(X, Y);
  FPanel->Show();
  FOpen = true;
  return true;
}

// FOpen falls first, so a close from inside removed does nothing. The view leaves before the panel
// goes, since its window sits in the panel's.
void TVST3Editor::CloseEditor() {
  if (!FView || !FOpen) return;
  FOpen = false;
  CallView(L"removed", [&] { FView->removed(); });
  DestroyPanel();
}

// A fault may happen outside the editor, for example in the process call on the audio thread. The
// panel is taken down here, at the editor's next idle.
void TVST3Editor::EditorIdle() {
  if (!FOpen || !FPlugin->GetFailed()) return;
  FOpen = false;
  DestroyPanel();
}

void TVST3Editor::Show(bool Visible) {
  TBaseAudioPluginEditor::Show(Visible);
  if (FPanel) FPanel->SetVisible(Visible);
}

void TVST3Editor::SetPosition(int32_t X, int32_t Y) {
  TBaseAudioPluginEditor::SetPosition(X, Y);
  if (FPanel) PlacePanel(X, Y);
  ReadSize();
}

void TVST3Editor::ReadSize() {
  // The size is 0 by 0 when there is no view or it doesn't answer.
  FWidth = FHeight = 0;
  if (!FView) return;
  ViewRect R{};
  tresult Answer = kResultFalse;
  if (CallView(L"getSize", [&] { Answer = FView->getSize(&R); }) && Answer == kResultOk) {
    FWidth = EditorSide(R.left, R.right);
    FHeight = EditorSide(R.top, R.bottom);
  }
}

HWND TVST3Editor::GetWindowHandle() { return FPanel && FPanel->HandleAllocated() ? FPanel->GetHandle() : nullptr; }

tresult TVST3Editor::ResizeView(ViewRect* NewSize) {
  if (!NewSize) return kInvalidArgument;
  // Copied, because the rectangle is the plugin's and may change while the panel and onSize below
  // run.
  const ViewRect R = *NewSize;
  FWidth = EditorSide(R.left, R.right);
  FHeight = EditorSide(R.top, R.bottom);
  // Not under the resize guard: the plugin's own change is news for the wrapper.
  if (FPanel) FPanel->SetBounds(FPanel->GetLeft(), FPanel->GetTop(), FWidth, FHeight);
  // A view that asks again from inside the onSize we sent it has its size already.
  if (FView && FInOnSize == 0) {
    ViewRect Size = R;
    // A view often answers onSize with another resizeView. That inner call finds the counter at 1,
    // adjusts the panel and sends no second onSize, which ends the loop.
    ++FInOnSize;
    CallView(L"onSize", [&] { FView->onSize(&Size); });
    --FInOnSize;
  }
  return kResultOk;
}

void TVST3Editor::PlacePanel(int32_t X, int32_t Y) {
  // Marks a size change as our own, so that PanelResized doesn't report it. A counter rather than
  // a flag, so nested calls work.
  ++FResizeGuard;
  FPanel->SetBounds(X, Y, FWidth, FHeight);
  --FResizeGuard;
}

void TVST3Editor::DestroyPanel() {
  // FPanel is cleared before the panel is deleted, so a call that comes back in meanwhile finds
  // none, and OnResize is unhooked for the same reason.
  TVST3Panel* Panel = std::exchange(FPanel, nullptr);
  if (!Panel) return;
  Panel->OnResize = nullptr;
  // Destroying a window sends it messages, which would run a failed plugin's window code;
  // SilenceWindows deals with its windows first.
  if (FPlugin->GetFailed() && Panel->HandleAllocated()) SilenceWindows(Panel->GetHandle(), false);
  delete Panel;
}

void TVST3Editor::PanelResized() {
  // A resize that wasn't ours, such as one from ResizeView, is only noted here. Idle picks the
  // mark up and reports the change.
  if (FResizeGuard == 0) FPlugin->FEditorRefreshPending = true;
}

namespace {

// Windows of these classes keep their keys: the plugin's own text fields and controls.
bool KeepsItsKeys(HWND Window) {
  if (!Window || !IsWindowVisible(Window)) return false;
  wchar_t Name[256] = {};
  const int N = GetClassNameW(Window, Name, 256);
  String Class(Name, size_t(std::clamp(N, 0, 255)));
  for (wchar_t& C : Class) C = wchar_t(std::towlower(C));
  // "edit" may stand anywhere in the name, so RichEdit20W counts too; the other classes must match
  // in full. Names are lowered first, and a failed query leaves an empty name that matches none.
  return Class.find(L"edit") != String::npos || Class == L"button" || Class == L"scrollbar" ||
         Class == L"combobox" || Class == L"listbox";
}

}  // namespace

// Offers a key to the view and answers whether the view used it. With the focus in one of the
// plugin's own controls the view isn't asked, so that typing reaches the control.
bool TVST3Editor::Key(bool Down, uint32_t VirtualKey, uint32_t Shift) {
  if (!FView || KeepsItsKeys(GetFocus())) return false;
  // The step through uint8_t stops a character above 127 in a signed char from being
  // sign-extended: 0xE9 becomes 0x00E9 and not 0xFFE9.
  const char16 Character = char16(uint8_t(TBaseAudioPlugin::KeyToChar(VirtualKey)));
  const int16 Code = Vst3VirtualKey(VirtualKey);
  const int16 Modifiers = Vst3Modifiers(Shift);
  tresult Answer = kResultFalse;
  CallView(Down ? L"onKeyDown" : L"onKeyUp", [&] {
    Answer = Down ? FView->onKeyDown(Character, Code, Modifiers) : FView->onKeyUp(Character, Code, Modifiers);
  });
  return Answer == kResultOk;
}

bool TVST3Editor::Wheel(int32_t Delta) {
  if (!FView) return false;
  tresult Answer = kResultFalse;
  // Windows counts 120 for one notch: 120 becomes 1.0 and -60 becomes -0.5.
  CallView(L"onWheel", [&] { Answer = FView->onWheel(float(Delta / 120.0)); });
  return Answer == kResultOk;
}
