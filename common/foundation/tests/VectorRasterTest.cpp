#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <limits>
#include <string>

#include "PngCodec.h"
#include "VectorRaster.h"
#include "support/TestSurface.h"
#include "support/VectorGallery.h"

namespace {

// Paths of the test's files: Linux paths, reached through drive Z: under Wine.
std::string HostPath(const std::string& P) {
#ifdef _WIN32
  std::string W = "Z:" + P;
  for (char& C : W)
    if (C == '/') C = '\\';
  return W;
#else
  return P;
#endif
}

// The surface's pixels as they are (B, G, R, A) in an RGBA image, so that the file holds them exactly.
TPngData SurfaceImage(const TDIBSurface& S) {
  TPngData D;
  D.Width = S.Width;
  D.Height = S.Height;
  D.HasAlpha = true;
  for (int y = 0; y < S.Height; ++y)
    for (int x = 0; x < S.Width; ++x) {
      const uint8_t* P = S.Bits + y * S.Stride + x * 4;
      D.Rgba.insert(D.Rgba.end(), {P[2], P[1], P[0], P[3]});
    }
  return D;
}

bool WriteBytes(const std::string& Path, const std::vector<uint8_t>& Bytes) {
  std::ofstream F(HostPath(Path), std::ios::binary);
  F.write(reinterpret_cast<const char*>(Bytes.data()), std::streamsize(Bytes.size()));
  return bool(F);
}

std::vector<uint8_t> ReadBytes(const std::string& Path) {
  std::ifstream F(HostPath(Path), std::ios::binary);
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(F), {});
}

// The surface compared with its golden PNG; VX_UPDATE_GOLDEN=1 writes the golden instead.
void ExpectGolden(const TDIBSurface& S, const std::string& Name) {
  const std::string Path = std::string(VX_GOLDEN_DIR) + "/vector-" + Name + ".png";
  const TPngData Got = SurfaceImage(S);
  if (const char* U = std::getenv("VX_UPDATE_GOLDEN"); U && *U == '1') {
    std::vector<uint8_t> Png;
    std::string Error;
    ASSERT_TRUE(PngEncode(Got, Png, Error)) << Error;
    ASSERT_TRUE(WriteBytes(Path, Png)) << Path;
    return;
  }
  const std::vector<uint8_t> Bytes = ReadBytes(Path);
  TPngData Want;
  std::string Error;
  ASSERT_TRUE(PngDecode(Bytes.data(), Bytes.size(), Want, Error)) << Path << ": " << Error;
  ASSERT_EQ(Want.Width, Got.Width) << Name;
  ASSERT_EQ(Want.Height, Got.Height) << Name;
  size_t Differ = 0, First = 0;
  for (size_t i = 0; i < Got.Rgba.size(); ++i)
    if (Got.Rgba[i] != Want.Rgba[i] && Differ++ == 0) First = i;
  EXPECT_EQ(Differ, 0u) << Name << ": first differing byte at pixel (" << (First / 4) % size_t(Got.Width) << ", "
                        << (First / 4) / size_t(Got.Width) << ")";
}

struct TRasterFixture {
  TTestSurface T;
  TVectorRaster* R;
  explicit TRasterFixture(int W = 16, int H = 16, uint8_t Fill = 0) : T(W, H, 32, Fill) {
    R = static_cast<TVectorRaster*>(CreateBuiltinRenderer(nullptr));
    R->Attach(T.S.Bits, W, H, int32_t(T.S.Stride));
    R->SetFillColor(0xFFFFFFFF);
  }
  ~TRasterFixture() { R->Release(); }
  uint8_t Blue(int X, int Y) const { return uint8_t(T.At(X, Y)); }
  void Rect(double L, double Tp, double Rt, double B) {
    R->ResetPath();
    R->MoveTo(L, Tp);
    R->LineTo(Rt, Tp);
    R->LineTo(Rt, B);
    R->LineTo(L, B);
    R->ClosePath();
  }
};

}  // namespace

TEST(VectorRaster, ScenesMatchTheirGoldenPictures) {
  DIBVectorStart();
  for (const TVectorScene& Scene : VectorScenes) {
    TTestSurface T(SceneWidth, SceneHeight, 32);
    Scene.Draw(T.S);
    ExpectGolden(T.S, Scene.Name);
    DropRenderer(T.S);
  }
}

