#pragma once
// A two-way message connection between two processes over the pipes of IPC.h:
// the wrapper (or the scanner) is the server, the bridge program the client.
// One TBridge is one connection: its channels, its state, the threads that wait
// for replies, a hidden window for work that must run on the thread that created
// the bridge, and the threads that read, process and watch the peer.
#include <windows.h>

#include <atomic>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "IPC.h"
#include "IPCBridgeLayout.h"
#include "QuickLFLists.h"

class TBridge;

// How long a request waits when the caller names no time.
constexpr uint32_t BridgeDefaultTimeout = 10000;
// The peer counts as lost after this long without a sign of life.
constexpr uint32_t BridgePeerTimeout = 3000;

// Disconnect reasons.
enum : int {
  drPeerSilent = 0,   // the peer fell silent, died or broke the protocol
  drPeerLeft = 1,     // the peer sent disconnect
  drDestroying = 2,   // this bridge is being destroyed
  drLocalRequest = 3, // asked for here
};

// RunOnOwnerThread modes.
enum : int { roSynchronize = 0, roPostAndWait = 1, roQueue = 2 };

struct TBridgeShareConfig {
  uint32_t ElementSize;
  uint32_t ElementCount;
};

// One thread of a bridge: runs Execute until Stop.
class TBridgeThread {
 public:
  TBridgeThread();
  virtual ~TBridgeThread();
  // Returns once the thread runs and Started has been called on it.
  void Start();
  // Sets the terminated flag, calls Unblock, and waits for the end.
  void Stop();
  bool GetTerminated() const { return FTerminated.load(); }
  DWORD GetThreadID() const { return FThreadId.load(); }

 protected:
  virtual void Started() {}
  virtual void Execute() = 0;
  // Ends whatever Execute waits for; the base sets the stop event.
  virtual void Unblock() { SetEvent(FStopEvent); }

  HANDLE FStopEvent;  // manual reset, set by Stop

 private:
  std::thread FThread;
  HANDLE FReadyEvent;
  std::atomic<bool> FTerminated{false};
  std::atomic<DWORD> FThreadId{0};
};

class TBridgeShare {
 public:
  TBridgeShare(TBridge* Bridge, int Index, bool IsClient, const TBridgeShareConfig& Config);
  virtual ~TBridgeShare() = default;
  TBridgeShare(const TBridgeShare&) = delete;
  TBridgeShare& operator=(const TBridgeShare&) = delete;

  // Opens the shared objects (and starts the threads of message channels).
  virtual bool Connect() = 0;
  virtual void Disconnect() = 0;
  virtual void Start() {}
  virtual void Stop() {}
  // A message of the channel's element size with a cleared header.
  virtual TBridgeMessage* NewMessage();
  virtual bool IsConnected() const { return FConnected; }
  virtual void SetSize(uint32_t Size) { FElementSize = Size; }

  TBridge* GetBridge() const { return FBridge; }
  int GetIndex() const { return FIndex; }
  uint32_t GetElementSize() const { return FElementSize; }

 protected:
  // "address_index_suffix": the name of one of this channel's objects.
  String ObjectName(const wchar_t* Suffix) const;

  TBridge* FBridge;
  int FIndex;
  bool FIsClient;
  uint32_t FElementSize;
  uint32_t FElementCount;
  bool FConnected = false;
};

// One record per thread that sends requests or receives messages.
struct TWaitingThreadInfo {
  TWaitingThreadInfo();
  ~TWaitingThreadInfo();
  // Sets the event, unless the thread is known to be spinning and will see the change.
  void Signal();

  DWORD ThreadId = 0;
  HANDLE Event;
  std::mutex Lock;
  std::vector<TBridgeMessage*> Waiting;     // this thread's requests that wait for a reply
  std::deque<TBridgeMessage*> Incoming;     // messages for this thread
  std::vector<uint32_t> Arrived;            // sequence numbers whose replies came
  std::atomic<uint32_t> Changes{0};         // counts every change above, for spinning waiters
  std::atomic<bool> Sleeping{false};
  TLFFIFO* Jobs = nullptr;                  // a processing thread's queue
};

