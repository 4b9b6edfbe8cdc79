#include "VectorRaster.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

constexpr double Pi = 3.14159265358979323846;
// Device coordinates beyond this are pulled in before rasterising, so that no
// difference of two of them overflows; nothing that far out is visible anyway.
constexpr double FarCoordinate = 1099511627776.0;  // 2^40
// How far a flattened curve may stray from the true one, in device pixels.
constexpr double DeviceTolerance = 0.2;
// A miter longer than this many half widths becomes a bevel.
constexpr double MiterLimit = 4.0;
// Accumulation cells kept at once; taller shapes are drawn in bands.
constexpr int64_t BandCells = 1 << 18;

inline int Mul255(int A, int B) {
  const int T = A * B + 128;
  return (T + (T >> 8)) >> 8;
}

inline double Cross(TVectorRaster::TPt A, TVectorRaster::TPt B) { return A.X * B.Y - A.Y * B.X; }

// The cells of one band: Width + 2 per row, each a change of the running coverage.
// A segment adds, row by row, the area that lies right of it within each cell, so
// that the running sum along the row is the signed coverage of each pixel.
void AccumulateLine(float* Acc, int W, int H, double X0, double Y0, double X1, double Y1) {
  if (Y0 == Y1) return;
  double Dir = 1;
  if (Y0 > Y1) {
    std::swap(X0, X1);
    std::swap(Y0, Y1);
    Dir = -1;
  }
  const double DxDy = (X1 - X0) / (Y1 - Y0);
  const int Ys = std::max(0, int(std::floor(Y0))), Ye = std::min(H, int(std::ceil(Y1)));
  for (int Y = Ys; Y < Ye; ++Y) {
    const double Ya = std::max(double(Y), Y0), Yb = std::min(Y + 1.0, Y1);
    if (Yb <= Ya) continue;
    const double Xa = std::clamp(X0 + (Ya - Y0) * DxDy, 0.0, double(W));
    const double Xb = std::clamp(X0 + (Yb - Y0) * DxDy, 0.0, double(W));
    const double D = (Yb - Ya) * Dir;
    float* Row = Acc + int64_t(Y) * (W + 2);
    const double Lo = std::min(Xa, Xb), Hi = std::max(Xa, Xb);
    const int Il = int(std::floor(Lo)), Ih = int(std::ceil(Hi));
    if (Ih <= Il + 1) {
      const double Xm = 0.5 * (Xa + Xb) - Il;
      Row[Il] += float(D * (1 - Xm));
      Row[Il + 1] += float(D * Xm);
      continue;
    }
    const double S = 1 / (Hi - Lo), F0 = Lo - Il, F1 = Hi - (Ih - 1);
    const double A0 = 0.5 * S * (1 - F0) * (1 - F0), Am = 0.5 * S * F1 * F1;
    Row[Il] += float(D * A0);
    if (Ih == Il + 2) {
      Row[Il + 1] += float(D * (1 - A0 - Am));
    } else {
      const double A1 = S * (1.5 - F0);
      Row[Il + 1] += float(D * (A1 - A0));
      for (int X = Il + 2; X < Ih - 1; ++X) Row[X] += float(D * S);
      const double A2 = A1 + (Ih - Il - 3) * S;
      Row[Ih - 1] += float(D * (1 - A2 - Am));
    }
    Row[Ih] += float(D * Am);
  }
}

// A segment in band coordinates: the parts above and below the band add nothing,
// the parts left and right of it become vertical lines on its edges (they still
// wind the pixels beside them).
void AccumulateClipped(float* Acc, int W, int H, double X0, double Y0, double X1, double Y1) {
  if (Y0 == Y1 || std::max(Y0, Y1) <= 0 || std::min(Y0, Y1) >= H) return;
  // Moves an end point lying above or below the band along the segment onto the band's edge.
  auto Cut = [H](double& X, double& Y, double X2, double Y2) {
    const double Yc = Y < 0 ? 0 : double(H);
    X = X + (X2 - X) * (Yc - Y) / (Y2 - Y);
    Y = Yc;
  };
  if (Y0 < 0 || Y0 > H) Cut(X0, Y0, X1, Y1);
  if (Y1 < 0 || Y1 > H) Cut(X1, Y1, X0, Y0);
  // The pieces between the crossings of the band's left and right edges, in order.
  double T[4] = {0, 0, 0, 0};
  int N = 1;
  for (double Bx : {0.0, double(W)})
    if ((X0 < Bx) != (X1 < Bx)) T[N++] = (Bx - X0) / (X1 - X0);
  if (N == 3 && T[1] > T[2]) std::swap(T[1], T[2]);
  T[N++] = 1;
  for (int i = 0; i + 1 < N; ++i) {
    const double Ta = T[i], Tb = T[i + 1];
    if (Tb <= Ta) continue;
    AccumulateLine(Acc, W, H, X0 + (X1 - X0) * Ta, Y0 + (Y1 - Y0) * Ta, X0 + (X1 - X0) * Tb,
                   Y0 + (Y1 - Y0) * Tb);
  }
}

