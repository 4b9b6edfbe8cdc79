/*
 * Keeps a drawing surface's pixel base, clip rectangle, blend mode and vector renderer in step
 * with one another. SurfaceBind describes the bitmap, then derives the pixel base, the pixel
 * routines for that depth and mode, and a clip over the whole bitmap. Clip and pixel coordinates
 * are relative to the origin, while the renderer gets its clip in bitmap coordinates. The pixel
 * routines do no clipping, so drawing code first cuts its area with ClipRect, ClipBlit or
 * SurfacePutPixel.
 */
#include "DIBSurface.h"

#include <algorithm>
#include <climits>
#include <cstring>

#include "VectorRaster.h"

TRendererFactory VectorRendererFactory = nullptr;
int32_t RendererDisplayPPI = 96;

namespace {

inline uint8_t Clamp255(int V) { return uint8_t(V < 0 ? 0 : V > 255 ? 255 : V); }

template <int N>
uint32_t ReadN(const TDIBSurface& S, int32_t X, int32_t Y) {
  const uint8_t* P = S.PixelAddress(X, Y);
  uint32_t V = 0;
  // With N below 4 the upper bytes stay 0, so a 24-bit pixel reads with alpha 0; memcpy also copes
  // with pixels not aligned for a 32-bit load.
  std::memcpy(&V, P, N);
  return V;
}

template <int N>
void PutNormal(TDIBSurface& S, int32_t X, int32_t Y, uint32_t C) {
  std::memcpy(S.PixelAddress(X, Y), &C, N);
}

template <int N>
void PutAdd(TDIBSurface& S, int32_t X, int32_t Y, uint32_t C) {
  uint8_t* P = S.PixelAddress(X, Y);
  for (int i = 0; i < N; ++i) P[i] = Clamp255(P[i] + int((C >> (8 * i)) & 0xFF));
}

template <int N>
void PutSub(TDIBSurface& S, int32_t X, int32_t Y, uint32_t C) {
  uint8_t* P = S.PixelAddress(X, Y);
  for (int i = 0; i < N; ++i) P[i] = Clamp255(P[i] - int((C >> (8 * i)) & 0xFF));
}

// The bytes a pixel of the surface has: the routines of 8- and 16-bit (and sub-byte)
// surfaces stay inside their own pixel.
int PixelBytes(const TDIBSurface& S) { return S.BytesPerPixel > 0 ? S.BytesPerPixel : 1; }

void PutChannel(TDIBSurface& S, int32_t X, int32_t Y, uint32_t C) {
  if (S.Channel >= 0 && S.Channel < PixelBytes(S)) S.PixelAddress(X, Y)[S.Channel] = uint8_t(C >> (8 * S.Channel));
}

template <int N>
void BlendNormal(TDIBSurface& S, int32_t X, int32_t Y, uint32_t C, int32_t W) {
  uint8_t* P = S.PixelAddress(X, Y);
  for (int i = 0; i < N; ++i) {
    int d = P[i], c = (C >> (8 * i)) & 0xFF;
    // W = 256 gives c exactly; d = 100, c = 200, W = 128 gives 150. The shift rounds down, so a
    // darkening blend moves at least one step even at W = 1.
    P[i] = Clamp255(d + (((c - d) * W) >> 8));
  }
}

template <int N>
void BlendAdd(TDIBSurface& S, int32_t X, int32_t Y, uint32_t C, int32_t W) {
  uint8_t* P = S.PixelAddress(X, Y);
  for (int i = 0; i < N; ++i) P[i] = Clamp255(P[i] + ((int((C >> (8 * i)) & 0xFF) * W) >> 8));
}

template <int N>
void BlendSub(TDIBSurface& S, int32_t X, int32_t Y, uint32_t C, int32_t W) {
  uint8_t* P = S.PixelAddress(X, Y);
  for (int i = 0; i < N; ++i) P[i] = Clamp255(P[i] - ((int((C >> (8 * i)) & 0xFF) * W) >> 8));
}

void BlendChannel(TDIBSurface& S, int32_t X, int32_t Y, uint32_t C, int32_t W) {
  if (S.Channel < 0 || S.Channel >= PixelBytes(S)) return;
  uint8_t* P = S.PixelAddress(X, Y) + S.Channel;
  // For W in 0..256 the result lies between b and c. Larger weights wrap here instead of
  // saturating: b = 0, c = 255, W = 512 gives 510, stored as 254.
  int b = *P, c = (C >> (8 * S.Channel)) & 0xFF;
  *P = uint8_t(b + (((c - b) * W) >> 8));  // the low 8 bits are kept
}

void PushClip(TDIBSurface& S, uint32_t Flags) {
  if ((Flags & 1) && S.Renderer)
    S.Renderer->SetClip(S.Clip.Left + S.OriginX, S.Clip.Top + S.OriginY, S.Clip.Right + S.OriginX,
                        S.Clip.Bottom + S.OriginY);
}

}  // namespace