TEST(VectorRaster, GalleryPicture) {
  DIBVectorStart();
  TTestSurface T(SceneWidth * GalleryColumns, SceneHeight * 2, 32);
  DrawVectorGallery(T.S);
  // Each cell holds its scene's pixels exactly: origin and clip carry it there.
  for (int i = 0; i < VectorSceneCount; ++i) {
    TTestSurface One(SceneWidth, SceneHeight, 32);
    VectorScenes[i].Draw(One.S);
    const int X0 = (i % GalleryColumns) * SceneWidth, Y0 = (i / GalleryColumns) * SceneHeight;
    int Differ = 0;
    for (int y = 0; y < SceneHeight; ++y)
      for (int x = 0; x < SceneWidth; ++x) Differ += One.At(x, y) != T.At(X0 + x, Y0 + y);
    EXPECT_EQ(Differ, 0) << VectorScenes[i].Name;
    DropRenderer(One.S);
  }
  if (const char* Dir = std::getenv("VX_ARTIFACTS")) {
    std::vector<uint8_t> Png;
    std::string Error;
    ASSERT_TRUE(PngEncode(SurfaceImage(T.S), Png, Error)) << Error;
    EXPECT_TRUE(WriteBytes(std::string(Dir) + "/vector-gallery.png", Png));
  }
  DropRenderer(T.S);
}

TEST(VectorRaster, AreaCoverageOnHalfPixelEdges) {
  TRasterFixture F;
  F.Rect(2.5, 3.5, 10.5, 9.5);
  F.R->DrawPath(0);
  EXPECT_EQ(F.Blue(5, 5), 255);
  EXPECT_EQ(F.Blue(2, 5), 128);   // half of the column
  EXPECT_EQ(F.Blue(10, 5), 128);
  EXPECT_EQ(F.Blue(5, 3), 128);
  EXPECT_EQ(F.Blue(2, 3), 64);    // a quarter of the corner
  EXPECT_EQ(F.Blue(1, 5), 0);
  EXPECT_EQ(F.Blue(11, 5), 0);
  EXPECT_EQ(F.Blue(5, 10), 0);
  // A sloped edge: the triangle (0,0) (4,0) (0,4) covers half of each pixel on its diagonal.
  TRasterFixture G;
  G.R->ResetPath();
  G.R->MoveTo(0, 0);
  G.R->LineTo(4, 0);
  G.R->LineTo(0, 4);
  G.R->DrawPath(0);
  EXPECT_EQ(G.Blue(0, 0), 255);
  EXPECT_EQ(G.Blue(3, 0), 128);
  EXPECT_EQ(G.Blue(1, 2), 128);
  EXPECT_EQ(G.Blue(2, 2), 0);
}

TEST(VectorRaster, NonZeroWindingCutsHolesOnlyForTheOtherDirection) {
  for (int Dir : {0, 1}) {
    TRasterFixture F(32, 32);
    F.R->ResetPath();
    F.R->AddEllipse(16, 16, 14, 14, 0);
    F.R->AddEllipse(16, 16, 6, 6, Dir);
    F.R->DrawPath(0);
    EXPECT_EQ(F.Blue(16, 16), Dir == 1 ? 0 : 255) << Dir;
    EXPECT_EQ(F.Blue(16, 6), 255);
    EXPECT_TRUE(F.R->PathContainsPoint(16, 6, 0));
    EXPECT_EQ(F.R->PathContainsPoint(16, 16, 0), Dir == 1 ? 0 : 1);
    EXPECT_FALSE(F.R->PathContainsPoint(1, 1, 0));
    EXPECT_FALSE(F.R->PathContainsPoint(40, 16, 0));
  }
}

