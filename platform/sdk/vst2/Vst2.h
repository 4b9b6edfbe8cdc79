// The VST 2 plugin interface as plugins and hosts exchange it in memory: the effect
// structure, the plugin and host opcodes, flags, events and the time record.
// Layouts are natural alignment in both bitnesses; the static_asserts below pin the
// offsets both sides rely on, so a wrong field shows at compile time.
#pragma once

#include <cstddef>
#include <cstdint>

// Every function of the interface (entry, callback, dispatcher, process) is cdecl on
// 32-bit Windows; x86_64 has one convention.
#if defined(_WIN32) && !defined(_WIN64)
#define VSTCALL __cdecl
#else
#define VSTCALL
#endif

using VstInt16 = int16_t;
using VstInt32 = int32_t;
using VstInt64 = int64_t;
using VstIntPtr = intptr_t;

// Four-character constants: the first character in the most significant byte.
constexpr VstInt32 VstFourCC(char a, char b, char c, char d) {
  // Each character passes through uint8_t first, since a plain char may be signed and a negative
  // one would sign-extend over the bytes above it. 'V', 's', 't', 'P' are 0x56, 0x73, 0x74, 0x50
  // and give 0x56737450.
  return static_cast<VstInt32>((static_cast<uint32_t>(static_cast<uint8_t>(a)) << 24) |
                               (static_cast<uint32_t>(static_cast<uint8_t>(b)) << 16) |
                               (static_cast<uint32_t>(static_cast<uint8_t>(c)) << 8) |
                               static_cast<uint32_t>(static_cast<uint8_t>(d)));
}

constexpr VstInt32 kEffectMagic = VstFourCC('V', 's', 't', 'P');
constexpr VstInt32 kVstVersion = 2400;

// Declared ahead because the function types below take an AEffect pointer, while AEffect itself
// stores pointers of those types.
struct AEffect;

using audioMasterCallback = VstIntPtr(VSTCALL*)(AEffect* effect, VstInt32 opcode, VstInt32 index,
                                                VstIntPtr value, void* ptr, float opt);
using AEffectDispatcherProc = VstIntPtr(VSTCALL*)(AEffect* effect, VstInt32 opcode, VstInt32 index,
                                                  VstIntPtr value, void* ptr, float opt);
using AEffectProcessProc = void(VSTCALL*)(AEffect* effect, float** inputs, float** outputs,
                                          VstInt32 sampleFrames);
using AEffectProcessDoubleProc = void(VSTCALL*)(AEffect* effect, double** inputs, double** outputs,
                                                VstInt32 sampleFrames);
using AEffectSetParameterProc = void(VSTCALL*)(AEffect* effect, VstInt32 index, float parameter);
using AEffectGetParameterProc = float(VSTCALL*)(AEffect* effect, VstInt32 index);
// The library's exported entry: returns the effect, or null on failure.
using VstEntryProc = AEffect*(VSTCALL*)(audioMasterCallback host);

// Member order and widths are the binary contract, so nothing may be inserted or reordered. In
// 64-bit builds the compiler adds four bytes after magic and after flags to align the
// pointer-sized member that follows; 32-bit builds have no such gaps.
struct AEffect {
  VstInt32 magic;
  AEffectDispatcherProc dispatcher;
  AEffectProcessProc process;  // accumulating; may be null in newer plugins
  AEffectSetParameterProc setParameter;
  AEffectGetParameterProc getParameter;
  VstInt32 numPrograms;
  VstInt32 numParams;
  VstInt32 numInputs;
  VstInt32 numOutputs;
  VstInt32 flags;
  VstIntPtr resvd1;  // owned by the host
  VstIntPtr resvd2;  // owned by the host
  VstInt32 initialDelay;
  VstInt32 realQualities;
  VstInt32 offQualities;
  float ioRatio;
  void* object;
  void* user;
  VstInt32 uniqueID;
  VstInt32 version;
  // Overwrites the outputs, whereas process adds to what they already hold; effFlagsCanReplacing
  // in flags announces it.
  AEffectProcessProc processReplacing;
  AEffectProcessDoubleProc processDoubleReplacing;
  // Fills the structure to its fixed size: 88 + 56 = 144 bytes in 32-bit builds, 136 + 56 = 192 in
  // 64-bit ones. A field added in front has to be taken out of this array.
  char future[56];
};

