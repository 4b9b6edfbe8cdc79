// Our small VST 3 test modules, on our own declarations: a gain effect with its
// controller, an instrument, a module with two audio classes, and a class that is
// its own controller. Components and controllers keep state bytes.
//
// The gain effect multiplies its input by parameter 0 ("Gain"); its controller lists
// three programs in program list 1 (gains 0.25, 0.5, 1), whose data the component
// gives (IProgramListData), maps CC 7 to parameter 0 and pitch bend to parameter 1,
// and connects to the component (IConnectionPoint). The instrument plays a sine per
// note from each note's sample offset. A component state of "VXG1" and a double is
// the gain; other bytes are kept as they came.
//
// Side file keys (VxtOptions.h):
//   init=false                   InitDll answers false
//   crash=init | crash=factory   an access violation in InitDll or GetPluginFactory
//   crash=process                an access violation in process
//   crash=wheel                  an access violation in the view's onWheel
//   window=fault                 with crash=wheel or crash=process: after the fault the
//                                view's window counts and faults on every message
//                                (VxtBreakEditorWindows)
//   throw=getState               the component's getState throws a C++ exception once
//                                the component has processed a block (32-bit: raises
//                                an MSVC-built plugin's C++ exception)
//   count=N                      countClasses answers N
//   names=full                   class names fill their 64-byte field, with no zero
//   initialize=fail              the component's initialize answers kResultFalse
//   processor=none               the component answers no IAudioProcessor
//   channels=N                   every audio bus has N channels
//   outparams=1                  every block reports parameter 2 ("Level", read-only)
//                                as an output change: (block number mod 100) / 100
//   view=nohwnd                  the controller's view does not support "HWND"
//   view=none                    the controller makes no view
//
// The gain and instrument controllers make an "editor" view (360 x 180): a child
// window of the window it is attached to, with an EDIT child, that records its keys,
// wheel and sizes and, on command (IVxt3View), asks for another size, shows a
// context menu of a parameter with items of its own, or runs a host command.
//
// The export "VxtModuleCounters" (cdecl, an array of four 32-bit integers) reads
// the module's first four counters, "VxtModuleCounter" (cdecl, the counter's
// number) any one; ExitDll also leaves them in the process environment
// variable "VXT3_<module file name>" as "init=I exit=E live=L refs=R", since the
// module is gone after it.
#pragma once

#include <vst3/Vst3.h>

#include <atomic>
#include <cstdint>
#include <vector>

enum TVxt3Counter : int32_t {
  vcInitCalls = 0,   // InitDll calls
  vcExitCalls = 1,   // ExitDll calls
  vcLiveObjects = 2, // the module's objects that live now (the factory among them)
  vcHostRefs = 3,    // references to host objects the module holds
  vcCounterCount = 4,  // the counters of VxtModuleCounters and ExitDll's mark
  vcSetComponentState = 4,  // controller setComponentState calls
  vcConnections = 5,        // connection points connected now
  vcTerminates = 6,         // terminate calls (an object that is component and controller counts once)
  vcAllCounters = 8,
};

std::atomic<int32_t>& Vxt3Counter(TVxt3Counter Which);

// The class ids of our modules.
inline constexpr vst3::TIID Vxt3GainId = vst3::MakeIID(0x56787447, 0x61696E00, 0x0000C0DE, 0x00000001);
inline constexpr vst3::TIID Vxt3GainControllerId = vst3::MakeIID(0x56787447, 0x61696E00, 0x0000C0DE, 0x00000002);
inline constexpr vst3::TIID Vxt3SynthId = vst3::MakeIID(0x56787453, 0x796E7400, 0x0000C0DE, 0x00000003);
inline constexpr vst3::TIID Vxt3SynthControllerId = vst3::MakeIID(0x56787453, 0x796E7400, 0x0000C0DE, 0x00000004);
inline constexpr vst3::TIID Vxt3SingleId = vst3::MakeIID(0x56787453, 0x696E676C, 0x0000C0DE, 0x00000005);

