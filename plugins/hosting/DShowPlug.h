// The DirectX plugin host: a DirectShow audio filter (DirectX effect) or DXi soft
// synth, created by its class id and run in a private graph of ours: the host's
// source pin feeds the filter's first input pin with the host's media sample over
// the output buffers, one renderer pin per output pin of the filter takes what it
// delivers. Filters that offer the direct in-place interface are called through
// it instead. Synths get their MIDI as a data queue at the start of each block and
// ask a host object of ours (TDShowPluginUnknown) for times and tempo.
//
// Every call into the filter, its pages and its interfaces runs in the foreign-code
// guard: a fault or an exception it leaves unhandled marks the plugin failed, and
// nothing calls it again.
#pragma once

#include <windows.h>
#include <dshow.h>
#include <ocidl.h>

#include <dxi/Dxi.h>

#include <mutex>
#include <vector>

#include "AudioPlug.h"
#include "CallGuard.h"
#include "DSPins.h"

class TDShowPlugin;

// FormatCaps bits: what ProbeFormats found the filter to take.
enum : uint8_t {
  fcMonoMono = 2, fcStereoMono = 4, fcMonoStereo = 8, fcStereoStereo = 16, fcInPlaceStereo = 32, fcInPlaceMono = 64,
};
// ConnectMode: 0 stopped; 1-4 through the graph (mono/mono, stereo/mono,
// mono/stereo, stereo/stereo); 5, 6 the in-place interface, stereo and mono.
enum : uint8_t { cmStopped = 0, cmMonoMono, cmStereoMono, cmMonoStereo, cmStereoStereo, cmInPlaceStereo, cmInPlaceMono };

// A data queue of the short MIDI messages of one block, handed to a synth's OnInput.
class TMfxMultiDataQueue final : public TDShowObject, public dxi::IMfxDataQueue {
public:
  explicit TMfxMultiDataQueue(int Capacity);
  DSHOW_UNKNOWN
  HRESULT STDMETHODCALLTYPE Add(const dxi::MfxData& Data) override;  // E_NOTIMPL: the host fills it
  HRESULT STDMETHODCALLTYPE GetCount(int* Count) override;
  HRESULT STDMETHODCALLTYPE GetAt(int Index, dxi::MfxData* Data) override;
  // The host's own append: grows by one entry when full.
  void Append(LONG Time, uint32_t Message);

protected:
  HRESULT QueryOwn(REFIID Iid, void** Obj) override;

private:
  std::vector<dxi::MfxData> FEvents;
};

