// The wrapper's editor form as the workstation shows it: the wrapper is built into
// this program and created by the workstation stand-in on its GUI thread (as the
// workstation creates it on its own), dispatcher id 0 embeds the form in the
// stand-in's frame, and the frame follows the form's size. The cases look at the
// form's controls on the GUI thread and at the windows the plugins made.
#include <windows.h>

#include <gtest/gtest.h>

#include <chrono>
#include <ostream>
#include <cstring>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "DShowPlug.h"
#include "EditorTestSupport.h"
#include "QuickBtn.h"
#include "QuickFont.h"
#include "QuickPopup.h"
#include "SynthEditorForm.h"
#include "Threads.h"
#include "VST3Plug.h"
#include "VSTPlug.h"
#include "VexoWrapper.h"
#include "VxtDShowIds.h"
#include "Vxt3Plug.h"
#include "VxtPlug.h"
#include "WorkstationHost.h"
#include "WrapperTestSupport.h"

extern "C" TVexoPlug* VXCALL CreatePlugInstance(TVexoPlugHost* Host, intptr_t Tag);

// Sizes compare by their sides (for the expectations' printouts, too).
inline bool operator==(SIZE A, SIZE B) { return A.cx == B.cx && A.cy == B.cy; }
inline std::ostream& operator<<(std::ostream& O, SIZE S) { return O << S.cx << "x" << S.cy; }

