// A small cursor font made for the tests: straight-edged glyphs in an em of 1000
// units whose origin is the hotspot, written as a TrueType file (cmap format 4,
// long loca). No Windows API.
#pragma once
#include <cmath>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace CursorFontFixture {

struct TPoint {
  int X, Y;  // font units, y up
};
using TContour = std::vector<TPoint>;
using TGlyph = std::vector<TContour>;

inline constexpr int UnitsPerEm = 1000;

// A square of 500 units whose top-left corner is the origin: the tests read its pixels.
inline TGlyph Square() { return {{{0, 0}, {500, 0}, {500, -500}, {0, -500}}}; }

// The pointer: its tip on the origin.
inline TGlyph Arrow() {
  return {{{0, 0}, {500, -500}, {270, -520}, {390, -780}, {290, -820}, {170, -560}, {0, -720}}};
}

// A double arrow across the origin, turned by Angle degrees from the horizontal.
inline TGlyph DoubleArrow(double Angle) {
  const TPoint P[] = {{-450, 0}, {-250, 200}, {-250, 80}, {250, 80}, {250, 200},
                      {450, 0},  {250, -200}, {250, -80}, {-250, -80}, {-250, -200}};
  const double A = Angle * 3.14159265358979 / 180, C = std::cos(A), S = std::sin(A);
  TContour Out;
  for (const TPoint& Q : P)
    Out.push_back({int(std::lround(Q.X * C - Q.Y * S)), int(std::lround(Q.X * S + Q.Y * C))});
  return {Out};
}

// A plus across the origin; with a hole in the middle, to show the winding rule.
inline TGlyph Cross() {
  return {{{-60, 400}, {60, 400}, {60, 60}, {400, 60}, {400, -60}, {60, -60}, {60, -400}, {-60, -400}, {-60, -60},
           {-400, -60}, {-400, 60}, {-60, 60}},
          {{-30, 30}, {-30, -30}, {30, -30}, {30, 30}}};
}

// A diamond around the origin (the touch pointer).
inline TGlyph Diamond() { return {{{0, 300}, {300, 0}, {0, -300}, {-300, 0}}}; }

// The glyphs of the program's cursor ids, less code 109, which the tests use as the
// glyph the font lacks; code 83 is the square.
inline std::map<uint16_t, TGlyph> CursorGlyphs() {
  std::map<uint16_t, TGlyph> G;
  for (uint16_t C : {81, 82, 85, 86, 87, 74, 73, 80, 108, 110, 113, 115, 116, 118, 90}) G[C] = Arrow();
  for (uint16_t C : {67, 68, 71}) G[C] = DoubleArrow(0);
  for (uint16_t C : {69, 70, 72}) G[C] = DoubleArrow(90);
  G[79] = DoubleArrow(-45);
  G[78] = DoubleArrow(45);
  G[65] = Cross();
  G[77] = Cross();
  G[117] = Diamond();
  G[83] = Square();
  return G;
}

class TWriter {
public:
  std::vector<uint8_t> Bytes;
  void U16(uint32_t V) {
    Bytes.push_back(uint8_t(V >> 8));
    Bytes.push_back(uint8_t(V));
  }
  void U32(uint32_t V) {
    U16(V >> 16);
    U16(V & 0xFFFF);
  }
  void Pad() {
    while (Bytes.size() % 4) Bytes.push_back(0);
  }
};

