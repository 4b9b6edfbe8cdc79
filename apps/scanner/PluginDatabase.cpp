/*
 * Turns scan results into preset and .nfo files on disk, and turns the .nfo files back into
 * results. Store drives the writing: WriteEntry picks folders and names, FstBytes and NfoText make
 * the contents, and the finished tree is renamed into place. FstBytes embeds the stream of
 * ScanWrapperState for plugins that are not native. Reading goes from ReadStoredResults through
 * ReadNfo to LoadPreviouslyScanned, which fills the map that TakePrevious hands out file by file.
 * To tell which plugins are new, Store compares against full upper-cased paths in the form that
 * ListPresets gives.
 */
#include "PluginDatabase.h"

#include <algorithm>
#include <cstring>
#include <fstream>

#ifdef _WIN32
#include <windows.h>
#endif

#include "BaseUtils.h"
#include "EasyChunks.h"
#include "ScanCore.h"
#include "SysUtils.h"
#include "UIHelpers.h"
#include "WrapperState.h"

namespace {

// Indexed by the same slot numbers as the FileNames of a result, so the order here must follow the
// pf constants. NfoText and ReadNfo both rely on it.
const wchar_t* const NfoFileKeys[5] = {L"ps_pluginfilename_qv", L"ps_pluginfilename_vst_32",
                                       L"ps_pluginfilename_vst_64", L"ps_pluginfilename_vst3_32",
                                       L"ps_pluginfilename_vst3_64"};

// Result flags and the .nfo's scanflags bits.
struct TFlagBit {
  uint8_t Result, Nfo;
};
// Used in both directions, so that a stored file reads back with the same flags. A verified 64-bit
// result is written as 1 | 8 = 9, and reading 9 sets rfVerified and rf64Bit again. A flag without
// a row here, such as rfPrevious, is not stored.
const TFlagBit NfoFlagBits[] = {{rfVerified, 1}, {rfError, 2}, {rfMerged, 4}, {rf64Bit, 8}};

bool IsVstClass(uint8_t C) { return C == pkVstEffect || C == pkVstGenerator; }
bool IsVst3Class(uint8_t C) { return C == pkVst3Effect || C == pkVst3Generator; }
bool IsNativeClass(uint8_t C) { return C == pkNativeEffect || C == pkNativeGenerator; }
bool IsGeneratorClass(uint8_t C) {
  return C == pkVstGenerator || C == pkVst3Generator || C == pkNativeGenerator || C == pkDxGenerator;
}

String Trimmed(const String& S) {
  size_t b = 0, e = S.size();
  while (b < e && S[b] <= L' ') ++b;
  while (e > b && S[e - 1] <= L' ') --e;
  return S.substr(b, e - b);
}

}  // namespace

String NfoText(const TPluginScanResult& R, bool IsNew) {
  String t;
  auto str = [&](const wchar_t* K, const String& V) { t += Format(L"%s=%s", String(K), V) + L"\r\n"; };
  auto num = [&](const wchar_t* K, int64_t V) { t += Format(L"%s=%d", String(K), V) + L"\r\n"; };
  if (IsNew) {
    t += L"iconindex=48\r\n";
    t += L"color=$40B6F6\r\n";
  }
  str(L"ps_name", R.Name);
  for (size_t s = 0; s < 5; ++s)
    if (!R.FileNames[s].empty()) str(NfoFileKeys[s], R.FileNames[s]);
  str(L"ps_presetfilename", R.PresetFileName);
  str(L"ps_vendorname", R.VendorName);
  num(L"ps_plugclass", R.Kind);
  str(L"ps_category", R.Category);
  num(L"ps_numinputs", R.NumInputs);
  num(L"ps_numoutputs", R.NumOutputs);
  // The ids are written only for a verified result, and then only when they are set. ReadNfo
  // leaves a missing one at the default of a fresh result.
  if (R.Flags & rfVerified) {
    if (R.Magic != 0) num(L"ps_magic", R.Magic);
    if (!IsNullGuid(R.ClassId)) str(L"ps_guid", GuidToString(R.ClassId));
  }
  int32_t bits = 0;
  for (const TFlagBit& f : NfoFlagBits)
    if (R.Flags & f.Result) bits |= f.Nfo;
  num(L"ps_scanflags", bits);
  return t;
}