// What the last process call received.
struct TVxt3ProcessRecord {
  vst3::int32 Blocks;  // process calls so far
  vst3::int32 ProcessMode, SampleSize, NumSamples, NumInputs, NumOutputs;
  vst3::int32 InChannels[4], OutChannels[4];
  vst3::uint64 InSilence[4], OutSilence[4];
  vst3::int32 HasContext;
  vst3::ProcessContext Context;
  vst3::int32 EventCount;
  vst3::Event Events[8];
};

// One parameter point that the processor received.
struct TVxt3Change {
  vst3::ParamID Id;
  vst3::int32 Offset;
  vst3::ParamValue Value;
};

// Answered by the component: what process received, and the module's counters.
class IVxt3Probe : public vst3::FUnknown {
 public:
  static constexpr vst3::TIID iid = vst3::MakeIID(0x56787450, 0x726F6265, 0x0000C0DE, 0x00000010);
  virtual vst3::tresult VST3CALL getLastProcess(TVxt3ProcessRecord* Record) = 0;
  // Copies up to Max of the points received since creation, in order; the count received.
  virtual vst3::int32 VST3CALL getChanges(TVxt3Change* Out, vst3::int32 Max) = 0;
  virtual vst3::int32 VST3CALL getCounter(vst3::int32 Which) = 0;
};

// Answered by the controller: calls to its component handler on command.
class IVxt3Command : public vst3::FUnknown {
 public:
  static constexpr vst3::TIID iid = vst3::MakeIID(0x56787443, 0x6F6D6D64, 0x0000C0DE, 0x00000011);
  virtual vst3::tresult VST3CALL performEdit(vst3::ParamID Id, vst3::ParamValue Value) = 0;
  virtual vst3::tresult VST3CALL restartComponent(vst3::int32 Flags) = 0;
};

// What the view received.
struct TVxt3ViewRecord {
  vst3::int32 KeyDowns, KeyUps;
  vst3::char16 Key;
  vst3::int16 KeyCode, Modifiers;
  vst3::int32 Wheels;
  float WheelDistance;
  vst3::int32 OnSizes;
  vst3::ViewRect LastSize;
  vst3::int32 Attached;        // attached now
  void* Window;                // the view's window (HWND), nil while removed
  void* Edit;                  // its EDIT child
  vst3::int32 MenuChoices;     // executeMenuItem calls
  vst3::int32 LastTag;
};

// Answered by the view: commands that make it call its host.
class IVxt3View : public vst3::FUnknown {
 public:
  static constexpr vst3::TIID iid = vst3::MakeIID(0x56787456, 0x69657720, 0x0000C0DE, 0x00000012);
  virtual vst3::tresult VST3CALL getRecord(TVxt3ViewRecord* Record) = 0;
  // resizeView through the frame; with Again, the onSize that follows asks once more
  // for 10 pixels more each way.
  virtual vst3::tresult VST3CALL requestResize(vst3::int32 Width, vst3::int32 Height, vst3::TBool Again) = 0;
  // createContextMenu of the parameter, with Items items of the view's own (tags
  // 101, 102, ...; the second checked), then popup at (X, Y); the menu is released.
  // kResultFalse without a menu.
  virtual vst3::tresult VST3CALL showContextMenu(vst3::ParamID Id, vst3::int32 Items, vst3::int32 X,
                                                 vst3::int32 Y) = 0;
  // createParamCommands of the parameter, then executeCommand (Index) when Index >= 0,
  // or popupCommandMenu at (X, Y) relative to the view when Index < 0; the list is
  // released. The command count, -1 without a list.
  virtual vst3::int32 VST3CALL runHostCommand(vst3::ParamID Id, vst3::int32 Index, vst3::int32 X,
                                              vst3::int32 Y) = 0;
};
