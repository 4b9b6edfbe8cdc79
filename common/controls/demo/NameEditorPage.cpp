// The name-editor page: a combo box on a panel and the name editor. Without a
// pick timeout the page opens the name editor with its colour menu and pictures
// the screen; with one it waits for a line of the combo to be chosen (by hand or
// by a script) and reports the value.
#include "DemoSupport.h"

#include "CommonQuickControls2.h"
#include "Forms.h"
#include "Foundation.h"
#include "NameEdit.h"
#include "QuickFont.h"
#include "SysUtils.h"

namespace {

// The presets' faces are not on the harness's display: the machine's DejaVu
// fonts stand in for the texts of the dialog and the menus.
void UseDejaVu() {
  AddFontFolder("Z:\\usr\\share\\fonts\\truetype\\dejavu");
  for (const char* Name : {"P_Normal", "P_Large", "P_TitleBar", "P_LargeTitleBar", "P_NormalBold"})
    if (const int P = FindPreset(Name); P >= 0) PresetAt(P)->SetFontFile("DejaVuSans");
  TQuickMenuProp* Look = QuickPopup::DefaultProps();
  for (TQuickFont* F : {Look->ItemFont, Look->DefaultFont, Look->TitleFont, Look->ShortCutFont})
    F->SetFontFile("DejaVuSans");
  Look->SetScale(Look->Scale);
}

// The dialog with its colour menu open, pictured from the screen.
void PictureNameEditor(const TDemoOptions& O, const String& File) {
  bool Opened = false;
  std::function<void()> Watch;
  Watch = [&] {
    TNameEditForm* F = nullptr;
    for (int I = 0; I < Screen.GetFormCount() && !F; ++I)
      if (auto* N = dynamic_cast<TNameEditForm*>(Screen.GetForms(I)); N && N->GetVisible()) F = N;
    if (!F) {
      AfterDelay(50, Watch);
      return;
    }
    if (Opened) return;
    Opened = true;
    DemoReport(O, L"name editor: " + DemoBox(F->GetBoundsRect()));
    auto Saved = F->ColMenu->OnOpenWindow;
    F->ColMenu->OnOpenWindow = [&, F, Saved](TObject* S, TQuickPopupMenuWindow* W) {
      Saved(S, W);
      AfterDelay(300, [&, F, W] {
        // A swatch hovered, so the preview shows on the button and the field.
        W->SetHotItem(F->ColMenu->GetItems()->GetItems(12 + 25 * 3 + 2), false, true);
        AfterDelay(300, [&, F] {
          const bool Ok = CaptureWindowPng(GetDesktopWindow(), File);
          DemoReport(O, (Ok ? L"name editor picture: " : L"name editor picture failed: ") + File);
          QuickPopup::CloseActivePopup();
          F->SetModalResult(mrCancel);
        });
      });
    };
    AfterDelay(200, [F] { F->ColorBtn->DropDownPopup(F->ColMenu, Popup_Right, 0); });
  };
  AfterDelay(50, Watch);
  PushRecent(RecentPresets(), TNamePreset{L"Lead vocal", TColor(0x003C8CE6), 20});
  String Name = L"Bass line";
  TColor Colour = TColor(0x00B06A2E);
  int32_t Icon = 0;
  ShowNameEditor(200, 200, L"Rename", Name, Colour, Icon, 0, neShowPresets);
}

}  // namespace

int RunNameEditorPage(const TDemoOptions& O) {
  const TFoundationStep Steps[] = {{ControlsStart, ControlsStop}};
  FoundationStart(Steps);
  UseDejaVu();
  {
    TForm Form(nullptr);
    Form.SetCaption(L"Combo boxes");
    Form.SetColor(TColor(0x00403A36));
    Form.SetBounds(40, 40, 360, 200);
    auto* Panel = new TDemoPanel(&Form);
    Panel->SetParent(&Form);
    Panel->SetAlign(alClient);
    Panel->SetColor(TColor(0x00403A36));
    QuickControls::SetPaintsItself(Panel, true);

    auto* Combo = new TQuickCombo(&Form);
    Combo->SetParent(Panel);
    Combo->SetBounds(30, 30, 180, 26);
    Combo->SetColor(TColor(0x00705A48));
    Combo->GetQuickFont()->SetName("P_Large");
    Combo->GetQuickFont()->SetColor(TColor(0x00F0F0F0));
    Combo->GetItems()->SetText(L"Low\n-\nMid\nHigh\n-Extra\nR&B");
    Combo->SetOptions(Combo->GetOptions() | BtnOption(tbCanEdit));
    Combo->Loaded();
    int Changes = 0;
    Combo->OnChange = [&](TObject*) {
      ++Changes;
      DemoReport(O, L"value: " + IntToStr(Combo->GetValue()) + L" " + Combo->GetItems()->Get(Combo->GetItemIndex()));
    };
    // Where the list's items are, once it is laid out.
    Combo->OnOpenWindow = [&](TObject*, TQuickPopupMenuWindow* W) { ReportMenuWindowLater(O, SharedComboPopup(), W); };

    Form.Show();
    for (int I = 0; I < 20; ++I) Application.ProcessMessages();
    const TPoint B = Combo->ClientToScreen(TPoint{0, 0});
    DemoReport(O, L"combo: " + DemoBox(TRect{B.X, B.Y, B.X + Combo->GetWidth(), B.Y + Combo->GetHeight()}));

    size_t Pictures = 0;
    if (const String File = NextPicture(O, Pictures); !File.empty()) PictureNameEditor(O, File);

    const DWORD Until = GetTickCount() + O.PickTimeoutMs;
    while (O.PickTimeoutMs && Changes == 0 && int32_t(Until - GetTickCount()) > 0) {
      MsgWaitForMultipleObjects(0, nullptr, FALSE, 50, QS_ALLINPUT);
      Application.ProcessMessages();
    }
    if (O.PickTimeoutMs) DemoReport(O, L"changes: " + IntToStr(Changes));
  }
  FoundationStop();
  return 0;
}
