// Our DirectShow layer: reference-counted COM objects, the base filter, input and
// output pins with allocator negotiation, a memory allocator, the media sample
// (with the host's own two methods) and the pin and media-type enumerators. Both
// sides use it: the DirectX host builds its source and renderer on it, and our
// own filters (the test filters, the DXi adapter) are built on its filter side.
#pragma once

#include <windows.h>
#include <dshow.h>

#include <atomic>
#include <cstdint>
#include <vector>

#include "DShowTypes.h"

// --- objects ---------------------------------------------------------------------

// The COM objects of this layer that live now (filters, pins' filters, samples,
// allocators, enumerators, factories), for leak checks.
int32_t DShowLiveObjects();

// A reference-counted object. A pin has an owner: its references are its
// filter's, as in DirectShow, so the pin lives exactly as long as the filter.
class TDShowObject {
public:
  explicit TDShowObject(TDShowObject* Owner = nullptr);
  virtual ~TDShowObject();
  TDShowObject(const TDShowObject&) = delete;
  TDShowObject& operator=(const TDShowObject&) = delete;

  ULONG DoAddRef();
  ULONG DoRelease();
  HRESULT DoQueryInterface(REFIID Iid, void** Obj);

protected:
  // The object's own interfaces (IUnknown included), add-ref'd; E_NOINTERFACE else.
  virtual HRESULT QueryOwn(REFIID Iid, void** Obj) = 0;
  // Called when the last reference goes; deletes the object by default.
  virtual void FinalRelease() { delete this; }
  // Hands out Interface add-ref'd.
  template <class I>
  HRESULT Give(I* Interface, void** Obj) {
    *Obj = Interface;
    Interface->AddRef();
    return S_OK;
  }

private:
  TDShowObject* FOwner;
  std::atomic<LONG> FRefs{0};
};

#define DSHOW_UNKNOWN                                                                       \
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID Iid, void** Obj) override {               \
    return DoQueryInterface(Iid, Obj);                                                       \
  }                                                                                          \
  ULONG STDMETHODCALLTYPE AddRef() override { return DoAddRef(); }                           \
  ULONG STDMETHODCALLTYPE Release() override { return DoRelease(); }

// A critical section held for a scope.
class TDShowLock {
public:
  TDShowLock() { InitializeCriticalSection(&FSection); }
  ~TDShowLock() { DeleteCriticalSection(&FSection); }
  void Enter() { EnterCriticalSection(&FSection); }
  void Leave() { LeaveCriticalSection(&FSection); }
private:
  CRITICAL_SECTION FSection;
};
class TDShowAutoLock {
public:
  explicit TDShowAutoLock(TDShowLock& Lock) : FLock(Lock) { FLock.Enter(); }
  ~TDShowAutoLock() { FLock.Leave(); }
  TDShowAutoLock(const TDShowAutoLock&) = delete;
  TDShowAutoLock& operator=(const TDShowAutoLock&) = delete;
private:
  TDShowLock& FLock;
};

// --- media samples ---------------------------------------------------------------

class TDShowMediaSampleX;
using TSampleReleaseProc = void (*)(void* Context, TDShowMediaSampleX* Sample);

// The host's media sample interface: IMediaSample2, then method 21 (point the
// sample at an outside buffer of a size) and method 22 (set or clear a callback
// for the sample's last release).
struct IDShowMediaSample : IMediaSample2 {
  virtual HRESULT STDMETHODCALLTYPE SetPointer(BYTE* Buffer, LONG Size) = 0;
  virtual HRESULT STDMETHODCALLTYPE SetReleaseCallback(TSampleReleaseProc Proc, void* Context) = 0;
};
extern const GUID IID_IDShowMediaSample;

class TDShowMemAllocator;

