// The bases page: a painting root with translucent windowless children and a
// translucent buffered child window over a striped background, and a row of
// boxes held at the stages of the dimming fade. The page reports the opacities
// and the colours that the tree painter put into the picture.
#include "DemoSupport.h"

#include <memory>

#include "Forms.h"
#include "Foundation.h"
#include "QuickControls.h"
#include "SysUtils.h"

namespace {

// Fills its area with a colour; the root also draws stripes.
template <class TBase>
class TSwatch : public TBase {
public:
  TSwatch(TComponent* Owner, uint32_t Color, bool Stripes = false) : TBase(Owner), FColor(Color), FStripes(Stripes) {}
  void Paint() override {
    auto* C = QuickControls::QuickCanvasOf(this);
    TDIB* D = C ? C->GetDIB() : nullptr;
    if (!D) return;
    const int W = this->GetWidth(), H = this->GetHeight();
    FillSurfaceRect(*D, Rect(0, 0, W, H), FColor, 256);
    if (!FStripes) return;
    for (int X = 0; X < W; X += 24) FillSurfaceRect(*D, Rect(X, 0, X + 12, H), 0xFF2A3A58, 256);
    FillSurfaceRect(*D, Rect(0, 150, W, 152), 0xFFD0D0D0, 256);
  }

private:
  uint32_t FColor;
  bool FStripes;
};
using TBox = TSwatch<TQuickGraphicControl>;
using TPanel = TSwatch<TQuickCustomControl>;

int64_t PixelAt(TDIB& D, int X, int Y) { return D.GetPixel(X, Y) & 0xFFFFFF; }

}  // namespace

int RunBasesPage(const TDemoOptions& O) {
  const TFoundationStep Steps[] = {{ControlsStart, ControlsStop}};
  FoundationStart(Steps);
  int Result = 0;
  {
    std::unique_ptr<TForm> Form(new TForm(nullptr));
    Form->SetBorderStyle(bsNone);
    Form->SetBounds(60, 60, 480, 260);
    auto* Root = new TPanel(Form.get(), 0xFF1A2233, true);
    Root->SetBounds(0, 0, 480, 260);
    Root->SetParent(Form.get());
    QuickControls::SetPaintsItself(Root, true);

    // Translucent windowless boxes over the stripes.
    const int Opacities[] = {64, 128, 192, 256};
    for (int I = 0; I < 4; ++I) {
      auto* B = new TBox(Form.get(), 0xFFF0A030);
      B->SetBounds(20 + I * 80, 20, 64, 110);
      B->SetParent(Root);
      QuickControls::SetOpacity(B, Opacities[I]);
      DemoReport(O, L"box " + IntToStr(I) + L" opacity " + IntToStr(B->GetOpacity()));
    }
    // A translucent buffered child window with a windowless child of its own.
    auto* Panel = new TPanel(Form.get(), 0xFF30C070);
    Panel->SetBounds(340, 20, 120, 110);
    Panel->SetParent(Root);
    auto* Inner = new TBox(Form.get(), 0xFFFFFFFF);
    Inner->SetBounds(20, 20, 40, 40);
    Inner->SetParent(Panel);
    QuickControls::SetOpacity(Panel, 160);

    // The fade's stages: box K after K x 4 frames of fading to the disabled look.
    Form->Show();
    for (int K = 0; K < 7; ++K) {
      auto* B = new TBox(Form.get(), 0xFF60A0F0);
      B->SetBounds(20 + K * 64, 170, 52, 70);
      B->SetParent(Root);
      B->SetShowDisabled(true);
      AnimTimers::Remove(B);  // held at this stage
      for (int F = 0; F < (K == 6 ? 200 : K * 4); ++F) B->FadeStep();
      AnimTimers::Remove(B);
      DemoReport(O, L"fade stage " + IntToStr(K) + L" opacity " + IntToStr(B->GetOpacity()));
    }
    SetWindowPos(Form->GetHandle(), HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    UpdateWindow(Root->GetHandle());

    // What the tree painter makes of it, probed in a picture of the root.
    TDIB Picture(480, 260, 32, false);
    QuickControls::PaintWindowTree(Root, Picture.GetDC(), &Picture);
    DemoReport(O, L"probe stripe " + IntToHex(PixelAt(Picture, 2, 2), 6) + L", box 128 over stripe " +
                      IntToHex(PixelAt(Picture, 102, 25), 6) + L", opaque box " + IntToHex(PixelAt(Picture, 262, 25), 6) +
                      L", panel " + IntToHex(PixelAt(Picture, 345, 100), 6) + L", inner " +
                      IntToHex(PixelAt(Picture, 365, 45), 6));
    size_t Used = 0;
    const String File = NextPicture(O, Used);
    if (!File.empty()) {
      const bool Ok = CaptureWindowPng(Form->GetHandle(), File);
      DemoReport(O, String(Ok ? L"bases picture: " : L"bases picture failed: ") + File);
      if (!Ok) Result = 1;
    }
    DemoReport(O, L"done");
  }
  FoundationStop();
  return Result;
}
