// The panels page: a collapsible sober panel with both bars holding labels of each
// option and digital wheels, beside a collapsed one, pictured from the screen; with
// a pick timeout it waits for the mouse wheel to scroll the first panel.
#include "DemoSupport.h"

#include "Forms.h"
#include "Foundation.h"
#include "QuickFont.h"
#include "QuickLabel.h"
#include "SysUtils.h"
#include "VectorDigiWheel.h"
#include "VectorPanel.h"

namespace {

// Puts two vector panels in a window, the left one filled past its edges and the right one
// collapsed, and reports their measures as text lines. Everything runs in one pass: build, show,
// pump messages by hand, report, capture, then wait if a pick timeout is set. The table feeds the
// labels, and MakePanel gives both panels the same look. The result is 1 when a requested picture
// could not be captured, otherwise 0.
const struct {
  // Doubles as the label's caption, so each label names the option it shows; the loEndEllipsis
  // text is long on purpose, to overrun the 200 pixel label.
  const wchar_t* Name;
  TQuickLabelOptions Options;
} LabelLooks[] = {
    {L"plain", 0},
    {L"loAutoSize", LabelOption(loAutoSize)},
    {L"loVCenter", LabelOption(loVCenter)},
    {L"loHCenter", LabelOption(loHCenter)},
    {L"loEndEllipsis: a caption too long for its label", LabelOption(loEndEllipsis)},
    {L"loShowDisabled", LabelOption(loShowDisabled)},
    {L"loTransparent", LabelOption(loTransparent)},
};

// The form is passed as owner and Parent only as the place to show the panel, so callers keep a
// plain pointer and delete nothing.
TVectorPanel* MakePanel(TForm& Form, TWinControl* Parent, int X, int Y, int W, int H, const String& Caption) {
  auto* P = new TVectorPanel(&Form);
  P->SetParent(Parent);
  P->SetBounds(X, Y, W, H);
  P->SetColor(TColor(0x00F0ECE8));
  P->SetGradColor(TColor(0x00E0D8D0));
  P->SetStyle(TVectorPanelStyle::psSober);
  P->GetQuickFont()->SetName("DejaVuSans");
  P->SetScrollOptions(SbBit(sbScrollChildren) | SbBit(sbPan) | SbBit(sbCollapsible) | SbBit(sbAutoHMax) |
                      SbBit(sbAutoVMax));
  P->SetCaption(Caption);
  return P;
}

}  // namespace

int RunPanelsPage(const TDemoOptions& O) {
  const TFoundationStep Steps[] = {{ControlsStart, ControlsStop}};
  FoundationStart(Steps);
  AddFontFolder("Z:\\usr\\share\\fonts\\truetype\\dejavu");
  int Result = 0;
  {
    TForm Form(nullptr);
    Form.SetCaption(L"Vector panels");
    Form.SetBounds(20, 20, 600, 330);
    auto* Root = new TDemoPanel(&Form);
    Root->SetParent(&Form);
    Root->SetAlign(alClient);
    Root->SetColor(TColor(0x00D8D4D0));
    QuickControls::SetPaintsItself(Root, true);

    TVectorPanel* P = MakePanel(Form, Root, 10, 10, 330, 270, L"Scrolling panel");
    int Y = 30;
    for (const auto& L : LabelLooks) {
      auto* Q = new TQuickLabel(&Form);
      Q->SetParent(P);
      Q->GetQuickFont()->SetName("DejaVuSans");
      Q->SetOptions(L.Options);
      Q->SetBounds(8, Y, 200, 20);
      Q->SetColor(TColor(0x00C8D8E8));
      Q->SetCaption(L.Name);
      Y += 26;
    }
    for (int I = 0; I < 4; ++I) {
      auto* D = new TVectorDigiWheel(&Form);
      D->SetParent(P);
      D->SetMin(0);
      D->SetMax(999);
      D->SetNumDigits(3);
      D->SetValue(120 + 111 * I);
      D->GetQuickFont()->SetName("DejaVuSans");
      D->SetColor(TColor(0x00FFFFFF));
      D->SetBounds(230, 30 + I * 30, 60, 22);
    }
    // Content beyond both edges: both bars.
    auto* Far = new TQuickLabel(&Form);
    Far->SetParent(P);
    Far->GetQuickFont()->SetName("DejaVuSans");
    // Right edge 480 and bottom 350 against a panel of 330 by 270. Without this label nothing
    // would reach past the panel: the wheels end at x 290 and the last option label at y 206.
    Far->SetBounds(360, 330, 120, 20);
    Far->SetCaption(L"the far corner");
    P->Realign();

    TVectorPanel* C = MakePanel(Form, Root, 350, 10, 230, 160, L"Collapsed panel");
    auto* Inside = new TQuickLabel(&Form);
    Inside->SetParent(C);
    Inside->SetBounds(8, 60, 150, 20);
    Inside->SetCaption(L"hidden while collapsed");
    // Animation is off just for the collapse, so the height reported below is the collapsed one
    // and not a step on the way.
    FancyAnimationLevel = 0;
    C->SetCollapsed(true);
    FancyAnimationLevel = 2;

    Form.Show();
    for (int I = 0; I < 40; ++I) Application.ProcessMessages();
    // A missing bar is reported as -1, which keeps it apart from a bar whose maximum is 0.
    DemoReport(O, L"panel bars: h 0.." + IntToStr(P->GetScroller(0) ? P->GetScroller(0)->GetMax() : -1) + L" v 0.." +
                      IntToStr(P->GetScroller(1) ? P->GetScroller(1)->GetMax() : -1));
    DemoReport(O, L"collapsed height " + IntToStr(C->GetHeight()) + L" of " + IntToStr(C->GetExpandedHeight()));
    size_t Used = 0;
    const String File = NextPicture(O, Used);
    if (!File.empty()) {
      const bool Ok = CaptureWindowPng(Form.GetHandle(), File);
      DemoReport(O, (Ok ? L"panels picture: " : L"panels picture failed: ") + File);
      if (!Ok) Result = 1;
    }
    const TPoint S = P->ClientToScreen(TPoint{0, 0});
    DemoReport(O, L"panel: " + IntToStr(S.X) + L" " + IntToStr(S.Y) + L" " + IntToStr(P->GetWidth()) + L" " +
                      IntToStr(P->GetHeight()) + L" vpos " + IntToStr(P->GetVPos()));
    const DWORD Until = GetTickCount() + O.PickTimeoutMs;
    // Ends at the first nonzero position or when the time is over; a timeout of 0 skips it. The
    // signed difference survives the tick counter's wrap: 0xFFFFFF00 + 1000 gives 0x2E8, and the
    // subtraction still yields 1000.
    while (O.PickTimeoutMs && P->GetVPos() == 0 && int32_t(Until - GetTickCount()) > 0) {
      MsgWaitForMultipleObjects(0, nullptr, FALSE, 50, QS_ALLINPUT);
      Application.ProcessMessages();
    }
    if (O.PickTimeoutMs) {
      // The loop may leave while the panel is still moving, so the scrollers are finished before
      // the position is read.
      P->FinishScrollers();
      DemoReport(O, L"panel scrolled to vpos " + IntToStr(P->GetVPos()));
    }
  }
  FoundationStop();
  return Result;
}
