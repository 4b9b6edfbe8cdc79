/*
 * Computes the looks, layout, hit tests, key and click decisions and animation steps of a popup
 * menu as plain values, for a caller to apply to its windows. A look is filled by the colour and
 * metric setters, LayoutMenu turns it and the measured items into columns and rectangles, and
 * ColumnAt and ItemAt test points against that result, so they need the same look. DecideKey
 * routes a key to the highlight, column or accelerator search. The animation functions advance
 * values that the caller keeps between frames; nothing is stored here.
 */
#include "QuickPopupRules.h"

#include <algorithm>
#include <cmath>
#include <cwctype>

#include "SoundKernels.h"

namespace {

// Round half to even (the default rounding mode).
int RoundEven(double V) { return int(std::lrint(V)); }

// The work area's insets: left, top, right, bottom (room for a taskbar's edge
// and the shadow below the window).
constexpr int InsetLeft = 1, InsetTop = 1, InsetRight = 1, InsetBottom = 12;

// The range check lets callers pass a highlight of -1 or a stale index without testing it first.
bool Selectable(const TNavWindow& W, int I) { return I >= 0 && I < int(W.Items.size()) && W.Items[I].Selectable; }

}  // namespace

TMenuLineKind CaptionLineKind(const std::wstring& Caption, TQuickMenuItemFlags Flags) {
  if ((Flags & MenuItemFlag(qmfNormalCaption)) || Caption.empty() || Caption[0] != L'-') return lkNormal;
  return Caption.size() == 1 ? lkLine : lkTitle;
}

int EffectsLevelFor(int FancyLevel, bool DwmBound, bool CompositionEnabled) {
  if (FancyLevel < 1) return 0;
  if (!DwmBound) return 1;
  return CompositionEnabled ? 2 : 0;
}

// ---------------------------------------------------------------------------
// Colours and metrics

void TQuickMenuLook::SetColors(TColorRef Background, TColorRef Hot, int Mode) {
  FrameColor = ColorAddSaturate(Background, -168);
  Color = Background;
  HotColor = Hot;
  TextColor = 0;
  HotTextColor = ColorAddSaturate(Hot, 136);
  // Weights count out of 256 for the first colour, so 32 is one eighth hot colour over the
  // background.
  FaintHotColor = BlendColors(HotColor, Color, 32);
  if (Mode == 0) {
    DisabledTextColor = BlendColors(TextColor, Color, 58);
    // LineColor has to be set before the title colour, which is blended over it. A mode other than
    // 0 and 1 leaves the disabled, line and title colours as they were.
    LineColor = 0;
    TitleTextColor = BlendColors(Color, LineColor, 192);
  } else if (Mode == 1) {
    DisabledTextColor = BlendColors(HotColor, Color, 110);
    LineColor = DisabledTextColor;
    TitleTextColor = ColorAddSaturate(LineColor, 68);
  }
}

void TQuickMenuLook::SetColorScheme(TColorRef Base, TColorRef Hot) {
  const int L = ColorLuminance(Base);
  // The shift that takes the base down to a dark background, limited to -164. A luminance of 100
  // gives -68; 240 would give -208 and is held at -164. Below 32 the shift turns positive and
  // lightens the base.
  const int D = std::max(32 - L, -164);
  // Must come first: it sets Color and HotColor, and the other colours it writes are replaced
  // below. FaintHotColor then builds on the new Color.
  SetColors(ColorAddSaturate(Base, int16_t(D)), Hot, 1);
  FrameColor = ColorAddSaturate(Base, int16_t(16 - L));
  LineColor = ColorAddSaturate(Base, int16_t(D + 20));
  TitleTextColor = ColorAddSaturate(Base, int16_t(D + 112));
  TextColor = ColorAddSaturate(Base, 16);
  HotTextColor = ColorAddSaturate(Hot, 152);
  DisabledTextColor = ColorAddSaturate(Base, int16_t(D + 24));
  FaintHotColor = ColorAddSaturate(Color, 6);
  // SetScaleMetrics writes the margins too, so whichever of the two runs last decides them.
  Margins = {};
  Alpha = 236;
}

