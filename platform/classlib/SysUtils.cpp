#include "SysUtils.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>

#ifdef _WIN32
#include <windows.h>
#endif

TFormatSettings FormatSettings;

// ---------------------------------------------------------------------------
// Exceptions

Exception::Exception(const String& Msg) : FMessage(Msg), FWhat(UTF8Encode(Msg)) {}

void Exception::SetMessage(const String& Msg) {
  FMessage = Msg;
  FWhat = UTF8Encode(Msg);
}

void Abort() { throw EAbort(L"Operation aborted"); }

void AbstractError() { throw EAbstractError(L"Abstract Error"); }

// ---------------------------------------------------------------------------
// Code points. A String is UTF-16 where wchar_t has 16 bits and UTF-32 elsewhere.

namespace {

constexpr char32_t Replacement = 0xFFFD;

template <class F>
void ForEachCodePoint(const String& S, F&& Fn) {
  for (size_t I = 0; I < S.size(); ++I) {
    char32_t C = static_cast<char32_t>(S[I]);
    if constexpr (sizeof(wchar_t) == 2) {
      C &= 0xFFFF;
      if (C >= 0xD800 && C < 0xDC00 && I + 1 < S.size()) {
        char32_t Low = static_cast<char32_t>(S[I + 1]) & 0xFFFF;
        if (Low >= 0xDC00 && Low < 0xE000) {
          C = 0x10000 + ((C - 0xD800) << 10) + (Low - 0xDC00);
          ++I;
        }
      }
    }
    Fn(C);
  }
}

void AppendCodePoint(String& S, char32_t C) {
  if (C > 0x10FFFF) C = Replacement;
  if constexpr (sizeof(wchar_t) == 2) {
    if (C >= 0x10000) {
      C -= 0x10000;
      S += static_cast<wchar_t>(0xD800 + (C >> 10));
      S += static_cast<wchar_t>(0xDC00 + (C & 0x3FF));
      return;
    }
  }
  S += static_cast<wchar_t>(C);
}

}  // namespace

AnsiString UTF8Encode(const String& S) {
  AnsiString R;
  R.reserve(S.size());
  ForEachCodePoint(S, [&](char32_t C) {
    if (C > 0x10FFFF) C = Replacement;
    if (C < 0x80) {
      R += static_cast<char>(C);
    } else if (C < 0x800) {
      R += static_cast<char>(0xC0 | (C >> 6));
      R += static_cast<char>(0x80 | (C & 0x3F));
    } else if (C < 0x10000) {
      R += static_cast<char>(0xE0 | (C >> 12));
      R += static_cast<char>(0x80 | ((C >> 6) & 0x3F));
      R += static_cast<char>(0x80 | (C & 0x3F));
    } else {
      R += static_cast<char>(0xF0 | (C >> 18));
      R += static_cast<char>(0x80 | ((C >> 12) & 0x3F));
      R += static_cast<char>(0x80 | ((C >> 6) & 0x3F));
      R += static_cast<char>(0x80 | (C & 0x3F));
    }
  });
  return R;
}

String UTF8ToString(const AnsiString& S) {
  String R;
  R.reserve(S.size());
  const auto* P = reinterpret_cast<const unsigned char*>(S.data());
  const size_t N = S.size();
  for (size_t I = 0; I < N;) {
    unsigned char B = P[I];
    if (B < 0x80) {
      R += static_cast<wchar_t>(B);
      ++I;
      continue;
    }
    int More = (B & 0xE0) == 0xC0 ? 1 : (B & 0xF0) == 0xE0 ? 2 : (B & 0xF8) == 0xF0 ? 3 : 0;
    char32_t C = B & (0x3F >> More);
    bool Ok = More > 0;
    for (int K = 1; Ok && K <= More; ++K) {
      if (I + K >= N || (P[I + K] & 0xC0) != 0x80) Ok = false;
      else C = (C << 6) | (P[I + K] & 0x3F);
    }
    if (!Ok) {
      // A stray or cut-off byte: one replacement character, then go on after it.
      AppendCodePoint(R, Replacement);
      ++I;
      continue;
    }
    const char32_t Least[] = {0, 0x80, 0x800, 0x10000};
    if (C < Least[More] || (C >= 0xD800 && C < 0xE000)) C = Replacement;  // overlong or surrogate
    AppendCodePoint(R, C);
    I += More + 1;
  }
  return R;
}

