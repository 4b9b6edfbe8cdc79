#include "SynthEditorForm.h"

#include <algorithm>
#include <utility>

#include "ExtCtrls.h"
#include "QuickBtn.h"
#include "QuickLabel.h"
#include "SynthEditorMenus.h"
#include "Threads.h"
#include "VSTPlug.h"
#include "VX_NativePlug.h"
#include "WrapperHost.h"
#include "WrapperOptions.h"

namespace {

constexpr int FormWidth = 480, FormHeight = 320;
constexpr int PageButtonWidth = 92;
// The caption strip keeps room for its page buttons and the start of its text.
constexpr int MinFormWidth = fpPageCount * PageButtonWidth + 110;
constexpr int LineHeight = 18, OptionHeight = 24;
constexpr TColor TextColour = 13881289;

const wchar_t* const PageCaptions[fpPageCount] = {L"Plugin", L"Options", L"Plugin options", L"Messages"};

// Sent to the parking window once the form's window went with the workstation's.
constexpr UINT WM_REPARK = WM_APP + 39;

LRESULT CALLBACK ParkingProc(HWND Wnd, UINT Msg, WPARAM W, LPARAM L) {
  if (Msg == WM_REPARK)
    if (auto* Form = reinterpret_cast<TSynthEditorForm*>(GetWindowLongPtrW(Wnd, GWLP_USERDATA))) {
      VxSlot([&] { Form->Repark(); });
      return 0;
    }
  return DefWindowProcW(Wnd, Msg, W, L);
}

HWND NewParkingWindow() {
  static const wchar_t* const Class = L"VexoWrapperEditorParking";
  WNDCLASSW C{};
  if (!GetClassInfoW(ThisModule(), Class, &C)) {
    C.lpfnWndProc = ParkingProc;
    C.hInstance = ThisModule();
    C.lpszClassName = Class;
    RegisterClassW(&C);
  }
  HWND Wnd = CreateWindowExW(WS_EX_TOOLWINDOW, Class, L"", WS_POPUP, 0, 0, 0, 0, nullptr, nullptr, ThisModule(), nullptr);
  if (!Wnd) throw EOSError(L"The editor form's window could not be created", GetLastError());
  return Wnd;
}

void UseFormFont(TQuickFont* Font) {
  Font->SetName("P_Normal");
  Font->SetColor(TextColour);
}

// Whether an option of the table goes on the settings page (the wrapper's own
// values) or on the plugin's settings page (held by the plugin).
bool OnPage(int32_t Option, int32_t Page) {
  if (WrapperOptionTable[size_t(Option)].Kind != okBoolean) return false;
  return (PluginOptionOf(Option) < 0) == (Page == fpSettings);
}

}  // namespace

std::vector<String> NewestLines(const std::vector<String>& Lines, int Count) {
  std::vector<String> Shown(size_t(std::max(Count, 0)));
  const size_t First = Lines.size() > Shown.size() ? Lines.size() - Shown.size() : 0;
  for (size_t i = First; i < Lines.size(); ++i) Shown[i - First] = Lines[i];
  return Shown;
}