// Segments for an arc of Sweep radians and radius R (in user units) at tolerance Tol.
int ArcSegments(double R, double Sweep, double Tol) {
  if (!(R > Tol)) return std::max(1, int(std::ceil(std::fabs(Sweep) / (Pi / 2))));
  const double Step = 2 * std::acos(1 - Tol / R);
  const double Est = std::ceil(std::fabs(Sweep) / Step);
  return std::isfinite(Est) ? int(std::clamp(Est, 1.0, double(TVectorRaster::MaxCurvePoints)))
                            : TVectorRaster::MaxCurvePoints;
}

int CurveSegments(double Est) {
  return std::isfinite(Est) ? int(std::clamp(Est, 1.0, double(TVectorRaster::MaxCurvePoints)))
                            : TVectorRaster::MaxCurvePoints;
}

}  // namespace

TVectorRaster::TVectorRaster() { std::memset(FTables, 0, sizeof(FTables)); }

void VX_RENDERER_CALL TVectorRaster::Release() { delete this; }

void VX_RENDERER_CALL TVectorRaster::Attach(void* Bits, int32_t Width, int32_t Height, int32_t Stride) {
  // A buffer whose rows would overlap, or none, leaves nothing to draw into.
  if (!Bits || Width <= 0 || Height <= 0 || int64_t(Stride) < int64_t(Width) * 4) {
    FBits = nullptr;
    FWidth = FHeight = FStride = 0;
  } else {
    FBits = static_cast<uint8_t*>(Bits);
    FWidth = Width;
    FHeight = Height;
    FStride = Stride;
  }
  FClipL = FClipT = 0;
  FClipR = FWidth;
  FClipB = FHeight;
}

void VX_RENDERER_CALL TVectorRaster::ResetTransform() { FMatrix = TMatrix(); }

void VX_RENDERER_CALL TVectorRaster::Rotate(double Angle) {
  const double C = std::cos(Angle), S = std::sin(Angle);
  const TMatrix M = FMatrix;
  FMatrix.A = C * M.A - S * M.B;
  FMatrix.B = S * M.A + C * M.B;
  FMatrix.C = C * M.C - S * M.D;
  FMatrix.D = S * M.C + C * M.D;
  FMatrix.E = C * M.E - S * M.F;
  FMatrix.F = S * M.E + C * M.F;
}

void VX_RENDERER_CALL TVectorRaster::Scale(double Sx, double Sy) {
  FMatrix.A *= Sx;
  FMatrix.C *= Sx;
  FMatrix.E *= Sx;
  FMatrix.B *= Sy;
  FMatrix.D *= Sy;
  FMatrix.F *= Sy;
}

void VX_RENDERER_CALL TVectorRaster::Translate(double Dx, double Dy) {
  FMatrix.E += Dx;
  FMatrix.F += Dy;
}

void VX_RENDERER_CALL TVectorRaster::ResetPath() {
  FPath.clear();
  FCurrent = {0, 0};
  FBadPath = false;
}

bool TVectorRaster::Finite(std::initializer_list<double> V) {
  for (double D : V)
    if (!std::isfinite(D)) FBadPath = true;
  return !FBadPath;
}

double TVectorRaster::Tolerance() const {
  const double S = std::sqrt(std::fabs(FMatrix.A * FMatrix.D - FMatrix.B * FMatrix.C));
  return S > 1e-12 && std::isfinite(S) ? DeviceTolerance / S : DeviceTolerance;
}

void TVectorRaster::StartAt(TPt P) {
  FPath.push_back(TSubPath());
  FPath.back().Pts.push_back(P);
  FCurrent = P;
}

