// The bridged plugin's editor: the bridge program opens the plugin's editor in the
// window that the wrapper gives, or in a top-level window of its own owned by the
// wrapper's, and the plugin's requests for another size come back to the wrapper.
//
// On wrapper objects made in this program, with a plain window as the editor's parent:
// vxt_gain of this bitness bridged on purpose (load flag 16) and of the other bitness
// (copied from the other preset's tree by the ctest fixture; skipped when that preset
// is not built). Pictures: artifacts/wrapper-bridged-editor-BITS.png, BITS the plugin's,
// of the editor in its own window over ours (Wine shows no child window of another
// process on the screen, so the child is checked by its place alone).
#include <windows.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "BridgedPlugin.h"
#include "EditorTestSupport.h"
#include "SynthEditorForm.h"
#include "Threads.h"
#include "VexoWrapper.h"
#include "WorkstationHost.h"
#include "WrapperLogFile.h"
#include "WrapperObjectSupport.h"
#include "WrapperTestSupport.h"

extern "C" TVexoPlug* VXCALL CreatePlugInstance(TVexoPlugHost* Host, intptr_t Tag);

namespace {

using namespace wxtest;

const int OwnBits = sizeof(void*) == 8 ? 64 : 32;
const int OtherBits = 96 - OwnBits;

struct TPluginCase {
  int Bits;
  std::string Folder;
};
const TPluginCase Own{OwnBits, VXT_VST2_DIR}, Other{OtherBits, VXT_OTHER_DIR};

bool Present(const TPluginCase& C, const char* File) {
  return GetFileAttributesA((C.Folder + "/" + File).c_str()) != INVALID_FILE_ATTRIBUTES;
}

// The process that made Window.
DWORD ProcessOf(HWND Window) {
  DWORD Id = 0;
  GetWindowThreadProcessId(Window, &Id);
  return Id;
}

// The client size of Window.
SIZE ClientSize(HWND Window) {
  RECT R{};
  GetClientRect(Window, &R);
  return {R.right - R.left, R.bottom - R.top};
}

// The screen's colour near the lower right corner of Window's client area.
COLORREF ScreenColour(HWND Window) {
  RECT R{};
  GetClientRect(Window, &R);
  POINT P{R.right - 4, R.bottom - 4};
  ClientToScreen(Window, &P);
  HDC Screen = GetDC(nullptr);
  const COLORREF C = GetPixel(Screen, P.x, P.y);
  ReleaseDC(nullptr, Screen);
  return C;
}

// The plugin's editor background (the test plugins' editor window) on the screen.
bool ShowsEditor(HWND Window) { return ScreenColour(Window) == RGB(40, 70, 110); }

// The editor base directly: a bridged plugin as the scanner loads it, the editor in a
// plain window of ours.
class BridgedEditor : public TEditorParentTest {
 protected:
  void TearDown() override {
    Plugin.reset();
    TEditorParentTest::TearDown();
  }
  TBridgedPluginEditor* Load(const TPluginCase& C, const char* File) {
    TPluginInfoRecord I{};
    std::snprintf(I.Name, sizeof I.Name, "Vxt");
    std::snprintf(I.FileName, sizeof I.FileName, "%s/%s", C.Folder.c_str(), File);
    Plugin = std::make_unique<TBridgedPlugin>(&Host, &I, TAudioPluginSettings{48000, 256, 120.0, {16, 4, 96}}, nullptr);
    Plugin->ExternalWindow = [this] { return External; };
    if (!Plugin->Load() || Plugin->GetEditorCount() != 1) return nullptr;
    EXPECT_EQ(Plugin->GetBridgeState(), C.Bits == 64 ? bc64 : bc32);
    return dynamic_cast<TBridgedPluginEditor*>(Plugin->GetEditors(0));
  }
  DWORD ProgramId() const { return GetProcessId(Plugin->GetProcess()); }

