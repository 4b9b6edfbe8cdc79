// Our filters in the system's filter graph manager: a push source of ours, the
// DirectX gain filter and the null audio renderer, run through IMediaControl;
// the renderer counts every frame the source sent, at half its level.
#include <gtest/gtest.h>

#include <thread>

#include "DShowBase.h"
#include "VxtDShowIds.h"

namespace {

// Together 1024 × 50 = 51200 frames, a little over a second of sound at 44100.
constexpr int Frames = 1024, Blocks = 50;
const CLSID ClassSource = {0x5E0A71C0, 0x2B6D, 0x4C8E, {0x9F, 0x13, 0x7A, 0x40, 0xD2, 0xC6, 0xE5, 0xF0}};

class TPushSource;

class TPushPin final : public TDShowOutputPin {
public:
  explicit TPushPin(TDShowBaseFilter* Filter) : TDShowOutputPin(Filter, L"Out") {}
  HRESULT CheckMediaType(const AM_MEDIA_TYPE* Type) override { return FloatAudioChannels(Type, 44100) == 2 ? S_OK : S_FALSE; }
  HRESULT GetMediaType(int Index, AM_MEDIA_TYPE* Type) override {
    // The pin offers exactly one type, at index 0; S_FALSE ends the enumeration for any other
    // index.
    if (Index) return S_FALSE;
    TAudioMediaType M;
    BuildMediaType(M, 44100, 2);
    return CopyMediaType(Type, &M.Type);
  }

protected:
  HRESULT DecideBufferSize(ALLOCATOR_PROPERTIES& Request) override {
    Request.cBuffers = 4;
    // Two floats of 4 bytes make 8 bytes a frame, so a buffer of 8192 bytes holds exactly one
    // block. Push relies on this when it fills 2 * Frames floats.
    Request.cbBuffer = Frames * 8;
    return S_OK;
  }
};

// Sends Blocks blocks of 0.25 from its own thread once it runs, then the end of
// the stream.
class TPushSource final : public TDShowBaseFilter {
public:
  TPushSource() : TDShowBaseFilter(ClassSource) {
    FPin = new TPushPin(this);
    AddPin(FPin);
  }
  HRESULT STDMETHODCALLTYPE Run(REFERENCE_TIME Start) override {
    const HRESULT Hr = TDShowBaseFilter::Run(Start);
    // The graph may call Run more than once. Without the check for a joinable thread, a second
    // call would assign over a running std::thread, which ends the process.
    if (SUCCEEDED(Hr) && !FThread.joinable()) FThread = std::thread([this] { Push(); });
    return Hr;
  }
  // Sent is a plain int that the pushing thread writes, so its final value may be read only after
  // this join.
  void Join() {
    if (FThread.joinable()) FThread.join();
  }
  int Sent = 0;

private:
  // A std::thread that is still joinable when destroyed ends the process, and Push uses this
  // object's members until it returns.
  ~TPushSource() override { Join(); }
  void Push() {
    for (int b = 0; b < Blocks; ++b) {
      IMediaSample* S = nullptr;
      // Retries only while the pin reports a timeout, at most 1000 times with a 1 ms sleep after
      // each. Any other outcome leaves the loop, and a failure shows as S still being null.
      for (int Try = 0; Try < 1000 && FPin->GetDeliveryBuffer(&S) == VFW_E_TIMEOUT; ++Try) Sleep(1);
      if (!S) return;
      BYTE* Data = nullptr;
      S->GetPointer(&Data);
      auto* F = reinterpret_cast<float*>(Data);
      for (int i = 0; i < 2 * Frames; ++i) F[i] = 0.25f;
      S->SetActualDataLength(Frames * 8);
      if (SUCCEEDED(FPin->Deliver(S))) ++Sent;
      S->Release();
    }
    // Reached only when all blocks had a buffer. The early return above ends the thread without
    // announcing the end of the stream.
    if (IPin* Next = FPin->GetConnected()) Next->EndOfStream();
  }
  TPushPin* FPin;
  std::thread FThread;
};

// Returns the first pin of the wanted direction, or null if there is none. The reference that Next
// took goes to the caller, who must release it; pins that don't match are released on the way.
IPin* PinOf(IBaseFilter* Filter, PIN_DIRECTION Want) {
  IEnumPins* Enum = nullptr;
  IPin* Found = nullptr;
  if (FAILED(Filter->EnumPins(&Enum))) return nullptr;
  IPin* P = nullptr;
  while (!Found && Enum->Next(1, &P, nullptr) == S_OK) {
    PIN_DIRECTION D;
    if (SUCCEEDED(P->QueryDirection(&D)) && D == Want)
      Found = P;
    else
      P->Release();
  }
  Enum->Release();
  return Found;
}

TEST(DShowGraph, TheSystemsGraphRunsSourceGainAndNullRenderer) {
  ASSERT_TRUE(SUCCEEDED(CoInitializeEx(nullptr, COINIT_MULTITHREADED)));
  {
    IGraphBuilder* Graph = nullptr;
    ASSERT_EQ(S_OK, CoCreateInstance(CLSID_FilterGraph, nullptr, CLSCTX_INPROC_SERVER, IID_IGraphBuilder,
                                     reinterpret_cast<void**>(&Graph)));
    auto* Source = new TPushSource;
    // The test's own reference, so that the source outlives the graph's use of it and Join and
    // Sent can still be reached.
    Source->AddRef();
    IBaseFilter *Gain = nullptr, *Renderer = nullptr;
    ASSERT_EQ(S_OK, CoCreateInstance(CLSID_VxtGain, nullptr, CLSCTX_INPROC_SERVER, IID_IBaseFilter,
                                     reinterpret_cast<void**>(&Gain)));
    ASSERT_EQ(S_OK, CoCreateInstance(CLSID_VxtNullRenderer, nullptr, CLSCTX_INPROC_SERVER, IID_IBaseFilter,
                                     reinterpret_cast<void**>(&Renderer)));
    // The library is already loaded by the CoCreateInstance calls above, so its handle can be
    // looked up without loading it again. This must come after them.
    auto RecordOf = reinterpret_cast<VxtDShowRecordProc>(
        reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"vxt_dshow.dll"), "VxtDShowRecord")));
    ASSERT_NE(nullptr, RecordOf);
    TVxtDShowRecord& R = *RecordOf();
    // The record counts from when the library was loaded, so the test compares differences and not
    // totals.
    const LONGLONG Before = R.RendererFrames;

    ASSERT_EQ(S_OK, Graph->AddFilter(Source, L"source"));
    ASSERT_EQ(S_OK, Graph->AddFilter(Gain, L"gain"));
    ASSERT_EQ(S_OK, Graph->AddFilter(Renderer, L"renderer"));
    TAudioMediaType Stereo;
    BuildMediaType(Stereo, 44100, 2);
    IPin* SourceOut = PinOf(Source, PINDIR_OUTPUT);
    IPin* GainIn = PinOf(Gain, PINDIR_INPUT);
    IPin* GainOut = PinOf(Gain, PINDIR_OUTPUT);
    IPin* RendererIn = PinOf(Renderer, PINDIR_INPUT);
    ASSERT_TRUE(SourceOut && GainIn && GainOut && RendererIn);
    ASSERT_EQ(S_OK, Graph->ConnectDirect(SourceOut, GainIn, &Stereo.Type));
    ASSERT_EQ(S_OK, Graph->ConnectDirect(GainOut, RendererIn, &Stereo.Type));

    IMediaControl* Control = nullptr;
    ASSERT_EQ(S_OK, Graph->QueryInterface(IID_IMediaControl, reinterpret_cast<void**>(&Control)));
    ASSERT_TRUE(SUCCEEDED(Control->Run()));
    // Waits up to about 10 seconds (1000 × 10 ms) for all 51200 frames, and goes on sooner once
    // they have arrived.
    for (int i = 0; i < 1000 && R.RendererFrames - Before < LONGLONG(Frames) * Blocks; ++i) Sleep(10);
    Source->Join();
    EXPECT_EQ(Blocks, Source->Sent);
    EXPECT_EQ(LONGLONG(Frames) * Blocks, R.RendererFrames - Before);
    EXPECT_EQ(2, R.RendererChannels);
    ASSERT_EQ(2 * Frames, R.RendererLastFloats);
    // 0.25 × 0.5 is 0.125, which a float holds exactly, so the test may compare for equality. The
    // first and the last value together cover both ends of the block.
    EXPECT_EQ(0.125f, R.RendererLast[0]);
    EXPECT_EQ(0.125f, R.RendererLast[2 * Frames - 1]);
    Control->Stop();
    Control->Release();
    for (IPin* P : {SourceOut, GainIn, GainOut, RendererIn}) P->Release();
    Graph->Release();
    Gain->Release();
    Renderer->Release();
    Source->Release();
  }
  CoUninitialize();
}

}  // namespace
