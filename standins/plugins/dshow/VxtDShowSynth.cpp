// The DXi synth of the test server. Its IMfxSoftSynth and its name list are plain
// tables of functions in the published slot order, and it calls the host's time
// converter and tempo map by slot, so that a slot of our declarations in the
// wrong place fails the host's tests instead of agreeing with itself.
#include <dxi/Dxi.h>

#include <cmath>
#include <cstdio>
#include <cstring>

#include "VxtDShow.h"

namespace {

class TVxtSynth;

// What a host holds as an interface pointer is the address of one of these. Table must stay the
// first member, because a COM caller reads the function table from the start of the object; Owner
// behind it leads the static functions back to the synth.
struct TFacet {
  const void* const* Table;
  TVxtSynth* Owner;
};

// Reads the table pointer at the start of Object, takes the entry at Slot and calls it with Object
// as the first argument. The signature is built from the types of the arguments as passed, so
// callers must give them the exact type, as in LONG(960). Slots 1 and 2 are AddRef and Release in
// each COM interface.
template <class R, class... A>
R CallSlot(void* Object, int Slot, A... Args) {
  using Fn = R(STDMETHODCALLTYPE*)(void*, A...);
  return reinterpret_cast<Fn>((*static_cast<void***>(Object))[Slot])(Object, Args...);
}

// A list of the 128 key names, "Key n".
class TNoteNames final : public TDShowObject {
public:
  TNoteNames() = default;
  // Adds no reference; whoever hands the pointer out has to add one, as GetNoteNames does.
  void* Interface() { return &FFacet; }

protected:
  HRESULT QueryOwn(REFIID Iid, void** Obj) override {
    // All three ids lead to the one facet, so a host that compares IUnknown pointers sees a single
    // object.
    if (Iid == IID_IUnknown || Iid == dxi::IID_IMfxNameList || Iid == dxi::IID_IMfxNameList2) {
      *Obj = &FFacet;
      DoAddRef();
      return S_OK;
    }
    return E_NOINTERFACE;
  }

private:
  struct TListFacet {
    const void* const* Table;
    TNoteNames* Owner;
  };
  // This is the address of the facet inside the list, not of the list, so it can't simply be cast
  // to TNoteNames.
  static TNoteNames* Of(void* This) { return static_cast<TListFacet*>(This)->Owner; }
  static HRESULT STDMETHODCALLTYPE Qi(void* This, REFIID Iid, void** Obj) { return Of(This)->DoQueryInterface(Iid, Obj); }
  static ULONG STDMETHODCALLTYPE Ref(void* This) { return Of(This)->DoAddRef(); }
  static ULONG STDMETHODCALLTYPE Unref(void* This) { return Of(This)->DoRelease(); }
  static HRESULT STDMETHODCALLTYPE GetTitle(void*, char* Buffer, int Size) {
    // Size includes the closing zero, and snprintf cuts to fit: a Size of 4 yields "Key" from
    // "Keys".
    if (!Buffer || Size <= 0) return E_POINTER;
    snprintf(Buffer, Size, "Keys");
    return S_OK;
  }
  static HRESULT STDMETHODCALLTYPE GetMaxNames(void*, int* Count) {
    if (!Count) return E_POINTER;
    *Count = 128;
    return S_OK;
  }
  static HRESULT STDMETHODCALLTYPE GetAt(void*, int Index, char* Buffer, int Size) {
    if (!Buffer || Size <= 0) return E_POINTER;
    // Valid keys are 0 to 127, matching the 128 that GetMaxNames reports. Key 60 gives "Key 60",
    // which takes 7 bytes with its zero.
    if (Index < 0 || Index > 127) return E_INVALIDARG;
    snprintf(Buffer, Size, "Key %d", Index);
    return S_OK;
  }
  // Passing nullptr as the object works only as long as GetMaxNames doesn't look at it; the same
  // holds for GetAt in Lookup.
  static HRESULT STDMETHODCALLTYPE GetCount(void*, int* Count) { return GetMaxNames(nullptr, Count); }
  static HRESULT STDMETHODCALLTYPE NotImpl(void*) { return E_NOTIMPL; }
  // Each key is its own index in the list, so a lookup is the same as GetAt.
  static HRESULT STDMETHODCALLTYPE Lookup(void*, int Key, char* Buffer, int Size) { return GetAt(nullptr, Key, Buffer, Size); }
  // 0-2 IUnknown, 3 GetTitle, 4 GetMaxNames, 5 GetAt, 6 GetCount, 7 GetStartPosition,
  // 8 GetNextAssoc, 9 Lookup.
  static inline const void* const Table[10] = {
      reinterpret_cast<const void*>(&Qi),      reinterpret_cast<const void*>(&Ref),
      reinterpret_cast<const void*>(&Unref),   reinterpret_cast<const void*>(&GetTitle),
      reinterpret_cast<const void*>(&GetMaxNames), reinterpret_cast<const void*>(&GetAt),
      reinterpret_cast<const void*>(&GetCount), reinterpret_cast<const void*>(&NotImpl),
      reinterpret_cast<const void*>(&NotImpl), reinterpret_cast<const void*>(&Lookup)};
  TListFacet FFacet{Table, this};
};

class TVxtSynth final : public TDShowTransformFilter {
public:
  TVxtSynth() : TDShowTransformFilter(CLSID_VxtSynth) {}

