/*
 * Runs the system's file and colour dialogs for the dialog components. Execute fills the system's
 * structure from the component's fields, puts the component's own pointer in lCustData and blocks
 * until the dialog closes. The hook stores that pointer as a window property at WM_INITDIALOG, so
 * later messages find their component, which raises its events. File names and colours are copied
 * back after the user confirms, so a cancelled dialog leaves them as they were.
 */
#include "Dialogs.h"

#include <cwctype>

namespace {

const wchar_t* DialogProp() { return L"VxCommonDialog"; }

// File names come back in a buffer this long (the longest path the system takes).
constexpr size_t FileBufferChars = 32768;

// Messages that arrive before WM_INITDIALOG find no property yet and get 0, which leaves them to
// the system.
UINT_PTR CALLBACK OpenHook(HWND Wnd, UINT Msg, WPARAM W, LPARAM L) {
  if (Msg == WM_INITDIALOG) {
    auto* OFN = reinterpret_cast<OPENFILENAMEW*>(L);
    SetPropW(Wnd, DialogProp(), reinterpret_cast<HANDLE>(OFN->lCustData));
  }
  auto* D = static_cast<TOpenDialog*>(GetPropW(Wnd, DialogProp()));
  if (!D) return 0;
  UINT_PTR R = 0;
  // An exception must not unwind through the system's dialog code that called the hook; it is
  // reported here and the answer stays 0.
  try {
    R = D->HookMessage(Wnd, Msg, W, L);
  } catch (const std::exception& E) {
    Application.HandleException(UTF8ToString(E.what()));
  }
  // Removed after HookMessage has run, since a window must drop its properties before it is gone.
  if (Msg == WM_DESTROY) RemovePropW(Wnd, DialogProp());
  return R;
}

UINT_PTR CALLBACK ColorHook(HWND Wnd, UINT Msg, WPARAM W, LPARAM L);

}  // namespace

bool TCommonDialog::Execute() {
  // GetActiveWindow sees this thread's windows alone and gives null when none of them is active;
  // the main form's window then takes its place.
  HWND Parent = GetActiveWindow();
  if (!Parent) Parent = Application.GetMainFormHandle();
  return Execute(Parent);
}

void TCommonDialog::DoShow() {
  if (OnShow) OnShow(this);
}
void TCommonDialog::DoClose() {
  if (OnClose) OnClose(this);
}

// ---------------------------------------------------------------------------
// TOpenDialog

TOpenDialog::TOpenDialog(TComponent* AOwner) : TCommonDialog(AOwner) {}
TOpenDialog::~TOpenDialog() = default;

void TOpenDialog::DoFolderChange() {
  if (OnFolderChange) OnFolderChange(this);
}
void TOpenDialog::DoTypeChange() {
  if (OnTypeChange) OnTypeChange(this);
}
void TOpenDialog::DoSelectionChange() {
  if (OnSelectionChange) OnSelectionChange(this);
}

UINT_PTR TOpenDialog::HookMessage(HWND Wnd, UINT Msg, WPARAM, LPARAM L) {
  switch (Msg) {
    case WM_INITDIALOG:
      // The hook's window is a child of the dialog.
      FHandle = GetParent(Wnd);
      return 1;
    case WM_NOTIFY: {
      const auto* N = reinterpret_cast<const OFNOTIFYW*>(L);
      if (!N) return 0;
      switch (N->hdr.code) {
        // CDN_INITDONE comes once the system has arranged the controls, so OnShow sees the
        // finished dialog.
        case CDN_INITDONE: DoShow(); break;
        case CDN_FOLDERCHANGE: DoFolderChange(); break;
        case CDN_SELCHANGE: DoSelectionChange(); break;
        case CDN_TYPECHANGE:
          // Copied before the event, so that an OnTypeChange handler reads the new index. This
          // value stays even if the user cancels.
          if (N->lpOFN) FFilterIndex = static_cast<int>(N->lpOFN->nFilterIndex);
          DoTypeChange();
          break;
      }
      return 0;
    }
    case WM_DESTROY:
      // OnClose runs while FHandle still names the dialog.
      DoClose();
      FHandle = nullptr;
      return 0;
  }
  return 0;
}

