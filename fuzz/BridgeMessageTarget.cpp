// Bridge messages as they arrive from the peer: a message the checks accept is
// read without leaving its received bytes, its text stays within the limit and
// written back reads back the same, and an accepted resize request names a
// channel that exists and a size within the limit.
#include <algorithm>
#include <cstring>
#include <string>

#include "FuzzCheck.h"
#include "IPCBridgeLayout.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  if (Size < 1) return 0;
  const uint32_t ChannelCount = Data[0] % 8;
  ++Data;
  --Size;
  const uint32_t Bytes = uint32_t(std::min<size_t>(Size, BridgeHeaderSize + BridgeMessageSize));
  if (const char* Field = CheckReceivedMessage(Data, Bytes)) {
    FUZZ_CHECK(Bytes < BridgeHeaderSize && *Field);
    return 0;
  }
  FUZZ_CHECK(Bytes >= BridgeHeaderSize);

  // As the pipe reader does: the message buffer holds what arrived.
  TBridgeMessage* M = new TBridgeMessage(bcMessages, BridgeHeaderSize + BridgeMessageSize);
  M->AddRef();
  std::memcpy(M->GetData(), Data, Bytes);
  M->SetReceived(Bytes);
  FUZZ_CHECK(M->ReceivedPayload() == Bytes - BridgeHeaderSize);

  const std::wstring Text = M->GetText();
  FUZZ_CHECK(Text.size() <= BridgeMaxTextChars && Text.size() * 2 <= M->ReceivedPayload());
  FUZZ_CHECK(Text.find(L'\0') == std::wstring::npos);
  M->SetText(Text);
  FUZZ_CHECK(M->GetText() == Text);

  const TBridgeHeader H = *M->Header();
  if (!CheckResizeRequest(H, ChannelCount)) {
    FUZZ_CHECK(H.Arg1 >= 0 && uint32_t(H.Arg1) < ChannelCount);
    FUZZ_CHECK(H.Arg2 >= 1 && H.Arg2 <= BridgeMaxDataShareSize);
  }
  M->Release();
  return 0;
}
