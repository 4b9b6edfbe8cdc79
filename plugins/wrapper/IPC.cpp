#include "IPC.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include "UIHelpers.h"

bool TSharedMemory::Connect(const String& Name, uint64_t Size) {
  Close();
  if (!Size) return false;
  HANDLE h = OpenFileMappingW(FILE_MAP_ALL_ACCESS, FALSE, Name.c_str());
  bool Created = false;
  if (!h) {
    h = CreateFileMappingW(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, DWORD(Size >> 32), DWORD(Size),
                           Name.c_str());
    // Both sides may have found nothing and created at once: the later one opened.
    Created = h && GetLastError() != ERROR_ALREADY_EXISTS;
  }
  if (!h || h == INVALID_HANDLE_VALUE) return false;
  void* View = MapViewOfFile(h, FILE_MAP_ALL_ACCESS, 0, 0, SIZE_T(Size));
  if (!View) {
    CloseHandle(h);
    return false;
  }
  FName = Name;
  FSize = Size;
  FHandle = h;
  FView = View;
  FCreated = Created;
  return true;
}

void TSharedMemory::Close() {
  if (FView) UnmapViewOfFile(FView);
  if (FHandle) CloseHandle(FHandle);
  FView = nullptr;
  FHandle = nullptr;
  FName.clear();
  FSize = 0;
  FCreated = false;
}

TRingWait WaitWithPeer(HANDLE Event, HANDLE Abort, HANDLE WakeEvent, HANDLE Peer, uint32_t Timeout) {
  HANDLE h[4];
  TRingWait Kind[4];
  DWORD n = 0;
  for (auto [Handle, What] : {std::pair{Event, TRingWait::Signalled}, std::pair{Abort, TRingWait::Abort},
                              std::pair{WakeEvent, TRingWait::Wake}, std::pair{Peer, TRingWait::PeerGone}})
    if (Handle) h[n] = Handle, Kind[n++] = What;
  const DWORD r = WaitForMultipleObjects(n, h, FALSE, Timeout);
  if (r == WAIT_TIMEOUT) return TRingWait::Timeout;
  if (r - WAIT_OBJECT_0 < n) return Kind[r - WAIT_OBJECT_0];
  return TRingWait::Abort;  // a failed wait ends like an abort, never as success
}

TLFSharedRingBuffer::TLFSharedRingBuffer(void* Base, uint32_t PayloadSize, uint32_t Count,
                                         const String& SpaceEventName, const String& DataEventName)
    : FRing(Base, PayloadSize, Count, *this),
      FDataEvent(CreateEventW(nullptr, FALSE, FALSE, DataEventName.c_str())),
      FSpaceEvent(CreateEventW(nullptr, FALSE, FALSE, SpaceEventName.c_str())),
      FReaderAbort(CreateEventW(nullptr, TRUE, FALSE, nullptr)),
      FWriterAbort(CreateEventW(nullptr, TRUE, FALSE, nullptr)),
      FReaderWake(CreateEventW(nullptr, FALSE, FALSE, nullptr)),
      FWriterWake(CreateEventW(nullptr, FALSE, FALSE, nullptr)) {
  // A peer that answers within a round trip is met without an event (each costs
  // a call to the system); the spin is short enough that an idle end costs nothing.
  FRing.SetSpinMicroseconds(RingSpinMicroseconds);
}

TLFSharedRingBuffer::~TLFSharedRingBuffer() {
  for (HANDLE h : {FDataEvent, FSpaceEvent, FReaderAbort, FWriterAbort, FReaderWake, FWriterWake})
    if (h) CloseHandle(h);
}

void TLFSharedRingBuffer::Wake() {
  SetEvent(FReaderWake);
  SetEvent(FWriterWake);
}

void TLFSharedRingBuffer::Terminate() {
  FRing.SetTerminated();
  SetEvent(FReaderAbort);
  SetEvent(FWriterAbort);
}

TRingWait TLFSharedRingBuffer::Wait(HANDLE Event, HANDLE Abort, HANDLE WakeEvent, uint32_t Timeout) {
  return WaitWithPeer(Event, Abort, WakeEvent, FPeer.load(), Timeout);
}

namespace {

String PipeName(const String& Name) { return Name.empty() ? String(NewGuidString()) : Name; }

}  // namespace

