/*
 * Implements the common part of the VST 2 test plugins: an AEffect filled with static functions
 * that pass each host call on to the C++ object. The constructor fills the struct, derived classes
 * add their programs, and EntryResult makes the last changes before the host gets it. From then on
 * calls arrive through the static functions, which find their object with Of and go on to
 * Dispatch, EditorDispatch or Process, until effClose deletes the object. Options are consulted at
 * the point where they matter, so that a chosen fault, delay or false claim appears in just that
 * call. Counters and the host's early answers are kept to be queried through effVendorSpecific.
 */
#include "VxtPlug.h"

#include "VxtEditorWindow.h"

#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <stdexcept>

namespace {

// Shared by all plugins of this library and indexed by the vqEntry values. Each later entry call
// overwrites the answers of the one before.
VstIntPtr gEntryAnswers[4] = {};

// What the side file's names=long writes into every name field, and a zero.
constexpr size_t LongNameBytes = 4000;

// Leaves the FPU in a state no host would choose: rounding toward zero, 24-bit x87
// precision, flush-to-zero and denormals-are-zero in SSE.
void ChangeFpu() {
  const unsigned short cw = 0x0C7F;
  unsigned int csr = 0xFFC0;
  // Both settings belong to the calling thread and stay in force after the return; nothing here
  // puts them back.
  asm volatile("fldcw %0" : : "m"(cw));
  asm volatile("ldmxcsr %0" : : "m"(csr));
}

// The address comes through a volatile so that the compiler cannot see the fault
// coming and drop the call.
volatile int* volatile NoWhere = nullptr;

[[gnu::noinline]] void Crash() {
  *NoWhere = 1;
}

// A C++ exception that nothing in the plugin catches: a throw of this compiler, or
// what a throw of MSVC-built code raises (the exception code, non-continuable, with
// the magic number, the object and its type description).
void Throw(const TVxtOptions& options) {
  // Any value other than "msvc", including none, takes the ordinary C++ throw.
  if (options.Get("exception") != "msvc")
    throw std::runtime_error("Vxt test exception");
  static int object = 1;
  ULONG_PTR args[3] = {0x19930520, reinterpret_cast<ULONG_PTR>(&object), 0};
  RaiseException(0xE06D7363, EXCEPTION_NONCONTINUABLE, 3, args);
}

}  // namespace

// Runs while no AEffect exists yet, so each question goes to the host with a null effect.
void VxtRecordEntryAnswers(audioMasterCallback host) {
  // An array and not a literal, because the callback takes a pointer to writable memory.
  char canDo[] = "sizeWindow";
  gEntryAnswers[vqEntryVersion] = host(nullptr, audioMasterVersion, 0, 0, nullptr, 0);
  gEntryAnswers[vqEntryCurrentId] = host(nullptr, audioMasterCurrentId, 0, 0, nullptr, 0);
  gEntryAnswers[vqEntrySizeWindow] = host(nullptr, audioMasterCanDo, 0, 0, canDo, 0);
}

TVxtPlug::TVxtPlug(audioMasterCallback host, const TVxtOptions& options, const char* name,
                   VstInt32 uniqueID, int numParams, int inputs, int outputs, VstInt32 flags)
    : FOptions(options), FName(name), FHost(host) {
  FEffect.magic = kEffectMagic;
  FEffect.dispatcher = DispatcherProc;
  FEffect.process = ProcessProc;
  FEffect.processReplacing = ProcessReplacingProc;
  FEffect.setParameter = SetParameterProc;
  FEffect.getParameter = GetParameterProc;
  // This option changes the real number of parameters, and AddProgram sizes its values by it. The
  // claim_params option, in contrast, changes only the number the host is told.
  FEffect.numParams = options.GetInt("params", numParams);
  FEffect.numInputs = inputs;
  FEffect.numOutputs = outputs;
  if (options.Get("chunks") == "0")
    flags &= ~effFlagsProgramChunks;
  // Flag and function pointer are changed together, so the host sees a consistent plugin that can
  // only accumulate.
  if (options.Get("replacing") == "0") {
    flags &= ~effFlagsCanReplacing;
    FEffect.processReplacing = nullptr;
  }
  if (options.Get("native") == "float" || options.Get("native") == "double")
    flags |= VstInt32(0x80000000u);
  if (options.Get("native") == "double") {
    flags |= effFlagsCanDoubleReplacing;
    FEffect.processDoubleReplacing = ProcessDoubleProc;
  }
  if (options.Get("editor") == "none")
    flags &= ~effFlagsHasEditor;
  // Stored only now, because the options above still edit the local copy.
  FEffect.flags = flags;
  FEffect.object = this;
  FEffect.uniqueID = uniqueID;
  FEffect.version = 1100;
}