void SurfaceUpdatePixels(TDIBSurface& S) {
  // Points at the origin's pixel, not the bitmap's first byte, so negative coordinates down to
  // minus the origin are valid. Must be rerun whenever Bits, Stride, BytesPerPixel or the origin
  // changes.
  S.Pixels = S.Bits ? S.Bits + S.OriginY * S.Stride + S.OriginX * S.BytesPerPixel : nullptr;
}

void SurfaceBind(TDIBSurface& S, uint8_t* Bits, int32_t Width, int32_t Height, intptr_t Stride, int32_t BitCount,
                 const TBitMasks* Masks, const uint32_t* Colors) {
  S.Bits = Bits;
  S.Width = Width;
  S.Height = Height;
  S.Stride = Stride;
  S.BitCount = BitCount;
  // Depths below 8 bits give 0 here, which PixelBytes raises to 1 for choosing routines.
  S.BytesPerPixel = BitCount >> 3;
  S.MasksRef = Masks;
  S.Masks = Masks ? *Masks : MakeBitMasks(8, 8, 8);
  S.Colors = Colors;
  SurfaceUpdatePixels(S);
  if (S.Renderer && Bits) S.Renderer->Attach(Bits, Width, Height, int32_t(Stride));
  // The mode is unchanged, but the routines depend on the pixel size and must be chosen again. The
  // origin also survives a rebind, and ResetClip allows for it.
  SurfaceSetBlendMode(S, S.BlendMode);
  ResetClip(S);
}

void SurfaceSetBlendMode(TDIBSurface& S, uint8_t Mode) {
  S.BlendMode = Mode;
  const int N = std::min(PixelBytes(S), 4);
  static const TReadPixelProc Read[] = {ReadN<1>, ReadN<2>, ReadN<3>, ReadN<4>};
  static const TPutPixelProc Put[3][4] = {{PutNormal<1>, PutNormal<2>, PutNormal<3>, PutNormal<4>},
                                          {PutAdd<1>, PutAdd<2>, PutAdd<3>, PutAdd<4>},
                                          {PutSub<1>, PutSub<2>, PutSub<3>, PutSub<4>}};
  static const TBlendPixelProc Blend[3][4] = {{BlendNormal<1>, BlendNormal<2>, BlendNormal<3>, BlendNormal<4>},
                                              {BlendAdd<1>, BlendAdd<2>, BlendAdd<3>, BlendAdd<4>},
                                              {BlendSub<1>, BlendSub<2>, BlendSub<3>, BlendSub<4>}};
  S.ReadPixel = Read[N - 1];
  if (Mode == sbmChannel) {
    S.PutPixel = PutChannel;
    S.BlendPixel = BlendChannel;
  } else {
    // The mode doubles as the table's row index. Any mode without routines of its own draws as
    // normal, while S.BlendMode keeps the requested value for code that tests it.
    const int M = Mode == sbmAdd || Mode == sbmSubtract ? Mode : 0;
    S.PutPixel = Put[M][N - 1];
    S.BlendPixel = Blend[M][N - 1];
  }
}