bool TOpenDialog::Execute(HWND ParentWnd) {
  // "Name|pattern|..." becomes the system's NUL-separated list with two NULs at the end.
  String Filter = FFilter;
  // "Text files|*.txt" has 16 characters; its bar becomes NUL and the append makes it 18 long,
  // with two NULs at the end.
  for (wchar_t& C : Filter)
    if (C == L'|') C = 0;
  Filter.append(2, L'\0');
  std::wstring Buffer(FileBufferChars, L'\0');
  // One place stays free for the closing NUL: of a name with 40000 characters the first 32767 go
  // in.
  Buffer.replace(0, std::min(FFileName.size(), FileBufferChars - 1), FFileName.substr(0, FileBufferChars - 1));

  OPENFILENAMEW OFN{};
  OFN.lStructSize = sizeof(OFN);
  OFN.hwndOwner = ParentWnd;
  // FFilter is tested rather than Filter, which holds at least the two appended NULs.
  OFN.lpstrFilter = FFilter.empty() ? nullptr : Filter.c_str();
  OFN.nFilterIndex = static_cast<DWORD>(FFilterIndex);
  OFN.lpstrFile = Buffer.data();
  OFN.nMaxFile = static_cast<DWORD>(FileBufferChars);
  OFN.lpstrInitialDir = FInitialDir.empty() ? nullptr : FInitialDir.c_str();
  OFN.lpstrTitle = FTitle.empty() ? nullptr : FTitle.c_str();
  OFN.lpstrDefExt = FDefaultExt.empty() ? nullptr : FDefaultExt.c_str();
  // With a hook or a multiple choice the system falls back to its old-style dialog unless
  // OFN_EXPLORER is set.
  OFN.Flags = OFN_EXPLORER | OFN_ENABLEHOOK;
  const std::pair<TOpenOptions, DWORD> Flags[] = {
      {ofReadOnly, OFN_READONLY},           {ofOverwritePrompt, OFN_OVERWRITEPROMPT},
      {ofHideReadOnly, OFN_HIDEREADONLY},   {ofNoChangeDir, OFN_NOCHANGEDIR},
      {ofAllowMultiSelect, OFN_ALLOWMULTISELECT}, {ofPathMustExist, OFN_PATHMUSTEXIST},
      {ofFileMustExist, OFN_FILEMUSTEXIST}, {ofCreatePrompt, OFN_CREATEPROMPT},
      {ofNoReadOnlyReturn, OFN_NOREADONLYRETURN}, {ofNoDereferenceLinks, OFN_NODEREFERENCELINKS},
      {ofEnableSizing, OFN_ENABLESIZING},   {ofDontAddToRecent, OFN_DONTADDTORECENT},
      {ofForceShowHidden, OFN_FORCESHOWHIDDEN},
  };
  for (const auto& [Option, Flag] : Flags)
    if (FOptions & Option) OFN.Flags |= Flag;
  // SetTemplate keeps the name's pointer and not its text, so the name must still be valid when
  // the dialog runs.
  if (FTemplate) {
    OFN.Flags |= OFN_ENABLETEMPLATE;
    OFN.hInstance = FTemplateModule;
    OFN.lpTemplateName = FTemplate;
  }
  OFN.lpfnHook = OpenHook;
  OFN.lCustData = reinterpret_cast<LPARAM>(this);

  // OFN lives on this stack frame, so FCurrent has to be null again before the method returns.
  FCurrent = &OFN;
  const BOOL OK = RunDialog(OFN);
  FCurrent = nullptr;
  // Covers the case where OnClose threw and HookMessage did not get as far as clearing it.
  FHandle = nullptr;
  if (!OK) return false;
  FFilterIndex = static_cast<int>(OFN.nFilterIndex);
  FFiles.Clear();
  // A multiple choice: the folder, then each name, NUL-separated, two NULs at the end.
  const wchar_t* P = Buffer.c_str();
  const wchar_t* End = P + Buffer.size();
  // "C:\Docs", "a.txt" and "b.txt", each ended by a NUL, give C:\Docs\a.txt and C:\Docs\b.txt. A
  // single choice is one full path with no name after it, so it takes the else branch even under
  // ofAllowMultiSelect.
  const String First(P, wcsnlen(P, End - P));
  const wchar_t* Next = P + First.size() + 1;
  if ((FOptions & ofAllowMultiSelect) && Next < End && *Next) {
    String Dir = First;
    // A root such as "C:\" already ends in the backslash and gets no second one.
    if (!Dir.empty() && Dir.back() != L'\\') Dir += L'\\';
    while (Next < End && *Next) {
      const String Name(Next, wcsnlen(Next, End - Next));
      FFiles.Add(Dir + Name);
      Next += Name.size() + 1;
    }
    FFileName = FFiles[0];
  } else {
    FFileName = First;
    FFiles.Add(First);
  }
  return true;
}

// ---------------------------------------------------------------------------
// TColorDialog

