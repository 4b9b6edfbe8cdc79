/*
 * Carries bytes both ways between COM streams and class-library streams, converting integer types
 * and failure reports at the border. TOleStream forwards to an IStream and turns failed HRESULTs
 * into exceptions; TStreamAdapter forwards to a TStream and turns exceptions into HRESULTs. The
 * adapter's reads and writes go through InPieces, because COM counts are unsigned and the
 * library's are signed. Neither class keeps a position of its own: it lives in the wrapped stream,
 * so another user of that stream moves it for both.
 */
#include "ComStreams.h"

#include <algorithm>
#include <vector>

namespace {
[[noreturn]] void OleError(HRESULT Hr) {
  throw EOleSysError(Format(L"COM stream call failed (HRESULT %.8x)", static_cast<uint32_t>(Hr)), Hr);
}

// The stream moves at most 2^31 - 1 bytes per call; a larger request is served in
// pieces until it is met or a piece moves nothing. Returns the bytes moved.
template <class F>
ULONG InPieces(ULONG Count, F&& Move) {
  ULONG Done = 0;
  while (Done < Count) {
    // Move gets the offset already done, so each piece lands behind the one before. A count of
    // 0xFFFFFFFF is asked for as 0x7FFFFFFF, 0x7FFFFFFF and 1 when the pieces are met in full; a
    // short piece just makes the loop ask again.
    int32_t N = Move(Done, static_cast<int32_t>(std::min<ULONG>(Count - Done, 0x7FFFFFFF)));
    if (N <= 0) break;
    Done += static_cast<ULONG>(N);
  }
  return Done;
}
}  // namespace

// ---------------------------------------------------------------------------
// TOleStream

TOleStream::TOleStream(IStream* AStream) : FStream(AStream) {
  // Tested before AddRef: a throwing constructor runs no destructor, so no Release can follow a
  // reference that was not taken.
  if (!FStream) throw EStreamError(L"No stream given");
  FStream->AddRef();
}

TOleStream::~TOleStream() { FStream->Release(); }

int32_t TOleStream::Read(void* Buffer, int32_t Count) {
  if (Count <= 0) return 0;
  ULONG Done = 0;
  HRESULT Hr = FStream->Read(Buffer, static_cast<ULONG>(Count), &Done);
  if (FAILED(Hr)) OleError(Hr);
  return static_cast<int32_t>(std::min<ULONG>(Done, static_cast<ULONG>(Count)));
}

int32_t TOleStream::Write(const void* Buffer, int32_t Count) {
  if (Count <= 0) return 0;
  ULONG Done = 0;
  HRESULT Hr = FStream->Write(Buffer, static_cast<ULONG>(Count), &Done);
  if (FAILED(Hr)) OleError(Hr);
  return static_cast<int32_t>(std::min<ULONG>(Done, static_cast<ULONG>(Count)));
}

int64_t TOleStream::Seek(int64_t Offset, TSeekOrigin Origin) {
  LARGE_INTEGER Move;
  Move.QuadPart = Offset;
  ULARGE_INTEGER Pos{};
  HRESULT Hr = FStream->Seek(Move, static_cast<DWORD>(Origin), &Pos);
  if (FAILED(Hr)) OleError(Hr);
  // COM positions are unsigned; one above INT64_MAX would come out negative from the cast below.
  if (Pos.QuadPart > static_cast<ULONGLONG>(INT64_MAX)) throw EStreamError(L"Invalid stream position");
  return static_cast<int64_t>(Pos.QuadPart);
}

void TOleStream::SetSize(int64_t NewSize) {
  if (NewSize < 0) throw EStreamError(L"Invalid stream size");
  ULARGE_INTEGER Size;
  Size.QuadPart = static_cast<ULONGLONG>(NewSize);
  HRESULT Hr = FStream->SetSize(Size);
  if (FAILED(Hr)) OleError(Hr);
}

// ---------------------------------------------------------------------------
// TStreamAdapter

