#include "IniFiles.h"

int32_t TCustomIniFile::ReadInteger(const String& Section, const String& Ident, int32_t Default) {
  return StrToIntDef(ReadString(Section, Ident, String()), Default);
}

void TCustomIniFile::WriteInteger(const String& Section, const String& Ident, int32_t Value) {
  WriteString(Section, Ident, IntToStr(Value));
}

bool TCustomIniFile::ReadBool(const String& Section, const String& Ident, bool Default) {
  return ReadInteger(Section, Ident, Default ? 1 : 0) != 0;
}

void TCustomIniFile::WriteBool(const String& Section, const String& Ident, bool Value) {
  WriteString(Section, Ident, Value ? L"1" : L"0");
}

bool TCustomIniFile::SectionExists(const String& Section) {
  TStringList Names;
  ReadSection(Section, &Names);
  return Names.GetCount() > 0;
}

bool TCustomIniFile::ValueExists(const String& Section, const String& Ident) {
  TStringList Names;
  ReadSection(Section, &Names);
  return Names.IndexOf(Ident) >= 0;
}
