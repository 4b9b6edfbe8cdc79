// Frames: the classic faces and borders and the GDI fills. Some faces draw with GDI
// on the bitmap's device context in control colours, others with the surface's
// pixel routines in converted colours; both kinds are written once against a small
// pen that fills rectangles.
#include <algorithm>
#include <cmath>

#include "DIBFills.h"
#include "DIBmp.h"
#include "Graphics.h"
#include "QuickFrames.h"

// ---------------------------------------------------------------------------
// GDI fills

void FillRectOpaque(HDC DC, const TRect& R) {
  if (R.Left >= R.Right || R.Top >= R.Bottom) return;  // GDI would turn it round
  RECT Rc{R.Left, R.Top, R.Right, R.Bottom};
  ExtTextOutW(DC, 0, 0, ETO_OPAQUE, &Rc, nullptr, 0, nullptr);
}

void FillRectColor(HDC DC, const TRect& R, uint32_t Colour) {
  SetBkColor(DC, COLORREF(Colour & 0x00FFFFFFu));
  FillRectOpaque(DC, R);
}

void DrawBevelLines(HDC DC, const TRect& R, uint32_t TopLeft, uint32_t BottomRight) {
  FillRectColor(DC, {R.Left, R.Top, R.Right, R.Top + 1}, TopLeft);
  FillRectColor(DC, {R.Left, R.Top, R.Left + 1, R.Bottom}, TopLeft);
  FillRectColor(DC, {R.Left, R.Bottom - 1, R.Right, R.Bottom}, BottomRight);
  FillRectColor(DC, {R.Right - 1, R.Top, R.Right, R.Bottom}, BottomRight);
}

void DrawBevelLinesCanvas(TCanvas* Canvas, const TRect& R, uint32_t TopLeft, uint32_t BottomRight) {
  DrawBevelLines(Canvas->GetHandle(), R, TopLeft, BottomRight);
}

void FrameAndFillRect(TCanvas* Canvas, TRect R, uint32_t FrameColour, uint32_t FillColour) {
  if (R.Left >= R.Right || R.Top >= R.Bottom) return;
  HDC DC = Canvas->GetHandle();
  HBRUSH Brush = CreateSolidBrush(COLORREF(FrameColour & 0x00FFFFFFu));
  RECT Rc{R.Left, R.Top, R.Right, R.Bottom};
  FrameRect(DC, &Rc, Brush);
  DeleteObject(Brush);
  InflateRectBy(R, -1);
  if (R.Left < R.Right && R.Top < R.Bottom) FillRectColor(DC, R, FillColour);
}

void ReplaceSolidBrush(HBRUSH& Brush, uint32_t Colour) {
  if (Brush) DeleteObject(Brush);
  Brush = CreateSolidBrush(COLORREF(Colour & 0x00FFFFFFu));
}

// ---------------------------------------------------------------------------
// The pens of the faces

