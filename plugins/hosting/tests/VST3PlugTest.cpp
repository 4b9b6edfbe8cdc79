// VST 3 module loading against our own test modules (standins/plugins/vst3), in the
// bitness of the build; the modules' own objects are called through their slots.
#include "VST3Plug.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <cwctype>
#include <string>
#include <vector>

#include "AudioPlug.h"
#include "Foundation.h"
#include "VST3HostObjects.h"
#include "VstPresetFile.h"
#include "Vst3ModuleSupport.h"
#include "Vst3TestSupport.h"

using namespace vst3;

namespace {

// The counters of the test modules' "VxtModuleCounters".
enum { vcInitCalls = 0, vcExitCalls = 1, vcLiveObjects = 2, vcHostRefs = 3 };

// GainId is also the class id a preset file must carry to be taken for this component;
// GainControllerId is what the component itself must report as its controller's id.
const TIID GainId = MakeIID(0x56787447, 0x61696E00, 0x0000C0DE, 0x00000001);
const TIID GainControllerId = MakeIID(0x56787447, 0x61696E00, 0x0000C0DE, 0x00000002);

TEST(VST3Plug, ModuleLoadsOnceAndUnloadsWithItsLastUser) {
  // The mark outlives the module, so one left by an earlier load in this process could satisfy the
  // last check.
  ClearModuleMark("vxt3_gain.vst3");
  TInstanceInfoList List;
  const String File = ModuleFile(L"vxt3_gain");
  TVST3InstanceInfo* First = List.Acquire(File, nullptr);
  ASSERT_NE(First, nullptr);
  ASSERT_NE(First->GetFactory(), nullptr);
  EXPECT_NE(First->GetFactory2(), nullptr);
  // The same module by another spelling of its path.
  String Other = File;
  // Upper case changes the extension as well as the name; the list must still find the same record
  // instead of adding a second.
  std::transform(Other.begin(), Other.end(), Other.begin(), ::towupper);
  EXPECT_EQ(List.Acquire(Other, nullptr), First);
  EXPECT_EQ(First->GetUseCount(), 2);
  EXPECT_EQ(List.Count(), 1);
  // In enum order: init ran once although Acquire was called twice, exit has not run, one object
  // lives and no host reference is held.
  EXPECT_EQ(Counters(First->GetModule()), (std::vector<int32_t>{1, 0, 1, 0}));  // the factory lives

  // The uses are given back under different spellings. This one takes the count from 2 to 1, so
  // First stays valid; after the second Release it must not be touched, which is why the last
  // check reads the mark.
  List.Release(File, nullptr);
  EXPECT_TRUE(IsLoaded(File));
  EXPECT_EQ(Counters(First->GetModule())[vcExitCalls], 0);
  List.Release(Other, nullptr);
  EXPECT_FALSE(IsLoaded(File));
  EXPECT_EQ(List.Count(), 0);
  EXPECT_EQ(ModuleMark("vxt3_gain.vst3"), "init=1 exit=1 live=0 refs=0");
}

TEST(VST3Plug, ModulesWithoutFactory) {
  struct TCase {
    const wchar_t* Name;
    bool StaysLoaded;  // while listed
    // Also decides what happens after Release: the module stays in the process exactly when this
    // is true.
    bool Failed;
  };
  const TCase Cases[] = {
      {L"vxt3_initfalse", false, false},
      {L"vxt3_nofactory", true, false},
      {L"vxt3_crash_init", true, true},
      {L"vxt3_crash_factory", true, true},
      {L"vxt3_missing", false, false},
  };
  for (const TCase& C : Cases) {
    TInstanceInfoList List;
    const String File = ModuleFile(C.Name);
    // A record comes back even for a file that cannot be loaded, so callers have to test
    // GetFactory, not the record. Example: vxt3_nofactory is loaded while listed, is not marked
    // failed, and is gone after Release.
    TVST3InstanceInfo* Info = List.Acquire(File, nullptr);
    ASSERT_NE(Info, nullptr) << C.Name;
    EXPECT_EQ(Info->GetFactory(), nullptr) << C.Name;
    EXPECT_EQ(IsLoaded(File), C.StaysLoaded) << C.Name;
    EXPECT_EQ(Info->GetFailed(), C.Failed) << C.Name;
    TPluginScanResultArray Found;
    EXPECT_FALSE(Info->EnumClasses(Found, true)) << C.Name;
    List.Release(File, nullptr);
    // A module that faulted stays loaded: unloading would run its code unguarded.
    EXPECT_EQ(IsLoaded(File), C.Failed) << C.Name;
  }
}

TEST(VST3Plug, ModuleWithoutInitAndExitLoadsAndUnloads) {
  ClearModuleMark("vxt3_noinit.vst3");
  TInstanceInfoList List;
  const String File = ModuleFile(L"vxt3_noinit");
  TVST3InstanceInfo* Info = List.Acquire(File, nullptr);
  ASSERT_NE(Info->GetFactory(), nullptr);
  // No init call was counted and there is still a factory, so a module without that function is
  // not treated like one whose init fails.
  EXPECT_EQ(Counters(Info->GetModule())[vcInitCalls], 0);
  List.Release(File, nullptr);
  EXPECT_FALSE(IsLoaded(File));
  EXPECT_EQ(ModuleMark("vxt3_noinit.vst3"), "");
}

TEST(VST3Plug, BundleFolderLoadsTheModuleOfThisBitness) {
  TInstanceInfoList List;
  const String Folder = ModulePath(L"vxt3_bundle.vst3");
  TVST3InstanceInfo* Info = List.Acquire(Folder, nullptr);
  ASSERT_NE(Info->GetFactory(), nullptr);
  wchar_t Loaded[MAX_PATH] = {};
  GetModuleFileNameW(Info->GetModule(), Loaded, MAX_PATH);
  // Only the tail of the path is compared, since the folder before it depends on where the tests
  // lie. A pointer size of 8 selects x86_64-win, any other x86-win.
  EXPECT_NE(String(Loaded).find(sizeof(void*) == 8 ? L"\\Contents\\x86_64-win\\vxt3_bundle.vst3"
                                                   : L"\\Contents\\x86-win\\vxt3_bundle.vst3"),
            String::npos)
      << String(Loaded);
  // The trailing backslash was not there at Acquire; unless both forms name the same record, the
  // count below stays at 1.
  List.Release(Folder + L"\\", nullptr);
  EXPECT_EQ(List.Count(), 0);
}

TEST(VST3Plug, FactoryEnumerationOfTheTestModules) {
  struct TCase {
    const wchar_t* Name;
    std::vector<std::pair<String, uint8_t>> Expected;
  };
  // An empty list means EnumClasses must return false. The 64 letters fill the class name field
  // completely, leaving no room for a terminator, so reading has to stop at the end of the field.
  const TCase Cases[] = {
      {L"vxt3_gain", {{L"Vxt3 Gain", pkVst3Effect}}},
      {L"vxt3_synth", {{L"Vxt3 Synth", pkVst3Generator}}},
      {L"vxt3_multi", {{L"Vxt3 Gain", pkVst3Effect}, {L"Vxt3 Synth", pkVst3Generator}}},
      {L"vxt3_single", {{L"Vxt3 Single", pkVst3Effect}}},
      {L"vxt3_negcount", {}},
      {L"vxt3_fullnames", {{String(64, L'N'), pkVst3Effect}}},
  };
  for (const TCase& C : Cases) {
    TInstanceInfoList List;
    const String File = ModuleFile(C.Name);
    TVST3InstanceInfo* Info = List.Acquire(File, nullptr);
    TPluginScanResultArray Found;
    // The flag states the bitness of the scan and with it which FileNames entry receives the path.
    EXPECT_EQ(Info->EnumClasses(Found, sizeof(void*) == 8), !C.Expected.empty()) << C.Name;
    std::vector<std::pair<String, uint8_t>> Got;
    for (const TPluginScanResult& R : Found) {
      Got.push_back({R.Name, R.Kind});
      EXPECT_EQ(R.FileNames[sizeof(void*) == 8 ? pfVst3_64 : pfVst3_32], File);
    }
    // Comparing whole lists also catches extra entries: vxt3_gain's factory counts two classes,
    // but its controller class must not show up as a plugin.
    EXPECT_EQ(Got, C.Expected) << C.Name;
    List.Release(File, nullptr);
  }
}

// A plugin host that records which plugin heard of a module going.
class TNoticePlugin : public TBaseAudioPlugin {
 public:
  // The log is held by reference and must outlive the plugin. The settings only satisfy the base
  // class.
  TNoticePlugin(std::vector<std::string>& Log, const char* Name)
      : TBaseAudioPlugin(nullptr, nullptr, TAudioPluginSettings{44100, 256, 120, {16, 4, 96}}), FLog(Log), FName(Name) {}
  void ApplyApiHooks(HMODULE) override { FLog.push_back(FName + " loaded"); }
  void RemoveApiHooks() override { FLog.push_back(FName + " unloaded"); }

