#pragma once
// The install action behind the start button: checks the workstation folder,
// writes the embedded font and archive to the temporary folder, installs the
// font when the system lacks it, unpacks the archive over the workstation
// folder, cleans up, tells the user, opens the localisation group's pages and
// ends the program. It runs on a worker thread of its own.
#include <cstdint>
#include <vector>

#include "RuntimeDateTime.h"
#include "ValueForms.h"

// The controls that are locked while the action runs, in the order it locks them.
enum class TInstallControl { Browse, FolderEdit, Start };

// What the action asks of the main window; every call comes from the worker.
class IInstallWindow {
 public:
  virtual ~IInstallWindow() = default;
  virtual void SetDisabled(TInstallControl control, bool disabled) = 0;
  virtual Text FolderText() = 0;
  // The skinned warning box (title "警告", one "确认" button); returns once closed.
  virtual void ShowWarning(const Text& text) = 0;
  // The extraction's whole percentage of entries done, for the progress bar.
  virtual void ShowProgress(int percent) = 0;
  // The process id that the window recorded when it was created.
  virtual uint32_t SelfProcessId() = 0;
};

// The rest of the world as the action sees it; tests replace parts of it.
class TInstallSystem {
 public:
  virtual ~TInstallSystem() = default;
  virtual ByteView Font();
  virtual ByteView Archive();
  virtual Text TempFolder();  // ends in "\"
  virtual rt::DateTime Now();
  virtual std::vector<Text> FontFamilies();
  virtual int InstallFont(const Text& fontFile);
  virtual void EndProcess(uint32_t processId);
};

inline constexpr const wchar_t* kCheckedFontFamily = L"Microsoft JhengHei";

bool IsFontInstalled(TInstallSystem& system, const Text& family);

// The temporary archive's file name: the MD5 digest of the date-time's 8 bytes,
// then "QV12.zip".
Text TempArchiveName(rt::DateTime now);

void RunInstall(IInstallWindow& window, TInstallSystem& system);
void RunInstall(IInstallWindow& window);
