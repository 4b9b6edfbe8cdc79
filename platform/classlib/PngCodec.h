#pragma once
// PNG decoding and encoding over memory, on libpng. Portable, so that the image
// readers build natively under the sanitizers and can be fuzzed.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

struct TPngData {
  int32_t Width = 0, Height = 0;
  // As stored in the file (the pixels below are always 8-bit RGBA).
  uint8_t BitDepth = 0, ColorType = 0;
  bool HasAlpha = false;  // an alpha channel or a transparency chunk
  std::vector<uint8_t> Rgba;  // Width × Height pixels, R, G, B, A, rows top-down
  // pHYs: pixels per unit on each axis; unit 1 is the metre, 0 unknown.
  bool HasPhys = false;
  uint32_t PhysX = 0, PhysY = 0;
  uint8_t PhysUnit = 0;
};

// The largest image accepted, in pixels: beyond this a file is refused before
// anything is allocated for it.
constexpr int64_t PngMaxPixels = int64_t(1) << 26;

// Decodes Size bytes of PNG. False with Error set when the data is not a PNG, is
// cut short, is corrupt or is larger than PngMaxPixels; Out is then empty.
bool PngDecode(const uint8_t* Data, size_t Size, TPngData& Out, std::string& Error);
// Encodes Width × Height pixels of In.Rgba, as RGBA when In.HasAlpha, else RGB, with
// pHYs when In.HasPhys.
bool PngEncode(const TPngData& In, std::vector<uint8_t>& Out, std::string& Error);
