/*
 * Hosts one VST 2 effect from a DLL behind the base plugin class: host requests become dispatcher
 * opcodes, and the plugin's own requests come in through VstHostCallback and are answered in
 * HostCallback. Calls into the effect go through CallPlugin, whose guard sets FFailed on a fault;
 * from then on the effect is not called again and its library stays loaded. Opening runs entry
 * function, count check, effOpen, second count check, activation, then snapshots, and the
 * destructor closes editors before the effect and the effect before the library. MIDI is queued
 * under a lock and handed over just before each block. Snapshots, presets and project state all
 * use either the plugin's chunks or its parameter values, as FHasChunks says. Editors watch the
 * shared failure state and take their windows down when it is set.
 */
#include "VSTPlug.h"

#include <mmsystem.h>
#include <wincrypt.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <utility>

#include "CallGuard.h"
#include "EasyChunks.h"
#include "FpuControl.h"
#include "Fxb.h"
#include "VstKeys.h"
#include "HostTiming.h"
#include "Streams.h"

namespace {

// The plugin whose entry function is running: its calls come with no effect yet.
TVSTPlugin* UnderConstruction = nullptr;

// Plugins write names into buffers of their own choosing of length. Each call gets a
// zeroed buffer of its own, far larger than any published limit, off the stack (a
// plugin that writes too much then overwrites nothing of the host's calls); what it
// wrote is read up to its first zero and cut to the field's length.
constexpr size_t TextBufferSize = 8192;

// Field lengths in characters. Program names: what the host itself lets a name be;
// parameter names, labels and displays: the long label of the published parameter
// properties (many plugins write more than the 8 characters of the old limit).
constexpr size_t ProgramNameLength = 63;
constexpr size_t ParamTextLength = size_t(kVstMaxLabelLen);

// Gives the cut for a text by the opcode that asked for it. Both program name opcodes share one
// length, so a name reads the same whichever query delivered it.
size_t TextLength(VstInt32 Opcode) {
  switch (Opcode) {
    case effGetProgramName:
    case effGetProgramNameIndexed:
      return ProgramNameLength;
    case effGetParamName:
    case effGetParamLabel:
    case effGetParamDisplay:
      return ParamTextLength;
    case effGetEffectName:
      return kVstMaxEffectNameLen;
    case effGetVendorString:
      return kVstMaxVendorStrLen;
    default:  // product, shell sub-plugin names
      return kVstMaxProductStrLen;
  }
}

// Text reads through strnlen with the field's length, so a name without a closing zero still ends:
// 100 characters written for a program name come back as the first 63.
class TTextBuffer {
 public:
  TTextBuffer() : FData(TextBufferSize, '\0') {}
  char* Data() { return FData.data(); }
  // Needed before the buffer is used for a second query: a plugin that answered 0 to the first may
  // still have written something into it.
  void Clear() { std::fill(FData.begin(), FData.end(), '\0'); }
  AnsiString Text(VstInt32 Opcode) const {
    return AnsiString(FData.data(), strnlen(FData.data(), TextLength(Opcode)));
  }

 private:
  std::vector<char> FData;
};

// The counts a plugin reports size the host's pins, loops and snapshots. No real plugin
// comes near these; one beyond them is taken for damaged.
constexpr VstInt32 MaxChannels = 256;
// Each bound holds for one count alone: 100000 programs of 100000 parameters would pass and mean
// ten thousand million values. That is why the product has its own bound, MaxSnapshotValues, which
// is 4194304 values, for example 128 programs of 32768 parameters.
constexpr VstInt32 MaxParams = 100000;
constexpr VstInt32 MaxPrograms = 100000;
// Parameter values kept for all programs of a plugin that keeps no chunks.
constexpr uint64_t MaxSnapshotValues = uint64_t(1) << 22;
// Events a plugin sends in one call; far more than a block of MIDI can carry.
constexpr VstInt32 MaxPluginEvents = 65536;

// Looks only for counts that are too large. A negative count passes here and becomes 0 later, in
// Bounded.
bool CountsInBounds(const AEffect& e) {
  return e.numInputs <= MaxChannels && e.numOutputs <= MaxChannels && e.numParams <= MaxParams &&
         e.numPrograms <= MaxPrograms;
}

// A count as the host uses it: negative ones are none, and a plugin that raises its
// count past the bound after it was checked gets no more than the bound.
int32_t Bounded(VstInt32 Count, VstInt32 Max) { return std::clamp(Count, 0, Max); }

// The top bit of the effect's flags. A plugin that sets it can be run through ProcessNative, and
// UpdateInfo reports it to the host as capability 0x400.
constexpr VstInt32 FlagNativeProcessing = VstInt32(0x80000000u);

// QueryVendorId is the index of a call that the plugin makes to the host. The three codes below it
// go the other way, in effVendorSpecific calls to the plugin.
constexpr VstInt32 QueryVendorId = VstFourCC('K', 'X', 'v', 'i');
constexpr VstInt32 VendorOptionIndex = VstFourCC('K', 'X', 'V', 'S');
constexpr VstInt32 FuidIndex = VstFourCC('s', 't', 'C', 'A');
constexpr VstInt32 FuidValue = VstFourCC('F', 'U', 'I', 'D');

// Chunk ids of a plugin's saved state.
enum : uint32_t { scProgram = 1, scBankChunk = 2, scParams = 3, scProgramName = 4 };

// The vendor record of audioMasterVendorSpecific 'KXvi': five header words, the
// fifth the item count, then the items. The count comes from the plugin.
constexpr int32_t MaxVendorItems = 4096;

// No shell lists more sub-plugins than this; one that never ends its list stops here.
constexpr int MaxShellPlugins = 4096;

// GetProcAddress compares names with regard to letter case, so each spelling needs an entry of its
// own. The order is the order of preference.
const char* const EntryNames[] = {
    "VstPluginMain", "VSTPluginMain", "main", "maiN", "maIn", "maIN", "mAin", "mAiN", "mAIn",
    "mAIN", "Main", "MaiN", "MaIn", "MaIN", "MAin", "MAiN", "MAIn", "MAIN", "vstpluginmain",
    "VSTPluginmain", "VSTpluginmain", "VSTpluginMain", "vstPluginMain", "vstPluginmain",
    "vstpluginMain"};

// Texts in this list are answered with 1 and those in CanDoNo with -1. A text in neither list gets
// 0, which in the VST 2 interface means that the host does not know.
const char* const CanDoYes[] = {"sendVstEvents", "sendVstMidiEvent", "supportShell",
                                "sendVstTimeInfo", "supplyIdle", "acceptIOChanges",
                                "receiveVstMidiEvent", "shellCategory"};
const char* const CanDoNo[] = {"receiveVstEvents", "receiveVstTimeInfo", "reportConnectionChanges",
                               "asyncProcessing", "offline"};

bool InList(const char* text, const char* const* list, size_t count) {
  return std::any_of(list, list + count, [text](const char* s) { return std::strcmp(s, text) == 0; });
}

// Plugin is the one asking, nil when it is not known.
VstIntPtr CanDo(const char* text, TVSTPlugin* plugin) {
  if (!text)
    return 0;
  if (InList(text, CanDoYes, std::size(CanDoYes)))
    return 1;
  // Depends on the host, so it is in neither list: -1 only when the asking plugin is known and its
  // host refuses to resize editors. Asked from an unknown plugin, the answer is 1.
  if (std::strcmp(text, "sizeWindow") == 0)
    return plugin && !plugin->GetHost()->CanResizeEditor(0) ? -1 : 1;
  if (InList(text, CanDoNo, std::size(CanDoNo)))
    return -1;
  return 0;
}

void CopyHostText(void* ptr, const char* text) {
  if (ptr)
    std::strcpy(static_cast<char*>(ptr), text);  // both texts are within the 64-byte limit
}

}  // namespace

VstEntryProc FindVstEntryPoint(HMODULE Module) {
  if (!Module)
    return nullptr;
  // The first name found wins, so a module that exports both "VstPluginMain" and "main" is entered
  // through "VstPluginMain".
  for (const char* name : EntryNames)
    if (FARPROC proc = GetProcAddress(Module, name))
      return reinterpret_cast<VstEntryProc>(reinterpret_cast<void*>(proc));
  return nullptr;
}

// Category is the plugin's own answer, so its range is checked before it serves as an index: 1
// gives "effect", 2 "synth", 10 "shell". For 0 or anything above 11 the synth flag decides between
// "synth" and "effect".
String VstCategoryName(VstIntPtr Category, bool IsSynth) {
  static const wchar_t* const names[] = {L"effect",      L"synth",       L"analysis",
                                         L"mastering",   L"spacializer", L"room fx",
                                         L"surround fx", L"restoration", L"offline",
                                         L"shell",       L"generator"};
  if (Category >= 1 && Category <= 11)
    return names[Category - 1];
  return IsSynth ? L"synth" : L"effect";
}

// Virtual key codes of letters are the capital letters' codes, so 32 is added to give the small
// letter: 65 ('A') becomes 97 ('a'). Shift does not change the character; it is only reported in
// the modifiers. GetKeyState follows the calling thread's message queue, so this belongs in the
// handling of the key message.
VstKeyCode TranslateVstKey(uint32_t VirtualKey) {
  VstKeyCode code{};
  code.character = static_cast<VstInt32>(VirtualKey);
  if (VirtualKey >= 'A' && VirtualKey <= 'Z')
    code.character += 32;
  code.virt = static_cast<unsigned char>(VstVirtualKey(VirtualKey));
  if (GetKeyState(VK_SHIFT) < 0)
    code.modifier |= MODIFIER_SHIFT;
  if (GetKeyState(VK_CONTROL) < 0)
    code.modifier |= MODIFIER_CONTROL;
  if (GetKeyState(VK_MENU) < 0)
    code.modifier |= MODIFIER_ALTERNATE;
  return code;
}

