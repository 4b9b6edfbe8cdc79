/*
 * Implements COM reference counting and, on top of it, filters, pins, an allocator with its
 * samples, and enumerators. A connection starts at the output pin: it settles a media type with
 * the receiving pin, takes or creates an allocator and sizes it. Leaving the stopped state commits
 * that allocator, after which GetDeliveryBuffer takes samples from it and Deliver passes them to
 * the peer's Receive. A sample's last release puts it back into its allocator. Pins forward their
 * reference counts to the filter, whose lock also guards state changes and connecting; each
 * allocator has a lock of its own.
 */
#include "DShowBase.h"

#include <algorithm>
#include <cstring>
#include <cwchar>

namespace {
// Raised and lowered by the TDShowObject constructor and destructor alone, so pins count as well
// as their filter. Atomic, since objects may come and go on different threads.
std::atomic<int32_t> LiveObjects{0};

// Cuts a long name to Size - 1 characters and ends it with a zero, which wcsncpy leaves out when
// the source fills the space. A null source gives an empty name.
void CopyName(WCHAR* Target, size_t Size, const wchar_t* Source) {
  if (!Source) Source = L"";
  wcsncpy(Target, Source, Size - 1);
  Target[Size - 1] = 0;
}
}  // namespace

// {6A0C3E51-2F84-4B7D-A1C9-0D5E7B3F9264}
const GUID IID_IDShowMediaSample = {0x6A0C3E51, 0x2F84, 0x4B7D, {0xA1, 0xC9, 0x0D, 0x5E, 0x7B, 0x3F, 0x92, 0x64}};

int32_t DShowLiveObjects() { return LiveObjects.load(); }

// --- TDShowObject -------------------------------------------------------------------

TDShowObject::TDShowObject(TDShowObject* Owner) : FOwner(Owner) { ++LiveObjects; }
TDShowObject::~TDShowObject() { --LiveObjects; }

// An owned object keeps no count of its own and passes the call to its owner. Counts start at 0,
// not 1, so whoever creates an object with new has to take the first reference.
ULONG TDShowObject::DoAddRef() {
  if (FOwner) return FOwner->DoAddRef();
  return static_cast<ULONG>(++FRefs);
}

ULONG TDShowObject::DoRelease() {
  if (FOwner) return FOwner->DoRelease();
  // The result is kept in a local because FinalRelease may delete this object, after which FRefs
  // can't be read.
  const LONG Refs = --FRefs;
  if (Refs == 0) FinalRelease();
  return static_cast<ULONG>(Refs < 0 ? 0 : Refs);
}

// Clears the result first, so a caller that ignores E_NOINTERFACE sees null and not a stale
// pointer. The lookup itself is the virtual QueryOwn of the concrete class.
HRESULT TDShowObject::DoQueryInterface(REFIID Iid, void** Obj) {
  if (!Obj) return E_POINTER;
  *Obj = nullptr;
  return QueryOwn(Iid, Obj);
}

// --- TDShowMediaSampleX ---------------------------------------------------------------

TDShowMediaSampleX::TDShowMediaSampleX(TDShowMemAllocator* Allocator, BYTE* Buffer, LONG Size)
    : FAllocator(Allocator), FBuffer(Buffer), FSize(Size) {}

TDShowMediaSampleX::~TDShowMediaSampleX() {
  // With no allocator the buffer belongs to whoever passed it in, and only the copied media type
  // is freed here.
  if (FAllocator) delete[] FBuffer;  // an allocator's sample owns its memory
  DeleteMediaType(FType);
}

HRESULT TDShowMediaSampleX::QueryOwn(REFIID Iid, void** Obj) {
  // The sample interfaces derive from each other in a single line, so one pointer answers for each
  // of them and for IUnknown.
  if (Iid == IID_IUnknown || Iid == IID_IMediaSample || Iid == IID_IMediaSample2 || Iid == IID_IDShowMediaSample)
    return Give(static_cast<IDShowMediaSample*>(this), Obj);
  return E_NOINTERFACE;
}

// An allocator's sample survives its last release: it goes back with a count of 0, and GetBuffer
// raises it to 1 again. A sample without an allocator is deleted here.
void TDShowMediaSampleX::FinalRelease() {
  if (FAllocator) {
    FAllocator->ReleaseBuffer(this);
    return;
  }
  // Runs before the delete, so the callback still gets a live sample. The count is already 0 at
  // that point: an AddRef and Release pair inside the callback would end in FinalRelease a second
  // time.
  if (FReleaseProc) FReleaseProc(FReleaseContext, this);
  delete this;
}

// Keeps the buffer and its bytes. Old time values stay in their fields too, but the cleared valid
// flags make GetTime and GetMediaTime refuse them.
void TDShowMediaSampleX::Clear() {
  FLength = 0;
  FTimeValid = FMediaTimeValid = false;
  FSyncPoint = FPreroll = FDiscontinuity = FALSE;
  DeleteMediaType(FType);
  FType = nullptr;
}

HRESULT TDShowMediaSampleX::GetPointer(BYTE** Buffer) {
  if (!Buffer) return E_POINTER;
  *Buffer = FBuffer;
  return S_OK;
}

