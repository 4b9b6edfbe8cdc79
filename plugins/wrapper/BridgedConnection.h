#pragma once
// The connection of a bridged plugin, on both ends: the transport's bridge with two
// more channels, the block share (channel 3), on which each audio block is one
// request with a spin-then-sleep handshake of its own, and the state share
// (channel 4), through which states cross in pieces.
#include <windows.h>

#include <functional>
#include <mutex>

#include "BridgedPluginLayout.h"
#include "IPC.Bridge.h"

// The block share: a data share and two named auto-reset events ("%s_3_go" set by the
// wrapper for a block, "%s_3_done" by the bridge program when it is processed). Each
// side sets the other's event only while the other sleeps, so a block that is taken
// and answered while both spin costs no system call.
class TBridgedBlockShare : public TBridgeDataShare {
 public:
  using TBridgeDataShare::TBridgeDataShare;
  ~TBridgedBlockShare() override;
  bool Connect() override;
  void Disconnect() override;

  // The view and its size; only while the lock is held do they stay (a resize
  // remaps the block).
  std::mutex& ViewLock() { return FViewLock; }
  TBridgedBlockHeader* Header() const { return static_cast<TBridgedBlockHeader*>(GetView()); }
  uint8_t* Data() const { return static_cast<uint8_t*>(GetView()); }

  // The wrapper's side: the block in the share is handed over and waited for, up to
  // Timeout; Peer ends the wait when the program ends. 1 done, 0 timed out, -1 peer gone.
  int RunBlock(HANDLE Peer, uint32_t Timeout);
  // The bridge program's side: waits for the next block (spinning a little first)
  // until Stop is set. Returns with the view lock held and true when a block came.
  bool WaitForBlock(HANDLE Stop, uint32_t& Seen, std::unique_lock<std::mutex>& Lock);
  void FinishBlock(uint32_t Request);

 private:
  void OpenEvents();
  std::mutex FViewLock;
  HANDLE FGo = nullptr, FDone = nullptr;
};

// A bridge with the channels of a bridged plugin; its log lines go to OnLog.
class TBridgedConnection : public TBridge {
 public:
  explicit TBridgedConnection(const String& Address = L"");
  ~TBridgedConnection() override { Shutdown(); }

  TBridgedBlockShare* Blocks() const { return static_cast<TBridgedBlockShare*>(GetChannel(bcBlocks)); }
  TBridgeDataShare* State() const { return static_cast<TBridgeDataShare*>(GetChannel(bcState)); }
  void Log(const String& Text) override;

  // A new channel-0 message with the flags of the enumeration: requests want a
  // reply, all go to the receiver's owner (plugin) thread.
  TBridgeMessage* NewRequest(uint32_t Id, bool WantsReply = true);
  // Sends and waits for the message's own time-out.
  bool Request(TBridgeMessage* Message) {
    return SendMessage(bcMessages, Message, false, BridgedTimeout(Message->Header()->Id));
  }

  std::function<void(const String&)> OnLog;
};

// Float and double values in a header's 64-bit argument.
uint64_t FloatBits(float V);
float BitsFloat(uint64_t Bits);
uint64_t DoubleBits(double V);
double BitsDouble(uint64_t Bits);
// A window handle as it crosses: its low 32 bits, which are all that a window handle
// holds in either bitness; the other side widens it again with the sign, as the
// system does.
uint32_t BridgedWindowValue(HWND Window);
HWND BridgedWindow(uint64_t Value);
// The plugin's 8-bit text and the transport's UTF-16 text, at most BridgedMaxTextChars.
std::wstring BridgedText(const String& Text);
