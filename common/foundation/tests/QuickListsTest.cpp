#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "QuickLists.h"

namespace {

void* P(intptr_t v) { return reinterpret_cast<void*>(v); }

std::vector<intptr_t> Items(const TCustomQuickList& l) {
  std::vector<intptr_t> r;
  for (int i = 0; i < l.GetCount(); ++i) r.push_back(reinterpret_cast<intptr_t>(l.Get(i)));
  return r;
}

}  // namespace

TEST(QuickList, GrowsBySixteenUpToSixtyFourThenByAQuarter) {
  TQuickList l;
  std::vector<int> caps;
  for (int i = 0; i < 200; ++i) {
    l.Add(P(i));
    if (caps.empty() || caps.back() != l.GetCapacity()) caps.push_back(l.GetCapacity());
  }
  EXPECT_EQ(caps, (std::vector<int>{16, 32, 48, 64, 80, 100, 125, 156, 195, 243}));
  for (int i = 0; i < 200; ++i) ASSERT_EQ(l.Get(i), P(i));
}

TEST(QuickList, DeleteKeepsOrderOrSwapsInTheLast) {
  for (bool keep : {false, true}) {
    TQuickList l(keep);
    l.Add(P('A'));
    l.Add(P('B'));
    l.Add(P('C'));
    l.Delete(0);
    EXPECT_EQ(Items(l), keep ? (std::vector<intptr_t>{'B', 'C'}) : (std::vector<intptr_t>{'C', 'B'}));
    l.Delete(1);  // the last one: only the count drops
    EXPECT_EQ(l.GetCount(), 1);
  }
}

TEST(QuickList, InsertMovesTheTailAcrossAGrowth) {
  TQuickList l;
  for (int i = 0; i < 16; ++i) l.Add(P(i));
  l.Insert(0, P(100));  // full: grows, then moves 16 slots up
  l.Insert(17, P(200)); // at the end: nothing moves
  l.Insert(5, P(300));
  ASSERT_EQ(l.GetCount(), 19);
  EXPECT_EQ(l.Get(0), P(100));
  EXPECT_EQ(l.Get(5), P(300));
  EXPECT_EQ(l.Get(6), P(4));
  EXPECT_EQ(l.Get(18), P(200));
}

TEST(QuickList, IndexOfFindsTheFirstAndSetCountIsExact) {
  TQuickList l;
  l.SetCount(5);
  EXPECT_EQ(l.GetCapacity(), 5);
  for (int i = 0; i < 5; ++i) l.PutI(i, i % 2 ? -7 : 3);
  EXPECT_EQ(l.GetI(1), -7);
  EXPECT_EQ(l.IndexOf(P(3)), 0);
  EXPECT_EQ(l.IndexOf(P(-7)), 1);
  EXPECT_EQ(l.IndexOf(P(99)), -1);
  l.Clear();
  EXPECT_EQ(l.GetCapacity(), 0);
}

TEST(BufList, DeletedBufferIsTheFirstSpareWithItsBytes) {
  TBufList l(16, false);
  void* a = l.Add();
  std::memcpy(a, "first buffer...", 16);
  void* b = l.Add();
  l.Delete(0);  // swap: b moves to slot 0, a becomes the spare
  EXPECT_EQ(l.Get(0), b);
  void* again = l.Add();
  EXPECT_EQ(again, a);
  EXPECT_EQ(std::memcmp(again, "first buffer...", 16), 0);
}

TEST(BufList, OrderedDeleteAndInsertCirculateBuffers) {
  TBufList l(8, true);
  void* p = l.Add();
  void* q = l.Add();
  void* r = l.Add();
  l.Delete(0);
  ASSERT_EQ(l.GetCount(), 2);
  EXPECT_EQ(l.Get(0), q);
  EXPECT_EQ(l.Get(1), r);
  EXPECT_EQ(l.Get(2), p);  // first spare
  void* ins = l.InsertBuffer(0);
  EXPECT_EQ(ins, p);  // the spare moves to the insertion point
  EXPECT_EQ(l.Get(1), q);
  EXPECT_EQ(l.Get(2), r);
  void* fresh = l.InsertBuffer(1);  // no spare left: a new buffer
  EXPECT_NE(fresh, nullptr);
  EXPECT_NE(fresh, p);
  EXPECT_EQ(l.Get(3), r);
}

TEST(BufList, SetCountKeepsSparesAndCapacityFreesThem) {
  // Leak checks of the sanitizer build catch a buffer that SetCapacity or Clear forgets.
  TBufList l(32, false);
  l.SetCount(40);
  std::vector<void*> bufs;
  for (int i = 0; i < 40; ++i) bufs.push_back(l.Get(i));
  l.SetCount(0);
  EXPECT_EQ(l.GetCapacity(), 40);
  l.SetCount(40);
  for (int i = 0; i < 40; ++i) EXPECT_EQ(l.Get(i), bufs[i]);
  l.SetCount(10);
  l.SetCapacity(20);  // frees the spares of slots 20..39
  EXPECT_EQ(l.GetCapacity(), 20);
  for (int i = 0; i < 20; ++i) EXPECT_EQ(l.Get(i), bufs[i]);
  l.SetCapacity(30);  // slots gained are empty, so SetCount makes new buffers
  EXPECT_EQ(l.Get(25), nullptr);
}
