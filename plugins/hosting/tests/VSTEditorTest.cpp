// The VST 2 editor against our own test plugins (standins/plugins/vst2): the plugin's
// window in the panel or straight in the caller's window, at the plugin's size, and
// the plugin's requests for another size.
#include "VSTPlug.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>

#include "EditorTestSupport.h"
#include "Vst2TestSupport.h"

namespace {

constexpr VstInt32 QueryIndex = VstFourCC('V', 'x', 'T', 'q');
// The test plugins' editor queries (VxtPlug.h).
enum : VstIntPtr {
  vqIdleCalls = 10,
  vqEditorWindow = 12,
  vqEditorIdles = 13,
  vqViewX = 14,
  vqViewY = 15,
  vqEditorCloses = 18,
};

class VSTEditor : public TEditorParentTest {
 protected:
  void TearDown() override {
    Plugin.reset();
    TEditorParentTest::TearDown();
  }
  TVSTPluginEditor* Load(const String& Name) {
    TPluginInfoRecord Info{};
    const AnsiString File = StringToAnsi(PluginPath(Name));
    std::memcpy(Info.FileName, File.c_str(), std::min(File.size(), sizeof Info.FileName - 1));
    Plugin = std::make_unique<TVSTPlugin>(&Host, &Info, TAudioPluginSettings{48000, 256, 120.0, {16, 4, 96}}, 0);
    EXPECT_TRUE(Plugin->GetOpened());
    return Plugin->GetEditorCount() ? dynamic_cast<TVSTPluginEditor*>(Plugin->GetEditors(0)) : nullptr;
  }
  VstIntPtr Query(VstIntPtr What) { return Plugin->EditorDispatch(effVendorSpecific, QueryIndex, What); }
  HWND PluginWindow() { return reinterpret_cast<HWND>(Query(vqEditorWindow)); }