VstIntPtr VSTCALL VstHostCallback(AEffect* Effect, VstInt32 Opcode, VstInt32 Index, VstIntPtr Value,
                                  void* Ptr, float Opt) {
  // Open stores the object in resvd1 only after the entry function has returned. Until then the
  // effect is null or carries no object, and UnderConstruction stands in. It is one variable for
  // the process, so it names the right plugin only while one at a time is being opened.
  TVSTPlugin* plugin = Effect && Effect->resvd1 ? reinterpret_cast<TVSTPlugin*>(Effect->resvd1)
                                                : UnderConstruction;
  // Unless the plugin has ppUnsafeCallback set, the FPU state is reset both before our code runs
  // and before control goes back to the plugin. Without a known plugin there is no property to
  // ask, and nothing is reset.
  const bool resetFpu = plugin && !plugin->GetProperties(ppUnsafeCallback);
  if (resetFpu)
    ResetFpuState();
  VstIntPtr result = 0;
  // Nothing of ours may unwind into the plugin.
  try {
    // The opcodes answered here do not need an open effect, as a plugin may ask them from its
    // entry function. The rest need both the effect and its object and go to HostCallback.
    switch (Opcode) {
      case audioMasterVersion:
        result = kVstVersion;
        break;
      case audioMasterCurrentId:
        // A shell asks this from its entry function to learn which of its sub-plugins to build, so
        // Open sets FUniqueId before it calls the entry function. Without pifAnswerShellId the
        // answer is 0.
        result = plugin && (plugin->GetInfo().Flags & pifAnswerShellId) ? plugin->FUniqueId : 0;
        break;
      case audioMasterGetVendorString:
        CopyHostText(Ptr, "Brightmoor");
        result = 1;
        break;
      case audioMasterGetProductString:
        CopyHostText(Ptr, "Vexo Wrapper");
        result = 1;
        break;
      case audioMasterGetVendorVersion:
        result = 10010;
        break;
      case audioMasterCanDo:
        result = CanDo(static_cast<const char*>(Ptr), plugin);
        break;
      case audioMasterUpdateDisplay:
        // Once FClosing is set the editors are gone, so a late request is dropped.
        if (Effect && plugin && !plugin->FClosing)
          plugin->UpdateDisplay();
        break;
      default:
        if (Effect && plugin)
          result = plugin->HostCallback(Opcode, Index, Value, Ptr, Opt);
        break;
    }
  } catch (...) {
    result = 0;
  }
  if (resetFpu)
    ResetFpuState();
  return result;
}

// Runs Call in the guard and answers false in two cases: the plugin had failed before, and Call
// was not run at all, or it faulted now. Results that Call writes through references then keep
// their starting values, so callers set those to a harmless answer first.
template <class F>
bool TVSTPlugin::CallPlugin(const wchar_t* What, F&& Call) {
  if (FFailed)
    return false;
  TGuardFault fault{};
  // A counter and not a flag, because calls nest: the dispatcher may call the host back, and the
  // host's Idle may dispatch again. UpdateDisplay waits until it is back at 0.
  ++FInCall;
  const bool ok = Guarded(Call, &fault);
  --FInCall;
  if (!ok) {
    FFailed = true;
    Log(Format(L"Plugin crashed in %s (exception %.8x at %p); it is disabled", What, fault.Code,
               fault.Address),
        2);
  }
  return ok;
}

// Gives 0 when there is no effect, when the plugin has failed and when it faults in this call. A
// caller that must tell these from a real 0 looks at FFailed afterwards.
VstIntPtr TVSTPlugin::Dispatch(VstInt32 Opcode, VstInt32 Index, VstIntPtr Value, void* Ptr, float Opt) {
  VstIntPtr result = 0;
  AEffect* effect = FEffect;
  if (effect)
    CallPlugin(L"dispatcher", [&] { result = effect->dispatcher(effect, Opcode, Index, Value, Ptr, Opt); });
  return result;
}

AnsiString TVSTPlugin::ReadText(VstInt32 Opcode, VstInt32 Index) {
  TTextBuffer buffer;
  Dispatch(Opcode, Index, 0, buffer.Data());
  return buffer.Text(Opcode);
}

// Reads the plugin's live count at each call and clamps it: -1 becomes 0, and 150000 becomes
// 100000.
int32_t TVSTPlugin::EffectParamCount() const { return FEffect ? Bounded(FEffect->numParams, MaxParams) : 0; }

int32_t TVSTPlugin::EffectProgramCount() const {
  return FEffect ? Bounded(FEffect->numPrograms, MaxPrograms) : 0;
}

TVSTPlugin::TVSTPlugin(TAudioPluginHostIf* AHost, const TPluginInfoRecord* AInfo,
                       const TAudioPluginSettings& Settings, int32_t ShellId)
    : TBaseAudioPlugin(AHost, AInfo, Settings) {
  Log(L"TVSTPlug.Create - id=" + IntToStr(ShellId), 0);
  // The zero point for the nanosecond clock in FillTimeInfo.
  FCreationTime = timeGetTime();
  // Must be set before Open, since the entry function may call the host before it returns an
  // effect that could lead back to this object.
  UnderConstruction = this;
  FCreating = true;
  if (Open(Settings, ShellId)) {
    FinishCreate();
  } else {
    UnderConstruction = nullptr;
    FCreating = false;
  }
}

bool TVSTPlugin::Open(const TAudioPluginSettings& Settings, int32_t ShellId) {
  Log(L"loading dll");
  Log(Format(L"  filename=%s", GetFileName()));
  FModule = LoadLibraryA(StringToAnsi(GetFileName()).c_str());
  if (!FModule) {
    Log(L"Failed to load plugin dll (handle=0)", 2);
    // True does not mean opened here: FOpened stays false, and FinishCreate then adds no editor,
    // reads no vendor name and makes no id.
    return true;
  }
  Log(L"dll loaded");
  ApplyApiHooks(FModule);
  const VstEntryProc entry = GetEntryPoint(FModule);
  // The way out of a failed opening. FEffect is cleared first, so that nothing is dispatched to an
  // effect whose library is about to go; after a fault ReleaseLibrary leaves the library loaded.
  auto unload = [this](const wchar_t* line) {
    FEffect = nullptr;
    RemoveApiHooks();
    ReleaseLibrary();
    Log(line);
  };
  if (!entry) {
    unload(L"Finished (failed to find import function)");
    return false;
  }
  Log(L"found main function");
  const AnsiString dir = StringToAnsi(ExtractFilePath(GetFileName()));
  // Copies at most one byte less than the array holds, which keeps the last byte for the closing
  // zero; a longer path is cut. The array is a member because audioMasterGetDirectory hands its
  // address to the plugin.
  std::memcpy(FDirectory, dir.data(), std::min(dir.size(), sizeof FDirectory - 1));
  Log(L"dll path: " + AnsiToString(FDirectory));
  // Set ahead of the entry call because audioMasterCurrentId answers with it.
  FUniqueId = (FInfo.Flags & pifAnswerShellId) ? ShellId : 0;

  Log(L"Call main");
  Log(L"a");
  AEffect* effect = nullptr;
  CallPlugin(L"the entry function", [&] { effect = entry(VstHostCallback); });
  Log(L"b");
  Log(L"c");
  Log(L"Finished (call main)");
  // The magic number is looked at only when there is an effect and no fault. Without this test the
  // counts, flags and function pointers of something that is not an effect would be used.
  if (!effect || FFailed || effect->magic != kEffectMagic) {
    unload(L"Finished (no effect)");
    return false;
  }
  // Checked before FEffect is set, so that no other method works with counts beyond the bounds.
  // The check is repeated after effOpen, where a plugin may set its counts anew.
  if (!CountsInBounds(*effect)) {
    LogDamagedCounts(*effect);
    unload(L"Finished (no effect)");
    return false;
  }
  FEffect = effect;
  // From here on VstHostCallback finds this object through the effect itself and no longer needs
  // UnderConstruction.
  FEffect->resvd1 = reinterpret_cast<VstIntPtr>(this);
  // The id chosen for a shell is written into the effect, so both agree. The next step takes the
  // effect's id back, which gives plugins without pifAnswerShellId their real id in place of 0.
  if ((FInfo.Flags & pifAnswerShellId) && FUniqueId != 0)
    FEffect->uniqueID = FUniqueId;
  FUniqueId = FEffect->uniqueID;

  SetSampleRate(Settings.SampleRate);
  SetBlockSize(Settings.BlockSize);
  Dispatch(effOpen);
  // The effect pointer stays, but CallPlugin refuses every further call. FOpened is still false,
  // so FinishCreate skips all that needs an open plugin.
  if (FFailed)
    return true;
  if (!CountsInBounds(*FEffect)) {  // counts set while opening
    LogDamagedCounts(*FEffect);
    // effOpen has already run, so the plugin gets its effClose before the library goes.
    Dispatch(effClose);
    unload(L"Finished (no effect)");
    return false;
  }
  // Sent a second time because the plugin may have set its own values while opening. The first
  // time was for plugins that already use them in effOpen.
  SetSampleRate(Settings.SampleRate);
  SetBlockSize(Settings.BlockSize);
  FOpened = true;
  SetActive(true);

  // The display name is settled in steps, each overriding the last when it is not empty: the file
  // name without extension, the product string for files whose name starts with the given prefix,
  // and the effect name. The rfind from position 0 can only match at the start, which makes it a
  // prefix test.
  String name = ChangeFileExt(ExtractFileName(GetFileName()), L"");
  if (name.rfind(L"Vexo ", 0) == 0) {
    const AnsiString product = ReadText(effGetProductString, 0);
    if (!product.empty())
      name = AnsiToString(product);
  }
  const AnsiString effectName = ReadText(effGetEffectName, 0);
  if (!effectName.empty())
    name = AnsiToString(effectName);
  FDisplayName = name;
  Dispatch(effSetEditKnobMode, 0, 2);
  FIsShell = Dispatch(effGetPlugCategory) == kPlugCategShell;
  FHasChunks = (FEffect->flags & effFlagsProgramChunks) != 0;
  FVstVersion = static_cast<int32_t>(Dispatch(effGetVstVersion));
  if (FVstVersion < 2 && !FIsShell) {
    const int32_t programs = EffectProgramCount();
    FKeptProgramNames.reserve(size_t(programs));
    for (int32_t i = 0; i < programs; ++i)
      FKeptProgramNames.push_back(StringToAnsi(GetProgramName(i, false)));
  }
  // Runs while FProgramSnapshots is still empty, so a plugin that already stands on program 0 is
  // not sent effSetProgram. The snapshot below then holds the state that SetProgram later returns
  // to.
  SelectProgram(0);
  if (!GetProperties(ppWrapperPrograms))
    TakeProgramSnapshot(FSnapshot);
  if (FVstVersion < 2 && !FHasChunks) {
    // Every program's values are kept: within the bounds of each count, their product
    // may still be more than any plugin needs, and creation would take for ever.
    if (uint64_t(EffectProgramCount()) * uint64_t(EffectParamCount()) <= MaxSnapshotValues)
      SnapshotEveryProgram();
    else
      Log(L"Too many programs and parameters to keep every program's values", 1);
  }
  return true;
}

