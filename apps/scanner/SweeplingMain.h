#pragma once
// Sweepling's main form: the workstation and search folders with their
// settings on the left, the scan's controls and its plugin list on the right.
// The scan runs on the engine's thread; its callbacks only fill the hand-off
// and post messages, and the form's idle timer shows what came in.
#include <windows.h>

#include <atomic>
#include <memory>

#include "ComCtrls.h"
#include "DropSource.h"
#include "ExtCtrls.h"
#include "FoldrDlg.h"
#include "Forms.h"
#include "MultithreadFileLog.h"
#include "ScanEngine.h"
#include "StdCtrls.h"
#include "SweeplingRules.h"
#include "SweeplingSettings.h"

// The form's own messages (wParam = lParam = 0).
enum : UINT {
  WM_SCAN_FINISHED = WM_USER + 1,
  WM_SCAN_VERIFY = WM_USER + 2,
  WM_LOAD_PLUGIN_LIST = WM_USER + 3,
  WM_SECOND_INSTANCE = WM_USER + 4,
};

inline constexpr const wchar_t* SweeplingTitle = L"Loomwave Plugin Scanner";
// Rows of results whose preset failed.
inline constexpr TColor ErrorRowColor = static_cast<TColor>(0x2080FF);
// The data of rows streamed in during a scan (no index in the engine's list yet).
enum : intptr_t { rowStreamed = -1, rowStreamedError = -2 };

enum TSweeplingState : uint8_t { ssIdle = 0, ssScanning = 1, ssStoring = 2, ssLoading = 3 };

// The process's one engine, made on first use.
TSweepling& SweeplingEngine();

class TLoomwaveSweeplingMainForm : public TForm {
public:
  explicit TLoomwaveSweeplingMainForm(TComponent* AOwner);
  ~TLoomwaveSweeplingMainForm() override;

  // What FormCreate starts from; a test sets them before DoCreate. By default the
  // running program, its command line and the scanner's settings key.
  String ProgramFile;
  std::vector<String> Arguments;
  String SettingsKey = SweeplingSettingsKey;

  void DoCreate() override;
  uint8_t GetState() const { return FState; }
  // The folder the database's user copies of presets go in (Effects\ or Generators\).
  String UserPresetFolder(bool Generators) const;

  TPanel *LeftPanel, *RightPanel;
  TLabel *lblQVFolder, *lblSearchPaths, *lblSettings, *lblFilter, *lblVersion, *lblProgress;
  TEdit *QVPathEdit, *FilterEdit;
  TButton *QVPathBrowseBtn, *AddPathBtn, *RemovePathBtn, *ScanBtn, *SkipBtn, *CancelScanBtn;
  TListView *SearchPathListView, *PluginListView;
  TCheckBox *chkRescanFoundPlugins, *chkRescanFailedPlugins, *chkCombinePlugins, *chkCombineVST2And3,
      *chkPreventPopups, *chkVerifyPlugins;
  TSplitter* Splitter;
  TFolderDialog* FolderDialog;
  TTimer* IdleTimer;
  TDropFileSource* DropFileSource;

  // The handlers, run by the controls (and by tests as the user would).
  void ScanBtnClick(TObject* Sender);
  void AddPathBtnClick(TObject* Sender);
  void RemovePathBtnClick(TObject* Sender);
  void QVPathBrowseBtnClick(TObject* Sender);
  void IdleTimerTimer(TObject* Sender);
  void PluginListViewMouseMove(TObject* Sender, TShiftState Shift, int X, int Y);

protected:
  void Dispatch(TMessage& Message) override;
  void WMGetMinMaxInfo(TMessage& Message) override;

private:
  void BuildControls();
  void FormCreate();
  void FormDestroy();
  void FormKeyUp(TObject* Sender, WORD& Key, TShiftState Shift);
  void RefreshControls();
  void FillSearchPathView();
  // The view refilled and the user's folders written to the shared list.
  void SearchPathsChanged();
  void WriteCustomSearchPaths();
  void WireEngine();
  void LoadPluginList();
  void RebuildPluginList();
  void AddPluginRow(const TPluginScanResult& R, intptr_t Data);
  void AttachPluginListEvents(bool On);
  void PluginChecked(TListItem* Item);
  const TPluginScanResult* LiveResult(const TListItem* Item) const;
  bool HasUserCopy(const TPluginScanResult& R) const;
  void SetState(uint8_t Value) { FState = Value; }
  void Log(const String& Text, int Level = 0) {
    if (FLog) FLog->Write(Text, Level);
  }

  std::atomic<uint8_t> FState{ssIdle};
  uint8_t FShownState = 0xFF;
  int FSortColumn = 0;
  bool FSortDescending = false;
  bool FCreated = false, FVerifyScanPending = false;
  HWND FWindow = nullptr;
  String FProgramFolder;
  TScanCommandLine FCommandLine;
  std::unique_ptr<TMultithreadFileLog> FLog;
  std::unique_ptr<TScanHandOff> FHandOff;
  std::unique_ptr<TSweeplingSettings> FSettings;
  TSweepling* FEngine = nullptr;
};
