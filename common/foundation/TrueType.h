// A reader of TrueType font files (the tables a text renderer needs: cmap formats
// 4 and 12, head, maxp, hhea, hmtx, loca and glyf with composite glyphs). No
// Windows API, so that it builds natively under the sanitizers and the fuzzer.
//
// Font files come from outside: every table offset and length is checked against
// the file, point counts and the nesting of composite glyphs are bounded. A file
// that lacks a table or has one out of bounds is refused; a glyph that is out of
// bounds or malformed has no outline (it draws nothing) but keeps its advance.
#pragma once
#include <cstdint>
#include <vector>

struct TTPoint {
  float X, Y;  // font units, y up
  bool On;     // on the curve; off points are quadratic control points
};

struct TTOutline {
  std::vector<TTPoint> Points;
  std::vector<uint32_t> ContourEnds;  // index of each contour's last point
};

class TTrueTypeFile {
public:
  // The most points of one glyph, composites included, and their deepest nesting.
  static constexpr uint32_t MaxPoints = 1 << 16;
  static constexpr int MaxDepth = 8;
  static constexpr int MaxComponents = 1024;  // glyphs visited for one outline

  // False for a file that is not a usable font; the object then stays empty.
  bool Load(std::vector<uint8_t> Data);
  bool Loaded() const { return !FData.empty(); }

  // 0 (the missing glyph) for a character the font does not map.
  uint32_t GlyphIndex(uint32_t Code) const;
  // In font units.
  int AdvanceWidth(uint32_t Glyph) const;
  // False for a glyph with no usable outline (Out is then empty).
  bool GlyphOutline(uint32_t Glyph, TTOutline& Out) const;

  int UnitsPerEm = 0, Ascender = 0, Descender = 0, LineGap = 0;
  uint32_t NumGlyphs = 0;

private:
  struct TTable {
    uint32_t Offset = 0, Length = 0;
  };
  bool Table(uint32_t Tag, TTable& T) const;
  bool GlyphRange(uint32_t Glyph, uint32_t& Start, uint32_t& End) const;
  bool AddGlyph(uint32_t Glyph, const float M[6], int Depth, int& Budget, TTOutline& Out) const;
  bool AddSimple(uint32_t At, uint32_t End, int Contours, const float M[6], TTOutline& Out) const;
  uint32_t Cmap4(uint32_t At, uint32_t End, uint32_t Code) const;
  uint32_t Cmap12(uint32_t At, uint32_t End, uint32_t Code) const;

  std::vector<uint8_t> FData;
  TTable FLoca, FGlyf, FHmtx;
  bool FLongLoca = false;
  uint32_t FNumHMetrics = 0;
  uint32_t FCmap4 = 0, FCmap4End = 0, FCmap12 = 0, FCmap12End = 0;  // 0: none
};