// A processing job: one message for a channel's processing thread.
class TBridgeProcessingJob : public TLFFIFOItem {
 public:
  TBridgeMessage* Message = nullptr;
};

class TBridgeMessageShare : public TBridgeShare {
 public:
  using TBridgeShare::TBridgeShare;
  ~TBridgeMessageShare() override;

  bool Connect() override;
  void Disconnect() override;
  void Stop() override;

  TInterProcessPipe* GetReader() const { return FReader.get(); }
  TInterProcessPipe* GetWriter() const { return FWriter.get(); }
  // The record of the processing thread (nil for a channel without one).
  TWaitingThreadInfo* GetProcessingInfo() const { return FProcessingInfo; }
  // Writes a whole message into the writer pipe.
  bool Write(TBridgeMessage* Message, uint32_t Timeout);

 protected:
  virtual std::unique_ptr<TInterProcessPipe> CreateReaderPipe();
  virtual std::unique_ptr<TInterProcessPipe> CreateWriterPipe();
  virtual std::unique_ptr<TBridgeThread> CreateReaderThread();
  virtual std::unique_ptr<TBridgeThread> CreateProcessingThread();

  std::unique_ptr<TInterProcessPipe> FReader, FWriter;
  std::unique_ptr<TBridgeThread> FReaderThread, FProcessingThread;
  TWaitingThreadInfo* FProcessingInfo = nullptr;
  friend class TBridgeProcessingThread;
};

class TBridgeDataShare : public TBridgeShare {
 public:
  using TBridgeShare::TBridgeShare;
  bool Connect() override;
  void Disconnect() override;
  void* GetView() const { return FMemory.GetMemory(); }

 private:
  TSharedMemory FMemory;
};

// Channel 2: single-message pipes, watched by the ping thread, no processing thread.
class TBridgePingShare : public TBridgeMessageShare {
 public:
  using TBridgeMessageShare::TBridgeMessageShare;

 protected:
  std::unique_ptr<TInterProcessPipe> CreateReaderPipe() override;
  std::unique_ptr<TInterProcessPipe> CreateWriterPipe() override;
  std::unique_ptr<TBridgeThread> CreateReaderThread() override;
  std::unique_ptr<TBridgeThread> CreateProcessingThread() override { return nullptr; }
};

class TBridge {
 public:
  // An empty address makes a server bridge with a new address; OwnerThreadId 0
  // means the calling thread, on which the bridge must be created.
  explicit TBridge(const String& Address = L"", uint32_t MessageSize = BridgeMessageSize, DWORD OwnerThreadId = 0);
  // Classes derived from TBridge call Shutdown in their own destructor, so that
  // their DoDisconnected still runs.
  virtual ~TBridge();

  virtual bool HandleMessage(int ChannelIndex, TBridgeMessage* Message);
  virtual void DoConnected();
  virtual void DoDisconnected(int Reason);
  virtual void Notify(WPARAM WParam, LPARAM LParam);
  virtual void DataShareResized(int ChannelIndex);
  // Opens every channel and starts its threads; the server zeroes the sequence
  // counter, the client then sends connect.
  virtual bool Connect();
  virtual void Log(const String& Text);

  // Disconnects (reason 2) and stops every channel, last to first. Done once.
  void Shutdown();

  // Writes the message and, for a request (bmfWantsReply), waits up to Timeout for
  // the reply, which then stands in the message's own buffer. FreeAfter releases
  // the message at the end. True when written and, for requests, answered.
  bool SendMessage(int ChannelIndex, TBridgeMessage* Message, bool FreeAfter, uint32_t Timeout = BridgeDefaultTimeout);
  // A new message of the channel with Id and Flags set.
  TBridgeMessage* NewMessage(int ChannelIndex, uint32_t Id, uint32_t Flags = 0);

  // Remaps data share Index at Size bytes here and, through a resize request, at the peer.
  bool ResizeDataShare(int Index, uint32_t Size, bool KeepContents);
  bool GrowDataShare(int Index, uint32_t Size, bool KeepContents);