enum VstEffectFlags : VstInt32 {
  effFlagsHasEditor = 1,
  effFlagsHasClip = 2,
  effFlagsHasVu = 4,
  effFlagsCanMono = 8,
  effFlagsCanReplacing = 16,
  effFlagsProgramChunks = 32,
  effFlagsIsSynth = 256,
  effFlagsNoSoundInStop = 512,
  effFlagsExtIsAsync = 1024,
  effFlagsExtHasBuffer = 2048,
  effFlagsCanDoubleReplacing = 4096,
};

// Opcodes the host sends through AEffect::dispatcher.
enum VstPluginOpcode : VstInt32 {
  // Values are written out because both sides exchange the bare integers. Numbers such as 9 and 16
  // to 18 have no name here, so counting on from the previous entry would give wrong opcodes.
  effOpen = 0,
  effClose = 1,
  effSetProgram = 2,
  effGetProgram = 3,
  effSetProgramName = 4,
  effGetProgramName = 5,
  effGetParamLabel = 6,
  effGetParamDisplay = 7,
  effGetParamName = 8,
  effSetSampleRate = 10,
  effSetBlockSize = 11,
  effMainsChanged = 12,
  // ptr is an ERect**: the plugin stores the address of its own rectangle there instead of filling
  // one supplied by the host.
  effEditGetRect = 13,
  effEditOpen = 14,
  effEditClose = 15,
  effEditIdle = 19,
  // The plugin writes the address of its own data through ptr and returns the length in bytes, so
  // the host copies the data and does not free it.
  effGetChunk = 23,
  effSetChunk = 24,
  effProcessEvents = 25,
  effCanBeAutomated = 26,
  effString2Parameter = 27,
  effGetProgramNameIndexed = 29,
  effGetInputProperties = 33,
  effGetOutputProperties = 34,
  effGetPlugCategory = 35,
  effSetBypass = 44,
  effGetEffectName = 45,
  effGetVendorString = 47,
  effGetProductString = 48,
  effGetVendorVersion = 49,
  effVendorSpecific = 50,
  effCanDo = 51,
  effGetTailSize = 52,
  effIdle = 53,
  effSetViewPosition = 55,
  effGetParameterProperties = 56,
  effGetVstVersion = 58,
  effEditKeyDown = 59,
  effEditKeyUp = 60,
  effSetEditKnobMode = 61,
  effBeginSetProgram = 67,
  effEndSetProgram = 68,
  effShellGetNextPlugin = 70,
  effStartProcess = 71,
  effStopProcess = 72,
  effSetProcessPrecision = 77,
};

// Opcodes the plugin sends through the host callback.
enum VstHostOpcode : VstInt32 {
  audioMasterAutomate = 0,
  audioMasterVersion = 1,
  audioMasterCurrentId = 2,
  audioMasterIdle = 3,
  audioMasterPinConnected = 4,
  audioMasterWantMidi = 6,
  // The callback's integer result is really the address of a VstTimeInfo, or 0 when the host has
  // none; value carries the VstTimeInfoFlags the plugin asks for.
  audioMasterGetTime = 7,
  audioMasterProcessEvents = 8,
  audioMasterSetTime = 9,
  audioMasterTempoAt = 10,
  audioMasterGetNumAutomatableParameters = 11,
  audioMasterGetParameterQuantization = 12,
  audioMasterIOChanged = 13,
  audioMasterNeedIdle = 14,
  audioMasterSizeWindow = 15,
  audioMasterGetSampleRate = 16,
  audioMasterGetBlockSize = 17,
  audioMasterGetInputLatency = 18,
  audioMasterGetOutputLatency = 19,
  audioMasterWillReplaceOrAccumulate = 22,
  audioMasterGetCurrentProcessLevel = 23,
  audioMasterGetAutomationState = 24,
  audioMasterGetVendorString = 32,
  audioMasterGetProductString = 33,
  audioMasterGetVendorVersion = 34,
  audioMasterVendorSpecific = 35,
  audioMasterCanDo = 37,
  audioMasterGetLanguage = 38,
  audioMasterGetDirectory = 41,
  audioMasterUpdateDisplay = 42,
  // Opens a gesture that audioMasterEndEdit closes; the audioMasterAutomate calls for the same
  // parameter index belong between the two.
  audioMasterBeginEdit = 43,
  audioMasterEndEdit = 44,
};

enum VstPlugCategory : VstInt32 {
  kPlugCategUnknown = 0,
  kPlugCategEffect = 1,
  kPlugCategSynth = 2,
  kPlugCategAnalysis = 3,
  kPlugCategMastering = 4,
  kPlugCategSpacializer = 5,
  kPlugCategRoomFx = 6,
  kPlugSurroundFx = 7,
  kPlugCategRestoration = 8,
  kPlugCategOfflineProcess = 9,
  kPlugCategShell = 10,
  kPlugCategGenerator = 11,
};

