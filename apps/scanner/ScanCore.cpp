/*
 * Makes the scan's decisions without touching the disk itself: it reads kind and bitness through a
 * reader that the caller supplies, merges results that belong to one plugin, names them, and
 * builds and parses the scanner's command line. MergeResults shortens the array in place, first by
 * file names, then by the ids that the plugins reported. ResultFileKey and NamesMatch provide the
 * upper-cased names it compares.
 */
#include "ScanCore.h"

#include <cstring>

#include "BaseUtils.h"
#include "SysUtils.h"

TLoaderBitness LoaderBitnessOf(TFileBitness B) {
  return B == fb64 ? lb64 : B == fb32 ? lb32 : lbUnknown;
}

TFileBitness FileBitnessOfExeKind(int32_t ExeKind) {
  if (ExeKind == ekPE64Dll || ExeKind == ekPE64Exe) return fb64;
  if (ExeKind == ekPE32Dll || ExeKind == ekPE32Exe) return fb32;
  return fbUnknown;
}

// Keeps three outcomes apart: 0 for a file that is too short or lacks "MZ", 1 when a read fails,
// and ekDos when "MZ" is there but GetExeKindOf reports ekNone.
int32_t PEKindOf(const TExeReader& Read, uint64_t FileSize) {
  uint8_t mz[2];
  if (FileSize < 64) return 0;
  if (!Read(0, mz, 2)) return 1;
  if (mz[0] != 'M' || mz[1] != 'Z') return 0;
  bool failed = false;
  const int32_t kind = GetExeKindOf(
      [&](uint64_t Offset, void* Buffer, size_t Length) {
        // A failed read is remembered, so that the answer is 1 whatever kind comes back.
        const bool ok = Read(Offset, Buffer, Length);
        failed |= !ok;
        return ok;
      },
      FileSize);
  if (failed) return 1;
  return kind == ekNone ? ekDos : kind;
}

TFileBitness FileBitnessOf(const TExeReader& Read, uint64_t FileSize) {
  uint8_t dos[64];
  if (FileSize < 64 || !Read(0, dos, 64) || dos[0] != 'M' || dos[1] != 'Z') return fbUnknown;
  uint32_t nt;
  std::memcpy(&nt, dos + 60, 4);
  // e_lfanew is checked before the NT header behind it is read.
  uint8_t head[6];
  // FileSize - nt cannot wrap, because nt > FileSize is tested first. Six bytes are needed, four
  // of signature and two of machine: with a size of 256 and nt = 252 only four are left, which
  // gives fbUnknown.
  if (nt > FileSize || FileSize - nt < sizeof head || !Read(nt, head, sizeof head)) return fbUnknown;
  if (std::memcmp(head, "PE\0\0", 4) != 0) return fbUnknown;
  const uint16_t machine = uint16_t(head[4] | head[5] << 8);
  if (machine == 0x014C) return fb32;
  if (machine == 0x0200 || machine == 0x8664) return fb64;
  return fbUnknown;
}

// Strings together 6 digits for the role, 8 for the id and 18 for the first nine characters of the
// lower-cased name, padded with zeros: 32 in all. The effect "Ab" with id 0x41626364 gives
// {56534541-6263-6461-6200-000000000000}.
TGUID FormatPluginId(const String& Name, int32_t UniqueId, bool Synth) {
  String hex = Synth ? L"565354" : L"565345";
  hex += Format(L"%.8x", uint32_t(UniqueId));
  const String lower = LowerCase(Name);
  for (size_t i = 0; i < 9; ++i) hex += Format(L"%.2x", i < lower.size() ? uint32_t(lower[i]) : 0u);
  TGUID G{};
  // A character above 255 makes the text longer than a GUID's: no GUID then.
  if (hex.size() != 32) return G;
  const String text = L"{" + hex.substr(0, 8) + L"-" + hex.substr(8, 4) + L"-" + hex.substr(12, 4) + L"-" +
                      hex.substr(16, 4) + L"-" + hex.substr(20) + L"}";
  if (!TryStringToGuid(text, G)) G = TGUID{};
  return G;
}

