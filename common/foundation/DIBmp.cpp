/*
 * Keeps pixels in reference-counted images that bitmap objects share until one of them writes. A
 * TDIB holds one TDIBSharedImage and mirrors its pixel pointer, size and format in its own
 * surface; SetImage swaps the image and refreshes that mirror. Unique gives the bitmap its own
 * decoded image before pixels are written. Pixels live either in plain memory or in a GDI DIB
 * section with a device context, and the canvas needs the latter. The empty image, palette manager
 * and scratch pool are process-wide, made by DIBmpStart and taken down by DIBmpStop, without
 * locks.
 */
#include "DIBmp.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>
#include <memory>
#include <new>

#include "BaseUtils.h"
#include "DIBFills.h"
#include "DspIpp.h"
#include "PngImage.h"

namespace {

TDIBSharedImage* EmptyImage = nullptr;
TPaletteManager* Manager = nullptr;
std::vector<TDIB*>* Pool = nullptr;
int StartCount = 0;
const int PictureKey = 0;

// A bitmap on the empty image sees a count of at least 2, so Unique replaces the image instead of
// handing it out for writing.
TDIBSharedImage* GetEmptyImage() {
  if (!EmptyImage) {
    EmptyImage = new TDIBSharedImage();
    // The extra reference keeps it alive while bitmaps come and go.
    EmptyImage->Reference();
  }
  return EmptyImage;
}

TDIBFormat MakeFormat(int32_t W, int32_t H, int32_t Bits, const TBitMasks& Masks, const uint32_t* Colors) {
  TDIBFormat F;
  F.Width = W;
  F.Height = H;
  F.BitCount = Bits;
  F.Masks = Masks;
  if (Colors) std::memcpy(F.Colors, Colors, sizeof(F.Colors));
  if (!SetDIBFormatSize(F)) InvalidDIB();
  return F;
}

TBitMasks DefaultMasks(int32_t Bits) { return Bits == 16 ? MakeBitMasks(5, 5, 5) : MakeBitMasks(8, 8, 8); }

// Dest becomes a copy of Source; a compressed source is decoded when Decompress.
void CopyImage(TDIBSharedImage* Dest, const TDIBSharedImage* Source, bool MemoryOnly, bool Decompress) {
  if (Source->ImageSize == 0) return;
  TDIBFormat F = Source->Format();
  if (Source->Compressed && Decompress) {
    F.Compressed = false;
    Dest->InitImage(F, MemoryOnly);
    if (!Dest->Bits) return;
    // RLE data may skip over pixels; clearing first gives those index 0.
    std::memset(Dest->Bits, 0, size_t(Dest->ImageSize));
    if (Source->BitCount == 8)
      DecodeRLE8(Source->Bits, size_t(F.RawSize), Dest->Bits, F.Width, F.Height, F.Stride);
    else
      DecodeRLE4(Source->Bits, size_t(F.RawSize), Dest->Bits, F.Width, F.Height, F.Stride);
    return;
  }
  Dest->InitImage(F, MemoryOnly);
  if (Dest->Bits && Source->Bits)
    std::memcpy(Dest->Bits, Source->Bits, size_t(Source->Compressed ? F.RawSize : Source->ImageSize));
}

}  // namespace

// ---------------------------------------------------------------------------
// TDIBSharedImage

TDIBSharedImage::~TDIBSharedImage() {
  FreePixels();
  if (Palette) PaletteManager().ReleasePalette(Palette);
  if (DC) DeleteDC(DC);
  FreeInfo();
}

void TDIBSharedImage::FreeInfo() {
  std::free(BitmapInfo);
  BitmapInfo = nullptr;
}

TDIBFormat TDIBSharedImage::Format() const {
  TDIBFormat F;
  F.Width = Width;
  F.Height = Height;
  F.BitCount = BitCount;
  F.Masks = BitMasks;
  std::memcpy(F.Colors, Colors, sizeof(Colors));
  F.ColorCount = ColorCount;
  F.Compressed = Compressed;
  F.Stride = Stride;
  F.ImageSize = ImageSize;
  // The size of RLE data is kept only in the header, so it has to be read back from there; for
  // plain pixels it is 0.
  F.RawSize = Compressed && BitmapInfo ? BitmapInfo->bmiHeader.biSizeImage : 0;
  return F;
}

// Rebuilds the image in place, dropping the old pixels but keeping the device context. The surface
// of a bitmap on this image still points at the freed pixels afterwards, so it must be updated, as
// BeginSurface does.
void TDIBSharedImage::InitImage(const TDIBFormat& In, bool AMemoryOnly) {
  TDIBFormat F = In;
  if (!SetDIBFormatSize(F)) InvalidDIB();
  FreePixels();
  FreeInfo();
  BitCount = F.BitCount;
  BitMasks = F.Masks;
  ColorCount = F.ColorCount;
  // At 16 bits three 4-byte channel masks follow the 40-byte header, hence 40 + 12 = 52. With 256
  // colours at 8 bits InfoSize is 40 + 1024 = 1064.
  ColorTableOffset = BitCount == 16 ? 52 : 40;
  InfoSize = ColorTableOffset + 4 * ColorCount;
  BitmapInfo = static_cast<BITMAPINFO*>(std::calloc(1, size_t(InfoSize)));
  if (!BitmapInfo) throw EOutOfMemory(L"Out of memory");
  BITMAPINFOHEADER& H = BitmapInfo->bmiHeader;
  H.biSize = sizeof(BITMAPINFOHEADER);
  H.biPlanes = 1;
  H.biBitCount = WORD(BitCount);
  if (BitCount == 16) {
    H.biCompression = BI_BITFIELDS;
    auto* M = reinterpret_cast<DWORD*>(reinterpret_cast<uint8_t*>(BitmapInfo) + 40);
    M[0] = DWORD(BitMasks.RMask), M[1] = DWORD(BitMasks.GMask), M[2] = DWORD(BitMasks.BMask);
  } else if (F.Compressed && BitCount == 4) {
    H.biCompression = BI_RLE4;
  } else if (F.Compressed && BitCount == 8) {
    H.biCompression = BI_RLE8;
  }
  std::memcpy(Colors, F.Colors, sizeof(Colors));
  std::memcpy(reinterpret_cast<uint8_t*>(BitmapInfo) + ColorTableOffset, Colors, size_t(ColorCount) * 4);
  Compressed = H.biCompression == BI_RLE8 || H.biCompression == BI_RLE4;
  // A DIB section cannot hold RLE data, so compressed images are memory-only whatever the caller
  // asked.
  MemoryOnly = AMemoryOnly || Compressed;
  if (!MemoryOnly && !DC) DC = CreateCompatibleDC(nullptr);
  Width = F.Width;
  Height = F.Height;
  Stride = intptr_t(F.Stride);
  ImageSize = int32_t(F.ImageSize);
  H.biWidth = Width;
  // Rows are top-down; a compressed image is bottom-up by nature (a top-down RLE
  // bitmap is not valid).
  H.biHeight = Compressed ? Height : -Height;
  H.biSizeImage = DWORD(Compressed ? F.RawSize : ImageSize);
  if (Compressed) {
    Bits = static_cast<uint8_t*>(std::malloc(size_t(std::max<int64_t>(F.RawSize, 1))));
    if (!Bits) throw EOutOfMemory(L"Out of memory");
  } else if (MemoryOnly) {
    Bits = static_cast<uint8_t*>(std::malloc(size_t(std::max(ImageSize, 1))));
    if (!Bits) throw EOutOfMemory(L"Out of memory");
  } else {
    void* P = nullptr;
    // A failure here does not throw, unlike the two branches above: Bits stays null and callers
    // must test it.
    Bitmap = CreateDIBSection(DC, BitmapInfo, DIB_RGB_COLORS, &P, nullptr, 0);
    Bits = static_cast<uint8_t*>(Bitmap ? P : nullptr);
    if (Bitmap) OldBitmap = SelectObject(DC, Bitmap);
  }
}

