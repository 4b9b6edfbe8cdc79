/*
 * Builds the scanner's window and moves plugin results from the engine into its list. FormCreate
 * loads the folders and settings into the engine, then posts WM_LOAD_PLUGIN_LIST, which fills the
 * list from the stored database. ScanBtnClick starts a threaded scan; the idle timer turns what
 * the callbacks left in FHandOff into provisional rows, and WM_SCAN_FINISHED replaces them with
 * rows that index the engine's results. FState decides which controls and messages take effect,
 * and the scan thread changes it too, so it is atomic. FormDestroy ends a running scan before it
 * takes the callbacks away and saves the settings.
 */
#include "SweeplingMain.h"

#include <shellapi.h>
#include <shlwapi.h>

#include "KXBridgeIntf.h"
#include "KXLibrary.h"
#include "UIHelpers.h"
#include "VersionFunc.h"

namespace {

String ModuleFile() {
  wchar_t Buf[MAX_PATH * 2] = {};
  GetModuleFileNameW(nullptr, Buf, MAX_PATH * 2);
  return Buf;
}

// Starts at 1 because element 0 is the program itself. CommandLineToArgvW returns one block for
// the whole array, so a single LocalFree releases it; if it fails, the list stays empty.
std::vector<String> ProgramArguments() {
  std::vector<String> Args;
  int N = 0;
  if (LPWSTR* V = CommandLineToArgvW(GetCommandLineW(), &N)) {
    for (int I = 1; I < N; ++I) Args.push_back(V[I]);
    LocalFree(V);
  }
  return Args;
}

// Resolves the ".." parts, so "C:\LW\System\Tools\Scan\..\..\..\" becomes "C:\LW\".
// GetFullPathNameW returns 0 on failure and the needed size when the buffer is too small; in both
// cases the path is kept as given. The result ends with a backslash either way, as callers append
// to it directly.
String CanonicalFolder(const String& Path) {
  wchar_t Buf[MAX_PATH * 4] = {};
  const DWORD N = GetFullPathNameW(Path.c_str(), MAX_PATH * 4, Buf, nullptr);
  return N > 0 && N < MAX_PATH * 4 ? IncludeTrailingPathDelimiter(Buf) : IncludeTrailingPathDelimiter(Path);
}

// "1.2.3" of a version text "1.2.3.4".
String ThreeParts(const String& Version) {
  size_t Dots = 0;
  for (size_t I = 0; I < Version.size(); ++I)
    if (Version[I] == L'.' && ++Dots == 3) return Version.substr(0, I);
  return Version;
}

// The classes of the search-path view, in the order shown.
const int32_t ViewClasses[] = {pkNativeEffect, pkVstEffect, pkVst3Generator};

// Relative to the workstation folder, and appended to it without a separator, so that folder has
// to end with a backslash.
const wchar_t* const PluginDatabaseFolder = L"Data\\Patches\\Plugin database\\";

template <class T>
T* Make(TWinControl* Parent, int Left, int Top, int Width, int Height) {
  T* C = new T(Parent);
  C->SetBounds(Left, Top, Width, Height);
  C->SetParent(Parent);
  return C;
}

TLabel* MakeLabel(TWinControl* Parent, const String& Caption, int Left, int Top, int Width, bool Bold) {
  TLabel* L = Make<TLabel>(Parent, Left, Top, Width, 15);
  L->SetCaption(Caption);
  if (Bold) {
    // The bold style goes on a copy of the parent's font, so the parent and its other labels keep
    // theirs.
    TFont F;
    F.Assign(Parent->GetFont());
    F.SetStyle(fsBold);
    L->SetFont(&F);
  }
  return L;
}

}  // namespace

// The engine is a function-local static and outlives the form, which holds it only as a plain
// pointer. That is why FormDestroy has to take its callbacks off again.
TSweepling& SweeplingEngine() {
  static std::unique_ptr<TSweepling> Engine;
  if (!Engine) Engine = std::make_unique<TSweepling>(String());
  return *Engine;
}

// Only the controls are made here. FEngine, the log and the settings stay null until DoCreate runs
// FormCreate, so ProgramFile, Arguments and SettingsKey can still be replaced in between.
TLoomwaveSweeplingMainForm::TLoomwaveSweeplingMainForm(TComponent* AOwner) : TForm(AOwner) {
  ProgramFile = ModuleFile();
  Arguments = ProgramArguments();
  SetCaption(L"Loomwave 插件扫描器");
  SetPosition(poScreenCenter);
  GetFont()->SetName(L"Tahoma");
  GetFont()->SetSize(8);
  SetKeyPreview(true);
  HandleNeeded();
  // BuildControls places everything from the client size, so the size has to be set before it
  // runs.
  SetClientWidth(1041);
  SetClientHeight(630);
  BuildControls();
}

