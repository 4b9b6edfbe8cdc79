// The editor page: a wrapped multi-line text editor holding a selection and the
// caret, and a one-line edit field, pictured; then the editor's edit menu open,
// pictured from the screen. With a pick timeout it waits for real input to end
// the editor's text with "okok" (a script types, selects, copies and pastes) and
// reports the text.
#include "DemoSupport.h"
#include "Forms.h"
#include "Foundation.h"
#include "QuickFont.h"
#include "QuickMemo.h"
#include "QuickPopup.h"
#include "SysUtils.h"

namespace {

const wchar_t* const EditorText =
    L"The text editor wraps its lines at word boundaries and draws its own caret, which fades in and out, "
    L"over a translucent selection.\r"
    L"Café, naïve, Ærøskøbing: Ctrl+Left and Ctrl+Right step over whole words.\r"
    L"Ctrl+wheel zooms; a right click opens the edit menu.";

String Box(TControl* C) {
  const TPoint P = C->ClientToScreen(TPoint{0, 0});
  return IntToStr(P.X) + L" " + IntToStr(P.Y) + L" " + IntToStr(C->GetWidth()) + L" " + IntToStr(C->GetHeight());
}

String Escaped(const String& S) {
  String R;
  for (wchar_t C : S) R += C == L'\r' ? String(L"\\r") : String(1, C);
  return R;
}

void PumpFor(DWORD Ms) {
  for (const DWORD Until = GetTickCount() + Ms; int32_t(Until - GetTickCount()) > 0;) {
    MsgWaitForMultipleObjects(0, nullptr, FALSE, 20, QS_ALLINPUT);
    Application.ProcessMessages();
  }
}

}  // namespace

int RunEditorPage(const TDemoOptions& O) {
  const TFoundationStep Steps[] = {{ControlsStart, ControlsStop}};
  FoundationStart(Steps);
  AddFontFolder("Z:\\usr\\share\\fonts\\truetype\\dejavu");
  UseDemoMenuFonts();
  int Result = 0;
  {
    TForm Form(nullptr);
    Form.SetCaption(L"Text editor");
    Form.SetBounds(30, 30, 460, 330);
    auto* Root = new TDemoPanel(&Form);
    Root->SetParent(&Form);
    Root->SetAlign(alClient);
    Root->SetColor(TColor(0x00D8D4D0));
    QuickControls::SetPaintsItself(Root, true);

    auto* Memo = new TQuickCustomMemo(&Form);
    Memo->SetParent(Root);
    Memo->SetBounds(16, 16, 420, 210);
    Memo->SetColor(TColor(0x00FFFFFF));
    Memo->SetStyle(TVectorPanelStyle::psSober);
    Memo->SetOptions(QmBit(qmWordBreak));
    Memo->SetTabStop(true);
    Memo->GetQuickFont()->SetFontFile("DejaVuSans");
    Memo->GetQuickFont()->SetHeight(16);
    Memo->SetText(EditorText);

    auto* Edit = new TQuickEdit(&Form);
    Edit->SetParent(Root);
    Edit->SetBounds(16, 240, 300, 26);
    Edit->SetColor(TColor(0x00FFFFFF));
    Edit->SetStyle(TVectorPanelStyle::psSober);
    Edit->SetTabStop(true);
    Edit->GetQuickFont()->SetFontFile("DejaVuSans");
    Edit->GetQuickFont()->SetHeight(15);
    Edit->SetText(L"An edit field: one line");

    Form.Show();
    Memo->SetFocus();
    // "caret" in the first line selected, the caret at its end.
    const String& T = Memo->GetText();
    const int32_t At = int32_t(T.find(L"caret"));
    Memo->SetSelection(At + 5, At, At + 5);
    Memo->ResetCaretBlink();
    for (int I = 0; I < 30; ++I) Application.ProcessMessages();
    Memo->CaretBlinkAt(Memo->GetCaretTick());
    Memo->Update();
    DemoReport(O, L"editor lines: " + IntToStr(Memo->GetScrollMax(1) / std::max(1, Memo->GetLineHeight())) +
                      L" selection: " + Memo->GetSelText());

    size_t Used = 0;
    String File = NextPicture(O, Used);
    if (!File.empty()) {
      const bool Ok = CaptureWindowPng(Form.GetHandle(), File);
      DemoReport(O, (Ok ? L"editor picture: " : L"editor picture failed: ") + File);
      if (!Ok) Result = 1;
    }
    File = NextPicture(O, Used);
    if (!File.empty()) {
      // The edit menu as a right click at the caret opens it.
      TQuickPopupMenu* Menu = Memo->BuildContextMenu();
      Menu->OnOpenWindow = [&](TObject*, TQuickPopupMenuWindow*) {
        AfterDelay(400, [&] {
          const bool Ok = CaptureWindowPng(GetDesktopWindow(), File);
          DemoReport(O, (Ok ? L"menu picture: " : L"menu picture failed: ") + File);
          if (!Ok) Result = 1;
          QuickPopup::CloseActivePopup();
        });
      };
      const TPoint P = Memo->ClientToScreen(TPoint{int(Memo->GetCaretX()) - Memo->GetHPos(),
                                                   int(Memo->GetCaretY()) + Memo->GetLineHeight() - Memo->GetVPos()});
      Menu->PopupAt(P.X, P.Y, Memo, nullptr);
      Menu->OnOpenWindow = nullptr;
    }

    DemoReport(O, L"editor: " + Box(Memo) + L" edit: " + Box(Edit));
    if (O.PickTimeoutMs) {
      auto Done = [&] {
        const String& S = Memo->GetText();
        return S.size() >= 4 && S.compare(S.size() - 4, 4, L"okok") == 0;
      };
      const DWORD Until = GetTickCount() + O.PickTimeoutMs;
      while (!Done() && int32_t(Until - GetTickCount()) > 0) {
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 50, QS_ALLINPUT);
        Application.ProcessMessages();
      }
      // A stray second paste would come within this time.
      PumpFor(300);
      DemoReport(O, L"editor text: " + Escaped(Memo->GetText()));
    }
  }
  FoundationStop();
  return Result;
}
