// The gallery's wait-ring page: the ring's own bitmap at several times after its
// start, side by side over the gallery's background and enlarged three times (a
// layered window shows nothing on a display without a compositor), and the live
// ring started and ended through the wait cursor.
#include <cstdio>
#include <string>

#include "DemoSupport.h"
#include "Foundation.h"
#include "GenericAnim.h"
#include "PngCodec.h"
#include "QuickDispMetrics.h"
#include "UIHelpers.h"

namespace {

DWORD FrameClock = 0;
DWORD WINAPI PageClock() { return FrameClock; }
bool InFront() { return true; }

// A ring that is drawn but never shown: its frames run when the page says.
class TStillRing : public TWaitAnimForm {
public:
  using TWaitAnimForm::TWaitAnimForm;
  void FrameAt(DWORD T) {
    FrameClock = 10000 + T;
    Step();
  }
};

}  // namespace

int RunWaitAnimPage(const TDemoOptions& O) {
  const TFoundationStep Steps[] = {{ControlsStart, ControlsStop}};
  FoundationStart(Steps);
  int Result = 0;
  {
    const DWORD Times[] = {100, 250, 500, 700, 891, 1200, 1485, 2400};
    const int N = int(sizeof(Times) / sizeof(Times[0])), Zoom = 3, Gap = 4;
    LayeredClock = PageClock;
    WaitAnimForeground = InFront;
    FrameClock = 10000;
    auto* Ring = new TStillRing(nullptr);
    Ring->HandleCreated();
    const int Side = Ring->GetSide();
    TPngData P;
    P.Width = N * (Side * Zoom + Gap) + Gap;
    P.Height = Side * Zoom + 2 * Gap;
    P.Rgba.assign(size_t(P.Width) * P.Height * 4, 0);
    for (size_t I = 0; I < P.Rgba.size(); I += 4) {
      P.Rgba[I] = 0xD8;
      P.Rgba[I + 1] = 0xDC;
      P.Rgba[I + 2] = 0xE0;
      P.Rgba[I + 3] = 255;
    }
    int Lit = 0;
    for (int F = 0; F < N; ++F) {
      Ring->FrameAt(Times[F]);
      const TDIBSurface& S = *Ring->GetBitmap();
      for (int Y = 0; Y < Side * Zoom; ++Y)
        for (int X = 0; X < Side * Zoom; ++X) {
          // Premultiplied BGRA over the background.
          const uint8_t* Px = S.Bits + (Y / Zoom) * S.Stride + (X / Zoom) * 4;
          uint8_t* Out = &P.Rgba[(size_t(Y + Gap) * P.Width + Gap + F * (Side * Zoom + Gap) + X) * 4];
          const int A = Px[3];
          if (A) ++Lit;
          for (int C = 0; C < 3; ++C) Out[C] = uint8_t(Px[2 - C] + Out[C] * (255 - A) / 255);
        }
    }
    delete Ring;
    LayeredClock = timeGetTime;
    WaitAnimForeground = IsOwnProcessForeground;
    DemoReport(O, L"waitanim frames: " + std::to_wstring(N) + L" of side " + std::to_wstring(Side));
    DemoReport(O, Lit > 0 ? L"waitanim dots drawn" : L"waitanim no dots");
    size_t Used = 0;
    const String File = NextPicture(O, Used);
    if (!File.empty()) {
      if (WritePng(P, File))
        DemoReport(O, L"waitanim picture: " + File);
      else
        Result = 1;
    }

    // The live ring: the wait cursor at the fancy level makes it, its end frees it.
    const int32_t Level = FancyAnimationLevel;
    FancyAnimationLevel = 3;
    RegisterWaitAnimAtom();
    TWaitAnimForm* Live = GenericAnim::WaitAnimInstance();
    const DWORD Start = GetTickCount();
    while (Live && !Live->GetHandle() && GetTickCount() - Start < 5000) Sleep(1);
    DemoReport(O, Live && Live->GetHandle() ? L"waitanim live ring: shown" : L"waitanim live ring: none");
    GenericAnim::ReleaseWaitAnim();
    DemoReport(O, GenericAnim::WaitAnimInstance() ? L"waitanim live ring: left" : L"waitanim live ring: ended");
    FancyAnimationLevel = Level;
  }
  FoundationStop();
  return Result;
}