// Clears UnderConstruction and FCreating first, which lets Idle and UpdateDisplay do their work
// again. A redraw asked for during creation is waiting in FUpdatePending and is done by a later
// Idle.
void TVSTPlugin::FinishCreate() {
  Log(L"reached finally");
  UnderConstruction = nullptr;
  FCreating = false;
  if (FOpened && FEffect && (FEffect->flags & effFlagsHasEditor))
    AddEditor(new TVSTPluginEditor(this));
  UpdateInfo();
  if (FOpened) {
    if (FIsShell)
      EnumShellPlugins();
    FVendorName = ReadText(effGetVendorString, 0);
    // Comes last because the derived id is built from FUniqueId and FDisplayName, which Open has
    // settled.
    MakeId16();
  }
  Log(L"Finished (Create)");
}

TVSTPlugin::~TVSTPlugin() {
  Log(L"TVSTPlugin.Destroy");
  // The editors go while the plugin can still close them.
  CloseAllEditors();
  for (TBaseAudioPluginEditor* editor : FEditors)
    delete editor;
  FEditors.clear();
  // From here the plugin's callbacks get 0, so nothing it asks for during deactivation or effClose
  // reaches the deleted editors or the host.
  FClosing = true;
  FSnapshot = {};
  FProgramSnapshots.clear();
  if (FEffect) {
    if (GetActive())
      SetActive(false);
    Dispatch(effClose);
    // Cleared only after effClose, as Dispatch does nothing without it.
    FEffect = nullptr;
  }
  RemoveApiHooks();
  ReleaseLibrary();
  Log(L"Finished (VSTPlugin.Destroy)");
}

void TVSTPlugin::ReleaseLibrary() {
  // A plugin that faulted keeps its library: unloading would run its code once more
  // (its DLL detach, its static destructors), and what it left behind (threads,
  // timers, window classes) may still call into it.
  if (FModule && !FFailed)
    FreeLibrary(FModule);
  // Open releases the library when opening fails, and the destructor calls this again; with the
  // handle cleared the second call does nothing.
  FModule = nullptr;
}

VstEntryProc TVSTPlugin::GetEntryPoint(HMODULE Module) { return FindVstEntryPoint(Module); }

void TVSTPlugin::LogDamagedCounts(const AEffect& Effect) {
  Log(Format(L"The plugin reports %d inputs, %d outputs, %d parameters and %d programs; it is taken for damaged",
             Effect.numInputs, Effect.numOutputs, Effect.numParams, Effect.numPrograms),
      2);
}

// ---------------------------------------------------------------------------
// The plugin's calls to the host

VstIntPtr TVSTPlugin::HostCallback(VstInt32 Opcode, VstInt32 Index, VstIntPtr Value, void* Ptr,
                                   float Opt) {
  // Calls from the entry function come before FEffect is set and get 0; so do those made while the
  // plugin is being closed.
  if (FClosing || !FEffect)
    return 0;
  switch (Opcode) {
    case audioMasterAutomate:
      if (Index >= 0 && Index < FEffect->numParams && CanAutomate(Index))
        ParamValueChanged(Index, Opt);
      return 0;
    case audioMasterIdle:
      HostIdle();
      // Not again from inside the plugin's own idle call: that would recurse for ever.
      if (!FCreating && !FInIdle)
        Idle();
      // Remembered, so that later Idle calls send effIdle. It is set after the Idle above, so the
      // first such request does not by itself send effIdle from inside this callback.
      FPluginAsksIdle = true;
      return 0;
    case audioMasterPinConnected:
      // The answer is the reverse of a truth value: 0 means connected, 1 not connected. Value 0
      // asks about an input, any other value about an output.
      return IsPinConnected(Index, Value == 0) ? 0 : 1;
    case audioMasterWantMidi:
      // Kept apart from FWantsMidi because UpdateInfo works FWantsMidi out again from effCanDo;
      // this flag keeps the wish from being lost there.
      FMidiWanted = true;
      FWantsMidi = true;
      return 0;
    case audioMasterGetTime:
      // Value holds the flags of the fields that the plugin asks for. The pointer returned is to a
      // member, so it outlives the call, and the next request overwrites what it points to.
      FillTimeInfo(Value);
      if (Ptr)
        std::memcpy(Ptr, &FTimeInfo, sizeof FTimeInfo);
      return reinterpret_cast<VstIntPtr>(&FTimeInfo);
    case audioMasterProcessEvents: {
      const VstEvents* events = static_cast<const VstEvents*>(Ptr);
      if (!events)
        return 0;
      // The count is the plugin's: a negative one sends nothing, and a huge one stops at the
      // bound. Empty slots are passed over.
      const VstInt32 count = Bounded(events->numEvents, MaxPluginEvents);
      for (VstInt32 i = 0; i < count; ++i) {
        const VstEvent* e = events->events[i];
        if (!e)
          continue;
        if (e->type == kVstMidiType) {
          const auto* m = reinterpret_cast<const VstMidiEvent*>(e);
          // Packs the status byte lowest: the bytes 90, 3C, 64 (hexadecimal) become 0x643C90. The
          // casts to uint8_t matter where char is signed, as 0x90 would otherwise widen to
          // 0xFFFFFF90 and overwrite the two data bytes.
          const uint32_t msg = uint8_t(m->midiData[0]) | (uint32_t(uint8_t(m->midiData[1])) << 8) |
                               (uint32_t(uint8_t(m->midiData[2])) << 16);
          MidiOut(msg, true);
        } else if (e->type == kVstSysExType) {
          const auto* s = reinterpret_cast<const VstMidiSysexEvent*>(e);
          if (s->dumpBytes > 0 && s->sysexDump)
            SysExOut(0, s->dumpBytes, s->sysexDump);
        }
      }
      return 0;
    }
    case audioMasterTempoAt:
      // The interface wants the tempo times 10000: 120.5 beats per minute gives 1205000. The
      // current tempo is given whatever position the plugin asked about.
      return static_cast<VstIntPtr>(std::lround(GetTempo() * 10000.0));
    case audioMasterGetNumAutomatableParameters:
      return 2560;
    case audioMasterIOChanged:
      // Must come before UpdateInfo, which stores the new delay in FReportedLatency itself. In the
      // other order CheckLatency would find no difference, and the host would not be told of a new
      // latency.
      CheckLatency();
      UpdateInfo();
      NotifyIOChanged();
      return 1;
    case audioMasterNeedIdle:
      // Set before Idle, so that the Idle below already sends effIdle; inside a running Idle it
      // takes effect at the next one.
      FPluginAsksIdle = true;
      if (!FCreating && !FInIdle)
        Idle();
      return 0;
    case audioMasterSizeWindow:
      SizeEditors(Index, Value);
      return 1;
    case audioMasterGetSampleRate:
      return GetSampleRate();
    case audioMasterGetBlockSize:
      return GetBlockSize();
    case audioMasterGetInputLatency:
      return GetInputLatency();
    case audioMasterGetOutputLatency:
      return GetOutputLatency();
    case audioMasterWillReplaceOrAccumulate:
      // 1 stands for replacing, 2 for accumulating. Process and ProcessNative set FReplacing
      // before each block, so an answer given during processing fits the entry that is running.
      return FReplacing ? 1 : 2;
    case audioMasterGetCurrentProcessLevel:
      return (GetProcessMode() & (2 | 16)) ? kVstProcessLevelOffline : 0;
    case audioMasterGetAutomationState:
      return kVstAutomationReadWrite;
    case audioMasterVendorSpecific:
      if (Index == QueryVendorId && Value == 256 && Ptr) {
        const int32_t* header = static_cast<const int32_t*>(Ptr);
        // Bounded before it enters the size. The record is five words of 4 bytes and 32 bytes for
        // each item: a count of 3 makes 20 + 96 = 116 bytes, and the largest accepted count
        // 131092. The host gets a copy, not the plugin's own memory.
        const int32_t count = header[4];
        if (count < 0 || count > MaxVendorItems)
          return 0;
        const size_t size = 5 * sizeof(int32_t) + size_t(count) * 32;
        std::vector<uint8_t> copy(static_cast<const uint8_t*>(Ptr), static_cast<const uint8_t*>(Ptr) + size);
        FHost->OnVendorData(copy.data(), copy.size());
      }
      return 0;
    case audioMasterGetLanguage:
      return kVstLangEnglish;
    case audioMasterGetDirectory:
      return reinterpret_cast<VstIntPtr>(FDirectory);
    default:
      return 0;
  }
}