namespace {

enum TGroup { grOther, grVst2, grVst3, grNative };

TGroup GroupOf(uint8_t Kind) {
  switch (Kind) {
    case pkVstEffect:
    case pkVstGenerator: return grVst2;
    case pkVst3Effect:
    case pkVst3Generator: return grVst3;
    case pkNativeEffect:
    case pkNativeGenerator: return grNative;
    default: return grOther;
  }
}

int SlotOf(uint8_t Kind, bool Is64Bit) {
  switch (GroupOf(Kind)) {
    case grVst2: return Is64Bit ? pfVst64 : pfVst32;
    case grVst3: return Is64Bit ? pfVst3_64 : pfVst3_32;
    case grNative: return pfNative;
    default: return -1;
  }
}

const wchar_t* const Suffixes64[] = {L"64",    L" 64",    L"_64",   L"X64",    L" X64",  L"_X64",   L"(64)",
                                     L" (64)", L"(X64)",  L" (X64)", L"[64]",  L" [64]", L"[X64]", L" [X64]"};

// Both names must be upper-cased, as ResultFileKey returns them, because the suffixes are. Each
// suffix contains "64", so a name without it can be turned down at once.
bool IsSuffixedTwin(const String& Long, const String& Short) {
  if (Long.find(L"64") == String::npos) return false;
  for (const wchar_t* s : Suffixes64)
    if (Long == Short + s) return true;
  return false;
}

// An entry that was merged before may go on merging without sfCombinePlugins. Two native entries
// do not combine in either case.
bool MayCombine(const TPluginScanResult& A, const TPluginScanResult& B, uint32_t Flags) {
  if (!(Flags & sfCombinePlugins) && !((A.Flags | B.Flags) & rfMerged)) return false;
  return !(GroupOf(A.Kind) == grNative && GroupOf(B.Kind) == grNative);
}

// Into keeps its own file in a slot that is filled. The VST 2 number and the VST 3 class id are
// each taken from an entry of that format, so a merged pair can hold both.
void MergeInto(TPluginScanResult& Into, const TPluginScanResult& From) {
  for (size_t s = 0; s < Into.FileNames.size(); ++s)
    if (Into.FileNames[s].empty()) Into.FileNames[s] = From.FileNames[s];
  Into.Flags |= rfMerged | (From.Flags & rf64Bit);
  // A VST 2 entry that meets its VST 3 twin is loaded as the VST 3 one.
  if (GroupOf(Into.Kind) == grVst2 && GroupOf(From.Kind) == grVst3) Into.Kind = From.Kind;
  if (From.Magic != 0 && GroupOf(From.Kind) == grVst2) Into.Magic = From.Magic;
  if (!IsNullGuid(From.ClassId) && GroupOf(From.Kind) == grVst3) Into.ClassId = From.ClassId;
}

bool SameGuid(const TGUID& A, const TGUID& B) { return std::memcmp(&A, &B, sizeof A) == 0; }

bool VerifiedMatch(const TPluginScanResult& A, const TPluginScanResult& B, uint32_t Flags) {
  const TGroup ga = GroupOf(A.Kind), gb = GroupOf(B.Kind);
  // Two unset ids would compare equal, hence the null test.
  if (ga == grVst3 && gb == grVst3) return !IsNullGuid(A.ClassId) && SameGuid(A.ClassId, B.ClassId);
  if ((Flags & sfCombineVst2And3) && ((ga == grVst2 && gb == grVst3) || (ga == grVst3 && gb == grVst2))) {
    const TPluginScanResult& v2 = ga == grVst2 ? A : B;
    const TPluginScanResult& v3 = ga == grVst2 ? B : A;
    // The VST 2 side has no class id to compare, so one is computed from its name, number and role
    // and held against the id of the VST 3 side.
    const TGUID derived = FormatPluginId(v2.Name, v2.Magic, v2.Kind == pkVstGenerator);
    return !IsNullGuid(derived) && SameGuid(derived, v3.ClassId);
  }
  // An equal number does not settle it; the file names must fit as well.
  if (ga == grVst2 && gb == grVst2) return A.Magic == B.Magic && NamesMatch(ResultFileKey(A), ResultFileKey(B));
  return false;
}

}  // namespace

String ResultFileKey(const TPluginScanResult& R) {
  const int slot = SlotOf(R.Kind, ResultIs64(R));
  String file = slot >= 0 ? R.FileNames[size_t(slot)] : String();
  for (size_t s = 0; file.empty() && s < R.FileNames.size(); ++s) file = R.FileNames[s];
  return UpperCase(ExtractFileNameNoExt(file));
}

// "SYNTH (X64)" matches "SYNTH" either way round. The relation does not carry over: "A64" and
// "A_X64" both match "A" but not each other.
bool NamesMatch(const String& A, const String& B) {
  return A == B || IsSuffixedTwin(A, B) || IsSuffixedTwin(B, A);
}