TSynthEditorForm::TSynthEditorForm(TWrapperHostInterface* AWrapper) : TQVBaseVectorForm(nullptr), FWrapper(AWrapper) {
  FParking = NewParkingWindow();
  SetWindowLongPtrW(FParking, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
  // The form is always a child window: of the parking window until the workstation
  // gives it one of its own.
  SetParentWindow(FParking);
  TQVBaseVectorForm::SetText(L"Vexo Wrapper");
  SetClientWidth(FormWidth);
  SetClientHeight(FormHeight);
  // Inside the workstation's frame there is nothing to close, maximise or roll up.
  CloseBtn->SetVisible(false);
  NewCaption->SetTextRightGap(fpPageCount * PageButtonWidth + 8);

  // Aligned right, each new one to the left of those before: the first page ends
  // up at the left.
  for (int32_t P = fpPageCount - 1; P >= 0; --P) {
    auto* B = new TQuickBtn(this);
    B->SetParent(NewCaption);
    B->SetBounds(0, 0, PageButtonWidth, 21);
    B->SetAlign(alRight);
    B->SetCaption(PageCaptions[P]);
    B->SetTag(P);
    B->SetStyle(FS_SoberOutlineTransparent);
    B->SetTransparent(true);
    UseFormFont(B->GetQuickFont());
    B->OnClick = [this](TObject* S) { PageButtonClick(S); };
    FPageButtons[P] = B;
  }

  // A plain panel, not one of the buffered controls that the form paints into its
  // own picture (over the plugins' windows, which it does not know); the system's
  // button face behind them, whose controls take their parent's colours.
  FPluginArea = new TPanel(this);
  FPluginArea->SetParent(this);
  FPluginArea->SetAlign(alClient);
  FPluginArea->SetVisible(false);

  FPluginName = new TQuickLabel(this);
  FPluginName->SetParent(this);
  FPluginName->SetBounds(12, NewCaption->GetHeight() + 16, FormWidth - 24, LineHeight + 4);
  UseFormFont(FPluginName->GetQuickFont());

  FShellButton = new TQuickBtn(this);
  FShellButton->SetParent(this);
  FShellButton->SetBounds(12, NewCaption->GetHeight() + 48, 200, 26);
  FShellButton->SetCaption(L"Choose a plugin...");
  FShellButton->SetStyle(FS_Sober);
  UseFormFont(FShellButton->GetQuickFont());
  FShellButton->SetVisible(false);
  FShellButton->OnClick = [this](TObject*) { ChooseShellPlugin(); };

  for (int I = 0; I < MessageLabelCount; ++I) {
    auto* L = new TQuickLabel(this);
    L->SetParent(this);
    L->SetBounds(12, NewCaption->GetHeight() + 10 + I * LineHeight, FormWidth - 24, LineHeight);
    L->SetOptions(LabelOption(loEndEllipsis));
    UseFormFont(L->GetQuickFont());
    L->SetVisible(false);
    FMessageLabels.push_back(L);
  }

  FPopupMenu = NewEntryMenu(this);
  HandleNeeded();
  ShowPage(fpPlugin);
}

TSynthEditorForm::~TSynthEditorForm() {
  ClosePluginEditor();
  SetWindowLongPtrW(FParking, GWLP_USERDATA, 0);
  // The children go with the form while its window still exists.
  DestroyHandle();
  DestroyWindow(FParking);
}

// ---------------------------------------------------------------------------
// Messages

void TSynthEditorForm::Dispatch(TMessage& Message) {
  if (Message.Msg == WM_DESTROY && FEmbedded) {
    // The workstation's window goes with ours inside (it never hid the editor):
    // the plugin closes its editor while its windows are still there.
    VxSlot([&] { ClosePluginEditor(); });
    FEmbedded = false;
    // Other threads post to the form's window: it is made again in the parking
    // window once this one has gone.
    PostMessageW(FParking, WM_REPARK, 0, 0);
  }
  if (Message.Msg >= wmUpdatePrograms && Message.Msg <= wmMessageLines) {
    // Messages arrive from the workstation's loop: nothing of ours may unwind into it.
    const UINT Msg = Message.Msg;
    const WPARAM W = Message.WParam;
    const LPARAM L = Message.LParam;
    if (VxSlot<bool>(false, [&] { return HandleFormMessage(Msg, W, L); })) {
      Message.Result = 0;
      return;
    }
  }
  TQVBaseVectorForm::Dispatch(Message);
}

bool TSynthEditorForm::HandleFormMessage(UINT Msg, WPARAM W, LPARAM) {
  switch (Msg) {
    case wmUpdatePrograms:
      Refresh();
      return true;
    case wmChooseShellPlugin:
      SetShellPanel(true);
      ShowPage(fpPlugin);
      return true;
    case wmBridgedLoaded:
      FWrapper->FinishLoad();
      return true;
    case wmEditorChanged:
      EditorChanged(W != 0);
      return true;
    case wmIOChanged:
      FWrapper->PrepareBuffersIfNeeded();
      Refresh();
      return true;
    case wmPendingParams:
      FWrapper->ForwardPendingParams();
      return true;
    case wmMessageLines: {
      std::vector<String> Lines;
      {
        std::lock_guard<std::mutex> G(FQueueLock);
        Lines.swap(FQueuedLines);
      }
      AddMessageLines(Lines);
      return true;
    }
    default:
      return false;
  }
}

void TSynthEditorForm::Post(UINT Msg, WPARAM W, LPARAM L) {
  // Never GetHandle here: from another thread it would make the window there.
  if (HandleAllocated()) PostMessageW(GetHandle(), Msg, W, L);
}

// ---------------------------------------------------------------------------
// Embedding

void TSynthEditorForm::Embed(HWND Parent) {
  if (!Parent || !IsWindow(Parent)) return;
  SetParentWindow(Parent);
  FEmbedded = true;
  SetBounds(0, 0, GetWidth(), GetHeight());
  Show();
  if (FPage == fpPlugin) OpenPluginEditor();
  UpdatePluginPage();
}

void TSynthEditorForm::Detach() {
  if (!FEmbedded) return;
  ClosePluginEditor();
  Hide();
  FEmbedded = false;
  SetParentWindow(FParking);
  UpdatePluginPage();
}

void TSynthEditorForm::Repark() {
  if (FEmbedded || HandleAllocated()) return;
  SetParentWindow(FParking);
  HandleNeeded();
}

void TSynthEditorForm::DragMove(TControl* Source, TShiftState Shift, int X, int Y) {
  if (!FEmbedded) TQVBaseVectorForm::DragMove(Source, Shift, X, Y);
}

int TSynthEditorForm::HitTestBorder(int X, int Y) {
  return FEmbedded ? VFEdgeNone : TQVBaseVectorForm::HitTestBorder(X, Y);
}

HWND TSynthEditorForm::GetPluginArea() { return FPluginArea->GetHandle(); }

// ---------------------------------------------------------------------------
// The plugin page

void TSynthEditorForm::OpenPluginEditor() {
  TBaseAudioPlugin* Plugin = FWrapper->HostedPlugin();
  ForgetGoneEditor();
  if (FEditor) {
    // Back on the plugin page: the form takes the editor's size again.
    FitToPluginArea(FEditor->GetWidth(), FEditor->GetHeight());
    UpdatePluginPage();
    return;
  }
  if (!FEmbedded || !Plugin || Plugin->GetEditorCount() == 0) {
    UpdatePluginPage();
    return;
  }
  TBaseAudioPluginEditor* Editor = Plugin->GetEditors(0);
  const HWND Area = GetPluginArea();
  // A VST 2 editor's window goes into a panel of its own, which is taken away
  // with it when the plugin fails.
  if (auto* Vst = dynamic_cast<TVSTPluginEditor*>(Editor)) Vst->CreatePanel(Area);
  if (Editor->Open(Area, 0, 0)) {
    FEditor = Editor;
    FEditorPlugin = Plugin;
    FEditor->Show(true);
    FitToPluginArea(FEditor->GetWidth(), FEditor->GetHeight());
  }
  UpdatePluginPage();
}

void TSynthEditorForm::ForgetGoneEditor() {
  // The editor of a plugin that is no longer hosted went with it (the wrapper
  // closes it before a plugin goes): nothing of it may be called.
  if (FEditor && FEditorPlugin != FWrapper->HostedPlugin()) {
    FEditor = nullptr;
    FEditorPlugin = nullptr;
  }
}

void TSynthEditorForm::ClosePluginEditor() {
  TBaseAudioPluginEditor* Editor = std::exchange(FEditor, nullptr);
  FEditorPlugin = nullptr;
  if (Editor) Editor->CloseEditor();
  UpdatePluginPage();
}

void TSynthEditorForm::EditorChanged(bool Resized) {
  if (!OnMainThread()) {
    Post(wmEditorChanged, Resized ? 1 : 0);
    return;
  }
  if (!FEditor) return;
  if (!FEditor->GetOpen()) {
    // The editor went (its plugin failed): the page shows the plugin's name.
    FEditor = nullptr;
    FEditorPlugin = nullptr;
    UpdatePluginPage();
    return;
  }
  FitToPluginArea(FEditor->GetWidth(), FEditor->GetHeight());
}

void TSynthEditorForm::IdleEditors() {
  TBaseAudioPlugin* Plugin = FWrapper->HostedPlugin();
  if (!Plugin) return;
  for (int I = 0; I < Plugin->GetEditorCount(); ++I)
    if (TBaseAudioPluginEditor* E = Plugin->GetEditors(I); E->GetOpen()) E->EditorIdle();
  // An editor whose plugin failed during its idle call is gone.
  if (FEditor && !FEditor->GetOpen()) EditorChanged(false);
}

void TSynthEditorForm::FitToPluginArea(int32_t Width, int32_t Height) {
  TWinControl* Area = FPluginArea;
  // Another page keeps its own size; the plugin page takes the editor's on return.
  if (FFitting || FPage != fpPlugin || Width <= 0 || Height <= 0) return;
  FFitting = true;
  Area->SetVisible(true);
  // What the caption strip and the border take around the area.
  const int ExtraW = GetWidth() - Area->GetWidth(), ExtraH = GetHeight() - Area->GetHeight();
  const int W = std::max(std::min(Width, MaxEditorSide) + ExtraW, MinFormWidth);
  const int H = std::min(Height, MaxEditorSide) + ExtraH;
  SetBounds(GetLeft(), GetTop(), W, H);
  FFitting = false;
}

String TSynthEditorForm::GetPluginPageText() const {
  TBaseAudioPlugin* Plugin = FWrapper->HostedPlugin();
  if (!Plugin) return String();
  const String Name = TWrapperOptionsInterface::PluginName(*Plugin);
  return Name.empty() ? FWrapper->Caption() : Name;
}

void TSynthEditorForm::UpdatePluginPage() {
  const bool Shown = FPage == fpPlugin;
  const bool WithEditor = Shown && FEditor;
  FPluginArea->SetVisible(WithEditor);
  FPluginName->SetCaption(FShellPanel ? String(L"This library holds several plugins.") : GetPluginPageText());
  FPluginName->SetVisible(Shown && !WithEditor);
  FShellButton->SetVisible(Shown && !WithEditor && FShellPanel);
}

void TSynthEditorForm::SetShellPanel(bool On) {
  FShellPanel = On;
  UpdatePluginPage();
}

bool TSynthEditorForm::ChooseShellPlugin() {
  TBaseAudioPlugin* Plugin = FWrapper->HostedPlugin();
  if (!Plugin || !FShellPanel) return false;
  const std::vector<TShellPluginInfo>& Shell = Plugin->GetShellPlugins().Items;
  TMenuItemList Items;
  for (const TShellPluginInfo& P : Shell) Items.push_back({P.Name, 0});
  // Below the button, in the plugin page's coordinates.
  const TPoint At = FShellButton->ClientToScreen({0, FShellButton->GetHeight()});
  const int32_t Chosen = TrackMenu(Items, At.X, At.Y);
  if (Chosen < 0) return false;
  SetShellPanel(false);
  FWrapper->LoadShellPlugin(Chosen);
  return true;
}

// ---------------------------------------------------------------------------
// Menus

int32_t TSynthEditorForm::ShowPopupMenu(const TMenuItemList& Items, int32_t X, int32_t Y) {
  HWND Origin = FEditor ? FEditor->GetWindowHandle() : nullptr;
  if (!Origin) Origin = GetPluginArea();
  POINT P{X, Y};
  ::ClientToScreen(Origin, &P);
  return TrackMenu(Items, P.x, P.y);
}

int32_t TSynthEditorForm::TrackMenu(const TMenuItemList& Items, int32_t ScreenX, int32_t ScreenY) {
  return RunEntryMenu(FPopupMenu, Items, ScreenX, ScreenY);
}

// ---------------------------------------------------------------------------
// Pages

void TSynthEditorForm::PageButtonClick(TObject* Sender) {
  ShowPage(int32_t(static_cast<TControl*>(Sender)->GetTag()));
}

void TSynthEditorForm::ShowPage(int32_t Page) {
  if (Page < 0 || Page >= fpPageCount) return;
  if (FFixedMode && (Page == fpSettings || Page == fpPluginSettings)) return;
  FPage = Page;
  // The boxes show the options of the plugin of now, as they are now.
  if (FPage == fpSettings || FPage == fpPluginSettings) BuildOptionBoxes();
  for (const auto& [Option, Box] : FOptionBoxes) Box->SetVisible(OnPage(Option, FPage));
  for (TQuickLabel* L : FMessageLabels) L->SetVisible(FPage == fpMessages);
  for (int32_t P = 0; P < fpPageCount; ++P) FPageButtons[P]->SetDownImmediate(P == FPage);
  if (FPage == fpPlugin)
    OpenPluginEditor();
  else if (GetClientWidth() < FormWidth || GetClientHeight() < FormHeight)
    // The settings and the messages need the form's own size at least.
    SetBounds(GetLeft(), GetTop(), std::max(GetWidth(), GetWidth() - GetClientWidth() + FormWidth),
              std::max(GetHeight(), GetHeight() - GetClientHeight() + FormHeight));
  UpdatePluginPage();
  Refresh();
}

void TSynthEditorForm::SetFixedMode(bool Value) {
  FFixedMode = Value;
  FPageButtons[fpSettings]->SetVisible(!Value);
  FPageButtons[fpPluginSettings]->SetVisible(!Value);
  if (Value && (FPage == fpSettings || FPage == fpPluginSettings)) ShowPage(fpPlugin);
}

void TSynthEditorForm::Rebuild() {
  ForgetGoneEditor();
  BuildOptionBoxes();
  ShowPage(FPage);
}

void TSynthEditorForm::BuildOptionBoxes() {
  for (auto& Entry : FOptionBoxes) delete Entry.second;
  FOptionBoxes.clear();
  BuildOptionPage(fpSettings);
  BuildOptionPage(fpPluginSettings);
}

void TSynthEditorForm::BuildOptionPage(int32_t Page) {
  TWrapperOptionsInterface* Options = FWrapper->Options();
  TBaseAudioPlugin* Plugin = FWrapper->HostedPlugin();
  if (!Options || !Plugin) return;
  int Row = 0;
  for (int32_t I = 0; I < WrapperOptionCount; ++I) {
    if (!OnPage(I, Page) || !TWrapperOptionsInterface::Applies(I, *Plugin)) continue;
    const AnsiString Name(WrapperOptionTable[size_t(I)].Name);
    auto* Box = new TVectorCheckBox(this);
    Box->SetParent(this);
    // Two columns below the caption strip.
    Box->SetBounds(12 + (Row % 2) * 230, NewCaption->GetHeight() + 12 + (Row / 2) * OptionHeight, 224, OptionHeight - 2);
    Box->SetCheckSize(14);
    Box->SetCaption(AnsiToString(Name));
    UseFormFont(Box->GetQuickFont());
    Box->SetDownImmediate(Options->GetBoolOption(Plugin, Name));
    Box->SetVisible(FPage == Page);
    Box->OnClick = [this, Name](TObject* Sender) {
      if (TWrapperOptionsInterface* O = FWrapper->Options())
        O->SetBoolOption(Name, static_cast<TVectorCheckBox*>(Sender)->GetChecked());
    };
    Box->Loaded();
    FOptionBoxes.push_back({I, Box});
    ++Row;
  }
}

TVectorCheckBox* TSynthEditorForm::GetOptionBox(int32_t OptionIndex) const {
  for (const auto& [Option, Box] : FOptionBoxes)
    if (Option == OptionIndex) return Box;
  return nullptr;
}

// ---------------------------------------------------------------------------
// Message lines

void TSynthEditorForm::ShowMessagePage(const std::vector<String>& Lines) {
  FLines.clear();
  AddMessageLines(Lines);
  ShowPage(fpMessages);
}

void TSynthEditorForm::AddMessageLine(const String& Line) { AddMessageLines({Line}); }

void TSynthEditorForm::AddMessageLines(const std::vector<String>& Lines) {
  // Only the newest lines are kept; the labels are set once for the lot.
  const size_t Skip = Lines.size() > MaxMessageLines ? Lines.size() - MaxMessageLines : 0;
  FLines.insert(FLines.end(), Lines.begin() + std::ptrdiff_t(Skip), Lines.end());
  if (FLines.size() > MaxMessageLines) FLines.erase(FLines.begin(), FLines.end() - MaxMessageLines);
  ShowMessageLabels();
}

void TSynthEditorForm::ClearMessageLines() {
  FLines.clear();
  ShowMessageLabels();
}

void TSynthEditorForm::ShowMessageLabels() {
  const std::vector<String> Shown = NewestLines(FLines, int(FMessageLabels.size()));
  for (size_t I = 0; I < FMessageLabels.size(); ++I) FMessageLabels[I]->SetCaption(Shown[I]);
}

String TSynthEditorForm::GetMessageLabelText(int Index) const {
  return Index >= 0 && size_t(Index) < FMessageLabels.size() ? FMessageLabels[size_t(Index)]->GetCaption() : String();
}

void TSynthEditorForm::QueueMessageLine(const String& Line) {
  {
    std::lock_guard<std::mutex> G(FQueueLock);
    FQueuedLines.push_back(Line);
    // A thread that writes faster than the main thread reads loses the oldest.
    if (FQueuedLines.size() > MaxMessageLines)
      FQueuedLines.erase(FQueuedLines.begin(), FQueuedLines.end() - MaxMessageLines);
  }
  Post(wmMessageLines);
}

void TSynthEditorForm::SetCaption(const String& Caption) {
  FCaption = Caption;
  TQVBaseVectorForm::SetText(Caption.empty() ? String(L"Vexo Wrapper") : Caption);
  UpdatePluginPage();
}

void TSynthEditorForm::Refresh() {
  // Any thread may ask: the window is only invalidated.
  if (HandleAllocated()) InvalidateRect(GetHandle(), nullptr, FALSE);
}