// Text limits in characters, without the terminating zero.
enum VstStringLimits : VstInt32 {
  // A buffer needs one byte more than the limit, so a program name takes 25 bytes and a parameter
  // text 9.
  kVstMaxProgNameLen = 24,
  kVstMaxParamStrLen = 8,
  kVstMaxVendorStrLen = 64,
  kVstMaxProductStrLen = 64,
  kVstMaxEffectNameLen = 32,
  kVstMaxLabelLen = 64,
};

enum VstProcessLevel : VstInt32 {
  kVstProcessLevelUnknown = 0,
  kVstProcessLevelUser = 1,
  kVstProcessLevelRealtime = 2,
  kVstProcessLevelPrefetch = 3,
  kVstProcessLevelOffline = 4,
};

// These are alternatives, not bits: Read | Write is 2 | 3 = 3, which is Write again, while
// ReadWrite is 4.
enum VstAutomationState : VstInt32 {
  kVstAutomationUnsupported = 0,
  kVstAutomationOff = 1,
  kVstAutomationRead = 2,
  kVstAutomationWrite = 3,
  kVstAutomationReadWrite = 4,
};

enum VstHostLanguage : VstInt32 { kVstLangEnglish = 1 };

enum VstEventType : VstInt32 { kVstMidiType = 1, kVstSysExType = 6 };

// The general form of an event. Its first four fields sit at the same offsets in VstMidiEvent and
// VstMidiSysexEvent, so a reader checks type here and then casts the pointer to the matching
// structure.
struct VstEvent {
  VstInt32 type;
  VstInt32 byteSize;
  VstInt32 deltaFrames;
  VstInt32 flags;
  char data[16];
};

// A header followed by a variable number of event pointers, so sizeof covers two of them only.
// Five events in a 64-bit build need 16 + 5 * 8 = 56 bytes, counted from the offset of events.
struct VstEvents {
  VstInt32 numEvents;
  VstIntPtr reserved;
  VstEvent* events[2];  // really numEvents long
};

struct VstMidiEvent {
  VstInt32 type;
  VstInt32 byteSize;
  VstInt32 deltaFrames;
  VstInt32 flags;
  VstInt32 noteLength;
  VstInt32 noteOffset;
  // Where char is signed, a status byte such as 0x90 reads as -112, so convert to unsigned char
  // before comparing or masking.
  char midiData[4];
  char detune;
  char noteOffVelocity;
  char reserved1;
  char reserved2;
};

// Larger than VstEvent in 64-bit builds (48 bytes against 32), so copying one as a VstEvent loses
// sysexDump, which starts at offset 32. The dump lies outside the structure, and a copy of the
// event shares the same bytes.
struct VstMidiSysexEvent {
  VstInt32 type;
  VstInt32 byteSize;
  VstInt32 deltaFrames;
  VstInt32 flags;
  VstInt32 dumpBytes;
  VstIntPtr resvd1;
  char* sysexDump;
  VstIntPtr resvd2;
};

// Eight doubles followed by six 32-bit integers give 88 bytes with no padding. Except for
// samplePos and sampleRate, a field group counts only when its bit is set in flags.
struct VstTimeInfo {
  double samplePos;
  double sampleRate;
  double nanoSeconds;
  double ppqPos;
  double tempo;
  double barStartPos;
  double cycleStartPos;
  double cycleEndPos;
  VstInt32 timeSigNumerator;
  VstInt32 timeSigDenominator;
  VstInt32 smpteOffset;
  VstInt32 smpteFrameRate;
  VstInt32 samplesToNextClock;
  VstInt32 flags;
};

// Bits below 0x100 describe transport and automation; those from 0x100 up say which VstTimeInfo
// fields are filled. Playing with a valid position and tempo is 2 + 0x200 + 0x400 = 0x602.
enum VstTimeInfoFlags : VstInt32 {
  kVstTransportChanged = 1,
  kVstTransportPlaying = 2,
  kVstTransportCycleActive = 4,
  kVstTransportRecording = 8,
  kVstAutomationWriting = 64,
  kVstAutomationReading = 128,
  kVstNanosValid = 0x100,
  kVstPpqPosValid = 0x200,
  kVstTempoValid = 0x400,
  kVstBarsValid = 0x800,
  kVstCyclePosValid = 0x1000,
  kVstTimeSigValid = 0x2000,
  kVstSmpteValid = 0x4000,
  kVstClockValid = 0x8000,
};