TEST(VectorRaster, TransformsActInTheOrderCalled) {
  TRasterFixture F(32, 16);
  F.R->Scale(2, 2);        // first: (0..5) becomes (0..10)
  F.R->Translate(10, 0);   // then: moved to 10..20
  F.Rect(0, 0, 5, 5);
  F.R->DrawPath(0);
  EXPECT_EQ(F.Blue(9, 5), 0);
  EXPECT_EQ(F.Blue(10, 5), 255);
  EXPECT_EQ(F.Blue(19, 9), 255);
  EXPECT_EQ(F.Blue(20, 5), 0);
  EXPECT_EQ(F.Blue(15, 10), 0);
  // A quarter turn, then a move right: (x, y) becomes (4 − y, x).
  TRasterFixture G(16, 16);
  G.R->Rotate(3.14159265358979323846 / 2);
  G.R->Translate(4, 0);
  G.Rect(0, 0, 2, 3);
  G.R->DrawPath(0);
  EXPECT_EQ(G.Blue(1, 1), 255);
  EXPECT_EQ(G.Blue(3, 1), 255);
  EXPECT_EQ(G.Blue(0, 1), 0);
  EXPECT_EQ(G.Blue(4, 1), 0);
  EXPECT_EQ(G.Blue(2, 2), 0);
}

TEST(VectorRaster, ClipBoundsEveryPixel) {
  TRasterFixture F(24, 24, 0x10);
  F.R->SetClip(4, 5, 12, 20);
  F.Rect(-100, -100, 100, 100);
  F.R->DrawPath(0);
  for (int y = 0; y < 24; ++y)
    for (int x = 0; x < 24; ++x)
      EXPECT_EQ(F.Blue(x, y), x >= 4 && x < 12 && y >= 5 && y < 20 ? 255 : 0x10) << x << "," << y;
  // A clip outside the bitmap is cut to it.
  F.R->SetClip(-10, -10, 1000, 1000);
  F.Rect(20, 20, 30, 30);
  F.R->DrawPath(0);
  EXPECT_EQ(F.Blue(23, 23), 255);
}

TEST(VectorRaster, BlendModesOverAndAdd) {
  TRasterFixture F(8, 8, 0x40);
  F.R->SetFillColor(0x80FFFFFF);  // half opaque white: red in the low byte, opacity on top
  F.Rect(0, 0, 4, 8);
  F.R->DrawPath(0);
  F.R->SetBlendMode(28);
  F.Rect(4, 0, 8, 8);
  F.R->DrawPath(0);
  // Over: 128 + 64 × 127/255; added: 64 + 128.
  EXPECT_EQ(F.Blue(1, 1), 128 + 32);
  EXPECT_EQ(F.Blue(5, 1), 64 + 128);
  F.R->SetBlendMode(99);  // any other mode is "over"
  F.R->SetFillColor(0xFF0000FF);
  F.Rect(0, 0, 8, 4);
  F.R->DrawPath(0);
  EXPECT_EQ(F.T.At(6, 1), 0xFFFF0000u);  // red lands in the red byte
}

TEST(VectorRaster, OutlineUsesLineColourAndWidthAndSetNoLine) {
  TRasterFixture F(20, 20);
  F.R->SetLineColor(0xFF00FF00);
  F.R->SetLineWidth(4);
  F.Rect(5, 5, 15, 15);
  F.R->DrawPath(1);
  EXPECT_EQ(F.T.At(5, 10) & 0xFFFFFF, 0x00FF00u);  // on the path
  EXPECT_EQ(F.T.At(3, 10) & 0xFFFFFF, 0x00FF00u);  // inside the half width
  EXPECT_EQ(F.T.At(2, 10), 0u);
  EXPECT_EQ(F.T.At(10, 10), 0u);  // an outline leaves the inside
  F.R->DrawPath(3);               // filled with the line colour
  EXPECT_EQ(F.T.At(10, 10) & 0xFFFFFF, 0x00FF00u);
  // A segment of no length is a dot with round caps; a lone MoveTo is nothing.
  F.R->SetLineCap(1);
  F.R->DrawLine(17, 3, 17, 3);
  EXPECT_EQ(F.T.At(17, 3) & 0xFFFFFF, 0x00FF00u);
  F.R->ResetPath();
  F.R->MoveTo(17, 17);
  F.R->DrawPath(1);
  EXPECT_EQ(F.T.At(17, 17), 0u);
  F.Rect(5, 5, 15, 15);
  F.R->SetNoLine();
  F.R->SetFillColor(0xFF0000FF);
  F.R->DrawPath(5);  // the fill only
  EXPECT_EQ(F.T.At(10, 10) & 0xFFFFFF, 0xFF0000u);
  EXPECT_EQ(F.T.At(3, 10) & 0xFFFFFF, 0x00FF00u);
}