// The host services a DXi synth asks for (given to its Connect). It answers
// through its owner, which it forgets before the owner goes.
class TDShowPluginUnknown final : public TDShowObject,
                                  public dxi::IMfxTimeConverter,
                                  public dxi::IMfxInputCallback,
                                  public dxi::IMfxNotifyHost,
                                  public dxi::IMfxInputPulse,
                                  public dxi::IMfxNameList,
                                  public dxi::IMfxNameListSet,
                                  public dxi::IMfxInstruments,
                                  public dxi::IMfxKeySigMap,
                                  public dxi::IMfxMeterMap,
                                  public dxi::IMfxTempoMap,
                                  public dxi::IMfxDataQueue,
                                  public dxi::IMfxBufferFactory,
                                  public dxi::IMfxEventQueue2 {
public:
  explicit TDShowPluginUnknown(TDShowPlugin* Owner) : FOwner(Owner) {}
  void ClearOwner() { FOwner = nullptr; }
  DSHOW_UNKNOWN

  HRESULT STDMETHODCALLTYPE ConvertMfxTime(dxi::MFX_TIME* Time, int32_t NewFormat) override;
  HRESULT STDMETHODCALLTYPE OnEvent(dxi::IMfxInputPort* From, const dxi::MfxEvent& Event) override;
  HRESULT STDMETHODCALLTYPE OnMfxNotifyHost(UINT, IUnknown*, LPARAM) override { return E_FAIL; }
  HRESULT STDMETHODCALLTYPE GetPulseInterval(LONG* Msecs) override;
  HRESULT STDMETHODCALLTYPE BeginPulse() override { return S_OK; }
  HRESULT STDMETHODCALLTYPE EndPulse() override { return S_OK; }
  HRESULT STDMETHODCALLTYPE GetTitle(char*, int) override { return E_FAIL; }
  HRESULT STDMETHODCALLTYPE GetMaxNames(int* Count) override;
  HRESULT STDMETHODCALLTYPE GetAt(int, char*, int) override { return E_FAIL; }
  // The one answer of the name-list set, the data queue and the event queue: none.
  HRESULT STDMETHODCALLTYPE GetCount(int* Count) override;
  HRESULT STDMETHODCALLTYPE GetAt(int Index, dxi::IMfxNameList** List) override;
  HRESULT STDMETHODCALLTYPE GetThePatchNameLists(dxi::IMfxNameListSet** Set) override;
  HRESULT STDMETHODCALLTYPE GetTheNoteNameLists(dxi::IMfxNameListSet** Set) override;
  HRESULT STDMETHODCALLTYPE GetTheControllerNameLists(dxi::IMfxNameListSet** Set) override;
  int STDMETHODCALLTYPE GetKeySigIndexForTime(LONG) override { return 0; }
  int STDMETHODCALLTYPE GetKeySigCount() override { return 0; }
  HRESULT STDMETHODCALLTYPE GetKeySigAt(int, int* Measure, int* KeySig) override;
  HRESULT STDMETHODCALLTYPE TicksToMBT(LONG, int* Measure, int* Beat, int* Tick) override;
  LONG STDMETHODCALLTYPE MBTToTicks(int, int, int) override { return 0; }
  int STDMETHODCALLTYPE GetMeterIndexForTime(LONG) override { return 0; }
  int STDMETHODCALLTYPE GetMeterCount() override { return 0; }
  HRESULT STDMETHODCALLTYPE GetMeterAt(int, int* Measure, int* Top, int32_t* Bottom) override;
  LONG STDMETHODCALLTYPE TicksToMsecs(LONG Ticks) override;
  LONG STDMETHODCALLTYPE MsecsToTicks(LONG Msecs) override;
  int STDMETHODCALLTYPE GetTicksPerQuarterNote() override;
  int STDMETHODCALLTYPE GetTempoIndexForTime(LONG) override { return 0; }
  int STDMETHODCALLTYPE GetTempoCount() override { return 1; }
  HRESULT STDMETHODCALLTYPE GetTempoAt(int Index, LONG* Ticks, int* Tempo) override;
  HRESULT STDMETHODCALLTYPE Add(const dxi::MfxData&) override { return E_FAIL; }
  HRESULT STDMETHODCALLTYPE GetAt(int Index, dxi::MfxData* Data) override;
  HRESULT STDMETHODCALLTYPE Create(DWORD, dxi::MFX_HBUFFER* Buffer) override;
  HRESULT STDMETHODCALLTYPE CreateCopy(dxi::MFX_HBUFFER, DWORD, dxi::MFX_HBUFFER* Buffer) override;
  HRESULT STDMETHODCALLTYPE GetPointer(dxi::MFX_HBUFFER, void** Data, DWORD* Length) override;
  HRESULT STDMETHODCALLTYPE Add(const dxi::MfxEvent&) override { return E_FAIL; }
  HRESULT STDMETHODCALLTYPE GetAt(int Index, dxi::MfxEvent* Event) override;
  HRESULT STDMETHODCALLTYPE GetBufferFactory(dxi::IMfxBufferFactory** Factory) override;

protected:
  HRESULT QueryOwn(REFIID Iid, void** Obj) override;

private:
  TDShowPlugin* FOwner;
};

// The short MIDI message of a DXi event record, or 0 when it makes none; Result is
// what OnEvent answers. Wheel values are centred at 8192 and clamped.
uint32_t MfxEventToMidi(const dxi::MfxEvent& Event, HRESULT& Result);

class TDShowPlugin : public TBaseAudioPlugin {
public:
  TDShowPlugin(TAudioPluginHostIf* AHost, const TPluginInfoRecord* AInfo, const TAudioPluginSettings& Settings);
  ~TDShowPlugin() override;

  void SetProperties(int32_t Index, bool Value) override;
  void SetActive(bool Active) override;
  void Process(float** Inputs, float** Outputs, int32_t Frames) override;
  void Reset() override;
  void AddMidiEvent(int32_t Port, uint32_t Message, int32_t FrameOffset) override;
  void SetSampleRate(int32_t Rate) override;
  void SetBlockSize(int32_t Size) override;
  void SetPlaying(bool Playing) override;
  void SetSongPosition(int32_t Position, bool Jumped) override;
  String GetNoteName(int32_t Note) override;
  void SaveState(TStream* Stream, int32_t Mode, int32_t Flags) override;
  String GetParamName(int32_t Index) override;
  String GetParamDisplay(int32_t Index, bool ForMenu) override;
  String GetParamLabel(int32_t Index) override;
  float GetParamValue(int32_t Index) override;
  void SetParamValue(int32_t Index, float Value, bool Notify, bool FromPlugin) override;
  int32_t GetCurrentProgram() override { return FCurrentProgram; }
  String GetProgramName(int32_t Index, bool ForMenu) override;
  void SetProgram(int32_t Index) override;
  bool MatchesPlugin(const TPluginInfoRecord& Info) override;
  String GetCategory() override;
  void UpdateInfo() override;

