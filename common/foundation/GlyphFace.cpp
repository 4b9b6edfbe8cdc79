/*
 * Turns the bytes of a font file into a face that measures, wraps and draws UTF-16 text. Create
 * loads the file, brings the parameters into range and derives the scale, baseline and line
 * metrics that later calls only read. Request is the main path: Layout splits the text into lines
 * of glyph items, Ellipsize shortens them if asked, and one pass then places the items, records
 * character positions and adds outlines to a single raster path. The outline cache is the state
 * that changes after creation; it fills as glyphs are first met. Outlines stay in font units with
 * y upwards until they are mapped to pixels while being drawn.
 */
#include "GlyphFace.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "VectorRaster.h"

using namespace QFText;

std::unique_ptr<TGlyphFace> TGlyphFace::Create(std::vector<uint8_t> Data, const TQFParams& Params) {
  std::unique_ptr<TGlyphFace> F(new TGlyphFace);
  if (!F->FFile.Load(std::move(Data))) return nullptr;
  TQFParams& P = F->FParams;
  P = Params;
  // The parameters come from callers: out-of-range values get a drawable one.
  P.Height = std::isfinite(P.Height) ? std::clamp(std::fabs(P.Height), 1.0f, 1000.0f) : 1.0f;
  // NaN and infinity fail std::isfinite, and an aspect near zero would flatten the glyphs to
  // nothing, so such values become 1.
  if (!std::isfinite(P.Aspect) || P.Aspect < 0.05f || P.Aspect > 20) P.Aspect = 1;
  if (!std::isfinite(P.Weight)) P.Weight = 0;
  P.Weight = std::clamp(P.Weight, -4.0f, 4.0f);
  if (!std::isfinite(P.Italic)) P.Italic = 0;
  const TTrueTypeFile& File = F->FFile;
  // Pixels per font unit: a height of 20 with 2048 units per em gives about 0.0098. Every later
  // conversion from font units uses it.
  F->FScale = double(P.Height) / File.UnitsPerEm;
  // Horizontal shift per unit of height above the baseline. The clamp keeps angles near a right
  // angle, where the tangent explodes, from throwing glyphs far aside.
  F->FShear = std::clamp(std::tan(double(P.Italic)) * 0.5, -2.0, 2.0);
  // Distance from a line's top to its baseline, rounded so that the baseline keeps the fraction of
  // the line's top.
  F->FAnchor = int32_t(std::lround(File.Ascender * F->FScale));
  F->FLineHeight = float((File.Ascender - File.Descender + File.LineGap) * F->FScale);
  // The body is the height of a capital: the top of "H" when the font has one.
  F->FBodyHeight = float(P.Height * 0.7);
  const TTOutline& H = F->Outline(File.GlyphIndex('H'));
  if (!H.Points.empty()) {
    float Top = 0;
    for (const TTPoint& Pt : H.Points) Top = std::max(Top, Pt.Y);
    F->FBodyHeight = float(Top * F->FScale);
  }
  return F;
}

// VAnchor is the baseline's distance below the line's top. The slant height is the same as the
// body height.
void TGlyphFace::Metrics(TQFMetrics& M) const {
  M.VAnchor = FAnchor;
  M.LineHeight = FLineHeight;
  M.BodyHeight = FBodyHeight;
  M.SlantHeight = FBodyHeight;
}

// Parses a glyph once and keeps the result, empty ones too. References into an unordered_map
// survive later insertions, so a returned outline stays valid while others are added.
const TTOutline& TGlyphFace::Outline(uint32_t Glyph) {
  auto It = FOutlines.find(Glyph);
  if (It != FOutlines.end()) return It->second;
  TTOutline& O = FOutlines[Glyph];
  FFile.GlyphOutline(Glyph, O);  // a bad glyph keeps an empty outline
  return O;
}

double TGlyphFace::Width(const TLine& L) {
  double W = 0;
  for (const TItem& I : L) W += I.Advance;
  return W;
}

