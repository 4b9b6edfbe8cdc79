/*
 * Converts between list lines and values by skipping separators, and wraps value steps.
 */
#include "CommonQuickControls2Rules.h"

#include <algorithm>

bool IsComboSeparator(const String& Line) { return !Line.empty() && Line[0] == L'-'; }

int ComboValueCount(const TStrings& Lines) {
  int N = 0;
  for (int I = 0; I < Lines.GetCount(); ++I) N += IsComboSeparator(Lines.Get(I)) ? 0 : 1;
  return N;
}

int ComboLineOfValue(const TStrings& Lines, int32_t V) {
  const int Count = Lines.GetCount();
  V = std::min<int32_t>(V, Count - 1);
  for (int L = 0; L < Count; ++L) {
    if (IsComboSeparator(Lines.Get(L))) continue;
    if (V-- <= 0) return L;
  }
  return Count;
}

int32_t ComboValueOfLine(const TStrings& Lines, int L) {
  int Separators = 0;
  for (int I = 0; I <= L && I < Lines.GetCount(); ++I) Separators += IsComboSeparator(Lines.Get(I)) ? 1 : 0;
  return L - Separators;
}

int32_t ComboWrap(int32_t Value, int32_t Step, int32_t Count) {
  if (Count < 1) return Value;
  // The sum is 64-bit against overflow, and % keeps the sign: 0 - 1 over 3 gives -1, corrected to
  // 2.
  const int64_t R = (int64_t(Value) + Step) % Count;
  return int32_t(R < 0 ? R + Count : R);
}

String ComboCaptionText(const String& Line) {
  String S;
  S.reserve(Line.size());
  for (wchar_t C : Line) {
    S += C;
    if (C == L'&') S += L'&';
  }
  return S;
}