// Each text fades toward the colour it is drawn on: hot text toward HotColor, titles toward
// LineColor. The colours are changed in place, so repeated calls add up: 128 twice leaves about a
// quarter of the contrast.
void TQuickMenuLook::FadeTextColors(int Weight) {
  TextColor = BlendColors(TextColor, Color, Weight);
  DisabledTextColor = BlendColors(DisabledTextColor, Color, Weight);
  HotTextColor = BlendColors(HotTextColor, HotColor, Weight);
  TitleTextColor = BlendColors(TitleTextColor, LineColor, Weight);
}

TMenuFontHeights TQuickMenuLook::SetScaleMetrics(double S) {
  // The floor keeps the item font at 9 or more, since 11 * 9/11 = 9. Most spacings below use S1
  // instead, which does not shrink under scale 1.
  S = std::max(S, 9.0 / 11.0);
  Scale = S;
  const double S1 = std::max(S, 1.0);
  auto Clamp = [](double H) { return float(std::clamp(H, 1.0, 1000.0)); };
  TMenuFontHeights F;
  F.Item = Clamp(S * 11);
  // Shortcuts match the item font up to 14, then wait there until S * 8.8 overtakes: scale 1 gives
  // 11, scale 1.5 gives 14, scale 2 gives 17.6. F.Item must be set before this.
  F.ShortCut = Clamp(std::max<double>(std::min<double>(F.Item, 14), S * 8.8));
  F.Title = Clamp(S * 9);
  F.Glyph = Clamp(S1 * 16);
  const int M = RoundEven(S * 2);
  Margins = {M, M, M, M};
  BorderWidth = std::max(2, RoundEven(S1 * 1.4));
  ColumnGap = RoundEven(S1 * 0.6);
  TitleIndent = RoundEven(S1 * 3);
  // At scale 1 the product 0.45 rounds to 0, so without the minimum the separator would vanish.
  LineThickness = std::max(1, RoundEven(S1 * 0.45));
  LinePadding = RoundEven(S1 * 3);
  ShortCutGap = RoundEven(S1 * 22);
  NoGutterWidth = RoundEven(S1 * 3);
  NoArrowWidth = RoundEven(S1 * 8);
  // Clears an earlier width; a caller that wants a glyph column has to set it after this call.
  GlyphColumnWidth = 0;
  GlyphPadding = RoundEven(S1 * 8);
  return F;
}

// ---------------------------------------------------------------------------
// Layout

