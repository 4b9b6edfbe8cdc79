#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <thread>
#include <vector>

#include "QuickLFLists.h"

namespace {

struct TJob : TLFFIFOItem {
  int64_t Serial;
  int64_t Check;
};

int RingSize(TLFFIFO& f) {
  int n = 1;
  for (TLFFIFOItem* p = f.GetHead()->Next; p != f.GetHead(); p = p->Next) ++n;
  return n;
}

void Write(TLFFIFO& f, intptr_t v) {
  TLFFIFOItem* it = f.NextWriteItem();
  ASSERT_NE(it, nullptr);
  it->Data = reinterpret_cast<void*>(v);
  f.CommitWrite();
}

intptr_t Read(TLFFIFO& f) {
  TLFFIFOItem* it = f.NextReadItem();
  return it ? reinterpret_cast<intptr_t>(it->Data) : -1;
}

}  // namespace

TEST(LFFIFO, InitialCountsAndGrowth) {
  struct Case { int Initial, Items, Count; };
  for (Case c : {Case{64, 64, 63}, Case{0, 1, 0}, Case{1, 1, 0}, Case{2, 2, 1}}) {
    TLFFIFO f(MakeLFFIFOItem<TJob>, c.Initial);
    EXPECT_EQ(RingSize(f), c.Items) << c.Initial;
    EXPECT_EQ(f.GetCount(), c.Count) << c.Initial;
    EXPECT_EQ(f.NextReadItem(), nullptr);  // empty: nil, nothing moves
    for (int i = 0; i < c.Items; ++i) Write(f, i + 1);  // the last of these grows the ring
    EXPECT_EQ(RingSize(f), c.Items + 1);
    for (int i = 0; i < c.Items; ++i) EXPECT_EQ(Read(f), i + 1);
    EXPECT_EQ(Read(f), -1);
  }
}

TEST(LFFIFO, OrderSurvivesGrowthInTheMiddleOfTheRing) {
  TLFFIFO f(MakeLFFIFOItem<TJob>, 4);
  intptr_t next = 1, expect = 1;
  for (int round = 0; round < 50; ++round) {
    for (int i = 0; i < 3 + round % 5; ++i) Write(f, next++);
    for (int i = 0; i < 2; ++i) ASSERT_EQ(Read(f), expect++);
  }
  while (expect < next) ASSERT_EQ(Read(f), expect++);
  EXPECT_EQ(Read(f), -1);
}

TEST(LFFIFO, FullRingAtMaxCountGivesNilAndStaysUnchanged) {
  TLFFIFO f(MakeLFFIFOItem<TJob>, 3);
  f.SetMaxCount(f.GetCount());
  Write(f, 1);
  Write(f, 2);
  EXPECT_EQ(f.NextWriteItem(), nullptr);
  EXPECT_EQ(RingSize(f), 3);
  EXPECT_EQ(Read(f), 1);
  EXPECT_NE(f.NextWriteItem(), nullptr);  // a read made room again
}

TEST(LFFIFO, WithoutItemClassNothingIsMadeOrHanded) {
  TLFFIFO f(nullptr, 8);
  EXPECT_EQ(f.GetHead(), nullptr);
  EXPECT_EQ(f.NextWriteItem(), nullptr);
  EXPECT_EQ(f.NextReadItem(), nullptr);
}

TEST(LFFIFO, ClearLeavesNoPositionIntoFreedItems) {
  TLFFIFO f(MakeLFFIFOItem<TJob>, 4);
  Write(f, 1);
  f.Clear();
  EXPECT_EQ(f.NextWriteItem(), nullptr);
  EXPECT_EQ(f.NextReadItem(), nullptr);
  f.SetCount(2);
  Write(f, 5);
  EXPECT_EQ(Read(f), 5);
}

TEST(LFFIFO, TwoThreadStressKeepsOrderAndPayloads) {
  // A small ring, so that the writer often finds it full and grows it while the
  // reader runs; each job carries two fields that must arrive together.
  TLFFIFO f(MakeLFFIFOItem<TJob>, 2);
  constexpr int64_t N = 200000;
  // How far the writer ever got ahead of the reader: the ring may hold that many
  // jobs at once, and no more, if it grows only when full.
  std::atomic<int64_t> readSoFar{0};
  int64_t mostInFlight = 0;
  std::thread writer([&] {
    for (int64_t i = 1; i <= N; ++i) {
      TLFFIFOItem* it;
      while (!(it = f.NextWriteItem())) std::this_thread::yield();
      mostInFlight = std::max(mostInFlight, i - readSoFar.load(std::memory_order_acquire));
      auto* job = static_cast<TJob*>(it);
      job->Serial = i;
      job->Check = i * 7 + 3;
      job->Data = job;
      f.CommitWrite();
      if (i % 1024 == 0) std::this_thread::yield();
    }
  });
  int64_t expect = 1, bad = 0;
  while (expect <= N) {
    TLFFIFOItem* it = f.NextReadItem();
    if (!it) {
      std::this_thread::yield();
      continue;
    }
    auto* job = static_cast<TJob*>(it);
    if (job->Serial != expect || job->Check != expect * 7 + 3 || job->Data != job) ++bad;
    job->Data = nullptr;
    ++expect;
    readSoFar.store(expect - 1, std::memory_order_release);
  }
  writer.join();
  EXPECT_EQ(bad, 0);
  EXPECT_EQ(f.NextReadItem(), nullptr);
  // It grows by one item only when full; how far the reader fell behind depends
  // on how a busy machine scheduled the two threads, so the bound is that lag.
  EXPECT_LE(f.GetCount(), mostInFlight + 2);
}
