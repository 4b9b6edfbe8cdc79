// The stand-in for the workstation's bridge program: takes the program's command
// line, joins the connection as the client and answers the bridge protocol. How
// it behaves comes from VX_BRIDGE_MODE, so tests can make it a slow, crashing,
// hanging, silent or broken peer:
//   echo (the default)    answers every request
//   slow=<ms>             waits before each answer
//   crash=<n>             an access violation at request n
//   hang=<n>              stops answering at request n, keeps pinging
//   silent                stops answering and pinging at the first request
//   never-connect         never opens the connection
//   corrupt=header|count|next   spoils channel 0's ring at the first request
//   garbage               at the first request: an unknown request, a refused
//                         resize, then a message shorter than a header; the
//                         exit code is 0 when both requests were answered with failure
//   pingpong              also answers two bare named events, the benchmark's baseline
//   crash-block=<n>       an access violation at audio block n of a hosted plugin
//   hang-block=<n>        stops answering at audio block n, keeps pinging
// In every mode the program hosts the plugin that a bridged plugin asks it to load.
#include <windows.h>
#include <shellapi.h>

#include <atomic>
#include <cstdlib>
#include <string>
#include <thread>

#include "BridgeHosting.h"
#include "BridgedConnection.h"
#include "StandInBridgeIds.h"

namespace {

struct TMode {
  String Name;
  int Count = 0;   // the request of crash and hang, the delay of slow
  String Value;    // corrupt's field
};

TMode ReadMode() {
  wchar_t Text[256] = {};
  GetEnvironmentVariableW(L"VX_BRIDGE_MODE", Text, 255);
  TMode m;
  const String s = Text;
  const size_t Eq = s.find(L'=');
  m.Name = s.substr(0, Eq);
  if (Eq != String::npos) {
    m.Value = s.substr(Eq + 1);
    m.Count = _wtoi(m.Value.c_str());
  }
  if (m.Name.empty()) m.Name = L"echo";
  return m;
}

class TStandInBridge : public TBridgedConnection {
 public:
  TStandInBridge(const String& Address, const TMode& Mode) : TBridgedConnection(Address), FMode(Mode), FHosting(*this) {
    FHosting.OnBlock = [this](int Block) {
      if (FMode.Name == L"crash-block" && Block == FMode.Count) *static_cast<volatile int*>(nullptr) = 0;
      if (FMode.Name == L"hang-block" && Block == FMode.Count) WaitForSingleObject(GetCurrentProcess(), INFINITE);
    };
  }
  ~TStandInBridge() override {
    FHosting.Close();
    Shutdown();
  }
  void Close() { FHosting.Close(); }

  int ExitCode = 0;

 protected:
  void DoDisconnected(int Reason) override {
    TBridge::DoDisconnected(Reason);
    PostQuitMessage(ExitCode);
  }

  bool HandleMessage(int, TBridgeMessage* Message) override {
    TBridgeHeader* h = Message->Header();
    if (h->Id < bmFirstPluginMessage) return false;
    const int n = ++FRequests;
    if (FMode.Name == L"slow") Sleep(DWORD(FMode.Count));
    if (FMode.Name == L"crash" && n == FMode.Count) *static_cast<volatile int*>(nullptr) = 0;
    if ((FMode.Name == L"hang" && n == FMode.Count) || (FMode.Name == L"silent" && n == 1)) {
      if (FMode.Name == L"silent") GetChannel(bcPing)->Stop();
      WaitForSingleObject(GetCurrentProcess(), INFINITE);  // never comes back
    }
    if (FMode.Name == L"corrupt" && n == 1) Corrupt();
    if (FMode.Name == L"garbage" && n == 1) Garbage();
    if (FHosting.Handle(Message)) return true;
    switch (h->Id) {
      case smEcho:
        return true;
      case smCallBack: {
        TBridgeMessage* Back = NewMessage(bcMessages, smDouble, bmfWantsReply | bmfOwnerThread);
        Back->Header()->Arg1 = h->Arg1;
        const bool Answered = SendMessage(bcMessages, Back, false);
        h->Arg1 = Answered ? Back->Header()->Arg1 : -2;
        Back->Release();
        return true;
      }
      case smEarly:
        ++FEarly;
        if (!IsConnected()) FEarlyBeforeConnect = true;
        return true;
      case smQueryEarly:
        h->Arg1 = FEarly;
        h->Arg3 = FEarlyBeforeConnect ? 0 : 1;
        return true;
      case smCommandLine:
        Message->SetText(GetCommandLineW());
        return true;
    }
    return false;
  }

