#pragma once
// The wrapper's per-plugin options: the table of the 24 named options, the record
// that holds their values, and the registry names under which a plugin's options
// are kept. Platform-free; the options object that reads and writes them is in
// WrapperOptions.h.
#include <array>
#include <cstdint>

#include "PluginEnum.h"
#include "SysUtils.h"

enum : uint8_t { okBoolean = 0, okInteger = 1 };

// One entry of the table, 74 bytes as the options page and the state stream take it.
#pragma pack(push, 1)
struct TWrapperOptionRecord {
  char Name[64];  // zero-padded
  uint8_t Kind;
  uint8_t Zero[8];
  uint8_t PortOption;  // 1: skipped unless port options are included
};
#pragma pack(pop)
static_assert(sizeof(TWrapperOptionRecord) == 74);

// Option indexes, in table order.
enum : int32_t {
  woSendPBRange, woPitchBendRange, woUseFixedBuffers, woSendNoteOffVelocity, woAllowParamChanges,
  woIsThreadSafe, woRenderingModeNotify, woAllowProgramEditing, woSendLoopPosition, woUseBigBuffers,
  woProcessInactiveOutputs, woCheckProgramOnDisplayChange, woInvalidateEditor, woNoKeyboardFocus,
  woMIDIInPort, woMIDIOutPort, woFixedOptions, woNoSecureCPUInCallback, woSendPolyAftertouch,
  woDPIAware, woMidiEventBusIndex, woCompatibleNoteVelocity, woBridgedExternalWindow, woDefaultBitSize,
  WrapperOptionCount
};

extern const std::array<TWrapperOptionRecord, WrapperOptionCount> WrapperOptionTable;

// The index of the option of that exact name, -1 for none.
int32_t FindWrapperOption(const AnsiString& Name);

// "FixedOptions" bits.
enum : int32_t {
  foHostBlockSize = 1,   // the fixed size is the host's block size, not 2 ms
  foPluginHostBlock = 2, // the plugin is told the host's block size
  foNoRoundUp = 4,       // the fixed size is not raised to a multiple of 4
};

// "DefaultBitSize" as the values record keeps it: 32 -> 2, 64 -> 3, else 0; and back.
uint8_t BitSizeToCode(int32_t Bits);
int32_t CodeToBitSize(uint8_t Code);

// Reads options by name, as a state stream holds them.
class TOptionValueReader {
public:
  virtual ~TOptionValueReader() = default;
  virtual bool ReadBool(const AnsiString& Name, bool Default) = 0;
  virtual int32_t ReadInteger(const AnsiString& Name, int32_t Default) = 0;
};
class TOptionValueWriter {
public:
  virtual ~TOptionValueWriter() = default;
  virtual void WriteBool(const AnsiString& Name, bool Value) = 0;
  virtual void WriteInteger(const AnsiString& Name, int32_t Value) = 0;
};

// The values of the options that the wrapper keeps itself (the others live in the
// hosted plugin's numbered options or in the wrapper's MIDI ports).
class TPluginOptionValues {
public:
  TPluginOptionValues() { Reset(); }
  virtual ~TPluginOptionValues() = default;
  virtual void Reset();
  // Every option in table order, by name; "DefaultBitSize" through its code.
  virtual void ReadFrom(TOptionValueReader& Reader);
  // Options 0-4, 6, 7, 9, 10 and 14-22; 5, 8, 11-13 only from version 7 on.
  virtual void WriteTo(TOptionValueWriter& Writer, int32_t Version) const;
  // An Integer option by index, "DefaultBitSize" in bits; 0 and nothing for others.
  int32_t Integer(int32_t Index) const;
  void SetInteger(int32_t Index, int32_t Value);

  bool Bool[WrapperOptionCount];  // the Boolean options, by index
  int32_t PitchBendRange;
  int32_t FixedOptions;
  int32_t MIDIInPort, MIDIOutPort;
  int32_t MidiEventBusIndex;
  uint8_t DefaultBitSizeCode;
};

// The pitch-bend range as it is stored: 1 .. 48 semitones.
int32_t ClampPitchBendRange(int32_t Value);

// Where a plugin's options live below the options base key: the type folder
// ("VST", "DirectX", "VST3") and key name, and the vendor folder of the older
// layouts. Names that come from the plugin are made safe as key names: no path
// separator, no control character, at most 255 characters. An unknown kind or an
// empty name gives an empty key name (nothing is stored).
struct TPluginOptionKeys {
  String KeyName, TypeFolder, VendorFolder;
};
TPluginOptionKeys PluginOptionKeys(int32_t Kind, const String& Name, const String& Vendor,
                                   const TGUID& ClassId);
String RegistrySafeKeyName(const String& Name);

inline bool IsVst2Kind(int32_t Kind) { return Kind == pkVstEffect || Kind == pkVstGenerator; }
inline bool IsVst3Kind(int32_t Kind) { return Kind == pkVst3Effect || Kind == pkVst3Generator; }
inline bool IsDirectXKind(int32_t Kind) { return Kind == pkDxEffect || Kind == pkDxGenerator; }

inline const wchar_t* const WrapperOptionsBaseKey = L"Software\\Brightmoor\\Shared\\Plugins\\Vexo wrapper\\Plugins\\";
inline const wchar_t* const WrapperSettingsKey = L"Software\\Brightmoor\\Shared\\Plugins\\Vexo wrapper";
