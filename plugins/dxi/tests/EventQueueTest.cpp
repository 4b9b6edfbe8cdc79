/*
 * Checks the event queue by inserting small events and comparing the returned positions, the
 * counts and the order in which events come out. Midi builds an event whose data word identifies
 * it, and Drain empties a queue into the list of those words, so a test can state its expected
 * order as plain numbers. Each test builds its own queue, so no state passes between them.
 */
#include "BaseDX_EventQueue.h"

#include <gtest/gtest.h>

namespace {

TMfxQueuedEvent Midi(int32_t Gen, int32_t Time, uint32_t Data) {
  TMfxQueuedEvent E;
  E.Generation = Gen;
  E.HostTime = Time;
  E.DuePosition = Time;
  E.Kind = ekMidi;
  E.Data = Data;
  return E;
}

std::vector<uint32_t> Drain(TMfxEventQueue& Q) {
  std::vector<uint32_t> Out;
  while (!Q.Empty()) Out.push_back(Q.Pop().Data);
  return Out;
}

TEST(EventQueue, OrdersByGenerationThenTimeKeepingArrivalOrderOfEqualKeys) {
  TMfxEventQueue Q(16);
  struct { int32_t Gen, Time; uint32_t Data; int Pos; } Rows[] = {
    {2, 10, 1, 0},  // first
    {2, 10, 2, 1},  // equal key: after the first
    {2, 5, 3, 0},   // earlier time: before both
    {1, 50, 4, 0},  // generation 1 before every generation 2 event, whatever the time
    {2, 10, 5, 4},  // equal key again: after the other two
    {1, 50, 6, 1},
  };
  for (const auto& R : Rows) EXPECT_EQ(Q.Insert(Midi(R.Gen, R.Time, R.Data)), R.Pos) << R.Data;
  EXPECT_EQ(Q.Count(), 6);
  EXPECT_EQ(Drain(Q), (std::vector<uint32_t>{4, 6, 3, 1, 2, 5}));
  EXPECT_EQ(Q.Count(), 0);
  EXPECT_EQ(Q.Capacity(), 16);
}

TEST(EventQueue, DueSampleIsNotPartOfTheKey) {
  TMfxEventQueue Q(4);
  TMfxQueuedEvent A = Midi(0, 10, 1), B = Midi(0, 20, 2);
  // The due positions 900 and 5 run against the host times 10 and 20, so an order by due position
  // would drain as 2, 1.
  A.DuePosition = 900;
  B.DuePosition = 5;
  Q.Insert(A);
  Q.Insert(B);
  EXPECT_EQ(Drain(Q), (std::vector<uint32_t>{1, 2}));
}

TEST(EventQueue, EmptyPeekAndPopGiveNoneAndSerialsRise) {
  TMfxEventQueue Q(2);
  EXPECT_EQ(Q.Peek().Kind, ekNone);
  EXPECT_EQ(Q.Pop().DuePosition, -1);
  Q.Insert(Midi(0, 1, 1));
  Q.Insert(Midi(0, 2, 2));
  // The declarators are evaluated left to right, so S1 belongs to the event popped first.
  const uint32_t S1 = Q.Pop().Serial, S2 = Q.Pop().Serial;
  EXPECT_GT(S2, S1);
}

TEST(EventQueue, FullQueueDropsAndRecyclesNodes) {
  TMfxEventQueue Q(256);
  // The adapter grows by 8 below 512; at 512 the next insert is dropped.
  for (int I = 0; I < 600; ++I) {
    if (Q.IsFull() && Q.Capacity() < 512) Q.SetCapacity(Q.Capacity() + 8);
    // The times rise, so an accepted event goes last and its position equals the count before it,
    // which is I.
    const int R = Q.Insert(Midi(0, I, uint32_t(I)));
    if (I < 512) EXPECT_EQ(R, I); else EXPECT_EQ(R, -1) << I;
  }
  EXPECT_EQ(Q.Count(), 512);
  EXPECT_EQ(Q.Capacity(), 512);
  EXPECT_TRUE(Q.IsFull());
  Q.Pop();
  EXPECT_FALSE(Q.IsFull());
  // One pop left 511 events, all earlier than time 1000, so this one lands at index 511.
  EXPECT_EQ(Q.Insert(Midi(0, 1000, 1000)), 511);
  Q.Clear();
  EXPECT_EQ(Q.Count(), 0);
  EXPECT_EQ(Q.Capacity(), 512);
}

TEST(EventQueue, ShrinkingKeepsQueuedNodesAndCountsStayConsistent) {
  TMfxEventQueue Q(8);
  for (int I = 0; I < 6; ++I) Q.Insert(Midi(0, I, uint32_t(I)));
  Q.SetCapacity(4);  // six are queued: none is lost, no more free
  EXPECT_EQ(Q.Count(), 6);
  EXPECT_EQ(Q.Capacity(), 6);
  EXPECT_EQ(Q.Insert(Midi(0, 9, 9)), -1);
  EXPECT_EQ(Drain(Q).size(), 6u);
  // Draining does not lower the capacity: it stays 6 until SetCapacity runs again with nothing
  // queued.
  EXPECT_EQ(Q.Capacity(), 6);
  Q.SetCapacity(3);
  EXPECT_EQ(Q.Capacity(), 3);
  for (int I = 0; I < 3; ++I) EXPECT_GE(Q.Insert(Midi(0, I, 0)), 0);
  EXPECT_EQ(Q.Insert(Midi(0, 5, 0)), -1);
}

TEST(EventQueue, RemoveGenerationTakesOnlyItsMidiEvents) {
  TMfxEventQueue Q(8);
  TMfxQueuedEvent Marker = Midi(0, 30, 100);
  Marker.Kind = ekLoopMarker;
  Q.Insert(Midi(0, 10, 1));
  Q.Insert(Marker);
  Q.Insert(Midi(1, 5, 2));
  Q.Insert(Midi(0, 20, 3));
  Q.RemoveGeneration(0);
  EXPECT_EQ(Q.Count(), 2);
  // The marker pops first although its time 30 is later than 5, because generation 0 goes before
  // generation 1.
  EXPECT_EQ(Q.Pop().Kind, ekLoopMarker);
  EXPECT_EQ(Q.Pop().Data, 2u);
}

}  // namespace