// A new latency of the plugin is passed on once, and is the plugin's latency by then:
// the host reads it when it is told.
void TVSTPlugin::CheckLatency() {
  if (FEffect->initialDelay != FReportedLatency) {
    FReportedLatency = FEffect->initialDelay;
    FLatency = FReportedLatency;
    NotifyLatencyChanged(false);
  }
}

void TVSTPlugin::UpdateDisplay() {
  // A redraw would call the plugin again from inside its own call, or before it is complete, so it
  // is only noted. Idle does it later, and if that Idle was itself started from a plugin call,
  // FInCall is still above 0 and the request goes on waiting.
  if (FInCall > 0 || FCreating) {
    FUpdatePending = true;
    return;
  }
  FUpdatePending = false;
  // Goes over a copy of the list, so that a change to FEditors during a refresh does not upset the
  // loop.
  if (FHasEditor && GetProperties(ppRefreshEditors))
    for (TBaseAudioPluginEditor* editor : std::vector(FEditors)) {
      if (!editor->GetOpen())
        continue;
      editor->RefreshEditor();
      EditorChanged(true);
    }
  if (GetProperties(ppRefreshProgramNames))
    ReadProgramNames();
  CheckLatency();
  UpdateHost(uhProgramCount | uhRedraw | uhProgramNames, true);
}

// Starts from an empty record and sets a valid flag only for a field it has filled, because the
// plugin tells from the flags which fields it may read.
void TVSTPlugin::FillTimeInfo(VstIntPtr Request) {
  VstTimeInfo& t = FTimeInfo;
  t = {};
  t.samplePos = GetSongPosition();
  t.sampleRate = GetSampleRate();
  if (GetPlaying())
    t.flags |= kVstTransportPlaying | kVstTransportCycleActive;
  // Reported once: clearing it means that the next request carries the changed flag only after
  // another jump.
  if (GetPositionChanged()) {
    t.flags |= kVstTransportChanged;
    ClearPositionChanged();
  }
  t.flags |= kVstAutomationWriting | kVstAutomationReading;

  // Loop positions need both the plugin's request and the ppSendLoop property.
  const bool cycle = (Request & kVstCyclePosValid) && GetProperties(ppSendLoop);
  TAudioTimeInfo answer{};
  // The host is asked only for what the request needs. Bars need the ppq position as well, since
  // the bar start is worked out from it, and the clock needs the tempo in the answer. Nanoseconds,
  // tempo and time signature are filled without asking it.
  if (Request & (kVstPpqPosValid | kVstBarsValid | kVstClockValid) || cycle) {
    int32_t what = 0;
    if (Request & (kVstPpqPosValid | kVstBarsValid) || cycle)
      what |= tiPpq;
    if (Request & kVstClockValid)
      what |= tiClock;
    if (cycle)
      what |= tiLoopPpq;
    FHost->GetTimeInfo(what, answer);
  }
  const TSongTiming& timing = GetTiming();
  const int32_t a = timing.StepsPerBar, b = timing.StepsPerBeat;
  if (Request & kVstNanosValid) {
    // timeGetTime counts milliseconds, so 250 ms since creation become 250000000 ns. The steps are
    // therefore no finer than a millisecond.
    t.nanoSeconds = double(timeGetTime() - FCreationTime) * 1000000.0;
    t.flags |= kVstNanosValid;
  }
  if (Request & kVstPpqPosValid) {
    t.ppqPos = answer.PpqPosition;
    t.flags |= kVstPpqPosValid;
  }
  if (Request & kVstTempoValid) {
    t.tempo = GetTempo();
    t.flags |= kVstTempoValid;
  }
  // The helper may find no bar start for this timing. The flag is then left out, and so it is
  // below when no time signature can be made.
  if ((Request & kVstBarsValid) && BarStartPosition(answer.PpqPosition, a, t.barStartPos))
    t.flags |= kVstBarsValid;
  if (cycle) {
    t.cycleStartPos = answer.LoopStartPpq;
    t.cycleEndPos = answer.LoopEndPpq;
    t.flags |= kVstCyclePosValid;
  }
  if ((Request & kVstTimeSigValid) && TimeSignatureOf(a, b, t.timeSigNumerator, t.timeSigDenominator))
    t.flags |= kVstTimeSigValid;
  if (Request & kVstClockValid) {
    t.samplesToNextClock = SamplesToNextClock(GetSampleRate(), answer.Bpm, GetSongPosition());
    t.flags |= kVstClockValid;
  }
}

// ---------------------------------------------------------------------------
// Processing and events

void TVSTPlugin::AddMidiEvent(int32_t, uint32_t Message, int32_t FrameOffset) {
  // Dropped here and not queued, so that events do not pile up for a plugin that takes none.
  if (!FWantsMidi)
    return;
  VstMidiEvent e{};
  e.type = kVstMidiType;
  // The size without the type and byteSize fields themselves: the whole record is 32 bytes, and 32
  // - 8 = 24.
  e.byteSize = 24;
  e.deltaFrames = FrameOffset;
  // Unpacks the lowest byte first, the same layout that audioMasterProcessEvents packs: 0x643C90
  // gives 90, 3C, 64.
  e.midiData[0] = char(Message & 0xFF);
  e.midiData[1] = char((Message >> 8) & 0xFF);
  e.midiData[2] = char((Message >> 16) & 0xFF);
  std::lock_guard<std::mutex> lock(FEventLock);
  FEventQueue.push_back(e);
}

// Takes the queue by a swap, so the lock is held only for a moment and a thread that adds events
// does not wait for the plugin.
void TVSTPlugin::SendEvents() {
  {
    // Events queued while this block is processed wait for the next one.
    std::lock_guard<std::mutex> lock(FEventLock);
    FSentEvents.swap(FEventQueue);
    // After the swap the queue holds the events of the block before; without this they would be
    // sent again. Both vectors keep their memory and are used in turn.
    FEventQueue.clear();
  }
  if (FSentEvents.empty() || !FWantsMidi)
    return;
  // The record is declared with a short array of pointers, so room for the real number is made by
  // hand: the offset of the array and one pointer for each event. In a 64-bit build 10 events take
  // 16 + 80 = 96 bytes. The block grows when needed and is not shrunk here.
  const size_t header = offsetof(VstEvents, events);
  const size_t need = header + FSentEvents.size() * sizeof(VstEvent*);
  if (FEventsBlock.size() < need)
    FEventsBlock.resize(need);
  auto* block = reinterpret_cast<VstEvents*>(FEventsBlock.data());
  block->numEvents = static_cast<VstInt32>(FSentEvents.size());
  block->reserved = 0;
  VstEvent** slots = reinterpret_cast<VstEvent**>(FEventsBlock.data() + header);
  // The slots point into FSentEvents, which stays unchanged until the next SendEvents. The events
  // are therefore still there while the plugin processes the block.
  for (size_t i = 0; i < FSentEvents.size(); ++i)
    slots[i] = reinterpret_cast<VstEvent*>(&FSentEvents[i]);
  Dispatch(effProcessEvents, 0, 0, block);
}

void TVSTPlugin::ProcessWith(AEffectProcessProc Proc, float** Inputs, float** Outputs, int32_t Frames) {
  AEffect* effect = FEffect;
  if (!effect || !Proc)
    return;
  // Events go directly before their block, because their frame offsets count from its start.
  SendEvents();
  // CallPlugin also answers false for a plugin that failed earlier, so the host is told at the
  // faulting block and again at each later one.
  if (!CallPlugin(L"processing", [&] { Proc(effect, Inputs, Outputs, Frames); }))
    FHost->OnProcessingDisabled(0);
}

void TVSTPlugin::ProcessNative(double** Inputs, double** Outputs, int32_t Frames) {
  AEffect* effect = FEffect;
  if (!effect || !(effect->flags & FlagNativeProcessing) || Frames <= 0)
    return;
  // Both ways below use a replacing entry, so audioMasterWillReplaceOrAccumulate must answer with
  // replacing while the block runs.
  FReplacing = true;
  if ((effect->flags & effFlagsCanDoubleReplacing) && effect->processDoubleReplacing) {
    SendEvents();
    if (!CallPlugin(L"processing", [&] { effect->processDoubleReplacing(effect, Inputs, Outputs, Frames); }))
      FHost->OnProcessingDisabled(0);
    return;
  }
  // Its float entry gets float buffers: the double samples are narrowed on the way
  // in and widened on the way out. The buffers grow only for a longer block.
  const size_t ins = FInputPins.size(), outs = FOutputPins.size(), n = size_t(Frames);
  // One run of samples for each channel, inputs first: 2 inputs, 2 outputs and 512 frames need
  // 2048 floats, and the outputs start at 2 * 512 = 1024. The channel pointers are set afresh each
  // time, as the memory may have moved and the frame count may differ.
  if (FNativeBlock.size() < (ins + outs) * n)
    FNativeBlock.resize((ins + outs) * n);
  FNativeChannels.resize(ins + outs);
  for (size_t c = 0; c < ins + outs; ++c)
    FNativeChannels[c] = FNativeBlock.data() + c * n;
  // An input that the host does not supply is given to the plugin as silence.
  for (size_t c = 0; c < ins; ++c)
    for (size_t f = 0; f < n; ++f)
      FNativeChannels[c][f] = Inputs && Inputs[c] ? float(Inputs[c][f]) : 0.0f;
  // Zeroed so that a channel the plugin leaves alone, or does not reach because of a fault, gives
  // silence and not the block before.
  for (size_t c = ins; c < ins + outs; ++c)
    std::fill_n(FNativeChannels[c], n, 0.0f);
  ProcessWith(effect->processReplacing, FNativeChannels.data(), FNativeChannels.data() + ins, Frames);
  for (size_t c = 0; c < outs; ++c)
    if (Outputs && Outputs[c])
      for (size_t f = 0; f < n; ++f)
        Outputs[c][f] = FNativeChannels[ins + c][f];
}

