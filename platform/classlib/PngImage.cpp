/*
 * Holds a PNG image as packed 8-bit colour in blue, green, red order, with a separate alpha plane
 * that stays empty for opaque images. Loading and saving go through PngDecode and PngEncode, which
 * work in RGBA, so the channels are reordered on the way in and out. Assign copies another PNG
 * directly, or draws any other graphic into a 24-bit bitmap and takes its pixels. Draw builds a
 * temporary DIB from the two planes on every call.
 */
#include "PngImage.h"

#include <cstring>

// Does not call Changed; the methods that use it do so once the new content, or the failure, is
// settled.
void TPngImage::Clear() {
  FHeader = THeader();
  FWidth = FHeight = 0;
  FColor.clear();
  FAlpha.clear();
  FPhysX = FPhysY = 0;
  FPhysUnit = 0;
}

void TPngImage::LoadFromMemory(const uint8_t* Data, size_t Size) {
  Clear();
  TPngData P;
  std::string Error;
  if (!PngDecode(Data, Size, P, Error)) {
    // The old image is already gone, so listeners are told of the now empty one before the
    // exception leaves.
    Changed(this);
    throw EInvalidGraphic(L"PNG image is not valid: " + UTF8ToString(Error));
  }
  FHeader = {P.Width, P.Height, P.BitDepth, P.ColorType};
  FWidth = P.Width;
  FHeight = P.Height;
  const size_t N = size_t(FWidth) * FHeight;
  FColor.resize(N * 3);
  if (P.HasAlpha) FAlpha.resize(N);
  for (size_t i = 0; i < N; ++i) {
    const uint8_t* s = &P.Rgba[i * 4];
    FColor[i * 3] = s[2];
    FColor[i * 3 + 1] = s[1];
    FColor[i * 3 + 2] = s[0];
    if (P.HasAlpha) FAlpha[i] = s[3];
  }
  if (P.HasPhys) {
    FPhysX = P.PhysX;
    FPhysY = P.PhysY;
    FPhysUnit = P.PhysUnit;
  }
  Changed(this);
}

void TPngImage::LoadFromStream(TStream* Stream) {
  // Takes everything from the current position to the end of the stream, so data after the PNG is
  // consumed too.
  int64_t Left = Stream->GetSize() - Stream->GetPosition();
  // ReadBuffer gets a 32-bit count. This check throws before Clear, so the present image survives
  // it.
  if (Left < 0 || Left > 0x7FFFFFFF) throw EInvalidGraphic(L"PNG image is not valid");
  std::vector<uint8_t> Bytes(static_cast<size_t>(Left));
  if (Left) Stream->ReadBuffer(Bytes.data(), int32_t(Left));
  LoadFromMemory(Bytes.data(), Bytes.size());
}

// Writes 8 bits per channel whatever depth the loaded file had. An empty image writes nothing and
// raises no error.
void TPngImage::SaveToStream(TStream* Stream) {
  if (GetEmpty()) return;
  TPngData P;
  P.Width = FWidth;
  P.Height = FHeight;
  P.HasAlpha = !FAlpha.empty();
  P.HasPhys = FPhysUnit != 0 || FPhysX != 0;
  P.PhysX = FPhysX;
  P.PhysY = FPhysY;
  P.PhysUnit = FPhysUnit;
  const size_t N = size_t(FWidth) * FHeight;
  P.Rgba.resize(N * 4);
  for (size_t i = 0; i < N; ++i) {
    P.Rgba[i * 4] = FColor[i * 3 + 2];
    P.Rgba[i * 4 + 1] = FColor[i * 3 + 1];
    P.Rgba[i * 4 + 2] = FColor[i * 3];
    P.Rgba[i * 4 + 3] = P.HasAlpha ? FAlpha[i] : 255;
  }
  std::vector<uint8_t> Out;
  std::string Error;
  if (!PngEncode(P, Out, Error)) throw EInvalidGraphic(L"Cannot write PNG image: " + UTF8ToString(Error));
  Stream->WriteBuffer(Out.data(), int32_t(Out.size()));
}

void TPngImage::GetPixelInformation(uint32_t& PPUnitX, uint32_t& PPUnitY, uint8_t& UnitType) const {
  PPUnitX = FPhysX;
  PPUnitY = FPhysY;
  UnitType = FPhysUnit;
}

