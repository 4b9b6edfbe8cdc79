/*
 * Connects a DXi host to the synth core: audio comes in as DirectShow samples, notes and transport
 * changes come in through the soft synth calls, and both reach the core under the same object
 * lock. Receive takes that lock and runs the base class, Transform renders the stereo pairs, and
 * DeliverExtraOutputs then sends the pairs after the first to their own pins. Connect collects the
 * host interfaces that the clock methods read; without them those methods return false. Messages
 * for the window's thread go through a hidden window, and persistence and editor calls turn
 * exceptions into result codes.
 */
#include "BaseDxivane.h"

#include <algorithm>
#include <cstring>
#include <mutex>
#include <vector>

#include "DxivaneNames.h"
#include "IStreamAdapter.h"
#include "QuickSharedTimer.h"

namespace {

// Both lie above WM_USER (1024), in the range a window class may use for its own messages.
constexpr UINT kMsgProgram = 1025, kMsgNrpn = 1026;
const wchar_t* const kWindowClass = L"TDxivaneWindow";

// Guards the list below, which is shared by all instances in the process; it is separate from the
// per-object lock.
std::mutex InstancesLock;
std::vector<TBaseDxivane*> Instances;

// Looks the module up by the address of this very function, which gives the library holding this
// code and not the host's executable. The reference count is left unchanged, so the handle must
// not be freed.
HMODULE AdapterModule() {
  HMODULE Module = nullptr;
  GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                     reinterpret_cast<LPCWSTR>(&AdapterModule), &Module);
  return Module;
}

// The DXi host's sample times are its ticks, in the low 32 bits.
int32_t Low32(REFERENCE_TIME T) { return int32_t(uint32_t(uint64_t(T))); }

}  // namespace

const std::wstring& TBaseDxivane::ModuleFolder() {
  static const std::wstring Folder = [] {
    wchar_t Path[MAX_PATH] = {};
    const DWORD N = GetModuleFileNameW(AdapterModule(), Path, MAX_PATH);
    std::wstring P(Path, N < MAX_PATH ? N : 0);
    const size_t Slash = P.find_last_of(L"\\/");
    return Slash == std::wstring::npos ? std::wstring() : P.substr(0, Slash + 1);
  }();
  return Folder;
}

// The count at the moment of the call; another thread may change it as soon as the lock is
// released.
int TBaseDxivane::LiveInstances() {
  std::lock_guard<std::mutex> G(InstancesLock);
  return int(Instances.size());
}

