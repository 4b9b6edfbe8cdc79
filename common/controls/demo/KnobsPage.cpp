// The knobs page: every value of every style axis of the vector knob at 16, 29
// and 64 pixels, plain, highlighted and endless, pictured; and a large knob that a
// script drags with the real pointer. With a pick timeout the page stays up until
// the knob was released once (or the time is over) and reports its value.
#include "DemoSupport.h"

#include "DIBBlits.h"
#include "Forms.h"
#include "Foundation.h"
#include "SysUtils.h"
#include "VectorKnobs.h"

namespace {

// The page shows the highlighted look without a pointer over it.
class TGalleryKnob : public TVectorWheel {
public:
  using TVectorWheel::TVectorWheel;
  void ShowHighlighted() { FHighlightLevel = 1; }
};

// Axis A (0 pause marks, 1 rail, 2 gear, 3 gear texture, 4 cap, 5 pointer), value V.
void SetStyle(TVectorWheel& K, int A, int V) {
  switch (A) {
    case 0: K.SetPauseStepStyle(TVectorWheelPauseStepStyle(V)); break;
    case 1: K.SetRailStyle(TVectorWheelRailStyle(V)); break;
    case 2: K.SetGearStyle(TVectorWheelGearStyle(V)); break;
    case 3: K.SetGearStyle(VWG_Smooth), K.SetGearTexture(TVectorWheelGearTexture(V)); break;
    case 4: K.SetGearStyle(VWG_Cog), K.SetCapStyle(TVectorWheelCapStyle(V)); break;
    default: K.SetPointerStyle(TVectorWheelPointerStyle(V)); break;
  }
}
const int AxisCount[6] = {VWPS_Ruler + 1, VWR_Line + 1, VWG_Dented + 1, VWGT_BevelledGlossy + 1, VWC_LEDRing + 1,
                          VWP_Hole + 1};

// A form with a painting root that shows the knobs; answers the height used.
struct TKnobForm {
  TForm Form{nullptr};
  TDemoPanel* Panel;
  static constexpr int Width = 1240;
  TKnobForm() {
    Form.SetBorderStyle(bsNone);
    Panel = new TDemoPanel(&Form);
    Panel->SetParent(&Form);
    Panel->SetAlign(alClient);
    Panel->SetColor(TColor(0x00D8D4D0));
    QuickControls::SetPaintsItself(Panel, true);
  }
  // Every style at Size in the look (0 plain, 1 highlighted, 2 endless), from Y down.
  int AddLook(int Size, int Look, int Y) {
    const int Cell = Size + 4, PerRow = (Width - 16) / Cell;
    int I = 0;
    for (int A = 0; A < 6; ++A)
      for (int V = 0; V < AxisCount[A]; ++V, ++I) {
        auto* K = new TGalleryKnob(&Form);
        K->SetParent(Panel);
        K->SetOptions(K->GetOptions() | WheelOption(wwRulerPauses) | (Look == 2 ? WheelOption(wwEndless) : 0));
        K->SetMax(100);
        if (Look == 2) K->SetAngles(0);
        K->SetVectorOptions(VectorWheelOption(vwFillRuler));
        K->SetColor(TColor(0x605850));
        K->SetDentSize(0.2f);
        K->BuildRuler(8, 4, 0);
        SetStyle(*K, A, V);
        K->SetBounds(8 + (I % PerRow) * Cell, Y + (I / PerRow) * Cell, Size, Size);
        K->SetValue(25 + (I % 6) * 10);
        if (Look == 1) K->ShowHighlighted();
      }
    return Y + ((I + PerRow - 1) / PerRow) * Cell + 6;
  }
  void Show(const TDemoOptions& O, size_t& Pictures, int Height, const wchar_t* Name) {
    Form.SetBounds(0, 0, Width, Height);
    Form.Show();
    for (int I = 0; I < 20; ++I) Application.ProcessMessages();
    const String File = NextPicture(O, Pictures);
    if (!File.empty())
      DemoReport(O, String(Name) + (CaptureWindowPng(Form.GetHandle(), File) ? L" picture: " : L" picture failed: ") +
                        File);
  }
};

}  // namespace

int RunKnobsPage(const TDemoOptions& O) {
  const TFoundationStep Steps[] = {{ControlsStart, ControlsStop}};
  FoundationStart(Steps);
  size_t Pictures = 0;
  {
    // The large knobs highlighted and endless in a window of their own.
    TKnobForm Big;
    int Y = Big.AddLook(64, 1, 8);
    Y = Big.AddLook(64, 2, Y);
    Big.Show(O, Pictures, Y + 2, L"large knobs");
  }
  {
    TKnobForm Page;
    int Y = 8;
    for (int Look = 0; Look < 3; ++Look) Y = Page.AddLook(16, Look, Y);
    for (int Look = 0; Look < 3; ++Look) Y = Page.AddLook(29, Look, Y);
    Y = Page.AddLook(64, 0, Y);
    // The knob the script drags.
    auto* Drag = new TVectorWheel(&Page.Form);
    Drag->SetParent(Page.Panel);
    Drag->SetMax(1000);
    Drag->SetValue(300);
    Drag->SetGearStyle(VWG_Smooth);
    Drag->SetCapStyle(VWC_Chrome);
    Drag->SetBounds(8, Y, 96, 96);
    int Releases = 0;
    Drag->OnRelease = [&](TObject*) {
      ++Releases;
      DemoReport(O, L"knob release " + IntToStr(Releases) + L": value " + IntToStr(Drag->GetValue()));
    };
    Page.Show(O, Pictures, Y + 96 + 8, L"knobs");
    const TPoint P = Drag->ClientToScreen(TPoint{0, 0});
    DemoReport(O, L"knob: " + IntToStr(P.X) + L" " + IntToStr(P.Y) + L" " + IntToStr(Drag->GetWidth()) + L" " +
                      IntToStr(Drag->GetHeight()) + L" value " + IntToStr(Drag->GetValue()));
    const DWORD Until = GetTickCount() + O.PickTimeoutMs;
    while (O.PickTimeoutMs && Releases == 0 && int32_t(Until - GetTickCount()) > 0) {
      MsgWaitForMultipleObjects(0, nullptr, FALSE, 50, QS_ALLINPUT);
      Application.ProcessMessages();
    }
    if (O.PickTimeoutMs) DemoReport(O, L"knob final value " + IntToStr(Drag->GetValue()));
  }
  FoundationStop();
  return 0;
}
