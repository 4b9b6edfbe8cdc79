/*
 * Carries messages between two processes through a ring of elements in shared memory. TRingView
 * makes single lock-free attempts and checks the shared words, while TSharedRing adds spinning,
 * waits and signals around them. A writer acquires an element, fills it and commits it; a reader
 * then acquires it, copies it out and releases it for reuse. Positions hand out elements by
 * compare-exchange, so several threads may work at once, and the two frontiers follow behind to
 * tell the other side what is finished.
 */
#include "IPCRing.h"

#include <algorithm>
#include <chrono>
#include <cstring>

namespace {

// A compare-exchange loses only to another side's progress; a peer that keeps a
// word changing for this long is not making progress but jamming the ring.
constexpr int MaxRetries = 1 << 20;

uint32_t Load(uint32_t& Word) { return std::atomic_ref<uint32_t>(Word).load(); }
void Store(uint32_t& Word, uint32_t Value) { std::atomic_ref<uint32_t>(Word).store(Value); }
// Expected is a copy, so the value found on failure is dropped and callers that retry must load
// the word again.
bool Exchange(uint32_t& Word, uint32_t Expected, uint32_t Desired) {
  return std::atomic_ref<uint32_t>(Word).compare_exchange_strong(Expected, Desired);
}

}  // namespace

TRingView::TRingView(void* Base, uint32_t PayloadSize, uint32_t Count)
    : FBase(static_cast<uint8_t*>(Base)),
      FPayloadSize(RingPayloadSize(PayloadSize)),
      FStride(RingStride(PayloadSize)),
      FCount(Count) {}

TRingElement* TRingView::Element(uint32_t Index) const {
  return reinterpret_cast<TRingElement*>(FBase + sizeof(TRingHeader) + size_t(Index) * FStride);
}

TRingResult TRingView::Broken(const char* Field) {
  // The first bad field is kept; later failures, often only its consequences, do not replace it.
  if (!FBrokenField) FBrokenField = Field;
  return TRingResult::Broken;
}

bool TRingView::LoadIndex(uint32_t& Word, uint32_t& Value, const char* Field) {
  // The shared word is read once and the checked copy is what callers use, so a peer that changes
  // the word afterwards cannot alter the index.
  Value = Load(Word);
  if (Value < FCount) return true;
  Broken(Field);
  return false;
}

TRingElement* TRingView::Enter(uint32_t Index, uint32_t& Next) {
  TRingElement* E = Element(Index);
  // Index must already be below FCount. The next index is compared with the computed one: in a
  // ring of 4, element 3 must point to 0.
  Store(E->OwnIndex, Index);
  Next = Load(E->NextIndex);
  if (Next == (Index + 1) % FCount) return E;
  Broken("next index");
  return nullptr;
}

void TRingView::Reset() {
  for (uint32_t i = 0; i < FCount; ++i) {
    TRingElement* E = Element(i);
    E->OwnIndex = i;
    E->NextIndex = (i + 1) % FCount;
    E->ReadDone = 0;
    E->WriteDone = 0;
    E->ByteCount = 0;
  }
  TRingHeader* H = Header();
  // With all four words at 0 the ring is empty, and Count - 1 elements can be written before it is
  // full.
  Store(H->ReleaseFrontier, 0);
  Store(H->ReadPos, 0);
  Store(H->PublishFrontier, 0);
  Store(H->WritePos, 0);
}

bool TRingView::CheckLayout() {
  TRingHeader* H = Header();
  uint32_t v;
  if (!LoadIndex(H->ReleaseFrontier, v, "release frontier") || !LoadIndex(H->ReadPos, v, "read position") ||
      !LoadIndex(H->PublishFrontier, v, "publish frontier") || !LoadIndex(H->WritePos, v, "write position"))
    return false;
  for (uint32_t i = 0; i < FCount; ++i)
    if (Load(Element(i)->NextIndex) != (i + 1) % FCount) return Broken("next index"), false;
  return true;
}

