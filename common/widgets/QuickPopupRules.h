#pragma once
// The decisions of the owner-drawn popup menu that need no window: option and
// flag words, the drawing parameters' colours and metrics, the layout of one
// level in columns, the hit tests, the keyboard and accelerator navigation over
// a level's item table, the mouse handler's closing clicks and the workstation's
// navigation commands. Every build; the menu unit applies them to its windows.
#include <cstdint>
#include <string>
#include <vector>

#include "BaseUtils.h"
#include "QuickBtnRules.h"

enum TQuickPopupOption {
  poHideGutter, poHideSubArrows, poMultiAlphaBlend, poSingleColumn, poScrollOnMouseWheel, poClickAnyOutside,
  poEatClicks,
};
using TQuickPopupOptions = uint32_t;
constexpr TQuickPopupOptions PopupOption(TQuickPopupOption O) { return 1u << O; }
constexpr TQuickPopupOptions DefaultQuickPopupOptions =
    PopupOption(poMultiAlphaBlend) | PopupOption(poScrollOnMouseWheel);

enum TQuickMenuItemFlag {
  qmfNormalCaption, qmfStartEllipsis, qmfEndEllipsis, qmfClickIfInvisible, qmfNoAnim, qmfHideIfChild,
  qmfDraggable, qmfNoClick, qmfNoClose,
};
using TQuickMenuItemFlags = uint16_t;
constexpr TQuickMenuItemFlags MenuItemFlag(TQuickMenuItemFlag F) { return uint16_t(1u << F); }

// What a caption shows: "-" alone a line, "-Title" a titled separator; with
// qmfNormalCaption every caption is ordinary text.
enum TMenuLineKind : uint8_t { lkNormal, lkLine, lkTitle };
TMenuLineKind CaptionLineKind(const std::wstring& Caption, TQuickMenuItemFlags Flags);

// 0 with animations off, 1 without the DWM entry points, else 2 while
// composition is on and 0 when it is off.
int EffectsLevelFor(int FancyLevel, bool DwmBound, bool CompositionEnabled);

struct TMenuMargins {
  int Left = 0, Top = 0, Right = 0, Bottom = 0;
  bool operator==(const TMenuMargins&) const = default;
};

// The heights SetScaleMetrics gives the five fonts (the default font takes the
// item font's).
struct TMenuFontHeights {
  float Item, ShortCut, Title, Glyph;
};

// A window's drawing parameters without its fonts. Colours are TColor values.
struct TQuickMenuLook {
  TColorRef FrameColor = 0, Color = 0, TextColor = 0, HotColor = 0, HotTextColor = 0, DisabledTextColor = 0,
            LineColor = 0, TitleTextColor = 0, FaintHotColor = 0;
  int Alpha = 255, AlphaStep = 40;
  double Scale = 1;
  TMenuMargins Margins;
  int MinWidth = 0, ItemHeight = 0, TextPadding = 0, BorderWidth = 0, ColumnGap = 0, GutterWidth = 0,
      NoGutterWidth = 0, ArrowWidth = 0, NoArrowWidth = 0, GlyphColumnWidth = 0, GlyphPadding = 0,
      TitleIndent = 0, TitleHeight = 0, LineThickness = 0, LinePadding = 0, ShortCutGap = 0;

  // Mode 0 a light look with black lines, mode 1 lines and titles from the hot
  // colour.
  void SetColors(TColorRef Background, TColorRef Hot, int Mode);
  // A dark scheme from one colour.
  void SetColorScheme(TColorRef Base, TColorRef Hot);
  // Dims the texts toward their backgrounds (256 leaves them, 0 hides them).
  void FadeTextColors(int Weight);
  // Scale and the metrics that need no font; answers the font heights. The
  // gutter, arrow, item and title heights follow from the fonts (the caller's).
  TMenuFontHeights SetScaleMetrics(double S);
};

// ---------------------------------------------------------------------------
// Layout of one level

// One child of the shown item, as the layout needs it; W and H are measured.
struct TMenuLayoutItem {
  bool Visible = true, Selectable = true, Default = false, Radio = false, Checked = false;
  int Break = 0;  // 0 none, 1 a break, 2 a bar break
  int W = 0, H = 0;
};

