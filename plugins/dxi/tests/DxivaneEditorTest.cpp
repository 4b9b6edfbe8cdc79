// The editor form as its page shows it on the adapter's filter: the filter comes
// from the registered server, the page from the editor's page factory in this
// program, driven through a page site of the test's own and through real input.
#include <windows.h>
#include <ocidl.h>

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "ArtifactPath.h"
#include "DXSynthForm.h"
#include "DxiEditorSupport.h"
#include "DxiTestHost.h"
#include "EditorFrame.h"
#include "PageSite.h"
#include "SynthRes.h"

namespace {

using namespace dxitest;

void Pump() {
  MSG M;
  while (PeekMessageW(&M, nullptr, 0, 0, PM_REMOVE)) {
    TranslateMessage(&M);
    DispatchMessageW(&M);
  }
}

void MoveTo(POINT P) {
  SetCursorPos(P.x, P.y);
  Pump();
}

LRESULT CALLBACK FrameProc(HWND W, UINT M, WPARAM A, LPARAM L) { return DefWindowProcW(W, M, A, L); }

// A host's frame for the page, at a fixed place on the screen.
HWND MakeFrame() {
  WNDCLASSW C{};
  C.lpfnWndProc = FrameProc;
  C.hInstance = GetModuleHandleW(nullptr);
  C.lpszClassName = L"DxiEditorTestFrame";
  C.hbrBackground = HBRUSH(GetStockObject(GRAY_BRUSH));
  RegisterClassW(&C);
  HWND W = CreateWindowExW(WS_EX_TOPMOST, C.lpszClassName, L"frame", WS_POPUP | WS_VISIBLE, 100, 100, 300, 110,
                           nullptr, nullptr, C.hInstance, nullptr);
  SetForegroundWindow(W);
  return W;
}

TLoomwaveDXSynthEditorForm* LastForm = nullptr;
TPluginPropertyForm* MakeForm() {
  auto* F = TLoomwaveDXSynthEditorForm::Make();
  LastForm = static_cast<TLoomwaveDXSynthEditorForm*>(F);
  return F;
}

struct DxivaneEditor : ::testing::Test {
  char Saved[MAX_PATH] = {};
  void SetUp() override {
    CoInitialize(nullptr);
    GetCurrentDirectoryA(MAX_PATH, Saved);
    Frame = MakeFrame();
    Factory = new TPluginPropertyPageFactory(MakeForm);
    Factory->AddRef();
    Site = TTestPageSite::Make();
  }
  void TearDown() override {
    if (Page) Page->Release();
    Factory->Release();
    EXPECT_EQ(Site->Refs, 1);
    Site->Release();
    DestroyWindow(Frame);
    SynthRes::TSynthResModule::FreeShared();
    SetCurrentDirectoryA(Saved);
    CoUninitialize();
  }
  // The page on A's filter, shown in the frame.
  void Open(TAdapter& A) {
    ASSERT_EQ(Factory->CreateInstance(nullptr, IID_IPropertyPage, reinterpret_cast<void**>(&Page)), S_OK);
    Form = LastForm;
    ASSERT_EQ(Page->SetPageSite(Site), S_OK);
    IUnknown* Objects[] = {A.Filter};
    ASSERT_EQ(Page->SetObjects(1, Objects), S_OK);
    ASSERT_EQ(Page->Activate(Frame, &Place, TRUE), S_OK);
    Pump();
  }
  // A point of the form in screen coordinates.
  POINT At(int X, int Y) {
    POINT P{Place.left + X, Place.top + Y};
    ClientToScreen(Frame, &P);
    return P;
  }
  // The deepest of our windows under P (our frame is topmost, but a window of another
  // program may still come up over it, so the point is resolved inside our own tree).
  HWND WindowAt(POINT P) { return detail::WindowAt(Frame, P); }
  // A click posted to the window under P: the press and release go where they are meant
  // even when another program has taken the focus or the pointer meanwhile.
  void Click(POINT P) {
    MoveTo(P);
    HWND W = WindowAt(P);
    POINT C = P;
    ScreenToClient(W, &C);
    PostMessageW(W, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(C.x, C.y));
    PostMessageW(W, WM_LBUTTONUP, 0, MAKELPARAM(C.x, C.y));
    Pump();
  }
  // Drags the wheel up by Steps x Pixels: the pointer really moves (the wheel's hidden-cursor
  // drag reads and wraps it), the press and release are posted to the window under the press
  // point, so a release outside our windows while another program has the foreground still
  // reaches the wheel.
  void DragWheel(int Steps, int Pixels) {
    const POINT P = At(174, 69);
    MoveTo(P);
    HWND W = WindowAt(P);
    POINT C = P;
    ScreenToClient(W, &C);
    PostMessageW(W, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(C.x, C.y));
    Pump();
    for (int I = 0; I < Steps; ++I) {
      POINT Now;
      GetCursorPos(&Now);
      MoveTo({Now.x, Now.y - Pixels});
    }
    PostMessageW(W, WM_LBUTTONUP, 0, MAKELPARAM(C.x, C.y));
    Pump();
  }
  // Wheel notches over the number wheel, posted to the form as the system sends them to the
  // focused window.
  void Wheel(int Notches) {
    const POINT P = At(174, 69);
    MoveTo(P);
    for (int I = 0; I < std::abs(Notches); ++I) {
      const int16_t D = Notches > 0 ? WHEEL_DELTA : -WHEEL_DELTA;
      PostMessageW(Form->GetHandle(), WM_MOUSEWHEEL, MAKEWPARAM(0, uint16_t(D)), MAKELPARAM(P.x, P.y));
      Pump();
    }
  }
  static bool Dirty(TAdapter& A) {
    auto* P = A.Query<IPersistStream>(IID_IPersistStream);
    const bool D = P->IsDirty() == S_OK;
    P->Release();
    return D;
  }

