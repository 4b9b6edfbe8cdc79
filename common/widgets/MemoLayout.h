// The text editor's layout, without the Windows API: the character positions of
// the text as the font engine lays it out, hit testing and caret places, the
// targets of the vertical keys, the second pass beside the vertical bar, the block
// cache that lets painting lay out only the visible lines of a long text, the
// selection's runs per visual line, the zoom's anchor, the caret's blink and the
// text flags. The engine is reached through ITextLayoutEngine, so tests lay text
// out with a fake of fixed advance and line height and the control with its quick
// font (MemoLayoutFont.h).
#pragma once
#include <cstdint>
#include <vector>

#include "Classes.h"
#include "MemoModel.h"
#include "QuickFont_Def.h"
#include "SysUtils.h"
#include "Types.h"

// Lays Text out in Rect (left, top, right, bottom) with the text Flags, fills
// CharPos (Length(Text) + 1 entries, allocated by the caller) and returns in Rect
// the rectangle the text used.
class ITextLayoutEngine {
public:
  virtual ~ITextLayoutEngine() = default;
  virtual void LayoutCharPositions(const String& Text, TQFCharPos* CharPos, double (&Rect)[4], uint32_t Flags) = 0;
};

// One block of the block cache: Y is the top of its first character relative to
// TextRect.Top, Index that character's 1-based index, Prefix the inline codes in
// force there.
struct TBlockCache {
  int32_t Y = 0;
  int32_t Index = 0;
  String Prefix;
};

// What the layout takes from the control.
struct TMemoLayoutInput {
  TRect Client;           // the panel's client rectangle
  TPoint Margin;          // the text's inset inside it
  int32_t LineHeight;     // at least 1
  int32_t VScrollerSize;  // the room the vertical bar takes
  uint32_t TextFlags;     // MemoTextFlags
  bool FullMode;          // the effective mode is qmFull
  bool SingleLine;        // qmSingleLine
};

// A selection run or caret box in content coordinates (before the scroll offset).
struct TMemoBox {
  float Left, Top, Right, Bottom;
};

// The part of the painted text that a clip needs: Text (Prefix, then the
// characters from Start up to the end index) is drawn Y pixels below TextRect.Top.
struct TMemoVisibleText {
  String Text;
  int32_t Y = 0;
  int32_t Start = 0;  // 0-based index of the first character drawn
};

// The marker of "no caret" in CaretX.
constexpr float MemoNoCaret = -1048576.0f;

class TMemoLayout {
public:
  TMemoLayoutInput Input{};
  TRect TextRect{};
  // One entry per laid-out character (the text and its appended CR) and the end entry.
  std::vector<TQFCharPos> CharPos;
  double Used[4] = {0, 0, 0, 0};  // the rectangle the text used
  int32_t ContentHeight = 0;      // H of the vertical scroll range
  int32_t HMax = -1, VMax = -1;   // the content maxima for the panel (-1: no bar)
  int32_t BlockHeight = 4;
  std::vector<TBlockCache> Blocks;

  // Lays S out (the display text without formatting, with its appended CR): the
  // text rectangle, the character positions (twice with wrapping, when the first
  // pass overflows the client height), the scroll maxima and the block cache.
  void Layout(const String& S, const TMemoLayoutInput& In, ITextLayoutEngine& Engine);
  // Forgets the positions: a memo without a font lays out nothing.
  void Clear();

  // The laid-out text's length without the appended CR.
  int32_t TextLength() const;
  // The entry of Index; past the last: at the right end of the one before it;
  // without entries the margin's corner. Single-line tops are Margin.Y.
  TQFCharPos GetCharPos(int32_t Index) const;
  // The position nearest a content-relative point (X, Y) scrolled by (HPos, VPos):
  // right of a line's end is before its CR; never inside a surrogate pair.
  int32_t PosFromPoint(float X, float Y, int32_t HPos, int32_t VPos) const;
  // Up, Down, Page Up and Page Down: the position Lines below the caret's line
  // (above when negative) at column PreferredX. PreferredX and CaretY are content
  // coordinates, as the caret keeps them, so the scroll position does not enter.
  int32_t VerticalTarget(float PreferredX, float CaretY, int32_t Lines) const;
  // Where the caret of position Caret goes: (Round(Left), Top).
  void CaretPoint(int32_t Caret, float& X, float& Y) const;
  // The selection [A, B) as one box per visual line; boxes without width are left out.
  std::vector<TMemoBox> SelectionRuns(int32_t A, int32_t B) const;
  // The painted text's part for a clip from ClipTop to ClipBottom (content
  // coordinates). Shown is the display text with formatting.
  TMemoVisibleText VisibleText(const String& Shown, int32_t ClipTop, int32_t ClipBottom) const;
  // The vertical scroll position after a zoom that keeps character N at AtY.
  int32_t ZoomScrollPos(int32_t N, int32_t AtY, int32_t MaxPos) const;

private:
  void BuildBlocks();
  String FText;  // the text laid out
};

// The font engine's text flags of a memo.
uint32_t MemoTextFlags(TAlignment Alignment, TQuickMemoOptions Options, TQuickMemoAccessMode Mode);
// The font height after a zoom by Delta (below 10000: a step added to the rounded
// height; else Delta - 10000 is the height), kept in 8..MaxHeight (the
// display-scaled 32) and 1..1000.
float MemoZoomHeight(float Height, int32_t Delta, int32_t MaxHeight);
// The caret's opacity ElapsedMs after its last reset: 0..256 in steps of 16, period 800 ms.
int32_t MemoCaretAlpha(uint32_t ElapsedMs);
// The caret's repaint rectangle in client coordinates.
TRect MemoCaretRect(float CaretX, float CaretY, float CaretWidth, int32_t LineHeight, int32_t HPos, int32_t VPos);
