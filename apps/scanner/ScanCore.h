#pragma once
// The scanner's logic that needs no Windows API: the flags of a scan and of a
// result, the bitness words and their conversions, the GUID a VST 2 plugin is
// known by, the merge of duplicate results and the name fill-in, and the
// scanner's command line.
#include <cstdint>
#include <functional>
#include <vector>

#include "PluginEnum.h"
#include "x32x64.h"

// Flags word of a scan.
enum : uint32_t {
  sfNoScannerExe = 0x1,  // scan in this process
  sfVerify = 0x2,        // probe the files
  sfStore = 0x4,         // write the database
  sfBridge = 0x8,        // always probe through the bridge
  sfThreaded = 0x10,
  sfRescanPrevious = 0x20,
  sfNoPopups = 0x40,
  sfRescanFailed = 0x80,
  sfCombinePlugins = 0x100,
  sfCombineVst2And3 = 0x200,
};

// Flags of a scan result (its Flags byte; bit 0 is also the factory's mark, and a
// factory class is a verified one).
enum : uint8_t {
  rfVerified = 0x1, rfError = 0x2, rfSkipped = 0x4, rfMerged = 0x8, rfPrevious = 0x10, rf64Bit = srMadeBy64Bit,
};
static_assert(rf64Bit == 0x20);

// Bitness, one enum per meaning, with named conversions between them.
// What the probe reads from a file's NT header.
enum TFileBitness : int32_t { fbUnknown = 0, fb32 = 1, fb64 = 2 };
// The plugin loader's bitness codes.
enum TLoaderBitness : int32_t { lbUnknown = 0, lb32 = 2, lb64 = 3 };
TLoaderBitness LoaderBitnessOf(TFileBitness B);
TFileBitness FileBitnessOfExeKind(int32_t ExeKind);  // GetExeKind's kinds
inline bool Is64(TFileBitness B) { return B == fb64; }
inline bool ResultIs64(const TPluginScanResult& R) { return R.Flags & rf64Bit; }

// PEKind of the probe over a byte source: 0 for a file shorter than 64 bytes or
// without "MZ", 1 when a read fails, 2 for a file that is not a module, else
// GetExeKind's kind. FileBitness: the NT header's machine.
int32_t PEKindOf(const TExeReader& Read, uint64_t FileSize);
TFileBitness FileBitnessOf(const TExeReader& Read, uint64_t FileSize);

// The class id under which a VST 2 plugin is also known: "VSE" (effect) or "VST"
// (synth) in hexadecimal, the unique id, the first nine characters of the lower-
// cased name; zero when that text is no GUID.
TGUID FormatPluginId(const String& Name, int32_t UniqueId, bool Synth);

// The upper-cased file name (no folder, no extension) of a result's own file.
String ResultFileKey(const TPluginScanResult& R);
// Two keys name one plugin: equal, or one is the other with a 64-bit suffix.
bool NamesMatch(const String& A, const String& B);
// Folds duplicate results into one (the two rounds of the scan's combine step).
void MergeResults(TPluginScanResultArray& Results, uint32_t ScanFlags);
// Results of VST and VST 3 kinds without a name, or sharing one within a kind tag,
// take their file's name.
void FillInNames(TPluginScanResultArray& Results);

// The scanner's command line.
struct TScanCommandLine {
  String QVPath;
  String VSTPath;
  bool DeepScan = false;
};
// Args without the program name. With CheckEngine, a workstation folder without
// "QVEngine.dll" gives way to EngineFolder (when that is not empty).
void ParseCommandLine(const std::vector<String>& Args, TScanCommandLine& Out, bool CheckEngine,
                      const String& DefaultFolder, const std::function<bool(const String&)>& FileExists,
                      const String& EngineFolder);
String BuildScannerCommandLine(const String& QVPath, bool DeepScan, const String& VSTFolder, bool VSTFolderExists);
