// The common part of our small VST 2 test plugins: the effect structure, programs of
// parameter values, the text opcodes, and the failures a side file asks for.
//
// Side file (VxtOptions.h) keys:
//   crash=open | crash=process   an access violation in effOpen or while processing
//   crash=editidle               an access violation in effEditIdle
//   window=fault                 with crash=editidle or crash=process: after the fault the
//                                editor window counts and faults on every message
//                                (VxtBreakEditorWindows)
//   fpu=change                   effOpen and processing leave other FPU control words
//   magic=wrong                  the entry returns an effect with a wrong magic
//   params=N                     N parameters instead of the plugin's own count
//   vendor=long                  effGetVendorString writes 300 characters
//   chunks=0                     no effFlagsProgramChunks (state as parameters only)
//   replacing=0                  no effFlagsCanReplacing (accumulating process only)
//   wantmidi=callback            effCanDo "receiveVstMidiEvent" says no; audioMasterWantMidi instead
//   shell=endless                a shell whose list of sub-plugins never ends
//   automate=I,J,...             processing reports parameters I, J, ... as automated (0.25)
//   idle=reenter                 effIdle calls audioMasterIdle before it returns
//   native=float | native=double flag bit 31 (the workstation's own block layout); with
//                                "double" also a double entry (effFlagsCanDoubleReplacing)
//   claim_inputs=N, claim_outputs=N, claim_params=N, claim_programs=N
//                                the effect reports these counts (keeping only its own
//                                parameters and programs); with claim_at=open from effOpen on
//   names=long                   every name, label, display and vendor/product text is
//                                4000 characters and a zero, whatever the field's length
//   throw=entry | throw=open     the entry function or effOpen throws a C++ exception that
//                                the plugin leaves unhandled; exception=msvc raises what
//                                MSVC-built code raises, else a throw of this compiler
//   throw=caught                 every dispatcher call throws and catches one inside itself
//   vst_version=N                effGetVstVersion answers N
//   delay=open:N                 initialDelay is N from effOpen on (the host is not told)
//   delay=process:N              initialDelay becomes N while processing (the host is not told)
//   editor=none                  no editor (effFlagsHasEditor clear)
//   editor=norect                effEditGetRect gives no rectangle
//   editor=resize                the first effEditIdle after each effEditOpen asks the host
//                                (audioMasterSizeWindow) for 100 more pixels across, 50 down
//   time=out                     (the gain) the first five frames of output 0 carry the host's
//                                time answer: tempo, ppqPos, cycle start and end, cycle valid
//
// The editor (gain and synth) is a child window of the window effEditOpen gives, at
// the size of the plugin's ERect; it shows the plugin's name.
#pragma once

#include <vst2/Vst2.h>

#include "VxtOptions.h"

#include <map>
#include <string>
#include <vector>

// effVendorSpecific with this index answers a test's question (value = what).
constexpr VstInt32 VxtQueryIndex = VstFourCC('V', 'x', 'T', 'q');
enum TVxtQuery : VstInt32 {
  vqEntryVersion = 1,    // audioMasterVersion answered during the entry call
  vqEntryCurrentId = 2,  // audioMasterCurrentId answered during the entry call
  vqEntrySizeWindow = 3, // audioMasterCanDo "sizeWindow" answered during the entry call
  vqMainsOn = 4,         // last effMainsChanged value
  vqBlockSize = 5,
  vqSampleRate = 6,
  vqEventsReceived = 7,  // MIDI events received in all
  vqOpenCount = 8,
  vqDoubleBlocks = 9,    // blocks processed through the double entry
  vqIdleCalls = 10,      // effIdle received
  vqMainsChanges = 11,   // effMainsChanged received
  vqEditorWindow = 12,   // the editor's window, nil while closed
  vqEditorIdles = 13,    // effEditIdle received
  vqViewX = 14,          // the last effSetViewPosition's index and value
  vqViewY = 15,
  vqKnobMode = 16,       // the last effSetEditKnobMode value
  vqEditorOpens = 17,    // effEditOpen received
  vqEditorCloses = 18,   // effEditClose received
};

// effClose sets this environment variable of the process to "<effect name> mains=<0|1>",
// the last effMainsChanged value: the plugin is gone after it, the mark stays.
constexpr const char* VxtClosedVariable = "VXT_CLOSED";

struct TVxtProgram {
  std::string name;
  std::vector<float> values;
};

