/*
 * Hosts one COM property page of a DirectX plugin inside a panel window. The constructor creates
 * the page, hands it a site and the plugin's filter, then reads its title and size. Open builds a
 * panel and activates the page in it; Close deactivates the page and then destroys the panel.
 * Calls into the page run through the plugin's CallFilter, and once the plugin counts as failed
 * the page is no longer deactivated or released, only the panel is taken down.
 */
#include "DShowPlugEditor.h"

#include <algorithm>
#include <utility>

#include "DShowPlug.h"

// --- TDShowPropertyPageSite --------------------------------------------------------

HRESULT TDShowPropertyPageSite::QueryInterface(REFIID Iid, void** Obj) {
  if (!Obj) return E_POINTER;
  *Obj = nullptr;
  if (Iid != IID_IUnknown && Iid != IID_IPropertyPageSite) return E_NOINTERFACE;
  *Obj = static_cast<IPropertyPageSite*>(this);
  AddRef();
  return S_OK;
}

ULONG TDShowPropertyPageSite::AddRef() { return static_cast<ULONG>(InterlockedIncrement(&FRefs)); }

ULONG TDShowPropertyPageSite::Release() {
  const LONG Refs = InterlockedDecrement(&FRefs);
  // The count starts at 1 for the editor's own reference, so the site outlives the editor while a
  // page still holds one. Refs is a local copy because FRefs is gone after the delete.
  if (Refs == 0) delete this;
  return static_cast<ULONG>(std::max<LONG>(Refs, 0));
}

HRESULT TDShowPropertyPageSite::GetPageContainer(IUnknown** Container) {
  if (Container) *Container = nullptr;
  return E_NOTIMPL;
}

// --- TDXPanel ------------------------------------------------------------------------

TDXPanel::TDXPanel(HWND Parent) : TWPControl(nullptr) {
  // Hidden before it gets a parent, so nothing shows until Open has set the bounds.
  SetVisible(false);
  SetParentWindow(Parent);
}

// --- TDShowPluginEditor --------------------------------------------------------------

template <class F>
bool TDShowPluginEditor::CallPage(const wchar_t* What, F&& Call) {
  // The callables use FPage unchecked; this test lets the methods run on an editor whose page was
  // not created.
  if (!FPage) return false;
  return FPlugin->CallFilter(What, Call);
}

TDShowPluginEditor::TDShowPluginEditor(TDShowPlugin* Plugin, const GUID& PageId)
    : FPlugin(Plugin), FPageId(PageId), FSite(new TDShowPropertyPageSite(this)) {
  HRESULT Hr = E_FAIL;
  FPlugin->CallFilter(L"CoCreateInstance (page)", [&] {
    Hr = CoCreateInstance(FPageId, nullptr, CLSCTX_INPROC_SERVER, IID_IPropertyPage, reinterpret_cast<void**>(&FPage));
  });
  if (FAILED(Hr) || !FPage) {
    FPage = nullptr;
    return;
  }
  IUnknown* Filter = FPlugin->GetFilter();
  HRESULT Set = E_FAIL;
  CallPage(L"IPropertyPage.SetPageSite", [&] {
    FPage->SetPageSite(FSite);
    Set = Filter ? FPage->SetObjects(1, &Filter) : E_FAIL;
  });
  ReadPageInfo();
  FCreated = !FPlugin->GetFailed();
}

TDShowPluginEditor::~TDShowPluginEditor() {
  Close();
  if (FPage && !FPlugin->GetFailed())
    CallPage(L"IPropertyPage release", [&] {
      FPage->SetObjects(0, nullptr);
      FPage->SetPageSite(nullptr);
      FPage->Release();
    });
  FPage = nullptr;
  FSite->ClearOwner();
  FSite->Release();
}

