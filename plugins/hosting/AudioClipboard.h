#pragma once
// The Windows-side neighbours of the audio kernels: the registered audio clipboard
// format with its temporary file and default compressed wave format, and the
// system's allocation granularity.
#include <windows.h>

#include <cstdint>
#include <vector>

inline constexpr const wchar_t* AudioClipboardFormatName = L"Audio clipboard file";
inline constexpr const wchar_t* AudioClipboardFileName = L"Audio clipboard.wav";

// The clipboard format, registered on first use (0 when registration failed).
UINT AudioClipboardFormat();

// A WAVEFORMATEX in a buffer of the size that the audio compression manager gives
// for its largest format, zero-filled: tag 0x674F, stereo, 44100 Hz, 16000 bytes a
// second, block align 1, 16 bits, 8 extra bytes. A buffer shorter than those 26
// bytes stays all zero.
const std::vector<uint8_t>& DefaultCompressedWaveFormat();

// The page size, and its negative as the mask that aligns an address down to it.
uint32_t AllocationGranularity();
intptr_t AllocationMask();