// The font file; glyph 0 (the missing glyph) is empty.
inline std::vector<uint8_t> Build(const std::map<uint16_t, TGlyph>& Glyphs) {
  const uint32_t NumGlyphs = uint32_t(Glyphs.size() + 1);
  TWriter Glyf, Loca, Hmtx, Cmap;
  Loca.U32(0);
  Hmtx.U16(500), Hmtx.U16(0);
  Loca.U32(0);
  for (const auto& [Code, Glyph] : Glyphs) {
    int X0 = 1 << 20, Y0 = 1 << 20, X1 = -X0, Y1 = -Y0;
    for (const TContour& C : Glyph)
      for (const TPoint& P : C) X0 = std::min(X0, P.X), Y0 = std::min(Y0, P.Y), X1 = std::max(X1, P.X), Y1 = std::max(Y1, P.Y);
    Glyf.U16(uint32_t(Glyph.size()));
    for (int V : {X0, Y0, X1, Y1}) Glyf.U16(uint16_t(V));
    uint32_t End = 0;
    for (const TContour& C : Glyph) Glyf.U16((End += uint32_t(C.size())) - 1);
    Glyf.U16(0);  // no instructions
    for (uint32_t I = 0; I < End; ++I) Glyf.Bytes.push_back(1);  // on the curve, 16-bit deltas
    for (int Axis = 0; Axis < 2; ++Axis) {
      int Last = 0;
      for (const TContour& C : Glyph)
        for (const TPoint& P : C) {
          const int V = Axis ? P.Y : P.X;
          Glyf.U16(uint16_t(V - Last));
          Last = V;
        }
    }
    Glyf.Pad();
    Loca.U32(uint32_t(Glyf.Bytes.size()));
    Hmtx.U16(600), Hmtx.U16(uint16_t(X0));
  }

  // One segment per code, then the closing one.
  const uint32_t Segs = uint32_t(Glyphs.size() + 1);
  Cmap.U16(0), Cmap.U16(1);
  Cmap.U16(3), Cmap.U16(1), Cmap.U32(12);
  Cmap.U16(4), Cmap.U16(16 + 8 * Segs), Cmap.U16(0);
  uint32_t Range = 1, Log = 0;
  while (Range * 2 <= Segs) Range *= 2, ++Log;
  Cmap.U16(Segs * 2), Cmap.U16(Range * 2), Cmap.U16(Log), Cmap.U16(Segs * 2 - Range * 2);
  for (const auto& G : Glyphs) Cmap.U16(G.first);
  Cmap.U16(0xFFFF);
  Cmap.U16(0);
  for (const auto& G : Glyphs) Cmap.U16(G.first);
  Cmap.U16(0xFFFF);
  uint32_t Index = 1;
  for (const auto& G : Glyphs) Cmap.U16((Index++ - G.first) & 0xFFFF);
  Cmap.U16(1);
  for (uint32_t I = 0; I < Segs; ++I) Cmap.U16(0);

  TWriter Head, Hhea, Maxp;
  Head.U32(0x00010000), Head.U32(0x00010000), Head.U32(0), Head.U32(0x5F0F3CF5);
  Head.U16(0), Head.U16(UnitsPerEm);
  for (int I = 0; I < 4; ++I) Head.U32(0);  // created, modified
  Head.U16(uint16_t(-500)), Head.U16(uint16_t(-500)), Head.U16(500), Head.U16(500);
  Head.U16(0), Head.U16(8), Head.U16(2), Head.U16(1), Head.U16(0);
  Hhea.U32(0x00010000), Hhea.U16(800), Hhea.U16(uint16_t(-200)), Hhea.U16(0), Hhea.U16(600);
  Hhea.U16(0), Hhea.U16(0), Hhea.U16(500), Hhea.U16(1), Hhea.U16(0), Hhea.U16(0);
  for (int I = 0; I < 4; ++I) Hhea.U16(0);
  Hhea.U16(0), Hhea.U16(NumGlyphs);
  Maxp.U32(0x00005000), Maxp.U16(NumGlyphs);

  const std::pair<const char*, TWriter*> Tables[] = {{"cmap", &Cmap}, {"glyf", &Glyf}, {"head", &Head},
                                                    {"hhea", &Hhea}, {"hmtx", &Hmtx}, {"loca", &Loca},
                                                    {"maxp", &Maxp}};
  const uint32_t N = sizeof(Tables) / sizeof(Tables[0]);
  TWriter F;
  F.U32(0x00010000), F.U16(N), F.U16(64), F.U16(2), F.U16(N * 16 - 64);
  uint32_t At = 12 + 16 * N;
  for (const auto& [Tag, T] : Tables) {
    F.U32(uint32_t(uint8_t(Tag[0])) << 24 | uint32_t(uint8_t(Tag[1])) << 16 | uint32_t(uint8_t(Tag[2])) << 8 |
          uint8_t(Tag[3]));
    F.U32(0);  // checksums are not read
    F.U32(At), F.U32(uint32_t(T->Bytes.size()));
    At += uint32_t((T->Bytes.size() + 3) / 4 * 4);
  }
  for (const auto& [Tag, T] : Tables) {
    F.Bytes.insert(F.Bytes.end(), T->Bytes.begin(), T->Bytes.end());
    F.Pad();
  }
  return F.Bytes;
}

}  // namespace CursorFontFixture