void TVectorRaster::Add(TPt P) {
  if (FPath.empty() || FPath.back().Closed) StartAt(FCurrent);
  FPath.back().Pts.push_back(P);
  FCurrent = P;
}

void VX_RENDERER_CALL TVectorRaster::MoveTo(double X, double Y) {
  if (Finite({X, Y})) StartAt({X, Y});
}

void VX_RENDERER_CALL TVectorRaster::LineTo(double X, double Y) {
  if (Finite({X, Y})) Add({X, Y});
}

void VX_RENDERER_CALL TVectorRaster::HorLineTo(double X) { LineTo(X, FCurrent.Y); }

void VX_RENDERER_CALL TVectorRaster::CubicTo(double C1x, double C1y, double C2x, double C2y, double X, double Y) {
  if (!Finite({C1x, C1y, C2x, C2y, X, Y})) return;
  const TPt P0 = FCurrent;
  const double Dd = std::max(std::hypot(P0.X - 2 * C1x + C2x, P0.Y - 2 * C1y + C2y),
                             std::hypot(C1x - 2 * C2x + X, C1y - 2 * C2y + Y));
  const int N = CurveSegments(std::ceil(std::sqrt(0.75 * Dd / Tolerance())));
  for (int i = 1; i < N; ++i) {
    const double T = double(i) / N, U = 1 - T;
    const double B0 = U * U * U, B1 = 3 * U * U * T, B2 = 3 * U * T * T, B3 = T * T * T;
    Add({B0 * P0.X + B1 * C1x + B2 * C2x + B3 * X, B0 * P0.Y + B1 * C1y + B2 * C2y + B3 * Y});
  }
  Add({X, Y});
}

void VX_RENDERER_CALL TVectorRaster::QuadTo(double Cx, double Cy, double X, double Y) {
  if (!Finite({Cx, Cy, X, Y})) return;
  const TPt P0 = FCurrent;
  const double Dd = std::hypot(P0.X - 2 * Cx + X, P0.Y - 2 * Cy + Y);
  const int N = CurveSegments(std::ceil(std::sqrt(Dd / (4 * Tolerance()))));
  for (int i = 1; i < N; ++i) {
    const double T = double(i) / N, U = 1 - T;
    Add({U * U * P0.X + 2 * U * T * Cx + T * T * X, U * U * P0.Y + 2 * U * T * Cy + T * T * Y});
  }
  Add({X, Y});
}

void VX_RENDERER_CALL TVectorRaster::AddEllipse(double Cx, double Cy, double Rx, double Ry, int32_t Direction) {
  if (!Finite({Cx, Cy, Rx, Ry})) return;
  // Direction 0 runs clockwise on the screen (as the frame outlines do), 1 the other way.
  const int N = std::max(8, ArcSegments(std::max(std::fabs(Rx), std::fabs(Ry)), 2 * Pi, Tolerance()));
  const double Sign = Direction == 1 ? -1 : 1;
  StartAt({Cx + Rx, Cy});
  for (int i = 1; i < N; ++i) {
    const double T = Sign * 2 * Pi * i / N;
    FPath.back().Pts.push_back({Cx + Rx * std::cos(T), Cy + Ry * std::sin(T)});
  }
  FPath.back().Closed = true;
  FCurrent = {Cx + Rx, Cy};
}