HRESULT TDShowMediaSampleX::GetTime(REFERENCE_TIME* Start, REFERENCE_TIME* End) {
  if (!Start || !End) return E_POINTER;
  if (!FTimeValid) return VFW_E_SAMPLE_TIME_NOT_SET;
  *Start = FStart;
  *End = FEnd;
  return S_OK;
}

HRESULT TDShowMediaSampleX::SetTime(REFERENCE_TIME* Start, REFERENCE_TIME* End) {
  // Both ends are needed: a null for either one marks the sample as having no time, which is also
  // how a caller clears it.
  FTimeValid = Start && End;
  if (FTimeValid) {
    FStart = *Start;
    FEnd = *End;
  }
  return S_OK;
}

HRESULT TDShowMediaSampleX::SetActualDataLength(LONG Length) {
  // Keeps 0 <= FLength <= FSize, which readers of the sample rely on. With a 4096-byte buffer,
  // 4096 is accepted and 4097 is refused, leaving the old length.
  if (Length < 0 || Length > FSize) return VFW_E_BUFFER_OVERFLOW;
  FLength = Length;
  return S_OK;
}

// Hands out a copy that the caller frees with DeleteMediaType. S_FALSE with a null pointer means
// the sample carries no type change.
HRESULT TDShowMediaSampleX::GetMediaType(AM_MEDIA_TYPE** Type) {
  if (!Type) return E_POINTER;
  *Type = nullptr;
  if (!FType) return S_FALSE;
  *Type = CreateMediaType(FType);
  return *Type ? S_OK : E_OUTOFMEMORY;
}

// Stores a copy, so the caller keeps its own type. Null removes the type; if the copy fails, the
// old type is gone as well.
HRESULT TDShowMediaSampleX::SetMediaType(AM_MEDIA_TYPE* Type) {
  DeleteMediaType(FType);
  FType = nullptr;
  if (!Type) return S_OK;
  FType = CreateMediaType(Type);
  return FType ? S_OK : E_OUTOFMEMORY;
}

HRESULT TDShowMediaSampleX::GetMediaTime(LONGLONG* Start, LONGLONG* End) {
  if (!Start || !End) return E_POINTER;
  if (!FMediaTimeValid) return VFW_E_MEDIA_TIME_NOT_SET;
  *Start = FMediaStart;
  *End = FMediaEnd;
  return S_OK;
}

HRESULT TDShowMediaSampleX::SetMediaTime(LONGLONG* Start, LONGLONG* End) {
  FMediaTimeValid = Start && End;
  if (FMediaTimeValid) {
    FMediaStart = *Start;
    FMediaEnd = *End;
  }
  return S_OK;
}

// Builds the whole structure and copies at most Size bytes of it, so a caller with a shorter
// structure gets just the leading fields. cbData still tells the full size.
HRESULT TDShowMediaSampleX::GetProperties(DWORD Size, BYTE* Properties) {
  if (!Properties) return E_POINTER;
  AM_SAMPLE2_PROPERTIES P{};
  P.cbData = sizeof P;
  P.dwSampleFlags = (FSyncPoint ? AM_SAMPLE_SPLICEPOINT : 0) | (FPreroll ? AM_SAMPLE_PREROLL : 0) |
                    (FDiscontinuity ? AM_SAMPLE_DATADISCONTINUITY : 0) |
                    (FTimeValid ? AM_SAMPLE_TIMEVALID | AM_SAMPLE_STOPVALID : 0) | (FType ? AM_SAMPLE_TYPECHANGED : 0);
  P.tStart = FStart;
  P.tStop = FEnd;
  P.lActual = FLength;
  // Lent, not copied: the type stays the sample's and is valid until the next SetMediaType or
  // Clear.
  P.pMediaType = FType;
  P.pbBuffer = FBuffer;
  P.cbBuffer = FSize;
  std::memcpy(Properties, &P, std::min<DWORD>(Size, sizeof P));
  return S_OK;
}

HRESULT TDShowMediaSampleX::SetProperties(DWORD Size, const BYTE* Properties) {
  if (!Properties) return E_POINTER;
  // The fields read below all lie before pbBuffer, so a structure cut off there is still complete
  // enough. Anything shorter would have zeros taken for real values.
  if (Size < offsetof(AM_SAMPLE2_PROPERTIES, pbBuffer)) return E_INVALIDARG;
  AM_SAMPLE2_PROPERTIES P{};
  std::memcpy(&P, Properties, std::min<DWORD>(Size, sizeof P));
  // Checked before the first field is changed, so a refused call leaves the sample as it was.
  if (P.lActual < 0 || P.lActual > FSize) return E_INVALIDARG;
  FSyncPoint = (P.dwSampleFlags & AM_SAMPLE_SPLICEPOINT) != 0;
  FPreroll = (P.dwSampleFlags & AM_SAMPLE_PREROLL) != 0;
  FDiscontinuity = (P.dwSampleFlags & AM_SAMPLE_DATADISCONTINUITY) != 0;
  FTimeValid = (P.dwSampleFlags & AM_SAMPLE_TIMEVALID) != 0;
  FStart = P.tStart;
  FEnd = P.tStop;
  FLength = P.lActual;
  return S_OK;
}