void MergeResults(TPluginScanResultArray& R, uint32_t Flags) {
  // Round A: unverified entries combine by their file names within one format.
  for (size_t i = 0; i < R.size(); ++i) {
    if (R[i].Flags & (rfVerified | rfPrevious)) continue;
    for (size_t j = i + 1; j < R.size();) {
      if (MayCombine(R[i], R[j], Flags) && GroupOf(R[i].Kind) == GroupOf(R[j].Kind) &&
          NamesMatch(ResultFileKey(R[i]), ResultFileKey(R[j]))) {
        MergeInto(R[i], R[j]);
        // j stays where it is, since the next entry has moved into its place. The keys are worked
        // out again on each pass because the merge may have changed the kind, flags and files of
        // R[i].
        R.erase(R.begin() + ptrdiff_t(j));
      } else {
        ++j;
      }
    }
  }
  // Round B: verified entries combine by what the plugins said of themselves, into
  // a free slot only.
  for (size_t i = 0; i < R.size(); ++i) {
    if (!(R[i].Flags & rfVerified) || (R[i].Flags & rfPrevious)) continue;
    for (size_t j = i + 1; j < R.size();) {
      const int slot = SlotOf(R[j].Kind, ResultIs64(R[j]));
      // MergeInto does not overwrite a filled slot, so without the test for a free one the file of
      // R[j] would be lost.
      if (MayCombine(R[i], R[j], Flags) && slot >= 0 && R[i].FileNames[size_t(slot)].empty() &&
          VerifiedMatch(R[i], R[j], Flags)) {
        MergeInto(R[i], R[j]);
        R.erase(R.begin() + ptrdiff_t(j));
      } else {
        ++j;
      }
    }
  }
}

namespace {

const wchar_t* KindTag(uint8_t Kind) {
  switch (Kind) {
    case pkVstEffect: return L"[VST    ]";
    case pkVstGenerator: return L"[VSTi   ]";
    case pkVst3Effect: return L"[VST3FX ]";
    case pkVst3Generator: return L"[VST3Gen]";
    default: return nullptr;
  }
}

}  // namespace

void FillInNames(TPluginScanResultArray& R) {
  auto fileName = [](const TPluginScanResult& X) {
    for (const String& f : X.FileNames)
      if (!f.empty()) return ExtractFileNameNoExt(f);
    return String();
  };
  // Runs before the comparison below, so that entries named after their files take part in it.
  for (TPluginScanResult& X : R)
    if (KindTag(X.Kind) && X.Name.empty()) X.Name = fileName(X);
  for (size_t i = 0; i < R.size(); ++i) {
    if (!KindTag(R[i].Kind)) continue;
    for (size_t j = i + 1; j < R.size(); ++j) {
      // KindTag returns one literal per kind, so comparing the pointers compares the kinds. Two
      // VST effects both called "Echo" then take the names of their files.
      if (KindTag(R[j].Kind) != KindTag(R[i].Kind) || R[j].Name != R[i].Name) continue;
      R[i].Name = fileName(R[i]);
      R[j].Name = fileName(R[j]);
    }
  }
}

void ParseCommandLine(const std::vector<String>& Args, TScanCommandLine& Out, bool CheckEngine,
                      const String& DefaultFolder, const std::function<bool(const String&)>& FileExists,
                      const String& EngineFolder) {
  Out = TScanCommandLine{};
  Out.QVPath = DefaultFolder;
  // The engine's folder is only a fallback for a default folder without the engine; a -qvpath
  // switch below overrides either.
  if (CheckEngine && !FileExists(IncludeTrailingPathDelimiter(Out.QVPath) + L"QVEngine.dll") && !EngineFolder.empty())
    Out.QVPath = EngineFolder;
  for (size_t i = 0; i < Args.size(); ++i) {
    const String a = LowerCase(Args[i]);
    // A switch at the end without its folder is ignored.
    if (a == L"-qvpath" && i + 1 < Args.size()) {
      // The next argument is consumed whatever it looks like: "-vstpath -deepscan" sets a folder
      // called "-deepscan" and leaves DeepScan false.
      Out.QVPath = IncludeTrailingPathDelimiter(Args[++i]);
    } else if (a == L"-vstpath" && i + 1 < Args.size()) {
      Out.VSTPath = IncludeTrailingPathDelimiter(Args[++i]);
    } else if (a == L"-deepscan") {
      Out.DeepScan = true;
    }
  }
}

namespace {

// A folder between double quotes. Its trailing backslashes are doubled: the
// program's argument parser would otherwise read "\"" as a quote inside the
// argument and run it together with the rest of the line.
String Quoted(const String& Folder) {
  size_t tail = 0;
  while (tail < Folder.size() && Folder[Folder.size() - 1 - tail] == L'\\') ++tail;
  return L"\"" + Folder + String(tail, L'\\') + L"\"";
}

}  // namespace

// The text starts with a blank so that it can follow the program's name directly. ParseCommandLine
// understands the same switches.
String BuildScannerCommandLine(const String& QVPath, bool DeepScan, const String& VSTFolder, bool VSTFolderExists) {
  String s = L" -qvpath " + Quoted(QVPath);
  if (DeepScan) s += L" -deepscan";
  if (VSTFolderExists && !VSTFolder.empty()) s += L" -vstpath " + Quoted(VSTFolder);
  return s;
}
