/*
 * Fills and reads the message buffers of a bridge connection and checks incoming sizes and
 * requests. SetText and GetText convert between wide strings and 16-bit units stored low byte
 * first, and the received size limits what GetText reads back.
 */
#include "IPCBridgeLayout.h"

#include <algorithm>
#include <cstring>

TBridgeMessage::TBridgeMessage(int Channel, uint32_t Size)
    : FChannel(Channel),
      FSize(std::max(Size, BridgeHeaderSize)),
      FReceived(FSize),
      FData(new uint8_t[FSize]()) {}

TBridgeMessage::~TBridgeMessage() { delete[] FData; }

void TBridgeMessage::ClearHeader() { std::memset(FData, 0, BridgeHeaderSize); }

void TBridgeMessage::SetText(const std::wstring& Text) {
  const uint32_t Room = PayloadSize() / 2;
  // A 2048-byte message leaves 1996 payload bytes, room for 998 units: 997 characters and the
  // terminator fill it exactly. In a smaller payload the text may take all the room, and then no
  // terminator is written.
  const uint32_t n = std::min({uint32_t(Text.size()), BridgeMaxTextChars, Room});
  uint8_t* p = Payload();
  for (uint32_t i = 0; i < n; ++i) {
    const uint16_t c = uint16_t(Text[i]);
    p[2 * i] = uint8_t(c);
    p[2 * i + 1] = uint8_t(c >> 8);
  }
  uint32_t Bytes = 2 * n;
  if (n < Room) {
    p[Bytes] = p[Bytes + 1] = 0;
    Bytes += 2;
  }
  FReceived = BridgeHeaderSize + Bytes;
}

std::wstring TBridgeMessage::GetText() const {
  const uint32_t n = std::min(ReceivedPayload() / 2, BridgeMaxTextChars);
  const uint8_t* p = Payload();
  std::wstring Text;
  for (uint32_t i = 0; i < n; ++i) {
    // Joining single bytes needs no alignment and keeps the format independent of the width of
    // wchar_t.
    const wchar_t c = wchar_t(p[2 * i] | (p[2 * i + 1] << 8));
    if (!c) break;
    Text += c;
  }
  return Text;
}

const char* CheckReceivedMessage(const void* Data, uint32_t Bytes) {
  // The reserved word is written as 0 but not insisted on: a peer may use it one day.
  (void)Data;
  return Bytes < BridgeHeaderSize ? "message size" : nullptr;
}

const char* CheckResizeRequest(const TBridgeHeader& Header, uint32_t ChannelCount) {
  if (Header.Arg1 < 0 || uint32_t(Header.Arg1) >= ChannelCount) return "channel index";
  if (Header.Arg2 == 0 || Header.Arg2 > BridgeMaxDataShareSize) return "data share size";
  return nullptr;
}