HRESULT TDShowMediaSampleX::SetPointer(BYTE* Buffer, LONG Size) {
  if (FAllocator) return E_UNEXPECTED;  // an allocator's memory stays its own
  if (Size < 0 || (!Buffer && Size)) return E_INVALIDARG;
  FBuffer = Buffer;
  FSize = Size;
  // Keeps the length within the new buffer: 4096 valid bytes and a new size of 1024 give a length
  // of 1024, while a larger buffer leaves it at 4096.
  FLength = std::min(FLength, Size);
  return S_OK;
}

HRESULT TDShowMediaSampleX::SetReleaseCallback(TSampleReleaseProc Proc, void* Context) {
  FReleaseProc = Proc;
  FReleaseContext = Context;
  return S_OK;
}

// --- TDShowMemAllocator ---------------------------------------------------------------

TDShowMemAllocator::TDShowMemAllocator() = default;

// Samples that are out hold a reference to the allocator, so by now they have come back, and
// freeing the free list is enough.
TDShowMemAllocator::~TDShowMemAllocator() { FreeSamples(); }

HRESULT TDShowMemAllocator::QueryOwn(REFIID Iid, void** Obj) {
  if (Iid == IID_IUnknown || Iid == IID_IMemAllocator) return Give(static_cast<IMemAllocator*>(this), Obj);
  return E_NOINTERFACE;
}

// Works on FFree and FAll without locking, so Decommit calls it with FLock held.
void TDShowMemAllocator::FreeSamples() {
  // Only the free ones: a sample still out comes back through ReleaseBuffer and
  // is freed there.
  for (TDShowMediaSampleX* S : FFree) {
    FAll.erase(std::find(FAll.begin(), FAll.end(), S));
    delete S;
  }
  FFree.clear();
}

HRESULT TDShowMemAllocator::SetProperties(ALLOCATOR_PROPERTIES* Request, ALLOCATOR_PROPERTIES* Actual) {
  if (!Request || !Actual) return E_POINTER;
  TDShowAutoLock Guard(FLock);
  if (FCommitted) return VFW_E_ALREADY_COMMITTED;
  // A sample still out would come back into the free list at its old size.
  if (!FAll.empty()) return VFW_E_BUFFERS_OUTSTANDING;
  if (Request->cBuffers > MaxBuffers || Request->cbBuffer > MaxBufferSize || Request->cbBuffer < 0 ||
      Request->cbPrefix < 0 || Request->cbPrefix > 4096 || Request->cbAlign < 0 || Request->cbAlign > 4096)
    return E_INVALIDARG;
  // Raises a request of zero to the smallest usable one: 0 buffers of 0 bytes become 1 buffer of 1
  // byte. Alignment and prefix are set to 1 and 0 whatever was asked, so the caller has to read
  // Actual for what it got.
  FProps.cBuffers = std::max<LONG>(1, Request->cBuffers);
  FProps.cbBuffer = std::max<LONG>(1, Request->cbBuffer);
  FProps.cbAlign = 1;
  FProps.cbPrefix = 0;
  *Actual = FProps;
  return S_OK;
}

HRESULT TDShowMemAllocator::GetProperties(ALLOCATOR_PROPERTIES* Props) {
  if (!Props) return E_POINTER;
  TDShowAutoLock Guard(FLock);
  *Props = FProps;
  return S_OK;
}

HRESULT TDShowMemAllocator::Commit() {
  TDShowAutoLock Guard(FLock);
  if (FCommitted) return S_OK;
  // The count is 0 until SetProperties has succeeded once, and at least 1 from then on.
  if (FProps.cBuffers <= 0) return VFW_E_SIZENOTSET;
  // Makes a full new set even if a sample stayed out over a Decommit. With 4 buffers and 1 still
  // out, FAll holds 5, and the late one joins the free list when it returns.
  for (LONG i = 0; i < FProps.cBuffers; ++i) {
    auto* S = new TDShowMediaSampleX(this, new BYTE[FProps.cbBuffer](), FProps.cbBuffer);
    FAll.push_back(S);
    FFree.push_back(S);
  }
  FCommitted = true;
  return S_OK;
}

HRESULT TDShowMemAllocator::Decommit() {
  TDShowAutoLock Guard(FLock);
  if (!FCommitted) return S_OK;
  // Set before the samples are freed and under the same lock, so a sample released later is
  // deleted by ReleaseBuffer and not put back into the free list.
  FCommitted = false;
  FreeSamples();
  return S_OK;
}

HRESULT TDShowMemAllocator::GetBuffer(IMediaSample** Sample, REFERENCE_TIME*, REFERENCE_TIME*, DWORD) {
  if (!Sample) return E_POINTER;
  *Sample = nullptr;
  TDShowAutoLock Guard(FLock);
  if (!FCommitted) return VFW_E_NOT_COMMITTED;
  if (FFree.empty()) return VFW_E_TIMEOUT;
  // Takes the sample returned last. Its bytes are left from the previous use; Clear resets only
  // the length, times, flags and type.
  TDShowMediaSampleX* S = FFree.back();
  FFree.pop_back();
  S->Clear();
  // Paired with the DoRelease at the end of ReleaseBuffer.
  DoAddRef();  // a sample out keeps its allocator
  return Give(static_cast<IMediaSample*>(S), reinterpret_cast<void**>(Sample));
}

