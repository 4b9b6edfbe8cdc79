// The VST 3 editor against our own test module's view (standins/plugins/vst3): the
// view in its panel at its size, size requests from the view, keys and the wheel.
#include "VST3Plug.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>

#include "EditorTestSupport.h"
#include "Vst3ModuleSupport.h"
#include "Vxt3Plug.h"

using namespace vst3;

namespace {

const TAudioPluginSettings Settings{44100, 256, 120.0, {16, 4, 960}};

class VST3Editor : public TEditorParentTest {
 protected:
  void TearDown() override {
    if (ViewProbe) ViewProbe->release();
    Plugin.reset();
    TEditorParentTest::TearDown();
  }
  TVST3Editor* Load(const String& Module) {
    TPluginInfoRecord Info{};
    Info.Kind = pkVst3Effect;
    const AnsiString File = StringToAnsi(ModuleFile(Module));
    std::memcpy(Info.FileName, File.data(), std::min(File.size(), sizeof Info.FileName - 1));
    Plugin = std::make_unique<TVST3Plugin>(&Host, &Info, Settings);
    EXPECT_TRUE(Plugin->GetOpened());
    TVST3Editor* E = Plugin->GetEditorCount() ? dynamic_cast<TVST3Editor*>(Plugin->GetEditors(0)) : nullptr;
    void* Obj = nullptr;
    if (E && E->GetView() && E->GetView()->queryInterface(IVxt3View::iid.Bytes, &Obj) == kResultOk)
      ViewProbe = static_cast<IVxt3View*>(Obj);
    return E;
  }
  TVxt3ViewRecord Record() {
    TVxt3ViewRecord R{};
    if (ViewProbe) ViewProbe->getRecord(&R);
    return R;
  }

