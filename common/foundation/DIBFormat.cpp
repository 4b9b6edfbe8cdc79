/*
 * Converts between stored pixels and 0x00RRGGBB values, computes image sizes and expands
 * run-length data. MakeBitMasks supplies the shifts that PackColor and UnpackPixel rely on, while
 * the row reader and writer choose by BitCount between the index routines, the masks and plain
 * bytes. SetDIBFormatSize has to succeed before a format's Stride or ImageSize is used. Both RLE
 * depths share one decoder and differ in how a value is unpacked and stored.
 */
#include "DIBFormat.h"

#include <cstring>

namespace {

inline uint32_t ShiftBy(uint32_t V, int S) { return S >= 0 ? V << S : V >> -S; }

// Clears Ok on a bad mask and never sets it, so one flag can collect three calls. 0x7E0 shifts
// down to 0x3F and counts 6; mask 5 still has a bit left after its first run, which is a hole. The
// zero test must come first, as the shifting loop would not end on 0.
int CountField(uint32_t Mask, bool& Ok) {
  if (!Mask) {
    Ok = false;
    return 0;
  }
  while (!(Mask & 1)) Mask >>= 1;
  int N = 0;
  while (Mask & 1) {
    Mask >>= 1;
    ++N;
  }
  if (Mask || N > 8) Ok = false;
  return N;
}

}  // namespace

TBitMasks MakeBitMasks(int R, int G, int B) {
  TBitMasks M;
  M.RMask = ((1 << R) - 1) << (G + B);
  M.GMask = ((1 << G) - 1) << B;
  M.BMask = (1 << B) - 1;
  M.RBits = R;
  M.GBits = G;
  M.BBits = B;
  // Red and green shifts count to the left, the blue one to the right, so PackColor negates the
  // blue one and UnpackPixel the other two. 5-6-5 gives shifts 8, 3, 3 and losses 3, 2, 3.
  M.RShift = R + G + B - 8;
  M.GShift = G + B - 8;
  M.BShift = 8 - B;
  M.RLoss = 8 - R;
  M.GLoss = 8 - G;
  M.BLoss = 8 - B;
  return M;
}

bool BitMasksFromFields(uint32_t RMask, uint32_t GMask, uint32_t BMask, TBitMasks& Out) {
  bool Ok = true;
  int R = CountField(RMask, Ok), G = CountField(GMask, Ok), B = CountField(BMask, Ok);
  if (!Ok) return false;
  Out = MakeBitMasks(R, G, B);
  return true;
}

// Low bits are cut, not rounded: in 5-6-5 the colour 0xFF8040 gives 0xF800 | 0x400 | 8 = 0xFC08.
uint32_t PackColor(const TBitMasks& M, uint32_t RGB) {
  const uint32_t r = (RGB >> 16) & 0xFF, g = (RGB >> 8) & 0xFF, b = RGB & 0xFF;
  return (ShiftBy(r, M.RShift) & uint32_t(M.RMask)) | (ShiftBy(g, M.GShift) & uint32_t(M.GMask)) |
         (ShiftBy(b, -M.BShift) & uint32_t(M.BMask));
}

uint32_t UnpackPixel(const TBitMasks& M, uint32_t Pixel) {
  uint32_t r = ShiftBy(Pixel & uint32_t(M.RMask), -M.RShift) & 0xFF;
  uint32_t g = ShiftBy(Pixel & uint32_t(M.GMask), -M.GShift) & 0xFF;
  uint32_t b = ShiftBy(Pixel & uint32_t(M.BMask), M.BShift) & 0xFF;
  r |= r >> M.RLoss;
  g |= g >> M.GLoss;
  b |= b >> M.BLoss;
  return (r << 16) | (g << 8) | b;
}

int64_t DIBImageSize(int64_t Width, int64_t Height, int Bits) {
  if (Width < 0 || Height < 0 || Width > MaxDIBImageSize || Height > MaxDIBImageSize) return -1;
  // Both factors may be near the limit: the product is checked before it is formed.
  const int64_t Stride = DIBStride(Width, Bits);
  // A stride of 65536 with 32768 rows is 2^31, one byte over the limit: the limit divided by 32768
  // is 65535, so it is refused. Height 0 skips the division and yields size 0.
  if (Stride < 0 || (Height > 0 && Stride > MaxDIBImageSize / Height)) return -1;
  return Stride * Height;
}

bool SetDIBFormatSize(TDIBFormat& F) {
  if (!ValidDIBBitCount(F.BitCount)) return false;
  int64_t Size = DIBImageSize(F.Width, F.Height, F.BitCount);
  if (Size < 0) return false;
  F.ColorCount = F.BitCount <= 8 ? 1 << F.BitCount : 0;
  F.Stride = DIBStride(F.Width, F.BitCount);
  F.ImageSize = Size;
  return true;
}

void StandardPalette(int Bits, uint32_t Colors[256]) {
  std::memset(Colors, 0, 256 * sizeof(uint32_t));
  if (Bits == 1) {
    Colors[1] = 0xFFFFFF;
    return;
  }
  int r, g, b;
  if (Bits == 4) {
    r = 1, g = 2, b = 1;
  } else if (Bits == 8) {
    r = 3, g = 3, b = 2;
  } else {
    return;
  }
  auto Scale = [](uint32_t V, int N) { return V * 255 / ((1u << N) - 1); };
  for (uint32_t i = 0; i < (1u << Bits); ++i) {
    // Blue takes the lowest bits: at 8 bits index 0x25 splits into 1, 1 and 1 and becomes
    // 0x242455.
    uint32_t bv = i & ((1u << b) - 1), gv = (i >> b) & ((1u << g) - 1), rv = (i >> (b + g)) & ((1u << r) - 1);
    Colors[i] = (Scale(rv, r) << 16) | (Scale(gv, g) << 8) | Scale(bv, b);
  }
}