HRESULT TDShowMemAllocator::ReleaseBuffer(IMediaSample* Sample) {
  // The casts only compute an address. It is compared with the entries of FAll before anything is
  // read through it, so a sample of another allocator gets E_INVALIDARG.
  auto* S = static_cast<TDShowMediaSampleX*>(static_cast<IDShowMediaSample*>(Sample));
  {
    TDShowAutoLock Guard(FLock);
    const auto It = std::find(FAll.begin(), FAll.end(), S);
    if (It == FAll.end()) return E_INVALIDARG;
    if (FCommitted) {
      FFree.push_back(S);
    } else {
      FAll.erase(It);
      delete S;
    }
  }
  // Outside the block above because this may be the last reference: the allocator is then deleted
  // along with FLock, which must not be held at that moment.
  DoRelease();
  return S_OK;
}

// --- TDShowBaseFilter -----------------------------------------------------------------

TDShowBaseFilter::TDShowBaseFilter(const CLSID& ClassId) : FClassId(ClassId) {}

TDShowBaseFilter::~TDShowBaseFilter() {
  // Deleted directly, not released: a pin's Release would go to this filter's own count.
  for (TDShowPin* Pin : FPins) delete Pin;
  if (FClock) FClock->Release();
}

void TDShowBaseFilter::AddPin(TDShowPin* Pin) { FPins.push_back(Pin); }

HRESULT TDShowBaseFilter::QueryOwn(REFIID Iid, void** Obj) {
  if (Iid == IID_IUnknown || Iid == IID_IPersist || Iid == IID_IMediaFilter || Iid == IID_IBaseFilter)
    return Give(static_cast<IBaseFilter*>(this), Obj);
  return E_NOINTERFACE;
}

HRESULT TDShowBaseFilter::GetClassID(CLSID* ClassId) {
  if (!ClassId) return E_POINTER;
  *ClassId = FClassId;
  return S_OK;
}

HRESULT TDShowBaseFilter::Stop() {
  TDShowAutoLock Guard(FLock);
  if (FState == State_Stopped) return S_OK;
  // The state changes first, so pins and OnStop already see a stopped filter. Only connected pins
  // are told, as the others have no allocator to decommit.
  FState = State_Stopped;
  for (TDShowPin* Pin : FPins)
    if (Pin->IsConnected()) Pin->Inactive();
  OnStop();
  return S_OK;
}

HRESULT TDShowBaseFilter::Pause() {
  TDShowAutoLock Guard(FLock);
  // Pins are activated only when coming from the stopped state; from running, just the state
  // changes. Active and OnPause still see State_Stopped, and a pin that fails keeps the filter
  // there.
  if (FState == State_Stopped) {
    for (TDShowPin* Pin : FPins)
      if (Pin->IsConnected()) {
        const HRESULT Hr = Pin->Active();
        if (FAILED(Hr)) return Hr;
      }
    OnPause();
  }
  FState = State_Paused;
  return S_OK;
}

HRESULT TDShowBaseFilter::Run(REFERENCE_TIME Start) {
  TDShowAutoLock Guard(FLock);
  if (FState == State_Stopped) {
    // Running passes through Pause so that the allocators are committed first. Pause takes FLock
    // again, which works because a critical section can be re-entered by its own thread.
    const HRESULT Hr = Pause();
    if (FAILED(Hr)) return Hr;
  }
  FStart = Start;
  FState = State_Running;
  return S_OK;
}

HRESULT TDShowBaseFilter::GetState(DWORD, FILTER_STATE* State) {
  if (!State) return E_POINTER;
  *State = FState;
  return S_OK;
}

HRESULT TDShowBaseFilter::SetSyncSource(IReferenceClock* Clock) {
  TDShowAutoLock Guard(FLock);
  // The new clock is referenced before the old one is released. Setting the same clock again could
  // otherwise drop its last reference in between.
  if (Clock) Clock->AddRef();
  if (FClock) FClock->Release();
  FClock = Clock;
  return S_OK;
}

// Without a clock this succeeds with a null pointer. A clock handed out must be released by the
// caller.
HRESULT TDShowBaseFilter::GetSyncSource(IReferenceClock** Clock) {
  if (!Clock) return E_POINTER;
  *Clock = FClock;
  if (FClock) FClock->AddRef();
  return S_OK;
}

HRESULT TDShowBaseFilter::EnumPins(IEnumPins** Enum) {
  if (!Enum) return E_POINTER;
  *Enum = new TDShowEnumPins(this);
  (*Enum)->AddRef();
  return S_OK;
}

