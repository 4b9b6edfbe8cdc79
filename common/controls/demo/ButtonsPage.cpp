// The buttons page: every frame style of the quick button up, down, hovered,
// disabled and with its drop-down arrow, pictured; and a wheel that a script drags
// with the real pointer. With a pick timeout the page stays up until the wheel was
// released once (or the time is over) and reports its value, each release and
// whether the pointer was hidden while the value changed.
#include "DemoSupport.h"

#include "CommonQuickControls.h"
#include "DIBBlits.h"
#include "Forms.h"
#include "Foundation.h"
#include "QuickBtn.h"
#include "QuickFont.h"
#include "SysUtils.h"

namespace {

const wchar_t* const StyleNames[FrameStyleCount] = {
    L"Bitmap",      L"Transparent", L"Gol3D",       L"Gol3D2",       L"GolFlat",     L"GolFlat2",    L"GolGradient",
    L"Raised",      L"Engraved",    L"Plain",       L"FlatBorder",   L"Glass",       L"Glass2",      L"GolFlatOld",
    L"VectorTransp", L"Sober",      L"SoberCombo",  L"SoberDarkBtm", L"SoberFlat",   L"SoberLight",  L"SoberLightFill",
    L"SoberGlass",  L"SoberPlain",  L"Pad",         L"TitleBar",     L"DigiWheel",   L"SoberSunken", L"Outline",
    L"OutlineColor", L"OutlineTransp", L"OutlineSwitch", L"OutlineFill", L"PlainFadeIn", L"Channel", L"PanelTab",
};

// The wheel draws nothing itself; the gallery shows its position as a bar.
class TGalleryWheel : public TCustomWheel {
public:
  using TCustomWheel::TCustomWheel;
  void Paint() override {
    auto* Canvas = QuickControls::QuickCanvasOf(this);
    TDIB* S = Canvas ? Canvas->GetDIB() : nullptr;
    if (!S) return;
    FillSurfaceRect(*S, Rect(0, 0, FWidth, FHeight), 0xFF303840u, 256);
    const int32_t H = static_cast<int32_t>(FShownPosition * FHeight);
    FillSurfaceRect(*S, Rect(0, FHeight - H, FWidth, FHeight), 0xFF40A0E0u, 256);
  }
};

}  // namespace