void VX_RENDERER_CALL TVectorRaster::ArcTo(double Rx, double Ry, double Rotation, int32_t LargeArc, int32_t Sweep,
                                           double X, double Y) {
  if (!Finite({Rx, Ry, Rotation, X, Y})) return;
  const TPt P0 = FCurrent;
  if (P0.X == X && P0.Y == Y) return;
  Rx = std::fabs(Rx);
  Ry = std::fabs(Ry);
  if (Rx < 1e-12 || Ry < 1e-12) {
    Add({X, Y});
    return;
  }
  // The centre form of the arc (rotation in degrees, as the arc command has it).
  const double Phi = Rotation * Pi / 180, Cp = std::cos(Phi), Sp = std::sin(Phi);
  const double Hx = (P0.X - X) / 2, Hy = (P0.Y - Y) / 2;
  const double X1 = Cp * Hx + Sp * Hy, Y1 = -Sp * Hx + Cp * Hy;
  const double Lambda = X1 * X1 / (Rx * Rx) + Y1 * Y1 / (Ry * Ry);
  if (Lambda > 1) {
    Rx *= std::sqrt(Lambda);
    Ry *= std::sqrt(Lambda);
  }
  const double Num = Rx * Rx * Ry * Ry - Rx * Rx * Y1 * Y1 - Ry * Ry * X1 * X1;
  const double Den = Rx * Rx * Y1 * Y1 + Ry * Ry * X1 * X1;
  const double Coef = (LargeArc != 0) == (Sweep != 0) ? -1 : 1;
  const double K = Coef * std::sqrt(std::max(0.0, Den > 0 ? Num / Den : 0));
  const double Cx1 = K * Rx * Y1 / Ry, Cy1 = -K * Ry * X1 / Rx;
  const double Cx = Cp * Cx1 - Sp * Cy1 + (P0.X + X) / 2, Cy = Sp * Cx1 + Cp * Cy1 + (P0.Y + Y) / 2;
  const double Ux = (X1 - Cx1) / Rx, Uy = (Y1 - Cy1) / Ry, Vx = (-X1 - Cx1) / Rx, Vy = (-Y1 - Cy1) / Ry;
  const double Theta = std::atan2(Uy, Ux);
  double Delta = std::atan2(Ux * Vy - Uy * Vx, Ux * Vx + Uy * Vy);
  if (Sweep == 0 && Delta > 0) Delta -= 2 * Pi;
  if (Sweep != 0 && Delta < 0) Delta += 2 * Pi;
  const int N = ArcSegments(std::max(Rx, Ry), Delta, Tolerance());
  for (int i = 1; i < N; ++i) {
    const double T = Theta + Delta * i / N, Ct = std::cos(T), St = std::sin(T);
    Add({Cx + Rx * Cp * Ct - Ry * Sp * St, Cy + Rx * Sp * Ct + Ry * Cp * St});
  }
  Add({X, Y});
}

void VX_RENDERER_CALL TVectorRaster::ClosePath() {
  if (FPath.empty() || FPath.back().Closed) return;
  FPath.back().Closed = true;
  FCurrent = FPath.back().Pts.front();
}

int16_t* VX_RENDERER_CALL TVectorRaster::GradientTable(int32_t Index) { return FTables[Index == 1 ? 1 : 0]; }

void VX_RENDERER_CALL TVectorRaster::SetClip(int32_t Left, int32_t Top, int32_t Right, int32_t Bottom) {
  FClipL = std::clamp(Left, 0, FWidth);
  FClipT = std::clamp(Top, 0, FHeight);
  FClipR = std::clamp(Right, FClipL, FWidth);
  FClipB = std::clamp(Bottom, FClipT, FHeight);
}

void VX_RENDERER_CALL TVectorRaster::SetScaleHint(double Value) { FScaleHint = Value; }

void VX_RENDERER_CALL TVectorRaster::SetFillColor(uint32_t Color) {
  FFillPaint.Kind = 0;
  FFillPaint.Color = Color;
}

void VX_RENDERER_CALL TVectorRaster::SetLineColor(uint32_t Color) {
  FLinePaint.Kind = 0;
  FLinePaint.Color = Color;
  FNoLine = false;
}

void VX_RENDERER_CALL TVectorRaster::SetNoLine() { FNoLine = true; }

void VX_RENDERER_CALL TVectorRaster::SetLineWidth(double Width) {
  if (std::isfinite(Width)) FLineWidth = Width;
}

void VX_RENDERER_CALL TVectorRaster::SetLineCap(int32_t Cap) { FCap = Cap; }
void VX_RENDERER_CALL TVectorRaster::SetLineJoin(int32_t Join) { FJoin = Join; }
void VX_RENDERER_CALL TVectorRaster::SetBlendMode(int32_t Mode) { FBlend = Mode == 28 ? 28 : 16; }

void TVectorRaster::SetGradient(TPaint& P, int Table) {
  P.Table = Table == 1 ? 1 : 0;
  // The gradient keeps the transform it was set under: pixels are mapped back through it.
  const TMatrix& M = FMatrix;
  const double Det = M.A * M.D - M.B * M.C;
  if (!(std::fabs(Det) > 1e-300) || !std::isfinite(Det)) {
    P.Inverse = TMatrix();
    return;
  }
  P.Inverse.A = M.D / Det;
  P.Inverse.B = -M.B / Det;
  P.Inverse.C = -M.C / Det;
  P.Inverse.D = M.A / Det;
  P.Inverse.E = (M.C * M.F - M.D * M.E) / Det;
  P.Inverse.F = (M.B * M.E - M.A * M.F) / Det;
}

