/*
 * Turns scan options, results and log data into flag words, display texts, row order and copy
 * targets, and passes results from one thread to another. FileSlotOf maps a kind and bitness to a
 * file slot, ResultOwnFile picks the path in that slot, and PluginRowTexts joins it with the
 * output of DescribeFormats and ResultStatusText into the list that CompareRows can sort by. These
 * functions keep no state between calls. TScanHandOff does: two buffers, a write index and the
 * latest status, with a lock around the index that decides which buffer is being written.
 */
#include "SweeplingRules.h"

#include <algorithm>

#include "ScanCore.h"
#include "SysUtils.h"

// A backslash in a Windows mutex name is reserved for prefixes such as "Global\", so a raw path
// cannot serve as one. "C:\QV\a.exe" becomes "C||QV|a.exe".
String InstanceMutexName(const String& ProgramPath) {
  String S = ProgramPath;
  for (wchar_t& C : S)
    if (C == L'\\' || C == L':') C = L'|';
  return S;
}

uint32_t FormScanFlags(const TScanOptions& O) {
  uint32_t F = sfNoScannerExe | sfStore;
  if (O.Verify) F |= sfVerify;
  if (O.RescanPrevious) F |= sfRescanPrevious;
  if (O.RescanFailed) F |= sfRescanFailed;
  if (O.Combine) F |= sfCombinePlugins;
  if (O.CombineVst2And3) F |= sfCombineVst2And3;
  return F;
}

String ScanOptionsLine(uint32_t F) {
  String S = L"  Options:";
  if (F & sfNoScannerExe) S += L" noscannerexe";
  if (F & sfVerify) S += L" verify";
  if (F & sfStore) S += L" store";
  S += L" bridge threaded";
  if (F & sfRescanPrevious) S += L" rescan";
  if (F & sfNoPopups) S += L" nopopups";
  return S;
}

String ResultFlagWords(uint8_t F) {
  String W;
  if (F & rfVerified) W += L" verified";
  if (F & rfError) W += L" error";
  if (F & rfSkipped) W += L" skipped";
  return W.empty() ? W : L"  [" + W + L"]";
}

String PluginsFoundText(int Count) { return Format(L"%d plugin%s found", Count, String(Count == 1 ? L"" : L"s")); }

// DirectX kinds have no slot and give -1, so the result must be tested before it indexes
// FileNames. A native plugin has the same slot in either bitness.
int FileSlotOf(int32_t Kind, bool Is64) {
  switch (Kind) {
    case pkNativeEffect:
    case pkNativeGenerator: return pfNative;
    case pkVstEffect:
    case pkVstGenerator: return Is64 ? pfVst64 : pfVst32;
    case pkVst3Effect:
    case pkVst3Generator: return Is64 ? pfVst3_64 : pfVst3_32;
    default: return -1;
  }
}

String ResultOwnFile(const TPluginScanResult& R) {
  const int Slot = FileSlotOf(R.Kind, ResultIs64(R));
  return Slot < 0 ? String() : R.FileNames[Slot];
}

String ResultStatusText(uint8_t F) {
  // The order of the tests matters: an error outranks verified, and a skipped flag without an
  // error does not read as "skipped".
  if ((F & rfError) && (F & rfSkipped)) return L"skipped";
  if (F & rfError) return L"error";
  if (F & rfVerified) return L"ok";
  return String();
}

// Row S of SlotKinds belongs to file slot S, so the table must follow the slot numbering. A VST
// effect with both its 32-bit and 64-bit files filled gives one kind and both bitness bits.
void DescribeFormats(const TPluginScanResult& R, String& Formats, String& Bits, String& Role) {
  const bool Generator = R.Kind == pkNativeGenerator || R.Kind == pkVstGenerator || R.Kind == pkDxGenerator ||
                         R.Kind == pkVst3Generator;
  // One kind per filled slot, of the result's role.
  static const int32_t SlotKinds[5][2] = {{pkNativeEffect, pkNativeGenerator}, {pkVstEffect, pkVstGenerator},
                                          {pkVstEffect, pkVstGenerator}, {pkVst3Effect, pkVst3Generator},
                                          {pkVst3Effect, pkVst3Generator}};
  std::vector<uint8_t> Kinds;
  uint8_t Bitness = 0;
  for (int S = 0; S < 5; ++S) {
    if (R.FileNames[S].empty()) continue;
    const uint8_t K = uint8_t(SlotKinds[S][Generator ? 1 : 0]);
    // A format held in both bitnesses is named once.
    if (std::find(Kinds.begin(), Kinds.end(), K) == Kinds.end()) Kinds.push_back(K);
    if (S == pfVst32 || S == pfVst3_32) Bitness |= pbKnown32;
    if (S == pfVst64 || S == pfVst3_64) Bitness |= pbKnown64;
    // The native slot does not tell the bitness, so the result's own is used.
    if (S == pfNative) Bitness |= ResultIs64(R) ? pbKnown64 : pbKnown32;
  }
  // With no slot filled, the result is still described by its own kind, with no bitness bit set.
  if (Kinds.empty()) Kinds.push_back(R.Kind);
  PluginKindDescription(Kinds, Bitness, Formats, Role, Bits, false);
}