void TLoomwaveSweeplingMainForm::BuildControls() {
  const int W = GetClientWidth(), H = GetClientHeight();
  LeftPanel = Make<TPanel>(this, 0, 0, 306, H);
  LeftPanel->SetAlign(alLeft);
  LeftPanel->OnConstrainedResize = [](TObject*, int& MinW, int&, int&, int&) { MinW = 200; };
  Splitter = new TSplitter(this);
  Splitter->SetBounds(306, 0, 10, H);
  Splitter->SetParent(this);
  Splitter->SetMinSize(200);
  // With a client width of 1041 and a splitter 10 wide, the left panel can grow to 731 at most.
  Splitter->OnCanResize = [this](TObject*, int& NewSize, bool&) {
    // The right panel keeps its minimum width.
    NewSize = std::min(NewSize, GetClientWidth() - Splitter->GetWidth() - 300);
  };
  RightPanel = Make<TPanel>(this, 316, 0, W - 316, H);
  RightPanel->SetAlign(alClient);
  RightPanel->OnConstrainedResize = [](TObject*, int& MinW, int&, int&, int&) { MinW = 300; };

  // Left: the workstation folder, the search paths and the settings.
  TPanel* L = LeftPanel;
  const int LW = L->GetClientWidth(), LH = L->GetClientHeight();
  lblQVFolder = MakeLabel(L, L"Loomwave 目录", 8, 8, 200, true);
  QVPathEdit = Make<TEdit>(L, 8, 26, LW - 100, 21);
  QVPathEdit->SetReadOnly(true);
  QVPathEdit->SetAnchors(akLeft | akTop | akRight);
  QVPathBrowseBtn = Make<TButton>(L, LW - 86, 25, 78, 23);
  QVPathBrowseBtn->SetCaption(L"浏览...");
  QVPathBrowseBtn->SetAnchors(akTop | akRight);
  lblSearchPaths = MakeLabel(L, L"插件扫描路径", 8, 58, 200, true);
  // The left panel's lower part is placed upwards from here: five check boxes 20 apart, the
  // settings label and the buttons above them, and the list taking the rest. With a height of 630
  // this is 522, the boxes start at 522 to 602, the buttons at 469, and the list ends at 465.
  const int ChecksTop = LH - 8 - 5 * 20;
  SearchPathListView = Make<TListView>(L, 8, 76, LW - 16, ChecksTop - 24 - 33 - 76);
  SearchPathListView->SetAnchors(akLeft | akTop | akRight | akBottom);
  SearchPathListView->SetCheckboxes(true);
  SearchPathListView->SetRowSelect(true);
  // The view has two columns, but its rows carry three texts: the class, the shortened path and
  // the full path. The full path has no column; the code reads it as SubItems.at(1), so adding a
  // column here would bring it into view.
  SearchPathListView->AddColumn(L"Type", 60).Fixed = true;
  SearchPathListView->AddColumn(L"目录", 200).AutoSize = true;
  SearchPathListView->FitAutoSizeColumn();
  AddPathBtn = Make<TButton>(L, 8, ChecksTop - 24 - 29, 100, 25);
  AddPathBtn->SetCaption(L"添加路径");
  AddPathBtn->SetAnchors(akLeft | akBottom);
  RemovePathBtn = Make<TButton>(L, 116, ChecksTop - 24 - 29, 100, 25);
  RemovePathBtn->SetCaption(L"移除路径");
  RemovePathBtn->SetAnchors(akLeft | akBottom);
  lblSettings = MakeLabel(L, L"设置", 8, ChecksTop - 20, 200, true);
  lblSettings->SetAnchors(akLeft | akBottom);
  // Row counts down from ChecksTop. The indent of 16 marks a box that depends on the one above it:
  // RefreshControls enables chkCombineVST2And3 only while chkCombinePlugins is checked.
  auto Box = [&](const String& Caption, int Row, int Indent, bool Checked) {
    TCheckBox* C = Make<TCheckBox>(L, 8 + Indent, ChecksTop + Row * 20, LW - 16 - Indent, 17);
    C->SetCaption(Caption);
    C->SetChecked(Checked);
    C->SetAnchors(akLeft | akBottom);
    return C;
  };
  chkRescanFoundPlugins = Box(L"重新检查已经扫描的插件", 0, 0, false);
  chkRescanFailedPlugins = Box(L"扫描插件错误", 1, 0, false);
  chkCombinePlugins = Box(L"合并预置相同的插件", 2, 0, true);
  chkCombineVST2And3 = Box(L"合并VST2/3的插件", 3, 16, true);
  chkPreventPopups = Box(L"试图阻止弹出窗口", 4, 0, true);

  // Right: the scan's controls, the plugin list and the progress.
  TPanel* R = RightPanel;
  const int RW = R->GetClientWidth(), RH = R->GetClientHeight();
  ScanBtn = Make<TButton>(R, 8, 8, 110, 25);
  ScanBtn->SetCaption(L"开始扫描");
  chkVerifyPlugins = Make<TCheckBox>(R, 128, 12, 120, 17);
  chkVerifyPlugins->SetCaption(L"验证插件");
  lblFilter = MakeLabel(R, L"过滤", 260, 13, 30, false);
  lblFilter->Hide();
  FilterEdit = Make<TEdit>(R, 294, 10, 150, 21);
  FilterEdit->Hide();
  FilterEdit->OnChange = [](TObject*) {};
  lblVersion = MakeLabel(R, String(), RW - 208, 13, 200, false);
  lblVersion->SetAlignment(taRightJustify);
  lblVersion->SetAnchors(akTop | akRight);
  PluginListView = Make<TListView>(R, 8, 40, RW - 16, RH - 40 - 42);
  PluginListView->SetAnchors(akLeft | akTop | akRight | akBottom);
  PluginListView->SetCheckboxes(true);
  PluginListView->SetRowSelect(true);
  struct TCol {
    const wchar_t* Caption;
    int Width, Min;
    bool Fixed;
  };
  // The first column has no text of its own, since AddPluginRow passes an empty caption; it holds
  // the check box that tells whether a user copy of the preset exists. The other cells come from
  // PluginRowTexts and have to stay in this order.
  for (const TCol& C : {TCol{L"F", 25, 0, true}, TCol{L"文件名", 150, 0, false}, TCol{L"目录", 200, 0, false},
                        TCol{L"名称", 150, 0, false}, TCol{L"状态", 60, 0, false}, TCol{L"格式", 80, 0, true},
                        TCol{L"Bits", 50, 0, false}, TCol{L"Effect/Synth", 80, 0, true},
                        TCol{L"I/O count", 100, 0, false}, TCol{L"类别", 100, 0, false},
                        TCol{L"预置文件名", 500, 150, false}}) {
    TListColumn& Col = PluginListView->AddColumn(C.Caption, C.Width);
    Col.MinWidth = C.Min;
    Col.Fixed = C.Fixed;
  }
  PluginListView->OnMouseMove = [this](TObject* S, TShiftState Sh, int X, int Y) { PluginListViewMouseMove(S, Sh, X, Y); };
  // During a scan a row has no index yet, so its error is coded in Data itself; afterwards it is
  // looked up in the engine's result. LiveResult gives null for the streamed rows, hence the two
  // tests.
  PluginListView->OnItemColor = [this](TObject*, TListItem* Item, TColor& Back) {
    const TPluginScanResult* Res = LiveResult(Item);
    if (Item->Data == rowStreamedError || (Res && (Res->Flags & rfError))) Back = ErrorRowColor;
  };
  lblProgress = MakeLabel(R, String(), 8, RH - 27, RW - 16 - 2 * 128, false);
  lblProgress->SetAnchors(akLeft | akRight | akBottom);
  SkipBtn = Make<TButton>(R, RW - 8 - 2 * 124 - 4, RH - 33, 124, 25);
  SkipBtn->SetCaption(L"跳过这个插件");
  SkipBtn->SetAnchors(akRight | akBottom);
  CancelScanBtn = Make<TButton>(R, RW - 8 - 124, RH - 33, 124, 25);
  CancelScanBtn->SetCaption(L"取消插件扫描");
  CancelScanBtn->SetAnchors(akRight | akBottom);

  FolderDialog = new TFolderDialog(this);
  FolderDialog->SetTitle(L"浏览文件夹");
  IdleTimer = new TTimer(this);
  IdleTimer->SetInterval(250);
  DropFileSource = new TDropFileSource(this);

  // Handlers are attached after the boxes got their initial states, because several of them use
  // FEngine, which is still null at this point.
  ScanBtn->OnClick = [this](TObject* S) { ScanBtnClick(S); };
  AddPathBtn->OnClick = [this](TObject* S) { AddPathBtnClick(S); };
  RemovePathBtn->OnClick = [this](TObject* S) { RemovePathBtnClick(S); };
  QVPathBrowseBtn->OnClick = [this](TObject* S) { QVPathBrowseBtnClick(S); };
  SkipBtn->OnClick = [this](TObject*) { FEngine->Abort(true); };
  CancelScanBtn->OnClick = [this](TObject*) { FEngine->Abort(false); };
  chkPreventPopups->OnClick = [this](TObject*) { FEngine->NoPopups = chkPreventPopups->GetChecked(); };
  chkCombinePlugins->OnClick = [this](TObject*) { RefreshControls(); };
  SearchPathListView->OnSelectItem = [this](TObject*, TListItem*, bool) { RefreshControls(); };
  // The paths were shortened for the old column width, so they are made anew. FCreated keeps this
  // from running before the engine is set or while the form is being taken down.
  SearchPathListView->OnResize = [this](TObject*) {
    if (FCreated) FillSearchPathView();
  };
  // A second click on the same column reverses the order, and another column starts ascending.
  // Both fields outlast the click, so RebuildPluginList sorts the next list the same way.
  PluginListView->OnColumnClick = [this](TObject*, int Column) {
    if (Column == FSortColumn) FSortDescending = !FSortDescending;
    else {
      FSortColumn = Column;
      FSortDescending = false;
    }
    PluginListView->AlphaSort();
  };
  // F1 goes to whichever control has the focus.
  std::function<void(TWinControl*)> KeyUps = [&](TWinControl* C) {
    C->OnKeyUp = [this](TObject* S, WORD& Key, TShiftState Sh) { FormKeyUp(S, Key, Sh); };
    for (TWinControl* Child : C->GetWinControls()) KeyUps(Child);
  };
  // Has to come after the last control is made: the walk reaches only children that exist now, and
  // one added later would not answer F1.
  KeyUps(this);
}