  // On the owner thread Method runs at once. From another thread roQueue hands it
  // over without waiting; the other modes post it to the hidden window and wait
  // until it ran (the owner thread may be in any of the bridge's waits, which
  // handle the window's messages), or until the bridge shuts down.
  void RunOnOwnerThread(const std::function<void()>& Method, int Mode);
  void PostNotify(WPARAM WParam, LPARAM LParam);
  // Logs "Disconnect - reason=N"; the first call fails every waiting request and
  // runs DoDisconnected on the owner thread (queued when called from another
  // thread, so a reader thread never waits for a busy owner).
  void Disconnect(int Reason);

  // Waits on the calling thread until Done answers true (checked after every
  // wake-up) or Timeout passes; on the owner thread the bridge's window messages
  // are handled meanwhile. Extra, when given, ends the wait too.
  bool WaitUntil(const std::function<bool()>& Done, uint32_t Timeout, HANDLE Extra = nullptr);

  const String& GetAddress() const { return FAddress; }
  bool IsClient() const { return FIsClient; }
  bool IsConnected() const { return FConnected.load(); }
  DWORD GetOwnerThreadId() const { return FOwnerThreadId; }
  int ChannelCount() const { return int(FChannels.size()); }
  TBridgeShare* GetChannel(int Index) const;
  HANDLE GetPeerProcess() const { return FPeerProcess.load(); }
  // What the peer broke (a shared field or a protocol rule), empty while it behaves.
  String GetBrokenReason();

  std::function<void()> OnConnected;
  std::function<void(int Reason)> OnDisconnected;
  // Answers whether the message was handled; an unhandled request gets a failure reply.
  std::function<bool(int ChannelIndex, TBridgeMessage* Message)> OnMessage;
  std::function<void(WPARAM, LPARAM)> OnNotify;
  std::function<void(int ChannelIndex)> OnDataShareResized;

 protected:
  // Adds a channel after the standard ones (for derived bridges, before Connect).
  void AddChannel(std::unique_ptr<TBridgeShare> Channel);

 private:
  friend class TBridgeMessageShare;
  friend class TBridgeReaderThread;
  friend class TBridgeProcessingThread;
  friend class TBridgePingThread;
  static LRESULT CALLBACK WindowProc(HWND Window, UINT Msg, WPARAM WParam, LPARAM LParam);

  TWaitingThreadInfo* ThreadInfo(DWORD ThreadId);
  // Called by a reader thread for every message read.
  void Receive(TBridgeMessageShare* Channel, TBridgeMessage* Message);
  void Route(TBridgeMessageShare* Channel, TBridgeMessage* Message);
  void HandleResize(TBridgeMessageShare* Channel, TBridgeMessage* Message);
  void ProcessIncoming(TWaitingThreadInfo* Info);
  void Dispatch(TBridgeMessage* Message);
  // A peer that breaks the protocol or the shared data: logged, then disconnected.
  void PeerBroken(const String& What);
  // The peer's process ended or it fell silent: the owner thread disconnects (reason 0).
  void PeerLost();
  bool PeerTimedOut() const;
  void SignOfLife() { FLastSignOfLife.store(GetTickCount64()); }
  void WatchPeer(DWORD ProcessId);
  void RunOwnerWork();
  // One wait of the calling thread for First or Second (either may be nil); on the
  // owner thread the bridge's window messages are handled. The wait's result.
  DWORD WaitOnce(HANDLE First, HANDLE Second, uint32_t Timeout);

  String FAddress;
  bool FIsClient;
  DWORD FOwnerThreadId;
  std::atomic<bool> FConnected{false};
  std::atomic<bool> FDisconnecting{false};
  std::atomic<bool> FShutDown{false};
  std::atomic<uint64_t> FLastSignOfLife;
  std::atomic<uint32_t*> FSequence{nullptr};
  std::vector<std::unique_ptr<TBridgeShare>> FChannels;
  std::map<DWORD, std::unique_ptr<TWaitingThreadInfo>> FThreads;
  std::mutex FLock;
  HWND FWindow = nullptr;
  HANDLE FWorkDone;
  std::deque<std::function<void()>> FOwnerWork;
  std::mutex FRunLock;
  std::atomic<HANDLE> FPeerProcess{nullptr};
  std::atomic<bool> FLostPosted{false};
  String FBrokenReason;
};