bool ReadNfo(const String& Text, TPluginScanResult& R) {
  R = TPluginScanResult{};
  bool hasClass = false;
  size_t at = 0;
  while (at < Text.size()) {
    // Either character ends a line, so CRLF yields an empty piece between its two characters. That
    // piece has no "=" and is skipped below.
    size_t end = Text.find_first_of(L"\r\n", at);
    if (end == String::npos) end = Text.size();
    // At most NfoMaxLine + 1 characters are copied, however long the line is. A line of 4096
    // characters is still read, one of 4097 is skipped.
    const String line = Text.substr(at, std::min(end - at, NfoMaxLine + 1));
    const bool tooLong = end - at > NfoMaxLine;
    at = end + 1;
    if (tooLong) continue;
    const size_t eq = line.find(L'=');
    if (eq == String::npos) continue;
    const String key = LowerCase(Trimmed(line.substr(0, eq)));
    // Only the first "=" splits the line, so a value may contain more of them. Text values stay
    // untrimmed and keep their blanks; keys and numbers are trimmed.
    const String value = line.substr(eq + 1);
    auto number = [&](int64_t Lo, int64_t Hi, int64_t& V) {
      return TryStrToInt64(Trimmed(value), V) && V >= Lo && V <= Hi;
    };
    int64_t v;
    if (key == L"ps_name") R.Name = value;
    else if (key == L"ps_presetfilename") R.PresetFileName = value;
    else if (key == L"ps_vendorname") R.VendorName = value;
    else if (key == L"ps_category") R.Category = value;
    else if (key == L"ps_plugclass") {
      // A bad class ends the reading at once and leaves R partly filled, so a caller must check
      // the return value before using R. A text without any class key gives false as well.
      if (!number(0, 8, v) || v == pkUnassigned) return false;
      R.Kind = uint8_t(v);
      hasClass = true;
    } else if (key == L"ps_numinputs") {
      if (number(0, 255, v)) R.NumInputs = uint8_t(v);
    } else if (key == L"ps_numoutputs") {
      if (number(0, 255, v)) R.NumOutputs = uint8_t(v);
    } else if (key == L"ps_magic") {
      if (number(INT32_MIN, INT32_MAX, v)) R.Magic = int32_t(v);
    } else if (key == L"ps_guid") {
      TGUID g;
      if (TryStringToGuid(Trimmed(value), g)) R.ClassId = g;
    } else if (key == L"ps_scanflags") {
      if (number(0, 255, v))
        for (const TFlagBit& f : NfoFlagBits)
          if (v & f.Nfo) R.Flags |= f.Result;
    } else {
      for (size_t s = 0; s < 5; ++s)
        if (key == NfoFileKeys[s]) R.FileNames[s] = value;
    }
  }
  return hasClass;
}

uint8_t FstKindOfClass(uint8_t Class) {
  // The index is the class, and a class above 8 gives 0. FstBytes passes the class the preset is
  // stored under, which for a wrapped plugin is a native one and not the class that was scanned.
  static const uint8_t Map[9] = {0, 1, 2, 2, 0, 1, 6, 7, 7};
  return Class < 9 ? Map[Class] : 0;
}

