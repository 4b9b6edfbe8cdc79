#include <gtest/gtest.h>

#include "AbcString.h"

namespace {

std::vector<String> Items(const TStringList& l) {
  std::vector<String> r;
  for (int i = 0; i < l.GetCount(); ++i) r.push_back(l.Get(i));
  return r;
}

}  // namespace

TEST(AbcStringlist, OrdinalOrderAndBinarySearch) {
  TAbcStringlist l(false, false);
  l.SetSorted(true);
  EXPECT_EQ(l.Find(L"x"), -1);  // empty
  for (const wchar_t* s : {L"b", L"a", L"Z", L"B", L"\u00e9", L"aa"}) l.Add(s);
  EXPECT_EQ(Items(l), (std::vector<String>{L"B", L"Z", L"a", L"aa", L"b", L"\u00e9"}));
  EXPECT_EQ(l.Find(L"aa"), 3);
  EXPECT_EQ(l.Find(L"A"), -1);
  EXPECT_EQ(l.Find(L"c"), -1);
}

TEST(AbcStringlist, CaseInsensitiveKeysAndDuplicates) {
  TObject tag;
  TAbcStringlist l(true, false);
  l.SetSorted(true);
  EXPECT_EQ(l.AddObject(L"abc", &tag), 0);
  EXPECT_EQ(l.Add(L"ABC"), -1);  // dupIgnore
  EXPECT_EQ(l.GetCount(), 1);
  EXPECT_EQ(l.Find(L"AbC"), 0);
  EXPECT_EQ(l.GetObject(0), &tag);
  l.SetDuplicates(dupError);
  EXPECT_THROW(l.Add(L"aBc"), EStringListError);
  l.SetDuplicates(dupAccept);
  EXPECT_GE(l.Add(L"aBc"), 0);
  EXPECT_EQ(l.GetCount(), 2);
}

TEST(AbcStringlist, UpperCaseStorageAndUnsortedAppend) {
  TObject one, two;
  TAbcStringlist l(false, false);  // not sorted: appends in order
  EXPECT_EQ(l.AddObject(L"b", &one), 0);
  EXPECT_EQ(l.AddObject(L"a", &two), 1);
  l.SetUpperCase(true);
  EXPECT_EQ(Items(l), (std::vector<String>{L"B", L"A"}));
  EXPECT_EQ(l.GetObject(0), &one);
  EXPECT_EQ(l.Add(L"c"), 2);
  EXPECT_EQ(l.Get(2), L"C");
  TAbcStringlist sorted(false, false);
  sorted.SetSorted(true);
  sorted.Add(L"b");
  sorted.Add(L"Z");  // [Z, b]; upper-cased [B, Z] must be sorted again
  sorted.SetUpperCase(true);
  EXPECT_EQ(Items(sorted), (std::vector<String>{L"B", L"Z"}));
  EXPECT_EQ(sorted.Find(L"Z"), 1);
}
