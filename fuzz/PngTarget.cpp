// PNG files: an accepted image holds Width × Height RGBA pixels within the size
// limit, and the pixels encoded again decode to the same image.
#include <string>

#include "FuzzCheck.h"
#include "PngCodec.h"

namespace {

// The pixels the header claims: a few bytes can claim the decoder's whole limit
// (256 MB of pixels, decoded twice here), more than a fuzz run's memory allows.
uint64_t ClaimedPixels(const uint8_t* Data, size_t Size) {
  if (Size < 24) return 0;
  auto Be32 = [&](size_t At) { return uint64_t(Data[At]) << 24 | Data[At + 1] << 16 | Data[At + 2] << 8 | Data[At + 3]; };
  return Be32(16) * Be32(20);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  if (ClaimedPixels(Data, Size) > (uint64_t(1) << 22)) return 0;
  TPngData First;
  std::string Error;
  if (!PngDecode(Data, Size, First, Error)) {
    FUZZ_CHECK(First.Rgba.empty() && !Error.empty());
    return 0;
  }
  FUZZ_CHECK(First.Width > 0 && First.Height > 0);
  FUZZ_CHECK(int64_t(First.Width) * First.Height <= PngMaxPixels);
  FUZZ_CHECK(First.Rgba.size() == size_t(First.Width) * size_t(First.Height) * 4);

  First.HasAlpha = true;  // every channel is kept
  std::vector<uint8_t> Once;
  FUZZ_CHECK(PngEncode(First, Once, Error));
  TPngData Second;
  FUZZ_CHECK(PngDecode(Once.data(), Once.size(), Second, Error));
  FUZZ_CHECK(Second.Width == First.Width && Second.Height == First.Height);
  FUZZ_CHECK(Second.Rgba == First.Rgba);
  FUZZ_CHECK(Second.HasPhys == First.HasPhys);
  if (First.HasPhys)
    FUZZ_CHECK(Second.PhysX == First.PhysX && Second.PhysY == First.PhysY && Second.PhysUnit == First.PhysUnit);
  return 0;
}