void TDIBSharedImage::FreePixels() {
  // A set Bitmap means GDI owns Bits, and a bitmap selected in a device context cannot be deleted;
  // otherwise Bits came from malloc.
  if (Bitmap) {
    SelectObject(DC, OldBitmap);
    DeleteObject(Bitmap);
    Bitmap = nullptr;
    OldBitmap = nullptr;
  } else {
    std::free(Bits);
  }
  Bits = nullptr;
}

HPALETTE TDIBSharedImage::GetPalette() {
  if (ColorCount < 1) return nullptr;
  // The palette is made on demand and again after SetColors marks it dirty; the old handle goes
  // back to the manager, which may still serve it to other images.
  if (PaletteDirty || !Palette) {
    PaletteDirty = false;
    if (Palette) PaletteManager().ReleasePalette(Palette);
    Palette = PaletteManager().GetPalette(Colors, ColorCount);
  }
  return Palette;
}

// Table must have 256 entries even for a smaller ColorCount, since the whole array is copied. The
// array, the DIB section and the header each hold the colours and are kept in step here. Bitmaps
// sharing the image change colour too, so a shared image needs Unique first.
void TDIBSharedImage::SetColors(const uint32_t* Table) {
  std::memcpy(Colors, Table, sizeof(Colors));
  PaletteDirty = true;
  if (Bits && ColorCount > 0) {
    if (DC && Bitmap) SetDIBColorTable(DC, 0, UINT(ColorCount), reinterpret_cast<const RGBQUAD*>(Colors));
    std::memcpy(reinterpret_cast<uint8_t*>(BitmapInfo) + ColorTableOffset, Colors, size_t(ColorCount) * 4);
  }
}

// ---------------------------------------------------------------------------
// TPaletteManager

TPaletteManager& PaletteManager() {
  if (!Manager) Manager = new TPaletteManager();
  return *Manager;
}

TPaletteManager::~TPaletteManager() {
  for (auto& I : FItems) DeleteObject(I.Palette);
}

// Equal colour tables share one GDI palette. The sum of the colour bytes is a quick filter,
// 0x00102030 adding 16 + 32 + 48 = 96, and memcmp decides. Each call needs one ReleasePalette.
HPALETTE TPaletteManager::GetPalette(const uint32_t* Colors, int Count) {
  Count = std::clamp(Count, 0, 256);
  int32_t Sum = 0;
  for (int i = 0; i < Count; ++i) Sum += int32_t((Colors[i] & 0xFF) + ((Colors[i] >> 8) & 0xFF) + ((Colors[i] >> 16) & 0xFF));
  for (auto& I : FItems)
    if (I.Checksum == Sum && I.Count == Count && std::memcmp(I.Colors, Colors, size_t(Count) * 4) == 0) {
      ++I.RefCount;
      return I.Palette;
    }
  TPaletteItem I{};
  I.Checksum = Sum;
  I.RefCount = 1;
  I.Count = Count;
  std::memcpy(I.Colors, Colors, size_t(Count) * 4);
  std::vector<uint8_t> Block(sizeof(LOGPALETTE) + 256 * sizeof(PALETTEENTRY));
  auto* L = reinterpret_cast<LOGPALETTE*>(Block.data());
  L->palVersion = 0x300;
  L->palNumEntries = WORD(Count);
  for (int i = 0; i < Count; ++i)
    L->palPalEntry[i] = {BYTE(Colors[i] >> 16), BYTE(Colors[i] >> 8), BYTE(Colors[i]), 0};
  I.Palette = CreatePalette(L);
  FItems.push_back(I);
  return I.Palette;
}

// Clears the caller's handle in every case. The GDI palette is deleted only with its last
// reference, and a handle the manager does not know is left undeleted.
void TPaletteManager::ReleasePalette(HPALETTE& Handle) {
  for (size_t i = 0; i < FItems.size(); ++i)
    if (FItems[i].Palette == Handle) {
      Handle = nullptr;
      if (--FItems[i].RefCount <= 0) {
        DeleteObject(FItems[i].Palette);
        FItems.erase(FItems.begin() + ptrdiff_t(i));
      }
      return;
    }
  Handle = nullptr;
}

// ---------------------------------------------------------------------------
// TDIB: life cycle and copy on write

TDIB::TDIB() {
  FImage = GetEmptyImage();
  FImage->Reference();
  PremultiplyAlpha = 1;
  PixelsPerInch = 96;
  RefreshFromImage();
}

TDIB::TDIB(int32_t AWidth, int32_t AHeight, int32_t ABitCount, bool AMemoryOnly) {
  PremultiplyAlpha = 1;
  PixelsPerInch = 0;
  std::unique_ptr<TDIBSharedImage> I(new TDIBSharedImage());
  I->InitImage(MakeFormat(std::max(1, AWidth), std::max(1, AHeight), ABitCount, MakeBitMasks(8, 8, 8), nullptr),
               AMemoryOnly);
  FImage = I.release();
  FImage->Reference();
  RefreshFromImage();
  SetModified(true);
}

TDIB::TDIB(const TDIB* Source, bool Copy)
    : TDIB(Source->GetWidth(), Source->GetHeight(), Source->GetBitCount() ? Source->GetBitCount() : 32,
           Source->FImage->MemoryOnly) {
  // All of Source, bitmap pixel (0, 0) onto bitmap pixel (0, 0).
  if (Copy)
    DrawDIBToSurface(*Source, *this, -OriginX, -OriginY,
                     {-Source->OriginX, -Source->OriginY, Source->Width - Source->OriginX,
                      Source->Height - Source->OriginY});
}

