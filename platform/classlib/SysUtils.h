#pragma once
// Texts, exceptions, Format, conversions and path helpers of our class library.
//
// Texts inside the components are `String` (UTF-16 on Windows, where wchar_t has
// 16 bits). The native build has a 32-bit wchar_t; nothing here counts on the
// width except the UTF-16 conversions, which exist for binary boundaries.
// `AnsiString` holds 8-bit texts in the system code page, the form that crosses
// the workstation's and VST 2's interfaces.
#include <cstdint>
#include <exception>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#ifdef _WIN32
// The Windows headers rename some names of ours by macro (GetObject becomes
// GetObjectW); taken in first, they rename them alike in every unit.
#include <windows.h>
#endif

using String = std::wstring;
using AnsiString = std::string;

// ---------------------------------------------------------------------------
// Exceptions

class Exception : public std::exception {
public:
  explicit Exception(const String& Msg);
  ~Exception() override = default;
  const String& Message() const { return FMessage; }
  void SetMessage(const String& Msg);
  // UTF-8 form of the message, so that test output and std::exception users see it.
  const char* what() const noexcept override { return FWhat.c_str(); }

private:
  String FMessage;
  AnsiString FWhat;
};

#define VX_EXCEPTION(Name, Base)                         \
  class Name : public Base {                             \
  public:                                                \
    explicit Name(const String& Msg) : Base(Msg) {}      \
  }

VX_EXCEPTION(EAbort, Exception);
VX_EXCEPTION(EAbstractError, Exception);
VX_EXCEPTION(EConvertError, Exception);
VX_EXCEPTION(EListError, Exception);
VX_EXCEPTION(EStringListError, Exception);
VX_EXCEPTION(EStreamError, Exception);
VX_EXCEPTION(EFilerError, EStreamError);
VX_EXCEPTION(EReadError, EFilerError);
VX_EXCEPTION(EWriteError, EFilerError);
VX_EXCEPTION(EFCreateError, EStreamError);
VX_EXCEPTION(EFOpenError, EStreamError);
VX_EXCEPTION(EOutOfMemory, Exception);
VX_EXCEPTION(EMathError, Exception);
VX_EXCEPTION(EInvalidOp, EMathError);
VX_EXCEPTION(EDivByZero, Exception);
VX_EXCEPTION(ERegistryException, Exception);
VX_EXCEPTION(EThread, Exception);
VX_EXCEPTION(EInvalidOperation, Exception);

// A failed system call, with the system's error code.
class EOSError : public Exception {
public:
  EOSError(const String& Msg, uint32_t Code) : Exception(Msg), ErrorCode(Code) {}
  uint32_t ErrorCode;
};

// A failed COM call, with its HRESULT.
class EOleSysError : public Exception {
public:
  EOleSysError(const String& Msg, int32_t Code) : Exception(Msg), ErrorCode(Code) {}
  int32_t ErrorCode;
};

#undef VX_EXCEPTION

// Raises EAbort: the silent exception that unwinds an operation without a message.
[[noreturn]] void Abort();
// Raises EAbstractError: the body of a virtual operation that a class declares and
// leaves to its descendants, when it is called on one that does not provide it.
[[noreturn]] void AbstractError();

// ---------------------------------------------------------------------------
// Format
//
// Format(L"%s|vstid=%d", Name, Id). Each specifier is
//   "%" ["-"] ["0"] [width] ["." precision] type
// with the types d (signed decimal), u (unsigned decimal), x (hexadecimal, upper
// case), s (text or character), f (fixed, precision 2 by default, the decimal
// separator of FormatSettings) and p (pointer); "%%" is a percent sign. Precision is
// the least number of digits for d, u and x, and the most characters for s. A
// missing argument, or one that does not fit its type, raises EConvertError: the
// argument list is checked, never read blindly.

struct TFormatSettings {
  wchar_t DecimalSeparator = L'.';
};
extern TFormatSettings FormatSettings;