// Matches the name that QueryId gives out as the id. If two pins share a name, the first one added
// is found.
HRESULT TDShowBaseFilter::FindPin(LPCWSTR Id, IPin** Pin) {
  if (!Id || !Pin) return E_POINTER;
  *Pin = nullptr;
  for (TDShowPin* P : FPins)
    if (wcscmp(P->GetName(), Id) == 0) {
      *Pin = P;
      P->AddRef();
      return S_OK;
    }
  return VFW_E_NOT_FOUND;
}

HRESULT TDShowBaseFilter::QueryFilterInfo(FILTER_INFO* Info) {
  if (!Info) return E_POINTER;
  CopyName(Info->achName, MAX_FILTER_NAME, FName);
  Info->pGraph = FGraph;
  // The caller releases pGraph, although the filter itself holds no reference to the graph.
  if (FGraph) FGraph->AddRef();
  return S_OK;
}

// A null Graph means leaving the graph, and the name is emptied with it.
HRESULT TDShowBaseFilter::JoinFilterGraph(IFilterGraph* Graph, LPCWSTR Name) {
  TDShowAutoLock Guard(FLock);
  FGraph = Graph;
  CopyName(FName, MAX_FILTER_NAME, Graph ? Name : nullptr);
  return S_OK;
}

HRESULT TDShowBaseFilter::QueryVendorInfo(LPWSTR* Info) {
  if (Info) *Info = nullptr;
  return E_NOTIMPL;
}

// --- TDShowPin ----------------------------------------------------------------------

TDShowPin::TDShowPin(TDShowBaseFilter* Filter, PIN_DIRECTION Direction, const wchar_t* Name)
    : TDShowObject(Filter), FFilter(Filter), FDirection(Direction) {
  CopyName(FName, MAX_PIN_NAME, Name);
}

// Allocators are let go in the destructors of the derived pins, since a call to BreakConnect from
// here would no longer reach their overrides.
TDShowPin::~TDShowPin() {
  if (FConnected) FConnected->Release();
  FreeMediaType(FType);
}

HRESULT TDShowPin::QueryOwn(REFIID Iid, void** Obj) {
  if (Iid == IID_IUnknown || Iid == IID_IPin) return Give(static_cast<IPin*>(this), Obj);
  return E_NOINTERFACE;
}

// With no preferred types of its own, a pin's Connect goes straight on to the types the receiver
// lists.
HRESULT TDShowPin::GetMediaType(int, AM_MEDIA_TYPE*) { return S_FALSE; }

// Drops the pointer without Release, because even that would call into the peer. The reference is
// given up on purpose.
void TDShowPin::Abandon() {
  FConnected = nullptr;
  FreeMediaType(FType);
}

// Tries one type and either leaves a complete connection or restores the unconnected state, so
// Connect can go on with the next type.
HRESULT TDShowPin::TryConnect(IPin* Receiver, const AM_MEDIA_TYPE* Type) {
  if (CheckMediaType(Type) != S_OK) return VFW_E_TYPE_NOT_ACCEPTED;
  FreeMediaType(FType);
  if (FAILED(CopyMediaType(&FType, Type))) return E_OUTOFMEMORY;
  // Peer and type are in place before ReceiveConnection, as the receiver may ask this pin for them
  // during the call.
  FConnected = Receiver;
  FConnected->AddRef();
  HRESULT Hr = Receiver->ReceiveConnection(this, Type);
  if (SUCCEEDED(Hr)) {
    Hr = CompleteConnect(Receiver);
    if (SUCCEEDED(Hr)) return S_OK;
    // The receiver has already accepted and regards itself as connected, so it has to be told
    // before this side is undone.
    Receiver->Disconnect();
  }
  BreakConnect();
  FConnected->Release();
  FConnected = nullptr;
  FreeMediaType(FType);
  return FAILED(Hr) ? Hr : VFW_E_TYPE_NOT_ACCEPTED;
}

HRESULT TDShowPin::Connect(IPin* Receiver, const AM_MEDIA_TYPE* Type) {
  if (!Receiver) return E_POINTER;
  TDShowAutoLock Guard(FFilter->GetLock());
  if (FDirection != PINDIR_OUTPUT) return E_UNEXPECTED;
  if (FConnected) return VFW_E_ALREADY_CONNECTED;
  if (FFilter->GetFilterState() != State_Stopped) return VFW_E_NOT_STOPPED;
  // A type with GUID_NULL as its major type counts as none given.
  if (Type && Type->majortype != GUID_NULL) return TryConnect(Receiver, Type);
  // No full type given: our own preferred types, then the receiver's (bounded).
  for (int i = 0; i < DShowMaxEnum; ++i) {
    AM_MEDIA_TYPE T{};
    if (GetMediaType(i, &T) != S_OK) break;
    const HRESULT Hr = TryConnect(Receiver, &T);
    // TryConnect works with its own copy, so the type is freed whether or not the connection
    // succeeded.
    FreeMediaType(T);
    if (SUCCEEDED(Hr)) return Hr;
  }
  IEnumMediaTypes* Enum = nullptr;
  if (SUCCEEDED(Receiver->EnumMediaTypes(&Enum)) && Enum) {
    for (int i = 0; i < DShowMaxEnum; ++i) {
      AM_MEDIA_TYPE* T = nullptr;
      ULONG Fetched = 0;
      if (Enum->Next(1, &T, &Fetched) != S_OK || Fetched != 1 || !T) break;
      const HRESULT Hr = TryConnect(Receiver, T);
      DeleteMediaType(T);
      if (SUCCEEDED(Hr)) {
        Enum->Release();
        return Hr;
      }
    }
    Enum->Release();
  }
  return VFW_E_NO_ACCEPTABLE_TYPES;
}