TDIB::~TDIB() {
  // The renderer and the canvas let go before Release, which may free the pixels and the device
  // context they use.
  DropRenderer(*this);
  if (FCanvas) {
    FCanvas->SetHandle(nullptr);
    delete FCanvas;
  }
  FImage->Release();
}

void TDIB::RefreshFromImage() {
  Owner = this;
  // A compressed image holds RLE data, not pixels: nothing can draw on it until Unique.
  uint8_t* B = FImage->Compressed ? nullptr : FImage->Bits;
  SurfaceBind(*this, B, FImage->Width, FImage->Height, FImage->Stride, FImage->BitCount, &FImage->BitMasks,
              FImage->Colors);
}

void TDIB::SetImage(TDIBSharedImage* NewImage) {
  // Nothing is refreshed when the image is the same, so code that runs InitImage on it must update
  // the surface itself.
  if (NewImage == FImage) return;
  if (FCanvas) FCanvas->SetHandle(nullptr);
  // The new image is referenced before the old one is released, and the canvas is detached before
  // the old device context can vanish.
  NewImage->Reference();
  FImage->Release();
  FImage = NewImage;
  RefreshFromImage();
  if (FCanvas && FImage->DC) FCanvas->SetHandle(FImage->DC);
}

void TDIB::Changed(TObject* Sender) { TGraphic::Changed(Sender); }

void TDIB::Reallocate(int32_t AWidth, int32_t AHeight, int32_t ABitCount) {
  // An unchanged size returns with the old pixels still there and perhaps shared, which is why
  // ExpandByMargins and others call Unique afterwards. Otherwise the old pixels are dropped, not
  // copied, while the colour table, the memory kind and, at equal depth, the channel masks carry
  // over.
  if (AWidth == GetWidth() && AHeight == GetHeight() && ABitCount == GetBitCount() && !GetEmpty()) return;
  if (AWidth < 1 || AHeight < 1) {
    Clear();
    return;
  }
  const TBitMasks Masks = ABitCount == FImage->BitCount ? FImage->BitMasks : DefaultMasks(ABitCount);
  std::unique_ptr<TDIBSharedImage> I(new TDIBSharedImage());
  I->InitImage(MakeFormat(AWidth, AHeight, ABitCount, Masks, FImage->Colors), FImage->MemoryOnly);
  SetImage(I.release());
  SetModified(true);
}

void TDIB::Clear() {
  SetImage(GetEmptyImage());
  Changed(this);
}

// Pixels are not kept when the width changes. On an empty bitmap, SetWidth(100) makes 100 × 1 at 8
// bits, and SetHeight(50) then makes 100 × 50.
void TDIB::SetWidth(int Value) {
  if (Value <= 0)
    Clear();
  else if (GetEmpty())
    Reallocate(Value, std::max(1, GetHeight()), 8);
  else
    Reallocate(Value, GetHeight(), GetBitCount());
}

void TDIB::SetHeight(int Value) {
  if (Value <= 0)
    Clear();
  else if (GetEmpty())
    Reallocate(std::max(1, GetWidth()), Value, 8);
  else
    Reallocate(GetWidth(), Value, GetBitCount());
}

void TDIB::SetBitCount(int32_t N) {
  if (N <= 0)
    Clear();
  else if (GetEmpty())
    Reallocate(std::max(1, GetWidth()), std::max(1, GetHeight()), N);
  else if (N != GetBitCount())
    ConvertBitCount(N);
}

// Returns at once when the image is this bitmap's alone, uncompressed and of an acceptable kind.
// With a single reference on a memory-only image, Unique(true) does nothing and Unique(false)
// copies it into a DIB section. A copy moves the pixels, so pointers taken earlier are stale.
void TDIB::Unique(bool AMemoryOnly) {
  if (FImage->GetRefCount() < 2 && !FImage->Compressed && (!FImage->MemoryOnly || AMemoryOnly)) return;
  std::unique_ptr<TDIBSharedImage> I(new TDIBSharedImage());
  CopyImage(I.get(), FImage, FImage->MemoryOnly && AMemoryOnly, true);
  SetImage(I.release());
}

void TDIB::EnsureDIBSection() {
  if (FImage->MemoryOnly && !GetEmpty()) Unique(false);
}

void TDIB::EnsureMemoryOnly() {
  if (FImage->MemoryOnly || GetEmpty()) return;
  std::unique_ptr<TDIBSharedImage> I(new TDIBSharedImage());
  CopyImage(I.get(), FImage, true, false);
  SetImage(I.release());
}

void TDIB::Assign(const TPersistent* Source) {
  if (!Source) {
    Clear();
    return;
  }
  // A TDIB source is shared instead of copied, and the first write on either side separates them.
  // It is tested before TGraphic, its base, because that branch would redraw it through GDI.
  if (auto* D = dynamic_cast<const TDIB*>(Source)) {
    if (D != this) {
      SetImage(D->FImage);
      PixelsPerInch = D->PixelsPerInch;
    }
  } else if (auto* P = dynamic_cast<const TPicture*>(Source)) {
    if (P->GetGraphic())
      Assign(P->GetGraphic());
    else
      Clear();
    return;
  } else if (auto* G = dynamic_cast<const TGraphic*>(Source)) {
    AssignBitmap(const_cast<TGraphic*>(G));
  } else {
    TGraphic::Assign(Source);
    return;
  }
  Changed(this);
}

void TDIB::AssignBitmap(TGraphic* Source) {
  auto* B = dynamic_cast<TBitmap*>(Source);
  if (!B) {
    // Other graphics are drawn into a fresh 24-bit bitmap of their size.
    Reallocate(Source->GetWidth(), Source->GetHeight(), 24);
    if (GetEmpty()) return;
    EnsureDIBSection();
    if (Bits) std::memset(FImage->Bits, 0, size_t(FImage->ImageSize));
    GetCanvas()->Draw(0, 0, Source);
    return;
  }
  if (B->GetEmpty()) {
    Clear();
    return;
  }
  uint32_t Table[256] = {};
  if (HPALETTE P = B->GetPalette()) {
    PALETTEENTRY E[256] = {};
    UINT N = GetPaletteEntries(P, 0, 256, E);
    for (UINT i = 0; i < N; ++i) Table[i] = E[i].peBlue | (E[i].peGreen << 8) | (E[i].peRed << 16);
  }
  // GetObject tells a DIB section (DIBSECTION answer) from a device bitmap (BITMAP).
  DIBSECTION D{};
  const int Got = GetObjectW(B->GetHandle(), sizeof(D), &D);
  int Count = 0;
  TBitMasks Masks = MakeBitMasks(8, 8, 8);
  if (Got == int(sizeof(DIBSECTION))) {
    Count = D.dsBm.bmBitsPixel;
    if (Count > 8 && Count < 24 && !BitMasksFromFields(D.dsBitfields[0], D.dsBitfields[1], D.dsBitfields[2], Masks))
      Masks = MakeBitMasks(8, 8, 8);
  } else if (Got == int(sizeof(BITMAP))) {
    Count = D.dsBm.bmBitsPixel;
    if (Count == 16) Masks = MakeBitMasks(5, 5, 5);
  } else {
    return;
  }
  if (!ValidDIBBitCount(Count)) Count = 32;
  std::unique_ptr<TDIBSharedImage> I(new TDIBSharedImage());
  I->InitImage(MakeFormat(B->GetWidth(), B->GetHeight(), Count, Masks, Table), false);
  SetImage(I.release());
  FImage->PaletteDirty = true;
  if (FImage->Bits) std::memset(FImage->Bits, 0, size_t(FImage->ImageSize));
  GetCanvas()->Draw(0, 0, B);
}

