#pragma once
// The name editor's rules that need no window: the recent colours and presets, the
// generated colour grid, the colour menu's cell sizes, the custom colours handed to
// the system's colour dialog, the icon table and the presets' tags. Every build.
#include <array>
#include <cstdint>
#include <span>

#include "BaseUtils.h"
#include "Classes.h"
#include "GraphicsBase.h"

constexpr int RecentCount = 10;

// An entry of a recent list; Used keeps an entry of colour 0 (pure black) apart
// from an empty one.
template <class T>
struct TRecentEntry {
  T Value{};
  bool Used = false;
};
template <class T>
using TRecentList = std::array<TRecentEntry<T>, RecentCount>;

// Value goes to the front: the first entry equal to it, or the last entry when
// none is, is dropped and the entries before it move down one.
template <class T>
void PushRecent(TRecentList<T>& List, const T& Value) {
  int Drop = RecentCount - 1;
  for (int I = 0; I < RecentCount; ++I)
    if (List[I].Used && List[I].Value == Value) {
      Drop = I;
      break;
    }
  for (int I = Drop; I > 0; --I) List[I] = List[I - 1];
  List[0] = TRecentEntry<T>{Value, true};
}

struct TNamePreset {
  String Name;
  TColor Color = 0;
  int32_t Icon = 0;
  bool operator==(const TNamePreset&) const = default;
};

// The unit's recent colours and presets, for the life of the program.
TRecentList<TColor>& RecentColors();
TRecentList<TNamePreset>& RecentPresets();

// A preset item's tag: the colour in the low three bytes, the icon in the top one.
// Unsigned, since icon ids above 127 reach the top bit.
constexpr uint32_t PresetTag(TColor Color, int32_t Icon) {
  return (uint32_t(Color) & 0xFFFFFFu) | (uint32_t(Icon) << 24);
}
constexpr TColor PresetTagColor(uint32_t Tag) { return TColor(Tag & 0xFFFFFFu); }
constexpr int32_t PresetTagIcon(uint32_t Tag) { return int32_t(Tag >> 24); }

// The generated colour grid: settings of the unit with their defaults.
struct TSwatchSettings {
  double LightTop = 0.4, LightBottom = 0.075, SatTop = 0.45, SatBottom = 0.25;
  int16_t Lighten = 0;
};
extern TSwatchSettings SwatchSettings;
constexpr int SwatchCount = 525, SwatchColumn = 25;
// Swatch I of 0..524: five lightnesses down a column of 25, five saturations, 21 hues.
TColorRef SwatchColor(int I, const TSwatchSettings& S = SwatchSettings);

// The colour menu's sizes at window scale Scale: the cell (even), and the width
// and height of item Index for a colour button of ButtonHeight. Items 0..11 (more
// colours, random, the ten recent) make a first column as tall as 25 cells.
int ColorCell(double Scale);
void ColorItemSize(int Index, double Scale, int ButtonHeight, int& Width, int& Height);

// The sixteen custom colours of the colour dialog, "ColorA=XXXXXXXX" to "ColorP=...":
// Color's lightness and saturation with its hue turned by k/16.
void CustomColorLines(TColor Color, TStrings& Lines);

// The colour's hue and saturation at lightness 0.38: the edit's accent.
TColorRef AccentOf(TColor Color);

struct TIconRow {
  int32_t Id;  // -1 a group title starting a column, -2 one that does not, 0 none
  const wchar_t* Label;
};
constexpr int IconRowCount = 146;
std::span<const TIconRow> IconTable();
// The icon font's character of an icon id.
constexpr wchar_t IconChar(int32_t Id) { return wchar_t(0xF400 + Id); }
// The label of an icon id, empty when it has none.
String IconLabel(int32_t Id);

// The dialog's place: X and Y moved so that a W x H form lies inside the work
// area; one larger than the work area goes to its top left.
void ClampIntoWorkArea(const TRect& WorkArea, int W, int H, int& X, int& Y);

// ---------------------------------------------------------------------------
// The choosers' items as they draw themselves (colours in class-library order);
// Windows builds (the text goes through the quick fonts).
struct TDIBSurface;
class TQuickFont;

// A colour item in R: Tag < 0 is "More colors" (a plus on colour -Tag), else a
// swatch; an item wider than Cell is one of the first column's and keeps a gap.
void PaintColorItem(TDIBSurface& D, const TRect& R, intptr_t Tag, bool Selected, TColorRef Frame, int Cell);
// The id in a rounded square: the icon of a font that has no glyph for it.
void PaintIconPlaceholder(TDIBSurface& D, const TRect& R, int32_t Id, TQuickFont* TextFont, uint32_t Colour,
                          float Scale);
