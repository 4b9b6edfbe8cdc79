// The effects of the test server. The gain filter's IMediaParams is a plain table
// of functions in the published slot order, not our declaration, so that a slot
// of ours in the wrong place fails the host's tests.
#include <dxi/Dxi.h>
#include <ocidl.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "VxtDShow.h"

namespace {

// DMO time in 100-ns units {93AD712B-DAA0-4FFE-BC81-B0CE500FCDD9}.
const GUID TimeReference = {0x93AD712B, 0xDAA0, 0x4FFE, {0xBC, 0x81, 0xB0, 0xCE, 0x50, 0x0F, 0xCD, 0xD9}};

// --- parameters ------------------------------------------------------------------

struct TParamDef {
  MP_TYPE Type;
  float Min, Max, Default;
  const wchar_t* Unit;
  const wchar_t* Label;
  const wchar_t* Texts;  // enumeration texts, double-zero-terminated after the unit
};
// The position in this table is the parameter index everywhere: in FValues, in both parameter
// interfaces, in Load, Save and Gain(). Reordering the rows without those changes their meaning.
// The Mode texts end with a written zero plus the literal's own, which makes the double zero that
// GetParamText looks for.
const TParamDef Params[] = {
    {MPT_FLOAT, 0.0f, 2.0f, 0.5f, L"x", L"Gain", nullptr},
    {MPT_INT, 0.0f, 10.0f, 3.0f, L"st", L"Steps", nullptr},
    {MPT_BOOL, 0.0f, 1.0f, 0.0f, L"", L"Bypass", nullptr},
    {MPT_ENUM, 0.0f, 2.0f, 1.0f, L"", L"Mode", L"Soft\0Warm\0Hard\0"},
};
constexpr int ParamCount = 4;

struct TPreset {
  const wchar_t* Name;
  float Gain;
};
// A preset sets the gain and nothing else. The preset methods compare with a literal 3, which has
// to follow the length of this table.
const TPreset Presets[] = {{L"Quiet", 0.25f}, {L"Half", 0.5f}, {L"Unity", 1.0f}};

class TVxtEffect;

// An interface of the effect as its own small object: the vtable pointer, then the effect.
struct TFacet {
  // Must stay the first member: a COM caller takes the vtable pointer from the start of the
  // object.
  const void* const* Table;
  // Not reference-counted, because the facet is a member of its owner and lives exactly as long.
  TVxtEffect* Owner;
};

// --- the effects ---------------------------------------------------------------------

struct TEffectKind {
  int Channels;  // 1, 2, or 0 for none
  bool TwoSamples, InPlace, Full;  // Full: parameters, presets, state, page
  bool MissingPage;
};

// One class serves several test filters, and TEffectKind decides which formats it takes, how
// Receive delivers and which interfaces it admits to. All the interfaces are inherited whatever
// the kind, so QueryOwn is the only thing that hides those a kind should not have.
class TVxtEffect : public TDShowTransformFilter,
                   public IMediaParamInfo,
                   public IPersistStream,
                   public dxi::IStaticFilterPreset,
                   public ISpecifyPropertyPages,
                   public dxi::IInPlaceFilter2 {
public:
  TVxtEffect(const CLSID& Id, TEffectKind Kind) : TDShowTransformFilter(Id), FKind(Kind) {
    for (int i = 0; i < ParamCount; ++i) FValues[i] = Params[i].Default;
  }
  DSHOW_UNKNOWN

  float Gain() const { return FValues[2] != 0.0f ? 1.0f : FValues[0]; }

  // The filter.
  HRESULT CheckInputType(const AM_MEDIA_TYPE* Type) override {
    // A kind with 0 channels fails the first test, so it refuses any type without looking at it.
    return FKind.Channels && FloatAudioChannels(Type, 0) == FKind.Channels ? S_OK : S_FALSE;
  }
  HRESULT Transform(IMediaSample* Sample) override {
    BYTE* Data = nullptr;
    if (FAILED(Sample->GetPointer(&Data)) || !Data) return E_POINTER;
    // Length is in bytes and a float takes 4, with the channels counted together: a stereo block
    // of 1024 bytes is 256 floats, or 128 frames.
    Scale(reinterpret_cast<float*>(Data), Sample->GetActualDataLength() / 4);
    return S_OK;
  }
  HRESULT Receive(IMediaSample* Sample) override {
    // Only the two-sample kind leaves the base class's path. It gets, fills and delivers its
    // output samples itself, so it also has to apply the gain itself.
    if (!FKind.TwoSamples) return TDShowTransformFilter::Receive(Sample);
    // Each half in a sample of the output's allocator, the second after the first.
    BYTE* In = nullptr;
    Sample->GetPointer(&In);
    const LONG Length = Sample->GetActualDataLength();
    const LONG Frame = 4 * FKind.Channels;
    // Rounded down to whole frames, so that the cut never falls between the channels of one frame.
    // Five stereo frames are 40 bytes with Frame 8: First is (40 / 8 / 2) * 8 = 16, and the parts
    // are 16 and 24 bytes.
    const LONG First = (Length / Frame / 2) * Frame;
    for (LONG Offset : {LONG(0), First}) {
      const LONG Part = Offset ? Length - First : First;
      IMediaSample* Out = nullptr;
      HRESULT Hr = FOutput->GetDeliveryBuffer(&Out);
      if (FAILED(Hr)) return Hr;
      BYTE* Data = nullptr;
      Out->GetPointer(&Data);
      // Has to come before the copy, since the buffer's size was settled by the allocator and not
      // by this block. The sample is released on this way out too, or its buffer would never
      // return to the allocator.
      if (Part > Out->GetSize()) {
        Out->Release();
        return E_FAIL;
      }
      std::memcpy(Data, In + Offset, Part);
      Out->SetActualDataLength(Part);
      Scale(reinterpret_cast<float*>(Data), Part / 4);
      Hr = FOutput->Deliver(Out);
      // Our reference goes back whether or not the delivery worked; only then is the result looked
      // at, and a failed first half keeps the second from being sent.
      Out->Release();
      if (FAILED(Hr)) return Hr;
    }
    return S_OK;
  }

  // IMediaParamInfo (MinGW's order is the published one).
  HRESULT STDMETHODCALLTYPE GetParamCount(DWORD* Count) override {
    if (!Count) return E_POINTER;
    *Count = ParamCount;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE GetParamInfo(DWORD Index, MP_PARAMINFO* Info) override {
    if (!Info) return E_POINTER;
    if (Index >= ParamCount) return E_INVALIDARG;
    const TParamDef& P = Params[Index];
    *Info = {};
    Info->mpType = P.Type;
    Info->mopCaps = MP_CAPS_CURVE_JUMP;
    Info->mpdMinValue = P.Min;
    Info->mpdMaxValue = P.Max;
    Info->mpdNeutralValue = P.Default;
    // At most 31 characters go into fields of 32, and the last one is still zero from the clearing
    // above, so a text that is cut short stays terminated.
    wcsncpy(Info->szUnitText, P.Unit, 31);
    wcsncpy(Info->szLabel, P.Label, 31);
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE GetParamText(DWORD Index, WCHAR** Text) override {
    if (!Text) return E_POINTER;
    *Text = nullptr;
    if (Index >= ParamCount) return E_INVALIDARG;
    const TParamDef& P = Params[Index];
    // Name, unit, then the enumeration texts, each zero-terminated, and one zero more.
    size_t Texts = 0;
    // Stops at the first of two adjacent zeros, so the count includes the zeros between the texts
    // but not the one after the last. For "Soft", "Warm", "Hard" that is 4 + 1 + 4 + 1 + 4 = 14.
    if (P.Texts)
      while (P.Texts[Texts] || P.Texts[Texts + 1]) ++Texts;
    const size_t NameLen = wcslen(P.Label) + 1, UnitLen = wcslen(P.Unit) + 1;
    // For Mode: 5 for the name, 1 for the empty unit, 14 + 1 for the texts and 1 for the closing
    // zero, 22 characters in all. For Gain, which has no texts: 5 + 2 + 0 + 1 = 8.
    const size_t Total = NameLen + UnitLen + (P.Texts ? Texts + 1 : 0) + 1;
    // The caller owns the block and frees it with CoTaskMemFree, so it has to come from the COM
    // allocator.
    auto* Out = static_cast<WCHAR*>(CoTaskMemAlloc(Total * sizeof(WCHAR)));
    if (!Out) return E_OUTOFMEMORY;
    // Supplies the zero after the last enumeration text and the closing one; the copies below
    // write neither.
    std::memset(Out, 0, Total * sizeof(WCHAR));
    std::memcpy(Out, P.Label, NameLen * sizeof(WCHAR));
    std::memcpy(Out + NameLen, P.Unit, UnitLen * sizeof(WCHAR));
    if (P.Texts) std::memcpy(Out + NameLen + UnitLen, P.Texts, Texts * sizeof(WCHAR));
    *Text = Out;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE GetNumTimeFormats(DWORD* Count) override {
    if (!Count) return E_POINTER;
    *Count = 1;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE GetSupportedTimeFormat(DWORD Index, GUID* Format) override {
    if (!Format) return E_POINTER;
    if (Index) return E_INVALIDARG;
    *Format = TimeReference;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE GetCurrentTimeFormat(GUID* Format, MP_TIMEDATA* Data) override {
    if (!Format || !Data) return E_POINTER;
    *Format = TimeReference;
    *Data = 0;
    return S_OK;
  }

  // IPersistStream: TVxtGainState.
  HRESULT STDMETHODCALLTYPE GetClassID(CLSID* Id) override { return TDShowBaseFilter::GetClassID(Id); }
  // S_FALSE is a success code too, so a caller has to compare with S_OK and not use SUCCEEDED.
  HRESULT STDMETHODCALLTYPE IsDirty() override { return FDirty ? S_OK : S_FALSE; }
  HRESULT STDMETHODCALLTYPE Load(IStream* Stream) override {
    if (!Stream) return E_POINTER;
    // Read into a local first, so that a short read or a wrong magic leaves the current values and
    // the dirty flag untouched.
    TVxtGainState S{};
    ULONG Read = 0;
    // A stream may report success and still deliver fewer bytes, for instance at its end, hence
    // the separate check of the count.
    if (FAILED(Stream->Read(&S, sizeof S, &Read)) || Read != sizeof S || std::memcmp(S.Magic, "VXDS", 4) != 0)
      return E_FAIL;
    FValues[0] = S.Gain;
    FValues[1] = static_cast<float>(S.Steps);
    FValues[2] = static_cast<float>(S.Bypass);
    FValues[3] = static_cast<float>(S.Mode);
    FDirty = false;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE Save(IStream* Stream, BOOL ClearDirty) override {
    if (!Stream) return E_POINTER;
    // Not initialised, so each field has to be set below before the struct is written out whole.
    TVxtGainState S;
    std::memcpy(S.Magic, "VXDS", 4);
    S.Gain = FValues[0];
    // Steps and Mode are floats in memory but integers in the stream. A Steps value of 2.6 is
    // saved as 3 and loaded as 3.0, so a fraction does not survive the round trip.
    S.Steps = static_cast<int32_t>(std::lround(FValues[1]));
    S.Bypass = FValues[2] != 0.0f;
    S.Mode = static_cast<int32_t>(std::lround(FValues[3]));
    ULONG Written = 0;
    // A failed or partial write returns before the flag is cleared, so the filter still counts as
    // unsaved.
    if (FAILED(Stream->Write(&S, sizeof S, &Written)) || Written != sizeof S) return STG_E_CANTSAVE;
    if (ClearDirty) FDirty = false;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE GetSizeMax(ULARGE_INTEGER* Size) override {
    if (!Size) return E_POINTER;
    Size->QuadPart = sizeof(TVxtGainState);
    return S_OK;
  }

  // IStaticFilterPreset.
  HRESULT STDMETHODCALLTYPE GetPresetCount(long* Count) override {
    if (!Count) return E_POINTER;
    *Count = 3;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE GetPresetName(long Index, wchar_t* Buffer, DWORD Length) override {
    if (!Buffer) return E_POINTER;
    // Length 0 has to be refused here: Length is unsigned, and Length - 1 below would wrap around
    // to a huge count.
    if (Index < 0 || Index >= 3 || Length == 0) return E_INVALIDARG;
    wcsncpy(Buffer, Presets[Index].Name, Length - 1);
    // wcsncpy writes no terminator when the name fills the room. With Length 4, "Quiet" becomes
    // "Qui" and this zero.
    Buffer[Length - 1] = 0;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE UsePreset(long Index) override {
    if (Index < 0 || Index >= 3) return E_INVALIDARG;
    // Bypass is left alone, so a preset chosen while the effect is bypassed is stored but not
    // heard until Bypass goes back to 0.
    FValues[0] = Presets[Index].Gain;
    FDirty = true;
    return S_OK;
  }

  // ISpecifyPropertyPages.
  HRESULT STDMETHODCALLTYPE GetPages(CAUUID* Pages) override {
    if (!Pages) return E_POINTER;
    Pages->cElems = 1;
    // The caller frees this array with CoTaskMemFree.
    Pages->pElems = static_cast<GUID*>(CoTaskMemAlloc(sizeof(GUID)));
    if (!Pages->pElems) return E_OUTOFMEMORY;
    // The missing-page kind names a class that is never registered, so a host gets a page list
    // whose only entry it cannot create.
    Pages->pElems[0] = FKind.MissingPage ? CLSID_VxtMissingPage : CLSID_VxtGainPage;
    return S_OK;
  }

  // IInPlaceFilter2 (ours).
  BOOL STDMETHODCALLTYPE Reserved3() override { return FALSE; }
  BOOL STDMETHODCALLTYPE Reserved4() override { return FALSE; }
  // Like Prepare and Reset, does no more than count the call and agree; the record shows the tests
  // which in-place calls the host made.
  BOOL STDMETHODCALLTYPE Initialize(LONG, LONG, LONG) override { return ++VxtRecord().InPlaceInit, TRUE; }
  BOOL STDMETHODCALLTYPE Reserved6() override { return FALSE; }
  BOOL STDMETHODCALLTYPE Reserved7() override { return FALSE; }
  BOOL STDMETHODCALLTYPE Reserved8() override { return FALSE; }
  BOOL STDMETHODCALLTYPE CheckFormat(const WAVEFORMATEX* F) override {
    ++VxtRecord().InPlaceCheck;
    // Tests the pointer first, so null gives FALSE. Only the plain float tag passes: the same
    // samples described as WAVE_FORMAT_EXTENSIBLE are refused.
    return F && F->wFormatTag == WAVE_FORMAT_IEEE_FLOAT && F->nChannels == 2 && F->wBitsPerSample == 32;
  }
  BOOL STDMETHODCALLTYPE SetFormat(const WAVEFORMATEX* F) override {
    ++VxtRecord().InPlaceSetFormat;
    // Goes through CheckFormat, so it raises that counter as well: one CheckFormat and one
    // SetFormat from the host leave InPlaceCheck at 2 and InPlaceSetFormat at 1. The format is not
    // kept, because ProcessInPlace assumes the single layout that passes.
    return CheckFormat(F);
  }
  BOOL STDMETHODCALLTYPE Prepare() override { return ++VxtRecord().InPlacePrepare, TRUE; }
  BOOL STDMETHODCALLTYPE Reserved12() override { return FALSE; }
  BOOL STDMETHODCALLTYPE Reset(LONG, LONG, LONG) override { return ++VxtRecord().InPlaceReset, TRUE; }
  BOOL STDMETHODCALLTYPE Reserved14() override { return FALSE; }
  BOOL STDMETHODCALLTYPE ProcessInPlace(LONG, float* Buffer, LONG Frames) override {
    ++VxtRecord().InPlaceProcess;
    // Recorded before the arguments are checked, so a refused call shows up in the record too,
    // with the frame count it was given.
    VxtRecord().InPlaceLastFrames = Frames;
    if (!Buffer || Frames < 0) return FALSE;
    // Frames of interleaved stereo hold two floats each: 128 frames are 256 floats.
    Scale(Buffer, Frames * 2);
    return TRUE;
  }

  // The plain IMediaParams table reads and writes these.
  float FValues[ParamCount];
  // Set by UsePreset and by SetParam of the IMediaParams table; cleared by a successful Load, and
  // by a successful Save that asks for it.
  bool FDirty = false;

protected:
  // Answers for the interfaces this kind offers and leaves the rest to the base class. An
  // interface that isn't listed here for the kind stays invisible to the host, although the class
  // implements it.
  HRESULT QueryOwn(REFIID Iid, void** Obj) override {
    if (FKind.Full) {
      if (Iid == dxi::IID_IMediaParamInfo) return Give(static_cast<IMediaParamInfo*>(this), Obj);
      if (Iid == dxi::IID_IMediaParams) {
        *Obj = &FMediaParams;
        // IMediaParams is no C++ base of the effect, so there is no pointer to cast: the caller
        // gets the address of the facet, and the reference is taken on the effect by hand. Without
        // it the caller's later Release would drop a reference that was never added.
        DoAddRef();
        return S_OK;
      }
      if (Iid == IID_IPersistStream) return Give(static_cast<IPersistStream*>(this), Obj);
      if (Iid == dxi::IID_IStaticFilterPreset) return Give(static_cast<dxi::IStaticFilterPreset*>(this), Obj);
    }
    // Outside the Full block because the missing-page kind has a page to name but no parameters,
    // state or presets.
    if ((FKind.Full || FKind.MissingPage) && Iid == IID_ISpecifyPropertyPages)
      return Give(static_cast<ISpecifyPropertyPages*>(this), Obj);
    if (FKind.InPlace && Iid == dxi::IID_IInPlaceFilter2) return Give(static_cast<dxi::IInPlaceFilter2*>(this), Obj);
    return TDShowTransformFilter::QueryOwn(Iid, Obj);
  }

private:
  void Scale(float* Data, LONG Count) {
    // Read once for the whole block, so a parameter changed meanwhile takes effect with the next
    // block. Bypass wins over the stored gain: with Gain 0.5 and Bypass 1 the factor is 1.0.
    const float G = Gain();
    for (LONG i = 0; i < Count; ++i) Data[i] *= G;
  }

  TEffectKind FKind;
  TFacet FMediaParams{MediaParamsTable, this};

  // IMediaParams, slot by slot: 0 QueryInterface, 1 AddRef, 2 Release,
  // 3 GetParam(index, out value), 4 SetParam(index, value), 5 AddEnvelope,
  // 6 FlushEnvelope, 7 SetTimeFormat.
  static TVxtEffect* Of(void* This) { return static_cast<TFacet*>(This)->Owner; }
  // Queries and reference counts go to the owner, so the facet shares the effect's identity and
  // lifetime. This is also the way from IMediaParams back to the other interfaces.
  static HRESULT STDMETHODCALLTYPE MpQueryInterface(void* This, REFIID Iid, void** Obj) {
    return Of(This)->DoQueryInterface(Iid, Obj);
  }
  static ULONG STDMETHODCALLTYPE MpAddRef(void* This) { return Of(This)->DoAddRef(); }
  static ULONG STDMETHODCALLTYPE MpRelease(void* This) { return Of(This)->DoRelease(); }
  static HRESULT STDMETHODCALLTYPE MpGetParam(void* This, DWORD Index, float* Value) {
    if (!Value) return E_POINTER;
    if (Index >= ParamCount) return E_INVALIDARG;
    *Value = Of(This)->FValues[Index];
    return S_OK;
  }
  static HRESULT STDMETHODCALLTYPE MpSetParam(void* This, DWORD Index, float Value) {
    if (Index >= ParamCount) return E_INVALIDARG;
    // Values outside the range are refused, not clamped, and the old value stays. The bounds
    // themselves are allowed: for Gain 2.0 is taken and 2.5 gives E_INVALIDARG.
    if (Value < Params[Index].Min || Value > Params[Index].Max) return E_INVALIDARG;
    Of(This)->FValues[Index] = Value;
    Of(This)->FDirty = true;
    return S_OK;
  }
  static HRESULT STDMETHODCALLTYPE MpAddEnvelope(void*, DWORD, DWORD, void*) { return E_NOTIMPL; }
  static HRESULT STDMETHODCALLTYPE MpFlushEnvelope(void*, DWORD, LONGLONG, LONGLONG) { return E_NOTIMPL; }
  // Accepts whatever format it is given without keeping it; GetCurrentTimeFormat goes on naming
  // the reference time.
  static HRESULT STDMETHODCALLTYPE MpSetTimeFormat(void*, GUID, DWORD) { return S_OK; }
  // The order is the binary contract, as callers reach these functions by slot number alone. The
  // casts remove the signatures, so the compiler won't notice two swapped entries; the call would
  // just arrive at the wrong function.
  static inline const void* const MediaParamsTable[8] = {
      reinterpret_cast<const void*>(&MpQueryInterface), reinterpret_cast<const void*>(&MpAddRef),
      reinterpret_cast<const void*>(&MpRelease),        reinterpret_cast<const void*>(&MpGetParam),
      reinterpret_cast<const void*>(&MpSetParam),       reinterpret_cast<const void*>(&MpAddEnvelope),
      reinterpret_cast<const void*>(&MpFlushEnvelope),  reinterpret_cast<const void*>(&MpSetTimeFormat)};
};

// --- hostile classes -----------------------------------------------------------------

// Its output pin offers, whatever it is asked, only formats the host must refuse.
class TBadFormatOutput final : public TDShowOutputPin {
public:
  explicit TBadFormatOutput(TDShowBaseFilter* Filter) : TDShowOutputPin(Filter, L"Output") {}
  // Agrees to any type, so that a refusal during the connection can only come from the other side.
  HRESULT CheckMediaType(const AM_MEDIA_TYPE*) override { return S_OK; }
  HRESULT STDMETHODCALLTYPE Connect(IPin* Receiver, const AM_MEDIA_TYPE*) override {
    if (!Receiver) return E_POINTER;
    // Builds a fresh stereo type on each round and then spoils one aspect of it, so a refusal can
    // be put down to that aspect. The type proposed by the caller is ignored.
    for (int Kind = 0; Kind < 3; ++Kind) {
      TAudioMediaType M;
      BuildMediaType(M, 44100, 2);
      // Two channels of 16 bits make 4 bytes a frame, so the block size agrees with the width.
      if (Kind == 0) M.Format.wBitsPerSample = 16, M.Format.nBlockAlign = 4;
      // Eight channels of 4 bytes make 32 bytes a frame.
      if (Kind == 1) M.Format.nChannels = 8, M.Format.nBlockAlign = 32;
      // Claims a format block of 10 bytes, shorter than the 18 of a WAVEFORMATEX, so a host has to
      // check the size before it reads the fields.
      if (Kind == 2) M.Type.cbFormat = 10;
      if (SUCCEEDED(Receiver->ReceiveConnection(this, &M.Type))) return S_OK;  // a host that took it
    }
    // The expected end: the receiver turned down all three.
    return VFW_E_NO_ACCEPTABLE_TYPES;
  }
  HRESULT STDMETHODCALLTYPE QueryAccept(const AM_MEDIA_TYPE*) override { return S_OK; }

protected:
  HRESULT DecideBufferSize(ALLOCATOR_PROPERTIES& R) override {
    R.cBuffers = 1;
    R.cbBuffer = 4096;
    return S_OK;
  }
};

// The input takes ordinary stereo and swallows its samples, so a host can connect this side
// normally and meets the trouble only at the output pin.
class TBadFormats final : public TDShowBaseFilter {
public:
  TBadFormats() : TDShowBaseFilter(CLSID_VxtBadFormats) {
    AddPin(new TStereoIn(this));
    AddPin(new TBadFormatOutput(this));
  }

private:
  struct TStereoIn final : TDShowInputPin {
    explicit TStereoIn(TDShowBaseFilter* F) : TDShowInputPin(F, L"Input") {}
    HRESULT CheckMediaType(const AM_MEDIA_TYPE* T) override { return FloatAudioChannels(T, 0) == 2 ? S_OK : S_FALSE; }
    HRESULT STDMETHODCALLTYPE Receive(IMediaSample*) override { return S_OK; }
  };
};

// A sample that says it holds more than its buffer.
class TLyingSample final : public TDShowObject, public IMediaSample {
public:
  DSHOW_UNKNOWN
  HRESULT STDMETHODCALLTYPE GetPointer(BYTE** B) override { return *B = FData, S_OK; }
  LONG STDMETHODCALLTYPE GetSize() override { return sizeof FData; }
  HRESULT STDMETHODCALLTYPE GetTime(REFERENCE_TIME*, REFERENCE_TIME*) override { return VFW_E_SAMPLE_TIME_NOT_SET; }
  HRESULT STDMETHODCALLTYPE SetTime(REFERENCE_TIME*, REFERENCE_TIME*) override { return S_OK; }
  HRESULT STDMETHODCALLTYPE IsSyncPoint() override { return S_FALSE; }
  HRESULT STDMETHODCALLTYPE SetSyncPoint(BOOL) override { return S_OK; }
  HRESULT STDMETHODCALLTYPE IsPreroll() override { return S_FALSE; }
  HRESULT STDMETHODCALLTYPE SetPreroll(BOOL) override { return S_OK; }
  // Claims 1,048,576 bytes, while GetSize truthfully says 64. A receiver that copies by this
  // length without comparing the two reads far beyond FData.
  LONG STDMETHODCALLTYPE GetActualDataLength() override { return 1 << 20; }
  HRESULT STDMETHODCALLTYPE SetActualDataLength(LONG) override { return S_OK; }
  HRESULT STDMETHODCALLTYPE GetMediaType(AM_MEDIA_TYPE** T) override { return *T = nullptr, S_FALSE; }
  HRESULT STDMETHODCALLTYPE SetMediaType(AM_MEDIA_TYPE*) override { return S_OK; }
  HRESULT STDMETHODCALLTYPE IsDiscontinuity() override { return S_FALSE; }
  HRESULT STDMETHODCALLTYPE SetDiscontinuity(BOOL) override { return S_OK; }
  HRESULT STDMETHODCALLTYPE GetMediaTime(LONGLONG*, LONGLONG*) override { return VFW_E_MEDIA_TIME_NOT_SET; }
  HRESULT STDMETHODCALLTYPE SetMediaTime(LONGLONG*, LONGLONG*) override { return S_OK; }

protected:
  HRESULT QueryOwn(REFIID Iid, void** Obj) override {
    if (Iid == IID_IUnknown || Iid == IID_IMediaSample) return Give(static_cast<IMediaSample*>(this), Obj);
    return E_NOINTERFACE;
  }

private:
  BYTE FData[64] = {};
};

class TLongSample final : public TDShowTransformFilter {
public:
  TLongSample() : TDShowTransformFilter(CLSID_VxtLongSample) {}
  HRESULT CheckInputType(const AM_MEDIA_TYPE* T) override { return FloatAudioChannels(T, 0) ? S_OK : S_FALSE; }
  HRESULT Transform(IMediaSample*) override { return S_OK; }
  // First a sample that lies about its length, then a true one of twice the
  // block, all 0.9: the host takes no more than the block from it.
  HRESULT Receive(IMediaSample* In) override {
    auto* S = new TLyingSample;
    // A reference of our own is held across the delivery, so the sample can't vanish while the
    // receiver works with it. The Release after it ends the sample unless the receiver kept a
    // reference.
    S->AddRef();
    // The result is ignored on purpose: a refusal is a proper answer here, and the second sample
    // has to go out either way.
    FOutput->Deliver(S);
    S->Release();
    IMediaSample* Out = nullptr;
    if (FAILED(FOutput->GetDeliveryBuffer(&Out))) return E_FAIL;
    BYTE* Data = nullptr;
    Out->GetPointer(&Data);
    // Twice the input, but never more than the buffer holds. For a block of 1024 bytes and a
    // buffer of 2048 that is 2048 / 4 = 512 floats; with a buffer of 1024 it is only 256.
    const LONG Floats = std::min<LONG>(2 * In->GetActualDataLength(), Out->GetSize()) / 4;
    for (LONG i = 0; i < Floats; ++i) reinterpret_cast<float*>(Data)[i] = 0.9f;
    Out->SetActualDataLength(Floats * 4);
    // The caller sees the result of this second delivery only.
    const HRESULT Hr = FOutput->Deliver(Out);
    Out->Release();
    return Hr;
  }
};

class TCrashReceive final : public TDShowTransformFilter {
public:
  TCrashReceive() : TDShowTransformFilter(CLSID_VxtCrashReceive) {}
  HRESULT CheckInputType(const AM_MEDIA_TYPE* T) override { return FloatAudioChannels(T, 0) ? S_OK : S_FALSE; }
  HRESULT Transform(IMediaSample*) override { return S_OK; }
  HRESULT Receive(IMediaSample*) override {
    *static_cast<volatile int*>(FNowhere) = 1;
    return S_OK;
  }
  // The pointer itself is volatile, so the compiler can't assume that it is null and drop or
  // replace the store in Receive; the access fault really happens at run time.
  void* volatile FNowhere = nullptr;
};

// Its enumerator hands out its input pin for ever.
class TEndlessPins final : public TDShowTransformFilter {
public:
  TEndlessPins() : TDShowTransformFilter(CLSID_VxtEndlessPins) {}
  HRESULT CheckInputType(const AM_MEDIA_TYPE* T) override { return FloatAudioChannels(T, 0) ? S_OK : S_FALSE; }
  HRESULT Transform(IMediaSample*) override { return S_OK; }
  // The new enumerator is handed over with a reference that the caller has to release.
  HRESULT STDMETHODCALLTYPE EnumPins(IEnumPins** Enum) override {
    if (!Enum) return E_POINTER;
    *Enum = new TEndless(this);
    (*Enum)->AddRef();
    return S_OK;
  }

private:
  struct TEndless final : TDShowObject, IEnumPins {
    // The enumerator holds a reference on the filter, because a host may keep it longer than its
    // own pointer to the filter and Next still needs the pin. The destructor gives the reference
    // back.
    explicit TEndless(TEndlessPins* F) : FFilter(F) { FFilter->AddRef(); }
    ~TEndless() override { FFilter->Release(); }
    DSHOW_UNKNOWN
    HRESULT STDMETHODCALLTYPE Next(ULONG Count, IPin** Pins, ULONG* Fetched) override {
      // Fills whatever Count asks for and reports S_OK, so a loop that waits for S_FALSE never
      // ends and a host needs a limit of its own. Each pointer handed out carries its own
      // reference, even though it is the same pin again and again.
      for (ULONG i = 0; i < Count; ++i) {
        Pins[i] = FFilter->GetInput();
        Pins[i]->AddRef();
      }
      if (Fetched) *Fetched = Count;
      return S_OK;
    }
    HRESULT STDMETHODCALLTYPE Skip(ULONG) override { return S_OK; }
    HRESULT STDMETHODCALLTYPE Reset() override { return S_OK; }
    HRESULT STDMETHODCALLTYPE Clone(IEnumPins**) override { return E_NOTIMPL; }
    HRESULT QueryOwn(REFIID Iid, void** Obj) override {
      if (Iid == IID_IUnknown || Iid == IID_IEnumPins) return Give(static_cast<IEnumPins*>(this), Obj);
      return E_NOINTERFACE;
    }
    TEndlessPins* FFilter;
  };
};

// --- the null renderer -----------------------------------------------------------------

// Stands in for the sound card's renderer: counts the frames it is given and keeps
// the last block.
class TNullRenderer final : public TDShowBaseFilter {
public:
  TNullRenderer() : TDShowBaseFilter(CLSID_VxtNullRenderer) { AddPin(new TInput(this)); }

private:
  struct TInput final : TDShowInputPin {
    explicit TInput(TDShowBaseFilter* F) : TDShowInputPin(F, L"Audio Input") {}
    HRESULT CheckMediaType(const AM_MEDIA_TYPE* T) override { return FloatAudioChannels(T, 0) ? S_OK : S_FALSE; }
    HRESULT STDMETHODCALLTYPE Receive(IMediaSample* S) override {
      if (!S) return E_POINTER;
      BYTE* Data = nullptr;
      const LONG Length = S->GetActualDataLength();
      // The claimed length is held against the buffer's size before anything is copied or counted.
      // A sample like TLyingSample, 1,048,576 bytes claimed in 64, gets E_INVALIDARG and leaves
      // the record unchanged.
      if (FAILED(S->GetPointer(&Data)) || !Data || Length < 0 || Length > S->GetSize()) return E_INVALIDARG;
      const int Channels = FloatAudioChannels(&FType, 0);
      TVxtDShowRecord& R = VxtRecord();
      R.RendererChannels = Channels;
      // Bytes to frames, at 4 bytes a float: 4096 bytes of stereo are 4096 / 8 = 512 frames. A
      // channel count of 0 is replaced by 1 to avoid dividing by zero.
      R.RendererFrames += Length / (4 * (Channels ? Channels : 1));
      ++R.RendererSamples;
      // RendererLast has room for 4096 floats, so of a longer block only the start is kept,
      // although its frames were counted in full. Entries from RendererLastFloats on may still
      // hold data of an earlier block.
      const LONG Floats = std::min<LONG>(Length / 4, 4096);
      std::memcpy(R.RendererLast, Data, Floats * 4);
      R.RendererLastFloats = Floats;
      return S_OK;
    }
    HRESULT STDMETHODCALLTYPE EndOfStream() override {
      // A renderer tells the graph that its stream is done.
      IMediaEventSink* Sink = nullptr;
      // Without a graph, or with one that has no event sink, nobody is told and the call still
      // succeeds.
      if (FFilter->GetGraph() &&
          SUCCEEDED(FFilter->GetGraph()->QueryInterface(IID_IMediaEventSink, reinterpret_cast<void**>(&Sink)))) {
        // EC_COMPLETE carries the renderer's IBaseFilter. The cast to that interface has to come
        // before the one to an integer, which would otherwise keep whatever address FFilter has.
        Sink->Notify(EC_COMPLETE, S_OK, reinterpret_cast<LONG_PTR>(static_cast<IBaseFilter*>(FFilter)));
        Sink->Release();
      }
      return S_OK;
    }
  };
};

}  // namespace

// Returns -1 when the filter is null or has no IMediaParams. That can't be mistaken for a gain,
// whose range starts at 0.
float VxtGainOf(IUnknown* Filter) {
  dxi::IMediaParams* P = nullptr;
  if (!Filter || FAILED(Filter->QueryInterface(dxi::IID_IMediaParams, reinterpret_cast<void**>(&P))) || !P) return -1;
  float Value = -1;
  // Parameter 0 is the stored gain, so a bypassed effect still reports its own value here and not
  // the 1.0 it plays with.
  P->GetParam(0, &Value);
  P->Release();
  return Value;
}

// The cast to IBaseFilter picks one of several IUnknown bases; a direct conversion would be
// ambiguous. The braces give Channels, TwoSamples, InPlace, Full and MissingPage in that order.
IUnknown* CreateVxtGain() { return static_cast<IBaseFilter*>(new TVxtEffect(CLSID_VxtGain, {2, false, false, true, false})); }
IUnknown* CreateVxtMono() { return static_cast<IBaseFilter*>(new TVxtEffect(CLSID_VxtMono, {1, false, false, false, true})); }
IUnknown* CreateVxtReject() { return static_cast<IBaseFilter*>(new TVxtEffect(CLSID_VxtReject, {0, false, false, false, false})); }
IUnknown* CreateVxtTwoSamples() {
  return static_cast<IBaseFilter*>(new TVxtEffect(CLSID_VxtTwoSamples, {2, true, false, false, false}));
}
// Two channels, to match the stereo layout that CheckFormat demands and ProcessInPlace scales.
IUnknown* CreateVxtInPlace() { return static_cast<IBaseFilter*>(new TVxtEffect(CLSID_VxtInPlace, {2, false, true, false, false})); }
IUnknown* CreateVxtBadFormats() { return static_cast<IBaseFilter*>(new TBadFormats); }
IUnknown* CreateVxtLongSample() { return static_cast<IBaseFilter*>(new TLongSample); }
IUnknown* CreateVxtCrashReceive() { return static_cast<IBaseFilter*>(new TCrashReceive); }
IUnknown* CreateVxtEndlessPins() { return static_cast<IBaseFilter*>(new TEndlessPins); }
IUnknown* CreateVxtNullRenderer() { return static_cast<IBaseFilter*>(new TNullRenderer); }