namespace {

// Colours given to a pen are control colours; rectangles are surface coordinates.
// A pen draws only inside the face's rectangle: the corner pixels of the faces
// would land outside it on faces of one or two pixels.
class TFacePen {
public:
  explicit TFacePen(const TRect& Bounds) : FBounds(Bounds) {}
  virtual ~TFacePen() = default;
  void Fill(TRect R, uint32_t C) {
    if (Clip(R)) FillClipped(R, C);
  }
  virtual void Bevel(const TRect& R, uint32_t TopLeft, uint32_t BottomRight) {
    Fill({R.Left, R.Top, R.Right, R.Top + 1}, TopLeft);
    Fill({R.Left, R.Top, R.Left + 1, R.Bottom}, TopLeft);
    Fill({R.Left, R.Bottom - 1, R.Right, R.Bottom}, BottomRight);
    Fill({R.Right - 1, R.Top, R.Right, R.Bottom}, BottomRight);
  }
  void Pixel(int32_t X, int32_t Y, uint32_t C) { Fill({X, Y, X + 1, Y + 1}, C); }
  void Frame(const TRect& R, uint32_t C) {
    if (R.Left >= R.Right || R.Top >= R.Bottom) return;
    Fill({R.Left, R.Top, R.Right, R.Top + 1}, C);
    Fill({R.Left, R.Bottom - 1, R.Right, R.Bottom}, C);
    Fill({R.Left, R.Top, R.Left + 1, R.Bottom}, C);
    Fill({R.Right - 1, R.Top, R.Right, R.Bottom}, C);
  }
  // Rows Top..Bottom − 1 from Top colour to Bottom colour, one solid fill per row.
  void GradientRows(const TRect& R, uint32_t TopColour, uint32_t BottomColour) {
    const int32_t n = R.Bottom - R.Top - 1;
    if (n <= 0) return;
    for (int32_t i = 0; i <= n; ++i)
      Fill({R.Left, R.Top + i, R.Right, R.Top + i + 1}, BlendColors(BottomColour, TopColour, i * 256 / n));
  }

protected:
  virtual void FillClipped(const TRect& R, uint32_t C) = 0;

private:
  bool Clip(TRect& R) const {
    R = {std::max(R.Left, FBounds.Left), std::max(R.Top, FBounds.Top), std::min(R.Right, FBounds.Right),
         std::min(R.Bottom, FBounds.Bottom)};
    return R.Left < R.Right && R.Top < R.Bottom;
  }
  TRect FBounds;
};

// GDI on the bitmap's device context (made a DIB section for it).
class TGdiPen final : public TFacePen {
public:
  TGdiPen(TDIB& S, const TRect& Bounds) : TFacePen(Bounds), FS(S), FDC(S.GetCanvas()->GetHandle()) {}
  ~TGdiPen() override { GdiFlush(); }

protected:
  // The faces work in origin-relative pixels, GDI in logical ones. A painting root moves the
  // DC's window origin together with the surface's origin, so the window origin is added back:
  // the fill lands on bitmap pixel R + Origin whether or not the DC was moved.
  void FillClipped(const TRect& R, uint32_t C) override {
    POINT W{0, 0};
    GetWindowOrgEx(FDC, &W);
    TRect D = R;
    OffsetRectBy(D, FS.OriginX + W.x, FS.OriginY + W.y);
    FillRectColor(FDC, D, C);
  }

private:
  TDIB& FS;
  HDC FDC;
};

// The surface's pixel routines, opaque, at full weight.
class TPixelPen final : public TFacePen {
public:
  TPixelPen(TDIBSurface& S, const TRect& Bounds) : TFacePen(Bounds), FS(S) {}
  static uint32_t Px(uint32_t C) { return SwapRedBlue(C) | 0xFF000000u; }

protected:
  void FillClipped(const TRect& R, uint32_t C) override { FillSurfaceRect(FS, R, Px(C), 256); }

private:
  TDIBSurface& FS;
};

inline void Shrink(TRect& R) { InflateRectBy(R, -1); }
inline uint32_t At(const ColorShade& S, float F) { return ColorShade::At(S, F); }
inline int32_t RoundEvenInt(double V) { return int32_t(std::nearbyint(V)); }
constexpr uint32_t Black = 0;

// The face of the Gol styles: a double bevel over three horizontal bands.
void GolFace(TFacePen& P, TRect R, const ColorShade& S, bool Pressed) {
  int32_t h = RoundEvenInt((R.Bottom - R.Top - 3) * 0.5);
  if (!Pressed) {
    P.Bevel(R, S.Lighter, S.Darker);
    P.Pixel(R.Left, R.Top, At(S, 1.65f));
    Shrink(R);
    if (R.Left >= R.Right) return;
    P.Bevel(R, Black, At(S, 0.25f));
    Shrink(R);
    P.Pixel(R.Right, R.Bottom, At(S, 0.55f));
    R.Left -= 1;
    if (R.Left >= R.Right) return;
    R.Top -= 1;
  } else {
    P.Fill({R.Left, R.Top, R.Left + 1, R.Bottom}, S.Darker);
    P.Fill({R.Left, R.Top, R.Right, R.Top + 1}, S.Darker);
    R.Left += 1, R.Top += 1;
    P.Fill({R.Right - 1, R.Top, R.Right, R.Bottom - 1}, At(S, -0.72f));
    P.Fill({R.Left, R.Bottom - 1, R.Right, R.Bottom}, At(S, -0.72f));
    R.Right -= 1, R.Bottom -= 1;
    h += 1;
  }
  // The bands stay inside R when it is lower than the band heights.
  auto Band = [&](int32_t Top, int32_t Bottom, uint32_t C) {
    Top = std::max(Top, R.Top), Bottom = std::min(Bottom, R.Bottom);
    if (Top < Bottom) P.Fill({R.Left, Top, R.Right, Bottom}, C);
  };
  Band(R.Top, R.Top + h, ColorAddSaturate(S.Base, Pressed ? 4 : 5));
  Band(R.Top + h, R.Top + h + 1, ColorAddSaturate(S.Base, -2));
  Band(R.Top + h + 1, R.Bottom, ColorAddSaturate(S.Base, -4));
}

void GolFlatNormal(TFacePen& P, TRect R, const ColorShade& S) {
  P.Bevel(R, S.Lighter, S.Darker);
  P.Pixel(R.Left, R.Top, At(S, 1.75f));
  Shrink(R);
  P.Bevel(R, At(S, -0.3f), At(S, 0.25f));
  Shrink(R);
  P.Fill(R, S.Base);
  P.Pixel(R.Right, R.Bottom, At(S, 0.55f));
}

// Rows in the pixels: the glass's light top fading into a darker middle, with
// bright edge rows and end pixels. A single row is an edge row.
void GlassFace(TDIBSurface& Surface, const TRect& R, const ColorShade& S, bool Pressed) {
  if (R.Left >= R.Right) return;
  const uint32_t c0 = TPixelPen::Px(Pressed ? ColorAddSaturate(S.Base, 16) : S.Base);
  const int d = Pressed ? 6 : 0;
  const int32_t N = R.Bottom - R.Top - 1;
  const double k = N > 0 ? 1.0 / (N * 0.8) : 0;
  for (int32_t i = 0; i <= N; ++i) {
    const double u = 1 - i * k * 0.5;
    const int lvl = RoundEvenInt((1 - u * u) * 14);
    const uint32_t cA = ColorAddSaturate(c0, int16_t(-16 - lvl));
    const int e = i == 0 || i == N ? 1 : 0;
    const int e2 = i == 1 || i == N - 1 ? 1 : 0;
    const int32_t Y = R.Top + i;
    const uint32_t End = ColorAddSaturate(cA, int16_t(16 + 12 * e - d));
    FillSurfaceRect(Surface, {R.Left, Y, R.Left + 1, Y + 1}, End, 256);
    FillSurfaceRect(Surface, {R.Right - 1, Y, R.Right, Y + 1}, End, 256);
    const uint32_t Mid = ColorAddSaturate(cA, int16_t(34 * e + 10 * e2 + (i <= 2 ? 2 : 0) - d - 18));
    FillSurfaceRect(Surface, {R.Left + 1, Y, R.Right - 1, Y + 1}, Mid, 256);
  }
}

}  // namespace

