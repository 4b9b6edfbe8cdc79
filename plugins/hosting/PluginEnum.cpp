/*
 * Translates plugin identities between their text and record forms and collects the audio classes
 * of a VST 3 factory. Class ids go through the two GUID converters, kind numbers through one text
 * table, and identity strings through a splitter that cuts one item at a time. A scan record is
 * first reset and given its file name slot; the factory scan then overwrites its name and kind.
 * Nothing is shared between calls except constant tables.
 */
#include "PluginEnum.h"

#include "BaseUtils.h"
#include "Vst3Base.h"

#include <cstring>

bool IsNullGuid(const TGUID& G) {
  static const TGUID Zero{};
  return std::memcmp(&G, &Zero, sizeof(TGUID)) == 0;
}

String GuidToString(const TGUID& G) {
  const uint8_t* B = G.Data4;
  return Format(L"{%.8x-%.4x-%.4x-%.2x%.2x-%.2x%.2x%.2x%.2x%.2x%.2x}", G.Data1, G.Data2, G.Data3,
                B[0], B[1], B[2], B[3], B[4], B[5], B[6], B[7]);
}

bool TryStringToGuid(const String& S, TGUID& G) {
  // 38 characters are 32 digits, four dashes and the two braces.
  if (S.size() != 38 || S[0] != L'{' || S[37] != L'}') return false;
  uint8_t Bytes[16];
  int N = 0;
  for (size_t i = 1; i < 37;) {
    // The dashes follow groups of 8, 4, 4, 4 and 12 digits. All of these are even, so the digit
    // pair read below cannot straddle a dash, and exactly 16 bytes are filled.
    if (i == 9 || i == 14 || i == 19 || i == 24) {
      if (S[i] != L'-') return false;
      ++i;
      continue;
    }
    int Byte = 0;
    for (int k = 0; k < 2; ++k, ++i) {
      const wchar_t C = S[i];
      int D;
      if (C >= L'0' && C <= L'9') D = C - L'0';
      else if (C >= L'a' && C <= L'f') D = C - L'a' + 10;
      else if (C >= L'A' && C <= L'F') D = C - L'A' + 10;
      else return false;
      Byte = Byte * 16 + D;
    }
    Bytes[N++] = static_cast<uint8_t>(Byte);
  }
  // The text gives the three numeric fields most significant byte first.
  G.Data1 = (uint32_t{Bytes[0]} << 24) | (uint32_t{Bytes[1]} << 16) | (uint32_t{Bytes[2]} << 8) | Bytes[3];
  G.Data2 = static_cast<uint16_t>((Bytes[4] << 8) | Bytes[5]);
  G.Data3 = static_cast<uint16_t>((Bytes[6] << 8) | Bytes[7]);
  // G is written only after the whole text has been read, which is what keeps it unchanged on
  // failure.
  std::memcpy(G.Data4, Bytes + 8, 8);
  return true;
}

// ---------------------------------------------------------------------------
// Kinds

namespace {
struct TKindText {
  const wchar_t *Long, *Short, *Format, *Role;
};
// Indexed directly by the kind number, so the rows must stay in the order of the pk constants,
// with the empty row at pkUnassigned.
const TKindText KindTexts[9] = {
    {L"VST (fx)", L"VST", L"VST", L"Effect"},
    {L"DirectX (fx)", L"DX", L"DirectX", L"Effect"},
    {L"QV (fx)", L"QV", L"QV", L"Effect"},
    {L"QV (gen)", L"QV", L"QV", L"Synth"},
    {L"VST (gen)", L"VSTi", L"VST", L"Synth"},
    {L"DirectX (gen)", L"DXi", L"DirectX", L"Synth"},
    {L"", L"", L"", L""},
    {L"VST3 (fx)", L"VST3", L"VST3", L"Effect"},
    {L"VST3 (gen)", L"VST3", L"VST3", L"Synth"},
};
const TKindText& KindText(int32_t Kind) {
  // The range check comes before the lookup, so a stray kind byte such as 200 gets the empty row
  // instead of reading past the table.
  return KindTexts[Kind >= 0 && Kind <= 8 ? Kind : pkUnassigned];
}
}  // namespace