  HRESULT CheckInputType(const AM_MEDIA_TYPE* Type) override { return FloatAudioChannels(Type, 0) ? S_OK : S_FALSE; }
  // Writes the held notes over whatever the sample contained; the incoming audio isn't read.
  HRESULT Transform(IMediaSample* Sample) override {
    BYTE* Data = nullptr;
    if (FAILED(Sample->GetPointer(&Data)) || !Data) return E_POINTER;
    const int Channels = FloatAudioChannels(&FInput->GetType(), 0);
    // Kept as a double, so that the phase step below isn't rounded to whole numbers.
    const double Rate = reinterpret_cast<const WAVEFORMATEX*>(FInput->GetType().pbFormat)->nSamplesPerSec;
    auto* Out = reinterpret_cast<float*>(Data);
    // A frame is one 4-byte float for each channel: 8192 bytes of stereo make 8192 / 8 = 1024
    // frames.
    const LONG Frames = Sample->GetActualDataLength() / (4 * Channels);
    for (LONG f = 0; f < Frames; ++f) {
      float V = 0;
      for (int n = 0; n < 128; ++n)
        if (FOn[n]) {
          // Each held note adds a sine of level 0.1, so ten notes in phase reach 1.0.
          V += 0.1f * static_cast<float>(std::sin(FPhase[n]));
          // Note 69 is 440 Hz and twelve notes up doubles it, so 81 is 880 Hz. At a rate of 44100,
          // note 69 advances about 0.0627 radians a frame. The phase outlives the block, which
          // keeps the wave continuous from one call to the next.
          FPhase[n] += 2 * 3.14159265358979323846 * 440.0 * std::pow(2.0, (n - 69) / 12.0) / Rate;
        }
      for (int c = 0; c < Channels; ++c) Out[f * Channels + c] = V;
    }
    return S_OK;
  }

protected:
  HRESULT QueryOwn(REFIID Iid, void** Obj) override {
    // These two interfaces are facets, not base classes, so the base filter can't find them.
    // Everything else, IUnknown included, is left to the base and keeps its one identity.
    if (Iid == dxi::IID_IMfxSoftSynth || Iid == dxi::IID_IMfxInputPort) {
      *Obj = Iid == dxi::IID_IMfxSoftSynth ? &FSynth : &FPort;
      DoAddRef();
      return S_OK;
    }
    return TDShowTransformFilter::QueryOwn(Iid, Obj);
  }

private:
  static TVxtSynth* Of(void* This) { return static_cast<TFacet*>(This)->Owner; }
  static HRESULT STDMETHODCALLTYPE Qi(void* This, REFIID Iid, void** Obj) { return Of(This)->DoQueryInterface(Iid, Obj); }
  static ULONG STDMETHODCALLTYPE Ref(void* This) { return Of(This)->DoAddRef(); }
  static ULONG STDMETHODCALLTYPE Unref(void* This) { return Of(This)->DoRelease(); }