// A form whose DoCreate never ran has no engine or settings to tidy up, and FCreated tells the two
// cases apart.
TLoomwaveSweeplingMainForm::~TLoomwaveSweeplingMainForm() {
  if (FCreated) FormDestroy();
}

void TLoomwaveSweeplingMainForm::DoCreate() {
  FormCreate();
  TForm::DoCreate();
}

// Follows the engine's current folder, so a new workstation folder takes effect at once. "C:\LW\"
// gives "C:\LW\Data\Patches\Plugin database\Effects\".
String TLoomwaveSweeplingMainForm::UserPresetFolder(bool Generators) const {
  return FEngine->GetQVPath() + PluginDatabaseFolder + (Generators ? L"Generators\\" : L"Effects\\");
}

void TLoomwaveSweeplingMainForm::FormCreate() {
  FProgramFolder = ExtractFilePath(ProgramFile);
  // The log comes first because Log drops its lines without a word while FLog is null.
  FLog = std::make_unique<TMultithreadFileLog>(FProgramFolder + L"log.txt");
  Log(L"Application starting");
  SetCaption(SweeplingTitle);
  // Drags start as soon as the pointer moves with the button down.
  Mouse.SetDragThreshold(0);
  lblVersion->SetCaption(L"version " + ThreeParts(GetFileVersionText(ProgramFile, 4)));

  ParseCommandLine(Arguments, FCommandLine, true, CanonicalFolder(FProgramFolder + L"..\\..\\..\\"),
                   FileExistsNoErrorBox, GetEngineFolder());
  // A Bridge folder beside the program's own folder wins over the one in the workstation folder.
  // If neither test holds, the bridge folder is left as it was.
  if (DirectoryExists(FProgramFolder + L"..\\Bridge\\")) SetBridgeFolder(FProgramFolder + L"..\\Bridge\\");
  else if (DirectoryExists(FCommandLine.QVPath)) SetBridgeFolder(FCommandLine.QVPath + L"System\\Tools\\Bridge\\");

  // Has to exist before WireEngine, whose callbacks use it without a null check.
  FHandOff = std::make_unique<TScanHandOff>();
  FSettings = std::make_unique<TSweeplingSettings>(SettingsKey);

  // The folder from the command line counts only if it exists; otherwise the default one is used.
  // This precedes SetQVPath, which collects the VST folders.
  TSweepling::SetExtraVSTPath(!FCommandLine.VSTPath.empty() && DirectoryExists(FCommandLine.VSTPath)
                                  ? FCommandLine.VSTPath
                                  : String(DefaultVSTFolder()));
  FEngine = &SweeplingEngine();
  FEngine->SetQVPath(FCommandLine.QVPath);
  // Fetched once on this thread, so OnDone can post to the window from the scan thread without
  // asking the form for its handle.
  FWindow = GetHandle();
  WireEngine();

  FSortColumn = 0;
  FSortDescending = false;
  for (const String& F : ReadSharedSearchPaths()) FEngine->AddVSTPath(F, true);
  // The view has to be filled before the saved selection is applied, because the loop below walks
  // its rows to learn which folders exist. Saved entries for folders no longer listed match no row
  // and have no effect.
  FillSearchPathView();
  FSettings->Load();
  chkRescanFoundPlugins->SetChecked(FSettings->RescanPrevious);
  chkRescanFailedPlugins->SetChecked(FSettings->RescanFailed);
  chkPreventPopups->SetChecked(FSettings->PreventPopups);
  chkVerifyPlugins->SetChecked(FSettings->VerifyPlugins);
  chkCombinePlugins->SetChecked(FSettings->CombinePlugins);
  chkCombineVST2And3->SetChecked(FSettings->CombineVst2And3);
  FEngine->NoPopups = FSettings->PreventPopups;
  for (int I = 0; I < SearchPathListView->GetItemCount(); ++I) {
    const TListItem* It = SearchPathListView->GetItem(I);
    const String& Path = It->SubItems.at(1);
    for (const TSearchPathSetting& S : FSettings->SearchPaths)
      if (S.PlugClass == int32_t(It->Data) && SameText(S.Path, Path))
        FEngine->SetPathSelected(int32_t(It->Data), Path, S.Selected);
  }
  // The loop changed the selection in the engine only; this second fill brings the check marks up
  // to date.
  FillSearchPathView();

  lblProgress->SetCaption(String());
  QVPathEdit->SetText(FEngine->GetQVPath());
  SetState(ssIdle);
  RefreshControls();
  // Comes after the settings are loaded so that the command line wins over them. As FormDestroy
  // saves the box's state, the mark lasts into the next start unless the user clears it.
  if (FCommandLine.DeepScan) chkVerifyPlugins->SetChecked(true);
  IdleTimer->SetOnTimer([this](TObject* S) { IdleTimerTimer(S); });
  // Set last: until then Dispatch ignores requests to load or scan. The load is posted, not
  // called, so it starts from the message loop once FormCreate is through.
  FCreated = true;
  PostMessageW(FWindow, WM_LOAD_PLUGIN_LIST, 0, 0);
}

