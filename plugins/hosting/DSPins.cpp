/*
 * Implements a DirectShow filter whose output pins send samples into a graph and whose input pins
 * hand arriving samples to a callback. Both pin kinds accept a media type only if
 * FloatAudioChannels finds channels in it at the filter's current rate. The source pin asks a
 * second callback for its buffer size, so that callback must be set before buffers are negotiated.
 * Cleared pins stay allocated until the filter is destroyed.
 */
#include "DSPins.h"

// {0F4B7C62-93A1-4E58-B7D2-6C1E8A5F3D90}
const GUID IID_IDShowSource = {0x0F4B7C62, 0x93A1, 0x4E58, {0xB7, 0xD2, 0x6C, 0x1E, 0x8A, 0x5F, 0x3D, 0x90}};
// {0F4B7C63-93A1-4E58-B7D2-6C1E8A5F3D90}
const GUID IID_IDShowRenderer = {0x0F4B7C63, 0x93A1, 0x4E58, {0xB7, 0xD2, 0x6C, 0x1E, 0x8A, 0x5F, 0x3D, 0x90}};

// --- TDShowSourcePin -------------------------------------------------------------

TDShowSourcePin::TDShowSourcePin(TDShowSourceRenderer* Filter) : TDShowOutputPin(Filter, L"Out"), FOwner(Filter) {}

HRESULT TDShowSourcePin::QueryOwn(REFIID Iid, void** Obj) {
  if (Iid == IID_IDShowSource) return Give(static_cast<IDShowSource*>(this), Obj);
  return TDShowOutputPin::QueryOwn(Iid, Obj);
}

HRESULT TDShowSourcePin::Deliver(IMediaSample* Sample) {
  if (!Sample) return E_POINTER;
  return TDShowOutputPin::Deliver(Sample);
}

HRESULT TDShowSourcePin::SetBufferSizeCallback(LONG (*Proc)(void*), void* Context) {
  FSizeProc = Proc;
  FSizeContext = Context;
  return S_OK;
}

// S_FALSE also passes SUCCEEDED, so a caller must compare the result with S_OK, as Receive does in
// the renderer pin.
HRESULT TDShowSourcePin::CheckMediaType(const AM_MEDIA_TYPE* Type) {
  return FloatAudioChannels(Type, FOwner->GetRate()) ? S_OK : S_FALSE;
}

HRESULT TDShowSourcePin::DecideBufferSize(ALLOCATOR_PROPERTIES& Request) {
  const LONG Size = FSizeProc ? FSizeProc(FSizeContext) : 0;
  // With no callback the size is 0, which fails the negotiation here; a size of exactly
  // MaxBufferSize still passes.
  if (Size <= 0 || Size > TDShowMemAllocator::MaxBufferSize) return E_FAIL;
  Request.cBuffers = 1;
  Request.cbBuffer = Size;
  Request.cbAlign = 1;
  Request.cbPrefix = 0;
  return S_OK;
}

// --- TDShowRendererPin -----------------------------------------------------------

TDShowRendererPin::TDShowRendererPin(TDShowSourceRenderer* Filter, int PinIndex)
    : TDShowInputPin(Filter, L"In"), FOwner(Filter), FPinIndex(PinIndex) {}

HRESULT TDShowRendererPin::QueryOwn(REFIID Iid, void** Obj) {
  if (Iid == IID_IDShowRenderer) return Give(static_cast<IDShowRenderer*>(this), Obj);
  return TDShowInputPin::QueryOwn(Iid, Obj);
}

HRESULT TDShowRendererPin::SetSampleCallback(TRendererSampleProc Proc, void* Context) {
  FProc = Proc;
  FContext = Context;
  return S_OK;
}

HRESULT TDShowRendererPin::CheckMediaType(const AM_MEDIA_TYPE* Type) {
  return FloatAudioChannels(Type, FOwner->GetRate()) ? S_OK : S_FALSE;
}

HRESULT TDShowRendererPin::Receive(IMediaSample* Sample) {
  if (!Sample) return E_POINTER;
  if (FOwner->GetFilterState() == State_Stopped) return VFW_E_WRONG_STATE;
  AM_MEDIA_TYPE* Type = nullptr;
  // A sample carries a type only when the format changes; otherwise GetMediaType gives S_FALSE and
  // a null type, and the agreed format stands.
  if (Sample->GetMediaType(&Type) == S_OK && Type) {
    const bool Accepted = CheckMediaType(Type) == S_OK;
    // The type is a copy that the caller owns, so it is freed before either outcome returns.
    DeleteMediaType(Type);
    if (!Accepted) return VFW_E_TYPE_NOT_ACCEPTED;
  } else {
    DeleteMediaType(Type);
  }
  BYTE* Data = nullptr;
  const LONG Size = Sample->GetSize();
  const LONG Length = Sample->GetActualDataLength();
  // An empty sample (Length 0) passes and reaches the callback; a Length above Size would let a
  // reader run past the buffer.
  if (FAILED(Sample->GetPointer(&Data)) || !Data || Size <= 0 || Length < 0 || Length > Size) return E_INVALIDARG;
  // The callback runs inside Receive, on the delivering thread, so the upstream pin waits for it.
  // To keep the sample longer, it must take its own reference.
  if (FProc) FProc(FContext, FPinIndex, Sample);
  return S_OK;
}

// --- TDShowSourceRenderer --------------------------------------------------------

TDShowSourceRenderer::TDShowSourceRenderer() : TDShowBaseFilter(GUID_NULL) {}

TDShowSourceRenderer::~TDShowSourceRenderer() {
  for (TDShowPin* Pin : FRetired) delete Pin;
}

TDShowSourcePin* TDShowSourceRenderer::CreateSourcePin() {
  auto* Pin = new TDShowSourcePin(this);
  AddPin(Pin);
  return Pin;
}

TDShowRendererPin* TDShowSourceRenderer::CreateRendererPin(int PinIndex) {
  auto* Pin = new TDShowRendererPin(this, PinIndex);
  AddPin(Pin);
  return Pin;
}

void TDShowSourceRenderer::ClearPins() {
  // The pins are only moved aside, so pointers to them held elsewhere stay valid until the
  // destructor.
  FRetired.insert(FRetired.end(), FPins.begin(), FPins.end());
  FPins.clear();
}

void TDShowSourceRenderer::AbandonPeers() {
  for (TDShowPin* Pin : FPins) Pin->Abandon();
  FState = State_Stopped;
}
