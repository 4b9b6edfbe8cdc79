#pragma once
// The tab selector's rules that need no window: the option and style sets, the
// layout of a row of tabs over their measured text widths (fixed and fill
// width, the shapes and overlaps of each style), and the page searches of the
// sheet selector (the next enabled page with wrap-around, where a new page goes
// in the list). Every build.
#include <cstdint>
#include <vector>

#include "QuickFrames.h"

enum TTabSelectorStyle : uint8_t {
  tsNormal, tsRoundEnds, tsAltNormalLeft, tsAltNormalRight, tsItalic, tsAltItalic, tsClassic, tsClassicClipped,
  tsAltClassic, tsHybridLeft, tsHybridRight, tsHybrid2Left, tsHybrid2Right, tsArrow, tsArrowEndless
};
constexpr int TabSelectorStyleCount = tsArrowEndless + 1;

enum TTabSelectorOption : uint8_t {
  tsFixedWidth, tsFillWidth, tsShowPressed, tsLeftAlign, tsRightAlign, tsStayDown, tsBottomUp, tsActiveUp,
  tsActiveNoBorder, tsInactiveNoBorder, tsConnectToPanel, tsEnlargeActive, tsAltZOrder, tsRoughHitTest,
  tsFadeAnim
};
using TTabSelectorOptions = uint16_t;
constexpr TTabSelectorOptions TabOption(TTabSelectorOption O) { return TTabSelectorOptions(1u << O); }
constexpr bool HasTabOption(TTabSelectorOptions Set, TTabSelectorOption O) { return (Set & TabOption(O)) != 0; }

// What the layout knows of one tab button.
struct TTabMeasure {
  bool Visible = true;
  int32_t TextWidth = 0;
  // Lines of its own border (0, 1 or 2) when it draws one (tbBorder), else 0.
  int32_t BorderLines = 0;
};

// What the layout knows of the selector.
struct TTabArrangeInput {
  TTabSelectorStyle Style = tsNormal;
  TTabSelectorOptions Options = 0;
  bool VectorStyle = false;       // BtnStyle is FS_VectorTransparent or later
  int32_t BtnBorderWidth = 0;     // 0, 1 or 2: the width of BtnBorderStyle
  int32_t BtnGap = 0;
  int32_t TextSpacing = 10;
  int32_t MaxWidth = 0;
  int32_t ClientWidth = 0, ClientHeight = 0;
  int32_t LineWidth = 1;          // the display line width
  float Scale = 1;                // the display scale
};

// Where one tab goes. Tabs that are not visible keep Placed false.
struct TTabPlace {
  bool Placed = false;
  int32_t Left = 0, Width = 0, Height = 0;
  TCornerSet Corners{{BC_Square, BC_Square, BC_Square, BC_Square}};
  bool PreciseHitTest = false;
};

struct TTabArrangement {
  std::vector<TTabPlace> Tabs;  // one per measured tab
  int32_t VisibleCount = 0;
  int32_t Gap = 0;
  int32_t EndX = 0;             // X after the last tab (its gap included)
  int32_t FillExtra = 0;        // the width spread by tsFillWidth (negative: shrunk)
};

// The three passes: the widest tab (tsFixedWidth), the total (tsFillWidth), then
// the places. Without a visible tab nothing is placed.
TTabArrangement ArrangeTabs(const TTabArrangeInput& In, const std::vector<TTabMeasure>& Tabs);

// The extra width of the K-th of N visible tabs (K from 1) when F is spread over
// them; the N shares add up to F exactly. 0 for N below 1.
int32_t FillShare(int32_t F, int32_t K, int32_t N);

// The page that SelectNext(Delta) makes active: from From (-1 for none) in steps
// of Delta with wrap-around, the first enabled one; -1 when a round finds none.
int32_t NextEnabledPage(const std::vector<bool>& Enabled, int32_t From, int32_t Delta);
// The page that SelectSheet(Index) makes active: Index (0 when outside the list),
// else the first enabled one after it with wrap-around; -1 when none is.
int32_t FirstEnabledPageFrom(const std::vector<bool>& Enabled, int32_t Index);
// Where a page with SheetIndex Index goes among pages ordered by SheetIndex: before
// the first whose index is not less than its own, so a newer page goes first among
// equals.
int32_t SheetInsertPosition(const std::vector<int32_t>& SheetIndexes, int32_t Index);

// The slide of a vector sheet: the fraction of its way (150 ms) one frame moves.
constexpr float SlideFrameStep(int32_t FramePeriodMs) { return float(FramePeriodMs) * 0.006666667f; }
// One frame of an appearing sheet: Pos toward 0; true when it arrived.
bool SlideInStep(float& Pos, float Step);
// One frame of a disappearing sheet: Pos away by Step in Dir's sign; true when it
// left (Pos is then 0 again).
bool SlideOutStep(float& Pos, float Step, int32_t Dir);
// The snapshot's opacity while a sheet appears: SlidePos squared, of 256.
int32_t SlideSnapshotAlpha(float Pos);
