#include "VST3Plug.h"

#include <algorithm>

#include "AudioPlug.h"
#include "Foundation.h"

using namespace vst3;

namespace {

// An export of a module as the function type it is published with.
template <class T>
T ExportOf(HMODULE Module, const char* Name) {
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
String LoaderPath;
HMODULE LoaderLibrary = nullptr;
int LoaderUsers = 0;  // loaders made by the library that live now

void FreeLoaderLibraryIfUnused() {
  if (LoaderLibrary && LoaderUsers == 0) {
    FreeLibrary(LoaderLibrary);
    LoaderLibrary = nullptr;
  }
}

// --- the process-wide module list -------------------------------------------------

std::mutex ModulesLock;
TInstanceInfoList* Modules = nullptr;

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

void VST3CALL TVST3Dummy::Destroy() { delete this; }

bool VST3CALL TVST3Dummy::GetPluginFactory(IPluginFactory** Factory) {
  if (!FFactory) {
    const auto Proc = ExportOf<GetFactoryProc>(FModule, "GetPluginFactory");
    if (Proc) FFactory = Proc();
  }
  if (Factory) *Factory = FFactory;
  return FFactory != nullptr;
}

tresult VST3CALL TVST3Dummy::CreateInstance(const TUID ClassId, void** Obj) {
  if (!Obj) return kInvalidArgument;
  *Obj = nullptr;
  if (!FFactory) return kNotInitialized;
  return FFactory->createInstance(ClassId, IComponent::iid.Bytes, Obj);
}

int32 VST3CALL TVST3Dummy::CountClasses() { return FFactory ? FFactory->countClasses() : 0; }

void SetVST3LoaderLibrary(const String& Path) {
  std::lock_guard<std::mutex> Guard(LoaderLock);
  LoaderPath = Path;
}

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
    if (Create && Vst3Call([&] { Create(Module, &Loader); }) && Loader) {
      ++LoaderUsers;
      FromLibrary = true;
      return Loader;
    }
    FreeLoaderLibraryIfUnused();
  }
  return new TVST3Dummy(Module);
}

void DestroyVST3Dummy(TVST3DummyIntf* Loader, bool FromLibrary) {
  if (!Loader) return;
  if (!FromLibrary) {
    Loader->Destroy();
    return;
  }
  Vst3Call([&] { Loader->Destroy(); });
  std::lock_guard<std::mutex> Guard(LoaderLock);
  // Other modules' loaders may still run the library's code.
  if (--LoaderUsers == 0) FreeLoaderLibraryIfUnused();
}

// --- TVST3InstanceInfo -------------------------------------------------------------

template <class F>
bool TVST3InstanceInfo::CallModule(F&& Call) {
  if (FFailed) return false;
  if (!Vst3Call(Call)) FFailed = true;
  return !FFailed;
}

TVST3InstanceInfo::TVST3InstanceInfo(const String& ModulePath, TBaseAudioPlugin* Plugin)
    : FPath(ModulePath), FPlugin(Plugin) {
  FModule = LoadLibraryW(ModuleFileOf(ModulePath).c_str());
  if (!FModule) return;
  if (FPlugin) FPlugin->ApplyApiHooks(FModule);

  if (const auto Init = ExportOf<InitModuleProc>(FModule, "InitDll")) {
    bool Ready = false;
    if (!CallModule([&] { Ready = Init(); })) return;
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
  if (!CallModule([&] { Got = FLoader->GetPluginFactory(&Factory); }) || !Got || !Factory) return;
  FFactory = Factory;
  void* Obj = nullptr;
  tresult Answer = kNoInterface;
  if (CallModule([&] { Answer = FFactory->queryInterface(IPluginFactory2::iid.Bytes, &Obj); }) && Answer == kResultOk)
    FFactory2 = static_cast<IPluginFactory2*>(Obj);
}

TVST3InstanceInfo::~TVST3InstanceInfo() {
  if (FFactory2) CallModule([&] { FFactory2->release(); });
  if (FFactory) CallModule([&] { FFactory->release(); });
  if (FLoader && !FFailed) DestroyVST3Dummy(FLoader, FLoaderFromLibrary);
  if (!FModule) return;
  if (const auto Exit = ExportOf<ExitModuleProc>(FModule, "ExitDll"))
    CallModule([&] { Exit(); });
  if (FPlugin) FPlugin->RemoveApiHooks();
  // A module that faulted in our calls stays loaded: unloading runs its code once more,
  // outside any guard.
  if (!FFailed) FreeLibrary(FModule);
}

bool TVST3InstanceInfo::EnumClasses(TPluginScanResultArray& Results, bool Is64Bit) {
  if (!FFactory || FFailed) return false;
  bool Faulted = false;
  const bool Found = EnumVST3FactoryClasses(FFactory, FPath, Results, Is64Bit, &Faulted);
  if (Faulted) FFailed = true;
  return Found;
}

void TVST3InstanceInfo::ForgetPlugin(TBaseAudioPlugin* Plugin) {
  if (FPlugin == Plugin) FPlugin = nullptr;
}

// --- TInstanceInfoList ------------------------------------------------------------

bool TInstanceInfoList::TPathLess::operator()(const String& A, const String& B) const {
  return CompareStringOrdinal(A.c_str(), int(A.size()), B.c_str(), int(B.size()), TRUE) == CSTR_LESS_THAN;
}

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

TInstanceInfoList& VST3Modules() {
  // Registered outside the list's lock: the foundation's stop holds its own lock
  // while it frees the list.
  static std::once_flag Registered;
  std::call_once(Registered, [] { FoundationAtStop(&FreeLeakedModules); });
  std::lock_guard<std::mutex> Guard(ModulesLock);
  if (!Modules) Modules = new TInstanceInfoList;
  return *Modules;
}

String VST3ModuleKey(const String& ModulePath) {
  wchar_t Buffer[MAX_PATH * 2];
  const DWORD N = GetFullPathNameW(ModulePath.c_str(), DWORD(std::size(Buffer)), Buffer, nullptr);
  String Key = N > 0 && N < std::size(Buffer) ? String(Buffer, N) : ModulePath;
  // A bundle folder is the same module with or without a closing separator.
  while (Key.size() > 3 && (Key.back() == L'\\' || Key.back() == L'/')) Key.pop_back();
  return Key;
}
