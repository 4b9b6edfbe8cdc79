/*
 * Carries messages, shared memory and signs of life between two processes over numbered channels.
 * A reader thread takes each message from its pipe and hands it to TBridge::Receive, which gives a
 * reply to the thread waiting for it and routes the rest to the channel's processing thread or the
 * owner thread. SendMessage writes a message and, for a request, waits while serving what arrives
 * for its own thread. Waiting threads share one record each, found by thread id. The client's
 * bmConnect and the server's bmConnected open the connection, and Disconnect closes it once and
 * fails the waiting senders.
 */
#include "IPC.Bridge.h"

#include <algorithm>
#include <cstring>

#include "UIHelpers.h"

namespace {

// WindowProc accepts the range from wmProcessIncoming to wmNotify, so these values must stay
// contiguous and in this order.
enum : UINT {
  wmProcessIncoming = WM_USER + 1,  // 1025
  wmPeerLost = WM_USER + 2,         // 1026
  wmNotify = WM_USER + 3,           // 1027
};

// Messages queued for one thread beyond this are a peer flooding us faster than
// the thread can work: a broken peer, not something to buffer without end.
constexpr size_t MaxQueuedMessages = 4096;
constexpr uint32_t PingInterval = 1000;
// A ping read gives up after this time so that the ping thread can look at its stop flag, the
// peer's silence and its own next ping.
constexpr uint32_t PingReadTimeout = 500;
// The longest single sleep of a sender waiting for a reply. After each one it looks again at
// whether the peer is alive.
constexpr uint32_t PeerPollInterval = 300;

std::atomic<uint32_t> AddressCounter{0};

uint64_t Now() { return GetTickCount64(); }

// The name of a field that a check found broken, for the log.
String AsText(const char* Field) { return String(Field, Field + strlen(Field)); }

// Spins until Changes moves away from Seen; true when it did.
bool SpinFor(const std::atomic<uint32_t>& Changes, uint32_t Seen) {
  return SpinUntil([&] { return Changes.load() != Seen; }, RingSpinMicroseconds);
}

}  // namespace

// ---- threads

TBridgeThread::TBridgeThread()
    : FStopEvent(CreateEventW(nullptr, TRUE, FALSE, nullptr)), FReadyEvent(CreateEventW(nullptr, FALSE, FALSE, nullptr)) {}

// A derived part is already gone here, so its Unblock can no longer run. That is why derived
// classes whose threads use their own members call Stop in their own destructors.
TBridgeThread::~TBridgeThread() {
  if (FThread.joinable()) {
    FTerminated.store(true);
    SetEvent(FStopEvent);
    FThread.join();
  }
  CloseHandle(FStopEvent);
  CloseHandle(FReadyEvent);
}

// Returns after Started has run on the new thread, so what Started sets up can be used by the
// caller at once. TBridgeMessageShare::Connect depends on this for the processing record.
void TBridgeThread::Start() {
  FThread = std::thread([this] {
    FThreadId.store(GetCurrentThreadId());
    Started();
    SetEvent(FReadyEvent);
    // Nothing may leave a thread's start routine.
    try {
      Execute();
    } catch (...) {
    }
  });
  WaitForSingleObject(FReadyEvent, INFINITE);
}

void TBridgeThread::Stop() {
  FTerminated.store(true);
  Unblock();
  if (FThread.joinable()) {
    // A thread cannot join itself, so one that stops itself is detached.
    if (FThread.get_id() == std::this_thread::get_id())
      FThread.detach();
    else
      FThread.join();
  }
}

// A thread that reads the reader pipe of one channel; stopping it aborts the pipe.
class TBridgeChannelThread : public TBridgeThread {
 public:
  explicit TBridgeChannelThread(TBridgeMessageShare* Channel) : FChannel(Channel) {}

 protected:
  void Unblock() override {
    TBridgeThread::Unblock();
    FChannel->GetReader()->Abort();
  }

  TBridgeMessageShare* FChannel;
};

// Reads every message of a channel without time-out. Before the connection stands
// only connect and connected pass; the rest wait here, in order, until it does.
class TBridgeReaderThread : public TBridgeChannelThread {
 public:
  using TBridgeChannelThread::TBridgeChannelThread;
  ~TBridgeReaderThread() override {
    Stop();
    for (TBridgeMessage* m : FPending) m->Release();
  }

 protected:
  void Execute() override {
    TBridge* Bridge = FChannel->GetBridge();
    TInterProcessPipe* Pipe = FChannel->GetReader();
    while (!GetTerminated()) {
      // DoConnected wakes the pipe once the connection stands. The read then answers 0 and the
      // loop comes back here, so kept messages go out even if no new one arrives.
      if (Bridge->IsConnected()) HandOnPending(Bridge);
      TBridgeMessage* m = FChannel->NewMessage();
      const uint32_t n = Pipe->Read(m->GetData(), m->GetSize(), INFINITE);
      // Nothing was read, and the order of the tests tells why: our own stop first, then a broken
      // pipe, then a peer that is gone. The rest is a wake-up.
      if (!n) {
        m->Release();
        if (GetTerminated()) break;
        if (const char* Field = Pipe->GetBrokenField()) {
          Bridge->PeerBroken(Format(L"channel %d: %s", FChannel->GetIndex(), AsText(Field)));
          break;
        }
        if (Pipe->GetPeerGone()) {
          Bridge->PeerLost();
          break;
        }
        continue;  // woken, or an empty element
      }
      m->SetReceived(n);
      // The header is checked before a field of it is used, because it was written by the other
      // process.
      if (const char* Field = CheckReceivedMessage(m->GetData(), n)) {
        m->Release();
        Bridge->PeerBroken(Format(L"channel %d: %s", FChannel->GetIndex(), AsText(Field)));
        break;
      }
      Bridge->SignOfLife();
      const uint32_t Id = m->Header()->Id;
      if (!Bridge->IsConnected() && Id != bmConnect && Id != bmConnected) {
        if (FPending.size() >= MaxQueuedMessages) {
          m->Release();
          Bridge->PeerBroken(L"messages before connect");
          break;
        }
        FPending.push_back(m);
        continue;
      }
      // The connection may have come up while this one was read.
      if (Bridge->IsConnected()) HandOnPending(Bridge);
      Bridge->Receive(FChannel, m);
    }
  }

