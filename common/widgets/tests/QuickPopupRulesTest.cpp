// The popup menu's window-free decisions: colours and metrics, the layout of a
// level in columns and its hit tests, keyboard and accelerator navigation over a
// level's items, closing clicks, leaf runs, the submenu timer's vote and the
// workstation's navigation commands.
#include "QuickPopupRules.h"

#include <gtest/gtest.h>

namespace {

using namespace PopupKeys;

void ExpectRect(const TRect& R, int L, int T, int Rt, int B) {
  EXPECT_EQ(R.Left, L);
  EXPECT_EQ(R.Top, T);
  EXPECT_EQ(R.Right, Rt);
  EXPECT_EQ(R.Bottom, B);
}

TEST(QuickPopupRules, CaptionKinds) {
  const TQuickMenuItemFlags Normal = MenuItemFlag(qmfNormalCaption);
  EXPECT_EQ(CaptionLineKind(L"-", 0), lkLine);
  EXPECT_EQ(CaptionLineKind(L"-Instr", 0), lkTitle);
  EXPECT_EQ(CaptionLineKind(L"Open", 0), lkNormal);
  EXPECT_EQ(CaptionLineKind(L"", 0), lkNormal);
  EXPECT_EQ(CaptionLineKind(L"-", Normal), lkNormal);
  EXPECT_EQ(CaptionLineKind(L"-Instr", Normal), lkNormal);
}

TEST(QuickPopupRules, EffectsLevel) {
  EXPECT_EQ(EffectsLevelFor(0, true, true), 0);
  EXPECT_EQ(EffectsLevelFor(1, false, false), 1);
  EXPECT_EQ(EffectsLevelFor(3, true, true), 2);
  EXPECT_EQ(EffectsLevelFor(3, true, false), 0);
}

TEST(QuickPopupLook, DefaultColoursAndFades) {
  TQuickMenuLook P;
  P.SetColors(13091513, 7695454, 1);  // $C7C2B9 background, $756C5E hot
  EXPECT_EQ(P.Color, 0xC7C2B9u);
  EXPECT_EQ(P.FrameColor, 0x1F1A11u);   // each channel less 168
  EXPECT_EQ(P.HotTextColor, 0xFDF4E6u);  // each channel plus 136
  EXPECT_EQ(P.TextColor, 0u);
  EXPECT_EQ(P.LineColor, P.DisabledTextColor);
  EXPECT_EQ(P.DisabledTextColor, BlendColors(P.HotColor, P.Color, 110));
  EXPECT_EQ(P.TitleTextColor, ColorAddSaturate(P.LineColor, 68));

  P.SetColors(0xFFFFFF, 0x808080, 0);
  EXPECT_EQ(P.LineColor, 0u);
  EXPECT_EQ(P.TitleTextColor, BlendColors(0xFFFFFF, 0, 192));

  TQuickMenuLook Same = P, Gone = P;
  Same.FadeTextColors(256);
  EXPECT_EQ(Same.TextColor, P.TextColor);
  EXPECT_EQ(Same.TitleTextColor, P.TitleTextColor);
  Gone.FadeTextColors(0);
  EXPECT_EQ(Gone.TextColor, P.Color);
  EXPECT_EQ(Gone.DisabledTextColor, P.Color);
  EXPECT_EQ(Gone.HotTextColor, P.HotColor);
  EXPECT_EQ(Gone.TitleTextColor, P.LineColor);
}

TEST(QuickPopupLook, DarkSchemeFromOneColour) {
  TQuickMenuLook P;
  P.Margins = {3, 3, 3, 3};
  // White: luminance 255, the background darkens by the limit of 164.
  P.SetColorScheme(0xFFFFFF, 0x3060C0);
  EXPECT_EQ(P.Color, 0x5B5B5Bu);
  EXPECT_EQ(P.FrameColor, 0x101010u);  // 16 - 255 below zero: black plus 16
  EXPECT_EQ(P.TextColor, 0xFFFFFFu);
  EXPECT_EQ(P.LineColor, ColorAddSaturate(0xFFFFFF, -144));
  EXPECT_EQ(P.Alpha, 236);
  EXPECT_EQ(P.Margins, TMenuMargins{});
  // A dark base is lightened toward 32.
  P.SetColorScheme(0x000000, 0x3060C0);
  EXPECT_EQ(P.Color, 0x202020u);
}

TEST(QuickPopupLook, ScaleMetrics) {
  struct {
    double S;
    double Scale;
    float Item, ShortCut, Title, Glyph;
    int Margin, Border, Gap, Indent, Thick, LinePad, ShortGap, NoGutter, NoArrow, GlyphPad;
  } Cases[] = {
      // Below the floor the metrics of 9/11 apply.
      {0.5, 9.0 / 11, 9, 9, 81.0f / 11, 16, 2, 2, 1, 3, 1, 3, 22, 3, 8, 8},
      {1, 1, 11, 11, 9, 16, 2, 2, 1, 3, 1, 3, 22, 3, 8, 8},
      // Ties round to even: 2.5 -> 2, 3.75 -> 4.
      {1.25, 1.25, 13.75f, 13.75f, 11.25f, 20, 2, 2, 1, 4, 1, 4, 28, 4, 10, 10},
      {2, 2, 22, 17.6f, 18, 32, 4, 3, 1, 6, 1, 6, 44, 6, 16, 16},
  };
  for (const auto& C : Cases) {
    TQuickMenuLook P;
    const TMenuFontHeights F = P.SetScaleMetrics(C.S);
    EXPECT_DOUBLE_EQ(P.Scale, C.Scale) << C.S;
    EXPECT_FLOAT_EQ(F.Item, C.Item) << C.S;
    EXPECT_FLOAT_EQ(F.ShortCut, C.ShortCut) << C.S;
    EXPECT_FLOAT_EQ(F.Title, C.Title) << C.S;
    EXPECT_FLOAT_EQ(F.Glyph, C.Glyph) << C.S;
    EXPECT_EQ(P.Margins, (TMenuMargins{C.Margin, C.Margin, C.Margin, C.Margin})) << C.S;
    EXPECT_EQ(P.BorderWidth, C.Border) << C.S;
    EXPECT_EQ(P.ColumnGap, C.Gap) << C.S;
    EXPECT_EQ(P.TitleIndent, C.Indent) << C.S;
    EXPECT_EQ(P.LineThickness, C.Thick) << C.S;
    EXPECT_EQ(P.LinePadding, C.LinePad) << C.S;
    EXPECT_EQ(P.ShortCutGap, C.ShortGap) << C.S;
    EXPECT_EQ(P.NoGutterWidth, C.NoGutter) << C.S;
    EXPECT_EQ(P.NoArrowWidth, C.NoArrow) << C.S;
    EXPECT_EQ(P.GlyphPadding, C.GlyphPad) << C.S;
  }
}

// ---------------------------------------------------------------------------
// Layout

// Unscaled metrics with round numbers: border 2, margins 2, gutter 16, arrow 16.
TQuickMenuLook LayoutLook() {
  TQuickMenuLook P;
  P.SetScaleMetrics(1);
  P.GutterWidth = P.ArrowWidth = 16;
  P.ItemHeight = 20;
  return P;
}

std::vector<TMenuLayoutItem> Plain(int N, int W = 60) {
  std::vector<TMenuLayoutItem> Items(N);
  for (auto& I : Items) {
    I.W = W;
    I.H = 20;
  }
  return Items;
}

TMenuLayoutInput Input(const TQuickMenuLook& P, TRect Work, TPoint At) {
  TMenuLayoutInput In;
  In.Look = &P;
  In.WorkArea = Work;
  In.At = At;
  return In;
}

TEST(QuickPopupLayout, OneColumnFitsAndSitsAtThePoint) {
  const TQuickMenuLook P = LayoutLook();
  const TMenuLayout L = LayoutMenu(Input(P, {0, 0, 1000, 800}, {100, 50}), Plain(3));
  ASSERT_EQ(L.Columns.size(), 1u);
  EXPECT_EQ(L.Columns[0].Width, 60 + 16 + 16);
  // 2 x border + margins + width; 3 items of 20 + margins + 2 x border.
  ExpectRect(L.Bounds, 100, 50, 100 + 4 + 4 + 92, 50 + 60 + 4 + 4);
  ExpectRect(L.ItemRects[0], 4, 4, 96, 24);
  ExpectRect(L.ItemRects[2], 4, 44, 96, 64);
  EXPECT_FALSE(L.ScrollBarShown);
  EXPECT_EQ(L.HotIndex, -1);
}

TEST(QuickPopupLayout, TwentyItemsWrapOnAShortWorkArea) {
  const TQuickMenuLook P = LayoutLook();
  // Height 200: room for 200 - 13 - 4 = 183 less the bar's 17 plus 1, so a
  // column takes 167 - 4 margins: 8 items of 20.
  const TMenuLayout L = LayoutMenu(Input(P, {0, 0, 1000, 200}, {10, 10}), Plain(20));
  ASSERT_EQ(L.Columns.size(), 3u);
  EXPECT_EQ(L.Columns[1].First, 8);
  EXPECT_EQ(L.Columns[2].First, 16);
  EXPECT_EQ(L.Columns[0].Gap, P.ColumnGap + 4);
  EXPECT_EQ(L.ItemColumns[8], 1);
  EXPECT_EQ(L.ItemRects[8].Top, 4);
  EXPECT_EQ(L.ItemRects[8].Left, 4 + 92 + L.Columns[0].Gap);
  EXPECT_EQ(L.TotalWidth, 4 + 4 + 3 * 92 + 2 * L.Columns[0].Gap);
  EXPECT_FALSE(L.ScrollBarShown);  // all columns fit the width
  EXPECT_EQ(L.Bounds.Height(), 8 * 20 + 4 + 4);
  EXPECT_LE(L.Bounds.Bottom, 200 - 12 - 4);

  // Narrow: the columns scroll under a bar at the bottom.
  const TMenuLayout N = LayoutMenu(Input(P, {0, 0, 150, 200}, {10, 10}), Plain(20));
  EXPECT_TRUE(N.ScrollBarShown);
  EXPECT_EQ(N.Bounds.Width(), 148);
  EXPECT_EQ(N.ScrollMax, N.TotalWidth - 148);
  EXPECT_EQ(N.LineSize, 50);
  EXPECT_EQ(N.PageSize, 200);
  EXPECT_EQ(N.Bounds.Height(), 8 * 20 + 8 + 17 - 1);
  ExpectRect(N.ScrollBarRect, 2, N.Bounds.Height() - 17 - 2, 148 - 2, N.Bounds.Height() - 2);
  // Wider than the work area: at its left edge.
  EXPECT_EQ(N.Bounds.Left, 1);
}

TEST(QuickPopupLayout, SingleColumnShowsOneColumnAndTheBar) {
  const TQuickMenuLook P = LayoutLook();
  TMenuLayoutInput In = Input(P, {0, 0, 1000, 200}, {10, 10});
  In.Options |= PopupOption(poSingleColumn);
  const TMenuLayout L = LayoutMenu(In, Plain(20));
  EXPECT_EQ(L.Columns.size(), 3u);
  EXPECT_EQ(L.Bounds.Width(), 92 + 8);
  EXPECT_TRUE(L.ScrollBarShown);

  // Equal widths on the root window with a single-column width.
  std::vector<TMenuLayoutItem> Items = Plain(20);
  Items[3].W = 120;
  In.SingleColumnWidth = 100;
  const TMenuLayout E = LayoutMenu(In, Items);
  for (const TMenuColumn& C : E.Columns) EXPECT_EQ(C.Width, 120 + 32);
  EXPECT_EQ(E.LineSize, 152 + P.ColumnGap);
}

TEST(QuickPopupLayout, BreaksInvisibleItemsAndMinWidth) {
  TQuickMenuLook P = LayoutLook();
  std::vector<TMenuLayoutItem> Items = Plain(4);
  Items[0].Break = 1;  // nothing before it: no empty column
  Items[1].Visible = false;
  Items[2].Break = 1;
  Items[3].Break = 2;
  const TMenuLayout L = LayoutMenu(Input(P, {0, 0, 1000, 800}, {0, 0}), Items);
  ASSERT_EQ(L.Columns.size(), 3u);
  EXPECT_EQ(L.Columns[0].Gap, P.BorderWidth + 4);  // a break: the border's width
  EXPECT_EQ(L.Columns[1].Gap, P.ColumnGap + 4);    // a bar break: the column gap
  ExpectRect(L.ItemRects[1], 0, 0, 0, 0);
  EXPECT_EQ(L.ItemColumns[1], 0);

  P.MinWidth = 400;
  const TMenuLayout M = LayoutMenu(Input(P, {0, 0, 1000, 800}, {0, 0}), Plain(2));
  EXPECT_EQ(M.Bounds.Width(), 400);
  EXPECT_EQ(M.ItemRects[0].Right, 400 - 4);
}

TEST(QuickPopupLayout, Placements) {
  const TQuickMenuLook P = LayoutLook();
  const TRect Work{0, 0, 1000, 800};
  // The window is 100 x 68.
  struct {
    TPoint At;
    int Alignment;
    TPopupAlign Align;
    int Level;
    int X, Y;
  } Cases[] = {
      {{500, 300}, 0, Popup_Normal, 0, 500, 300},
      {{500, 300}, 0, Popup_Left, 0, 400, 300},
      {{500, 300}, 0, Popup_Top, 0, 500, 232},
      {{500, 300}, 0, Popup_Left, 1, 500, 300},  // only the root window
      {{500, 300}, 1, Popup_Normal, 0, 401, 300},
      {{500, 300}, 2, Popup_Normal, 0, 450, 300},
      // Near the right and bottom edges: moved in; never off the left or top.
      {{990, 790}, 0, Popup_Normal, 0, 1 + 998 - 100, 1 + (800 - 13 - 4) - 68},
      {{-50, -50}, 0, Popup_Normal, 0, 1, 1},
  };
  for (const auto& C : Cases) {
    TMenuLayoutInput In = Input(P, Work, C.At);
    In.Alignment = C.Alignment;
    In.PopupAlign = C.Align;
    In.Level = C.Level;
    const TMenuLayout L = LayoutMenu(In, Plain(3));
    EXPECT_EQ(L.Bounds.Left, C.X) << C.At.X << " " << C.Alignment << " " << C.Align;
    EXPECT_EQ(L.Bounds.Top, C.Y) << C.At.X << " " << C.Alignment << " " << C.Align;
  }
}

TEST(QuickPopupLayout, InitialHighlight) {
  const TQuickMenuLook P = LayoutLook();
  const TMenuLayoutInput In = Input(P, {0, 0, 1000, 800}, {0, 0});
  std::vector<TMenuLayoutItem> Radios = Plain(3);
  for (auto& I : Radios) I.Radio = true;
  Radios[2].Checked = true;
  EXPECT_EQ(LayoutMenu(In, Radios).HotIndex, 2);
  Radios[0].Radio = false;  // not every item a radio item
  EXPECT_EQ(LayoutMenu(In, Radios).HotIndex, -1);
  Radios[1].Default = true;
  EXPECT_EQ(LayoutMenu(In, Radios).HotIndex, 1);
  Radios[1].Selectable = false;
  EXPECT_EQ(LayoutMenu(In, Radios).HotIndex, -1);
  EXPECT_EQ(LayoutMenu(In, {}).HotIndex, -1);
}

TEST(QuickPopupLayout, HitTestsWithScrolling) {
  const TQuickMenuLook P = LayoutLook();
  const TMenuLayout L = LayoutMenu(Input(P, {0, 0, 150, 200}, {0, 0}), Plain(20));
  const int Width = L.Bounds.Width(), Gap = L.Columns[0].Gap;
  EXPECT_EQ(ColumnAt(L, P, 10, 0), 0);
  EXPECT_EQ(ItemAt(L, P, 10, 5, 0, Width), 0);
  EXPECT_EQ(ItemAt(L, P, 10, 24, 0, Width), 1);
  EXPECT_EQ(ItemAt(L, P, 10, 8 * 20 + 4, 0, Width), -1);  // below the column
  EXPECT_EQ(ItemAt(L, P, 1, 10, 0, Width), -1);            // on the border
  EXPECT_EQ(ItemAt(L, P, 10, 1, 0, Width), -1);
  EXPECT_EQ(ItemAt(L, P, Width - 1, 10, 0, Width), -1);
  // Scrolled by one column: the left edge shows the second column.
  const int Offset = 92 + Gap;
  EXPECT_EQ(ColumnAt(L, P, 10, Offset), 1);
  EXPECT_EQ(ItemAt(L, P, 10, 30, Offset, Width), 9);
  EXPECT_EQ(ColumnAt(L, P, 100000, 0), -1);
}

TEST(QuickPopupLayout, GutterGlyphs) {
  const TQuickMenuItemFlags Drag = MenuItemFlag(qmfDraggable);
  EXPECT_EQ(GutterGlyph(-1, 0, false, false, false), -1);
  EXPECT_EQ(GutterGlyph(0xFFFF, 0, false, false, false), -1);
  EXPECT_EQ(GutterGlyph(20, 0, false, false, false), 11);
  EXPECT_EQ(GutterGlyph(0x00410004, 0, false, false, false), 4);  // the high word is a character
  EXPECT_EQ(GutterGlyph(-1, Drag, false, false, false), 3);
  EXPECT_EQ(GutterGlyph(-1, 0, true, false, false), 1);
  EXPECT_EQ(GutterGlyph(5, Drag, false, true, true), 9);
}

// ---------------------------------------------------------------------------
// Keys

// Six items in two columns of three; item 1 a line, item 4 disabled.
TNavWindow TwoColumns() {
  TNavWindow W;
  W.ColumnCount = 2;
  const wchar_t First[] = L"ABCDEF";
  for (int I = 0; I < 6; ++I) {
    TNavItem It;
    It.Column = I / 3;
    It.R = {It.Column * 100, 4 + (I % 3) * 20, It.Column * 100 + 90, 24 + (I % 3) * 20};
    It.FirstChar = First[I];
    W.Items.push_back(It);
  }
  W.Items[1].Selectable = false;
  W.Items[4].Selectable = W.Items[4].Enabled = false;
  return W;
}

TEST(QuickPopupKeys, StepsWrapAndSkip) {
  TNavWindow W = TwoColumns();
  struct {
    int Hot;
    uint16_t Key;
    int Expect;
  } Cases[] = {
      {-1, Home, 0}, {3, Home, 0}, {-1, End, 5}, {0, End, 5},
      {-1, Down, 0}, {-1, Up, 5}, {0, Down, 2}, {2, Up, 0}, {5, Down, 0}, {0, Up, 5}, {3, Down, 5},
      // 8 selectable steps over the four selectable items: twice round.
      {5, Next, 5}, {0, Next, 0}, {2, Prior, 2},
  };
  for (const auto& C : Cases) {
    W.Hot = C.Hot;
    EXPECT_EQ(DecideKey(W, KeyDown, C.Key), (TKeyAction{kaHighlight, C.Expect})) << C.Hot << " " << C.Key;
  }
  TNavWindow None;
  EXPECT_EQ(DecideKey(None, KeyDown, Down), TKeyAction{});
  TNavWindow Lines = TwoColumns();
  for (auto& I : Lines.Items) I.Selectable = false;
  EXPECT_EQ(DecideKey(Lines, KeyDown, Down), TKeyAction{});
}

TEST(QuickPopupKeys, ColumnsEnterEscapeAlt) {
  TNavWindow W = TwoColumns();
  W.Hot = 2;  // third row of the first column
  EXPECT_EQ(DecideKey(W, KeyDown, Right), (TKeyAction{kaHighlight, 5}));
  EXPECT_EQ(DecideKey(W, KeyDown, Left), (TKeyAction{kaHighlight, 5}));  // wraps
  W.Hot = 0;
  EXPECT_EQ(DecideKey(W, KeyDown, Right), (TKeyAction{kaHighlight, 3}));
  W.Items[0].HasChildren = true;
  EXPECT_EQ(DecideKey(W, KeyDown, Right), (TKeyAction{kaActivate, 0}));
  EXPECT_EQ(DecideKey(W, KeyDown, Return), (TKeyAction{kaActivate, 0}));
  W.Items[0].Flags = MenuItemFlag(qmfNoClick);
  EXPECT_EQ(DecideKey(W, KeyDown, Return), TKeyAction{});
  EXPECT_EQ(DecideKey(W, KeyDown, Esc), TKeyAction{kaCloseTop});
  EXPECT_EQ(DecideKey(W, KeyDown, F3), TKeyAction{kaCloseTop});
  EXPECT_EQ(DecideKey(W, SysKeyUp, Menu), TKeyAction{kaCloseAll});
  EXPECT_EQ(DecideKey(W, 0x101, Esc), TKeyAction{});  // key up
  EXPECT_EQ(DecideKey(W, KeyDown, 0x76), TKeyAction{});  // F7

  // A submenu of one column: Left closes it, and so it does with nothing hot.
  TNavWindow Sub = TwoColumns();
  Sub.ColumnCount = 1;
  for (auto& I : Sub.Items) I.Column = 0;
  Sub.Level = 1;
  Sub.Hot = 2;
  EXPECT_EQ(DecideKey(Sub, KeyDown, Left), TKeyAction{kaCloseTop});
  W.Level = 1;
  W.Hot = -1;
  EXPECT_EQ(DecideKey(W, KeyDown, Left), TKeyAction{kaCloseTop});
  W.Level = 0;
  EXPECT_EQ(DecideKey(W, KeyDown, Left), TKeyAction{});
}

TEST(QuickPopupKeys, AcceleratorsThenFirstLetters) {
  TNavWindow W = TwoColumns();
  W.Items[2].Accel = 'X';
  W.Items[5].Accel = 'X';
  W.Items[3].Accel = 'Q';
  W.Items[3].Flags = MenuItemFlag(qmfNormalCaption);  // its '&' is plain text
  // Two matches: the next after the highlight is highlighted only.
  W.Hot = 2;
  EXPECT_EQ(DecideKey(W, KeyDown, 'X'), (TKeyAction{kaHighlight, 5}));
  // Pressed again on the highlighted one of them: it runs.
  W.Hot = 5;
  EXPECT_EQ(DecideKey(W, KeyDown, 'X'), (TKeyAction{kaHighlight, 2}));
  W.Items[5].Enabled = false;  // one match left
  EXPECT_EQ(DecideKey(W, KeyDown, 'X'), (TKeyAction{kaHighlightActivate, 2}));
  // No accelerator Q: the first letter of a caption without one; an item with
  // an accelerator is not found by its first letter.
  EXPECT_EQ(DecideKey(W, KeyDown, 'Q'), TKeyAction{});
  EXPECT_EQ(DecideKey(W, KeyDown, 'A'), (TKeyAction{kaHighlightActivate, 0}));
  EXPECT_EQ(DecideKey(W, KeyDown, 'C'), TKeyAction{});
  EXPECT_EQ(AcceleratorSearch(W, L'a'), (TKeyAction{kaHighlightActivate, 0}));
  // A disabled item is never found; a hidden one neither.
  EXPECT_EQ(DecideKey(W, KeyDown, 'E'), TKeyAction{});
  W.Items[0].Visible = false;
  EXPECT_EQ(DecideKey(W, KeyDown, 'A'), TKeyAction{});
  // The keypad's digits stand for digits.
  W.Items[3].Accel = 0;
  W.Items[3].FirstChar = '7';
  EXPECT_EQ(DecideKey(W, KeyDown, Numpad0 + 7), (TKeyAction{kaHighlightActivate, 3}));
  EXPECT_EQ(KeyCharacter(0x70), 0);
}

// ---------------------------------------------------------------------------
// Mouse

TEST(QuickPopupMouse, ClosingClickMatrix) {
  const TQuickPopupOptions Any = PopupOption(poClickAnyOutside), Eat = PopupOption(poEatClicks);
  struct {
    TInputOrigin Origin;
    bool Ended;
    TQuickPopupOptions Options;
    bool OnComponent;
    TClosingClick Expect;
  } Cases[] = {
      {ioMouse, true, 0, false, {true, 1}},
      {ioTouch, true, 0, false, {true, 1 | 0x4000}},
      {ioPen, true, 0, false, {true, 1 | 0x8000}},
      {ioPenSecond, true, 0, false, {true, 1 | 0x18000}},
      {ioMouse, false, 0, false, {}},         // the menu is still open
      {ioMouse, true, Eat, false, {}},        // eaten
      {ioMouse, true, Eat | Any, true, {}},   // eaten, whatever it hits
      {ioMouse, true, 0, true, {}},           // the button that opened it
      {ioTouch, true, Any, true, {true, 1 | 0x4000}},
  };
  for (const auto& C : Cases)
    EXPECT_EQ(ClosingClick(1, C.Origin, C.Ended, C.Options, C.OnComponent), C.Expect)
        << C.Origin << C.Ended << C.Options << C.OnComponent;
}

TEST(QuickPopupMouse, LeafRunsAndTheSubmenuTimer) {
  // KeepOpen, double click, posted before.
  EXPECT_EQ(LeafRun(false, false, false), (TLeafRun{true, true, true, false}));
  EXPECT_EQ(LeafRun(true, false, false), (TLeafRun{false, true, false, true}));
  EXPECT_EQ(LeafRun(false, true, false), TLeafRun{});  // the first click ran it
  EXPECT_EQ(LeafRun(true, true, false), (TLeafRun{false, false, true, false}));
  EXPECT_EQ(LeafRun(false, false, true), TLeafRun{});  // one command per run
  EXPECT_EQ(LeafRun(true, false, true), TLeafRun{});

  // New item with children, opened sibling differs, timer waiting, waiting
  // item differs, waiting item has children.
  EXPECT_EQ(SubmenuTimerVote(true, false, true, false, false), 1);
  EXPECT_EQ(SubmenuTimerVote(false, false, false, false, false), 0);
  EXPECT_EQ(SubmenuTimerVote(false, true, false, false, false), 1);
  EXPECT_EQ(SubmenuTimerVote(false, false, true, true, true), 1);
  EXPECT_EQ(SubmenuTimerVote(false, true, true, true, false), -1);

  EXPECT_FALSE(MovedBeyond({0, 0}, {16, -16}, 16));
  EXPECT_TRUE(MovedBeyond({0, 0}, {0, 17}, 16));
  EXPECT_TRUE(MovedBeyond({0, 0}, {-9, 0}, 8));
}

TEST(QuickPopupNavigation, WorkstationCommands) {
  struct {
    int32_t Command;
    intptr_t Value;
    bool Known;
    uint16_t Key;
  } Cases[] = {
      {0, 1, true, Down}, {1, -2, true, Up}, {3, 5, true, Down}, {7, -1, true, Up}, {1, 0, true, 0},
      {10, 1, true, Return}, {10, 0, true, 0}, {11, 1, true, Esc}, {13, 1, true, Up}, {40, 1, true, Up},
      {14, 1, true, Down}, {41, 1, true, Down}, {42, 1, true, Left}, {43, 1, true, Right}, {43, -1, true, 0},
      {2, 1, false, 0}, {12, 1, false, 0}, {44, 1, false, 0}, {-1, 1, false, 0},
  };
  for (const auto& C : Cases) {
    uint16_t Key = 0xFFFF;
    EXPECT_EQ(NavigationKey(C.Command, C.Value, Key), C.Known) << C.Command;
    EXPECT_EQ(Key, C.Key) << C.Command << " " << C.Value;
  }
}

TEST(QuickPopupRules, BuilderPaths) {
  std::wstring Path, Name;
  SplitMenuPath(L"A\\B\\C", L"\\", Path, Name);
  EXPECT_EQ(Path, L"A\\B\\");
  EXPECT_EQ(Name, L"C");
  SplitMenuPath(L"D", L"\\", Path, Name);
  EXPECT_EQ(Path, L"");
  EXPECT_EQ(Name, L"D");
  SplitMenuPath(L"x::y", L"::", Path, Name);
  EXPECT_EQ(Path, L"x::");
  EXPECT_EQ(Name, L"y");
  SplitMenuPath(L"a\\b", L"", Path, Name);
  EXPECT_EQ(Name, L"a\\b");
  EXPECT_TRUE(MenuPathLevelIsSubmenu(0, 3));
  EXPECT_FALSE(MenuPathLevelIsSubmenu(1, 0));
  EXPECT_TRUE(MenuPathLevelIsSubmenu(1, 1));
  EXPECT_FALSE(MenuPathLevelIsSubmenu(1, 2));
  EXPECT_FALSE(MenuPathLevelIsSubmenu(2, 1));
}

}  // namespace