void SurfaceSetClip(TDIBSurface& S, const TRect& R, uint32_t Flags) {
  // R is stored as given, not cut to the bitmap; the caller must keep it inside, since drawing
  // relies on the clip as its bound.
  S.Clip = R;
  PushClip(S, Flags);
}

TRect SurfaceGetClip(const TDIBSurface& S) { return S.Clip; }

void ResetClip(TDIBSurface& S) {
  // The whole bitmap seen from the origin: width 100 with OriginX 10 gives -10..90.
  SurfaceSetClip(S, {-S.OriginX, -S.OriginY, S.Width - S.OriginX, S.Height - S.OriginY}, 1);
}

bool SurfaceSetClipIntersection(TDIBSurface& S, const TRect& A, const TRect& B, uint32_t Flags) {
  TRect R{std::max(A.Left, B.Left), std::max(A.Top, B.Top), std::min(A.Right, B.Right),
          std::min(A.Bottom, B.Bottom)};
  // An empty intersection is stored as the empty rectangle, as the system's IntersectRect does.
  if (R.Left >= R.Right || R.Top >= R.Bottom) R = {0, 0, 0, 0};
  // The clip is replaced even when the result is false, so a caller narrowing it for a while must
  // save and restore it.
  SurfaceSetClip(S, R, Flags);
  return R.Left < R.Right && R.Top < R.Bottom;
}

bool SurfaceIntersectClip(TDIBSurface& S, const TRect& R, uint32_t Flags) {
  return SurfaceSetClipIntersection(S, R, S.Clip, Flags);
}

bool SurfaceClipEmpty(const TDIBSurface& S) { return S.Clip.Left >= S.Clip.Right || S.Clip.Top >= S.Clip.Bottom; }

bool ClipRect(const TDIBSurface& S, TRect& R) {
  // R is overwritten even on false, and may then be inverted, with Left beyond Right.
  R = {std::max(R.Left, S.Clip.Left), std::max(R.Top, S.Clip.Top), std::min(R.Right, S.Clip.Right),
       std::min(R.Bottom, S.Clip.Bottom)};
  return R.Left < R.Right && R.Top < R.Bottom;
}

bool SurfaceRectVisible(const TDIBSurface& S, const TRect& R) {
  return R.Left < S.Clip.Right && R.Right > S.Clip.Left && R.Top < S.Clip.Bottom && R.Bottom > S.Clip.Top;
}

bool RectCoversClip(const TDIBSurface& S, const TRect& R) {
  return R.Left <= S.Clip.Left && R.Right >= S.Clip.Right && R.Top <= S.Clip.Top && R.Bottom >= S.Clip.Bottom;
}

bool ClipBlit(const TDIBSurface& Dest, int32_t& X, int32_t& Y, TRect& SrcRect, const TDIBSurface* Src) {
  if (Src) {
    // A blit never reads outside the source bitmap.
    const int32_t L = -Src->OriginX, T = -Src->OriginY, R = Src->Width - Src->OriginX,
                  B = Src->Height - Src->OriginY;
    if (SrcRect.Left < L) {
      // Cutting the source's left edge moves the target by the same amount, so the remaining
      // pixels land where they would have: X = 20, Left = -5, L = 0 becomes X = 25, Left = 0.
      X += L - SrcRect.Left;
      SrcRect.Left = L;
    }
    if (SrcRect.Top < T) {
      Y += T - SrcRect.Top;
      SrcRect.Top = T;
    }
    SrcRect.Right = std::min(SrcRect.Right, R);
    SrcRect.Bottom = std::min(SrcRect.Bottom, B);
  }
  const TRect& C = Dest.Clip;
  if (X < C.Left) {
    SrcRect.Left += C.Left - X;
    X = C.Left;
  }
  if (Y < C.Top) {
    SrcRect.Top += C.Top - Y;
    Y = C.Top;
  }
  // Uses X and Left as already adjusted, so the left and top cuts must come first. X = 30, source
  // 5..50 and C.Right = 60 give Right = 35, 30 pixels wide. The 64-bit sum cannot overflow.
  if (int64_t(X) + (SrcRect.Right - SrcRect.Left) > C.Right) SrcRect.Right = C.Right - X + SrcRect.Left;
  if (int64_t(Y) + (SrcRect.Bottom - SrcRect.Top) > C.Bottom) SrcRect.Bottom = C.Bottom - Y + SrcRect.Top;
  return SrcRect.Left < SrcRect.Right && SrcRect.Top < SrcRect.Bottom;
}