String PluginKindName(int32_t Kind, bool Short) {
  return Short ? KindText(Kind).Short : KindText(Kind).Long;
}
String PluginKindFormat(int32_t Kind) { return KindText(Kind).Format; }
String PluginKindRole(int32_t Kind) { return KindText(Kind).Role; }

void PluginKindDescription(std::span<const uint8_t> Kinds, uint8_t BitnessFlags, String& Formats,
                           String& Role, String& Bitness, bool AppendBitness) {
  Formats.clear();
  Role.clear();
  const bool Has32 = BitnessFlags & pbKnown32, Has64 = BitnessFlags & pbKnown64;
  Bitness = Has32 && Has64 ? L"32+64" : Has32 ? L"32" : Has64 ? L"64" : L"";
  // Kinds 0 and 7 with both bitness flags and AppendBitness give the formats "VST + VST3 32+64"
  // and the role "Effect". A kind without a format word is skipped before the role is set, so it
  // cannot blank the role of an earlier one.
  for (uint8_t Kind : Kinds) {
    const String Word = PluginKindFormat(Kind);
    if (Word.empty()) continue;
    Role = PluginKindRole(Kind);
    if (!Formats.empty()) Formats += L" + ";
    Formats += Word;
  }
  if (AppendBitness && !Formats.empty()) Formats += L" " + Bitness;
}

// ---------------------------------------------------------------------------
// Identity strings

String FormatPluginIdString(const String& FileName, const String& PluginName, int32_t VstUniqueId,
                            const TGUID& ClassId) {
  String S = FileName;
  if (!PluginName.empty()) S = Format(L"%s|name=%s", S, PluginName);
  if (VstUniqueId != 0) S = Format(L"%s|vstid=%d", S, VstUniqueId);
  if (!IsNullGuid(ClassId)) S = Format(L"%s|guid=%s", S, GuidToString(ClassId));
  return S;
}

namespace {
// Splits S at the first Sep: the part before it goes to Head, the rest to Tail
// (empty when there is no Sep). Returns whether Sep was found.
bool SplitAt(const String& S, wchar_t Sep, String& Head, String& Tail) {
  // Tail may be the same string as S, as the parser below uses it, because Tail is assigned last.
  // Head may not, since it is written while S is still needed.
  const size_t P = S.find(Sep);
  Head = S.substr(0, P);
  Tail = P == String::npos ? String() : S.substr(P + 1);
  return P != String::npos;
}
}  // namespace

String ParsePluginIdString(const String& Text, TLocatedPlugin& Located) {
  Located = {};
  // Clearing leaves 0 here, which would read as a class number, so the "none" value is set
  // separately.
  Located.Class = -1;
  String FileName, Rest;
  SplitAt(Text, L'|', FileName, Rest);
  Rest = Trim(Rest);
  // Each round takes one item off the front of Rest, so the loop ends when the text is used up.
  // "a.dll|class=3|magic=x" gives class 3 and magic 0; when a key is repeated, the last one wins.
  while (!Rest.empty()) {
    String Item, Key, Value;
    SplitAt(Rest, L'|', Item, Rest);
    Rest = Trim(Rest);
    if (SplitAt(Item, L'=', Key, Value)) Value = Trim(Value);
    Key = LowerCase(Key);
    if (Key == L"class") {
      Located.Class = StrToIntDef(Value, -1);
    } else if (Key == L"magic") {
      Located.Magic = StrToIntDef(Value, 0);
    } else if (Key == L"guid") {
      // An unreadable class id is taken as none, like the other values.
      if (!TryStringToGuid(Value, Located.ClassId)) Located.ClassId = {};
    }
  }
  return FileName;
}

// ---------------------------------------------------------------------------
// Scan results

