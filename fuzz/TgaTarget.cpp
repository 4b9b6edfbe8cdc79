// TGA files: an accepted image has a pixel block of the size its format states,
// and the image written back as an uncompressed top-down TGA reads back to the
// same format and the same bytes.
#include <vector>

#include "DIBReaders.h"
#include "FuzzCheck.h"
#include "GraphicsBase.h"

namespace {

struct TRead {
  TDIBFormat Format;
  std::vector<uint8_t> Bits;
};

bool Read(const uint8_t* Data, size_t Size, TRead& R) {
  try {
    ReadTGA(Data, Size, R.Format, [&](const TDIBFormat& F) {
      R.Bits.assign(size_t(F.ImageSize), 0xA5);  // the reader must fill it all
      return R.Bits.data();
    });
    return true;
  } catch (const EInvalidGraphic&) {
    FUZZ_CHECK(R.Bits.empty());
    return false;
  }
}

std::vector<uint8_t> Write(const TRead& R) {
  const TDIBFormat& F = R.Format;
  std::vector<uint8_t> B(18, 0);
  B[2] = 2;
  B[12] = uint8_t(F.Width);
  B[13] = uint8_t(F.Width >> 8);
  B[14] = uint8_t(F.Height);
  B[15] = uint8_t(F.Height >> 8);
  B[16] = uint8_t(F.BitCount);
  B[17] = 0x20;
  const size_t RowBytes = size_t(F.Width) * (F.BitCount / 8);
  for (int32_t y = 0; y < F.Height; ++y) {
    const uint8_t* Row = R.Bits.data() + size_t(y) * size_t(F.Stride);
    B.insert(B.end(), Row, Row + RowBytes);
  }
  return B;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  // A header of any type but true colour gets a blank image of its stated size
  // (up to the bitmap limit of 2 GB) from 18 bytes: more than a fuzz run's memory.
  if (Size >= 18 && size_t(Data[12] | Data[13] << 8) * size_t(Data[14] | Data[15] << 8) * 4 > (size_t(16) << 20)) return 0;
  TRead First;
  if (!Read(Data, Size, First)) return 0;
  const TDIBFormat& F = First.Format;
  FUZZ_CHECK(F.Width > 0 && F.Width <= 0xFFFF && F.Height > 0 && F.Height <= 0xFFFF);
  FUZZ_CHECK(F.BitCount == 8 || F.BitCount == 16 || F.BitCount == 24 || F.BitCount == 32);
  FUZZ_CHECK(F.ImageSize == DIBStride(F.Width, F.BitCount) * F.Height);
  // Nothing of the block is left as the allocator gave it.
  for (uint8_t Byte : First.Bits)
    if (Byte == 0xA5) {
      FUZZ_CHECK(Data[2] == 2);  // only true-colour pixels carry data
      break;
    }

  const std::vector<uint8_t> Once = Write(First);
  TRead Second;
  FUZZ_CHECK(Read(Once.data(), Once.size(), Second));
  FUZZ_CHECK(Second.Format.Width == F.Width && Second.Format.Height == F.Height);
  FUZZ_CHECK(Second.Format.BitCount == F.BitCount);
  // Padding bytes past each row stay 0 in both.
  FUZZ_CHECK(Second.Bits == First.Bits);
  return 0;
}