void VX_RENDERER_CALL TVectorRaster::SetLinearGradient(double X1, double Y1, double X2, double Y2, int32_t Table) {
  TPaint& P = PaintFor(Table);
  SetGradient(P, Table);
  P.Kind = 1;
  P.X1 = X1;
  P.Y1 = Y1;
  P.Dx = X2 - X1;
  P.Dy = Y2 - Y1;
  const double L2 = P.Dx * P.Dx + P.Dy * P.Dy;
  P.InvLen2 = L2 > 0 && std::isfinite(L2) ? 1 / L2 : 0;
}

void VX_RENDERER_CALL TVectorRaster::SetRadialGradient(double Cx, double Cy, double R, int32_t Table) {
  SetEllipticGradient(Cx, Cy, R, 0, 1, Table);
}

void VX_RENDERER_CALL TVectorRaster::SetEllipticGradient(double Cx, double Cy, double R, double P1, double Aspect,
                                                         int32_t Table) {
  // P1 is the radius where the table starts; Aspect stretches the rings horizontally.
  TPaint& P = PaintFor(Table);
  SetGradient(P, Table);
  P.Kind = 2;
  P.Cx = Cx;
  P.Cy = Cy;
  P.R0 = std::isfinite(P1) ? P1 : 0;
  const double Span = R - P.R0;
  P.InvSpan = std::fabs(Span) > 1e-12 && std::isfinite(Span) ? 1 / Span : 0;
  P.InvAspect = std::fabs(Aspect) > 1e-12 && std::isfinite(Aspect) ? 1 / std::fabs(Aspect) : 1;
}

void VX_RENDERER_CALL TVectorRaster::SetOutlineBand(double Distance1, double Distance2) {
  if (!std::isfinite(Distance1) || !std::isfinite(Distance2)) return;
  FBand = true;
  FBandOffset = Distance1;
  // The anti-aliased edge is at most a pixel wide (area coverage); a smaller bound sharpens it.
  FBandEdge = Distance2 > 0 ? std::min(Distance2, 1.0) : 1;
}

int32_t VX_RENDERER_CALL TVectorRaster::PathContainsPoint(double X, double Y, int32_t) {
  if (FBadPath || !std::isfinite(X) || !std::isfinite(Y)) return 0;
  int Winding = 0;
  for (const TSubPath& S : FPath) {
    const size_t N = S.Pts.size();
    for (size_t i = 0; i < N; ++i) {
      const TPt A = S.Pts[i], B = S.Pts[(i + 1) % N];
      const double Side = Cross({B.X - A.X, B.Y - A.Y}, {X - A.X, Y - A.Y});
      if (A.Y <= Y) {
        if (B.Y > Y && Side > 0) ++Winding;
      } else if (B.Y <= Y && Side < 0) {
        --Winding;
      }
    }
  }
  return Winding != 0 ? 1 : 0;
}

// ---------------------------------------------------------------------------
// Edges

void TVectorRaster::FillEdges(std::vector<TEdge>& Edges) const {
  for (const TSubPath& S : FPath) {
    const size_t N = S.Pts.size();
    if (N < 2) continue;
    TPt Prev = FMatrix.Map(S.Pts[N - 1]);
    for (size_t i = 0; i < N; ++i) {
      const TPt P = FMatrix.Map(S.Pts[i]);
      Edges.push_back({Prev.X, Prev.Y, P.X, P.Y});
      Prev = P;
    }
  }
}

void TVectorRaster::AddPolygon(std::vector<TEdge>& Edges, const TPt* P, int N) const {
  // Every piece of an outline winds the same way, so that overlaps add up and the
  // non-zero rule gives their union.
  double Area = 0;
  for (int i = 0; i < N; ++i) Area += Cross(P[i], P[(i + 1) % N]);
  if (Area == 0) return;
  auto At = [&](int k) { return FMatrix.Map(P[Area > 0 ? k % N : (N - k % N) % N]); };
  TPt Prev = At(0);
  for (int k = 1; k <= N; ++k) {
    const TPt Q = At(k);
    Edges.push_back({Prev.X, Prev.Y, Q.X, Q.Y});
    Prev = Q;
  }
}

