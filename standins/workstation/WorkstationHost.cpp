#include "WorkstationHost.h"

#include <algorithm>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "CallGuard.h"

namespace {
constexpr UINT WM_RUNJOB = WM_APP + 1;
// The timer that fits the frame to the plugin's editor while it is shown.
constexpr UINT_PTR FitTimer = 1;
constexpr size_t MaxText = 4096;
const char* const HostText = "Loomwave stand-in";
const TParamMenuEntry ParamMenu[] = {{"Link to controller", 0}, {"Reset", 2}};

struct TJob {
  const std::function<void()>* Body;
  HANDLE Done;
};

// A text the plugin handed over, bounded and quoted for the trace.
std::string Quoted(const char* P) {
  return P ? "\"" + std::string(P, strnlen(P, MaxText)) + "\"" : "nil";
}

std::string Fmt(const char* F, ...) {
  char Buf[1024];
  va_list A;
  va_start(A, F);
  std::vsnprintf(Buf, sizeof Buf, F, A);
  va_end(A);
  return Buf;
}

long long LL(intptr_t V) { return static_cast<long long>(V); }

std::string Lower(std::string S) {
  for (char& C : S)
    if (C >= 'A' && C <= 'Z') C = char(C - 'A' + 'a');
  return S;
}

// The answer's text, as the workstation's database writes it.
std::string LocateText(const TPluginDatabaseEntry& E) {
  std::string T = E.File;
  if (E.Class >= 0) T += Fmt("|class=%d", E.Class);
  if (E.Magic != 0) T += Fmt("|magic=%d", E.Magic);
  const GUID& G = E.ClassId;
  const GUID Zero{};
  if (std::memcmp(&G, &Zero, sizeof G) != 0)
    T += Fmt("|guid={%08lX-%04X-%04X-%02X%02X-%02X%02X%02X%02X%02X%02X}", static_cast<unsigned long>(G.Data1),
             G.Data2, G.Data3, G.Data4[0], G.Data4[1], G.Data4[2], G.Data4[3], G.Data4[4], G.Data4[5], G.Data4[6],
             G.Data4[7]);
  return T;
}
}  // namespace

TWorkstationHost::TWorkstationHost(bool Echo, bool Visible) : FEcho(Echo), FVisible(Visible) {
  HANDLE Ready = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  FGui = std::thread([this, Ready] { GuiMain(Ready); });
  WaitForSingleObject(Ready, INFINITE);
  CloseHandle(Ready);
}

TWorkstationHost::~TWorkstationHost() {
  DestroyPlugin();
  PostMessageW(FWindow, WM_CLOSE, 0, 0);
  FGui.join();
}

