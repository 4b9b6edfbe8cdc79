// Pixel formats of the DIB bitmap, without the Windows API: colour masks, the
// size rules, packing and unpacking of pixels, the standard palettes and the RLE
// decoders. The BMP and TGA readers (DIBReaders.h) and the bitmap class build on it.
#pragma once
#include <cstddef>
#include <cstdint>

// Colour masks of 16- and 32-bit pixels and what packing needs of them.
struct TBitMasks {
  int32_t RMask, GMask, BMask;
  int32_t RBits, GBits, BBits;
  int32_t RShift, GShift, BShift;  // r + g + b − 8, g + b − 8, 8 − b
  int32_t RLoss, GLoss, BLoss;     // 8 − bits
};

// Masks of r, g and b bits packed downward from red (blue at bit 0).
TBitMasks MakeBitMasks(int R, int G, int B);
// The bit counts of BI_BITFIELDS masks. False for a mask that is 0, has holes or
// is wider than 8 bits.
bool BitMasksFromFields(uint32_t RMask, uint32_t GMask, uint32_t BMask, TBitMasks& Out);

// Colour 0x00RRGGBB into a 16/32-bit pixel, and back (the lost low bits repeat the top ones).
uint32_t PackColor(const TBitMasks& M, uint32_t RGB);
uint32_t UnpackPixel(const TBitMasks& M, uint32_t Pixel);

// The largest image the bitmap class accepts, Stride × Height in bytes.
constexpr int64_t MaxDIBImageSize = 0x7FFFFFFF;

inline bool ValidDIBBitCount(int Bits) {
  return Bits == 1 || Bits == 4 || Bits == 8 || Bits == 16 || Bits == 24 || Bits == 32;
}
// Bytes per row, rows padded to 4 bytes; in 64 bits so that no size wraps.
inline int64_t DIBStride(int64_t Width, int Bits) { return ((Width * Bits + 31) >> 5) << 2; }
// Stride × Height when the image is within MaxDIBImageSize, else −1.
int64_t DIBImageSize(int64_t Width, int64_t Height, int Bits);

// What an image is made of; readers fill it and the bitmap class sets its image up from it.
struct TDIBFormat {
  int32_t Width = 0, Height = 0;
  int32_t BitCount = 0;
  TBitMasks Masks{};
  uint32_t Colors[256] = {};  // RGBQUAD entries: blue in the low byte
  int32_t ColorCount = 0;      // 2^BitCount up to 8 bits, else 0
  bool Compressed = false;     // raw RLE8 / RLE4 data
  int64_t Stride = 0, ImageSize = 0;
  int64_t RawSize = 0;  // bytes of compressed data
};

// Fills ColorCount, Stride and ImageSize from Width, Height and BitCount. False
// (format untouched otherwise) for a bad bit count or a size beyond the limit.
bool SetDIBFormatSize(TDIBFormat& F);

// The palettes that reduced images get: black and white for 1 bit, bit fields
// 1-2-1 for 4 bits, 3-3-2 for 8 bits.
void StandardPalette(int Bits, uint32_t Colors[256]);

// Pixel X of a row, as 0x00RRGGBB (through the colours up to 8 bits, the masks
// for 16 and 32, the B, G, R bytes for 24); and the writer of the same formats
// (up to 8 bits it stores the low bits of Value as the index; 32 bits get alpha 255).
uint32_t ReadFormatPixel(const TDIBFormat& F, const uint8_t* Row, int32_t X);
void WriteFormatPixel(const TDIBFormat& F, uint8_t* Row, int32_t X, uint32_t Value);
// Index X of a row of 1, 4 or 8 bits, and its writer.
uint32_t ReadIndex(const uint8_t* Row, int32_t X, int Bits);
void WriteIndex(uint8_t* Row, int32_t X, int Bits, uint32_t Index);

// RLE8 and RLE4 decoding into a top-down image of Width × Height (rows of Stride
// bytes), filled from the bottom row upward as in a bottom-up file. Runs are cut
// at the row's end, a move past the image ends decoding, and decoding stops at the
// data's end: nothing is written outside the pixels. Pixels not reached stay 0.
void DecodeRLE8(const uint8_t* Src, size_t Size, uint8_t* Dst, int32_t Width, int32_t Height, int64_t Stride);
void DecodeRLE4(const uint8_t* Src, size_t Size, uint8_t* Dst, int32_t Width, int32_t Height, int64_t Stride);