void InitPluginScanResult(TPluginScanResult& R, const String& FileName, bool Is64Bit, int32_t Kind) {
  // Everything the record held is dropped here, so other fields have to be filled after this call.
  R = TPluginScanResult{};
  R.Name = ExtractFileNameNoExt(FileName);
  R.Kind = static_cast<uint8_t>(Kind);
  if (Is64Bit) R.Flags |= srMadeBy64Bit;
  SetPluginScanResultFileName(R, FileName, Kind, Is64Bit, false);
}

void SetPluginScanResultFileName(TPluginScanResult& R, const String& FileName, int32_t Kind,
                                 bool Is64Bit, bool OnlyIfEmpty) {
  int Slot;
  switch (Kind) {
    case pkVstEffect:
    case pkVstGenerator: Slot = Is64Bit ? pfVst64 : pfVst32; break;
    case pkNativeEffect:
    case pkNativeGenerator: Slot = pfNative; break;
    case pkVst3Effect:
    case pkVst3Generator: Slot = Is64Bit ? pfVst3_64 : pfVst3_32; break;
    // Kinds without a slot leave the record as it is.
    default: return;
  }
  if (OnlyIfEmpty && !R.FileNames[Slot].empty()) return;
  R.FileNames[Slot] = FileName;
}

bool EnumVST3FactoryClasses(vst3::IPluginFactory* Factory, const String& FileName,
                            TPluginScanResultArray& Results, bool Is64Bit, bool* Faulted) {
  using namespace vst3;
  if (Faulted) *Faulted = false;
  if (!Factory) return false;
  // Records that were in the array before this call are kept when a fault drops the new ones.
  const size_t First = Results.size();
  IPluginFactory2* Factory2 = nullptr;
  PFactoryInfo FactoryInfo{};
  int32 Count = 0;
  bool Healthy = Vst3Call([&] {
    void* Obj = nullptr;
    // The second interface is optional: without it the scan still works, but no sub-categories can
    // be read and each class stays an effect.
    if (Factory->queryInterface(IPluginFactory2::iid.Bytes, &Obj) == kResultOk) Factory2 = static_cast<IPluginFactory2*>(Obj);
    Factory->getFactoryInfo(&FactoryInfo);
    Count = Factory->countClasses();
  });
  for (int32 i = 0; Healthy && i < Count; ++i) {
    PClassInfo Info{};
    tresult Result = kInternalError;
    Healthy = Vst3Call([&] { Result = Factory->getClassInfo(i, &Info); });
    // After a fault the continue leads to the loop condition, which ends the scan; an ordinary
    // refusal or another category only skips this class.
    if (!Healthy || Result != kResultOk || Vst3FieldText(Info.category, sizeof Info.category) != kVstAudioEffectClass)
      continue;
    TPluginScanResult& R = Results.emplace_back();
    // The kind passed here only selects the file name slot, which both VST 3 kinds share. The real
    // kind is set below, as an effect until the sub-categories say otherwise.
    InitPluginScanResult(R, FileName, Is64Bit, pkVst3Generator);
    R.Name = AnsiToString(Vst3FieldText(Info.name, sizeof Info.name));
    std::memcpy(&R.ClassId, Info.cid, sizeof R.ClassId);
    R.Kind = pkVst3Effect;
    if (Factory2) {
      PClassInfo2 Info2{};
      Healthy = Vst3Call([&] { Result = Factory2->getClassInfo2(i, &Info2); });
      if (Healthy && Result == kResultOk && Vst3FieldText(Info2.category, sizeof Info2.category) == kVstAudioEffectClass &&
          LowerCase(Vst3FieldText(Info2.subCategories, sizeof Info2.subCategories)).find("instrument") != AnsiString::npos)
        R.Kind = pkVst3Generator;
    }
    R.Flags |= srFromVst3Factory;
  }
  // This gives back the reference that queryInterface took; the caller's own reference to Factory
  // is left alone.
  if (Factory2 && Healthy) Healthy = Vst3Call([&] { Factory2->release(); });
  if (!Healthy) {
    // A module that faults is not trusted with what it said before the fault either.
    Results.resize(First);
    if (Faulted) *Faulted = true;
    return false;
  }
  return Results.size() > First;
}
