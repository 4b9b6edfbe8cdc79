// Buffered painting of a window tree against the same tree without what it
// hides, and one small invalidated control against a full repaint, measured in
// this run on a shown 1000 x 700 painting root:
//   tools/wine-run build/win64 build/win64/bench/controls_paint_bench.exe
// Goals: 200 opaque children, 100 of them under an opaque panel, repaint in at
// most 1.1 x the time of the tree without the hidden ones (the paint list leaves
// them out); a repaint after invalidating one 32 x 32 child takes at most 0.05 x
// a full repaint.
#include <windows.h>

#include <cstdio>
#include <memory>

#include "BenchTiming.h"
#include "Forms.h"
#include "QuickControls.h"

namespace {

template <class TBase>
class TFill : public TBase {
public:
  TFill(TComponent* Owner, uint32_t Color) : TBase(Owner), FColor(Color) {}
  void Paint() override {
    auto* C = QuickControls::QuickCanvasOf(this);
    if (C && C->GetDIB()) FillSurfaceRect(*C->GetDIB(), Rect(0, 0, this->GetWidth(), this->GetHeight()), FColor, 256);
  }

private:
  uint32_t FColor;
};

struct TTree {
  std::unique_ptr<TForm> Form{new TForm(nullptr)};
  TFill<TQuickCustomControl>* Root;
  TControl* Small = nullptr;
  explicit TTree(bool WithHidden) {
    Form->SetBorderStyle(bsNone);
    Form->SetBounds(0, 0, 1000, 700);
    Root = new TFill<TQuickCustomControl>(Form.get(), 0xFF202020);
    Root->SetBounds(0, 0, 1000, 700);
    Root->SetParent(Form.get());
    QuickControls::SetPaintsItself(Root, true);
    // 100 children on the left half, and (when asked) 100 more under the panel.
    for (int I = 0; I < (WithHidden ? 200 : 100); ++I) {
      auto* C = new TFill<TQuickGraphicControl>(Form.get(), 0xFF000000 | uint32_t(I * 0x010305));
      const int Col = I % 10, Row = (I / 10) % 10;
      const int X = (I < 100 ? 0 : 500) + Col * 48, Y = Row * 68;
      C->SetBounds(X + 4, Y + 4, I == 0 ? 32 : 40, I == 0 ? 32 : 60);
      C->SetParent(Root);
      if (I == 0) Small = C;
    }
    auto* Panel = new TFill<TQuickGraphicControl>(Form.get(), 0xFF405060);
    Panel->SetBounds(500, 0, 500, 700);
    Panel->SetParent(Root);
    Form->Show();
    Repaint(nullptr);
  }
  void Repaint(const RECT* R) {
    InvalidateRect(Root->GetHandle(), R, FALSE);
    UpdateWindow(Root->GetHandle());
  }
  // The tree painter alone, into a picture of the root clipped to Area.
  void PaintInto(TDIB& D, const TRect& Area) {
    SurfaceSetClip(D, Area, 1);
    QuickControls::PaintWindowTree(Root, D.GetDC(), &D);
  }
};

}  // namespace

int main() {
  DIBmpStart();
  TTree Full(true), Plain(false);
  const TTiming WithHidden = TimeRuns(51, [&] { Full.Repaint(nullptr); });
  const TTiming Without = TimeRuns(51, [&] { Plain.Repaint(nullptr); });
  const TTiming One = TimeRuns(201, [&] { Full.Small->Invalidate(); UpdateWindow(Full.Root->GetHandle()); });
  TDIB D(1000, 700, 32, false);
  const TRect All{0, 0, 1000, 700}, Small{4, 4, 36, 36};
  const TTiming TreeFull = TimeRuns(51, [&] { Full.PaintInto(D, All); });
  const TTiming TreePlain = TimeRuns(51, [&] { Plain.PaintInto(D, All); });
  const TTiming TreeOne = TimeRuns(201, [&] { Full.PaintInto(D, Small); });
  std::printf("%-52s %10s %10s %8s %8s\n", "case", "ms", "base ms", "ratio", "goal");
  auto Row = [](const char* Name, const TTiming& A, const TTiming& B, const char* Goal) {
    std::printf("%-52s %10.3f %10.3f %8.3f %8s\n", Name, A.Ms, B.Ms, A.Ms / B.Ms, Goal);
  };
  Row("window: 200 children, 100 hidden / 100 children", WithHidden, Without, "<= 1.1");
  Row("window: one 32 x 32 child / full repaint", One, WithHidden, "<= 0.05");
  Row("tree painter: 200 children, 100 hidden / 100", TreeFull, TreePlain, "<= 1.1");
  Row("tree painter: one 32 x 32 child / full", TreeOne, TreeFull, "<= 0.05");
  return 0;
}