void ReadCustomColors(const TStrings* Lines, COLORREF (&Colors)[16]) {
  // "ColorC=FF" sets Colors[2] to 0xFF, which is red, since a COLORREF has red in its lowest byte.
  // If two lines name the same slot, the later one wins.
  for (int I = 0; I < Lines->GetCount(); ++I) {
    const String L = Lines->Get(I);
    const size_t Eq = L.find(L'=');
    if (Eq != 6 || !SameText(L.substr(0, 5), L"Color")) continue;
    const wchar_t Letter = static_cast<wchar_t>(std::towupper(L[5]));
    if (Letter < L'A' || Letter > L'P') continue;
    const String Hex = L.substr(Eq + 1);
    // Eight hex digits fill the 32 bits of V; a ninth would push the first one out.
    if (Hex.empty() || Hex.size() > 8) continue;
    uint32_t V = 0;
    bool OK = true;
    for (wchar_t C : Hex) {
      if (!std::iswxdigit(C)) {
        OK = false;
        break;
      }
      // For "1b" V goes from 0 to 1 and then to 1 * 16 + 11 = 27.
      V = V * 16 + static_cast<uint32_t>(std::iswdigit(C) ? C - L'0' : std::towupper(C) - L'A' + 10);
    }
    if (OK) Colors[Letter - L'A'] = V;
  }
}

namespace {
// The colour dialog hands its own window to the hook, so Wnd goes into FHandle directly, where the
// file dialog's hook must ask for the parent.
UINT_PTR CALLBACK ColorHook(HWND Wnd, UINT Msg, WPARAM, LPARAM L) {
  if (Msg == WM_INITDIALOG) SetPropW(Wnd, DialogProp(), reinterpret_cast<HANDLE>(reinterpret_cast<CHOOSECOLORW*>(L)->lCustData));
  auto* D = static_cast<TColorDialog*>(GetPropW(Wnd, DialogProp()));
  if (!D) return 0;
  try {
    struct TAccess : TColorDialog {
      static void Show(TColorDialog* D, HWND Wnd) {
        static_cast<TAccess*>(D)->FHandle = Wnd;
        static_cast<TAccess*>(D)->DoShow();
      }
      static void Close(TColorDialog* D) {
        static_cast<TAccess*>(D)->DoClose();
        static_cast<TAccess*>(D)->FHandle = nullptr;
      }
    };
    if (Msg == WM_INITDIALOG) TAccess::Show(D, Wnd);
    if (Msg == WM_DESTROY) {
      TAccess::Close(D);
      RemovePropW(Wnd, DialogProp());
    }
  } catch (const std::exception& E) {
    Application.HandleException(UTF8ToString(E.what()));
  }
  return Msg == WM_INITDIALOG ? 1 : 0;
}
}  // namespace

bool TColorDialog::Execute(HWND ParentWnd) {
  COLORREF Custom[16];
  // Slots that FCustomColors does not name start white.
  for (COLORREF& C : Custom) C = 0xFFFFFF;
  ReadCustomColors(&FCustomColors, Custom);
  CHOOSECOLORW CC{};
  CC.lStructSize = sizeof(CC);
  CC.hwndOwner = ParentWnd;
  CC.rgbResult = ColorToRGB(FColor);
  CC.lpCustColors = Custom;
  CC.Flags = CC_RGBINIT | CC_ENABLEHOOK;
  if (FOptions & cdFullOpen) CC.Flags |= CC_FULLOPEN;
  if (FOptions & cdPreventFullOpen) CC.Flags |= CC_PREVENTFULLOPEN;
  if (FOptions & cdShowHelp) CC.Flags |= CC_SHOWHELP;
  if (FOptions & cdSolidColor) CC.Flags |= CC_SOLIDCOLOR;
  if (FOptions & cdAnyColor) CC.Flags |= CC_ANYCOLOR;
  CC.lpfnHook = ColorHook;
  CC.lCustData = reinterpret_cast<LPARAM>(this);
  const bool OK = ChooseColorW(&CC) != 0;
  FHandle = nullptr;
  if (!OK) return false;
  FColor = static_cast<TColor>(CC.rgbResult);
  FCustomColors.Clear();
  // The list is rebuilt with all sixteen slots in the form that ReadCustomColors reads: red in the
  // first slot gives "ColorA=000000FF".
  for (int I = 0; I < 16; ++I)
    FCustomColors.Add(String(L"Color") + static_cast<wchar_t>(L'A' + I) + L"=" + IntToHex(static_cast<int64_t>(Custom[I]), 8));
  return true;
}