// Called once the derived constructor has added its programs, so the claims made here aren't
// overwritten by AddProgram. The returned struct is a member of this object and lives until
// effClose.
AEffect* TVxtPlug::EntryResult() {
  if (FOptions.Get("magic") == "wrong")
    FEffect.magic = VstFourCC('N', 'o', 'p', 'e');
  if (FOptions.Get("claim_at") != "open")
    ApplyClaims();
  if (FOptions.Get("throw") == "entry")
    Throw(FOptions);
  return &FEffect;
}

// Changes what the host reads, not what is stored. A plugin with one parameter that claims 100
// still keeps one value, and GetParameterProc answers 0 for index 50.
void TVxtPlug::ApplyClaims() {
  FEffect.numInputs = FOptions.GetInt("claim_inputs", FEffect.numInputs);
  FEffect.numOutputs = FOptions.GetInt("claim_outputs", FEffect.numOutputs);
  FEffect.numParams = FOptions.GetInt("claim_params", FEffect.numParams);
  FEffect.numPrograms = FOptions.GetInt("claim_programs", FEffect.numPrograms);
}

void TVxtPlug::CopyText(void* ptr, const std::string& text, size_t limit) const {
  if (!ptr)
    return;
  // Ignores both the text and the limit, and writes 4001 bytes in all.
  if (FOptions.Get("names") == "long") {
    std::memset(ptr, 'n', LongNameBytes);
    static_cast<char*>(ptr)[LongNameBytes] = 0;
    return;
  }
  // The limit counts characters without the closing zero, so up to limit + 1 bytes are written.
  const size_t n = std::min(text.size(), limit);
  std::memcpy(ptr, text.data(), n);
  static_cast<char*>(ptr)[n] = 0;
}

VstIntPtr TVxtPlug::Host(VstInt32 opcode, VstInt32 index, VstIntPtr value, void* ptr, float opt) {
  return FHost(&FEffect, opcode, index, value, ptr, opt);
}

void TVxtPlug::AddProgram(const std::string& name, std::vector<float> values) {
  // Brings the list to exactly numParams values by repeating the last one: {0.5} with three
  // parameters becomes 0.5, 0.5, 0.5. An empty list is filled with zeros.
  values.resize(FEffect.numParams, values.empty() ? 0.0f : values.back());
  FPrograms.push_back({name, std::move(values)});
  // Kept equal to the number of programs here; only a claim makes it differ later.
  FEffect.numPrograms = static_cast<VstInt32>(FPrograms.size());
}

// Meant to be called by Process at the start of a block, on the thread that processes audio. The
// faults happen before any output is written.
void TVxtPlug::ProcessFaults() {
  // Automation from the audio thread, of each listed index (which may be out of range).
  const std::string automate = FOptions.Get("automate");
  // Walks a list separated by commas, so "0,5,-1" makes three calls. Without a further comma the
  // end of the string is taken, and the step past it ends the loop.
  for (size_t at = 0; at < automate.size();) {
    const size_t comma = std::min(automate.find(',', at), automate.size());
    // Only reports the value 0.25 to the host; the stored parameter doesn't change.
    Host(audioMasterAutomate, std::atoi(automate.substr(at, comma - at).c_str()), 0, nullptr, 0.25f);
    at = comma + 1;
  }
  // The 8 skips the prefix, so "process:512" sets a delay of 512. The field changes without a call
  // to tell the host.
  if (FOptions.Get("delay").rfind("process:", 0) == 0)
    FEffect.initialDelay = std::atoi(FOptions.Get("delay").c_str() + 8);
  if (FOptions.Get("crash") == "process") {
    // Has to come before Crash, which doesn't return.
    if (FOptions.Get("window") == "fault")
      VxtBreakEditorWindows();
    Crash();
  }
  // Stands last so that the rest of the block is computed in the changed state, as the gain
  // plugin's loop is.
  if (FOptions.Get("fpu") == "change")
    ChangeFpu();
}