namespace {

// Prefers the file in the slot that fits the kind and the bitness, so a merged VST result marked
// 64-bit names its 64-bit file. If that slot is empty, or the kind has none, the first filled slot
// serves. The result is empty only when no slot holds a file.
String PrimaryFile(const TPluginScanResult& R) {
  const bool is64 = R.Flags & rf64Bit;
  const int slot = IsVstClass(R.Kind) ? (is64 ? pfVst64 : pfVst32)
                   : IsVst3Class(R.Kind) ? (is64 ? pfVst3_64 : pfVst3_32)
                   : IsNativeClass(R.Kind) ? pfNative : -1;
  if (slot >= 0 && !R.FileNames[size_t(slot)].empty()) return R.FileNames[size_t(slot)];
  for (const String& f : R.FileNames)
    if (!f.empty()) return f;
  return String();
}

void Put(std::vector<uint8_t>& B, const void* P, size_t N) {
  const auto* p = static_cast<const uint8_t*>(P);
  B.insert(B.end(), p, p + N);
}
void Put32(std::vector<uint8_t>& B, uint32_t V) { Put(B, &V, 4); }
void Put16(std::vector<uint8_t>& B, uint16_t V) { Put(B, &V, 2); }

// An event with a length: id, the length 7 bits per byte (low first, top bit =
// more), the data.
void PutEvent(std::vector<uint8_t>& B, uint8_t Id, const void* Data, size_t Size) {
  B.push_back(Id);
  size_t n = Size;
  // A size of 300 goes out as 0xAC 0x02: the low seven bits 0x2C with the top bit set, then 300 >>
  // 7 = 2. The test stands at the end so that a size of 0 still writes one length byte.
  do {
    uint8_t b = n & 0x7F;
    n >>= 7;
    if (n) b |= 0x80;
    B.push_back(b);
  } while (n);
  Put(B, Data, Size);
}

void PutTextEvent(std::vector<uint8_t>& B, uint8_t Id, const String& Text) {
  std::vector<uint8_t> d;
  for (wchar_t c : Text) Put16(d, uint16_t(c));
  // The closing zero is part of the data and counts in the event's length: a name of three
  // characters gives 8 bytes.
  Put16(d, 0);
  PutEvent(B, Id, d.data(), d.size());
}

}  // namespace

// Builds the stream in memory: version, settings and kind come first for every result, then the
// chunks that fit its format or have a value. An empty name, path or vendor gets no chunk at all.
std::vector<uint8_t> ScanWrapperState(const TPluginScanResult& R) {
  using namespace EasyChunks;
  TMemoryStream S;
  const int32_t version = WrapperStateVersion;
  S.WriteBuffer(&version, sizeof version);
  TStateSettingsRecord set{};
  set.FormValue1 = set.FormValue2 = -1;
  set.Flags = 0x407908;
  if (R.Flags & rf64Bit) set.Flags |= sfPlugin64;
  if ((R.Flags & rfVerified) && !(R.Flags & rfMerged)) set.Flags |= sfCheckBridgeMode;
  WriteChunk(S, scSettings, sizeof set, &set);
  const TStateKindRecord kind{R.Kind, {}};
  WriteChunk(S, scKind, sizeof kind, &kind);
  if (IsVstClass(R.Kind)) WriteChunk(S, scUniqueId, sizeof R.Magic, &R.Magic);
  if (IsVst3Class(R.Kind)) WriteChunk(S, scClassId, sizeof R.ClassId, &R.ClassId);
  if (!R.Name.empty()) WriteStringChunk(S, scName, R.Name);
  const String file = PrimaryFile(R);
  if (!file.empty()) WriteStringChunk(S, scPath, file);
  // The vendor goes as 8-bit text like the other names of the stream.
  if (!R.VendorName.empty()) WriteStringChunk(S, scThirdName, R.VendorName);
  const auto* p = static_cast<const uint8_t*>(S.Memory());
  // Copied out, because the memory belongs to S and goes away with it.
  return {p, p + S.GetSize()};
}

std::vector<uint8_t> FstBytes(const TPluginScanResult& R) {
  const bool wrapped = !IsNativeClass(R.Kind);
  // A plugin that is not native is stored as the wrapper with the plugin's state inside, so the
  // preset takes the native class of the same role: a VST 3 generator goes as pkNativeGenerator.
  const uint8_t cls = wrapped ? uint8_t(IsGeneratorClass(R.Kind) ? pkNativeGenerator : pkNativeEffect) : R.Kind;
  const String name = wrapped ? String(L"Vexo Wrapper") : R.Name;
  std::vector<uint8_t> ev;
  static const char Version[] = "11.5.5";
  // sizeof counts the closing zero too, so six characters give 7 bytes.
  PutEvent(ev, 199, Version, sizeof Version);
  ev.push_back(28);
  ev.push_back(3);
  PutTextEvent(ev, 201, name);
  // Flags word at offset 0, kind field at offset 4, the rest zero.
  uint8_t rec[52] = {};
  const uint32_t flags = IsGeneratorClass(R.Kind) ? 0x10 : 0;
  const uint32_t kind = FstKindOfClass(cls);
  std::memcpy(rec, &flags, 4);
  std::memcpy(rec + 4, &kind, 4);
  PutEvent(ev, 212, rec, sizeof rec);
  // For a native plugin both names are equal and this event is left out. A wrapped plugin gets its
  // own name here, since event 201 already holds the wrapper's.
  if (R.Name != name) PutTextEvent(ev, 203, R.Name);
  if (wrapped) {
    const std::vector<uint8_t> state = ScanWrapperState(R);
    PutEvent(ev, 213, state.data(), state.size());
  }
  // The events are collected first because their total length is written ahead of them. The 6
  // after "QVhd" is likewise a byte count, covering the three 16-bit fields that follow it.
  std::vector<uint8_t> f;
  Put(f, "QVhd", 4);
  Put32(f, 6);
  Put16(f, 48);
  Put16(f, 2);
  Put16(f, 48);
  Put(f, "QVdt", 4);
  Put32(f, uint32_t(ev.size()));
  f.insert(f.end(), ev.begin(), ev.end());
  return f;
}

