// The tabs page: a sheet selector of each tab style with its middle tab active,
// and a selector over three vector sheets pictured half-way through the slide of
// its second sheet. The page's own animation clock gives the slide its frames, so
// the picture always catches the same moment; with a pick timeout it waits for a
// click on the third tab.
#include "DemoSupport.h"

#include "ControlsTesting.h"
#include "Forms.h"
#include "Foundation.h"
#include "QuickFont.h"
#include "QuickLabel.h"
#include "QuickTabSelector.h"
#include "SysUtils.h"

#include <cwchar>

namespace {

// Shows a selector for each tab style, then steps a larger selector with three vector sheets
// through one slide and stops it midway for the picture. Animation moves with Clock.RunFrames,
// while ProcessMessages handles window messages, so the code alternates the two: frames to reach a
// state, messages to get it painted. The sheets are tied to their selector by SetSelector, and the
// active sheet is later read back from it. Later steps rely on the slide being finished first.
const wchar_t* const StyleNames[TabSelectorStyleCount] = {
    L"tsNormal",     L"tsRoundEnds",   L"tsAltNormalLeft", L"tsAltNormalRight", L"tsItalic",
    L"tsAltItalic",  L"tsClassic",     L"tsClassicClipped", L"tsAltClassic",   L"tsHybridLeft",
    L"tsHybridRight", L"tsHybrid2Left", L"tsHybrid2Right",  L"tsArrow",        L"tsArrowEndless",
};

// Shared by the root panel and the selectors, so the area around the tabs blends into the page.
const TColor Back = TColor(0x00D8D4D0);

TQuickLabel* MakeLabel(TForm& Form, TWinControl* Parent, int X, int Y, int W, const String& Text) {
  auto* L = new TQuickLabel(&Form);
  L->SetParent(Parent);
  L->GetQuickFont()->SetName("DejaVuSans");
  L->SetBounds(X, Y, W, 20);
  L->SetCaption(Text);
  return L;
}

TQuickSheetSelector* MakeSelector(TForm& Form, TWinControl* Parent, int X, int Y, int W, int H) {
  auto* S = new TQuickSheetSelector(&Form);
  S->SetParent(Parent);
  S->SetBounds(X, Y, W, H);
  S->SetColor(Back);
  S->GetQuickFont()->SetName("DejaVuSans");
  S->SetBtnColor(TColor(0x00C4BCB4));
  S->SetBtnPressedColor(TColor(0x00F8F4F0));
  return S;
}

// Two decimals are enough for the slide position, and the text fits easily in the 32 characters.
String Ratio(float V) {
  wchar_t B[32];
  swprintf(B, 32, L"%.2f", double(V));
  return B;
}

}  // namespace