void TDIB::ConvertBitCount(int32_t N) {
  if (!ValidDIBBitCount(N)) InvalidDIB();
  TDIB Old;
  // Old takes a reference on the current image, so its pixels outlive the Reallocate that replaces
  // it here.
  Old.SetImage(FImage);
  Old.PremultiplyAlpha = PremultiplyAlpha;
  const int O = Old.GetBitCount();
  Reallocate(Old.GetWidth(), Old.GetHeight(), N);
  if (GetEmpty()) return;
  // 24 to 8 bits and 8 to 4 lose colours and go through GDI; 4 to 8 keeps its indices and colour
  // table, and 8 to 32 is converted pixel by pixel.
  if (N <= 8 && (O > 8 || N < O)) {
    // Fewer colours: a standard palette, and GDI maps the old pixels onto it.
    uint32_t Table[256];
    StandardPalette(N, Table);
    FImage->SetColors(Table);
    EnsureDIBSection();
    Old.Unique(Old.GetImage()->MemoryOnly);
    GetCanvas()->Draw(0, 0, &Old);
    return;
  }
  Unique(FImage->MemoryOnly);
  Old.Unique(Old.GetImage()->MemoryOnly);
  const TDIBFormat From = Old.GetImage()->Format(), To = FImage->Format();
  for (int32_t y = 0; y < GetHeight(); ++y) {
    const uint8_t* S = Old.GetImage()->Bits + y * From.Stride;
    uint8_t* D = FImage->Bits + y * To.Stride;
    for (int32_t x = 0; x < GetWidth(); ++x) {
      if (N <= 8)
        WriteIndex(D, x, N, ReadIndex(S, x, O));  // more index bits, the same colours
      else
        WriteFormatPixel(To, D, x, ReadFormatPixel(From, S, x));
    }
  }
  if (N <= 8) FImage->SetColors(Old.GetImage()->Colors);
}

// ---------------------------------------------------------------------------
// TDIB: accessors

void TDIB::SetPalette(HPALETTE Value) {
  // Takes over Value: the handle is deleted after its colours are read. A null one gives an
  // all-black table. Unique comes before SetColors so that bitmaps sharing the image keep their
  // colours.
  PALETTEENTRY E[256] = {};
  UINT N = Value ? GetPaletteEntries(Value, 0, 256, E) : 0;
  uint32_t Table[256] = {};
  for (UINT i = 0; i < N; ++i) Table[i] = E[i].peBlue | (E[i].peGreen << 8) | (E[i].peRed << 16);
  if (Value) DeleteObject(Value);
  Unique(FImage->MemoryOnly);
  FImage->SetColors(Table);
  Changed(this);
}

TCanvas* TDIB::GetCanvas() {
  if (!FCanvas) {
    // The canvas draws on the image's device context, which a memory-only image may lack. This can
    // replace the image, so read Bits and Pixels only afterwards.
    EnsureDIBSection();
    FCanvas = new TCanvas();
    if (FImage->DC) FCanvas->SetHandle(FImage->DC);
    // Unique replaces a shared image before the canvas writes; SetImage moves the
    // canvas to the new image's DC.
    FCanvas->OnChanging = [this](TObject*) { Unique(false); };
  }
  return FCanvas;
}

uint8_t* TDIB::GetBits() {
  // GDI queues drawing; the flush lets it reach the pixels before they are read directly. The
  // result is the pixel at the origin, and a caller that writes needs Unique first.
  if (!FImage->MemoryOnly) GdiFlush();
  return Pixels;
}

uint8_t* TDIB::GetScanLine(int32_t Y) {
  if (!FImage->MemoryOnly) GdiFlush();
  return Pixels ? Pixels + Y * Stride : nullptr;
}

// X and Y count from the origin and must lie inside the bitmap, as neither this nor SetPixel
// checks them.
uint32_t TDIB::GetPixel(int32_t X, int32_t Y) {
  if (!Pixels) return 0;
  return ReadPixel(*this, X, Y);
}

void TDIB::SetPixel(int32_t X, int32_t Y, uint32_t Value) {
  // Separates a shared image on the first write; PutPixel then follows the surface's blend mode,
  // so the stored pixel need not equal Value.
  Unique(FImage->MemoryOnly);
  if (Pixels) PutPixel(*this, X, Y, Value);
}

TColor TDIB::GetPixelColor(int32_t X, int32_t Y) {
  const uint32_t P = GetPixel(X, Y);
  return TColor(((P >> 16) & 0xFF) | (P & 0xFF00) | ((P & 0xFF) << 16));
}

// ---------------------------------------------------------------------------
// Drawing on device contexts

void TDIB::Draw(TCanvas* ACanvas, const TRect& R) {
  if (GetEmpty()) return;
  HDC DC = ACanvas->GetHandle();
  HPALETTE OldPalette = nullptr;
  if (HPALETTE P = FImage->GetPalette()) {
    OldPalette = SelectPalette(DC, P, TRUE);
    RealizePalette(DC);
  }
  // COLORONCOLOR drops surplus rows and columns instead of merging them. Mode and palette belong
  // to the caller's context, so they are restored even when an exception passes through.
  const int OldMode = SetStretchBltMode(DC, COLORONCOLOR);
  try {
    if (FImage->MemoryOnly) {
      StretchDIBits(DC, R.Left, R.Top, R.Width(), R.Height(), 0, 0, GetWidth(), GetHeight(), FImage->Bits,
                    FImage->BitmapInfo, DIB_RGB_COLORS, ACanvas->GetCopyMode());
    } else {
      GdiFlush();
      StretchBlt(DC, R.Left, R.Top, R.Width(), R.Height(), FImage->DC, 0, 0, GetWidth(), GetHeight(),
                 ACanvas->GetCopyMode());
    }
  } catch (...) {
    SetStretchBltMode(DC, OldMode);
    if (OldPalette) SelectPalette(DC, OldPalette, TRUE);
    throw;
  }
  SetStretchBltMode(DC, OldMode);
  if (OldPalette) SelectPalette(DC, OldPalette, TRUE);
}