TStreamAdapter::TStreamAdapter(TStream* AStream, TStreamOwnership AOwnership)
    : FStream(AStream), FOwnership(AOwnership) {}

TStreamAdapter::~TStreamAdapter() {
  if (FOwnership == soOwned) delete FStream;
}

HRESULT STDMETHODCALLTYPE TStreamAdapter::QueryInterface(REFIID riid, void** ppv) {
  if (!ppv) return E_POINTER;
  if (IsEqualIID(riid, IID_IUnknown) || IsEqualIID(riid, IID_ISequentialStream) || IsEqualIID(riid, IID_IStream)) {
    *ppv = static_cast<IStream*>(this);
    AddRef();
    return S_OK;
  }
  *ppv = nullptr;
  return E_NOINTERFACE;
}

ULONG STDMETHODCALLTYPE TStreamAdapter::AddRef() { return static_cast<ULONG>(InterlockedIncrement(&FRefCount)); }

ULONG STDMETHODCALLTYPE TStreamAdapter::Release() {
  // The count is kept in a local, since FRefCount is gone with the object after delete this.
  LONG N = InterlockedDecrement(&FRefCount);
  if (N == 0) delete this;
  return static_cast<ULONG>(N);
}

HRESULT STDMETHODCALLTYPE TStreamAdapter::Read(void* pv, ULONG cb, ULONG* pcbRead) {
  // Cleared before anything can fail, so a failed call leaves 0 in the count and not what the
  // caller had there.
  if (pcbRead) *pcbRead = 0;
  if (!pv) return STG_E_INVALIDPOINTER;
  try {
    ULONG Done =
        InPieces(cb, [&](ULONG At, int32_t N) { return FStream->Read(static_cast<uint8_t*>(pv) + At, N); });
    if (pcbRead) *pcbRead = Done;
    // Fewer bytes than asked for, even none, is still a success here: the caller sees the end of
    // the stream by the count. Write below treats a short count as a full medium.
    return S_OK;
  } catch (...) {
    return STG_E_READFAULT;
  }
}

HRESULT STDMETHODCALLTYPE TStreamAdapter::Write(const void* pv, ULONG cb, ULONG* pcbWritten) {
  if (pcbWritten) *pcbWritten = 0;
  if (!pv) return STG_E_INVALIDPOINTER;
  try {
    ULONG Done =
        InPieces(cb, [&](ULONG At, int32_t N) { return FStream->Write(static_cast<const uint8_t*>(pv) + At, N); });
    if (pcbWritten) *pcbWritten = Done;
    return Done == cb ? S_OK : STG_E_MEDIUMFULL;
  } catch (...) {
    return STG_E_WRITEFAULT;
  }
}

HRESULT STDMETHODCALLTYPE TStreamAdapter::Seek(LARGE_INTEGER dlibMove, DWORD dwOrigin,
                                               ULARGE_INTEGER* plibNewPosition) {
  if (dwOrigin > STREAM_SEEK_END) return STG_E_INVALIDFUNCTION;
  try {
    // The move is made absolute here, so the stream is only asked to seek from its beginning. With
    // a size of 100, STREAM_SEEK_END and -30 lead to position 70; -101 is refused before the
    // stream is touched.
    int64_t Base = dwOrigin == STREAM_SEEK_SET ? 0 : dwOrigin == STREAM_SEEK_CUR ? FStream->GetPosition()
                                                                                : FStream->GetSize();
    int64_t Move = dlibMove.QuadPart;
    // A position before the start is an error of the caller and moves nothing.
    if (Move < 0 ? Base + Move < 0 : Base > INT64_MAX - Move) return STG_E_INVALIDFUNCTION;
    int64_t Pos = FStream->Seek(Base + Move, soBeginning);
    if (plibNewPosition) plibNewPosition->QuadPart = static_cast<ULONGLONG>(Pos);
    return S_OK;
  } catch (...) {
    return STG_E_INVALIDFUNCTION;
  }
}

