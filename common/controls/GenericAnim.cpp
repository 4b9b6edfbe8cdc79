#include "GenericAnim.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "BaseUtils.h"
#include "DIBShapes.h"
#include "FloatFuncs.h"
#include "QuickDispMetrics.h"
#include "UIHelpers.h"

bool (*WaitAnimForeground)() = IsOwnProcessForeground;

namespace {

constexpr double TwoPi = 6.283185307179586;

TWaitAnimForm* Instance = nullptr;

// x minus its integer part, with the sign of x; 0 where a double has no fraction.
double Frac(double X) {
  if (!(std::fabs(X) < 4503599627370496.0)) return 0;
  return X - std::trunc(X);
}

// The foundation's atom changed hands: the first use makes the ring, the last frees it.
void WaitAnimWindow(bool Start) {
  if (Start) {
    if (Instance) return;
    Instance = new TWaitAnimForm(nullptr);
    Instance->Start();
  } else if (TWaitAnimForm* Ring = Instance) {
    Instance = nullptr;
    delete Ring;  // waits for its thread
  }
}

}  // namespace

int32_t WaitRingSide(double Scale) { return int32_t(std::lround(33.0 * Scale - 0.49999997)) | 1; }

void WaitRingDots(int32_t Side, float DotRadius, int32_t T, TWaitRingDot (&Dots)[6]) {
  const double Phase = T * 0.001121997376282069 - 2.0 / 3.0;
  const double Spin = Frac(Phase);
  const double Pulse = (std::sin(Frac(Phase * 0.25) * TwoPi) + 1) * 0.5;
  const double Mid = (Side - 1) * 0.5;
  const double Orbit = (Mid - DotRadius + 0.5) * (0.75 + 0.25 * Pulse);
  const double Spacing = (0.15 + 0.85 * Pulse) * TwoPi / 6;
  const double FadeIn = std::min(std::max(T, 0), 500) * 0.002;
  for (int I = 0; I < 6; ++I) {
    float S, C;
    FloatSinCos(float(I * Spacing - Spin * TwoPi), S, C);
    const double Fall = I * (1 - Pulse) / 6;
    Dots[I] = TWaitRingDot{float(Mid + Orbit * C), float(Mid + Orbit * S), float(DotRadius * (1 - Fall / 3) + 0.5),
                           float((1 - Fall) * FadeIn)};
  }
}

TWaitAnimForm::TWaitAnimForm(TComponent* AOwner) : TThreadedLayeredControl(AOwner) { Threaded = true; }

TWaitAnimForm::~TWaitAnimForm() {
  EndThread();
  if (Instance == this) Instance = nullptr;
}

void TWaitAnimForm::HandleCreated() {
  ResetClock();
  const double Scale = MainDispMetrics ? MainDispMetrics->Scale : 1.0;
  FSide = WaitRingSide(Scale);
  SetBounds(TRect{0, 0, FSide, FSide}, false);
  FDotRadius = float(2.2 * Scale);
  SetVisible(true);
}

void TWaitAnimForm::AnimateFrame() {
  if (!FBitmap) return;
  const uint32_t Now = LayeredClock();
  if (++FFrames % 16 == 0) {
    const int32_t Was = FAlpha;
    SetAlpha(WaitAnimForeground() ? 255 : 0);
    // Back in front: the ring fades in again.
    if (FAlpha == 255 && Was != 255) ResetClock();
  }
  TWaitRingDot Dots[6];
  WaitRingDots(FSide, FDotRadius, FElapsed, Dots);

  FBitmap->MakeUnique();
  TDIBSurface& S = *FBitmap;
  for (int32_t Y = 0; Y < S.Height; ++Y) std::memset(S.Bits + Y * S.Stride, 0, size_t(S.Width) * 4);
  const uint32_t Colour = HLSToColor(float(Frac(Now * 0.0001)), 0.7f, 1.0f) | 0xFF000000u;
  for (const TWaitRingDot& D : Dots) FillRingAA(S, D.X, D.Y, 0, D.Radius, Colour, D.Opacity);

  if (FAlpha > 0)
    MoveToCursor(TPoint{-int32_t(std::lround(FSide * 0.25)), -int32_t(std::lround(FSide * 0.95))});
  else
    UpdateLayered();  // the opacity 0 must reach the screen, even unmoved
}

bool IsOwnProcessForeground() {
  const HWND W = GetForegroundWindow();
  if (!W) return false;
  DWORD Pid = 0;
  GetWindowThreadProcessId(W, &Pid);
  return Pid == GetCurrentProcessId();
}

namespace GenericAnim {

void ReleaseWaitAnim() { ::ReleaseWaitAnim(); }

TWaitAnimForm* WaitAnimInstance() { return Instance; }

}  // namespace GenericAnim

void GenericAnimStart() { WaitAnimWindowHook = WaitAnimWindow; }

void GenericAnimStop() {
  // The library may be unloaded next: no ring thread may outlive it.
  while (WaitAnimCount() > 0) ::ReleaseWaitAnim();
  WaitAnimWindow(false);
  if (WaitAnimWindowHook == WaitAnimWindow) WaitAnimWindowHook = nullptr;
}
