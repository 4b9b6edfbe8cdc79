// The VST 3 interfaces as modules and hosts exchange them in memory: abstract
// classes whose virtual operations are the published slots in the published order
// (so that an object of ours is itself the interface pointer a module receives),
// the interface ids in the COM byte layout, the structures and the constants.
//
// No class here has a virtual destructor: it would take slots of its own. Every
// method is stdcall on 32-bit Windows, written out through VST3CALL, because
// GCC's default for member functions there is thiscall. Texts are char16_t, not
// wchar_t, so the header builds natively as well; result codes keep their
// Windows values in every build.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

#if defined(_WIN32) && !defined(_WIN64)
// Implementing classes and function pointer types have to repeat the macro. With stdcall the
// callee removes the arguments, so a mismatch leaves the stack pointer wrong after the call.
#define VST3CALL __stdcall
#else
#define VST3CALL
#endif

namespace vst3 {

using int8 = int8_t;
using uint8 = uint8_t;
using int16 = int16_t;
using uint16 = uint16_t;
using int32 = int32_t;
using uint32 = uint32_t;
using int64 = int64_t;
using uint64 = uint64_t;
using tresult = int32_t;
using TBool = uint8_t;
using char8 = char;
using char16 = char16_t;
using TChar = char16;
using String128 = TChar[128];
using FIDString = const char8*;
using TUID = uint8_t[16];
using ParamID = uint32;
using ParamValue = double;
using UnitID = int32;
using ProgramListID = int32;
using MediaType = int32;
using BusDirection = int32;
using BusType = int32;
using IoMode = int32;
using CtrlNumber = int16;
using SpeakerArrangement = uint64;
using TSamples = int64;
using TQuarterNotes = double;
using UCoord = int32;
using AttrID = const char8*;

// Result codes (the COM values).
inline constexpr tresult kResultOk = 0;
// The same value as kResultOk, so a yes and a plain success cannot be told apart. kResultFalse is
// 1, not negative, so a test for negative codes does not catch a no.
inline constexpr tresult kResultTrue = 0;
inline constexpr tresult kResultFalse = 1;
// The literal is unsigned because it does not fit a signed 32-bit integer; the cast makes it the
// negative number that COM error codes are when signed.
inline constexpr tresult kNoInterface = static_cast<tresult>(0x80004002u);
inline constexpr tresult kInvalidArgument = static_cast<tresult>(0x80070057u);
inline constexpr tresult kNotImplemented = static_cast<tresult>(0x80004001u);
inline constexpr tresult kInternalError = static_cast<tresult>(0x80004005u);
inline constexpr tresult kNotInitialized = static_cast<tresult>(0x8000FFFFu);
inline constexpr tresult kOutOfMemory = static_cast<tresult>(0x8007000Eu);

// An interface or class id as 16 bytes in the COM GUID layout.
struct TIID {
  // The array sits in a structure because C++ functions cannot return arrays, and MakeIID has to
  // return one as a constant.
  uint8_t Bytes[16];
  // Gives the plain byte pointer that a const TUID parameter decays to, so an iid can be passed
  // straight to queryInterface.
  const uint8_t* data() const { return Bytes; }
};

// The id of the four published words: the first word little-endian, the second
// as two little-endian halves (high half first), the last two big-endian.
constexpr TIID MakeIID(uint32_t l1, uint32_t l2, uint32_t l3, uint32_t l4) {
  // For IPluginBase, 0x22888DDB becomes DB 8D 88 22, 0x156E45AE becomes 6E 15 AE 45, and
  // 0x8358B348 and 0x08190625 stay in reading order as 83 58 B3 48 and 08 19 06 25. The shifts
  // make the result independent of the machine's byte order.
  return TIID{{uint8_t(l1), uint8_t(l1 >> 8), uint8_t(l1 >> 16), uint8_t(l1 >> 24),
               uint8_t(l2 >> 16), uint8_t(l2 >> 24), uint8_t(l2), uint8_t(l2 >> 8),
               uint8_t(l3 >> 24), uint8_t(l3 >> 16), uint8_t(l3 >> 8), uint8_t(l3),
               uint8_t(l4 >> 24), uint8_t(l4 >> 16), uint8_t(l4 >> 8), uint8_t(l4)}};
}

// A null A matches nothing. Otherwise it has to point to 16 readable bytes, with no alignment
// needed because the comparison goes byte by byte.
inline bool SameIID(const void* A, const TIID& B) {
  return A && std::memcmp(A, B.Bytes, 16) == 0;
}

// ---------------------------------------------------------------------------
// Constants

// Seek modes of IBStream.
enum : int32 { kIBSeekSet = 0, kIBSeekCur = 1, kIBSeekEnd = 2 };

// Factory flags and class cardinality.
enum : int32 {
  kNoFlags = 0,
  kClassesDiscardable = 1,
  kLicenseCheck = 2,
  kComponentNonDiscardable = 8,
  kUnicode = 16,
};
inline constexpr int32 kManyInstances = 0x7FFFFFFF;

// Class flags of an audio module class.
enum : uint32 { kDistributable = 1, kSimpleModeSupported = 2 };

// Compared by content, since a module holds its own copy of the text at another address. Both
// class names fit the 32-byte category field: the longer one has 26 characters plus the zero.
inline constexpr const char8* kVstAudioEffectClass = "Audio Module Class";
inline constexpr const char8* kVstComponentControllerClass = "Component Controller Class";
// The view name goes to IEditController::createView, while kPlatformTypeHWND goes to
// isPlatformTypeSupported and attached.
inline constexpr const char8* kEditorViewType = "editor";
inline constexpr const char8* kPlatformTypeHWND = "HWND";

// Media types, bus directions, bus types, bus flags, I/O modes.
enum : int32 { kAudio = 0, kEvent = 1 };
enum : int32 { kInput = 0, kOutput = 1 };
enum : int32 { kMain = 0, kAux = 1 };
enum : uint32 { kDefaultActive = 1, kIsControlVoltage = 2 };
// I/O modes for setIoMode. They are separate from the process modes below, even though
// kOfflineProcessing and kOffline are both 2.
enum : int32 { kSimple = 0, kAdvanced = 1, kOfflineProcessing = 2 };

// Sample sizes and process modes.
enum : int32 { kSample32 = 0, kSample64 = 1 };
enum : int32 { kRealtime = 0, kPrefetch = 1, kOffline = 2 };
inline constexpr uint32 kNoTail = 0;

// ProcessContext state bits.
enum : uint32 {
  // The bits from kPlaying to kClockValid have the same values as their counterparts in
  // VstTimeInfoFlags. The transport-changed bit (1) has no counterpart here, and the last two bits
  // have none there.
  kPlaying = 2,
  kCycleActive = 4,
  kRecording = 8,
  kSystemTimeValid = 0x100,
  kProjectTimeMusicValid = 0x200,
  kTempoValid = 0x400,
  kBarPositionValid = 0x800,
  kCycleValid = 0x1000,
  kTimeSigValid = 0x2000,
  kSmpteValid = 0x4000,
  kClockValid = 0x8000,
  kContTimeValid = 0x20000,
  kChordValid = 0x40000,
};

// Event types and flags.
enum : uint16 {
  // The value selects the member of the union in Event. The legacy controller event takes the
  // largest uint16, well apart from the numbers counted up from 0.
  kNoteOnEvent = 0,
  kNoteOffEvent = 1,
  kDataEvent = 2,
  kPolyPressureEvent = 3,
  kNoteExpressionValueEvent = 4,
  kNoteExpressionTextEvent = 5,
  kChordEvent = 6,
  kScaleEvent = 7,
  kLegacyMIDICCOutEvent = 65535,
};
enum : uint16 { kIsLive = 1, kUserReserved1 = 0x4000, kUserReserved2 = 0x8000 };
enum : uint32 { kMidiSysEx = 0 };

// restartComponent flags.
enum : int32 {
  // Single bits that may be combined in one call: new latency together with new parameter titles
  // is 8 + 16 = 24.
  kReloadComponent = 1,
  kIoChanged = 2,
  kParamValuesChanged = 4,
  kLatencyChanged = 8,
  kParamTitlesChanged = 16,
  kMidiCCAssignmentChanged = 32,
  kNoteExpressionChanged = 64,
  kIoTitlesChanged = 128,
  kPrefetchableSupportChanged = 256,
  kRoutingInfoChanged = 512,
  kKeyswitchChanged = 1024,
  kParamIDMappingChanged = 2048,
};

// ParameterInfo flags.
enum : int32 {
  kCanAutomate = 1,
  kIsReadOnly = 2,
  kIsWrapAround = 4,
  kIsList = 8,
  kIsHidden = 16,
  kIsProgramChange = 0x8000,
  kIsBypass = 0x10000,
};

// Controller numbers beyond the 128 MIDI controllers.
enum : CtrlNumber { kAfterTouch = 128, kPitchBend = 129, kCountCtrlNumber = 130 };

// Parameter ids are unsigned and 0 is an ordinary id, so absence is marked by the largest value.
inline constexpr ParamID kNoParamId = 0xFFFFFFFF;
inline constexpr UnitID kRootUnitId = 0;
// The root unit has the valid id 0, so having no parent needs a value of its own;
// UnitInfo::parentUnitId carries it.
inline constexpr UnitID kNoParentUnitId = -1;
inline constexpr ProgramListID kNoProgramListId = -1;
inline constexpr int32 kAllProgramInvalid = -1;

// IContextMenuItem flags.
enum : int32 { kIsSeparator = 1, kIsDisabled = 2, kIsChecked = 4, kIsGroupStart = 10, kIsGroupEnd = 17 };

// ---------------------------------------------------------------------------
// Structures. Natural alignment in both bitnesses, except the two note-expression
// events, which are packed to 4 on 32-bit Windows (this moves the Event union).

struct PFactoryInfo {
  char8 vendor[64];
  char8 url[256];
  char8 email[128];
  int32 flags;
};

// Byte arrays and one 32-bit integer give 16 + 4 + 32 + 64 = 116 bytes without padding. cid is the
// raw id that createInstance takes back.
struct PClassInfo {
  TUID cid;
  int32 cardinality;
  char8 category[32];
  char8 name[64];
};

// The first four members repeat PClassInfo exactly, so the additions begin at offset 116.
struct PClassInfo2 {
  TUID cid;
  int32 cardinality;
  char8 category[32];
  char8 name[64];
  uint32 classFlags;
  char8 subCategories[128];
  char8 vendor[64];
  char8 version[64];
  char8 sdkVersion[64];
};

// Only name, vendor, version and sdkVersion are wide; category and subCategories stay 8-bit. The
// wider name takes 128 bytes, which moves classFlags from 116 to 180, so this cannot be read as a
// PClassInfo2.
struct PClassInfoW {
  TUID cid;
  int32 cardinality;
  char8 category[32];
  char16 name[64];
  uint32 classFlags;
  char8 subCategories[128];
  char16 vendor[64];
  char16 version[64];
  char16 sdkVersion[64];
};

// The three texts take 256 bytes each, so stepCount lands at 4 + 768 = 772 and the double at 776,
// already a multiple of 8.
struct ParameterInfo {
  ParamID id;
  String128 title;
  String128 shortTitle;
  String128 units;
  // Counts the steps between states, not the states: 0 is continuous, 1 a switch, and 3 gives four
  // states at normalized 0, 1/3, 2/3 and 1.
  int32 stepCount;
  ParamValue defaultNormalizedValue;
  UnitID unitId;
  int32 flags;
};

struct BusInfo {
  MediaType mediaType;
  BusDirection direction;
  int32 channelCount;
  String128 name;
  BusType busType;
  uint32 flags;
};

struct RoutingInfo {
  MediaType mediaType;
  int32 busIndex;
  int32 channel;
};

// Three 32-bit integers end at 12, and four bytes of padding bring sampleRate to 16.
struct ProcessSetup {
  int32 processMode;
  int32 symbolicSampleSize;
  // An upper limit for ProcessData::numSamples, so buffers can be allocated before processing
  // starts; single blocks may be shorter.
  int32 maxSamplesPerBlock;
  double sampleRate;
};

// The size is 24 in both bitnesses: silenceFlags forces 8-byte alignment, so a 32-bit build pads
// the four-byte pointer at the end. Arrays of buses therefore have the same stride in each.
struct AudioBusBuffers {
  int32 numChannels;
  uint64 silenceFlags;  // one bit per channel
  // Nothing in the structure says which member is in use; symbolicSampleSize in ProcessData
  // decides, kSample32 or kSample64. The pointer leads to numChannels channel pointers.
  union {
    float** channelBuffers32;
    double** channelBuffers64;
  };
};

// Forward declarations are enough because ProcessData holds only pointers to these types, which
// are defined further down.
class IParameterChanges;
class IEventList;
struct ProcessContext;

// Five integers end at 20. In 64-bit builds four bytes of padding precede the seven pointers,
// giving 24 + 56 = 80 bytes; 32-bit builds have 20 + 28 = 48.
struct ProcessData {
  int32 processMode;
  int32 symbolicSampleSize;
  // May be 0, when a host only delivers parameter changes; inputs and outputs may then hold no
  // usable buffers.
  int32 numSamples;
  int32 numInputs;
  int32 numOutputs;
  // The first of numInputs consecutive buses; outputs likewise runs over numOutputs.
  AudioBusBuffers* inputs;
  AudioBusBuffers* outputs;
  IParameterChanges* inputParameterChanges;
  IParameterChanges* outputParameterChanges;
  IEventList* inputEvents;
  IEventList* outputEvents;
  // Optional, so it has to be checked for null before the tempo or position is read.
  ProcessContext* processContext;
};

struct Chord {
  uint8 keyNote;
  uint8 rootNote;
  int16 chordMask;
};

struct FrameRate {
  uint32 framesPerSecond;
  uint32 flags;  // 1 pull-down, 2 drop
};

struct ProcessContext {
  // Combines transport bits and validity bits. A field such as tempo means something only with its
  // bit set, here kTempoValid; sampleRate and projectTimeSamples have no such bit.
  uint32 state;
  double sampleRate;
  TSamples projectTimeSamples;
  int64 systemTime;
  TSamples continousTimeSamples;
  // Musical positions count quarter notes whatever the time signature: in constant 4/4 the third
  // bar starts at 8.0, in 6/8 at 6.0.
  TQuarterNotes projectTimeMusic;
  TQuarterNotes barPositionMusic;
  TQuarterNotes cycleStartMusic;
  TQuarterNotes cycleEndMusic;
  double tempo;
  int32 timeSigNumerator;
  int32 timeSigDenominator;
  Chord chord;
  int32 smpteOffsetSubframes;
  FrameRate frameRate;
  int32 samplesToNextClock;
};

struct NoteOnEvent {
  int16 channel;
  int16 pitch;
  float tuning;    // cents
  float velocity;  // 0..1
  int32 length;
  int32 noteId;
};

// Not a shortened NoteOnEvent: velocity comes directly after pitch and tuning moves to the end, so
// the two cannot be read through one another.
struct NoteOffEvent {
  int16 channel;
  int16 pitch;
  float velocity;
  int32 noteId;
  float tuning;
};

// Carries a pointer, not the bytes themselves. Whoever keeps the event beyond the call needs its
// own copy of the size bytes.
struct DataEvent {
  uint32 size;
  uint32 type;
  const uint8* bytes;
};

struct PolyPressureEvent {
  int16 channel;
  int16 pitch;
  float pressure;
  int32 noteId;
};

#if defined(_WIN32) && !defined(_WIN64)
#pragma pack(push, 4)
#endif
// The double would normally ask for 8-byte alignment. Packing to 4 leaves the offsets inside this
// structure alone but lowers its alignment, and thereby that of the union in Event.
struct NoteExpressionValueEvent {
  uint32 typeId;
  int32 noteId;
  double value;
};

struct NoteExpressionTextEvent {
  uint32 typeId;
  int32 noteId;
  uint32 textLen;
  const TChar* text;
};
#if defined(_WIN32) && !defined(_WIN64)
#pragma pack(pop)
#endif

struct ChordEvent {
  int16 root;
  int16 bassNote;
  int16 mask;
  uint16 textLen;
  const TChar* text;
};

// With one 16-bit field fewer than ChordEvent, it gets two bytes of padding before text and so
// ends up the same size.
struct ScaleEvent {
  int16 root;
  int16 mask;
  uint16 textLen;
  const TChar* text;
};

struct LegacyMIDICCOutEvent {
  uint8 controlNumber;
  int8 channel;
  int8 value;
  int8 value2;
};

// The header ends at 20. On 32-bit Windows the union follows at once and its largest member, the
// 20-byte NoteOnEvent, gives 40 bytes. In 64-bit builds it is aligned to 24 and the 24-byte text
// expression event gives 48.
struct Event {
  int32 busIndex;
  // Counted in samples from the start of the block, so it belongs to the ProcessData the event
  // arrived with.
  int32 sampleOffset;
  TQuarterNotes ppqPosition;
  uint16 flags;
  uint16 type;
  // Check type before reading: the members share the same bytes, and a wrong one would give note
  // data as a pointer, for example.
  union {
    NoteOnEvent noteOn;
    NoteOffEvent noteOff;
    DataEvent data;
    PolyPressureEvent polyPressure;
    NoteExpressionValueEvent noteExpressionValue;
    NoteExpressionTextEvent noteExpressionText;
    ChordEvent chord;
    ScaleEvent scale;
    LegacyMIDICCOutEvent midiCCOut;
  };
};

struct ProgramListInfo {
  ProgramListID id;
  String128 name;
  int32 programCount;
};

struct UnitInfo {
  UnitID id;
  UnitID parentUnitId;
  String128 name;
  ProgramListID programListId;
};

// Four edges, not a position and a size: width is right - left. Both the order and the 32-bit
// width differ from ERect of the VST 2 interface, so convert field by field.
struct ViewRect {
  int32 left;
  int32 top;
  int32 right;
  int32 bottom;
};

// Plain data despite the leading I: it has no virtual functions and starts directly with the text.
struct IContextMenuItem {
  String128 name;
  int32 tag;
  // Two of the flags are compound: kIsGroupStart is 10 = 8 + 2 and contains kIsDisabled,
  // kIsGroupEnd is 17 = 16 + 1 and contains kIsSeparator. Compare (flags & 10) == 10, since a
  // merely disabled item already gives a nonzero result.
  int32 flags;
};

// The PreSonus host-command extension.
struct CommandInfo {
  String128 title;
  int32 flags;  // 1 can execute, 2 separator, 4 checked
};
// Not interchangeable with the context menu flags: 2 is a separator here and disabled there, and
// an entry is enabled by setting a bit, not by leaving one clear.
enum : int32 { kCanExecute = 1, kCommandIsSeparator = 2, kCommandIsChecked = 4 };

#define VST3_OFFSET(T, F, O32, O64) \
  static_assert(offsetof(T, F) == (sizeof(void*) == 8 ? (O64) : (O32)), #T "." #F)
#define VST3_SIZE(T, S32, S64) static_assert(sizeof(T) == (sizeof(void*) == 8 ? (S64) : (S32)), #T)

VST3_SIZE(PFactoryInfo, 452, 452);
VST3_OFFSET(PFactoryInfo, flags, 448, 448);
VST3_SIZE(PClassInfo, 116, 116);
VST3_OFFSET(PClassInfo, category, 20, 20);
VST3_OFFSET(PClassInfo, name, 52, 52);
VST3_SIZE(PClassInfo2, 440, 440);
VST3_OFFSET(PClassInfo2, classFlags, 116, 116);
VST3_OFFSET(PClassInfo2, subCategories, 120, 120);
VST3_OFFSET(PClassInfo2, sdkVersion, 376, 376);
VST3_SIZE(PClassInfoW, 696, 696);
VST3_OFFSET(PClassInfoW, classFlags, 180, 180);
VST3_OFFSET(PClassInfoW, subCategories, 184, 184);
VST3_OFFSET(PClassInfoW, vendor, 312, 312);
VST3_OFFSET(PClassInfoW, sdkVersion, 568, 568);
VST3_SIZE(ParameterInfo, 792, 792);
VST3_OFFSET(ParameterInfo, stepCount, 772, 772);
VST3_OFFSET(ParameterInfo, defaultNormalizedValue, 776, 776);
VST3_OFFSET(ParameterInfo, flags, 788, 788);
VST3_SIZE(BusInfo, 276, 276);
VST3_OFFSET(BusInfo, busType, 268, 268);
VST3_SIZE(RoutingInfo, 12, 12);
VST3_SIZE(ProcessSetup, 24, 24);
VST3_OFFSET(ProcessSetup, sampleRate, 16, 16);
VST3_SIZE(AudioBusBuffers, 24, 24);
VST3_OFFSET(AudioBusBuffers, silenceFlags, 8, 8);
VST3_OFFSET(AudioBusBuffers, channelBuffers32, 16, 16);
VST3_SIZE(ProcessData, 48, 80);
VST3_OFFSET(ProcessData, inputs, 20, 24);
VST3_OFFSET(ProcessData, outputs, 24, 32);
VST3_OFFSET(ProcessData, inputParameterChanges, 28, 40);
VST3_OFFSET(ProcessData, outputParameterChanges, 32, 48);
VST3_OFFSET(ProcessData, inputEvents, 36, 56);
VST3_OFFSET(ProcessData, outputEvents, 40, 64);
VST3_OFFSET(ProcessData, processContext, 44, 72);
VST3_SIZE(ProcessContext, 112, 112);
VST3_OFFSET(ProcessContext, sampleRate, 8, 8);
VST3_OFFSET(ProcessContext, tempo, 72, 72);
VST3_OFFSET(ProcessContext, timeSigNumerator, 80, 80);
VST3_OFFSET(ProcessContext, chord, 88, 88);
VST3_OFFSET(ProcessContext, smpteOffsetSubframes, 92, 92);
VST3_OFFSET(ProcessContext, frameRate, 96, 96);
VST3_OFFSET(ProcessContext, samplesToNextClock, 104, 104);
VST3_SIZE(NoteOnEvent, 20, 20);
VST3_SIZE(NoteOffEvent, 16, 16);
VST3_OFFSET(NoteOffEvent, tuning, 12, 12);
VST3_SIZE(DataEvent, 12, 16);
VST3_SIZE(PolyPressureEvent, 12, 12);
VST3_SIZE(NoteExpressionValueEvent, 16, 16);
VST3_SIZE(NoteExpressionTextEvent, 16, 24);
VST3_SIZE(ChordEvent, 12, 16);
VST3_SIZE(ScaleEvent, 12, 16);
VST3_SIZE(LegacyMIDICCOutEvent, 4, 4);
VST3_SIZE(Event, 40, 48);
VST3_OFFSET(Event, ppqPosition, 8, 8);
VST3_OFFSET(Event, flags, 16, 16);
VST3_OFFSET(Event, type, 18, 18);
VST3_OFFSET(Event, noteOn, 20, 24);
VST3_SIZE(ProgramListInfo, 264, 264);
VST3_OFFSET(ProgramListInfo, programCount, 260, 260);
VST3_SIZE(UnitInfo, 268, 268);
VST3_OFFSET(UnitInfo, programListId, 264, 264);
VST3_SIZE(ViewRect, 16, 16);
VST3_SIZE(IContextMenuItem, 264, 264);
VST3_OFFSET(IContextMenuItem, tag, 256, 256);
VST3_SIZE(CommandInfo, 260, 260);

#undef VST3_OFFSET
#undef VST3_SIZE

// ---------------------------------------------------------------------------
// Interfaces, each method in its published slot (0 = queryInterface).

class FUnknown {
 public:
  // This is the id of COM's IUnknown; in memory it reads eight zero bytes, C0, six zero bytes, 46.
  static constexpr TIID iid = MakeIID(0x00000000, 0x00000000, 0xC0000000, 0x00000046);
  // A successful call hands over a reference that the caller has to release. Pointers to other
  // interfaces have to come from here, because each base class of an object can lie at a different
  // address.
  virtual tresult VST3CALL queryInterface(const TUID interfaceId, void** obj) = 0;
  virtual uint32 VST3CALL addRef() = 0;
  // Gives up one reference; the object destroys itself at the last one. Deleting through an
  // interface pointer would not run the implementing class's destructor, as none is virtual.
  virtual uint32 VST3CALL release() = 0;
};

// Adds slots 3 and 4. A class deriving from both IComponent and IEditController contains this base
// twice, so a cast to IPluginBase or FUnknown has to name the path it takes.
class IPluginBase : public FUnknown {
 public:
  static constexpr TIID iid = MakeIID(0x22888DDB, 0x156E45AE, 0x8358B348, 0x08190625);
  virtual tresult VST3CALL initialize(FUnknown* context) = 0;
  virtual tresult VST3CALL terminate() = 0;
};

class IPluginFactory : public FUnknown {
 public:
  static constexpr TIID iid = MakeIID(0x7A4D811C, 0x52114A1F, 0xAED9D2EE, 0x0B43BF9F);
  virtual tresult VST3CALL getFactoryInfo(PFactoryInfo* info) = 0;
  virtual int32 VST3CALL countClasses() = 0;
  virtual tresult VST3CALL getClassInfo(int32 index, PClassInfo* info) = 0;
  // cid is the id reported by getClassInfo, interfaceId the interface wanted on the new object;
  // obj receives it with a reference for the caller.
  virtual tresult VST3CALL createInstance(const TUID cid, const TUID interfaceId, void** obj) = 0;
};

// Extends the first factory, so its own method takes slot 7 after the inherited ones. A module may
// offer only the older interface, so ask with queryInterface instead of casting.
class IPluginFactory2 : public IPluginFactory {
 public:
  static constexpr TIID iid = MakeIID(0x0007B650, 0xF24B4C0B, 0xA464EDB9, 0xF00B2ABB);
  virtual tresult VST3CALL getClassInfo2(int32 index, PClassInfo2* info) = 0;
};

class IPluginFactory3 : public IPluginFactory2 {
 public:
  static constexpr TIID iid = MakeIID(0x4555A2AB, 0xC1234E57, 0x9B122910, 0x36878931);
  virtual tresult VST3CALL getClassInfoUnicode(int32 index, PClassInfoW* info) = 0;
  virtual tresult VST3CALL setHostContext(FUnknown* context) = 0;
};

class IBStream : public FUnknown {
 public:
  static constexpr TIID iid = MakeIID(0xC3BF6EA2, 0x30994752, 0x9B6BF990, 0x1EE33E9B);
  // The count read can be smaller than numBytes, at the end of the stream for example, so rely on
  // numBytesRead and not on the result code alone.
  virtual tresult VST3CALL read(void* buffer, int32 numBytes, int32* numBytesRead) = 0;
  virtual tresult VST3CALL write(void* buffer, int32 numBytes, int32* numBytesWritten) = 0;
  virtual tresult VST3CALL seek(int64 pos, int32 mode, int64* result) = 0;
  virtual tresult VST3CALL tell(int64* pos) = 0;
};

// The view takes its frame and the frame names the view it resizes, so one of the two has to be
// declared first.
class IPlugFrame;

class IPlugView : public FUnknown {
 public:
  static constexpr TIID iid = MakeIID(0x5BC32507, 0xD06049EA, 0xA6151B52, 0x2B755B29);
  virtual tresult VST3CALL isPlatformTypeSupported(FIDString type) = 0;
  // parent is a native window handle whose kind is named by type, an HWND for kPlatformTypeHWND;
  // removed ends the connection before that window goes away.
  virtual tresult VST3CALL attached(void* parent, FIDString type) = 0;
  virtual tresult VST3CALL removed() = 0;
  virtual tresult VST3CALL onWheel(float distance) = 0;
  virtual tresult VST3CALL onKeyDown(char16 key, int16 keyCode, int16 modifiers) = 0;
  virtual tresult VST3CALL onKeyUp(char16 key, int16 keyCode, int16 modifiers) = 0;
  virtual tresult VST3CALL getSize(ViewRect* size) = 0;
  virtual tresult VST3CALL onSize(ViewRect* newSize) = 0;
  virtual tresult VST3CALL onFocus(TBool state) = 0;
  virtual tresult VST3CALL setFrame(IPlugFrame* frame) = 0;
  virtual tresult VST3CALL canResize() = 0;
  // The rectangle is both input and output: the view changes it in place to a size it accepts.
  virtual tresult VST3CALL checkSizeConstraint(ViewRect* rect) = 0;
};

class IPlugFrame : public FUnknown {
 public:
  static constexpr TIID iid = MakeIID(0x367FAF01, 0xAFA94693, 0x8D4DA2A0, 0xED0882A3);
  // The request comes from the plugin; the host resizes its window and then tells the view through
  // onSize.
  virtual tresult VST3CALL resizeView(IPlugView* view, ViewRect* newSize) = 0;
};

class IAttributeList : public FUnknown {
 public:
  static constexpr TIID iid = MakeIID(0x1E5F0AEB, 0xCC7F4533, 0xA2544011, 0x38AD5EE4);
  virtual tresult VST3CALL setInt(AttrID id, int64 value) = 0;
  virtual tresult VST3CALL getInt(AttrID id, int64* value) = 0;
  virtual tresult VST3CALL setFloat(AttrID id, double value) = 0;
  virtual tresult VST3CALL getFloat(AttrID id, double* value) = 0;
  virtual tresult VST3CALL setString(AttrID id, const TChar* string) = 0;
  // The limit is in bytes, not characters: a String128 buffer is passed as 256.
  virtual tresult VST3CALL getString(AttrID id, TChar* string, uint32 sizeInBytes) = 0;
  virtual tresult VST3CALL setBinary(AttrID id, const void* data, uint32 sizeInBytes) = 0;
  // Returns an address through data instead of filling a buffer, so the caller must neither free
  // nor modify it.
  virtual tresult VST3CALL getBinary(AttrID id, const void** data, uint32* sizeInBytes) = 0;
};

class IParamValueQueue : public FUnknown {
 public:
  static constexpr TIID iid = MakeIID(0x01263A18, 0xED074F6F, 0x98C9D356, 0x4686F9BA);
  virtual ParamID VST3CALL getParameterId() = 0;
  virtual int32 VST3CALL getPointCount() = 0;
  // Points lie in order of sampleOffset within the block, and index runs from 0 to getPointCount()
  // - 1.
  virtual tresult VST3CALL getPoint(int32 index, int32* sampleOffset, ParamValue* value) = 0;
  virtual tresult VST3CALL addPoint(int32 sampleOffset, ParamValue value, int32* index) = 0;
};

class IParameterChanges : public FUnknown {
 public:
  static constexpr TIID iid = MakeIID(0xA4779663, 0x0BB64A56, 0xB44384A8, 0x466FEB9D);
  virtual int32 VST3CALL getParameterCount() = 0;
  virtual IParamValueQueue* VST3CALL getParameterData(int32 index) = 0;
  virtual IParamValueQueue* VST3CALL addParameterData(const ParamID* id, int32* index) = 0;
};

class IEventList : public FUnknown {
 public:
  static constexpr TIID iid = MakeIID(0x3A2C4214, 0x346349FE, 0xB2C4F397, 0xB9695A44);
  virtual int32 VST3CALL getEventCount() = 0;
  // Fills the caller's Event, but pointers inside it, such as data.bytes, still lead to memory the
  // caller does not own.
  virtual tresult VST3CALL getEvent(int32 index, Event* e) = 0;
  virtual tresult VST3CALL addEvent(Event* e) = 0;
};

class IMessage : public FUnknown {
 public:
  static constexpr TIID iid = MakeIID(0x936F033B, 0xC6C047DB, 0xBB0882F8, 0x13C1E613);
  virtual FIDString VST3CALL getMessageID() = 0;
  virtual void VST3CALL setMessageID(FIDString id) = 0;
  virtual IAttributeList* VST3CALL getAttributes() = 0;
};

class IConnectionPoint : public FUnknown {
 public:
  static constexpr TIID iid = MakeIID(0x70A4156F, 0x6E6E4026, 0x989148BF, 0xAA60D8D1);
  virtual tresult VST3CALL connect(IConnectionPoint* other) = 0;
  virtual tresult VST3CALL disconnect(IConnectionPoint* other) = 0;
  virtual tresult VST3CALL notify(IMessage* message) = 0;
};

class IHostApplication : public FUnknown {
 public:
  static constexpr TIID iid = MakeIID(0x58E595CC, 0xDB2D4969, 0x8B6AAF8C, 0x36A664E5);
  // No length is passed, so the buffer has to hold 128 characters, which is 256 bytes.
  virtual tresult VST3CALL getName(TChar* name) = 0;  // a String128
  virtual tresult VST3CALL createInstance(const TUID cid, const TUID interfaceId, void** obj) = 0;
};

class IComponentHandler : public FUnknown {
 public:
  static constexpr TIID iid = MakeIID(0x93A0BEA3, 0x0BD045DB, 0x8E890B0C, 0xC1E46AC6);
  virtual tresult VST3CALL beginEdit(ParamID id) = 0;
  // Belongs between beginEdit and endEdit for the same id, so the host sees the whole movement as
  // one gesture.
  virtual tresult VST3CALL performEdit(ParamID id, ParamValue valueNormalized) = 0;
  virtual tresult VST3CALL endEdit(ParamID id) = 0;
  virtual tresult VST3CALL restartComponent(int32 flags) = 0;
};

// Derives from FUnknown, not from IComponentHandler, so slot 3 is setDirty here and beginEdit
// there. It has to be obtained with queryInterface.
class IComponentHandler2 : public FUnknown {
 public:
  static constexpr TIID iid = MakeIID(0xF040B4B3, 0xA36045EC, 0xABCDC045, 0xB4D5A2CC);
  virtual tresult VST3CALL setDirty(TBool state) = 0;
  virtual tresult VST3CALL requestOpenEditor(FIDString name) = 0;
  virtual tresult VST3CALL startGroupEdit() = 0;
  virtual tresult VST3CALL finishGroupEdit() = 0;
};

class IUnitHandler : public FUnknown {
 public:
  static constexpr TIID iid = MakeIID(0x4B5147F8, 0x4654486B, 0x8DAB30BA, 0x163A3C56);
  virtual tresult VST3CALL notifyUnitSelection(UnitID unitId) = 0;
  virtual tresult VST3CALL notifyProgramListChange(ProgramListID listId, int32 programIndex) = 0;
};

class IContextMenuTarget : public FUnknown {
 public:
  static constexpr TIID iid = MakeIID(0x3CDF2E75, 0x85D34144, 0xBF86D36B, 0xD7C4894D);
  // Receives IContextMenuItem::tag of the chosen item, so one target can serve several items.
  virtual tresult VST3CALL executeMenuItem(int32 tag) = 0;
};

class IContextMenu : public FUnknown {
 public:
  static constexpr TIID iid = MakeIID(0x2E93C863, 0x0C9C4588, 0x97DBECF5, 0xAD17817D);
  virtual int32 VST3CALL getItemCount() = 0;
  virtual tresult VST3CALL getItem(int32 index, IContextMenuItem* item, IContextMenuTarget** target) = 0;
  virtual tresult VST3CALL addItem(const IContextMenuItem* item, IContextMenuTarget* target) = 0;
  virtual tresult VST3CALL removeItem(const IContextMenuItem* item, IContextMenuTarget* target) = 0;
  virtual tresult VST3CALL popup(UCoord x, UCoord y) = 0;
};

class IComponentHandler3 : public FUnknown {
 public:
  static constexpr TIID iid = MakeIID(0x69F11617, 0xD26B400D, 0xA4B6B964, 0x7B6EBBAB);
  // paramID is a pointer so that null can stand for no particular parameter. The returned menu
  // carries a reference the caller releases.
  virtual IContextMenu* VST3CALL createContextMenu(IPlugView* plugView, const ParamID* paramID) = 0;
};

class IComponent : public IPluginBase {
 public:
  static constexpr TIID iid = MakeIID(0xE831FF31, 0xF2D54301, 0x928EBBEE, 0x25697802);
  // An array parameter is a pointer in C++, so this writes 16 bytes into the caller's buffer. The
  // id then goes to the factory to create the matching controller.
  virtual tresult VST3CALL getControllerClassId(TUID classId) = 0;
  virtual tresult VST3CALL setIoMode(IoMode mode) = 0;
  virtual int32 VST3CALL getBusCount(MediaType type, BusDirection dir) = 0;
  virtual tresult VST3CALL getBusInfo(MediaType type, BusDirection dir, int32 index, BusInfo* bus) = 0;
  virtual tresult VST3CALL getRoutingInfo(RoutingInfo* inInfo, RoutingInfo* outInfo) = 0;
  virtual tresult VST3CALL activateBus(MediaType type, BusDirection dir, int32 index, TBool state) = 0;
  virtual tresult VST3CALL setActive(TBool state) = 0;
  // Has the same signature as IEditController::setState. In a class deriving from both interfaces
  // one override fills both slots and cannot tell which of them was called.
  virtual tresult VST3CALL setState(IBStream* state) = 0;
  virtual tresult VST3CALL getState(IBStream* state) = 0;
};

// Not derived from IComponent: it is reached from the component with queryInterface, and its own
// methods start at slot 3.
class IAudioProcessor : public FUnknown {
 public:
  static constexpr TIID iid = MakeIID(0x42043F99, 0xB7DA453C, 0xA569E79D, 0x9AAEC33D);
  // Each arrangement is a bit mask with one bit per speaker, so the channel count is the number of
  // set bits: 3 means two channels.
  virtual tresult VST3CALL setBusArrangements(SpeakerArrangement* inputs, int32 numIns,
                                              SpeakerArrangement* outputs, int32 numOuts) = 0;
  virtual tresult VST3CALL getBusArrangement(BusDirection dir, int32 index, SpeakerArrangement* arr) = 0;
  virtual tresult VST3CALL canProcessSampleSize(int32 symbolicSampleSize) = 0;
  virtual uint32 VST3CALL getLatencySamples() = 0;
  // Called while the component is inactive; IComponent::setActive, setProcessing and then process
  // follow. A new sample rate or block limit means going back through these steps.
  virtual tresult VST3CALL setupProcessing(ProcessSetup* setup) = 0;
  virtual tresult VST3CALL setProcessing(TBool state) = 0;
  virtual tresult VST3CALL process(ProcessData* data) = 0;
  virtual uint32 VST3CALL getTailSamples() = 0;
};

class IEditController : public IPluginBase {
 public:
  static constexpr TIID iid = MakeIID(0xDCD7BBE3, 0x7742448D, 0xA874AACC, 0x979C759E);
  // Takes the stream written by the component's getState, so the controller can show the
  // processor's values; the controller's own data goes through setState.
  virtual tresult VST3CALL setComponentState(IBStream* state) = 0;
  virtual tresult VST3CALL setState(IBStream* state) = 0;
  virtual tresult VST3CALL getState(IBStream* state) = 0;
  virtual int32 VST3CALL getParameterCount() = 0;
  // Takes a position from 0 to getParameterCount() - 1, whereas the calls below take
  // ParameterInfo::id, which need not equal that position.
  virtual tresult VST3CALL getParameterInfo(int32 paramIndex, ParameterInfo* info) = 0;
  virtual tresult VST3CALL getParamStringByValue(ParamID id, ParamValue valueNormalized, TChar* string) = 0;
  virtual tresult VST3CALL getParamValueByString(ParamID id, TChar* string, ParamValue* valueNormalized) = 0;
  // Converts from 0..1 to the parameter's own range, and plainParamToNormalized goes back: on a
  // linear range of 20 to 220, normalized 0.5 is plain 120.
  virtual ParamValue VST3CALL normalizedParamToPlain(ParamID id, ParamValue valueNormalized) = 0;
  virtual ParamValue VST3CALL plainParamToNormalized(ParamID id, ParamValue plainValue) = 0;
  virtual ParamValue VST3CALL getParamNormalized(ParamID id) = 0;
  virtual tresult VST3CALL setParamNormalized(ParamID id, ParamValue value) = 0;
  virtual tresult VST3CALL setComponentHandler(IComponentHandler* handler) = 0;
  virtual IPlugView* VST3CALL createView(FIDString name) = 0;
};

class IUnitInfo : public FUnknown {
 public:
  static constexpr TIID iid = MakeIID(0x3D4BD6B5, 0x913A4FD2, 0xA886E768, 0xA5EB92C1);
  virtual int32 VST3CALL getUnitCount() = 0;
  virtual tresult VST3CALL getUnitInfo(int32 unitIndex, UnitInfo* info) = 0;
  virtual int32 VST3CALL getProgramListCount() = 0;
  virtual tresult VST3CALL getProgramListInfo(int32 listIndex, ProgramListInfo* info) = 0;
  // Takes the id found in ProgramListInfo, not the list position used by getProgramListInfo;
  // programIndex counts within that list.
  virtual tresult VST3CALL getProgramName(ProgramListID listId, int32 programIndex, TChar* name) = 0;
  virtual tresult VST3CALL getProgramInfo(ProgramListID listId, int32 programIndex, FIDString attributeId,
                                          TChar* attributeValue) = 0;
  virtual tresult VST3CALL hasProgramPitchNames(ProgramListID listId, int32 programIndex) = 0;
  virtual tresult VST3CALL getProgramPitchName(ProgramListID listId, int32 programIndex, int16 midiPitch,
                                               TChar* name) = 0;
  virtual UnitID VST3CALL getSelectedUnit() = 0;
  virtual tresult VST3CALL selectUnit(UnitID unitId) = 0;
  virtual tresult VST3CALL getUnitByBus(MediaType type, BusDirection dir, int32 busIndex, int32 channel,
                                        UnitID* unitId) = 0;
  virtual tresult VST3CALL setUnitProgramData(int32 listOrUnitId, int32 programIndex, IBStream* data) = 0;
};

class IProgramListData : public FUnknown {
 public:
  static constexpr TIID iid = MakeIID(0x8683B01F, 0x7B354F70, 0xA2651DEC, 0x353AF4FF);
  virtual tresult VST3CALL programDataSupported(ProgramListID listId) = 0;
  virtual tresult VST3CALL getProgramData(ProgramListID listId, int32 programIndex, IBStream* data) = 0;
  virtual tresult VST3CALL setProgramData(ProgramListID listId, int32 programIndex, IBStream* data) = 0;
};

class IMidiMapping : public FUnknown {
 public:
  static constexpr TIID iid = MakeIID(0xDF0FF9F7, 0x49B74669, 0xB63AB732, 0x7ADBF5E5);
  // Controller numbers run below kCountCtrlNumber (130), which includes aftertouch and pitch bend.
  // id is meaningful only when the result is kResultTrue.
  virtual tresult VST3CALL getMidiControllerAssignment(int32 busIndex, int16 channel,
                                                       CtrlNumber midiControllerNumber, ParamID* id) = 0;
};

class IAudioPresentationLatency : public FUnknown {
 public:
  static constexpr TIID iid = MakeIID(0x309ECE78, 0xEB7D4FAE, 0x8B2225D9, 0x09FD08B6);
  virtual tresult VST3CALL setAudioPresentationLatencySamples(BusDirection dir, int32 busIndex,
                                                              uint32 latencyInSamples) = 0;
};

// The PreSonus host-command extension: a plugin asks the host's component handler
// for IHostCommandHandler.
class ICommandList : public FUnknown {
 public:
  static constexpr TIID iid = MakeIID(0xC5A687DB, 0x82F344E9, 0xB378254A, 0x47C4D712);
  virtual int32 VST3CALL getCommandCount() = 0;
  virtual tresult VST3CALL getCommandInfo(int32 index, CommandInfo* info) = 0;
  // The index is the one used with getCommandInfo, so both calls have to go to the same list
  // object.
  virtual tresult VST3CALL executeCommand(int32 index) = 0;
};

class IHostCommandHandler : public FUnknown {
 public:
  static constexpr TIID iid = MakeIID(0xF92032CD, 0x7A84407C, 0xABE6F863, 0x058EA6C2);
  virtual ICommandList* VST3CALL createParamCommands(ParamID tag) = 0;
  virtual tresult VST3CALL popupCommandMenu(ICommandList* commandList, int32 xPos, int32 yPos,
                                            IPlugView* view) = 0;
};

// Module exports: GetPluginFactory (stdcall, add-ref'd factory), and the optional
// InitDll / ExitDll (no arguments, a one-byte bool; with no arguments stdcall and
// cdecl behave alike).
using GetFactoryProc = IPluginFactory*(VST3CALL*)();
using InitModuleProc = bool(VST3CALL*)();
using ExitModuleProc = bool(VST3CALL*)();
// The module functions return their bool as one byte; a wider type here would take in register
// bits that the module never set.
static_assert(sizeof(bool) == 1);

}  // namespace vst3
