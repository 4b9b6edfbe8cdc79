// The shared ring over a block the peer may have written anything into: the
// first bytes choose the ring's shape and whether this side laid the block out
// (Reset) or opened the peer's (CheckLayout), the next fill the block, the rest
// are reads and writes of this side. Whatever the block holds, every element
// handed out lies inside it at an element's place, no count beyond the payload is
// copied, and a ring once broken stays broken; on a ring this side laid out,
// messages come out whole and in the order they went in.
#include <cstring>
#include <deque>
#include <memory>
#include <vector>

#include "FuzzCheck.h"
#include "IPCRing.h"

namespace {

// Waits end at once: one thread plays both sides.
struct TNoWait final : TRingSignals {
  TRingWait WaitForData(uint32_t) override { return TRingWait::Timeout; }
  TRingWait WaitForSpace(uint32_t) override { return TRingWait::Timeout; }
  void SignalData() override {}
  void SignalSpace() override {}
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  if (Size < 3) return 0;
  const uint32_t Count = 2 + Data[0] % 7;
  const uint32_t PayloadSize = 8 + Data[1] % 57;
  const bool Ours = Data[2] & 1;
  Data += 3;
  Size -= 3;

  // Exactly the ring's bytes, so that any access past it is caught.
  const size_t Bytes = size_t(RingBytes(PayloadSize, Count));
  std::unique_ptr<uint64_t[]> Block(new uint64_t[Bytes / 8]);
  uint8_t* Base = reinterpret_cast<uint8_t*>(Block.get());
  const size_t Fill = Ours ? 0 : std::min(Size, Bytes);
  std::memset(Base, 0, Bytes);
  std::memcpy(Base, Data, Fill);
  Data += Fill;
  Size -= Fill;

  TNoWait Signals;
  TSharedRing Ring(Base, PayloadSize, Count, Signals);
  TRingView& View = Ring.View();
  if (Ours)
    View.Reset();
  else if (!View.CheckLayout())
    FUZZ_CHECK(Ring.GetBroken());

  auto Inside = [&](TRingElement* E) {
    const size_t Offset = reinterpret_cast<uint8_t*>(E) - Base;
    const size_t Stride = RingStride(PayloadSize);
    return Offset >= sizeof(TRingHeader) && Offset < Bytes && (Offset - sizeof(TRingHeader)) % Stride == 0;
  };

  std::deque<std::vector<uint8_t>> Sent;  // on our own ring: what is in flight
  uint8_t Buffer[128];
  while (Size > 0) {
    const uint8_t Op = *Data++;
    --Size;
    const bool WasBroken = Ring.GetBroken();
    switch (Op & 3) {
      case 0: {  // a message of this side
        const uint32_t Length = 1 + (Op >> 2);
        std::vector<uint8_t> Message(Length);
        for (uint32_t i = 0; i < Length; ++i) Message[i] = uint8_t(Op + i);
        const uint32_t Put = Ring.Write(Message.data(), Length, 0);
        FUZZ_CHECK(Put <= View.GetPayloadSize() && Put <= Length);
        if (Put) {
          Message.resize(Put);
          Sent.push_back(Message);
        } else if (Ours && !Ring.GetBroken()) {
          FUZZ_CHECK(Sent.size() == Count - 1);  // only a full ring refuses
        }
        break;
      }
      case 1: {  // a read into a buffer that may be smaller than the message
        const uint32_t Room = 1 + (Op >> 2) * 2;
        const uint32_t Got = Ring.Read(Buffer, Room, 0);
        FUZZ_CHECK(Got <= Room);
        if (Ours && !Ring.GetBroken()) {
          if (Sent.empty()) {
            FUZZ_CHECK(Got == 0);
          } else {
            const std::vector<uint8_t>& Front = Sent.front();
            FUZZ_CHECK(Got == std::min<size_t>(Front.size(), Room));
            if (Got) FUZZ_CHECK(std::memcmp(Buffer, Front.data(), Got) == 0);
            Sent.pop_front();
          }
        }
        break;
      }
      case 2: {  // an element taken and given back by hand
        TRingElement* E = nullptr;
        if (View.AcquireRead(E) == TRingResult::Ok) {
          FUZZ_CHECK(Inside(E));
          uint32_t N = 0;
          if (View.ByteCount(E, N) == TRingResult::Ok) FUZZ_CHECK(N <= View.GetPayloadSize());
          bool Wake = false;
          View.ReleaseRead(E, Wake);
          if (Ours && !Sent.empty()) Sent.pop_front();
        }
        break;
      }
      default: {
        TRingElement* E = nullptr;
        if (View.AcquireWrite(E) == TRingResult::Ok) {
          FUZZ_CHECK(Inside(E));
          std::atomic_ref<int64_t>(E->ByteCount).store(0);
          bool Wake = false;
          View.CommitWrite(E, Wake);
          if (Ours) Sent.push_back({});
        }
        (void)View.CanRead();
        (void)View.CanWrite();
        break;
      }
    }
    if (WasBroken) FUZZ_CHECK(Ring.GetBroken());
    FUZZ_CHECK(!Ours || !Ring.GetBroken());  // our own ring never breaks
  }
  return 0;
}
