#pragma once
// The workstation's plugin interface: the plugin object that the workstation
// calls, the information record it reads, and the host object through which a
// plugin calls back. These are binary contracts with programs that are not ours:
// the slot order, the field order and the calling convention are fixed, there is
// no virtual destructor (it would take two slots), and no C++ exception may leave
// a slot.
#include <windows.h>
#include <objidl.h>

#include <cstdint>

// On i686 every slot, the host's slots and CreatePlugInstance take `this` and their
// arguments on the stack and clean them up themselves. MinGW makes member
// functions thiscall unless told, so each one says so.
#if defined(_M_IX86) || defined(__i386__)
#define VXCALL __stdcall
#else
#define VXCALL
#endif

// Information record that the workstation reads through TVexoPlug::Info. Packed:
// in the 64-bit build the names sit at offsets 4 and 12.
#pragma pack(push, 1)
struct TVexoPlugInfo {
  int32_t SDKVersion;
  const char* LongName;
  const char* ShortName;
  uint32_t Flags;
  int32_t NumParams;
  int32_t DefPoly;
  int32_t NumOutCtrls;
  int32_t NumOutVoices;
  int32_t Reserved[30];
};
#pragma pack(pop)

// Host opcodes of the host dispatcher that this system sends.
enum : int32_t {
  hoEnabled = 5,            // Value = new enabled state
  hoProjectLoaded = 8,      // Value = 0xFFF
  hoPlugCreated = 13,       // sent once when a plugin object is created
  hoParamMenuEntry = 18,    // Index = parameter, Value = entry number -> TParamMenuEntry* or nil
  hoMessageBox = 19,        // Index = text ("title|text"), Value = flags -> button
  hoHintText = 22,          // Value = 8-bit text
  hoHostText = 29,          // -> 8-bit text kept by the plugin object
  hoCtorOption = 33,        // Value = a byte option
  hoMidiTaken = 34,         // after a MIDI message was taken
  hoCtorProc = 35,          // Value = address of a procedure
  hoSongPosition = 36,      // Index 1, Value = address of a double
  hoLoopPosition = 38,      // Value = address of two doubles: loop start and end in beats
  hoShowMessage = 45,       // Value = 8-bit text to show to the user
  hoMainWindow = 46,        // -> the workstation's main window
  hoNameCount = 50,         // Index = kind (0 or 1) -> count N
  hoItemName = 51,          // 51 + kind; Index = item (-N .. N), Value = 256-byte buffer -> > 0 when named
  hoProjectLoadedOnce = 54, // Value = 0xFFF
  hoAppQuery = 59,          // asked for the application-level hook; the value is handed on
};

// What host opcode 18 answers for one entry of a parameter's popup menu.
struct TParamMenuEntry {
  const char* Caption;
  int32_t Flags;  // bit 0 disabled, bit 1 checked
};

// The host object, of the workstation's making. Slots 0 and 2 are the ones the
// workstation documents; slot 1 is its parameter notification and slots 9 and 10
// its MIDI output. The lock pair and the spare slots are this system's choice and
// are declared here only: nothing else assumes their numbers.
class TVexoPlugHost {
public:
  // 0: the host dispatcher.
  virtual intptr_t VXCALL HostDispatcher(intptr_t HostTag, int32_t ID, intptr_t Index, intptr_t Value) = 0;
  // 1: a parameter of the plugin changed (Value as the plugin's ProcessParam speaks it).
  virtual void VXCALL OnParamChanged(intptr_t HostTag, int32_t Index, int32_t Value) = 0;
  // 2: a hint for the workstation's status line.
  virtual void VXCALL OnHint(intptr_t HostTag, const char* Text) = 0;
  // 3, 4: hold and release the workstation's audio engine around a change that the
  // audio thread must not see half done.
  virtual void VXCALL Lock() = 0;
  virtual void VXCALL Unlock() = 0;
  // 5 .. 8: not used by this system.
  virtual intptr_t VXCALL HostSlot5() = 0;
  virtual intptr_t VXCALL HostSlot6() = 0;
  virtual intptr_t VXCALL HostSlot7() = 0;
  virtual intptr_t VXCALL HostSlot8() = 0;
  // 9, 10: a short MIDI message out (port in the high byte), queued or at once.
  virtual void VXCALL MidiOut(intptr_t HostTag, uint32_t Msg) = 0;
  virtual void VXCALL MidiOutNow(intptr_t HostTag, uint32_t Msg) = 0;
};

inline constexpr int VexoPlugHostSlots = 11;

// The plugin object. Twenty slots in the workstation's order; the slots that this
// system does not implement answer 0 and do nothing, so that a stray call from the
// workstation cannot throw across the boundary.
class TVexoPlug {
public:
  // 0: destroys and frees the object.
  virtual void VXCALL DestroyObject() = 0;
  // 1
  virtual intptr_t VXCALL Dispatcher(int32_t ID, intptr_t Index, intptr_t Value) = 0;
  // 2
  virtual void VXCALL Idle() = 0;
  // 3: Save 0 loads, 1 saves; other values are handed on by the wrapper.
  virtual void VXCALL SaveRestoreState(IStream* Stream, int32_t Save) = 0;
  // 4: Name is a buffer of at least 256 characters.
  virtual void VXCALL GetName(int32_t Section, int32_t Index, int32_t Value, char* Name) = 0;
  // 5
  virtual int32_t VXCALL ProcessEvent(int32_t EventID, int32_t EventValue, int32_t Flags) = 0;
  // 6
  virtual int32_t VXCALL ProcessParam(int32_t Index, int32_t Value, int32_t RecFlags) = 0;
  // 7: Length interleaved stereo frames.
  virtual void VXCALL Eff_Render(const float* Source, float* Dest, int32_t Length) = 0;
  // 8 .. 13: generator and voice operations; an effect has none.
  virtual intptr_t VXCALL GeneratorSlot8() { return 0; }
  virtual intptr_t VXCALL GeneratorSlot9() { return 0; }
  virtual intptr_t VXCALL GeneratorSlot10() { return 0; }
  virtual intptr_t VXCALL GeneratorSlot11() { return 0; }
  virtual intptr_t VXCALL GeneratorSlot12() { return 0; }
  virtual intptr_t VXCALL GeneratorSlot13() { return 0; }
  // 14
  virtual void VXCALL Tick() = 0;
  // 15
  virtual intptr_t VXCALL UnusedSlot15() { return 0; }
  // 16: Msg = status, data 1, data 2, port in the high byte.
  virtual void VXCALL MIDIIn(uint32_t& Msg) = 0;
  // 17 .. 19
  virtual intptr_t VXCALL UnusedSlot17() { return 0; }
  virtual intptr_t VXCALL UnusedSlot18() { return 0; }
  virtual intptr_t VXCALL UnusedSlot19() { return 0; }

  // Read by the workstation, in this order after the slot table.
  intptr_t HostTag = 0;
  TVexoPlugInfo* Info = nullptr;
  HWND EditorHandle = nullptr;

protected:
  TVexoPlug() = default;
  // Only DestroyObject frees a plugin object.
  ~TVexoPlug() = default;
};

inline constexpr int VexoPlugSlots = 20;

// The export that the workstation calls: the plugin object for its host and tag.
extern "C" {
typedef TVexoPlug* (VXCALL* TCreatePlugInstance)(TVexoPlugHost* Host, intptr_t Tag);
}