  void HandOnPending(TBridge* Bridge) {
    while (!FPending.empty()) {
      Bridge->Receive(FChannel, FPending.front());
      FPending.pop_front();
    }
  }

 private:
  std::deque<TBridgeMessage*> FPending;
};

// Handles the messages of a channel that are not for the owner thread.
class TBridgeProcessingThread : public TBridgeThread {
 public:
  explicit TBridgeProcessingThread(TBridgeMessageShare* Channel) : FChannel(Channel) {}
  ~TBridgeProcessingThread() override { Stop(); }

 protected:
  // Runs before Start returns, and the reader thread starts after that, so Route finds this record
  // from the first message on. The job queue is bounded by the same limit as the owner's queue.
  void Started() override {
    TWaitingThreadInfo* Info = FChannel->GetBridge()->ThreadInfo(GetCurrentThreadId());
    Info->Jobs = new TLFFIFO(MakeLFFIFOItem<TBridgeProcessingJob>, 64);
    Info->Jobs->SetMaxCount(int(MaxQueuedMessages));
    FChannel->FProcessingInfo = Info;
  }

  void Execute() override {
    TBridge* Bridge = FChannel->GetBridge();
    TWaitingThreadInfo* Info = FChannel->FProcessingInfo;
    while (!GetTerminated()) {
      // Taken before the queues are drained. A message that comes after the last look raises
      // Changes above Seen, and the loop runs again instead of sleeping.
      const uint32_t Seen = Info->Changes.load();
      Bridge->ProcessIncoming(Info);
      if (SpinFor(Info->Changes, Seen)) continue;
      Info->Sleeping.store(true);
      // Changes is read again after Sleeping is set, while Signal raises Changes before it reads
      // Sleeping. Whichever comes first, either this thread sees the change or the signaller sees
      // the sleeper and sets the event. Swapping either pair could lose a wake-up.
      if (Info->Changes.load() == Seen) {
        HANDLE h[2] = {Info->Event, FStopEvent};
        WaitForMultipleObjects(2, h, FALSE, INFINITE);
      }
      Info->Sleeping.store(false);
    }
  }

 private:
  TBridgeMessageShare* FChannel;
};

// Watches the peer on the ping channel: a ping renews its sign of life, a peer
// silent for too long or gone is reported, and while connected this side pings.
class TBridgePingThread : public TBridgeChannelThread {
 public:
  using TBridgeChannelThread::TBridgeChannelThread;
  ~TBridgePingThread() override { Stop(); }

 protected:
  void Execute() override {
    TBridge* Bridge = FChannel->GetBridge();
    TInterProcessPipe* Pipe = FChannel->GetReader();
    uint8_t Buffer[BridgeHeaderSize];
    // Starting from 0 makes the first ping due as soon as the connection stands.
    uint64_t LastPing = 0;
    while (!GetTerminated()) {
      if (Pipe->Read(Buffer, sizeof Buffer, PingReadTimeout)) Bridge->SignOfLife();
      if (GetTerminated()) break;
      if (Pipe->GetPeerGone()) {
        Bridge->PeerLost();
        // The loss is reported once. The thread then waits to be stopped, as reading on from a
        // pipe without a peer would report it again and again.
        WaitForSingleObject(FStopEvent, INFINITE);
        break;
      }
      if (Bridge->PeerTimedOut()) Bridge->PeerLost();
      // The interval is looked at once per pass, and a pass can spend 500 ms reading, so pings go
      // out somewhat more than 1000 ms apart.
      if (Bridge->IsConnected() && Now() - LastPing > PingInterval) {
        Bridge->SendMessage(FChannel->GetIndex(), Bridge->NewMessage(FChannel->GetIndex(), bmPing), true);
        LastPing = Now();
      }
    }
  }

};

// ---- channels

TBridgeShare::TBridgeShare(TBridge* Bridge, int Index, bool IsClient, const TBridgeShareConfig& Config)
    : FBridge(Bridge), FIndex(Index), FIsClient(IsClient), FElementSize(Config.ElementSize),
      FElementCount(Config.ElementCount) {}

TBridgeMessage* TBridgeShare::NewMessage() { return new TBridgeMessage(FIndex, FElementSize); }

// Both processes must build the same name, so a channel needs the same index on both sides.
// Channel 0 has names such as address_0_reader and address_0_writer.
String TBridgeShare::ObjectName(const wchar_t* Suffix) const {
  return Format(L"%s_%d_%s", FBridge->GetAddress(), FIndex, Suffix);
}

TBridgeMessageShare::~TBridgeMessageShare() { Disconnect(); }

