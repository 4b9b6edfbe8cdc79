#include "AbcString.h"

#include "SysUtils.h"

TAbcStringlist::TAbcStringlist(bool CaseInsensitive, bool StoreUpperCase) : FCaseInsensitive(CaseInsensitive) {
  FStoreUpperCase = StoreUpperCase;
}

void TAbcStringlist::SetUpperCase(bool Value) {
  FStoreUpperCase = Value;
  if (!Value) return;
  // Upper-casing can change the ordinal order: a sorted list is sorted again.
  const bool sorted = GetSorted();
  SetSorted(false);
  for (int i = 0; i < GetCount(); ++i) {
    TObject* o = GetObject(i);
    Put(i, UpperCase(Get(i)));
    PutObject(i, o);
  }
  SetSorted(sorted);
}

int TAbcStringlist::CompareStrings(const String& S1, const String& S2) const {
  return FCaseInsensitive ? UpperCase(S1).compare(UpperCase(S2)) : S1.compare(S2);
}

bool TAbcStringlist::Search(const String& S, int& Index) const {
  const String key = FCaseInsensitive ? UpperCase(S) : S;
  const bool upperProbe = FCaseInsensitive && !FStoreUpperCase;
  int lo = 0, hi = GetCount() - 1;
  while (lo <= hi) {
    int mid = lo + (hi - lo) / 2;
    int c = (upperProbe ? UpperCase(Get(mid)) : Get(mid)).compare(key);
    if (c == 0) {
      Index = mid;
      return true;
    }
    if (c < 0)
      lo = mid + 1;
    else
      hi = mid - 1;
  }
  Index = lo;
  return false;
}

int TAbcStringlist::Find(const String& S) const {
  int i;
  return Search(S, i) ? i : -1;
}

int TAbcStringlist::Add(const String& S) {
  const String item = FStoreUpperCase ? UpperCase(S) : S;
  if (!GetSorted()) {
    InsertItem(GetCount(), item, nullptr);
    return GetCount() - 1;
  }
  int index;
  if (Search(S, index)) {
    if (GetDuplicates() == dupIgnore) return -1;
    if (GetDuplicates() == dupError) throw EStringListError(L"An attempt was made to add a duplicate item to the list");
  }
  InsertItem(index, item, nullptr);
  return index;
}

int TAbcStringlist::AddObject(const String& S, TObject* AObject) {
  int index = Add(S);
  if (index >= 0) PutObject(index, AObject);
  return index;
}
