// The scrollers page: the scroll bar in every style with four button styles,
// horizontal and vertical, and a row with pages, a selection and highlighted
// arrows, pictured from the screen.
#include "DemoSupport.h"

#include "Forms.h"
#include "Foundation.h"
#include "QuickFont.h"
#include "QuickScroller.h"
#include "SysUtils.h"

namespace {

// Lays out a grid of scroll bars from a few size constants, one row for each style and one column
// for each button style, then a strip of vertical bars and three special rows. Two local lambdas
// do the work: Make creates and counts a bar, Text writes a caption beside it. The name and style
// tables are matched by index alone, so their order matters. After one round of message pumping
// the window is captured, and a failed capture turns the result into 1.
const wchar_t* const StyleNames[] = {L"Default",      L"Simple",    L"SimpleOpaque", L"SimpleTransparent",
                                     L"Sober",        L"SoberOpaque", L"ArrowEnds",  L"RoundedEnds"};
// Column order of the grid: BtnNames in RunScrollersPage must list the same styles in the same
// order, and Cols must equal the length of both. The vertical bars use just the first two entries.
const TBtnFrameStyle BtnStyles[] = {FS_GolFlat2, FS_Sober, FS_VectorTransparent, FS_SoberLight};

}  // namespace

int RunScrollersPage(const TDemoOptions& O) {
  const TFoundationStep Steps[] = {{ControlsStart, ControlsStop}};
  FoundationStart(Steps);
  AddFontFolder("Z:\\usr\\share\\fonts\\truetype\\dejavu");
  int Result = 0;
  {
    TForm Form(nullptr);
    Form.SetCaption(L"Scroll bars");
    Form.SetColor(TColor(0x00E0DCD8));
    const int Label = 130, BarW = 150, BarH = 16, VertH = 110, RowH = BarH + 6;
    const int Rows = 8, Cols = 4;
    // With RowH 22 this is 30 + 8 * 22 + 10 = 216, just below the grid; the special rows follow at
    // 336, 358 and 380.
    const int VertTop = 30 + Rows * RowH + 10;
    Form.SetBounds(20, 20, Label + Cols * (BarW + 8) + 20, VertTop + VertH + 3 * RowH + 40);
    auto* Panel = new TDemoPanel(&Form);
    Panel->SetParent(&Form);
    Panel->SetAlign(alClient);
    Panel->SetColor(TColor(0x00E0DCD8));
    QuickControls::SetPaintsItself(Panel, true);
    int Bars = 0;
    // Gives each bar the same plain start, with no options and position 30; the special rows
    // change the returned bar afterwards.
    auto Make = [&](int X, int Y, int W, int H, TQuickScrollerStyle St, TBtnFrameStyle Btn, bool Vertical) {
      auto* S = new TQuickScroller(&Form);
      S->SetParent(Panel);
      S->SetBounds(X, Y, W, H);
      S->SetColor(TColor(0x00C8B8A8));
      S->SetOrientation(Vertical ? TTrackBarOrientation::trVertical : TTrackBarOrientation::trHorizontal);
      S->SetOptions(0);
      S->SetStyle(St);
      S->SetBtnStyle(Btn);
      S->SetPosition(30);
      ++Bars;
      return S;
    };
    auto Text = [&](int X, int Y, const String& T) {
      // A frameless button is the gallery's label.
      auto* L = new TQuickBtn(&Form);
      L->SetParent(Panel);
      L->SetStyle(FS_VectorTransparent);
      // Without auto-size the caption keeps the bounds set next, so it stays clear of the bars
      // that start at x 130.
      L->SetOptions(L->GetOptions() & ~BtnOption(tbAutoSize));
      L->SetBounds(X, Y, Label - 4, BarH);
      L->SetTextAlign(ttaLeft);
      L->GetQuickFont()->SetName("DejaVuSans");
      L->SetCaption(T);
    };
    const wchar_t* const BtnNames[] = {L"GolFlat2", L"Sober", L"VectorTransparent", L"SoberLight"};
    for (int C = 0; C < Cols; ++C) Text(Label + C * (BarW + 8), 8, BtnNames[C]);
    // R is both the row and the style value, so StyleNames has to follow the order of
    // TQuickScrollerStyle.
    for (int R = 0; R < Rows; ++R) {
      Text(8, 30 + R * RowH, StyleNames[R]);
      for (int C = 0; C < Cols; ++C)
        Make(Label + C * (BarW + 8), 30 + R * RowH, BarW, BarH, TQuickScrollerStyle(R), BtnStyles[C], false);
    }
    Text(8, VertTop, L"vertical");
    for (int R = 0; R < Rows; ++R)
      for (int C = 0; C < 2; ++C)
        Make(Label + (R * 2 + C) * 24, VertTop, BarH, VertH, TQuickScrollerStyle(R), BtnStyles[C == 0 ? 0 : 1], true);
    const int Y = VertTop + VertH + 10;
    Text(8, Y, L"pages");
    TQuickScroller* P = Make(Label, Y, 8 * BarH + 2 * 23, BarH, TQuickScrollerStyle::ssSimple, FS_VectorTransparent,
                             false);
    P->SetOptions(NbBit(nbPages) | NbBit(nbHideArrows));
    P->SetPosition(30);
    Text(8, Y + RowH, L"selection");
    TQuickScroller* Sel = Make(Label, Y + RowH, 2 * BarW, BarH, TQuickScrollerStyle::ssSober, FS_Sober, false);
    Sel->SetOptions(NbBit(nbCanSelect));
    Sel->SetSelRange(20, 55, false, 0);
    Text(8, Y + 2 * RowH, L"highlighted arrows");
    TQuickScroller* H = Make(Label, Y + 2 * RowH, 2 * BarW, BarH, TQuickScrollerStyle::ssSober, FS_Sober, false);
    // Starts the highlight on both arrows from code, so the picture shows it with no pointer over
    // them.
    for (int I = 0; I < 2; ++I) H->GetArrow(I)->StartFX(true, false);

    // Make keeps this count: 32 in the grid, 16 vertical and 3 special, 51 in all.
    DemoReport(O, L"scrollers drawn: " + IntToStr(Bars) + L" bars");
    Form.Show();
    for (int I = 0; I < 40; ++I) Application.ProcessMessages();
    size_t Used = 0;
    const String File = NextPicture(O, Used);
    if (!File.empty()) {
      const bool Ok = CaptureWindowPng(Form.GetHandle(), File);
      DemoReport(O, (Ok ? L"scrollers picture: " : L"scrollers picture failed: ") + File);
      if (!Ok) Result = 1;
    }
  }
  FoundationStop();
  return Result;
}
