/*
 * Turns a text and the control's geometry into character positions, then answers hit tests, caret
 * places, selection boxes and clipped painting from them. Layout has to run first: it stores the
 * input, the text, CharPos and TextRect and builds the block cache, and the const queries read
 * that state until the next Layout or Clear. CharPos holds one entry more than the laid-out text,
 * which itself ends in an appended CR, and the index limits of the queries rest on this. The free
 * functions at the end work from their arguments alone.
 */
#include "MemoLayout.h"

#include <algorithm>
#include <cmath>

namespace {
// Stands for an open edge, far enough below the int32_t limit to leave room for adding a margin.
constexpr int32_t FarEdge = 0x1FFFFFFF;

// Round half to even, as everywhere in the controls; the places come from the
// font engine, so a value out of any sane range is held inside it.
int32_t RoundEven(double V) {
  if (!(V > -1e9)) return V > 0 ? 1000000000 : -1000000000;  // also NaN
  // In the default rounding mode 2.5 gives 2 and 3.5 gives 4.
  return int32_t(std::nearbyint(std::min(V, 1e9)));
}
}  // namespace

void TMemoLayout::Clear() {
  CharPos.clear();
  Blocks.clear();
  FText.clear();
  ContentHeight = 0;
  HMax = -1, VMax = -1;
}

void TMemoLayout::Layout(const String& S, const TMemoLayoutInput& In, ITextLayoutEngine& Engine) {
  Input = In;
  Input.LineHeight = std::max(In.LineHeight, 1);
  FText = S;
  const TRect& C = In.Client;
  const TPoint& M = In.Margin;
  const bool Wrap = (In.TextFlags & 0xC00) != 0;
  TextRect = {C.Left + M.X, C.Top + M.Y, C.Right - M.X, FarEdge};
  // Leaves 32 pixels for the text after the second pass has taken off the bar's width, however
  // narrow the client is.
  TextRect.Right = std::max(TextRect.Right, TextRect.Left + In.VScrollerSize + 32);
  if (In.SingleLine || !Wrap) {
    TextRect.Right = FarEdge;
    TextRect.Bottom = C.Bottom - M.Y;
  }
  for (int Pass = 0; Pass < 2; ++Pass) {
    // Entries the engine leaves alone are the margin's corner, not garbage.
    CharPos.assign(S.size() + 1, TQFCharPos{float(TextRect.Left), float(TextRect.Left), float(TextRect.Top)});
    Used[0] = TextRect.Left, Used[1] = TextRect.Top, Used[2] = TextRect.Right, Used[3] = TextRect.Bottom;
    Engine.LayoutCharPositions(S, CharPos.data(), Used, In.TextFlags | 0x100000);
    ContentHeight = RoundEven(CharPos.back().Top);
    if (!In.FullMode) ContentHeight = std::min(ContentHeight, RoundEven(Used[3]));
    ContentHeight += M.Y;
    // A wrapped text taller than the client leaves room for the vertical bar.
    if (!Wrap || In.SingleLine || Pass == 1 || ContentHeight <= C.Height()) break;
    // The second pass ends the loop whatever its height, so the bar's width comes off once at
    // most.
    TextRect.Right -= In.VScrollerSize;
  }
  // A fraction of a pixel counts as a whole one: a used right edge of 100.2 becomes about 100.7
  // and rounds to 101, before the margin is added.
  HMax = Wrap ? -1 : RoundEven(Used[2] + 0.49999999999999994) + M.X;
  VMax = In.SingleLine ? -1 : ContentHeight;
  BuildBlocks();
}

void TMemoLayout::BuildBlocks() {
  Blocks.clear();
  if (Input.TextFlags & 0x38) return;  // single line: everything is drawn
  BlockHeight = std::max(4 * Input.LineHeight, 4);
  // Never more blocks than characters, whatever places the engine gave.
  const size_t Count = std::min(size_t(std::max(RoundEven(double(CharPos.back().Top) / BlockHeight), 1)),
                                FText.size() + 1);
  Blocks.resize(Count);
  size_t Filled = 0;
  wchar_t Code1 = 0, Code2 = 0;  // the last inline codes of each class before the character
  for (size_t I = 0; I < FText.size() && Filled < Count; ++I) {
    const wchar_t Ch = FText[I];
    // A block never starts inside a surrogate pair.
    if (!(IsLowSurrogate(Ch) && I > 0 && IsHighSurrogate(FText[I - 1]))) {
      // Rounding starts a block half a block early. With a line height of 20 a block is 80 high: a
      // line at 40 gives 0.5 and stays in block 0, one at 60 gives 0.75 and opens block 1, one at
      // 120 gives 1.5 and opens block 2.
      const int32_t B = std::min(std::max(RoundEven(double(CharPos[I].Top) / BlockHeight), 0), int32_t(Count) - 1);
      // When a tall line skips blocks, the skipped ones get this same character, so no entry below
      // Filled is left unset.
      while (int32_t(Filled) <= B) {
        TBlockCache& K = Blocks[Filled++];
        K.Y = RoundEven(CharPos[I].Top) - TextRect.Top;
        K.Index = int32_t(I) + 1;
        K.Prefix.clear();
        if (Code1) K.Prefix += Code1;
        if (Code2) K.Prefix += Code2;
      }
    }
    // Codes are noted after the block is opened: a code that is itself the first character is in
    // the block's text and must not be in its prefix as well.
    const int32_t Class = GlyphCodeRange(Ch);
    if (Class == 1) Code1 = Ch;
    if (Class == 2) Code2 = Ch;
  }
  Blocks.resize(Filled);
}

