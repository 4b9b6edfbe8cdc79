// The adapter's filter: an in-place transform filter that a DXi host inserts as
// a soft synth. The host's stereo float blocks come in on "Input"; the synth
// renders its first pair into each block in place and it goes on through
// "QV 1", each further pair through a pin of its own ("QV 2", ...). Beside the
// filter interfaces it is the host's soft synth, persists itself, names its
// property page and takes the editor's commands. It is a base: the engine host
// fills the synth's slots of TDxivaneCore.
#pragma once

#include <windows.h>
#include <dshow.h>
#include <ocidl.h>
#include <dxi/Dxi.h>

#include <string>
#include <vector>

#include "DShowFilter.h"
#include "DxivaneCore.h"

// The adapter's DirectShow base classes name their lock so.
using TCritSec = TDShowLock;

// The adapter's own interface for its editor form.
struct IDxivanein : IUnknown {
  virtual HRESULT STDMETHODCALLTYPE SetEditor(IUnknown* Form) = 0;
  virtual HRESULT STDMETHODCALLTYPE EditorTimer(BOOL On) = 0;
  virtual HRESULT STDMETHODCALLTYPE ReleaseEditor() = 0;
  virtual HRESULT STDMETHODCALLTYPE Command(int32_t Index, int32_t Value) = 0;
};
inline constexpr GUID IID_IDxivanein = {0xE3AFAB17, 0x782E, 0x49C0, {0xB0, 0x2C, 0xB4, 0x42, 0xC2, 0xB5, 0x90, 0x9F}};

// What the filter asks of its open editor form: the form's window (nil while it
// has none), and the two values it shows: 0 = the time offset (set without a
// change notice), 1 = the logo button's down state; any other index reads 0.
struct ISynthEditorForm : IUnknown {
  virtual HWND STDMETHODCALLTYPE WindowHandle() = 0;
  virtual int32_t STDMETHODCALLTYPE GetValue(int32_t Index) = 0;
  virtual void STDMETHODCALLTYPE SetValue(int32_t Index, int32_t Value) = 0;
};
inline constexpr GUID IID_ISynthEditorForm = {0x125F861B, 0x8AB7, 0x4211, {0xAC, 0x65, 0x41, 0x66, 0xF4, 0x44, 0xB6, 0xF0}};
// The form's own message to itself: to front, repaint, logo button up.
inline constexpr UINT WM_SYNTHEDITOR_REFRESH = 0x479;

struct TDxivaneRecord {
  CLSID FilterId, PageId;
  TDxivaneInfo Info;
};