// The values matter when saving; Draw does not use them.
void TPngImage::SetPixelInformation(uint32_t PPUnitX, uint32_t PPUnitY, uint8_t UnitType) {
  FPhysX = PPUnitX;
  FPhysY = PPUnitY;
  FPhysUnit = UnitType;
}

void TPngImage::Assign(const TPersistent* Source) {
  if (auto* P = dynamic_cast<const TPngImage*>(Source)) {
    FHeader = P->FHeader;
    FWidth = P->FWidth;
    FHeight = P->FHeight;
    FColor = P->FColor;
    FAlpha = P->FAlpha;
    FPhysX = P->FPhysX;
    FPhysY = P->FPhysY;
    FPhysUnit = P->FPhysUnit;
    Changed(this);
    return;
  }
  auto* G = const_cast<TGraphic*>(dynamic_cast<const TGraphic*>(Source));
  if (!G) {
    TGraphic::Assign(Source);
    return;
  }
  // Any other graphic: its colours as an 8-bit RGB image, read back from a
  // 24-bit DIB section that it was drawn into.
  Clear();
  TBitmap B;
  B.SetPixelFormat(pf24bit);
  B.SetSize(G->GetWidth(), G->GetHeight());
  if (!B.GetEmpty()) {
    if (dynamic_cast<TBitmap*>(G))
      B.GetCanvas()->Draw(0, 0, G);
    else
      B.GetCanvas()->StretchDraw(Rect(0, 0, B.GetWidth(), B.GetHeight()), G);
    FWidth = B.GetWidth();
    FHeight = B.GetHeight();
    FHeader = {FWidth, FHeight, 8, COLOR_RGB};
    FColor.resize(size_t(FWidth) * FHeight * 3);
    // Copied row by row because DIB rows are padded to four bytes: 5 pixels take 15 bytes here but
    // 16 in the bitmap. Both sides are in blue, green, red order.
    for (int y = 0; y < FHeight; ++y)
      std::memcpy(GetScanline(y), B.GetScanLine(y), size_t(FWidth) * 3);
  }
  Changed(this);
}

void TPngImage::Draw(TCanvas* ACanvas, const TRect& R) {
  if (GetEmpty()) return;
  // A top-down 32-bit DIB of the image; with alpha it is premultiplied and blended.
  BITMAPINFO Info{};
  Info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  Info.bmiHeader.biWidth = FWidth;
  Info.bmiHeader.biHeight = -FHeight;
  Info.bmiHeader.biPlanes = 1;
  Info.bmiHeader.biBitCount = 32;
  void* Bits = nullptr;
  HBITMAP Dib = CreateDIBSection(nullptr, &Info, DIB_RGB_COLORS, &Bits, nullptr, 0);
  if (!Dib) return;
  auto* D = static_cast<uint8_t*>(Bits);
  const size_t N = size_t(FWidth) * FHeight;
  for (size_t i = 0; i < N; ++i) {
    uint32_t a = FAlpha.empty() ? 255 : FAlpha[i];
    // AlphaBlend expects colours already multiplied by alpha. Adding 127 rounds to nearest: 200 at
    // alpha 128 gives (25600 + 127) / 255 = 100. At alpha 255 the colour is unchanged, so opaque
    // images share this loop.
    for (int c = 0; c < 3; ++c) D[i * 4 + c] = uint8_t((FColor[i * 3 + c] * a + 127) / 255);
    D[i * 4 + 3] = uint8_t(a);
  }
  HDC Dst = ACanvas->GetHandle();
  HDC Src = CreateCompatibleDC(nullptr);
  HGDIOBJ Old = SelectObject(Src, Dib);
  // Only the opaque path follows the canvas's copy mode; the blended one has no raster operation.
  if (FAlpha.empty()) {
    int OldMode = SetStretchBltMode(Dst, COLORONCOLOR);
    StretchBlt(Dst, R.Left, R.Top, R.Width(), R.Height(), Src, 0, 0, FWidth, FHeight, ACanvas->GetCopyMode());
    SetStretchBltMode(Dst, OldMode);
  } else {
    BLENDFUNCTION F{AC_SRC_OVER, 0, 255, AC_SRC_ALPHA};
    AlphaBlend(Dst, R.Left, R.Top, R.Width(), R.Height(), Src, 0, 0, FWidth, FHeight, F);
  }
  // A bitmap cannot be deleted while selected into a DC, so the old one goes back first.
  SelectObject(Src, Old);
  DeleteDC(Src);
  DeleteObject(Dib);
}
