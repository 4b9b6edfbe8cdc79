#pragma once
// The common dialogs of our class library: open and save file names, colours.
// Windows builds only.
#include "Forms.h"

#include <commdlg.h>

class TCommonDialog : public TComponent {
public:
  explicit TCommonDialog(TComponent* AOwner) : TComponent(AOwner) {}
  // Runs the dialog over the application's active window; true when confirmed.
  bool Execute();
  virtual bool Execute(HWND ParentWnd) = 0;
  // The dialog's window while it is up.
  HWND GetHandle() const { return FHandle; }
  bool GetCtl3D() const { return FCtl3D; }
  void SetCtl3D(bool Value) { FCtl3D = Value; }
  TNotifyEvent OnShow, OnClose;

protected:
  virtual void DoShow();
  virtual void DoClose();
  HWND FHandle = nullptr;

private:
  bool FCtl3D = true;
};

using TOpenOptions = uint32_t;
enum : TOpenOptions {
  ofReadOnly = 1u << 0,
  ofOverwritePrompt = 1u << 1,
  ofHideReadOnly = 1u << 2,
  ofNoChangeDir = 1u << 3,
  ofAllowMultiSelect = 1u << 4,
  ofPathMustExist = 1u << 5,
  ofFileMustExist = 1u << 6,
  ofCreatePrompt = 1u << 7,
  ofNoReadOnlyReturn = 1u << 8,
  ofNoDereferenceLinks = 1u << 9,
  ofEnableSizing = 1u << 10,
  ofDontAddToRecent = 1u << 11,
  ofForceShowHidden = 1u << 12,
};

// The system's explorer-style file dialog with a hook of ours (and an optional
// dialog template of the module's resources below the standard controls).
class TOpenDialog : public TCommonDialog {
public:
  explicit TOpenDialog(TComponent* AOwner);
  ~TOpenDialog() override;
  bool Execute(HWND ParentWnd) override;
  using TCommonDialog::Execute;

  // "Text files|*.txt|All files|*.*"
  const String& GetFilter() const { return FFilter; }
  void SetFilter(const String& Value) { FFilter = Value; }
  // 1-based, as the system counts.
  int GetFilterIndex() const { return FFilterIndex; }
  void SetFilterIndex(int Value) { FFilterIndex = Value; }
  const String& GetInitialDir() const { return FInitialDir; }
  void SetInitialDir(const String& Value) { FInitialDir = Value; }
  const String& GetFileName() const { return FFileName; }
  void SetFileName(const String& Value) { FFileName = Value; }
  // Every chosen file (one with a single choice).
  TStrings* GetFiles() { return &FFiles; }
  const String& GetTitle() const { return FTitle; }
  void SetTitle(const String& Value) { FTitle = Value; }
  const String& GetDefaultExt() const { return FDefaultExt; }
  void SetDefaultExt(const String& Value) { FDefaultExt = Value; }
  TOpenOptions GetOptions() const { return FOptions; }
  void SetOptions(TOpenOptions Value) { FOptions = Value; }
  // A dialog template's resource name in Module (nil: none).
  void SetTemplate(HINSTANCE Module, const wchar_t* Name) {
    FTemplateModule = Module;
    FTemplate = Name;
  }
  TNotifyEvent OnFolderChange, OnTypeChange, OnSelectionChange;

  // The hook's answer to a message of the dialog's child window (the one the
  // template and the hook live in).
  virtual UINT_PTR HookMessage(HWND Wnd, UINT Msg, WPARAM W, LPARAM L);

protected:
  virtual void DoFolderChange();
  virtual void DoTypeChange();
  virtual void DoSelectionChange();
  // The system call: the open or the save dialog.
  virtual BOOL RunDialog(OPENFILENAMEW& OFN) { return GetOpenFileNameW(&OFN); }
  OPENFILENAMEW* FCurrent = nullptr;

private:
  String FFilter, FInitialDir, FFileName, FTitle, FDefaultExt;
  int FFilterIndex = 1;
  TStringList FFiles;
  TOpenOptions FOptions = ofHideReadOnly | ofEnableSizing;
  HINSTANCE FTemplateModule = nullptr;
  const wchar_t* FTemplate = nullptr;
};

class TSaveDialog : public TOpenDialog {
public:
  using TOpenDialog::TOpenDialog;

protected:
  BOOL RunDialog(OPENFILENAMEW& OFN) override { return GetSaveFileNameW(&OFN); }
};

using TColorDialogOptions = uint32_t;
enum : TColorDialogOptions {
  cdFullOpen = 1u << 0,
  cdPreventFullOpen = 1u << 1,
  cdShowHelp = 1u << 2,
  cdSolidColor = 1u << 3,
  cdAnyColor = 1u << 4,
};

// The system's colour dialog; CustomColors holds lines "ColorA=XXXXXXXX" to
// "ColorP=XXXXXXXX" (the sixteen custom colours in hex).
class TColorDialog : public TCommonDialog {
public:
  explicit TColorDialog(TComponent* AOwner) : TCommonDialog(AOwner) {}
  bool Execute(HWND ParentWnd) override;
  using TCommonDialog::Execute;
  TColor GetColor() const { return FColor; }
  void SetColor(TColor Value) { FColor = Value; }
  TStrings* GetCustomColors() { return &FCustomColors; }
  TColorDialogOptions GetOptions() const { return FOptions; }
  void SetOptions(TColorDialogOptions Value) { FOptions = Value; }

private:
  TColor FColor = clBlack;
  TStringList FCustomColors;
  TColorDialogOptions FOptions = 0;
};

// The sixteen custom colours of such lines: each "ColorA".."ColorP" with one to
// eight hex digits sets its slot; other lines leave the slots as they are.
void ReadCustomColors(const TStrings* Lines, COLORREF (&Colors)[16]);