// ---------------------------------------------------------------------------
// Classic faces

void PaintClassicFace(TBtnFrameStyle Style, TDIB& Surface, TRect R, const ColorShade& S, int Mode) {
  const bool Pressed = Mode == 1;
  switch (Style) {
    case FS_Gol3D:
    case FS_Gol3D2: {
      TGdiPen P(Surface, R);
      P.Frame(R, Black);
      if (Pressed) R.Left += 1, R.Top += 1;
      R.Right -= 1, R.Bottom -= 1;
      GolFace(P, R, S, Pressed);
      break;
    }
    case FS_GolFlat:
    case FS_GolFlatOld: {
      TGdiPen P(Surface, R);
      if (!Pressed) {
        GolFlatNormal(P, R, S);
      } else if (Style == FS_GolFlat) {
        P.Fill({R.Left, R.Top, R.Left + 1, R.Bottom}, Black);
        P.Fill({R.Left, R.Top, R.Right, R.Top + 1}, Black);
        R.Left += 1, R.Top += 1;
        P.Frame(R, S.Darker);
        InflateRectBy(R, -1);
        if (R.Left < R.Right && R.Top < R.Bottom) P.Fill(R, S.Base);
      } else {
        P.Fill({R.Left, R.Top, R.Left + 1, R.Bottom}, S.Darker);
        P.Fill({R.Left, R.Top, R.Right, R.Top + 1}, S.Darker);
        R.Left += 1, R.Top += 1;
        P.Fill(R, S.Base);
      }
      break;
    }
    case FS_GolFlat2: {
      TPixelPen P(Surface, R);
      GolFace(P, R, S, Pressed);
      break;
    }
    case FS_GolGradient: {
      TGdiPen P(Surface, R);
      if (!Pressed) {
        P.Fill({R.Left, R.Bottom - 1, R.Right - 1, R.Bottom}, Black);
        P.Fill({R.Right - 1, R.Top, R.Right, R.Bottom}, Black);
        R.Right -= 1, R.Bottom -= 1;
        P.Bevel(R, S.Lighter, S.Darker);
        Shrink(R);
        P.Bevel(R, At(S, -0.3f), At(S, 0.25f));
        Shrink(R);
        P.GradientRows(R, At(S, 0.55f), At(S, -0.1f));
        P.Pixel(R.Right, R.Bottom, At(S, 0.5f));
      } else {
        P.Frame(R, Black);
        P.Fill({R.Left + 1, R.Top + 1, R.Left + 2, R.Bottom - 1}, S.Darker);
        P.Fill({R.Left + 1, R.Top + 1, R.Right - 1, R.Top + 2}, S.Darker);
        P.GradientRows({R.Left + 2, R.Top + 2, R.Right - 1, R.Bottom - 1}, At(S, 0.5f), At(S, -0.5f));
      }
      break;
    }
    case FS_Raised: {
      TGdiPen P(Surface, R);
      if (Pressed)
        P.Bevel(R, S.Darker, S.Lighter);
      else
        P.Bevel(R, S.Lighter, S.Darker);
      Shrink(R);
      P.Fill(R, S.Base);
      break;
    }
    case FS_Engraved: {
      TGdiPen P(Surface, R);
      P.Bevel(R, S.Darker, S.Lighter);
      Shrink(R);
      if (!Pressed) {
        P.Bevel(R, S.Lighter, S.Darker);
        Shrink(R);
      } else {
        P.Fill({R.Left, R.Top + 1, R.Left + 1, R.Bottom}, Black);
        P.Fill({R.Left, R.Top, R.Right, R.Top + 1}, Black);
        R.Left += 1, R.Top += 1;
      }
      P.Fill(R, S.Base);
      break;
    }
    case FS_Plain: {
      TPixelPen P(Surface, R);
      P.Fill(R, S.Base);
      break;
    }
    case FS_FlatBorder: {
      TPixelPen P(Surface, R);
      const int32_t Wd = DefaultDispMetrics ? DefaultDispMetrics->LW : 1;
      DrawFrameRect(Surface, R, 0xFF000000u, 256, Wd);
      InflateRectBy(R, -Wd);
      if (!Pressed) {
        DrawFramedRect(Surface, R, TPixelPen::Px(At(S, 1.4f)), TPixelPen::Px(S.Base), 256, Wd);
      } else {
        R.Left += Wd, R.Top += Wd;
        P.Fill(R, S.Base);
        P.Fill({R.Left - Wd, R.Top - Wd, R.Right, R.Top}, S.Darker);
        P.Fill({R.Left - Wd, R.Top, R.Left, R.Bottom}, S.Darker);
      }
      break;
    }
    case FS_Glass: GlassFace(Surface, R, S, Pressed); break;
    case FS_Glass2: {
      TGdiPen P(Surface, R);
      P.Bevel(R, At(S, 0.7f), Black);
      P.Pixel(R.Left, R.Top, At(S, 2.0f));
      Shrink(R);
      P.Bevel(R, Black, At(S, -0.7f));
      Shrink(R);
      P.Pixel(R.Right, R.Bottom, S.Base);
      P.Fill(R, Black);
      break;
    }
    default: break;  // FS_Bitmap, FS_Transparent: the caller draws a picture or nothing
  }
}