TMenuLayout LayoutMenu(const TMenuLayoutInput& In, const std::vector<TMenuLayoutItem>& Items) {
  // Look is dereferenced unchecked, so the caller must set it; its font-dependent widths must be
  // filled in by now as well.
  const TQuickMenuLook& P = *In.Look;
  const int BW = P.BorderWidth;
  TMenuLayout L;
  // Setting the lowest bit makes the size odd: at scale 1.5, 25.5 rounds to 26 and becomes 27.
  L.ScrollBarHeight = RoundEven(P.Scale * 17) | 1;
  L.ScrollBarArrows = RoundEven(P.Scale * 23) | 1;

  const int WorkLeft = In.WorkArea.Left + InsetLeft, WorkTop = In.WorkArea.Top + InsetTop;
  const int W0 = In.WorkArea.Width() - InsetLeft - InsetRight;
  // H0 is the room for a column without the window's borders: a work area 1040 high with a border
  // of 2 leaves 1040 - 1 - 12 - 4 = 1023.
  const int H0 = In.WorkArea.Height() - InsetTop - InsetBottom - 2 * BW;
  const bool Single = (In.Options & PopupOption(poSingleColumn)) != 0;
  const bool EqualWidths = In.SingleColumnWidth >= 1 && In.Level == 0 && Single;

  const int N = int(Items.size());
  L.ItemRects.assign(N, TRect{0, 0, 0, 0});
  L.ItemColumns.assign(N, 0);
  L.Columns.push_back({0, 0, 0});
  int ColumnHeight = P.Margins.Top + P.Margins.Bottom, Largest = 0;
  int Y = BW + P.Margins.Top;
  int Radios = 0, CheckedRadio = -1;
  bool ColumnHasItem = false;
  for (int I = 0; I < N; ++I) {
    const TMenuLayoutItem& It = Items[I];
    if (!It.Visible) {
      // A hidden item keeps an empty rectangle but still gets the current column, because ItemAt
      // stops at the first item whose column differs.
      L.ItemColumns[I] = int(L.Columns.size()) - 1;
      continue;
    }
    if (It.Default && It.Selectable) L.HotIndex = I;
    if (It.Radio) {
      ++Radios;
      if (It.Checked) CheckedRadio = I;
    }
    const int H = It.H;
    // A break on the first item would leave an empty column in front.
    if (ColumnHasItem && (It.Break != 0 || ColumnHeight + H > H0 - L.ScrollBarHeight + 1)) {
      // The gap is stored with the column on its left, so the last column keeps 0. A break forced
      // by height has Break 0 and gets the narrow ColumnGap.
      L.Columns.back().Gap = (It.Break == 1 ? BW : P.ColumnGap) + P.Margins.Right + P.Margins.Left;
      Largest = std::max(Largest, ColumnHeight);
      L.Columns.push_back({I, It.W, 0});
      ColumnHeight = P.Margins.Top + P.Margins.Bottom + H;
      Y = BW + P.Margins.Top;
    } else {
      ColumnHeight += H;
      L.Columns.back().Width = std::max(L.Columns.back().Width, It.W);
    }
    ColumnHasItem = true;
    L.ItemRects[I].Top = Y;
    L.ItemRects[I].Bottom = Y + H;
    L.ItemColumns[I] = int(L.Columns.size()) - 1;
    Y += H;
  }
  // The loop records a column's height when the next one starts, so the last column is counted
  // here.
  Largest = std::max(Largest, ColumnHeight);
  int Height = Largest + 2 * BW;

  // Item widths cover the caption part alone; the gutter and arrow space, or their narrower
  // substitutes, are added once per column.
  const int Extra = (In.ShowGutter ? P.GutterWidth : P.NoGutterWidth) +
                    (In.ShowArrows ? P.ArrowWidth : P.NoArrowWidth) + P.GlyphColumnWidth;
  int Widest = 0;
  for (TMenuColumn& C : L.Columns) {
    C.Width += Extra;
    Widest = std::max(Widest, C.Width);
  }
  if (EqualWidths)
    for (TMenuColumn& C : L.Columns) C.Width = std::max(Widest, In.SingleColumnWidth);
  Widest = 0;
  for (const TMenuColumn& C : L.Columns) Widest = std::max(Widest, C.Width);

  // With border 2, margins 2, columns of 100 and 120 and a gap of 5, T is 4 + 4 + 100 + 5 + 120 =
  // 233.
  int T = 2 * BW + P.Margins.Left + P.Margins.Right;
  for (size_t C = 0; C < L.Columns.size(); ++C)
    T += L.Columns[C].Width + (C + 1 < L.Columns.size() ? L.Columns[C].Gap : 0);
  if (T < P.MinWidth) {
    // The last column takes the whole shortfall and may now exceed Widest, which is why the
    // single-column width below looks at it again.
    L.Columns.back().Width += P.MinWidth - T;
    T = P.MinWidth;
  }
  L.TotalWidth = T;

  std::vector<int> ColumnLeft(L.Columns.size());
  // Left edges can be set only now that the column widths are final.
  for (int X = BW + P.Margins.Left, C = 0; C < int(L.Columns.size()); ++C) {
    ColumnLeft[C] = X;
    X += L.Columns[C].Width + L.Columns[C].Gap;
  }
  for (int I = 0; I < N; ++I) {
    if (!Items[I].Visible) continue;
    const int C = L.ItemColumns[I];
    L.ItemRects[I].Left = ColumnLeft[C];
    L.ItemRects[I].Right = ColumnLeft[C] + L.Columns[C].Width;
  }

  // In single-column mode the window shows one column's width and the rest is reached by
  // scrolling: columns of 100 and 120 in a T of 233 give 128, leaving a ScrollMax of 105.
  int Width = Single ? std::max(Widest, L.Columns.back().Width) + 2 * BW + P.Margins.Left + P.Margins.Right
                     : std::min(T, W0);
  if (L.Columns.size() > 1 && (Width < T || Single)) {
    L.ScrollBarShown = true;
    L.ScrollMax = T - Width;
    // The bar overlaps the columns by one pixel, matching the break limit above: with H0 1023 and
    // a bar of 17, columns fill up to 1007, and 1007 + 16 is 1023 again.
    Height += L.ScrollBarHeight - 1;
    L.LineSize = In.SingleColumnWidth == 0 ? 50 : Widest + P.ColumnGap;
    L.PageSize = 4 * L.LineSize;
  }

  int X = In.At.X, Yp = In.At.Y;
  if (In.Level == 0) {
    if (In.PopupAlign == Popup_Left) X -= Width;
    if (In.PopupAlign == Popup_Top) Yp -= Height;
  }
  // Right is exclusive, so the extra 1 puts the window's last pixel on the point: X 500 and width
  // 128 give 373 to 501.
  if (In.Alignment == 1) X = X - Width + 1;
  if (In.Alignment == 2) X -= Width / 2;
  // The far edges first: a window wider or taller than the area keeps its left
  // and top edges on the screen.
  X = std::max(std::min(X, WorkLeft + W0 - Width), WorkLeft);
  Yp = std::max(std::min(Yp, WorkTop + H0 - Height), WorkTop);
  L.Bounds = {X, Yp, X + Width, Yp + Height};
  if (L.ScrollBarShown)
    L.ScrollBarRect = {BW, Height - L.ScrollBarHeight - BW, Width - BW, Height - BW};

  // Applies when no default item was found and every item is a visible radio item; a hidden item
  // already makes the counts differ. Without a checked one the index stays -1.
  if (L.HotIndex < 0 && Radios > 0 && Radios == N) L.HotIndex = CheckedRadio;
  return L;
}

