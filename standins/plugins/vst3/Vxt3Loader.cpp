// A module-entry loader library, as a host's helper library would offer one: its
// export "CreateVST3Dummy" makes, for one module, the object that gets that module's
// factory. Each factory it hands out marks the process environment variable
// "VXT3_LOADER_USED", so a test sees that the loader, not the host, asked.
#include <windows.h>

#include <vst3/Vst3.h>

using namespace vst3;

namespace {

// The loader's slots, as the host numbers them.
class TLoaderSlots {
 public:
  virtual void VST3CALL Destroy() = 0;
  virtual bool VST3CALL GetPluginFactory(IPluginFactory** Factory) = 0;
  virtual tresult VST3CALL CreateInstance(const TUID ClassId, void** Obj) = 0;
  virtual int32 VST3CALL CountClasses() = 0;
};

class TLoader final : public TLoaderSlots {
 public:
  explicit TLoader(HMODULE Module) : FModule(Module) {}
  void VST3CALL Destroy() override { delete this; }
  bool VST3CALL GetPluginFactory(IPluginFactory** Factory) override {
    if (!FFactory) {
      using Proc = IPluginFactory*(VST3CALL*)();
      const auto Get = reinterpret_cast<Proc>(reinterpret_cast<void*>(GetProcAddress(FModule, "GetPluginFactory")));
      if (Get) FFactory = Get();
      if (FFactory) SetEnvironmentVariableA("VXT3_LOADER_USED", "1");
    }
    if (Factory) *Factory = FFactory;
    return FFactory != nullptr;
  }
  tresult VST3CALL CreateInstance(const TUID ClassId, void** Obj) override {
    *Obj = nullptr;
    return FFactory ? FFactory->createInstance(ClassId, IComponent::iid.Bytes, Obj) : kNotInitialized;
  }
  int32 VST3CALL CountClasses() override { return FFactory ? FFactory->countClasses() : 0; }

 private:
  HMODULE FModule;
  IPluginFactory* FFactory = nullptr;
};

}  // namespace

extern "C" void VST3CALL Vxt3CreateLoader(HMODULE Module, TLoaderSlots** Loader) {
  if (Loader) *Loader = new TLoader(Module);
}
