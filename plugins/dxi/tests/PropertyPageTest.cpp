// The property page on a form of the tests' own, driven the way a host's
// property frame drives it, through a page site that counts its references and
// records what the page tells it.
#include <windows.h>
#include <ocidl.h>

#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>

#include "DS_Cprop.h"
#include "PageSite.h"

namespace {

using dxitest::TCounted;
using dxitest::TTestPageSite;

// A form that counts the calls reaching it and fails on request: Throw 1 makes SetObject raise a
// COM error, Throw 2 makes Apply raise a plain C++ exception, and 0 lets both through. The caption
// and client size set here are what GetPageInfo is expected to report.
struct TTestForm final : TPluginPropertyForm {
  TTestForm() : TPluginPropertyForm(nullptr) {
    SetCaption(L"Test Page");
    SetClientWidth(120);
    SetClientHeight(40);
  }
  void SetObject(IUnknown* Object) override {
    // Thrown before the base class sees the object, so the form still holds the previous one.
    if (Throw == 1) throw EOleSysError(L"refused", E_ACCESSDENIED);
    TPluginPropertyForm::SetObject(Object);
  }
  void Apply() override {
    if (Throw == 2) throw std::runtime_error("apply failed");
    ++Applied;
  }
  void PageActivate() override { ++Activated; }
  int Throw = 0, Applied = 0, Activated = 0;
};

// The factory hands out only an interface pointer, so the maker leaves the form here for SetUp to
// pick up. It must be read before another page is made.
TTestForm* LastForm = nullptr;
TPluginPropertyForm* MakeTestForm() { return LastForm = new TTestForm; }

// Gives each test a fresh page, its form and a visible parent window. TearDown then checks that
// the count of live objects is back where it started, so a reference leaked by a test fails that
// test.
struct PropertyPage : ::testing::Test {
  void SetUp() override {
    CoInitialize(nullptr);
    // Taken before the factory exists, so that the factory and the page both count in the
    // comparison in TearDown.
    Live = DShowLiveObjects();
    Factory = new TPluginPropertyPageFactory(MakeTestForm);
    Factory->AddRef();
    // A failure here ends SetUp and skips the test body, but TearDown still runs, with Page, Form
    // and Frame null.
    ASSERT_EQ(Factory->CreateInstance(nullptr, IID_IPropertyPage, reinterpret_cast<void**>(&Page)), S_OK);
    Form = static_cast<TTestForm*>(LastForm);
    // The frame must be visible itself: IsWindowVisible is true for a child only when its parents
    // are visible too.
    Frame = CreateWindowExW(0, L"STATIC", L"frame", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 40, 40, 300, 200, nullptr,
                            nullptr, nullptr, nullptr);
  }
  void TearDown() override {
    // Null when the test has already released the page to see what that lets go. The page goes
    // before the frame, since destroying a window destroys its children as well.
    if (Page) Page->Release();
    Factory->Release();
    DestroyWindow(Frame);
    EXPECT_EQ(DShowLiveObjects(), Live);
    CoUninitialize();
  }
  int32_t Live = 0;
  TPluginPropertyPageFactory* Factory = nullptr;
  IPropertyPage* Page = nullptr;
  TTestForm* Form = nullptr;
  HWND Frame = nullptr;
};

TEST_F(PropertyPage, FactoryAndIdentity) {
  // Starts as a non-null value, so the null check after the refused call proves that the factory
  // cleared it.
  IUnknown* Obj = reinterpret_cast<IUnknown*>(1);
  TCounted Outer;
  EXPECT_EQ(Factory->CreateInstance(&Outer, IID_IUnknown, reinterpret_cast<void**>(&Obj)), CLASS_E_NOAGGREGATION);
  EXPECT_EQ(Obj, nullptr);
  EXPECT_EQ(Factory->CreateInstance(nullptr, IID_IPropertyPage, nullptr), E_POINTER);
  EXPECT_EQ(Factory->CreateInstance(nullptr, IID_IPersistStream, reinterpret_cast<void**>(&Obj)), E_NOINTERFACE);
  // The page's IUnknown is one object whichever interface it is reached through.
  IUnknown *A = nullptr, *B = nullptr;
  Page->QueryInterface(IID_IUnknown, reinterpret_cast<void**>(&A));
  IPropertyPage* P = nullptr;
  A->QueryInterface(IID_IPropertyPage, reinterpret_cast<void**>(&P));
  P->QueryInterface(IID_IUnknown, reinterpret_cast<void**>(&B));
  EXPECT_EQ(A, B);
  EXPECT_EQ(P, Page);
  // Each QueryInterface above added a reference; without these three releases the live count in
  // TearDown would not match.
  A->Release();
  B->Release();
  P->Release();
  EXPECT_EQ(Page->Help(L"x"), E_NOTIMPL);
  MSG M{};
  EXPECT_EQ(Page->TranslateAccelerator(&M), S_FALSE);
}

TEST_F(PropertyPage, InfoActivateMoveShowDeactivate) {
  PROPPAGEINFO Info{};
  EXPECT_EQ(Page->GetPageInfo(nullptr), E_POINTER);
  ASSERT_EQ(Page->GetPageInfo(&Info), S_OK);
  EXPECT_EQ(Info.cb, sizeof(PROPPAGEINFO));
  EXPECT_STREQ(Info.pszTitle, L"Test Page");
  EXPECT_EQ(Info.size.cx, 120);
  EXPECT_EQ(Info.size.cy, 40);
  EXPECT_EQ(Info.pszDocString, nullptr);
  EXPECT_EQ(Info.pszHelpFile, nullptr);
  EXPECT_EQ(Info.dwHelpContext, 0u);
  // The title is task memory that now belongs to the caller.
  CoTaskMemFree(Info.pszTitle);

  // 120 by 40, the form's own client size, placed at 10, 20 in the frame.
  const RECT R{10, 20, 130, 60};
  EXPECT_EQ(Page->Activate(Frame, nullptr, TRUE), E_POINTER);
  ASSERT_EQ(Page->Activate(Frame, &R, TRUE), S_OK);
  EXPECT_EQ(Form->Activated, 0);  // no object yet
  HWND W = Form->GetHandle();
  EXPECT_EQ(GetParent(W), Frame);
  EXPECT_TRUE(IsWindowVisible(W));
  RECT Got;
  GetWindowRect(W, &Got);
  // GetWindowRect answers in screen coordinates. The rectangle is mapped as two points into the
  // frame's client area, where the position should read 10, 20 again.
  MapWindowPoints(nullptr, Frame, reinterpret_cast<POINT*>(&Got), 2);
  EXPECT_EQ(Got.left, 10);
  EXPECT_EQ(Got.top, 20);
  EXPECT_EQ(Got.right - Got.left, 120);
  const RECT R2{5, 6, 125, 46};
  EXPECT_EQ(Page->Move(nullptr), E_POINTER);
  EXPECT_EQ(Page->Move(&R2), S_OK);
  EXPECT_EQ(Form->GetLeft(), 5);
  EXPECT_EQ(Form->GetTop(), 6);
  EXPECT_EQ(Page->Show(SW_HIDE), S_OK);
  EXPECT_FALSE(Form->GetVisible());
  EXPECT_EQ(Page->Show(SW_SHOWNORMAL), S_OK);
  EXPECT_TRUE(Form->GetVisible());
  EXPECT_EQ(Page->Deactivate(), S_OK);
  EXPECT_FALSE(Form->GetVisible());
  EXPECT_EQ(Form->GetParentWindow(), nullptr);

  // With an object the form's activation runs.
  TCounted Object;
  IUnknown* Objects[] = {&Object};
  // The object has to be set before Activate for the form's PageActivate to run; the activation
  // above left the counter at 0.
  EXPECT_EQ(Page->SetObjects(1, Objects), S_OK);
  EXPECT_EQ(Page->Activate(Frame, &R, FALSE), S_OK);
  EXPECT_EQ(Form->Activated, 1);
  EXPECT_EQ(Page->Deactivate(), S_OK);
  // Object lives on the stack, so the page must give up its reference before the test ends; the
  // count falls back to the test's own 1.
  EXPECT_EQ(Page->SetObjects(0, nullptr), S_OK);
  EXPECT_EQ(Object.Refs, 1);
}

// Fails every task-memory allocation while it is registered.
struct TFailingMalloc final : IMallocSpy {
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID Iid, void** Obj) override {
    *Obj = Iid == IID_IUnknown || Iid == IID_IMallocSpy ? this : nullptr;
    return *Obj ? S_OK : E_NOINTERFACE;
  }
  // Fixed answers: the spy lives on the test's stack and its lifetime does not depend on a count.
  ULONG STDMETHODCALLTYPE AddRef() override { return 2; }
  ULONG STDMETHODCALLTYPE Release() override { return 1; }
  // A size of 0 for a real request makes COM fail the allocation, and PostAlloc then passes the
  // null on. The other hooks hand pointers and sizes through unchanged, so blocks allocated
  // earlier can still be freed.
  SIZE_T STDMETHODCALLTYPE PreAlloc(SIZE_T) override { return 0; }
  void* STDMETHODCALLTYPE PostAlloc(void* Actual) override { return Actual; }
  void* STDMETHODCALLTYPE PreFree(void* Request, BOOL) override { return Request; }
  void STDMETHODCALLTYPE PostFree(BOOL) override {}
  SIZE_T STDMETHODCALLTYPE PreRealloc(void* Request, SIZE_T, void** New, BOOL) override {
    *New = Request;
    return 0;
  }
  void* STDMETHODCALLTYPE PostRealloc(void* Actual, BOOL) override { return Actual; }
  void* STDMETHODCALLTYPE PreGetSize(void* Request, BOOL) override { return Request; }
  SIZE_T STDMETHODCALLTYPE PostGetSize(SIZE_T Actual, BOOL) override { return Actual; }
  void* STDMETHODCALLTYPE PreDidAlloc(void* Request, BOOL) override { return Request; }
  int STDMETHODCALLTYPE PostDidAlloc(void*, BOOL, int Actual) override { return Actual; }
  void STDMETHODCALLTYPE PreHeapMinimize() override {}
  void STDMETHODCALLTYPE PostHeapMinimize() override {}
};