void TDShowPluginEditor::ReadPageInfo() {
  // Zeroed first, so the string pointers are null if the page fills in nothing, and freeing null
  // does nothing.
  PROPPAGEINFO Info{};
  Info.cb = sizeof Info;  // 28 bytes on i686, 48 on x86_64
  HRESULT Hr = E_FAIL;
  CallPage(L"IPropertyPage.GetPageInfo", [&] { Hr = FPage->GetPageInfo(&Info); });
  if (SUCCEEDED(Hr) && !FPlugin->GetFailed()) {
    if (Info.pszTitle) {
      size_t n = 0;
      while (n < 255 && Info.pszTitle[n]) ++n;
      FTitle = String(Info.pszTitle, n);
    }
    FWidth = std::max<LONG>(0, Info.size.cx);
    FHeight = std::max<LONG>(0, Info.size.cy);
  } else if (!FPlugin->GetFailed()) {
    CallPage(L"IPropertyPage.Apply", [&] { FPage->Apply(); });
  }
  // The page's strings are ours to free, whatever it answered.
  CoTaskMemFree(Info.pszTitle);
  CoTaskMemFree(Info.pszDocString);
  CoTaskMemFree(Info.pszHelpFile);
}

bool TDShowPluginEditor::Open(HWND Parent, int32_t X, int32_t Y) {
  TBaseAudioPluginEditor::Open(Parent, X, Y);
  if (!FCreated || FPlugin->GetFailed()) return false;
  if (FOpen) Close();
  FPanel = new TDXPanel(Parent);
  FPanel->SetBounds(X, Y, FWidth, FHeight);
  FPanel->SetVisible(true);
  // Relative to the panel, not to Parent: a 300 x 200 page opened at (10, 20) gets its panel there
  // and the rectangle 0, 0, 300, 200.
  RECT Rect{0, 0, FWidth, FHeight};
  HRESULT Hr = E_FAIL;
  const HWND Panel = FPanel->Handle();
  CallPage(L"IPropertyPage.Activate", [&] { Hr = FPage->Activate(Panel, &Rect, FALSE); });
  if (SUCCEEDED(Hr) && !FPlugin->GetFailed()) {
    CallPage(L"IPropertyPage.Show", [&] { FPage->Show(SW_SHOW); });
    FPanel->BringToFront();
    FOpen = true;
  } else {
    DestroyPanel();
  }
  return FOpen;
}

void TDShowPluginEditor::Close() {
  // The page is deactivated while the panel, its parent window, still exists.
  if (FOpen && !FPlugin->GetFailed())
    CallPage(L"IPropertyPage.Deactivate", [&] {
      FPage->Deactivate();
      FPage->Show(SW_HIDE);
    });
  DestroyPanel();
  FOpen = false;
}

void TDShowPluginEditor::DestroyPanel() {
  // FPanel is cleared before the window goes, so a Show or Move arriving during the teardown finds
  // no panel.
  TDXPanel* Panel = std::exchange(FPanel, nullptr);
  if (!Panel) return;
  if (FPlugin->GetFailed()) SilenceWindows(Panel->Handle(), false);
  Panel->SetVisible(false);
  delete Panel;
}

void TDShowPluginEditor::EditorIdle() {
  if (FOpen && FPlugin->GetFailed()) Close();
}

void TDShowPluginEditor::Show(bool Visible) {
  TBaseAudioPluginEditor::Show(Visible);
  if (FPanel) FPanel->SetVisible(Visible);
}

void TDShowPluginEditor::Move(int X, int Y) {
  // Names the base method: this class's own SetPosition calls Move and would recurse without end.
  TBaseAudioPluginEditor::SetPosition(X, Y);
  if (FPanel) {
    FPanel->SetBounds(X, Y, FWidth, FHeight);
    return;
  }
  RECT Rect{X, Y, X + FWidth, Y + FHeight};
  CallPage(L"IPropertyPage.Move", [&] { FPage->Move(&Rect); });
}

void TDShowPluginEditor::Rebind() {
  IUnknown* Filter = FPlugin->GetFilter();
  if (Filter) CallPage(L"IPropertyPage.SetObjects", [&] { FPage->SetObjects(1, &Filter); });
}
