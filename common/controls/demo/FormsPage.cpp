// The forms page: an active and an inactive base vector form side by side, each
// with vector check boxes of every style, checked and unchecked, one disabled. With
// a pick time-out the page then waits for the real pointer: it reports the active
// form's bounds whenever a drag has ended, and that the form is gone once closed.
#include "DemoSupport.h"

#include <memory>
#include <vector>

#include "BaseVectorForm.h"
#include "Foundation.h"
#include "QuickFont.h"
#include "SysUtils.h"

namespace {

String Rect4(int L, int T, int W, int H) { return IntToStr(L) + L" " + IntToStr(T) + L" " + IntToStr(W) + L" " + IntToStr(H); }

std::unique_ptr<TQVBaseVectorForm> MakeForm(const wchar_t* Text, int Left, int Top) {
  auto F = std::make_unique<TQVBaseVectorForm>(nullptr);
  F->SetText(Text);
  F->NewCaption->GetQuickFont()->SetName("DejaVuSans");
  TVectorForm::ApplyBorderKind(F.get(), 1);
  // Sizeable, for the corner drag.
  TCustomWPForm::ResetSizeLimits(F.get());
  F->SetBounds(Left, Top, F->GetWidth(), F->GetHeight());
  const TVectorCheckBoxCheckStyle Styles[] = {VCS_RoundLed, VCS_RoundLed2, VCS_Flat, VCS_FlatRound};
  const wchar_t* Names[] = {L"Round LED", L"Round LED 2", L"Flat", L"Flat round"};
  for (int S = 0; S < 4; ++S)
    for (int C = 0; C < 2; ++C) {
      auto* B = new TVectorCheckBox(F.get());
      B->SetParent(F.get());
      B->SetBounds(16 + C * 150, 44 + S * 34, 140, 26);
      B->SetCheckStyle(Styles[S]);
      B->SetCheckSize(18);
      B->SetCaption(Names[S]);
      B->GetQuickFont()->SetName("DejaVuSans");
      B->GetQuickFont()->SetColor(TColor(13881289));
      B->SetDownImmediate(C == 1);
      B->Loaded();
    }
  auto* D = new TVectorCheckBox(F.get());
  D->SetParent(F.get());
  D->SetBounds(16, 44 + 4 * 34, 200, 26);
  D->SetCheckSize(18);
  D->SetCaption(L"Disabled");
  D->GetQuickFont()->SetName("DejaVuSans");
  D->GetQuickFont()->SetColor(TColor(13881289));
  D->SetDownImmediate(true);
  D->SetEnabled(false);
  D->Loaded();
  return F;
}

}  // namespace

int RunFormsPage(const TDemoOptions& O) {
  const TFoundationStep Steps[] = {{ControlsStart, ControlsStop}};
  FoundationStart(Steps);
  // The presets' faces are not on the harness's display: the texts take the
  // machine's DejaVu fonts.
  AddFontFolder("Z:\\usr\\share\\fonts\\truetype\\dejavu");
  int Result = 0;
  {
    auto Inactive = MakeForm(L"Vector form (inactive)", 420, 60);
    auto Active = MakeForm(L"Vector form (active)", 60, 60);
    Inactive->Show();
    Active->Show();
    SetForegroundWindow(Active->GetHandle());
    Application.ProcessMessages();
    // The focus fades run on the shared timer: wait until both have settled.
    for (const DWORD Until = GetTickCount() + 3000; int32_t(Until - GetTickCount()) > 0;) {
      Application.ProcessMessages();
      if (Active->GetFocusLevel() == 1 && Inactive->GetFocusLevel() == 0) break;
      MsgWaitForMultipleObjects(0, nullptr, FALSE, 15, QS_ALLINPUT);
    }
    DemoReport(O, String(L"caption font: ") + (Active->NewCaption->GetQuickFont()->Handle() ? L"found" : L"missing") +
                      L", glyph font: " + (Active->CloseBtn->GetQuickFont()->Handle() ? L"found" : L"missing"));
    DemoReport(O, L"focus levels: active " + IntToStr(int(Active->GetFocusLevel() * 100)) + L"%" + L", inactive " +
                      IntToStr(int(Inactive->GetFocusLevel() * 100)) + L"%");
    RedrawWindow(Active->GetHandle(), nullptr, nullptr, RDW_INVALIDATE | RDW_ALLCHILDREN | RDW_UPDATENOW);
    RedrawWindow(Inactive->GetHandle(), nullptr, nullptr, RDW_INVALIDATE | RDW_ALLCHILDREN | RDW_UPDATENOW);
    Application.ProcessMessages();
    size_t Used = 0;
    const String File = NextPicture(O, Used);
    if (!File.empty()) {
      const bool Ok = CaptureWindowPng(GetDesktopWindow(), File);
      DemoReport(O, (Ok ? L"forms picture: " : L"forms picture failed: ") + File);
      if (!Ok) Result = 1;
    }
    if (O.PickTimeoutMs) {
      const TPoint C = Active->NewCaption->ClientToScreen({0, 0});
      DemoReport(O, L"caption: " + Rect4(C.X, C.Y, Active->NewCaption->GetWidth(), Active->NewCaption->GetHeight()));
      const TPoint X = Active->CloseBtn->ClientToScreen({0, 0});
      DemoReport(O, L"close: " + Rect4(X.X, X.Y, Active->CloseBtn->GetWidth(), Active->CloseBtn->GetHeight()));
      TRect Last = Active->GetBoundsRect();
      DemoReport(O, L"bounds: " + Rect4(Last.Left, Last.Top, Last.Width(), Last.Height()));
      const DWORD Until = GetTickCount() + O.PickTimeoutMs;
      while (Active->GetVisible() && int32_t(Until - GetTickCount()) > 0) {
        Application.ProcessMessages();
        const TRect B = Active->GetBoundsRect();
        const bool Up = !(GetAsyncKeyState(VK_LBUTTON) & 0x8000);
        if (Up && !Active->IsDragging() &&
            (B.Left != Last.Left || B.Top != Last.Top || B.Width() != Last.Width() || B.Height() != Last.Height())) {
          Last = B;
          DemoReport(O, L"bounds: " + Rect4(B.Left, B.Top, B.Width(), B.Height()));
        }
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 15, QS_ALLINPUT);
      }
      DemoReport(O, Active->GetVisible() ? L"active form: still shown" : L"active form: closed");
    }
  }
  FoundationStop();
  return Result;
}
