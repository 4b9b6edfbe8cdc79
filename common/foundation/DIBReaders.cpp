/*
 * Parses BMP and TGA headers into a TDIBFormat, checks the announced sizes against the data at
 * hand, and then asks the Allocate callback for the block to fill. Uncompressed rows end up
 * top-down whatever order the source used. Run-length data is stored as it comes, with Compressed
 * and RawSize set, and has to be expanded later. The format must be complete before Allocate is
 * called, because the callback sizes the block from it.
 */
#include "DIBReaders.h"

#include <cstring>

#include "GraphicsBase.h"
#include "Streams.h"

void InvalidDIB() { throw EInvalidGraphic(L"DIB is invalid"); }

namespace {

uint32_t Le32(const uint8_t* P) { return P[0] | (P[1] << 8) | (P[2] << 16) | (uint32_t(P[3]) << 24); }
uint16_t Le16(const uint8_t* P) { return uint16_t(P[0] | (P[1] << 8)); }

void ReadExact(TStream* S, void* Buffer, int64_t Count) {
  if (Count && S->Read(Buffer, int32_t(Count)) != Count) InvalidDIB();
}

}  // namespace

bool ReadDIBFromStream(TStream* Stream, TDIBFormat& F, const TDIBAllocator& Allocate) {
  F = TDIBFormat();
  uint8_t H[40] = {};
  int32_t Got = Stream->Read(H, 4);
  if (Got == 0) return false;
  if (Got != 4) InvalidDIB();
  const uint32_t HeaderSize = Le32(H);
  if (HeaderSize != 12 && HeaderSize != 40) InvalidDIB();
  ReadExact(Stream, H + 4, HeaderSize - 4);
  int64_t Width, Height;
  int Bits;
  uint32_t Compression = 0, SizeImage = 0, ClrUsed = 0;
  if (HeaderSize == 12) {
    Width = Le16(H + 4);
    Height = int16_t(Le16(H + 6));
    Bits = Le16(H + 10);
  } else {
    Width = int32_t(Le32(H + 4));
    Height = int32_t(Le32(H + 8));
    Bits = Le16(H + 14);
    Compression = Le32(H + 16);
    SizeImage = Le32(H + 20);
    ClrUsed = Le32(H + 32);
  }
  const bool BottomUp = Height > 0;
  // In 64 bits −2^31 can be negated without overflow; narrowed to F.Height it is negative again,
  // and SetDIBFormatSize refuses it. BottomUp has to be taken before the sign is dropped.
  if (Height < 0) Height = -Height;
  if (Width <= 0 || Height <= 0 || !ValidDIBBitCount(Bits)) InvalidDIB();
  if ((Compression == 1 && Bits != 8) || (Compression == 2 && Bits != 4) ||
      (Compression == 3 && Bits != 16 && Bits != 32) || Compression > 3)
    InvalidDIB();

  if (Compression == 3) {
    uint8_t M[12];
    ReadExact(Stream, M, 12);
    if (!BitMasksFromFields(Le32(M), Le32(M + 4), Le32(M + 8), F.Masks)) InvalidDIB();
  } else {
    F.Masks = Bits == 16 ? MakeBitMasks(5, 5, 5) : MakeBitMasks(8, 8, 8);
  }

  const uint32_t Colors = ClrUsed ? ClrUsed : (Bits <= 8 ? 1u << Bits : 0);
  // Keeps the count within Table and F.Colors. Above 8 bits a stated table is still read, since
  // the pixels come after it.
  if (Colors > 256 || (Bits <= 8 && Colors > (1u << Bits))) InvalidDIB();
  const int Entry = HeaderSize == 12 ? 3 : 4;
  uint8_t Table[256 * 4];
  ReadExact(Stream, Table, int64_t(Colors) * Entry);
  for (uint32_t i = 0; i < Colors; ++i) {
    const uint8_t* E = Table + i * Entry;
    F.Colors[i] = E[0] | (E[1] << 8) | (E[2] << 16);
  }

  F.Width = int32_t(Width);
  F.Height = int32_t(Height);
  F.BitCount = Bits;
  if (!SetDIBFormatSize(F)) InvalidDIB();
  const int64_t Left = Stream->GetSize() - Stream->GetPosition();
  if (Compression == 1 || Compression == 2) {
    if (SizeImage == 0 || SizeImage > Left) InvalidDIB();
    F.Compressed = true;
    F.RawSize = SizeImage;
    ReadExact(Stream, Allocate(F), SizeImage);
    return true;
  }
  if (F.ImageSize > Left) InvalidDIB();
  uint8_t* Dst = Allocate(F);
  if (BottomUp) {
    // Stored rows run upward, so each one goes straight to its mirrored place; y must be signed to
    // pass below 0 and end the loop.
    for (int64_t y = F.Height - 1; y >= 0; --y) ReadExact(Stream, Dst + y * F.Stride, F.Stride);
  } else {
    ReadExact(Stream, Dst, F.ImageSize);
  }
  return true;
}

void ReadTGA(const uint8_t* Data, size_t Size, TDIBFormat& F, const TDIBAllocator& Allocate) {
  F = TDIBFormat();
  const String Short = L"TGA image is not valid";
  if (!Data || Size < 18) throw EInvalidGraphic(Short);
  const uint8_t IdLength = Data[0], MapType = Data[1], Type = Data[2];
  const uint32_t MapLength = Le16(Data + 5), MapEntryBits = Data[7];
  const int32_t Width = Le16(Data + 12), Height = Le16(Data + 14);
  const int Depth = Data[16], Descriptor = Data[17];
  if (Depth != 8 && Depth != 15 && Depth != 16 && Depth != 24 && Depth != 32) throw EInvalidGraphic(Short);
  F.Width = Width;
  F.Height = Height;
  F.BitCount = Depth == 15 ? 16 : Depth;
  F.Masks = F.BitCount == 16 ? MakeBitMasks(5, 5, 5) : MakeBitMasks(8, 8, 8);
  if (F.BitCount == 8)  // 8-bit true colour is grey
    for (uint32_t i = 0; i < 256; ++i) F.Colors[i] = i * 0x010101;
  if (Width == 0 || Height == 0 || !SetDIBFormatSize(F)) throw EInvalidGraphic(Short);
  const int Bpp = F.BitCount / 8;
  // An ID of 4 bytes and a map of 256 entries of 24 bits put the pixels at 18 + 4 + 768 = 790.
  // Entries of 15 bits round up to 2 bytes.
  const size_t Offset = 18 + size_t(IdLength) + (MapType ? size_t(MapLength) * ((MapEntryBits + 7) / 8) : 0);
  const size_t RowBytes = size_t(Width) * Bpp;
  // Offset is compared first, because Size - Offset would wrap round if the header ran past the
  // data.
  if (Type == 2 && (Offset > Size || RowBytes * Height > Size - Offset)) throw EInvalidGraphic(Short);
  uint8_t* Dst = Allocate(F);
  std::memset(Dst, 0, size_t(F.ImageSize));
  if (Type != 2) return;
  const bool TopDown = (Descriptor & 0x20) != 0;
  // Source rows are packed while ours are padded, so they are copied one by one: at 24 bits a
  // width of 3 has 9 bytes in the data and a stride of 12.
  for (int32_t i = 0; i < Height; ++i)
    std::memcpy(Dst + (TopDown ? i : Height - 1 - i) * F.Stride, Data + Offset + RowBytes * i, RowBytes);
}