int ColumnAt(const TMenuLayout& L, const TQuickMenuLook& Look, int X, int Offset) {
  int X0 = Look.BorderWidth + Look.Margins.Left;
  for (size_t C = 0; C < L.Columns.size(); ++C) {
    // The space between two columns belongs to the left one, up to the next column's left margin.
    // With border and margin 2, width 100 and gap 5, column 0 ends before 107 and the next one's
    // items start at 109.
    if (X + Offset < X0 + L.Columns[C].Width + L.Columns[C].Gap - Look.Margins.Left) return int(C);
    X0 += L.Columns[C].Width + L.Columns[C].Gap;
  }
  return -1;
}

int ItemAt(const TMenuLayout& L, const TQuickMenuLook& Look, int X, int Y, int Offset, int ClientWidth) {
  if (X < Look.BorderWidth || X >= ClientWidth - Look.BorderWidth || Y < Look.BorderWidth) return -1;
  const int C = ColumnAt(L, Look, X, Offset);
  if (C < 0) return -1;
  // Testing Bottom alone gives the top margin to the first item. Hidden items are passed over
  // because their Bottom is 0.
  for (size_t I = L.Columns[C].First; I < L.ItemRects.size() && L.ItemColumns[I] == C; ++I)
    if (L.ItemRects[I].Bottom > Y) return int(I);
  return -1;
}

int GutterGlyph(int ImageIndex, TQuickMenuItemFlags Flags, bool Checked, bool AutoCheck, bool Radio) {
  const int Low = ImageIndex & 0xFFFF;
  // The low word 0xFFFF, as from an index of -1, means no glyph; higher numbers are held at 11.
  // The tests below override this in turn, so a check or radio mark beats the drag handle.
  int Glyph = Low == 0xFFFF ? -1 : std::min(Low, 11);
  if (Flags & MenuItemFlag(qmfDraggable)) Glyph = 3;
  if (Checked || AutoCheck) Glyph = Radio ? 9 : 1;
  return Glyph;
}

// ---------------------------------------------------------------------------
// Keys

int StepHighlight(const TNavWindow& W, uint16_t Key) {
  using namespace PopupKeys;
  const int Count = int(W.Items.size());
  if (Count == 0) return -1;
  const int Dir = (Key == Down || Key == Next || Key == Home) ? 1 : -1;
  int I = W.Hot;
  // Starts one step outside the list, so the first move lands on item 0 going forward and on the
  // last item going backward.
  if (Key == Home || Key == End || I < 0 || I >= Count) I = Dir > 0 ? -1 : 0;
  // Page keys make eight single steps and wrap like them: among five selectable items, Next from
  // item 0 ends on item 3.
  const int Steps = (Key == Prior || Key == Next) ? 8 : 1;
  for (int S = 0; S < Steps; ++S) {
    for (int Try = 0; Try < Count; ++Try) {
      I = ((I + Dir) % Count + Count) % Count;
      if (Selectable(W, I)) break;
    }
  }
  // With nothing selectable the inner loop runs out on an unselectable item, so the result has to
  // be tested again.
  return Selectable(W, I) ? I : -1;
}