// Trailing dots and blanks are cut before the tests for a device name and for an empty one. So
// "CON." becomes "CON" and then "_CON", "a/b. " becomes "a-b", and "..." ends up as "_". The
// result is therefore never empty.
String CleanPresetName(const String& Name) {
  String r;
  for (wchar_t c : Name) r += (c < 32 || c == 127 || String(L"\\/|<>:\"*?").find(c) != String::npos) ? L'-' : c;
  while (!r.empty() && (r.back() == L'.' || r.back() == L' ')) r.pop_back();
  // A device name stays one with an extension behind it ("CON.x").
  String base = UpperCase(r.substr(0, r.find(L'.')));
  while (!base.empty() && base.back() == L' ') base.pop_back();
  static const wchar_t* const Devices[] = {L"CON", L"PRN", L"AUX", L"NUL"};
  bool device = false;
  for (const wchar_t* d : Devices) device |= base == d;
  // COM and LPT count only with a single digit from 1 to 9 behind them: "com1" gets the
  // underscore, "COM0" and "COM10" do not.
  if (base.size() == 4 && (base.rfind(L"COM", 0) == 0 || base.rfind(L"LPT", 0) == 0) && base[3] >= L'1' &&
      base[3] <= L'9')
    device = true;
  if (device) r = L"_" + r;
  if (r.empty()) r = L"_";
  return r;
}

// Depth 0 reads Folder alone. The matches of a folder are added before those of its sub-folders,
// which are set aside until the iteration is over. A folder that cannot be opened adds nothing and
// raises no error, so an empty Out does not prove that the folder exists.
void CollectFiles(const fs::path& Folder, const std::vector<String>& Extensions, int Depth, bool StopAtFirst,
                  std::vector<fs::path>& Out, const String& SkipFolder) {
  std::error_code ec;
  fs::directory_iterator it(Folder, fs::directory_options::skip_permission_denied, ec), end;
  std::vector<fs::path> subs;
  for (; !ec && it != end; it.increment(ec)) {
    const fs::directory_entry& e = *it;
    std::error_code ec2;
    if (e.is_symlink(ec2)) continue;  // a link could lead back up the tree
    if (e.is_directory(ec2)) {
      subs.push_back(e.path());
      continue;
    }
    const String ext = UpperCase(e.path().extension().wstring());
    for (const String& x : Extensions)
      if (ext == x) {
        Out.push_back(e.path());
        if (StopAtFirst) return;
      }
  }
  if (Depth <= 0) return;
  for (const fs::path& s : subs) {
    if (!SkipFolder.empty() && UpperCase(s.filename().wstring()) == UpperCase(SkipFolder)) continue;
    // The recursive call returns no value, so growth of Out is the sign that something was found
    // below and the search can end.
    const size_t before = Out.size();
    CollectFiles(s, Extensions, Depth - 1, StopAtFirst, Out, SkipFolder);
    if (StopAtFirst && Out.size() > before) return;
  }
}

void WriteFileAtomically(const fs::path& Path, const std::vector<uint8_t>& Bytes) {
  fs::path tmp = Path;
  tmp += L".tmp";
  {
    // The inner scope closes the stream before the rename, which Windows would refuse while the
    // file is open here. A failure inside it throws before Path has been touched.
    std::ofstream f(tmp, std::ios::binary | std::ios::trunc);
    if (!f) throw Exception(L"cannot create " + tmp.wstring());
    f.write(reinterpret_cast<const char*>(Bytes.data()), std::streamsize(Bytes.size()));
    // Flushing here lets the check below see a late write error, such as a full disk; the stream's
    // destructor would swallow it.
    f.flush();
    if (!f) throw Exception(L"cannot write " + tmp.wstring());
  }
  std::error_code ec;
  fs::remove(Path, ec);
  fs::rename(tmp, Path);
}