void TVectorRaster::AddDisc(std::vector<TEdge>& Edges, TPt C, double R) const {
  const int N = std::max(8, ArcSegments(R, 2 * Pi, Tolerance()));
  std::vector<TPt> P(static_cast<size_t>(N));
  for (int i = 0; i < N; ++i) P[size_t(i)] = {C.X + R * std::cos(2 * Pi * i / N), C.Y + R * std::sin(2 * Pi * i / N)};
  AddPolygon(Edges, P.data(), N);
}

void TVectorRaster::StrokeEdges(std::vector<TEdge>& Edges, double Hw, int32_t Join, int32_t Cap) const {
  if (!(Hw > 0)) return;
  for (const TSubPath& S : FPath) {
    if (S.Pts.size() < 2) continue;  // a lone MoveTo has nothing to outline
    std::vector<TPt> P;
    for (const TPt& Q : S.Pts)
      if (P.empty() || Q.X != P.back().X || Q.Y != P.back().Y) P.push_back(Q);
    if (S.Closed && P.size() > 1 && P.front().X == P.back().X && P.front().Y == P.back().Y) P.pop_back();
    const size_t N = P.size();
    if (N == 0) continue;
    if (N == 1) {
      // A segment of no length: round caps make a dot, square ones a square, butt ones nothing.
      if (Cap == 1) AddDisc(Edges, P[0], Hw);
      if (Cap == 2) {
        const TPt Sq[4] = {{P[0].X - Hw, P[0].Y - Hw}, {P[0].X + Hw, P[0].Y - Hw}, {P[0].X + Hw, P[0].Y + Hw},
                           {P[0].X - Hw, P[0].Y + Hw}};
        AddPolygon(Edges, Sq, 4);
      }
      continue;
    }
    const bool Closed = S.Closed && N > 2;
    const size_t Segs = Closed ? N : N - 1;
    auto Dir = [&](size_t i) {
      const TPt A = P[i], B = P[(i + 1) % N];
      const double L = std::hypot(B.X - A.X, B.Y - A.Y);
      return TPt{(B.X - A.X) / L, (B.Y - A.Y) / L};
    };
    for (size_t i = 0; i < Segs; ++i) {
      TPt A = P[i], B = P[(i + 1) % N];
      const TPt U = Dir(i), Nn{-U.Y * Hw, U.X * Hw};
      if (!Closed && Cap == 2) {
        if (i == 0) A = {A.X - U.X * Hw, A.Y - U.Y * Hw};
        if (i == Segs - 1) B = {B.X + U.X * Hw, B.Y + U.Y * Hw};
      }
      const TPt Q[4] = {{A.X + Nn.X, A.Y + Nn.Y}, {B.X + Nn.X, B.Y + Nn.Y}, {B.X - Nn.X, B.Y - Nn.Y},
                        {A.X - Nn.X, A.Y - Nn.Y}};
      AddPolygon(Edges, Q, 4);
    }
    if (!Closed && Cap == 1) {
      AddDisc(Edges, P[0], Hw);
      AddDisc(Edges, P[N - 1], Hw);
    }
    // Joins at the inner vertices (every vertex of a closed outline).
    for (size_t v = Closed ? 0 : 1; v < (Closed ? N : N - 1); ++v) {
      const TPt Ua = Dir((v + N - 1) % N), Ub = Dir(v), V = P[v];
      const double Turn = Cross(Ua, Ub), Along = Ua.X * Ub.X + Ua.Y * Ub.Y;
      if (std::fabs(Turn) < 1e-12 && Along > 0) continue;
      // A round join, except where a flattened curve bends so little that the bevel
      // lies within a hundredth of a pixel of the arc.
      if (Join != 0 && Join != 1 && !(Along > 0 && Turn * Turn * Hw < 0.4 * Tolerance())) {
        AddDisc(Edges, V, Hw);
        continue;
      }
      // The outer side is the one away from the turn.
      const double Side = Turn > 0 ? -1 : 1;
      const TPt Na{-Ua.Y * Side, Ua.X * Side}, Nb{-Ub.Y * Side, Ub.X * Side};
      const TPt Pa{V.X + Na.X * Hw, V.Y + Na.Y * Hw}, Pb{V.X + Nb.X * Hw, V.Y + Nb.Y * Hw};
      const TPt Mid{Na.X + Nb.X, Na.Y + Nb.Y};
      const double MidLen = std::hypot(Mid.X, Mid.Y), Cos = MidLen / 2;
      // Join 0 is a miter (a bevel past the limit); join 1, the arrow glyphs' join, a bevel.
      if (Join == 0 && Cos > 1 / MiterLimit) {
        const double K = Hw / (Cos * MidLen);
        const TPt Q[4] = {V, Pa, {V.X + Mid.X * K, V.Y + Mid.Y * K}, Pb};
        AddPolygon(Edges, Q, 4);
      } else {
        const TPt Q[3] = {V, Pa, Pb};
        AddPolygon(Edges, Q, 3);
      }
    }
  }
}