int SameHeightItem(const TNavWindow& W, int Direction) {
  if (!Selectable(W, W.Hot) || W.ColumnCount < 1) return -1;
  const TNavItem& H = W.Items[W.Hot];
  // Adding ColumnCount before the second remainder keeps the result from going negative: from
  // column 0 of 3, direction -1 gives column 2.
  const int Target = ((H.Column + Direction) % W.ColumnCount + W.ColumnCount) % W.ColumnCount;
  const int Middle = (H.R.Top + H.R.Bottom) / 2;
  const int Count = int(W.Items.size());
  // Takes the first item that reaches down to the highlight's middle. For a highlight from 40 to
  // 60, items ending at 20 and 40 are passed and the one ending at 60 is chosen.
  for (int I = 0; I < Count; ++I)
    if (W.Items[I].Column == Target && Selectable(W, I) && W.Items[I].R.Bottom >= Middle) return I;
  for (int I = Count - 1; I >= 0; --I)
    if (W.Items[I].Column == Target && Selectable(W, I) && W.Items[I].R.Top >= Middle) return I;
  return -1;
}

wchar_t KeyCharacter(uint16_t Key) {
  // Virtual key codes of digits and letters equal their upper-case characters, so they pass
  // through unchanged.
  if ((Key >= '0' && Key <= '9') || (Key >= 'A' && Key <= 'Z')) return wchar_t(Key);
  if (Key >= PopupKeys::Numpad0 && Key <= PopupKeys::Numpad9) return wchar_t('0' + Key - PopupKeys::Numpad0);
  return 0;
}

TKeyAction AcceleratorSearch(const TNavWindow& W, wchar_t C) {
  const int Count = int(W.Items.size());
  if (Count == 0 || C == 0) return {};
  C = wchar_t(std::towupper(C));
  const int Start = W.Hot >= 0 && W.Hot < Count ? W.Hot : -1;
  for (int Phase = 0; Phase < 2; ++Phase) {
    int First = -1, Matches = 0;
    // The search starts after the highlight and reaches it last, so repeated presses cycle through
    // the matches: with item 1 of 4 hot the order is 2, 3, 0, 1.
    for (int K = 1; K <= Count; ++K) {
      const int I = (Start + K) % Count;
      const TNavItem& It = W.Items[I];
      const bool Match = Phase == 0
                             ? It.Enabled && It.Visible && !(It.Flags & MenuItemFlag(qmfNormalCaption)) &&
                                   It.Accel == C
                             : It.Enabled && It.Visible && It.Accel == 0 && It.FirstChar == C;
      if (!Match) continue;
      if (First < 0) First = I;
      ++Matches;
    }
    // A sole match is activated at once, while several only move the highlight. The first-letter
    // phase runs only if no accelerator matched.
    if (First >= 0) return {Matches == 1 || First == W.Hot ? kaHighlightActivate : kaHighlight, First};
  }
  return {};
}

TKeyAction DecideKey(const TNavWindow& W, uint32_t Msg, uint16_t Key) {
  using namespace PopupKeys;
  if (Msg == SysKeyUp && Key == Menu) return {kaCloseAll};
  if (Msg != KeyDown) return {};
  const bool HasHot = W.Hot >= 0 && W.Hot < int(W.Items.size());
  switch (Key) {
    case Return:
      if (HasHot && !(W.Items[W.Hot].Flags & MenuItemFlag(qmfNoClick))) return {kaActivate, W.Hot};
      return {};
    case Esc:
    case F3:
      return {kaCloseTop};
    case Left:
    case Right: {
      // In a submenu with several columns and a highlight, Left moves across the columns instead
      // of closing.
      if (Key == Left && W.Level > 0 && (!HasHot || W.ColumnCount == 1)) return {kaCloseTop};
      if (Key == Right && HasHot && W.Items[W.Hot].HasChildren && W.Items[W.Hot].Selectable)
        return {kaActivate, W.Hot};
      const int I = SameHeightItem(W, Key == Left ? -1 : 1);
      // With one column the search can wrap back to the highlighted item itself, which is no move.
      if (I >= 0 && I != W.Hot) return {kaHighlight, I};
      return {};
    }
    case Up:
    case Down:
    case Prior:
    case Next:
    case Home:
    case End: {
      const int I = StepHighlight(W, Key);
      return I >= 0 ? TKeyAction{kaHighlight, I} : TKeyAction{};
    }
    default:
      return AcceleratorSearch(W, KeyCharacter(Key));
  }
}