struct TMenuLayoutInput {
  const TQuickMenuLook* Look = nullptr;
  TQuickPopupOptions Options = DefaultQuickPopupOptions;
  bool ShowGutter = true, ShowArrows = true;
  int Level = 0;
  int SingleColumnWidth = 0;
  TRect WorkArea{};  // the monitor's work area
  TPoint At{};       // the requested screen point
  int Alignment = 0;  // 0 left, 1 right, 2 centre at the point
  TPopupAlign PopupAlign = Popup_Normal;
};

struct TMenuColumn {
  int First = 0, Width = 0, Gap = 0;
};

struct TMenuLayout {
  std::vector<TMenuColumn> Columns;
  std::vector<TRect> ItemRects;  // client coordinates before scrolling
  std::vector<int> ItemColumns;
  int TotalWidth = 0;
  TRect Bounds{};  // the window on the screen
  int HotIndex = -1;
  bool ScrollBarShown = false;
  int ScrollBarHeight = 0, ScrollBarArrows = 0, ScrollMax = 0, LineSize = 0, PageSize = 0;
  TRect ScrollBarRect{};  // client coordinates, when shown
};

TMenuLayout LayoutMenu(const TMenuLayoutInput& In, const std::vector<TMenuLayoutItem>& Items);

// The column under client x with the columns scrolled by Offset, -1 when none.
int ColumnAt(const TMenuLayout& L, const TQuickMenuLook& Look, int X, int Offset);
// The item under a client point, -1 when none.
int ItemAt(const TMenuLayout& L, const TQuickMenuLook& Look, int X, int Y, int Offset, int ClientWidth);

// The gutter glyph of an item: 0 arrow .. 11, -1 none.
int GutterGlyph(int ImageIndex, TQuickMenuItemFlags Flags, bool Checked, bool AutoCheck, bool Radio);
// Glyph n centred in R at scale S: 0 arrow, 1 check mark, 2 empty box, 3 drag
// handle, 9 radio ring, 11 radio dot, others a small square, -1 nothing. Colour
// is $RRGGBB (the surface's order), Opacity 0..256.
struct TDIBSurface;
void DrawMenuGlyph(TDIBSurface& D, int Glyph, const TRect& R, float S, uint32_t Colour, int Opacity);

// ---------------------------------------------------------------------------
// Animation of one window (values per frame of the animation interval)

// The per-frame factors of the 750, 300 and 200 ms animations: exp(K / n) with
// n the whole frames of the time (at least 1).
struct TMenuAnimFactors {
  double F750 = 0, F300 = 0, F200 = 0;
};
TMenuAnimFactors MenuAnimFactors(int Interval);
// The per-frame factor of an opacity change toward Target from Current: 1800 ms
// to fade out, 400 ms to come back.
double MenuAlphaFactor(int Interval, int Target, double Current);

// One item's submenu arrow (1 just opened, decaying to 0) and highlight (rising
// to Target while Hot, else decaying to 0) after Frames frames; false when both
// have come to rest and the item leaves the animated items.
bool StepMenuItemAnim(float& Arrow, float& High, bool Hot, double Target, const TMenuAnimFactors& F, int Frames);
// The opening slide after Frames frames (1 at the opening, 0 at rest).
double StepMenuSlide(double Slide, double F200, int Frames);
// The opacity after Frames frames of the change toward Target.
double StepMenuAlpha(double Current, int Target, double Factor, int Frames);
// The opacity of a click fade Elapsed frames after its start, from the start
// factor (opacity / 5000); below 1 the fade is over.
int ClickFadeAlpha(int Elapsed, int Interval, double StartFactor);

// How an item is drawn at a moment of its animations.
struct TMenuItemMotion {
  int HotWeight = 256;       // the hot background's weight over the plain one
  double TextDX = 0;         // the caption's and item character's shift
  int GlyphOpacity = 226;    // the item character
  int TextOpacity = 256;     // the caption
  double GutterDX = 0;       // the gutter glyph's shift to the left
  double ArrowDX = 0;        // the submenu arrow's left edge, moved left
};
// Fancy: the fancy-animation level (the hot background blends above 2).
// TextBottom: the bottom of the item's text rectangle; WindowHeight: the window's.
TMenuItemMotion MenuItemMotion(float Arrow, float High, double Slide, double Scale, int TextBottom, int WindowHeight,
                               int Fancy);

