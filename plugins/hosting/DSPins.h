// The host's side of a DirectX plugin's private graph: one filter of ours that
// owns a source pin (feeding the plugin's input pin with the host's media sample)
// and one renderer pin per output pin of the plugin (handing each sample it
// receives to the host through a callback).
#pragma once

#include "DShowBase.h"

// The source pin's own interface.
struct IDShowSource : IUnknown {
  // 3: hands Sample to the connected input pin (its Receive).
  virtual HRESULT STDMETHODCALLTYPE Deliver(IMediaSample* Sample) = 0;
  // 4: the callback that sizes the buffers the input pin's allocator is asked for.
  virtual HRESULT STDMETHODCALLTYPE SetBufferSizeCallback(LONG(*Proc)(void* Context), void* Context) = 0;
};
extern const GUID IID_IDShowSource;

using TRendererSampleProc = void (*)(void* Context, int PinIndex, IMediaSample* Sample);

// The renderer pin's own interface.
struct IDShowRenderer : IUnknown {
  // 3: the callback every received sample goes to.
  virtual HRESULT STDMETHODCALLTYPE SetSampleCallback(TRendererSampleProc Proc, void* Context) = 0;
  // 4: the output index of the plugin it renders.
  virtual int STDMETHODCALLTYPE GetPinIndex() = 0;
};
extern const GUID IID_IDShowRenderer;

class TDShowSourceRenderer;

class TDShowSourcePin final : public TDShowOutputPin, public IDShowSource {
public:
  explicit TDShowSourcePin(TDShowSourceRenderer* Filter);
  DSHOW_UNKNOWN
  HRESULT STDMETHODCALLTYPE Deliver(IMediaSample* Sample) override;
  HRESULT STDMETHODCALLTYPE SetBufferSizeCallback(LONG (*Proc)(void*), void* Context) override;
  // Takes the type it is connected with: float audio at the filter's rate.
  HRESULT CheckMediaType(const AM_MEDIA_TYPE* Type) override;

protected:
  HRESULT QueryOwn(REFIID Iid, void** Obj) override;
  HRESULT DecideBufferSize(ALLOCATOR_PROPERTIES& Request) override;

private:
  TDShowSourceRenderer* FOwner;
  LONG (*FSizeProc)(void*) = nullptr;
  void* FSizeContext = nullptr;
};

// Takes float audio of one or two channels at the filter's rate; a sample is
// checked before it goes to the callback: a pointer, a length within its buffer,
// and a new type it carries checked again.
class TDShowRendererPin final : public TDShowInputPin, public IDShowRenderer {
public:
  TDShowRendererPin(TDShowSourceRenderer* Filter, int PinIndex);
  DSHOW_UNKNOWN
  HRESULT STDMETHODCALLTYPE SetSampleCallback(TRendererSampleProc Proc, void* Context) override;
  int STDMETHODCALLTYPE GetPinIndex() override { return FPinIndex; }
  HRESULT STDMETHODCALLTYPE Receive(IMediaSample* Sample) override;
  HRESULT CheckMediaType(const AM_MEDIA_TYPE* Type) override;

protected:
  HRESULT QueryOwn(REFIID Iid, void** Obj) override;

private:
  TDShowSourceRenderer* FOwner;
  int FPinIndex;
  TRendererSampleProc FProc = nullptr;
  void* FContext = nullptr;
};

class TDShowSourceRenderer final : public TDShowBaseFilter {
public:
  TDShowSourceRenderer();
  // The rate every pin's type must have.
  void SetRate(int32_t Rate) { FRate = Rate; }
  int32_t GetRate() const { return FRate; }
  // New pins, owned by the filter (the pointers stay valid while it lives).
  TDShowSourcePin* CreateSourcePin();
  TDShowRendererPin* CreateRendererPin(int PinIndex);
  // Lets every pin go. They are kept until the filter goes, since the plugin's
  // filter may still hold them.
  void ClearPins();
  // Every pin forgets its peer without calling it (a filter that faulted).
  void AbandonPeers();

protected:
  ~TDShowSourceRenderer() override;

private:
  int32_t FRate = 44100;
  std::vector<TDShowPin*> FRetired;
};
