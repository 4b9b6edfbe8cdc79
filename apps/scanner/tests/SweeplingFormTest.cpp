// Sweepling's main form in this process over the test tree (laid out by the
// fixture): a scan started by message 1026, its rows, the log, checking a row,
// skipping a plugin that hangs, the search-path view, a drag of a preset to a
// drop target; and a second start of the program, which hands over and ends.
#include <gtest/gtest.h>

#include <oleidl.h>
#include <shellapi.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <thread>

#include "PngImage.h"
#include "SweeplingMain.h"

namespace fs = std::filesystem;

namespace {

String Backslashed(String S) {
  for (wchar_t& C : S)
    if (C == L'/') C = L'\\';
  return S;
}

const String Tree = IncludeTrailingPathDelimiter(Backslashed(SWEEPLING_TREE));
const String SettingsKey = Format(L"Software\\Brightmoor\\QV Plugin Scanner Test %d", int(GetCurrentProcessId()));
const wchar_t* const SharedKey = L"Software\\Brightmoor\\Shared\\Plugin search paths";

// Handles messages until Done holds, at most Ms milliseconds.
template <class F>
bool PumpUntil(F Done, DWORD Ms) {
  const ULONGLONG End = GetTickCount64() + Ms;
  while (!Done()) {
    if (GetTickCount64() > End) return false;
    Application.ProcessMessages();
    MsgWaitForMultipleObjects(0, nullptr, FALSE, 20, QS_ALLINPUT);
  }
  return true;
}

String ReadLog(const String& Folder) {
  std::ifstream In(fs::path(Folder + L"log.txt"), std::ios::binary);
  return AnsiToString(std::string(std::istreambuf_iterator<char>(In), {}));
}

TListItem* RowOf(TListView* V, const String& FileName) {
  for (int I = 0; I < V->GetItemCount(); ++I)
    if (SameText(V->GetItem(I)->SubItems.at(0), FileName)) return V->GetItem(I);
  return nullptr;
}

// A point near the end of a row's sub-item 2 (client coordinates).
POINT RowPoint(TListView* V, TListItem* Item) {
  RECT R{};
  R.top = 2;
  R.left = LVIR_BOUNDS;
  SendMessageW(V->GetHandle(), LVM_GETSUBITEMRECT, Item->GetIndex(), reinterpret_cast<LPARAM>(&R));
  return {R.right - 3, (R.top + R.bottom) / 2};
}

// The colour the view paints at a row (into a bitmap, as the view paints itself).
COLORREF RowPixel(TListView* V, TListItem* Item) {
  RECT C;
  GetClientRect(V->GetHandle(), &C);
  HDC Screen = GetDC(nullptr);
  HDC DC = CreateCompatibleDC(Screen);
  HBITMAP Bmp = CreateCompatibleBitmap(Screen, C.right, C.bottom);
  ReleaseDC(nullptr, Screen);
  HGDIOBJ Old = SelectObject(DC, Bmp);
  SendMessageW(V->GetHandle(), WM_PRINTCLIENT, reinterpret_cast<WPARAM>(DC), PRF_CLIENT | PRF_ERASEBKGND);
  const POINT P = RowPoint(V, Item);
  const COLORREF Pixel = GetPixel(DC, P.x, P.y);
  SelectObject(DC, Old);
  DeleteObject(Bmp);
  DeleteDC(DC);
  return Pixel;
}

// The screen shows the row in that colour (the display is drawn a little later).
bool ScreenShows(TListView* V, TListItem* Item, COLORREF Colour) {
  return PumpUntil(
      [&] {
        POINT P = RowPoint(V, Item);
        ClientToScreen(V->GetHandle(), &P);
        HDC DC = GetDC(nullptr);
        const COLORREF C = GetPixel(DC, P.x, P.y);
        ReleaseDC(nullptr, DC);
        return C == Colour;
      },
      10000);
}

void Photograph(TWinControl* Form, const wchar_t* Name) {
  const char* Dir = std::getenv("VX_ARTIFACTS");
  if (!Dir) return;
  RedrawWindow(Form->GetHandle(), nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
  GdiFlush();
  RECT R;
  GetWindowRect(Form->GetHandle(), &R);
  TBitmap Bmp;
  Bmp.SetPixelFormat(pf32bit);
  Bmp.SetSize(R.right - R.left, R.bottom - R.top);
  HDC Screen = GetDC(nullptr);
  BitBlt(Bmp.GetCanvas()->GetHandle(), 0, 0, R.right - R.left, R.bottom - R.top, Screen, R.left, R.top, SRCCOPY);
  ReleaseDC(nullptr, Screen);
  TPngImage Png;
  Png.Assign(&Bmp);
  Png.SaveToFile(L"Z:" + UTF8ToString(Dir) + L"/" + Name);
}

class SweeplingForm : public testing::Test {
protected:
  static void SetUpTestSuite() { OleInitialize(nullptr); }
  static void TearDownTestSuite() { OleUninitialize(); }
  void TearDown() override {
    Form.reset();
    RegDeleteTreeW(HKEY_CURRENT_USER, SettingsKey.c_str());
    RegDeleteKeyW(HKEY_CURRENT_USER, SettingsKey.c_str());
    RegDeleteTreeW(HKEY_CURRENT_USER, SharedKey);
    RegDeleteKeyW(HKEY_CURRENT_USER, SharedKey);
  }

  // The form of a program that lives in Workstation's "System\Tools\Sweepling\".
  TLoomwaveSweeplingMainForm* Open(const String& Workstation, bool WaitForList = true) {
    Form = std::make_unique<TLoomwaveSweeplingMainForm>(nullptr);
    Form->ProgramFile = Workstation + L"System\\Tools\\Sweepling\\Sweepling.exe";
    Form->Arguments.clear();
    Form->SettingsKey = SettingsKey;
    Form->DoCreate();
    Form->Show();
    if (WaitForList)
      EXPECT_TRUE(PumpUntil([&] { return Form->GetState() == ssIdle && Form->lblProgress->GetCaption().find(L"found") != String::npos; }, 30000));
    return Form.get();
  }

  bool ScanToEnd(DWORD Ms) {
    PostMessageW(Form->GetHandle(), WM_SCAN_VERIFY, 0, 0);
    return PumpUntil([&] { return Form->GetState() != ssIdle; }, 10000) &&
           PumpUntil([&] { return Form->GetState() == ssIdle; }, Ms);
  }

  std::unique_ptr<TLoomwaveSweeplingMainForm> Form;
};

TEST_F(SweeplingForm, ScanOfTheTestTree) {
  // A folder of the user's, from the shared list: custom, and empty.
  const String Mine = Tree + L"MyPlugins\\";
  CreateDirectoryW(Mine.c_str(), nullptr);
  WriteSharedSearchPaths({Mine});
  const String Folder = Tree + L"System\\Tools\\Sweepling\\";
  DeleteFileW((Folder + L"log.txt").c_str());
  TLoomwaveSweeplingMainForm* F = Open(Tree);
  wchar_t Caption[64] = {};
  GetWindowTextW(F->GetHandle(), Caption, 64);
  EXPECT_EQ(String(Caption), SweeplingTitle);
  wchar_t Class[64] = {};
  GetClassNameW(F->GetHandle(), Class, 64);
  EXPECT_EQ(String(Class), L"TLoomwaveSweeplingMainForm");
  EXPECT_EQ(F->lblVersion->GetCaption(), L"version 1.0.0");
  EXPECT_EQ(F->QVPathEdit->GetText(), Tree);
  // The settings' default wins over the form's checked box.
  EXPECT_FALSE(F->chkPreventPopups->GetChecked());

  // Removing is offered for the user's folder only.
  TListView* Paths = F->SearchPathListView;
  TListItem *Custom = nullptr, *Default = nullptr;
  for (int I = 0; I < Paths->GetItemCount(); ++I) {
    TListItem* It = Paths->GetItem(I);
    if (SameText(It->SubItems.at(1), Mine)) Custom = It;
    else if (It->Caption == L"VST") Default = It;
  }
  ASSERT_TRUE(Custom && Default);
  Default->SetSelected(true);
  EXPECT_FALSE(F->RemovePathBtn->GetEnabled());
  Custom->SetSelected(true);
  EXPECT_TRUE(F->RemovePathBtn->GetEnabled());
  F->RemovePathBtn->Click();
  EXPECT_EQ(RowOf(Paths, Mine), nullptr);
  for (int I = 0; I < Paths->GetItemCount(); ++I) EXPECT_FALSE(SameText(Paths->GetItem(I)->SubItems.at(1), Mine));
  EXPECT_TRUE(ReadSharedSearchPaths().empty());

  // The scan, with popups kept off (a plugin of the tree shows a box at open).
  F->chkPreventPopups->SetChecked(true);
  F->chkPreventPopups->Click();
  PostMessageW(F->GetHandle(), WM_SCAN_VERIFY, 0, 0);
  ASSERT_TRUE(PumpUntil([&] { return F->GetState() == ssScanning; }, 10000));
  EXPECT_TRUE(F->SkipBtn->GetVisible());
  EXPECT_TRUE(F->CancelScanBtn->GetVisible());
  EXPECT_FALSE(F->ScanBtn->GetEnabled());
  // Rows stream in while the scan runs; the plugin that hangs is skipped.
  TListView* List = F->PluginListView;
  ASSERT_TRUE(PumpUntil([&] { return F->lblProgress->GetCaption().find(L"vxt_hang_open") != String::npos; }, 60000));
  EXPECT_GT(List->GetItemCount(), 0);
  for (int I = 0; I < List->GetItemCount(); ++I) EXPECT_LT(List->GetItem(I)->Data, 0);
  ScreenShows(List, List->GetItem(0), GetSysColor(COLOR_WINDOW));
  Photograph(F, L"sweepling-scanning.png");
  // The label can name the plugin a moment before its probe starts, when a skip
  // has nothing to stop yet: the user presses again.
  const auto PastHang = [&] { return F->lblProgress->GetCaption().find(L"vxt_hang_open") == String::npos; };
  for (int I = 0; I < 10 && !PastHang(); ++I) {
    F->SkipBtn->Click();
    PumpUntil(PastHang, 2000);
  }
  EXPECT_TRUE(PastHang());
  ASSERT_TRUE(PumpUntil([&] { return F->GetState() == ssIdle; }, 120000));

  const int N = List->GetItemCount();
  EXPECT_GE(N, 12);
  EXPECT_EQ(F->lblProgress->GetCaption(), Format(L"%d plugins found", N));
  EXPECT_FALSE(F->SkipBtn->GetVisible());
  TListItem* Hang = RowOf(List, L"vxt_hang_open.dll");
  TListItem* Crash = RowOf(List, L"vxt_crash_open.dll");
  // With the other bitness built, the gain plugin and its 64-bit twin are one
  // merged row that shows the 64-bit file.
  TListItem* Gain = RowOf(List, L"vxt_gain.dll");
  if (!Gain) Gain = RowOf(List, L"vxt_gain_x64.dll");
  TListItem* Synth = RowOf(List, L"vxt_synth.dll");
  String Seen;
  for (int I = 0; I < N; ++I) Seen += List->GetItem(I)->SubItems.at(0) + L" " + List->GetItem(I)->SubItems.at(3) + L"; ";
  ASSERT_TRUE(Hang && Crash && Gain && Synth) << StringToAnsi(Seen);
  EXPECT_EQ(Hang->SubItems.at(3), L"skipped");
  EXPECT_EQ(Crash->SubItems.at(3), L"error");
  EXPECT_EQ(Gain->SubItems.at(3), L"ok");
  EXPECT_EQ(Gain->SubItems.at(7), L"2 in / 2 out");
  // The scan went on after the skip.
  EXPECT_NE(RowOf(List, L"vxt3_gain.vst3"), nullptr);
  // Error rows are painted orange, the others are not.
  EXPECT_EQ(RowPixel(List, Crash), COLORREF(0x2080FF));
  EXPECT_NE(RowPixel(List, Gain), COLORREF(0x2080FF));
  EXPECT_TRUE(ScreenShows(List, Crash, COLORREF(0x2080FF)));
  Photograph(F, L"sweepling-done.png");

  const String Log = ReadLog(Folder);
  for (const wchar_t* Line : {L"] Application starting", L"] Scan\r\n",
                              L"]   Options: noscannerexe verify store bridge threaded\r\n",
                              L"Finished storing presets\r\n", L"    Scanning... [VST] "})
    EXPECT_NE(Log.find(Line), String::npos) << String(Line).size();

  // Checking a row copies its preset into the user's folder of its kind;
  // unchecking deletes the copy.
  const String GainPreset = Gain->SubItems.at(9), SynthPreset = Synth->SubItems.at(9);
  ASSERT_FALSE(GainPreset.empty());
  const String GainCopy = F->UserPresetFolder(false) + ExtractFileName(GainPreset);
  const String SynthCopy = F->UserPresetFolder(true) + ExtractFileName(SynthPreset);
  Gain->SetChecked(true);
  Synth->SetChecked(true);
  EXPECT_TRUE(FileExists(GainCopy));
  EXPECT_FALSE(FileExists(F->UserPresetFolder(true) + ExtractFileName(GainPreset)));
  EXPECT_TRUE(FileExists(SynthCopy));
  Gain->SetChecked(false);
  EXPECT_FALSE(FileExists(GainCopy));

  // Sorting by file name, then the other way round.
  NMLISTVIEW Click{};
  Click.hdr.hwndFrom = List->GetHandle();
  Click.hdr.code = LVN_COLUMNCLICK;
  Click.iSubItem = 1;
  List->Perform(CN_NOTIFY, 0, reinterpret_cast<LPARAM>(&Click));
  for (int I = 1; I < N; ++I)
    EXPECT_LE(CompareText(List->GetItem(I - 1)->SubItems[0], List->GetItem(I)->SubItems[0]), 0);
  List->Perform(CN_NOTIFY, 0, reinterpret_cast<LPARAM>(&Click));
  for (int I = 1; I < N; ++I)
    EXPECT_GE(CompareText(List->GetItem(I - 1)->SubItems[0], List->GetItem(I)->SubItems[0]), 0);
  // The check mark column puts the checked rows first.
  Click.iSubItem = 0;
  List->Perform(CN_NOTIFY, 0, reinterpret_cast<LPARAM>(&Click));
  EXPECT_TRUE(List->GetItem(0)->GetChecked());
  Synth->SetChecked(false);
  EXPECT_FALSE(FileExists(SynthCopy));

  // The splitter leaves the right panel its minimum width, the left panel its own.
  F->Splitter->ResizeTo(5000);
  EXPECT_EQ(F->LeftPanel->GetWidth(), F->GetClientWidth() - F->Splitter->GetWidth() - 300);
  EXPECT_GE(F->RightPanel->GetWidth(), 300);
  F->Splitter->ResizeTo(10);
  EXPECT_EQ(F->LeftPanel->GetWidth(), 200);
  // The form keeps its minimum size.
  SetWindowPos(F->GetHandle(), nullptr, 0, 0, 200, 100, SWP_NOMOVE | SWP_NOZORDER);
  RECT W;
  GetWindowRect(F->GetHandle(), &W);
  EXPECT_GE(W.right - W.left, 550);
  EXPECT_GE(W.bottom - W.top, 400);
  // F1 without the workstation's help file does nothing (and shows nothing).
  SendMessageW(List->GetHandle(), WM_KEYUP, VK_F1, 0);
  EXPECT_EQ(GetLastActivePopup(F->GetHandle()), F->GetHandle());

  // Closing stores the settings of the boxes and of every search path.
  const int Rows = Paths->GetItemCount();
  Form.reset();
  TSweeplingSettings Stored(SettingsKey);
  Stored.Load();
  EXPECT_TRUE(Stored.PreventPopups);
  EXPECT_TRUE(Stored.VerifyPlugins);
  EXPECT_EQ(int(Stored.SearchPaths.size()), Rows);
  EXPECT_NE(ReadLog(Folder).find(L"] Application stopped"), String::npos);
}

// The drop target of a test window: it takes files and keeps the first.
class TFileTarget : public IDropTarget {
public:
  std::atomic<bool> Over{false};
  String Dropped;
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID Iid, void** Out) override {
    if (IsEqualIID(Iid, IID_IUnknown) || IsEqualIID(Iid, IID_IDropTarget)) {
      *Out = this;
      return S_OK;
    }
    *Out = nullptr;
    return E_NOINTERFACE;
  }
  ULONG STDMETHODCALLTYPE AddRef() override { return 2; }
  ULONG STDMETHODCALLTYPE Release() override { return 1; }
  HRESULT STDMETHODCALLTYPE DragEnter(IDataObject*, DWORD, POINTL, DWORD* Effect) override {
    *Effect &= DROPEFFECT_COPY;
    Over = true;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE DragOver(DWORD, POINTL, DWORD* Effect) override {
    *Effect &= DROPEFFECT_COPY;
    Over = true;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE DragLeave() override { return S_OK; }
  HRESULT STDMETHODCALLTYPE Drop(IDataObject* Data, DWORD, POINTL, DWORD* Effect) override {
    FORMATETC F{CF_HDROP, nullptr, DVASPECT_CONTENT, -1, TYMED_HGLOBAL};
    STGMEDIUM M{};
    if (Data->GetData(&F, &M) == S_OK) {
      auto Drop = static_cast<HDROP>(GlobalLock(M.hGlobal));
      wchar_t Name[MAX_PATH * 2] = {};
      if (DragQueryFileW(Drop, 0xFFFFFFFF, nullptr, 0) == 1) DragQueryFileW(Drop, 0, Name, MAX_PATH * 2);
      Dropped = Name;
      GlobalUnlock(M.hGlobal);
      ReleaseStgMedium(&M);
    }
    *Effect = DROPEFFECT_COPY;
    return S_OK;
  }
};

void SendMouse(DWORD Flags, POINT At) {
  INPUT In{};
  In.type = INPUT_MOUSE;
  In.mi.dx = LONG(At.x * 65535 / (GetSystemMetrics(SM_CXSCREEN) - 1));
  In.mi.dy = LONG(At.y * 65535 / (GetSystemMetrics(SM_CYSCREEN) - 1));
  In.mi.dwFlags = Flags | MOUSEEVENTF_ABSOLUTE | MOUSEEVENTF_MOVE;
  SendInput(1, &In, sizeof In);
}

// One native plugin, then none: the label counts them; and a drag of the
// plugin's preset lands in a drop target.
TEST_F(SweeplingForm, OnePluginZeroPluginsAndADrag) {
  const String One = Tree.substr(0, Tree.size() - 1) + L"-one\\";
  fs::remove_all(fs::path(One));
  fs::create_directories(fs::path(One + L"Plugins\\Vexo\\Effects\\Gainer"));
  std::ofstream(fs::path(One + L"QVEngine.dll")).put(0);
  fs::copy_file(fs::path(Tree + L"Plugins\\Vexo\\Effects\\Gainer\\Gainer.dll"),
                fs::path(One + L"Plugins\\Vexo\\Effects\\Gainer\\Gainer.dll"));
  TLoomwaveSweeplingMainForm* F = Open(One);
  ASSERT_TRUE(ScanToEnd(60000));
  EXPECT_EQ(F->lblProgress->GetCaption(), L"1 plugin found");
  ASSERT_EQ(F->PluginListView->GetItemCount(), 1);

  // The drag: pointer down on the row, a move, then over the target and up.
  TListItem* Row = F->PluginListView->GetItem(0);
  const String Preset = Row->SubItems.at(9);
  ASSERT_TRUE(FileExists(Preset));
  SetForegroundWindow(F->GetHandle());
  RECT R{};
  R.left = LVIR_LABEL;
  SendMessageW(F->PluginListView->GetHandle(), LVM_GETITEMRECT, 0, reinterpret_cast<LPARAM>(&R));
  POINT From{R.left + 60, (R.top + R.bottom) / 2};
  ClientToScreen(F->PluginListView->GetHandle(), &From);
  TFileTarget Target;
  // A window of its own class: a static control is transparent to the hit test.
  WNDCLASSW Wc{};
  Wc.lpfnWndProc = DefWindowProcW;
  Wc.hInstance = GetModuleHandleW(nullptr);
  Wc.lpszClassName = L"SweeplingDropTarget";
  Wc.hbrBackground = GetSysColorBrush(COLOR_WINDOW);
  RegisterClassW(&Wc);
  HWND Drop = CreateWindowExW(WS_EX_TOPMOST, Wc.lpszClassName, L"drop here", WS_POPUP | WS_VISIBLE | WS_BORDER, 20, 20, 160,
                              120, nullptr, nullptr, nullptr, nullptr);
  ASSERT_EQ(RegisterDragDrop(Drop, &Target), S_OK);
  std::atomic<bool> Stop{false}, Started{false};
  std::thread Hand([&] {
    // The hand moves on while the program has not yet seen what it did.
    auto Wait = [&](auto Done) {
      for (int I = 0; I < 30 && !Done() && !Stop; ++I) Sleep(10);
    };
    SendMouse(0, From);
    SendMouse(MOUSEEVENTF_LEFTDOWN, From);
    for (int D = 1; D <= 100 && !F->DropFileSource->GetDragInProgress() && !Stop; ++D) {
      SendMouse(0, {From.x + 3 * (D % 10), From.y});
      Wait([&] { return F->DropFileSource->GetDragInProgress(); });
    }
    Started = F->DropFileSource->GetDragInProgress();
    for (int I = 0; I < 100 && !Target.Over && !Stop; ++I) {
      SendMouse(0, {90 + I % 20, 80});
      Wait([&] { return Target.Over.load(); });
    }
    SendMouse(MOUSEEVENTF_LEFTUP, {100, 80});
  });
  const bool Dropped = PumpUntil([&] { return !Target.Dropped.empty(); }, 30000);
  Stop = true;
  Hand.join();
  RevokeDragDrop(Drop);
  DestroyWindow(Drop);
  EXPECT_TRUE(Started) << "the drag did not start";
  EXPECT_TRUE(Target.Over) << "the drag did not reach the target";
  ASSERT_TRUE(Dropped);
  EXPECT_TRUE(SameText(Target.Dropped, Preset));
  PumpUntil([&] { return !F->DropFileSource->GetDragInProgress(); }, 5000);

  // The same workstation without its plugin; the scan is asked for at once,
  // before the list has loaded, and runs once it has.
  Form.reset();
  fs::remove_all(fs::path(One + L"Plugins"));
  const String Program = One + L"System\\Tools\\Sweepling\\";
  fs::create_directories(fs::path(Program));
  DeleteFileW((Program + L"log.txt").c_str());
  F = Open(One, false);
  PostMessageW(F->GetHandle(), WM_SCAN_VERIFY, 0, 0);
  ASSERT_TRUE(PumpUntil([&] { return ReadLog(Program).find(L"Finished storing presets") != String::npos; }, 60000));
  ASSERT_TRUE(PumpUntil([&] { return F->GetState() == ssIdle; }, 10000));
  EXPECT_EQ(F->lblProgress->GetCaption(), L"0 plugins found");
  Form.reset();
  fs::remove_all(fs::path(One));
}

// A hook on this thread's queue: the messages it takes for the form's window.
std::atomic<int> SecondStarts{0};
HWND HookedWindow = nullptr;
LRESULT CALLBACK WatchQueue(int Code, WPARAM W, LPARAM L) {
  const auto* M = reinterpret_cast<const MSG*>(L);
  if (Code >= 0 && M->hwnd == HookedWindow && M->message == WM_SECOND_INSTANCE) ++SecondStarts;
  return CallNextHookEx(nullptr, Code, W, L);
}

TEST_F(SweeplingForm, SecondStartHandsOverAndEnds) {
  const String Exe = Backslashed(SWEEPLING_EXE);
  TLoomwaveSweeplingMainForm* F = Open(Tree);
  // This process is the first instance of that program file.
  HANDLE Mutex = CreateMutexW(nullptr, TRUE, InstanceMutexName(Exe).c_str());
  ASSERT_TRUE(Mutex);
  HookedWindow = F->GetHandle();
  HHOOK Hook = SetWindowsHookExW(WH_GETMESSAGE, WatchQueue, nullptr, GetCurrentThreadId());
  STARTUPINFOW Si{};
  Si.cb = sizeof Si;
  PROCESS_INFORMATION Pi{};
  String Cmd = L"\"" + Exe + L"\"";
  ASSERT_TRUE(CreateProcessW(Exe.c_str(), Cmd.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &Si, &Pi));
  const bool Ended = PumpUntil([&] { return WaitForSingleObject(Pi.hProcess, 0) == WAIT_OBJECT_0; }, 30000);
  DWORD Code = 99;
  GetExitCodeProcess(Pi.hProcess, &Code);
  const bool Handed = PumpUntil([] { return SecondStarts > 0; }, 10000);
  UnhookWindowsHookEx(Hook);
  if (!Ended) TerminateProcess(Pi.hProcess, 1);
  CloseHandle(Pi.hThread);
  CloseHandle(Pi.hProcess);
  CloseHandle(Mutex);
  EXPECT_TRUE(Ended);
  EXPECT_EQ(Code, 0u);
  EXPECT_TRUE(Handed);
  // No second scanner window came up.
  EXPECT_EQ(FindWindowExW(nullptr, F->GetHandle(), L"TLoomwaveSweeplingMainForm", nullptr), nullptr);
}

}  // namespace

namespace {

struct TRegKey {
  HKEY Key = nullptr;
  explicit TRegKey(const String& Path) {
    RegCreateKeyExW(HKEY_CURRENT_USER, Path.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &Key, nullptr);
  }
  ~TRegKey() {
    if (Key) RegCloseKey(Key);
  }
  void Text(const wchar_t* Name, const String& V) {
    RegSetValueExW(Key, Name, 0, REG_SZ, reinterpret_cast<const BYTE*>(V.c_str()), DWORD((V.size() + 1) * 2));
  }
  void Int(const wchar_t* Name, DWORD V) {
    RegSetValueExW(Key, Name, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&V), sizeof V);
  }
};

TEST(SweeplingSettings, RoundTripAndBoundedReading) {
  const String Key = SettingsKey + L" settings";
  {
    TSweeplingSettings S(Key);
    S.Load();  // nothing stored: the defaults
    EXPECT_FALSE(S.RescanPrevious || S.RescanFailed || S.PreventPopups || S.VerifyPlugins);
    EXPECT_TRUE(S.AutoStart && S.CombinePlugins && S.CombineVst2And3);
    S.PreventPopups = true;
    S.CombinePlugins = false;
    S.SearchPaths = {{L"C:\\VST\\", pkVstEffect, false, true}, {L"D:\\插件\\", pkVst3Generator, true, false}};
    S.Save();
    TSweeplingSettings R(Key);
    R.Load();
    EXPECT_TRUE(R.PreventPopups);
    EXPECT_FALSE(R.CombinePlugins);
    ASSERT_EQ(R.SearchPaths.size(), 2u);
    EXPECT_EQ(R.SearchPaths[1].Path, L"D:\\插件\\");
    EXPECT_EQ(R.SearchPaths[1].PlugClass, pkVst3Generator);
    EXPECT_FALSE(R.SearchPaths[0].Selected);
    EXPECT_TRUE(R.SearchPaths[0].Custom);
    // A shorter list leaves no old records behind.
    R.SearchPaths.resize(1);
    R.Save();
    TSweeplingSettings Again(Key);
    Again.Load();
    EXPECT_EQ(Again.SearchPaths.size(), 1u);
  }
  // Records the scanner never wrote: each bad one is left out, the good ones kept.
  {
    TRegKey Root(Key);
    Root.Text(L"prevent popups", L"yes");  // another type: the default stays
    const String Paths = Key + L"\\Search paths\\";
    struct {
      const wchar_t* Path;
      int Class;
      bool Kept;
    } Rows[] = {{L"C:\\Good\\", pkVstEffect, true},
                {L"C:\\Unassigned\\", pkUnassigned, false},
                {L"C:\\Nine\\", 9, false},
                {L"C:\\Negative\\", -1, false},
                {L"", pkVstEffect, false},
                {L"C:\\AlsoGood\\", pkNativeGenerator, true}};
    RegDeleteTreeW(HKEY_CURRENT_USER, (Key + L"\\Search paths").c_str());
    for (size_t I = 0; I < std::size(Rows); ++I) {
      TRegKey R(Paths + std::to_wstring(I));
      R.Text(L"path", Rows[I].Path);
      R.Int(L"plugclass", DWORD(Rows[I].Class));
    }
    {
      TRegKey Long(Paths + std::to_wstring(std::size(Rows)));
      Long.Text(L"path", String(MaxSearchPathChars + 1, L'x'));
      Long.Int(L"plugclass", pkVstEffect);
    }
    {
      TRegKey NoClass(Paths + std::to_wstring(std::size(Rows) + 1));
      NoClass.Text(L"path", L"C:\\NoClass\\");
    }
    TSweeplingSettings S(Key);
    S.Load();
    ASSERT_EQ(S.SearchPaths.size(), 2u);
    EXPECT_EQ(S.SearchPaths[0].Path, L"C:\\Good\\");
    EXPECT_EQ(S.SearchPaths[1].Path, L"C:\\AlsoGood\\");
    EXPECT_TRUE(S.SearchPaths[1].Selected);
    EXPECT_FALSE(S.PreventPopups);
  }
  // No more records than the bound are read.
  {
    RegDeleteTreeW(HKEY_CURRENT_USER, (Key + L"\\Search paths").c_str());
    for (size_t I = 0; I < MaxSearchPathRecords + 5; ++I) {
      TRegKey R(Key + L"\\Search paths\\" + std::to_wstring(I));
      R.Text(L"path", L"C:\\P\\");
      R.Int(L"plugclass", pkVstEffect);
    }
    TSweeplingSettings S(Key);
    S.Load();
    EXPECT_EQ(S.SearchPaths.size(), MaxSearchPathRecords);
  }
  RegDeleteTreeW(HKEY_CURRENT_USER, Key.c_str());
  RegDeleteKeyW(HKEY_CURRENT_USER, Key.c_str());
}

TEST(SweeplingLog, LinesOfTwoThreadsAndAFileThatCannotBeOpened) {
  wchar_t Temp[MAX_PATH];
  GetTempPathW(MAX_PATH, Temp);
  const String File = Format(L"%ssweepling-log-%d.txt", String(Temp), int(GetCurrentProcessId()));
  DeleteFileW(File.c_str());
  {
    TMultithreadFileLog Log(File);
    Log.Write(L"Application starting");
    Log.Write(L"VST", 1);
    std::thread Other([&] {
      for (int I = 0; I < 200; ++I) Log.Write(L"probe");
    });
    for (int I = 0; I < 200; ++I) Log.Write(L"form");
    Other.join();
    Log.Write(L"Finished (VST)", -1);
    // Another program may read the log while it is open.
    HANDLE Reader = CreateFileW(File.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                OPEN_EXISTING, 0, nullptr);
    EXPECT_NE(Reader, INVALID_HANDLE_VALUE);
    CloseHandle(Reader);
  }
  std::ifstream In(fs::path(File.c_str()), std::ios::binary);
  std::vector<String> Lines;
  for (std::string L; std::getline(In, L);) Lines.push_back(AnsiToString(L));
  ASSERT_EQ(Lines.size(), 403u);
  int Form = 0, Probe = 0;
  for (const String& L : Lines) {
    ASSERT_GE(L.size(), 23u);
    EXPECT_EQ(L[0], L'[');
    EXPECT_EQ(L.substr(20, 2), L"] ");
    const String Body = L.substr(22);
    if (Body == L"    form\r") ++Form;
    // "[%.8d] " and the scan thread's id before the indent.
    if (Body.size() == 21 && Body[0] == L'[' && Body.substr(9) == L"]     probe\r") ++Probe;
  }
  EXPECT_EQ(Form, 200);
  EXPECT_EQ(Probe, 200);
  EXPECT_EQ(Lines.back().substr(22), L"Finished (VST)\r");
  DeleteFileW(File.c_str());

  // A log in a folder that is not there writes nothing and raises nothing.
  TMultithreadFileLog Nowhere(String(Temp) + L"no such folder\\log.txt");
  Nowhere.Write(L"lost");
}

}  // namespace
