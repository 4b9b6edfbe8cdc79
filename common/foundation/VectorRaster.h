// The built-in vector renderer: the IVectorRenderer of the bitmap unit when the
// DSP library has none, and the one that the DSP stand-in exports. No Windows API,
// so that it builds natively under the sanitizers.
//
// Its pipeline: path commands (user coordinates) → flattened polylines → for
// outlines a stroker that turns them into filled pieces → the current transform
// → edges clipped to the clip box → an area-coverage accumulation per pixel
// (exact area of each edge within its pixel, non-zero winding by the absolute
// sum) → a paint (colour or gradient table) composed "over" or added into the
// premultiplied B, G, R, A pixels.
//
// Conventions: pixel (x, y) covers [x, x + 1) × [y, y + 1) in bitmap coordinates;
// colours are 0xAABBGGRR (red in the low byte, the opacity on top); angles are
// radians; a path is kept until ResetPath, so one path can be drawn twice.
#pragma once
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <vector>

#include "VectorRenderer.h"

class TVectorRaster final : public IVectorRenderer {
public:
  struct TPt {
    double X, Y;
  };

  TVectorRaster();

  void VX_RENDERER_CALL Release() override;
  void VX_RENDERER_CALL Attach(void* Bits, int32_t Width, int32_t Height, int32_t Stride) override;
  void VX_RENDERER_CALL ResetTransform() override;
  void VX_RENDERER_CALL Rotate(double Angle) override;
  void VX_RENDERER_CALL Scale(double Sx, double Sy) override;
  void VX_RENDERER_CALL Translate(double Dx, double Dy) override;
  void VX_RENDERER_CALL ResetPath() override;
  void VX_RENDERER_CALL MoveTo(double X, double Y) override;
  void VX_RENDERER_CALL LineTo(double X, double Y) override;
  void VX_RENDERER_CALL CubicTo(double C1x, double C1y, double C2x, double C2y, double X, double Y) override;
  void VX_RENDERER_CALL AddEllipse(double Cx, double Cy, double Rx, double Ry, int32_t Direction) override;
  void VX_RENDERER_CALL ClosePath() override;
  void VX_RENDERER_CALL DrawPath(int32_t Mode) override;
  int16_t* VX_RENDERER_CALL GradientTable(int32_t Index) override;
  void VX_RENDERER_CALL SetClip(int32_t Left, int32_t Top, int32_t Right, int32_t Bottom) override;
  void VX_RENDERER_CALL SetScaleHint(double Value) override;
  void VX_RENDERER_CALL SetFillColor(uint32_t Color) override;
  void VX_RENDERER_CALL SetLineColor(uint32_t Color) override;
  void VX_RENDERER_CALL SetNoLine() override;
  void VX_RENDERER_CALL SetLineWidth(double Width) override;
  void VX_RENDERER_CALL SetLineCap(int32_t Cap) override;
  void VX_RENDERER_CALL SetLineJoin(int32_t Join) override;
  void VX_RENDERER_CALL SetBlendMode(int32_t Mode) override;
  void VX_RENDERER_CALL DrawLine(double X1, double Y1, double X2, double Y2) override;
  void VX_RENDERER_CALL DrawEllipse(double Cx, double Cy, double Rx, double Ry) override;
  void VX_RENDERER_CALL HorLineTo(double X) override;
  void VX_RENDERER_CALL ArcTo(double Rx, double Ry, double Rotation, int32_t LargeArc, int32_t Sweep, double X,
                              double Y) override;
  void VX_RENDERER_CALL QuadTo(double Cx, double Cy, double X, double Y) override;
  void VX_RENDERER_CALL SetLinearGradient(double X1, double Y1, double X2, double Y2, int32_t Table) override;
  void VX_RENDERER_CALL SetRadialGradient(double Cx, double Cy, double R, int32_t Table) override;
  void VX_RENDERER_CALL SetEllipticGradient(double Cx, double Cy, double R, double P1, double Aspect,
                                            int32_t Table) override;
  void VX_RENDERER_CALL SetOutlineBand(double Distance1, double Distance2) override;
  int32_t VX_RENDERER_CALL PathContainsPoint(double X, double Y, int32_t Flags) override;

  double ScaleHint() const { return FScaleHint; }

  // The most points that one curve, arc or ellipse is flattened to.
  static constexpr int MaxCurvePoints = 1024;

private:
  struct TMatrix {
    double A = 1, B = 0, C = 0, D = 1, E = 0, F = 0;  // x' = A x + C y + E, y' = B x + D y + F
    TPt Map(TPt P) const { return {A * P.X + C * P.Y + E, B * P.X + D * P.Y + F}; }
  };
  struct TSubPath {
    std::vector<TPt> Pts;
    bool Closed = false;
  };
  // A colour, or a gradient table read through the inverse of the transform it was set under.
  struct TPaint {
    uint32_t Color = 0xFF000000;
    int Kind = 0;  // 0 colour, 1 linear, 2 radial/elliptic
    int Table = 0;
    TMatrix Inverse;
    double X1 = 0, Y1 = 0, Dx = 0, Dy = 0, InvLen2 = 0;  // linear
    double Cx = 0, Cy = 0, R0 = 0, InvSpan = 0, InvAspect = 1;  // radial
  };
  struct TEdge {
    double X0, Y0, X1, Y1;
  };

  void StartAt(TPt P);
  void Add(TPt P);
  bool Finite(std::initializer_list<double> V);
  // How finely a curve of this device size is cut: tolerance in user units.
  double Tolerance() const;
  void SetGradient(TPaint& P, int Table);
  TPaint& PaintFor(int Table) { return Table == 1 ? FLinePaint : FFillPaint; }

  void FillEdges(std::vector<TEdge>& Edges) const;
  void StrokeEdges(std::vector<TEdge>& Edges, double Hw, int32_t Join, int32_t Cap) const;
  void AddPolygon(std::vector<TEdge>& Edges, const TPt* P, int N) const;
  void AddDisc(std::vector<TEdge>& Edges, TPt C, double R) const;
  // Fills the edges' coverage (non-zero) with the paint; with Other, the union of
  // the two shapes (Subtract false) or the first less the second.
  void Render(std::vector<TEdge>& Edges, const TPaint& Paint, std::vector<TEdge>* Other = nullptr,
              bool Subtract = false);
  void DrawAside(int32_t Mode, const std::function<void()>& Build);
  void ComposeSpan(int Y, int X0, const float* Cov, int N, const TPaint& Paint);
  uint32_t PaintAt(const TPaint& P, double X, double Y) const;

  uint8_t* FBits = nullptr;
  int32_t FWidth = 0, FHeight = 0, FStride = 0;
  int32_t FClipL = 0, FClipT = 0, FClipR = 0, FClipB = 0;
  TMatrix FMatrix;
  std::vector<TSubPath> FPath;
  TPt FCurrent{0, 0};
  bool FBadPath = false;
  TPaint FFillPaint, FLinePaint;
  bool FNoLine = false;
  double FLineWidth = 1;
  int32_t FCap = 0, FJoin = 2, FBlend = 16;
  double FBandOffset = 0, FBandEdge = 1;
  bool FBand = false;
  double FScaleHint = 0;
  int16_t FTables[2][256 * 4];
};

// The built-in class as the factory: the bitmap is not needed to draw.
IVectorRenderer* VX_RENDERER_CALL CreateBuiltinRenderer(void* Bitmap);