// ---------------------------------------------------------------------------
// Rasterising and painting

uint32_t TVectorRaster::PaintAt(const TPaint& P, double X, double Y) const {
  const TPt U = P.Inverse.Map({X, Y});
  double T;
  if (P.Kind == 1) {
    T = ((U.X - P.X1) * P.Dx + (U.Y - P.Y1) * P.Dy) * P.InvLen2;
  } else {
    const double Dx = (U.X - P.Cx) * P.InvAspect, Dy = U.Y - P.Cy;
    T = (std::sqrt(Dx * Dx + Dy * Dy) - P.R0) * P.InvSpan;
  }
  const int I = std::isfinite(T) ? int(std::clamp(T, 0.0, 1.0) * 255 + 0.5) : 0;
  const int16_t* E = FTables[P.Table] + I * 4;
  uint32_t C = 0;
  for (int k = 0; k < 4; ++k) C |= uint32_t(std::clamp((int(E[k]) + 64) >> 7, 0, 255)) << (8 * k);
  return C;
}

void TVectorRaster::ComposeSpan(int Y, int X0, const float* Cov, int N, const TPaint& Paint) {
  uint8_t* Row = FBits + int64_t(Y) * FStride + int64_t(X0) * 4;
  // The colour's bytes as the pixels hold them: blue, green, red, alpha.
  const uint32_t C = Paint.Color;
  const uint32_t Flat = (C & 0xFF00FF00u) | ((C & 0xFF) << 16) | ((C >> 16) & 0xFF);
  for (int i = 0; i < N; ++i) {
    double V = Cov[i];
    if (FBand && FBandEdge < 1) V = (V - 0.5) / FBandEdge + 0.5;
    const int K = int(std::clamp(V, 0.0, 1.0) * 255 + 0.5);
    if (K == 0) continue;
    const uint32_t S = Paint.Kind == 0 ? Flat : PaintAt(Paint, X0 + i + 0.5, Y + 0.5);
    const int Sa = Mul255(int(S >> 24), K);
    if (Sa == 0) continue;
    uint8_t* D = Row + i * 4;
    if (FBlend == 28) {
      for (int k = 0; k < 3; ++k) D[k] = uint8_t(std::min(255, D[k] + Mul255(int((S >> (8 * k)) & 0xFF), Sa)));
      D[3] = uint8_t(std::min(255, D[3] + Sa));
    } else {
      const int Inv = 255 - Sa;
      for (int k = 0; k < 3; ++k) D[k] = uint8_t(Mul255(int((S >> (8 * k)) & 0xFF), Sa) + Mul255(D[k], Inv));
      D[3] = uint8_t(Sa + Mul255(D[3], Inv));
    }
  }
}

