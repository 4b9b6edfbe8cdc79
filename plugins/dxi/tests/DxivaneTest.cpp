// The adapter as a DXi host meets it: created by class id from the registered
// server, connected to a host context of ours, and played in a small DirectShow
// host (the layer's source pin feeding "Input", "QV 1" feeding a renderer pin
// that captures the audio), with the engine stand-in picked by folder.
#include <windows.h>
#include <dshow.h>
#include <ocidl.h>
#include <dxi/Dxi.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "BaseDxivane.h"
#include "DxiEditorSupport.h"
#include "PageSite.h"
#include "DxiTestHost.h"

namespace {

using namespace dxitest;

// COM is started before a test body runs and ended after it, so an adapter held as a local of the
// body is gone before CoUninitialize. The saved directory matters because a loaded engine moves
// the current directory to its own folder, as LoaderOrder checks, and the next test must not start
// from there.
struct Dxivane : ::testing::Test {
  char Saved[MAX_PATH] = {};
  void SetUp() override {
    CoInitialize(nullptr);
    GetCurrentDirectoryA(MAX_PATH, Saved);
    EngineTrace();
  }
  void TearDown() override {
    SetCurrentDirectoryA(Saved);
    CoUninitialize();
  }
};

TEST_F(Dxivane, EventsInGiveAudioOut) {
  TAdapter A(EngineDir("plain"));
  ASSERT_TRUE(A.Synth);
  EXPECT_EQ(EngineTrace(nullptr, false), "");
  ASSERT_TRUE(A.Play());
  A.Synth->OnStart(0);
  TEventQueue* Q = New<TEventQueue>();
  Q->Note(50, 69, 100, 960);  // tick 50 = sample 1200
  EXPECT_EQ(A.Synth->OnEvents(0, 960, 0, Q), S_OK);
  EXPECT_EQ(A.Synth->OnEvents(0, 960, 0, nullptr), E_POINTER);
  A.Push(8);
  // Captured holds interleaved floats, two for a frame, so 8 blocks give 8 * kBlock * 2 values,
  // while FirstSound and Markers count in frames.
  ASSERT_EQ(A.Captured.size(), size_t(8 * kBlock * 2));
  EXPECT_EQ(A.FirstSound(), 1200);
  EXPECT_EQ(A.Markers(), (std::vector<int>{1200}));  // the note's off is at 1200 + 960 ticks, later
  const std::string Trace = EngineTrace();
  // The midi word packs velocity, key and status from high to low: 0x64 is 100, 0x45 is 69 and
  // 0x90 is note on. The offset counts from the start of its block: sample 1200 lies 176 frames
  // after the block boundary at 1024.
  for (const char* Line : {"dispatcher 3 0 1", "dispatcher 6 0 1", "dispatcher 5 0 1", "dispatcher 2 0 48000",
                           "tempo 125.00", "position 0.000 1 0", "midi 644590 @176"})
    EXPECT_NE(Trace.find(Line), std::string::npos) << Line << "\n" << Trace;

  // A loop point at tick 400 (sample 9600) back to 0, and a note of the next pass
  // at tick 0: it plays at the loop point, the old pass's note off is dropped.
  A.Synth->OnLoop(0, 400);
  // The queue object is used again for the second pass, so the first note has to go, or it would
  // be handed over a second time.
  Q->Events.clear();
  Q->Note(0, 72, 90, 10000);
  A.Synth->OnEvents(0, 400, 0, Q);
  A.Push(12);
  EXPECT_EQ(A.Markers(), (std::vector<int>{1200, 9600}));
  EXPECT_EQ(EngineTrace().find("midi 003C80"), std::string::npos);
  A.Synth->OnStop(0);
  Q->Release();
}

TEST_F(Dxivane, MediaTypesAndPins) {
  TAdapter A(EngineDir("plain"));
  ASSERT_TRUE(A.Filter);
  IPin* In = A.Pin(L"Input");
  ASSERT_TRUE(In);
  // A refused row differs from the accepted first one in a single property, so a failure names the
  // check that broke. WAVEFORMATEX takes 18 bytes, which makes a block of 16 too short to hold it.
  struct { const char* Name; WORD Tag, Bits, Channels; DWORD Rate; ULONG FormatSize; BOOL Temporal; bool Ok; } Rows[] = {
    {"stereo float", WAVE_FORMAT_IEEE_FLOAT, 32, 2, 44100, sizeof(WAVEFORMATEX), FALSE, true},
    {"stereo 16-bit PCM", WAVE_FORMAT_PCM, 16, 2, 44100, sizeof(WAVEFORMATEX), FALSE, false},
    {"mono float", WAVE_FORMAT_IEEE_FLOAT, 32, 1, 44100, sizeof(WAVEFORMATEX), FALSE, false},
    {"format block of 16 bytes", WAVE_FORMAT_IEEE_FLOAT, 32, 2, 44100, 16, FALSE, false},
    {"rate 0", WAVE_FORMAT_IEEE_FLOAT, 32, 2, 0, sizeof(WAVEFORMATEX), FALSE, false},
    {"temporal compression", WAVE_FORMAT_IEEE_FLOAT, 32, 2, 44100, sizeof(WAVEFORMATEX), TRUE, false},
  };
  for (const auto& R : Rows) {
    WAVEFORMATEX F{};
    F.wFormatTag = R.Tag;
    F.nChannels = R.Channels;
    F.nSamplesPerSec = R.Rate;
    F.wBitsPerSample = R.Bits;
    F.nBlockAlign = WORD(R.Channels * R.Bits / 8);
    F.nAvgBytesPerSec = F.nSamplesPerSec * F.nBlockAlign;
    AM_MEDIA_TYPE T{};
    T.majortype = MEDIATYPE_Audio;
    // The subtype says float in all rows, so the PCM row can be told apart by its format block
    // alone.
    T.subtype = MEDIASUBTYPE_IEEE_FLOAT;
    T.formattype = FORMAT_WaveFormatEx;
    T.bTemporalCompression = R.Temporal;
    T.cbFormat = R.FormatSize;
    // The format block lives on the stack here, so this media type must not go through
    // FreeMediaType, which would hand the address to CoTaskMemFree.
    T.pbFormat = reinterpret_cast<BYTE*>(&F);
    EXPECT_EQ(In->QueryAccept(&T) == S_OK, R.Ok) << R.Name;
  }
  In->Release();
  for (const wchar_t* Name : {L"QV 1", L"Master Output"}) {
    IPin* P = A.Pin(Name);
    EXPECT_TRUE(P);
    if (P) P->Release();
  }
  // The pointer starts as a non-null dummy, so finding null afterwards proves that a failed
  // FindPin clears its result.
  IPin* None = reinterpret_cast<IPin*>(1);
  EXPECT_EQ(A.Filter->FindPin(L"QV 2", &None), VFW_E_NOT_FOUND);
  EXPECT_EQ(None, nullptr);
}

TEST_F(Dxivane, NamesPagesAndNotice) {
  TAdapter A(EngineDir("plain"));
  ASSERT_TRUE(A.Synth);
  dxi::IMfxNameList2* List = nullptr;
  ASSERT_EQ(A.Synth->GetPatchNames(0, &List), S_OK);
  int Count = 0;
  List->GetCount(&Count);
  EXPECT_EQ(Count, 4);
  char Name[64];
  EXPECT_EQ(List->GetAt(3, Name, sizeof Name), S_OK);
  EXPECT_STREQ(Name, "Stand-in Program 4");
  // Six bytes hold five letters and the terminator: a name that is too long is cut and still
  // counts as success, while a buffer of no bytes is refused.
  EXPECT_EQ(List->GetAt(1, Name, 6), S_OK);
  EXPECT_STREQ(Name, "Stand");
  EXPECT_EQ(List->GetAt(1, Name, 0), E_INVALIDARG);
  EXPECT_EQ(List->GetAt(4, Name, 64), E_INVALIDARG);
  dxi::MFX_POSITION Pos = nullptr;
  int Key = -1;
  List->GetStartPosition(&Pos);
  // The position moves on by itself with each call. Four entries have the keys 0 to 3, so the last
  // key seen is 3 and a fifth call fails.
  for (int I = 0; I < 4; ++I) EXPECT_EQ(List->GetNextAssoc(&Pos, &Key, Name, 64), S_OK);
  EXPECT_EQ(Key, 3);
  EXPECT_EQ(List->GetNextAssoc(&Pos, &Key, Name, 64), E_FAIL);
  dxi::IMfxNameList* Old = nullptr;
  EXPECT_EQ(List->QueryInterface(dxi::IID_IMfxNameList, reinterpret_cast<void**>(&Old)), S_OK);
  if (Old) Old->Release();
  List->Release();
  // Banks run from 0 to 16383 and patches from 0 to 127, so 16384 here and 128 below are the first
  // values past the end.
  EXPECT_EQ(A.Synth->GetNoteNames(16384, 0, &List), E_INVALIDARG);
  EXPECT_EQ(A.Synth->GetIsDrumPatch(0, 5), S_FALSE);
  EXPECT_EQ(A.Synth->GetIsDrumPatch(0, 128), E_INVALIDARG);
  int* Banks = nullptr;
  ASSERT_EQ(A.Synth->GetBanksForPatchNames(&Banks, &Count), S_OK);
  EXPECT_EQ(Count, 16384);  // every bank of the engine host is named "0": the walk stops at its bound
  CoTaskMemFree(Banks);

  auto* Pages = A.Query<ISpecifyPropertyPages>(IID_ISpecifyPropertyPages);
  ASSERT_TRUE(Pages);
  CAUUID Ids{};
  EXPECT_EQ(Pages->GetPages(&Ids), S_OK);
  ASSERT_EQ(Ids.cElems, 1u);
  EXPECT_EQ(Ids.pElems[0], PageId);
  CoTaskMemFree(Ids.pElems);
  Pages->Release();
  auto* Notice = A.Query<dxi::IMfxNotify>(dxi::IID_IMfxNotify);
  ASSERT_TRUE(Notice);
  dxi::MfxNotifyMsg M{};
  EXPECT_EQ(Notice->OnMfxNotify(&M), S_FALSE);
  Notice->Release();
}

TEST_F(Dxivane, StateRoundTripWithTheTimeOffset) {
  TAdapter A(EngineDir("plain"));
  auto* Editor = A.Query<IDxivanein>(IID_IDxivanein);
  ASSERT_TRUE(Editor);
  // Command 0 sets the time offset, which the saved state must then carry.
  Editor->Command(0, 5);
  Editor->Release();
  // This local hides the fixture's Saved. TearDown still reads the member, so the directory to
  // return to is untouched.
  const auto Saved = SaveOf(A);
  ASSERT_GE(Saved.size(), 12 + 512 + 4 + 4 + 4 + 8u);
  EXPECT_EQ(OffsetOf(Saved), 5);
  ULARGE_INTEGER Max{};
  auto* P = A.Query<IPersistStream>(IID_IPersistStream);
  P->GetSizeMax(&Max);
  EXPECT_EQ(Max.QuadPart, 4u + 262144u);
  EXPECT_EQ(P->IsDirty(), S_FALSE);
  P->Release();

  // The first adapter is still alive and holds QVEngine.dll, so this one runs on the copy, and its
  // calls are found in the trace under the copy's name.
  TAdapter B(EngineDir("plain"));
  EngineTrace("QVEngine_Copy.dll");
  EXPECT_EQ(LoadInto(B, Saved), S_OK);
  // Saving what was just loaded must give the same bytes, the offset of 5 included.
  EXPECT_EQ(SaveOf(B), Saved);
  EXPECT_NE(EngineTrace("QVEngine_Copy.dll").find("restore\nprogram 3"), std::string::npos);

  // A stream of version 0 carries no offset: the instance keeps its own.
  auto* E = B.Query<IDxivanein>(IID_IDxivanein);
  // The value 7 differs from the 5 loaded before and from a new instance's 0, so reading 7 back
  // shows that the load left the offset alone.
  E->Command(0, 7);
  E->Release();
  std::vector<uint8_t> V0 = {0, 0, 0, 0, 8, 0, 0, 0, 'Q', 'V', 'S', 'T', 9, 0, 0, 0};
  EXPECT_EQ(LoadInto(B, V0), S_OK);
  EXPECT_EQ(OffsetOf(SaveOf(B)), 7);
  // Damaged and newer streams change nothing.
  EXPECT_EQ(LoadInto(B, {0xFC, 0xFF, 0xFF, 0x7F, 1, 0, 0, 0, 0xFF, 0xFF, 0, 0}), E_FAIL);
  // The newer stream is answered with success and the damaged one with E_FAIL, yet the offset is
  // still 7 after both.
  EXPECT_EQ(LoadInto(B, {0xFC, 0xFF, 0xFF, 0x7F, 2, 0, 0, 0}), S_OK);
  EXPECT_EQ(OffsetOf(SaveOf(B)), 7);
}

// An editor form of the test's own: its window counts the refresh messages.
struct TFakeEditor : TCountedObject<ISynthEditorForm, IID_ISynthEditorForm> {
  TFakeEditor() {
    Window = CreateWindowExW(0, L"STATIC", L"editor", 0, 0, 0, 10, 10, HWND_MESSAGE, nullptr, nullptr, nullptr);
    // The object's address goes in before the window procedure is replaced, because Proc reads it
    // for any message and would otherwise work through a null pointer.
    SetWindowLongPtrW(Window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
    Old = reinterpret_cast<WNDPROC>(SetWindowLongPtrW(Window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&Proc)));
  }
  // Destroying the window sends it messages that still pass through Proc. The members it uses are
  // alive at this point, since they end after the destructor's body.
  ~TFakeEditor() { DestroyWindow(Window); }
  static LRESULT CALLBACK Proc(HWND W, UINT M, WPARAM A, LPARAM B) {
    auto* E = reinterpret_cast<TFakeEditor*>(GetWindowLongPtrW(W, GWLP_USERDATA));
    if (M == WM_SYNTHEDITOR_REFRESH) ++E->Refreshes;
    return CallWindowProcW(E->Old, W, M, A, B);
  }
  // Dispatches what waits in this thread's queue, then returns the refreshes counted since the
  // last call and starts again from zero. A posted refresh is not counted until this runs.
  int Pump() {
    MSG M;
    while (PeekMessageW(&M, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&M);
    const int N = Refreshes;
    Refreshes = 0;
    return N;
  }
  // A null handle plays the editor that is attached but has no window yet.
  HWND STDMETHODCALLTYPE WindowHandle() override { return Open ? Window : nullptr; }
  int32_t STDMETHODCALLTYPE GetValue(int32_t) override { return 0; }
  void STDMETHODCALLTYPE SetValue(int32_t Index, int32_t Value) override { Values.push_back({Index, Value}); }
  HWND Window;
  WNDPROC Old;
  bool Open = true;
  int Refreshes = 0;
  std::vector<std::pair<int32_t, int32_t>> Values;
};

TEST_F(Dxivane, TheEditorShowsTheOffsetAndIsRefreshedAfterALoad) {
  using TValues = std::vector<std::pair<int32_t, int32_t>>;
  // Declared before the adapter, so it is destroyed after it, and an adapter still attached at the
  // end of the test refers to a live form.
  TFakeEditor Editor;
  const std::vector<uint8_t> Saved = StateWithOffset(EngineDir("plain"), 9);
  TAdapter A(EngineDir("plain"));
  auto* E = A.Query<IDxivanein>(IID_IDxivanein);
  ASSERT_TRUE(E);
  // Opening shows the instance's offset; nothing was loaded, so no refresh.
  EXPECT_EQ(E->SetEditor(&Editor), S_OK);
  // The adapter takes one reference of its own while the form is attached. ReleaseEditor gives it
  // back, which brings the count from 2 to 1.
  EXPECT_EQ(Editor.Refs, 2);
  EXPECT_EQ(Editor.Values, (TValues{{0, 0}}));
  EXPECT_EQ(Editor.Pump(), 0);
  // A load while it is open: the offset at once and a refresh.
  Editor.Values.clear();
  EXPECT_EQ(LoadInto(A, Saved), S_OK);
  EXPECT_EQ(Editor.Values, (TValues{{0, 9}}));
  EXPECT_EQ(Editor.Pump(), 1);
  EXPECT_EQ(E->ReleaseEditor(), S_OK);
  EXPECT_EQ(Editor.Refs, 1);

  // A load while it is closed, or open without a window, refreshes it when it
  // next opens with one, once.
  E->Command(0, -3);
  // The offset goes from -3 to 9 with no form attached, so the 9 shown at the next opening must
  // come from the instance and not from an earlier SetValue.
  EXPECT_EQ(LoadInto(A, Saved), S_OK);
  Editor.Open = false;
  E->SetEditor(&Editor);
  E->SetEditor(nullptr);
  // The refresh had no window to go to. It stays due across the detaching and arrives at the later
  // opening that has one.
  EXPECT_EQ(Editor.Pump(), 0);
  Editor.Open = true;
  Editor.Values.clear();
  E->SetEditor(&Editor);
  EXPECT_EQ(Editor.Values, (TValues{{0, 9}}));
  EXPECT_EQ(Editor.Pump(), 1);
  E->ReleaseEditor();
  // Opening again with no load in between must bring no refresh, which shows that the one before
  // used up the pending mark.
  E->SetEditor(&Editor);
  EXPECT_EQ(Editor.Pump(), 0);
  E->Release();
}

TEST_F(Dxivane, EngineVariants) {
  {
    // Each variant has its own scope, so its engine is unloaded before the next adapter looks for
    // one. With two alive, the second would get a copy.
    TAdapter Refused(EngineDir("refuse"));
    ASSERT_TRUE(Refused.Play());
    Refused.Synth->OnStart(0);
    TEventQueue* Q = New<TEventQueue>();
    Q->Note(0, 60, 100, 100);
    Refused.Synth->OnEvents(0, 100, 0, Q);
    Q->Release();
    Refused.Push(2);
    EXPECT_EQ(Refused.FirstSound(), -1);
    EXPECT_TRUE(Refused.Markers().empty());
    // The destroy directly after the announcement shows that the refusing engine is given up at
    // once. The adapter still connects and plays, but silently.
    EXPECT_NE(EngineTrace().find("dispatcher 5 0 1\ndestroy"), std::string::npos);
  }
  {
    TAdapter Raising(EngineDir("raise"));
    ASSERT_TRUE(Raising.Play());
    Raising.Synth->OnStart(0);
    TEventQueue* Q = New<TEventQueue>();
    Q->Note(0, 60, 100, 100);
    Raising.Synth->OnEvents(0, 100, 0, Q);
    Q->Release();
    Raising.Push(3);
    // Push has returned while the box is still open, so the message does not hold up the audio.
    // The box is closed by a posted message, which does not wait for it.
    HWND Box = FindBox();
    ASSERT_TRUE(Box);
    EXPECT_EQ(BoxText(Box), "An error occured in the processing of Loomwave.");
    PostMessageA(Box, WM_COMMAND, IDOK, 0);
    EXPECT_EQ(Raising.FirstSound(), -1);
    EXPECT_TRUE(Raising.Markers().empty());
    // The engine lock is free: another thread saves the state.
    bool Saved = false;
    // The state is saved from a second thread because a lock that its owner may take again would
    // let this thread through even if it were still held. A lock left behind would show as a join
    // that does not return. COM is started per thread, hence the extra CoInitialize.
    std::thread T([&] {
      CoInitialize(nullptr);
      Saved = !SaveOf(Raising).empty();
      CoUninitialize();
    });
    T.join();
    EXPECT_TRUE(Saved);
  }
  {
    TAdapter NoExport(EngineDir("noexport"));
    ASSERT_TRUE(NoExport.Play());
    NoExport.Push(1);
    EXPECT_EQ(NoExport.FirstSound(), -1);
    EXPECT_EQ(EngineTrace(), "");
  }
}

// Sets the engine path under the given root for as long as the object lives. The destructor
// removes the value and leaves the key, so objects in one scope must not share a root.
struct TEnginePath {
  HKEY Root;
  explicit TEnginePath(HKEY R, const std::string& Path) : Root(R) {
    HKEY K;
    RegCreateKeyExA(Root, "Software\\Brightmoor\\Shared\\Paths", 0, nullptr, 0, KEY_WRITE, nullptr, &K, nullptr);
    // For REG_SZ the size counts the terminator, hence the + 1.
    RegSetValueExA(K, "Loomwave engine", 0, REG_SZ, reinterpret_cast<const BYTE*>(Path.c_str()), DWORD(Path.size() + 1));
    RegCloseKey(K);
  }
  ~TEnginePath() {
    HKEY K;
    if (RegOpenKeyExA(Root, "Software\\Brightmoor\\Shared\\Paths", 0, KEY_WRITE, &K) == ERROR_SUCCESS) {
      RegDeleteValueA(K, "Loomwave engine");
      RegCloseKey(K);
    }
  }
};

// Gives the full path of a loaded module, or an empty string when it is not loaded.
// GetModuleHandleA adds no reference, so asking does not keep the engine in memory.
std::string LoadedFrom(const char* Module) {
  char Path[MAX_PATH] = {};
  HMODULE M = GetModuleHandleA(Module);
  if (M) GetModuleFileNameA(M, Path, MAX_PATH);
  return Path;
}

TEST_F(Dxivane, LoaderOrder) {
  const std::string Empty = EngineDir("..\\..\\plugins\\dxi");  // no engine here
  {
    TAdapter First(EngineDir("plain"));
    TAdapter Second(EngineDir("plain"));  // the plain one is loaded: its copy beside it
    EXPECT_TRUE(GetModuleHandleA("QVEngine.dll"));
    EXPECT_TRUE(GetModuleHandleA("QVEngine_Copy.dll"));
  }
  EXPECT_FALSE(GetModuleHandleA("QVEngine.dll"));  // freed with the instance
  {
    // Both roots name an existing engine but in different folders, so the path of the loaded
    // module tells which entry won: the user's comes before the machine's.
    TEnginePath User(HKEY_CURRENT_USER, EngineDir("refuse") + "\\QVEngine.dll");
    TEnginePath Machine(HKEY_LOCAL_MACHINE, EngineDir("plain") + "\\QVEngine.dll");
    TAdapter A(Empty);
    EXPECT_EQ(LoadedFrom("QVEngine.dll"), EngineDir("refuse") + "\\QVEngine.dll");
    char Cwd[MAX_PATH] = {};
    GetCurrentDirectoryA(MAX_PATH, Cwd);
    EXPECT_EQ(std::string(Cwd) + "\\", EngineDir("refuse") + "\\");
  }
  {
    TEnginePath User(HKEY_CURRENT_USER, EngineDir("missing") + "\\QVEngine.dll");  // skipped
    TEnginePath Machine(HKEY_LOCAL_MACHINE, EngineDir("noexport") + "\\QVEngine.dll");
    TAdapter A(Empty);
    EXPECT_EQ(LoadedFrom("QVEngine.dll"), EngineDir("noexport") + "\\QVEngine.dll");
  }
  {
    // The path entries of the scopes above are gone by now, so neither the folder nor the registry
    // leads to an engine. The filter still plays, without sound.
    TAdapter None(Empty);
    EXPECT_FALSE(GetModuleHandleA("QVEngine.dll"));
    ASSERT_TRUE(None.Play());
    None.Synth->OnStart(0);
    None.Push(1);
    EXPECT_EQ(None.FirstSound(), -1);
    auto* E = None.Query<IDxivanein>(IID_IDxivanein);
    E->Command(1, 0);  // no engine: the link error
    E->Release();
    HWND Box = FindBox();
    ASSERT_TRUE(Box);
    EXPECT_EQ(BoxText(Box), "Error|Loomwave couldn't be linked, probably because another instance of it is already running.");
    PostMessageA(Box, WM_COMMAND, IDOK, 0);
  }
}

TEST_F(Dxivane, EditorTimerRefreshesTheEngine) {
  TAdapter A(EngineDir("plain"));
  auto* E = A.Query<IDxivanein>(IID_IDxivanein);
  ASSERT_TRUE(E);
  EXPECT_EQ(E->EditorTimer(TRUE), S_OK);
  std::string Trace;
  // Waits up to 200 rounds of 25 ms, about five seconds. The queue is pumped in each round so that
  // a timer working through window messages on this thread gets its turn, and the trace is
  // gathered across rounds.
  for (int I = 0; I < 200 && Trace.find("idle") == std::string::npos; ++I) {
    MSG M;
    while (PeekMessageA(&M, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&M);
    Sleep(25);
    Trace += EngineTrace();
  }
  EXPECT_NE(Trace.find("idle"), std::string::npos);
  EXPECT_EQ(E->EditorTimer(FALSE), S_OK);
  E->Release();
}

TEST_F(Dxivane, CanUnloadOnlyWithoutInstances) {
  HMODULE Server = LoadLibraryA(WinPath(DXIVANE_PATH).c_str());
  ASSERT_TRUE(Server);
  using TCan = HRESULT(STDAPICALLTYPE*)();
  using TGet = HRESULT(STDAPICALLTYPE*)(REFCLSID, REFIID, void**);
  auto Can = reinterpret_cast<TCan>(reinterpret_cast<void*>(GetProcAddress(Server, "DllCanUnloadNow")));
  auto Get = reinterpret_cast<TGet>(reinterpret_cast<void*>(GetProcAddress(Server, "DllGetClassObject")));
  ASSERT_TRUE(Can && Get);
  // The engine is picked by the current directory, so this has to come before CreateInstance.
  SetCurrentDirectoryA(EngineDir("plain").c_str());
  IClassFactory* F = nullptr;
  ASSERT_EQ(Get(FilterId, IID_IClassFactory, reinterpret_cast<void**>(&F)), S_OK);
  IBaseFilter* Filter = nullptr;
  ASSERT_EQ(F->CreateInstance(nullptr, IID_IBaseFilter, reinterpret_cast<void**>(&Filter)), S_OK);
  // With the factory released first, the filter alone is left to keep the server from unloading.
  F->Release();
  EXPECT_EQ(Can(), S_FALSE);
  Filter->Release();
  EXPECT_EQ(Can(), S_OK);
  // The library goes last: the code of the filter and the factory lies in it, so their Release
  // calls must be over.
  FreeLibrary(Server);
}

}  // namespace