void TVSTPlugin::Process(float** Inputs, float** Outputs, int32_t Frames) {
  if (!FEffect)
    return;
  // UpdateInfo sets 0x100 from the effect's flags. Without it the old process entry is used, which
  // adds to Outputs instead of overwriting them.
  FReplacing = (FCapabilities & 0x100) != 0;
  ProcessWith(FReplacing ? FEffect->processReplacing : FEffect->process, Inputs, Outputs, Frames);
}

// Switches processing off and on again, which is how a VST 2 plugin is made to clear its delays
// and voices. An inactive plugin is left as it is.
void TVSTPlugin::Reset() {
  if (GetActive()) {
    SetActive(false);
    SetActive(true);
  }
}

void TVSTPlugin::SetSampleRate(int32_t Rate) {
  TBaseAudioPlugin::SetSampleRate(Rate);
  if (!FEffect)
    return;
  // The interface lets the rate change only while processing is off, so an active plugin is
  // suspended around it. SetBlockSize does the same.
  if (GetActive())
    Dispatch(effMainsChanged, 0, 0);
  Dispatch(effSetSampleRate, 0, 0, nullptr, float(Rate));
  if (GetActive())
    Dispatch(effMainsChanged, 0, 1);
}

void TVSTPlugin::SetBlockSize(int32_t Size) {
  Log(L"SetBlockSize: " + IntToStr(Size), 0);
  TBaseAudioPlugin::SetBlockSize(Size);
  if (FEffect) {
    if (GetActive())
      Dispatch(effMainsChanged, 0, 0);
    Dispatch(effSetBlockSize, 0, Size);
    if (GetActive())
      Dispatch(effMainsChanged, 0, 1);
  }
  Log(L"Finished (SetBlockSize)", 0);
}

void TVSTPlugin::SetActive(bool Active) {
  TBaseAudioPlugin::SetActive(Active);
  Dispatch(effMainsChanged, 0, Active ? 1 : 0);
}

void TVSTPlugin::SizeEditors(VstInt32 Width, VstIntPtr Height) {
  for (TBaseAudioPluginEditor* editor : std::vector(FEditors))
    if (auto* vst = dynamic_cast<TVSTPluginEditor*>(editor))
      vst->SizeWindow(Width, Height);
  EditorChanged(false);
}

bool TVSTPlugin::ReadEditorRect(int32_t& Width, int32_t& Height) {
  Width = Height = 0;
  AEffect* effect = FEffect;
  if (!effect)
    return false;
  ERect* rect = nullptr;
  bool given = false;
  // The rectangle is the plugin's memory: it is read inside the guard as well.
  CallPlugin(L"effEditGetRect", [&] {
    effect->dispatcher(effect, effEditGetRect, 0, 0, &rect, 0);
    if (rect) {
      Width = EditorSide(rect->left, rect->right);
      Height = EditorSide(rect->top, rect->bottom);
      given = true;
    }
  });
  // A fault may come after the width was read and before the height; both go back to 0, so that no
  // half-read size is used.
  if (FFailed)
    Width = Height = 0;
  return given && !FFailed;
}

void TVSTPlugin::Idle() {
  // Stops audioMasterIdle and audioMasterNeedIdle, which plugins call from effIdle or effEditIdle,
  // from starting another Idle inside this one.
  FInIdle = true;
  for (TBaseAudioPluginEditor* editor : std::vector(FEditors))
    if (auto* vst = dynamic_cast<TVSTPluginEditor*>(editor))
      vst->EditorIdle();
  // FIdleRequested is used up by one effIdle, while FPluginAsksIdle is left set. When the latter
  // is set, the exchange is not reached and the single request stays for later.
  if (FPluginAsksIdle || std::exchange(FIdleRequested, false))
    Dispatch(effIdle);
  FInIdle = false;
  // Does the redraw that UpdateDisplay put off. FInIdle is already cleared, so a plugin that asks
  // for idle time during the redraw is heard.
  if (FUpdatePending && FEffect && !FClosing)
    UpdateDisplay();
}

// ---------------------------------------------------------------------------
// Parameters, programs and snapshots

String TVSTPlugin::GetParamName(int32_t Index) { return AnsiToString(ReadText(effGetParamName, Index)); }

String TVSTPlugin::GetParamDisplay(int32_t Index, bool) {
  return AnsiToString(ReadText(effGetParamDisplay, Index));
}

String TVSTPlugin::GetParamLabel(int32_t Index) { return AnsiToString(ReadText(effGetParamLabel, Index)); }

float TVSTPlugin::GetParamValue(int32_t Index) {
  float value = 0;
  AEffect* effect = FEffect;
  // The index is checked against the plugin's own count, since many plugins use it on an array
  // unchecked. One outside gives 0.
  if (effect && Index >= 0 && Index < effect->numParams)
    CallPlugin(L"getParameter", [&] { value = effect->getParameter(effect, Index); });
  return value;
}

void TVSTPlugin::SetParamValue(int32_t Index, float Value, bool Notify, bool FromPlugin) {
  AEffect* effect = FEffect;
  // The plugin has the new value before the base class does its part, so a value read back after a
  // notification is the new one.
  if (effect && Index >= 0 && Index < effect->numParams)
    CallPlugin(L"setParameter", [&] { effect->setParameter(effect, Index, Value); });
  TBaseAudioPlugin::SetParamValue(Index, Value, Notify, FromPlugin);
}

int32_t TVSTPlugin::GetCurrentProgram() { return static_cast<int32_t>(Dispatch(effGetProgram)); }

// Tries three sources in turn: the indexed query, the plain query when Index is the current
// program, and the names kept at loading for older plugins. When none has it the name is empty.
String TVSTPlugin::GetProgramName(int32_t Index, bool) {
  if (!FEffect)
    return L"";
  TTextBuffer buffer;
  if (Dispatch(effGetProgramNameIndexed, Index, -1, buffer.Data()) == 0) {
    // Without the indexed query: the current program's name, when it is that one.
    if (Index != GetCurrentProgram()) {
      if (Index >= 0 && size_t(Index) < FKeptProgramNames.size())
        return AnsiToString(FKeptProgramNames[Index]);
      return L"";
    }
    buffer.Clear();
    Dispatch(effGetProgramName, 0, 0, buffer.Data());
  }
  return AnsiToString(buffer.Text(effGetProgramName));
}

// Refreshes the names that are already kept and adds none, so the list keeps its length when the
// plugin raises its program count.
void TVSTPlugin::ReadProgramNames() {
  if (!FEffect)
    return;
  const int32_t programs = EffectProgramCount();
  for (int32_t i = 0; i < programs && size_t(i) < FKeptProgramNames.size(); ++i)
    FKeptProgramNames[i] = StringToAnsi(GetProgramName(i, false));
}

// Selecting the current program again can make a plugin reload it and lose edits, so that is
// skipped. When every program's values are kept the selection is sent regardless.
void TVSTPlugin::SelectProgram(int32_t Index) {
  if (Index == GetCurrentProgram() && FProgramSnapshots.empty())
    return;
  Dispatch(effSetProgram, 0, Index);
}

// effSetProgramName names the current program only, so another program is selected for the moment
// and the old one selected again afterwards.
void TVSTPlugin::SetProgramNameOf(int32_t Index, const AnsiString& Name, bool Notify) {
  const int32_t current = GetCurrentProgram();
  if (Index != current)
    SelectProgram(Index);
  TTextBuffer buffer;
  // At most 63 characters go into a zeroed buffer of 8192, so the name is closed by a zero however
  // long it was.
  std::memcpy(buffer.Data(), Name.data(), std::min(Name.size(), ProgramNameLength));
  Dispatch(effSetProgramName, 0, 0, buffer.Data());
  Dispatch(effGetProgramName, 0, 0, buffer.Data());
  if (Index != current)
    SelectProgram(current);
  if (Notify)
    UpdateHost(uhProgramCount, true);
}

void TVSTPlugin::SetProgramName(int32_t Index, String& Name, bool Notify) {
  SetProgramNameOf(Index, StringToAnsi(Name), Notify);
}

// Index 0 asks for the whole bank, 1 for the current program. The memory belongs to the plugin, so
// its bytes are copied at once. An empty result stands for a refusal, a size beyond FxMaxFileSize
// and a fault alike.
std::vector<uint8_t> TVSTPlugin::GetChunk(VstInt32 Index) {
  void* data = nullptr;
  const VstIntPtr size = Dispatch(effGetChunk, Index, 0, &data);
  std::vector<uint8_t> bytes;
  if (size <= 0 || !data)
    return bytes;
  if (size_t(size) > FxMaxFileSize) {
    Log(L"effGetChunk: a chunk of " + IntToStr(size) + L" bytes is refused", 2);
    return bytes;
  }
  // The size is the plugin's word: a wrong one faults in the copy, inside the guard.
  bytes.resize(size_t(size));
  if (!CallPlugin(L"effGetChunk", [&] { std::memcpy(bytes.data(), data, bytes.size()); }))
    bytes.clear();
  return bytes;
}

