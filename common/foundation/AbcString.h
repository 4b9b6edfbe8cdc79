// The string list of the lookup tables of names, paths and identifiers: sorted by
// plain ordinal comparison (code-unit order, no locale), optionally on upper-cased
// keys, found by binary search.
#pragma once
#include "Classes.h"

class TAbcStringlist : public TStringList {
 public:
  TAbcStringlist(bool CaseInsensitive, bool StoreUpperCase);

  void SetUpperCase(bool Value);
  bool GetCaseInsensitive() const { return FCaseInsensitive; }
  bool GetStoreUpperCase() const { return FStoreUpperCase; }

  using TStringList::Find;
  // The index of S, or -1.
  int Find(const String& S) const;
  int Add(const String& S) override;
  int AddObject(const String& S, TObject* AObject) override;

 protected:
  // Ordinal, on upper-cased keys when CaseInsensitive: the order Find searches.
  int CompareStrings(const String& S1, const String& S2) const override;

 private:
  // Binary search: true when found; Index is the match or the insertion point.
  bool Search(const String& S, int& Index) const;

  bool FCaseInsensitive;
  bool FStoreUpperCase = false;
};
