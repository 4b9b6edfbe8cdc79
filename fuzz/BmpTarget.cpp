// BMP files (the DIB reader): an accepted image has a sound format with a pixel
// block of the size it states, compressed data decodes inside its image, and the
// image written back as a DIB reads back to the same format and the same bytes.
#include <cstring>
#include <vector>

#include "DIBReaders.h"
#include "FuzzCheck.h"
#include "GraphicsBase.h"
#include "Streams.h"

namespace {

struct TRead {
  TDIBFormat Format;
  std::vector<uint8_t> Bits;
  int Allocations = 0;
};

bool Read(const uint8_t* Data, size_t Size, TRead& R) {
  TMemoryStream S;
  if (Size) S.WriteBuffer(Data, int32_t(Size));
  S.SetPosition(0);
  try {
    return ReadDIBFromStream(&S, R.Format, [&](const TDIBFormat& F) {
      ++R.Allocations;
      R.Bits.assign(size_t(F.Compressed ? F.RawSize : F.ImageSize), 0);
      return R.Bits.data();
    });
  } catch (const EInvalidGraphic&) {
    FUZZ_CHECK(R.Bits.empty());  // refused before anything was allocated
    return false;
  } catch (const EReadError&) {
    FUZZ_CHECK(R.Bits.empty());
    return false;
  }
}

void Put32(std::vector<uint8_t>& B, uint32_t V) {
  for (int i = 0; i < 4; ++i) B.push_back(uint8_t(V >> (8 * i)));
}
void Put16(std::vector<uint8_t>& B, uint32_t V) {
  B.push_back(uint8_t(V));
  B.push_back(uint8_t(V >> 8));
}

bool DefaultMasks(const TDIBFormat& F) {
  const TBitMasks D = F.BitCount == 16 ? MakeBitMasks(5, 5, 5) : MakeBitMasks(8, 8, 8);
  return F.Masks.RMask == D.RMask && F.Masks.GMask == D.GMask && F.Masks.BMask == D.BMask;
}

// A BITMAPINFOHEADER DIB of the image: top-down rows, every colour, masks where
// they are not the default ones.
std::vector<uint8_t> Write(const TRead& R) {
  const TDIBFormat& F = R.Format;
  const bool Fields = (F.BitCount == 16 || F.BitCount == 32) && !DefaultMasks(F);
  const uint32_t Compression = F.Compressed ? (F.BitCount == 8 ? 1 : 2) : Fields ? 3 : 0;
  std::vector<uint8_t> B;
  Put32(B, 40);
  Put32(B, uint32_t(F.Width));
  Put32(B, uint32_t(F.Compressed ? F.Height : -F.Height));
  Put16(B, 1);
  Put16(B, uint32_t(F.BitCount));
  Put32(B, Compression);
  Put32(B, uint32_t(F.Compressed ? F.RawSize : 0));
  Put32(B, 0);
  Put32(B, 0);
  Put32(B, uint32_t(F.ColorCount));
  Put32(B, 0);
  if (Fields) {
    Put32(B, uint32_t(F.Masks.RMask));
    Put32(B, uint32_t(F.Masks.GMask));
    Put32(B, uint32_t(F.Masks.BMask));
  }
  for (int32_t i = 0; i < F.ColorCount; ++i) Put32(B, F.Colors[i] & 0xFFFFFF);
  B.insert(B.end(), R.Bits.begin(), R.Bits.end());
  return B;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  TRead First;
  if (!Read(Data, Size, First)) return 0;
  const TDIBFormat& F = First.Format;
  FUZZ_CHECK(First.Allocations == 1);
  FUZZ_CHECK(F.Width > 0 && F.Height > 0 && ValidDIBBitCount(F.BitCount));
  FUZZ_CHECK(F.Stride == DIBStride(F.Width, F.BitCount) && F.ImageSize == F.Stride * F.Height);
  FUZZ_CHECK(F.ImageSize <= MaxDIBImageSize);
  if (F.Compressed) {
    FUZZ_CHECK(F.RawSize > 0 && size_t(F.RawSize) <= Size);
    // The decoder stays inside the image whatever the runs say (ASan watches the
    // exact-size block); images too large to decode quickly are left to the reader.
    if (F.ImageSize <= (int64_t(16) << 20)) {
      std::vector<uint8_t> Pixels(size_t(F.ImageSize));
      if (F.BitCount == 8)
        DecodeRLE8(First.Bits.data(), First.Bits.size(), Pixels.data(), F.Width, F.Height, F.Stride);
      else
        DecodeRLE4(First.Bits.data(), First.Bits.size(), Pixels.data(), F.Width, F.Height, F.Stride);
    }
  } else {
    FUZZ_CHECK(size_t(F.ImageSize) <= Size);
  }

  const std::vector<uint8_t> Once = Write(First);
  TRead Second;
  FUZZ_CHECK(Read(Once.data(), Once.size(), Second));
  const TDIBFormat& G = Second.Format;
  FUZZ_CHECK(G.Width == F.Width && G.Height == F.Height && G.BitCount == F.BitCount);
  FUZZ_CHECK(G.Compressed == F.Compressed && G.ColorCount == F.ColorCount);
  FUZZ_CHECK(std::memcmp(G.Colors, F.Colors, sizeof F.Colors[0] * size_t(F.ColorCount)) == 0);
  FUZZ_CHECK(G.Masks.RMask == F.Masks.RMask && G.Masks.GMask == F.Masks.GMask && G.Masks.BMask == F.Masks.BMask);
  FUZZ_CHECK(Second.Bits == First.Bits);
  return 0;
}
