#pragma once
// The PNG graphic: a decoded image held as 8-bit rows, colour (B, G, R) and alpha
// apart, with the file's header values and physical pixel size.
#include "Graphics.h"
#include "PngCodec.h"

enum : uint8_t { COLOR_GRAYSCALE = 0, COLOR_RGB = 2, COLOR_PALETTE = 3, COLOR_GRAYSCALEALPHA = 4, COLOR_RGBALPHA = 6 };

class TPngImage : public TGraphic {
public:
  struct THeader {
    int32_t Width = 0, Height = 0;
    uint8_t BitDepth = 0, ColorType = 0;
  };

  void Draw(TCanvas* ACanvas, const TRect& Rect) override;
  bool GetEmpty() const override { return FWidth == 0; }
  int GetWidth() const override { return FWidth; }
  int GetHeight() const override { return FHeight; }
  void SetWidth(int) override {}
  void SetHeight(int) override {}
  // A decode fault raises EInvalidGraphic and leaves the image empty.
  void LoadFromStream(TStream* Stream) override;
  void SaveToStream(TStream* Stream) override;
  void LoadFromMemory(const uint8_t* Data, size_t Size);
  void Assign(const TPersistent* Source) override;

  const THeader& GetHeader() const { return FHeader; }
  // Row Y: Width pixels of B, G, R.
  uint8_t* GetScanline(int Y) { return FColor.data() + size_t(Y) * FWidth * 3; }
  // Row Y of the alpha channel; nil when the image has none.
  uint8_t* GetAlphaScanline(int Y) { return FAlpha.empty() ? nullptr : FAlpha.data() + size_t(Y) * FWidth; }
  // pHYs values: pixels per unit, unit 1 = metre, 0 when unknown.
  void GetPixelInformation(uint32_t& PPUnitX, uint32_t& PPUnitY, uint8_t& UnitType) const;
  void SetPixelInformation(uint32_t PPUnitX, uint32_t PPUnitY, uint8_t UnitType);

private:
  void Clear();
  THeader FHeader;
  int FWidth = 0, FHeight = 0;
  std::vector<uint8_t> FColor, FAlpha;
  uint32_t FPhysX = 0, FPhysY = 0;
  uint8_t FPhysUnit = 0;
};
