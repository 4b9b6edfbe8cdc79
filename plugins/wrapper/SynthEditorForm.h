#pragma once
// The wrapper's editor form: a plain window that the workstation's editor frame
// parents (dispatcher id 0). It holds the area in which the hosted plugin's editor
// sits, the wrapper's message lines and the page that is shown, and it receives the
// window messages that other threads post for the main thread.
#include <windows.h>

#include <mutex>
#include <vector>

#include "SysUtils.h"

class TWrapperHostInterface;

// Window messages of the form.
enum : UINT {
  wmUpdatePrograms = 1036,  // wParam: 1 program count, 2 program names, 4 redraw
  wmChooseShellPlugin = 1039,
  wmBridgedLoaded = 1040,
  wmIOChanged = 1042,       // buffers must be prepared again, or the plugin was disabled
  wmPendingParams = 1043,   // parameter values changed on another thread wait to be forwarded
  wmMessageLines = 1044,    // message lines from another thread wait to be shown
};

// Pages of the form.
enum : int32_t { fpPlugin = 0, fpSettings = 1, fpPluginSettings = 2, fpMessages = 3 };

class TSynthEditorForm {
public:
  explicit TSynthEditorForm(TWrapperHostInterface* AWrapper);
  ~TSynthEditorForm();

  HWND GetHandle() const { return FHandle; }
  HWND GetPluginArea() const { return FPluginArea; }
  // Embeds the form in the workstation's window, or takes it out again.
  void Embed(HWND Parent);
  void Detach();

  void ShowMessagePage(const std::vector<String>& Lines);
  void AddMessageLine(const String& Line);
  // From any thread: the line is shown once the main thread gets to it.
  void QueueMessageLine(const String& Line);
  const std::vector<String>& GetMessageLines() const { return FLines; }
  void ShowPage(int32_t Page);
  int32_t GetPage() const { return FPage; }
  void SetCaption(const String& Caption);
  void SetShellPanel(bool On) { FShellPanel = On; }
  // A fixed form shows no settings pages.
  bool GetFixedMode() const { return FFixedMode; }
  void Refresh();
  void Rebuild() { Refresh(); }
  void UpdateControl(int32_t /*ParamIndex*/) {}
  // Posts to the form's window: safe from any thread.
  void Post(UINT Msg, WPARAM W = 0, LPARAM L = 0) const;
  // Opens Menu at (X, Y) of the plugin area; the chosen command, 0 for none.
  int32_t ShowPopupMenu(HMENU Menu, int32_t X, int32_t Y);

private:
  static LRESULT CALLBACK WndProc(HWND Wnd, UINT Msg, WPARAM W, LPARAM L);
  LRESULT Handle(UINT Msg, WPARAM W, LPARAM L);
  void Paint();

  TWrapperHostInterface* FWrapper;
  HWND FHandle = nullptr;
  HWND FPluginArea = nullptr;
  std::vector<String> FLines;
  std::mutex FQueueLock;
  std::vector<String> FQueuedLines;
  String FCaption;
  int32_t FPage = fpPlugin;
  bool FShellPanel = false;
  bool FFixedMode = false;
};