  // 3 Connect: asks the host's time converter and tempo map what a test can check.
  static HRESULT STDMETHODCALLTYPE Connect(void*, IUnknown* Context) {
    TVxtDShowRecord& R = VxtRecord();
    // Counted before the check of Context, so a refused Connect shows in the record too.
    ++R.Connects;
    if (!Context) return E_POINTER;
    void* Converter = nullptr;
    // A host without this interface isn't an error: the recorded conversions keep their old values
    // and Connect still succeeds.
    if (SUCCEEDED(Context->QueryInterface(dxi::IID_IMfxTimeConverter, &Converter)) && Converter) {
      struct TCase {
        int32_t From;
        LONGLONG Raw;
        int32_t To;
      };
      double OneSecond = 1.0;
      LONGLONG Raw1s;
      // The case table holds plain 64-bit integers, so the bits of the double 1.0 are copied over
      // as they are. A cast would store the integer 1 instead.
      std::memcpy(&Raw1s, &OneSecond, 8);
      // The fourth value is 960 units of 65536 plus 40000, about 960.61 units, so a converter that
      // rounds answers 961 and one that truncates answers 960.
      const TCase Cases[6] = {{dxi::TF_SECONDS, Raw1s, dxi::TF_SAMPLES}, {dxi::TF_SAMPLES, 44100, dxi::TF_TICKS},
                              {dxi::TF_TICKS, 960, dxi::TF_UTICKS},       {dxi::TF_UTICKS, 960LL * 65536 + 40000, dxi::TF_TICKS},
                              {dxi::TF_SAMPLES, 22050, dxi::TF_SECONDS},  {dxi::TF_TICKS, 960, dxi::TF_MBT}};
      for (int i = 0; i < 6; ++i) {
        dxi::MFX_TIME T{};
        T.timeFormat = Cases[i].From;
        T.llRaw = Cases[i].Raw;
        // lTicks is narrower than llRaw, so the wide field is cleared before the tick count goes
        // in and no stray bits are left beside it.
        if (Cases[i].From == dxi::TF_TICKS) T.llRaw = 0, T.lTicks = static_cast<LONG>(Cases[i].Raw);
        // Slot 3 converts T in place, so format and value are read back from T after the call.
        R.Converted[i].Result = CallSlot<HRESULT>(Converter, 3, &T, Cases[i].To);
        R.Converted[i].Format = T.timeFormat;
        // The field is picked by the format the host left in T, not by the one asked for, so a
        // conversion that didn't happen shows its unchanged format and value.
        R.Converted[i].Raw = T.timeFormat == dxi::TF_TICKS ? T.lTicks : T.llRaw;
      }
      // Slot 2, Release, gives back the reference that QueryInterface took.
      CallSlot<ULONG>(Converter, 2);
    }
    void* Map = nullptr;
    if (SUCCEEDED(Context->QueryInterface(dxi::IID_IMfxTempoMap, &Map)) && Map) {
      R.TicksToMsecs960 = CallSlot<LONG>(Map, 3, LONG(960));
      R.MsecsToTicks500 = CallSlot<LONG>(Map, 4, LONG(500));
      R.TicksPerQuarter = CallSlot<int>(Map, 5);
      R.TempoCount = CallSlot<int>(Map, 7);
      // Starting at -1 makes it visible in the record when the host answers without filling in the
      // tempo.
      LONG Tick = -1;
      int Tempo = -1;
      R.TempoAt0Result = CallSlot<HRESULT>(Map, 8, 0, &Tick, &Tempo);
      R.TempoAt0 = Tempo;
      CallSlot<ULONG>(Map, 2);
    }
    return S_OK;
  }
  static HRESULT STDMETHODCALLTYPE Disconnect(void* This) {
    // Goes through the port's own setter, so that the reference to the host's callback is released
    // and not just forgotten.
    SetCallback(&Of(This)->FPort, nullptr);
    return ++VxtRecord().Disconnects, S_OK;
  }
  static HRESULT STDMETHODCALLTYPE OnStart(void*, LONG Time) {
    ++VxtRecord().Starts;
    VxtRecord().StartTick = Time;
    return S_OK;
  }
  static HRESULT STDMETHODCALLTYPE OnLoop(void*, LONG Restart, LONG Stop) {
    ++VxtRecord().Loops;
    VxtRecord().LoopRestart = Restart;
    VxtRecord().LoopStop = Stop;
    return S_OK;
  }
  static HRESULT STDMETHODCALLTYPE OnStop(void* This, LONG Time) {
    ++VxtRecord().Stops;
    VxtRecord().StopTick = Time;
    // Silences all notes at once, in case their note-offs never arrive. The phases stay, so a note
    // played again goes on from where its wave stopped.
    std::memset(Of(This)->FOn, 0, sizeof FOn);
    return S_OK;
  }
  static HRESULT STDMETHODCALLTYPE OnEvents(void*, LONG, LONG, LONG, void*) { return S_OK; }
  // 9 OnInput(channel, data queue): the queue is read through its slots 4 and 5.
  static HRESULT STDMETHODCALLTYPE OnInput(void* This, LONG Channel, void* Queue) {
    TVxtDShowRecord& R = VxtRecord();
    ++R.Inputs;
    R.InputChannel = Channel;
    if (!Queue) return E_POINTER;
    int Count = 0;
    // Slot 4 of the queue gives the number of messages, and slot 5 copies one of them out by
    // index.
    if (FAILED(CallSlot<HRESULT>(Queue, 4, &Count))) return E_FAIL;
    R.InputCount = Count;
    TVxtSynth* S = Of(This);
    for (int i = 0; i < Count; ++i) {
      dxi::MfxData D{};
      if (FAILED(CallSlot<HRESULT>(Queue, 5, i, &D))) break;
      // The record has room for the first 64 messages, but the notes of later ones are still
      // played. InputCount keeps the full number: with 100 messages it says 100 while 64 are
      // stored.
      if (i < 64) R.InputMessages[i] = D.m_dwShortMsg, R.InputTimes[i] = D.m_lTime;
      // The upper half of the status byte is the kind of message and the lower half its channel:
      // 0x93 is a note-on for channel 3.
      const BYTE Status = D.m_byStatus & 0xF0;
      // By MIDI's rule a note-on with velocity 0 is a note-off, so it falls through to the branch
      // that clears the note.
      if (Status == 0x90 && D.m_byData2) {
        // The mask keeps the index within the 128 entries whatever byte the host sends.
        S->FOn[D.m_byData1 & 127] = true;
        ++R.NotesOn;
        // Each note resets the wheel: centre, through the host's input callback.
        if (S->FCallback) {
          dxi::MfxEvent Wheel{};
          Wheel.m_eType = dxi::MfxWheel;
          Wheel.m_byChan = D.m_byStatus & 15;
          Wheel.m_nWheel = 0;
          // This calls into the host while it is still inside its own OnInput call and the queue
          // is only partly read. The port facet is passed along as the source of the event.
          CallSlot<HRESULT>(S->FCallback, 3, static_cast<void*>(&S->FPort), static_cast<const dxi::MfxEvent*>(&Wheel));
        }
      } else if (Status == 0x80 || Status == 0x90) {
        S->FOn[D.m_byData1 & 127] = false;
      }
    }
    return S_OK;
  }
  static HRESULT STDMETHODCALLTYPE NotImpl(void*) { return E_NOTIMPL; }
  // 14 GetNoteNames(bank, patch, out list).
  static HRESULT STDMETHODCALLTYPE GetNoteNames(void*, int, int, void** List) {
    if (!List) return E_POINTER;
    auto* Names = new TNoteNames;
    *List = Names->Interface();
    // This reference belongs to the caller, who gives it back through slot 2 of the list.
    Names->DoAddRef();
    return S_OK;
  }
  static HRESULT STDMETHODCALLTYPE NoList(void*, void** List) {
    // The out pointer is cleared even though the call fails, so a host that ignores the result
    // finds no list rather than an old pointer.
    if (List) *List = nullptr;
    return E_NOTIMPL;
  }
  static HRESULT STDMETHODCALLTYPE NoPatchList(void*, int, void** List) { return NoList(nullptr, List); }
  static HRESULT STDMETHODCALLTYPE NoBanks(void*, int** Banks, int* Count) {
    if (Banks) *Banks = nullptr;
    if (Count) *Count = 0;
    return E_NOTIMPL;
  }
  // S_FALSE is a success code that answers "no". One function serves slots 11 and 12, since both
  // questions get that answer.
  static HRESULT STDMETHODCALLTYPE NoDrum(void*, int, int) { return S_FALSE; }