void TWorkstationHost::GuiMain(HANDLE Ready) {
  WNDCLASSW C{};
  C.lpfnWndProc = WndProc;
  C.hInstance = GetModuleHandleW(nullptr);
  C.lpszClassName = L"LoomwaveStandInMain";
  RegisterClassW(&C);
  FWindow = CreateWindowExW(0, C.lpszClassName, L"Loomwave stand-in", WS_OVERLAPPEDWINDOW, 40, 40, 640,
                            400, nullptr, nullptr, C.hInstance, this);
  SetWindowLongPtrW(FWindow, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
  if (FVisible) ShowWindow(FWindow, SW_SHOWNOACTIVATE);
  SetEvent(Ready);
  MSG M;
  while (GetMessageW(&M, nullptr, 0, 0) > 0) {
    TranslateMessage(&M);
    DispatchMessageW(&M);
  }
}

LRESULT CALLBACK TWorkstationHost::WndProc(HWND Wnd, UINT Msg, WPARAM W, LPARAM L) {
  switch (Msg) {
    case WM_RUNJOB: {
      auto* Job = reinterpret_cast<TJob*>(L);
      (*Job->Body)();
      SetEvent(Job->Done);
      return 0;
    }
    case WM_TIMER:
      if (W == FitTimer)
        if (auto* Host = reinterpret_cast<TWorkstationHost*>(GetWindowLongPtrW(Wnd, GWLP_USERDATA))) Host->FitFrameToEditor();
      return 0;
    case WM_CLOSE:
      DestroyWindow(Wnd);
      return 0;
    case WM_DESTROY:
      PostQuitMessage(0);
      return 0;
    default:
      return DefWindowProcW(Wnd, Msg, W, L);
  }
}

void TWorkstationHost::RunOnGui(const std::function<void()>& Body) {
  if (GetCurrentThreadId() == GetWindowThreadProcessId(FWindow, nullptr)) {
    Body();
    return;
  }
  TJob Job{&Body, CreateEventW(nullptr, TRUE, FALSE, nullptr)};
  PostMessageW(FWindow, WM_RUNJOB, 0, reinterpret_cast<LPARAM>(&Job));
  WaitForSingleObject(Job.Done, INFINITE);
  CloseHandle(Job.Done);
}

void TWorkstationHost::Guarded(const char* What, const std::function<void()>& Call) {
  TGuardFault Fault{};
  if (!::Guarded(Call, &Fault)) {
    FFaulted = true;
    Note(Fmt("ws fault in %s code=0x%08X", What, Fault.Code));
  }
}

void TWorkstationHost::Pump(DWORD Ms) { Sleep(Ms); }

void TWorkstationHost::Note(const std::string& Line) {
  std::lock_guard<std::mutex> G(FTraceLock);
  FTrace.push_back(Line);
  if (FEcho) {
    std::fputs((Line + "\n").c_str(), stdout);
    std::fflush(stdout);
  }
}

std::vector<std::string> TWorkstationHost::Trace() const {
  std::lock_guard<std::mutex> G(FTraceLock);
  return FTrace;
}

bool WriteWav16(const std::wstring& Path, const std::vector<float>& Samples, int Rate) {
  FILE* F = _wfopen(Path.c_str(), L"wb");
  if (!F) return false;
  auto U32 = [&](uint32_t V) { std::fwrite(&V, 4, 1, F); };
  auto U16 = [&](uint16_t V) { std::fwrite(&V, 2, 1, F); };
  const uint32_t Data = uint32_t(Samples.size() * 2);
  std::fwrite("RIFF", 1, 4, F);
  U32(36 + Data);
  std::fwrite("WAVEfmt ", 1, 8, F);
  U32(16);
  U16(1);  // PCM
  U16(2);
  U32(uint32_t(Rate));
  U32(uint32_t(Rate) * 4);
  U16(4);
  U16(16);
  std::fwrite("data", 1, 4, F);
  U32(Data);
  for (float S : Samples) U16(uint16_t(int16_t(std::lround(std::clamp(S, -1.0f, 1.0f) * 32767.0f))));
  const bool Ok = std::ferror(F) == 0;
  return std::fclose(F) == 0 && Ok;
}

bool SetPluginOption(const std::wstring& Folder, const std::wstring& Plugin, const std::wstring& Option, DWORD Value) {
  const std::wstring Key = std::wstring(WrapperOptionsRoot) + L"\\Plugins\\" + Folder + L"\\" + Plugin;
  HKEY K;
  if (RegCreateKeyExW(HKEY_CURRENT_USER, Key.c_str(), 0, nullptr, 0, KEY_WRITE, nullptr, &K, nullptr) != ERROR_SUCCESS)
    return false;
  const bool Ok =
      RegSetValueExW(K, Option.c_str(), 0, REG_DWORD, reinterpret_cast<const BYTE*>(&Value), sizeof Value) == ERROR_SUCCESS;
  RegCloseKey(K);
  return Ok;
}

void DeleteWrapperOptions() { RegDeleteTreeW(HKEY_CURRENT_USER, WrapperOptionsRoot); }

size_t TWorkstationHost::Mark() const {
  std::lock_guard<std::mutex> G(FTraceLock);
  return FTrace.size();
}

std::vector<std::string> TWorkstationHost::TraceSince(size_t Mark) const {
  std::lock_guard<std::mutex> G(FTraceLock);
  return {FTrace.begin() + static_cast<std::ptrdiff_t>(std::min(Mark, FTrace.size())), FTrace.end()};
}

bool TWorkstationHost::WaitForLoad(size_t Mark, DWORD Ms) {
  const ULONGLONG End = GetTickCount64() + Ms;
  for (;;) {
    for (const std::string& L : TraceSince(Mark))
      if (L.find("id=27 index=0 value=4225") != std::string::npos) return true;
    if (GetTickCount64() >= End) return false;
    Pump(20);
  }
}

// ---------------------------------------------------------------------------
// The workstation's calls into the plugin

bool TWorkstationHost::LoadPlugin(const std::wstring& Path, intptr_t Tag) {
  FLibrary = LoadLibraryW(Path.c_str());
  if (!FLibrary) {
    Note(Fmt("ws load failed error=%lu", GetLastError()));
    return false;
  }
  // Through void(*)(): a FARPROC has no signature of its own to convert from.
  auto Create = reinterpret_cast<TCreatePlugInstance>(
      reinterpret_cast<void (*)()>(GetProcAddress(FLibrary, "CreatePlugInstance")));
  if (!Create) {
    Note("ws no CreatePlugInstance export");
    return false;
  }
  return CreatePlugin(Create, Tag);
}

bool TWorkstationHost::CreatePlugin(TCreatePlugInstance Create, intptr_t Tag) {
  Note(Fmt("plug CreatePlugInstance tag=%lld", LL(Tag)));
  RunOnGui([&] { Guarded("CreatePlugInstance", [&] { FPlug = Create(this, Tag); }); });
  if (!FPlug) {
    Note("ws create failed");
    return false;
  }
  const TVexoPlugInfo* I = FPlug->Info;
  if (I)
    Note(Fmt("ws info version=%d name=%s short=%s flags=0x%08X params=%d", I->SDKVersion,
             Quoted(I->LongName).c_str(), Quoted(I->ShortName).c_str(), I->Flags, I->NumParams));
  return true;
}

void TWorkstationHost::DestroyPlugin() {
  if (FPlug) {
    Note("plug DestroyObject");
    RunOnGui([&] { Guarded("DestroyObject", [&] { FPlug->DestroyObject(); }); });
    FPlug = nullptr;
  }
  if (FLibrary) {
    FreeLibrary(FLibrary);
    FLibrary = nullptr;
    Note("ws library freed");
  }
}

intptr_t TWorkstationHost::Dispatch(int32_t ID, intptr_t Index, intptr_t Value) {
  intptr_t R = 0;
  RunOnGui([&] {
    Guarded("Dispatcher", [&] { R = FPlug->Dispatcher(ID, Index, Value); });
    if (ID == 0) {
      // The frame takes the editor's size now and follows it while it is shown.
      FEditorShown = Value != 0;
      FitFrameToEditor();
      if (FEditorShown)
        SetTimer(FWindow, FitTimer, 50, nullptr);
      else
        KillTimer(FWindow, FitTimer);
    }
  });
  Note(Fmt("plug Dispatcher id=%d index=%lld value=%lld -> %lld", ID, LL(Index), LL(Value), LL(R)));
  return R;
}

void TWorkstationHost::FitFrameToEditor() {
  const HWND Editor = FPlug && FEditorShown ? FPlug->EditorHandle : nullptr;
  if (!Editor || !IsWindow(Editor)) return;
  RECT E;
  GetWindowRect(Editor, &E);
  RECT Want{0, 0, E.right - E.left, E.bottom - E.top};
  AdjustWindowRectEx(&Want, DWORD(GetWindowLongW(FWindow, GWL_STYLE)), FALSE, DWORD(GetWindowLongW(FWindow, GWL_EXSTYLE)));
  RECT Now;
  GetWindowRect(FWindow, &Now);
  const int W = Want.right - Want.left, H = Want.bottom - Want.top;
  if (Now.right - Now.left == W && Now.bottom - Now.top == H) return;
  SetWindowPos(FWindow, nullptr, 0, 0, W, H, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  Note(Fmt("ws frame editor=%dx%d", int(E.right - E.left), int(E.bottom - E.top)));
}

SIZE TWorkstationHost::FrameClientSize() const {
  RECT R{};
  GetClientRect(FWindow, &R);
  return {R.right, R.bottom};
}

int32_t TWorkstationHost::ProcessParam(int32_t Index, int32_t Value, int32_t RecFlags) {
  int32_t R = 0;
  RunOnGui([&] { Guarded("ProcessParam", [&] { R = FPlug->ProcessParam(Index, Value, RecFlags); }); });
  Note(Fmt("plug ProcessParam index=%d value=%d flags=%d -> %d", Index, Value, RecFlags, R));
  return R;
}

std::string TWorkstationHost::GetName(int32_t Section, int32_t Index) {
  char Name[256] = {};
  RunOnGui([&] { Guarded("GetName", [&] { FPlug->GetName(Section, Index, 0, Name); }); });
  Name[255] = 0;
  Note(Fmt("plug GetName section=%d index=%d -> %s", Section, Index, Quoted(Name).c_str()));
  return Name;
}

std::vector<float> TWorkstationHost::Render(int Blocks, int Frames, float Input) {
  std::vector<float> Peaks;
  std::thread Audio([&] {
    std::vector<float> Src(2 * Frames, Input), Dst(2 * Frames);
    for (int B = 0; B < Blocks; ++B) {
      std::fill(Dst.begin(), Dst.end(), 0.0f);
      Guarded("Eff_Render", [&] { FPlug->Eff_Render(Src.data(), Dst.data(), Frames); });
      float Peak = 0;
      for (float V : Dst) Peak = std::max(Peak, std::fabs(V));
      Peaks.push_back(Peak);
      Note(Fmt("plug Eff_Render block=%d frames=%d peak=%.4f", B, Frames, Peak));
      FSongPosition += Frames;
    }
  });
  Audio.join();
  return Peaks;
}

std::vector<float> TWorkstationHost::RenderSignal(const std::vector<float>& Input, int Frames) {
  std::vector<float> Output(Input.size());
  const size_t Total = Input.size() / 2;
  std::thread Audio([&] {
    std::vector<float> Src(2 * size_t(Frames)), Dst(2 * size_t(Frames));
    for (size_t At = 0; At < Total; At += size_t(Frames)) {
      const size_t N = std::min(Total - At, size_t(Frames));
      std::copy_n(Input.begin() + 2 * At, 2 * N, Src.begin());
      std::fill(Dst.begin(), Dst.end(), 0.0f);
      Guarded("Eff_Render", [&] { FPlug->Eff_Render(Src.data(), Dst.data(), static_cast<int32_t>(N)); });
      std::copy_n(Dst.begin(), 2 * N, Output.begin() + 2 * At);
      FSongPosition += double(N);
    }
  });
  Audio.join();
  Note(Fmt("plug Eff_Render signal frames=%u block=%d", static_cast<unsigned>(Total), Frames));
  return Output;
}

void TWorkstationHost::MidiIn(uint32_t Msg) {
  uint32_t M = Msg;
  RunOnGui([&] { Guarded("MIDIIn", [&] { FPlug->MIDIIn(M); }); });
  Note(Fmt("plug MIDIIn msg=0x%08X", Msg));
}

void TWorkstationHost::SetTempo(int32_t Bpm) {
  RunOnGui([&] { Guarded("ProcessEvent", [&] { FPlug->ProcessEvent(0, Bpm, 0); }); });
  Note(Fmt("plug ProcessEvent id=0 value=%d", Bpm));
}

intptr_t TWorkstationHost::LoadHosted(int32_t Kind, const std::string& Name, const std::string& FileName,
                                      const GUID* ClassId) {
  const TLoadRecord R{Kind, Name.c_str(), FileName.c_str(), ClassId};
  return Dispatch(8, 0, reinterpret_cast<intptr_t>(&R));
}

std::vector<uint8_t> TWorkstationHost::SaveState() {
  std::vector<uint8_t> Bytes;
  IStream* S = nullptr;
  if (CreateStreamOnHGlobal(nullptr, TRUE, &S) != S_OK) return Bytes;
  RunOnGui([&] { Guarded("SaveRestoreState", [&] { FPlug->SaveRestoreState(S, 1); }); });
  STATSTG St{};
  S->Stat(&St, STATFLAG_NONAME);
  // What the plugin wrote is read back within the size the stream reports.
  Bytes.resize(static_cast<size_t>(std::min<ULONGLONG>(St.cbSize.QuadPart, 1u << 24)));
  const LARGE_INTEGER Zero{};
  S->Seek(Zero, STREAM_SEEK_SET, nullptr);
  ULONG Got = 0;
  if (!Bytes.empty()) S->Read(Bytes.data(), static_cast<ULONG>(Bytes.size()), &Got);
  Bytes.resize(Got);
  S->Release();
  Note(Fmt("plug SaveRestoreState save=1 -> bytes=%u", static_cast<unsigned>(Bytes.size())));
  return Bytes;
}

bool TWorkstationHost::RestoreState(const std::vector<uint8_t>& State) {
  IStream* S = nullptr;
  if (CreateStreamOnHGlobal(nullptr, TRUE, &S) != S_OK) return false;
  ULONG Put = 0;
  S->Write(State.data(), static_cast<ULONG>(State.size()), &Put);
  const LARGE_INTEGER Zero{};
  S->Seek(Zero, STREAM_SEEK_SET, nullptr);
  Note(Fmt("plug SaveRestoreState save=0 bytes=%u", static_cast<unsigned>(State.size())));
  RunOnGui([&] { Guarded("SaveRestoreState", [&] { FPlug->SaveRestoreState(S, 0); }); });
  S->Release();
  return Put == State.size();
}

// ---------------------------------------------------------------------------
// The host object's slots

intptr_t VXCALL TWorkstationHost::HostDispatcher(intptr_t HostTag, int32_t ID, intptr_t Index, intptr_t Value) {
  intptr_t R = 0;
  std::string Arg = Fmt("index=%lld value=%lld", LL(Index), LL(Value));
  switch (ID) {
    case hoMainWindow:
      R = reinterpret_cast<intptr_t>(FWindow);
      break;
    case hoHostText:
      R = reinterpret_cast<intptr_t>(HostText);
      break;
    case hoParamMenuEntry:
      if (Value >= 0 && Value < static_cast<intptr_t>(std::size(ParamMenu)))
        R = reinterpret_cast<intptr_t>(&ParamMenu[Value]);
      break;
    case hoNameCount:
      R = 2;
      break;
    case hoItemName:
    case hoItemName + 1:
      // Items -2 .. 2: the odd ones have names.
      if (Value && (Index & 1)) R = std::snprintf(reinterpret_cast<char*>(Value), 256, "Item %lld", LL(Index));
      break;
    case hoSongPosition:
      if (Value) *reinterpret_cast<double*>(Value) = FSongPosition;
      break;
    case hoLoopPosition:
      if (Value) std::memcpy(reinterpret_cast<void*>(Value), LoopBeats, sizeof LoopBeats);
      break;
    case 7:  // locate a plugin: Index = flags, Value = its identity
      Arg = Fmt("index=%lld text=%s", LL(Index), Quoted(reinterpret_cast<const char*>(Value)).c_str());
      R = LocateAnswer.empty() ? 0 : reinterpret_cast<intptr_t>(LocateAnswer.c_str());
      if (Value) {
        const char* Text = reinterpret_cast<const char*>(Value);
        const std::string Asked(Text, strnlen(Text, MaxText));
        const std::string Library = Lower(Asked.substr(0, Asked.find('|')));
        for (const TPluginDatabaseEntry& E : PluginDatabase)
          if (Lower(E.Library) == Library && E.Is64Bit == ((Index & 16) != 0)) {
            FLocated = LocateText(E);
            R = reinterpret_cast<intptr_t>(FLocated.c_str());
            Arg += " found=" + Quoted(FLocated.c_str());
            break;
          }
      }
      break;
    case hoMessageBox:
      // Logged and answered with OK, never shown.
      Arg = Fmt("text=%s flags=%lld", Quoted(reinterpret_cast<const char*>(Index)).c_str(), LL(Value));
      R = IDOK;
      break;
    case hoHintText:
    case hoShowMessage:
      Arg = Fmt("text=%s", Quoted(reinterpret_cast<const char*>(Value)).c_str());
      break;
    default:
      break;
  }
  Note(Fmt("host HostDispatcher tag=%lld id=%d %s -> %lld", LL(HostTag), ID, Arg.c_str(),
           LL(ID == hoMainWindow || ID == hoHostText || ID == hoParamMenuEntry || ID == 7 ? R != 0 : R)));
  return R;
}

void VXCALL TWorkstationHost::OnParamChanged(intptr_t HostTag, int32_t Index, int32_t Value) {
  Note(Fmt("host OnParamChanged tag=%lld index=%d value=%d", LL(HostTag), Index, Value));
}
void VXCALL TWorkstationHost::OnHint(intptr_t HostTag, const char* Text) {
  Note(Fmt("host OnHint tag=%lld text=%s", LL(HostTag), Quoted(Text).c_str()));
}
void VXCALL TWorkstationHost::Lock() { Note("host Lock"); }
void VXCALL TWorkstationHost::Unlock() { Note("host Unlock"); }
intptr_t VXCALL TWorkstationHost::HostSlot5() { Note("host Slot5 -> 0"); return 0; }
intptr_t VXCALL TWorkstationHost::HostSlot6() { Note("host Slot6 -> 0"); return 0; }
intptr_t VXCALL TWorkstationHost::HostSlot7() { Note("host Slot7 -> 0"); return 0; }
intptr_t VXCALL TWorkstationHost::HostSlot8() { Note("host Slot8 -> 0"); return 0; }
void VXCALL TWorkstationHost::MidiOut(intptr_t HostTag, uint32_t Msg) {
  Note(Fmt("host MidiOut tag=%lld msg=0x%08X", LL(HostTag), Msg));
}
void VXCALL TWorkstationHost::MidiOutNow(intptr_t HostTag, uint32_t Msg) {
  Note(Fmt("host MidiOutNow tag=%lld msg=0x%08X", LL(HostTag), Msg));
}

// ---------------------------------------------------------------------------
// Helpers of the stand-in's programs

std::string NarrowArg(const wchar_t* Arg) {
  char Buf[MAX_PATH * 2] = {};
  WideCharToMultiByte(CP_ACP, 0, Arg, -1, Buf, sizeof Buf - 1, nullptr, nullptr);
  return Buf;
}

void ShowEditorForScreenshot(TWorkstationHost& Host, const std::wstring& Signal) {
  Host.Dispatch(0, 0, reinterpret_cast<intptr_t>(Host.MainWindow()));
  Host.Pump(300);
  CloseHandle(CreateFileW((Signal + L".ready").c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr));
  for (int i = 0; i < 100 && GetFileAttributesW((Signal + L".shot").c_str()) == INVALID_FILE_ATTRIBUTES; ++i)
    Sleep(100);
}
