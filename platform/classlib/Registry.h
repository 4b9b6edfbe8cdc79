#pragma once
// Registry access of our class library, with the 32- and 64-bit views: add
// KEY_WOW64_64KEY (0x100) or KEY_WOW64_32KEY (0x200) to the access mask, and every
// open, create and delete of the object goes to that view.
#include <windows.h>

#include "IniFiles.h"

enum TRegDataType { rdUnknown, rdString, rdExpandString, rdInteger, rdBinary };

class TRegistry : public TObject {
public:
  explicit TRegistry(uint32_t AAccess = KEY_ALL_ACCESS);
  ~TRegistry() override;

  HKEY GetRootKey() const { return FRootKey; }
  void SetRootKey(HKEY Value);  // closes the open key
  HKEY GetCurrentKey() const { return FCurrentKey; }
  const String& GetCurrentPath() const { return FCurrentPath; }
  uint32_t GetAccess() const { return FAccess; }
  void SetAccess(uint32_t Value) { FAccess = Value; }

  // Key names starting with "\" are taken from the root key; others from the open
  // key when there is one. Opening makes the key the current one.
  bool OpenKey(const String& Key, bool CanCreate);
  // Opens for reading only, in the view of the access mask.
  bool OpenKeyReadOnly(const String& Key);
  void CloseKey();
  bool CreateKey(const String& Key);
  // Deletes the key with all its subkeys.
  bool DeleteKey(const String& Key);
  bool KeyExists(const String& Key);

  bool ValueExists(const String& Name);
  bool DeleteValue(const String& Name);
  bool HasSubKeys();
  void GetKeyNames(TStrings* Strings);
  void GetValueNames(TStrings* Strings);
  TRegDataType GetDataType(const String& Name);
  int32_t GetDataSize(const String& Name);  // -1 when the value is absent

  // Readers raise ERegistryException for a value of another type; ReadString gives
  // an empty text for an absent value, ReadInteger raises.
  String ReadString(const String& Name);
  int32_t ReadInteger(const String& Name);
  bool ReadBool(const String& Name) { return ReadInteger(Name) != 0; }
  // Copies the value into Buffer and returns its size; a value larger than BufSize
  // raises instead of being cut.
  int32_t ReadBinaryData(const String& Name, void* Buffer, int32_t BufSize);
  // Writers raise ERegistryException when the value cannot be set.
  void WriteString(const String& Name, const String& Value);
  void WriteExpandString(const String& Name, const String& Value);
  void WriteInteger(const String& Name, int32_t Value);
  void WriteBool(const String& Name, bool Value) { WriteInteger(Name, Value ? 1 : 0); }
  void WriteBinaryData(const String& Name, const void* Buffer, int32_t BufSize);

private:
  HKEY BaseKey(bool Relative) const;
  bool OpenWith(const String& Key, bool CanCreate, REGSAM Access);
  bool DeleteTree(HKEY Base, const String& SubKey);
  void PutData(const String& Name, DWORD Type, const void* Data, DWORD Size);
  std::vector<uint8_t> GetData(const String& Name, DWORD& Type);
  void EnumNames(TStrings* Strings, bool Keys);
  REGSAM View() const { return FAccess & (KEY_WOW64_32KEY | KEY_WOW64_64KEY); }

  HKEY FRootKey = HKEY_CURRENT_USER;
  HKEY FCurrentKey = nullptr;
  String FCurrentPath;
  uint32_t FAccess;
};

// The ini view of a registry key: sections are its subkeys (the empty section is
// the key itself), idents are values. Reading never creates a key; writing creates
// what it needs. Integers and Booleans are stored as REG_DWORD, except that a value
// already stored as text stays text.
class TRegistryIniFile : public TCustomIniFile {
public:
  TRegistryIniFile(const String& AFileName, uint32_t AAccess = KEY_ALL_ACCESS, HKEY ARootKey = HKEY_CURRENT_USER);

  String ReadString(const String& Section, const String& Ident, const String& Default) override;
  void WriteString(const String& Section, const String& Ident, const String& Value) override;
  int32_t ReadInteger(const String& Section, const String& Ident, int32_t Default) override;
  void WriteInteger(const String& Section, const String& Ident, int32_t Value) override;
  void WriteBool(const String& Section, const String& Ident, bool Value) override;
  void ReadSection(const String& Section, TStrings* Strings) override;
  void ReadSections(TStrings* Strings) override;
  void EraseSection(const String& Section) override;
  void DeleteKey(const String& Section, const String& Ident) override;

private:
  enum TOpenMode { omRead, omModify, omCreate };
  // Opens the section's key in Reg; false when it is absent (and not to be created).
  bool OpenSection(TRegistry& Reg, const String& Section, TOpenMode Mode);
  uint32_t FAccess;
  HKEY FRootKey;
};