// Keeps either the program's chunk or all its parameter values, never both. Valid stays false when
// the plugin gave no chunk or has no parameters, and RestoreSnapshot and SetProgram then leave the
// snapshot alone.
void TVSTPlugin::TakeProgramSnapshot(TVSTProgramSnapshot& Snapshot) {
  Snapshot = {};
  if (!FEffect)
    return;
  if (FHasChunks) {
    Snapshot.Chunk = GetChunk(1);
    Snapshot.Valid = !Snapshot.Chunk.empty();
  } else {
    const int32_t params = EffectParamCount();
    Snapshot.Values.resize(size_t(params));
    for (int32_t i = 0; i < params; ++i)
      Snapshot.Values[size_t(i)] = GetParamValue(i);
    Snapshot.Valid = params > 0;
  }
  Snapshot.Program = GetCurrentProgram();
  Snapshot.Name = StringToAnsi(GetProgramName(Snapshot.Program, false));
}

// Writes into whichever program is current, so a caller that means Snapshot.Program selects it
// first, as SetProgram does.
void TVSTPlugin::RestoreProgramSnapshot(const TVSTProgramSnapshot& Snapshot) {
  if (!FEffect)
    return;
  if (FHasChunks) {
    std::vector<uint8_t> chunk = Snapshot.Chunk;  // the plugin may keep or change it
    Dispatch(effSetChunk, 1, static_cast<VstIntPtr>(chunk.size()), chunk.data());
  } else {
    for (size_t i = 0; i < Snapshot.Values.size(); ++i)
      SetParamValue(static_cast<int32_t>(i), Snapshot.Values[i], true, false);
  }
  SetProgramNameOf(GetCurrentProgram(), Snapshot.Name, true);
}

void TVSTPlugin::SnapshotState() { TakeProgramSnapshot(FSnapshot); }

void TVSTPlugin::RestoreSnapshot() {
  if (FSnapshot.Valid)
    RestoreProgramSnapshot(FSnapshot);
}

// getParameter reads the current program only, so each program is selected in turn, and the one
// that was current is selected again at the end.
void TVSTPlugin::SnapshotEveryProgram() {
  const int32_t current = GetCurrentProgram();
  const int32_t programs = EffectProgramCount();
  FProgramSnapshots.assign(size_t(programs), {});
  for (int32_t i = 0; i < programs; ++i) {
    Dispatch(effSetProgram, 0, i);
    TakeProgramSnapshot(FProgramSnapshots[i]);
  }
  Dispatch(effSetProgram, 0, current);
}

// Leaving an edited program 3 for 5 without ppWrapperPrograms runs so: 3 is selected, its snapshot
// is written back, 5 is selected, and a snapshot of 5 replaces the old one. With ppWrapperPrograms
// set, the values kept for the new program are written into it instead, where there are any.
void TVSTPlugin::SetProgram(int32_t Index) {
  if (!FEffect)
    return;
  if (!GetProperties(ppWrapperPrograms) && FSnapshot.Valid) {
    // Edits of the program being left are undone.
    SelectProgram(FSnapshot.Program);
    RestoreProgramSnapshot(FSnapshot);
  } else if (Index >= 0 && size_t(Index) < FProgramSnapshots.size()) {
    SelectProgram(Index);
    RestoreProgramSnapshot(FProgramSnapshots[Index]);
  }
  SelectProgram(Index);
  if (!GetProperties(ppWrapperPrograms))
    TakeProgramSnapshot(FSnapshot);
  UpdateHost(uhProgramCount, true);
}

// ---------------------------------------------------------------------------
// Information

void TVSTPlugin::SetPinCounts(int32_t Inputs, int32_t Outputs) {
  SetPins(std::vector<TPinRecord>(std::max(Inputs, 0), TPinRecord{1, true}),
          std::vector<TPinRecord>(std::max(Outputs, 0), TPinRecord{1, true}));
}

void TVSTPlugin::UpdateInfo() {
  FCapabilities = 0;
  TBaseAudioPlugin::UpdateInfo();
  if (!FOpened || !FEffect)
    return;
  const AEffect& e = *FEffect;
  // The rest still runs on clamped counts, so the pins and loops of the host stay within the
  // bounds, while FFailed stops further calls to the plugin.
  if (!CountsInBounds(e) && !FFailed) {  // raised past the bounds after loading
    LogDamagedCounts(e);
    FFailed = true;
  }
  FParamCount = EffectParamCount();
  SetPinCounts(Bounded(e.numInputs, MaxChannels), Bounded(e.numOutputs, MaxChannels));
  int32_t caps = 0;
  if (e.numInputs > 1)
    caps |= 128;
  if (e.numOutputs > 1)
    caps |= 64;
  FHasEditor = (e.flags & effFlagsHasEditor) != 0 || GetEditorCount() > 0;
  FIsSynth = (e.flags & effFlagsIsSynth) != 0;
  FIsEffect = !FIsSynth;
  if (e.flags & FlagNativeProcessing)
    caps |= 0x400;
  caps |= 0x200;
  if (e.flags & effFlagsCanReplacing)
    caps |= 0x100;
  FReportedLatency = e.initialDelay;
  FLatency = e.initialDelay;
  FProgramCount = EffectProgramCount();
  char canDo[] = "receiveVstMidiEvent";
  // Only a negative answer is a refusal. Many plugins answer 0, "don't know", and they get MIDI
  // too, as do those that asked for it with audioMasterWantMidi.
  FWantsMidi = Dispatch(effCanDo, 0, 0, canDo) >= 0 || FMidiWanted;
  FCapabilities = caps | 0x22381D;
}

String TVSTPlugin::GetCategory() {
  return VstCategoryName(Dispatch(effGetPlugCategory), FIsSynth);
}

int32_t TVSTPlugin::GetUniqueId() { return FUniqueId; }

void TVSTPlugin::SetVendorOption(int32_t Value) {
  int32_t value = Value;
  Dispatch(effVendorSpecific, VendorOptionIndex, 7, &value);
}

void TVSTPlugin::EnumShellPlugins() {
  // The plugin itself keeps the place in its list from call to call, so the list is walked once
  // and kept.
  if (!FEffect || !FShellPlugins.Items.empty())
    return;
  for (int i = 0; i < MaxShellPlugins; ++i) {
    TTextBuffer name;
    const VstIntPtr id = Dispatch(effShellGetNextPlugin, 0, 0, name.Data());
    const AnsiString text = name.Text(effShellGetNextPlugin);
    // An id of 0 ends the list, and so does an empty name.
    if (id == 0 || text.empty())
      return;
    FShellPlugins.Items.push_back({AnsiToString(text), FInfo.Kind, static_cast<int32_t>(id), TGUID{}});
  }
  Log(L"EnumShellPlugins: the list is cut off after " + IntToStr(MaxShellPlugins) + L" entries", 1);
}

// Uses the plugin's own 16 bytes when it answers the query with anything but 0, else an MD5 hash
// of a text made from its id and name. If the hash cannot be made, FId keeps what it had.
void TVSTPlugin::MakeId16() {
  uint8_t id[16] = {};
  if (Dispatch(effVendorSpecific, FuidIndex, FuidValue, id) != 0) {
    std::memcpy(&FId, id, sizeof FId);
    return;
  }
  const AnsiString name = StringToAnsi(FDisplayName);
  // The text has 32 hexadecimal digits: 6 fixed ones, 8 of the id and 2 for each of the first 9
  // characters of the name. Id 0x41424344 and name "Ab" give 565354, 41424344, 4162 and 14 zeros.
  // Any change to this format gives the same plugin another id.
  AnsiString text = Format("%.06x%.08x", 0x565354, FUniqueId);
  for (size_t i = 0; i < 9; ++i)
    text += Format("%02x", i < name.size() ? int(uint8_t(name[i])) : 0);
  HCRYPTPROV prov = 0;
  HCRYPTHASH hash = 0;
  DWORD size = sizeof id;
  // CRYPT_VERIFYCONTEXT opens the provider without a stored key container, which is enough for
  // hashing.
  if (CryptAcquireContextW(&prov, nullptr, nullptr, PROV_RSA_FULL, CRYPT_VERIFYCONTEXT)) {
    if (CryptCreateHash(prov, CALG_MD5, 0, 0, &hash)) {
      if (CryptHashData(hash, reinterpret_cast<const BYTE*>(text.data()), DWORD(text.size()), 0) &&
          CryptGetHashParam(hash, HP_HASHVAL, id, &size, 0))
        std::memcpy(&FId, id, sizeof FId);
      CryptDestroyHash(hash);
    }
    CryptReleaseContext(prov, 0);
  }
}

// ---------------------------------------------------------------------------
// fxp / fxb

void TVSTPlugin::UpdateUniqueId() {
  // A plugin may change its id after loading. An id of 0 is ignored, so a known id is not lost.
  if (FEffect && FEffect->uniqueID != 0 && FEffect->uniqueID != FUniqueId)
    FUniqueId = FEffect->uniqueID;
}

