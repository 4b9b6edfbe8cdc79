// The wpform page: a borderless form with a tiled wallpaper and its own border,
// holding a panel whose docked child form sits on the panel's right edge; the form
// is then made wider and the child follows the edge. Pictured after the resize.
#include "DemoSupport.h"

#include "DIBFills.h"
#include "Foundation.h"
#include "QuickFrames.h"
#include "SysUtils.h"
#include "WPControl.h"

#include <memory>

namespace {

// A wallpaper whose edge bands (Band wide) frame the window and whose middle is a
// soft pattern that repeats.
std::unique_ptr<TDIBmp> MakeWallPaper(int Size, int Band, uint32_t Light, uint32_t Dark) {
  auto B = std::make_unique<TDIBmp>(Size, Size, 32, false);
  for (int y = 0; y < Size; ++y)
    for (int x = 0; x < Size; ++x) {
      const int Edge = std::min(std::min(x, y), std::min(Size - 1 - x, Size - 1 - y));
      uint32_t C = ((x / 8 + y / 8) & 1) ? Light : ColorAddSaturate(Light, -8);
      if (Edge < Band) C = ColorAddSaturate(Dark, int16_t(Edge * 10));
      B->SetPixel(x, y, SwapRedBlue(C) | 0xFF000000u);
    }
  return B;
}

}  // namespace

int RunWPFormPage(const TDemoOptions& O) {
  const TFoundationStep Steps[] = {{ControlsStart, ControlsStop}};
  FoundationStart(Steps);
  int Result = 0;
  {
    auto Paper = MakeWallPaper(64, 6, 0x00D8C8B8, 0x00604830);
    auto PanelPaper = MakeWallPaper(48, 2, 0x00D8D0B8, 0x00806850);

    TWPForm Form(nullptr);
    Form.SetPosition(poDesigned);
    Form.SetOptions(Form.GetOptions() & ~wpPlainBackground);
    Form.SetBmp(Paper.get());
    SetTileBorder(Form.GetTile(), {6, 6, 6, 6});
    Form.SetWindowBorder({6, 6, 6, 6});
    Form.SetBounds(40, 40, 420, 260);

    TWPControl Panel(nullptr);
    Panel.SetWallPaper(PanelPaper.get());
    Panel.SetBorder({2, 2, 2, 2});
    Panel.SetOptions(wpSnapChildren | wpSnapVResize);
    Panel.SetWindowBorder({2, 2, 2, 2});
    Panel.SetBounds(14, 14, 380, 220);
    Panel.SetAlign(alClient);
    Panel.SetParent(&Form);

    TWPForm Child(nullptr);
    Child.SetColor(TColor(0x00A0B8C8));
    Child.SetWindowBorder({3, 3, 3, 3});
    Child.SetScreenSnap(true);
    Child.SetParent(&Panel);
    Form.Show();
    Application.ProcessMessages();
    // On the panel's right edge, from its top to its bottom.
    const int CW = Panel.GetClientWidth(), CH = Panel.GetClientHeight();
    Child.SetBounds(CW - 140, 0, 140, CH);
    Child.Show();
    DemoReport(O, L"panel client " + IntToStr(CW) + L" x " + IntToStr(CH) + L", child at " +
                      IntToStr(Child.GetLeft()) + L"," + IntToStr(Child.GetTop()) + L" " + IntToStr(Child.GetWidth()) +
                      L" x " + IntToStr(Child.GetHeight()));

    // Wider and taller: the child stays on the right edge and grows with the height.
    Form.SetBounds(40, 40, 520, 320);
    Application.ProcessMessages();
    const bool OnEdge = Child.GetLeft() + Child.GetWidth() == Panel.GetClientWidth() &&
                        Child.GetHeight() == Panel.GetClientHeight();
    DemoReport(O, L"after the resize: panel client " + IntToStr(Panel.GetClientWidth()) + L" x " +
                      IntToStr(Panel.GetClientHeight()) + L", child at " + IntToStr(Child.GetLeft()) + L"," +
                      IntToStr(Child.GetTop()) + L" " + IntToStr(Child.GetWidth()) + L" x " +
                      IntToStr(Child.GetHeight()) + (OnEdge ? L" (on the edge)" : L" (off the edge)"));
    if (!OnEdge) Result = 1;

    RedrawWindow(Form.GetHandle(), nullptr, nullptr,
                 RDW_INVALIDATE | RDW_FRAME | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
    Application.ProcessMessages();
    size_t Used = 0;
    const String File = NextPicture(O, Used);
    if (!File.empty()) {
      const bool Ok = CaptureWindowPng(Form.GetHandle(), File);
      DemoReport(O, (Ok ? L"wpform picture: " : L"wpform picture failed: ") + File);
      if (!Ok) Result = 1;
    }
    Child.SetParent(nullptr);
    Panel.SetParent(nullptr);
  }
  FoundationStop();
  return Result;
}