class TVxtPlug {
 public:
  TVxtPlug(audioMasterCallback host, const TVxtOptions& options, const char* name, VstInt32 uniqueID,
           int numParams, int inputs, int outputs, VstInt32 flags);
  virtual ~TVxtPlug() = default;

  AEffect* Effect() { return &FEffect; }
  // The effect handed to the host, with a wrong magic when the side file asks for it.
  AEffect* EntryResult();

 protected:
  VstIntPtr Host(VstInt32 opcode, VstInt32 index = 0, VstIntPtr value = 0, void* ptr = nullptr,
                 float opt = 0);
  void AddProgram(const std::string& name, std::vector<float> values);
  TVxtProgram& Current() { return FPrograms[FProgram]; }
  float Param(int index) const { return FPrograms[FProgram].values[index]; }
  // Runs the failures and the automation of the side file that belong to processing.
  void ProcessFaults();
  // Copies text into a buffer the host gave, limit characters at most and a zero.
  void CopyText(void* ptr, const std::string& text, size_t limit) const;

  virtual VstIntPtr Dispatch(VstInt32 opcode, VstInt32 index, VstIntPtr value, void* ptr, float opt);
  virtual void Process(float** inputs, float** outputs, VstInt32 frames, bool replacing) = 0;
  virtual std::string ParamName(int index) const = 0;
  virtual void OnEvents(const VstEvents&) {}
  // Opaque state: program (index 1) or bank (index 0); empty when the plugin keeps none.
  virtual std::vector<uint8_t> SaveChunk(bool bank);
  virtual void LoadChunk(bool bank, const uint8_t* data, size_t size);

  const TVxtOptions FOptions;
  const std::string FName;
  std::vector<TVxtProgram> FPrograms;
  int FProgram = 0;
  double FSampleRate = 44100;
  int FBlockSize = 0;
  int FMainsOn = 0;
  int FEventsReceived = 0;
  int FOpenCount = 0;
  int FDoubleBlocks = 0;
  int FIdleCalls = 0;
  int FMainsChanges = 0;
  std::vector<uint8_t> FChunk;  // what effGetChunk last handed out
  ERect FEditorRect{0, 0, 160, 320};  // top, left, bottom, right

 private:
  VstIntPtr EditorDispatch(VstInt32 opcode, VstInt32 index, VstIntPtr value, void* ptr);
  void* FEditorWindow = nullptr;  // HWND
  bool FResizeAsked = false;
  VstIntPtr FEditorCounts[vqEditorCloses + 1] = {};

 private:
  static VstIntPtr VSTCALL DispatcherProc(AEffect*, VstInt32, VstInt32, VstIntPtr, void*, float);
  static void VSTCALL ProcessProc(AEffect*, float**, float**, VstInt32);
  static void VSTCALL ProcessReplacingProc(AEffect*, float**, float**, VstInt32);
  // The double entry: the block goes through Process in float.
  static void VSTCALL ProcessDoubleProc(AEffect*, double**, double**, VstInt32);
  static void VSTCALL SetParameterProc(AEffect*, VstInt32, float);
  static float VSTCALL GetParameterProc(AEffect*, VstInt32);
  static TVxtPlug* Of(AEffect* e) { return static_cast<TVxtPlug*>(e->object); }
  void ApplyClaims();

  AEffect FEffect{};
  audioMasterCallback FHost;
};

// What the host answered while the entry function ran; kept for vqEntry* queries.
void VxtRecordEntryAnswers(audioMasterCallback host);

// The plugins of this folder, for the entry functions.
TVxtPlug* NewVxtGain(audioMasterCallback host, const TVxtOptions& options, VstInt32 uniqueID);
TVxtPlug* NewVxtSynth(audioMasterCallback host, const TVxtOptions& options, VstInt32 uniqueID);
TVxtPlug* NewVxtShell(audioMasterCallback host, const TVxtOptions& options);

constexpr VstInt32 VxtGainId = VstFourCC('V', 'x', 'G', 'n');
constexpr VstInt32 VxtGainLegacyId = VstFourCC('V', 'x', 'G', 'l');
constexpr VstInt32 VxtSynthId = VstFourCC('V', 'x', 'S', 'y');
constexpr VstInt32 VxtShellId = VstFourCC('V', 'x', 'S', 'h');
constexpr VstInt32 VxtShellGainId = VstFourCC('V', 'x', 'S', '1');
constexpr VstInt32 VxtShellSynthId = VstFourCC('V', 'x', 'S', '2');