// During a scan these run on the engine's thread. They may use the hand-off, the log, the atomic
// FState and posted messages, but must not touch a control.
void TLoomwaveSweeplingMainForm::WireEngine() {
  FEngine->OnScanning = [this](const String& File, int32_t Class, int32_t, int32_t) {
    const String S = Format(L"Scanning... [%s] %s", PluginKindName(Class, true), File);
    FHandOff->SetStatus(S);
    Log(S);
  };
  FEngine->OnResult = [this](const TPluginScanResult& R) {
    FHandOff->Append(R);
    const String Words = ResultFlagWords(R.Flags);
    if (!Words.empty()) Log(Words);
  };
  // The storing state reaches the controls at the next tick (this is the scan thread).
  FEngine->OnStoring = [this] {
    FHandOff->SetStatus(L"Storing presets...");
    SetState(ssStoring);
  };
  // The state stays at scanning or storing until the form handles this message, so no new scan can
  // start before the results of this one are listed.
  FEngine->OnDone = [this] { PostMessageW(FWindow, WM_SCAN_FINISHED, 0, 0); };
  FEngine->OnLog = [this](const String& Text, int Level) { Log(Text, Level); };
}

void TLoomwaveSweeplingMainForm::FormDestroy() {
  // Cleared first, so that a resize or a message arriving from here on no longer reaches the
  // engine through the form.
  FCreated = false;
  IdleTimer->SetEnabled(false);
  // A scan still running must not call back into a form that is gone.
  FEngine->Abort(false);
  // Abort only asks for the end. The callbacks and the hand-off may go only after the thread has
  // ended, as it could be inside one of them.
  FEngine->WaitForScan();
  FEngine->OnScanning = nullptr;
  FEngine->OnResult = nullptr;
  FEngine->OnStoring = nullptr;
  FEngine->OnDone = nullptr;
  FEngine->OnLog = nullptr;
  FHandOff.reset();
  WriteCustomSearchPaths();
  FSettings->RescanPrevious = chkRescanFoundPlugins->GetChecked();
  FSettings->RescanFailed = chkRescanFailedPlugins->GetChecked();
  FSettings->PreventPopups = chkPreventPopups->GetChecked();
  FSettings->VerifyPlugins = chkVerifyPlugins->GetChecked();
  FSettings->CombinePlugins = chkCombinePlugins->GetChecked();
  FSettings->CombineVst2And3 = chkCombineVST2And3->GetChecked();
  FSettings->SearchPaths.clear();
  // The rows give the class and full path, while the engine is asked for the flags, so this has to
  // run while the view is still filled.
  for (int I = 0; I < SearchPathListView->GetItemCount(); ++I) {
    const TListItem* It = SearchPathListView->GetItem(I);
    const int32_t Class = int32_t(It->Data);
    const String& Path = It->SubItems.at(1);
    FSettings->SearchPaths.push_back({Path, Class, FEngine->IsPathSelected(Class, Path), FEngine->IsPathCustom(Class, Path)});
  }
  FSettings->Save();
  FSettings.reset();
  Log(L"Application stopped");
  FLog.reset();
}