int RunButtonsPage(const TDemoOptions& O) {
  const TFoundationStep Steps[] = {{ControlsStart, ControlsStop}};
  FoundationStart(Steps);
  // The test fonts of the machine stand in for the program's.
  AddFontFolder("Z:\\usr\\share\\fonts\\truetype\\dejavu");
  {
    TForm Form(nullptr);
    Form.SetCaption(L"Quick buttons");
    Form.SetColor(TColor(0x00E0DCD8));
    const int Cols = 5, Rows = (FrameStyleCount + 1) / 2, BW = 74, BH = 22, Label = 96;
    const int BlockW = Label + Cols * (BW + 4) + 12;
    Form.SetBounds(20, 20, 2 * BlockW + 90, 30 + Rows * (BH + 4) + 60);
    const wchar_t* const Heads[Cols] = {L"up", L"down", L"hovered", L"disabled", L"arrow"};
    // One painting root holds the buttons: they are painted into its picture over
    // its background, the transparent ones too.
    auto* Panel = new TDemoPanel(&Form);
    Panel->SetParent(&Form);
    Panel->SetAlign(alClient);
    Panel->SetColor(TColor(0x00E0DCD8));
    QuickControls::SetPaintsItself(Panel, true);
    for (int S = 0; S < FrameStyleCount; ++S) {
      const int Block = S / Rows, Row = S % Rows;
      const int X0 = 8 + Block * BlockW, Y = 26 + Row * (BH + 4);
      auto* Name = new TQuickBtn(&Form);
      Name->SetParent(Panel);
      Name->SetStyle(FS_VectorTransparent);
      Name->SetBounds(X0, Y, Label, BH);
      Name->SetTextAlign(ttaLeft);
      Name->SetCaption(StyleNames[S]);
      Name->GetQuickFont()->SetName("DejaVuSans");
      for (int C = 0; C < Cols; ++C) {
        auto* B = new TQuickBtn(&Form);
        B->SetParent(Panel);
        B->SetOptions(BtnOption(tbHasDownGlyph) | BtnOption(tbOnOver) | BtnOption(tbHighlight) |
                      (C == 4 ? BtnOption(tbDownArrow) : 0));
        B->SetStyle(TBtnFrameStyle(S));
        B->SetBounds(X0 + Label + C * (BW + 4), Y, BW, BH);
        B->SetColor(TColor(0x00C08040));
        B->SetExtraColor(TColor(0x00404040));
        B->SetAllCorners(S > FS_VectorTransparent ? BC_Rounded_Light : BC_Square);
        B->GetQuickFont()->SetName("DejaVuSans");
        B->SetCaption(Heads[C]);
        if (C == 1) B->SetDown(true);
        if (C == 2) B->Perform(CM_MOUSEENTER);
        if (C == 3) B->SetEnabled(false);
        B->Loaded();
      }
    }
    for (int Block = 0; Block < 2; ++Block)
      for (int C = 0; C < Cols; ++C) {
        auto* H = new TQuickBtn(&Form);
        H->SetParent(Panel);
        H->SetStyle(FS_VectorTransparent);
        H->SetBounds(8 + Block * BlockW + Label + C * (BW + 4), 4, BW, 20);
        H->SetCaption(Heads[C]);
        H->GetQuickFont()->SetName("DejaVuSans");
      }

    auto* Wheel = new TGalleryWheel(&Form);
    Wheel->SetParent(Panel);
    Wheel->SetBounds(Form.GetClientWidth() - 60, 30, 40, 120);
    Wheel->SetMax(1000);
    Wheel->SetValue(200);
    int Releases = 0;
    bool HiddenSeen = false, ShownSeen = false;
    Wheel->OnChange = [&](TObject*) {
      CURSORINFO Info{};
      Info.cbSize = sizeof(Info);
      if (GetCursorInfo(&Info)) (Info.flags & CURSOR_SHOWING ? ShownSeen : HiddenSeen) = true;
    };
    Wheel->OnMouseDown = [&](TObject*, TMouseButton, TShiftState, int, int) { DemoReport(O, L"wheel pressed"); };
    Wheel->OnRelease = [&](TObject*) {
      ++Releases;
      DemoReport(O, L"wheel release " + IntToStr(Releases) + L": value " + IntToStr(Wheel->GetValue()));
    };

    Form.Show();
    for (int I = 0; I < 20; ++I) Application.ProcessMessages();
    size_t Pictures = 0;
    const String File = NextPicture(O, Pictures);
    if (!File.empty())
      DemoReport(O, (CaptureWindowPng(Form.GetHandle(), File) ? L"buttons picture: " : L"buttons picture failed: ") +
                        File);
    const TPoint W = Wheel->ClientToScreen(TPoint{0, 0});
    DemoReport(O, L"wheel: " + IntToStr(W.X) + L" " + IntToStr(W.Y) + L" " + IntToStr(Wheel->GetWidth()) + L" " +
                      IntToStr(Wheel->GetHeight()) + L" value " + IntToStr(Wheel->GetValue()));
    const DWORD Until = GetTickCount() + O.PickTimeoutMs;
    while (O.PickTimeoutMs && Releases == 0 && int32_t(Until - GetTickCount()) > 0) {
      MsgWaitForMultipleObjects(0, nullptr, FALSE, 50, QS_ALLINPUT);
      Application.ProcessMessages();
    }
    // A second release of the same drag would show here.
    for (const DWORD Settle = GetTickCount() + 1000; O.PickTimeoutMs && int32_t(Settle - GetTickCount()) > 0;) {
      MsgWaitForMultipleObjects(0, nullptr, FALSE, 50, QS_ALLINPUT);
      Application.ProcessMessages();
    }
    if (O.PickTimeoutMs) {
      DemoReport(O, L"wheel final value " + IntToStr(Wheel->GetValue()) + L", releases " + IntToStr(Releases));
      DemoReport(O, String(L"pointer during the drag: ") + (HiddenSeen && !ShownSeen ? L"hidden" : L"shown"));
    }
  }
  FoundationStop();
  return 0;
}
