// The DXi soft-synth and MFX host interfaces, the static-preset and in-place
// interfaces of DirectX audio plugins, and the DMO parameter interface in the
// order plugins are built against. Interfaces are structs whose virtual
// operations are the published slots in the published order, every method
// stdcall (STDMETHODCALLTYPE, written out: GCC's default for member functions on
// i686 is thiscall). No virtual destructors: they would take slots.
//
// MinGW's medparam.h declares IMediaParams in another slot order than the one
// plugins are compiled with, so ours lives in this namespace and MinGW's is
// never called.
#pragma once

#include <windows.h>
#include <unknwn.h>
#include <mmreg.h>
#include <medparam.h>

#include <cstdint>

namespace dxi {

#define DXI_METHOD(Name) virtual HRESULT STDMETHODCALLTYPE Name

// --- records ---------------------------------------------------------------------

using MFX_CHANNEL = LONG;
using MFX_HBUFFER = void*;
using MFX_POSITION = void*;

#pragma pack(push, 1)
// One short MIDI message at a time in ticks (8 bytes).
struct MfxData {
  LONG m_lTime;
  union {
    DWORD m_dwShortMsg;
    struct {
      BYTE m_byStatus, m_byData1, m_byData2, m_byUnused;
    };
  };
};

enum MfxEventType : int32_t {
  MfxNote = 0, MfxKeyAft = 1, MfxControl = 2, MfxPatch = 3, MfxChanAft = 4, MfxWheel = 5,
  MfxRPN = 6, MfxNRPN = 7, MfxSysx = 8, MfxText = 9, MfxLyric = 10, MfxMuteMask = 11,
  MfxVelOfs = 12, MfxVelTrim = 13, MfxKeyOfs = 14, MfxKeyTrim = 15, MfxShortMsg = 16,
};

// One event of an event queue: 17 bytes on i686, 18 on x86_64 (the buffer
// handle of the per-type data is pointer-sized).
struct MfxEvent {
  LONG m_lTime;
  union {
    struct {
      BYTE m_byPort, m_byChan;
    };
    struct {
      BYTE m_maskSet, m_maskClear;
    };
    char m_nOfs;
    char m_nTrim;
  };
  int32_t m_eType;
  union {
    struct {
      BYTE m_byKey, m_byVel, m_byVelOff;
      DWORD m_dwDuration;
    };
    struct {
      BYTE m_byAmt;  // key aftertouch: key is m_byKey, amount follows
    };
    struct {
      BYTE m_byNum, m_byVal;
    };
    struct {
      BYTE m_byPatch, m_byBankSelMethod;
      int16_t m_nBank;
    };
    int16_t m_nWheel;
    struct {
      WORD m_wNum, m_wVal;
    };
    MFX_HBUFFER m_hBuffer;
    MFX_CHANNEL m_lChannel;
    DWORD m_dwShortMsg;
  };
};
#pragma pack(pop)
static_assert(sizeof(MfxData) == 8);
static_assert(sizeof(MfxEvent) == (sizeof(void*) == 4 ? 17 : 18));
static_assert(offsetof(MfxEvent, m_eType) == 6);
static_assert(offsetof(MfxEvent, m_byKey) == 10 && offsetof(MfxEvent, m_dwDuration) == 13);

enum MFX_TIME_FORMAT : int32_t {
  TF_NULL = 0, TF_SECONDS = 1, TF_SAMPLES = 2, TF_TICKS = 3, TF_UTICKS = 4, TF_MBT = 5,
  TF_FRAMES = 6, TF_FRAMES_REL = 7, TF_SMPTE = 8, TF_SMPTE_REL = 9,
};

// A time in one of the formats above (16 bytes, default packing).
struct MFX_TIME {
  int32_t timeFormat;
  union {
    double dSeconds;
    LONGLONG llSamples;
    LONG lTicks;
    LONGLONG llUTicks;
    struct {
      int nMeas;
      short nBeat, nTick;
    } mbt;
    LONGLONG llRaw;
  };
};
static_assert(sizeof(MFX_TIME) == 16 && offsetof(MFX_TIME, dSeconds) == 8);

// --- interfaces ------------------------------------------------------------------

struct IMfxDataQueue : IUnknown {
  DXI_METHOD(Add)(const MfxData& Data) = 0;
  DXI_METHOD(GetCount)(int* Count) = 0;
  DXI_METHOD(GetAt)(int Index, MfxData* Data) = 0;
};

struct IMfxEventQueue : IUnknown {
  DXI_METHOD(Add)(const MfxEvent& Event) = 0;
  DXI_METHOD(GetCount)(int* Count) = 0;
  DXI_METHOD(GetAt)(int Index, MfxEvent* Event) = 0;
};

struct IMfxBufferFactory;
struct IMfxEventQueue2 : IMfxEventQueue {
  DXI_METHOD(GetBufferFactory)(IMfxBufferFactory** Factory) = 0;
};

struct IMfxBufferFactory : IUnknown {
  DXI_METHOD(Create)(DWORD Length, MFX_HBUFFER* Buffer) = 0;
  DXI_METHOD(CreateCopy)(MFX_HBUFFER Old, DWORD Length, MFX_HBUFFER* Buffer) = 0;
  DXI_METHOD(GetPointer)(MFX_HBUFFER Buffer, void** Data, DWORD* Length) = 0;
};

struct IMfxNameList : IUnknown {
  DXI_METHOD(GetTitle)(char* Buffer, int Size) = 0;
  DXI_METHOD(GetMaxNames)(int* Count) = 0;
  DXI_METHOD(GetAt)(int Index, char* Buffer, int Size) = 0;
};

struct IMfxNameList2 : IMfxNameList {
  DXI_METHOD(GetCount)(int* Count) = 0;
  DXI_METHOD(GetStartPosition)(MFX_POSITION* Position) = 0;
  DXI_METHOD(GetNextAssoc)(MFX_POSITION* Position, int* Key, char* Buffer, int Size) = 0;
  DXI_METHOD(Lookup)(int Key, char* Buffer, int Size) = 0;
};

struct IMfxNameListSet : IUnknown {
  DXI_METHOD(GetCount)(int* Count) = 0;
  DXI_METHOD(GetAt)(int Index, IMfxNameList** List) = 0;
};

struct IMfxInstruments : IUnknown {
  DXI_METHOD(GetThePatchNameLists)(IMfxNameListSet** Set) = 0;
  DXI_METHOD(GetTheNoteNameLists)(IMfxNameListSet** Set) = 0;
  DXI_METHOD(GetTheControllerNameLists)(IMfxNameListSet** Set) = 0;
};

struct IMfxSoftSynth : IUnknown {
  DXI_METHOD(Connect)(IUnknown* Context) = 0;
  DXI_METHOD(Disconnect)() = 0;
  DXI_METHOD(OnStart)(LONG Time) = 0;
  DXI_METHOD(OnLoop)(LONG RestartTime, LONG StopTime) = 0;
  DXI_METHOD(OnStop)(LONG Time) = 0;
  DXI_METHOD(OnEvents)(LONG From, LONG Through, MFX_CHANNEL Channel, IMfxEventQueue* Queue) = 0;
  DXI_METHOD(OnInput)(MFX_CHANNEL Channel, IMfxDataQueue* Queue) = 0;
  DXI_METHOD(GetBanksForPatchNames)(int** Banks, int* Count) = 0;
  DXI_METHOD(GetIsDrumPatch)(int Bank, int Patch) = 0;
  DXI_METHOD(GetIsDiatonicNoteNames)(int Bank, int Patch) = 0;
  DXI_METHOD(GetPatchNames)(int Bank, IMfxNameList2** List) = 0;
  DXI_METHOD(GetNoteNames)(int Bank, int Patch, IMfxNameList2** List) = 0;
  DXI_METHOD(GetControllerNames)(IMfxNameList2** List) = 0;
  DXI_METHOD(GetRpnNames)(IMfxNameList2** List) = 0;
  DXI_METHOD(GetNrpnNames)(IMfxNameList2** List) = 0;
};

struct IMfxInstrument : IUnknown {
  DXI_METHOD(GetInstrumentName)(char* Buffer, int Size) = 0;
  DXI_METHOD(GetBanksForPatchNames)(int** Banks, int* Count) = 0;
  DXI_METHOD(GetIsDrumPatch)(int Bank, int Patch) = 0;
  DXI_METHOD(GetIsDiatonicNoteNames)(int Bank, int Patch) = 0;
  DXI_METHOD(GetPatchNames)(int Bank, IMfxNameList2** List) = 0;
  DXI_METHOD(GetNoteNames)(int Bank, int Patch, IMfxNameList2** List) = 0;
  DXI_METHOD(GetControllerNames)(IMfxNameList2** List) = 0;
  DXI_METHOD(GetRpnNames)(IMfxNameList2** List) = 0;
  DXI_METHOD(GetNrpnNames)(IMfxNameList2** List) = 0;
};

struct IMfxSoftSynth2 : IMfxSoftSynth {
  DXI_METHOD(GetInstrument)(int Channel, IMfxInstrument** Instrument) = 0;
};

struct IMfxTempoMap : IUnknown {
  virtual LONG STDMETHODCALLTYPE TicksToMsecs(LONG Ticks) = 0;
  virtual LONG STDMETHODCALLTYPE MsecsToTicks(LONG Msecs) = 0;
  virtual int STDMETHODCALLTYPE GetTicksPerQuarterNote() = 0;
  virtual int STDMETHODCALLTYPE GetTempoIndexForTime(LONG Ticks) = 0;
  virtual int STDMETHODCALLTYPE GetTempoCount() = 0;
  DXI_METHOD(GetTempoAt)(int Index, LONG* Ticks, int* Tempo) = 0;
};

struct IMfxTimeConverter : IUnknown {
  DXI_METHOD(ConvertMfxTime)(MFX_TIME* Time, int32_t NewFormat) = 0;
};

struct IMfxMeterMap : IUnknown {
  DXI_METHOD(TicksToMBT)(LONG Ticks, int* Measure, int* Beat, int* Tick) = 0;
  virtual LONG STDMETHODCALLTYPE MBTToTicks(int Measure, int Beat, int Tick) = 0;
  virtual int STDMETHODCALLTYPE GetMeterIndexForTime(LONG Ticks) = 0;
  virtual int STDMETHODCALLTYPE GetMeterCount() = 0;
  DXI_METHOD(GetMeterAt)(int Index, int* Measure, int* Top, int32_t* Bottom) = 0;
};

struct IMfxKeySigMap : IUnknown {
  virtual int STDMETHODCALLTYPE GetKeySigIndexForTime(LONG Ticks) = 0;
  virtual int STDMETHODCALLTYPE GetKeySigCount() = 0;
  DXI_METHOD(GetKeySigAt)(int Index, int* Measure, int* KeySig) = 0;
};

struct IMfxInputPulse : IUnknown {
  DXI_METHOD(GetPulseInterval)(LONG* Msecs) = 0;
  DXI_METHOD(BeginPulse)() = 0;
  DXI_METHOD(EndPulse)() = 0;
};

struct IMfxNotifyHost : IUnknown {
  DXI_METHOD(OnMfxNotifyHost)(UINT Message, IUnknown* From, LPARAM Param) = 0;
};

struct IMfxInputPort;
struct IMfxInputCallback : IUnknown {
  DXI_METHOD(OnEvent)(IMfxInputPort* From, const MfxEvent& Event) = 0;
};

struct IMfxInputPort : IUnknown {
  DXI_METHOD(SetInputCallback)(IMfxInputCallback* Callback) = 0;
  DXI_METHOD(GetInputCallback)(IMfxInputCallback** Callback) = 0;
};

// The presets of a DirectX plugin: method 4 fills a wide-character buffer, method
// 5 applies the preset of an index.
struct IStaticFilterPreset : IUnknown {
  DXI_METHOD(GetPresetCount)(long* Count) = 0;
  DXI_METHOD(GetPresetName)(long Index, wchar_t* Buffer, DWORD Length) = 0;
  DXI_METHOD(UsePreset)(long Index) = 0;
};

// The DMO parameter values, in the published slot order.
struct IMediaParams : IUnknown {
  DXI_METHOD(GetParam)(DWORD Index, MP_DATA* Value) = 0;
  DXI_METHOD(SetParam)(DWORD Index, MP_DATA Value) = 0;
  DXI_METHOD(AddEnvelope)(DWORD Index, DWORD Segments, MP_ENVELOPE_SEGMENT* Envelope) = 0;
  DXI_METHOD(FlushEnvelope)(DWORD Index, REFERENCE_TIME Start, REFERENCE_TIME End) = 0;
  DXI_METHOD(SetTimeFormat)(GUID Format, MP_TIMEDATA Data) = 0;
};

// The direct processing path of in-place DirectX plugins. No definition of it is
// published: this is our own, with our own IID, holding the calls the host makes
// in the slots it makes them; the other slots are placeholders. Every call
// answers non-zero for success.
struct IInPlaceFilter2 : IUnknown {
  virtual BOOL STDMETHODCALLTYPE Reserved3() = 0;
  virtual BOOL STDMETHODCALLTYPE Reserved4() = 0;
  virtual BOOL STDMETHODCALLTYPE Initialize(LONG A, LONG B, LONG C) = 0;  // 5
  virtual BOOL STDMETHODCALLTYPE Reserved6() = 0;
  virtual BOOL STDMETHODCALLTYPE Reserved7() = 0;
  virtual BOOL STDMETHODCALLTYPE Reserved8() = 0;
  virtual BOOL STDMETHODCALLTYPE CheckFormat(const WAVEFORMATEX* Format) = 0;  // 9
  virtual BOOL STDMETHODCALLTYPE SetFormat(const WAVEFORMATEX* Format) = 0;    // 10
  virtual BOOL STDMETHODCALLTYPE Prepare() = 0;                                 // 11
  virtual BOOL STDMETHODCALLTYPE Reserved12() = 0;
  virtual BOOL STDMETHODCALLTYPE Reset(LONG Value, LONG B, LONG C) = 0;         // 13
  virtual BOOL STDMETHODCALLTYPE Reserved14() = 0;
  // 15: frames of interleaved floats in place, Position in samples.
  virtual BOOL STDMETHODCALLTYPE ProcessInPlace(LONG Position, float* Buffer, LONG Frames) = 0;
};

// The host transport of the control-surface interfaces: state 5 is the loop
// switch, times 1 and 2 the loop's in and out points.
struct IHostTransport : IUnknown {
  DXI_METHOD(SetTransportState)(int32_t State, BOOL Value) = 0;
  DXI_METHOD(GetTransportState)(int32_t State, BOOL* Value) = 0;
  DXI_METHOD(SetTransportTime)(int32_t Time, MFX_TIME* Value) = 0;
  DXI_METHOD(GetTransportTime)(int32_t Time, MFX_TIME* Value) = 0;
};
enum : int32_t { TransportStateLoop = 5, TransportTimeLoopIn = 1, TransportTimeLoopOut = 2 };

// A notice of a channel's settings from the host (12 bytes).
struct MfxNotifyMsg {
  int32_t m_msg;
  MFX_CHANNEL m_mfxChannel;
  union {
    char m_n;
    struct {
      BYTE m_maskSet, m_maskClear;
    };
  };
};
struct IMfxNotify : IUnknown {
  DXI_METHOD(OnMfxNotify)(MfxNotifyMsg* Message) = 0;
};

#undef DXI_METHOD

// --- interface ids -----------------------------------------------------------------

inline constexpr GUID IID_IMfxEventQueue = {0xFF76F7C2, 0xF166, 0x11D1, {0xA8, 0xE0, 0x00, 0x00, 0xA0, 0x09, 0x0D, 0xAF}};
inline constexpr GUID IID_IMfxDataQueue = {0x7A37A621, 0x1B1B, 0x11D2, {0xA8, 0xE0, 0x00, 0x00, 0xA0, 0x09, 0x0D, 0xAF}};
inline constexpr GUID IID_IMfxTempoMap = {0xFF76F7C3, 0xF166, 0x11D1, {0xA8, 0xE0, 0x00, 0x00, 0xA0, 0x09, 0x0D, 0xAF}};
inline constexpr GUID IID_IMfxMeterMap = {0xFF76F7C4, 0xF166, 0x11D1, {0xA8, 0xE0, 0x00, 0x00, 0xA0, 0x09, 0x0D, 0xAF}};
inline constexpr GUID IID_IMfxKeySigMap = {0xA489E601, 0x0247, 0x11D2, {0xA8, 0xE0, 0x00, 0x00, 0xA0, 0x09, 0x0B, 0x97}};
inline constexpr GUID IID_IMfxInstruments = {0x6BFCA001, 0x043D, 0x11D2, {0xA8, 0xE0, 0x00, 0x00, 0xA0, 0x09, 0x0D, 0xAF}};
inline constexpr GUID IID_IMfxNameListSet = {0x24385AC1, 0x02A8, 0x11D2, {0xA8, 0xE0, 0x00, 0x00, 0xA0, 0x09, 0x0B, 0x97}};
inline constexpr GUID IID_IMfxNameList = {0x857F3281, 0x02A9, 0x11D2, {0xA8, 0xE0, 0x00, 0x00, 0xA0, 0x09, 0x0B, 0x97}};
inline constexpr GUID IID_IMfxInputPulse = {0xF5C46121, 0x3C4A, 0x11D2, {0xA8, 0xE0, 0x00, 0x00, 0xA0, 0x09, 0x0D, 0xAF}};
inline constexpr GUID IID_IMfxBufferFactory = {0xC779B641, 0xEDE2, 0x11D2, {0xA8, 0xE0, 0x00, 0x00, 0xA0, 0x09, 0x0D, 0xAF}};
inline constexpr GUID IID_IMfxEventQueue2 = {0xC51273A1, 0xF0EA, 0x11D2, {0xA8, 0xE0, 0x00, 0x00, 0xA0, 0x09, 0x0D, 0xAF}};
inline constexpr GUID IID_IMfxSoftSynth = {0x5BBDF239, 0x3046, 0x4DAA, {0x8A, 0xDD, 0x3B, 0x93, 0x73, 0x54, 0x5B, 0x74}};
inline constexpr GUID IID_IMfxNameList2 = {0xBADA6CF9, 0x77A5, 0x4F48, {0xB6, 0xFA, 0x66, 0x15, 0x4E, 0x4B, 0x16, 0x3B}};
inline constexpr GUID IID_IMfxTimeConverter = {0xFF94ABA0, 0x4DF9, 0x4120, {0x94, 0x7D, 0x5E, 0x30, 0x3E, 0x49, 0xB8, 0x1F}};
inline constexpr GUID IID_IMfxNotifyHost = {0x439E1EF6, 0x2CBA, 0x48F8, {0xA8, 0x57, 0x51, 0xC5, 0x72, 0x4A, 0x4F, 0x6C}};
inline constexpr GUID IID_IMfxInstrument = {0x2AC171DF, 0x81E3, 0x496C, {0xBA, 0x7A, 0x92, 0xEF, 0x10, 0xB4, 0x17, 0xD9}};
inline constexpr GUID IID_IMfxSoftSynth2 = {0x6E88453F, 0x4A85, 0x4159, {0xB6, 0x58, 0x88, 0xC4, 0x3D, 0x28, 0x82, 0x87}};
inline constexpr GUID IID_IMfxInputCallback = {0xFA1B1A27, 0x8B1E, 0x4C4C, {0x9E, 0xAE, 0xF8, 0xC6, 0x0E, 0x05, 0x38, 0x1D}};
inline constexpr GUID IID_IMfxInputPort = {0x49C2EE08, 0x7DCA, 0x4DF3, {0x9A, 0x41, 0x35, 0xCF, 0xDB, 0x44, 0xF1, 0x2E}};
inline constexpr GUID IID_IStaticFilterPreset = {0x36A22460, 0x0CC9, 0x11D0, {0x85, 0x74, 0x00, 0xA0, 0xC9, 0x05, 0x39, 0x12}};
inline constexpr GUID IID_IMediaParams = {0x6D6CBB61, 0xA223, 0x44AA, {0x84, 0x2F, 0xA2, 0xF0, 0x67, 0x50, 0xBE, 0x6E}};
inline constexpr GUID IID_IMediaParamInfo = {0x6D6CBB60, 0xA223, 0x44AA, {0x84, 0x2F, 0xA2, 0xF0, 0x67, 0x50, 0xBE, 0x6D}};
inline constexpr GUID IID_IMfxNotify = {0x753B2366, 0x6CD2, 0x4E61, {0x99, 0x9B, 0x91, 0x28, 0xFC, 0xDB, 0x7B, 0xCD}};
inline constexpr GUID IID_IHostTransport = {0xB1B5DBD1, 0x6E24, 0x4522, {0xBE, 0xB3, 0xAE, 0x01, 0x6D, 0x1D, 0x31, 0xDF}};
// Ours (see IInPlaceFilter2).
inline constexpr GUID IID_IInPlaceFilter2 = {0x3E1A5C40, 0x7B2D, 0x4F61, {0x9C, 0x0E, 0x51, 0xD7, 0x2B, 0x84, 0x6A, 0x13}};

// The key (under HKEY_LOCAL_MACHINE) whose subkeys, the class ids as text, list
// the soft synths.
inline constexpr const wchar_t* SoftSynthKey = L"Software\\Classes\\MfxSoftSynths";

}  // namespace dxi