TEST_F(PropertyPage, PageInfoWithoutTaskMemory) {
  TFailingMalloc Spy;
  ASSERT_EQ(CoRegisterMallocSpy(&Spy), S_OK);
  PROPPAGEINFO Info{};
  // The result is kept and the spy revoked before any check runs, because a failing check may need
  // memory itself and the spy must be unregistered before it leaves the stack.
  const HRESULT Hr = Page->GetPageInfo(&Info);
  CoRevokeMallocSpy();
  EXPECT_EQ(Hr, E_OUTOFMEMORY);
  EXPECT_EQ(Info.pszTitle, nullptr);
}

TEST_F(PropertyPage, DirtyApplyAndTheSite) {
  TTestPageSite* Site = TTestPageSite::Make();
  EXPECT_EQ(Page->SetPageSite(Site), S_OK);
  // One reference is the test's and one the page's.
  EXPECT_EQ(Site->Refs, 2);
  const RECT R{0, 0, 120, 40};
  Page->Activate(Frame, &R, TRUE);
  EXPECT_EQ(Page->IsPageDirty(), S_FALSE);
  Form->Changed();
  EXPECT_EQ(Page->IsPageDirty(), S_OK);
  // Exactly one notification: activating the page sent none, and the form's change sent a single
  // 3.
  EXPECT_EQ(Site->Status, (std::vector<DWORD>{3}));
  EXPECT_EQ(Page->Apply(), S_OK);
  EXPECT_EQ(Form->Applied, 1);
  EXPECT_EQ(Page->IsPageDirty(), S_FALSE);
  // A failed apply leaves the page dirty.
  Form->Changed();
  Form->Throw = 2;
  // The exception must not cross the COM boundary; one that carries no COM code comes back as
  // E_UNEXPECTED.
  EXPECT_EQ(Page->Apply(), E_UNEXPECTED);
  EXPECT_EQ(Page->IsPageDirty(), S_OK);
  Form->Throw = 0;
  // Activation starts clean.
  Page->Deactivate();
  // The page is still dirty from the failed apply, so the clean answer that follows comes from
  // this activation.
  Page->Activate(Frame, &R, TRUE);
  EXPECT_EQ(Page->IsPageDirty(), S_FALSE);
  Page->Deactivate();

  EXPECT_EQ(Page->SetPageSite(nullptr), S_OK);
  EXPECT_EQ(Site->Refs, 1);
  // A site still set when the page goes is released with it.
  Page->SetPageSite(Site);
  EXPECT_EQ(Site->Refs, 2);
  Page->Release();
  // Keeps TearDown from releasing the page a second time.
  Page = nullptr;
  EXPECT_EQ(Site->Refs, 1);
  // Drops the last reference, at which the site deletes itself.
  Site->Release();
}