  std::unique_ptr<TVST3Plugin> Plugin;
  IVxt3View* ViewProbe = nullptr;
};

TEST_F(VST3Editor, ViewIsAttachedToItsPanelAtItsSize) {
  TVST3Editor* E = Load(L"vxt3_gain");
  ASSERT_NE(E, nullptr);
  ASSERT_NE(ViewProbe, nullptr);
  EXPECT_TRUE(E->GetUsable());
  ASSERT_TRUE(E->Open(Parent, 10, 20));
  EXPECT_TRUE(E->GetOpen());
  EXPECT_EQ(E->GetWidth(), 360);
  EXPECT_EQ(E->GetHeight(), 180);
  const HWND Panel = E->GetWindowHandle();
  ASSERT_NE(Panel, nullptr);
  EXPECT_EQ(GetParent(Panel), Parent);
  const RECT P = WindowRectIn(Panel, Parent);
  EXPECT_EQ(P.left, 10);
  EXPECT_EQ(P.top, 20);
  EXPECT_EQ(P.right - P.left, 360);
  EXPECT_EQ(P.bottom - P.top, 180);
  TVxt3ViewRecord R = Record();
  EXPECT_EQ(R.Attached, 1);
  EXPECT_EQ(GetParent(static_cast<HWND>(R.Window)), Panel);

  E->SetPosition(40, 50);
  EXPECT_EQ(WindowRectIn(Panel, Parent).left, 40);
  E->CloseEditor();
  EXPECT_FALSE(E->GetOpen());
  EXPECT_EQ(E->GetWindowHandle(), nullptr);
  EXPECT_EQ(Record().Attached, 0);
  E->CloseEditor();  // closed already: the view hears nothing
  ASSERT_TRUE(E->Open(Parent, 0, 0));  // and opens again
  EXPECT_EQ(Record().Attached, 1);
}

// A view without "HWND" is dropped when the editor is made; opening opens nothing and
// marks the editor unusable.
TEST_F(VST3Editor, ViewWithoutHwndIsDropped) {
  TVST3Editor* E = Load(L"vxt3_view_nohwnd");
  ASSERT_NE(E, nullptr);
  EXPECT_EQ(E->GetView(), nullptr);
  EXPECT_TRUE(E->GetUsable());
  EXPECT_FALSE(E->Open(Parent, 0, 0));
  EXPECT_FALSE(E->GetUsable());
  EXPECT_EQ(E->GetWindowHandle(), nullptr);
  EXPECT_FALSE(Plugin->EditorKeyDown(VK_F1, 0));
  EXPECT_FALSE(Plugin->EditorMouseWheel(120));
}

// The view's size request resizes the panel and gives one EditorChanged (false) at the
// next idle; the wrapper's own placing gives none. A request from inside the onSize it
// caused is granted without another onSize; sizes are bounded.
TEST_F(VST3Editor, ResizeViewResizesThePanel) {
  TVST3Editor* E = Load(L"vxt3_gain");
  ASSERT_NE(ViewProbe, nullptr);
  ASSERT_TRUE(E->Open(Parent, 0, 0));
  E->SetPosition(5, 5);
  Plugin->Idle();
  EXPECT_TRUE(Host.Changes.empty());

  EXPECT_EQ(ViewProbe->requestResize(400, 300, false), kResultOk);
  EXPECT_EQ(E->GetWidth(), 400);
  EXPECT_EQ(E->GetHeight(), 300);
  RECT P = WindowRectIn(E->GetWindowHandle(), Parent);
  EXPECT_EQ(P.left, 5);
  EXPECT_EQ(P.right - P.left, 400);
  EXPECT_EQ(P.bottom - P.top, 300);
  EXPECT_EQ(Record().OnSizes, 1);
  EXPECT_EQ(Record().LastSize.right, 400);
  EXPECT_TRUE(Host.Changes.empty());  // told at the idle, not from inside the view's call
  Plugin->Idle();
  Plugin->Idle();
  EXPECT_EQ(Host.Changes, std::vector<bool>{false});

  EXPECT_EQ(ViewProbe->requestResize(420, 310, true), kResultOk);
  EXPECT_EQ(Record().OnSizes, 2);
  EXPECT_EQ(E->GetWidth(), 430);
  EXPECT_EQ(E->GetHeight(), 320);
  P = WindowRectIn(E->GetWindowHandle(), Parent);
  EXPECT_EQ(P.right - P.left, 430);

  struct {
    int32 W, H, WantW, WantH;
  } Bounds[] = {{-5, -7, 0, 0}, {100000, 20, 16384, 20}};
  for (const auto& B : Bounds) {
    EXPECT_EQ(ViewProbe->requestResize(B.W, B.H, false), kResultOk);
    EXPECT_EQ(E->GetWidth(), B.WantW);
    EXPECT_EQ(E->GetHeight(), B.WantH);
    P = WindowRectIn(E->GetWindowHandle(), Parent);
    EXPECT_EQ(P.right - P.left, B.WantW);
  }
}

// Keys reach the view with their VST 3 codes and modifiers (Ctrl as kCommandKey), but
// not while a text field of the plugin's own has the focus; the wheel in steps of 120.
TEST_F(VST3Editor, KeysAndWheelReachTheView) {
  TVST3Editor* E = Load(L"vxt3_gain");
  ASSERT_NE(ViewProbe, nullptr);
  ASSERT_TRUE(E->Open(Parent, 0, 0));
  ShowWindow(Parent, SW_SHOW);
  Paint(Parent);
  SaveShot(Parent, L"vst3-editor.png");
  SetFocus(E->GetWindowHandle());
  struct {
    uint32_t Key, Shift;
    int16 Code, Modifiers;
  } Keys[] = {{VK_F5, ssShift | ssCtrl, 44, 1 | 4}, {'A', ssAlt, 145, 2}, {VK_RETURN, 0, 4, 0}, {VK_F13, 0, 65, 0}};
  int32 Downs = 0;
  for (const auto& K : Keys) {
    EXPECT_TRUE(Plugin->EditorKeyDown(K.Key, K.Shift));
    const TVxt3ViewRecord R = Record();
    EXPECT_EQ(R.KeyDowns, ++Downs);
    EXPECT_EQ(R.KeyCode, K.Code) << K.Key;
    EXPECT_EQ(R.Modifiers, K.Modifiers) << K.Key;
  }
  EXPECT_TRUE(Plugin->EditorKeyUp(VK_F5, 0));
  EXPECT_EQ(Record().KeyUps, 1);

  SetFocus(static_cast<HWND>(Record().Edit));
  ASSERT_EQ(GetFocus(), static_cast<HWND>(Record().Edit));
  EXPECT_FALSE(Plugin->EditorKeyDown(VK_F5, 0));
  EXPECT_EQ(Record().KeyDowns, Downs);

  EXPECT_TRUE(Plugin->EditorMouseWheel(-240));
  EXPECT_EQ(Record().Wheels, 1);
  EXPECT_FLOAT_EQ(Record().WheelDistance, -2.0f);
}

// A fault in the view's code marks the plugin failed and takes the panel away; the
// host goes on.
TEST_F(VST3Editor, FaultInTheViewTakesThePanelAway) {
  TVST3Editor* E = Load(L"vxt3_crash_wheel");
  ASSERT_NE(E, nullptr);
  ASSERT_TRUE(E->Open(Parent, 0, 0));
  EXPECT_FALSE(Plugin->EditorMouseWheel(120));
  EXPECT_TRUE(Plugin->GetFailed());
  EXPECT_FALSE(E->GetOpen());
  EXPECT_EQ(E->GetWindowHandle(), nullptr);
  EXPECT_FALSE(Plugin->EditorKeyDown(VK_F1, 0));
  ViewProbe = nullptr;  // the failed module is not called again, not even to release
}

// After a fault the view's window never runs again: not when it is destroyed, not
// for keys, the wheel or any later call of the host's, not at unload. A fault in the
// view takes the window at once, one while processing at the next idle.
TEST_F(VST3Editor, FailedViewsWindowNeverRunsAgain) {
  struct {
    const wchar_t* Module;
    bool FaultsInProcess;
  } Cases[] = {{L"vxt3_crash_wheel_window", false}, {L"vxt3_crash_process_window", true}};
  for (const auto& C : Cases) {
    SCOPED_TRACE(StringToAnsi(C.Module));
    SetEnvironmentVariableA("VXT_LATE_MESSAGES", nullptr);
    TVST3Editor* E = Load(C.Module);
    ASSERT_NE(ViewProbe, nullptr);
    ASSERT_TRUE(E->Open(Parent, 0, 0));
    const HWND Window = static_cast<HWND>(Record().Window);
    ASSERT_TRUE(IsWindow(Window));
    ViewProbe = nullptr;  // the failed module is not called again, not even to release
    float In[2][64] = {}, Out[2][64] = {};
    float* Ins[2] = {In[0], In[1]};
    float* Outs[2] = {Out[0], Out[1]};
    Plugin->Process(Ins, Outs, 64);
    E->EditorIdle();
    EXPECT_EQ(IsWindow(Window) != FALSE, !C.FaultsInProcess);
    EXPECT_FALSE(Plugin->EditorMouseWheel(120));
    ASSERT_TRUE(Plugin->GetFailed());
    EXPECT_FALSE(IsWindow(Window));
    EXPECT_EQ(E->GetWindowHandle(), nullptr);
    EXPECT_FALSE(Plugin->EditorMouseWheel(120));
    EXPECT_FALSE(Plugin->EditorKeyDown(VK_F1, 0));
    E->SetPosition(5, 5);
    E->Show(true);
    E->ReadSize();
    EXPECT_FALSE(E->Open(Parent, 0, 0));
    E->CloseEditor();
    Paint(Parent);
    Plugin.reset();
    EXPECT_EQ(LateMessages(), 0);
  }
}

// Unloading lets go of the view and of every reference the module was given.
TEST_F(VST3Editor, UnloadReleasesTheViewAndItsFrame) {
  ClearModuleMark("vxt3_gain.vst3");
  TVST3Editor* E = Load(L"vxt3_gain");
  ASSERT_NE(ViewProbe, nullptr);
  ASSERT_TRUE(E->Open(Parent, 0, 0));
  const HWND Window = static_cast<HWND>(Record().Window);
  ViewProbe->release();
  ViewProbe = nullptr;
  Plugin.reset();
  EXPECT_FALSE(IsWindow(Window));
  EXPECT_EQ(ModuleMark("vxt3_gain.vst3"), "init=1 exit=1 live=0 refs=0");
}

}  // namespace