TEST(VectorRaster, OutlineBandMovesTheEdge) {
  // A row across the rectangle 4..12.5 (and its outline of width 2), blue per pixel.
  struct TCase {
    int Mode;
    double D1, D2;
    std::vector<int> Want;  // pixels 0..15 of row 8
  };
  const TCase Cases[] = {
      {0, 0, 1, {0, 0, 0, 0, 255, 255, 255, 255, 255, 255, 255, 255, 128, 0, 0, 0}},
      {0, 0.25, 1, {0, 0, 0, 64, 255, 255, 255, 255, 255, 255, 255, 255, 191, 0, 0, 0}},
      {0, 2, 1, {0, 0, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 128, 0}},
      {0, -2, 1, {0, 0, 0, 0, 0, 0, 255, 255, 255, 255, 128, 0, 0, 0, 0, 0}},
      {0, 0, 0.5, {0, 0, 0, 0, 255, 255, 255, 255, 255, 255, 255, 255, 128, 0, 0, 0}},
      {0, 0.25, 0.5, {0, 0, 0, 0, 255, 255, 255, 255, 255, 255, 255, 255, 255, 0, 0, 0}},
      {1, 0, 1, {0, 0, 0, 255, 255, 0, 0, 0, 0, 0, 0, 128, 255, 128, 0, 0}},
      {1, 1, 1, {0, 0, 255, 255, 255, 255, 0, 0, 0, 0, 128, 255, 255, 255, 128, 0}},
  };
  for (const TCase& C : Cases) {
    TRasterFixture F(16, 16);
    F.R->SetLineColor(0xFFFFFFFF);
    F.R->SetLineWidth(2);
    F.R->SetOutlineBand(C.D1, C.D2);
    F.Rect(4, 4, 12.5, 12);
    F.R->DrawPath(C.Mode);
    std::vector<int> Got;
    for (int x = 0; x < 16; ++x) Got.push_back(F.Blue(x, 8));
    EXPECT_EQ(Got, C.Want) << C.Mode << " " << C.D1 << " " << C.D2;
    // Only that DrawPath had the band.
    TTestSurface Next(16, 16, 32);
    F.R->Attach(Next.S.Bits, 16, 16, int32_t(Next.S.Stride));
    F.R->DrawPath(0);
    EXPECT_EQ(uint8_t(Next.At(12, 8)), 128);
  }
}

TEST(VectorRaster, BadInputDrawsNothingAndStaysBounded) {
  const double NaN = std::numeric_limits<double>::quiet_NaN(), Inf = std::numeric_limits<double>::infinity();
  TRasterFixture F(16, 16);
  // A path with one coordinate that is not finite is dropped as a whole.
  F.Rect(0, 0, 16, 16);
  F.R->LineTo(NaN, 3);
  F.R->DrawPath(0);
  EXPECT_FALSE(F.R->PathContainsPoint(8, 8, 0));
  F.Rect(0, 0, 16, 16);
  F.R->CubicTo(1, 2, Inf, 4, 5, 6);
  F.R->DrawPath(5);
  EXPECT_EQ(F.T.At(8, 8), 0u);
  // A transform that overflows draws nothing rather than garbage.
  F.R->Scale(1e300, 1e300);
  F.R->Scale(1e300, 1e300);
  F.Rect(0, 0, 16, 16);
  F.R->DrawPath(0);
  EXPECT_EQ(F.T.At(8, 8), 0u);
  F.R->ResetTransform();
  // Far coordinates and huge curves: clipped and bounded, the visible part still right.
  F.R->ResetPath();
  F.R->MoveTo(-1e30, 8);
  F.R->CubicTo(-1e30, -1e30, 1e30, -1e30, 1e30, 8);
  F.R->LineTo(1e30, 1e30);
  F.R->QuadTo(0, 1e32, -1e30, 1e30);
  F.R->ClosePath();
  F.R->DrawPath(1);
  F.R->DrawPath(0);
  EXPECT_EQ(F.Blue(8, 12), 255);
  // A stride below the width refuses the buffer: nothing is written.
  TTestSurface Narrow(8, 4, 32, 0x22);
  F.R->Attach(Narrow.S.Bits, 8, 4, 16);
  F.R->SetClip(0, 0, 8, 4);
  F.Rect(0, 0, 8, 4);
  F.R->DrawPath(0);
  for (uint8_t B : Narrow.Mem) ASSERT_EQ(B, 0x22);
  F.R->Attach(nullptr, 8, 4, 32);
  F.R->DrawPath(0);
}

