#include "Registry.h"

namespace {

// No value of the components comes near this; a larger one is taken for damage
// rather than read into memory.
constexpr DWORD MaxValueSize = 64u << 20;

bool IsRelative(const String& Key) { return Key.empty() || Key[0] != L'\\'; }

[[noreturn]] void ReadError(const String& Name) {
  throw ERegistryException(L"Invalid data type for '" + Name + L"'");
}

}  // namespace

// ---------------------------------------------------------------------------
// TRegistry

TRegistry::TRegistry(uint32_t AAccess) : FAccess(AAccess) {}

TRegistry::~TRegistry() { CloseKey(); }

void TRegistry::SetRootKey(HKEY Value) {
  CloseKey();
  FRootKey = Value;
}

void TRegistry::CloseKey() {
  if (FCurrentKey) RegCloseKey(FCurrentKey);
  FCurrentKey = nullptr;
  FCurrentPath.clear();
}

HKEY TRegistry::BaseKey(bool Relative) const { return FCurrentKey && Relative ? FCurrentKey : FRootKey; }

bool TRegistry::OpenWith(const String& Key, bool CanCreate, REGSAM Access) {
  const bool Relative = IsRelative(Key);
  const String S = Relative ? Key : Key.substr(1);
  HKEY H = nullptr;
  LONG R = CanCreate ? RegCreateKeyExW(BaseKey(Relative), S.c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE, Access,
                                       nullptr, &H, nullptr)
                     : RegOpenKeyExW(BaseKey(Relative), S.c_str(), 0, Access, &H);
  if (R != ERROR_SUCCESS) return false;
  String Path = Relative && !FCurrentPath.empty() ? FCurrentPath + L"\\" + S : S;
  CloseKey();
  FCurrentKey = H;
  FCurrentPath = Path;
  return true;
}

bool TRegistry::OpenKey(const String& Key, bool CanCreate) { return OpenWith(Key, CanCreate, FAccess); }

bool TRegistry::OpenKeyReadOnly(const String& Key) { return OpenWith(Key, false, KEY_READ | View()); }

bool TRegistry::CreateKey(const String& Key) {
  const bool Relative = IsRelative(Key);
  HKEY H = nullptr;
  if (RegCreateKeyExW(BaseKey(Relative), (Relative ? Key : Key.substr(1)).c_str(), 0, nullptr,
                      REG_OPTION_NON_VOLATILE, FAccess, nullptr, &H, nullptr) != ERROR_SUCCESS)
    throw ERegistryException(L"Failed to create key " + Key);
  RegCloseKey(H);
  return true;
}

bool TRegistry::KeyExists(const String& Key) {
  const bool Relative = IsRelative(Key);
  HKEY H = nullptr;
  if (RegOpenKeyExW(BaseKey(Relative), (Relative ? Key : Key.substr(1)).c_str(), 0, KEY_QUERY_VALUE | View(), &H) !=
      ERROR_SUCCESS)
    return false;
  RegCloseKey(H);
  return true;
}