void DrawClassicBorderCanvas(TQuickBorderStyle Border, TCanvas* Canvas, TRect R, const ColorShade& Shades) {
  using B = TQuickBorderStyle;
  HDC DC = Canvas->GetHandle();
  switch (Border) {
    case B::bsRaised:
      DrawBevelLines(DC, R, Shades.Lighter, Shades.Darker);
      FillRectColor(DC, {R.Left, R.Top, R.Left + 1, R.Top + 1}, ColorShade::At(Shades, 1.75f));
      break;
    case B::bsSingle:
    case B::bsDouble:
      DrawBevelLines(DC, R, Shades.Darker, Shades.Lighter);
      FillRectColor(DC, {R.Right - 1, R.Bottom - 1, R.Right, R.Bottom}, ColorShade::At(Shades, 1.75f));
      break;
    case B::bsFlatSingle:
    case B::bsFlatDouble: DrawBevelLines(DC, R, Shades.Lighter, Shades.Lighter); break;
    default: break;
  }
  if (Border == B::bsBlack || Border == B::bsDouble || Border == B::bsFlatDouble) {
    if (Border != B::bsBlack) InflateRectBy(R, -1);
    RECT Rc{R.Left, R.Top, R.Right, R.Bottom};
    FrameRect(DC, &Rc, HBRUSH(GetStockObject(BLACK_BRUSH)));
  }
}