// A plugin without state of its own saves an empty chunk and ignores what it is given. Those with
// state override both.
std::vector<uint8_t> TVxtPlug::SaveChunk(bool) { return {}; }
void TVxtPlug::LoadChunk(bool, const uint8_t*, size_t) {}

VstIntPtr TVxtPlug::EditorDispatch(VstInt32 opcode, VstInt32 index, VstIntPtr value, void* ptr) {
  switch (opcode) {
    case effEditGetRect:
      // Otherwise the host gets the address of a member, which stays valid for the life of the
      // plugin and shows a later resize too.
      if (FOptions.Get("editor") == "norect" || !ptr)
        return 0;
      *static_cast<ERect**>(ptr) = &FEditorRect;
      return 1;
    case effEditOpen:
      ++FEditorCounts[vqEditorOpens];
      // Allows one resize request for each opening. FEditorRect isn't set back, so under "resize"
      // the editor reopens at the size it had grown to.
      FResizeAsked = false;
      // An open without a close in between replaces the earlier window instead of leaving two.
      VxtDestroyEditorWindow(static_cast<HWND>(FEditorWindow));
      FEditorWindow = VxtCreateEditorWindow(static_cast<HWND>(ptr), FOptions.Get("name", FName).c_str(),
                                            RGB(40, 70, 110), FEditorRect.right - FEditorRect.left,
                                            FEditorRect.bottom - FEditorRect.top, false);
      return FEditorWindow != nullptr;
    case effEditClose:
      ++FEditorCounts[vqEditorCloses];
      VxtDestroyEditorWindow(static_cast<HWND>(FEditorWindow));
      FEditorWindow = nullptr;
      return 1;
    case effEditIdle:
      ++FEditorCounts[vqEditorIdles];
      if (FOptions.Get("crash") == "editidle") {
        if (FOptions.Get("window") == "fault")
          VxtBreakEditorWindows();
        Crash();
      }
      if (FOptions.Get("editor") == "resize" && FEditorWindow && !FResizeAsked) {
        // Set before the host is called: if the host runs idle again while it handles the request,
        // the editor must not grow a second time.
        FResizeAsked = true;
        FEditorRect.right += 100;
        FEditorRect.bottom += 50;
        // The plugin resizes its own window first and then tells the host the new size. The host's
        // answer isn't used.
        SetWindowPos(static_cast<HWND>(FEditorWindow), nullptr, 0, 0, FEditorRect.right - FEditorRect.left,
                     FEditorRect.bottom - FEditorRect.top, SWP_NOMOVE | SWP_NOZORDER);
        Host(audioMasterSizeWindow, FEditorRect.right - FEditorRect.left, FEditorRect.bottom - FEditorRect.top);
      }
      return 0;
    case effSetViewPosition:
      // These slots hold the last value given and not a count, but share the array so that one
      // query can read them all.
      FEditorCounts[vqViewX] = index;
      FEditorCounts[vqViewY] = value;
      return 1;
    case effSetEditKnobMode:
      FEditorCounts[vqKnobMode] = value;
      return 1;
  }
  return 0;
}