// A media sample over a buffer: its own memory (an allocator's), or an outside
// buffer given by method 21. A sample of an allocator owns its memory and goes
// back to the allocator at its last release instead of being freed.
class TDShowMediaSampleX final : public TDShowObject, public IDShowMediaSample {
public:
  TDShowMediaSampleX(TDShowMemAllocator* Allocator, BYTE* Buffer, LONG Size);
  DSHOW_UNKNOWN

  HRESULT STDMETHODCALLTYPE GetPointer(BYTE** Buffer) override;
  LONG STDMETHODCALLTYPE GetSize() override { return FSize; }
  HRESULT STDMETHODCALLTYPE GetTime(REFERENCE_TIME* Start, REFERENCE_TIME* End) override;
  HRESULT STDMETHODCALLTYPE SetTime(REFERENCE_TIME* Start, REFERENCE_TIME* End) override;
  HRESULT STDMETHODCALLTYPE IsSyncPoint() override { return FSyncPoint ? S_OK : S_FALSE; }
  HRESULT STDMETHODCALLTYPE SetSyncPoint(BOOL Value) override { FSyncPoint = Value; return S_OK; }
  HRESULT STDMETHODCALLTYPE IsPreroll() override { return FPreroll ? S_OK : S_FALSE; }
  HRESULT STDMETHODCALLTYPE SetPreroll(BOOL Value) override { FPreroll = Value; return S_OK; }
  LONG STDMETHODCALLTYPE GetActualDataLength() override { return FLength; }
  HRESULT STDMETHODCALLTYPE SetActualDataLength(LONG Length) override;
  HRESULT STDMETHODCALLTYPE GetMediaType(AM_MEDIA_TYPE** Type) override;
  HRESULT STDMETHODCALLTYPE SetMediaType(AM_MEDIA_TYPE* Type) override;
  HRESULT STDMETHODCALLTYPE IsDiscontinuity() override { return FDiscontinuity ? S_OK : S_FALSE; }
  HRESULT STDMETHODCALLTYPE SetDiscontinuity(BOOL Value) override { FDiscontinuity = Value; return S_OK; }
  HRESULT STDMETHODCALLTYPE GetMediaTime(LONGLONG* Start, LONGLONG* End) override;
  HRESULT STDMETHODCALLTYPE SetMediaTime(LONGLONG* Start, LONGLONG* End) override;
  HRESULT STDMETHODCALLTYPE GetProperties(DWORD Size, BYTE* Properties) override;
  HRESULT STDMETHODCALLTYPE SetProperties(DWORD Size, const BYTE* Properties) override;
  HRESULT STDMETHODCALLTYPE SetPointer(BYTE* Buffer, LONG Size) override;
  HRESULT STDMETHODCALLTYPE SetReleaseCallback(TSampleReleaseProc Proc, void* Context) override;

  // Back to a sample of no time, type or flags (an allocator's GetBuffer).
  void Clear();

protected:
  HRESULT QueryOwn(REFIID Iid, void** Obj) override;
  void FinalRelease() override;

private:
  friend class TDShowMemAllocator;
  ~TDShowMediaSampleX() override;
  TDShowMemAllocator* FAllocator;
  BYTE* FBuffer;
  LONG FSize;
  LONG FLength = 0;
  REFERENCE_TIME FStart = 0, FEnd = 0;
  LONGLONG FMediaStart = 0, FMediaEnd = 0;
  bool FTimeValid = false, FMediaTimeValid = false;
  BOOL FSyncPoint = FALSE, FPreroll = FALSE, FDiscontinuity = FALSE;
  AM_MEDIA_TYPE* FType = nullptr;
  TSampleReleaseProc FReleaseProc = nullptr;
  void* FReleaseContext = nullptr;
};

// --- the allocator ---------------------------------------------------------------

// Samples of its own memory. A request is bounded (1..64 buffers of at most
// 16 MB each) before anything is allocated.
class TDShowMemAllocator final : public TDShowObject, public IMemAllocator {
public:
  TDShowMemAllocator();
  DSHOW_UNKNOWN

