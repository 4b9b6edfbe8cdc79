/*
 * Loads and saves the scanner's switches and search paths under one registry key of the current
 * user. The Bools table ties each switch's value name to its member, and both Load and Save walk
 * it, so a new switch needs just one new row. The Read helpers check type and size and report
 * failure, which lets Load keep a default or drop a record. Save rewrites the search paths from
 * number 0 upwards, the order in which Load looks for them.
 */
#include "SweeplingSettings.h"

#include "PluginEnum.h"

namespace {

struct TBool {
  const wchar_t* Name;
  bool TSweeplingSettings::*Field;
};
// These names are the registry value names; renaming one makes Load miss what was stored under the
// old name.
const TBool Bools[] = {
    {L"rescan previous", &TSweeplingSettings::RescanPrevious},
    {L"rescan failed", &TSweeplingSettings::RescanFailed},
    {L"prevent popups", &TSweeplingSettings::PreventPopups},
    {L"auto start", &TSweeplingSettings::AutoStart},
    {L"verify plugins", &TSweeplingSettings::VerifyPlugins},
    {L"combine plugins", &TSweeplingSettings::CombinePlugins},
    {L"combine vst 2 and 3", &TSweeplingSettings::CombineVst2And3},
};

// Value is untouched on failure, which is how an absent or mistyped value keeps its default.
bool ReadInt(HKEY K, const wchar_t* Name, int32_t& Value) {
  DWORD Type = 0, V = 0, Size = sizeof V;
  if (RegQueryValueExW(K, Name, nullptr, &Type, reinterpret_cast<BYTE*>(&V), &Size) != ERROR_SUCCESS ||
      Type != REG_DWORD || Size != sizeof V)
    return false;
  Value = int32_t(V);
  return true;
}

void ReadBool(HKEY K, const wchar_t* Name, bool& Value) {
  int32_t V;
  if (ReadInt(K, Name, V)) Value = V != 0;
}

bool ReadText(HKEY K, const wchar_t* Name, String& Value) {
  DWORD Type = 0, Size = 0;
  if (RegQueryValueExW(K, Name, nullptr, &Type, nullptr, &Size) != ERROR_SUCCESS || Type != REG_SZ) return false;
  // The size is in bytes and may include the terminator, hence the one extra character; checking
  // it first bounds the allocation below.
  if (Size > (MaxSearchPathChars + 1) * sizeof(wchar_t)) return false;
  // One zeroed character more than the stored size, because a registry string need not be
  // null-terminated and its byte count may be odd: 7 bytes get 4 characters.
  std::vector<wchar_t> Buf(Size / sizeof(wchar_t) + 1, 0);
  DWORD Got = Size;
  if (RegQueryValueExW(K, Name, nullptr, &Type, reinterpret_cast<BYTE*>(Buf.data()), &Got) != ERROR_SUCCESS ||
      Type != REG_SZ)
    return false;
  Value.assign(Buf.data(), wcsnlen(Buf.data(), std::min<size_t>(Buf.size(), Got / sizeof(wchar_t))));
  // A text stored without a terminator can pass the byte check with 32768 characters, so the
  // length is checked again.
  return Value.size() <= MaxSearchPathChars;
}

void WriteInt(HKEY K, const wchar_t* Name, int32_t Value) {
  const DWORD V = DWORD(Value);
  RegSetValueExW(K, Name, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&V), sizeof V);
}

bool IsPluginClass(int32_t C) { return C >= pkVstEffect && C <= pkVst3Generator && C != pkUnassigned; }

}  // namespace

void TSweeplingSettings::Load() {
  HKEY K;
  if (RegOpenKeyExW(HKEY_CURRENT_USER, FKey.c_str(), 0, KEY_READ, &K) != ERROR_SUCCESS) return;
  for (const TBool& B : Bools) ReadBool(K, B.Name, this->*B.Field);
  // Reached only when the main key opens; without that key the current list stays, while a key
  // without "Search paths" gives an empty one.
  SearchPaths.clear();
  HKEY P;
  if (RegOpenKeyExW(K, L"Search paths", 0, KEY_READ, &P) == ERROR_SUCCESS) {
    for (size_t I = 0; I < MaxSearchPathRecords; ++I) {
      HKEY R;
      // The first missing number ends the list, so records after a gap are not read.
      if (RegOpenKeyExW(P, std::to_wstring(I).c_str(), 0, KEY_READ, &R) != ERROR_SUCCESS) break;
      TSearchPathSetting S;
      const bool HasPath = ReadText(R, L"path", S.Path) && !S.Path.empty();
      const bool HasClass = ReadInt(R, L"plugclass", S.PlugClass) && IsPluginClass(S.PlugClass);
      ReadBool(R, L"selected", S.Selected);
      ReadBool(R, L"custom", S.Custom);
      RegCloseKey(R);
      // Both tests come after the reads, so that the record's key is closed whether or not it is
      // kept.
      if (HasPath && HasClass) SearchPaths.push_back(S);
    }
    RegCloseKey(P);
  }
  RegCloseKey(K);
}

void TSweeplingSettings::Save() const {
  HKEY K;
  if (RegCreateKeyExW(HKEY_CURRENT_USER, FKey.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &K, nullptr) !=
      ERROR_SUCCESS)
    return;
  for (const TBool& B : Bools) WriteInt(K, B.Name, (this->*B.Field) ? 1 : 0);
  // The old records go first, so that a shorter list leaves none behind.
  RegDeleteTreeW(K, L"Search paths");
  HKEY P;
  if (RegCreateKeyExW(K, L"Search paths", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &P, nullptr) == ERROR_SUCCESS) {
    // Stops at the same bound as Load, which would not read further records.
    for (size_t I = 0; I < SearchPaths.size() && I < MaxSearchPathRecords; ++I) {
      const TSearchPathSetting& S = SearchPaths[I];
      HKEY R;
      if (RegCreateKeyExW(P, std::to_wstring(I).c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &R, nullptr) !=
          ERROR_SUCCESS)
        continue;
      // The byte count includes the terminating null, as REG_SZ requires: "C:\VST" has 6
      // characters and is stored as 14 bytes.
      RegSetValueExW(R, L"path", 0, REG_SZ, reinterpret_cast<const BYTE*>(S.Path.c_str()),
                     DWORD((S.Path.size() + 1) * sizeof(wchar_t)));
      WriteInt(R, L"plugclass", S.PlugClass);
      WriteInt(R, L"selected", S.Selected ? 1 : 0);
      WriteInt(R, L"custom", S.Custom ? 1 : 0);
      RegCloseKey(R);
    }
    RegCloseKey(P);
  }
  RegCloseKey(K);
}