VstIntPtr TVxtPlug::Dispatch(VstInt32 opcode, VstInt32 index, VstIntPtr value, void* ptr, float opt) {
  // Describes index only. effSetProgram carries its program in value and checks that on its own.
  const bool validProgram = index >= 0 && index < static_cast<int>(FPrograms.size());
  // Happens on each call except effClose, which DispatcherProc handles before it gets here.
  if (FOptions.Get("throw") == "caught") {
    try {
      Throw(FOptions);
    } catch (const std::exception&) {
    }
  }
  // Without the editor flag these opcodes go on to the switch below, whose default answers 0.
  if ((FEffect.flags & effFlagsHasEditor) &&
      (opcode == effEditGetRect || opcode == effEditOpen || opcode == effEditClose || opcode == effEditIdle ||
       opcode == effSetViewPosition || opcode == effSetEditKnobMode))
    return EditorDispatch(opcode, index, value, ptr);
  switch (opcode) {
    case effOpen:
      // The order counts when options are combined: the open is counted and the delay set before a
      // crash, a hang or a throw can end the call, while claims and the FPU change need all of
      // those to be passed.
      ++FOpenCount;
      if (FOptions.Get("delay").rfind("open:", 0) == 0)
        FEffect.initialDelay = std::atoi(FOptions.Get("delay").c_str() + 5);
      if (FOptions.Get("crash") == "open")
        Crash();
      // A plugin that never returns from its open: only its process's end stops it.
      if (FOptions.Get("hang") == "open")
        for (;;) Sleep(1000);
      if (FOptions.Get("msgbox") == "open")
        MessageBoxA(nullptr, "vxt: a box at open", "vxt", MB_OK);
      if (FOptions.Get("throw") == "open")
        Throw(FOptions);
      if (FOptions.Get("claim_at") == "open")
        ApplyClaims();
      if (FOptions.Get("fpu") == "change")
        ChangeFpu();
      return 0;
    case effSetProgram:
      // An invalid program is ignored and the current one stays, which keeps FProgram a valid
      // index.
      if (value >= 0 && value < static_cast<VstIntPtr>(FPrograms.size()))
        FProgram = static_cast<int>(value);
      return 0;
    case effGetProgram:
      return FProgram;
    case effSetProgramName:
      if (ptr)
        Current().name = std::string(static_cast<const char*>(ptr)).substr(0, kVstMaxProgNameLen);
      return 0;
    case effGetProgramName:
      CopyText(ptr, Current().name, kVstMaxProgNameLen);
      return 0;
    case effGetProgramNameIndexed:
      if (!validProgram)
        return 0;
      CopyText(ptr, FPrograms[index].name, kVstMaxProgNameLen);
      return 1;
    case effGetParamName:
      CopyText(ptr, ParamName(index), kVstMaxParamStrLen);
      return 0;
    case effGetParamLabel:
      CopyText(ptr, "dB", kVstMaxParamStrLen);
      return 0;
    case effGetParamDisplay:
      // For an index without a stored value the host's buffer is left untouched.
      if (index >= 0 && size_t(index) < Current().values.size()) {
        char text[32];
        std::snprintf(text, sizeof text, "%.3f", Param(index));
        CopyText(ptr, text, kVstMaxParamStrLen);
      }
      return 0;
    case effSetSampleRate:
      FSampleRate = opt;
      return 0;
    case effSetBlockSize:
      FBlockSize = static_cast<int>(value);
      return 0;
    case effMainsChanged:
      FMainsOn = static_cast<int>(value);
      ++FMainsChanges;
      return 0;
    case effIdle:
      ++FIdleCalls;
      // Some plugins ask the host for idle time from inside their own idle call.
      if (FOptions.Get("idle") == "reenter" && FHost)
        FHost(&FEffect, audioMasterIdle, 0, 0, nullptr, 0);
      return 1;
    case effGetChunk: {
      if (!(FEffect.flags & effFlagsProgramChunks) || !ptr)
        return 0;
      // The host gets a pointer into FChunk, not a copy, so the bytes have to outlive this call.
      // They last until the next effGetChunk or effClose. An index of 0 asks for the whole bank,
      // any other for the current program.
      FChunk = SaveChunk(index == 0);
      *static_cast<void**>(ptr) = FChunk.data();
      return static_cast<VstIntPtr>(FChunk.size());
    }
    case effSetChunk:
      // Requiring a positive size also keeps a negative one from turning into a huge size_t.
      if ((FEffect.flags & effFlagsProgramChunks) && ptr && value > 0)
        LoadChunk(index == 0, static_cast<const uint8_t*>(ptr), static_cast<size_t>(value));
      return 0;
    case effProcessEvents:
      if (ptr) {
        const VstEvents& events = *static_cast<const VstEvents*>(ptr);
        FEventsReceived += events.numEvents;
        OnEvents(events);
      }
      return 1;
    case effGetEffectName:
      CopyText(ptr, FOptions.Get("name", FName), kVstMaxEffectNameLen);  // a side file may name it
      return 1;
    case effGetVendorString:
      // The limit is 300 here so that the long name passes uncut; the host's buffer needs 301
      // bytes for it.
      CopyText(ptr, FOptions.Get("vendor") == "long" ? std::string(300, 'V') : "Vxt Labs", 300);
      return 1;
    case effGetProductString:
      CopyText(ptr, "Vxt Test Plugins", kVstMaxProductStrLen);
      return 1;
    case effGetVendorVersion:
      return 1000;
    case effGetVstVersion:
      return FOptions.GetInt("vst_version", kVstVersion);
    case effVendorSpecific:
      if (index == VxtQueryIndex) {
        switch (value) {
          case vqEntryVersion:
          case vqEntryCurrentId:
          case vqEntrySizeWindow:
            return gEntryAnswers[value];
          case vqMainsOn: return FMainsOn;
          case vqBlockSize: return FBlockSize;
          // The fraction is dropped, since the answer is an integer.
          case vqSampleRate: return static_cast<VstIntPtr>(FSampleRate);
          case vqEventsReceived: return FEventsReceived;
          case vqOpenCount: return FOpenCount;
          case vqDoubleBlocks: return FDoubleBlocks;
          case vqIdleCalls: return FIdleCalls;
          case vqMainsChanges: return FMainsChanges;
          case vqEditorWindow: return reinterpret_cast<VstIntPtr>(FEditorWindow);
          case vqEditorIdles:
          case vqViewX:
          case vqViewY:
          case vqKnobMode:
          case vqEditorOpens:
          case vqEditorCloses:
            return FEditorCounts[value];
        }
      }
      return 0;
    case effGetPlugCategory:
      return (FEffect.flags & effFlagsIsSynth) ? kPlugCategSynth : kPlugCategEffect;
    default:
      return 0;
  }
}