  bool GetOpen() const { return FOpen; }
  // True once the filter faulted in one of our calls; it is not called again.
  bool GetFailed() const { return FFailed; }
  uint8_t GetFormatCaps() const { return FFormatCaps; }
  uint8_t GetConnectMode() const { return FConnectMode; }
  int32_t GetParamCount() const { return FParamCount; }
  int32_t GetProgramCount() const { return FProgramCount; }
  bool GetIsSynth() const { return FSynth != nullptr; }
  IBaseFilter* GetFilter() const { return FFilter; }
  const std::vector<GUID>& GetPages() const { return FPages; }

  // The host object's answers (TDShowPluginUnknown).
  int32_t TicksOf(double Samples);
  double SamplesOf(double Ticks);
  void SendMidi(uint32_t Message) { MidiOut(Message, false); }

  // Runs Call in the guard unless the plugin failed; a fault marks it failed.
  template <class F>
  bool CallFilter(const wchar_t* What, F&& Call);

private:
  void Fail(const wchar_t* What, const TGuardFault& Fault);
  void OpenFilter(const GUID& ClassId);
  void CloseFilter();
  void CreateMediaSample();
  void ReleaseMediaSample();
  void ProbeFormats();
  bool StartGraph(bool StereoIn, bool StereoOut);
  bool ConnectGraph(bool StereoIn, bool StereoOut);
  void StopGraph();
  void RestartGraph();
  void ConfigureSample();
  int32_t ProcessDirectX(float** Outputs, int32_t Bytes, int32_t Frames);
  void OnRendererSample(int PinIndex, IMediaSample* Sample);
  LONG SourceBufferSize();
  void FlushMidiToSynth();
  void UpdateLayout();
  bool ParamInfo(int32_t Index, MP_PARAMINFO& Info);
  bool ParamRaw(int32_t Index, float& Value);
  void StateChanged() { UpdateHost(uhRedraw, false); }
  static void SampleReleased(void* Context, TDShowMediaSampleX* Sample);

  bool FOpen = false;
  bool FFailed = false;
  bool FComInitialized = false;
  GUID FClassId = GUID_NULL;
  IBaseFilter* FFilter = nullptr;
  IGraphBuilder* FGraph = nullptr;
  IPin* FInputPin = nullptr;
  IMemInputPin* FMemInput = nullptr;
  std::vector<IPin*> FOutputPins;
  TDShowSourceRenderer* FSourceRenderer = nullptr;
  TDShowSourcePin* FSourcePin = nullptr;
  std::vector<TDShowRendererPin*> FRendererPins;
  dxi::IStaticFilterPreset* FPresets = nullptr;
  IPersistStream* FPersist = nullptr;
  IMediaParamInfo* FParamInfo = nullptr;
  dxi::IMediaParams* FParams = nullptr;
  dxi::IInPlaceFilter2* FInPlace = nullptr;
  dxi::IMfxSoftSynth* FSynth = nullptr;
  dxi::IMfxInputPort* FInputPort = nullptr;
  dxi::IMfxSoftSynth2* FSynth2 = nullptr;
  TDShowPluginUnknown* FHostObject = nullptr;
  TDShowMediaSampleX* FSample = nullptr;
  TAudioMediaType FMediaType;
  uint8_t FFormatCaps = 0;
  uint8_t FConnectMode = cmStopped;
  // Per block.
  int32_t FBlockFrames = 0;
  int32_t FChannels = 0;
  int32_t FBytesPerFrame = 0;
  float** FOutputs = nullptr;
  std::vector<int32_t> FReceived;  // floats per output pin
  bool FDiscontinuity = false;
  bool FInPlaceSetupDue = true;
  bool FProcessingEnabled = true;
  DWORD FStartTime = 0;
  int32_t FLastBlock = 0;
  int32_t FCurrentProgram = 0;
  // MIDI for synths: may arrive on another thread than the audio thread.
  std::mutex FMidiLock;
  std::vector<uint32_t> FMidiQueue;
  size_t FMidiCount = 0;
  std::vector<GUID> FPages;
  bool FEditorsCreated = false;
  std::vector<float> FInputBuffers;  // room for the pins' buffers
};

template <class F>
bool TDShowPlugin::CallFilter(const wchar_t* What, F&& Call) {
  if (FFailed) return false;
  TGuardFault Fault{};
  if (Guarded(Call, &Fault)) return true;
  Fail(What, Fault);
  return false;
}