  HRESULT STDMETHODCALLTYPE SetProperties(ALLOCATOR_PROPERTIES* Request, ALLOCATOR_PROPERTIES* Actual) override;
  HRESULT STDMETHODCALLTYPE GetProperties(ALLOCATOR_PROPERTIES* Props) override;
  HRESULT STDMETHODCALLTYPE Commit() override;
  HRESULT STDMETHODCALLTYPE Decommit() override;
  // Never waits: a sample is free or the call fails (our graphs run in one thread).
  HRESULT STDMETHODCALLTYPE GetBuffer(IMediaSample** Sample, REFERENCE_TIME* Start, REFERENCE_TIME* End,
                                      DWORD Flags) override;
  HRESULT STDMETHODCALLTYPE ReleaseBuffer(IMediaSample* Sample) override;

  static constexpr LONG MaxBuffers = 64;
  static constexpr LONG MaxBufferSize = 16 << 20;

protected:
  HRESULT QueryOwn(REFIID Iid, void** Obj) override;

private:
  friend class TDShowMediaSampleX;
  ~TDShowMemAllocator() override;
  void FreeSamples();
  TDShowLock FLock;
  ALLOCATOR_PROPERTIES FProps{};
  bool FCommitted = false;
  std::vector<TDShowMediaSampleX*> FAll, FFree;
};

// --- filters and pins ------------------------------------------------------------

class TDShowPin;

// The base filter: name, state, clock, graph and the pins it owns. A pin's
// references are the filter's.
class TDShowBaseFilter : public TDShowObject, public IBaseFilter {
public:
  explicit TDShowBaseFilter(const CLSID& ClassId);
  DSHOW_UNKNOWN

  HRESULT STDMETHODCALLTYPE GetClassID(CLSID* ClassId) override;
  HRESULT STDMETHODCALLTYPE Stop() override;
  HRESULT STDMETHODCALLTYPE Pause() override;
  HRESULT STDMETHODCALLTYPE Run(REFERENCE_TIME Start) override;
  HRESULT STDMETHODCALLTYPE GetState(DWORD Timeout, FILTER_STATE* State) override;
  HRESULT STDMETHODCALLTYPE SetSyncSource(IReferenceClock* Clock) override;
  HRESULT STDMETHODCALLTYPE GetSyncSource(IReferenceClock** Clock) override;
  HRESULT STDMETHODCALLTYPE EnumPins(IEnumPins** Enum) override;
  HRESULT STDMETHODCALLTYPE FindPin(LPCWSTR Id, IPin** Pin) override;
  HRESULT STDMETHODCALLTYPE QueryFilterInfo(FILTER_INFO* Info) override;
  HRESULT STDMETHODCALLTYPE JoinFilterGraph(IFilterGraph* Graph, LPCWSTR Name) override;
  HRESULT STDMETHODCALLTYPE QueryVendorInfo(LPWSTR* Info) override;

  int PinCount() const { return static_cast<int>(FPins.size()); }
  TDShowPin* GetPin(int Index) const { return FPins[Index]; }
  FILTER_STATE GetFilterState() const { return FState; }
  IFilterGraph* GetGraph() const { return FGraph; }
  TDShowLock& GetLock() { return FLock; }

protected:
  ~TDShowBaseFilter() override;
  HRESULT QueryOwn(REFIID Iid, void** Obj) override;
  // Takes ownership.
  void AddPin(TDShowPin* Pin);
  // A filter's own reaction to leaving and entering the stopped state.
  virtual void OnStop() {}
  virtual void OnPause() {}

  TDShowLock FLock;
  CLSID FClassId;
  FILTER_STATE FState = State_Stopped;
  IReferenceClock* FClock = nullptr;
  IFilterGraph* FGraph = nullptr;  // not add-ref'd: the graph owns us
  WCHAR FName[MAX_FILTER_NAME] = {};
  REFERENCE_TIME FStart = 0;
  std::vector<TDShowPin*> FPins;
};