VstIntPtr VSTCALL TVxtPlug::DispatcherProc(AEffect* e, VstInt32 opcode, VstInt32 index, VstIntPtr value,
                                           void* ptr, float opt) {
  TVxtPlug* plug = Of(e);
  // Handled here and not in Dispatch, because the object is deleted. The AEffect is part of it, so
  // the host may not use e after this call.
  if (opcode == effClose) {
    if (plug->FEditorWindow)
      VxtDestroyEditorWindow(static_cast<HWND>(plug->FEditorWindow));
    const std::string mark = plug->FName + " mains=" + std::to_string(plug->FMainsOn);
    // Leaves a trace that can be read when the object is gone, such as "Vxt Gain mains=0" for a
    // plugin that was switched off before it closed. It is built before the delete because it
    // reads the object's members.
    SetEnvironmentVariableA(VxtClosedVariable, mark.c_str());
    delete plug;
    return 1;
  }
  return plug->Dispatch(opcode, index, value, ptr, opt);
}

void VSTCALL TVxtPlug::ProcessProc(AEffect* e, float** in, float** out, VstInt32 frames) {
  Of(e)->Process(in, out, frames, false);
}

void VSTCALL TVxtPlug::ProcessReplacingProc(AEffect* e, float** in, float** out, VstInt32 frames) {
  Of(e)->Process(in, out, frames, true);
}

// Converts a block to float, runs the ordinary Process in replacing mode and widens the result
// again, so the output has only float precision.
void VSTCALL TVxtPlug::ProcessDoubleProc(AEffect* e, double** in, double** out, VstInt32 frames) {
  // A negative frame count becomes 0 and not an enormous size for the buffers.
  const size_t n = frames > 0 ? size_t(frames) : 0;
  // Sized by the numbers in the AEffect, claims included, so the host has to pass as many channel
  // arrays as the plugin told it.
  std::vector<std::vector<float>> fin(size_t(e->numInputs), std::vector<float>(n));
  std::vector<std::vector<float>> fout(size_t(e->numOutputs), std::vector<float>(n));
  std::vector<float*> pin, pout;
  for (size_t c = 0; c < fin.size(); ++c) {
    for (size_t i = 0; i < n; ++i)
      fin[c][i] = float(in[c][i]);
    pin.push_back(fin[c].data());
  }
  for (auto& o : fout)
    pout.push_back(o.data());
  Of(e)->Process(pin.data(), pout.data(), frames, true);
  for (size_t c = 0; c < fout.size(); ++c)
    for (size_t i = 0; i < n; ++i)
      out[c][i] = fout[c][i];
  ++Of(e)->FDoubleBlocks;
}

// Bounded by the values kept, not by numParams: a side file may make the plugin claim more.
void VSTCALL TVxtPlug::SetParameterProc(AEffect* e, VstInt32 index, float value) {
  TVxtPlug* plug = Of(e);
  // The sign is tested first, since a negative index would turn into a large number when cast.
  // Writes outside the kept values are dropped.
  if (index >= 0 && size_t(index) < plug->Current().values.size())
    plug->Current().values[index] = value;
}

float VSTCALL TVxtPlug::GetParameterProc(AEffect* e, VstInt32 index) {
  TVxtPlug* plug = Of(e);
  // An index outside the kept values reads as 0, matching the write that was dropped.
  return index >= 0 && size_t(index) < plug->Current().values.size() ? plug->Param(index) : 0.0f;
}
