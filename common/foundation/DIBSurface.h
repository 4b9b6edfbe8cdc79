// The drawing surface: the state that every DIB bitmap carries and that all pixel,
// blit, text and vector code draws through, without the Windows API.
//
// Coordinates are origin-relative: pixel (x, y) of the drawing code lives at
// Pixels + y × Stride + x × BytesPerPixel, Pixels being the bitmap pixel at
// (OriginX, OriginY). Rows are top-down. 32-bit pixels are B, G, R, A in memory,
// so a colour is the raw value 0xAARRGGBB (24-bit pixels read as 0x00RRGGBB).
// Weights and alphas of the drawing code run from 0 to 256 (256 = full colour).
//
// The pixel routines do not clip: callers clip against Clip first (ClipRect,
// ClipBlit). The clip and origin functions take Flags; bit 0 also tells the
// surface's vector renderer (SetClip with bitmap coordinates, or its transform
// reset and moved to the origin). Nothing here is locked: a surface belongs to the
// user-interface thread.
//
// TDIB (DIBmp.h) is a TDIBSurface; the functions below take either.
#pragma once
#include <cstdint>

#include "DIBFormat.h"
#include "Types.h"
#include "VectorRenderer.h"

struct TDIBSurface;

using TReadPixelProc = uint32_t (*)(const TDIBSurface& S, int32_t X, int32_t Y);
using TPutPixelProc = void (*)(TDIBSurface& S, int32_t X, int32_t Y, uint32_t Color);
using TBlendPixelProc = void (*)(TDIBSurface& S, int32_t X, int32_t Y, uint32_t Color, int32_t Weight);

enum TSurfaceBlendMode : uint8_t { sbmNormal = 0, sbmAdd = 1, sbmSubtract = 2, sbmChannel = 3 };

struct TDIBSurface {
  uint8_t* Pixels = nullptr;  // the pixel at the origin; nil for an empty bitmap
  IVectorRenderer* Renderer = nullptr;
  int32_t OriginX = 0, OriginY = 0;
  int32_t BitCount = 0, BytesPerPixel = 0;
  intptr_t Stride = 0;
  int32_t Width = 0, Height = 0;
  const TBitMasks* MasksRef = nullptr;  // the image's masks; Masks is a copy
  TBitMasks Masks{};
  int32_t PixelsPerInch = 96;
  // 0 normal, 1 add, 2 subtract, 3 single channel; any other value acts as 0 in
  // the pixel routines (and draws nothing in the fills).
  uint8_t BlendMode = 0;
  int32_t Channel = 0;  // byte index in a pixel for mode 3: 0 blue, 1 green, 2 red, 3 alpha
  uint8_t PremultiplyAlpha = 1;
  uint8_t DitherX = 0, DitherY = 0;  // origin of the 4 × 4 ordered dither
  TRect Clip{};                      // origin-relative; Left = MaxInt marks a free pooled surface
  uint8_t* Bits = nullptr;           // the bitmap's pixel (0, 0)
  const uint32_t* Colors = nullptr;  // 256 RGBQUAD entries of the image
  int32_t TrimX = 0, TrimY = 0;      // columns and rows cut from the left and top by Trim
  int32_t NoiseDither = 0;           // read by the vector drawing kernels
  void* Owner = nullptr;              // the bitmap object holding this surface, for the renderer's factory
  TReadPixelProc ReadPixel = nullptr;
  TPutPixelProc PutPixel = nullptr;
  TBlendPixelProc BlendPixel = nullptr;

  uint8_t* PixelAddress(int32_t X, int32_t Y) const { return Pixels + Y * Stride + X * BytesPerPixel; }
  bool Empty() const { return Pixels == nullptr || Width <= 0 || Height <= 0; }
};