HRESULT STDMETHODCALLTYPE TStreamAdapter::SetSize(ULARGE_INTEGER libNewSize) {
  if (libNewSize.QuadPart > static_cast<ULONGLONG>(INT64_MAX)) return STG_E_INVALIDFUNCTION;
  try {
    FStream->SetSize(static_cast<int64_t>(libNewSize.QuadPart));
    // The size is read back because the library's SetSize returns nothing: a stream that stopped
    // short without raising is reported as full.
    return FStream->GetSize() == static_cast<int64_t>(libNewSize.QuadPart) ? S_OK : STG_E_MEDIUMFULL;
  } catch (...) {
    return STG_E_MEDIUMFULL;
  }
}

HRESULT STDMETHODCALLTYPE TStreamAdapter::CopyTo(IStream* pstm, ULARGE_INTEGER cb, ULARGE_INTEGER* pcbRead,
                                                 ULARGE_INTEGER* pcbWritten) {
  if (pcbRead) pcbRead->QuadPart = 0;
  if (pcbWritten) pcbWritten->QuadPart = 0;
  if (!pstm) return STG_E_INVALIDPOINTER;
  try {
    std::vector<uint8_t> Buf(0x10000);
    ULONGLONG Read = 0, Written = 0;
    HRESULT Hr = S_OK;
    while (Read < cb.QuadPart) {
      // The copy goes through a 64 KB buffer: 150000 bytes are asked for as 65536, 65536 and 18928
      // when the reads are met in full. A cb beyond the end of the stream is no error; the first
      // empty read ends the loop.
      auto Want = static_cast<int32_t>(std::min<ULONGLONG>(cb.QuadPart - Read, Buf.size()));
      int32_t N = FStream->Read(Buf.data(), Want);
      if (N <= 0) break;
      Read += static_cast<ULONG>(N);
      ULONG Out = 0;
      Hr = pstm->Write(Buf.data(), static_cast<ULONG>(N), &Out);
      // Read counts what left this stream and Written what the target took. After a failed or
      // short write they differ, and this stream's position already lies behind the bytes that
      // were not written.
      Written += std::min<ULONG>(Out, static_cast<ULONG>(N));
      if (FAILED(Hr)) break;
      if (Out < static_cast<ULONG>(N)) {
        Hr = STG_E_MEDIUMFULL;
        break;
      }
    }
    if (pcbRead) pcbRead->QuadPart = Read;
    if (pcbWritten) pcbWritten->QuadPart = Written;
    return Hr;
  } catch (...) {
    return STG_E_READFAULT;
  }
}

// The stream is not transacted: there is nothing to commit or to revert.
HRESULT STDMETHODCALLTYPE TStreamAdapter::Commit(DWORD) { return S_OK; }
HRESULT STDMETHODCALLTYPE TStreamAdapter::Revert() { return S_OK; }

HRESULT STDMETHODCALLTYPE TStreamAdapter::LockRegion(ULARGE_INTEGER, ULARGE_INTEGER, DWORD) {
  return STG_E_INVALIDFUNCTION;
}

HRESULT STDMETHODCALLTYPE TStreamAdapter::UnlockRegion(ULARGE_INTEGER, ULARGE_INTEGER, DWORD) {
  return STG_E_INVALIDFUNCTION;
}

HRESULT STDMETHODCALLTYPE TStreamAdapter::Stat(STATSTG* pstatstg, DWORD) {
  if (!pstatstg) return STG_E_INVALIDPOINTER;
  // The flags are ignored: the name in the cleared structure stays null in either case, so the
  // caller has no string to free.
  try {
    *pstatstg = STATSTG{};
    pstatstg->type = STGTY_STREAM;
    pstatstg->cbSize.QuadPart = static_cast<ULONGLONG>(FStream->GetSize());
    return S_OK;
  } catch (...) {
    return STG_E_ACCESSDENIED;
  }
}

HRESULT STDMETHODCALLTYPE TStreamAdapter::Clone(IStream** ppstm) {
  if (ppstm) *ppstm = nullptr;
  return E_NOTIMPL;
}