bool TRegistry::DeleteTree(HKEY Base, const String& SubKey) {
  HKEY H = nullptr;
  if (RegOpenKeyExW(Base, SubKey.c_str(), 0, KEY_ENUMERATE_SUB_KEYS | KEY_QUERY_VALUE | View(), &H) == ERROR_SUCCESS) {
    // Collect the names first: deleting while enumerating shifts the indexes.
    std::vector<String> Names;
    wchar_t Name[256];
    for (DWORD I = 0;; ++I) {
      DWORD Len = 256;
      if (RegEnumKeyExW(H, I, Name, &Len, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS) break;
      Names.emplace_back(Name, Len);
    }
    for (const String& N : Names) DeleteTree(H, N);
    RegCloseKey(H);
  }
  // The plain RegDeleteKeyW knows no views; the Ex form deletes in the view asked for.
  return RegDeleteKeyExW(Base, SubKey.c_str(), View(), 0) == ERROR_SUCCESS;
}

bool TRegistry::DeleteKey(const String& Key) {
  const bool Relative = IsRelative(Key);
  const String S = Relative ? Key : Key.substr(1);
  if (S.empty()) return false;  // never the root or the open key itself
  return DeleteTree(BaseKey(Relative), S);
}

bool TRegistry::ValueExists(const String& Name) { return GetDataSize(Name) >= 0; }

bool TRegistry::DeleteValue(const String& Name) {
  return FCurrentKey && RegDeleteValueW(FCurrentKey, Name.c_str()) == ERROR_SUCCESS;
}

bool TRegistry::HasSubKeys() {
  DWORD N = 0;
  return FCurrentKey &&
         RegQueryInfoKeyW(FCurrentKey, nullptr, nullptr, nullptr, &N, nullptr, nullptr, nullptr, nullptr, nullptr,
                          nullptr, nullptr) == ERROR_SUCCESS &&
         N > 0;
}

void TRegistry::EnumNames(TStrings* Strings, bool Keys) {
  Strings->Clear();
  if (!FCurrentKey) return;
  // Key names have at most 255 characters, value names at most 16383.
  std::vector<wchar_t> Name(16384);
  for (DWORD I = 0;; ++I) {
    DWORD Len = static_cast<DWORD>(Name.size());
    LONG R = Keys ? RegEnumKeyExW(FCurrentKey, I, Name.data(), &Len, nullptr, nullptr, nullptr, nullptr)
                  : RegEnumValueW(FCurrentKey, I, Name.data(), &Len, nullptr, nullptr, nullptr, nullptr);
    if (R != ERROR_SUCCESS) break;
    Strings->Add(String(Name.data(), std::min<DWORD>(Len, static_cast<DWORD>(Name.size()))));
  }
}

void TRegistry::GetKeyNames(TStrings* Strings) { EnumNames(Strings, true); }
void TRegistry::GetValueNames(TStrings* Strings) { EnumNames(Strings, false); }

TRegDataType TRegistry::GetDataType(const String& Name) {
  DWORD Type = 0;
  if (!FCurrentKey || RegQueryValueExW(FCurrentKey, Name.c_str(), nullptr, &Type, nullptr, nullptr) != ERROR_SUCCESS)
    return rdUnknown;
  switch (Type) {
    case REG_SZ: return rdString;
    case REG_EXPAND_SZ: return rdExpandString;
    case REG_DWORD: return rdInteger;
    case REG_BINARY: return rdBinary;
    default: return rdUnknown;
  }
}

int32_t TRegistry::GetDataSize(const String& Name) {
  DWORD Size = 0;
  if (!FCurrentKey || RegQueryValueExW(FCurrentKey, Name.c_str(), nullptr, nullptr, nullptr, &Size) != ERROR_SUCCESS)
    return -1;
  return Size > static_cast<DWORD>(INT32_MAX) ? INT32_MAX : static_cast<int32_t>(Size);
}

std::vector<uint8_t> TRegistry::GetData(const String& Name, DWORD& Type) {
  if (!FCurrentKey) ReadError(Name);
  // Another writer may grow the value between the size query and the read: ask
  // again a few times, then give up rather than loop.
  for (int Try = 0; Try < 4; ++Try) {
    DWORD Size = 0;
    LONG R = RegQueryValueExW(FCurrentKey, Name.c_str(), nullptr, &Type, nullptr, &Size);
    if (R != ERROR_SUCCESS) ReadError(Name);
    if (Size > MaxValueSize) throw ERegistryException(L"Value '" + Name + L"' is too large");
    std::vector<uint8_t> Data(Size);
    R = RegQueryValueExW(FCurrentKey, Name.c_str(), nullptr, &Type, Data.data(), &Size);
    if (R == ERROR_SUCCESS) {
      Data.resize(std::min<size_t>(Size, Data.size()));
      return Data;
    }
    if (R != ERROR_MORE_DATA) ReadError(Name);
  }
  ReadError(Name);
}

String TRegistry::ReadString(const String& Name) {
  if (!ValueExists(Name)) return {};
  DWORD Type = 0;
  std::vector<uint8_t> Data = GetData(Name, Type);
  if (Type != REG_SZ && Type != REG_EXPAND_SZ) ReadError(Name);
  // The stored bytes need not end in a zero, nor hold whole characters.
  String S(Data.size() / sizeof(wchar_t), L'\0');
  if (!S.empty()) memcpy(S.data(), Data.data(), S.size() * sizeof(wchar_t));
  size_t End = S.find(L'\0');
  if (End != String::npos) S.resize(End);
  return S;
}

int32_t TRegistry::ReadInteger(const String& Name) {
  DWORD Type = 0;
  std::vector<uint8_t> Data = GetData(Name, Type);
  if (Type != REG_DWORD || Data.size() != 4) ReadError(Name);
  int32_t V;
  memcpy(&V, Data.data(), 4);
  return V;
}

int32_t TRegistry::ReadBinaryData(const String& Name, void* Buffer, int32_t BufSize) {
  DWORD Type = 0;
  std::vector<uint8_t> Data = GetData(Name, Type);
  if (Type != REG_BINARY || BufSize < 0 || Data.size() > static_cast<size_t>(BufSize)) ReadError(Name);
  if (!Data.empty()) memcpy(Buffer, Data.data(), Data.size());
  return static_cast<int32_t>(Data.size());
}

void TRegistry::PutData(const String& Name, DWORD Type, const void* Data, DWORD Size) {
  if (!FCurrentKey ||
      RegSetValueExW(FCurrentKey, Name.c_str(), 0, Type, static_cast<const BYTE*>(Data), Size) != ERROR_SUCCESS)
    throw ERegistryException(L"Failed to set data for '" + Name + L"'");
}

void TRegistry::WriteString(const String& Name, const String& Value) {
  PutData(Name, REG_SZ, Value.c_str(), static_cast<DWORD>((Value.size() + 1) * sizeof(wchar_t)));
}

void TRegistry::WriteExpandString(const String& Name, const String& Value) {
  PutData(Name, REG_EXPAND_SZ, Value.c_str(), static_cast<DWORD>((Value.size() + 1) * sizeof(wchar_t)));
}

void TRegistry::WriteInteger(const String& Name, int32_t Value) { PutData(Name, REG_DWORD, &Value, 4); }

void TRegistry::WriteBinaryData(const String& Name, const void* Buffer, int32_t BufSize) {
  if (BufSize < 0) throw ERegistryException(L"Failed to set data for '" + Name + L"'");
  PutData(Name, REG_BINARY, Buffer, static_cast<DWORD>(BufSize));
}

// ---------------------------------------------------------------------------
// TRegistryIniFile

TRegistryIniFile::TRegistryIniFile(const String& AFileName, uint32_t AAccess, HKEY ARootKey)
    : TCustomIniFile(AFileName), FAccess(AAccess), FRootKey(ARootKey) {}

bool TRegistryIniFile::OpenSection(TRegistry& Reg, const String& Section, TOpenMode Mode) {
  Reg.SetRootKey(FRootKey);
  String Path = IsRelative(GetFileName()) ? L"\\" + GetFileName() : GetFileName();
  if (!Section.empty()) Path += L"\\" + Section;
  return Mode == omRead ? Reg.OpenKeyReadOnly(Path) : Reg.OpenKey(Path, Mode == omCreate);
}

String TRegistryIniFile::ReadString(const String& Section, const String& Ident, const String& Default) {
  TRegistry Reg(FAccess);
  if (!OpenSection(Reg, Section, omRead)) return Default;
  switch (Reg.GetDataType(Ident)) {
    case rdString:
    case rdExpandString: return Reg.ReadString(Ident);
    case rdInteger: return IntToStr(Reg.ReadInteger(Ident));
    default: return Default;
  }
}

void TRegistryIniFile::WriteString(const String& Section, const String& Ident, const String& Value) {
  TRegistry Reg(FAccess);
  if (!OpenSection(Reg, Section, omCreate)) throw ERegistryException(L"Failed to create key " + Section);
  Reg.WriteString(Ident, Value);
}

int32_t TRegistryIniFile::ReadInteger(const String& Section, const String& Ident, int32_t Default) {
  TRegistry Reg(FAccess);
  if (!OpenSection(Reg, Section, omRead)) return Default;
  switch (Reg.GetDataType(Ident)) {
    case rdInteger: return Reg.GetDataSize(Ident) == 4 ? Reg.ReadInteger(Ident) : Default;
    case rdString:
    case rdExpandString: return StrToIntDef(Reg.ReadString(Ident), Default);
    default: return Default;
  }
}

void TRegistryIniFile::WriteInteger(const String& Section, const String& Ident, int32_t Value) {
  TRegistry Reg(FAccess);
  if (!OpenSection(Reg, Section, omCreate)) throw ERegistryException(L"Failed to create key " + Section);
  if (Reg.GetDataType(Ident) == rdString) Reg.WriteString(Ident, IntToStr(Value));
  else Reg.WriteInteger(Ident, Value);
}

void TRegistryIniFile::WriteBool(const String& Section, const String& Ident, bool Value) {
  WriteInteger(Section, Ident, Value ? 1 : 0);
}

void TRegistryIniFile::ReadSection(const String& Section, TStrings* Strings) {
  TRegistry Reg(FAccess);
  if (OpenSection(Reg, Section, omRead)) Reg.GetValueNames(Strings);
  else Strings->Clear();
}

void TRegistryIniFile::ReadSections(TStrings* Strings) {
  TRegistry Reg(FAccess);
  if (OpenSection(Reg, String(), omRead)) Reg.GetKeyNames(Strings);
  else Strings->Clear();
}

void TRegistryIniFile::EraseSection(const String& Section) {
  if (Section.empty()) return;  // the file's own key is not a section to erase
  TRegistry Reg(FAccess);
  if (OpenSection(Reg, String(), omRead)) Reg.DeleteKey(Section);
}

void TRegistryIniFile::DeleteKey(const String& Section, const String& Ident) {
  TRegistry Reg(FAccess);
  if (OpenSection(Reg, Section, omModify)) Reg.DeleteValue(Ident);
}
