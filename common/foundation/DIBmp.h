// The DIB bitmap that every owner-drawn control paints into: TDIB, a graphic of
// the class library over a reference-counted shared image, and at the same time a
// drawing surface (DIBSurface.h: origin, clip, blend mode, pixel routines,
// renderer). Bitmaps share one image until one of them writes (copy on write).
// Pixels live in a GDI DIB section selected into a memory DC (for GDI drawing,
// canvases and BitBlt) or in plain memory (memory-only: enough for the drawing
// code). Drawing bitmaps are 32 bits (B, G, R, A in memory, rows top-down); loaded
// files may also be 1, 4, 8, 16 or 24 bits.
//
// Also here: the palette manager, blits to device contexts, margins and trimming,
// the scratch-surface pool, bitmap streams, files (BMP, PNG, TGA and whatever
// TPicture loads) and the clipboard, and the image strip TDIBmp.
#pragma once
#include <windows.h>

#include "DIBBlits.h"
#include "DIBCompose.h"
#include "DIBReaders.h"
#include "DIBVector.h"
#include "VectorRaster.h"
#include "Graphics.h"

class TDIBSharedImage : public TSharedImage {
public:
  ~TDIBSharedImage() override;

  int32_t BitCount = 0;
  BITMAPINFO* BitmapInfo = nullptr;  // header, masks for 16 bits, ColorCount colours
  int32_t InfoSize = 0;
  uint32_t Colors[256] = {};
  int32_t ColorTableOffset = 40;
  HDC DC = nullptr;
  HBITMAP Bitmap = nullptr;
  HGDIOBJ OldBitmap = nullptr;
  HPALETTE Palette = nullptr;
  int32_t ColorCount = 0;
  uint8_t* Bits = nullptr;  // row 0 is the top row; raw RLE data while Compressed
  TBitMasks BitMasks = MakeBitMasks(8, 8, 8);
  int32_t ImageSize = 0;
  intptr_t Stride = 0;
  int32_t Width = 0, Height = 0;
  bool PaletteDirty = false, Compressed = false, MemoryOnly = false;

  // Sets the image up for the format (size, bits, masks, colours, Compressed with
  // its RawSize). A DIB section unless memory-only or compressed; a failed
  // CreateDIBSection leaves Bits nil. "DIB is invalid" for a format past the size rules.
  void InitImage(const TDIBFormat& Format, bool AMemoryOnly);
  void FreePixels();
  // The palette for the colours (none without a colour table), from the manager.
  HPALETTE GetPalette();
  void SetColors(const uint32_t* Table);
  TDIBFormat Format() const;

private:
  void FreeInfo();
};

// Palettes shared between images with equal colours.
class TPaletteManager {
public:
  ~TPaletteManager();
  HPALETTE GetPalette(const uint32_t* Colors, int Count);
  void ReleasePalette(HPALETTE& Handle);
  int ItemCount() const { return int(FItems.size()); }

private:
  struct TPaletteItem {
    int32_t Checksum, RefCount;
    uint32_t Colors[256];
    int32_t Count;
    HPALETTE Palette;
  };
  std::vector<TPaletteItem> FItems;
};
TPaletteManager& PaletteManager();

class TDIB : public TGraphic, public TDIBSurface {
public:
  TDIB();
  // CreateSize: a new image of max(1, W) × max(1, H).
  TDIB(int32_t AWidth, int32_t AHeight, int32_t ABitCount, bool AMemoryOnly);
  // CreateCopy: Source's size and format; with Copy its pixels drawn at 0, 0.
  TDIB(const TDIB* Source, bool Copy);
  ~TDIB() override;

  TDIBSharedImage* GetImage() const { return FImage; }
  void SetImage(TDIBSharedImage* NewImage);
  // A new image of that size and bit count (same masks when the count stays, same
  // colours and MemoryOnly); the pixels are not kept. Width or Height below 1 empties.
  void Reallocate(int32_t AWidth, int32_t AHeight, int32_t ABitCount);
  void SetBitCount(int32_t N);
  int32_t GetBitCount() const { return FImage->BitCount; }
  // Shares the empty image.
  void Clear();
  // Copy on write: a private, decompressed image, memory-only when both the
  // current image and the request are. Writers call it first.
  void Unique(bool AMemoryOnly);
  void MakeUnique() { Unique(FImage->MemoryOnly); }
  void EnsureDIBSection();
  void EnsureMemoryOnly();

