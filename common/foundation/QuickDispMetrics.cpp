#include "QuickDispMetrics.h"

#include <algorithm>
#include <cmath>

#include "DIBSurface.h"

TDispMetrics* DefaultDispMetrics = nullptr;
TDispMetrics* MainDispMetrics = nullptr;
TDispMetrics* SecondDispMetrics = nullptr;
TDispMetrics* ToolbarDispMetrics = nullptr;
TDispMetrics* RoundedDispMetrics = nullptr;
uint32_t PPIFlags = 1;
int32_t CursorsPPI = 0;
int32_t DoubleScale = 2;
TScreenMetrics ScreenMetrics;
int32_t InputDeviceType = 0;
int32_t TouchSettingA = 1, TouchSettingB = 59;
int32_t FancyAnimationLevel = 2;
int32_t AnimationRate = 256;
void (*RebuildCursorsHook)() = nullptr;
void (*PopupMenuLookHook)() = nullptr;
void (*PopupMenuFadeHook)(int32_t) = nullptr;

namespace {

// Round(x - 0.4999999701976776): the single-precision floor of the metrics.
int32_t RoundDown(double X) { return static_cast<int32_t>(std::nearbyint(X - 0.4999999701976776)); }
int32_t Round(double X) { return static_cast<int32_t>(std::nearbyint(X)); }

}  // namespace

void TDispMetrics::Set(int32_t APPI, int32_t ATruePPI) {
  PPI = std::clamp(APPI, int32_t(96), int32_t(384));
  float S = PPI / 96.0f;
  S = S < 2.0f ? Round(S * 4) * 0.25f : Round(S * 2) * 0.5f;
  Scale = S;
  PPI = Round(Scale * 96);
  InvScale = 1 / Scale;
  TruePPI = ATruePPI;
  TrueScale = ATruePPI / 96.0f;
  W = PPI == 96 ? 1.0f : (PPIFlags & 1) ? Scale : std::max(Scale * 0.5f, 1.0f);
  LW = RoundDown(W);
  TW = std::max(1, RoundDown(W * 0.55));
  LWF = static_cast<float>(LW);
  TWF = static_cast<float>(TW);
  HalfW = std::max(W * 0.5f, 1.0f);
  IntScale = RoundDown(Scale);
  CaptionHeight = ScaleRound(26);
  CaptionOffset = CaptionHeight;
  HalfFactor = 0.5f;
  IconScale = 0.1f;
  RoundScale = (PPI + 48) / 96;
  DoubleScale = ScaleRound2B(2.0);
}

int32_t TDispMetrics::ScaleRound(double V) const { return RoundDown(V * Scale); }
int32_t TDispMetrics::ScaleRound2(double V) const { return RoundDown(V * TrueScale); }

int32_t ClampSettingPPI(int32_t V) { return V <= 0 ? V : std::clamp(V, int32_t(96), int32_t(400)); }

void ApplyPPI(int32_t Main, int32_t Popups, int32_t Toolbars, int32_t Rounded, int32_t TruePPI) {
  if (Main < 96) Main = std::max(ScreenMetrics.PPI, int32_t(96));
  if (Popups < 96) Popups = Main;
  if (Toolbars < 96) Toolbars = Main;
  const int32_t Limit = ScreenMetrics.Height * 96 / 512;
  Main = std::min(Main, Limit);
  Popups = std::min(Popups, Limit);
  Toolbars = std::min(Toolbars, Limit);
  TruePPI = ClampSettingPPI(TruePPI);
  if (TruePPI < 96) TruePPI = ScreenMetrics.MeasuredPPI > 0 ? ScreenMetrics.MeasuredPPI : Main;
  if (Rounded < 96) Rounded = Main;
  MainDispMetrics->Set(Main, TruePPI);
  SecondDispMetrics->Set(Popups, TruePPI);
  ToolbarDispMetrics->Set(Toolbars, TruePPI);
  RoundedDispMetrics->Set((Rounded + 48) / 96 * 96, TruePPI);
  *DefaultDispMetrics = *MainDispMetrics;
  DoubleScale = MainDispMetrics->ScaleRound2B(2.0);
  RendererDisplayPPI = MainDispMetrics->PPI;
  SetInputDeviceType(InputDeviceType, 1);
}

void CreateDispMetrics() {
  if (MainDispMetrics) return;
  DefaultDispMetrics = new TDispMetrics;
  MainDispMetrics = new TDispMetrics;
  SecondDispMetrics = new TDispMetrics;
  ToolbarDispMetrics = new TDispMetrics;
  RoundedDispMetrics = new TDispMetrics;
}

void FreeDispMetrics() {
  for (TDispMetrics** M : {&DefaultDispMetrics, &MainDispMetrics, &SecondDispMetrics, &ToolbarDispMetrics,
                           &RoundedDispMetrics}) {
    delete *M;
    *M = nullptr;
  }
}

void SetInputDeviceType(int32_t DeviceType, uint32_t Flags) {
  if (DeviceType != InputDeviceType) {
    InputDeviceType = DeviceType;
    if (!(Flags & 1) && RebuildCursorsHook) RebuildCursorsHook();
  }
  if (PopupMenuLookHook) PopupMenuLookHook();
  const bool Touch = InputDeviceType == 2;
  TouchSettingA = Touch ? -1 : 1;
  TouchSettingB = Touch ? 79 : 59;
}

TAnimationSettingSetters AnimationSettingSetters = {nullptr, nullptr};

void ApplyFancyAnimations(int32_t Level) {
  if (AnimationSettingSetters.SetFancyAnimations)
    AnimationSettingSetters.SetFancyAnimations(Level);
  else
    FancyAnimationLevel = Level;
}

void ApplyAnimationRate(int32_t Rate) {
  if (AnimationSettingSetters.SetAnimationRate)
    AnimationSettingSetters.SetAnimationRate(Rate);
  else
    AnimationRate = Rate;
}
