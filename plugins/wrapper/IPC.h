#pragma once
// The lowest layer of the process bridge: a named shared-memory block, the
// lock-free ring that lives in such a block, and one-way pipes built on them.
// A pipe moves byte blocks of bounded size and knows nothing about messages.
#include <windows.h>

#include <atomic>
#include <memory>

#include "IPCRing.h"
#include "SysUtils.h"

class TSharedMemory {
 public:
  TSharedMemory() = default;
  ~TSharedMemory() { Close(); }
  TSharedMemory(const TSharedMemory&) = delete;
  TSharedMemory& operator=(const TSharedMemory&) = delete;

  // Opens the mapping of that name or, when there is none, creates one of Size
  // bytes; maps Size bytes. A mapping that exists but is smaller fails here.
  bool Connect(const String& Name, uint64_t Size);
  void Close();

  void* GetMemory() const { return FView; }
  uint64_t GetSize() const { return FSize; }
  const String& GetName() const { return FName; }
  // True when this side made the mapping (and so is the one to lay it out).
  bool GetCreated() const { return FCreated; }

 private:
  String FName;
  uint64_t FSize = 0;
  HANDLE FHandle = nullptr;
  void* FView = nullptr;
  bool FCreated = false;
};

// How long a waiting end of a ring or a bridge thread spins before it sleeps.
constexpr int RingSpinMicroseconds = 200;

// The ring on a view that it does not own, with its six events. The reader waits
// on (data, reader abort, reader wake), the writer on (space, writer abort, writer
// wake); both also on the peer's process once it is known.
class TLFSharedRingBuffer : private TRingSignals {
 public:
  TLFSharedRingBuffer(void* Base, uint32_t PayloadSize, uint32_t Count, const String& SpaceEventName,
                      const String& DataEventName);
  ~TLFSharedRingBuffer();
  TLFSharedRingBuffer(const TLFSharedRingBuffer&) = delete;
  TLFSharedRingBuffer& operator=(const TLFSharedRingBuffer&) = delete;

  bool GetValid() const { return FDataEvent && FSpaceEvent; }
  void Reset() { FRing.View().Reset(); }
  TRingElement* AcquireRead(uint32_t Timeout) { return FRing.AcquireRead(Timeout); }
  void ReleaseRead(TRingElement* E) { FRing.ReleaseRead(E); }
  TRingElement* AcquireWrite(uint32_t Timeout) { return FRing.AcquireWrite(Timeout); }
  void CommitWrite(TRingElement* E) { FRing.CommitWrite(E); }
  void Wake();
  void Terminate();

  TSharedRing& Ring() { return FRing; }
  HANDLE GetDataEvent() const { return FDataEvent; }
  void SetPeerProcess(HANDLE Process) { FPeer.store(Process); }

 private:
  TRingWait WaitForData(uint32_t Timeout) override { return Wait(FDataEvent, FReaderAbort, FReaderWake, Timeout); }
  TRingWait WaitForSpace(uint32_t Timeout) override { return Wait(FSpaceEvent, FWriterAbort, FWriterWake, Timeout); }
  void SignalData() override { SetEvent(FDataEvent); }
  void SignalSpace() override { SetEvent(FSpaceEvent); }
  TRingWait Wait(HANDLE Event, HANDLE Abort, HANDLE WakeEvent, uint32_t Timeout);

  TSharedRing FRing;
  HANDLE FDataEvent, FSpaceEvent, FReaderAbort, FWriterAbort, FReaderWake, FWriterWake;
  std::atomic<HANDLE> FPeer{nullptr};
};

// Waits for one of Handles (at most three) or the peer's process; the result
// tells which. Shared by the pipes and the bridge.
TRingWait WaitWithPeer(HANDLE Event, HANDLE Abort, HANDLE WakeEvent, HANDLE Peer, uint32_t Timeout);

class TInterProcessPipe {
 public:
  virtual ~TInterProcessPipe() = default;
  // Multi-message pipes take an element size and count; single-message pipes a
  // block size (Count unused). An empty name takes a new GUID string.
  virtual bool Open(const String& Name, uint32_t Size, uint32_t Count) = 0;
  virtual void Close() = 0;
  // Ends every present and future wait of this end with failure.
  virtual void Abort() = 0;
  // Ends the current wait of this end with failure (once).
  virtual void Wake() = 0;
  virtual bool IsReady() { return true; }
  // Bytes copied, 0 on failure.
  virtual uint32_t Read(void* Buffer, uint32_t BufferSize, uint32_t Timeout) = 0;
  virtual void Acknowledge() {}
  // Bytes written, 0 on failure.
  virtual uint32_t Write(const void* Buffer, uint32_t Size, uint32_t Timeout) = 0;