  HWND Frame = nullptr;
  RECT Place{10, 14, 284, 96};
  TPluginPropertyPageFactory* Factory = nullptr;
  TTestPageSite* Site = nullptr;
  IPropertyPage* Page = nullptr;
  TLoomwaveDXSynthEditorForm* Form = nullptr;
};

TEST_F(DxivaneEditor, ThePageOnTheFilter) {
  TAdapter A(EngineDir("plain"));
  ASSERT_TRUE(A.Filter);
  A.Filter->AddRef();
  const ULONG FilterRefs = A.Filter->Release();
  ASSERT_EQ(Factory->CreateInstance(nullptr, IID_IPropertyPage, reinterpret_cast<void**>(&Page)), S_OK);
  PROPPAGEINFO Info{};
  ASSERT_EQ(Page->GetPageInfo(&Info), S_OK);
  EXPECT_STREQ(Info.pszTitle, L"Loomwave DXi Editor");
  EXPECT_EQ(Info.size.cx, 274);
  EXPECT_EQ(Info.size.cy, 82);
  CoTaskMemFree(Info.pszTitle);
  Page->Release();
  Page = nullptr;

  EngineTrace();
  Open(A);
  ASSERT_TRUE(Form);
  EXPECT_EQ(GetParent(Form->GetHandle()), Frame);
  EXPECT_TRUE(IsWindowVisible(Form->GetHandle()));
  EXPECT_EQ(Form->GetKeyPreview(), true);
  struct {
    TControl* Control;
    TRect Bounds;
  } Layout[] = {
      {Form->SynthPanel, Rect(0, 0, 274, 82)},
      {Form->ShowBtn, Rect(201, 9, 264, 72)},
      {Form->LogoBtn, Rect(134, 17, 182, 37)},
      {Form->TimeOfsSelect, Rect(162, 61, 187, 77)},
  };
  for (const auto& L : Layout) {
    const TRect B = L.Control->GetBoundsRect();
    EXPECT_EQ((std::vector<int>{B.Left, B.Top, B.Right, B.Bottom}),
              (std::vector<int>{L.Bounds.Left, L.Bounds.Top, L.Bounds.Right, L.Bounds.Bottom}));
  }
  EXPECT_EQ(Form->ShowBtn->GetHint(), L"|Layer with selected channels");
  EXPECT_FALSE(Form->LogoBtn->GetEnabled());
  EXPECT_EQ(Form->TimeOfsSelect->GetMin(), -64);
  EXPECT_EQ(Form->TimeOfsSelect->GetMax(), 64);
  EXPECT_EQ(Form->TimeOfsSelect->GetValue(), 0);
  // Shown: the refresh let the logo up, and the filter's refresh timer runs.
  EXPECT_FALSE(Form->LogoBtn->GetDown());
  std::string Trace;
  for (int I = 0; I < 200 && Trace.find("idle") == std::string::npos; ++I) {
    Pump();
    Sleep(10);
    Trace += EngineTrace();
  }
  EXPECT_NE(Trace.find("idle"), std::string::npos);
  EXPECT_EQ(Page->IsPageDirty(), S_FALSE);
  EXPECT_EQ(Page->Apply(), S_OK);

  // What the filter reads and sets through the form's interface: never a command.
  ISynthEditorForm* Editor = Form;
  Editor->SetValue(0, 99);
  Editor->SetValue(1, 1);
  EXPECT_EQ(Editor->GetValue(0), 64);
  EXPECT_EQ(Editor->GetValue(1), 1);
  EXPECT_EQ(Editor->GetValue(2), 0);
  EXPECT_EQ(Editor->WindowHandle(), Form->GetHandle());
  EXPECT_EQ(OffsetOf(SaveOf(A)), 0);

  const RECT Moved{0, 0, 274, 82};
  EXPECT_EQ(Page->Move(&Moved), S_OK);
  EXPECT_EQ(Form->GetLeft(), 0);
  EXPECT_EQ(Page->Show(SW_HIDE), S_OK);
  EXPECT_FALSE(IsWindowVisible(Form->GetHandle()));
  EXPECT_EQ(Page->Deactivate(), S_OK);

  EXPECT_EQ(Page->SetObjects(0, nullptr), S_OK);
  EXPECT_EQ(Page->SetPageSite(nullptr), S_OK);
  Page->Release();
  Page = nullptr;
  A.Filter->AddRef();
  EXPECT_EQ(A.Filter->Release(), FilterRefs);
}

TEST_F(DxivaneEditor, InputThroughRealMessages) {
  TAdapter A(EngineDir("refuse"));
  ASSERT_TRUE(A.Filter);
  Open(A);
  ASSERT_TRUE(Form);
  SaveOf(A);
  DragWheel(5, 8);  // 40 pixels up: five values at eight pixels a value
  const int32_t Dragged = Form->TimeOfsSelect->GetValue();
  EXPECT_GT(Dragged, 0);
  EXPECT_EQ(OffsetOf(SaveOf(A)), Dragged);
  DragWheel(100, 8);
  EXPECT_EQ(Form->TimeOfsSelect->GetValue(), 64);
  EXPECT_EQ(OffsetOf(SaveOf(A)), 64);
  Wheel(-3);
  EXPECT_EQ(OffsetOf(SaveOf(A)), 61);
  Wheel(-140);
  EXPECT_EQ(OffsetOf(SaveOf(A)), -64);

  // The layer button: with the refused engine, the link error.
  Click(At(232, 40));
  HWND Box = FindBox();
  ASSERT_TRUE(Box);
  EXPECT_EQ(BoxText(Box), "Error|Loomwave couldn't be linked, probably because another instance of it is already running.");
  PostMessageA(Box, WM_COMMAND, IDOK, 0);
  SetForegroundWindow(Frame);

  // Without an object the controls do nothing: no command reaches the filter.
  SaveOf(A);
  ASSERT_EQ(Page->SetObjects(0, nullptr), S_OK);
  Click(At(232, 40));
  Wheel(5);
  DragWheel(5, 8);
  EXPECT_GT(Form->TimeOfsSelect->GetValue(), -64);  // the input reached the wheel
  EXPECT_FALSE(Dirty(A));
  EXPECT_EQ(OffsetOf(SaveOf(A)), -64);
  Page->Deactivate();
  Page->SetPageSite(nullptr);
}

// A filter of the test's own that records what the form asks of it.
struct TFakeFilter : TCountedObject<IDxivanein, IID_IDxivanein> {
  HRESULT STDMETHODCALLTYPE SetEditor(IUnknown* Form) override {
    ISynthEditorForm* E = nullptr;
    const bool Ok = Form && SUCCEEDED(Form->QueryInterface(IID_ISynthEditorForm, reinterpret_cast<void**>(&E)));
    Calls.push_back(Ok ? "editor" : "editor none");
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE EditorTimer(BOOL On) override {
    Calls.push_back(On ? "timer on" : "timer off");
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE ReleaseEditor() override {
    Calls.push_back("release");
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE Command(int32_t Index, int32_t Value) override {
    Calls.push_back("command " + std::to_string(Index) + " " + std::to_string(Value));
    return S_OK;
  }
  std::vector<std::string> Take() { return std::exchange(Calls, {}); }
  std::vector<std::string> Calls;
};

TEST_F(DxivaneEditor, TheFormsEventsReachTheFilter) {
  using TCalls = std::vector<std::string>;
  TFakeFilter Filter;
  ASSERT_EQ(Factory->CreateInstance(nullptr, IID_IPropertyPage, reinterpret_cast<void**>(&Page)), S_OK);
  Form = LastForm;
  IUnknown* Objects[] = {&Filter};
  ASSERT_EQ(Page->SetObjects(1, Objects), S_OK);
  EXPECT_EQ(Filter.Take(), (TCalls{"editor"}));
  ASSERT_EQ(Page->Activate(Frame, &Place, TRUE), S_OK);
  Pump();
  EXPECT_EQ(Filter.Take(), (TCalls{"timer on"}));
  Click(At(232, 40));
  Wheel(2);
  EXPECT_EQ(Filter.Take(), (TCalls{"command 1 0", "command 0 1", "command 0 2"}));
  Page->Show(SW_HIDE);
  Page->Show(SW_SHOWNORMAL);
  Page->Deactivate();
  EXPECT_EQ(Filter.Take(), (TCalls{"timer off", "timer on", "timer off"}));
  // Another object: the first lets go of the editor.
  TFakeFilter Second;
  IUnknown* Others[] = {&Second};
  Page->SetObjects(1, Others);
  EXPECT_EQ(Filter.Take(), (TCalls{"timer off", "release"}));
  EXPECT_EQ(Filter.Refs, 1);
  EXPECT_EQ(Second.Take(), (TCalls{"editor"}));
  // The page's end is the form's: it lets go of the editor.
  Page->Release();
  Page = nullptr;
  EXPECT_EQ(Second.Take(), (TCalls{"timer off", "release"}));
  EXPECT_EQ(Second.Refs, 1);
}

TEST_F(DxivaneEditor, ALoadOnAnotherThreadShowsWhenTheEditorNextOpens) {
  const std::vector<uint8_t> Nine = StateWithOffset(EngineDir("plain"), 9);
  TAdapter A(EngineDir("plain"));
  Open(A);
  ASSERT_TRUE(Form);
  auto LoadElsewhere = [&](const std::vector<uint8_t>& State) {
    std::thread T([&] {
      CoInitialize(nullptr);
      LoadInto(A, State);
      CoUninitialize();
    });
    T.join();
  };
  // Open: the refresh message brings the loaded offset.
  LoadElsewhere(Nine);
  Pump();
  EXPECT_EQ(Form->TimeOfsSelect->GetValue(), 9);
  // Closed: the next opening does.
  SendCommand(A, 0, 0);
  Form->SetValue(0, 0);
  Page->Deactivate();
  LoadElsewhere(Nine);
  Pump();
  EXPECT_EQ(Form->TimeOfsSelect->GetValue(), 0);
  ASSERT_EQ(Page->Activate(Frame, &Place, TRUE), S_OK);
  Pump();
  EXPECT_EQ(Form->TimeOfsSelect->GetValue(), 9);
  Page->Deactivate();
  Page->SetObjects(0, nullptr);
  Page->SetPageSite(nullptr);
}

// The host's way: the system's property frame on the filter's own pages, the
// page made from its class id by the registered server.
TEST(DxivaneFrame, ThePropertyFrameShowsTheEditor) {
  CoInitialize(nullptr);
  char Saved[MAX_PATH] = {};
  GetCurrentDirectoryA(MAX_PATH, Saved);
  {
    TAdapter A(EngineDir("plain"));
    ASSERT_TRUE(A.Filter);
    const TEditorFrameRun Run =
        RunEditorFrame(A.Filter, L"KX Loomwave DXi", 5, [&] { return OffsetOf(SaveOf(A)) == 5; },
                       ArtifactPath(L"dxi-editor.png"), ArtifactPath(L"dxi-editor-changed.png"));
    EXPECT_EQ(Run.Frame, S_OK);
    EXPECT_TRUE(Run.Found) << Run.Failure;
    EXPECT_TRUE(Run.DigitsShown);
    EXPECT_TRUE(Run.WheelChanged);
    EXPECT_TRUE(Run.WheelClean);
    EXPECT_TRUE(Run.ShotsSaved);
    EXPECT_EQ(OffsetOf(SaveOf(A)), 5);
  }
  SetCurrentDirectoryA(Saved);
  CoUninitialize();
}

TEST(DigiWheel, DigitGlyphs) {
  using G = std::vector<int>;
  struct {
    int32_t Value;
    int Cells;
    G Glyphs;
  } Rows[] = {
      {0, 3, {11, 11, 0}},   {7, 3, {11, 11, 7}},   {64, 3, {11, 6, 4}},  {-64, 3, {10, 6, 4}},
      {-5, 3, {11, 10, 5}},  {-100, 3, {11, 11, 11}}, {1234, 3, {2, 3, 4}}, {-64, 2, {6, 4}},
      {5, 0, {}},
  };
  for (const auto& R : Rows)
    EXPECT_EQ(TDigiWheel::DigitGlyphs(R.Value, -100, R.Cells), R.Glyphs) << R.Value << " in " << R.Cells;
}

}  // namespace