TRingResult TRingView::AcquireWrite(TRingElement*& E) {
  TRingHeader* H = Header();
  for (int Try = 0; Try < MaxRetries; ++Try) {
    uint32_t w, Next, Release;
    if (!LoadIndex(H->WritePos, w, "write position")) return TRingResult::Broken;
    TRingElement* e = Enter(w, Next);
    if (!e) return TRingResult::Broken;
    if (!LoadIndex(H->ReleaseFrontier, Release, "release frontier")) return TRingResult::Broken;
    // One element stays free because equal positions already mean empty. With 4 elements and
    // nothing released, writers take 0, 1 and 2; at position 3 the next index 0 equals the release
    // frontier, so the ring is full.
    if (Next == Release) return TRingResult::Full;
    // Failure means that the position has changed since it was loaded, so everything is loaded and
    // checked again. The element belongs to this caller only after the exchange succeeds.
    if (Exchange(H->WritePos, w, Next)) {
      E = e;
      return TRingResult::Ok;
    }
  }
  return Broken("write position");
}

TRingResult TRingView::AcquireRead(TRingElement*& E) {
  TRingHeader* H = Header();
  for (int Try = 0; Try < MaxRetries; ++Try) {
    uint32_t r, Next, Publish;
    if (!LoadIndex(H->ReadPos, r, "read position")) return TRingResult::Broken;
    TRingElement* e = Enter(r, Next);
    if (!e) return TRingResult::Broken;
    if (!LoadIndex(H->PublishFrontier, Publish, "publish frontier")) return TRingResult::Broken;
    // Elements from the read position up to the publish frontier are committed. An element that is
    // acquired but not yet committed lies at or beyond the frontier and cannot be taken.
    if (r == Publish) return TRingResult::Empty;
    if (Exchange(H->ReadPos, r, Next)) {
      E = e;
      return TRingResult::Ok;
    }
  }
  return Broken("read position");
}

// Passes the frontier over every finished element in ring order, so elements
// finished out of order become visible only once all before them are done.
TRingResult TRingView::Advance(uint32_t& Frontier, uint32_t TRingElement::*Flag, const char* Field, bool Write,
                               bool& Wake) {
  Wake = false;
  TRingHeader* H = Header();
  // The loop must look again after each move. If one thread has cleared the flag of element 0 but
  // not yet moved the frontier, a thread finishing element 1 finds that flag at 0 and leaves; the
  // first thread then passes both elements.
  for (int Try = 0; Try < MaxRetries; ++Try) {
    uint32_t f, Next;
    if (!LoadIndex(Frontier, f, Field)) return TRingResult::Broken;
    TRingElement* x = Enter(f, Next);
    if (!x) return TRingResult::Broken;
    // A flag of 0 means the element is unfinished or another thread is already passing it. Either
    // way there is nothing left to do here.
    if (!Exchange(x->*Flag, 1, 0)) return TRingResult::Ok;
    // Whoever cleared the flag is the only one to move the frontier past it.
    if (!Exchange(Frontier, f, Next)) return Broken(Field);
    // A reader that waits stands at the old publish frontier; a writer that waits
    // stands just before the old release frontier.
    if (Write ? Load(H->ReadPos) == f : (Load(H->WritePos) + 1) % FCount == f) Wake = true;
  }
  return TRingResult::Ok;
}

TRingResult TRingView::CommitWrite(TRingElement* E, bool& Wake) {
  // The flag has to be set before Advance looks, so that this call or one already running passes
  // the element. Payload and byte count must be complete by now, since a reader may take the
  // element at once.
  Store(E->WriteDone, 1);
  return Advance(Header()->PublishFrontier, &TRingElement::WriteDone, "publish frontier", true, Wake);
}

TRingResult TRingView::ReleaseRead(TRingElement* E, bool& Wake) {
  Store(E->ReadDone, 1);
  return Advance(Header()->ReleaseFrontier, &TRingElement::ReadDone, "release frontier", false, Wake);
}

TRingResult TRingView::ByteCount(TRingElement* E, uint32_t& Count) {
  // The count is loaded once and checked as a signed 64-bit value before it is narrowed. Count is
  // left untouched when the result is Broken.
  const int64_t n = std::atomic_ref<int64_t>(E->ByteCount).load();
  if (n < 0 || n > int64_t(FPayloadSize)) return Broken("byte count");
  Count = uint32_t(n);
  return TRingResult::Ok;
}

bool TRingView::CanRead() const {
  TRingHeader* H = Header();
  // This is only a hint: another reader may take the element first, and the indexes are not
  // checked here. AcquireRead does both the check and the claim.
  return Load(H->ReadPos) != Load(H->PublishFrontier);
}

bool TRingView::CanWrite() const {
  TRingHeader* H = Header();
  const uint32_t w = Load(H->WritePos);
  return w < FCount && (w + 1) % FCount != Load(H->ReleaseFrontier);
}