namespace {

using namespace wxtest;

std::string VstPlugin(const char* File) { return std::string(VXT_VST2_DIR) + "/" + File; }
std::string Vst3Plugin(const char* File) { return std::string(VXT_VST3_DIR) + "/" + File; }

// Waits (at most Ms) until Done answers true; Done runs on the calling thread.
bool WaitFor(const std::function<bool()>& Done, int Ms = 5000) {
  const auto End = std::chrono::steady_clock::now() + std::chrono::milliseconds(Ms);
  while (!Done()) {
    if (std::chrono::steady_clock::now() > End) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return true;
}

SIZE WindowSize(HWND W) {
  RECT R{};
  GetWindowRect(W, &R);
  return {R.right - R.left, R.bottom - R.top};
}

// One stand-in (and its shown frame) for all cases: showing a top-level window
// costs seconds on a display without a window manager.
TWorkstationHost* Ws = nullptr;

class TEditorEnvironment : public ::testing::Environment {
public:
  void SetUp() override {
    Ws = new TWorkstationHost(false, true);
    Ws->RunOnGui([] {
      // The workstation's GUI thread is the wrapper's main thread.
      StartThreadSync();
      FoundationStart(WrapperStartSteps);
      // The presets' faces are not on the machine: the machine's DejaVu stands in
      // for the form's texts.
      AddFontFolder("Z:\\usr\\share\\fonts\\truetype\\dejavu");
      for (const char* Name : {"P_Normal", "P_LargeTitleBar", "P_TitleBar"})
        if (const int I = FindPreset(Name); I >= 0) PresetAt(I)->SetFontFile("DejaVuSans");
      TQuickMenuProp* Look = QuickPopup::DefaultProps();
      for (TQuickFont* F : {Look->ItemFont, Look->DefaultFont, Look->TitleFont, Look->ShortCutFont})
        F->SetFontFile("DejaVuSans");
    });
  }
  void TearDown() override {
    Ws->RunOnGui([] { FoundationStop(); });
    delete Ws;
  }
};
const auto* const Env = ::testing::AddGlobalTestEnvironment(new TEditorEnvironment());

class WrapperEditor : public ::testing::Test {
protected:
  void SetUp() override {
    DeleteWrapperOptions();
    ASSERT_TRUE(Ws->CreatePlugin(&CreatePlugInstance));
    W = dynamic_cast<TVexoWrapper*>(Ws->Plug());
    ASSERT_NE(W, nullptr);
    ASSERT_NE(W->EditorForm(), nullptr);
    Ws->Dispatch(4, 0, 48000);
    Ws->Dispatch(3, 0, 256);
  }
  void TearDown() override {
    Ws->Dispatch(0, 0, 0);
    Ws->DestroyPlugin();
    DeleteWrapperOptions();
  }
  TSynthEditorForm* Form() const { return W->EditorForm(); }
  void Gui(const std::function<void()>& Body) { Ws->RunOnGui(Body); }
  void Show() { Ws->Dispatch(0, 0, reinterpret_cast<intptr_t>(Ws->MainWindow())); }
  // The frame has taken the form's size.
  bool FrameFitsForm() {
    return WaitFor([&] {
      const SIZE F = Ws->FrameClientSize();
      return F == WindowSize(W->EditorHandle);
    });
  }
  // Lets the GUI thread's queue run dry (posted messages handled).
  void Drain() {
    Gui([] {
      MSG M;
      while (PeekMessageW(&M, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&M);
        DispatchMessageW(&M);
      }
    });
  }
  // GUI thread: the test commands of the open VST 3 editor's view (one reference,
  // the caller's); nil when the page shows no VST 3 editor.
  IVxt3View* ViewProbe() {
    auto* Editor = dynamic_cast<TVST3Editor*>(Form()->GetOpenEditor());
    void* Obj = nullptr;
    if (!Editor || Editor->GetView()->queryInterface(IVxt3View::iid.Bytes, &Obj) != vst3::kResultOk) return nullptr;
    return static_cast<IVxt3View*>(Obj);
  }
  void Shot(const wchar_t* Name) {
    EXPECT_TRUE(FrameFitsForm());
    Gui([&] { Paint(Ws->MainWindow()); });
    SaveShot(Ws->MainWindow(), Name);
  }

  TVexoWrapper* W = nullptr;
};

TEST_F(WrapperEditor, ShowsTheHostedPluginsOwnEditor) {
  struct {
    const char* What;
    int32_t Kind;
    const char* Name;
    std::string File;
    const GUID* ClassId;
    const wchar_t* Picture;
  } Cases[] = {
      {"VST 2 synth", 4, "Vxt Synth", VstPlugin("vxt_synth.dll"), nullptr, L"wrapper-editor-vst2.png"},
      {"VST 3 gain", 7, "Vxt3 Gain", Vst3Plugin("vxt3_gain.vst3"), nullptr, L"wrapper-editor-vst3.png"},
      {"DirectX gain", 1, "Vxt DirectX Gain", "", &CLSID_VxtGain, L"wrapper-editor-dx.png"},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.What);
    ASSERT_EQ(Ws->LoadHosted(C.Kind, C.Name, C.File, C.ClassId), 1);
    Show();
    const HWND FormWindow = W->EditorHandle;
    ASSERT_NE(FormWindow, nullptr);
    EXPECT_TRUE(IsChild(Ws->MainWindow(), FormWindow));
    TBaseAudioPluginEditor* E = nullptr;
    HWND EditorWindow = nullptr;
    SIZE Area{};
    Gui([&] {
      E = Form()->GetOpenEditor();
      if (E) EditorWindow = E->GetWindowHandle();
      Area = WindowSize(Form()->GetPluginArea());
    });
    ASSERT_NE(E, nullptr);
    EXPECT_EQ(Form()->GetPage(), fpPlugin);
    EXPECT_EQ(E, W->HostedPlugin()->GetEditors(0));
    // The editor's window sits in the form at the plugin's size, and the form's
    // plugin area is that size (or wider, for the caption's page buttons).
    ASSERT_NE(EditorWindow, nullptr);
    EXPECT_TRUE(IsChild(FormWindow, EditorWindow));
    EXPECT_TRUE(IsWindowVisible(EditorWindow));
    EXPECT_GT(E->GetWidth(), 0);
    EXPECT_EQ(WindowSize(EditorWindow), (SIZE{E->GetWidth(), E->GetHeight()}));
    EXPECT_EQ(Area.cy, E->GetHeight());
    EXPECT_GE(Area.cx, E->GetWidth());
    EXPECT_TRUE(FrameFitsForm());
    Shot(C.Picture);
    // Hidden: the form leaves the frame and the plugin's editor closes.
    Ws->Dispatch(0, 0, 0);
    EXPECT_EQ(W->EditorHandle, nullptr);
    EXPECT_FALSE(IsChild(Ws->MainWindow(), FormWindow));
    EXPECT_EQ(Form()->GetOpenEditor(), nullptr);
    EXPECT_FALSE(E->GetOpen());
    EXPECT_FALSE(IsWindow(EditorWindow));
  }
}

TEST_F(WrapperEditor, TheFormAndTheFrameFollowTheEditorsSize) {
  // The VST 2 variant asks for 100 pixels more across and 50 down in its first
  // editor idle call after it opened; the workstation's idle tick gives that call.
  ASSERT_EQ(Ws->LoadHosted(0, "Vxt Gain", VstPlugin("vxt_gain_editor_resize.dll")), 1);
  auto* Vst = dynamic_cast<TVSTPlugin*>(W->HostedPlugin());
  ASSERT_NE(Vst, nullptr);
  int32_t Width = 0, Height = 0;
  Gui([&] { Vst->ReadEditorRect(Width, Height); });
  ASSERT_GT(Width, 0);
  AEffect* Effect = Vst->GetEffect();
  auto Query = [&](VstIntPtr What) { return Effect->dispatcher(Effect, effVendorSpecific, VxtQueryIndex, What, nullptr, 0); };
  Show();
  const VstIntPtr Idles = Query(vqEditorIdles);
  TBaseAudioPluginEditor* E = nullptr;
  SIZE Size{}, Area{};
  Gui([&] {
    W->IdleTick();
    E = Form()->GetOpenEditor();
    if (!E) return;
    Size = {E->GetWidth(), E->GetHeight()};
    Area = WindowSize(Form()->GetPluginArea());
  });
  ASSERT_NE(E, nullptr);
  EXPECT_GT(Query(vqEditorIdles), Idles);
  EXPECT_EQ(Size, (SIZE{Width + 100, Height + 50}));
  EXPECT_EQ(WindowSize(E->GetWindowHandle()), Size);
  EXPECT_EQ(Area.cy, Height + 50);
  EXPECT_TRUE(FrameFitsForm());

  // A VST 3 view's request through its frame, the same way.
  ASSERT_EQ(Ws->LoadHosted(7, "Vxt3 Gain", Vst3Plugin("vxt3_gain.vst3")), 1);
  vst3::tresult Asked = -1;
  Gui([&] {
    IVxt3View* Probe = ViewProbe();
    ASSERT_NE(Probe, nullptr);
    Asked = Probe->requestResize(520, 300, false);
    Probe->release();
    // The plugin tells the change in its idle call.
    W->IdleTick();
  });
  EXPECT_EQ(Asked, vst3::kResultOk);
  Gui([&] { Area = WindowSize(Form()->GetPluginArea()); });
  EXPECT_EQ(Area, (SIZE{520, 300}));
  EXPECT_TRUE(FrameFitsForm());
}

TEST_F(WrapperEditor, AFrameDestroyedWithTheFormInsideClosesTheEditorFirst) {
  ASSERT_EQ(Ws->LoadHosted(0, "Vxt Gain", VstPlugin("vxt_gain.dll")), 1);
  auto* Vst = dynamic_cast<TVSTPlugin*>(W->HostedPlugin());
  ASSERT_NE(Vst, nullptr);
  AEffect* Effect = Vst->GetEffect();
  auto Query = [&](VstIntPtr What) { return Effect->dispatcher(Effect, effVendorSpecific, VxtQueryIndex, What, nullptr, 0); };
  HWND Frame = nullptr;
  Gui([&] { Frame = NewEditorParent(); });
  Ws->Dispatch(0, 0, reinterpret_cast<intptr_t>(Frame));
  ASSERT_EQ(Query(vqEditorOpens), 1);
  const HWND PluginWindow = reinterpret_cast<HWND>(Query(vqEditorWindow));
  ASSERT_TRUE(IsWindow(PluginWindow));
  // The plugin's effEditClose comes while its window still exists.
  Gui([&] { DestroyWindow(Frame); });
  EXPECT_EQ(Query(vqEditorCloses), 1);
  EXPECT_EQ(Query(vqEditorWindow), 0);
  EXPECT_EQ(Form()->GetOpenEditor(), nullptr);
  // The form's window is made again for what other threads post to it.
  Drain();
  std::thread([&] { Form()->QueueMessageLine(L"Still heard"); }).join();
  Drain();
  EXPECT_EQ(Form()->GetMessageLines().back(), L"Still heard");
  // Shown again in another window, the form comes back with the editor.
  Show();
  EXPECT_TRUE(IsChild(Ws->MainWindow(), W->EditorHandle));
  EXPECT_EQ(Query(vqEditorOpens), 2);
  EXPECT_NE(Form()->GetOpenEditor(), nullptr);
  EXPECT_TRUE(FrameFitsForm());
}

TEST_F(WrapperEditor, APluginWithoutAnEditorShowsItsName) {
  ASSERT_EQ(Ws->LoadHosted(0, "Vxt Gain", VstPlugin("vxt_gain_editor_none.dll")), 1);
  Show();
  Gui([&] {
    EXPECT_EQ(Form()->GetOpenEditor(), nullptr);
    EXPECT_EQ(Form()->GetPage(), fpPlugin);
    EXPECT_FALSE(Form()->GetPluginPageText().empty());
    EXPECT_EQ(Form()->GetPluginPageText(), W->HostedPlugin()->GetDisplayName());
  });
}

TEST_F(WrapperEditor, TheSettingsPagesShowTheBooleanOptionsAsCheckBoxes) {
  ASSERT_EQ(Ws->LoadHosted(0, "Vxt Gain", VstPlugin("vxt_gain.dll")), 1);
  Show();
  // Dispatcher id 29: page 1 for value 0, page 2 otherwise.
  Ws->Dispatch(29, 0, 0);
  Gui([&] {
    EXPECT_EQ(Form()->GetPage(), fpSettings);
    // The wrapper's own values on page 1, the plugin's options on page 2; no
    // integer option is a check box.
    TVectorCheckBox* NoteOff = Form()->GetOptionBox(woSendNoteOffVelocity);
    TVectorCheckBox* ParamChanges = Form()->GetOptionBox(woAllowParamChanges);
    ASSERT_NE(NoteOff, nullptr);
    ASSERT_NE(ParamChanges, nullptr);
    EXPECT_EQ(Form()->GetOptionBox(woPitchBendRange), nullptr);
    EXPECT_TRUE(NoteOff->GetVisible());
    EXPECT_FALSE(ParamChanges->GetVisible());
    EXPECT_TRUE(NoteOff->GetChecked());  // on by default
    // A click changes the option.
    const LPARAM At = MAKELPARAM(NoteOff->GetLeft() + 8, NoteOff->GetTop() + NoteOff->GetHeight() / 2);
    SendMessageW(Form()->GetHandle(), WM_LBUTTONDOWN, MK_LBUTTON, At);
    SendMessageW(Form()->GetHandle(), WM_LBUTTONUP, 0, At);
    EXPECT_FALSE(NoteOff->GetChecked());
    EXPECT_FALSE(W->GetOptions()->Values().Bool[woSendNoteOffVelocity]);
    // The VST 2 options are on the pages of a VST 2 plugin.
    EXPECT_NE(Form()->GetOptionBox(woInvalidateEditor), nullptr);
  });
  Shot(L"wrapper-options.png");
  Ws->Dispatch(29, 0, 1);
  Gui([&] {
    EXPECT_EQ(Form()->GetPage(), fpPluginSettings);
    TVectorCheckBox* ParamChanges = Form()->GetOptionBox(woAllowParamChanges);
    ASSERT_NE(ParamChanges, nullptr);
    EXPECT_TRUE(ParamChanges->GetVisible());
    EXPECT_FALSE(Form()->GetOptionBox(woSendNoteOffVelocity)->GetVisible());
    // The plugin page's button brings the editor back.
    Form()->GetPageButton(fpPlugin)->Click();
    EXPECT_EQ(Form()->GetPage(), fpPlugin);
    EXPECT_NE(Form()->GetOpenEditor(), nullptr);
    // A fixed form shows no settings pages.
    Form()->SetFixedMode(true);
    EXPECT_FALSE(Form()->GetPageButton(fpSettings)->GetVisible());
  });
  Ws->Dispatch(29, 0, 0);
  EXPECT_EQ(Form()->GetPage(), fpPlugin);

  // A VST 3 plugin's pages have none of the VST 2 options.
  ASSERT_EQ(Ws->LoadHosted(7, "Vxt3 Gain", Vst3Plugin("vxt3_gain.vst3")), 1);
  Gui([&] {
    for (int32_t O : {woProcessInactiveOutputs, woCheckProgramOnDisplayChange, woInvalidateEditor, woNoKeyboardFocus})
      EXPECT_EQ(Form()->GetOptionBox(O), nullptr) << O;
    EXPECT_NE(Form()->GetOptionBox(woSendNoteOffVelocity), nullptr);
  });
}

TEST_F(WrapperEditor, TheMessageLabelsShowTheNewestLines) {
  Show();
  Gui([&] {
    Form()->ShowMessagePage({L"This plugin wasn't found:", L"Lost Plug"});
    EXPECT_EQ(Form()->GetPage(), fpMessages);
    EXPECT_EQ(Form()->GetMessageLabelText(0), L"This plugin wasn't found:");
    EXPECT_EQ(Form()->GetMessageLabelText(1), L"Lost Plug");
    EXPECT_EQ(Form()->GetMessageLabelText(2), L"");
    // Past the labels' count the newest lines are shown, the newest last.
    for (int I = 0; I < MessageLabelCount; ++I) Form()->AddMessageLine(L"Line " + IntToStr(I));
    EXPECT_EQ(Form()->GetMessageLabelText(MessageLabelCount - 1), L"Line " + IntToStr(MessageLabelCount - 1));
    EXPECT_EQ(Form()->GetMessageLabelText(0), L"Line 0");
    EXPECT_EQ(Form()->GetMessageLines().size(), size_t(MessageLabelCount + 2));
  });
  Shot(L"wrapper-messages.png");
  Gui([&] {
    // The list keeps the last 1,000 lines.
    for (int I = 0; I < 1005; ++I) Form()->AddMessageLine(L"More " + IntToStr(I));
    ASSERT_EQ(Form()->GetMessageLines().size(), MaxMessageLines);
    EXPECT_EQ(Form()->GetMessageLines().front(), L"More 5");
    EXPECT_EQ(Form()->GetMessageLabelText(MessageLabelCount - 1), L"More 1004");
  });
  // A line from another thread reaches the labels through the form's queue.
  std::thread([&] { Form()->QueueMessageLine(L"From the audio thread"); }).join();
  Drain();
  EXPECT_EQ(Form()->GetMessageLabelText(MessageLabelCount - 1), L"From the audio thread");
}

// Posts the keys to the popup menu's first window as it opens.
void ChooseByKeys(TQuickPopupMenu* Menu, std::vector<WPARAM> Keys) {
  Menu->OnOpenWindow = [Keys](TObject*, TQuickPopupMenuWindow* Window) {
    for (WPARAM K : Keys) PostMessageW(Window->GetHandle(), WM_KEYDOWN, K, 0);
  };
}

// Chooses the item of that caption with the keys, as the menu opens: one step down
// per item that can be chosen, up to it.
void ChooseByCaption(TQuickPopupMenu* Menu, const String& Caption) {
  Menu->OnOpenWindow = [Caption](TObject*, TQuickPopupMenuWindow* Window) {
    const TMenuItem* Root = Window->GetMenu()->GetItems();
    for (int I = 0; I < Root->GetCount(); ++I) {
      const TMenuItem* Item = Root->GetItems(I);
      if (Item->IsLine() || !Item->GetEnabled()) continue;
      PostMessageW(Window->GetHandle(), WM_KEYDOWN, VK_DOWN, 0);
      if (Item->GetCaption() == Caption) break;
    }
    PostMessageW(Window->GetHandle(), WM_KEYDOWN, VK_RETURN, 0);
  };
}

TEST_F(WrapperEditor, AShellSubPluginIsChosenFromThePanel) {
  ASSERT_EQ(Ws->LoadHosted(0, "Vxt Shell", VstPlugin("vxt_shell.dll")), 1);
  Show();
  Drain();  // message 1039 switches the shell panel on
  bool Chosen = false;
  Gui([&] {
    ASSERT_TRUE(Form()->GetShellPanel());
    ASSERT_EQ(W->HostedPlugin()->GetShellPlugins().Items.size(), 2u);
    // The second sub-plugin.
    ChooseByKeys(Form()->GetPopupMenu(), {VK_DOWN, VK_DOWN, VK_RETURN});
    Chosen = Form()->ChooseShellPlugin();
    Form()->GetPopupMenu()->OnOpenWindow = nullptr;
  });
  ASSERT_TRUE(Chosen);
  auto* Vst = dynamic_cast<TVSTPlugin*>(W->HostedPlugin());
  ASSERT_NE(Vst, nullptr);
  EXPECT_EQ(Vst->GetUniqueId(), VxtShellSynthId);
  Gui([&] {
    EXPECT_FALSE(Form()->GetShellPanel());
    EXPECT_NE(Form()->GetOpenEditor(), nullptr);
  });
  // A menu closed without a choice loads nothing.
  ASSERT_EQ(Ws->LoadHosted(0, "Vxt Shell", VstPlugin("vxt_shell.dll")), 1);
  Drain();
  Gui([&] {
    ChooseByKeys(Form()->GetPopupMenu(), {VK_ESCAPE});
    Chosen = Form()->ChooseShellPlugin();
    Form()->GetPopupMenu()->OnOpenWindow = nullptr;
  });
  EXPECT_FALSE(Chosen);
  EXPECT_TRUE(dynamic_cast<TVSTPlugin*>(W->HostedPlugin())->GetIsShell());
}

TEST_F(WrapperEditor, APluginsContextMenuChoiceReachesThePlugin) {
  ASSERT_EQ(Ws->LoadHosted(7, "Vxt3 Gain", Vst3Plugin("vxt3_gain.vst3")), 1);
  Show();
  TVxt3ViewRecord Record{};
  Gui([&] {
    IVxt3View* Probe = ViewProbe();
    ASSERT_NE(Probe, nullptr);
    // The plugin's two items follow the workstation's entries for the parameter:
    // its first item, tag 101.
    ChooseByCaption(Form()->GetPopupMenu(), L"Plugin item");
    EXPECT_EQ(Probe->showContextMenu(0, 2, 10, 10), vst3::kResultOk);
    // Closed without a choice: the plugin hears nothing.
    ChooseByKeys(Form()->GetPopupMenu(), {VK_ESCAPE});
    EXPECT_EQ(Probe->showContextMenu(0, 2, 10, 10), vst3::kResultOk);
    Form()->GetPopupMenu()->OnOpenWindow = nullptr;
    Probe->getRecord(&Record);
    Probe->release();
  });
  EXPECT_EQ(Record.MenuChoices, 1);
  EXPECT_EQ(Record.LastTag, 101);
}

}  // namespace