// Binds the surface to a pixel buffer: Bits (pixel 0, 0; nil for none), size,
// stride, format. Keeps the origin, re-attaches the renderer, picks the pixel
// routines and resets the clip to the whole bitmap (telling the renderer). The
// bitmap class calls it whenever its image changes.
void SurfaceBind(TDIBSurface& S, uint8_t* Bits, int32_t Width, int32_t Height, intptr_t Stride, int32_t BitCount,
                 const TBitMasks* Masks, const uint32_t* Colors);
// Recomputes Pixels from Bits and the origin.
void SurfaceUpdatePixels(TDIBSurface& S);

// Stores Mode and picks ReadPixel, PutPixel and BlendPixel for it and the format
// (routines of 24-bit surfaces touch three bytes, of 32-bit ones four, of smaller
// formats their own pixel's bytes only):
//   mode 0: Put stores Color; Blend d += ((c − d) × w) >> 8 per byte (alpha too on 32 bits)
//   mode 1: Put d = min(255, d + c); Blend d = min(255, d + (c × w) >> 8)
//   mode 2: Put d = max(0, d − c); Blend d = max(0, d − (c × w) >> 8)
//   mode 3: only byte Channel: Put stores the colour's byte; Blend as mode 0 on it
void SurfaceSetBlendMode(TDIBSurface& S, uint8_t Mode);

void SurfaceSetClip(TDIBSurface& S, const TRect& R, uint32_t Flags);
TRect SurfaceGetClip(const TDIBSurface& S);
// The whole bitmap, told to the renderer.
void ResetClip(TDIBSurface& S);
// Clip := A ∩ B; true when not empty.
bool SurfaceSetClipIntersection(TDIBSurface& S, const TRect& A, const TRect& B, uint32_t Flags);
bool SurfaceIntersectClip(TDIBSurface& S, const TRect& R, uint32_t Flags);
bool SurfaceClipEmpty(const TDIBSurface& S);
// R := R ∩ Clip; true when not empty.
bool ClipRect(const TDIBSurface& S, TRect& R);
bool SurfaceRectVisible(const TDIBSurface& S, const TRect& R);
bool RectCoversClip(const TDIBSurface& S, const TRect& R);
// Clips a copy of SrcRect (in Src's coordinates, nil Src skips that step) to X, Y
// of Dest: first SrcRect against the source's own bitmap, then the destination
// point and size against Dest's clip. True when something is left.
bool ClipBlit(const TDIBSurface& Dest, int32_t& X, int32_t& Y, TRect& SrcRect, const TDIBSurface* Src = nullptr);

// Origin += (Dx, Dy); the clip moves the other way, so it stays on the same pixels.
void SurfaceMoveOrigin(TDIBSurface& S, int32_t Dx, int32_t Dy, uint32_t Flags);
// The renderer's transform reset and moved to the origin.
void SyncRendererOrigin(TDIBSurface& S);
void SurfaceSetDitherOrigin(TDIBSurface& S, int32_t X, int32_t Y);
void SurfaceResetDitherOrigin(TDIBSurface& S);

// The surface's renderer, made on first call through VectorRendererFactory (the
// built-in class when there is none or it gives nil), attached, given the clip and
// the origin. Never nil.
IVectorRenderer* GetSurfaceRenderer(TDIBSurface& S, void* Bitmap);
// Releases the renderer, if any.
void DropRenderer(TDIBSurface& S);
// Pixels per inch of the display the renderers draw for; above 144 they get a scale
// hint of 192 / (2/3 × it). Set by the display metrics.
extern int32_t RendererDisplayPPI;

// PutPixel when (X, Y) lies in the clip.
void SurfacePutPixel(TDIBSurface& S, int32_t X, int32_t Y, uint32_t Color);

// Image strips: ILCount ≥ 1 is the number of images side by side, ≤ 0 the
// negated width of one image.
int32_t StripImageWidth(int32_t Width, int32_t ILCount);
int32_t StripImageCount(int32_t Width, int32_t ILCount);
// Image I's rectangle; I ≤ 0 is taken as a pixel offset (−I).
TRect StripImageRect(int32_t Width, int32_t Height, int32_t ILCount, int32_t I);
