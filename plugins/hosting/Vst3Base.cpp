/*
 * Turns class ids into text and back, keeps one count of host-side objects, and moves text between
 * bounded fields and strings. Parsing and printing must stay mirror images, because the bytes are
 * held in GUID memory order while the text shows the numeric fields most significant digit first.
 * The constructor and destructor of TVst3Object feed the counter through CountObject, and being
 * atomic it accepts objects made and freed on different threads.
 */
#include "Vst3Base.h"

#include <algorithm>
#include <cstring>

namespace {

std::atomic<int32_t> LiveObjects{0};

// The value of a group of hexadecimal characters; 0 when any of them is not one.
uint32_t HexGroup(std::string_view Group) {
  uint32_t Value = 0;
  for (const char C : Group) {
    int Digit;
    if (C >= '0' && C <= '9') Digit = C - '0';
    else if (C >= 'a' && C <= 'f') Digit = C - 'a' + 10;
    else if (C >= 'A' && C <= 'F') Digit = C - 'A' + 10;
    else return 0;
    // Each digit moves the earlier ones up four bits: "1F" gives 1, then 1 * 16 + 15 = 31. Eight
    // digits just fill the 32 bits.
    Value = Value * 16 + static_cast<uint32_t>(Digit);
  }
  return Value;
}

}  // namespace

void FUID::FromBytes(const uint8_t* Bytes) { std::memcpy(FBytes, Bytes, 16); }

bool FUID::FromString(std::string_view Text) {
  if (Text.size() != 32) return false;
  const uint32_t Data1 = HexGroup(Text.substr(0, 8));
  const uint32_t Data2 = HexGroup(Text.substr(8, 4));
  const uint32_t Data3 = HexGroup(Text.substr(12, 4));
  // Shifts fix the byte order whatever the processor: the text 12345678 is stored as 78 56 34 12.
  const uint8_t Head[8] = {uint8_t(Data1), uint8_t(Data1 >> 8), uint8_t(Data1 >> 16), uint8_t(Data1 >> 24),
                           uint8_t(Data2), uint8_t(Data2 >> 8), uint8_t(Data3), uint8_t(Data3 >> 8)};
  std::memcpy(FBytes, Head, 8);
  for (int i = 0; i < 8; ++i) FBytes[8 + i] = static_cast<uint8_t>(HexGroup(Text.substr(16 + 2 * i, 2)));
  return true;
}

AnsiString FUID::ToString() const {
  static const char Digits[] = "0123456789ABCDEF";
  // The numeric fields are stored least significant byte first.
  static const int Order[16] = {3, 2, 1, 0, 5, 4, 7, 6, 8, 9, 10, 11, 12, 13, 14, 15};
  AnsiString Text;
  for (const int i : Order) {
    Text += Digits[FBytes[i] >> 4];
    Text += Digits[FBytes[i] & 15];
  }
  return Text;
}

// A null pointer equals no id, not even the all-zero one.
bool FUID::Equals(const uint8_t* Bytes) const { return Bytes && std::memcmp(FBytes, Bytes, 16) == 0; }

bool FUID::IsNull() const {
  static const uint8_t Zero[16] = {};
  return Equals(Zero);
}

void FUID::CopyTo(uint8_t* Bytes) const { std::memcpy(Bytes, FBytes, 16); }

int32_t Vst3LiveObjects() { return LiveObjects.load(); }

void vst3_detail::CountObject(int32_t Delta) { LiveObjects.fetch_add(Delta); }

AnsiString Vst3FieldText(const char* Field, size_t Size) { return AnsiString(Field, strnlen(Field, Size)); }

String Vst3FieldText(const char16_t* Field, size_t Size) {
  String Text;
  for (size_t i = 0; i < Size && Field[i]; ++i) Text += static_cast<wchar_t>(Field[i]);
  return Text;
}

void Vst3CopyText(const String& Text, char16_t* Field, size_t Size) {
  const size_t N = std::min(Text.size(), Size - 1);
  for (size_t i = 0; i < N; ++i) Field[i] = static_cast<char16_t>(Text[i]);
  Field[N] = 0;
}