std::unique_ptr<TInterProcessPipe> TBridgeMessageShare::CreateReaderPipe() {
  return std::make_unique<TMultiMessageReader>();
}
std::unique_ptr<TInterProcessPipe> TBridgeMessageShare::CreateWriterPipe() {
  return std::make_unique<TMultiMessageWriter>();
}
std::unique_ptr<TBridgeThread> TBridgeMessageShare::CreateReaderThread() {
  return std::make_unique<TBridgeReaderThread>(this);
}
std::unique_ptr<TBridgeThread> TBridgeMessageShare::CreateProcessingThread() {
  return std::make_unique<TBridgeProcessingThread>(this);
}

// Starts from a clean state by dropping an earlier connection. If either pipe fails to open, both
// are released and no thread is started.
bool TBridgeMessageShare::Connect() {
  Disconnect();
  FReader = CreateReaderPipe();
  FWriter = CreateWriterPipe();
  // The server reads from "reader" and writes into "writer"; the client the other way.
  if (!FReader->Open(ObjectName(FIsClient ? L"writer" : L"reader"), FElementSize, FElementCount) ||
      !FWriter->Open(ObjectName(FIsClient ? L"reader" : L"writer"), FElementSize, FElementCount)) {
    FReader.reset();
    FWriter.reset();
    return false;
  }
  if (const HANDLE Peer = FBridge->GetPeerProcess()) {
    FReader->SetPeerProcess(Peer);
    FWriter->SetPeerProcess(Peer);
  }
  // The processing thread comes before the reader thread, because the reader's first message may
  // already be meant for it. A channel may have no processing thread; its messages then go to the
  // owner thread.
  FProcessingThread = CreateProcessingThread();
  if (FProcessingThread) FProcessingThread->Start();
  FReaderThread = CreateReaderThread();
  FReaderThread->Start();
  FConnected = true;
  return true;
}

// The reader stops first, since it is the one that fills the processing thread's queue.
void TBridgeMessageShare::Stop() {
  if (FReaderThread) FReaderThread->Stop();
  if (FProcessingThread) FProcessingThread->Stop();
}

// The threads use the pipes through plain pointers, and stopping a reader aborts its pipe. Both
// threads must therefore have ended before the pipes are released.
void TBridgeMessageShare::Disconnect() {
  Stop();
  FReaderThread.reset();
  FProcessingThread.reset();
  FReader.reset();
  FWriter.reset();
  FConnected = false;
}

// A time-out just answers false, while a pipe found broken also ends the connection through
// PeerBroken.
bool TBridgeMessageShare::Write(TBridgeMessage* Message, uint32_t Timeout) {
  if (!FWriter) return false;
  if (FWriter->Write(Message->GetData(), Message->GetSize(), Timeout)) return true;
  if (const char* Field = FWriter->GetBrokenField())
    FBridge->PeerBroken(Format(L"channel %d: %s", FIndex, AsText(Field)));
  return false;
}

bool TBridgeDataShare::Connect() {
  FConnected = FMemory.Connect(ObjectName(L"data"), FElementSize);
  return FConnected;
}

void TBridgeDataShare::Disconnect() {
  FMemory.Close();
  FConnected = false;
}

std::unique_ptr<TInterProcessPipe> TBridgePingShare::CreateReaderPipe() {
  return std::make_unique<TSingleMessageReader>(true);
}
std::unique_ptr<TInterProcessPipe> TBridgePingShare::CreateWriterPipe() {
  return std::make_unique<TSingleMessageWriter>();
}
std::unique_ptr<TBridgeThread> TBridgePingShare::CreateReaderThread() {
  return std::make_unique<TBridgePingThread>(this);
}

// ---- waiting records

TWaitingThreadInfo::TWaitingThreadInfo() : Event(CreateEventW(nullptr, FALSE, FALSE, nullptr)) {}

// Releases what was queued but not handled. ProcessIncoming sets a job's message to null when it
// takes it, so such a message is not released again here.
TWaitingThreadInfo::~TWaitingThreadInfo() {
  for (TBridgeMessage* m : Incoming) m->Release();
  if (Jobs) {
    while (auto* Job = static_cast<TBridgeProcessingJob*>(Jobs->NextReadItem()))
      if (Job->Message) Job->Message->Release();
    delete Jobs;
  }
  CloseHandle(Event);
}

// Raises Changes first and then looks at Sleeping; the waiting loops do the reverse. The event is
// set just for a sleeper, which spares a kernel call while the thread is busy or spinning.
void TWaitingThreadInfo::Signal() {
  Changes.fetch_add(1);
  if (Sleeping.load()) SetEvent(Event);
}

// ---- the bridge

