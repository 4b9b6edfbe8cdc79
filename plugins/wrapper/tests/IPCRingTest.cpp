/*
 * Drives the shared ring and the bridge message helpers inside one process, on plain memory, with
 * no peer program. The fixture lays a small ring over a vector, and in-process signals stand in
 * for the ring's waits, so tests can time out, wake or abort either side at will. The ring tests
 * write and read through that one object, from one thread or several, and spoil words of the block
 * directly through its view. The layout tests then check the limits put on received sizes, resize
 * requests and texts.
 */
#include "IPCBridgeLayout.h"
#include "IPCRing.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <thread>
#include <vector>

namespace {

// Auto-reset signals, and the abort (lasting) and wake (once) of the ring's two sides.
class TTestSignals : public TRingSignals {
 public:
  TRingWait WaitForData(uint32_t Timeout) override { return Wait(FData, Timeout); }
  TRingWait WaitForSpace(uint32_t Timeout) override { return Wait(FSpace, Timeout); }
  void SignalData() override { Set(FData); }
  void SignalSpace() override { Set(FSpace); }
  void Abort() { std::lock_guard l(FLock); FAbort = true; FChanged.notify_all(); }
  void Wake() { std::lock_guard l(FLock); FWake = true; FChanged.notify_all(); }
  int Waits = 0;