  // 0-2 IUnknown, 3 Connect, 4 Disconnect, 5 OnStart, 6 OnLoop, 7 OnStop, 8 OnEvents,
  // 9 OnInput, 10 GetBanksForPatchNames, 11 GetIsDrumPatch, 12 GetIsDiatonicNoteNames,
  // 13 GetPatchNames, 14 GetNoteNames, 15 GetControllerNames, 16 GetRpnNames, 17 GetNrpnNames.
  static inline const void* const Table[18] = {
      reinterpret_cast<const void*>(&Qi),          reinterpret_cast<const void*>(&Ref),
      reinterpret_cast<const void*>(&Unref),       reinterpret_cast<const void*>(&Connect),
      reinterpret_cast<const void*>(&Disconnect),  reinterpret_cast<const void*>(&OnStart),
      reinterpret_cast<const void*>(&OnLoop),      reinterpret_cast<const void*>(&OnStop),
      reinterpret_cast<const void*>(&OnEvents),    reinterpret_cast<const void*>(&OnInput),
      reinterpret_cast<const void*>(&NoBanks),     reinterpret_cast<const void*>(&NoDrum),
      reinterpret_cast<const void*>(&NoDrum),      reinterpret_cast<const void*>(&NoPatchList),
      reinterpret_cast<const void*>(&GetNoteNames), reinterpret_cast<const void*>(&NoList),
      reinterpret_cast<const void*>(&NoList),      reinterpret_cast<const void*>(&NoList)};