bool TVSTPlugin::SaveCubasePreset(TStream* Stream, bool SingleProgram) {
  Log(L"SaveCubasePreset");
  UpdateUniqueId();
  Log(L"uniqueid=" + AnsiToString(IntToTag(FUniqueId)));
  if (!FEffect || !Stream)
    return false;
  const int32_t version = FEffect->version;
  // Index is used for the name only. The values are read from the current program, so the caller
  // must have that program selected.
  auto program = [&](int32_t index) {
    std::vector<float> values;
    for (int32_t i = 0; i < FParamCount; ++i)
      values.push_back(GetParamValue(i));
    return MakeFxProgram(FUniqueId, version, StringToAnsi(GetProgramName(index, false)), values);
  };
  TFxChunkList list;
  const int32_t current = GetCurrentProgram();
  if (SingleProgram && FHasChunks) {
    list.push_back(MakeFxProgramChunk(FUniqueId, version, StringToAnsi(GetProgramName(current, false)),
                                      GetChunk(1)));
  } else if (SingleProgram) {
    list.push_back(program(current));
  } else if (FHasChunks) {
    list.push_back(MakeFxBankChunk(FUniqueId, version, EffectProgramCount(), GetChunk(0)));
  } else if (uint64_t(EffectProgramCount()) * (56 + 4 * uint64_t(FParamCount)) > FxMaxFileSize) {
    // The estimate is 56 bytes of header and 4 for each value in every program: 128 programs of
    // 100 parameters make 128 * 456 = 58368 bytes.
    Log(L"SaveCubasePreset: a bank of this many programs and parameters is larger than any preset file", 2);
    return false;
  } else {
    TFxChunkList programs;
    for (int32_t p = 0, count = EffectProgramCount(); p < count; ++p) {
      SelectProgram(p);
      programs.push_back(program(p));
    }
    SelectProgram(current);
    // The bank's header comes first and its programs follow in order. LoadCubasePreset relies on
    // this when it takes record k for program k - 1.
    list.push_back(MakeFxBankHeader(FUniqueId, version, programs));
    list.insert(list.end(), programs.begin(), programs.end());
  }
  std::vector<uint8_t> bytes;
  SaveBankOrPreset(bytes, list, true);
  for (size_t done = 0; done < bytes.size();) {
    // WriteBuffer takes a 32-bit count, so the bytes go out in pieces of at most 1 GiB.
    const int32_t piece = static_cast<int32_t>(std::min<size_t>(bytes.size() - done, 1 << 30));
    Stream->WriteBuffer(bytes.data() + done, piece);
    done += size_t(piece);
  }
  Log(L"Finished (SaveCubasePreset)");
  return true;
}

bool TVSTPlugin::LoadCubasePreset(TStream* Stream, bool) {
  Log(L"LoadCubasePreset");
  UpdateUniqueId();
  if (!FEffect || !Stream)
    return false;
  TFxChunkList list;
  try {
    // Reads from the stream's current position to its end. The size is checked before the memory
    // for it is taken.
    const int64_t left = Stream->GetSize() - Stream->GetPosition();
    if (left > int64_t(FxMaxFileSize))
      throw EFxbError("Preset file is too large: " + std::to_string(left) + " bytes");
    std::vector<uint8_t> bytes(size_t(std::max<int64_t>(left, 0)));
    Stream->ReadBuffer(bytes.data(), static_cast<int32_t>(bytes.size()));
    LoadBankOrPreset(bytes.data(), bytes.size(), list);
  } catch (const std::exception& e) {
    // A damaged file changes nothing; the user is told why.
    const String text = AnsiToString(e.what());
    Log(L"LoadCubasePreset: " + text, 2);
    ShowHint(L"^e" + text, false);
    return false;
  }
  if (list.empty())
    return false;
  const TFxChunkRecord& first = list[0];
  Log(AnsiToString(Format("unique=%s magic=%s", IntToTag(FUniqueId), IntToTag(first.fxMagic))));
  Log(AnsiToString(Format("id=%s", IntToTag(first.fxID))));
  // The preset must carry this plugin's id. With an id of 0 there is nothing to compare, and the
  // user decides.
  bool accept = first.fxID == FUniqueId;
  if (first.fxID == 0)
    accept = FHost->MessageBox(L"This preset has an invalid ID. Do you want to try to load it anyway?",
                                   MB_YESNO | MB_ICONQUESTION) == IDYES;
  const String notForThisPlugin = L"^eThis preset is not for this plugin";
  if (!accept) {
    ShowHint(notForThisPlugin, false);
  } else if (first.fxMagic == FxBankTag) {
    const int32_t current = GetCurrentProgram();
    // Every program of the bank: records 1 .. count, program k - 1 in record k.
    const size_t last = std::min<size_t>(size_t(std::max(first.count, 0)), list.size() - 1);
    for (size_t k = 1; k <= last; ++k) {
      const TFxChunkRecord& r = list[k];
      if (r.fxMagic != FxProgramTag)
        continue;
      const int32_t p = static_cast<int32_t>(k - 1);
      SelectProgram(p);
      SetProgramNameOf(p, FxRecordName(r), false);
      // Neither the file nor the plugin decides alone: a record of 40 values for a plugin with 32
      // parameters sets the first 32, and one of 20 leaves the last 12 as they are.
      const size_t n = std::min(r.params.size(), size_t(FParamCount));
      for (size_t j = 0; j < n; ++j)
        SetParamValue(static_cast<int32_t>(j), r.params[j], false, false);
    }
    SelectProgram(current);
  } else if (first.fxMagic == FxProgramTag) {
    SetProgramNameOf(GetCurrentProgram(), FxRecordName(first), false);
    const size_t n = std::min(first.params.size(), size_t(std::max(FEffect->numParams, 0)));
    for (size_t j = 0; j < n; ++j)
      SetParamValue(static_cast<int32_t>(j), first.params[j], false, false);
  } else if (first.fxMagic == FxProgramChunkTag || first.fxMagic == FxBankChunkTag) {
    if (!FHasChunks) {
      ShowHint(notForThisPlugin, false);
    } else {
      const bool program = first.fxMagic == FxProgramChunkTag;
      // The name is set before the chunk, so a name that the chunk itself brings has the last
      // word.
      if (program)
        SetProgramNameOf(GetCurrentProgram(), FxRecordName(first), false);
      std::vector<uint8_t> data = first.data;
      Dispatch(effSetChunk, program ? 1 : 0, static_cast<VstIntPtr>(data.size()), data.data());
    }
  }
  FreeChunkRecords(list);
  // The snapshot describes the program as it was before loading. If it were kept, the next
  // SetProgram would write the old sound over the loaded one.
  if (FSnapshot.Valid) {
    FSnapshot = {};
    if (!GetProperties(ppWrapperPrograms))
      TakeProgramSnapshot(FSnapshot);
  }
  UpdateInfo();
  UpdateHost(uhProgramCount, false);
  SelectProgram(GetCurrentProgram());
  Log(L"Finished (LoadCubasePreset)");
  return accept;
}

// ---------------------------------------------------------------------------
// State in a project

void TVSTPlugin::SaveState(TStream* Stream, int32_t Mode, int32_t) {
  // Mode 1 saves and any other mode restores. Saved are the current program's number, then either
  // the whole bank as a chunk or, without chunks, the values and name of the current program
  // alone.
  const bool save = Mode == 1;
  Log(save ? L"TVSTPlugin - SAVE" : L"TVSTPlugin - RESTORE");
  if (!FEffect || !Stream || FFailed) {
    Log(L"Finished (early)");
    return;
  }
  if (save) {
    const int32_t program = GetCurrentProgram();
    EasyChunks::WriteChunk(*Stream, scProgram, sizeof program, &program);
    if (FHasChunks) {
      const std::vector<uint8_t> bank = GetChunk(0);
      EasyChunks::WriteChunk(*Stream, scBankChunk, int64_t(bank.size()), bank.data());
    } else {
      std::vector<float> values;
      for (int32_t i = 0; i < FParamCount; ++i)
        values.push_back(GetParamValue(i));
      EasyChunks::WriteChunk(*Stream, scParams, int64_t(values.size() * sizeof(float)), values.data());
      EasyChunks::WriteStringChunk(*Stream, scProgramName, GetProgramName(program, false));
    }
    Log(L"Finished (SAVE)");
    return;
  }

  // Read whole before anything is applied: a damaged state changes nothing.
  int32_t program = -1;
  std::vector<uint8_t> bank;
  std::vector<float> values;
  String name;
  bool hasBank = false, hasValues = false, hasName = false;
  try {
    // An id that the switch does not know goes straight to SkipChunk, so a state with further
    // chunks still loads.
    while (Stream->GetPosition() < Stream->GetSize()) {
      TChunkHeader chunk{};
      EasyChunks::ReadChunkHeader(*Stream, chunk);
      switch (chunk.Id) {
        case scProgram:
          EasyChunks::ReadChunkData(*Stream, sizeof program, &program, chunk, false);
          break;
        case scBankChunk:
          // The size comes from the stream, so it is checked before the memory is taken.
          if (chunk.Size > int64_t(FxMaxFileSize))
            throw EReadError(L"plugin state too large");
          bank.resize(size_t(chunk.Size));
          EasyChunks::ReadChunkData(*Stream, chunk.Size, bank.data(), chunk, false);
          hasBank = true;
          break;
        case scParams:
          // Takes no more values than the chunk holds or the plugin has: 400 bytes are 100 values,
          // of which a plugin with 32 parameters gets 32.
          values.resize(size_t(std::min<int64_t>(chunk.Size / 4, std::max(FParamCount, 0))));
          EasyChunks::ReadChunkData(*Stream, int64_t(values.size() * 4), values.data(), chunk, false);
          hasValues = true;
          break;
        case scProgramName:
          name = EasyChunks::ReadStringChunk(*Stream, chunk.Size);
          hasName = true;
          break;
      }
      EasyChunks::SkipChunk(*Stream, chunk);
    }
  } catch (const std::exception& e) {
    Log(L"TVSTPlugin - RESTORE: the state is damaged (" + AnsiToString(e.what()) + L")", 2);
    Log(L"Finished (early)");
    return;
  }
  // Starts as -1, so a state without a program chunk selects nothing. The selection comes before
  // the values and the name, because those go into the current program.
  const bool validProgram = program >= 0 && program < FEffect->numPrograms;
  if (validProgram)
    Dispatch(effSetProgram, 0, program);
  if (hasBank && FHasChunks) {
    Dispatch(effSetChunk, 0, static_cast<VstIntPtr>(bank.size()), bank.data());
    if (validProgram)
      Dispatch(effSetProgram, 0, program);  // a bank may bring its own current program
  }
  if (hasValues && !FHasChunks)
    for (size_t j = 0; j < values.size(); ++j)
      SetParamValue(static_cast<int32_t>(j), values[j], false, false);
  if (hasName)
    SetProgramNameOf(GetCurrentProgram(), StringToAnsi(name), false);
  // Taken anew, so that a later SetProgram or RestoreSnapshot returns to the loaded state and not
  // to the one before it.
  if (!GetProperties(ppWrapperPrograms))
    TakeProgramSnapshot(FSnapshot);
  UpdateInfo();
  UpdateHost(uhProgramCount | uhProgramNames, false);
  Log(L"Finished (RESTORE)");
}

