// The text editor with a 100,000-character wrapped text against an editor holding
// only the lines that the long one shows, both 600 x 400 on a shown form, measured
// in this run:
//   tools/wine-run build/win64 build/win64/bench/memo_bench.exe
// Layout: the whole text laid out once (setting the text). Repaint: one screen
// painted (the block cache lets the long text lay out only its visible lines).
// Goal: the long text's repaint within 2 x the short one's.
#include <windows.h>

#include <cstdio>
#include <memory>

#include "BenchTiming.h"
#include "Forms.h"
#include "Foundation.h"
#include "QuickControls.h"
#include "QuickMemo.h"
#include "RealFontScope.h"

namespace {

// Counts its paints, so that a repaint that paints nothing shows.
class TCountedMemo : public TQuickCustomMemo {
public:
  using TQuickCustomMemo::TQuickCustomMemo;
  void Paint() override {
    ++Paints;
    TQuickCustomMemo::Paint();
  }
  int Paints = 0;
};

struct TEditor {
  std::unique_ptr<TForm> Form{new TForm(nullptr)};
  TQuickCustomControl* Root;
  TCountedMemo* Memo;
  explicit TEditor(int X) {
    Form->SetBorderStyle(bsNone);
    Form->SetBounds(X, 0, 600, 400);
    Root = new TQuickCustomControl(Form.get());
    Root->SetBounds(0, 0, 600, 400);
    Root->SetParent(Form.get());
    QuickControls::SetPaintsItself(Root, true);
    Memo = new TCountedMemo(Form.get());
    Memo->SetParent(Root);
    Memo->SetBounds(0, 0, 600, 400);
    Memo->SetColor(TColor(0x00FFFFFF));
    Memo->SetOptions(QmBit(qmWordBreak));
    Memo->GetQuickFont()->SetFontFile("DejaVuSans");
    Memo->GetQuickFont()->SetHeight(16);
    Form->Show();
  }
  void Repaint() {
    Memo->Invalidate();
    Memo->Update();
  }
};

// Words of varied length and a line break every few sentences.
String LongText(size_t Length) {
  static const wchar_t* Words[] = {L"wrapped",  L"text", L"editor", L"of",  L"a",     L"long",
                                   L"document", L"with", L"lines",  L"and", L"words", L"caret"};
  String S;
  for (size_t I = 0; S.size() < Length; ++I) {
    S += Words[(I * 7 + I / 5) % 12];
    S += (I % 40 == 39) ? L'\r' : L' ';
  }
  S.resize(Length);
  return S;
}

}  // namespace

int main() {
  TRealFontScope Fonts;
  if (!Fonts.Loaded) {
    std::printf("memo_bench: the font-cache library did not load\n");
    return 1;
  }
  static const TFoundationStep Steps[] = {{ControlsStart, ControlsStop}};
  FoundationStart(Steps);
  {
    const String Text = LongText(100000);
    TEditor Long(0), Short(620);
    const TTiming LongLayout = TimeRuns(5, [&] { Long.Memo->SetText(Text); });
    // The middle of the long text, and the same visible lines alone.
    Long.Memo->SetVPos(Long.Memo->GetVMax() / 2);
    Long.Memo->FinishScrollers();
    const int32_t Top = Long.Memo->PosFromPoint(0, 0);
    const int32_t Bottom = Long.Memo->PosFromPoint(599, 399);
    const String Visible = Text.substr(size_t(Top), size_t(Bottom - Top + 1));
    const TTiming ShortLayout = TimeRuns(21, [&] { Short.Memo->SetText(Visible); });
    Long.Memo->Paints = Short.Memo->Paints = 0;
    const TTiming LongPaint = TimeRuns(51, [&] { Long.Repaint(); });
    const TTiming ShortPaint = TimeRuns(51, [&] { Short.Repaint(); });
    std::printf("memo_bench: paints %d and %d of 52 each\n", Long.Memo->Paints, Short.Memo->Paints);
    std::printf("memo_bench: %zu characters, %d of them visible\n", Text.size(), int(Visible.size()));
    std::printf("  layout   long %9.3f ms   visible lines %9.3f ms   ratio %7.1f\n", LongLayout.Ms, ShortLayout.Ms,
                LongLayout.Ms / ShortLayout.Ms);
    const double Ratio = LongPaint.Ms / ShortPaint.Ms;
    std::printf("  repaint  long %9.3f ms   visible lines %9.3f ms   ratio %7.2f (goal <= 2: %s)\n", LongPaint.Ms,
                ShortPaint.Ms, Ratio, Ratio <= 2 ? "met" : "missed");
  }
  FoundationStop();
  return 0;
}