// Acquire with waits. The events are auto-reset, so two signals that came before
// a waiter woke count as one: a waiter that finds more work passes the signal on.
template <class Try, class Ready, class Wait>
TRingElement* TSharedRing::Acquire(uint32_t Timeout, Try TryOnce, Ready IsReady, Wait WaitOnce) {
  const auto Start = std::chrono::steady_clock::now();
  bool Waited = false;
  for (;;) {
    // Tested at the start of each round, so a wait already under way notices termination only
    // after WaitOnce returns.
    if (FTerminated.load()) return nullptr;
    TRingElement* E = nullptr;
    TRingResult r = TryOnce(E);
    // Spinning only makes a second attempt worthwhile; it claims nothing, so that attempt can
    // still fail and lead to the wait.
    if (r != TRingResult::Ok && r != TRingResult::Broken && SpinUntil(IsReady, FSpinUs)) r = TryOnce(E);
    if (r == TRingResult::Ok) {
      if (Waited && IsReady()) WaitOnce(true, 0);
      return E;
    }
    if (r == TRingResult::Broken) return nullptr;
    uint32_t Left = Timeout;
    if (Timeout != RingInfinite) {
      const auto Spent = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - Start).count();
      // Waited lets even a time-out of 0 reach one wait with Left at 0, followed by another
      // attempt if that wait was signalled.
      if (Spent >= int64_t(Timeout) && Waited) return nullptr;
      // The remainder counts from the start of the call, so repeated wake-ups do not extend it:
      // with 100 ms, a fruitless wake-up after 30 ms leaves 70.
      Left = Spent >= int64_t(Timeout) ? 0 : uint32_t(Timeout - Spent);
    }
    const TRingWait w = WaitOnce(false, Left);
    Waited = true;
    if (w == TRingWait::PeerGone) FPeerGone.store(true);
    if (w != TRingWait::Signalled) return nullptr;
  }
}

TRingElement* TSharedRing::AcquireWrite(uint32_t Timeout) {
  return Acquire(
      Timeout, [&](TRingElement*& E) { return FView.AcquireWrite(E); }, [&] { return FView.CanWrite(); },
      [&](bool PassOn, uint32_t Left) {
        // Passing on sets the same event this writer waited for, to wake another writer rather
        // than the reader.
        if (PassOn) return FSignals.SignalSpace(), TRingWait::Signalled;
        return FSignals.WaitForSpace(Left);
      });
}

TRingElement* TSharedRing::AcquireRead(uint32_t Timeout) {
  return Acquire(
      Timeout, [&](TRingElement*& E) { return FView.AcquireRead(E); }, [&] { return FView.CanRead(); },
      [&](bool PassOn, uint32_t Left) {
        if (PassOn) return FSignals.SignalData(), TRingWait::Signalled;
        return FSignals.WaitForData(Left);
      });
}

void TSharedRing::CommitWrite(TRingElement* E) {
  bool Wake = false;
  FView.CommitWrite(E, Wake);
  // Wake can be set even if Advance breaks off later, so the signal does not depend on the result.
  if (Wake) FSignals.SignalData();
}

void TSharedRing::ReleaseRead(TRingElement* E) {
  bool Wake = false;
  FView.ReleaseRead(E, Wake);
  if (Wake) FSignals.SignalSpace();
}

uint32_t TSharedRing::Read(void* Buffer, uint32_t BufferSize, uint32_t Timeout) {
  if (!Buffer) return 0;
  TRingElement* E = AcquireRead(Timeout);
  if (!E) return 0;
  uint32_t Count = 0;
  // A bad count is the peer's fault: nothing is copied and the ring stays broken
  // (the element is not released, the peer gets no room back).
  if (FView.ByteCount(E, Count) != TRingResult::Ok) return 0;
  Count = std::min(Count, BufferSize);
  // The copy must finish before the release, because a writer may then reuse the element.
  std::memcpy(Buffer, E->Payload(), Count);
  ReleaseRead(E);
  return Count;
}

uint32_t TSharedRing::Write(const void* Buffer, uint32_t Size, uint32_t Timeout) {
  if (!Buffer || !Size) return 0;
  TRingElement* E = AcquireWrite(Timeout);
  if (!E) return 0;
  // The limit is the rounded payload size: a ring created for 100 bytes takes up to 104.
  const uint32_t Count = std::min(Size, FView.GetPayloadSize());
  std::memcpy(E->Payload(), Buffer, Count);
  std::atomic_ref<int64_t>(E->ByteCount).store(Count);
  CommitWrite(E);
  return Count;
}