std::u16string StringToUTF16(const String& S) {
  std::u16string R;
  R.reserve(S.size());
  ForEachCodePoint(S, [&](char32_t C) {
    if (C > 0x10FFFF) C = Replacement;
    if (C >= 0x10000) {
      C -= 0x10000;
      R += static_cast<char16_t>(0xD800 + (C >> 10));
      R += static_cast<char16_t>(0xDC00 + (C & 0x3FF));
    } else {
      R += static_cast<char16_t>(C);
    }
  });
  return R;
}

String UTF16ToString(const std::u16string& S) {
  String R;
  R.reserve(S.size());
  for (size_t I = 0; I < S.size(); ++I) {
    char32_t C = S[I];
    if (C >= 0xD800 && C < 0xDC00 && I + 1 < S.size() && S[I + 1] >= 0xDC00 && S[I + 1] < 0xE000) {
      C = 0x10000 + ((C - 0xD800) << 10) + (S[I + 1] - 0xDC00);
      ++I;
    }
    AppendCodePoint(R, C);
  }
  return R;
}

#ifdef _WIN32
AnsiString StringToAnsi(const String& S) {
  if (S.empty()) return {};
  if (S.size() > 0x3FFFFFFF) throw EConvertError(L"Text too long to convert");
  int N = WideCharToMultiByte(CP_ACP, 0, S.data(), static_cast<int>(S.size()), nullptr, 0, nullptr, nullptr);
  AnsiString R(static_cast<size_t>(N > 0 ? N : 0), '\0');
  if (N > 0)
    WideCharToMultiByte(CP_ACP, 0, S.data(), static_cast<int>(S.size()), R.data(), N, nullptr, nullptr);
  return R;
}

String AnsiToString(const AnsiString& S) {
  if (S.empty()) return {};
  if (S.size() > 0x3FFFFFFF) throw EConvertError(L"Text too long to convert");
  int N = MultiByteToWideChar(CP_ACP, 0, S.data(), static_cast<int>(S.size()), nullptr, 0);
  String R(static_cast<size_t>(N > 0 ? N : 0), L'\0');
  if (N > 0) MultiByteToWideChar(CP_ACP, 0, S.data(), static_cast<int>(S.size()), R.data(), N);
  return R;
}
#else
AnsiString StringToAnsi(const String& S) { return UTF8Encode(S); }
String AnsiToString(const AnsiString& S) { return UTF8ToString(S); }
#endif

// ---------------------------------------------------------------------------
// Format