// ---------------------------------------------------------------------------
// The editor

intptr_t RestoreEditorFocus(HWND Window, TVSTPluginEditor* Editor) {
  // Acts only for the window that has the focus now, and moves the focus from that child to the
  // editor's panel. For other windows nothing happens, so it can be called for each child in turn.
  if (Window && Editor && GetFocus() == Window && Editor->GetHasOwnWindow())
    if (HWND own = Editor->GetWindowHandle())
      SetFocus(own);
  return -1;
}

namespace {
BOOL CALLBACK RestoreChildFocus(HWND Child, LPARAM Editor) {
  RestoreEditorFocus(Child, reinterpret_cast<TVSTPluginEditor*>(Editor));
  // TRUE keeps the enumeration going; the child that has the focus may come late in it.
  return TRUE;
}

// Lists direct children only. Open compares the lists from before and after effEditOpen to find
// the windows that the plugin added.
std::vector<HWND> ChildWindows(HWND Parent) {
  std::vector<HWND> children;
  for (HWND child = GetWindow(Parent, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT))
    children.push_back(child);
  return children;
}
}  // namespace

void TVSTPanel::Resize() {
  TWPControl::Resize();
  if (OnActivity)
    OnActivity();
}

TVSTPluginEditor::TVSTPluginEditor(TVSTPlugin* Plugin)
    : FPlugin(Plugin),
      FHasOwnWindow(Plugin->GetEffect() && (Plugin->GetEffect()->flags & effFlagsHasEditor)) {}

TVSTPluginEditor::~TVSTPluginEditor() {
  CloseEditor();
  // Closing takes the panel away only for an open editor; this covers a panel that was made but
  // not opened.
  DestroyPanel();
}

bool TVSTPluginEditor::Open(HWND Parent, int32_t X, int32_t Y) {
  const AEffect* effect = FPlugin->GetEffect();
  if (FOpen || !effect || !(effect->flags & effFlagsHasEditor) || FPlugin->GetFailed())
    return false;
  TBaseAudioPluginEditor::Open(Parent, X, Y);
  const std::vector<HWND> before = FPanel ? std::vector<HWND>() : ChildWindows(Parent);
  FPlugin->EditorDispatch(effEditOpen, 0, 0, FPanel ? FPanel->GetHandle() : Parent);
  FOwnWindows.clear();
  if (!FPanel) {
    // Without a panel the plugin's windows sit among the caller's: what effEditOpen
    // added is the plugin's, to be silenced should it fault.
    for (HWND child : ChildWindows(Parent))
      if (std::find(before.begin(), before.end(), child) == before.end())
        FOwnWindows.push_back(child);
  }
  // Read after effEditOpen, when the plugin has built its window and can tell its size.
  ReadSize();
  if (FPlugin->GetFailed()) {
    CheckFailed();
    return false;
  }
  if (FWidth == 0 || FHeight == 0) {
    // The plugin made its window but gives no size: it is closed again, so that the
    // next open finds the plugin as it expects (many plugins fail a second open).
    FPlugin->EditorDispatch(effEditClose);
    // After a normal close the plugin has removed its windows, so the list is dropped. After a
    // fault it is kept, because CheckFailed just below still has to silence them.
    if (!FPlugin->GetFailed())
      FOwnWindows.clear();
    CheckFailed();
    DestroyPanel();
    return false;
  }
  if (FPanel) {
    PlacePanel(X, Y);
    FPanel->Show();
  } else {
    SetPosition(X, Y);
  }
  FOpen = true;
  FPlugin->EditorDispatch(effSetEditKnobMode, 0, 2);
  // A fault in the call above makes CheckFailed clear FOpen, so the value returned tells the
  // caller that the editor is gone again.
  CheckFailed();
  return FOpen;
}

void TVSTPluginEditor::CloseEditor() {
  if (!FOpen)
    return;
  // Cleared before effEditClose, so that a callback from the plugin during closing cannot close
  // the editor twice or send it effEditIdle.
  FOpen = false;
  if (FPlugin->GetEffect())
    FPlugin->EditorDispatch(effEditClose);
  if (!FPlugin->GetFailed())
    FOwnWindows.clear();
  CheckFailed();
  DestroyPanel();
}

void TVSTPluginEditor::Show(bool Visible) {
  TBaseAudioPluginEditor::Show(Visible);
  if (FPanel)
    FPanel->SetVisible(Visible);
}

void TVSTPluginEditor::SetPosition(int32_t X, int32_t Y) {
  // With a panel the host moves the panel itself; without one the plugin is asked to move its
  // view. The size is read again after either.
  TBaseAudioPluginEditor::SetPosition(X, Y);
  if (FPanel)
    PlacePanel(X, Y);
  else
    FPlugin->EditorDispatch(effSetViewPosition, X, Y);
  ReadSize();
  CheckFailed();
}

void TVSTPluginEditor::ReadSize() { FPlugin->ReadEditorRect(FWidth, FHeight); }

HWND TVSTPluginEditor::GetWindowHandle() {
  return FPanel && FPanel->HandleAllocated() ? FPanel->GetHandle() : nullptr;
}

void TVSTPluginEditor::RefreshEditor() {
  if (FPlugin->GetProperties(ppRefreshEditors))
    EditorIdle();
}

void TVSTPluginEditor::EditorIdle() {
  if (!FOpen)
    return;
  FPlugin->EditorDispatch(effEditIdle);
  CheckFailed();
}

// Reuses an existing panel. A new one stays hidden until Open has read the plugin's size and
// placed it.
void TVSTPluginEditor::CreatePanel(HWND Parent) {
  if (!FPanel) {
    FPanel = new TVSTPanel;
    FPanel->SetVisible(false);
  }
  FPanel->SetParentWindow(Parent);
  FPanel->SetEditor(this);
  FPanel->OnActivity = [this] { Activity(); };
}

void TVSTPluginEditor::RestoreFocus(bool Flag) {
  if (!Flag || !FOpen || !FPanel || !FPanel->HandleAllocated())
    return;
  // EnumChildWindows also visits children of children, so a focused control deep inside the
  // plugin's window is found.
  EnumChildWindows(FPanel->GetHandle(), RestoreChildFocus, reinterpret_cast<LPARAM>(this));
}

void TVSTPluginEditor::SizeWindow(int64_t Width, int64_t Height) {
  // Goes through EditorSide like the plugin's own rectangle, so a size asked for and a size read
  // are treated alike. The panel keeps its position.
  FWidth = EditorSide(0, Width);
  FHeight = EditorSide(0, Height);
  if (FPanel)
    PlacePanel(FLeft, FTop);
}

void TVSTPluginEditor::PlacePanel(int32_t X, int32_t Y) {
  // SetBounds resizes the panel, which leads to Activity. The counter marks the change as the
  // host's own, so it does not ask for idle time.
  ++FResizing;
  FPanel->SetBounds(X, Y, FWidth, FHeight);
  --FResizing;
}

void TVSTPluginEditor::DestroyPanel() {
  // FPanel is emptied before anything else happens, so a call that comes back here during the
  // destruction finds no panel.
  TVSTPanel* panel = std::exchange(FPanel, nullptr);
  if (!panel)
    return;
  panel->OnActivity = nullptr;
  // Destroying a window sends messages to the windows in it, whose procedures may be the plugin's.
  // After a fault they are silenced first, so that its code does not run again.
  if (FPlugin->GetFailed() && panel->HandleAllocated())
    SilenceWindows(panel->GetHandle(), false);
  delete panel;
}

// Called after the calls into the plugin that this class makes; it does nothing while the plugin
// is well. After a fault it marks the editor closed and takes the windows down without
// effEditClose, which the plugin can no longer be given.
void TVSTPluginEditor::CheckFailed() {
  if (!FPlugin->GetFailed())
    return;
  FOpen = false;
  // The list is emptied as the loop starts, so a nested call does not treat the same windows
  // twice.
  for (HWND own : std::exchange(FOwnWindows, {})) {
    if (!IsWindow(own))
      continue;
    SilenceWindows(own, true);
    // Only the thread that made a window may destroy it; elsewhere it stays, silent.
    if (GetWindowThreadProcessId(own, nullptr) == GetCurrentThreadId())
      DestroyWindow(own);
  }
  DestroyPanel();
}

void TVSTPluginEditor::Activity() {
  // A resize that PlacePanel did not cause counts as the plugin's activity and asks for an idle
  // pass.
  if (FResizing == 0)
    FPlugin->RequestIdle();
}