bool TMultiMessagePipe::Open(const String& Name, uint32_t ElementSize, uint32_t Count) {
  Close();
  FName = PipeName(Name);
  FSize = ElementSize;
  if (Count >= 2 && FMemory.Connect(FName + L"_memory", RingBytes(ElementSize, Count))) {
    FRing = std::make_unique<TLFSharedRingBuffer>(FMemory.GetMemory(), ElementSize, Count,
                                                  FName + L"_evt_available", FName + L"_evt_signal");
    // Only the side that made the block lays it out: the peer may already be
    // using it. An opener checks instead what it found.
    if (FRing->GetValid()) {
      if (FMemory.GetCreated()) {
        FRing->Reset();
        return true;
      }
      if (FRing->Ring().View().CheckLayout()) return true;
    }
  }
  Close();
  FName.clear();
  return false;
}

void TMultiMessagePipe::Close() {
  FRing.reset();
  FMemory.Close();
}

void TMultiMessagePipe::Abort() {
  if (FRing) FRing->Terminate();
}

void TMultiMessagePipe::Wake() {
  if (FRing) FRing->Wake();
}

void TMultiMessagePipe::SetPeerProcess(HANDLE Process) {
  if (FRing) FRing->SetPeerProcess(Process);
}

uint32_t TMultiMessageReader::Read(void* Buffer, uint32_t BufferSize, uint32_t Timeout) {
  return FRing ? FRing->Ring().Read(Buffer, BufferSize, Timeout) : 0;
}

uint32_t TMultiMessageWriter::Write(const void* Buffer, uint32_t Size, uint32_t Timeout) {
  return FRing ? FRing->Ring().Write(Buffer, Size, Timeout) : 0;
}

TSingleMessagePipe::~TSingleMessagePipe() {
  // A signal the peer has not taken yet is dropped with this end.
  if (FPeerEvent) ResetEvent(FPeerEvent);
  Close();
}

bool TSingleMessagePipe::Open(const String& Name, uint32_t Size, uint32_t) {
  Close();
  FName = PipeName(Name);
  FSize = Size;
  if (FMemory.Connect(FName + L"_memory", Size)) {
    FOwnEvent = CreateEventW(nullptr, FALSE, FALSE, (FName + OwnSuffix()).c_str());
    FPeerEvent = CreateEventW(nullptr, FALSE, FALSE, (FName + PeerSuffix()).c_str());
    // Manual reset: an aborted end stays aborted for every later wait.
    FAbort = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    if (FOwnEvent && FPeerEvent && FAbort) return true;
  }
  Close();
  FName.clear();
  return false;
}

void TSingleMessagePipe::Close() {
  for (HANDLE* h : {&FOwnEvent, &FPeerEvent, &FAbort}) {
    if (*h) CloseHandle(*h);
    *h = nullptr;
  }
  FMemory.Close();
}

bool TSingleMessagePipe::WaitOwn(uint32_t Timeout) {
  if (!FOwnEvent) return false;
  const TRingWait w = WaitWithPeer(FOwnEvent, FAbort, nullptr, FPeer.load(), Timeout);
  if (w == TRingWait::PeerGone) FPeerGone.store(true);
  return w == TRingWait::Signalled;
}

uint32_t TSingleMessageReader::Read(void* Buffer, uint32_t BufferSize, uint32_t Timeout) {
  if (!Buffer || !WaitOwn(Timeout)) return 0;
  const uint32_t n = std::min(FSize, BufferSize);
  std::memcpy(Buffer, FMemory.GetMemory(), n);
  if (FAutoAcknowledge) SetEvent(FPeerEvent);
  return n;
}

void TSingleMessageReader::Acknowledge() {
  if (!FAutoAcknowledge && FPeerEvent) SetEvent(FPeerEvent);
}

uint32_t TSingleMessageWriter::Write(const void* Buffer, uint32_t Size, uint32_t Timeout) {
  if (!Buffer || !Size || !FPeerEvent) return 0;
  const uint32_t n = std::min(FSize, Size);
  std::memcpy(FMemory.GetMemory(), Buffer, n);
  SetEvent(FPeerEvent);
  return WaitOwn(Timeout) ? n : 0;
}
