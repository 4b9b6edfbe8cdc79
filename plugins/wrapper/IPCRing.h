#pragma once
// The lock-free ring of fixed-size elements that two processes share inside one
// memory block: its layout and its algorithms, over a plain block of memory.
// Nothing here waits or knows about events: the caller (the Windows ring, a test,
// a fuzz target) waits when an operation reports the ring full or empty.
//
// Every word of the block may have been written by a broken or hostile peer, so
// every index is checked before it is used and nothing outside the block is ever
// read or written; a bad value reports the ring broken and names the field.
#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstdint>

// The ring's header at the start of the block.
struct TRingHeader {
  uint32_t ReleaseFrontier;  // oldest element not yet released by the reader
  uint32_t ReadPos;          // next element a reader takes
  uint32_t PublishFrontier;  // oldest element not yet committed by a writer
  uint32_t WritePos;         // next element a writer takes
};

// One element; the payload follows it.
struct TRingElement {
  uint32_t OwnIndex;
  uint32_t NextIndex;
  uint32_t ReadDone;   // released by the reader, not yet passed by the release frontier
  uint32_t WriteDone;  // committed by a writer, not yet passed by the publish frontier
  int64_t ByteCount;   // payload bytes held

  uint8_t* Payload() { return reinterpret_cast<uint8_t*>(this + 1); }
};

// Both bitnesses read the same bytes.
static_assert(sizeof(TRingHeader) == 16);
static_assert(sizeof(TRingElement) == 24);
static_assert(offsetof(TRingElement, NextIndex) == 4 && offsetof(TRingElement, ReadDone) == 8 &&
              offsetof(TRingElement, WriteDone) == 12 && offsetof(TRingElement, ByteCount) == 16);

enum class TRingResult {
  Ok,
  Full,    // AcquireWrite: every element but the one kept free is in flight
  Empty,   // AcquireRead: nothing committed
  Broken,  // a shared word holds a value that no sound peer writes
};

// Element payloads are rounded up to 8 bytes so the 64-bit count of every
// element stays aligned.
constexpr uint32_t RingPayloadSize(uint32_t PayloadSize) { return (PayloadSize + 7u) & ~7u; }
constexpr uint32_t RingStride(uint32_t PayloadSize) { return RingPayloadSize(PayloadSize) + sizeof(TRingElement); }
constexpr uint64_t RingBytes(uint32_t PayloadSize, uint32_t Count) {
  return sizeof(TRingHeader) + uint64_t(Count) * RingStride(PayloadSize);
}

class TRingView {
 public:
  // Base holds at least RingBytes(PayloadSize, Count) bytes, 8-byte aligned.
  // Count is at least 2 (one element always stays free).
  TRingView(void* Base, uint32_t PayloadSize, uint32_t Count);

  uint32_t GetPayloadSize() const { return FPayloadSize; }
  uint32_t GetCount() const { return FCount; }
  TRingHeader* Header() const { return reinterpret_cast<TRingHeader*>(FBase); }
  TRingElement* Element(uint32_t Index) const;
  // The field that made the ring broken, for the log; nil while it is sound.
  const char* GetBrokenField() const { return FBrokenField; }

  // Done by the side that created the block: the elements form a circle and
  // every position is 0.
  void Reset();
  // Done by the side that opened an existing block in place of Reset: the
  // positions and the circle are what a sound peer leaves there.
  bool CheckLayout();

  // One attempt each; Full/Empty tell the caller to wait for the peer's event.
  TRingResult AcquireWrite(TRingElement*& E);
  TRingResult AcquireRead(TRingElement*& E);
  // Wake is set when the frontier moved past the element that a waiting peer
  // waits for: a reader that found the ring empty, a writer that found it full.
  // Each move of a frontier is made by one thread, and a peer that waits cannot
  // move its own position meanwhile, so no waiter is ever missed.
  TRingResult CommitWrite(TRingElement* E, bool& Wake);
  TRingResult ReleaseRead(TRingElement* E, bool& Wake);

