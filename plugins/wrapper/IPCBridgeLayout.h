#pragma once
// What the two ends of a bridge connection write for each other: the message
// header, the system messages, the protocol's sizes, and the message buffer with
// the checks of everything that arrives from the peer. Free of the Windows API,
// so the checks run on a plain block of memory.
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <string>

#pragma pack(push, 4)
// The 52 bytes at the start of every message. The second argument sits at offset
// 20, so the header is packed to 4 bytes in both bitnesses.
struct TBridgeHeader {
  uint32_t Id;
  uint32_t Sequence;  // a fresh number when a reply is wanted, 0 otherwise; a reply keeps it
  uint32_t Flags;     // bmfWantsReply, bmfOwnerThread
  int32_t Arg1;       // in replies the result
  uint32_t Reserved;  // always 0
  uint64_t Arg2;
  uint32_t Arg3;
  // Further arguments of single messages. In connect and connected the first
  // word is the sender's process id, so each side can watch the other's process.
  uint32_t More[5];
};
#pragma pack(pop)
static_assert(sizeof(TBridgeHeader) == 52);
static_assert(offsetof(TBridgeHeader, Arg1) == 12 && offsetof(TBridgeHeader, Reserved) == 16 &&
              offsetof(TBridgeHeader, Arg2) == 20 && offsetof(TBridgeHeader, Arg3) == 28 &&
              offsetof(TBridgeHeader, More) == 32);

enum : uint32_t {
  bmfWantsReply = 1,   // the sender waits for the reply
  bmfOwnerThread = 2,  // deliver to the receiver's owner thread, else to the channel's processing thread
};

enum : uint32_t {
  bmConnect = 256,
  bmConnected = 257,
  bmDisconnect = 258,
  bmPing = 259,
  bmResizeDataShare = 260,
  bmReply = 512,
  bmFirstPluginMessage = 4096,  // the bridged plugin's own messages start here
};

constexpr uint32_t BridgeHeaderSize = sizeof(TBridgeHeader);
// The payload of a channel-0 message. Both ends use this one value: the bridge
// program's command line does not carry it.
constexpr uint32_t BridgeMessageSize = 2048;
// Texts are UTF-16; a payload holds at most this many characters.
constexpr uint32_t BridgeMaxTextChars = 997;
// A data share the peer asks for is refused above this size.
constexpr uint64_t BridgeMaxDataShareSize = 64ull << 20;
// The result of a request that the receiver does not know.
constexpr int32_t BridgeResultUnhandled = -1;

enum : uint32_t {
  bcMessages = 0,  // channel 0: the message pipes
  bcSequence = 1,  // channel 1: the shared sequence counter
  bcPing = 2,      // channel 2: the ping pipes
};
constexpr uint32_t BridgeMessageElements = 16;
constexpr uint32_t BridgePingElements = 4;

// A reference-counted message buffer: the header, then the payload.
class TBridgeMessage {
 public:
  // Size is the whole buffer, header included (at least the header).
  TBridgeMessage(int Channel, uint32_t Size);
  ~TBridgeMessage();
  TBridgeMessage(const TBridgeMessage&) = delete;
  TBridgeMessage& operator=(const TBridgeMessage&) = delete;

  // The count starts at 0; the release that takes it to 0 or below frees the message.
  void AddRef() { FRefCount.fetch_add(1); }
  void Release() {
    if (FRefCount.fetch_sub(1) <= 1) delete this;
  }

  int GetChannel() const { return FChannel; }
  uint32_t GetSize() const { return FSize; }
  uint8_t* GetData() const { return FData; }
  TBridgeHeader* Header() const { return reinterpret_cast<TBridgeHeader*>(FData); }
  uint8_t* Payload() const { return FData + BridgeHeaderSize; }
  uint32_t PayloadSize() const { return FSize - BridgeHeaderSize; }
  // How many bytes the last read or reply brought (the whole buffer for a message built here).
  uint32_t GetReceived() const { return FReceived; }
  void SetReceived(uint32_t Bytes) { FReceived = Bytes < FSize ? Bytes : FSize; }
  // Bytes of the payload that the received message holds.
  uint32_t ReceivedPayload() const { return FReceived > BridgeHeaderSize ? FReceived - BridgeHeaderSize : 0; }

  void ClearHeader();
  // Stores at most BridgeMaxTextChars characters (cut to the payload) with a terminator
  // when it fits; the received size becomes header + text.
  void SetText(const std::wstring& Text);
  // Reads up to the terminator, the received bytes or BridgeMaxTextChars, whichever comes first.
  std::wstring GetText() const;

 private:
  std::atomic<int> FRefCount{0};
  int FChannel;
  uint32_t FSize;
  uint32_t FReceived;
  uint8_t* FData;
};

// The checks of what arrives; each answers nil when the data is sound, else the
// name of the field that is not, for the log.
// A message read from a pipe: at least a header.
const char* CheckReceivedMessage(const void* Data, uint32_t Bytes);
// A resize request: the index lies among ChannelCount channels and the size in
// 1 .. BridgeMaxDataShareSize (whether the channel is a data share is the bridge's check).
const char* CheckResizeRequest(const TBridgeHeader& Header, uint32_t ChannelCount);
