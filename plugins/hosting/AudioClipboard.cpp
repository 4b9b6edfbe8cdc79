/*
 * Supplies values that are fixed for the life of the process: the clipboard format and the
 * compressed wave format are worked out on first use and kept in function statics, while the page
 * size is asked of the system at each call.
 */
#include "AudioClipboard.h"

#include <mmreg.h>
#include <msacm.h>

#include <cstring>

UINT AudioClipboardFormat() {
  // A failed registration is kept as well: later calls return the same 0 without trying again.
  static const UINT Format = RegisterClipboardFormatW(AudioClipboardFormatName);
  return Format;
}

const std::vector<uint8_t>& DefaultCompressedWaveFormat() {
  static const std::vector<uint8_t> Buffer = [] {
    DWORD Size = 0;
    if (acmMetrics(nullptr, ACM_METRIC_MAX_SIZE_FORMAT, &Size) != MMSYSERR_NOERROR) Size = 0;
    std::vector<uint8_t> B(Size);
    const uint32_t Extra[2] = {0x20090708, 0x20011231};
    if (B.size() >= sizeof(WAVEFORMATEX) + sizeof Extra) {
      WAVEFORMATEX W{};
      W.wFormatTag = 0x674F;
      W.nChannels = 2;
      W.nSamplesPerSec = 44100;
      W.nAvgBytesPerSec = 16000;
      W.nBlockAlign = 1;
      W.wBitsPerSample = 16;
      W.cbSize = sizeof Extra;
      std::memcpy(B.data(), &W, sizeof W);
      std::memcpy(B.data() + sizeof W, Extra, sizeof Extra);
    }
    return B;
  }();
  return Buffer;
}

uint32_t AllocationGranularity() {
  SYSTEM_INFO Info;
  GetSystemInfo(&Info);
  return Info.dwPageSize;
}

// Widened before the negation so that the upper bits are set too: with 4096-byte pages, 0x12345
// and the mask give 0x12000.
intptr_t AllocationMask() { return -static_cast<intptr_t>(AllocationGranularity()); }