TBridge::TBridge(const String& Address, uint32_t MessageSize, DWORD OwnerThreadId)
    : FAddress(Address.empty() ? Format(L"%s%u", String(NewGuidString()), AddressCounter.fetch_add(1) + 1) : Address),
      FIsClient(!Address.empty()),
      FOwnerThreadId(OwnerThreadId ? OwnerThreadId : GetCurrentThreadId()),
      FLastSignOfLife(Now()),
      FWorkDone(CreateEventW(nullptr, FALSE, FALSE, nullptr)) {
  ThreadInfo(FOwnerThreadId);
  // A class name per loaded copy of this code: a library unloaded and loaded
  // again must not meet its old registration.
  static const String ClassName = Format(L"TBridgeWindow%u", unsigned(uintptr_t(&TBridge::WindowProc)));
  HMODULE Module = nullptr;
  // Finds the module that holds this code, which may be a library and not the program. The
  // reference count stays as it was, so there is nothing to free later.
  GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                     reinterpret_cast<LPCWSTR>(&TBridge::WindowProc), &Module);
  static std::once_flag Registered;
  std::call_once(Registered, [&] {
    WNDCLASSEXW c{};
    c.cbSize = sizeof c;
    c.lpfnWndProc = &TBridge::WindowProc;
    c.hInstance = Module;
    c.lpszClassName = ClassName.c_str();
    RegisterClassExW(&c);
  });
  // A message-only window belongs to the thread that creates it, and what is posted to it is
  // handled there.
  FWindow = CreateWindowExW(0, ClassName.c_str(), L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, Module, nullptr);
  SetWindowLongPtrW(FWindow, GWLP_USERDATA, LONG_PTR(this));

  const TBridgeShareConfig Messages{MessageSize + BridgeHeaderSize, BridgeMessageElements};
  const TBridgeShareConfig Sequence{4, 0};
  const TBridgeShareConfig Ping{BridgeHeaderSize, BridgePingElements};
  // GetChannel looks a channel up by its position in this list, so each must be added at the
  // position equal to its index. Channels added later through AddChannel follow these three.
  FChannels.push_back(std::make_unique<TBridgeMessageShare>(this, bcMessages, FIsClient, Messages));
  FChannels.push_back(std::make_unique<TBridgeDataShare>(this, bcSequence, FIsClient, Sequence));
  FChannels.push_back(std::make_unique<TBridgePingShare>(this, bcPing, FIsClient, Ping));
}

// Disconnecting the channels ends their threads, and just then may the records in FThreads go,
// since those threads use them through plain pointers. The window loses its bridge pointer before
// it is destroyed, so messages sent during destruction get the default handling. The peer's
// process handle is closed after the pipes that were given it.
TBridge::~TBridge() {
  Shutdown();
  for (auto i = FChannels.rbegin(); i != FChannels.rend(); ++i) (*i)->Disconnect();
  FChannels.clear();
  FThreads.clear();
  if (FWindow) {
    SetWindowLongPtrW(FWindow, GWLP_USERDATA, 0);
    DestroyWindow(FWindow);
  }
  CloseHandle(FWorkDone);
  if (HANDLE p = FPeerProcess.exchange(nullptr)) CloseHandle(p);
}

void TBridge::Shutdown() {
  if (FShutDown.load()) return;
  Log(L"TBridge.Destroy");
  Disconnect(drDestroying);
  // Set before the channels are stopped. A processing thread waiting in RunOnOwnerThread leaves
  // its wait on this flag; otherwise joining it from the owner thread could block forever.
  FShutDown.store(true);
  SetEvent(FWorkDone);
  for (auto i = FChannels.rbegin(); i != FChannels.rend(); ++i) (*i)->Stop();
}

void TBridge::AddChannel(std::unique_ptr<TBridgeShare> Channel) { FChannels.push_back(std::move(Channel)); }

TBridgeShare* TBridge::GetChannel(int Index) const {
  return Index >= 0 && Index < int(FChannels.size()) ? FChannels[Index].get() : nullptr;
}

String TBridge::GetBrokenReason() {
  std::lock_guard l(FLock);
  return FBrokenReason;
}

void TBridge::Log(const String& Text) { OutputDebugStringW(Text.c_str()); }

bool TBridge::HandleMessage(int ChannelIndex, TBridgeMessage* Message) {
  return OnMessage && OnMessage(ChannelIndex, Message);
}

// The flag is set first because SendMessage refuses everything but bmConnect without it, and
// OnConnected may want to send.
void TBridge::DoConnected() {
  FConnected.store(true);
  SignOfLife();
  if (OnConnected) OnConnected();
  for (auto& c : FChannels) c->Start();
  // The readers hand on what they kept back until now.
  for (auto& c : FChannels)
    if (auto* m = dynamic_cast<TBridgeMessageShare*>(c.get()); m && m->GetReader()) m->GetReader()->Wake();
}

void TBridge::DoDisconnected(int Reason) {
  if (OnDisconnected) OnDisconnected(Reason);
}

void TBridge::Notify(WPARAM WParam, LPARAM LParam) {
  if (OnNotify) OnNotify(WParam, LParam);
}

void TBridge::DataShareResized(int ChannelIndex) {
  if (OnDataShareResized) OnDataShareResized(ChannelIndex);
}

// Opens the channels and returns without waiting for the peer. The server then waits for
// bmConnect. The client sends it with its process id in More[0], and counts as connected when
// bmConnected comes back.
bool TBridge::Connect() {
  for (auto& c : FChannels)
    if (!c->Connect()) {
      Log(Format(L"TBridge.Connect - channel %d failed", c->GetIndex()));
      return false;
    }
  auto* Counter = static_cast<uint32_t*>(static_cast<TBridgeDataShare*>(FChannels[bcSequence].get())->GetView());
  // Only the server zeroes the counter, before the client exists: a client that
  // comes late cannot hand out numbers already in use.
  if (!FIsClient) std::atomic_ref<uint32_t>(*Counter).store(0);
  FSequence.store(Counter);
  if (!FIsClient) return true;
  TBridgeMessage* m = NewMessage(bcMessages, bmConnect, bmfOwnerThread);
  m->Header()->More[0] = GetCurrentProcessId();
  return SendMessage(bcMessages, m, true);
}

