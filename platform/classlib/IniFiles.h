#pragma once
// The ini-style view: named values in sections. TRegistryIniFile (Registry.h) is
// the one over the registry.
#include "Classes.h"

class TCustomIniFile : public TObject {
public:
  explicit TCustomIniFile(const String& AFileName) : FFileName(AFileName) {}
  const String& GetFileName() const { return FFileName; }

  virtual String ReadString(const String& Section, const String& Ident, const String& Default) = 0;
  virtual void WriteString(const String& Section, const String& Ident, const String& Value) = 0;
  // Integers are read from their text ("$" or "0x" for hexadecimal); a value that is
  // absent or no integer gives Default.
  virtual int32_t ReadInteger(const String& Section, const String& Ident, int32_t Default);
  virtual void WriteInteger(const String& Section, const String& Ident, int32_t Value);
  // A Boolean is an integer: 0 is false, anything else true.
  virtual bool ReadBool(const String& Section, const String& Ident, bool Default);
  virtual void WriteBool(const String& Section, const String& Ident, bool Value);

  virtual void ReadSection(const String& Section, TStrings* Strings) = 0;  // the value names
  virtual void ReadSections(TStrings* Strings) = 0;
  virtual void EraseSection(const String& Section) = 0;
  virtual void DeleteKey(const String& Section, const String& Ident) = 0;
  virtual bool SectionExists(const String& Section);
  virtual bool ValueExists(const String& Section, const String& Ident);

private:
  String FFileName;
};