// ---------------------------------------------------------------------------
// Mouse

TClosingClick ClosingClick(uint32_t WParam, TInputOrigin Origin, bool TrackingEnded, TQuickPopupOptions Options,
                           bool HitsPopupComponent) {
  if (!TrackingEnded || (Options & PopupOption(poEatClicks))) return {};
  if (HitsPopupComponent && !(Options & PopupOption(poClickAnyOutside))) return {};
  switch (Origin) {
    case ioTouch: WParam |= 0x4000; break;
    case ioPen: WParam |= 0x8000; break;
    case ioPenSecond: WParam |= 0x8000 | 0x10000; break;
    case ioMouse: break;
  }
  return {true, WParam};
}

int SubmenuTimerVote(bool NewHasChildren, bool OpenedDiffers, bool TimerWaiting, bool WaitingDiffers,
                     bool WaitingHasChildren) {
  if (NewHasChildren) return 1;
  // A vote of 0 leaves the timer alone. This first guess is overruled below when the timer is
  // already waiting.
  int V = OpenedDiffers ? 1 : 0;
  if (TimerWaiting) {
    if (WaitingDiffers) V = 1;
    // A plain item already waits to close the open sibling: its time keeps
    // running while the mouse crosses further plain items.
    if (!WaitingHasChildren) V = -1;
  }
  return V;
}

bool MovedBeyond(TPoint A, TPoint B, int Distance) {
  // The distance is measured per axis and must be exceeded: with Distance 4, a move of 4 in both
  // directions does not count, 5 in one does.
  return std::abs(A.X - B.X) > Distance || std::abs(A.Y - B.Y) > Distance;
}

TLeafRun LeafRun(bool KeepOpen, bool DoubleClick, bool AlreadyPosted) {
  TLeafRun R;
  if (DoubleClick) {
    // A double click posts no command; it just closes a menu that KeepOpen would otherwise leave
    // standing.
    R.CloseAll = KeepOpen;
    return R;
  }
  // One command per popup run: a key or click queued behind the first choice
  // posts nothing more.
  if (AlreadyPosted) return R;
  R.Fade = !KeepOpen;
  R.Post = true;
  R.CloseAll = !KeepOpen;
  R.Repaint = KeepOpen;
  return R;
}

bool NavigationKey(int32_t Command, intptr_t Value, uint16_t& Key) {
  using namespace PopupKeys;
  Key = 0;
  switch (Command) {
    case 0: case 1: case 3: case 7:
      // The sign picks the direction, so -120 gives Up. Zero still returns true with Key 0, so the
      // command counts as answered.
      Key = Value > 0 ? Down : Value < 0 ? Up : 0;
      return true;
    case 10: if (Value > 0) Key = Return; return true;
    case 11: if (Value > 0) Key = Esc; return true;
    case 13: case 40: if (Value > 0) Key = Up; return true;
    case 14: case 41: if (Value > 0) Key = Down; return true;
    case 42: if (Value > 0) Key = Left; return true;
    case 43: if (Value > 0) Key = Right; return true;
    default: return false;
  }
}

// ---------------------------------------------------------------------------
// Paths

void SplitMenuPath(const std::wstring& S, const std::wstring& Separator, std::wstring& Path, std::wstring& Name) {
  // Searching for an empty separator would match at the end and leave the name empty, so it counts
  // as not found.
  const size_t P = Separator.empty() ? std::wstring::npos : S.rfind(Separator);
  if (P == std::wstring::npos) {
    Path.clear();
    Name = S;
    return;
  }
  // With the separator "/", "File/Recent/Clear" gives "File/Recent/" and "Clear". Path is written
  // before Name is cut from S, so S and Path must not be the same string.
  Path = S.substr(0, P + Separator.size());
  Name = S.substr(P + Separator.size());
}

bool MenuPathLevelIsSubmenu(int Layout, int Depth) {
  if (Layout == 0) return true;
  if (Layout == 1) return Depth % 2 == 1;
  return false;
}

// ---------------------------------------------------------------------------
// Animation