int RunTabsPage(const TDemoOptions& O) {
  const TFoundationStep Steps[] = {{ControlsStart, ControlsStop}};
  FoundationStart(Steps);
  AddFontFolder("Z:\\usr\\share\\fonts\\truetype\\dejavu");
  int Result = 0;
  {
    TManualAnimTimer Clock(16);
    // Declared after the clock and before the form, so on leaving the block the form goes first,
    // then the scope, and the clock last.
    TAnimTimerScope ClockScope(&Clock);
    // The level is global, so the old value is kept and put back at the end of the block; the
    // slide needs animation switched on whatever the caller had set.
    const int32_t SavedFancy = FancyAnimationLevel;
    FancyAnimationLevel = 2;

    TForm Form(nullptr);
    Form.SetCaption(L"Tab selectors");
    Form.SetBounds(20, 20, 820, 660);
    auto* Root = new TDemoPanel(&Form);
    Root->SetParent(&Form);
    Root->SetAlign(alClient);
    Root->SetColor(Back);
    QuickControls::SetPaintsItself(Root, true);

    // Every style: three tabs over a thin page that shows which one is active.
    for (int I = 0; I < TabSelectorStyleCount; ++I) {
      // Eight styles to a column: style 14 falls in the second column, seventh row, at x 415 and y
      // 250. The first column ends at y 320, above the vector sheets' caption at 342.
      const int X = 10 + (I / 8) * 405, Y = 10 + (I % 8) * 40;
      MakeLabel(Form, Root, X, Y + 4, 135, StyleNames[I]);
      auto* S = MakeSelector(Form, Root, X + 140, Y, 250, 26);
      S->SetStyle(TTabSelectorStyle(I));
      S->SetBtnStyle(FS_Sober);
      S->SetBtnBorderStyle(TQuickBorderStyle::bsSingle);
      const wchar_t* Captions[] = {L"Mixer", L"Effects", L"Routing"};
      for (int K = 0; K < 3; ++K) {
        auto* P = new TQuickSheet(&Form);
        P->SetParent(Root);
        P->SetBorderStyle(TQuickBorderStyle::bsNone);
        // The three sheets share one 4 pixel strip right under the tabs, so the strip shows
        // whichever is active.
        P->SetBounds(X + 140, Y + 26, 250, 4);
        P->SetColor(TColor(0x00F8F4F0));
        P->SetCaption(Captions[K]);
        P->SetSheetIndex(K);
        P->SetSelector(S);
      }
      // Comes after the loop because the index refers to sheets that must already be attached.
      S->SetActiveIndex(1);
    }

    // Vector sheets that slide and fade.
    MakeLabel(Form, Root, 10, 342, 400, L"Vector sheets (tsFadeAnim), half-way through a slide");
    auto* Sel = MakeSelector(Form, Root, 10, 366, 600, 28);
    Sel->SetBtnStyle(FS_PanelTab);
    Sel->SetOptions(TabOption(tsStayDown) | TabOption(tsRoughHitTest) | TabOption(tsFadeAnim));
    Sel->SetTextSpacing(30);
    const wchar_t* Names[] = {L"Oscillators", L"Filter", L"Envelopes"};
    const TColor Colors[] = {TColor(0x00F4ECE4), TColor(0x00E4F0F4), TColor(0x00E8F4E4)};
    TVectorSheet* Sheets[3];
    for (int K = 0; K < 3; ++K) {
      auto* V = new TVectorSheet(&Form);
      V->SetParent(Root);
      V->SetBounds(10, 394, 790, 220);
      V->SetColor(Colors[K]);
      V->SetCaption(Names[K]);
      V->SetSheetIndex(K);
      for (int L = 0; L < 6; ++L)
        MakeLabel(Form, V, 20 + (L % 3) * 250, 20 + (L / 3) * 90, 220,
                  String(Names[K]) + L": control " + IntToStr(L + 1));
      V->SetSelector(Sel);
      Sheets[K] = V;
    }
    Sel->SetActiveSheet(Sheets[0]);
    Form.Show();
    // Lets anything started by the first activation run out, so the slide below begins from rest.
    Clock.RunFrames(20);
    for (int I = 0; I < 40; ++I) Application.ProcessMessages();

    // Forward to the second sheet and stop the clock half-way.
    Sel->SetActiveSheet(Sheets[1]);
    // Four frames leave the slide unfinished; pumping messages afterwards paints that moment
    // without moving it on.
    Clock.RunFrames(4);
    for (int I = 0; I < 40; ++I) Application.ProcessMessages();
    // Paints what is still pending at once, so the capture does not get an older frame.
    UpdateWindow(Root->GetHandle());
    DemoReport(O, L"sheet slide: pos " + Ratio(Sheets[1]->GetSlidePos()) + L" offset " +
                      IntToStr(Sheets[1]->GetSlideOffset()) + L" fade " + IntToStr(Sheets[1]->GetSnapshotAlpha()));
    size_t Used = 0;
    const String File = NextPicture(O, Used);
    if (!File.empty()) {
      const bool Ok = CaptureWindowPng(Form.GetHandle(), File);
      DemoReport(O, (Ok ? L"tabs picture: " : L"tabs picture failed: ") + File);
      if (!Ok) Result = 1;
    }
    // Completes the slide before the active sheet is reported and the third tab's place is
    // measured.
    Clock.RunFrames(20);
    DemoReport(O, L"active sheet: " + Sel->GetActiveSheet()->GetCaption());

    TCustomQuickBtn* Tab = Sheets[2]->GetButton();
    // Screen coordinates, so that a script can aim the real pointer at the tab.
    const TPoint T = Tab->ClientToScreen(TPoint{0, 0});
    DemoReport(O, L"tab: " + IntToStr(T.X) + L" " + IntToStr(T.Y) + L" " + IntToStr(Tab->GetWidth()) + L" " +
                      IntToStr(Tab->GetHeight()));
    const DWORD Until = GetTickCount() + O.PickTimeoutMs;
    while (O.PickTimeoutMs && Sel->GetActiveSheet() != Sheets[2] && int32_t(Until - GetTickCount()) > 0) {
      MsgWaitForMultipleObjects(0, nullptr, FALSE, 16, QS_ALLINPUT);
      Application.ProcessMessages();
      // The clock has to be stepped here too, one frame a pass, or a slide started by the click
      // would stand still.
      Clock.RunFrames(1);
    }
    if (O.PickTimeoutMs) {
      // The loop ends as soon as the third sheet becomes active, which can be before its slide is
      // over; these frames let the second sheet be hidden before visibility is tested.
      Clock.RunFrames(20);
      DemoReport(O, L"clicked: active sheet " + Sel->GetActiveSheet()->GetCaption() + L", shown " +
                        (Sheets[2]->GetVisible() && !Sheets[1]->GetVisible() ? L"alone" : L"beside another"));
    }
    FancyAnimationLevel = SavedFancy;
  }
  FoundationStop();
  return Result;
}