TBridgeMessage* TBridge::NewMessage(int ChannelIndex, uint32_t Id, uint32_t Flags) {
  TBridgeShare* c = GetChannel(ChannelIndex);
  // An unknown channel still gives a message with a header, so callers can fill it in without a
  // test. SendMessage then refuses it and releases it if asked to.
  TBridgeMessage* m = c ? c->NewMessage() : new TBridgeMessage(ChannelIndex, BridgeHeaderSize);
  m->Header()->Id = Id;
  m->Header()->Flags = Flags;
  return m;
}

// Makes the record on first use. The map holds pointers, so a record keeps its address while
// others are added, and callers may keep it until the destructor clears the map.
TWaitingThreadInfo* TBridge::ThreadInfo(DWORD ThreadId) {
  std::lock_guard l(FLock);
  std::unique_ptr<TWaitingThreadInfo>& Info = FThreads[ThreadId];
  if (!Info) {
    Info = std::make_unique<TWaitingThreadInfo>();
    Info->ThreadId = ThreadId;
  }
  return Info.get();
}

// With FreeAfter the message is released on success and on failure alike. For a request the reply
// is copied over Message itself, so a caller who wants to read it passes false and releases the
// message afterwards, as ResizeDataShare does. True means written, or for a request, answered.
bool TBridge::SendMessage(int ChannelIndex, TBridgeMessage* Message, bool FreeAfter, uint32_t Timeout) {
  if (!Message) return false;
  auto Finish = [&](bool Result) {
    if (FreeAfter) Message->Release();
    return Result;
  };
  TBridgeHeader* h = Message->Header();
  auto* Channel = dynamic_cast<TBridgeMessageShare*>(GetChannel(ChannelIndex));
  if (!Channel || (!FConnected.load() && h->Id != bmConnect)) return Finish(false);
  h->Reserved = 0;
  const bool Request = h->Id != bmReply && (h->Flags & bmfWantsReply);
  // A reply keeps the number of its request, which is how Receive at the other end finds the
  // waiting thread.
  if (h->Id != bmReply) h->Sequence = 0;
  TWaitingThreadInfo* Info = nullptr;
  if (Request) {
    uint32_t* Counter = FSequence.load();
    if (!Counter) return Finish(false);
    // The counter is shared by both processes, so numbers do not collide between them. Zero marks
    // a message that is no request and is skipped: from 0xFFFFFFFF the sum wraps to 0, and the
    // next round gives 1.
    do h->Sequence = std::atomic_ref<uint32_t>(*Counter).fetch_add(1) + 1;
    while (!h->Sequence);
    Info = ThreadInfo(GetCurrentThreadId());
    std::lock_guard l(Info->Lock);
    // Listed before it is written, because the reply may arrive before Write returns.
    Info->Waiting.push_back(Message);
  }
  auto Unlist = [&] {
    std::lock_guard l(Info->Lock);
    std::erase(Info->Waiting, Message);
    // Also drops a reply that arrived just as the wait was given up.
    std::erase(Info->Arrived, h->Sequence);
  };
  // A ping does not wait for room in the pipe, and one that finds none still counts as sent.
  if (!Channel->Write(Message, h->Id == bmPing ? 0 : Timeout)) {
    if (Request) Unlist();
    return Finish(h->Id == bmPing);
  }
  if (!Request) return Finish(true);

  // Wait for the reply, serving meanwhile what the peer sends to this thread.
  const uint32_t Sequence = h->Sequence;
  const uint64_t Start = Now();
  bool Answered = false;
  for (;;) {
    // Sampled before Arrived is searched, so a reply that comes after the search shows up as a
    // change and is not slept through.
    const uint32_t Seen = Info->Changes.load();
    {
      std::lock_guard l(Info->Lock);
      auto i = std::find(Info->Arrived.begin(), Info->Arrived.end(), Sequence);
      if (i != Info->Arrived.end()) {
        Info->Arrived.erase(i);
        Answered = true;
      }
    }
    if (Answered || !FConnected.load()) break;
    // The peer may need an answer from this very thread before it can reply. Handlers therefore
    // run inside this wait, and may send requests of their own.
    ProcessIncoming(Info);
    const uint64_t Spent = Now() - Start;
    if (Spent >= Timeout) break;
    if (Info->Changes.load() != Seen || SpinFor(Info->Changes, Seen)) continue;
    Info->Sleeping.store(true);
    bool Ended = true;
    if (Info->Changes.load() == Seen)
      Ended = WaitOnce(Info->Event, FPeerProcess.load(), uint32_t(std::min<uint64_t>(PeerPollInterval, Timeout - Spent))) !=
              WAIT_TIMEOUT;
    Info->Sleeping.store(false);
    const HANDLE Peer = FPeerProcess.load();
    // A process handle is signalled once the process has ended, so a crashed peer is noticed
    // without waiting for the time-out.
    if (Peer && WaitForSingleObject(Peer, 0) == WAIT_OBJECT_0) {
      PeerLost();
      break;
    }
    // Silence is judged after a sleep in which nothing came; a wake-up goes back to the queues
    // first.
    if (!Ended && PeerTimedOut()) {
      PeerLost();
      break;
    }
  }
  Unlist();
  return Finish(Answered);
}

