// One property page of a DirectX plugin as an editor: the page's COM object, a page
// site of ours, and a panel the page shows itself in.
#pragma once

#include <windows.h>
#include <ocidl.h>

#include "AudioPlug.h"
#include "WPControl.h"

class TDShowPlugin;
class TDShowPluginEditor;

// The page site: nothing of it is offered to the page.
class TDShowPropertyPageSite final : public IPropertyPageSite {
public:
  explicit TDShowPropertyPageSite(TDShowPluginEditor* Owner) : FOwner(Owner) {}
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID Iid, void** Obj) override;
  ULONG STDMETHODCALLTYPE AddRef() override;
  ULONG STDMETHODCALLTYPE Release() override;
  HRESULT STDMETHODCALLTYPE OnStatusChange(DWORD) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE GetLocaleID(LCID*) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE GetPageContainer(IUnknown** Container) override;
  HRESULT STDMETHODCALLTYPE TranslateAccelerator(MSG*) override { return E_NOTIMPL; }
  void ClearOwner() { FOwner = nullptr; }

private:
  ~TDShowPropertyPageSite() = default;
  TDShowPluginEditor* FOwner;
  LONG FRefs = 1;
};

// The window a page is shown in: a wallpaper panel inside the caller's window.
class TDXPanel : public TWPControl {
public:
  explicit TDXPanel(HWND Parent);
  HWND Handle() { return GetHandle(); }
};

class TDShowPluginEditor final : public TBaseAudioPluginEditor {
public:
  TDShowPluginEditor(TDShowPlugin* Plugin, const GUID& PageId);
  ~TDShowPluginEditor() override;

  // Shows the page in a new panel at (X, Y) of Parent, at the page's size.
  bool Open(HWND Parent, int32_t X, int32_t Y) override;
  void Close();
  void Move(int X, int Y);
  // Gives the page the filter again.
  void Rebind();
  HWND WindowHandle() const { return FPanel ? FPanel->Handle() : nullptr; }

  void CloseEditor() override { Close(); }
  void RefreshEditor() override {}
  // A filter that faulted elsewhere (processing, a parameter) loses its page here.
  void EditorIdle() override;
  void SetPosition(int32_t X, int32_t Y) override { Move(X, Y); }
  HWND GetWindowHandle() override { return WindowHandle(); }
  void Show(bool Visible) override;

  bool GetCreated() const { return FCreated; }
  const String& GetTitle() const { return FTitle; }

private:
  void ReadPageInfo();
  // A failed filter's page windows are silenced first (SilenceWindows).
  void DestroyPanel();
  template <class F>
  bool CallPage(const wchar_t* What, F&& Call);

  TDShowPlugin* FPlugin;
  GUID FPageId;
  IPropertyPage* FPage = nullptr;
  TDShowPropertyPageSite* FSite;
  TDXPanel* FPanel = nullptr;
  String FTitle = L"Default";
  String FHelp;
  bool FCreated = false;
};