class TBaseDxivane : public TDShowTransformFilter,
                     public dxi::IMfxSoftSynth,
                     public ISpecifyPropertyPages,
                     public IPersistStream,
                     public dxi::IMfxNotify,
                     public IDxivanein,
                     public TDxivaneCore,
                     protected TDxivaneClock {
public:
  explicit TBaseDxivane(const TDxivaneRecord& Record);
  DSHOW_UNKNOWN

  // Filter.
  HRESULT STDMETHODCALLTYPE GetClassID(CLSID* ClassId) override { return TDShowBaseFilter::GetClassID(ClassId); }
  HRESULT STDMETHODCALLTYPE FindPin(LPCWSTR Id, IPin** Pin) override;
  HRESULT CheckInputType(const AM_MEDIA_TYPE* Type) override;
  HRESULT Receive(IMediaSample* Sample) override;
  HRESULT SetMediaType(PIN_DIRECTION Direction, const AM_MEDIA_TYPE* Type) override;
  HRESULT Transform(IMediaSample* Sample) override;
  LONG DeliveryBufferSize() const override { return FMaxBlock; }

  // Soft synth.
  HRESULT STDMETHODCALLTYPE Connect(IUnknown* Context) override;
  HRESULT STDMETHODCALLTYPE Disconnect() override;
  HRESULT STDMETHODCALLTYPE OnStart(LONG Time) override;
  HRESULT STDMETHODCALLTYPE OnLoop(LONG Restart, LONG Stop) override;
  HRESULT STDMETHODCALLTYPE OnStop(LONG Time) override;
  HRESULT STDMETHODCALLTYPE OnEvents(LONG From, LONG Through, dxi::MFX_CHANNEL Channel, dxi::IMfxEventQueue* Queue) override;
  HRESULT STDMETHODCALLTYPE OnInput(dxi::MFX_CHANNEL Channel, dxi::IMfxDataQueue* Queue) override;
  HRESULT STDMETHODCALLTYPE GetBanksForPatchNames(int** Banks, int* Count) override;
  HRESULT STDMETHODCALLTYPE GetIsDrumPatch(int Bank, int Patch) override;
  HRESULT STDMETHODCALLTYPE GetIsDiatonicNoteNames(int Bank, int Patch) override;
  HRESULT STDMETHODCALLTYPE GetPatchNames(int Bank, dxi::IMfxNameList2** List) override;
  HRESULT STDMETHODCALLTYPE GetNoteNames(int Bank, int Patch, dxi::IMfxNameList2** List) override;
  HRESULT STDMETHODCALLTYPE GetControllerNames(dxi::IMfxNameList2** List) override;
  HRESULT STDMETHODCALLTYPE GetRpnNames(dxi::IMfxNameList2** List) override;
  HRESULT STDMETHODCALLTYPE GetNrpnNames(dxi::IMfxNameList2** List) override;

  // Property pages, persistence, the notice interface, the editor's interface.
  HRESULT STDMETHODCALLTYPE GetPages(CAUUID* Pages) override;
  HRESULT STDMETHODCALLTYPE IsDirty() override { return Dirty() ? S_OK : S_FALSE; }
  HRESULT STDMETHODCALLTYPE Load(IStream* Stream) override;
  HRESULT STDMETHODCALLTYPE Save(IStream* Stream, BOOL ClearDirty) override;
  HRESULT STDMETHODCALLTYPE GetSizeMax(ULARGE_INTEGER* Size) override;
  HRESULT STDMETHODCALLTYPE OnMfxNotify(dxi::MfxNotifyMsg*) override { return S_FALSE; }
  HRESULT STDMETHODCALLTYPE SetEditor(IUnknown* Form) override;
  HRESULT STDMETHODCALLTYPE EditorTimer(BOOL On) override;
  HRESULT STDMETHODCALLTYPE ReleaseEditor() override;
  HRESULT STDMETHODCALLTYPE Command(int32_t Index, int32_t Value) override;

  // The editor-facing slots.
  virtual void DoSetEditor(IUnknown*) {}
  virtual void DoEditorTimer(bool) {}
  virtual void DoCommand(int32_t, int32_t) { SetDirty(true); }
  virtual void RefreshTick() {}
  virtual void SetMaxBlockSize(int32_t Size) { FMaxBlock = Size; }
  virtual std::string ItemName(int32_t, int32_t) { return {}; }

  int32_t SamplesToHostTimeLocked(int64_t Samples);
  void Lock() { if (FHasLock) FSynthLock.Enter(); }
  void Unlock() { if (FHasLock) FSynthLock.Leave(); }
  static const std::wstring& ModuleFolder();
  // The instances alive in this process.
  static int LiveInstances();

protected:
  ~TBaseDxivane() override;
  HRESULT QueryOwn(REFIID Iid, void** Obj) override;
  void PostToWindow(uint32_t Msg, int32_t A, float B) override;
  int64_t NowMs() override { return int64_t(GetTickCount()); }
  // Status throttle: true when Text is to be shown now.
  bool ThrottleStatus(const std::string& Text, uint32_t IntervalMs);

  // The host's clock through its interfaces.
  bool TicksToMsecs(int32_t Ticks, int32_t& Ms) override;
  bool MsecsToTicks(int32_t Ms, int32_t& Ticks) override;
  bool TempoAt(int32_t Ticks, int32_t& HundredthsBpm) override;
  bool HasTimeConverter() override { return FConverter != nullptr; }
  bool SamplesToTicks(int64_t Samples, int32_t& Ticks) override;
  bool LoopState(bool& Enabled, int32_t& Start, int32_t& End) override;

  class TScopedLock {
  public:
    explicit TScopedLock(TBaseDxivane& D) : FD(D) { FD.Lock(); }
    ~TScopedLock() { FD.Unlock(); }
    TScopedLock(const TScopedLock&) = delete;
    TScopedLock& operator=(const TScopedLock&) = delete;
  private:
    TBaseDxivane& FD;
  };

  CLSID FPageId;
  TCritSec FSynthLock;
  bool FHasLock;
  HWND FWindow = nullptr;
  dxi::IMfxTimeConverter* FConverter = nullptr;
  dxi::IMfxTempoMap* FTempoMap = nullptr;
  dxi::IMfxNotifyHost* FNotifyHost = nullptr;
  dxi::IHostTransport* FHostTransport = nullptr;
  int32_t FMaxBlock = 0;
  // One buffer of stereo float frames per output pair; the first is the host's
  // sample itself unless the record asks for a separate one.
  std::vector<std::vector<float>> FPairBuffers;
  std::vector<float*> FPairPointers;
  int FBlockFrames = 0;
  // The extra pins renegotiate their buffers on the first block (and whenever a
  // block grows), when the layout is not the plain two in, two out.
  bool FRenegotiate = false;
  bool FHasTime = false;
  REFERENCE_TIME FSampleStart = 0;
  std::string FStatusText;
  int64_t FStatusTime = -2000;

private:
  void ReleaseHost();
  void DeliverExtraOutputs(IMediaSample* Sample);
  static LRESULT CALLBACK WindowProc(HWND Window, UINT Msg, WPARAM W, LPARAM L);
};
