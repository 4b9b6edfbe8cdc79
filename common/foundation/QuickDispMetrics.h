// The scale factors by which vector-drawn controls turn design sizes (made for 96
// pixels per inch) into pixels: one set each for the main window, popups, toolbars
// and a rounded variant, and the settings handed to the touch and animation units.
// The arithmetic needs no Windows API; the registry and the cursors are in
// QuickDispMetricsWin.
#pragma once
#include <cstdint>

class TDispMetrics {
public:
  TDispMetrics() { Set(96, 96); }

  void Set(int32_t APPI, int32_t ATruePPI);

  int32_t ScaleRound(double V) const;
  double ScaleF(double V) const { return V * Scale; }
  double ScaleBy(double V) const { return ScaleF(V); }
  int32_t ScaleRound2(double V) const;
  int32_t ScaleRound2B(double V) const { return ScaleRound2(V); }
  double ScaleF2(double V) const { return V * TrueScale; }
  double InvScaleF(double V) const { return V * InvScale; }
  double Unscale(double V) const { return InvScaleF(V); }

  int32_t PPI = 96;
  float Scale = 1, InvScale = 1;
  int32_t TruePPI = 96;
  float TrueScale = 1;
  int32_t LW = 1, TW = 1;
  float LWF = 1, TWF = 1, W = 1, HalfW = 1;
  int32_t IntScale = 1;
  // The values the form and popup code reads beside the scales.
  int32_t CaptionHeight = 26, CaptionOffset = 26;
  float HalfFactor = 0.5f, IconScale = 0.1f;
  int32_t RoundScale = 1;
};

// current, main, popups (the other whole forms), toolbars, rounded.
extern TDispMetrics* DefaultDispMetrics;
extern TDispMetrics* MainDispMetrics;
extern TDispMetrics* SecondDispMetrics;
extern TDispMetrics* ToolbarDispMetrics;
extern TDispMetrics* RoundedDispMetrics;

// "PPI flags": bit 0, line width follows Scale exactly.
extern uint32_t PPIFlags;
// "Cursors PPI" (0 = the system's cursor size), kept within 96..400 when set.
extern int32_t CursorsPPI;
// ScaleRound2B(2.0) of the last metrics set.
extern int32_t DoubleScale;

// The screen as the metrics see it; filled by the unit's start.
struct TScreenMetrics {
  int32_t PPI = 96;
  int32_t Height = 768;
  int32_t MeasuredPPI = 0;  // the monitor's raw PPI, 0 when none was measured
};
extern TScreenMetrics ScreenMetrics;

// Requests below 96 take the screen's (main) or main's value; none exceeds the
// screen height * 96 / 512; the rounded one is the nearest multiple of 96.
void ApplyPPI(int32_t Main, int32_t Popups, int32_t Toolbars, int32_t Rounded, int32_t TruePPI);

// Within 96..400 (a PPI from outside; 0 and below stay "none").
int32_t ClampSettingPPI(int32_t V);

void CreateDispMetrics();
void FreeDispMetrics();

// The input and animation settings, read by the touch and animation units of the
// controls (the only copies).
extern int32_t InputDeviceType;     // 2 = touch
extern int32_t TouchSettingA, TouchSettingB;
// 0 no effects, 1 effects, 2 also fades and highlights, 3 also slides and blur.
extern int32_t FancyAnimationLevel;
// The smoothing factor: 256 means 1.0, 0 or less turns smoothing off.
extern int32_t AnimationRate;
// Rebuilds the glyph cursors (set by the cursor unit; nil: nothing to rebuild).
extern void (*RebuildCursorsHook)();
// Set by the popup menu; nil while there is none. Each acts on the menu open at
// the time, if any: the look re-applies its fonts and colours, the fade sets its
// four fade modes.
extern void (*PopupMenuLookHook)();
extern void (*PopupMenuFadeHook)(int32_t FadeMode);
void SetInputDeviceType(int32_t DeviceType, uint32_t Flags);

// The setters of the two animation settings live in the control library, which
// puts them here when it starts (the foundation cannot call up into it). Before
// that, or in a component without controls, the settings are only stored.
struct TAnimationSettingSetters {
  void (*SetFancyAnimations)(int32_t Level);
  void (*SetAnimationRate)(int32_t Rate);
};
extern TAnimationSettingSetters AnimationSettingSetters;
void ApplyFancyAnimations(int32_t Level);
void ApplyAnimationRate(int32_t Rate);
