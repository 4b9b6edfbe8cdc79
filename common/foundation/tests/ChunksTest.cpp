#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "EasyChunks.h"
#include "SysUtils.h"

namespace {

void PutHeader(TStream& s, uint32_t Id, int64_t Size) {
  TChunkDiskHeader h{Id, Size};
  s.WriteBuffer(&h, sizeof(h));
}

}  // namespace

TEST(EasyChunks, RoundTripOfDataStringAndWrappedChunks) {
  TMemoryStream s;
  const char body[] = "0123456789";
  EXPECT_EQ(EasyChunks::WriteChunk(s, 7, 10, body), 0);
  EXPECT_EQ(EasyChunks::WriteChunk(s, 8, 0, nullptr), 22);
  EasyChunks::WriteStringChunk(s, 9, L"Preset \u00e9");
  // A zero-id wrapper around chunk 5 of 4 bytes.
  PutHeader(s, 0, 12 + 4);
  EasyChunks::WriteChunk(s, 5, 4, "abcd");
  EasyChunks::WriteChunk(s, 6, 1, "z");
  s.SetPosition(0);

  TChunkHeader c;
  char buf[4];
  EasyChunks::ReadChunkHeader(s, c);
  EXPECT_EQ(c.Id, 7u);
  EXPECT_EQ(c.Size, 10);
  EXPECT_EQ(c.Start, 12);
  EXPECT_EQ(EasyChunks::ReadChunkData(s, sizeof(buf), buf, c, true), 4);  // truncated to the buffer
  EXPECT_EQ(std::memcmp(buf, "0123", 4), 0);
  EXPECT_EQ(s.GetPosition(), 22);  // after the whole body
  EasyChunks::ReadChunkHeader(s, c);
  EXPECT_EQ(EasyChunks::ReadChunkData(s, sizeof(buf), buf, c, true), 0);
  EXPECT_EQ(buf[0], 0);  // zeroed first
  EasyChunks::ReadChunkHeader(s, c);
  EXPECT_EQ(c.Id, 9u);
  EXPECT_EQ(StringToAnsi(EasyChunks::ReadStringChunk(s, c.Size)), StringToAnsi(L"Preset \u00e9"));
  EasyChunks::ReadChunkHeader(s, c);
  EXPECT_EQ(c.OuterId, 0u);
  EXPECT_EQ(c.Id, 5u);
  EXPECT_EQ(c.Size, 4);
  int64_t outerEnd = c.OuterStart + c.OuterSize;
  EXPECT_EQ(EasyChunks::ReadChunkData(s, sizeof(buf), buf, c, false), 4);
  EXPECT_EQ(std::memcmp(buf, "abcd", 4), 0);
  s.SetPosition(c.Start);
  EasyChunks::SkipChunk(s, c);
  EXPECT_EQ(s.GetPosition(), outerEnd);
  EasyChunks::ReadChunkHeader(s, c);
  EXPECT_EQ(c.Id, 6u);
  EXPECT_EQ(EasyChunks::ReadStringChunk(s, 0), L"");
  EXPECT_EQ(EasyChunks::ReadStringChunk(s, -5), L"");
}

TEST(EasyChunks, HostileAndTruncatedSizesAreErrors) {
  struct Case { const char* Name; std::vector<std::pair<uint32_t, int64_t>> Headers; size_t Extra; };
  const Case cases[] = {
      {"negative size", {{1, -1}}, 100},
      {"size beyond the stream", {{1, 101}}, 100},
      {"huge size", {{1, INT64_MAX}}, 100},
      {"wrapper too small for a header", {{0, 4}}, 100},
      {"wrapped body beyond the wrapper", {{0, 12 + 4}, {1, 50}}, 100},
      {"wrapped negative size", {{0, 12 + 4}, {1, -8}}, 100},
  };
  for (const Case& c : cases) {
    TMemoryStream s;
    for (auto [id, size] : c.Headers) PutHeader(s, id, size);
    std::vector<char> fill(c.Extra, 'x');
    s.WriteBuffer(fill.data(), int32_t(fill.size()));
    s.SetPosition(0);
    TChunkHeader h;
    EXPECT_THROW(EasyChunks::ReadChunkHeader(s, h), EReadError) << c.Name;
  }
  TMemoryStream cut;
  PutHeader(cut, 1, 2);
  cut.SetSize(6);  // the header itself is cut short
  cut.SetPosition(0);
  TChunkHeader h;
  EXPECT_THROW(EasyChunks::ReadChunkHeader(cut, h), EReadError);
  TMemoryStream text;
  text.WriteBuffer("abc", 3);
  text.SetPosition(0);
  EXPECT_THROW(EasyChunks::ReadStringChunk(text, 1 << 30), EReadError);  // never a huge allocation
  EXPECT_EQ(text.GetPosition(), 0);
}

TEST(EasyChunks, ReadingChunksToTheEndAlwaysAdvances) {
  // The reader loop of the state loader: each header either moves forward or raises.
  TMemoryStream s;
  EasyChunks::WriteChunk(s, 1, 3, "abc");
  PutHeader(s, 2, 0);
  PutHeader(s, 3, -12);  // would seek back to the start of itself
  s.SetPosition(0);
  int chunks = 0;
  EXPECT_THROW(
      while (s.GetPosition() < s.GetSize()) {
        TChunkHeader c;
        EasyChunks::ReadChunkHeader(s, c);
        EasyChunks::SkipChunk(s, c);
        ASSERT_LT(++chunks, 10);
      },
      EReadError);
  EXPECT_EQ(chunks, 2);
}

TEST(EasyChunks, LengthPrefixedTextAndGuid) {
  TMemoryStream s;
  s.WriteBuffer("\x05hello", 6);
  s.WriteBuffer("0123456789ABCDEF", 16);
  s.WriteBuffer("\x09short", 6);
  s.SetPosition(0);
  String t;
  ReadLengthPrefixedAnsi(s, t);
  EXPECT_EQ(t, L"hello");
  char g[16];
  EXPECT_EQ(ReadGuid16(g, s), g);
  EXPECT_EQ(std::memcmp(g, "0123456789ABCDEF", 16), 0);
  EXPECT_THROW(ReadLengthPrefixedAnsi(s, t), EReadError);
}