TEST(VectorRaster, CurvesAndArcsFollowTheirShapes) {
  TRasterFixture F(64, 64);
  // A half disc by an arc of the arc command: centre (32, 32), radius 20, below the chord.
  F.R->ResetPath();
  F.R->MoveTo(12, 32);
  F.R->ArcTo(20, 20, 0, 0, 0, 52, 32);
  F.R->ClosePath();
  EXPECT_TRUE(F.R->PathContainsPoint(32, 50, 0));
  EXPECT_FALSE(F.R->PathContainsPoint(32, 20, 0));
  EXPECT_FALSE(F.R->PathContainsPoint(32, 53, 0));
  // The other sweep takes the half above.
  F.R->ResetPath();
  F.R->MoveTo(12, 32);
  F.R->ArcTo(20, 20, 0, 0, 1, 52, 32);
  F.R->ClosePath();
  EXPECT_TRUE(F.R->PathContainsPoint(32, 14, 0));
  EXPECT_FALSE(F.R->PathContainsPoint(32, 40, 0));
  // A quarter circle by the cubic of the frame corners stays within the flattening tolerance of it.
  F.R->ResetPath();
  const double K = 1 - (std::sqrt(2.0) - 1) * 4 / 3, Rr = 40;
  F.R->MoveTo(0, Rr);
  F.R->CubicTo(0, Rr * K, Rr * K, 0, Rr, 0);
  F.R->LineTo(Rr, Rr);
  F.R->ClosePath();
  const double D = Rr / std::sqrt(2.0);
  EXPECT_TRUE(F.R->PathContainsPoint(Rr - D + 0.2, Rr - D + 0.2, 0));
  EXPECT_FALSE(F.R->PathContainsPoint(Rr - D - 0.05, Rr - D - 0.05, 0));
  // HorLineTo keeps the row.
  F.R->ResetPath();
  F.R->MoveTo(2, 2);
  F.R->HorLineTo(10);
  F.R->LineTo(10, 6);
  F.R->HorLineTo(2);
  EXPECT_TRUE(F.R->PathContainsPoint(6, 4, 0));
}

TEST(VectorRaster, GradientsReadTheTablesThroughTheirTransform) {
  TRasterFixture F(32, 8);
  int16_t* T = F.R->GradientTable(0);
  EXPECT_NE(T, F.R->GradientTable(1));
  for (int i = 0; i < 256; ++i) {
    T[i * 4 + 0] = int16_t(i * 128);  // blue rises along the table
    T[i * 4 + 1] = 0;
    T[i * 4 + 2] = 0;
    T[i * 4 + 3] = int16_t(255 * 128);
  }
  F.R->Translate(8, 0);                     // the gradient is set under this transform
  F.R->SetLinearGradient(0, 0, 16, 0, 0);   // device x 8..24
  F.R->ResetTransform();
  F.Rect(0, 0, 32, 8);
  F.R->DrawPath(0);
  EXPECT_EQ(F.Blue(2, 3), 0);     // before the start: entry 0
  EXPECT_EQ(F.Blue(30, 3), 255);  // past the end: entry 255
  EXPECT_EQ(F.Blue(16, 3), 135);  // x 16.5 is t = 8.5/16: entry 135
  // SetFillColor ends the gradient.
  F.R->SetFillColor(0xFF000000);
  F.R->DrawPath(0);
  EXPECT_EQ(F.Blue(30, 3), 0);
  // Radial: the centre is entry 0, the radius and beyond entry 255.
  F.R->SetRadialGradient(16, 4, 8, 0);
  F.R->DrawPath(0);
  EXPECT_EQ(F.Blue(15, 3), 23);  // d = √½ at the pixel centre: t = 0.088, entry 23
  EXPECT_EQ(F.Blue(28, 3), 255);
}