  // The element's byte count when it lies in 0..payload size; Broken otherwise.
  TRingResult ByteCount(TRingElement* E, uint32_t& Count);
  // Whether an element could be taken now (for passing a wake-up on to the
  // next waiter: the events are auto-reset and may have collapsed two signals).
  bool CanRead() const;
  bool CanWrite() const;

 private:
  TRingResult Broken(const char* Field);
  bool LoadIndex(uint32_t& Word, uint32_t& Value, const char* Field);
  // The element at a checked index, its own index rewritten and its next index checked.
  TRingElement* Enter(uint32_t Index, uint32_t& Next);
  TRingResult Advance(uint32_t& Frontier, uint32_t TRingElement::*Flag, const char* Field, bool Write, bool& Wake);
  TRingResult Acquire(uint32_t& Pos, uint32_t& Frontier, const char* PosField, const char* FrontierField,
                      bool Write, TRingElement*& E);

  uint8_t* FBase;
  uint32_t FPayloadSize;
  uint32_t FStride;
  uint32_t FCount;
  const char* FBrokenField = nullptr;
};

// How a ring waits for its peer: events in the Windows build, anything else in a
// test. Each wait ends with one of these.
enum class TRingWait { Signalled, Abort, Wake, Timeout, PeerGone };

class TRingSignals {
 public:
  virtual TRingWait WaitForData(uint32_t Timeout) = 0;   // the reader's wait
  virtual TRingWait WaitForSpace(uint32_t Timeout) = 0;  // the writer's wait
  virtual void SignalData() = 0;
  virtual void SignalSpace() = 0;

 protected:
  ~TRingSignals() = default;
};

constexpr uint32_t RingInfinite = 0xFFFFFFFFu;

// Looks at Ready for up to Us microseconds; true as soon as it answers true.
template <class F>
bool SpinUntil(F Ready, int Us) {
  if (Us <= 0) return false;
  const auto End = std::chrono::steady_clock::now() + std::chrono::microseconds(Us);
  for (;;) {
    for (int i = 0; i < 64; ++i) {
      if (Ready()) return true;
      __builtin_ia32_pause();
    }
    if (std::chrono::steady_clock::now() >= End) return Ready();
  }
}

// The ring with its waits: what a multi-message pipe does with it, free of any
// system object, so the reads and writes run under the sanitizers.
class TSharedRing {
 public:
  TSharedRing(void* Base, uint32_t PayloadSize, uint32_t Count, TRingSignals& Signals)
      : FView(Base, PayloadSize, Count), FSignals(Signals) {}

  TRingView& View() { return FView; }
  // Every later wait fails at once.
  void SetTerminated() { FTerminated.store(true); }
  bool GetTerminated() const { return FTerminated.load(); }
  bool GetBroken() const { return FView.GetBrokenField() != nullptr; }
  bool GetPeerGone() const { return FPeerGone.load(); }

  // Nil when the time-out passed, a wait was ended, the peer went or the ring broke.
  TRingElement* AcquireWrite(uint32_t Timeout);
  TRingElement* AcquireRead(uint32_t Timeout);
  void CommitWrite(TRingElement* E);
  void ReleaseRead(TRingElement* E);

  // The bytes copied; 0 for no buffer and on failure. A longer message is cut to
  // the buffer and the rest of it dropped.
  uint32_t Read(void* Buffer, uint32_t BufferSize, uint32_t Timeout);
  // The bytes written (cut to the payload size); 0 for no data and on failure.
  uint32_t Write(const void* Buffer, uint32_t Size, uint32_t Timeout);

  // How long to look before a wait: a peer that answers within microseconds is
  // met without the cost of an event.
  void SetSpinMicroseconds(int Us) { FSpinUs = Us; }

 private:
  template <class Try, class Ready, class Wait>
  TRingElement* Acquire(uint32_t Timeout, Try TryOnce, Ready IsReady, Wait WaitOnce);

  TRingView FView;
  TRingSignals& FSignals;
  std::atomic<bool> FTerminated{false};
  std::atomic<bool> FPeerGone{false};
  int FSpinUs = 0;
};