// Waits for either handle, and null handles are left out. With no handle a thread other than the
// owner just sleeps. On the owner thread the result may also be WAIT_OBJECT_0 + n, which means
// that window messages came and those for FWindow were dispatched.
DWORD TBridge::WaitOnce(HANDLE First, HANDLE Second, uint32_t Timeout) {
  HANDLE h[2];
  DWORD n = 0;
  if (First) h[n++] = First;
  if (Second) h[n++] = Second;
  if (GetCurrentThreadId() != FOwnerThreadId)
    return n ? WaitForMultipleObjects(n, h, FALSE, Timeout) : (Sleep(Timeout), WAIT_TIMEOUT);
  // The owner thread keeps handling the bridge's window messages while it waits,
  // so a thread without a message loop (a scanner's worker) still gets them.
  const DWORD r = MsgWaitForMultipleObjects(n, h, FALSE, Timeout, QS_POSTMESSAGE | QS_SENDMESSAGE);
  if (r == WAIT_OBJECT_0 + n) {
    MSG m;
    while (PeekMessageW(&m, FWindow, 0, 0, PM_REMOVE)) DispatchMessageW(&m);
  }
  return r;
}

// Done is asked before the time is looked at, so a time-out of 0 still asks once. When Extra is
// signalled, Done is asked a last time and its answer is final.
bool TBridge::WaitUntil(const std::function<bool()>& Done, uint32_t Timeout, HANDLE Extra) {
  const uint64_t Start = Now();
  for (;;) {
    if (Done()) return true;
    const uint64_t Spent = Now() - Start;
    if (Spent >= Timeout) return false;
    // Done is asked again at least this often: what it waits for need not signal.
    const DWORD r = WaitOnce(Extra, nullptr, DWORD(std::min<uint64_t>(Timeout - Spent, 10)));
    if (Extra && r == WAIT_OBJECT_0) return Done();
  }
}

// Runs on the reader thread and takes over the message: it is released here or passed to
// HandleResize or Route, which do the same. Resizes and replies are dealt with here, so they do
// not depend on the owner thread being free.
void TBridge::Receive(TBridgeMessageShare* Channel, TBridgeMessage* Message) {
  TBridgeHeader* h = Message->Header();
  if (h->Id == bmConnect || h->Id == bmConnected) WatchPeer(h->More[0]);
  if (h->Id == bmResizeDataShare) return HandleResize(Channel, Message);
  if (h->Id != bmReply) return Route(Channel, Message);
  // A reply goes straight to the thread whose request has its number.
  {
    std::lock_guard l(FLock);
    for (auto& [Id, Info] : FThreads) {
      std::lock_guard il(Info->Lock);
      for (TBridgeMessage* Request : Info->Waiting)
        if (Request->Header()->Sequence == h->Sequence) {
          // The reply replaces the request's bytes, header included, and is cut to the request's
          // buffer if it is longer.
          const uint32_t n = std::min(Message->GetReceived(), Request->GetSize());
          std::memcpy(Request->GetData(), Message->GetData(), n);
          Request->SetReceived(n);
          Info->Arrived.push_back(h->Sequence);
          Info->Signal();
          Message->Release();
          return;
        }
    }
  }
  Message->Release();  // its request gave up waiting
}

// A message goes to the processing thread unless it carries bmfOwnerThread or the channel has no
// such thread. A full queue in either case ends the connection.
void TBridge::Route(TBridgeMessageShare* Channel, TBridgeMessage* Message) {
  TWaitingThreadInfo* Processing = Channel->GetProcessingInfo();
  if (Processing && !(Message->Header()->Flags & bmfOwnerThread)) {
    auto* Job = static_cast<TBridgeProcessingJob*>(Processing->Jobs->NextWriteItem());
    if (!Job) {
      Message->Release();
      return PeerBroken(L"processing queue full");
    }
    Job->Message = Message;
    Processing->Jobs->CommitWrite();
    Processing->Signal();
    return;
  }
  TWaitingThreadInfo* Owner = ThreadInfo(FOwnerThreadId);
  {
    std::lock_guard l(Owner->Lock);
    if (Owner->Incoming.size() >= MaxQueuedMessages) {
      Message->Release();
      Owner->Signal();
      return PeerBroken(L"owner queue full");
    }
    Owner->Incoming.push_back(Message);
  }
  // The signal reaches an owner thread that is waiting in SendMessage, the posted message one that
  // is in its message loop.
  Owner->Signal();
  PostMessageW(FWindow, wmProcessIncoming, 0, 0);
}

// The peer has let go of its mapping before it asks, and maps the new block after our reply. Here
// the old block is closed and the new one mapped in between, so the reply must come last.
void TBridge::HandleResize(TBridgeMessageShare* Channel, TBridgeMessage* Message) {
  TBridgeHeader* h = Message->Header();
  const char* Bad = CheckResizeRequest(*h, uint32_t(ChannelCount()));
  TBridgeDataShare* Share = Bad ? nullptr : dynamic_cast<TBridgeDataShare*>(GetChannel(h->Arg1));
  // The sequence counter is not the peer's to move.
  if (!Bad && (!Share || h->Arg1 == bcSequence || !Share->IsConnected())) Bad = "channel index";
  bool Resized = false;
  if (Bad) {
    Log(Format(L"TBridge - resize refused: %s", AsText(Bad)));
  } else {
    Share->Disconnect();
    Share->SetSize(uint32_t(h->Arg2));
    Resized = Share->Connect();
    DataShareResized(h->Arg1);
  }
  if (h->Flags & bmfWantsReply) {
    h->Id = bmReply;
    h->Flags &= ~bmfWantsReply;
    h->Arg1 = Resized ? 1 : 0;
    SendMessage(Channel->GetIndex(), Message, false);
  }
  Message->Release();
}