// Builds paragraphs first and wraps them second. The result has at least one line, even for null
// or empty text, which Request needs when it counts the steps between lines.
std::vector<TGlyphFace::TLine> TGlyphFace::Layout(const TQFRequest& R, double Avail,
                                                  std::vector<std::vector<int32_t>>& LineTails) {
  const uint32_t F = R.Flags;
  const bool Single = F & SingleLine;
  const bool Codes = !(FParams.Flags & QF_FONT_ALLGLYPHS);
  const double XSpacing = std::isfinite(R.XSpacing) ? R.XSpacing : 0;
  std::vector<TLine> Paragraphs(1);
  std::vector<int32_t> Breaks(1, -1);  // per paragraph: the line break that ends it
  const char16_t* T = R.Text;
  for (int32_t I = 0; T && T[I]; ++I) {
    const int32_t At = I;
    uint32_t C = T[I];
    if (C >= 0xD800 && C < 0xDC00 && T[I + 1] >= 0xDC00 && T[I + 1] < 0xE000) {
      // Joins a surrogate pair: D83D DE00 gives 0x10000 + 0xF400 + 0x200 = 0x1F600. Looking at T[I
      // + 1] reads the terminator at worst.
      C = 0x10000 + ((C - 0xD800) << 10) + (T[I + 1] - 0xDC00);
      ++I;
    }
    // Accelerator marks: "&&" is one "&", a single "&" is dropped.
    if (C == '&' && !(F & NoPrefix)) {
      // The dropped mark gets no item; Request later gives its index the position of the character
      // after it.
      if (T[I + 1] != '&') continue;
      ++I;
    }
    if (C == '\r' || C == '\n') {
      if (C == '\r' && T[I + 1] == '\n') ++I;
      if (!Single) {
        Breaks.back() = At;
        Paragraphs.emplace_back();
        Breaks.push_back(-1);
        continue;
      }
      // On a single line a break becomes an ordinary space, and a CR LF pair becomes one.
      C = ' ';
    }
    if (Codes && C >= 0xE400 && C <= 0xE5FF) continue;  // inline codes: no glyph, no advance
    if (C == '\t') C = ' ';
    const uint32_t G = FFile.GlyphIndex(C);
    Paragraphs.back().push_back(
        {At, G, FFile.AdvanceWidth(G) * FScale * FParams.Aspect + XSpacing, C == ' ', C != ' '});
  }
  // Without wrapping, or with a width that is zero, negative or NaN, each paragraph is one line
  // and only its break goes to the tails.
  if (Single || !(F & (WordWrap | CharWrap)) || !(Avail > 0)) {
    LineTails.assign(Paragraphs.size(), {});
    for (size_t N = 0; N < Breaks.size(); ++N)
      if (Breaks[N] >= 0) LineTails[N].push_back(Breaks[N]);
    return Paragraphs;
  }

  std::vector<TLine> Lines;
  LineTails.clear();
  for (size_t N = 0; N < Paragraphs.size(); ++N) {
    const TLine& P = Paragraphs[N];
    size_t Start = 0;
    do {
      // The longest run from Start that fits; spaces hang over the edge.
      double W = 0;
      size_t I = Start, Break = 0;
      for (; I < P.size(); ++I) {
        // I > Start lets at least one character onto each line, however narrow, so the loop always
        // advances. Break remembers the place after the last possible wrap point. With advances of
        // 10 and a width of 35, "ab cd" stops at "c" (40) with Break at 3, giving "ab" and "cd".
        if (W + P[I].Advance > Avail && I > Start && !P[I].Space) break;
        W += P[I].Advance;
        if (P[I].Space || (F & CharWrap)) Break = I + 1;
      }
      size_t End = I;
      if (I < P.size() && (F & WordWrap) && Break > Start) End = Break;
      else if (I < P.size() && !(F & CharWrap)) {  // a word longer than the line stays whole
        while (End < P.size() && !P[End].Space) ++End;
        if (End < P.size()) ++End;
      }
      TLine L(P.begin() + Start, P.begin() + End);
      std::vector<int32_t> Tail;
      while (!L.empty() && L.back().Space) Tail.push_back(L.back().Index), L.pop_back();
      const bool Last = End >= P.size();
      // Justifies wrapped lines but not a paragraph's last one. A line of 88 in a width of 100
      // with three spaces gains 4 per space, or MaxXSpacing if that is less; a non-finite maximum
      // adds nothing.
      if ((F & FillWidth) && !Last) {
        const auto Gaps = std::count_if(L.begin(), L.end(), [](const TItem& It) { return It.Space; });
        const double Extra = Avail - Width(L);
        if (Gaps > 0 && Extra > 0) {
          const double Cap = std::isfinite(R.MaxXSpacing) ? std::max(R.MaxXSpacing, 0.0) : 0;
          const double Add = std::min(Extra / double(Gaps), Cap);
          for (TItem& It : L)
            if (It.Space) It.Advance += Add;
        }
      }
      Lines.push_back(std::move(L));
      LineTails.push_back(std::move(Tail));
      Start = End;
    } while (Start < P.size());
    // The break belongs to its paragraph's last line; an empty paragraph is one line.
    if (Breaks[N] >= 0) LineTails.back().push_back(Breaks[N]);
  }
  return Lines;
}

