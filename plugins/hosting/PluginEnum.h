#pragma once
// Plugin kinds and their texts, the identity string by which the wrapper asks the
// workstation to locate a plugin, the parser of the workstation's answer, and the
// scan-result record that holds what is known of one plugin. Platform-free.
#include <array>
#include <cstdint>
#include <span>
#include <vector>

#include "SysUtils.h"

namespace vst3 {
class IPluginFactory;
}

#ifdef _WIN32
#include <guiddef.h>
using TGUID = GUID;
#else
struct TGUID {
  uint32_t Data1;
  uint16_t Data2;
  uint16_t Data3;
  uint8_t Data4[8];
};
#endif
static_assert(sizeof(TGUID) == 16);

bool IsNullGuid(const TGUID& G);
// "{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}", upper-case hexadecimal; the first three
// groups are the numeric fields, the last eight bytes in stored order.
String GuidToString(const TGUID& G);
// Reads that form (either letter case); false, with G unchanged, for anything else.
bool TryStringToGuid(const String& S, TGUID& G);

// Plugin kinds: the format and whether the plugin is an effect or a generator.
// Where a record holds a kind it is one byte.
enum : int32_t {
  pkVstEffect = 0,
  pkDxEffect = 1,
  pkNativeEffect = 2,
  pkNativeGenerator = 3,
  pkVstGenerator = 4,
  pkDxGenerator = 5,
  pkUnassigned = 6,
  pkVst3Effect = 7,
  pkVst3Generator = 8,
};

// Long ("VST (fx)") or short ("VST") name; empty for 6 and unknown values.
String PluginKindName(int32_t Kind, bool Short);
// The format word ("VST", "DirectX", "QV", "VST3") and the role word ("Effect",
// "Synth"); empty for 6 and unknown values.
String PluginKindFormat(int32_t Kind);
String PluginKindRole(int32_t Kind);

// Bitness flags of PluginKindDescription.
enum : uint8_t { pbKnown32 = 4, pbKnown64 = 8 };

// The texts of the message for a plugin that was not found: the formats of all
// kinds joined by " + " (a repeated format is repeated), the role of the last known
// kind, and the bitness ("32", "64", "32+64" or empty). With AppendBitness the
// formats, when there are any, end in " " and the bitness.
void PluginKindDescription(std::span<const uint8_t> Kinds, uint8_t BitnessFlags, String& Formats,
                           String& Role, String& Bitness, bool AppendBitness);

// File name, then "|name=", "|vstid=" and "|guid=" items for what is given
// (a name that is not empty, an id that is not 0, a class id that is not all zero).
String FormatPluginIdString(const String& FileName, const String& PluginName, int32_t VstUniqueId,
                            const TGUID& ClassId);

// What the workstation's answer to a locate request says (28 bytes).
struct TLocatedPlugin {
  int32_t Class;     // -1 when the answer has none
  int32_t Reserved;  // stays 0
  int32_t Magic;     // 0 when absent
  TGUID ClassId;     // all zero when absent
};
static_assert(sizeof(TLocatedPlugin) == 28);

// Parses "file name|key=value|key=value...": keys "class", "magic" and "guid" (in
// any letter case) fill the record, others are skipped. A value that does not read
// as its type leaves that field as it was cleared. Returns the file name.
String ParsePluginIdString(const String& Text, TLocatedPlugin& Located);

// One file name per format and bitness.
enum : int32_t { pfNative = 0, pfVst32 = 1, pfVst64 = 2, pfVst3_32 = 3, pfVst3_64 = 4 };
using TPluginFilenamesArray = std::array<String, 5>;

// Flags of a scan result.
enum : uint8_t { srFromVst3Factory = 1, srMadeBy64Bit = 32 };

struct TPluginScanResult {
  String Name;
  uint8_t Kind = 0;
  uint8_t NumInputs = 255, NumOutputs = 255;  // 255: unknown
  uint8_t Flags = 0;
  int32_t Magic = 0;  // VST unique id or shell sub-plugin id; 0 none
  TGUID ClassId{};
  String Category, PresetFileName, VendorName;
  TPluginFilenamesArray FileNames;
};
using TPluginScanResultArray = std::vector<TPluginScanResult>;

// Name from the file name without folder and extension, kind, 64-bit flag, and the
// file name in the slot of the kind.
void InitPluginScanResult(TPluginScanResult& R, const String& FileName, bool Is64Bit, int32_t Kind);
// Stores the file name in the slot of the kind (VST 2 and VST 3 by bitness, native
// in slot 0; DirectX and 6 have none). With OnlyIfEmpty a filled slot is kept.
void SetPluginScanResultFileName(TPluginScanResult& R, const String& FileName, int32_t Kind,
                                 bool Is64Bit, bool OnlyIfEmpty);

// Appends one record per audio class ("Audio Module Class") of a VST 3 module's
// factory: kind 7, or 8 when the class's sub-categories name an instrument (any
// letter case); its name and class id; flag srFromVst3Factory. Classes of other
// categories (controllers and the like) are skipped; texts are taken within their
// fields; a negative class count means none. Each call into the factory runs in the
// foreign-code guard: when one faults, the records of this call are dropped, the
// answer is false and Faulted (when given) is set. The factory is not released.
// True when at least one audio class was added.
bool EnumVST3FactoryClasses(vst3::IPluginFactory* Factory, const String& FileName,
                            TPluginScanResultArray& Results, bool Is64Bit, bool* Faulted = nullptr);
