/*
 * Holds the editor's two recent lists and works out its colours, item sizes, icon labels and
 * screen position without touching a window. The lists are shared state, handed out by reference,
 * so a change through one caller is seen by the next. The other functions compute from their
 * arguments, from the constant icon table and, for the swatches, from SwatchSettings unless the
 * caller passes its own. Colours go through hue, lightness and saturation and come back with red
 * in the low byte.
 */
#include "NameEditRules.h"

#include <algorithm>
#include <cmath>

#include "SysUtils.h"

TSwatchSettings SwatchSettings;

// The list is built on the first call, so code that runs during static initialisation can use it
// too.
TRecentList<TColor>& RecentColors() {
  static TRecentList<TColor> List;
  return List;
}

TRecentList<TNamePreset>& RecentPresets() {
  static TRecentList<TNamePreset> List;
  return List;
}

TColorRef SwatchColor(int I, const TSwatchSettings& S) {
  const int A = I % 5, B = (I / 5) % 5, C = (I / 25) % 21;
  const double L = S.LightTop - A * (S.LightTop - S.LightBottom) / 4;
  const double Sat = S.SatTop - (1 - (std::pow(3.5, 1 - B / 4.0) - 1) / 2.5) * (S.SatTop - S.SatBottom);
  // Kept in 0..1: the hue wraps.
  double Hue = C / 21.0 + 1.2428571;
  Hue -= std::floor(Hue);
  return ColorAddSaturate(HLSToColor(float(Hue), float(L), float(Sat)), S.Lighten);
}

// Clearing the low bit keeps the cell even: scale 1.5 gives 21, then 20. Scales below 1 count as
// 1.
int ColorCell(double Scale) { return int(std::lrint(std::max(1.0, Scale) * 14)) & ~1; }

void ColorItemSize(int Index, double Scale, int ButtonHeight, int& Width, int& Height) {
  const int Cell = ColorCell(Scale);
  if (Index > 11) {
    Width = Height = Cell;
    return;
  }
  Width = Cell + 4;
  if (Index == 0) {
    Height = ButtonHeight;
    return;
  }
  // Ten recent rows share what the button leaves of 25 cells; the random row takes the rest.
  const int Rest = 25 * Cell - ButtonHeight;
  // Cell 14 and a button of 25 leave Rest = 325; 27.08 goes up to 28, so ten rows take 280 and the
  // random row 45. Together with the button that is 350, the height of 25 cells.
  const int Row = int(std::lrint(Rest / 12.0 + 0.49999999999999994));
  Height = Index == 1 ? Rest - 10 * Row : Row;
}

void CustomColorLines(TColor Color, TStrings& Lines) {
  float H, L, S;
  ColorToHLS(TColorRef(Color) & 0xFFFFFFu, H, L, S);
  Lines.Clear();
  for (int K = 0; K < 16; ++K) {
    float Hue = H + K * 0.0625f;
    // One turn back is enough, since the step is at most 0.9375: hue 0.9 at K = 3 gives 1.0875,
    // then 0.0875.
    if (Hue > 1) Hue -= 1;
    const TColorRef C = HLSToColor(Hue, L, S) & 0xFFFFFFu;
    Lines.Add(String(L"Color") + wchar_t(L'A' + K) + L"=" + IntToHex(int64_t(C), 8));
  }
}

TColorRef AccentOf(TColor Color) {
  float H, L, S;
  ColorToHLS(TColorRef(Color) & 0xFFFFFFu, H, L, S);
  return HLSToColor(H, 0.38f, S);
}