// The common pin: connection, type negotiation, info and enumerators.
class TDShowPin : public TDShowObject, public IPin {
public:
  TDShowPin(TDShowBaseFilter* Filter, PIN_DIRECTION Direction, const wchar_t* Name);
  ~TDShowPin() override;
  DSHOW_UNKNOWN

  HRESULT STDMETHODCALLTYPE Connect(IPin* Receiver, const AM_MEDIA_TYPE* Type) override;
  HRESULT STDMETHODCALLTYPE ReceiveConnection(IPin* Connector, const AM_MEDIA_TYPE* Type) override;
  HRESULT STDMETHODCALLTYPE Disconnect() override;
  HRESULT STDMETHODCALLTYPE ConnectedTo(IPin** Pin) override;
  HRESULT STDMETHODCALLTYPE ConnectionMediaType(AM_MEDIA_TYPE* Type) override;
  HRESULT STDMETHODCALLTYPE QueryPinInfo(PIN_INFO* Info) override;
  HRESULT STDMETHODCALLTYPE QueryDirection(PIN_DIRECTION* Direction) override;
  HRESULT STDMETHODCALLTYPE QueryId(LPWSTR* Id) override;
  HRESULT STDMETHODCALLTYPE QueryAccept(const AM_MEDIA_TYPE* Type) override;
  HRESULT STDMETHODCALLTYPE EnumMediaTypes(IEnumMediaTypes** Enum) override;
  HRESULT STDMETHODCALLTYPE QueryInternalConnections(IPin** Pins, ULONG* Count) override;
  HRESULT STDMETHODCALLTYPE EndOfStream() override { return S_OK; }
  HRESULT STDMETHODCALLTYPE BeginFlush() override { return S_OK; }
  HRESULT STDMETHODCALLTYPE EndFlush() override { return S_OK; }
  HRESULT STDMETHODCALLTYPE NewSegment(REFERENCE_TIME, REFERENCE_TIME, double) override { return S_OK; }

  // S_OK when the pin takes Type.
  virtual HRESULT CheckMediaType(const AM_MEDIA_TYPE* Type) = 0;
  // The pin's preferred type Index (filled, its format in task memory); S_FALSE past the last.
  virtual HRESULT GetMediaType(int Index, AM_MEDIA_TYPE* Type);
  // The state changes the filter passes on.
  virtual HRESULT Active() { return S_OK; }
  virtual HRESULT Inactive() { return S_OK; }

  // Forgets the peer and whatever it gave, without calling it: for a peer that
  // faulted, which nothing may call again.
  virtual void Abandon();
  bool IsConnected() const { return FConnected != nullptr; }
  IPin* GetConnected() const { return FConnected; }
  const AM_MEDIA_TYPE& GetType() const { return FType; }
  TDShowBaseFilter* GetFilter() const { return FFilter; }
  const WCHAR* GetName() const { return FName; }

protected:
  HRESULT QueryOwn(REFIID Iid, void** Obj) override;
  // After the type is agreed: the output side negotiates its allocator here.
  virtual HRESULT CompleteConnect(IPin* /*Receiver*/) { return S_OK; }
  virtual void BreakConnect() {}
  HRESULT TryConnect(IPin* Receiver, const AM_MEDIA_TYPE* Type);

  TDShowBaseFilter* FFilter;
  PIN_DIRECTION FDirection;
  WCHAR FName[MAX_PIN_NAME] = {};
  IPin* FConnected = nullptr;
  AM_MEDIA_TYPE FType{};
};

// An output pin: negotiates an allocator with the input pin it connects to and
// delivers samples to it.
class TDShowOutputPin : public TDShowPin {
public:
  TDShowOutputPin(TDShowBaseFilter* Filter, const wchar_t* Name) : TDShowPin(Filter, PINDIR_OUTPUT, Name) {}
  ~TDShowOutputPin() override;