  std::unique_ptr<TBridgedPlugin> Plugin;
  bool External = false;
};

// In both modes and both bitnesses: the window is the program's, at the plugin's size;
// as a child it sits in our window where the editor is placed, as a window of its own
// it is a top-level window owned by ours. Closed, it is gone; opened again, it is back
// in the mode asked for now.
TEST_F(BridgedEditor, OpensAsAChildOrAsAnOwnedWindowAndReopens) {
  for (const TPluginCase& C : {Own, Other}) {
    SCOPED_TRACE(testing::Message() << C.Bits << "-bit vxt_gain");
    if (!Present(C, "vxt_gain.dll")) {
      std::printf("the other preset is not built: its %d-bit plugin is skipped\n", C.Bits);
      continue;
    }
    ShowWindow(Parent, SW_SHOW);
    TBridgedPluginEditor* E = Load(C, "vxt_gain.dll");
    ASSERT_NE(E, nullptr);
    for (bool Mode : {false, true, false}) {
      SCOPED_TRACE(Mode ? "external" : "child");
      External = Mode;
      ASSERT_TRUE(E->Open(Parent, 10, 20));
      EXPECT_TRUE(E->GetOpen());
      EXPECT_EQ(E->GetExternal(), Mode);
      EXPECT_FALSE(E->Open(Parent, 0, 0));  // open already
      EXPECT_EQ(E->GetWidth(), 320);
      EXPECT_EQ(E->GetHeight(), 160);
      const HWND Window = E->GetWindowHandle();
      ASSERT_NE(Window, nullptr);
      EXPECT_EQ(ProcessOf(Window), ProgramId());
      const std::wstring Shot = L"wrapper-bridged-editor-" + std::to_wstring(C.Bits);
      if (Mode) {
        EXPECT_FALSE(GetWindowLongPtrW(Window, GWL_STYLE) & WS_CHILD);
        EXPECT_EQ(GetAncestor(Window, GA_PARENT), GetDesktopWindow());
        EXPECT_EQ(GetWindow(Window, GW_OWNER), Parent);
        const SIZE S = ClientSize(Window);
        EXPECT_EQ(S.cx, 320);
        EXPECT_EQ(S.cy, 160);
        EXPECT_TRUE(IsWindowVisible(Window));
        // It stands where the child would: over our window, at (10, 20) of it.
        POINT At{10, 20};
        ClientToScreen(Parent, &At);
        RECT R{};
        GetClientRect(Window, &R);
        MapWindowPoints(Window, HWND_DESKTOP, reinterpret_cast<POINT*>(&R), 2);
        EXPECT_EQ(R.left, At.x);
        EXPECT_EQ(R.top, At.y);
        Paint(Parent);
        EXPECT_TRUE(PumpUntil([&] { return ShowsEditor(Window); }, 10000));
        SaveShot(Parent, (Shot + L".png").c_str());
      } else {
        EXPECT_EQ(GetParent(Window), Parent);
        RECT R = WindowRectIn(Window, Parent);
        EXPECT_EQ(R.left, 10);
        EXPECT_EQ(R.top, 20);
        EXPECT_EQ(R.right - R.left, 320);
        EXPECT_EQ(R.bottom - R.top, 160);
        E->SetPosition(30, 40);
        R = WindowRectIn(Window, Parent);
        EXPECT_EQ(R.left, 30);
        EXPECT_EQ(R.top, 40);
        EXPECT_EQ(E->GetWidth(), 320);
        E->Show(false);
        EXPECT_FALSE(IsWindowVisible(Window));
        E->Show(true);
        EXPECT_TRUE(IsWindowVisible(Window));
        // No picture: this system draws no child window of another process.
      }
      E->CloseEditor();
      EXPECT_FALSE(E->GetOpen());
      EXPECT_EQ(E->GetWindowHandle(), nullptr);
      EXPECT_FALSE(IsWindow(Window));
      EXPECT_EQ(GetWindow(Parent, GW_CHILD), nullptr);
      E->CloseEditor();  // closing a closed editor sends nothing
    }
    // Told to stop with the editor open, the program closes it first.
    External = false;
    ASSERT_TRUE(E->Open(Parent, 0, 0));
    const HWND Window = E->GetWindowHandle();
    Plugin->Stop();
    EXPECT_FALSE(E->GetOpen());
    EXPECT_FALSE(IsWindow(Window));
    EXPECT_EQ(WaitForSingleObject(Plugin->GetProcess(), 10000), WAIT_OBJECT_0);
    EXPECT_FALSE(E->Open(Parent, 0, 0));
    ShowWindow(Parent, SW_HIDE);
  }
  EXPECT_TRUE(Host.Changes.empty());
}

// The plugin's request for another size reaches the wrapper as one editor change:
// the editor takes the size and the program's window fits it.
TEST_F(BridgedEditor, APluginsSizeRequestIsOneEditorChange) {
  for (const TPluginCase& C : {Own, Other})
    for (bool Mode : {false, true}) {
      SCOPED_TRACE(testing::Message() << C.Bits << "-bit" << (Mode ? " external" : " child"));
      if (!Present(C, "vxt_gain_editor_resize.dll")) continue;
      TBridgedPluginEditor* E = Load(C, "vxt_gain_editor_resize.dll");
      ASSERT_NE(E, nullptr);
      External = Mode;
      Host.Changes.clear();
      ASSERT_TRUE(E->Open(Parent, 5, 5));
      const HWND Window = E->GetWindowHandle();
      ASSERT_NE(Window, nullptr);
      // What the program sent before it answers a size query waits in this thread's
      // queue when the answer is there: handled, nothing of it is outstanding.
      auto Settle = [&] {
        E->ReadSize();
        MSG M;
        while (PeekMessageW(&M, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&M);
      };
      Settle();
      EXPECT_TRUE(Host.Changes.empty());
      Plugin->Idle();  // the plugin's first editor idle asks for 100 x 50 more
      Settle();
      Plugin->Idle();
      Settle();
      EXPECT_EQ(Host.Changes, std::vector<bool>{false});
      EXPECT_EQ(E->GetWidth(), 420);
      EXPECT_EQ(E->GetHeight(), 210);
      RECT R{};
      GetWindowRect(Window, &R);
      const SIZE S = Mode ? ClientSize(Window) : SIZE{R.right - R.left, R.bottom - R.top};
      EXPECT_EQ(S.cx, 420);
      EXPECT_EQ(S.cy, 210);
      E->CloseEditor();
    }
}

// Through the wrapper: its option picks the mode, and a program killed with the
// editor open disables the plugin as a crash does, with nothing left waiting.
class BridgedEditorInTheWrapper : public testing::Test {
 protected:
  void SetUp() override {
    W = NewTestWrapper(Ws);
    Parent = NewEditorParent();
    ASSERT_NE(Parent, nullptr);
  }
  void TearDown() override {
    if (W) W->DestroyObject();
    DestroyWindow(Parent);
    DeleteWrapperOptions();
  }
  TBridgedPluginEditor* Load() {
    TPluginInfoRecord I{};
    std::snprintf(I.Name, sizeof I.Name, "Vxt");
    std::snprintf(I.FileName, sizeof I.FileName, "%s/vxt_gain.dll", VXT_VST2_DIR);
    W->LoadPlugin(I, 12 | lfBridge);
    EXPECT_TRUE(PumpUntil([&] { return !W->LoadPending(); }, 60000));
    auto* P = dynamic_cast<TBridgedPlugin*>(W->HostedPlugin());
    return P && P->GetEditorCount() == 1 ? dynamic_cast<TBridgedPluginEditor*>(P->GetEditors(0)) : nullptr;
  }
  TBridgedPlugin* Bridged() const { return dynamic_cast<TBridgedPlugin*>(W->HostedPlugin()); }

  TWrapperLogFile Log{L"vexo-bridged-editor-test"};
  TWorkstationHost Ws{false, false};
  TEffectWrapper* W = nullptr;
  HWND Parent = nullptr;
};

TEST_F(BridgedEditorInTheWrapper, TheOptionPicksTheModeAndUnloadingClosesTheEditor) {
  TBridgedPluginEditor* E = Load();
  ASSERT_NE(E, nullptr);
  for (bool External : {true, false}) {
    W->GetOptions()->SetBoolOption("BridgedExternalWindow", External);
    ASSERT_TRUE(E->Open(Parent, 0, 0));
    EXPECT_EQ(E->GetExternal(), External);
    const HWND Window = E->GetWindowHandle();
    EXPECT_EQ(External ? GetWindow(Window, GW_OWNER) : GetParent(Window), Parent);
    if (External) E->CloseEditor();
  }
  const HWND Window = E->GetWindowHandle();
  ASSERT_EQ(GetParent(Window), Parent);
  W->UnloadPlugin(false, false);
  EXPECT_FALSE(IsWindow(Window));
  EXPECT_FALSE(Contains(Ws.Trace(), "id=19"));
}

TEST_F(BridgedEditorInTheWrapper, AProgramKilledWithTheEditorOpenDisablesThePlugin) {
  TBridgedPluginEditor* E = Load();
  ASSERT_NE(E, nullptr);
  ASSERT_TRUE(E->Open(Parent, 0, 0));
  const size_t M = Ws.Mark();
  ASSERT_TRUE(TerminateProcess(Bridged()->GetProcess(), 1));
  const char* Disabled = "id=45 text=\"Wrapper says: \"Vxt Gain\" crashed while processing. Disabled.\"";
  EXPECT_TRUE(PumpUntil([&] { return Contains(Ws.TraceSince(M), Disabled); }, 15000));
  EXPECT_EQ(Count(Ws.TraceSince(M), "crashed while processing. Disabled."), 1);
  // Nothing waits for the program now: every editor call ends at once.
  const ULONGLONG Start = GetTickCount64();
  E->SetPosition(10, 10);
  E->RefreshEditor();
  EXPECT_EQ(E->GetWindowHandle(), nullptr);
  EXPECT_FALSE(E->GetOpen());
  E->CloseEditor();
  EXPECT_FALSE(E->Open(Parent, 0, 0));
  EXPECT_LT(GetTickCount64() - Start, 1000u);
  // Our window is as it was, and the audio passes through.
  DWORD_PTR Answer = 0;
  EXPECT_NE(SendMessageTimeoutW(Parent, WM_NULL, 0, 0, SMTO_ABORTIFHUNG, 1000, &Answer), 0);
  EXPECT_EQ(GetWindow(Parent, GW_CHILD), nullptr);
  std::vector<float> In(512, 0.25f), Out(512);
  W->Dispatcher(11, 0, 1);
  W->Eff_Render(In.data(), Out.data(), 256);
  EXPECT_EQ(Out, In);
  W->UnloadPlugin(false, false);
  EXPECT_FALSE(Ws.Faulted());
}

// In the wrapper's editor form as the workstation shows it (the wrapper made by the
// stand-in on its GUI thread): the plugin page opens the bridged editor in its panel
// or, in a window of its own, over it; the plugin's size request reaches the form and
// the workstation's frame.
class BridgedEditorInTheForm : public testing::Test {
 protected:
  void SetUp() override {
    DeleteWrapperOptions();
    Gui([] {
      StartThreadSync();
      FoundationStart(WrapperStartSteps);
    });
    ASSERT_TRUE(Ws.CreatePlugin(&CreatePlugInstance));
    W = dynamic_cast<TVexoWrapper*>(Ws.Plug());
    ASSERT_NE(W, nullptr);
    Ws.Dispatch(4, 0, 48000);
    Ws.Dispatch(3, 0, 256);
  }
  void TearDown() override {
    Ws.Dispatch(0, 0, 0);
    Ws.DestroyPlugin();
    Gui([] { FoundationStop(); });
    DeleteWrapperOptions();
  }
  void Gui(const std::function<void()>& Body) { Ws.RunOnGui(Body); }
  // Asks the GUI thread until Done answers true, at most Ms.
  bool WaitOnGui(const std::function<bool()>& Done, int Ms = 10000) {
    const auto End = std::chrono::steady_clock::now() + std::chrono::milliseconds(Ms);
    for (;;) {
      bool Now = false;
      Gui([&] { Now = Done(); });
      if (Now) return true;
      if (std::chrono::steady_clock::now() > End) return false;
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
  }
  SIZE AreaSize() {
    SIZE S{};
    Gui([&] {
      RECT R{};
      GetWindowRect(W->EditorForm()->GetPluginArea(), &R);
      S = {R.right - R.left, R.bottom - R.top};
    });
    return S;
  }

  TWorkstationHost Ws{false, true};
  TVexoWrapper* W = nullptr;
};

TEST_F(BridgedEditorInTheForm, ShowsOnThePluginPageAndFollowsTheSizeRequest) {
  Gui([&] {
    TPluginInfoRecord I{};
    std::snprintf(I.Name, sizeof I.Name, "Vxt");
    std::snprintf(I.FileName, sizeof I.FileName, "%s/vxt_gain_editor_resize.dll", VXT_VST2_DIR);
    W->LoadPlugin(I, 12 | lfBridge);
  });
  ASSERT_TRUE(WaitOnGui([&] { return !W->LoadPending(); }, 60000));
  ASSERT_NE(dynamic_cast<TBridgedPlugin*>(W->HostedPlugin()), nullptr);
  // The plugin's editor is 320 x 160 at first and grows by 100 x 50 at the first
  // editor idle call after each open (the form's refresh may give that call too).
  SIZE Grown{320, 160};
  for (bool External : {false, true}) {
    SCOPED_TRACE(External ? "external" : "child");
    Grown = {Grown.cx + 100, Grown.cy + 50};
    Gui([&] { W->GetOptions()->SetBoolOption("BridgedExternalWindow", External); });
    Ws.Dispatch(0, 0, reinterpret_cast<intptr_t>(Ws.MainWindow()));
    TBridgedPluginEditor* E = nullptr;
    HWND Window = nullptr, Area = nullptr;
    SIZE Opened{};
    Gui([&] {
      E = dynamic_cast<TBridgedPluginEditor*>(W->EditorForm()->GetOpenEditor());
      Area = W->EditorForm()->GetPluginArea();
      if (E) {
        Window = E->GetWindowHandle();
        Opened = {E->GetWidth(), E->GetHeight()};
      }
    });
    ASSERT_NE(E, nullptr);
    ASSERT_NE(Window, nullptr);
    EXPECT_EQ(E->GetExternal(), External);
    EXPECT_TRUE(Opened.cy == Grown.cy - 50 || Opened.cy == Grown.cy) << Opened.cy;
    if (External) {
      EXPECT_EQ(GetWindow(Window, GW_OWNER), Ws.MainWindow());
    } else {
      EXPECT_EQ(GetParent(Window), Area);
    }
    // The plugin's request for the new size: the form's plugin area and the
    // workstation's frame take it.
    Gui([&] { W->IdleTick(); });
    EXPECT_TRUE(WaitOnGui([&] { return E->GetHeight() == Grown.cy; }));
    EXPECT_EQ(E->GetWidth(), Grown.cx);
    EXPECT_TRUE(WaitOnGui([&] { return AreaSize().cy == Grown.cy; }));
    SIZE Frame{};
    EXPECT_TRUE(WaitOnGui([&] {
      Frame = Ws.FrameClientSize();
      RECT R{};
      GetWindowRect(W->EditorHandle, &R);
      return Frame.cx == R.right - R.left && Frame.cy == R.bottom - R.top;
    }));
    if (External) {
      Gui([&] { Paint(Ws.MainWindow()); });
      EXPECT_TRUE(WaitOnGui([&] { return ShowsEditor(Window); })) << std::hex << ScreenColour(Window);
      SaveShot(Ws.MainWindow(), (L"wrapper-bridged-editor-form-" + std::to_wstring(OwnBits) + L".png").c_str());
    }
    // Hidden: the form leaves the frame and the editor closes in the program.
    Ws.Dispatch(0, 0, 0);
    EXPECT_FALSE(E->GetOpen());
    EXPECT_FALSE(IsWindow(Window));
  }
}

}  // namespace