// "ab" with its CR has four entries, which gives 2.
int32_t TMemoLayout::TextLength() const { return CharPos.size() >= 2 ? int32_t(CharPos.size()) - 2 : 0; }

TQFCharPos TMemoLayout::GetCharPos(int32_t Index) const {
  TQFCharPos P;
  const int32_t Last = int32_t(CharPos.size()) - 1;
  if (Last < 0) {
    P = {float(Input.Margin.X), float(Input.Margin.X), float(Input.Margin.Y)};
  } else if (Index < Last) {
    P = CharPos[size_t(std::max(Index, 0))];
  } else {
    const TQFCharPos& B = CharPos[size_t(std::max(Last - 1, 0))];
    P = {B.Right, B.Right, B.Top};
  }
  if (Input.SingleLine) P.Top = float(Input.Margin.Y);
  return P;
}

int32_t TMemoLayout::PosFromPoint(float X, float Y, int32_t HPos, int32_t VPos) const {
  if (CharPos.empty()) return 0;
  if (Input.SingleLine) Y = float(Input.Margin.Y + Input.LineHeight / 2);
  const float PX = X + float(HPos), PY = Y + float(VPos);
  int32_t I = int32_t(CharPos.size()) - 1;
  while (I >= 0 && CharPos[size_t(I)].Top > PY) --I;
  if (I < 0) return 0;
  const float LineTop = CharPos[size_t(I)].Top;
  int32_t R = 0;
  // Walks back from the line's last entry to the first character whose middle is left of the
  // point; reaching the line above means the point is before the line's first character. On the
  // first line the loop runs out and R stays 0.
  for (int32_t J = I; J >= 0; --J) {
    const TQFCharPos& E = CharPos[size_t(J)];
    if (PX > (E.Left + E.Right) * 0.5f || E.Top < LineTop) {
      R = std::min(J + 1, I);
      break;
    }
  }
  R = std::clamp(R, 0, TextLength());
  // Between the halves of a pair: the side of the whole pair's middle.
  if (R > 0 && size_t(R) < FText.size() && IsHighSurrogate(FText[size_t(R - 1)]) && IsLowSurrogate(FText[size_t(R)])) {
    const TQFCharPos& A = CharPos[size_t(R - 1)];
    const TQFCharPos& B = CharPos[size_t(R)];
    // For a pair from 10 to 30, a point at 19 goes before it and one at 21 after it. The larger
    // right edge is used, so either half's entry may carry the width.
    R = PX > (A.Left + std::max(A.Right, B.Right)) * 0.5f && R + 1 <= TextLength() ? R + 1 : R - 1;
  }
  return R;
}

int32_t TMemoLayout::VerticalTarget(float PreferredX, float CaretY, int32_t Lines) const {
  // Aims at the middle of the target line: caret top 40, line height 20 and one line down give 70,
  // inside the line from 60 to 80.
  const float Y = CaretY + float(Input.LineHeight / 2) + float(Lines) * float(Input.LineHeight);
  return PosFromPoint(PreferredX, Y, 0, 0);
}

void TMemoLayout::CaretPoint(int32_t Caret, float& X, float& Y) const {
  const TQFCharPos P = GetCharPos(Caret);
  X = float(RoundEven(P.Left));
  Y = P.Top;
}

std::vector<TMemoBox> TMemoLayout::SelectionRuns(int32_t A, int32_t B) const {
  std::vector<TMemoBox> Runs;
  if (CharPos.empty()) return Runs;
  const int32_t Last = int32_t(CharPos.size()) - 1;
  // Both ends stop at the end entry, so CharPos[J] below exists even when J reaches B.
  A = std::clamp(A, 0, Last);
  B = std::clamp(B, 0, Last);
  const float LH = float(Input.LineHeight);
  int32_t I = A;
  while (I < B) {
    const TQFCharPos& First = CharPos[size_t(I)];
    int32_t J = I + 1;
    while (J < B && CharPos[size_t(J)].Top == First.Top) ++J;
    // The run ends at the next character's left on its line, else at the last
    // character's right, down to the next line's top.
    const TQFCharPos& Next = CharPos[size_t(J)];
    TMemoBox Box{First.Left, First.Top, 0, 0};
    if (Next.Top == First.Top) {
      Box.Right = Next.Left;
      Box.Bottom = First.Top + LH;
    } else {
      Box.Right = CharPos[size_t(J - 1)].Right;
      Box.Bottom = Next.Top > First.Top ? Next.Top : First.Top + LH;
    }
    if (Box.Right > Box.Left) Runs.push_back(Box);
    I = J;
  }
  return Runs;
}