  const String& GetName() const { return FName; }
  uint32_t GetSize() const { return FSize; }
  // Every later wait also ends when this process does.
  virtual void SetPeerProcess(HANDLE Process) = 0;
  // Why the last read or write failed, beyond a time-out or an abort.
  virtual bool GetPeerGone() const = 0;
  virtual const char* GetBrokenField() const { return nullptr; }

 protected:
  String FName;
  uint32_t FSize = 0;
  TSharedMemory FMemory;
};

class TMultiMessagePipe : public TInterProcessPipe {
 public:
  ~TMultiMessagePipe() override { Close(); }
  bool Open(const String& Name, uint32_t ElementSize, uint32_t Count) override;
  void Close() override;
  void Abort() override;
  void Wake() override;
  void SetPeerProcess(HANDLE Process) override;
  bool GetPeerGone() const override { return FRing && FRing->Ring().GetPeerGone(); }
  const char* GetBrokenField() const override { return FRing ? FRing->Ring().View().GetBrokenField() : nullptr; }
  TLFSharedRingBuffer* GetRing() const { return FRing.get(); }
  void* GetMemory() const { return FMemory.GetMemory(); }

 protected:
  std::unique_ptr<TLFSharedRingBuffer> FRing;
};

class TMultiMessageReader : public TMultiMessagePipe {
 public:
  uint32_t Read(void* Buffer, uint32_t BufferSize, uint32_t Timeout) override;
  uint32_t Write(const void*, uint32_t, uint32_t) override { return 0; }
};

class TMultiMessageWriter : public TMultiMessagePipe {
 public:
  uint32_t Read(void*, uint32_t, uint32_t) override { return 0; }
  uint32_t Write(const void* Buffer, uint32_t Size, uint32_t Timeout) override;
};

// One message at a time: the writer fills the block and sets the reader's event,
// the reader copies it out and sets the writer's event.
class TSingleMessagePipe : public TInterProcessPipe {
 public:
  ~TSingleMessagePipe() override;
  bool Open(const String& Name, uint32_t Size, uint32_t Count) override;
  void Close() override;
  void Abort() override { if (FAbort) SetEvent(FAbort); }
  void Wake() override {}
  void SetPeerProcess(HANDLE Process) override { FPeer.store(Process); }
  bool GetPeerGone() const override { return FPeerGone.load(); }

 protected:
  // This end's name suffixes: the event it waits on and the one it sets.
  virtual const wchar_t* OwnSuffix() const = 0;
  virtual const wchar_t* PeerSuffix() const = 0;
  bool WaitOwn(uint32_t Timeout);

  HANDLE FOwnEvent = nullptr, FPeerEvent = nullptr, FAbort = nullptr;
  std::atomic<HANDLE> FPeer{nullptr};
  std::atomic<bool> FPeerGone{false};
};

class TSingleMessageReader : public TSingleMessagePipe {
 public:
  explicit TSingleMessageReader(bool AutoAcknowledge) : FAutoAcknowledge(AutoAcknowledge) {}
  uint32_t Read(void* Buffer, uint32_t BufferSize, uint32_t Timeout) override;
  void Acknowledge() override;
  uint32_t Write(const void*, uint32_t, uint32_t) override { return 0; }

 protected:
  const wchar_t* OwnSuffix() const override { return L"_evt_reader"; }
  const wchar_t* PeerSuffix() const override { return L"_evt_writer"; }

 private:
  bool FAutoAcknowledge;
};

class TSingleMessageWriter : public TSingleMessagePipe {
 public:
  uint32_t Read(void*, uint32_t, uint32_t) override { return 0; }
  uint32_t Write(const void* Buffer, uint32_t Size, uint32_t Timeout) override;

 protected:
  const wchar_t* OwnSuffix() const override { return L"_evt_writer"; }
  const wchar_t* PeerSuffix() const override { return L"_evt_reader"; }
};
