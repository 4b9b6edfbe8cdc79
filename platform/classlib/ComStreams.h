#pragma once
// Streams across COM: the workstation hands its state save and load an IStream.
// TOleStream is a class-library stream over such an IStream; TStreamAdapter is an
// IStream over a class-library stream, for the interfaces that want one.
#include <objidl.h>

#include "Streams.h"

// A stream over an IStream, which it holds a reference to. A failed call of the
// IStream raises EOleSysError; a read never claims more bytes than were asked for,
// whatever the IStream reports.
class TOleStream : public TStream {
public:
  explicit TOleStream(IStream* AStream);
  ~TOleStream() override;
  int32_t Read(void* Buffer, int32_t Count) override;
  int32_t Write(const void* Buffer, int32_t Count) override;
  int64_t Seek(int64_t Offset, TSeekOrigin Origin) override;
  void SetSize(int64_t NewSize) override;
  IStream* GetIStream() const { return FStream; }

private:
  IStream* FStream;
};

enum TStreamOwnership { soReference, soOwned };

// An IStream over a stream. It is created with one reference; the last Release frees
// it, and with soOwned the stream too. No C++ exception leaves a COM method: a
// failure of the stream becomes the method's error code.
class TStreamAdapter final : public IStream {
public:
  TStreamAdapter(TStream* AStream, TStreamOwnership AOwnership);
  TStreamAdapter(const TStreamAdapter&) = delete;
  TStreamAdapter& operator=(const TStreamAdapter&) = delete;

  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** ppv) override;
  ULONG STDMETHODCALLTYPE AddRef() override;
  ULONG STDMETHODCALLTYPE Release() override;
  HRESULT STDMETHODCALLTYPE Read(void* pv, ULONG cb, ULONG* pcbRead) override;
  HRESULT STDMETHODCALLTYPE Write(const void* pv, ULONG cb, ULONG* pcbWritten) override;
  HRESULT STDMETHODCALLTYPE Seek(LARGE_INTEGER dlibMove, DWORD dwOrigin, ULARGE_INTEGER* plibNewPosition) override;
  HRESULT STDMETHODCALLTYPE SetSize(ULARGE_INTEGER libNewSize) override;
  HRESULT STDMETHODCALLTYPE CopyTo(IStream* pstm, ULARGE_INTEGER cb, ULARGE_INTEGER* pcbRead,
                                   ULARGE_INTEGER* pcbWritten) override;
  HRESULT STDMETHODCALLTYPE Commit(DWORD grfCommitFlags) override;
  HRESULT STDMETHODCALLTYPE Revert() override;
  HRESULT STDMETHODCALLTYPE LockRegion(ULARGE_INTEGER libOffset, ULARGE_INTEGER cb, DWORD dwLockType) override;
  HRESULT STDMETHODCALLTYPE UnlockRegion(ULARGE_INTEGER libOffset, ULARGE_INTEGER cb, DWORD dwLockType) override;
  HRESULT STDMETHODCALLTYPE Stat(STATSTG* pstatstg, DWORD grfStatFlag) override;
  HRESULT STDMETHODCALLTYPE Clone(IStream** ppstm) override;

  TStream* GetStream() const { return FStream; }

private:
  ~TStreamAdapter();
  TStream* FStream;
  TStreamOwnership FOwnership;
  volatile LONG FRefCount = 1;
};
