// A COM stream seen as one of our streams, for the persisted state.
#pragma once

#include <objidl.h>

#include "Streams.h"

// Passes reads, writes and seeks on to a COM stream and turns its HRESULTs into the counts and
// positions a TStream returns, with 0 or -1 for failure; the pointer is not AddRef'd, so the
// stream must outlive the adapter.
class TIStreamAdapter final : public TStream {
public:
  explicit TIStreamAdapter(IStream* Stream) : FStream(Stream) {}
  int32_t Read(void* Buffer, int32_t Count) override {
    ULONG Done = 0;
    if (Count <= 0 || FAILED(FStream->Read(Buffer, ULONG(Count), &Done))) return 0;
    return int32_t(Done > ULONG(Count) ? Count : Done);
  }
  int32_t Write(const void* Buffer, int32_t Count) override {
    ULONG Done = 0;
    if (Count <= 0 || FAILED(FStream->Write(Buffer, ULONG(Count), &Done))) return 0;
    return int32_t(Done > ULONG(Count) ? Count : Done);
  }
  int64_t Seek(int64_t Offset, TSeekOrigin Origin) override {
    LARGE_INTEGER Move;
    Move.QuadPart = Offset;
    ULARGE_INTEGER At{};
    // The cast relies on TSeekOrigin numbering start, current and end as 0, 1 and 2, like the
    // STREAM_SEEK values.
    if (FAILED(FStream->Seek(Move, DWORD(Origin), &At))) return -1;
    return int64_t(At.QuadPart);
  }
  int64_t GetSize() override {
    STATSTG Stat{};
    if (SUCCEEDED(FStream->Stat(&Stat, STATFLAG_NONAME))) return int64_t(Stat.cbSize.QuadPart);
    return TStream::GetSize();
  }

private:
  IStream* FStream;
};
