#pragma once
// The wrapper's editor form: a base vector form that the workstation's editor frame
// parents (dispatcher id 0). Its caption strip holds the page buttons; the pages are
// the hosted plugin's own editor (page 0), the wrapper's settings and the plugin's
// settings as check boxes (pages 1 and 2) and the wrapper's message lines (page 3).
// It receives the window messages that other threads post for the main thread.
//
// The plugin page opens the hosted plugin's first editor (a TBaseAudioPluginEditor)
// in its panel. What the editor object must provide:
//   Open(Parent, X, Y)   make its window inside Parent at (X, Y); false when nothing
//                        opened; GetWidth/GetHeight give its size afterwards
//   ReadSize()           ask the plugin for the size again (after EditorChanged)
//   GetWindowHandle()    its window while open (menus are placed against it)
//   Show(Visible), SetPosition(X, Y), CloseEditor(), EditorIdle()
// and the plugin reports a change of size through its host's OnEditorChanged, which
// makes the form take the editor's size again.
#include <windows.h>

#include <mutex>
#include <vector>

#include "AudioPlug.h"
#include "BaseVectorForm.h"
#include "SysUtils.h"

class TWrapperHostInterface;
class TQuickBtn;
class TQuickLabel;
class TQuickPopupMenu;
class TVectorCheckBox;

// Window messages of the form.
enum : UINT {
  wmUpdatePrograms = 1036,  // wParam: 1 program count, 2 program names, 4 redraw
  wmChooseShellPlugin = 1039,
  wmBridgedLoaded = 1040,
  wmEditorChanged = 1041,   // wParam: 1 the editor's size changed
  wmIOChanged = 1042,       // buffers must be prepared again, or the plugin was disabled
  wmPendingParams = 1043,   // parameter values changed on another thread wait to be forwarded
  wmMessageLines = 1044,    // message lines from another thread wait to be shown
};

// Pages of the form.
enum : int32_t { fpPlugin = 0, fpSettings = 1, fpPluginSettings = 2, fpMessages = 3, fpPageCount = 4 };

// The message list keeps the newest lines, at most this many.
inline constexpr size_t MaxMessageLines = 1000;
// The message page's labels: the newest lines that fit.
inline constexpr int MessageLabelCount = 16;

// The lines that labels 0 .. Count-1 show of Lines: the newest Count lines, oldest
// first; empty past the last line.
std::vector<String> NewestLines(const std::vector<String>& Lines, int Count);

class TSynthEditorForm : public TQVBaseVectorForm {
public:
  explicit TSynthEditorForm(TWrapperHostInterface* AWrapper);
  ~TSynthEditorForm() override;

  // Embeds the form in the workstation's window (the plugin's editor opens when the
  // plugin page is shown), or takes it out again (the editor closes).
  void Embed(HWND Parent);
  void Detach();
  bool GetEmbedded() const { return FEmbedded; }
  // The form's window again, in the wrapper's hidden window, after the workstation's
  // window took the old one with it.
  void Repark();
  // The plugin page's panel, in which the plugin's editor sits.
  HWND GetPluginArea();

  // The plugin's editor on the plugin page. Open does nothing while the form is not
  // embedded or the plugin has no editor (the page then shows the plugin's name).
  void OpenPluginEditor();
  // Closes the editor; before the plugin goes.
  void ClosePluginEditor();
  TBaseAudioPluginEditor* GetOpenEditor() const { return FEditor; }
  // The editor reported a change: its size is taken again. From any thread.
  void EditorChanged(bool Resized);
  // The idle call of each open editor of the hosted plugin.
  void IdleEditors();
  // The text the plugin page shows without an editor: the plugin's name.
  String GetPluginPageText() const;

  void ShowMessagePage(const std::vector<String>& Lines);
  void AddMessageLine(const String& Line);
  void ClearMessageLines();
  // From any thread: the line is shown once the main thread gets to it.
  void QueueMessageLine(const String& Line);
  const std::vector<String>& GetMessageLines() const { return FLines; }
  // What message label Index shows.
  String GetMessageLabelText(int Index) const;

  void ShowPage(int32_t Page);
  int32_t GetPage() const { return FPage; }
  void SetCaption(const String& Caption);
  // The shell-plugin panel: the plugin page offers the sub-plugins of a shell.
  void SetShellPanel(bool On);
  bool GetShellPanel() const { return FShellPanel; }
  // Opens the menu of the shell's sub-plugins at the shell panel's button; the one
  // chosen is loaded. False when the menu closed without a choice.
  bool ChooseShellPlugin();
  // A fixed form shows no settings pages.
  bool GetFixedMode() const { return FFixedMode; }
  void SetFixedMode(bool Value);
  // The check box of an option (nil: that option is not on the pages now).
  TVectorCheckBox* GetOptionBox(int32_t OptionIndex) const;
  TQuickBtn* GetPageButton(int32_t Page) const { return Page >= 0 && Page < fpPageCount ? FPageButtons[Page] : nullptr; }

  void Refresh();
  // The pages are made again for the plugin that is hosted now.
  void Rebuild();
  void UpdateControl(int32_t /*ParamIndex*/) {}
  // Posts to the form's window: safe from any thread.
  void Post(UINT Msg, WPARAM W = 0, LPARAM L = 0);
  // Shows Items at (X, Y) of the open editor (else of the plugin page) until the
  // user chooses: the chosen entry's index, -1 for none.
  int32_t ShowPopupMenu(const TMenuItemList& Items, int32_t X, int32_t Y);
  TQuickPopupMenu* GetPopupMenu() const { return FPopupMenu; }

  void Dispatch(TMessage& Message) override;
  // An embedded form is neither moved nor sized by its own caption and border.
  void DragMove(TControl* Source, TShiftState Shift, int X, int Y) override;
  int HitTestBorder(int X, int Y) override;

private:
  bool HandleFormMessage(UINT Msg, WPARAM W, LPARAM L);
  void AddMessageLines(const std::vector<String>& Lines);
  void BuildOptionBoxes();
  void BuildOptionPage(int32_t Page);
  void ShowMessageLabels();
  void UpdatePluginPage();
  void ForgetGoneEditor();
  void FitToPluginArea(int32_t Width, int32_t Height);
  void PageButtonClick(TObject* Sender);
  // Runs the shared popup menu of Items at a screen point: the chosen index, -1.
  int32_t TrackMenu(const TMenuItemList& Items, int32_t ScreenX, int32_t ScreenY);

  TWrapperHostInterface* FWrapper;
  HWND FParking = nullptr;  // holds the form's window while no workstation window does
  // A window the form's painting leaves alone: the plugins' windows lie on it.
  TWinControl* FPluginArea = nullptr;
  TQuickBtn* FPageButtons[fpPageCount] = {};
  TQuickLabel* FPluginName = nullptr;
  TQuickBtn* FShellButton = nullptr;
  std::vector<TQuickLabel*> FMessageLabels;
  std::vector<std::pair<int32_t, TVectorCheckBox*>> FOptionBoxes;
  TQuickPopupMenu* FPopupMenu = nullptr;
  TBaseAudioPluginEditor* FEditor = nullptr;
  TBaseAudioPlugin* FEditorPlugin = nullptr;  // whose editor FEditor is
  std::vector<String> FLines;
  std::mutex FQueueLock;
  std::vector<String> FQueuedLines;
  String FCaption;
  int32_t FPage = fpPlugin;
  bool FEmbedded = false;
  bool FShellPanel = false;
  bool FFixedMode = false;
  bool FFitting = false;
};