// The order is top, left, bottom, right in 16-bit edges, so width is right - left and height is
// bottom - top.
struct ERect {
  VstInt16 top;
  VstInt16 left;
  VstInt16 bottom;
  VstInt16 right;
};

// The members take six bytes and two bytes of tail padding bring the size to 8, as asserted below.
struct VstKeyCode {
  VstInt32 character;
  unsigned char virt;
  unsigned char modifier;
};

// Only the first value is written and the rest count up from it, so a name inserted in the middle
// would renumber the keys after it. VKEY_F1 comes out as 40 and VKEY_EQUALS as 57; VKEY_RETURN (4)
// and VKEY_ENTER (19) are different keys.
enum VstVirtualKey : unsigned char {
  VKEY_BACK = 1, VKEY_TAB, VKEY_CLEAR, VKEY_RETURN, VKEY_PAUSE, VKEY_ESCAPE, VKEY_SPACE,
  VKEY_NEXT, VKEY_END, VKEY_HOME, VKEY_LEFT, VKEY_UP, VKEY_RIGHT, VKEY_DOWN, VKEY_PAGEUP,
  VKEY_PAGEDOWN, VKEY_SELECT, VKEY_PRINT, VKEY_ENTER, VKEY_SNAPSHOT, VKEY_INSERT, VKEY_DELETE,
  VKEY_HELP, VKEY_NUMPAD0, VKEY_NUMPAD1, VKEY_NUMPAD2, VKEY_NUMPAD3, VKEY_NUMPAD4, VKEY_NUMPAD5,
  VKEY_NUMPAD6, VKEY_NUMPAD7, VKEY_NUMPAD8, VKEY_NUMPAD9, VKEY_MULTIPLY, VKEY_ADD,
  VKEY_SEPARATOR, VKEY_SUBTRACT, VKEY_DECIMAL, VKEY_DIVIDE, VKEY_F1, VKEY_F2, VKEY_F3, VKEY_F4,
  VKEY_F5, VKEY_F6, VKEY_F7, VKEY_F8, VKEY_F9, VKEY_F10, VKEY_F11, VKEY_F12, VKEY_NUMLOCK,
  VKEY_SCROLL, VKEY_SHIFT, VKEY_CONTROL, VKEY_ALT, VKEY_EQUALS
};

enum VstModifierKey : unsigned char {
  MODIFIER_SHIFT = 1,
  MODIFIER_ALTERNATE = 2,
  MODIFIER_COMMAND = 4,
  MODIFIER_CONTROL = 8,
};

// Offsets as both sides lay them out; a declaration error fails the build here.
#define VX_VST_AT(type, field, off32, off64) \
  static_assert(offsetof(type, field) == (sizeof(void*) == 8 ? (off64) : (off32)), #type "." #field)
VX_VST_AT(AEffect, dispatcher, 4, 8);
VX_VST_AT(AEffect, numPrograms, 20, 40);
VX_VST_AT(AEffect, flags, 36, 56);
VX_VST_AT(AEffect, resvd1, 40, 64);
VX_VST_AT(AEffect, initialDelay, 48, 80);
VX_VST_AT(AEffect, object, 64, 96);
VX_VST_AT(AEffect, uniqueID, 72, 112);
VX_VST_AT(AEffect, processReplacing, 80, 120);
VX_VST_AT(AEffect, future, 88, 136);
static_assert(sizeof(AEffect) == (sizeof(void*) == 8 ? 192 : 144), "AEffect size");
VX_VST_AT(VstEvents, events, 8, 16);
VX_VST_AT(VstMidiEvent, midiData, 24, 24);
// Equal sizes let a MIDI event occupy the storage of a general VstEvent.
static_assert(sizeof(VstMidiEvent) == 32 && sizeof(VstEvent) == 32, "event size");
VX_VST_AT(VstMidiSysexEvent, sysexDump, 24, 32);
static_assert(sizeof(VstMidiSysexEvent) == (sizeof(void*) == 8 ? 48 : 32), "sysex size");
VX_VST_AT(VstTimeInfo, timeSigNumerator, 64, 64);
VX_VST_AT(VstTimeInfo, flags, 84, 84);
static_assert(sizeof(VstTimeInfo) == 88, "VstTimeInfo size");
static_assert(kEffectMagic == 0x56737450, "kEffectMagic");
static_assert(sizeof(ERect) == 8 && sizeof(VstKeyCode) == 8, "ERect, VstKeyCode size");
#undef VX_VST_AT