void BlitDIBToDC(TDIB* Src, HDC DC, int32_t X, int32_t Y, const TRect& R) {
  TDIBSharedImage* I = Src->GetImage();
  if (Src->GetEmpty() || !I->Bits) return;
  // Origin-relative rectangle to bitmap pixels.
  const int32_t L = R.Left + Src->OriginX, T = R.Top + Src->OriginY;
  const int32_t W = R.Right - R.Left, H = R.Bottom - R.Top;
  // For rows 10 to 29 of a 100-row DIB, T = 10 and H = 20, and the memory branch passes 100 − 30 =
  // 70 as source y.
  if (I->MemoryOnly) {
    // The start scan line is counted from the bottom, whatever the DIB's row order.
    SetDIBitsToDevice(DC, X, Y, DWORD(W), DWORD(H), L, Src->GetHeight() - (T + H), 0, UINT(Src->GetHeight()),
                      I->Bits, I->BitmapInfo, DIB_RGB_COLORS);
  } else {
    GdiFlush();
    BitBlt(DC, X, Y, W, H, I->DC, L, T, SRCCOPY);
  }
}

// ---------------------------------------------------------------------------
// Margins and trimming

void ExpandByMargins(TDIB* B, const TRect& M, int FillMode, uint32_t Color) {
  TDIB Copy;
  // Copy only shares the image at this point. Once Reallocate gives B a new one, the old pixels
  // stay reachable through Copy.
  Copy.Assign(B);
  const int W = B->GetWidth(), H = B->GetHeight();
  // Width 100 with margins −5 left and 10 right gives 105: source columns 5 to 99 land at 0, and
  // the fill covers columns 95 to 104. The 64-bit sums keep large margins from overflowing.
  const int64_t NW = int64_t(W) + M.Left + M.Right, NH = int64_t(H) + M.Top + M.Bottom;
  if (NW < 1 || NH < 1 || NW > INT32_MAX || NH > INT32_MAX) {
    B->Clear();
    return;
  }
  const int Bits = B->GetBitCount() ? B->GetBitCount() : 32;
  B->Reallocate(int32_t(NW), int32_t(NH), Bits);
  // Margins of −1 left and 1 right leave the size unchanged, so Reallocate does nothing and B
  // would still share its pixels with Copy.
  B->Unique(B->GetImage()->MemoryOnly);
  if (B->GetEmpty()) return;
  // The old pixels, cropped by the negative margins, at the positive ones.
  const TRect Src{std::max(0, -M.Left), std::max(0, -M.Top), W - std::max(0, -M.Right),
                  H - std::max(0, -M.Bottom)};
  if (!Copy.GetEmpty())
    DrawDIBToSurface(Copy, *B, std::max(0, M.Left) - B->OriginX, std::max(0, M.Top) - B->OriginY,
                     {Src.Left - Copy.OriginX, Src.Top - Copy.OriginY, Src.Right - Copy.OriginX,
                      Src.Bottom - Copy.OriginY});
  FillMargins(*B, {std::max(0, M.Left), std::max(0, M.Top), std::max(0, M.Right), std::max(0, M.Bottom)}, FillMode,
              Color);
  B->SetModified(true);
}

// Cuts border rows and columns whose pixels are 0 in all four bytes; a transparent pixel with
// leftover colour stops the cut. Bitmaps of other depths than 32 bits are left alone.
void Trim(TDIB* B) {
  if (B->GetEmpty() || B->GetBitCount() != 32 || !B->GetImage()->Bits) return;
  TDIBSharedImage* I = B->GetImage();
  const int W = I->Width, H = I->Height;
  if (!I->MemoryOnly) GdiFlush();
  auto Px = [I](int x, int y) {
    uint32_t V;
    std::memcpy(&V, I->Bits + y * I->Stride + x * 4, 4);
    return V;
  };
  auto RowZero = [&](int y) {
    for (int x = 0; x < W; ++x)
      if (Px(x, y)) return false;
    return true;
  };
  auto ColZero = [&](int x, int T, int Bt) {
    for (int y = T; y < Bt; ++y)
      if (Px(x, y)) return false;
    return true;
  };
  int Top = 0, Bottom = 0, Left = 0, Right = 0;
  while (Top < H && RowZero(Top)) ++Top;
  while (Bottom < H - Top && RowZero(H - 1 - Bottom)) ++Bottom;
  if (Top < H) {
    while (Left < W && ColZero(Left, Top, H - Bottom)) ++Left;
    while (Right < W - Left && ColZero(W - 1 - Right, Top, H - Bottom)) ++Right;
  } else {
    // Everything is zero: Top is H and Left becomes W, so ExpandByMargins gets a size of 0 × 0 and
    // clears the bitmap.
    Left = W;
  }
  B->TrimX += Left;
  B->TrimY += Top;
  if (Top || Bottom || Left || Right) ExpandByMargins(B, {-Left, -Top, -Right, -Bottom}, 0, 0);
}

// ---------------------------------------------------------------------------
// The scratch pool

TDIB* BeginSurface(int32_t W, int32_t H, bool MemoryOnly) {
  // Lends a bitmap whose clip covers W × H; the bitmap itself may be larger, and its pixels may
  // hold what an earlier user drew. It goes back to the pool through EndSurface.
  const int32_t w = std::max(1, W), h = std::max(1, H);
  if (!Pool) Pool = new std::vector<TDIB*>();
  for (TDIB* B : *Pool) {
    // A DIB section may serve a memory-only request, but not the reverse, since the caller may
    // need the device context.
    if (B->Clip.Left != INT_MAX || (B->FImage->MemoryOnly && !MemoryOnly)) continue;
    TDIBSharedImage* I = B->FImage;
    if (!I->Bits || w > I->Width || h > I->Height) {
      TDIBFormat F = I->Format();
      F.Width = w;
      F.Height = h;
      I->InitImage(F, I->MemoryOnly);
      // Only the size, the pixels and the renderer follow; origin and mode stay.
      B->Width = I->Width, B->Height = I->Height, B->Stride = I->Stride, B->Bits = I->Bits;
      SurfaceUpdatePixels(*B);
      if (B->Renderer && I->Bits) B->Renderer->Attach(I->Bits, I->Width, I->Height, int32_t(I->Stride));
      if (B->FCanvas) B->FCanvas->SetHandle(I->DC);
    }
    // Setting the clip also takes the bitmap out of the pool, because Clip.Left is then no longer
    // INT_MAX.
    SurfaceSetClip(*B, {0, 0, w, h}, 1);
    return B;
  }
  TDIB* B = new TDIB(w, h, 32, MemoryOnly);
  Pool->push_back(B);
  SurfaceSetClip(*B, {0, 0, w, h}, 1);
  return B;
}