// With frames missed (several due in one tick) the fade goes on at the same
// pace instead of stalling.
TEST(QuickPopupAnimation, MissedFramesKeepTheFadeGoing) {
  const double F = MenuAlphaFactor(16, 100, 255);
  double One = 255;
  for (int K = 0; K < 6; ++K) One = StepMenuAlpha(One, 100, F, 1);
  EXPECT_NEAR(StepMenuAlpha(255, 100, F, 6), One, 1e-9);
  EXPECT_LT(StepMenuAlpha(255, 100, F, 2), StepMenuAlpha(255, 100, F, 1));
}

// At rest (no slide, arrow and highlight at 0) an item is drawn as without
// animations, whatever the level; the arrow at rest sits 3 x scale in.
TEST(QuickPopupAnimation, RestingMotionIsTheUnanimatedOne) {
  for (int Fancy : {0, 2, 3}) {
    SCOPED_TRACE(Fancy);
    const TMenuItemMotion M = MenuItemMotion(0, 0, 0, 1.5, 40, 100, Fancy);
    EXPECT_EQ(M.TextDX, 0);
    EXPECT_EQ(M.GutterDX, 0);
    EXPECT_EQ(M.TextOpacity, 256);
    EXPECT_EQ(M.GlyphOpacity, 226);
    EXPECT_EQ(M.ArrowDX, 4.5);
    EXPECT_EQ(M.HotWeight, Fancy > 2 ? 176 : 256);
  }
  // The highlight at its target: the full hot colour, the caption 1.75 x scale in.
  const TMenuItemMotion H = MenuItemMotion(0.5f, float(1.5 * 1.75), 0, 1.5, 40, 100, 3);
  EXPECT_EQ(H.HotWeight, 256);
  EXPECT_DOUBLE_EQ(H.TextDX, 1.5 * 1.75);
  EXPECT_EQ(H.ArrowDX, 0) << "half way the arrow passes its column's edge";
}