namespace {

template <class C>
std::basic_string<C> Widen(const std::string& Ascii) {
  return std::basic_string<C>(Ascii.begin(), Ascii.end());
}

template <class C>
std::basic_string<C> TextOf(const TVarRec& A) {
  if (A.Kind == TVarRec::vtChar) {
    if constexpr (std::is_same_v<C, wchar_t>) {
      String R;
      AppendCodePoint(R, static_cast<char32_t>(A.Int));
      return R;
    } else {
      return std::string(1, static_cast<char>(A.Int));
    }
  }
  if constexpr (std::is_same_v<C, wchar_t>) {
    if (A.Kind == TVarRec::vtWideString) return String(A.WStr, A.Len);
    return AnsiToString(AnsiString(A.AStr, A.Len));
  } else {
    if (A.Kind == TVarRec::vtAnsiString) return AnsiString(A.AStr, A.Len);
    return StringToAnsi(String(A.WStr, A.Len));
  }
}

std::string DigitsOf(uint64_t V, unsigned Base) {
  static const char Digits[] = "0123456789ABCDEF";
  std::string R;
  do {
    R.insert(R.begin(), Digits[V % Base]);
    V /= Base;
  } while (V);
  return R;
}

// Widths and precisions beyond this are taken for a broken format text rather than
// honoured with a huge allocation.
constexpr int MaxWidth = 100000;

template <class C>
std::basic_string<C> FormatImpl(const std::basic_string<C>& Fmt, const TVarRec* Args, size_t Count) {
  using Str = std::basic_string<C>;
  auto Fail = [&]() -> EConvertError {
    String F;
    if constexpr (std::is_same_v<C, wchar_t>) F = Fmt; else F = AnsiToString(Fmt);
    return EConvertError(L"Format '" + F + L"' invalid or incompatible with argument");
  };
  Str R;
  R.reserve(Fmt.size() + 16);
  size_t Next = 0;
  const size_t N = Fmt.size();
  for (size_t I = 0; I < N; ++I) {
    C Ch = Fmt[I];
    if (Ch != C('%')) {
      R += Ch;
      continue;
    }
    if (++I >= N) throw Fail();
    if (Fmt[I] == C('%')) {
      R += C('%');
      continue;
    }
    bool Left = false, Zero = false;
    if (Fmt[I] == C('-')) {
      Left = true;
      if (++I >= N) throw Fail();
    }
    if (Fmt[I] == C('0')) {
      Zero = true;
    }
    auto Number = [&](int& Out) {
      Out = 0;
      while (I < N && Fmt[I] >= C('0') && Fmt[I] <= C('9')) {
        Out = Out * 10 + static_cast<int>(Fmt[I] - C('0'));
        if (Out > MaxWidth) throw Fail();
        ++I;
      }
    };
    int Width = 0, Prec = -1;
    Number(Width);
    if (I < N && Fmt[I] == C('.')) {
      ++I;
      Number(Prec);
    }
    if (I >= N) throw Fail();
    C Type = Fmt[I];
    if (Type >= C('A') && Type <= C('Z')) Type = static_cast<C>(Type + 32);
    if (Next >= Count) throw Fail();
    const TVarRec& A = Args[Next++];

    Str Piece;
    std::string Sign;
    bool Numeric = false;
    switch (Type) {
      case C('d'):
      case C('u'):
      case C('x'): {
        if (A.Kind != TVarRec::vtInteger) throw Fail();
        uint64_t Mag;
        if (Type == C('d') && !A.Unsigned && A.Int < 0) {
          Sign = "-";
          Mag = 0 - static_cast<uint64_t>(A.Int);
        } else if (A.Wide || (A.Unsigned && Type == C('d'))) {
          Mag = static_cast<uint64_t>(A.Int);
        } else {
          Mag = static_cast<uint32_t>(A.Int);  // the 32-bit pattern of a 32-bit argument
        }
        std::string D = DigitsOf(Mag, Type == C('x') ? 16 : 10);
        if (Prec > static_cast<int>(D.size())) D.insert(0, Prec - D.size(), '0');
        Piece = Widen<C>(D);
        Numeric = true;
        break;
      }
      case C('s'):
        if (A.Kind != TVarRec::vtWideString && A.Kind != TVarRec::vtAnsiString && A.Kind != TVarRec::vtChar)
          throw Fail();
        Piece = TextOf<C>(A);
        if (Prec >= 0 && Piece.size() > static_cast<size_t>(Prec)) Piece.resize(Prec);
        break;
      case C('f'): {
        if (A.Kind != TVarRec::vtFloat) throw Fail();
        double V = A.Float;
        std::string D;
        if (std::isnan(V)) {
          D = "NAN";
        } else if (std::isinf(V)) {
          D = V < 0 ? "-INF" : "INF";
        } else {
          int P = Prec < 0 ? 2 : (Prec > 18 ? 18 : Prec);
          int Len = std::snprintf(nullptr, 0, "%.*f", P, V);
          std::vector<char> Buf(static_cast<size_t>(Len) + 1);
          std::snprintf(Buf.data(), Buf.size(), "%.*f", P, V);
          D.assign(Buf.data(), static_cast<size_t>(Len));
          if (!D.empty() && D[0] == '-') {
            Sign = "-";
            D.erase(0, 1);
            if (D.find_first_not_of("0.") == std::string::npos) Sign.clear();  // no "-0.00"
          }
        }
        Piece = Widen<C>(D);
        if (auto Dot = Piece.find(C('.')); Dot != Str::npos)
          Piece[Dot] = static_cast<C>(FormatSettings.DecimalSeparator);
        Numeric = !std::isnan(V) && !std::isinf(V);
        break;
      }
      case C('p'): {
        if (A.Kind != TVarRec::vtPointer) throw Fail();
        std::string D = DigitsOf(reinterpret_cast<uintptr_t>(A.Ptr), 16);
        D.insert(0, sizeof(void*) * 2 - D.size(), '0');
        Piece = Widen<C>(D);
        break;
      }
      default:
        throw Fail();
    }
    size_t Len = Sign.size() + Piece.size();
    if (static_cast<size_t>(Width) > Len) {
      size_t Pad = Width - Len;
      if (Left)
        Piece.append(Pad, C(' '));
      else if (Zero && Numeric && Prec < 0)
        Piece.insert(0, Pad, C('0'));
      else
        Sign.insert(0, Pad, ' ');
    }
    R += Widen<C>(Sign);
    R += Piece;
  }
  return R;
}

}  // namespace