void TLoomwaveSweeplingMainForm::RefreshControls() {
  // Read once, because the scan thread may change FState meanwhile. FShownState then matches what
  // the controls show, and the next timer tick notices any later change.
  const uint8_t S = FState;
  FShownState = S;
  const bool Idle = S == ssIdle;
  for (TControl* C : std::initializer_list<TControl*>{ScanBtn, FilterEdit, chkVerifyPlugins, chkRescanFoundPlugins,
                                                      chkRescanFailedPlugins, chkCombinePlugins, QVPathBrowseBtn,
                                                      QVPathEdit, SearchPathListView, PluginListView, AddPathBtn,
                                                      RemovePathBtn})
    C->SetEnabled(Idle);
  chkCombineVST2And3->SetEnabled(Idle && chkCombinePlugins->GetChecked());
  // Stays usable during a scan, since its click handler hands the new value to the engine at once.
  chkPreventPopups->SetEnabled(S != ssLoading);
  SkipBtn->SetVisible(S == ssScanning);
  CancelScanBtn->SetVisible(S == ssScanning);
  // Only folders added by the user can be removed. With no row selected the button stays enabled,
  // but its handler then finds nothing to remove.
  if (Idle)
    if (const TListItem* Sel = SearchPathListView->GetSelected())
      RemovePathBtn->SetEnabled(FEngine->IsPathCustom(int32_t(Sel->Data), Sel->SubItems.at(1)));
}