TEST_F(PropertyPage, SetObjectsAndFailures) {
  TCounted First, Second;
  IUnknown* One[] = {&First};
  IUnknown* Other[] = {&Second};
  IUnknown* Null[] = {nullptr};
  // The rows run in order on one page, so Kept also depends on the rows before. The failing calls
  // leave Second in place, and the COM error raised by the form comes back with its own code,
  // E_ACCESSDENIED.
  struct {
    const char* Name;
    ULONG Count;
    IUnknown** Objects;
    int Throw;
    HRESULT Result;
    IUnknown* Kept;
  } Rows[] = {
      {"first object", 1, One, 0, S_OK, &First},
      {"a second replaces it", 1, Other, 0, S_OK, &Second},
      {"no array", 1, nullptr, 0, E_POINTER, &Second},
      {"null first object", 1, Null, 0, E_POINTER, &Second},
      {"the form's COM failure", 1, One, 1, E_ACCESSDENIED, &Second},
      {"count 0 clears", 0, nullptr, 0, S_OK, nullptr},
  };
  for (const auto& Row : Rows) {
    Form->Throw = Row.Throw;
    EXPECT_EQ(Page->SetObjects(Row.Count, Row.Objects), Row.Result) << Row.Name;
    EXPECT_EQ(Form->GetObject(), Row.Kept) << Row.Name;
  }
  // Both counts are back to the test's own reference: First was let go when Second replaced it,
  // and Second by the clearing row.
  EXPECT_EQ(First.Refs, 1);
  EXPECT_EQ(Second.Refs, 1);
  // The object still held when the page goes is released with it.
  Form->Throw = 0;
  Page->SetObjects(1, One);
  EXPECT_EQ(First.Refs, 2);
  Page->Release();
  Page = nullptr;
  EXPECT_EQ(First.Refs, 1);
}

}  // namespace