void SetHidden(const fs::path& Path) {
#ifdef _WIN32
  const DWORD a = GetFileAttributesW(Path.c_str());
  if (a != INVALID_FILE_ATTRIBUTES) SetFileAttributesW(Path.c_str(), a | FILE_ATTRIBUTE_HIDDEN);
#else
  (void)Path;
#endif
}

namespace {

const wchar_t* const NewTreeName = L"Installed.new";
const wchar_t* const OldTreeName = L"Installed.old";
const wchar_t* const CompleteMark = L"store.complete";

std::vector<uint8_t> AnsiBytes(const String& S) {
  const AnsiString a = StringToAnsi(S);
  return {a.begin(), a.end()};
}

String ReadAnsiFile(const fs::path& P) {
  std::ifstream f(P, std::ios::binary);
  std::string s;
  // The index reads small text files only.
  s.resize(256 << 10);
  // Reads at most 262144 bytes. gcount then cuts the buffer to what arrived, which is nothing for
  // a file that cannot be opened; ReadNfo turns such an empty text down.
  f.read(s.data(), std::streamsize(s.size()));
  s.resize(size_t(f.gcount()));
  return AnsiToString(s);
}

void CopyTree(const fs::path& From, const fs::path& To) {
  std::error_code ec;
  if (!fs::is_directory(From, ec)) return;
  fs::copy(From, To, fs::copy_options::recursive | fs::copy_options::overwrite_existing, ec);
}

}  // namespace

TPluginDatabase::TPluginDatabase(const fs::path& Q) : FQ(Q) {
  FInstalled = Q / L"Data" / L"Patches" / L"Plugin database" / L"Installed";
  FDefaults = Q / L"Data" / L"System" / L"Default";
  FInstalledPlugins = FDefaults / L"Installed plugins";
}

// Decides from the folders on disk alone. If a run died between the two renames of Store,
// Installed is missing and Installed.new carries the mark: the new tree is renamed to Installed
// and Installed.old is deleted. A new tree without the mark is deleted and the previous database
// stays.
void TPluginDatabase::Recover() {
  const fs::path parent = FInstalled.parent_path();
  const fs::path fresh = parent / NewTreeName, old = parent / OldTreeName;
  std::error_code ec;
  if (fs::exists(fresh, ec)) {
    if (fs::exists(fresh / CompleteMark, ec)) {
      // A complete new tree is taken: the run died while swapping.
      if (fs::exists(FInstalled, ec)) {
        fs::remove_all(old, ec);
        fs::rename(FInstalled, old);
      }
      fs::rename(fresh, FInstalled);
    } else {
      fs::remove_all(fresh, ec);
    }
  }
  // Beside an Installed tree the old one is only a leftover. Without one it is the database itself
  // and goes back to its place.
  if (fs::exists(old, ec)) {
    if (fs::exists(FInstalled, ec))
      fs::remove_all(old, ec);
    else
      fs::rename(old, FInstalled);
  }
  fs::remove(FInstalled / CompleteMark, ec);
}

std::vector<String> TPluginDatabase::ListPresets() const {
  std::vector<fs::path> files;
  CollectFiles(FInstalled, {L".FST"}, 21, false, files);
  std::vector<String> r;
  for (const fs::path& f : files) r.push_back(UpperCase(f.wstring()));
  return r;
}