// The input side of TryConnect, called by the connecting pin while that pin holds its filter's
// lock. A failing CompleteConnect is undone completely, so the pin can be offered another type.
HRESULT TDShowPin::ReceiveConnection(IPin* Connector, const AM_MEDIA_TYPE* Type) {
  if (!Connector || !Type) return E_POINTER;
  TDShowAutoLock Guard(FFilter->GetLock());
  if (FDirection != PINDIR_INPUT) return E_UNEXPECTED;
  if (FConnected) return VFW_E_ALREADY_CONNECTED;
  if (FFilter->GetFilterState() != State_Stopped) return VFW_E_NOT_STOPPED;
  if (CheckMediaType(Type) != S_OK) return VFW_E_TYPE_NOT_ACCEPTED;
  FreeMediaType(FType);
  if (FAILED(CopyMediaType(&FType, Type))) return E_OUTOFMEMORY;
  FConnected = Connector;
  FConnected->AddRef();
  const HRESULT Hr = CompleteConnect(Connector);
  if (FAILED(Hr)) {
    BreakConnect();
    FConnected->Release();
    FConnected = nullptr;
    FreeMediaType(FType);
  }
  return Hr;
}

// Undoes this side only; the peer needs its own Disconnect. An unconnected pin answers S_FALSE,
// which still passes as success.
HRESULT TDShowPin::Disconnect() {
  TDShowAutoLock Guard(FFilter->GetLock());
  if (FFilter->GetFilterState() != State_Stopped) return VFW_E_NOT_STOPPED;
  if (!FConnected) return S_FALSE;
  BreakConnect();
  FConnected->Release();
  FConnected = nullptr;
  FreeMediaType(FType);
  return S_OK;
}

HRESULT TDShowPin::ConnectedTo(IPin** Pin) {
  if (!Pin) return E_POINTER;
  *Pin = FConnected;
  if (!FConnected) return VFW_E_NOT_CONNECTED;
  FConnected->AddRef();
  return S_OK;
}

// Gives a copy whose format block the caller frees. Unconnected, the type is zeroed, so freeing it
// does no harm.
HRESULT TDShowPin::ConnectionMediaType(AM_MEDIA_TYPE* Type) {
  if (!Type) return E_POINTER;
  *Type = {};
  if (!FConnected) return VFW_E_NOT_CONNECTED;
  return CopyMediaType(Type, &FType);
}

HRESULT TDShowPin::QueryPinInfo(PIN_INFO* Info) {
  if (!Info) return E_POINTER;
  Info->pFilter = FFilter;
  FFilter->AddRef();
  Info->dir = FDirection;
  CopyName(Info->achName, MAX_PIN_NAME, FName);
  return S_OK;
}

HRESULT TDShowPin::QueryDirection(PIN_DIRECTION* Direction) {
  if (!Direction) return E_POINTER;
  *Direction = FDirection;
  return S_OK;
}

HRESULT TDShowPin::QueryId(LPWSTR* Id) {
  if (!Id) return E_POINTER;
  // The size includes the ending zero: a two-letter name takes 3 characters, 6 bytes. The caller
  // frees them with CoTaskMemFree.
  const size_t Bytes = (wcslen(FName) + 1) * sizeof(WCHAR);
  *Id = static_cast<LPWSTR>(CoTaskMemAlloc(Bytes));
  if (!*Id) return E_OUTOFMEMORY;
  std::memcpy(*Id, FName, Bytes);
  return S_OK;
}

HRESULT TDShowPin::QueryAccept(const AM_MEDIA_TYPE* Type) {
  if (!Type) return E_POINTER;
  // Any answer of CheckMediaType other than S_OK, errors included, becomes a plain S_FALSE.
  return CheckMediaType(Type) == S_OK ? S_OK : S_FALSE;
}

HRESULT TDShowPin::EnumMediaTypes(IEnumMediaTypes** Enum) {
  if (!Enum) return E_POINTER;
  *Enum = new TDShowEnumMediaTypes(this);
  (*Enum)->AddRef();
  return S_OK;
}

HRESULT TDShowPin::QueryInternalConnections(IPin**, ULONG*) { return E_NOTIMPL; }

// --- TDShowOutputPin ------------------------------------------------------------------

TDShowOutputPin::~TDShowOutputPin() { BreakConnect(); }