uint32_t ReadIndex(const uint8_t* Row, int32_t X, int Bits) {
  switch (Bits) {
    case 1: return (Row[X >> 3] >> (7 - (X & 7))) & 1;
    case 4: return (Row[X >> 1] >> ((X & 1) ? 0 : 4)) & 15;
    default: return Row[X];
  }
}

void WriteIndex(uint8_t* Row, int32_t X, int Bits, uint32_t Index) {
  switch (Bits) {
    case 1: {
      // The leftmost pixel sits in the highest bit, and the seven neighbours are kept, so the byte
      // must hold valid data before the first write.
      uint8_t Bit = uint8_t(0x80 >> (X & 7));
      Row[X >> 3] = uint8_t((Row[X >> 3] & ~Bit) | ((Index & 1) ? Bit : 0));
      break;
    }
    case 4: {
      int S = (X & 1) ? 0 : 4;
      Row[X >> 1] = uint8_t((Row[X >> 1] & ~(15 << S)) | ((Index & 15) << S));
      break;
    }
    default: Row[X] = uint8_t(Index);
  }
}

uint32_t ReadFormatPixel(const TDIBFormat& F, const uint8_t* Row, int32_t X) {
  switch (F.BitCount) {
    case 1:
    case 4:
    case 8: return F.Colors[ReadIndex(Row, X, F.BitCount)] & 0xFFFFFF;
    case 16: {
      uint16_t P;
      std::memcpy(&P, Row + X * 2, 2);
      return UnpackPixel(F.Masks, P);
    }
    case 24: return Row[X * 3] | (Row[X * 3 + 1] << 8) | (Row[X * 3 + 2] << 16);
    default: {
      uint32_t P;
      std::memcpy(&P, Row + X * 4, 4);
      return UnpackPixel(F.Masks, P);
    }
  }
}

void WriteFormatPixel(const TDIBFormat& F, uint8_t* Row, int32_t X, uint32_t Value) {
  switch (F.BitCount) {
    case 1:
    case 4:
    case 8: WriteIndex(Row, X, F.BitCount, Value); break;
    case 16: {
      uint16_t P = uint16_t(PackColor(F.Masks, Value));
      std::memcpy(Row + X * 2, &P, 2);
      break;
    }
    case 24:
      Row[X * 3] = uint8_t(Value);
      Row[X * 3 + 1] = uint8_t(Value >> 8);
      Row[X * 3 + 2] = uint8_t(Value >> 16);
      break;
    default: {
      // Three fields of at most 8 bits end below bit 24, so the alpha byte cannot overlap a
      // colour.
      uint32_t P = PackColor(F.Masks, Value) | 0xFF000000u;
      std::memcpy(Row + X * 4, &P, 4);
    }
  }
}

namespace {

// The run-length decoder of both depths; Put writes value V at column X of a row.
template <class TPut>
void DecodeRLE(const uint8_t* Src, size_t Size, uint8_t* Dst, int32_t Width, int32_t Height, int64_t Stride,
               bool Nibbles, TPut Put) {
  int32_t X = 0, Y = 0;  // Y counts rows from the bottom
  size_t P = 0;
  // A move code may push Y past the last row; this test ends decoding before Row would be formed
  // outside the image.
  while (P + 2 <= Size && Y < Height) {
    const uint8_t Count = Src[P], Value = Src[P + 1];
    P += 2;
    uint8_t* Row = Dst + (Height - 1 - Y) * Stride;
    if (Count) {
      // The nibble is chosen by i, not by X, so a run begins with the high one at any column: 3
      // times 0x5A gives 5, 10, 5.
      for (int i = 0; i < Count && X < Width; ++i, ++X)
        Put(Row, X, Nibbles ? ((i & 1) ? Value & 15 : Value >> 4) : Value);
      continue;
    }
    switch (Value) {
      case 0:  // end of line
        X = 0;
        ++Y;
        break;
      case 1: return;  // end of bitmap
      case 2: {        // move right and down
        if (P + 2 > Size) return;
        X += Src[P];
        Y += Src[P + 1];
        P += 2;
        if (X > Width) return;
        break;
      }
      default: {  // Value literal pixels, padded to an even number of bytes
        const size_t Bytes = Nibbles ? (Value + 1) / 2 : Value;
        if (P + Bytes > Size) return;
        for (int i = 0; i < Value && X < Width; ++i, ++X) {
          uint8_t B = Src[P + (Nibbles ? i / 2 : i)];
          Put(Row, X, Nibbles ? ((i & 1) ? B & 15 : B >> 4) : B);
        }
        // The whole block is skipped even when the row's end cut it, so the next code is read from
        // the right place: 5 literals of 4 bits take 3 bytes and 1 of padding.
        P += Bytes + (Bytes & 1);
      }
    }
  }
}

}  // namespace

void DecodeRLE8(const uint8_t* Src, size_t Size, uint8_t* Dst, int32_t Width, int32_t Height, int64_t Stride) {
  DecodeRLE(Src, Size, Dst, Width, Height, Stride, false, [](uint8_t* Row, int32_t X, uint8_t V) { Row[X] = V; });
}

void DecodeRLE4(const uint8_t* Src, size_t Size, uint8_t* Dst, int32_t Width, int32_t Height, int64_t Stride) {
  DecodeRLE(Src, Size, Dst, Width, Height, Stride, true,
            [](uint8_t* Row, int32_t X, uint8_t V) { WriteIndex(Row, X, 4, V); });
}
