#include "RuntimeText.h"

#include <algorithm>

namespace rt {
namespace {

template <class T> T foldAscii(T c) { return (c >= 'A' && c <= 'Z') ? T(c + ('a' - 'A')) : c; }

template <class T> bool unitsEqual(T a, T b, Case c) {
  return c == Case::Sensitive ? a == b : foldAscii(a) == foldAscii(b);
}

// Texts and byte sets share one set of slicing and search rules.
template <class S> S leftOf(const S& s, int count) {
  return count <= 0 ? S{} : S(s.begin(), s.begin() + std::min<size_t>(count, s.size()));
}

template <class S> S rightOf(const S& s, int count) {
  return count <= 0 ? S{} : S(s.end() - std::min<size_t>(count, s.size()), s.end());
}

template <class S> S midOf(const S& s, int start, int count) {
  size_t from = start < 1 ? 0 : size_t(start) - 1;
  if (count <= 0 || from >= s.size()) return S{};
  return S(s.begin() + from, s.begin() + from + std::min<size_t>(count, s.size() - from));
}

constexpr size_t kNone = size_t(-1);

// Zero-based index of the first match at or after `from`, or kNone.
template <class S> size_t findFrom(const S& s, const S& sought, size_t from, Case c) {
  if (sought.empty() || from > s.size() || sought.size() > s.size() - from) return kNone;
  auto eq = [c](auto a, auto b) { return unitsEqual(a, b, c); };
  auto it = std::search(s.begin() + from, s.end(), sought.begin(), sought.end(), eq);
  return it == s.end() ? kNone : size_t(it - s.begin());
}

template <class S> int findPosition(const S& s, const S& sought, int start, Case c) {
  size_t at = findFrom(s, sought, start < 1 ? 0 : size_t(start) - 1, c);
  return at == kNone ? -1 : int(at) + 1;
}

}  // namespace

Text Left(const Text& s, int count) { return leftOf(s, count); }
Text Right(const Text& s, int count) { return rightOf(s, count); }
Text Mid(const Text& s, int start, int count) { return midOf(s, start, count); }
ByteSet Left(const ByteSet& s, int count) { return leftOf(s, count); }
ByteSet Right(const ByteSet& s, int count) { return rightOf(s, count); }
ByteSet Mid(const ByteSet& s, int start, int count) { return midOf(s, start, count); }

int Find(const Text& s, const Text& sought, int start, Case c) {
  return findPosition(s, sought, start, c);
}

int Find(const ByteSet& s, const ByteSet& sought, int start) {
  return findPosition(s, sought, start, Case::Sensitive);
}

int FindBack(const Text& s, const Text& sought, int start, Case c) {
  if (sought.empty() || start < 1 || sought.size() > s.size()) return -1;
  size_t last = std::min<size_t>(size_t(start) - 1, s.size() - sought.size());
  for (size_t at = last + 1; at-- > 0;) {
    if (std::equal(sought.begin(), sought.end(), s.begin() + at,
                   [c](wchar_t a, wchar_t b) { return unitsEqual(a, b, c); }))
      return int(at) + 1;
  }
  return -1;
}

Text Replace(const Text& s, const Text& sought, const Text& replacement, int start, int count,
             Case c) {
  if (sought.empty()) return s;
  Text out;
  size_t pos = start < 1 ? 0 : std::min<size_t>(size_t(start) - 1, s.size());
  out.append(s, 0, pos);
  for (int done = 0; count < 0 || done < count; ++done) {
    size_t at = findFrom(s, sought, pos, c);
    if (at == kNone) break;
    out.append(s, pos, at - pos).append(replacement);
    pos = at + sought.size();
  }
  return out.append(s, pos, Text::npos);
}

ByteSet ReplaceRange(const ByteSet& s, int start, int length, const ByteSet& replacement) {
  size_t from = start < 1 ? 0 : std::min<size_t>(size_t(start) - 1, s.size());
  size_t cut = length <= 0 ? 0 : std::min<size_t>(length, s.size() - from);
  ByteSet out(s.begin(), s.begin() + from);
  out.insert(out.end(), replacement.begin(), replacement.end());
  out.insert(out.end(), s.begin() + from + cut, s.end());
  return out;
}

std::vector<Text> Split(const Text& s, const Text& separator, int maxCount) {
  std::vector<Text> pieces;
  auto full = [&] { return maxCount >= 0 && pieces.size() >= size_t(maxCount); };
  if (separator.empty()) {
    if (!s.empty() && !full()) pieces.push_back(s);
    return pieces;
  }
  size_t pos = 0;
  while (!full()) {
    size_t at = s.find(separator, pos);
    if (at == Text::npos) {
      if (pos < s.size()) pieces.push_back(s.substr(pos));
      break;
    }
    pieces.push_back(s.substr(pos, at - pos));
    pos = at + separator.size();
  }
  return pieces;
}

int CompareText(const Text& a, const Text& b, Case c) {
  size_t n = std::min(a.size(), b.size());
  for (size_t i = 0; i < n; ++i) {
    wchar_t x = c == Case::Ignore ? foldAscii(a[i]) : a[i];
    wchar_t y = c == Case::Ignore ? foldAscii(b[i]) : b[i];
    if (x != y) return x < y ? -1 : 1;
  }
  return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}

Text LowerText(const Text& s) {
  Text out(s);
  for (auto& ch : out) ch = foldAscii(ch);
  return out;
}

int32_t ToInteger(const Text& s) {
  auto digit = [](wchar_t ch) -> int {
    if (ch >= L'0' && ch <= L'9') return ch - L'0';
    if (ch >= 0xFF10 && ch <= 0xFF19) return ch - 0xFF10;  // full-width ０ to ９
    return -1;
  };
  size_t i = 0;
  while (i < s.size() && (s[i] == L' ' || (s[i] >= L'\t' && s[i] <= L'\r') || s[i] == 0x3000)) ++i;
  bool negative = false;
  if (i < s.size() && (s[i] == L'-' || s[i] == 0xFF0D || s[i] == L'+' || s[i] == 0xFF0B)) {
    negative = s[i] == L'-' || s[i] == 0xFF0D;
    ++i;
  }
  int64_t value = 0;
  const int64_t limit = negative ? -int64_t(INT32_MIN) : INT32_MAX;
  for (int d; i < s.size() && (d = digit(s[i])) >= 0; ++i) value = std::min(value * 10 + d, limit);
  return int32_t(negative ? -value : value);
}

Text BlankText(int count) { return Text(count > 0 ? size_t(count) : 0, L' '); }

Text RepeatText(int count, const Text& s) {
  Text out;
  if (count > 0) out.reserve(s.size() * size_t(count));
  for (int i = 0; i < count; ++i) out += s;
  return out;
}

ByteSet BlankBytes(int count) { return ByteSet(count > 0 ? size_t(count) : 0, 0); }

}  // namespace rt