  // TGraphic
  void Assign(const TPersistent* Source) override;
  void Draw(TCanvas* ACanvas, const TRect& Rect) override;
  bool GetEmpty() const override { return FImage->ImageSize == 0; }
  int GetWidth() const override { return FImage->Width; }
  int GetHeight() const override { return FImage->Height; }
  void SetWidth(int Value) override;
  void SetHeight(int Value) override;
  HPALETTE GetPalette() override { return FImage->GetPalette(); }
  void SetPalette(HPALETTE Value) override;
  void ReadData(TStream* Stream) override;
  void WriteData(TStream* Stream) override;
  void LoadFromStream(TStream* Stream) override;
  void SaveToStream(TStream* Stream) override;
  void LoadFromFile(const String& FileName) override;
  void SaveToFile(const String& FileName) override;
  void LoadFromClipboardFormat(UINT Format, HANDLE Data, HPALETTE Palette) override;
  void SaveToClipboardFormat(UINT& Format, HANDLE& Data, HPALETTE& Palette) override;

  TRect GetBounds() const { return {0, 0, GetWidth(), GetHeight()}; }
  // The memory DC (0 when memory-only).
  HDC GetDC() const { return FImage->DC; }
  // A canvas on the DC (the image becomes a DIB section); drawing on it makes the
  // image the bitmap's own first.
  TCanvas* GetCanvas();
  // The origin pixel, after GdiFlush.
  uint8_t* GetBits();
  uint8_t* GetScanLine(int32_t Y);
  // Raw pixels, origin-relative, through the pixel routines (no clip).
  uint32_t GetPixel(int32_t X, int32_t Y);
  void SetPixel(int32_t X, int32_t Y, uint32_t Value);
  TColor GetPixelColor(int32_t X, int32_t Y);
  IVectorRenderer* GetRenderer() { return GetSurfaceRenderer(*this, this); }
  // Stores max(PPI, 96) and rescales by it over the old max(PixelsPerInch, 96)
  // (ScaleDIBUniform with Flags; the controls that follow the display pass 1,
  // nearest neighbour). Nothing when PPI is the stored value.
  void SetPixelsPerInch(int32_t PPI, uint32_t Flags);

protected:
  void Changed(TObject* Sender) override;
  // Binds the drawing state to the image.
  void RefreshFromImage();
  void AssignBitmap(TGraphic* Source);
  void ConvertBitCount(int32_t N);

  TDIBSharedImage* FImage = nullptr;
  TCanvas* FCanvas = nullptr;

  friend TDIB* BeginSurface(int32_t W, int32_t H, bool MemoryOnly);
  friend void EndSurface(TDIB* B);
};

// Copies SrcRect of Src to the device context at X, Y (DC coordinates, no clip).
void BlitDIBToDC(TDIB* Src, HDC DC, int32_t X, int32_t Y, const TRect& SrcRect);
// Grows the bitmap by Margins (negative ones crop) and fills the new bands.
void ExpandByMargins(TDIB* B, const TRect& Margins, int FillMode, uint32_t Color);
// 32 bits: cuts the fully transparent (all-zero) rows and columns from the edges,
// adding the left and top amounts to TrimX and TrimY. All zero leaves it empty.
void Trim(TDIB* B);
inline void TrimTransparentEdges(TDIB* B) { Trim(B); }

// A 32-bit scratch surface of at least max(1, W) × max(1, H) from the pool, its
// clip (0, 0, w, h); origin, blend mode and contents as the last user left them.
TDIB* BeginSurface(int32_t W, int32_t H, bool MemoryOnly);
void EndSurface(TDIB* B);

// Reads a DIB (info block and bits) into Image. False when the stream gave nothing.
bool ReadDIBFromStream(TDIBSharedImage* Image, TStream* Stream, bool MemoryOnly);
// PNG: 8-bit RGBA files become 32-bit bitmaps (premultiplied when the bitmap's
// PremultiplyAlpha is set), others are drawn into 24 bits; PixelsPerInch from pHYs.
void LoadPNGIntoDIB(TDIB* B, const String& FileName);
void SaveDIBAsPNG(TDIB* B, const String& FileName);
void LoadTGAIntoDIB(TDIB* B, const String& FileName);

// A read view of a global memory handle: GlobalSize bytes, unlocked at the end.
class TGlobalMemoryStream : public TCustomMemoryStream {
public:
  explicit TGlobalMemoryStream(HGLOBAL AHandle);
  ~TGlobalMemoryStream() override;
  int32_t Write(const void*, int32_t) override { throw EWriteError(L"Stream write error"); }

private:
  HGLOBAL FHandle;
};