void EndSurface(TDIB* B) {
  if (!B) return;
  // Memory-only pixels are freed on return, and the missing Bits make BeginSurface rebuild them; a
  // DIB section is kept for reuse.
  if (!B->FImage->Bitmap && B->FImage->Bits) {
    B->FImage->FreePixels();
    B->Bits = nullptr;
    B->Pixels = nullptr;
  }
  B->Clip.Left = INT_MAX;
}

// ---------------------------------------------------------------------------
// Streams, files and the clipboard

bool ReadDIBFromStream(TDIBSharedImage* Image, TStream* Stream, bool MemoryOnly) {
  TDIBFormat F;
  return ReadDIBFromStream(Stream, F, [Image, MemoryOnly](const TDIBFormat& Format) {
    Image->InitImage(Format, MemoryOnly);
    if (!Image->Bits) throw EOutOfMemory(L"Out of system resources");
    return Image->Bits;
  });
}

void TDIB::ReadData(TStream* Stream) {
  std::unique_ptr<TDIBSharedImage> I(new TDIBSharedImage());
  // The new image is filled before SetImage, so a read that throws leaves the bitmap as it was.
  // The shared empty image only passes through the smart pointer: release gives it up before it
  // could be deleted.
  if (!ReadDIBFromStream(I.get(), Stream, FImage->MemoryOnly)) I.reset(GetEmptyImage());
  SetImage(I.release());
  Changed(this);
}

void TDIB::LoadFromStream(TStream* Stream) {
  uint8_t H[14];
  const int32_t Got = Stream->Read(H, 14);
  // An empty stream leaves the bitmap unchanged. The pixel offset in the file header is ignored:
  // the DIB must follow directly.
  if (Got == 0) return;
  if (Got != 14 || H[0] != 'B' || H[1] != 'M') InvalidDIB();
  ReadData(Stream);
}

void TDIB::WriteData(TStream* Stream) {
  if (GetEmpty()) return;
  if (!FImage->MemoryOnly) GdiFlush();
  Stream->WriteBuffer(FImage->BitmapInfo, FImage->InfoSize);
  Stream->WriteBuffer(FImage->Bits, int32_t(FImage->BitmapInfo->bmiHeader.biSizeImage));
}

void TDIB::SaveToStream(TStream* Stream) {
  if (GetEmpty()) return;
  BITMAPFILEHEADER F{};
  F.bfType = 0x4D42;
  // For 8 bits and 256 colours: 14 + 1064 = 1078 bytes before the pixels.
  F.bfOffBits = DWORD(sizeof(F) + FImage->InfoSize);
  F.bfSize = F.bfOffBits + FImage->BitmapInfo->bmiHeader.biSizeImage;
  Stream->WriteBuffer(&F, sizeof(F));
  WriteData(Stream);
}

void TDIB::LoadFromFile(const String& FileName) {
  const String Ext = UpperCase(ExtractFileExt(FileName));
  if (Ext == L".BMP") {
    TGraphic::LoadFromFile(FileName);
  } else if (Ext == L".PNG") {
    LoadPNGIntoDIB(this, FileName);
  } else if (Ext == L".TGA") {
    LoadTGAIntoDIB(this, FileName);
  } else {
    TPicture P;
    P.LoadFromFile(FileName);
    Assign(P.GetGraphic());
    EnsureMemoryOnly();
  }
}

void TDIB::SaveToFile(const String& FileName) {
  if (UpperCase(ExtractFileExt(FileName)) == L".PNG")
    SaveDIBAsPNG(this, FileName);
  else
    TGraphic::SaveToFile(FileName);
}

TGlobalMemoryStream::TGlobalMemoryStream(HGLOBAL AHandle) : FHandle(AHandle) {
  // The stream reads the handle's memory in place and never frees the handle. With a null or
  // unlockable one it is empty.
  void* P = AHandle ? GlobalLock(AHandle) : nullptr;
  SetPointer(P, P ? int64_t(GlobalSize(AHandle)) : 0);
}

TGlobalMemoryStream::~TGlobalMemoryStream() {
  if (FMemory) GlobalUnlock(FHandle);
}

void TDIB::LoadFromClipboardFormat(UINT, HANDLE Data, HPALETTE) {
  TGlobalMemoryStream S(Data);
  ReadData(&S);
}

void TDIB::SaveToClipboardFormat(UINT& Format, HANDLE& Data, HPALETTE& Palette) {
  Format = CF_DIB;
  Palette = nullptr;
  TMemoryStream S;
  WriteData(&S);
  Data = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, size_t(S.GetSize()));
  if (!Data) throw EOutOfMemory(L"Out of memory");
  std::memcpy(GlobalLock(Data), S.Memory(), size_t(S.GetSize()));
  GlobalUnlock(Data);
}

void LoadPNGIntoDIB(TDIB* B, const String& FileName) {
  const std::vector<uint8_t> Bytes = ReadFileBytes(FileName);
  TPngImage P;
  P.LoadFromMemory(Bytes.data(), Bytes.size());
  const auto& H = P.GetHeader();
  // Only 8-bit RGBA is read here, colour and alpha from separate planes; other layouts go through
  // Assign.
  if (H.BitDepth == 8 && H.ColorType == COLOR_RGBALPHA) {
    B->Reallocate(P.GetWidth(), P.GetHeight(), 32);
    B->Unique(B->GetImage()->MemoryOnly);
    TDIBSharedImage* I = B->GetImage();
    if (!I->MemoryOnly) GdiFlush();
    for (int y = 0; y < P.GetHeight(); ++y) {
      uint8_t* Row = I->Bits + y * I->Stride;
      // The first copy writes three colour bytes per pixel and leaves the fourth, the second puts
      // alpha at byte 3. Premultiplying has to wait until both are in.
      ippiCopy_8u_C3AC4R(P.GetScanline(y), P.GetWidth() * 3, Row, int(I->Stride), {P.GetWidth(), 1});
      ippiCopy_8u_C1C4R(P.GetAlphaScanline(y), P.GetWidth(), Row + 3, int(I->Stride), {P.GetWidth(), 1});
    }
    if (B->PremultiplyAlpha)
      PremultiplyRect(*B, {-B->OriginX, -B->OriginY, P.GetWidth() - B->OriginX, P.GetHeight() - B->OriginY});
  } else {
    B->Assign(&P);
  }
  uint32_t X, Y;
  uint8_t Unit;
  P.GetPixelInformation(X, Y, Unit);
  // Unit 1 is pixels per metre: 5669 / 39.37 gives 144. Anything unknown or lower than 96 counts
  // as 96.
  const double PPI = Unit == 1 ? std::round(X / 39.37007874015748) : 0;
  B->PixelsPerInch = int32_t(std::max(96.0, PPI));
  B->EnsureMemoryOnly();
  B->SetModified(true);
}