String FormatV(const String& Fmt, const TVarRec* Args, size_t Count) { return FormatImpl(Fmt, Args, Count); }
AnsiString FormatV(const AnsiString& Fmt, const TVarRec* Args, size_t Count) { return FormatImpl(Fmt, Args, Count); }

// ---------------------------------------------------------------------------
// Numbers

int64_t Round(double X) {
  // 2^63 is exact as a double; every double below it in magnitude fits int64_t.
  if (!std::isfinite(X) || X >= 9223372036854775808.0 || X < -9223372036854775808.0)
    throw EInvalidOp(L"Invalid floating point operation");
  double F = std::floor(X);
  double D = X - F;  // exact for every finite double
  auto R = static_cast<int64_t>(F);
  if (D > 0.5 || (D == 0.5 && (R & 1) != 0)) ++R;
  return R;
}

uint32_t RandSeed = 0;

namespace {
uint32_t NextRandom() { return RandSeed = RandSeed * 134775813u + 1u; }
}  // namespace

void Randomize() {
  RandSeed = static_cast<uint32_t>(std::chrono::steady_clock::now().time_since_epoch().count());
}

int32_t Random(int32_t Range) {
  if (Range <= 0) return 0;
  // The high bits of the product: the low bits of this sequence have short periods.
  return static_cast<int32_t>((uint64_t(NextRandom()) * uint32_t(Range)) >> 32);
}

double Random() { return NextRandom() / 4294967296.0; }

String IntToStr(int64_t Value) {
  const TVarRec A[] = {FormatDetail::Arg(Value)};
  return FormatV(String(L"%d"), A, 1);
}

String IntToHex(int64_t Value, int Digits) {
  std::string D = DigitsOf(static_cast<uint64_t>(Value), 16);
  if (Digits > static_cast<int>(D.size())) D.insert(0, std::min(Digits, 16) - D.size(), '0');
  return Widen<wchar_t>(D);
}

String IntToHex(int32_t Value, int Digits) {
  return IntToHex(static_cast<int64_t>(static_cast<uint32_t>(Value)), Digits);
}

namespace {

// Parses an integer; Hex tells whether it was written in hexadecimal, whose digits
// may fill all bits of the target (so "$FFFFFFFF" is -1 as a 32-bit value).
bool ParseInt(const String& S, uint64_t& Mag, bool& Negative, bool& Hex) {
  size_t I = 0;
  while (I < S.size() && S[I] <= L' ') ++I;
  Negative = false;
  if (I < S.size() && (S[I] == L'-' || S[I] == L'+')) Negative = S[I++] == L'-';
  Hex = false;
  if (I < S.size() && S[I] == L'$') {
    Hex = true;
    ++I;
  } else if (I + 1 < S.size() && S[I] == L'0' && (S[I + 1] == L'x' || S[I + 1] == L'X')) {
    Hex = true;
    I += 2;
  }
  if (I >= S.size()) return false;
  const unsigned Base = Hex ? 16 : 10;
  Mag = 0;
  for (; I < S.size(); ++I) {
    wchar_t Ch = S[I];
    unsigned D;
    if (Ch >= L'0' && Ch <= L'9') D = Ch - L'0';
    else if (Hex && Ch >= L'a' && Ch <= L'f') D = Ch - L'a' + 10;
    else if (Hex && Ch >= L'A' && Ch <= L'F') D = Ch - L'A' + 10;
    else return false;
    if (Mag > (UINT64_MAX - D) / Base) return false;
    Mag = Mag * Base + D;
  }
  return true;
}

}  // namespace