 private:
  // Bad values in the ring that the server reads, as a broken peer leaves them.
  void Corrupt() {
    auto* Pipe = static_cast<TMultiMessagePipe*>(static_cast<TBridgeMessageShare*>(GetChannel(bcMessages))->GetWriter());
    TLFSharedRingBuffer* Ring = Pipe->GetRing();
    TRingView& View = Ring->Ring().View();
    if (FMode.Value == L"header") {
      View.Header()->PublishFrontier = 0xFFFFFFF0u;
    } else if (FMode.Value == L"count") {
      if (TRingElement* e = Ring->AcquireWrite(1000)) {
        e->ByteCount = int64_t(1) << 40;
        Ring->CommitWrite(e);
      }
      return;
    } else {
      const uint32_t w = View.Header()->WritePos % View.GetCount();
      View.Element(w)->NextIndex = 12345;
      View.Header()->WritePos = View.Header()->PublishFrontier = (w + 1) % View.GetCount();
    }
    SetEvent(Ring->GetDataEvent());
  }

  void Garbage() {
    TBridgeMessage* Unknown = NewMessage(bcMessages, 0x7FFF0000u, bmfWantsReply);
    const bool UnknownRefused = SendMessage(bcMessages, Unknown, false) && Unknown->Header()->Arg1 == BridgeResultUnhandled;
    Unknown->Release();
    TBridgeMessage* Resize = NewMessage(bcMessages, bmResizeDataShare, bmfWantsReply);
    Resize->Header()->Arg1 = bcSequence;
    Resize->Header()->Arg2 = uint64_t(1) << 40;
    const bool ResizeRefused = SendMessage(bcMessages, Resize, false) && Resize->Header()->Arg1 == 0;
    Resize->Release();
    ExitCode = UnknownRefused && ResizeRefused ? 0 : 3;
    const char Short[10] = "short";
    static_cast<TBridgeMessageShare*>(GetChannel(bcMessages))->GetWriter()->Write(Short, sizeof Short, 1000);
    PostThreadMessageW(GetOwnerThreadId(), WM_QUIT, WPARAM(ExitCode), 0);
  }

  TMode FMode;
  std::atomic<int> FRequests{0};
  int FEarly = 0;
  bool FEarlyBeforeConnect = false;
  TBridgeHosting FHosting;
};

// The bare baseline: one event each way, as little as a round trip can cost.
void PingPong(const String& Address, TBridge& Bridge, std::atomic<bool>& Quit) {
  HANDLE Ping = CreateEventW(nullptr, FALSE, FALSE, (Address + L"_pingpong_ping").c_str());
  HANDLE Pong = CreateEventW(nullptr, FALSE, FALSE, (Address + L"_pingpong_pong").c_str());
  while (!Quit.load()) {
    HANDLE h[2] = {Ping, Bridge.GetPeerProcess()};
    const DWORD r = WaitForMultipleObjects(h[1] ? 2 : 1, h, FALSE, 200);
    if (r == WAIT_OBJECT_0) SetEvent(Pong);
    if (r == WAIT_OBJECT_0 + 1) break;
  }
  CloseHandle(Ping);
  CloseHandle(Pong);
}

// A crash ends the program as it would on a system without a debugger: at once,
// with the exception's code.
LONG WINAPI EndOnCrash(EXCEPTION_POINTERS* Info) {
  TerminateProcess(GetCurrentProcess(), Info->ExceptionRecord->ExceptionCode);
  return EXCEPTION_EXECUTE_HANDLER;
}

}  // namespace

int WINAPI wWinMain(HINSTANCE, HINSTANCE, LPWSTR, int) {
  SetErrorMode(SEM_NOGPFAULTERRORBOX | SEM_FAILCRITICALERRORS);
  SetUnhandledExceptionFilter(EndOnCrash);
  int Argc = 0;
  wchar_t** Argv = CommandLineToArgvW(GetCommandLineW(), &Argc);
  String Address;
  for (int i = 1; i + 1 < Argc; ++i)
    if (String(Argv[i]) == L"-address") Address = Argv[i + 1];
  LocalFree(Argv);
  if (Address.empty()) return 2;

  const TMode Mode = ReadMode();
  if (Mode.Name == L"never-connect") {
    Sleep(60000);  // the server ends it long before
    return 4;
  }
  TStandInBridge Bridge(Address, Mode);
  std::atomic<bool> Quit{false};
  std::thread PingPongThread;
  if (Mode.Name == L"pingpong") PingPongThread = std::thread([&] { PingPong(Address, Bridge, Quit); });
  int Result = 2;
  if (Bridge.Connect()) {
    MSG m;
    // The plugin's editor lives on this thread: its keys become characters here.
    while (GetMessageW(&m, nullptr, 0, 0) > 0) {
      TranslateMessage(&m);
      DispatchMessageW(&m);
    }
    Result = int(m.wParam);
  }
  Quit.store(true);
  if (PingPongThread.joinable()) PingPongThread.join();
  // A thread that hangs on purpose cannot be stopped: the process just ends.
  if (Mode.Name == L"hang" || Mode.Name == L"silent" || Mode.Name == L"hang-block") ExitProcess(UINT(Result));
  Bridge.Close();
  Bridge.Shutdown();
  return Result;
}