void TLoomwaveSweeplingMainForm::FillSearchPathView() {
  TListView* V = SearchPathListView;
  // Taken off during the refill so that rows added with a check mark are not mistaken for clicks
  // and written back to the engine. On the first call there is none yet, and the handler is made
  // at the end.
  const TLVCheckedItemEvent Checked = V->OnItemChecked;
  V->OnItemChecked = nullptr;
  V->BeginUpdate();
  V->Clear();
  HDC DC = GetDC(V->GetHandle());
  // The path is measured in the list's own font, so the shortened text fits as drawn. The old font
  // has to be selected again before the DC is released.
  HGDIOBJ Old = SelectObject(DC, V->GetFont()->GetHandle());
  const int Width = V->GetColumnWidth(1) - 15;
  for (int32_t Class : ViewClasses) {
    std::vector<String> Paths;
    FEngine->ListSearchPaths(Class, Paths, false, true);
    for (const String& P : Paths) {
      // PathCompactPathW shortens the text in place, so it works on a copy. At most 4095
      // characters are copied into the zeroed buffer, which keeps it terminated; P itself goes
      // into the row in full.
      std::vector<wchar_t> Buf(4096, 0);
      wcsncpy(Buf.data(), P.c_str(), Buf.size() - 1);
      PathCompactPathW(DC, Buf.data(), UINT(std::max(Width, 1)));
      V->AddItem(PluginKindName(Class, true), {String(Buf.data()), P}, Class, FEngine->IsPathSelected(Class, P));
    }
  }
  SelectObject(DC, Old);
  ReleaseDC(V->GetHandle(), DC);
  V->EndUpdate();
  V->OnItemChecked = Checked ? Checked : TLVCheckedItemEvent([this](TObject*, TListItem* It) {
    FEngine->SetPathSelected(int32_t(It->Data), It->SubItems.at(1), It->GetChecked());
    RefreshControls();
  });
}

// Only VST folders are written, the one class AddPathBtnClick and the shared list add to. The two
// true arguments ask for the user's folders alone and for an emptied list.
void TLoomwaveSweeplingMainForm::WriteCustomSearchPaths() {
  std::vector<String> Custom;
  FEngine->ListSearchPaths(pkVstEffect, Custom, true, true);
  WriteSharedSearchPaths(Custom);
}

void TLoomwaveSweeplingMainForm::SearchPathsChanged() {
  FillSearchPathView();
  WriteCustomSearchPaths();
}

void TLoomwaveSweeplingMainForm::AddPathBtnClick(TObject*) {
  if (FolderDialog->Execute()) {
    FEngine->AddVSTPath(IncludeTrailingPathDelimiter(FolderDialog->GetDirectory()), true);
    SearchPathsChanged();
  }
  RefreshControls();
}

void TLoomwaveSweeplingMainForm::RemovePathBtnClick(TObject*) {
  if (const TListItem* Sel = SearchPathListView->GetSelected()) {
    // Sel points into the view, which SearchPathsChanged clears, so it must not be used after that
    // call.
    FEngine->RemoveVSTPath(Sel->SubItems.at(1));
    SearchPathsChanged();
  }
  RefreshControls();
}

// From here on the default VST folder replaces one given on the command line. Cancelling the
// dialog changes nothing.
void TLoomwaveSweeplingMainForm::QVPathBrowseBtnClick(TObject*) {
  FolderDialog->SetDirectory(QVPathEdit->GetText());
  if (FolderDialog->Execute()) {
    QVPathEdit->SetText(IncludeTrailingPathDelimiter(FolderDialog->GetDirectory()));
    // The extra folder first: the engine collects its VST folders when its
    // workstation folder is set.
    TSweepling::SetExtraVSTPath(DefaultVSTFolder());
    FEngine->SetQVPath(QVPathEdit->GetText());
    FillSearchPathView();
  }
  RefreshControls();
}