 private:
  std::vector<std::string>& FLog;
  std::string FName;
};

// First causes the load and leaves before Second. The list must forget First at its Release,
// because the unload happens after First is deleted and a notice to it would use freed memory.
TEST(VST3Plug, ThePluginThatWentHearsNothingMore) {
  std::vector<std::string> Log;
  TInstanceInfoList List;
  const String File = ModuleFile(L"vxt3_synth");
  auto* First = new TNoticePlugin(Log, "first");
  auto* Second = new TNoticePlugin(Log, "second");
  List.Acquire(File, First);
  List.Acquire(File, Second);
  List.Release(File, First);
  delete First;
  // Drops the entries made up to here, so only what the final unload reports is judged.
  Log.clear();
  List.Release(File, Second);
  // The message is evaluated only when the check fails, and then the log has a first entry.
  EXPECT_TRUE(Log.empty()) << Log.front();
  delete Second;

  // The last user that loaded it hears of the unload.
  auto* Only = new TNoticePlugin(Log, "only");
  // The list is empty again, so this loads the module anew and makes this plugin the one that
  // loaded it.
  List.Acquire(File, Only);
  List.Release(File, Only);
  EXPECT_EQ(Log.back(), "only unloaded");
  delete Only;
}

TEST(VST3Plug, LoaderLibraryFallsBackToTheBuiltInLoader) {
  // A file that is not there, and a library without "CreateVST3Dummy".
  for (const String& Loader : {ModulePath(L"no_such_loader.dll"), ModuleFile(L"vxt3_single")}) {
    SetVST3LoaderLibrary(Loader);
    TInstanceInfoList List;
    const String File = ModuleFile(L"vxt3_gain");
    TVST3InstanceInfo* Info = List.Acquire(File, nullptr);
    EXPECT_NE(Info->GetFactory(), nullptr);
    List.Release(File, nullptr);
    // A library that was tried and found unusable must not stay in the process.
    EXPECT_FALSE(IsLoaded(ModuleFile(L"vxt3_single")));
  }
  // The setting is not tied to a list, so it is put back for the tests that follow.
  SetVST3LoaderLibrary(L"");
}

TEST(VST3Plug, LoaderLibraryMakesTheLoadersAndGoesWithTheLast) {
  ClearModuleMark("LOADER_USED");
  const String Loader = ModulePath(L"vxt3_loader.dll");
  SetVST3LoaderLibrary(Loader);
  TInstanceInfoList List;
  const String Gain = ModuleFile(L"vxt3_gain"), Synth = ModuleFile(L"vxt3_synth");
  EXPECT_NE(List.Acquire(Gain, nullptr)->GetFactory(), nullptr);
  EXPECT_NE(List.Acquire(Synth, nullptr)->GetFactory(), nullptr);
  // Changing the setting while two modules are in use must not pull the library from under their
  // loaders.
  SetVST3LoaderLibrary(L"");
  EXPECT_EQ(ModuleMark("LOADER_USED"), "1");
  // The synth's loader still runs the library's code.
  List.Release(Gain, nullptr);
  EXPECT_TRUE(IsLoaded(Loader));
  List.Release(Synth, nullptr);
  EXPECT_FALSE(IsLoaded(Loader));
  EXPECT_FALSE(IsLoaded(Synth));
}

// The host objects and preset stream, used by a real module through its slots.
class TSilentOwner : public TVST3HostOwner {
 public:
  // Refuses every interface and clears the result, as COM rules ask, so a module gets nothing from
  // the owner beyond the host object.
  tresult QueryInterface(const TUID, void** Obj) override {
    *Obj = nullptr;
    return kNoInterface;
  }
  int32_t FindParamIndex(ParamID) override { return -1; }
  bool CanAutomate(int32_t) override { return false; }
  void ParamValueChanged(int32_t, float) override {}
  void QueueParamChange(ParamID, int32_t, int32_t, double) override {}
  void UpdateInfo() override {}
  void NotifyIOChanged() override {}
  void LatencyChanged() override {}
  void UpdateHost(int32_t, bool) override {}
  void ReadProgramLists() override {}
};

// Calls the getState method at the given slot with a fresh stream: 13 for a component, 7 for a
// controller. The text is copied by size before release, as the stream's memory may go with its
// last reference.
std::string StateOf(void* Object, int Slot) {
  auto* Stream = new TVST3BStream;
  EXPECT_EQ(CallSlot<tresult>(Object, Slot, static_cast<IBStream*>(Stream)), kResultOk);
  TMemoryStream& M = Stream->Stream();
  std::string Text(static_cast<const char*>(M.Memory()), size_t(M.GetSize()));
  Stream->release();
  return Text;
}

TEST(VST3Plug, ModuleObjectsThroughTheirSlots) {
  TInstanceInfoList List;
  const String File = ModuleFile(L"vxt3_gain");
  TVST3InstanceInfo* Info = List.Acquire(File, nullptr);
  IPluginFactory* Factory = Info->GetFactory();
  ASSERT_NE(Factory, nullptr);
  // Slots count from 0 with the three FUnknown methods first, so on a factory 4 is countClasses, 5
  // getClassInfo and 6 createInstance.
  EXPECT_EQ(CallSlot<int32>(Factory, 4), 2);
  PClassInfo Class{};
  ASSERT_EQ(CallSlot<tresult>(Factory, 5, int32(1), &Class), kResultOk);
  EXPECT_EQ(Vst3FieldText(Class.category, sizeof Class.category), kVstComponentControllerClass);

  void* Component = nullptr;
  void* Controller = nullptr;
  ASSERT_EQ(CallSlot<tresult>(Factory, 6, GainId.Bytes, IComponent::iid.Bytes, &Component), kResultOk);
  ASSERT_EQ(CallSlot<tresult>(Factory, 6, GainControllerId.Bytes, IEditController::iid.Bytes, &Controller), kResultOk);
  // Starts as a non-null pointer, so the null check below proves that the module cleared it.
  void* Nothing = &List;
  EXPECT_EQ(CallSlot<tresult>(Factory, 6, GainId.Bytes, IBStream::iid.Bytes, &Nothing), kNoInterface);
  EXPECT_EQ(Nothing, nullptr);

  TSilentOwner Owner;
  auto* Host = new TVST3HostInstance(&Owner);
  // Slot 3 is initialize. Component and controller each keep a reference to the host object, hence
  // the 2 below; terminate, slot 4, must give them back.
  EXPECT_EQ(CallSlot<tresult>(Component, 3, static_cast<FUnknown*>(Host)), kResultOk);
  EXPECT_EQ(CallSlot<tresult>(Controller, 3, static_cast<FUnknown*>(Host)), kResultOk);
  EXPECT_EQ(Counters(Info->GetModule())[vcHostRefs], 2);
  uint8_t ControllerId[16] = {};
  EXPECT_EQ(CallSlot<tresult>(Component, 5, static_cast<uint8_t*>(ControllerId)), kResultOk);
  EXPECT_EQ(std::memcmp(ControllerId, GainControllerId.Bytes, 16), 0);

  // A preset file goes to both, and comes back out of their getState.
  TMemoryStream Preset;
  const auto Bytes = PresetOf(GainId, "component state", "controller state");
  Preset.Write(Bytes.data(), int32_t(Bytes.size()));
  // The stream is not rewound after Write or between the two loads, so the loader has to find the
  // start itself.
  EXPECT_TRUE(LoadVSTPreset(&Preset, GainId.Bytes, static_cast<IComponent*>(Component),
                            static_cast<IEditController*>(Controller)));
  EXPECT_EQ(StateOf(Component, 13), "component state");
  EXPECT_EQ(StateOf(Controller, 7), "controller state");
  // The same bytes are refused when another class id is expected.
  EXPECT_FALSE(LoadVSTPreset(&Preset, GainControllerId.Bytes, static_cast<IComponent*>(Component), nullptr));

  EXPECT_EQ(CallSlot<tresult>(Component, 4), kResultOk);
  EXPECT_EQ(CallSlot<tresult>(Controller, 4), kResultOk);
  EXPECT_EQ(Counters(Info->GetModule())[vcHostRefs], 0);
  // Terminated first, then released: each count falls to 0, leaving the factory as the one live
  // object.
  EXPECT_EQ(ReleaseSlot(Component), 0u);
  EXPECT_EQ(ReleaseSlot(Controller), 0u);
  EXPECT_EQ(Counters(Info->GetModule())[vcLiveObjects], 1);  // the factory
  // Our own reference is the last one, since both objects gave theirs up in terminate. Owner is
  // still in scope here, as the host object points to it.
  EXPECT_EQ(ReleaseSlot(Host), 0u);
  List.Release(File, nullptr);
}

TEST(VST3Plug, ProcessWideListEmptiesAtTheLastRelease) {
  const String File = ModuleFile(L"vxt3_multi");
  ASSERT_NE(VST3Modules().Acquire(File, nullptr), nullptr);
  // The list is shared by the whole process, so this count holds only if earlier tests left it
  // empty.
  EXPECT_EQ(VST3Modules().Count(), 1);
  VST3Modules().Release(File, nullptr);
  EXPECT_EQ(VST3Modules().Count(), 0);
  EXPECT_FALSE(IsLoaded(File));
}

TEST(VST3Plug, ModulesOfPluginsNeverFreedGoAtTheFoundationsLastStop) {
  ClearModuleMark("vxt3_single.vst3");
  const String File = ModuleFile(L"vxt3_single");
  FoundationStart();
  // Deliberately never released: the foundation has to clean this use up.
  ASSERT_NE(VST3Modules().Acquire(File, nullptr), nullptr);
  FoundationStart();
  // Starts are counted: two starts and one stop leave one, so the module stays until the second
  // stop.
  FoundationStop();
  EXPECT_TRUE(IsLoaded(File));
  FoundationStop();
  EXPECT_FALSE(IsLoaded(File));
  // The exit function ran and the factory was released, so the module was shut down in order and
  // not merely dropped.
  EXPECT_EQ(ModuleMark("vxt3_single.vst3"), "init=1 exit=1 live=0 refs=0");
  EXPECT_EQ(VST3Modules().Count(), 0);
}

}  // namespace