// Runs once the receiver has accepted the type. The order matters: the allocator must be sized
// before the receiver is told of it through NotifyAllocator.
HRESULT TDShowOutputPin::CompleteConnect(IPin* Receiver) {
  if (FAILED(Receiver->QueryInterface(IID_IMemInputPin, reinterpret_cast<void**>(&FInput))) || !FInput)
    return E_NOINTERFACE;
  ALLOCATOR_PROPERTIES Request{};
  // The result is ignored on purpose: an input pin without wishes, such as ours with E_NOTIMPL,
  // leaves the request at zero for DecideBufferSize to fill.
  FInput->GetAllocatorRequirements(&Request);
  if (FAILED(FInput->GetAllocator(&FAllocator)) || !FAllocator) {
    FAllocator = new TDShowMemAllocator;
    FAllocator->AddRef();
  }
  HRESULT Hr = DecideBufferSize(Request);
  ALLOCATOR_PROPERTIES Actual{};
  if (SUCCEEDED(Hr)) Hr = FAllocator->SetProperties(&Request, &Actual);
  if (SUCCEEDED(Hr)) Hr = FInput->NotifyAllocator(FAllocator, FALSE);
  if (FAILED(Hr)) BreakConnect();
  return Hr;
}

// Clears each pointer after releasing it, so a second call does nothing. That happens when
// CompleteConnect fails and TryConnect then cleans up too.
void TDShowOutputPin::BreakConnect() {
  if (FAllocator) {
    FAllocator->Decommit();
    FAllocator->Release();
    FAllocator = nullptr;
  }
  if (FInput) {
    FInput->Release();
    FInput = nullptr;
  }
}

void TDShowOutputPin::Abandon() {
  FInput = nullptr;
  FAllocator = nullptr;
  TDShowPin::Abandon();
}

HRESULT TDShowOutputPin::Active() { return FAllocator ? FAllocator->Commit() : VFW_E_NO_ALLOCATOR; }

HRESULT TDShowOutputPin::Inactive() { return FAllocator ? FAllocator->Decommit() : S_OK; }

HRESULT TDShowOutputPin::GetDeliveryBuffer(IMediaSample** Sample) {
  if (!Sample) return E_POINTER;
  *Sample = nullptr;
  if (!FAllocator) return VFW_E_NO_ALLOCATOR;
  return FAllocator->GetBuffer(Sample, nullptr, nullptr, 0);
}

// Resizes the same allocator the connection agreed on, so the input pin isn't notified again. It
// succeeds only with every sample returned; our allocator otherwise refuses with
// VFW_E_BUFFERS_OUTSTANDING.
HRESULT TDShowOutputPin::Renegotiate() {
  if (!FAllocator || !FInput) return S_FALSE;
  ALLOCATOR_PROPERTIES Request{}, Now{}, Actual{};
  FInput->GetAllocatorRequirements(&Request);
  HRESULT Hr = DecideBufferSize(Request);
  if (FAILED(Hr)) return Hr;
  // Buffers only grow: with 4 of 8192 bytes present, a request for 4 of 4096 changes nothing,
  // while one for 4 of 16384 goes on below.
  if (SUCCEEDED(FAllocator->GetProperties(&Now)) && Now.cBuffers >= Request.cBuffers &&
      Now.cbBuffer >= Request.cbBuffer)
    return S_OK;  // what it has already holds a block
  // The allocator takes new properties only while decommitted; a running pin is
  // committed again, with the old properties when the new ones are refused.
  const bool Live = FFilter->GetFilterState() != State_Stopped;
  FAllocator->Decommit();
  Hr = FAllocator->SetProperties(&Request, &Actual);
  if (Live) {
    const HRESULT Committed = FAllocator->Commit();
    // A refused resize stays the result even if the commit with the old sizes works, so the caller
    // learns that the larger block doesn't fit.
    if (SUCCEEDED(Hr)) Hr = Committed;
  }
  return Hr;
}

HRESULT TDShowOutputPin::Deliver(IMediaSample* Sample) {
  if (!FInput) return VFW_E_NOT_CONNECTED;
  // A direct call: the peer processes the sample on this thread before Deliver returns.
  return FInput->Receive(Sample);
}

// --- TDShowInputPin -------------------------------------------------------------------

TDShowInputPin::~TDShowInputPin() { BreakConnect(); }

HRESULT TDShowInputPin::QueryOwn(REFIID Iid, void** Obj) {
  // Only IMemInputPin is answered here. IUnknown is left to the base class, so the pin keeps one
  // identity pointer whichever interface is asked, as COM requires.
  if (Iid == IID_IMemInputPin) return Give(static_cast<IMemInputPin*>(this), Obj);
  return TDShowPin::QueryOwn(Iid, Obj);
}

void TDShowInputPin::Abandon() {
  FAllocator = nullptr;
  TDShowPin::Abandon();
}

// Releases without Decommit, which is the output side's job. The next GetAllocator makes a new
// allocator.
void TDShowInputPin::BreakConnect() {
  if (FAllocator) {
    FAllocator->Release();
    FAllocator = nullptr;
  }
}

HRESULT TDShowInputPin::GetAllocator(IMemAllocator** Allocator) {
  if (!Allocator) return E_POINTER;
  // Made at the first request and kept, so later calls return the same one. It ends up with two
  // references, the pin's and the caller's.
  if (!FAllocator) {
    FAllocator = new TDShowMemAllocator;
    FAllocator->AddRef();
  }
  *Allocator = FAllocator;
  FAllocator->AddRef();
  return S_OK;
}

