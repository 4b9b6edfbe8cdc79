/*
 * Tests the two bridges between the library's streams and COM's IStream, one in each direction,
 * and then both chained. The host's side is played by a system memory stream, by a fake that
 * misreports its reads, or by the adapter itself. TOleStream objects live in inner blocks, so that
 * their destructors have given back their references before the counts are checked.
 */
#include <gtest/gtest.h>

#include "ComStreams.h"

namespace {

// A host stream that answers Read with a byte count larger than asked for, or fails.
class TLyingStream : public IStream {
public:
  HRESULT ReadResult = S_OK;
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID, void** ppv) override {
    *ppv = nullptr;
    return E_NOINTERFACE;
  }
  // Only counts: the object lives on the test's stack, so reaching zero deletes nothing.
  ULONG STDMETHODCALLTYPE AddRef() override { return ++Refs; }
  ULONG STDMETHODCALLTYPE Release() override { return --Refs; }
  HRESULT STDMETHODCALLTYPE Read(void* pv, ULONG cb, ULONG* pcbRead) override {
    // Fills just the cb bytes that exist; the excess is in the reported count alone, which is
    // written even when ReadResult is a failure.
    memset(pv, 'r', cb);
    *pcbRead = cb + 1000;
    return ReadResult;
  }
  HRESULT STDMETHODCALLTYPE Write(const void*, ULONG, ULONG*) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE Seek(LARGE_INTEGER, DWORD, ULARGE_INTEGER*) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE SetSize(ULARGE_INTEGER) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE CopyTo(IStream*, ULARGE_INTEGER, ULARGE_INTEGER*, ULARGE_INTEGER*) override {
    return E_NOTIMPL;
  }
  HRESULT STDMETHODCALLTYPE Commit(DWORD) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE Revert() override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE LockRegion(ULARGE_INTEGER, ULARGE_INTEGER, DWORD) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE UnlockRegion(ULARGE_INTEGER, ULARGE_INTEGER, DWORD) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE Stat(STATSTG*, DWORD) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE Clone(IStream**) override { return E_NOTIMPL; }
  // Starts with the test's own reference, so a balanced user leaves it at 1.
  ULONG Refs = 1;
};

// A memory stream that says when it is freed and can be made to fail.
class TWatchedStream : public TMemoryStream {
public:
  explicit TWatchedStream(bool* AFreed) : Freed(AFreed) {}
  ~TWatchedStream() override { *Freed = true; }
  // Throws before touching the buffer or the position, as a failing device under the adapter
  // would.
  int32_t Read(void* Buffer, int32_t Count) override {
    if (Fail) throw EReadError(L"disk gone");
    return TMemoryStream::Read(Buffer, Count);
  }
  bool* Freed;
  bool Fail = false;
};

// The caller owns the one reference; TRUE makes the last Release free the memory as well.
IStream* HGlobalStream() {
  IStream* S = nullptr;
  EXPECT_EQ(CreateStreamOnHGlobal(nullptr, TRUE, &S), S_OK);
  return S;
}

}  // namespace

TEST(TOleStream, RoundTripOverAHostStreamWithBoundedReads) {
  IStream* Host = HGlobalStream();
  {
    TOleStream S(Host);
    S.WriteBuffer("state:0123", 10);
    EXPECT_EQ(S.GetSize(), 10);
    EXPECT_EQ(S.Seek(6, soBeginning), 6);
    // Zero-filled, so the four bytes read end as a C string.
    char Buf[16] = {};
    EXPECT_EQ(S.Read(Buf, 16), 4);  // what is there, not what was asked for
    EXPECT_STREQ(Buf, "0123");
    EXPECT_EQ(S.Read(Buf, 16), 0);
    S.SetPosition(8);
    // From position 8 only 2 of the 10 bytes remain. Read would return a short count, but
    // ReadBuffer takes all or throws.
    EXPECT_THROW(S.ReadBuffer(Buf, 3), EReadError);
    S.SetSize(4);
    EXPECT_EQ(S.GetSize(), 4);
    TMemoryStream Copy;
    // A count of 0 copies the whole source from its start; the position was past the new end of 4,
    // so without a rewind nothing would arrive.
    Copy.CopyFrom(&S, 0);
    EXPECT_EQ(std::string(static_cast<char*>(Copy.Memory()), 4), "stat");
  }
  EXPECT_EQ(Host->Release(), 0u);  // the stream gave back the reference it took
}

TEST(TOleStream, DistrustsTheHostsCountsAndFailures) {
  TLyingStream Host;
  {
    TOleStream S(&Host);
    char Buf[8];
    // The host claims 1008 bytes; the result must be held to the 8 asked for, or a caller would
    // run past its buffer.
    EXPECT_EQ(S.Read(Buf, 8), 8);
    Host.ReadResult = E_FAIL;
    try {
      S.Read(Buf, 8);
      FAIL() << "a failed read passed";
    } catch (const EOleSysError& E) {
      EXPECT_EQ(E.ErrorCode, E_FAIL);
    }
    // The fake answers E_NOTIMPL here, which must also surface as an exception.
    EXPECT_THROW(S.Seek(0, soBeginning), EOleSysError);
  }
  EXPECT_EQ(Host.Refs, 1u);
  EXPECT_THROW(TOleStream(nullptr), EStreamError);
}