namespace {

// The icon chooser's rows in their order; the labels are shown as hints.
const TIconRow Icons[] = {
    {-1, L"-Reset"}, {0, L"None"},
    {-1, L"-Content"}, {70, L"Score"}, {71, L"Melodic score"}, {72, L"Step sequence"}, {73, L"Automation"},
    {74, L"Automation"}, {75, L"Audio"}, {116, L"Master"},
    {-1, L"-Instr"}, {1, L"Dry guitar"}, {2, L"Electric guitar"}, {3, L"Violin"}, {90, L"Banjo"}, {8, L"Trumpet"},
    {120, L"Saxophone"}, {4, L"Snare drum"}, {5, L"Kick drum"}, {7, L"Bongos"}, {128, L"Tambourine"},
    {129, L"Shaker"}, {111, L"Drum machine"}, {123, L"Drum pads"},
    {-1, L"- "}, {6, L"Cymbal"}, {80, L"Gong"}, {79, L"Triangle"}, {78, L"Bell"}, {121, L"More cowbell"},
    {89, L"Chimes"}, {81, L"Glockenspiel"}, {12, L"Piano / keyboard"}, {9, L"Organ"}, {10, L"Pan flute"},
    {91, L"Flute"}, {112, L"Whistle"}, {11, L"Harp"},
    {-1, L"-Solfège"}, {13, L"Treble clef"}, {14, L"Bass clef"}, {15, L"Diapason"}, {109, L"Arpeggiato"},
    {-1, L"-Synth"}, {16, L"Sawtooth / synthesizer"}, {17, L"Pulse / synthesizer"}, {122, L"Wobbling"},
    {18, L"Sample"}, {19, L"Sliced loop"}, {20, L"Speech"}, {21, L"Male speech"}, {22, L"Female speech"},
    {23, L"Vocoder"}, {83, L"Additive"}, {84, L"Subtractive"}, {85, L"FM"}, {86, L"Sustaining"},
    {87, L"Plucked"}, {127, L"Kalimba"},
    {-1, L"-Effect"}, {26, L"Effect"}, {82, L"Compression"}, {114, L"Low-pass"}, {115, L"High-pass"},
    {117, L"Equalizer"}, {119, L"Reverb"}, {25, L"Movie score"}, {24, L"Nature sounds"},
    {-1, L"-Gear"}, {27, L"Plugin"}, {96, L"MIDI"}, {28, L"Headphones"}, {29, L"Speakers"}, {30, L"Microphone"},
    {31, L"Jack plug"}, {32, L"CD / DVD"}, {88, L"LP"}, {124, L"Touchscreen"}, {36, L"Knob / remote control"},
    {35, L"Joystick / remote control"},
    {-1, L"-Misc"}, {104, L"Gear"}, {95, L"Wrench"}, {103, L"Scissors"}, {102, L"Magnifying glass"},
    {105, L"Battery"}, {107, L"Magnet"}, {92, L"Padlock"}, {110, L"Folder"}, {93, L"Link"}, {106, L"Package"},
    {113, L"Project"}, {94, L"Patch"}, {99, L"Time"}, {125, L"Building block"}, {45, L"Jet Set Willy"},
    {-1, L"-Info"}, {37, L"Comment"}, {100, L"Pencil"}, {41, L"?"}, {42, L"!"}, {43, L"Good"}, {44, L"Bad"},
    {108, L"Ugly"}, {97, L"Happy"}, {98, L"Sad"}, {101, L"Forbidden"}, {38, L"Visual"}, {76, L"Foreground"},
    {77, L"Background"}, {126, L"Hot"},
    {-1, L"-Number"}, {59, L"One"}, {60, L"Two"}, {61, L"Three"}, {62, L"Four"}, {63, L"Five"}, {64, L"Six"},
    {65, L"Seven"}, {66, L"Eight"}, {67, L"Nine"},
    {-1, L"-Routing"}, {39, L"Track routing"}, {40, L"Track routing"}, {68, L"Track routing"},
    {69, L"Track routing"}, {118, L"Send"}, {33, L"In"}, {34, L"Out"},
    {-1, L"-Channel"}, {55, L"Mono"}, {56, L"Stereo"}, {57, L"Stereo left"}, {58, L"Stereo right"},
    {-2, L"-Quad"}, {53, L"Quad front"}, {54, L"Quad rear"},
    {-2, L"-5.1"}, {46, L"5.1 front"}, {47, L"5.1 rear"}, {48, L"5.1 center + sub"},
    {-2, L"-7.1"}, {49, L"7.1 front"}, {50, L"7.1 side"}, {51, L"7.1 rear"}, {52, L"7.1 center + sub"},
};
// A row added to or taken from the table needs IconRowCount in the header changed with it.
static_assert(std::size(Icons) == IconRowCount);

}  // namespace

std::span<const TIconRow> IconTable() { return Icons; }

String IconLabel(int32_t Id) {
  // The test for Id >= 0 keeps -1 and -2 from returning the text of a group title.
  for (const TIconRow& R : Icons)
    if (R.Id == Id && Id >= 0) return R.Label;
  return String();
}

void ClampIntoWorkArea(const TRect& WorkArea, int W, int H, int& X, int& Y) {
  // The left and top limits are applied last, so they win when the form does not fit. In a work
  // area from 0 to 1000, X = 900 with W = 300 becomes 700; with W = 1200 the inner limit is -200
  // and the result 0.
  X = std::max(WorkArea.Left, std::min(X, WorkArea.Right - W));
  Y = std::max(WorkArea.Top, std::min(Y, WorkArea.Bottom - H));
}
