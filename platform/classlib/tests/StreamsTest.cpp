#include <gtest/gtest.h>

#include <cstring>

#include "Streams.h"

namespace {

std::string Content(TMemoryStream& S) { return std::string(static_cast<char*>(S.Memory()), S.GetSize()); }

// A stream that hands out at most Piece bytes per read, as pipes and some host
// streams do; Piece 0 makes it a stream that never delivers.
class TTrickleStream : public TMemoryStream {
public:
  explicit TTrickleStream(int32_t APiece) : Piece(APiece) {}
  int32_t Read(void* Buffer, int32_t Count) override { return TMemoryStream::Read(Buffer, std::min(Count, Piece)); }
  int32_t Piece;
};

// A memory stream shown over a block of the caller's.
class TViewStream : public TMemoryStream {
public:
  TViewStream(void* P, int64_t Size) { SetPointer(P, Size); }
};

}  // namespace

TEST(TMemoryStream, RoundTripAndBoundedReads) {
  TMemoryStream S;
  const char Data[] = "0123456789";
  S.WriteBuffer(Data, 10);
  EXPECT_EQ(S.GetSize(), 10);
  EXPECT_EQ(S.GetPosition(), 10);
  S.SetPosition(4);
  char Buf[16] = {};
  // A read past the end returns what is there ...
  EXPECT_EQ(S.Read(Buf, 16), 6);
  EXPECT_STREQ(Buf, "456789");
  EXPECT_EQ(S.Read(Buf, 16), 0);
  S.Seek(100, soBeginning);
  EXPECT_EQ(S.Read(Buf, 1), 0);
  // ... and ReadBuffer raises, leaving nothing half-claimed.
  S.SetPosition(8);
  EXPECT_THROW(S.ReadBuffer(Buf, 3), EReadError);
  S.SetPosition(0);
  S.ReadBuffer(Buf, 10);
  EXPECT_EQ(std::string(Buf, 10), "0123456789");
  EXPECT_EQ(S.Read(Buf, -5), 0);
}

TEST(TMemoryStream, SeekingAndSizing) {
  TMemoryStream S;
  S.WriteBuffer("abc", 3);
  EXPECT_EQ(S.Seek(-1, soEnd), 2);
  EXPECT_EQ(S.Seek(-1, soCurrent), 1);
  EXPECT_THROW(S.Seek(-2, soCurrent), EStreamError);
  EXPECT_EQ(S.GetPosition(), 1);  // a refused seek leaves the position alone
  // Writing past the end fills the gap with zeros, not with old heap bytes.
  S.Seek(6, soBeginning);
  S.WriteBuffer("z", 1);
  EXPECT_EQ(Content(S), std::string("abc\0\0\0z", 7));
  S.SetSize(2);
  EXPECT_EQ(S.GetPosition(), 2);
  S.SetSize(4);
  EXPECT_EQ(Content(S), std::string("ab\0\0", 4));
  EXPECT_THROW(S.SetSize(-1), EStreamError);
  S.Clear();
  EXPECT_EQ(S.GetSize(), 0);
  EXPECT_EQ(S.Memory(), nullptr);
  // A large stream grows piece by piece and keeps every byte.
  std::string Big(100000, 'x');
  for (size_t I = 0; I < Big.size(); ++I) Big[I] = static_cast<char>(I * 7);
  for (size_t I = 0; I < Big.size(); I += 1000) S.WriteBuffer(Big.data() + I, 1000);
  EXPECT_EQ(Content(S), Big);
}

TEST(TMemoryStream, CopyFromAndLoadFromStream) {
  TMemoryStream Src, Dst;
  Src.WriteBuffer("header-body", 11);
  Src.SetPosition(7);
  EXPECT_EQ(Dst.CopyFrom(&Src, 4), 4);
  EXPECT_EQ(Content(Dst), "body");
  EXPECT_THROW(Dst.CopyFrom(&Src, 1), EReadError);  // nothing left in Src
  EXPECT_EQ(Dst.CopyFrom(&Src, 0), 11);              // 0: all of Src from its start
  EXPECT_EQ(Content(Dst), "bodyheader-body");
  TMemoryStream Load;
  Load.WriteBuffer("old content that is longer", 26);
  Load.LoadFromStream(&Src);
  EXPECT_EQ(Content(Load), "header-body");
  EXPECT_EQ(Load.GetPosition(), 0);
}

TEST(TStream, ReadBufferCollectsShortReadsAndStopsWhenNothingComes) {
  TTrickleStream S(3);
  S.WriteBuffer("abcdefghij", 10);
  S.SetPosition(0);
  char Buf[10];
  S.ReadBuffer(Buf, 10);
  EXPECT_EQ(std::string(Buf, 10), "abcdefghij");
  TTrickleStream Dry(0);
  Dry.WriteBuffer("abc", 3);
  Dry.SetPosition(0);
  EXPECT_THROW(Dry.ReadBuffer(Buf, 1), EReadError);
}

TEST(TMemoryStream, ViewOfForeignMemory) {
  char Block[4] = {'w', 'x', 'y', 'z'};
  {
    TViewStream V(Block, 4);
    char C;
    V.ReadBuffer(&C, 1);
    EXPECT_EQ(C, 'w');
    V.WriteBuffer("X", 1);  // within the block: written in place
    EXPECT_EQ(Block[1], 'X');
    V.Seek(0, soEnd);
    V.WriteBuffer("!", 1);  // growing moves the data into the stream's own memory
    EXPECT_NE(V.Memory(), static_cast<void*>(Block));
    EXPECT_EQ(std::string(static_cast<char*>(V.Memory()), 5), "wXyz!");
  }
  EXPECT_EQ(std::string(Block, 4), "wXyz");  // never freed nor written past its end
}

TEST(TStrings, StreamEncodings) {
  const String Text = L"\u6c49\u5316\r\nsecond line\r\n";
  const struct {
    const char* Name;
    std::string Bytes;
  } Cases[] = {
      {"UTF-8 with mark", "\xEF\xBB\xBF\xe6\xb1\x89\xe5\x8c\x96\r\nsecond line\r\n"},
      {"UTF-16 LE", std::string("\xFF\xFE\x49\x6c\x16\x53\r\0\n\0s\0e\0c\0o\0n\0d\0 \0l\0i\0n\0e\0\r\0\n\0", 36)},
      {"UTF-16 BE", std::string("\xFE\xFF\x6c\x49\x53\x16\0\r\0\n\0s\0e\0c\0o\0n\0d\0 \0l\0i\0n\0e\0\r\0\n", 36)},
  };
  for (auto& C : Cases) {
    TMemoryStream S;
    S.WriteBuffer(C.Bytes.data(), static_cast<int32_t>(C.Bytes.size()));
    S.SetPosition(0);
    TStringList L;
    L.LoadFromStream(&S);
    EXPECT_EQ(L.GetText(), Text) << C.Name;
  }
  TStringList L;
  L.SetText(Text);
  for (TTextEncoding E : {teAnsi, teUTF8, teUnicode}) {
    TMemoryStream S;
    L.SaveToStream(&S, E);
    S.SetPosition(0);
    TStringList Back;
    Back.LoadFromStream(&S);
    if (E == teAnsi)
      EXPECT_EQ(Back[1], L"second line");  // the first line depends on the code page
    else
      EXPECT_EQ(Back.GetText(), Text) << E;
  }
}
