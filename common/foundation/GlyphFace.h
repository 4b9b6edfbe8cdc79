// The font object of the font cache: one font file at one set of parameters,
// laying text out and drawing it with the vector renderer's coverage rasteriser
// into 32-bit pixels. No Windows API; the font-cache stand-in wraps it.
#pragma once
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "QuickFont_Def.h"
#include "TrueType.h"

class TGlyphFace {
public:
  // Nil for data that is not a usable font.
  static std::unique_ptr<TGlyphFace> Create(std::vector<uint8_t> Data, const TQFParams& Params);

  void Metrics(TQFMetrics& M) const;
  // Lays the text out in the request's rectangle and, unless measuring, draws it
  // clipped to the clip width × height; writes back what the flags ask for.
  void Request(TQFRequest& R);

private:
  struct TItem {
    int32_t Index;  // the first UTF-16 unit of the character; -1 for an added ellipsis
    uint32_t Glyph;
    double Advance;
    bool Space, Draw;
  };
  using TLine = std::vector<TItem>;

  TGlyphFace() = default;
  const TTOutline& Outline(uint32_t Glyph);
  // LineTails: per line, the characters laid at its end without width: the spaces
  // where it wraps and the line break that ends it.
  std::vector<TLine> Layout(const TQFRequest& R, double Avail, std::vector<std::vector<int32_t>>& LineTails);
  void Ellipsize(TLine& L, uint32_t Flags, double Avail, double XSpacing) const;
  static double Width(const TLine& L);

  TTrueTypeFile FFile;
  TQFParams FParams{};
  double FScale = 0, FShear = 0;
  float FLineHeight = 0, FBodyHeight = 0;
  int32_t FAnchor = 0;
  std::unordered_map<uint32_t, TTOutline> FOutlines;
};
