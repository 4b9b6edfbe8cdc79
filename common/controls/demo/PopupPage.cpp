// The popup page: a quick button whose menu has two columns, check and radio
// items, titled separators, shortcuts, a disabled item and a submenu. Without a
// pick timeout the page opens the menu with its submenu and pictures the screen;
// with one it waits for the button to be clicked, a submenu to be hovered and a
// leaf to be clicked (by hand or by a script), and reports the command.
#include "DemoSupport.h"

#include "Forms.h"
#include "Foundation.h"
#include "QuickBtn.h"
#include "QuickControls.h"
#include "QuickFont.h"
#include "QuickPopup.h"
#include "SysUtils.h"

int RunPopupPage(const TDemoOptions& O) {
  const TFoundationStep Steps[] = {{ControlsStart, ControlsStop}};
  FoundationStart(Steps);
  AddFontFolder("Z:\\usr\\share\\fonts\\truetype\\dejavu");
  UseDemoMenuFonts();
  {
    TForm Form(nullptr);
    Form.SetCaption(L"Popup menus");
    Form.SetColor(TColor(0x00E0DCD8));
    Form.SetBounds(40, 40, 420, 300);

    TQuickPopupMenu Menu(&Form);
    int Commands = 0;
    auto Item = [&](TMenuItem* Parent, const wchar_t* Caption) {
      return NewQuickMenuItem(Parent, -1, Caption, [&, Caption](TObject*) {
        ++Commands;
        DemoReport(O, String(L"command: ") + Caption);
      });
    };
    TMenuItem* Root = Menu.GetItems();
    Item(Root, L"&Open project")->SetShortCut(ShortCut('O', ssCtrl));
    Item(Root, L"&Save")->SetShortCut(ShortCut('S', ssCtrl));
    Item(Root, L"-Takes");
    for (const wchar_t* T : {L"Take 1", L"Take 2", L"Take 3"}) {
      TMenuItem* R = Item(Root, T);
      R->SetRadioItem(true);
      R->SetAutoCheck(true);
      R->SetChecked(T[5] == L'2');
    }
    Item(Root, L"-View");
    TMenuItem* Grid = Item(Root, L"Show &grid");
    Grid->SetAutoCheck(true);
    Grid->SetChecked(true);
    Item(Root, L"Snap to bars")->SetAutoCheck(true);
    Item(Root, L"Freeze tracks")->SetEnabled(false);
    TMenuItem* Export = Item(Root, L"-Export");
    Export->SetBreak(mbBarBreak);
    TMenuItem* As = NewQuickMenuItem(Root, -1, L"Export &as", nullptr);
    for (const wchar_t* F : {L"WAV", L"FLAC", L"MP3"}) Item(As, F);
    Item(Root, L"&Render")->SetShortCut(ShortCut('R', ssCtrl | ssShift));
    Item(Root, L"-");
    Item(Root, L"&Quit");

    auto* Panel = new TDemoPanel(&Form);
    Panel->SetParent(&Form);
    Panel->SetAlign(alClient);
    Panel->SetColor(TColor(0x00E0DCD8));
    QuickControls::SetPaintsItself(Panel, true);
    auto* Button = new TQuickBtn(&Form);
    Button->SetParent(Panel);
    Button->SetStyle(FS_Sober);
    Button->SetColor(TColor(0x00C08040));
    Button->SetAllCorners(BC_Rounded_Light);
    Button->SetOptions(BtnOption(tbDownArrow) | BtnOption(tbOnOver));
    Button->SetBounds(20, 20, 120, 26);
    Button->SetCaption(L"Project");
    Button->GetQuickFont()->SetName("DejaVuSans");
    Button->SetPopupMenu(&Menu);
    Button->SetPopupButton(mbLeft);
    Button->SetPopupAlign(Popup_Bottom);
    Button->Loaded();

    // Where the menu's windows and items are, once each is laid out.
    Menu.OnOpenWindow = [&](TObject*, TQuickPopupMenuWindow* W) { ReportMenuWindowLater(O, &Menu, W); };

    Form.Show();
    for (int I = 0; I < 20; ++I) Application.ProcessMessages();
    const TPoint B = Button->ClientToScreen(TPoint{0, 0});
    DemoReport(O, L"button: " + DemoBox(TRect{B.X, B.Y, B.X + Button->GetWidth(), B.Y + Button->GetHeight()}));

    size_t Pictures = 0;
    const String File = NextPicture(O, Pictures);
    if (!File.empty()) {
      // Open at the button's bottom edge, hover the submenu, picture the screen.
      auto Saved = Menu.OnOpenWindow;
      Menu.OnOpenWindow = [&](TObject* S, TQuickPopupMenuWindow* W) {
        Saved(S, W);
        if (W->GetLevel() == 0) {
          AfterDelay(50, [&, W] {
            W->SetHotItem(As, true, true);
            Menu.ActivateItem(As, true, 0);
          });
        } else {
          AfterDelay(400, [&] {
            const bool Ok = CaptureWindowPng(GetDesktopWindow(), File);
            DemoReport(O, (Ok ? L"popup picture: " : L"popup picture failed: ") + File);
            QuickPopup::CloseActivePopup();
          });
        }
      };
      Menu.PopupAt(B.X, B.Y + Button->GetHeight(), Button, nullptr);
      Menu.OnOpenWindow = Saved;
    }

    const DWORD Until = GetTickCount() + O.PickTimeoutMs;
    while (O.PickTimeoutMs && Commands == 0 && int32_t(Until - GetTickCount()) > 0) {
      MsgWaitForMultipleObjects(0, nullptr, FALSE, 50, QS_ALLINPUT);
      Application.ProcessMessages();
    }
    // A second command would come within this time.
    for (const DWORD Settle = GetTickCount() + 500; O.PickTimeoutMs && int32_t(Settle - GetTickCount()) > 0;) {
      MsgWaitForMultipleObjects(0, nullptr, FALSE, 50, QS_ALLINPUT);
      Application.ProcessMessages();
    }
    if (O.PickTimeoutMs) DemoReport(O, L"commands: " + IntToStr(Commands));
  }
  FoundationStop();
  return 0;
}