struct TVarRec {
  enum TKind { vtInteger, vtFloat, vtWideString, vtAnsiString, vtChar, vtPointer } Kind;
  bool Wide = false;      // integer of 64 bits (else 32)
  bool Unsigned = false;  // integer of an unsigned type
  int64_t Int = 0;
  double Float = 0;
  const wchar_t* WStr = nullptr;
  const char* AStr = nullptr;
  size_t Len = 0;
  const void* Ptr = nullptr;
};

namespace FormatDetail {
template <class T>
TVarRec Arg(const T& V) {
  TVarRec R{};
  if constexpr (std::is_same_v<T, bool>) {
    static_assert(!std::is_same_v<T, bool>, "Format takes no Boolean argument");
  } else if constexpr (std::is_same_v<T, wchar_t> || std::is_same_v<T, char>) {
    R.Kind = TVarRec::vtChar;
    R.Int = static_cast<int64_t>(static_cast<std::make_unsigned_t<T>>(V));
  } else if constexpr (std::is_integral_v<T> || std::is_enum_v<T>) {
    R.Kind = TVarRec::vtInteger;
    R.Wide = sizeof(T) > 4;
    if constexpr (std::is_enum_v<T>) {
      R.Int = static_cast<int64_t>(V);
    } else {
      R.Unsigned = std::is_unsigned_v<T>;
      R.Int = static_cast<int64_t>(V);
    }
  } else if constexpr (std::is_floating_point_v<T>) {
    R.Kind = TVarRec::vtFloat;
    R.Float = static_cast<double>(V);
  } else if constexpr (std::is_same_v<std::decay_t<T>, const wchar_t*> ||
                       std::is_same_v<std::decay_t<T>, wchar_t*>) {
    R.Kind = TVarRec::vtWideString;
    R.WStr = L"";
    if constexpr (std::is_pointer_v<T>) {
      if (V) R.WStr = V;
    } else {
      R.WStr = V;
    }
    R.Len = std::wstring_view(R.WStr).size();
  } else if constexpr (std::is_same_v<std::decay_t<T>, const char*> ||
                       std::is_same_v<std::decay_t<T>, char*>) {
    R.Kind = TVarRec::vtAnsiString;
    R.AStr = "";
    if constexpr (std::is_pointer_v<T>) {
      if (V) R.AStr = V;
    } else {
      R.AStr = V;
    }
    R.Len = std::string_view(R.AStr).size();
  } else if constexpr (std::is_convertible_v<const T&, std::wstring_view>) {
    std::wstring_view S = V;
    R.Kind = TVarRec::vtWideString;
    R.WStr = S.data();
    R.Len = S.size();
  } else if constexpr (std::is_convertible_v<const T&, std::string_view>) {
    std::string_view S = V;
    R.Kind = TVarRec::vtAnsiString;
    R.AStr = S.data();
    R.Len = S.size();
  } else if constexpr (std::is_pointer_v<T>) {
    R.Kind = TVarRec::vtPointer;
    R.Ptr = static_cast<const void*>(V);
  } else {
    static_assert(std::is_pointer_v<T>, "Format takes numbers, texts, characters and pointers");
  }
  return R;
}
}  // namespace FormatDetail

String FormatV(const String& Fmt, const TVarRec* Args, size_t Count);
AnsiString FormatV(const AnsiString& Fmt, const TVarRec* Args, size_t Count);

template <class... A>
String Format(const String& Fmt, const A&... Args) {
  const TVarRec Recs[sizeof...(A) + 1] = {FormatDetail::Arg(Args)..., TVarRec{}};
  return FormatV(Fmt, Recs, sizeof...(A));
}

// The 8-bit form, for texts that go out through the 8-bit interfaces as they are.
template <class... A>
AnsiString Format(const AnsiString& Fmt, const A&... Args) {
  const TVarRec Recs[sizeof...(A) + 1] = {FormatDetail::Arg(Args)..., TVarRec{}};
  return FormatV(Fmt, Recs, sizeof...(A));
}
template <class... A>
AnsiString Format(const char* Fmt, const A&... Args) {
  return Format(AnsiString(Fmt), Args...);
}
template <class... A>
String Format(const wchar_t* Fmt, const A&... Args) {
  return Format(String(Fmt), Args...);
}