bool TryStrToInt64(const String& S, int64_t& Value) {
  uint64_t Mag;
  bool Neg, Hex;
  if (!ParseInt(S, Mag, Neg, Hex)) return false;
  if (!Hex && Mag > (Neg ? uint64_t(1) << 63 : uint64_t(INT64_MAX))) return false;
  Value = static_cast<int64_t>(Neg ? 0 - Mag : Mag);
  return true;
}

bool TryStrToInt(const String& S, int32_t& Value) {
  uint64_t Mag;
  bool Neg, Hex;
  if (!ParseInt(S, Mag, Neg, Hex)) return false;
  if (Hex ? Mag > UINT32_MAX : Mag > (Neg ? uint64_t(1) << 31 : uint64_t(INT32_MAX))) return false;
  Value = static_cast<int32_t>(static_cast<uint32_t>(Neg ? 0 - Mag : Mag));
  return true;
}

namespace {
template <class T>
T StrToOrRaise(const String& S, bool (*Try)(const String&, T&)) {
  T V;
  if (!Try(S, V)) throw EConvertError(L"'" + S + L"' is not a valid integer value");
  return V;
}
template <class T>
T StrToOrDefault(const String& S, T Default, bool (*Try)(const String&, T&)) {
  T V;
  return Try(S, V) ? V : Default;
}
}  // namespace

int32_t StrToInt(const String& S) { return StrToOrRaise(S, TryStrToInt); }
int32_t StrToIntDef(const String& S, int32_t Default) { return StrToOrDefault(S, Default, TryStrToInt); }
int64_t StrToInt64(const String& S) { return StrToOrRaise(S, TryStrToInt64); }
int64_t StrToInt64Def(const String& S, int64_t Default) { return StrToOrDefault(S, Default, TryStrToInt64); }

// ---------------------------------------------------------------------------
// Texts

namespace {
template <class T>
T ChangeCase(T S, typename T::value_type From, typename T::value_type To) {
  for (auto& Ch : S)
    if (Ch >= From && Ch <= From + 25) Ch = static_cast<typename T::value_type>(Ch - From + To);
  return S;
}
wchar_t FoldAscii(wchar_t Ch) { return Ch >= L'A' && Ch <= L'Z' ? static_cast<wchar_t>(Ch + 32) : Ch; }
}  // namespace

String UpperCase(const String& S) { return ChangeCase(S, L'a', L'A'); }
String LowerCase(const String& S) { return ChangeCase(S, L'A', L'a'); }
AnsiString UpperCase(const AnsiString& S) { return ChangeCase(S, 'a', 'A'); }
AnsiString LowerCase(const AnsiString& S) { return ChangeCase(S, 'A', 'a'); }

int CompareStr(const String& S1, const String& S2) {
  size_t N = std::min(S1.size(), S2.size());
  for (size_t I = 0; I < N; ++I) {
    // Code units compare as unsigned numbers, whatever the signedness of wchar_t.
    auto A = static_cast<uint32_t>(S1[I]), B = static_cast<uint32_t>(S2[I]);
    if (A != B) return A < B ? -1 : 1;
  }
  return S1.size() < S2.size() ? -1 : S1.size() > S2.size() ? 1 : 0;
}

int CompareText(const String& S1, const String& S2) {
  size_t N = std::min(S1.size(), S2.size());
  for (size_t I = 0; I < N; ++I) {
    auto A = static_cast<uint32_t>(FoldAscii(S1[I])), B = static_cast<uint32_t>(FoldAscii(S2[I]));
    if (A != B) return A < B ? -1 : 1;
  }
  return S1.size() < S2.size() ? -1 : S1.size() > S2.size() ? 1 : 0;
}

bool SameText(const String& S1, const String& S2) { return S1.size() == S2.size() && CompareText(S1, S2) == 0; }

String TrimLeft(const String& S) {
  size_t I = 0;
  while (I < S.size() && static_cast<uint32_t>(S[I]) <= L' ') ++I;
  return S.substr(I);
}