void TPluginDatabase::Store(TPluginScanResultArray& Results, const std::vector<String>& Existing) {
  // Must run before the new tree is cleared: after a run that died while swapping, Installed.new
  // may hold the only copy of that run's entries.
  Recover();
  const fs::path parent = FInstalled.parent_path();
  const fs::path fresh = parent / NewTreeName, old = parent / OldTreeName;
  std::error_code ec;
  fs::remove_all(fresh, ec);
  fs::create_directories(fresh);
  // The new tree starts with the contents of FInstalledPlugins, so the entries written next can
  // meet names that are already taken. WriteEntry resolves that.
  CopyTree(FInstalledPlugins, fresh);
  for (size_t i = 0; i < Results.size(); ++i) {
    WriteEntry(Results[i], fresh, Existing);
    // An exception from here leaves the new tree without its mark and the database in place
    // untouched; the next Recover deletes the partial tree.
    if (OnEntryStored) OnEntryStored(i);
  }
  // Written after the last entry, because from here on Recover completes the swap instead of
  // dropping the tree. The renames below keep their order since the name Installed has to be free
  // for the second one.
  WriteFileAtomically(fresh / CompleteMark, {});
  if (fs::exists(FInstalled, ec)) fs::rename(FInstalled, old);
  fs::rename(fresh, FInstalled);
  fs::remove(FInstalled / CompleteMark, ec);
  fs::remove_all(old, ec);
}

void TPluginDatabase::WriteEntry(TPluginScanResult& R, const fs::path& Root, const std::vector<String>& Existing) {
  Log(L"Store preset - class=" + PluginKindName(R.Kind, false) + L" name=\"" + R.Name + L"\"");
  const bool merged = R.Flags & rfMerged, is64 = R.Flags & rf64Bit;
  // Keeps the 32-bit and 64-bit entries of one plugin apart when they were not merged. The names
  // of the id copies carry it too.
  const String suffix = !IsNativeClass(R.Kind) && !merged && is64 ? L" [64bit]" : L"";
  std::vector<fs::path> targets;
  const fs::path fx = L"Effects", gen = L"Generators";
  if (IsNativeClass(R.Kind)) {
    targets.push_back((R.Kind == pkNativeGenerator ? gen : fx) / L"Vexo");
  } else if (IsVstClass(R.Kind) || IsVst3Class(R.Kind)) {
    const wchar_t* sub = IsVstClass(R.Kind) ? L"VST" : L"VST3";
    // Without a probe a VST plugin's role is unknown: it goes to both sides.
    const bool known = R.Flags & rfVerified;
    if (!known || !IsGeneratorClass(R.Kind)) targets.push_back(fx / sub);
    if (!known || IsGeneratorClass(R.Kind)) targets.push_back(gen / sub);
  } else {
    targets.push_back((IsGeneratorClass(R.Kind) ? gen : fx) / L"DirectX");
  }
  const String file = PrimaryFile(R);
  String presetPath;
  for (const fs::path& t : targets) {
    const fs::path folder = Root / t;
    fs::create_directories(folder);
    String base = CleanPresetName(R.Name) + (IsNativeClass(R.Kind) ? L"" : suffix);
    std::error_code ec;
    // When the plugin's name is taken, the name of its file is used instead. A second "Echo" from
    // Echo2.dll becomes "Echo2", and if that is taken too, "Echo2 (2)", then "Echo2 (3)".
    if (fs::exists(folder / (base + L".fst"), ec)) {
      base = CleanPresetName(ExtractFileNameNoExt(file)) + suffix;
      for (int n = 2; fs::exists(folder / (base + L".fst"), ec) && n < 10000; ++n)
        base = CleanPresetName(ExtractFileNameNoExt(file)) + suffix + Format(L" (%d)", n);
    }
    base = CheckForbiddenFileName(base);
    const fs::path fst = folder / (base + L".fst"), nfo = folder / (base + L".nfo");
    // The path as it will be after the swap, not the one written now. Existing describes the tree
    // in place, and the path kept in the result must hold once the new tree has been renamed.
    const fs::path final = FInstalled / t / (base + L".fst");
    const bool isNew = std::find(Existing.begin(), Existing.end(), UpperCase(final.wstring())) == Existing.end();
    if (!(R.Flags & rfError)) {
      try {
        // A preset of the same base name in FDefaults is copied in place of a generated one.
        const fs::path ready = FDefaults / (base + L".fst");
        if (fs::exists(ready, ec))
          fs::copy_file(ready, fst, fs::copy_options::overwrite_existing);
        else
          WriteFileAtomically(fst, FstBytes(R));
        // The first preset written gives the path for the whole result, so when there are entries
        // on both sides, the second .nfo names the first one's preset as well. The path stays
        // empty for a failed result.
        if (presetPath.empty()) presetPath = final.wstring();
      } catch (const std::exception& e) {
        Log(L"EXCEPTION: " + AnsiToString(e.what()));
      }
    }
    R.PresetFileName = presetPath;
    try {
      WriteFileAtomically(nfo, AnsiBytes(NfoText(R, isNew)));
    } catch (const std::exception& e) {
      Log(L"EXCEPTION (UpdatePluginNFOFile 1): " + AnsiToString(e.what()));
      // The copies below are made from this .nfo, so without it the target is left here and the
      // next one is tried.
      continue;
    }
    try {
      SetHidden(nfo);
    } catch (const std::exception& e) {
      Log(L"EXCEPTION (UpdatePluginNFOFile 2): " + AnsiToString(e.what()));
    }
    const fs::path ids = Root / L"Plugin IDs";
    // The copies are named by id, a signed decimal number for VST and the GUID for VST 3. A result
    // with an unset id gets none, since unrelated plugins would share that name.
    if (IsVstClass(R.Kind) && R.Magic != 0) {
      fs::create_directories(ids / L"VST");
      fs::copy_file(nfo, ids / L"VST" / (IntToStr(R.Magic) + suffix + L".NFO"), fs::copy_options::overwrite_existing,
                    ec);
    } else if (IsVst3Class(R.Kind) && !IsNullGuid(R.ClassId)) {
      fs::create_directories(ids / L"VST3");
      fs::copy_file(nfo, ids / L"VST3" / (GuidToString(R.ClassId) + suffix + L".NFO"),
                    fs::copy_options::overwrite_existing, ec);
    }
    if (isNew) {
      fs::create_directories(folder / L"New");
      if (fs::exists(fst, ec)) fs::copy_file(fst, folder / L"New" / fst.filename(), fs::copy_options::overwrite_existing, ec);
      fs::copy_file(nfo, folder / L"New" / nfo.filename(), fs::copy_options::overwrite_existing, ec);
    }
  }
}