  HRESULT Active() override;
  HRESULT Inactive() override;
  // A free sample of the negotiated allocator.
  HRESULT GetDeliveryBuffer(IMediaSample** Sample);
  // Asks for the buffers DecideBufferSize wants now (a block may have grown since
  // the connection); S_FALSE when not connected. Works while running.
  HRESULT Renegotiate();
  HRESULT Deliver(IMediaSample* Sample);
  IMemInputPin* GetInput() const { return FInput; }
  void Abandon() override;

protected:
  // Fills the buffer request of the allocator.
  virtual HRESULT DecideBufferSize(ALLOCATOR_PROPERTIES& Request) = 0;
  HRESULT CompleteConnect(IPin* Receiver) override;
  void BreakConnect() override;

  IMemInputPin* FInput = nullptr;
  IMemAllocator* FAllocator = nullptr;
};

// An input pin: IMemInputPin, with an allocator of its own when the upstream pin
// brings none.
class TDShowInputPin : public TDShowPin, public IMemInputPin {
public:
  TDShowInputPin(TDShowBaseFilter* Filter, const wchar_t* Name) : TDShowPin(Filter, PINDIR_INPUT, Name) {}
  ~TDShowInputPin() override;
  DSHOW_UNKNOWN

  HRESULT STDMETHODCALLTYPE GetAllocator(IMemAllocator** Allocator) override;
  HRESULT STDMETHODCALLTYPE NotifyAllocator(IMemAllocator* Allocator, BOOL ReadOnly) override;
  HRESULT STDMETHODCALLTYPE GetAllocatorRequirements(ALLOCATOR_PROPERTIES*) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE Receive(IMediaSample* Sample) override = 0;
  HRESULT STDMETHODCALLTYPE ReceiveMultiple(IMediaSample** Samples, LONG Count, LONG* Processed) override;
  HRESULT STDMETHODCALLTYPE ReceiveCanBlock() override { return S_FALSE; }
  void Abandon() override;

protected:
  HRESULT QueryOwn(REFIID Iid, void** Obj) override;
  void BreakConnect() override;
  IMemAllocator* FAllocator = nullptr;
};

// --- enumerators -----------------------------------------------------------------

// The pins of a filter as they are when the enumerator is made.
class TDShowEnumPins final : public TDShowObject, public IEnumPins {
public:
  TDShowEnumPins(TDShowBaseFilter* Filter, ULONG Position = 0);
  DSHOW_UNKNOWN
  HRESULT STDMETHODCALLTYPE Next(ULONG Count, IPin** Pins, ULONG* Fetched) override;
  HRESULT STDMETHODCALLTYPE Skip(ULONG Count) override;
  HRESULT STDMETHODCALLTYPE Reset() override { FPosition = 0; return S_OK; }
  HRESULT STDMETHODCALLTYPE Clone(IEnumPins** Enum) override;

protected:
  HRESULT QueryOwn(REFIID Iid, void** Obj) override;

private:
  ~TDShowEnumPins() override;
  TDShowBaseFilter* FFilter;
  ULONG FPosition;
};

// The preferred types of a pin (its GetMediaType), each handed out in task memory.
class TDShowEnumMediaTypes final : public TDShowObject, public IEnumMediaTypes {
public:
  TDShowEnumMediaTypes(TDShowPin* Pin, ULONG Position = 0);
  DSHOW_UNKNOWN
  HRESULT STDMETHODCALLTYPE Next(ULONG Count, AM_MEDIA_TYPE** Types, ULONG* Fetched) override;
  HRESULT STDMETHODCALLTYPE Skip(ULONG Count) override;
  HRESULT STDMETHODCALLTYPE Reset() override { FPosition = 0; return S_OK; }
  HRESULT STDMETHODCALLTYPE Clone(IEnumMediaTypes** Enum) override;

protected:
  HRESULT QueryOwn(REFIID Iid, void** Obj) override;

private:
  ~TDShowEnumMediaTypes() override;
  TDShowPin* FPin;
  ULONG FPosition;
};