 private:
  // Both directions share one condition variable, so notify_all is needed: waking a single thread
  // could pick the side whose flag did not change.
  void Set(bool& Flag) { std::lock_guard l(FLock); Flag = true; FChanged.notify_all(); }
  TRingWait Wait(bool& Flag, uint32_t Timeout) {
    std::unique_lock l(FLock);
    ++Waits;
    // The predicate is tested before blocking, so a signal set earlier is not lost and a timeout
    // of 0 is a plain poll.
    const bool Ended = FChanged.wait_for(l, std::chrono::milliseconds(Timeout), [&] { return Flag || FAbort || FWake; });
    if (!Ended) return TRingWait::Timeout;
    // Abort comes first and is not cleared, so later waits end too. Wake clears only itself and
    // leaves a pending data or space flag for the next wait.
    if (FAbort) return TRingWait::Abort;
    if (FWake) return FWake = false, TRingWait::Wake;
    Flag = false;
    return TRingWait::Signalled;
  }
  std::mutex FLock;
  std::condition_variable FChanged;
  bool FData = false, FSpace = false, FAbort = false, FWake = false;
};

constexpr uint32_t Payload = 40, Count = 4;

// Block and Signals must stay declared above Ring, whose initializer uses both. With a payload of
// 40 and 4 elements the block takes 16 + 4 * 64 = 272 bytes, or 34 words.
struct TRingFixture : ::testing::Test {
  std::vector<uint64_t> Block = std::vector<uint64_t>(RingBytes(Payload, Count) / 8);
  TTestSignals Signals;
  TSharedRing Ring{Block.data(), Payload, Count, Signals};
  void SetUp() override { Ring.View().Reset(); }
  uint32_t Write(const char* Text, uint32_t Timeout = 0) { return Ring.Write(Text, uint32_t(std::strlen(Text)), Timeout); }
  // Size may not exceed the 64 bytes of Buffer. A timeout, a wake and an abort all come back as an
  // empty string.
  std::string Read(uint32_t Size = 64, uint32_t Timeout = 0) {
    char Buffer[64] = {};
    const uint32_t n = Ring.Read(Buffer, Size, Timeout);
    return std::string(Buffer, n);
  }
};

TEST(IPCRingLayout, SizesAndAlignment) {
  // A stride is the rounded payload plus 24 bytes: 40 + 24 = 64, while 41 rounds to 48 and gives
  // 72.
  EXPECT_EQ(RingStride(40), 64u);
  EXPECT_EQ(RingStride(41), 72u);  // payloads round up to 8 bytes on both ends
  EXPECT_EQ(RingBytes(BridgeMessageSize + BridgeHeaderSize, BridgeMessageElements),
            16u + 16u * (((BridgeMessageSize + 52u + 7u) & ~7u) + 24u));
}

// One of the 4 elements stays unused, so the fourth write finds no space and returns 0 after its
// timeout without marking the ring broken.
TEST_F(TRingFixture, HoldsCountMinusOneThenTimesOut) {
  for (uint32_t i = 0; i < Count - 1; ++i) EXPECT_EQ(Write("abc"), 3u);
  const auto t0 = std::chrono::steady_clock::now();
  EXPECT_EQ(Write("abc", 50), 0u);
  // 45 ms rather than 50 leaves room for timer granularity.
  EXPECT_GE(std::chrono::steady_clock::now() - t0, std::chrono::milliseconds(45));
  EXPECT_FALSE(Ring.GetBroken());
  EXPECT_EQ(Read(), "abc");
  EXPECT_EQ(Write("def"), 3u);  // a read frees one element again
}

TEST_F(TRingFixture, OutOfOrderCommitsAreReadInRingOrder) {
  TRingElement* First = Ring.AcquireWrite(0);
  TRingElement* Second = Ring.AcquireWrite(0);
  ASSERT_TRUE(First && Second);
  std::memcpy(Second->Payload(), "2", 1);
  Second->ByteCount = 1;
  Ring.CommitWrite(Second);
  EXPECT_EQ(Read(), "");  // nothing before the earlier element is committed
  std::memcpy(First->Payload(), "1", 1);
  First->ByteCount = 1;
  Ring.CommitWrite(First);
  EXPECT_EQ(Read(), "1");
  EXPECT_EQ(Read(), "2");
}

// A message is consumed whole even when the buffer takes only part: after "abc" the next read
// gives "xy", not "defgh".
TEST_F(TRingFixture, ShortBufferCutsAndDropsTheRest) {
  Write("abcdefgh");
  Write("xy");
  EXPECT_EQ(Read(3), "abc");
  EXPECT_EQ(Read(), "xy");
  // A write longer than the payload is cut to it.
  const std::string Long(100, 'z');
  EXPECT_EQ(Ring.Write(Long.data(), uint32_t(Long.size()), 0), RingPayloadSize(Payload));
}

TEST_F(TRingFixture, EmptyAndNilWritesPublishNothing) {
  EXPECT_EQ(Ring.Write("x", 0, 0), 0u);
  EXPECT_EQ(Ring.Write(nullptr, 5, 0), 0u);
  EXPECT_FALSE(Ring.View().CanRead());
  char b[4];
  EXPECT_EQ(Ring.Read(nullptr, 4, 0), 0u);
  EXPECT_EQ(Ring.Read(b, 4, 0), 0u);
}

TEST_F(TRingFixture, AbortAndWakeEndWaits) {
  std::thread Reader([&] { EXPECT_EQ(Read(64, 10000), ""); });
  while (Signals.Waits == 0) std::this_thread::yield();
  Signals.Wake();
  Reader.join();
  Write("a");
  EXPECT_EQ(Read(64, 10000), "a");  // the wake ended one wait only

  Signals.Abort();
  Ring.SetTerminated();
  const auto t0 = std::chrono::steady_clock::now();
  EXPECT_EQ(Read(64, 5000), "");
  EXPECT_EQ(Write("b", 5000), 0u);
  // The limit lies below a single 5000 ms timeout, so the test fails if either call waits its time
  // out.
  EXPECT_LT(std::chrono::steady_clock::now() - t0, std::chrono::seconds(2));
}

// 10000 messages pass through 3 usable elements, so the indices wrap many times and both sides may
// have to wait. Seen holds the next number expected from each writer; how the two writers
// interleave is left open.
TEST_F(TRingFixture, WritersAndReaderAcrossThreads) {
  constexpr int PerWriter = 5000;
  std::vector<int> Seen(2, 0);
  std::thread Writers[2];
  for (int w = 0; w < 2; ++w)
    Writers[w] = std::thread([&, w] {
      for (int i = 0; i < PerWriter; ++i) {
        const int v[2] = {w, i};
        ASSERT_EQ(Ring.Write(v, sizeof v, 10000), sizeof v);
      }
    });
  for (int n = 0; n < 2 * PerWriter; ++n) {
    int v[2];
    ASSERT_EQ(Ring.Read(v, sizeof v, 10000), sizeof v);
    ASSERT_EQ(v[1], Seen[v[0]]++);  // each writer's messages stay in order
  }
  for (auto& t : Writers) t.join();
}

// Bad words in the block, as a broken peer leaves them: each operation fails,
// names the field and touches nothing outside the block.
TEST_F(TRingFixture, CorruptedWordsFailCleanly) {
  struct TCase {
    const char* Name;
    void (*Spoil)(TRingView&);
    bool Write;
    const char* Field;
  };
  // Count is the first position out of range. A next index of 3 is in range but is not element 0's
  // successor, so a range check alone would miss it. The low 32 bits of 1 << 40 are zero, so a
  // byte count narrowed before its check would look like an empty message.
  const TCase Cases[] = {
      {"write position", [](TRingView& v) { v.Header()->WritePos = Count; }, true, "write position"},
      {"release frontier", [](TRingView& v) { v.Header()->ReleaseFrontier = 0x80000000u; }, true, "release frontier"},
      {"read position", [](TRingView& v) { v.Header()->ReadPos = 1000; }, false, "read position"},
      {"publish frontier", [](TRingView& v) { v.Header()->PublishFrontier = 0xFFFFFFFFu; }, false, "publish frontier"},
      {"next index", [](TRingView& v) { v.Element(0)->NextIndex = 3; }, true, "next index"},
      {"next out of range", [](TRingView& v) { v.Element(0)->NextIndex = 77; }, false, "next index"},
      {"byte count", [](TRingView& v) { v.Element(0)->ByteCount = -1; }, false, "byte count"},
      {"huge byte count", [](TRingView& v) { v.Element(0)->ByteCount = int64_t(1) << 40; }, false, "byte count"},
  };
  for (const TCase& c : Cases) {
    SCOPED_TRACE(c.Name);
    std::vector<uint64_t> b(RingBytes(Payload, Count) / 8 + 1, 0x5A5A5A5A5A5A5A5Aull);  // one guard word
    const uint64_t Guard = b.back();
    TTestSignals s;
    TSharedRing r(b.data(), Payload, Count, s);
    // The block starts filled with the guard pattern, so the ring is usable only after Reset.
    r.View().Reset();
    // The read cases need a committed message first, or the read could end as merely empty before
    // it meets the spoiled word.
    if (!c.Write) {
      ASSERT_EQ(r.Write("ok", 2, 0), 2u);
    }
    c.Spoil(r.View());
    char Buffer[64];
    EXPECT_EQ(c.Write ? r.Write("x", 1, 0) : r.Read(Buffer, sizeof Buffer, 0), 0u);
    // A timeout also returns 0; the broken state is what tells corruption apart from it.
    EXPECT_TRUE(r.GetBroken());
    EXPECT_STREQ(r.View().GetBrokenField(), c.Field);
    EXPECT_EQ(b.back(), Guard);
  }
}

TEST_F(TRingFixture, OpenerChecksTheLayout) {
  EXPECT_TRUE(Ring.View().CheckLayout());
  // In a ring of 4, element 2 must link to 3; an index that is valid in itself still fails the
  // check.
  Ring.View().Element(2)->NextIndex = 0;
  EXPECT_FALSE(Ring.View().CheckLayout());
}

TEST(IPCBridgeLayout, HeaderAndChecks) {
  TBridgeMessage* m = new TBridgeMessage(0, BridgeMessageSize + BridgeHeaderSize);
  m->AddRef();
  EXPECT_EQ(m->PayloadSize(), BridgeMessageSize);
  // The size counts the header, so one byte less is refused and a bare header with no payload
  // passes. A null result means accepted.
  EXPECT_EQ(CheckReceivedMessage(m->GetData(), BridgeHeaderSize - 1), std::string("message size"));
  EXPECT_EQ(CheckReceivedMessage(m->GetData(), BridgeHeaderSize), nullptr);

  TBridgeHeader h{};
  h.Id = bmResizeDataShare;
  h.Arg1 = 1;
  h.Arg2 = BridgeMaxDataShareSize;
  // With 3 as the second argument, Arg1 may be 0 to 2, and the maximum size itself is still
  // allowed.
  EXPECT_EQ(CheckResizeRequest(h, 3), nullptr);
  h.Arg2 = BridgeMaxDataShareSize + 1;
  EXPECT_NE(CheckResizeRequest(h, 3), nullptr);
  // A size within the limit leaves Arg1 as the only reason for the next two refusals.
  h.Arg2 = 16;
  h.Arg1 = 3;
  EXPECT_NE(CheckResizeRequest(h, 3), nullptr);
  h.Arg1 = -1;
  EXPECT_NE(CheckResizeRequest(h, 3), nullptr);
  m->Release();
}

TEST(IPCBridgeLayout, TextsAreBoundedAndNeedNoTerminator) {
  TBridgeMessage m(0, BridgeMessageSize + BridgeHeaderSize);
  m.SetText(std::wstring(2000, L'\x4E2D'));
  EXPECT_EQ(m.GetText(), std::wstring(BridgeMaxTextChars, L'\x4E2D'));
  // The shorter text must hide what the long one left behind it in the payload.
  m.SetText(L"abc");
  EXPECT_EQ(m.GetText(), L"abc");
  // A peer's text without a terminator ends at the bytes it sent.
  std::memset(m.Payload(), 'A', m.PayloadSize());
  // Seven bytes hold three 2-byte characters, each 0x4141, and the odd last byte is dropped.
  m.SetReceived(BridgeHeaderSize + 7);
  EXPECT_EQ(m.GetText(), L"\x4141\x4141\x4141");
  // With the full size received and still no terminator, the character limit ends the text.
  m.SetReceived(m.GetSize());
  EXPECT_EQ(m.GetText().size(), BridgeMaxTextChars);
}

}  // namespace