void TLoomwaveSweeplingMainForm::ScanBtnClick(TObject*) {
  if (FState != ssIdle) return;
  // Set before ProcessMessages below, so that a second click or a WM_SCAN_VERIFY handled there
  // finds the form busy. It also has to precede StartScan, or it could overwrite a storing state
  // set by the scan thread.
  SetState(ssScanning);
  FilterEdit->Clear();
  RefreshControls();
  lblProgress->SetCaption(L"Scanning...");
  // Without the compare event, streamed rows stay in order of arrival; without the check event,
  // their marks are not taken for clicks. RebuildPluginList attaches both again.
  AttachPluginListEvents(false);
  PluginListView->Clear();
  Application.ProcessMessages();

  TScanOptions O;
  O.Verify = chkVerifyPlugins->GetChecked();
  O.RescanPrevious = chkRescanFoundPlugins->GetChecked();
  O.RescanFailed = chkRescanFailedPlugins->GetChecked();
  O.Combine = chkCombinePlugins->GetChecked();
  O.CombineVst2And3 = chkCombineVST2And3->GetChecked();
  const uint32_t Flags = FormScanFlags(O);
  FEngine->NoPopups = chkPreventPopups->GetChecked();
  Log(L"Scan");
  for (int I = 0; I < SearchPathListView->GetItemCount(); ++I) {
    const TListItem* It = SearchPathListView->GetItem(I);
    if (It->GetChecked()) Log(Format(L"  [%s] %s", It->Caption, It->SubItems.at(1)));
  }
  Log(ScanOptionsLine(Flags));
  // Rows of an earlier scan never come back at the first tick.
  FHandOff->Reset();
  // With sfThreaded the scan goes on after this call returns, and the form stays busy until
  // WM_SCAN_FINISHED.
  FEngine->StartScan(Flags | sfBridge | sfThreaded);
  RefreshControls();
}

void TLoomwaveSweeplingMainForm::IdleTimerTimer(TObject*) {
  if (!FHandOff) return;
  const uint8_t S = FState;
  if (S != FShownState) RefreshControls();
  // While storing, rows still waiting are taken over. Those that miss the last tick are not lost,
  // as RebuildPluginList lists all results from the engine and the next scan resets the hand-off.
  if (S == ssIdle || S == ssLoading) return;
  bool Changed = false;
  String Status;
  TPluginScanResultArray Results;
  FHandOff->Take(Changed, Status, Results);
  if (Changed) lblProgress->SetCaption(Status);
  for (const TPluginScanResult& R : Results) AddPluginRow(R, (R.Flags & rfError) ? rowStreamedError : rowStreamed);
  if (!Results.empty() && PluginListView->GetItemCount() > 0)
    PluginListView->GetItem(PluginListView->GetItemCount() - 1)->MakeVisible();
}

// Data is an index into the engine's results: with three of them, 2 gives the last and 3 gives
// null, as do the negative values of streamed rows. The pointer goes into the engine's array, so
// it must not be kept across a scan or a load.
const TPluginScanResult* TLoomwaveSweeplingMainForm::LiveResult(const TListItem* Item) const {
  if (!Item || !FEngine || Item->Data < 0) return nullptr;
  const TPluginScanResultArray& All = FEngine->GetResults();
  return size_t(Item->Data) < All.size() ? &All[size_t(Item->Data)] : nullptr;
}

// Goes by file name alone, in both folders, so two results whose presets share a name are both
// shown as checked.
bool TLoomwaveSweeplingMainForm::HasUserCopy(const TPluginScanResult& R) const {
  if (R.PresetFileName.empty()) return false;
  const String Name = ExtractFileName(R.PresetFileName);
  return FileExistsNoErrorBox(UserPresetFolder(false) + Name) || FileExistsNoErrorBox(UserPresetFolder(true) + Name);
}

void TLoomwaveSweeplingMainForm::AddPluginRow(const TPluginScanResult& R, intptr_t Data) {
  PluginListView->AddItem(String(), PluginRowTexts(R), Data, HasUserCopy(R));
}

void TLoomwaveSweeplingMainForm::AttachPluginListEvents(bool On) {
  if (!On) {
    PluginListView->OnItemChecked = nullptr;
    PluginListView->OnCompare = nullptr;
    return;
  }
  PluginListView->OnItemChecked = [this](TObject*, TListItem* It) { PluginChecked(It); };
  PluginListView->OnCompare = [this](TObject*, TListItem* A, TListItem* B, int& Compare) {
    Compare = CompareRows(FSortColumn, FSortDescending, A->GetChecked(), B->GetChecked(), A->SubItems, B->SubItems);
  };
}

void TLoomwaveSweeplingMainForm::RebuildPluginList() {
  // Rows are added already checked if a user copy exists; with the event attached, that could pass
  // for a click and copy the preset again.
  AttachPluginListEvents(false);
  PluginListView->BeginUpdate();
  PluginListView->Clear();
  const TPluginScanResultArray& All = FEngine->GetResults();
  for (size_t I = 0; I < All.size(); ++I) AddPluginRow(All[I], intptr_t(I));
  // The compare event has to be back before AlphaSort, which needs it. Sorting moves whole rows,
  // so each keeps its index in Data.
  AttachPluginListEvents(true);
  PluginListView->AlphaSort();
  PluginListView->EndUpdate();
  lblProgress->SetCaption(PluginsFoundText(int(All.size())));
}

void TLoomwaveSweeplingMainForm::LoadPluginList() {
  SetState(ssLoading);
  lblProgress->SetCaption(L"Loading plugin list...");
  RefreshControls();
  // Lets the disabled controls and the label be drawn before the load blocks this thread. A
  // WM_SCAN_VERIFY handled in here only sets FVerifyScanPending.
  Application.ProcessMessages();
  FEngine->LoadPreviouslyScanned();
  RebuildPluginList();
  SetState(ssIdle);
  RefreshControls();
  // Posted only after the state is idle again, since Dispatch starts a scan in that state alone.
  // The flag is cleared first, so one request leads to one scan.
  if (FVerifyScanPending) {
    FVerifyScanPending = false;
    PostMessageW(FWindow, WM_SCAN_VERIFY, 0, 0);
  }
}