  // IMfxInputPort: 0-2 IUnknown, 3 SetInputCallback, 4 GetInputCallback.
  static HRESULT STDMETHODCALLTYPE SetCallback(void* This, void* Callback) {
    TVxtSynth* S = Of(This);
    // The new callback is referenced before the old one is released, so passing the same one twice
    // can't destroy it. Either may be null: the first call has no old callback, and Disconnect
    // passes no new one.
    if (Callback) CallSlot<ULONG>(Callback, 1);
    if (S->FCallback) CallSlot<ULONG>(S->FCallback, 2);
    S->FCallback = Callback;
    return S_OK;
  }
  static HRESULT STDMETHODCALLTYPE GetCallback(void* This, void** Callback) {
    if (!Callback) return E_POINTER;
    *Callback = Of(This)->FCallback;
    // The caller gets a reference of its own. With no callback set, the result is null and the
    // call still succeeds.
    if (*Callback) CallSlot<ULONG>(*Callback, 1);
    return S_OK;
  }
  static inline const void* const PortTable[5] = {
      reinterpret_cast<const void*>(&Qi), reinterpret_cast<const void*>(&Ref), reinterpret_cast<const void*>(&Unref),
      reinterpret_cast<const void*>(&SetCallback), reinterpret_cast<const void*>(&GetCallback)};

  // Both facets name the same owner, so a reference taken through either counts for the whole
  // filter.
  TFacet FSynth{Table, this};
  TFacet FPort{PortTable, this};
  // Holds a reference while it isn't null, and is changed only in SetCallback.
  void* FCallback = nullptr;
  // Indexed by note number. OnInput and OnStop write it and Transform reads it.
  bool FOn[128] = {};
  double FPhase[128] = {};
};

}  // namespace

IUnknown* CreateVxtSynth() { return static_cast<IBaseFilter*>(new TVxtSynth); }
