/*
 * Passes audio blocks between wrapper and bridge program through shared memory and sets up the
 * channels they need. RunBlock raises the Request word and waits for Done to match it;
 * WaitForBlock sees the new number on the other side, and FinishBlock stores it in Done. Each side
 * spins first, then raises its waits flag and sleeps on an event. The small helpers at the end
 * turn numbers, window handles and texts into forms that fit a message.
 */
#include "BridgedConnection.h"

#include <atomic>
#include <cstring>

#include "IPCRing.h"

namespace {

// How long each side looks at the other's word before it sleeps: a block of 64
// frames at 48 kHz lasts 1333 us, so the spin covers a block's round trip and
// stays well inside one block's time.
constexpr int BlockSpinMicroseconds = 300;

std::atomic_ref<uint32_t> Word(uint32_t& W) { return std::atomic_ref<uint32_t>(W); }

}  // namespace

TBridgedBlockShare::~TBridgedBlockShare() {
  if (FGo) CloseHandle(FGo);
  if (FDone) CloseHandle(FDone);
}

void TBridgedBlockShare::OpenEvents() {
  // Both ends use the same names, so whichever comes second gets the existing event. Disconnect
  // keeps the handles, so a reconnect does not make new ones.
  if (!FGo) FGo = CreateEventW(nullptr, FALSE, FALSE, ObjectName(L"go").c_str());
  if (!FDone) FDone = CreateEventW(nullptr, FALSE, FALSE, ObjectName(L"done").c_str());
}

bool TBridgedBlockShare::Connect() {
  std::lock_guard l(FViewLock);
  OpenEvents();
  return TBridgeDataShare::Connect() && FGo && FDone;
}

void TBridgedBlockShare::Disconnect() {
  std::lock_guard l(FViewLock);
  TBridgeDataShare::Disconnect();
}

int TBridgedBlockShare::RunBlock(HANDLE Peer, uint32_t Timeout) {
  TBridgedBlockHeader* H = Header();
  if (!H || !FGo) return 0;
  const uint32_t Request = Word(H->Request).load() + 1;
  Word(H->Request).store(Request);
  // Read after the new Request is stored: WaitForBlock does it the other way round, flag first and
  // then a second look at Request, so at least one side sees the other and no wake-up is lost.
  if (Word(H->BridgeWaits).load()) SetEvent(FGo);
  auto Done = [&] { return Word(H->Done).load() == Request; };
  if (SpinUntil(Done, BlockSpinMicroseconds)) return 1;
  const ULONGLONG Start = GetTickCount64();
  int Result = 0;
  for (;;) {
    Word(H->WrapperWaits).store(1);
    if (Done()) {
      Result = 1;
      break;
    }
    const ULONGLONG Spent = GetTickCount64() - Start;
    if (Spent >= Timeout) break;
    HANDLE Handles[2] = {FDone, Peer};
    const DWORD r = WaitForMultipleObjects(Peer ? 2 : 1, Handles, FALSE, DWORD(Timeout - Spent));
    // Looked at before the wait's result, so a block finished just as the peer ended still counts
    // as done. An event left over from an earlier block only leads to another turn.
    if (Done()) {
      Result = 1;
      break;
    }
    if (r == WAIT_OBJECT_0 + 1) {
      Result = -1;
      break;
    }
    if (r != WAIT_OBJECT_0) break;
  }
  Word(H->WrapperWaits).store(0);
  return Result;
}

bool TBridgedBlockShare::WaitForBlock(HANDLE Stop, uint32_t& Seen, std::unique_lock<std::mutex>& Lock) {
  for (;;) {
    Lock = std::unique_lock(FViewLock);
    TBridgedBlockHeader* H = Header();
    if (H) {
      auto Came = [&] { return Word(H->Request).load() != Seen; };
      if (SpinUntil(Came, BlockSpinMicroseconds)) {
        Seen = Word(H->Request).load();
        return true;
      }
      Word(H->BridgeWaits).store(1);
      if (Came()) {
        Word(H->BridgeWaits).store(0);
        Seen = Word(H->Request).load();
        return true;
      }
    }
    // Let go before sleeping, since Connect and Disconnect need the lock to remap the view.
    Lock.unlock();
    HANDLE Handles[2] = {Stop, FGo};
    // Bounded, so a block share remapped meanwhile is found again.
    const DWORD r = WaitForMultipleObjects(FGo ? 2 : 1, Handles, FALSE, 100);
    if (r == WAIT_OBJECT_0) return false;
    Lock = std::unique_lock(FViewLock);
    if (TBridgedBlockHeader* N = Header()) Word(N->BridgeWaits).store(0);
    Lock.unlock();
  }
}

void TBridgedBlockShare::FinishBlock(uint32_t Request) {
  TBridgedBlockHeader* H = Header();
  if (!H) return;
  // Done goes first, then the flag is read; the other order could leave the wrapper asleep.
  Word(H->Done).store(Request);
  if (Word(H->WrapperWaits).load()) SetEvent(FDone);
}

TBridgedConnection::TBridgedConnection(const String& Address) : TBridge(Address) {
  const TBridgeShareConfig Share{BridgedInitialShareSize, 0};
  AddChannel(std::make_unique<TBridgedBlockShare>(this, bcBlocks, IsClient(), Share));
  AddChannel(std::make_unique<TBridgeDataShare>(this, bcState, IsClient(), Share));
}

void TBridgedConnection::Log(const String& Text) {
  if (OnLog)
    OnLog(Text);
  else
    TBridge::Log(Text);
}

TBridgeMessage* TBridgedConnection::NewRequest(uint32_t Id, bool WantsReply) {
  return NewMessage(bcMessages, Id, (WantsReply ? bmfWantsReply : 0) | bmfOwnerThread);
}

uint64_t FloatBits(float V) {
  uint32_t B;
  std::memcpy(&B, &V, 4);
  return B;
}
float BitsFloat(uint64_t Bits) {
  const uint32_t B = uint32_t(Bits);
  float V;
  std::memcpy(&V, &B, 4);
  return V;
}
uint64_t DoubleBits(double V) {
  uint64_t B;
  std::memcpy(&B, &V, 8);
  return B;
}
double BitsDouble(uint64_t Bits) {
  double V;
  std::memcpy(&V, &Bits, 8);
  return V;
}

uint32_t BridgedWindowValue(HWND Window) { return uint32_t(reinterpret_cast<uintptr_t>(Window)); }

// 0xFFFFFFFF becomes -1 and so all ones in 64 bits.
HWND BridgedWindow(uint64_t Value) { return reinterpret_cast<HWND>(intptr_t(int32_t(uint32_t(Value)))); }

std::wstring BridgedText(const String& Text) {
  return Text.size() > BridgedMaxTextChars ? Text.substr(0, BridgedMaxTextChars) : Text;
}