// Empties the job queue before it looks at Incoming, and returns when both have nothing left. The
// lock is not held during Dispatch, so a handler can send and receive.
void TBridge::ProcessIncoming(TWaitingThreadInfo* Info) {
  for (;;) {
    TBridgeMessage* m = nullptr;
    if (Info->Jobs)
      if (auto* Job = static_cast<TBridgeProcessingJob*>(Info->Jobs->NextReadItem())) {
        m = Job->Message;
        Job->Message = nullptr;
      }
    if (!m) {
      std::lock_guard l(Info->Lock);
      if (Info->Incoming.empty()) return;
      m = Info->Incoming.front();
      Info->Incoming.pop_front();
    }
    Dispatch(m);
  }
}

void TBridge::Dispatch(TBridgeMessage* Message) {
  TBridgeHeader* h = Message->Header();
  switch (h->Id) {
    case bmConnect:
      // A repeated connect, or one that comes while disconnecting, changes nothing. The server
      // answers after DoConnected because SendMessage would refuse bmConnected before that.
      if (!FConnected.load() && !FDisconnecting.load()) {
        DoConnected();
        TBridgeMessage* Reply = NewMessage(bcMessages, bmConnected, bmfOwnerThread);
        Reply->Header()->More[0] = GetCurrentProcessId();
        SendMessage(bcMessages, Reply, true);
      }
      break;
    case bmConnected:
      if (!FConnected.load() && !FDisconnecting.load()) DoConnected();
      break;
    case bmDisconnect:
      Disconnect(drPeerLeft);
      break;
  }
  // Connection messages reach the handler too, after the bridge has acted on them. A handler that
  // throws counts as not having handled the message, so the requester gets BridgeResultUnhandled
  // instead of waiting for its time-out.
  bool Handled = false;
  try {
    Handled = HandleMessage(Message->GetChannel(), Message);
  } catch (...) {
  }
  if (h->Flags & bmfWantsReply) {
    h->Id = bmReply;
    h->Flags &= ~bmfWantsReply;
    if (!Handled) h->Arg1 = BridgeResultUnhandled;
    SendMessage(Message->GetChannel(), Message, false);
  }
  Message->Release();
}

// Keeps a handle of the first peer process named and ignores later ones, as well as 0 and our own
// process. SYNCHRONIZE is enough to wait for its end. The pipes already open get the handle here;
// those opened later get it in Connect.
void TBridge::WatchPeer(DWORD ProcessId) {
  if (!ProcessId || ProcessId == GetCurrentProcessId() || FPeerProcess.load()) return;
  const HANDLE Process = OpenProcess(SYNCHRONIZE, FALSE, ProcessId);
  if (!Process) return;
  HANDLE Expected = nullptr;
  if (!FPeerProcess.compare_exchange_strong(Expected, Process)) return (void)CloseHandle(Process);
  for (auto& c : FChannels)
    if (auto* m = dynamic_cast<TBridgeMessageShare*>(c.get()); m && m->GetReader()) {
      m->GetReader()->SetPeerProcess(Process);
      m->GetWriter()->SetPeerProcess(Process);
    }
}

bool TBridge::PeerTimedOut() const {
  // A client is also timed out before it is connected, so a server that does not answer is
  // noticed. A server may wait for its client without limit.
  return (FConnected.load() || FIsClient) && !FDisconnecting.load() && Now() - FLastSignOfLife.load() > BridgePeerTimeout;
}

// Disconnecting belongs to the owner thread, so other threads post a request for it. FLostPosted
// keeps several threads that notice the same loss from posting more than once.
void TBridge::PeerLost() {
  if (FDisconnecting.load()) return;
  if (GetCurrentThreadId() == FOwnerThreadId)
    Disconnect(drPeerSilent);
  else if (!FLostPosted.exchange(true))
    PostMessageW(FWindow, wmPeerLost, 0, 0);
}

void TBridge::PeerBroken(const String& What) {
  {
    std::lock_guard l(FLock);
    // The first reason is kept, since later ones may just follow from it.
    if (FBrokenReason.empty()) FBrokenReason = What;
  }
  Log(L"TBridge - the peer broke the connection: " + What);
  PeerLost();
}

void TBridge::Disconnect(int Reason) {
  Log(Format(L"Disconnect - reason=%d", Reason));
  // The first call wins, whichever thread or reason it comes from.
  if (FDisconnecting.exchange(true)) return;
  const bool Was = FConnected.load();
  // The farewell must go out while FConnected is still set, as SendMessage would refuse it
  // afterwards. It is sent when this side chose to leave, not when the peer has left or fallen
  // silent.
  if (Was && (Reason == drDestroying || Reason == drLocalRequest))
    SendMessage(bcMessages, NewMessage(bcMessages, bmDisconnect, bmfOwnerThread), true, 1000);
  FConnected.store(false);
  {
    // Every waiting sender fails now; what was queued for a thread is dropped.
    std::lock_guard l(FLock);
    for (auto& [Id, Info] : FThreads) {
      std::lock_guard il(Info->Lock);
      Info->Waiting.clear();
      Info->Arrived.clear();
      for (TBridgeMessage* m : Info->Incoming) m->Release();
      Info->Incoming.clear();
      // Raises the counter and sets the event whether or not the thread sleeps, so each waiting
      // sender wakes and finds FConnected cleared.
      Info->Changes.fetch_add(1);
      SetEvent(Info->Event);
    }
  }
  FSequence.store(nullptr);
  if (Was || FIsClient)
    RunOnOwnerThread([this, Reason] { DoDisconnected(Reason); },
                     GetCurrentThreadId() == FOwnerThreadId ? roSynchronize : roQueue);
}