String TrimRight(const String& S) {
  size_t N = S.size();
  while (N > 0 && static_cast<uint32_t>(S[N - 1]) <= L' ') --N;
  return S.substr(0, N);
}

String Trim(const String& S) { return TrimLeft(TrimRight(S)); }

String StringReplace(const String& S, const String& OldPattern, const String& NewPattern, unsigned Flags) {
  if (OldPattern.empty()) return S;
  const String Hay = (Flags & rfIgnoreCase) ? LowerCase(S) : S;
  const String Needle = (Flags & rfIgnoreCase) ? LowerCase(OldPattern) : OldPattern;
  String R;
  size_t From = 0;
  for (;;) {
    size_t At = Hay.find(Needle, From);
    if (At == String::npos) break;
    R.append(S, From, At - From);
    R += NewPattern;
    From = At + Needle.size();
    if (!(Flags & rfReplaceAll)) break;
  }
  R.append(S, From, String::npos);
  return R;
}

// ---------------------------------------------------------------------------
// File names

namespace {
size_t LastDelimiter(const String& S) {
  size_t P = S.find_last_of(L"\\:");
  return P == String::npos ? 0 : P + 1;  // length of the folder part
}
}  // namespace

String ExtractFilePath(const String& FileName) { return FileName.substr(0, LastDelimiter(FileName)); }

String ExtractFileDir(const String& FileName) {
  size_t N = LastDelimiter(FileName);
  // Keep the delimiter of a root ("C:\", "\") and never drop a drive's colon.
  if (N > 1 && FileName[N - 1] == L'\\' && FileName[N - 2] != L':' && FileName[N - 2] != L'\\') --N;
  return FileName.substr(0, N);
}

String ExtractFileName(const String& FileName) { return FileName.substr(LastDelimiter(FileName)); }

String ExtractFileExt(const String& FileName) {
  size_t P = FileName.find_last_of(L"\\:.");
  if (P == String::npos || FileName[P] != L'.') return {};
  return FileName.substr(P);
}

String ChangeFileExt(const String& FileName, const String& Extension) {
  size_t P = FileName.find_last_of(L"\\:.");
  if (P == String::npos || FileName[P] != L'.') return FileName + Extension;
  return FileName.substr(0, P) + Extension;
}

String IncludeTrailingPathDelimiter(const String& S) {
  if (!S.empty() && S.back() == L'\\') return S;
  return S + L'\\';
}

String ExcludeTrailingPathDelimiter(const String& S) {
  if (!S.empty() && S.back() == L'\\') return S.substr(0, S.size() - 1);
  return S;
}

#ifdef _WIN32
HINSTANCE ThisModule() {
  HMODULE M = nullptr;
  GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                     reinterpret_cast<LPCWSTR>(&ThisModule), &M);
  return M;
}

bool FileExists(const String& FileName) {
  DWORD A = GetFileAttributesW(FileName.c_str());
  return A != INVALID_FILE_ATTRIBUTES && !(A & FILE_ATTRIBUTE_DIRECTORY);
}

bool DirectoryExists(const String& Directory) {
  DWORD A = GetFileAttributesW(Directory.c_str());
  return A != INVALID_FILE_ATTRIBUTES && (A & FILE_ATTRIBUTE_DIRECTORY);
}

String SysErrorMessage(uint32_t ErrorCode) {
  wchar_t* Buf = nullptr;
  DWORD N = FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM |
                               FORMAT_MESSAGE_IGNORE_INSERTS | FORMAT_MESSAGE_ARGUMENT_ARRAY,
                           nullptr, ErrorCode, 0, reinterpret_cast<wchar_t*>(&Buf), 0, nullptr);
  String R = N && Buf ? String(Buf, N) : String();
  if (Buf) LocalFree(Buf);
  return TrimRight(R);
}

void RaiseLastOSError(uint32_t ErrorCode) {
  throw EOSError(Format(L"System Error.  Code: %d.\r\n%s", ErrorCode, SysErrorMessage(ErrorCode)), ErrorCode);
}

void RaiseLastOSError() { RaiseLastOSError(GetLastError()); }
#endif
