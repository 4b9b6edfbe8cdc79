// VST 3 modules: a ".vst3" module is loaded once per process, however many plugin
// instances use it, its factory obtained through its module-entry loader, and the
// module unloaded when the last instance lets it go.
//
// Every call into the module (InitDll, GetPluginFactory, the factory, ExitDll) runs
// in the foreign-code guard, which also puts the FPU control state back after each.
// A module that faults there yields no factory and is not called again.
#pragma once

#include <windows.h>

#include <map>
#include <mutex>

#include "PluginEnum.h"
#include "Vst3Base.h"

class TBaseAudioPlugin;

// The module-entry loader: what gets a module's factory. It crosses a library
// boundary (a loader library may make it), so its operations are numbered slots.
// Each runs the module's code: its user calls it inside the foreign-code guard.
class TVST3DummyIntf {
 public:
  virtual void VST3CALL Destroy() = 0;
  // True when a factory is there (Factory then holds it, not add-ref'd again).
  virtual bool VST3CALL GetPluginFactory(vst3::IPluginFactory** Factory) = 0;
  // An instance of the class as an IComponent, through the factory.
  virtual vst3::tresult VST3CALL CreateInstance(const vst3::TUID ClassId, void** Obj) = 0;
  // The factory's class count (0 without a factory).
  virtual vst3::int32 VST3CALL CountClasses() = 0;
};

// The export a loader library offers to make loaders.
using CreateVST3DummyProc = void(VST3CALL*)(HMODULE Module, TVST3DummyIntf** Loader);

// The built-in loader: the module's own "GetPluginFactory" export.
class TVST3Dummy final : public TVST3DummyIntf {
 public:
  explicit TVST3Dummy(HMODULE Module) : FModule(Module) {}
  void VST3CALL Destroy() override;
  bool VST3CALL GetPluginFactory(vst3::IPluginFactory** Factory) override;
  vst3::tresult VST3CALL CreateInstance(const vst3::TUID ClassId, void** Obj) override;
  vst3::int32 VST3CALL CountClasses() override;

 private:
  ~TVST3Dummy();
  HMODULE FModule;
  vst3::IPluginFactory* FFactory = nullptr;
};

// The loader library, a process-wide path setting (empty: the built-in loader).
void SetVST3LoaderLibrary(const String& Path);
// A loader for the module: from the loader library when it is set, exists and
// exports "CreateVST3Dummy", else the built-in one. FromLibrary tells which.
TVST3DummyIntf* CreateVST3DummyFor(HMODULE Module, bool& FromLibrary);
// Destroys a loader; the loader library goes with the last loader it made.
void DestroyVST3Dummy(TVST3DummyIntf* Loader, bool FromLibrary);

// One loaded module.
class TVST3InstanceInfo {
 public:
  // Loads the module (a folder: the module inside its Contents for this bitness),
  // calls InitDll, gets the factory. Plugin, when given, hears of the module
  // loading and unloading; it may be nil.
  TVST3InstanceInfo(const String& ModulePath, TBaseAudioPlugin* Plugin);
  // Releases the factory, destroys the loader, calls ExitDll, unloads the module.
  ~TVST3InstanceInfo();
  TVST3InstanceInfo(const TVST3InstanceInfo&) = delete;
  TVST3InstanceInfo& operator=(const TVST3InstanceInfo&) = delete;

  const String& GetPath() const { return FPath; }
  HMODULE GetModule() const { return FModule; }
  vst3::IPluginFactory* GetFactory() const { return FFactory; }
  vst3::IPluginFactory2* GetFactory2() const { return FFactory2; }
  // True once the module faulted in one of our calls: it is not called again.
  bool GetFailed() const { return FFailed; }
  int32_t GetUseCount() const { return FUseCount; }
  // The factory's audio classes (EnumVST3FactoryClasses); a fault marks the module failed.
  bool EnumClasses(TPluginScanResultArray& Results, bool Is64Bit);

 private:
  friend class TInstanceInfoList;
  template <class F>
  bool CallModule(F&& Call);
  void ForgetPlugin(TBaseAudioPlugin* Plugin);

  int32_t FUseCount = 0;
  String FPath;
  HMODULE FModule = nullptr;
  TBaseAudioPlugin* FPlugin;
  vst3::IPluginFactory* FFactory = nullptr;
  vst3::IPluginFactory2* FFactory2 = nullptr;
  TVST3DummyIntf* FLoader = nullptr;
  bool FLoaderFromLibrary = false;
  bool FFailed = false;
};

// The loaded modules by full path (compared without regard to letter case).
class TInstanceInfoList {
 public:
  ~TInstanceInfoList();
  // The module of the path, loaded at its first use; its use count raised. Nil
  // only when it could not be added.
  TVST3InstanceInfo* Acquire(const String& ModulePath, TBaseAudioPlugin* Plugin);
  // Lowers the use count; the module is unloaded when it falls below 1. Plugin
  // (which is going) hears nothing more of the module.
  void Release(const String& ModulePath, TBaseAudioPlugin* Plugin);
  int32_t Count();

 private:
  struct TPathLess {
    bool operator()(const String& A, const String& B) const;
  };
  std::recursive_mutex FLock;
  std::map<String, TVST3InstanceInfo*, TPathLess> FItems;
};

// The process-wide module list. Modules still listed at the foundation's last stop
// (plugins that were never freed) are unloaded there.
TInstanceInfoList& VST3Modules();
// The full path name by which modules are listed.
String VST3ModuleKey(const String& ModulePath);