TBaseDxivane::TBaseDxivane(const TDxivaneRecord& Record)
    : TDShowTransformFilter(Record.FilterId, L"Input", L"QV 1"),
      TDxivaneCore(Record.Info),
      FPageId(Record.PageId),
      FHasLock(!(Record.Info.Flags & dfNoLock)) {
  // Called for its side effect: the folder is cached from here on.
  ModuleFolder();
  // A static initializer, so the class is registered once however many instances are made.
  static const ATOM Class = [] {
    WNDCLASSW C{};
    C.lpfnWndProc = WindowProc;
    C.hInstance = AdapterModule();
    C.lpszClassName = kWindowClass;
    return RegisterClassW(&C);
  }();
  (void)Class;
  // A message-only window: it is never shown and serves to bring posted messages to the thread
  // that creates this object. Messages sent during creation find no user data yet and go to
  // DefWindowProcW; the pointer is stored right after.
  FWindow = CreateWindowExW(0, kWindowClass, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, AdapterModule(), nullptr);
  if (FWindow) SetWindowLongPtrW(FWindow, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
  // Outputs count in channels and pins in stereo pairs: 8 channels make 4 pairs, 5 make 2, and 0
  // or 1 still make 1. The base class already has the first pin, so the loop adds from pair 2.
  const int Pairs = std::max(1, Record.Info.NumOutputs / 2);
  for (int K = 2; K <= Pairs; ++K) AddOutput((L"QV " + std::to_wstring(K)).c_str());
  FPairBuffers.resize(size_t(Pairs));
  FPairPointers.resize(size_t(Pairs));
  // Anything but plain two in, two out has the extra pins renegotiated at the first block that
  // holds frames.
  FRenegotiate = !(Record.Info.NumInputs == 2 && Record.Info.NumOutputs == 2);
  SetClock(this);
  std::lock_guard<std::mutex> G(InstancesLock);
  if (std::find(Instances.begin(), Instances.end(), this) == Instances.end()) Instances.push_back(this);
}

TBaseDxivane::~TBaseDxivane() {
  // Shutdown starts by cutting the ways in: the timer, the instance list and the window, whose
  // queued messages would otherwise find a dead pointer. The host interfaces and queued events go
  // after that, under the lock.
  TQuickSharedTimer::Remove(this);
  {
    std::lock_guard<std::mutex> G(InstancesLock);
    Instances.erase(std::remove(Instances.begin(), Instances.end(), this), Instances.end());
  }
  if (FWindow) DestroyWindow(FWindow);
  TScopedLock L(*this);
  ReleaseHost();
  FQueue.Clear();
}

// Each cast selects the base subobject whose vtable matches the requested id; passing plain this
// would hand out the wrong table. Ids not known here go on to the filter base.
HRESULT TBaseDxivane::QueryOwn(REFIID Iid, void** Obj) {
  if (Iid == dxi::IID_IMfxSoftSynth) return Give(static_cast<dxi::IMfxSoftSynth*>(this), Obj);
  if (Iid == IID_ISpecifyPropertyPages) return Give(static_cast<ISpecifyPropertyPages*>(this), Obj);
  if (Iid == IID_IPersistStream) return Give(static_cast<IPersistStream*>(this), Obj);
  if (Iid == dxi::IID_IMfxNotify) return Give(static_cast<dxi::IMfxNotify*>(this), Obj);
  if (Iid == IID_IDxivanein) return Give(static_cast<IDxivanein*>(this), Obj);
  return TDShowTransformFilter::QueryOwn(Iid, Obj);
}

LRESULT CALLBACK TBaseDxivane::WindowProc(HWND Window, UINT Msg, WPARAM W, LPARAM L) {
  auto* Self = reinterpret_cast<TBaseDxivane*>(GetWindowLongPtrW(Window, GWLP_USERDATA));
  if (Self && (Msg == kMsgProgram || Msg == kMsgNrpn)) {
    float Value = 0;
    const uint32_t Bits = uint32_t(L);
    // Copies the bits back into a float; a numeric cast of the parameter would turn 1.0, sent as
    // 0x3F800000, into 1065353216.
    std::memcpy(&Value, &Bits, 4);
    Self->HandleWindowMessage(Msg, int32_t(W), Value);
    return 0;
  }
  return DefWindowProcW(Window, Msg, W, L);
}

// The counterpart of WindowProc: the float travels as its 32-bit pattern, which fits a message
// parameter in 32-bit and 64-bit builds alike. PostMessageW returns without waiting, so the
// handler runs later on the window's thread. With no window the message is dropped.
void TBaseDxivane::PostToWindow(uint32_t Msg, int32_t A, float B) {
  uint32_t Bits;
  std::memcpy(&Bits, &B, 4);
  if (FWindow) PostMessageW(FWindow, Msg, WPARAM(A), LPARAM(Bits));
}

// Holds back a text that begins with the last accepted one while the interval runs. With 250 ms,
// "Load" accepted at 1000 blocks "Load 50%" at 1100 but not at 1300, and an unrelated text passes
// at once. A refusal changes neither the stored text nor the time, so steady repeats cannot extend
// the wait.
bool TBaseDxivane::ThrottleStatus(const std::string& Text, uint32_t IntervalMs) {
  const int64_t Now = NowMs();
  if (!FStatusText.empty() && Text.compare(0, FStatusText.size(), FStatusText) == 0 &&
      Now - FStatusTime < int64_t(IntervalMs))
    return false;
  FStatusText = Text;
  FStatusTime = Now;
  return true;
}

// --- the host's clock -------------------------------------------------------------

bool TBaseDxivane::TicksToMsecs(int32_t Ticks, int32_t& Ms) {
  if (!FTempoMap) return false;
  Ms = FTempoMap->TicksToMsecs(Ticks);
  return true;
}

bool TBaseDxivane::MsecsToTicks(int32_t Ms, int32_t& Ticks) {
  if (!FTempoMap) return false;
  Ticks = FTempoMap->MsecsToTicks(Ms);
  return true;
}

// Goes from time to tempo index to tempo. Tempo is written only on success, so the caller keeps
// its old value on failure.
bool TBaseDxivane::TempoAt(int32_t Ticks, int32_t& Tempo) {
  if (!FTempoMap) return false;
  LONG At = 0;
  int T = 0;
  if (FAILED(FTempoMap->GetTempoAt(FTempoMap->GetTempoIndexForTime(Ticks), &At, &T))) return false;
  Tempo = T;
  return true;
}

// The structure is converted in place: samples go in, and after asking for format 3 the result is
// read from the tick field.
bool TBaseDxivane::SamplesToTicks(int64_t Samples, int32_t& Ticks) {
  dxi::MFX_TIME T{};
  T.timeFormat = 2;  // samples
  T.llSamples = Samples;
  if (!FConverter || FAILED(FConverter->ConvertMfxTime(&T, 3))) return false;
  Ticks = T.lTicks;
  return true;
}

// False means only that there is no transport interface. A query that fails is replaced by loop
// off or position 0, and the call still returns true.
bool TBaseDxivane::LoopState(bool& Enabled, int32_t& Start, int32_t& End) {
  if (!FHostTransport) return false;
  BOOL On = FALSE;
  dxi::MFX_TIME In{}, Out{};
  In.timeFormat = Out.timeFormat = 3;
  if (FAILED(FHostTransport->GetTransportState(dxi::TransportStateLoop, &On))) On = FALSE;
  if (FAILED(FHostTransport->GetTransportTime(dxi::TransportTimeLoopIn, &In))) In.lTicks = 0;
  if (FAILED(FHostTransport->GetTransportTime(dxi::TransportTimeLoopOut, &Out))) Out.lTicks = 0;
  Enabled = On != FALSE;
  Start = In.lTicks;
  End = Out.lTicks;
  return true;
}

int32_t TBaseDxivane::SamplesToHostTimeLocked(int64_t Samples) { return SamplesToHostTime(Samples); }

// --- filter -----------------------------------------------------------------------

HRESULT TBaseDxivane::FindPin(LPCWSTR Id, IPin** Pin) {
  // The result is cleared before the search, so a failed lookup leaves null. On success the pin
  // carries a reference that the caller must release.
  if (!Pin) return E_POINTER;
  *Pin = nullptr;
  if (!Id) return E_POINTER;
  TDShowPin* Found = nullptr;
  if (wcscmp(Id, L"Input") == 0)
    Found = FInput;
  else if (wcscmp(Id, L"Master Output") == 0)
    Found = FOutput;  // hosts connect by the registered name too
  for (int K = 0; !Found && K < OutputCount(); ++K)
    if (wcscmp(Id, GetOutput(K)->GetName()) == 0) Found = GetOutput(K);
  if (!Found) return VFW_E_NOT_FOUND;
  return Found->QueryInterface(IID_IPin, reinterpret_cast<void**>(Pin)) == S_OK ? S_OK : E_OUTOFMEMORY;
}

HRESULT TBaseDxivane::CheckInputType(const AM_MEDIA_TYPE* Type) {
  if (!Type) return E_POINTER;
  if (Type->majortype != MEDIATYPE_Audio || Type->bTemporalCompression) return VFW_E_TYPE_NOT_ACCEPTED;
  // The whole wave format is read: a shorter block is refused.
  if (!Type->pbFormat || Type->cbFormat < sizeof(WAVEFORMATEX)) return VFW_E_TYPE_NOT_ACCEPTED;
  const auto* F = reinterpret_cast<const WAVEFORMATEX*>(Type->pbFormat);
  // Only 32-bit float stereo passes, which is what makes the fixed 8 bytes per frame in Transform
  // right. The upper limit keeps the rate positive when SetMediaType casts it to int32_t.
  if (F->wFormatTag != WAVE_FORMAT_IEEE_FLOAT || F->wBitsPerSample != 32 || F->nChannels != 2 ||
      F->nSamplesPerSec == 0 || F->nSamplesPerSec > 0x7FFFFFFF)
    return VFW_E_TYPE_NOT_ACCEPTED;
  return S_OK;
}

HRESULT TBaseDxivane::SetMediaType(PIN_DIRECTION Direction, const AM_MEDIA_TYPE* Type) {
  // Events are timed in samples when they arrive: the rate is known from the
  // connection on, before the first block.
  if (Direction == PINDIR_INPUT && Type->pbFormat && Type->cbFormat >= sizeof(WAVEFORMATEX)) {
    TScopedLock L(*this);
    SetSampleRate(int32_t(reinterpret_cast<const WAVEFORMATEX*>(Type->pbFormat)->nSamplesPerSec));
  }
  return S_OK;
}

HRESULT TBaseDxivane::Receive(IMediaSample* Sample) {
  REFERENCE_TIME Start = 0, End = 0;
  // A sample marked as a discontinuity counts as having no time. For the others a start without a
  // stop time is enough, since only the start is used.
  FHasTime = false;
  if (Sample->IsDiscontinuity() != S_OK) {
    const HRESULT Hr = Sample->GetTime(&Start, &End);
    FHasTime = Hr == S_OK || Hr == VFW_S_NO_STOP_TIME;
  }
  FSampleStart = Start;
  TScopedLock L(*this);
  try {
    // Cleared first, because Transform sets it only after rendering: an empty or failed block
    // leaves 0, and the extra pins then do not get the previous block again.
    FBlockFrames = 0;
    const HRESULT Hr = TDShowTransformFilter::Receive(Sample);
    if (FBlockFrames > 0) DeliverExtraOutputs(Sample);
    return Hr;
  } catch (...) {
    // Allocation and rendering may throw, and an exception must not cross a COM call into the
    // host.
    return E_FAIL;
  }
}

void TBaseDxivane::DeliverExtraOutputs(IMediaSample* Sample) {
  // A pin that is not connected gets nothing and costs nothing; one whose peer
  // fails leaves the others and the main stream alone.
  for (int K = 1; K < OutputCount(); ++K)
    GetOutput(K)->DeliverCopy(Sample, FPairBuffers[size_t(K)].data(), LONG(FBlockFrames) * 8);
}

HRESULT TBaseDxivane::Transform(IMediaSample* Sample) {
  const LONG Size = Sample->GetSize();
  // Buffers grow with the largest sample seen and do not shrink. Size is in bytes, so a sample of
  // 4096 gives 1024 floats, or 512 stereo frames. Buffer 0 is filled only when the first pair is
  // rendered apart from the sample.
  if (Size > FMaxBlock) {
    // The buffers first: should they fail, the block size seen stays what they hold.
    const bool Separate = (FInfo.Flags & dfSeparateFirstBuffer) != 0;
    for (size_t K = Separate ? 0 : 1; K < FPairBuffers.size(); ++K) FPairBuffers[K].assign(size_t(Size) / 4, 0.0f);
    SetMaxBlockSize(Size);
    FRenegotiate = true;
  }
  BYTE* Data = nullptr;
  if (FAILED(Sample->GetPointer(&Data)) || !Data) return E_POINTER;
  // Valid data is capped at the sample's size, and a partial frame at the end is left out: 20
  // bytes give 2 frames.
  const LONG Length = std::min(Sample->GetActualDataLength(), Size);
  const int Frames = Length > 0 ? int(Length / 8) : 0;
  if (Frames == 0) return S_OK;
  // The position is updated before rendering, so the block is rendered with the transport state
  // that belongs to it.
  if (FInfo.Flags & dfTrackPosition) UpdateTransport(FHasTime, Low32(FSampleStart));
  if (FRenegotiate) {
    for (int K = 1; K < OutputCount(); ++K) GetOutput(K)->Renegotiate();
    FRenegotiate = false;
  }
  // Refreshed for each block: growing may have moved the buffers, and without the separate buffer
  // pair 0 points into this sample's memory, which may differ next time.
  for (size_t K = 0; K < FPairBuffers.size(); ++K) FPairPointers[K] = FPairBuffers[K].data();
  if (!(FInfo.Flags & dfSeparateFirstBuffer)) FPairPointers[0] = reinterpret_cast<float*>(Data);
  RenderBlock(FPairPointers.data(), int(FPairPointers.size()), Frames);
  // The first pair was rendered beside the input, so the input stayed intact until now; this copy
  // puts the result into the sample that goes downstream.
  if (FInfo.Flags & dfSeparateFirstBuffer) std::memcpy(Data, FPairBuffers[0].data(), size_t(Frames) * 8);
  ClearBlockFlags();
  FBlockFrames = Frames;
  return S_OK;
}

// --- soft synth -------------------------------------------------------------------

void TBaseDxivane::ReleaseHost() {
  auto Drop = [](auto*& P) {
    if (P) P->Release();
    P = nullptr;
  };
  Drop(FConverter);
  Drop(FTempoMap);
  Drop(FNotifyHost);
  Drop(FHostTransport);
}

HRESULT TBaseDxivane::Connect(IUnknown* Context) {
  if (!Context) return E_POINTER;
  TScopedLock L(*this);
  ReleaseHost();
  // The results are not checked, as each interface is optional: a refused one leaves its pointer
  // null, and the clock methods test for that.
  Context->QueryInterface(dxi::IID_IMfxTimeConverter, reinterpret_cast<void**>(&FConverter));
  Context->QueryInterface(dxi::IID_IMfxTempoMap, reinterpret_cast<void**>(&FTempoMap));
  Context->QueryInterface(dxi::IID_IMfxNotifyHost, reinterpret_cast<void**>(&FNotifyHost));
  Context->QueryInterface(dxi::IID_IHostTransport, reinterpret_cast<void**>(&FHostTransport));
  FActiveNotes = 0;
  return S_OK;
}

HRESULT TBaseDxivane::Disconnect() {
  TScopedLock L(*this);
  ReleaseHost();
  // The host can no longer send the matching note-offs, so sounding notes are ended here.
  AllNotesOff();
  return S_OK;
}

HRESULT TBaseDxivane::OnStart(LONG Time) {
  TScopedLock L(*this);
  TDxivaneCore::OnStart(Time);
  return S_OK;
}

HRESULT TBaseDxivane::OnLoop(LONG Restart, LONG Stop) {
  TScopedLock L(*this);
  TDxivaneCore::OnLoop(Restart, Stop);
  return S_OK;
}

HRESULT TBaseDxivane::OnStop(LONG Time) {
  TScopedLock L(*this);
  TDxivaneCore::OnStop(Time);
  return S_OK;
}

HRESULT TBaseDxivane::OnEvents(LONG, LONG, dxi::MFX_CHANNEL, dxi::IMfxEventQueue* Queue) {
  if (!Queue) return E_POINTER;
  TScopedLock L(*this);
  int Count = 0;
  if (FAILED(Queue->GetCount(&Count))) return S_OK;
  for (int I = 0; I < Count; ++I) {
    dxi::MfxEvent E{};
    // One unreadable event is skipped and the rest still arrive; even an unreadable count is not
    // reported as an error.
    if (FAILED(Queue->GetAt(I, &E))) continue;
    TMfxEventFields F;
    F.Time = E.m_lTime;
    F.Type = E.m_eType;
    F.Chan = E.m_byChan;
    F.Byte1 = E.m_byKey;
    F.Byte2 = E.m_byVel;
    F.Duration = E.m_dwDuration;
    F.Wheel = E.m_nWheel;
    F.Num = E.m_wNum;
    F.Val = E.m_wVal;
    // Offset 10 is not a multiple of 4, so the message is copied bytewise and not read through an
    // integer pointer. All fields are filled whatever the event type, and Type goes along with
    // them.
    std::memcpy(&F.ShortMsg, reinterpret_cast<const BYTE*>(&E) + 10, 4);
    AddMfxEvent(F);
  }
  return S_OK;
}

HRESULT TBaseDxivane::OnInput(dxi::MFX_CHANNEL, dxi::IMfxDataQueue* Queue) {
  if (!Queue) return E_POINTER;
  TScopedLock L(*this);
  int Count = 0;
  if (FAILED(Queue->GetCount(&Count))) return S_OK;
  for (int I = 0; I < Count; ++I) {
    dxi::MfxData D{};
    if (SUCCEEDED(Queue->GetAt(I, &D))) AddMidiEvent(D.m_lTime, D.m_dwShortMsg);
  }
  return S_OK;
}

HRESULT TBaseDxivane::GetBanksForPatchNames(int** Banks, int* Count) {
  if (!Banks || !Count) return E_POINTER;
  *Banks = nullptr;
  *Count = 0;
  std::vector<int> Indices;
  // Banks are counted up to the first empty name; named banks after a gap are not listed.
  for (int I = 0; I < kMaxBanks && !ItemName(0, I).empty(); ++I) Indices.push_back(I);
  if (Indices.empty()) return S_OK;
  *Banks = static_cast<int*>(CoTaskMemAlloc(Indices.size() * sizeof(int)));
  // The count is still 0 at this point, so a failed allocation does not announce entries. On
  // success the caller owns the array and frees it with CoTaskMemFree.
  if (!*Banks) return E_OUTOFMEMORY;
  std::copy(Indices.begin(), Indices.end(), *Banks);
  *Count = int(Indices.size());
  return S_OK;
}

HRESULT TBaseDxivane::GetIsDrumPatch(int Bank, int Patch) {
  // S_FALSE is the answer "no" for a valid pair; only values out of range are errors. Banks are
  // 14-bit numbers, hence 16383.
  return Bank >= 0 && Bank <= 16383 && Patch >= 0 && Patch <= 127 ? S_FALSE : E_INVALIDARG;
}

HRESULT TBaseDxivane::GetIsDiatonicNoteNames(int Bank, int Patch) { return GetIsDrumPatch(Bank, Patch); }

HRESULT TBaseDxivane::GetPatchNames(int Bank, dxi::IMfxNameList2** List) {
  if (!List) return E_POINTER;
  *List = nullptr;
  if (Bank < 0 || Bank > 16383) return E_INVALIDARG;
  std::vector<std::string> Names;
  // The program names do not depend on Bank: it selects just the list's title. An empty first name
  // gives S_FALSE and a null list.
  for (int I = 0; I < kMaxPatches; ++I) {
    std::string N = ProgramName(I);
    if (N.empty()) break;
    Names.push_back(std::move(N));
  }
  if (Names.empty()) return S_FALSE;
  return TNameList::Make(ItemName(0, Bank), int(Names.size()), std::move(Names), List);
}

HRESULT TBaseDxivane::GetNoteNames(int Bank, int, dxi::IMfxNameList2** List) {
  if (!List) return E_POINTER;
  *List = nullptr;
  if (Bank < 0 || Bank > 16383) return E_INVALIDARG;
  return TNameList::Make("Notes", 128, {}, List);
}

HRESULT TBaseDxivane::GetControllerNames(dxi::IMfxNameList2** List) {
  if (!List) return E_POINTER;
  return TNameList::Make("Controllers", 128, {}, List);
}

HRESULT TBaseDxivane::GetRpnNames(dxi::IMfxNameList2** List) {
  if (!List) return E_POINTER;
  return TNameList::Make("RPNs", 16384, {}, List);
}

HRESULT TBaseDxivane::GetNrpnNames(dxi::IMfxNameList2** List) {
  if (!List) return E_POINTER;
  std::vector<std::string> Names;
  if (FInfo.Flags & dfNrpnParamNames)
    for (int I = 0; I < FInfo.NumParams && I < 16384; ++I) Names.push_back(ParameterName(I));
  return TNameList::Make("NRPNs", 16384, std::move(Names), List);
}

// --- pages, persistence, editor -----------------------------------------------------

HRESULT TBaseDxivane::GetPages(CAUUID* Pages) {
  if (!Pages) return E_POINTER;
  Pages->cElems = 0;
  // The host frees this array with CoTaskMemFree. The element count becomes 1 only once the entry
  // is filled.
  Pages->pElems = static_cast<GUID*>(CoTaskMemAlloc(sizeof(GUID)));
  if (!Pages->pElems) return E_OUTOFMEMORY;
  Pages->pElems[0] = FPageId;
  Pages->cElems = 1;
  return S_OK;
}

HRESULT TBaseDxivane::Load(IStream* Stream) {
  if (!Stream) return E_POINTER;
  try {
    TIStreamAdapter S(Stream);
    // Declared after the stream adapter, so the lock is released before the adapter is destroyed.
    TScopedLock L(*this);
    // Only damaged data counts as a failure; other load results are reported as success.
    return LoadState(S) == lrDamaged ? E_FAIL : S_OK;
  } catch (...) {
    return E_FAIL;
  }
}

HRESULT TBaseDxivane::Save(IStream* Stream, BOOL ClearDirty) {
  if (!Stream) return E_POINTER;
  try {
    TIStreamAdapter S(Stream);
    TScopedLock L(*this);
    SaveState(S, ClearDirty != FALSE);
    return S_OK;
  } catch (...) {
    return STG_E_CANTSAVE;
  }
}

HRESULT TBaseDxivane::GetSizeMax(ULARGE_INTEGER* Size) {
  if (!Size) return E_POINTER;
  Size->QuadPart = StateSizeMax();
  return S_OK;
}

// A null Form is how ReleaseEditor detaches the editor, so DoSetEditor has to accept it.
HRESULT TBaseDxivane::SetEditor(IUnknown* Form) {
  try {
    DoSetEditor(Form);
    return S_OK;
  } catch (...) {
    return E_FAIL;
  }
}

HRESULT TBaseDxivane::EditorTimer(BOOL On) {
  try {
    DoEditorTimer(On != FALSE);
    return S_OK;
  } catch (...) {
    return E_FAIL;
  }
}

HRESULT TBaseDxivane::ReleaseEditor() { return SetEditor(nullptr); }

HRESULT TBaseDxivane::Command(int32_t Index, int32_t Value) {
  try {
    DoCommand(Index, Value);
    return S_OK;
  } catch (...) {
    return E_FAIL;
  }
}