// ---------------------------------------------------------------------------
// Numbers

// Rounds to the nearest integer, a half to the even neighbour (2.5 -> 2, 3.5 -> 4),
// whatever rounding mode the floating-point unit is in. NaN, an infinity or a value
// outside the 64-bit range raises EInvalidOp.
int64_t Round(double X);

// The library's pseudo-random numbers: one linear congruential sequence per
// process, from RandSeed (0 until Randomize seeds it from the clock).
// Random(Range) is uniform in 0..Range-1 (0 for Range <= 0); Random() in [0, 1).
extern uint32_t RandSeed;
void Randomize();
int32_t Random(int32_t Range);
double Random();

String IntToStr(int64_t Value);
// Upper-case hexadecimal, at least Digits digits; a negative 32-bit value shows
// its 32-bit pattern.
String IntToHex(int64_t Value, int Digits);
String IntToHex(int32_t Value, int Digits);

// Decimal with an optional sign, or hexadecimal after "$" or "0x"; leading blanks
// are allowed, nothing may follow the digits, and the value must fit.
bool TryStrToInt64(const String& S, int64_t& Value);
bool TryStrToInt(const String& S, int32_t& Value);
int32_t StrToInt(const String& S);  // EConvertError when S is no integer
int32_t StrToIntDef(const String& S, int32_t Default);
int64_t StrToInt64(const String& S);
int64_t StrToInt64Def(const String& S, int64_t Default);

// ---------------------------------------------------------------------------
// Texts

// Letter case of A..Z / a..z only: the ordinal, locale-free form that keys and
// file names are compared in.
String UpperCase(const String& S);
String LowerCase(const String& S);
AnsiString UpperCase(const AnsiString& S);
AnsiString LowerCase(const AnsiString& S);
// Ordinal comparisons by code unit: < 0, 0 or > 0.
int CompareStr(const String& S1, const String& S2);
int CompareText(const String& S1, const String& S2);  // A..Z folded to a..z
bool SameText(const String& S1, const String& S2);
// Trimming removes blanks and control characters (code units up to 32).
String Trim(const String& S);
String TrimLeft(const String& S);
String TrimRight(const String& S);

enum TReplaceFlag : unsigned { rfReplaceAll = 1, rfIgnoreCase = 2 };
String StringReplace(const String& S, const String& OldPattern, const String& NewPattern,
                     unsigned Flags);

// 8-bit texts of the system code page (CP_ACP on Windows; UTF-8, the Linux system
// encoding, in the native build). Characters the code page lacks become "?".
AnsiString StringToAnsi(const String& S);
String AnsiToString(const AnsiString& S);
AnsiString UTF8Encode(const String& S);
String UTF8ToString(const AnsiString& S);
// UTF-16 code units, for data that is UTF-16 on disk or on the wire.
std::u16string StringToUTF16(const String& S);
String UTF16ToString(const std::u16string& S);

// ---------------------------------------------------------------------------
// File names. "\" separates folders and ":" ends a drive, in both builds: these are
// the Windows paths that the components handle.

String ExtractFilePath(const String& FileName);  // up to and including the last "\" or ":"
String ExtractFileDir(const String& FileName);   // the same without a trailing "\" (unless a root)
String ExtractFileName(const String& FileName);
String ExtractFileExt(const String& FileName);   // with the dot; empty when none
String ChangeFileExt(const String& FileName, const String& Extension);
String IncludeTrailingPathDelimiter(const String& S);
String ExcludeTrailingPathDelimiter(const String& S);

#ifdef _WIN32
// The module (program or library) that holds this code: the library, when the
// class library is linked into one.
HINSTANCE ThisModule();
bool FileExists(const String& FileName);
bool DirectoryExists(const String& Directory);
String SysErrorMessage(uint32_t ErrorCode);
[[noreturn]] void RaiseLastOSError();
[[noreturn]] void RaiseLastOSError(uint32_t ErrorCode);
#endif