void SurfaceMoveOrigin(TDIBSurface& S, int32_t Dx, int32_t Dy, uint32_t Flags) {
  S.OriginX += Dx;
  S.OriginY += Dy;
  SurfaceUpdatePixels(S);
  // Shifting the clip against the origin keeps it on the same bitmap pixels, so the renderer's
  // clip needs no update.
  S.Clip.Left -= Dx;
  S.Clip.Right -= Dx;
  S.Clip.Top -= Dy;
  S.Clip.Bottom -= Dy;
  if (Flags & 1) SyncRendererOrigin(S);
}

void SyncRendererOrigin(TDIBSurface& S) {
  if (!S.Renderer) return;
  // Translation starts from identity, so repeated calls do not add up; any other transform set on
  // the renderer is lost.
  S.Renderer->ResetTransform();
  S.Renderer->Translate(S.OriginX, S.OriginY);
}

void SurfaceSetDitherOrigin(TDIBSurface& S, int32_t X, int32_t Y) {
  S.DitherX = uint8_t(X);
  S.DitherY = uint8_t(Y);
}

void SurfaceResetDitherOrigin(TDIBSurface& S) { S.DitherX = S.DitherY = 0; }

IVectorRenderer* GetSurfaceRenderer(TDIBSurface& S, void* Bitmap) {
  if (S.Renderer) return S.Renderer;
  // Callers draw without checking: a missing or failing factory gives the built-in renderer.
  if (VectorRendererFactory) S.Renderer = VectorRendererFactory(Bitmap);
  if (!S.Renderer) S.Renderer = CreateBuiltinRenderer(Bitmap);
  // Applies above 144 PPI: 192 PPI gives a hint of 1.5, 288 gives 1.0.
  if (RendererDisplayPPI * 2 > 96 * 3) S.Renderer->SetScaleHint(192.0 / (2.0 / 3.0 * RendererDisplayPPI));
  if (S.Bits) S.Renderer->Attach(S.Bits, S.Width, S.Height, int32_t(S.Stride));
  PushClip(S, 1);
  // A move by zero changes nothing itself; bit 0 of the flags makes it pass the current origin to
  // the new renderer.
  SurfaceMoveOrigin(S, 0, 0, 3);
  return S.Renderer;
}

void DropRenderer(TDIBSurface& S) {
  if (!S.Renderer) return;
  IVectorRenderer* R = S.Renderer;
  // Cleared before Release, so the surface no longer refers to the renderer while it goes away;
  // the next GetSurfaceRenderer creates another.
  S.Renderer = nullptr;
  R->Release();
}

void SurfacePutPixel(TDIBSurface& S, int32_t X, int32_t Y, uint32_t Color) {
  if (X >= S.Clip.Left && X < S.Clip.Right && Y >= S.Clip.Top && Y < S.Clip.Bottom) S.PutPixel(S, X, Y, Color);
}

// A positive ILCount is the number of images side by side, a negative one the width of each: for
// 120 pixels, 4 and -30 both mean four images of 30.
int32_t StripImageWidth(int32_t Width, int32_t ILCount) { return ILCount >= 1 ? Width / ILCount : -ILCount; }

int32_t StripImageCount(int32_t Width, int32_t ILCount) {
  if (ILCount >= 0) return ILCount;
  return Width / -ILCount;
}

TRect StripImageRect(int32_t Width, int32_t Height, int32_t ILCount, int32_t I) {
  const int32_t W = StripImageWidth(Width, ILCount);
  const int32_t L = I >= 1 ? I * W : -I;
  return {L, 0, L + W, Height};
}
