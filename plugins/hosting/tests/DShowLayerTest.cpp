// Our DirectShow layer on its own: the format checks, the allocator's bounds, and a
// source pin, a transform filter and a renderer pin connected and run in process.
#include <gtest/gtest.h>

#include <cstring>

#include "DSPins.h"
#include "DShowFilter.h"

namespace {

// Declared first in a test, so it is destroyed after the test's other locals. The destructor
// balances CoInitialize even when an ASSERT returns early.
struct TComScope {
  TComScope() { CoInitialize(nullptr); }
  ~TComScope() { CoUninitialize(); }
};

// Each row starts from a good stereo float type at 44100 Hz and changes one property. The answer
// is the channel count, or 0 for refusal. Mono changes two fields because block align must agree
// with the channels: 1 channel of 4 bytes is 4.
TEST(DShowTypes, OnlyOurFloatAudioIsAccepted) {
  struct TRow {
    const char* Name;
    void (*Change)(AM_MEDIA_TYPE&, WAVEFORMATEX&);
    int Channels;
  };
  const TRow Rows[] = {
      {"stereo", [](AM_MEDIA_TYPE&, WAVEFORMATEX&) {}, 2},
      {"mono", [](AM_MEDIA_TYPE&, WAVEFORMATEX& F) { F.nChannels = 1; F.nBlockAlign = 4; }, 1},
      {"16 bits", [](AM_MEDIA_TYPE&, WAVEFORMATEX& F) { F.wBitsPerSample = 16; }, 0},
      {"8 channels", [](AM_MEDIA_TYPE&, WAVEFORMATEX& F) { F.nChannels = 8; F.nBlockAlign = 32; }, 0},
      {"PCM tag", [](AM_MEDIA_TYPE&, WAVEFORMATEX& F) { F.wFormatTag = WAVE_FORMAT_PCM; }, 0},
      {"block align", [](AM_MEDIA_TYPE&, WAVEFORMATEX& F) { F.nBlockAlign = 6; }, 0},
      {"other rate", [](AM_MEDIA_TYPE&, WAVEFORMATEX& F) { F.nSamplesPerSec = 48000; }, 0},
      {"10-byte format", [](AM_MEDIA_TYPE& T, WAVEFORMATEX&) { T.cbFormat = 10; }, 0},
      {"no format", [](AM_MEDIA_TYPE& T, WAVEFORMATEX&) { T.pbFormat = nullptr; }, 0},
      {"video", [](AM_MEDIA_TYPE& T, WAVEFORMATEX&) { T.majortype = MEDIATYPE_Video; }, 0},
      {"other format type", [](AM_MEDIA_TYPE& T, WAVEFORMATEX&) { T.formattype = FORMAT_None; }, 0},
  };
  for (const auto& Row : Rows) {
    // Built afresh for each row, so one row's change cannot leak into the next.
    TAudioMediaType M;
    BuildMediaType(M, 44100, 2);
    Row.Change(M.Type, M.Format);
    EXPECT_EQ(Row.Channels, FloatAudioChannels(&M.Type, 44100)) << Row.Name;
  }
  EXPECT_EQ(0, FloatAudioChannels(nullptr, 44100));
}

TEST(DShowAllocator, RequestsAreBoundedAndSamplesComeBack) {
  TComScope Com;
  // The live count is compared with this starting value rather than with 0, so objects held from
  // elsewhere do not disturb the result.
  const int32_t Before = DShowLiveObjects();
  {
    IMemAllocator* A = new TDShowMemAllocator;
    A->AddRef();
    // The fields are buffer count, buffer size, alignment and prefix: here 1000 buffers of 1024
    // bytes, and below two of nearly 2 GB each.
    ALLOCATOR_PROPERTIES Request{1000, 1024, 1, 0}, Actual{};
    EXPECT_EQ(E_INVALIDARG, A->SetProperties(&Request, &Actual));
    Request = {2, 0x7FFFFFFF, 1, 0};
    EXPECT_EQ(E_INVALIDARG, A->SetProperties(&Request, &Actual));
    Request = {2, 1024, 1, 0};
    ASSERT_EQ(S_OK, A->SetProperties(&Request, &Actual));
    // Buffers can be had only between Commit and Decommit.
    ASSERT_EQ(S_OK, A->Commit());
    IMediaSample *S1 = nullptr, *S2 = nullptr, *S3 = nullptr;
    ASSERT_EQ(S_OK, A->GetBuffer(&S1, nullptr, nullptr, 0));
    ASSERT_EQ(S_OK, A->GetBuffer(&S2, nullptr, nullptr, 0));
    // Both buffers are out. The call must fail at once: waiting for a free one would hang, since
    // this same thread holds them.
    EXPECT_TRUE(FAILED(A->GetBuffer(&S3, nullptr, nullptr, 0)));
    EXPECT_EQ(1024, S1->GetSize());
    EXPECT_EQ(VFW_E_BUFFER_OVERFLOW, S1->SetActualDataLength(1025));
    // Giving S1 back is what lets the next GetBuffer succeed with a pool of two.
    S1->Release();
    ASSERT_EQ(S_OK, A->GetBuffer(&S3, nullptr, nullptr, 0));
    A->Decommit();
    // New properties wait until every sample is back: one out would return at its old size.
    EXPECT_EQ(VFW_E_BUFFERS_OUTSTANDING, A->SetProperties(&Request, &Actual));
    S2->Release();  // out while decommitted: freed at its release
    S3->Release();
    A->Release();
  }
  EXPECT_EQ(Before, DShowLiveObjects());
}

const CLSID ClassHalf = {0x1d0b2a11, 0x77e2, 0x4d2c, {0x9a, 0x11, 0x52, 0x0c, 0x3e, 0x8f, 0x10, 0x01}};

// Halves every float, stereo only.
class THalfFilter final : public TDShowTransformFilter {
public:
  THalfFilter() : TDShowTransformFilter(ClassHalf) {}
  HRESULT CheckInputType(const AM_MEDIA_TYPE* Type) override {
    // The rate passed is 0, and the 44100 Hz stereo type used below still gets S_OK. Mono gives 1
    // and therefore S_FALSE.
    return FloatAudioChannels(Type, 0) == 2 ? S_OK : S_FALSE;
  }
  HRESULT Transform(IMediaSample* Sample) override {
    BYTE* Data;
    Sample->GetPointer(&Data);
    auto* F = reinterpret_cast<float*>(Data);
    // The length is in bytes, so 32 bytes are 8 floats. Writing through the sample's own pointer
    // changes the sender's buffer.
    for (LONG i = 0; i < Sample->GetActualDataLength() / 4; ++i) F[i] *= 0.5f;
    return S_OK;
  }
};

struct TReceived {
  int Calls = 0;
  int Pin = -1;
  // Held without a reference, so it serves for comparing addresses and must not be used after the
  // sample is released.
  IMediaSample* Last = nullptr;
};

TEST(DShowPins, SourceTransformAndRendererConnectAndRun) {
  TComScope Com;
  const int32_t Before = DShowLiveObjects();
  {
    // The test takes one reference to each filter and gives it back at the end. The pins get no
    // reference here; Host drops them in ClearPins.
    auto* Host = new TDShowSourceRenderer;
    Host->AddRef();
    auto* Filter = new THalfFilter;
    Filter->AddRef();
    TDShowSourcePin* Source = Host->CreateSourcePin();
    TDShowRendererPin* Renderer = Host->CreateRendererPin(0);
    Source->SetBufferSizeCallback([](void*) -> LONG { return 4096; }, nullptr);
    TReceived Got;
    Renderer->SetSampleCallback(
        [](void* C, int Pin, IMediaSample* S) {
          auto* G = static_cast<TReceived*>(C);
          ++G->Calls;
          G->Pin = Pin;
          G->Last = S;
        },
        &Got);

    TAudioMediaType Mono, Stereo;
    BuildMediaType(Mono, 44100, 1);
    BuildMediaType(Stereo, 44100, 2);
    EXPECT_EQ(S_FALSE, Filter->GetInput()->QueryAccept(&Mono.Type));
    // The refused connection must leave both pins free, because the same pair is connected with
    // the stereo type next.
    EXPECT_TRUE(FAILED(Source->Connect(Filter->GetInput(), &Mono.Type)));
    ASSERT_EQ(S_OK, Source->Connect(Filter->GetInput(), &Stereo.Type));
    EXPECT_EQ(S_FALSE, Filter->GetOutput()->QueryAccept(&Mono.Type));
    ASSERT_EQ(S_OK, Filter->GetOutput()->Connect(Renderer, &Stereo.Type));
    ASSERT_EQ(S_OK, Filter->Run(0));
    ASSERT_EQ(S_OK, Host->Run(0));

    float Buffer[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    // The sample is pointed at the array on the stack, so Buffer has to outlive its last use.
    auto* Sample = new TDShowMediaSampleX(nullptr, nullptr, 0);
    Sample->AddRef();
    Sample->SetPointer(reinterpret_cast<BYTE*>(Buffer), sizeof Buffer);
    // SetPointer gives the room available, this call how much of it holds data. The filter's loop
    // goes by this length.
    Sample->SetActualDataLength(sizeof Buffer);
    EXPECT_EQ(S_OK, Source->Deliver(Sample));
    EXPECT_EQ(1, Got.Calls);
    EXPECT_EQ(0, Got.Pin);
    EXPECT_EQ(static_cast<IMediaSample*>(Sample), Got.Last);  // passed through in place
    // Halving 1 and 8 is exact in binary floating point, so plain equality will do.
    EXPECT_EQ(0.5f, Buffer[0]);
    EXPECT_EQ(4.0f, Buffer[7]);

    // A sample carrying a type that is not ours is refused at the renderer.
    TAudioMediaType Wrong;
    BuildMediaType(Wrong, 44100, 2);
    Wrong.Format.wBitsPerSample = 16;
    Sample->SetMediaType(&Wrong.Type);
    EXPECT_EQ(VFW_E_TYPE_NOT_ACCEPTED, Source->Deliver(Sample));
    // The count stays at 1: the refused sample did not get as far as the callback.
    EXPECT_EQ(1, Got.Calls);

    // Filters are stopped first because a pin does not disconnect while its filter runs.
    // Disconnect clears only the pin it is called on, so both ends of both connections are undone.
    Host->Stop();
    Filter->Stop();
    EXPECT_EQ(S_OK, Source->Disconnect());
    EXPECT_EQ(S_OK, Filter->GetInput()->Disconnect());
    EXPECT_EQ(S_OK, Filter->GetOutput()->Disconnect());
    EXPECT_EQ(S_OK, Renderer->Disconnect());
    Sample->Release();
    Host->ClearPins();
    Host->Release();
    Filter->Release();
  }
  EXPECT_EQ(Before, DShowLiveObjects());
}

}  // namespace