// ---------------------------------------------------------------------------
// Image strips

enum TDIBmpDrawMode : uint8_t { dmNormal, dmTransparent, dmBlend, dmAlphaBlend };

// Images of equal width side by side in one bitmap, with the draw mode the strip
// is drawn by. Also the class for ".dib" files and CF_DIB.
class TDIBmp : public TDIB {
public:
  using TDIB::TDIB;
  void Assign(const TPersistent* Source) override;
  int32_t GetILCount() const { return FILCount; }
  // ≥ 1 the number of images; ≤ 0 the negated width of one image.
  void SetILCount(int32_t N);
  TDIBmpDrawMode GetDrawMode() const { return FDrawMode; }
  void SetDrawMode(TDIBmpDrawMode M) { FDrawMode = M; }
  int32_t GetImageWidth() const { return StripImageWidth(GetWidth(), FILCount); }
  int32_t GetImageCount() const { return StripImageCount(GetWidth(), FILCount); }
  TRect GetImageRect(int32_t I) const { return StripImageRect(GetWidth(), GetHeight(), FILCount, I); }

private:
  int32_t FILCount = 1;
  TDIBmpDrawMode FDrawMode = dmNormal;
};

// A strip with dmAlphaBlend and 32 bits is blended by its own alpha (premultiplied
// "over" onto 32 bits, GDI AlphaBlend onto others); anything else is copied.
void DrawDIBmpToSurface(TDIB* Src, TDIB* Dst, int32_t X, int32_t Y, TRect SrcRect);
// R as left, top, width, height.
void DrawDIBmpToDC(TDIB* Src, HDC DC, int32_t X, int32_t Y, const TRect& R);

// ---------------------------------------------------------------------------
// Composition and scaling of whole bitmaps (the surface forms: DIBCompose.h)

// Equal formats as AlphaBlendDIB of the surfaces; other pairs through GDI
// AlphaBlend on the two bitmaps' canvases (both become DIB sections) with constant
// alpha min(Alpha, 255) and the source's own alpha exactly when it has 32 bits.
// Clipped as a blit; 0 or less draws nothing.
void AlphaBlendDIB(TDIB* Src, TDIB* Dst, int32_t X, int32_t Y, TRect SrcRect, int32_t Alpha);
// GDI AlphaBlend of SrcRect to the device context at X, Y (no clip): constant alpha
// min(|Alpha|, 255), the bitmap's per-pixel alpha only when it has 32 bits and
// Alpha > 0, so a negative alpha draws the colours without their alpha. 0 nothing.
void AlphaBlendDIBToDC(TDIB* Src, HDC DC, int32_t X, int32_t Y, const TRect& SrcRect, int32_t Alpha);

// Flags of ScaleDIB; rfConstBorder and rfReplicateBorder (DIBCompose.h) pass on.
enum : uint32_t {
  sfNearest = 1,      // nearest neighbour (else Lanczos when both factors ≥ 1, else super-sampling)
  sfLanczos = 2,      // Lanczos also when shrinking
  sfKeepFactors = 4,  // resample by the factors asked, not by the rounded sizes' ratio
};
// Resamples the bitmap in place to Round(width·SX) × Round(height·SY). A TDIBmp
// strip of several images is resampled image by image (sub-pixel edges, no image
// reading its neighbour) to images of Round(image width·SX); with sfNearest as one
// image. Formats below 24 bits become 24 bits first (8 bits stay with sfNearest).
// A size that rounds to 0, is beyond the bitmap limits, or a factor ≤ 0 or not
// finite leaves the bitmap unchanged.
void ScaleDIB(TDIB* B, double SX, double SY, uint32_t Flags);
inline void ScaleDIBUniform(TDIB* B, double Factor, uint32_t Flags) { ScaleDIB(B, Factor, Factor, Flags); }

// The unit's start and stop, one step of FoundationStart: the empty image, the
// palette manager, the scratch pool, the coverage curves, the renderer factory from the DSP library,
// TDIBmp registered with TPicture (CF_DIB and ".dib"). Counted: only the first
// start and the last stop act.
void DIBmpStart();
// VectorRendererFactory := the DSP library's "AggCreateInstance", or the built-in
// class (VectorRaster.h) when the library or the export is missing.
void BindRendererFactory();
void DIBmpStop();