void SaveDIBAsPNG(TDIB* B, const String& FileName) {
  // A 24-bit DIB section: what the PNG gets needs no screen to be made.
  TBitmap Bitmap;
  Bitmap.SetPixelFormat(pf24bit);
  Bitmap.SetSize(B->GetWidth(), B->GetHeight());
  Bitmap.GetCanvas()->Draw(0, 0, B);
  TPngImage P;
  P.Assign(&Bitmap);
  // 144 pixels per inch become 5669 per metre, which LoadPNGIntoDIB rounds back to 144.
  const uint32_t PPM = uint32_t(std::lround(std::max(96, int(B->PixelsPerInch)) * 39.37007874015748));
  P.SetPixelInformation(PPM, PPM, 1);
  P.SaveToFile(FileName);
}

void LoadTGAIntoDIB(TDIB* B, const String& FileName) {
  B->Clear();
  const std::vector<uint8_t> Bytes = ReadFileBytes(FileName);
  TDIBFormat F;
  std::unique_ptr<TDIBSharedImage> I(new TDIBSharedImage());
  ReadTGA(Bytes.data(), Bytes.size(), F, [&I](const TDIBFormat& Format) {
    I->InitImage(Format, true);
    return I->Bits;
  });
  B->SetImage(I.release());
  B->SetModified(true);
}

// ---------------------------------------------------------------------------
// Image strips

void TDIBmp::Assign(const TPersistent* Source) {
  if (auto* S = dynamic_cast<const TDIBmp*>(Source)) {
    SetILCount(S->FILCount);
    FDrawMode = S->FDrawMode;
  }
  TDIB::Assign(Source);
}

void TDIBmp::SetILCount(int32_t N) {
  FILCount = N;
  Changed(this);
}

namespace {

void AlphaBlendTo(TDIB* Src, HDC DC, int32_t X, int32_t Y, const TRect& R) {
  HDC S = Src->GetCanvas()->GetHandle();
  // AC_SRC_ALPHA expects colours already multiplied by alpha. AlphaBlend reads from a device
  // context, which is why the source is reached through its canvas.
  BLENDFUNCTION F{AC_SRC_OVER, 0, 255, AC_SRC_ALPHA};
  GdiFlush();
  AlphaBlend(DC, X, Y, R.Width(), R.Height(), S, R.Left + Src->OriginX, R.Top + Src->OriginY, R.Width(),
             R.Height(), F);
}

bool AlphaStrip(TDIB* Src) {
  auto* M = dynamic_cast<TDIBmp*>(Src);
  return M && M->GetDrawMode() == dmAlphaBlend && Src->GetBitCount() == 32;
}

}  // namespace

void DrawDIBmpToSurface(TDIB* Src, TDIB* Dst, int32_t X, int32_t Y, TRect SrcRect) {
  if (!AlphaStrip(Src)) {
    DrawDIBToSurface(*Src, *Dst, X, Y, SrcRect);
    return;
  }
  if (Src->GetEmpty() || Dst->GetEmpty() || !ClipBlit(*Dst, X, Y, SrcRect, Src)) return;
  // 32-bit targets are blended in memory; others need GDI, whose coordinates count from the
  // bitmap's corner, so the origin is added.
  if (Dst->GetBitCount() == 32) {
    BlendDIB(*Src, *Dst, X, Y, SrcRect, 256);
    return;
  }
  HDC D = Dst->GetCanvas()->GetHandle();
  AlphaBlendTo(Src, D, X + Dst->OriginX, Y + Dst->OriginY, SrcRect);
}

void DrawDIBmpToDC(TDIB* Src, HDC DC, int32_t X, int32_t Y, const TRect& R) {
  // R.Right and R.Bottom hold width and height here: {10, 20, 30, 40} becomes {10, 20, 40, 60}.
  const TRect S{R.Left, R.Top, R.Left + R.Right, R.Top + R.Bottom};
  if (AlphaStrip(Src))
    AlphaBlendTo(Src, DC, X, Y, S);
  else
    BlitDIBToDC(Src, DC, X, Y, S);
}

// ---------------------------------------------------------------------------
// Start and stop

void BindRendererFactory() {
  VectorRendererFactory = nullptr;
  if (uintptr_t Lib = DspIppHandle())
    VectorRendererFactory = reinterpret_cast<TRendererFactory>(
        reinterpret_cast<void*>(GetProcAddress(reinterpret_cast<HMODULE>(Lib), "AggCreateInstance")));
  // Without the DSP library's renderer the built-in class draws.
  if (!VectorRendererFactory) VectorRendererFactory = &CreateBuiltinRenderer;
}

// Calls nest: only the first does the work, and as many DIBmpStop calls are needed to undo it. The
// coverage curves and vector constants must exist before anything is drawn with them.
void DIBmpStart() {
  if (StartCount++ > 0) return;
  GetEmptyImage();
  PaletteManager();
  if (!Pool) Pool = new std::vector<TDIB*>();
  BuildCoverageCurves();
  DIBVectorStart();
  BindRendererFactory();
  TPicture::RegisterFileFormat(L"dib", L"Device Independent Bitmap", &PictureKey,
                               [] { return static_cast<TGraphic*>(new TDIBmp()); });
  TPicture::RegisterClipboardFormat(CF_DIB, &PictureKey, [] { return static_cast<TGraphic*>(new TDIBmp()); });
}

void DIBmpStop() {
  if (StartCount == 0 || --StartCount > 0) return;
  TPicture::UnregisterGraphicClass(&PictureKey);
  // Pooled bitmaps go before the palette manager because their images hand palettes back to it;
  // asked later, PaletteManager would create a new one.
  if (Pool) {
    for (TDIB* B : *Pool) delete B;
    delete Pool;
    Pool = nullptr;
  }
  VectorRendererFactory = nullptr;
  // Bitmaps still alive keep their own reference to the empty image.
  if (EmptyImage) {
    EmptyImage->Release();
    EmptyImage = nullptr;
  }
  delete Manager;
  Manager = nullptr;
}

// ---------------------------------------------------------------------------
// Composition and scaling of whole bitmaps