std::vector<String> PluginRowTexts(const TPluginScanResult& R) {
  const String File = ResultOwnFile(R);
  String Formats, Bits, Role;
  DescribeFormats(R, Formats, Bits, Role);
  const bool Verified = R.Flags & rfVerified;
  // CompareRows finds column N at index N - 1 of this list, so a text moved here also changes what
  // its column sorts by.
  return {ExtractFileName(File),
          ExtractFilePath(File),
          R.Name,
          ResultStatusText(R.Flags),
          Formats,
          Bits,
          Role,
          Verified ? Format(L"%d in / %d out", int(R.NumInputs), int(R.NumOutputs)) : String(),
          R.Category,
          (R.Flags & rfError) ? String() : R.PresetFileName};
}

int CompareRows(int Column, bool Descending, bool CheckedA, bool CheckedB, const std::vector<String>& A,
                const std::vector<String>& B) {
  int R = 0;
  if (Column == 0) {
    R = CheckedA == CheckedB ? 0 : CheckedA ? -1 : 1;
  } else {
    // A column beyond the end of a list compares as empty text instead of reading past it.
    const size_t I = size_t(Column - 1);
    R = CompareText(I < A.size() ? A[I] : String(), I < B.size() ? B[I] : String());
    // Reduced to -1, 0 or 1, so that the negation for descending order cannot overflow.
    R = R < 0 ? -1 : R > 0 ? 1 : 0;
  }
  return Descending ? -R : R;
}

TCopyTargets PresetCopyTargets(const TPluginScanResult& R) {
  if (!(R.Flags & rfVerified)) return {true, true};
  switch (R.Kind) {
    case pkVstEffect:
    case pkDxEffect:
    case pkNativeEffect:
    case pkVst3Effect: return {true, false};
    case pkNativeGenerator:
    case pkVstGenerator:
    case pkDxGenerator:
    case pkVst3Generator: return {false, true};
    default: return {};
  }
}

String LogLineText(const TLogTime& T, const String& Text, int Level, bool OtherThread, uint32_t ThreadId) {
  const String Time =
      Format(L"%.2d/%.2d/%.4d %.2d:%.2d:%.2d", T.Day, T.Month, T.Year, T.Hour, T.Minute, T.Second);
  // A negative level counts as 0; cast to size_t unclamped, it would ask for a huge string. Level
  // 2 gives eight blanks.
  String Body = String(size_t(std::max(0, Level)) * 4, L' ') + Text;
  if (OtherThread) Body = Format(L"[%.8d] %s", int32_t(ThreadId), Body);
  return Format(L"[%s] %s", Time, Body);
}

void TScanHandOff::SetStatus(const String& Text) {
  std::lock_guard<std::mutex> G(FLock);
  // Only the latest text is kept: a status set twice between two takes is seen once, with the
  // second text.
  FStatus = Text;
  FStatusChanged = true;
}

void TScanHandOff::Append(const TPluginScanResult& R) {
  std::lock_guard<std::mutex> G(FLock);
  FBuffers[FWriteIndex].push_back(R);
}

void TScanHandOff::Reset() {
  std::lock_guard<std::mutex> G(FLock);
  // FWriteIndex can stay as it is, because both buffers end up empty.
  FBuffers[0].clear();
  FBuffers[1].clear();
  FStatus.clear();
  FStatusChanged = false;
}

void TScanHandOff::Take(bool& StatusChanged, String& Status, TPluginScanResultArray& Results) {
  int Taken;
  {
    std::lock_guard<std::mutex> G(FLock);
    StatusChanged = FStatusChanged;
    FStatusChanged = false;
    Status = FStatus;
    Taken = FWriteIndex;
    // Flipped under the lock, so an Append that follows goes to the other buffer: 0 becomes 1, and
    // the next take turns 1 back into 0.
    FWriteIndex ^= 1;
  }
  // The thread now writes into the other buffer; this one is the timer's alone.
  Results = std::move(FBuffers[Taken]);
  // A moved-from vector has no specified contents, and the thread appends to this one again after
  // the next flip.
  FBuffers[Taken].clear();
}