TPluginScanResultArray TPluginDatabase::ReadStoredResults() const {
  TPluginScanResultArray out;
  std::vector<fs::path> files;
  CollectFiles(FInstalled, {L".NFO"}, 20, false, files, L"NEW");
  // The order of directory iteration is not defined. Sorting makes the list, and the choice of
  // which of two equal entries stays, repeatable.
  std::sort(files.begin(), files.end());
  const String ids = UpperCase(PluginIds().wstring());
  for (const fs::path& f : files) {
    // The id folder holds copies of the entries' files.
    if (UpperCase(f.wstring()).rfind(ids, 0) == 0) continue;
    TPluginScanResult r;
    if (!ReadNfo(ReadAnsiFile(f), r)) continue;
    // Keeps MergeResults from starting a merge at this entry.
    r.Flags |= rfPrevious;
    // A result that is both effect and generator (one that was not verified) has
    // an entry on each side: it is one plugin.
    const bool seen = std::any_of(out.begin(), out.end(), [&](const TPluginScanResult& o) {
      return o.Kind == r.Kind && o.Flags == r.Flags && o.Magic == r.Magic && o.Name == r.Name &&
             o.FileNames == r.FileNames && std::memcmp(&o.ClassId, &r.ClassId, sizeof r.ClassId) == 0;
    });
    if (!seen) out.push_back(r);
  }
  return out;
}

void TPluginDatabase::LoadPreviouslyScanned(uint32_t Flags) {
  FPrevious.clear();
  if (Flags & sfRescanPrevious) return;
  for (const TPluginScanResult& r : ReadStoredResults()) {
    // Failed results stay unless sfRescanFailed is set. One that is neither verified nor failed is
    // dropped, so TakePrevious does not find its file.
    const bool keep = (r.Flags & rfVerified) || (!(Flags & sfRescanFailed) && (r.Flags & rfError));
    if (!keep) continue;
    // A merged result is filed under each of its files, so a lookup by either one finds it.
    for (const String& file : r.FileNames)
      if (!file.empty()) FPrevious[UpperCase(file)].Results.push_back(r);
  }
}

// The used mark belongs to the file name and not to the single result. The pointer leads into
// FPrevious and holds until LoadPreviouslyScanned clears the map.
const TPluginScanResultArray* TPluginDatabase::TakePrevious(const String& File) {
  auto it = FPrevious.find(UpperCase(File));
  if (it == FPrevious.end() || it->second.Used) return nullptr;
  it->second.Used = true;
  return &it->second.Results;
}