// ---------------------------------------------------------------------------
// Keyboard navigation over the top window's items

// Virtual keys the navigation knows (the system's values).
namespace PopupKeys {
constexpr uint16_t Return = 0x0D, Menu = 0x12, Esc = 0x1B, Prior = 0x21, Next = 0x22, End = 0x23, Home = 0x24,
                   Left = 0x25, Up = 0x26, Right = 0x27, Down = 0x28, Numpad0 = 0x60, Numpad9 = 0x69, F3 = 0x72;
constexpr uint32_t KeyDown = 0x100, SysKeyUp = 0x105;
}  // namespace PopupKeys

struct TNavItem {
  bool Selectable = true, Enabled = true, Visible = true, HasChildren = false;
  TQuickMenuItemFlags Flags = 0;
  wchar_t Accel = 0;      // the caption's accelerator, upper case; 0 none
  wchar_t FirstChar = 0;  // the caption's first character, upper case
  TRect R{};
  int Column = 0;
};

struct TNavWindow {
  std::vector<TNavItem> Items;
  int ColumnCount = 1;
  int Hot = -1;
  int Level = 0;
};

enum TKeyActionKind { kaNone, kaCloseAll, kaCloseTop, kaActivate, kaHighlight, kaHighlightActivate };
struct TKeyAction {
  TKeyActionKind Kind = kaNone;
  int Index = -1;
  bool operator==(const TKeyAction&) const = default;
};

// One key message (WM_KEYDOWN, WM_SYSKEYUP, ...) to the top window.
TKeyAction DecideKey(const TNavWindow& W, uint32_t Msg, uint16_t Key);
// Up, Down, Page Up/Down, Home, End from the highlight; -1 when nothing fits.
int StepHighlight(const TNavWindow& W, uint16_t Key);
// The selectable item at the highlight's height in the column Direction away
// (wrapping); -1 when none.
int SameHeightItem(const TNavWindow& W, int Direction);
// The character a key stands for in the accelerator search, 0 for none.
wchar_t KeyCharacter(uint16_t Key);
// Accelerators first, then first letters of captions without one.
TKeyAction AcceleratorSearch(const TNavWindow& W, wchar_t C);

// ---------------------------------------------------------------------------
// Mouse decisions

// The origin of a mouse message, read from its extra information.
enum TInputOrigin { ioMouse, ioTouch, ioPen, ioPenSecond };

// What becomes of a click that closed the menu from outside.
struct TClosingClick {
  bool Pass = false;
  uint32_t WParam = 0;
  bool operator==(const TClosingClick&) const = default;
};
TClosingClick ClosingClick(uint32_t WParam, TInputOrigin Origin, bool TrackingEnded, TQuickPopupOptions Options,
                           bool HitsPopupComponent);

// The submenu timer's vote when the hover moves to a new item: above 0 stop
// the timer, non-zero start it for the new item (see the menu's mouse handler).
int SubmenuTimerVote(bool NewHasChildren, bool OpenedDiffers, bool TimerWaiting, bool WaitingDiffers,
                     bool WaitingHasChildren);

// More than Distance pixels apart in x or y.
bool MovedBeyond(TPoint A, TPoint B, int Distance);

// Running a leaf item: KeepOpen is qmfNoClose with a right, touch or pen click.
struct TLeafRun {
  bool Fade = false, Post = false, CloseAll = false, Repaint = false;
  bool operator==(const TLeafRun&) const = default;
};
// AlreadyPosted: a leaf of this popup run has posted its command already.
TLeafRun LeafRun(bool KeepOpen, bool DoubleClick, bool AlreadyPosted);

// The workstation's navigation command as a key for the open menu: false when
// the command is not one the menu answers; Key 0 when it answers but moves
// nothing.
bool NavigationKey(int32_t Command, intptr_t Value, uint16_t& Key);

// ---------------------------------------------------------------------------
// The item builder's paths

// Split at the last separator: the path keeps it, the name follows it.
void SplitMenuPath(const std::wstring& S, const std::wstring& Separator, std::wstring& Path, std::wstring& Name);
// Layout 0: every level a submenu; 1: a section first, then alternating;
// other: every level a section.
bool MenuPathLevelIsSubmenu(int Layout, int Depth);
