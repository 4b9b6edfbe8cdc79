// The filter side of our DirectShow layer: an audio filter that transforms in
// place (one input pin, one output pin of the input's type, and further outputs
// whose samples the filter fills itself), the class factory and the COM server's
// registration. Our own filters build on it.
#pragma once

#include "DShowBase.h"

class TDShowTransformFilter;

class TDShowTransformInput final : public TDShowInputPin {
public:
  TDShowTransformInput(TDShowTransformFilter* Filter, const wchar_t* Name);
  HRESULT STDMETHODCALLTYPE Receive(IMediaSample* Sample) override;
  // The end of the stream goes on downstream.
  HRESULT STDMETHODCALLTYPE EndOfStream() override;
  HRESULT CheckMediaType(const AM_MEDIA_TYPE* Type) override;

protected:
  HRESULT CompleteConnect(IPin* Connector) override;

private:
  TDShowTransformFilter* FOwner;
};

class TDShowTransformOutput final : public TDShowOutputPin {
public:
  TDShowTransformOutput(TDShowTransformFilter* Filter, const wchar_t* Name);
  HRESULT CheckMediaType(const AM_MEDIA_TYPE* Type) override;
  // The input's type, once the input is connected.
  HRESULT GetMediaType(int Index, AM_MEDIA_TYPE* Type) override;
  // A further output's delivery: a buffer of this pin's allocator with Like's
  // times and flags and Bytes of Data, as much as the buffer holds in whole
  // blocks of the pin's format. S_FALSE when the pin is not connected or there
  // is nothing to send.
  HRESULT DeliverCopy(IMediaSample* Like, const void* Data, LONG Bytes);

protected:
  HRESULT DecideBufferSize(ALLOCATOR_PROPERTIES& Request) override;
  HRESULT CompleteConnect(IPin* Receiver) override;

private:
  TDShowTransformFilter* FOwner;
};

// An audio filter whose samples are transformed where they lie and passed on.
class TDShowTransformFilter : public TDShowBaseFilter {
public:
  // The pins' names are the filter's own (a synth names its outputs).
  explicit TDShowTransformFilter(const CLSID& ClassId, const wchar_t* InputName = L"Input",
                                 const wchar_t* OutputName = L"Output");
  TDShowTransformInput* GetInput() const { return FInput; }
  TDShowTransformOutput* GetOutput() const { return FOutput; }
  // The outputs in order: 0 is the main one, which passes the input's samples on.
  int OutputCount() const { return static_cast<int>(FOutputs.size()); }
  TDShowTransformOutput* GetOutput(int Index) const { return FOutputs[size_t(Index)]; }
  // The bytes an output's buffers must hold (a whole block); 0 when not known yet.
  virtual LONG DeliveryBufferSize() const { return 0; }

  // S_OK when the input takes Type.
  virtual HRESULT CheckInputType(const AM_MEDIA_TYPE* Type) = 0;
  // S_OK when the output may be connected with Type while the input has its
  // type: by default the same channel count.
  virtual HRESULT CheckOutputType(const AM_MEDIA_TYPE* Type);
  // Works on the sample's data in place.
  virtual HRESULT Transform(IMediaSample* Sample) = 0;
  // What the input pin does with a sample: transform it, deliver it downstream.
  virtual HRESULT Receive(IMediaSample* Sample);
  // A pin of the filter was connected with Type (its own copy, GetType()); a
  // failure breaks the connection.
  virtual HRESULT SetMediaType(PIN_DIRECTION, const AM_MEDIA_TYPE*) { return S_OK; }

protected:
  // A further output of the input's type, after those there are.
  TDShowTransformOutput* AddOutput(const wchar_t* Name);

  TDShowTransformInput* FInput;
  TDShowTransformOutput* FOutput;
  std::vector<TDShowTransformOutput*> FOutputs;
};

// --- the COM server ----------------------------------------------------------------

// One class the server makes.
struct TDShowClassEntry {
  const CLSID* ClassId;
  const wchar_t* Name;
  // A new object with no references yet taken, as its IUnknown; nil when out of memory.
  IUnknown* (*Create)();
  bool SoftSynth;  // also listed under the soft-synth key
};

// DllGetClassObject over a table of classes.
HRESULT DShowGetClassObject(const TDShowClassEntry* Classes, int Count, REFCLSID ClassId, REFIID Iid, void** Obj);
// DllCanUnloadNow: no object of ours lives and no factory is locked.
HRESULT DShowCanUnloadNow();
// DllRegisterServer / DllUnregisterServer: each class under CLSID with Module as
// its in-process server, ThreadingModel "Both"; soft synths under the soft-synth key.
HRESULT DShowRegisterServer(HMODULE Module, const TDShowClassEntry* Classes, int Count, bool Register);
// The registry text of a GUID, "{...}".
void GuidText(const GUID& Id, wchar_t (&Text)[39]);