HRESULT TDShowInputPin::NotifyAllocator(IMemAllocator* Allocator, BOOL) {
  if (!Allocator) return E_POINTER;
  // Referenced before the old one is released, as the output pin often passes back the very
  // allocator it got from GetAllocator.
  Allocator->AddRef();
  if (FAllocator) FAllocator->Release();
  FAllocator = Allocator;
  return S_OK;
}

HRESULT TDShowInputPin::ReceiveMultiple(IMediaSample** Samples, LONG Count, LONG* Processed) {
  if (!Samples || !Processed) return E_POINTER;
  *Processed = 0;
  HRESULT Hr = S_OK;
  // Stops at the first result other than S_OK and returns it. If the second of three samples gives
  // S_FALSE, Processed is 1 and the third isn't offered.
  for (LONG i = 0; i < Count && Hr == S_OK; ++i) {
    Hr = Receive(Samples[i]);
    if (Hr == S_OK) ++*Processed;
  }
  return Hr;
}

// --- enumerators ----------------------------------------------------------------------

TDShowEnumPins::TDShowEnumPins(TDShowBaseFilter* Filter, ULONG Position) : FFilter(Filter), FPosition(Position) {
  // Keeps the filter alive, and with it the pins, for as long as the enumerator exists.
  FFilter->AddRef();
}
TDShowEnumPins::~TDShowEnumPins() { FFilter->Release(); }

HRESULT TDShowEnumPins::QueryOwn(REFIID Iid, void** Obj) {
  if (Iid == IID_IUnknown || Iid == IID_IEnumPins) return Give(static_cast<IEnumPins*>(this), Obj);
  return E_NOINTERFACE;
}

HRESULT TDShowEnumPins::Next(ULONG Count, IPin** Pins, ULONG* Fetched) {
  if (!Pins) return E_POINTER;
  // Only a request for a single pin may leave out Fetched, since there the return value alone
  // tells whether one came.
  if (Count > 1 && !Fetched) return E_INVALIDARG;
  ULONG n = 0;
  // The filter's pin list is read at each call. With 2 pins and the position at 1, a request for 3
  // gives one pin and S_FALSE.
  while (n < Count && FPosition < static_cast<ULONG>(FFilter->PinCount())) {
    Pins[n] = FFilter->GetPin(static_cast<int>(FPosition++));
    Pins[n++]->AddRef();
  }
  if (Fetched) *Fetched = n;
  return n == Count ? S_OK : S_FALSE;
}

HRESULT TDShowEnumPins::Skip(ULONG Count) {
  // The position may pass the end. With 2 pins, skipping 3 from the start gives S_FALSE, and Next
  // then returns nothing until Reset.
  FPosition += Count;
  return FPosition <= static_cast<ULONG>(FFilter->PinCount()) ? S_OK : S_FALSE;
}

HRESULT TDShowEnumPins::Clone(IEnumPins** Enum) {
  if (!Enum) return E_POINTER;
  *Enum = new TDShowEnumPins(FFilter, FPosition);
  (*Enum)->AddRef();
  return S_OK;
}

TDShowEnumMediaTypes::TDShowEnumMediaTypes(TDShowPin* Pin, ULONG Position) : FPin(Pin), FPosition(Position) {
  // A pin's reference counts for its filter, so this keeps both alive.
  FPin->AddRef();
}
TDShowEnumMediaTypes::~TDShowEnumMediaTypes() { FPin->Release(); }

HRESULT TDShowEnumMediaTypes::QueryOwn(REFIID Iid, void** Obj) {
  if (Iid == IID_IUnknown || Iid == IID_IEnumMediaTypes) return Give(static_cast<IEnumMediaTypes*>(this), Obj);
  return E_NOINTERFACE;
}

HRESULT TDShowEnumMediaTypes::Next(ULONG Count, AM_MEDIA_TYPE** Types, ULONG* Fetched) {
  if (!Types) return E_POINTER;
  if (Count > 1 && !Fetched) return E_INVALIDARG;
  ULONG n = 0;
  while (n < Count) {
    AM_MEDIA_TYPE T{};
    if (FPin->GetMediaType(static_cast<int>(FPosition), &T) != S_OK) break;
    ++FPosition;
    auto* Copy = static_cast<AM_MEDIA_TYPE*>(CoTaskMemAlloc(sizeof(AM_MEDIA_TYPE)));
    if (!Copy) {
      FreeMediaType(T);
      break;
    }
    *Copy = T;  // takes over T's format block
    Types[n++] = Copy;
  }
  if (Fetched) *Fetched = n;
  return n == Count ? S_OK : S_FALSE;
}

// Can't tell whether the position is past the last type, as a pin has no count of them; the
// following Next finds out.
HRESULT TDShowEnumMediaTypes::Skip(ULONG Count) {
  FPosition += Count;
  return S_OK;
}

// The copy starts at the current position and moves independently from then on.
HRESULT TDShowEnumMediaTypes::Clone(IEnumMediaTypes** Enum) {
  if (!Enum) return E_POINTER;
  *Enum = new TDShowEnumMediaTypes(FPin, FPosition);
  (*Enum)->AddRef();
  return S_OK;
}