namespace {
// A value multiplied by a factor each frame only creeps toward its goal; below this distance it is
// snapped there so that the animation can end.
constexpr double RestThreshold = 1.0 / 1024;

double FrameFactor(int Time, int Interval) {
  // An interval of 20 makes 37 whole frames of 750 ms. Multiplying the factor over that many
  // frames gives the same total decay at whatever interval is used.
  const int Frames = std::max(1, Time / std::max(1, Interval));
  return std::exp(AnimationDecayConstant / Frames);
}
}  // namespace

TMenuAnimFactors MenuAnimFactors(int Interval) {
  return {FrameFactor(750, Interval), FrameFactor(300, Interval), FrameFactor(200, Interval)};
}

double MenuAlphaFactor(int Interval, int Target, double Current) {
  // Time is a double, so frames are not cut to whole numbers here: 1800 ms at 16 ms counts as
  // 112.5.
  const double Time = Target < Current ? 1800 : 400;
  return std::exp(AnimationDecayConstant / (Time / std::max(1, Interval)));
}

bool StepMenuItemAnim(float& Arrow, float& High, bool Hot, double Target, const TMenuAnimFactors& F, int Frames) {
  for (int K = 0; K < Frames; ++K) {
    Arrow = float(Arrow * F.F750);
    if (Arrow < RestThreshold) Arrow = 0;
    if (Hot) {
      High = float(Target + (High - Target) * F.F750);
      if (std::fabs(High - Target) < RestThreshold) High = float(Target);
    } else {
      High = float(High * F.F300);
      if (High < RestThreshold) High = 0;
    }
  }
  // The exact comparisons work because the loop snaps both values to 0 or to the target, rounded
  // to float in the same way.
  return !(Arrow == 0 && (High == 0 || High == float(Target)));
}

double StepMenuSlide(double Slide, double F200, int Frames) {
  for (int K = 0; K < Frames && Slide > 0; ++K) {
    Slide *= F200;
    // Finer than RestThreshold because MenuItemMotion takes the square root: 1/65536 still means
    // 1/256 of the shift, where 1/1024 would end with a visible jump of 1/32.
    if (Slide < 1.0 / 65536) Slide = 0;
  }
  return std::max(Slide, 0.0);
}

double StepMenuAlpha(double Current, int Target, double Factor, int Frames) {
  // The factor per frame, taken once per frame due: frames missed by a busy
  // thread hurry the change on instead of holding it.
  return Target + (Current - Target) * std::pow(Factor, std::max(Frames, 0));
}

int ClickFadeAlpha(int Elapsed, int Interval, double StartFactor) {
  // T runs from 0 to 1 over 1152 ms. The power term falls from 5000 to 0, steeply at first: from
  // opacity 255, half the time leaves about 4. Past the end the result is negative.
  const double T = double(Elapsed) * Interval / 1152;
  return RoundEven((std::pow(5001.0, 1 - T) - 1) * StartFactor);
}

TMenuItemMotion MenuItemMotion(float Arrow, float High, double Slide, double Scale, int TextBottom, int WindowHeight,
                               int Fancy) {
  TMenuItemMotion M;
  // The weight rises from 176 to 256 as High reaches Scale * 1.75.
  if (Fancy > 2) M.HotWeight = RoundEven(High * 80 / (Scale * 1.75)) + 176;
  // Lower items lag behind upper ones during the opening slide. In a window 400 high at scale 1, a
  // text bottom of 100 gives Q 1 and P 0.4 at the start, while 200 gives Q 2 and a P held at 1,
  // fully hidden. The Scale * 256 floor softens the lag in short menus.
  const double Q = 4.0 * TextBottom / std::max(double(WindowHeight), Scale * 256);
  const double P = std::clamp(Slide * 0.4 * Q * Q, 0.0, 1.0);
  M.TextDX = High - std::sqrt(P) * 5 * Scale;
  M.GlyphOpacity = RoundEven((1 - P) * (1 - P) * 226);
  // The factor 272 with a cap of 256 makes the caption fully opaque slightly before the slide
  // ends, at a P of about 0.03.
  M.TextOpacity = std::min(256, RoundEven((1 - P) * (1 - P) * 272));
  M.GutterDX = std::sqrt(std::max(Slide, 0.0)) * 1.5 * Scale;
  // The arrow swings out and back: the shift is 3 at Arrow 1, 0 at 0.5 and 3 again at rest, times
  // the scale.
  M.ArrowDX = std::fabs(Arrow * 6 - 3) * Scale;
  return M;
}