TEST(TStreamAdapter, ServesAStreamAsIStream) {
  bool Freed = false;
  auto* Mem = new TWatchedStream(&Freed);
  // The adapter starts with one reference and, with soOwned, takes over the freeing of Mem.
  IStream* S = new TStreamAdapter(Mem, soOwned);
  ULONG N = 0;
  EXPECT_EQ(S->Write("0123456789", 10, &N), S_OK);
  EXPECT_EQ(N, 10u);
  LARGE_INTEGER Move;
  ULARGE_INTEGER Pos;
  // Three back from the end of 10 bytes is position 7, so the read of 16 below gets 3 and still
  // succeeds.
  Move.QuadPart = -3;
  EXPECT_EQ(S->Seek(Move, STREAM_SEEK_END, &Pos), S_OK);
  EXPECT_EQ(Pos.QuadPart, 7u);
  char Buf[16] = {};
  EXPECT_EQ(S->Read(Buf, 16, &N), S_OK);
  EXPECT_EQ(N, 3u);
  EXPECT_STREQ(Buf, "789");
  // Errors of the caller and of the stream come back as codes, never as exceptions.
  Move.QuadPart = -20;
  // The read left the position at 10; 10 - 20 is negative, so the move is refused and the position
  // stays.
  EXPECT_EQ(S->Seek(Move, STREAM_SEEK_CUR, &Pos), STG_E_INVALIDFUNCTION);
  EXPECT_EQ(Mem->GetPosition(), 10);
  EXPECT_EQ(S->Seek(Move, 7, nullptr), STG_E_INVALIDFUNCTION);
  EXPECT_EQ(S->Read(nullptr, 1, &N), STG_E_INVALIDPOINTER);
  Mem->Fail = true;
  EXPECT_EQ(S->Read(Buf, 1, &N), STG_E_READFAULT);
  // The count is zeroed on failure, so a caller that looks only at it sees no data.
  EXPECT_EQ(N, 0u);
  Mem->Fail = false;

  STATSTG St;
  EXPECT_EQ(S->Stat(&St, STATFLAG_NONAME), S_OK);
  EXPECT_EQ(St.cbSize.QuadPart, 10u);
  EXPECT_EQ(St.type, static_cast<DWORD>(STGTY_STREAM));
  ULARGE_INTEGER Size;
  Size.QuadPart = 5;
  EXPECT_EQ(S->SetSize(Size), S_OK);
  EXPECT_EQ(Mem->GetSize(), 5);

  IStream* Out = HGlobalStream();
  // After the cut to 5 bytes, starting at 1 leaves 4; asking for 100 is no error, and both counts
  // report what was moved.
  Move.QuadPart = 1;
  S->Seek(Move, STREAM_SEEK_SET, nullptr);
  ULARGE_INTEGER Want, Read, Written;
  Want.QuadPart = 100;
  EXPECT_EQ(S->CopyTo(Out, Want, &Read, &Written), S_OK);
  EXPECT_EQ(Read.QuadPart, 4u);
  EXPECT_EQ(Written.QuadPart, 4u);
  Out->Release();

  IUnknown* Unk = nullptr;
  EXPECT_EQ(S->QueryInterface(IID_IUnknown, reinterpret_cast<void**>(&Unk)), S_OK);
  // QueryInterface added a reference, so this Release leaves the first one and the stream alive.
  EXPECT_EQ(Unk->Release(), 1u);
  EXPECT_FALSE(Freed);
  EXPECT_EQ(S->Release(), 0u);
  EXPECT_TRUE(Freed);  // the owned stream goes with the last reference
}

TEST(TStreamAdapter, StateRoundTripThroughBothAdapters) {
  // The way a state is saved into and loaded from the host: our stream over an
  // IStream, here an IStream over our own memory stream.
  TMemoryStream Store;
  IStream* Host = new TStreamAdapter(&Store, soReference);
  {
    TOleStream Save(Host);
    int32_t Version = 8;
    Save.WriteBuffer(&Version, 4);
    Save.WriteBuffer("chunks", 6);
  }
  LARGE_INTEGER Zero{};
  // Saving left the shared position at 10, the end; without this rewind the load would find
  // nothing.
  Host->Seek(Zero, STREAM_SEEK_SET, nullptr);
  {
    TOleStream Load(Host);
    int32_t Version = 0;
    Load.ReadBuffer(&Version, 4);
    EXPECT_EQ(Version, 8);
    char Rest[6];
    Load.ReadBuffer(Rest, 6);
    EXPECT_EQ(std::string(Rest, 6), "chunks");
    // 4 + 6 bytes have used up all that was saved.
    EXPECT_THROW(Load.ReadBuffer(Rest, 1), EReadError);
  }
  EXPECT_EQ(Host->Release(), 0u);
  EXPECT_EQ(Store.GetSize(), 10);  // a referenced stream outlives its adapter
}