namespace {

TRect SurfaceBounds(const TDIB& B) { return {-B.OriginX, -B.OriginY, B.Width - B.OriginX, B.Height - B.OriginY}; }

// SrcRect of Src to (X, Y) of DC by AlphaBlend; rectangles origin-relative to Src.
void GdiAlphaBlend(TDIB* Src, HDC DC, int32_t X, int32_t Y, const TRect& R, int32_t Alpha, bool PerPixel) {
  if (R.Width() < 1 || R.Height() < 1) return;
  HDC S = Src->GetCanvas()->GetHandle();
  // The constant alpha is one byte, so 256 must become 255; cut to a byte it would be 0 and draw
  // nothing.
  BLENDFUNCTION F{AC_SRC_OVER, 0, BYTE(std::min(Alpha, 255)), BYTE(PerPixel ? AC_SRC_ALPHA : 0)};
  GdiFlush();
  AlphaBlend(DC, X, Y, R.Width(), R.Height(), S, R.Left + Src->OriginX, R.Top + Src->OriginY, R.Width(),
             R.Height(), F);
  GdiFlush();
}

}  // namespace

void AlphaBlendDIB(TDIB* Src, TDIB* Dst, int32_t X, int32_t Y, TRect SrcRect, int32_t Alpha) {
  if (!Src || !Dst || Alpha <= 0 || Src->GetEmpty() || Dst->GetEmpty()) return;
  // Equal depths are blended in memory, which needs an unshared target; different depths leave the
  // conversion to GDI.
  if (Src->GetBitCount() == Dst->GetBitCount()) {
    Dst->MakeUnique();
    AlphaBlendDIB(static_cast<const TDIBSurface&>(*Src), static_cast<TDIBSurface&>(*Dst), X, Y, SrcRect, Alpha);
    return;
  }
  if (!ClipBlit(*Dst, X, Y, SrcRect, Src)) return;
  const int32_t DX = X + Dst->OriginX, DY = Y + Dst->OriginY;
  GdiAlphaBlend(Src, Dst->GetCanvas()->GetHandle(), DX, DY, SrcRect, Alpha, Src->GetBitCount() == 32);
}

void AlphaBlendDIBToDC(TDIB* Src, HDC DC, int32_t X, int32_t Y, const TRect& SrcRect, int32_t Alpha) {
  if (!Src || Alpha == 0 || Src->GetEmpty()) return;
  // A negative Alpha means one opacity for all pixels: −128 gives 128 and ignores the alpha
  // channel. Widening first keeps the absolute value of the lowest int32_t in range.
  const int32_t A = int32_t(std::min<int64_t>(std::llabs(int64_t(Alpha)), 255));
  GdiAlphaBlend(Src, DC, X, Y, SrcRect, A, Src->GetBitCount() == 32 && Alpha > 0);
}

void ScaleDIB(TDIB* B, double SX, double SY, uint32_t Flags) {
  if (!B || B->GetEmpty()) return;
  // Written as a negated test so that NaN factors are refused too.
  if (!(SX > 0 && SY > 0 && std::isfinite(SX) && std::isfinite(SY))) return;
  const bool Nearest = Flags & sfNearest;
  auto* Strip = dynamic_cast<TDIBmp*>(B);
  const int32_t W = B->GetWidth(), H = B->GetHeight();
  const int32_t Count = Strip ? std::max(1, Strip->GetImageCount()) : 1;
  // Each image of a strip is rounded, not the total, so all stay equally wide: three images of 10
  // at 1.25 give 12 each and 36 in all.
  const double ImageW = std::nearbyint(double(Strip ? Strip->GetImageWidth() : W) * SX);
  const double NewW = Strip ? ImageW * Count : std::nearbyint(double(W) * SX), NewH = std::nearbyint(double(H) * SY);
  // A size of 0 or one past the bitmap's limits leaves the bitmap as it is.
  if (NewW < 1 || NewH < 1 || NewW > INT_MAX || NewH > INT_MAX || DIBImageSize(int64_t(NewW), int64_t(NewH), 32) < 0)
    return;
  // The resampling reads whole pixels of 1, 3 or 4 bytes.
  const int32_t Bits = B->GetBitCount();
  if (Nearest ? Bits != 8 && Bits != 24 && Bits != 32 : Bits < 24) B->SetBitCount(24);
  // Enlarging in both directions uses Lanczos, shrinking in either one uses supersampling unless
  // sfLanczos is set; sfNearest overrides both.
  uint32_t Interp = Nearest ? IPPI_INTER_NN : (std::min(SX, SY) >= 1.0 || (Flags & sfLanczos)) ? IPPI_INTER_LANCZOS
                                                                                                 : IPPI_INTER_SUPER;
  Interp |= Flags & (rfConstBorder | rfReplicateBorder);
  std::unique_ptr<TDIB> Copy(new TDIB(B, true));
  const int32_t CopyILCount = Strip ? Count : 1;
  B->Reallocate(int32_t(NewW), int32_t(NewH), Copy->GetBitCount());
  // A negative count stores the width of one image, which has to follow the new size.
  if (Strip && Strip->GetILCount() < 0) Strip->SetILCount(-int32_t(ImageW));
  if (!(Flags & sfKeepFactors)) {
    // Factors are taken again from the rounded size: 101 columns at 1.5 become 152, so the factor
    // is 152 / 101, about 1.505, and matches the new width exactly.
    SX = NewW / double(Copy->GetWidth());
    SY = NewH / double(Copy->GetHeight());
  }
  if (CopyILCount <= 1 || Nearest) {
    ResizeDIBRect(*Copy, *B, SurfaceBounds(*Copy), SurfaceBounds(*B), SX, SY, 0, 0, Interp);
  } else {
    // Each image is resized between its own rectangles instead of across the strip; nearest
    // sampling mixes no pixels and takes the strip whole.
    const int32_t BILCount = Strip->GetILCount() < 0 ? Strip->GetILCount() : Count;
    for (int32_t i = 0; i < Count; ++i) {
      TRect From = StripImageRect(Copy->GetWidth(), Copy->GetHeight(), CopyILCount, i);
      TRect To = StripImageRect(B->GetWidth(), B->GetHeight(), BILCount, i);
      OffsetRectBy(From, -Copy->OriginX, -Copy->OriginY);
      OffsetRectBy(To, -B->OriginX, -B->OriginY);
      ResizeDIBRect(*Copy, *B, From, To, SX, SY, 0, 0, Interp | IPPI_SUBPIXEL_EDGE);
    }
  }
  B->SetModified(true);
}

void TDIB::SetPixelsPerInch(int32_t PPI, uint32_t Flags) {
  if (PPI == PixelsPerInch) return;
  // Values below 96 count as 96, so a new bitmap's 0 raised to 96 scales by 1, while 96 to 144
  // scales by 1.5.
  const int32_t New = std::max(PPI, 96), Old = std::max(PixelsPerInch, 96);
  PixelsPerInch = New;
  ScaleDIBUniform(this, double(New) / double(Old), Flags);
}