// Checking a row copies its preset into the user folders, clearing it deletes the copy. If the row
// has no result or its preset file is missing, nothing happens on disk.
void TLoomwaveSweeplingMainForm::PluginChecked(TListItem* Item) {
  const TPluginScanResult* R = LiveResult(Item);
  if (!R || R->PresetFileName.empty() || !FileExistsNoErrorBox(R->PresetFileName)) return;
  const TCopyTargets T = PresetCopyTargets(*R);
  const String Name = ExtractFileName(R->PresetFileName);
  const bool On = Item->GetChecked();
  // Effects and generators are tested separately, so a preset can have a copy in both folders.
  for (bool Generators : {false, true}) {
    if (!(Generators ? T.Generators : T.Effects)) continue;
    const String Folder = UserPresetFolder(Generators);
    if (On) {
      // Creates missing parent folders too. Its result is not needed: an existing folder is fine,
      // and a real failure shows up in CopyFileW, which replaces an older copy because of FALSE.
      SHCreateDirectoryExW(nullptr, Folder.c_str(), nullptr);
      if (!CopyFileW(R->PresetFileName.c_str(), (Folder + Name).c_str(), FALSE))
        Log(L"EXCEPTION: " + SysErrorMessage(GetLastError()));
    } else {
      DeleteFileW((Folder + Name).c_str());
    }
  }
}

void TLoomwaveSweeplingMainForm::PluginListViewMouseMove(TObject*, TShiftState Shift, int X, int Y) {
  // Moves keep coming while the button is down, so one during a drag must not begin another.
  if (!(Shift & ssLeft) || DropFileSource->GetDragInProgress()) return;
  const TPluginScanResult* R = LiveResult(PluginListView->GetItemAt(X, Y));
  if (!R || R->PresetFileName.empty() || !FileExistsNoErrorBox(R->PresetFileName)) return;
  // The drop source is reused, so the file of the previous drag has to go first.
  DropFileSource->GetFiles()->Clear();
  DropFileSource->GetFiles()->Add(R->PresetFileName);
  DropFileSource->Execute();
}

void TLoomwaveSweeplingMainForm::FormKeyUp(TObject*, WORD& Key, TShiftState) {
  if (Key != VK_F1) return;
  const String Help = FProgramFolder + L"..\\..\\..\\Help\\QV.chm";
  // The help program is asked only for a help file that is there.
  if (!FileExistsNoErrorBox(Help)) return;
  using THtmlHelp = HWND(WINAPI*)(HWND, LPCWSTR, UINT, DWORD_PTR);
  // Loaded at the first F1 that finds the help file, and kept. If the library or its function is
  // missing, the key does nothing.
  static HMODULE Lib = LoadLibraryW(L"hhctrl.ocx");
  if (auto Fn = Lib ? reinterpret_cast<THtmlHelp>(reinterpret_cast<void*>(GetProcAddress(Lib, "HtmlHelpW"))) : nullptr)
    Fn(FWindow, Help.c_str(), 15, 74);
}

void TLoomwaveSweeplingMainForm::WMGetMinMaxInfo(TMessage& M) {
  // The default handling fills the structure first; only then is the minimum replaced, so it
  // cannot be overwritten. The panels' minimums and the splitter need 200 + 10 + 300 = 510, which
  // fits in 550 with the frame.
  DefaultHandler(M);
  auto* Info = reinterpret_cast<MINMAXINFO*>(M.LParam);
  Info->ptMinTrackSize = {550, 400};
}

void TLoomwaveSweeplingMainForm::Dispatch(TMessage& M) {
  switch (M.Msg) {
    case WM_SCAN_FINISHED:
      // The list is rebuilt while the state is still busy; only then may a new scan replace the
      // results.
      RebuildPluginList();
      SetState(ssIdle);
      RefreshControls();
      M.Result = 0;
      return;
    case WM_SCAN_VERIFY:
      // A scan asked for while the list loads starts once it is loaded; one asked
      // for during a scan is dropped.
      if (FCreated && FState == ssLoading) FVerifyScanPending = true;
      if (FCreated && FState == ssIdle) {
        chkVerifyPlugins->SetChecked(true);
        ScanBtnClick(this);
      }
      M.Result = 0;
      return;
    case WM_LOAD_PLUGIN_LIST:
      if (FCreated && FState == ssIdle) LoadPluginList();
      M.Result = 0;
      return;
    case WM_SECOND_INSTANCE:
      if (GetWindowState() == wsMinimized) SetWindowState(wsNormal);
      Application.BringToFront();
      M.Result = 0;
      return;
  }
  TForm::Dispatch(M);
}