TMemoVisibleText TMemoLayout::VisibleText(const String& Shown, int32_t ClipTop, int32_t ClipBottom) const {
  TMemoVisibleText V;
  if (Blocks.empty()) {
    V.Text = Shown;
    return V;
  }
  const int32_t Last = int32_t(Blocks.size()) - 1;
  const int32_t LH = Input.LineHeight;
  // Uses the same rounding as BuildBlocks, so the characters before this block lie above the clip
  // by more than a line. A clip top of 200 with line height 20 gives 180 / 80 and block 2. A
  // negative result draws from the start of the text.
  const int32_t First = std::min(RoundEven(double(ClipTop - LH) / BlockHeight), Last);
  String Prefix;
  size_t Start = 0;  // 0-based
  if (First >= 0) {
    V.Y = Blocks[size_t(First)].Y;
    Start = size_t(Blocks[size_t(First)].Index - 1);
    Prefix = Blocks[size_t(First)].Prefix;
  }
  const int32_t End = RoundEven(double(ClipBottom + LH) / BlockHeight) + 1;
  // Up to the block after the clip, else to the end without the appended break.
  size_t Stop = End >= 0 && End <= Last ? size_t(Blocks[size_t(End)].Index - 1) : Shown.size() - !Shown.empty();
  Start = std::min(Start, Shown.size());
  // Shown can differ in length from the text the blocks were built from; the limits keep substr in
  // range and its count from wrapping below zero.
  Stop = std::clamp(Stop, Start, Shown.size());
  V.Start = int32_t(Start);
  V.Text = Prefix + Shown.substr(Start, Stop - Start);
  return V;
}

int32_t TMemoLayout::ZoomScrollPos(int32_t N, int32_t AtY, int32_t MaxPos) const {
  // A character at 500 that should stay at 120 gives 380. A MaxPos of -1 (no bar) gives 0.
  return std::clamp(RoundEven(GetCharPos(N).Top) - AtY, 0, std::max(MaxPos, 0));
}

uint32_t MemoTextFlags(TAlignment Alignment, TQuickMemoOptions Options, TQuickMemoAccessMode Mode) {
  uint32_t F = 0x8000;
  if (Alignment == taRightJustify) F |= 0x1;
  if (Alignment == taCenter) F |= 0x2;
  auto Has = [&](TQuickMemoOption O) { return (Options & QmBit(O)) != 0; };
  // Single line wins over the wrapping options, and word break over character break. Layout tests
  // 0xC00 for wrapping and BuildBlocks tests 0x38 for a single line, so these bits must change
  // together with those masks.
  if (Has(qmSingleLine)) {
    F |= 0x18;
  } else if (Has(qmWordBreak) || Has(qmCharBreak)) {
    F |= Has(qmWordBreak) ? 0x800 : 0x400;
    if (Has(qmFillWidth) && Mode != qmFull) F |= 0x6000;
  }
  if (Mode == qmFull) F |= 0x4000000;
  return F;
}

float MemoZoomHeight(float Height, int32_t Delta, int32_t MaxHeight) {
  // Height 14.4 with Delta 2 gives 16; Delta 10020 gives 20.
  int64_t H = Delta < 10000 ? int64_t(RoundEven(Height)) + Delta : int64_t(Delta) - 10000;
  // The upper limit is applied last and wins when MaxHeight is below 8.
  H = std::min<int64_t>(std::max<int64_t>(H, 8), MaxHeight);
  return std::clamp(float(H), 1.0f, 1000.0f);
}

int32_t MemoCaretAlpha(uint32_t ElapsedMs) {
  // The factor is pi / 400. The curve starts near its peak, so a caret is fully opaque right after
  // a reset: 0 ms gives 256, 300 ms gives 128, 500 ms gives 0. The cube below keeps it near either
  // end for most of the period.
  const double S = std::cos((double(ElapsedMs) - 100) * 0.007853981633974483);
  const double C = 1 - std::fabs(S);
  const double Sign = S == 0 ? 0 : S > 0 ? 1 : -1;
  return RoundEven(((1 - C * C * C) * Sign * 0.5 + 0.5) * 16) * 16;
}

TRect MemoCaretRect(float CaretX, float CaretY, float CaretWidth, int32_t LineHeight, int32_t HPos, int32_t VPos) {
  const int32_t Top = RoundEven(CaretY);
  // Left is rounded down and right up so that a fractional caret is covered: 10.3 with width 1
  // gives 10 to 12. The scroll offset comes off after rounding.
  return {RoundEven(CaretX - 0.4999999701976776) - HPos, Top - VPos,
          RoundEven(CaretX + CaretWidth + 0.4999999701976776) - HPos, Top + LineHeight - VPos};
}