// Removes items until the rest and the dots fit. If the dots alone are too wide, everything else
// goes and the dots stay. Their index of -1 keeps them out of the character positions.
void TGlyphFace::Ellipsize(TLine& L, uint32_t Flags, double Avail, double XSpacing) const {
  double W = Width(L);
  if (W <= Avail) return;
  TLine Dots;
  // Glyph 0 means the font lacks the ellipsis character, so three full stops take its place.
  const uint32_t G = FFile.GlyphIndex(0x2026);
  if (G) Dots.push_back({-1, G, FFile.AdvanceWidth(G) * FScale * FParams.Aspect + XSpacing, false, true});
  else
    for (int I = 0; I < 3; ++I) {
      const uint32_t D = FFile.GlyphIndex('.');
      Dots.push_back({-1, D, FFile.AdvanceWidth(D) * FScale * FParams.Aspect + XSpacing, false, true});
    }
  const double DotsWidth = Width(Dots);
  size_t Cut;
  if (Flags & MidEllipsis) {
    Cut = L.size() / 2;
    for (bool Left = true; !L.empty() && W + DotsWidth > Avail; Left = !Left) {
      // Takes characters alternately left and right of the cut, or from the side that still has
      // some. From "abcde" with the cut at 2, b goes first, then c, a and d.
      if ((Left && Cut > 0) || Cut >= L.size()) --Cut;
      W -= L[Cut].Advance;
      L.erase(L.begin() + Cut);
    }
  } else if (Flags & StartEllipsis) {
    size_t N = 0;
    while (N < L.size() && W + DotsWidth > Avail) W -= L[N++].Advance;
    L.erase(L.begin(), L.begin() + N);
    Cut = 0;
  } else {
    while (!L.empty() && W + DotsWidth > Avail) W -= L.back().Advance, L.pop_back();
    Cut = L.size();
  }
  L.insert(L.begin() + Cut, Dots.begin(), Dots.end());
}

