// The BMP and TGA readers of the bitmap class, without the Windows API: each one
// checks what it reads against what the data holds before anything is allocated,
// and raises EInvalidGraphic for anything it cannot read safely.
#pragma once
#include <cstddef>
#include <cstdint>
#include <functional>

#include "DIBFormat.h"

class TStream;

// Gives the pixel block for a format the reader has checked: ImageSize bytes
// (RawSize bytes for compressed data). The reader fills all of it.
using TDIBAllocator = std::function<uint8_t*(const TDIBFormat& Format)>;

// A Windows DIB: BITMAPCOREHEADER (12 bytes) or BITMAPINFOHEADER (40), the masks
// with BI_BITFIELDS, the colours, then the bits (bottom-up rows when the stored
// height is positive, top-down ones when negative; RLE8 / RLE4 data is kept raw).
// False when the stream gives no byte at all; otherwise the image is read or
// EInvalidGraphic "DIB is invalid" is raised with nothing allocated.
bool ReadDIBFromStream(TStream* Stream, TDIBFormat& Format, const TDIBAllocator& Allocate);

// A TGA file in memory. Depths 8, 15 (read as 16), 16, 24 and 32; the ID field and
// a colour map are skipped; descriptor bit 5 (top-left origin) is honoured. Only
// uncompressed true colour (type 2) is read: other types give a blank (zeroed)
// image of the stated size. A header or pixel data cut short raises
// EInvalidGraphic before anything is allocated.
void ReadTGA(const uint8_t* Data, size_t Size, TDIBFormat& Format, const TDIBAllocator& Allocate);

// The "DIB is invalid" error.
[[noreturn]] void InvalidDIB();