  std::unique_ptr<TVSTPlugin> Plugin;
};

// The plugin's window is parented by the panel (or the caller's window) and sized by
// the plugin's ERect; without a panel the position goes to the plugin.
TEST_F(VSTEditor, ParentedAndSizedByThePluginsRectangle) {
  struct {
    const wchar_t* Plugin;
    bool Panel;
    LONG Width, Height;
  } Cases[] = {{L"vxt_gain", true, 320, 160}, {L"vxt_synth", true, 400, 200}, {L"vxt_gain", false, 320, 160}};
  for (const auto& C : Cases) {
    SCOPED_TRACE(testing::Message() << StringToAnsi(C.Plugin) << (C.Panel ? " in its panel" : " in the parent"));
    TVSTPluginEditor* E = Load(C.Plugin);
    ASSERT_NE(E, nullptr);
    EXPECT_EQ(E->GetName(), L"Default");
    EXPECT_TRUE(E->GetHasOwnWindow());
    if (C.Panel) E->CreatePanel(Parent);
    ASSERT_TRUE(E->Open(Parent, 10, 20));
    EXPECT_TRUE(E->GetOpen());
    EXPECT_EQ(E->GetWidth(), C.Width);
    EXPECT_EQ(E->GetHeight(), C.Height);
    const HWND Own = PluginWindow();
    ASSERT_NE(Own, nullptr);
    const RECT R = WindowRectIn(Own, Parent);
    EXPECT_EQ(R.right - R.left, C.Width);
    EXPECT_EQ(R.bottom - R.top, C.Height);
    if (C.Panel) {
      const HWND Panel = E->GetWindowHandle();
      ASSERT_NE(Panel, nullptr);
      EXPECT_EQ(GetParent(Panel), Parent);
      EXPECT_EQ(GetParent(Own), Panel);
      EXPECT_TRUE(IsWindowVisible(Panel) || !IsWindowVisible(Parent));
      const RECT P = WindowRectIn(Panel, Parent);
      EXPECT_EQ(P.left, 10);
      EXPECT_EQ(P.top, 20);
      EXPECT_EQ(P.right - P.left, C.Width);
      EXPECT_EQ(P.bottom - P.top, C.Height);
      E->SetPosition(30, 40);
      EXPECT_EQ(WindowRectIn(Panel, Parent).left, 30);
      EXPECT_EQ(Query(vqViewX), 0);  // the panel moves, the plugin is not told
      ShowWindow(Parent, SW_SHOW);
      SetFocus(Own);
      E->RestoreFocus(false);
      EXPECT_EQ(GetFocus(), Own);
      E->RestoreFocus(true);  // the plugin's window had it: the editor's window takes it
      EXPECT_EQ(GetFocus(), Panel);
      Paint(Parent);
      SaveShot(Parent, C.Width == 400 ? L"vst2-editor-synth.png" : L"vst2-editor-gain.png");
      E->Show(false);
      EXPECT_FALSE(IsWindowVisible(Panel));
      E->Show(true);
      EXPECT_TRUE(IsWindowVisible(Panel));
      ShowWindow(Parent, SW_HIDE);
      // A refresh is the plugin's editor idle, while editors are refreshed (property 8).
      const VstIntPtr Idles = Query(vqEditorIdles);
      E->RefreshEditor();
      EXPECT_EQ(Query(vqEditorIdles), Idles + 1);
      Plugin->SetProperties(ppRefreshEditors, false);
      E->RefreshEditor();
      EXPECT_EQ(Query(vqEditorIdles), Idles + 1);
    } else {
      EXPECT_EQ(E->GetWindowHandle(), nullptr);
      EXPECT_EQ(GetParent(Own), Parent);
      EXPECT_EQ(Query(vqViewX), 10);
      EXPECT_EQ(Query(vqViewY), 20);
      E->SetPosition(30, 40);
      EXPECT_EQ(Query(vqViewX), 30);  // x as index
      EXPECT_EQ(Query(vqViewY), 40);  // y as value
    }
    EXPECT_FALSE(E->Open(Parent, 0, 0));  // open already
    E->CloseEditor();
    EXPECT_FALSE(E->GetOpen());
    EXPECT_EQ(E->GetPanel(), nullptr);
    EXPECT_EQ(PluginWindow(), nullptr);
  }
}

// One EditorChanged (false) per size request of the plugin, and the panel takes the
// size; the editor's own placing of the panel asks the plugin for nothing.
TEST_F(VSTEditor, SizeRequestResizesThePanelOnce) {
  TVSTPluginEditor* E = Load(L"vxt_gain_editor_resize");
  ASSERT_NE(E, nullptr);
  E->CreatePanel(Parent);
  ASSERT_TRUE(E->Open(Parent, 0, 0));
  E->SetPosition(5, 5);
  EXPECT_TRUE(Host.Changes.empty());
  const VstIntPtr Idles = Query(vqIdleCalls);
  Plugin->Idle();  // the plugin's first editor idle asks for 100 x 50 more
  EXPECT_EQ(Host.Changes, std::vector<bool>{false});
  EXPECT_EQ(E->GetWidth(), 420);
  EXPECT_EQ(E->GetHeight(), 210);
  const RECT P = WindowRectIn(E->GetWindowHandle(), Parent);
  EXPECT_EQ(P.left, 5);
  EXPECT_EQ(P.right - P.left, 420);
  EXPECT_EQ(P.bottom - P.top, 210);
  Plugin->Idle();
  EXPECT_EQ(Host.Changes.size(), 1u);
  EXPECT_EQ(Query(vqIdleCalls), Idles);  // none of that was activity from outside

  // Sized from outside, the panel gets the plugin one idle call.
  SetWindowPos(E->GetWindowHandle(), nullptr, 0, 0, 300, 100, SWP_NOMOVE | SWP_NOZORDER);
  Plugin->Idle();
  Plugin->Idle();
  EXPECT_EQ(Query(vqIdleCalls), Idles + 1);
}

// Sizes from the plugin are bounded: never negative, at most 16384.
TEST_F(VSTEditor, RequestedSizesAreBounded) {
  TVSTPluginEditor* E = Load(L"vxt_gain");
  ASSERT_NE(E, nullptr);
  E->CreatePanel(Parent);
  ASSERT_TRUE(E->Open(Parent, 0, 0));
  EXPECT_EQ(VstHostCallback(Plugin->GetEffect(), audioMasterSizeWindow, -40, 1 << 20, nullptr, 0), 1);
  EXPECT_EQ(E->GetWidth(), 0);
  EXPECT_EQ(E->GetHeight(), 16384);
  const RECT P = WindowRectIn(E->GetWindowHandle(), Parent);
  EXPECT_EQ(P.right - P.left, 0);
  EXPECT_EQ(P.bottom - P.top, 16384);
  EXPECT_EQ(Host.Changes.size(), 1u);
}

// A plugin that gives no rectangle opens nothing: its window is closed again and the
// panel taken away; closing a closed editor sends nothing; a plugin without
// effFlagsHasEditor has no editor.
TEST_F(VSTEditor, NoRectangleNoEditorAndClosingTwice) {
  TVSTPluginEditor* E = Load(L"vxt_gain_editor_norect");
  ASSERT_NE(E, nullptr);
  E->ReadSize();
  EXPECT_EQ(E->GetWidth(), 0);
  EXPECT_EQ(E->GetHeight(), 0);
  E->CreatePanel(Parent);
  EXPECT_FALSE(E->Open(Parent, 0, 0));
  EXPECT_FALSE(E->GetOpen());
  EXPECT_EQ(E->GetPanel(), nullptr);
  EXPECT_EQ(Query(vqEditorCloses), 1);
  EXPECT_EQ(PluginWindow(), nullptr);

  E = Load(L"vxt_gain");
  E->CloseEditor();
  EXPECT_EQ(Query(vqEditorCloses), 0);
  ASSERT_TRUE(E->Open(Parent, 0, 0));
  E->CloseEditor();
  E->CloseEditor();
  EXPECT_EQ(Query(vqEditorCloses), 1);

  Load(L"vxt_gain_editor_none");
  EXPECT_EQ(Plugin->GetEditorCount(), 0);
}

// A fault in the plugin's editor code marks the plugin failed and takes its panel away.
TEST_F(VSTEditor, FaultInTheEditorTakesThePanelAway) {
  TVSTPluginEditor* E = Load(L"vxt_crash_editidle");
  ASSERT_NE(E, nullptr);
  E->CreatePanel(Parent);
  ASSERT_TRUE(E->Open(Parent, 0, 0));
  Plugin->Idle();
  EXPECT_TRUE(Plugin->GetFailed());
  EXPECT_FALSE(E->GetOpen());
  EXPECT_EQ(E->GetPanel(), nullptr);
  EXPECT_FALSE(E->Open(Parent, 0, 0));
}

// After a fault the plugin's window never runs again: not when it is destroyed, not
// for any later call of the host's, not for our messages, not at unload. A fault in
// the editor takes the window at once, one while processing at the next idle.
TEST_F(VSTEditor, FailedPluginsWindowNeverRunsAgain) {
  struct {
    const wchar_t* Plugin;
    bool InPanel;
  } Cases[] = {{L"vxt_crash_editidle_window", true},
               {L"vxt_crash_editidle_window", false},
               {L"vxt_crash_process_window", true}};
  for (const auto& C : Cases) {
    SCOPED_TRACE(testing::Message() << StringToAnsi(C.Plugin) << (C.InPanel ? " in its panel" : " in the parent"));
    SetEnvironmentVariableA("VXT_LATE_MESSAGES", nullptr);
    TVSTPluginEditor* E = Load(C.Plugin);
    ASSERT_NE(E, nullptr);
    if (C.InPanel) E->CreatePanel(Parent);
    ASSERT_TRUE(E->Open(Parent, 0, 0));
    const HWND Own = PluginWindow();
    ASSERT_TRUE(IsWindow(Own));
    float In[2][64] = {}, Out[2][64] = {};
    float* Ins[2] = {In[0], In[1]};
    float* Outs[2] = {Out[0], Out[1]};
    Plugin->Process(Ins, Outs, 64);
    E->EditorIdle();
    ASSERT_TRUE(Plugin->GetFailed());
    EXPECT_FALSE(IsWindow(Own));
    EXPECT_EQ(E->GetPanel(), nullptr);
    EXPECT_EQ(E->GetWindowHandle(), nullptr);
    E->EditorIdle();
    E->RefreshEditor();
    E->SizeWindow(500, 300);
    E->SetPosition(5, 5);
    E->Show(true);
    E->RestoreFocus(true);
    EXPECT_FALSE(E->Open(Parent, 0, 0));
    E->CloseEditor();
    Paint(Parent);
    Plugin.reset();
    EXPECT_EQ(LateMessages(), 0);
    // Unloading would run the plugin's code again: its library stays.
    EXPECT_NE(GetModuleHandleW(PluginPath(C.Plugin).c_str()), nullptr);
  }
}

// The plugin goes with its editor open: the editor is closed first.
TEST_F(VSTEditor, DestroyingThePluginClosesItsEditor) {
  TVSTPluginEditor* E = Load(L"vxt_synth");
  E->CreatePanel(Parent);
  ASSERT_TRUE(E->Open(Parent, 0, 0));
  const HWND Own = PluginWindow(), Panel = E->GetWindowHandle();
  SetEnvironmentVariableA("VXT_CLOSED", nullptr);
  Plugin.reset();
  EXPECT_FALSE(IsWindow(Own));
  EXPECT_FALSE(IsWindow(Panel));
  EXPECT_TRUE(IsWindow(Parent));
  char Mark[64] = {};
  GetEnvironmentVariableA("VXT_CLOSED", Mark, sizeof Mark);
  EXPECT_STREQ(Mark, "Vxt Synth mains=0");
}

}  // namespace