void TGlyphFace::Request(TQFRequest& R) {
  const uint32_t F = R.Flags;
  const double Avail = R.Right - R.Left;
  std::vector<std::vector<int32_t>> LineTails;
  std::vector<TLine> Lines = Layout(R, Avail, LineTails);
  if (F & (EndEllipsis | MidEllipsis))
    for (TLine& L : Lines) Ellipsize(L, F, Avail, std::isfinite(R.XSpacing) ? R.XSpacing : 0);

  // A whole-pixel step gives all baselines the same fraction, so lines render alike.
  double Step = std::round(FLineHeight * R.YSpacing);
  if (!std::isfinite(Step)) Step = std::round(FLineHeight);
  const double TextHeight = double(Lines.size() - 1) * Step + FLineHeight;
  double Y = R.Top;
  const double Mid = R.Top + (R.Bottom - R.Top) / 2;
  // Bits 3 to 5 of the flags choose the vertical placement; other values keep the top. Case 5
  // centres the capitals: with the middle at 50, body height 14 and anchor 18, Y is 39, the
  // baseline 57 and the capitals span 43 to 57.
  switch ((F >> 3) & 7) {
    case 2: Y = R.Bottom - TextHeight; break;
    case 3: Y = Mid - TextHeight / 2; break;
    case 4: Y = std::floor(Mid - TextHeight / 2); break;
    case 5: Y = Mid + FBodyHeight / 2 - FAnchor - double(Lines.size() - 1) * Step / 2; break;
  }

  size_t Length = 0;
  while (R.Text && R.Text[Length]) ++Length;
  const bool Positions = (F & FillPositions) && R.CharPos;
  // One entry more than the text has units, for the position after its end; CharPos needs the same
  // room.
  std::vector<bool> Set(Positions ? Length + 1 : 0);

  // The upper limits keep the unsigned sizes within int32_t for the casts below.
  const bool Draw = !(F & MeasureOnly) && R.Dest && R.Opacity > 0 && R.ClipWidth > 0 && R.ClipHeight > 0 &&
                    R.ClipWidth <= 1u << 20 && R.ClipHeight <= 1u << 20 && R.Stride <= 1u << 30;
  TVectorRaster Raster;
  if (Draw) {
    Raster.Attach(R.Dest, int32_t(R.ClipWidth), int32_t(R.ClipHeight), int32_t(R.Stride));
    Raster.SetClip(0, 0, int32_t(R.ClipWidth), int32_t(R.ClipHeight));
    Raster.SetNoLine();
    // Opacity counts in 256ths and scales the colour's alpha; 256 leaves it as it is.
    const uint32_t C = R.Color, A = ((C >> 24) * uint32_t(std::min(R.Opacity, 256))) >> 8;
    Raster.SetFillColor(A << 24 | (C & 0xFF) << 16 | (C & 0xFF00) | (C >> 16 & 0xFF));  // red to the low byte
  }

  double MinX = 0, MaxX = 0, EndX = 0, LineY = Y;
  for (size_t N = 0; N < Lines.size(); ++N) {
    const TLine& L = Lines[N];
    const double W = Width(L);
    double X = R.Left;
    if (F & Right) X = R.Right - W;
    else if (F & HCenter) X = R.Left + (Avail - W) / 2;
    LineY = Y + double(N) * Step;
    MinX = N ? std::min(MinX, X) : X;
    MaxX = N ? std::max(MaxX, X + W) : X + W;
    const double Base = LineY + FAnchor;
    for (const TItem& It : L) {
      if (Positions && It.Index >= 0) {
        R.CharPos[It.Index] = {float(X), float(X + It.Advance), float(LineY)};
        Set[It.Index] = true;
      }
      // Skips glyphs more than a font height outside the clip area. They still advance X and get
      // their positions.
      if (Draw && It.Draw && X + It.Advance > -FParams.Height && X < R.ClipWidth + FParams.Height &&
          Base + FParams.Height > 0 && Base - FParams.Height < R.ClipHeight) {
        const TTOutline& O = Outline(It.Glyph);
        uint32_t First = 0;
        // ContourEnds holds the index of each contour's last point, inclusive, hence the + 1 in
        // the count.
        for (uint32_t End : O.ContourEnds) {
          const TTPoint* P = O.Points.data() + First;
          const uint32_t Count = End - First + 1;
          First = End + 1;
          auto Map = [&](const TTPoint& Q) {
            return TVectorRaster::TPt{X + (Q.X * FParams.Aspect + Q.Y * FShear) * FScale, Base - Q.Y * FScale};
          };
          // Two control points in a row imply a curve point halfway between them.
          auto MidPt = [&](const TTPoint& A, const TTPoint& B) {
            return TTPoint{(A.X + B.X) / 2, (A.Y + B.Y) / 2, true};
          };
          if (Count < 2) continue;
          // Start on the curve: the first point, the last one, or between them.
          const TTPoint S = P[0].On ? P[0] : P[Count - 1].On ? P[Count - 1] : MidPt(P[Count - 1], P[0]);
          const TVectorRaster::TPt S0 = Map(S);
          Raster.MoveTo(S0.X, S0.Y);
          bool HaveCtl = false;
          TTPoint Ctl{};
          // Running K up to Count brings the start point round again, which closes the contour.
          // For on A, off B, off C the curves are A to mid(B, C) by B, then back to A by C.
          for (uint32_t K = P[0].On ? 1 : 0; K <= Count; ++K) {
            const TTPoint Q = K == Count ? S : P[K];
            if (!Q.On && K < Count) {
              if (HaveCtl) {
                const TTPoint M = MidPt(Ctl, Q);
                const auto C0 = Map(Ctl), M0 = Map(M);
                Raster.QuadTo(C0.X, C0.Y, M0.X, M0.Y);
              }
              Ctl = Q, HaveCtl = true;
              continue;
            }
            const auto Q0 = Map(Q);
            if (HaveCtl) {
              const auto C0 = Map(Ctl);
              Raster.QuadTo(C0.X, C0.Y, Q0.X, Q0.Y);
            } else Raster.LineTo(Q0.X, Q0.Y);
            HaveCtl = false;
          }
          Raster.ClosePath();
        }
      }
      X += It.Advance;
    }
    // The spaces a line wraps at and the break that ends it sit at its end, where a
    // caret before them goes.
    if (Positions && N < LineTails.size())
      for (int32_t I : LineTails[N])
        if (I >= 0 && size_t(I) < Length) {
          R.CharPos[I] = {float(X), float(X), float(LineY)};
          Set[size_t(I)] = true;
        }
    EndX = X;
  }
  if (Draw) {
    // Weight widens (or thins) every edge by half its value in pixels.
    if (FParams.Weight != 0) Raster.SetOutlineBand(FParams.Weight * 0.5, 1);
    // The glyphs of all lines were gathered in one path and are drawn here together.
    Raster.DrawPath(0);
  }
  if (Positions) {
    R.CharPos[Length] = {float(EndX), float(EndX), float(LineY)};
    // Units without an item, such as accelerator marks, second halves of pairs, inline codes and
    // characters cut by an ellipsis, get zero width at the left edge of the next unit. Going
    // backwards makes that neighbour's entry ready.
    for (size_t I = Length; I-- > 0;)
      if (!Set[I]) R.CharPos[I] = {R.CharPos[I + 1].Left, R.CharPos[I + 1].Left, R.CharPos[I + 1].Top};
  }
  // The rectangle is overwritten only now because the layout above reads it.
  if (F & (BoundsF | BoundsNoOffset)) {
    R.Left = MinX;
    R.Right = MaxX;
    R.Top = Y;
    R.Bottom = Y + TextHeight;
  }
}