void TVectorRaster::Render(std::vector<TEdge>& Edges, const TPaint& Paint, std::vector<TEdge>* Other,
                           bool Subtract) {
  if (!FBits || FClipL >= FClipR || FClipT >= FClipB || (Edges.empty() && !(Other && !Subtract))) return;
  double MinX = 1e300, MinY = 1e300, MaxX = -1e300, MaxY = -1e300;
  for (std::vector<TEdge>* List : {&Edges, Other}) {
    if (!List) continue;
    for (TEdge& E : *List) {
      for (double* V : {&E.X0, &E.Y0, &E.X1, &E.Y1}) {
        if (!std::isfinite(*V)) return;  // a transform that overflowed: nothing sensible to draw
        *V = std::clamp(*V, -FarCoordinate, FarCoordinate);
      }
      MinX = std::min({MinX, E.X0, E.X1});
      MaxX = std::max({MaxX, E.X0, E.X1});
      MinY = std::min({MinY, E.Y0, E.Y1});
      MaxY = std::max({MaxY, E.Y0, E.Y1});
    }
  }
  // The band runs from the clip's left edge when the shape starts left of it: edges
  // out there still wind the pixels inside.
  const int Bx0 = int(std::clamp(std::floor(MinX), double(FClipL), double(FClipR)));
  const int Bx1 = int(std::clamp(std::ceil(MaxX), double(FClipL), double(FClipR)));
  const int Y0 = int(std::clamp(std::floor(MinY), double(FClipT), double(FClipB)));
  const int Y1 = int(std::clamp(std::ceil(MaxY), double(FClipT), double(FClipB)));
  const int W = Bx1 - Bx0;
  if (W <= 0 || Y0 >= Y1) return;
  const int Rows = int(std::clamp<int64_t>(BandCells / (W + 2), 1, Y1 - Y0));
  const size_t Cells = size_t(W + 2) * size_t(Rows);
  std::vector<float> Acc(Other ? 2 * Cells : Cells);
  std::vector<float> Cov(static_cast<size_t>(W));
  for (int By = Y0; By < Y1; By += Rows) {
    const int H = std::min(Rows, Y1 - By);
    std::fill(Acc.begin(), Acc.end(), 0.0f);
    for (const TEdge& E : Edges) AccumulateClipped(Acc.data(), W, H, E.X0 - Bx0, E.Y0 - By, E.X1 - Bx0, E.Y1 - By);
    if (Other)
      for (const TEdge& E : *Other)
        AccumulateClipped(Acc.data() + Cells, W, H, E.X0 - Bx0, E.Y0 - By, E.X1 - Bx0, E.Y1 - By);
    for (int y = 0; y < H; ++y) {
      const float* Row = Acc.data() + size_t(y) * size_t(W + 2);
      const float* Row2 = Other ? Row + Cells : nullptr;
      double Sum = 0, Sum2 = 0;
      for (int x = 0; x < W; ++x) {
        Sum += Row[x];
        double C = std::min(1.0, std::fabs(Sum));
        if (Row2) {
          Sum2 += Row2[x];
          const double C2 = std::min(1.0, std::fabs(Sum2));
          // Within a pixel the two are taken as independent: exact for an edge moved
          // along itself, and whole pixels come out whole.
          C = Subtract ? C * (1 - C2) : C + C2 - C * C2;
        }
        Cov[size_t(x)] = float(C);
      }
      ComposeSpan(By + y, Bx0, Cov.data(), W, Paint);
    }
  }
}

void VX_RENDERER_CALL TVectorRaster::DrawPath(int32_t Mode) {
  if (!FBadPath && FBits) {
    std::vector<TEdge> Edges, Band;
    const double Offset = FBand ? FBandOffset : 0;
    // 0 (and any mode not named) fills with the fill paint, 3 with the line paint,
    // 1 outlines, 5 fills and outlines. An outline band moves the fill's edge by its
    // distance (the shape joined with, or less, a round stroke of that half width)
    // and an outline's two edges each by the same distance.
    if (Mode != 1) {
      FillEdges(Edges);
      if (Offset != 0) StrokeEdges(Band, std::fabs(Offset), 2, 1);
      Render(Edges, Mode == 3 ? FLinePaint : FFillPaint, Offset != 0 ? &Band : nullptr, Offset < 0);
    }
    if ((Mode == 1 || Mode == 5) && !FNoLine) {
      Edges.clear();
      StrokeEdges(Edges, FLineWidth / 2 + Offset, FJoin, FCap);
      Render(Edges, FLinePaint);
    }
  }
  FBand = false;
}

void TVectorRaster::DrawAside(int32_t Mode, const std::function<void()>& Build) {
  // A shape drawn at once leaves the path being built as it was.
  std::vector<TSubPath> Saved;
  Saved.swap(FPath);
  const TPt Current = FCurrent;
  const bool Bad = FBadPath;
  FBadPath = false;
  Build();
  DrawPath(Mode);
  FPath.swap(Saved);
  FCurrent = Current;
  FBadPath = Bad;
}

void VX_RENDERER_CALL TVectorRaster::DrawLine(double X1, double Y1, double X2, double Y2) {
  DrawAside(1, [&] {
    MoveTo(X1, Y1);
    LineTo(X2, Y2);
  });
}

void VX_RENDERER_CALL TVectorRaster::DrawEllipse(double Cx, double Cy, double Rx, double Ry) {
  DrawAside(5, [&] { AddEllipse(Cx, Cy, Rx, Ry, 0); });
}

IVectorRenderer* VX_RENDERER_CALL CreateBuiltinRenderer(void*) { return new TVectorRaster(); }