// On the owner thread the method runs at once, whatever the mode. From another thread roQueue
// returns right after queueing, while the other mode waits until the method has run or the bridge
// shuts down.
void TBridge::RunOnOwnerThread(const std::function<void()>& Method, int Mode) {
  if (GetCurrentThreadId() == FOwnerThreadId) return Method();
  if (FShutDown.load()) return;
  if (Mode == roQueue) {
    {
      std::lock_guard l(FLock);
      FOwnerWork.push_back(Method);
    }
    PostMessageW(FWindow, wmProcessIncoming, 0, 0);
    return;
  }
  // One waiting caller at a time, so the work-done event is this caller's.
  std::lock_guard Run(FRunLock);
  // Shared with the queued work, because the caller may leave at shutdown while that work still
  // refers to the flag.
  auto Done = std::make_shared<std::atomic<bool>>(false);
  {
    std::lock_guard l(FLock);
    FOwnerWork.push_back([Method, Done] {
      Method();
      Done->store(true);
    });
  }
  PostMessageW(FWindow, wmProcessIncoming, 0, 0);
  while (!Done->load() && !FShutDown.load()) WaitForSingleObject(FWorkDone, 100);
}

// Takes one piece of work at a time and runs it without the lock, so it may queue more. An
// exception from one piece does not keep the next from running.
void TBridge::RunOwnerWork() {
  for (;;) {
    std::function<void()> Work;
    {
      std::lock_guard l(FLock);
      if (FOwnerWork.empty()) return;
      Work = std::move(FOwnerWork.front());
      FOwnerWork.pop_front();
    }
    try {
      Work();
    } catch (...) {
    }
  }
}

void TBridge::PostNotify(WPARAM WParam, LPARAM LParam) { PostMessageW(FWindow, wmNotify, WParam, LParam); }

// False can mean that the arguments were refused, that the block could not be mapped here, or that
// the peer did not agree; in the last case this side is still mapped at the new size. Without a
// connection the peer is not asked.
bool TBridge::ResizeDataShare(int Index, uint32_t Size, bool KeepContents) {
  auto* Share = dynamic_cast<TBridgeDataShare*>(GetChannel(Index));
  if (!Share || Index == bcSequence || !Size || Size > BridgeMaxDataShareSize) return false;
  std::vector<uint8_t> Kept;
  if (KeepContents && Share->GetView()) {
    const uint8_t* v = static_cast<const uint8_t*>(Share->GetView());
    // Keeps the smaller of the two sizes: going from 65536 to 131072 keeps 65536 bytes, going down
    // to 4096 keeps 4096.
    Kept.assign(v, v + std::min(Size, Share->GetElementSize()));
  }
  // Both sides let go of the old block before either maps the new one: a block
  // of the same name that still exists would be opened at its old size.
  Share->Disconnect();
  bool Agreed = true;
  if (FConnected.load()) {
    TBridgeMessage* m = NewMessage(bcMessages, bmResizeDataShare, bmfWantsReply);
    m->Header()->Arg1 = Index;
    m->Header()->Arg2 = Size;
    Agreed = SendMessage(bcMessages, m, false) && m->Header()->Arg1 == 1;
    m->Release();
  }
  Share->SetSize(Size);
  if (!Share->Connect()) return false;
  if (!Kept.empty()) std::memcpy(Share->GetView(), Kept.data(), Kept.size());
  DataShareResized(Index);
  return Agreed;
}

// A connected share that is already large enough is left alone, so this does not shrink one.
bool TBridge::GrowDataShare(int Index, uint32_t Size, bool KeepContents) {
  TBridgeShare* Share = GetChannel(Index);
  if (Share && Share->IsConnected() && Share->GetElementSize() >= Size) return true;
  return ResizeDataShare(Index, Size, KeepContents);
}

LRESULT CALLBACK TBridge::WindowProc(HWND Window, UINT Msg, WPARAM WParam, LPARAM LParam) {
  auto* Bridge = reinterpret_cast<TBridge*>(GetWindowLongPtrW(Window, GWLP_USERDATA));
  // The pointer is null until the constructor has stored it and again during destruction, so
  // messages from those times get the default handling.
  if (!Bridge || Msg < wmProcessIncoming || Msg > wmNotify) return DefWindowProcW(Window, Msg, WParam, LParam);
  try {
    switch (Msg) {
      case wmProcessIncoming: {
        // Queued work runs before the messages. FWorkDone is set afterwards to release a caller
        // waiting in RunOnOwnerThread.
        Bridge->RunOwnerWork();
        TWaitingThreadInfo* Owner = Bridge->ThreadInfo(Bridge->FOwnerThreadId);
        Bridge->ProcessIncoming(Owner);
        SetEvent(Owner->Event);
        SetEvent(Bridge->FWorkDone);
        break;
      }
      case wmPeerLost:
        Bridge->Disconnect(drPeerSilent);
        break;
      case wmNotify:
        Bridge->Notify(WParam, LParam);
        break;
    }
  } catch (...) {
  }
  return 0;
}
