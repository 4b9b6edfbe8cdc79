/*
 * Builds program and bank files in memory, reads them back and checks bytes, records and refusals.
 * Save and Load wrap the two library calls, so most tests are a round trip through them. The tests
 * of damaged input take a good file, cut it or patch a number with PutBigEndian, and expect
 * EFxbError with the caller's list unchanged. Numbers in the files are big-endian, and the helpers
 * go byte by byte so that the machine's own order does not matter.
 */
#include "Fxb.h"

#include <gtest/gtest.h>

#include <cstring>
#include <iterator>
#include <set>

namespace {

using Bytes = std::vector<uint8_t>;

// The bytes are widened to unsigned first, so a high top byte is not shifted into an int's sign.
// There is no bounds check: four bytes must exist at off.
int32_t BigEndianAt(const Bytes& b, size_t off) {
  return int32_t((uint32_t(b[off]) << 24) | (uint32_t(b[off + 1]) << 16) |
                 (uint32_t(b[off + 2]) << 8) | uint32_t(b[off + 3]));
}

void PutBigEndian(Bytes& b, size_t off, int32_t v) {
  for (int i = 0; i < 4; ++i)
    b[off + i] = uint8_t(uint32_t(v) >> (24 - 8 * i));
}

// The list is taken by value because saving with true as the last argument empties it. The
// caller's own list survives.
Bytes Save(TFxChunkList list) {
  Bytes out;
  SaveBankOrPreset(out, list, true);
  EXPECT_TRUE(list.empty());
  return out;
}

TFxChunkList Load(const Bytes& b) {
  TFxChunkList list;
  LoadBankOrPreset(b.data(), b.size(), list);
  return list;
}

const int32_t Id = FxTag("VxGn");

// The values are multiples of 1/8, exact in a float, so they can be compared with plain equality.
// Program 2 with two parameters holds 0.5 and 0.625.
TFxChunkList Bank(int programs, int params) {
  TFxChunkList progs;
  for (int p = 0; p < programs; ++p) {
    std::vector<float> values;
    for (int j = 0; j < params; ++j)
      values.push_back(0.25f * float(p) + 0.125f * float(j));
    progs.push_back(MakeFxProgram(Id, 3, "Program " + std::to_string(p), values));
  }
  // The header is made from the finished programs, since its byteSize has to cover them. In the
  // list it comes first, with the programs after it in order.
  TFxChunkList bank{MakeFxBankHeader(Id, 3, progs)};
  bank.insert(bank.end(), progs.begin(), progs.end());
  return bank;
}

// One file of every kind, as a plugin's state would be saved.
std::vector<std::pair<const char*, Bytes>> FilesOfEveryKind() {
  return {
      {"FxCk", Save({MakeFxProgram(Id, 3, "Warm", {0.5f, -1.25f, 3e-8f})})},
      {"FPCh", Save({MakeFxProgramChunk(Id, 3, "Chunky", Bytes{1, 2, 3, 4, 5})})},
      {"FxBk", Save(Bank(3, 2))},
      {"FBCh", Save({MakeFxBankChunk(Id, 3, 4, Bytes(300, 0xAB))})},
  };
}

TEST(Fxb, TagHelpers) {
  // The first character lands in the highest byte, so the big-endian number in a file reads as the
  // text.
  EXPECT_EQ(TagToInt("CcnK"), 0x43636E4B);
  EXPECT_EQ(TagToInt("Fx"), 0x46780000);  // missing characters count as 0
  EXPECT_EQ(TagToInt(""), 0);
  EXPECT_EQ(TagToInt("FBChXY"), FxBankChunkTag);  // four characters at most
  EXPECT_EQ(IntToTag(FxProgramChunkTag), "FPCh");
  EXPECT_EQ(IntToTag(TagToInt("VxGn")), "VxGn");
}

TEST(Fxb, WrittenSizesFollowTheFormat) {
  // Program of parameters: 56-byte header, then the values; byteSize excludes 8 bytes.
  Bytes fxp = Save({MakeFxProgram(Id, 7, "A name longer than twenty-seven", std::vector<float>(10, 1))});
  ASSERT_EQ(fxp.size(), 56u + 40u);
  EXPECT_EQ(BigEndianAt(fxp, 0), FxRootTag);
  EXPECT_EQ(BigEndianAt(fxp, 4), 48 + 40);
  EXPECT_EQ(BigEndianAt(fxp, 8), FxProgramTag);
  EXPECT_EQ(BigEndianAt(fxp, 12), 1);
  EXPECT_EQ(BigEndianAt(fxp, 16), Id);
  EXPECT_EQ(BigEndianAt(fxp, 20), 7);
  EXPECT_EQ(BigEndianAt(fxp, 24), 10);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(&fxp[28])), "A name longer than twenty-s");  // 27 + zero
  EXPECT_EQ(BigEndianAt(fxp, 56), 0x3F800000);  // 1.0f, big-endian

  Bytes chunk = Save({MakeFxProgramChunk(Id, 7, "c", Bytes(10, 9))});
  ASSERT_EQ(chunk.size(), 60u + 10u);
  // A program chunk has a header of 60 bytes; without the 8 that are not counted, 52 remain, plus
  // 10 of data.
  EXPECT_EQ(BigEndianAt(chunk, 4), 10 + 52);
  EXPECT_EQ(BigEndianAt(chunk, 24), 1);
  EXPECT_EQ(BigEndianAt(chunk, 56), 10);

  Bytes bankChunk = Save({MakeFxBankChunk(Id, 7, 5, Bytes(10, 9))});
  ASSERT_EQ(bankChunk.size(), 160u + 10u);
  // Likewise 160 bytes of header less 8, plus the data.
  EXPECT_EQ(BigEndianAt(bankChunk, 4), 152 + 10);
  EXPECT_EQ(BigEndianAt(bankChunk, 24), 5);
  EXPECT_EQ(BigEndianAt(bankChunk, 156), 10);

  // A bank of 3 programs of 2 parameters.
  Bytes bank = Save(Bank(3, 2));
  // The header's 156 bytes plus three programs of 56 + 2 * 4 = 64 make 348; byteSize is 8 less,
  // 340.
  ASSERT_EQ(bank.size(), 348u);
  EXPECT_EQ(BigEndianAt(bank, 4), 340);
  EXPECT_EQ(BigEndianAt(bank, 8), FxBankTag);
  EXPECT_EQ(BigEndianAt(bank, 24), 3);
  EXPECT_EQ(BigEndianAt(bank, 156), FxRootTag);
  EXPECT_EQ(BigEndianAt(bank, 156 + 8), FxProgramTag);
}

TEST(Fxb, EveryKindReadsAndWritesBackIdentically) {
  for (const auto& [kind, file] : FilesOfEveryKind()) {
    SCOPED_TRACE(kind);
    TFxChunkList list = Load(file);
    ASSERT_FALSE(list.empty());
    EXPECT_EQ(IntToTag(list[0].fxMagic), kind);
    EXPECT_EQ(list[0].fxID, Id);
    // Compared as bytes, so the floats must come back bit for bit, small and negative ones
    // included.
    EXPECT_EQ(Save(list), file);
  }
}

TEST(Fxb, ReadsTheRecordsOfABankInFileOrder) {
  TFxChunkList list = Load(Save(Bank(3, 2)));
  // One record for the bank header and one for each program.
  ASSERT_EQ(list.size(), 4u);
  EXPECT_EQ(list[0].count, 3);
  for (int p = 0; p < 3; ++p) {
    EXPECT_EQ(list[p + 1].fxMagic, FxProgramTag);
    EXPECT_EQ(FxRecordName(list[p + 1]), "Program " + std::to_string(p));
    EXPECT_EQ(list[p + 1].params, (std::vector<float>{0.25f * p, 0.25f * p + 0.125f}));
  }
}

TEST(Fxb, ProgramChunkOfSizeZeroTakesTheRestOfTheFile) {
  Bytes file = Save({MakeFxProgramChunk(Id, 1, "rest", {})});
  for (uint8_t b : {7, 8, 9})
    file.push_back(b);
  TFxChunkList list = Load(file);
  ASSERT_EQ(list.size(), 1u);
  EXPECT_EQ(list[0].data, (Bytes{7, 8, 9}));

  // In a bank chunk a size of 0 stays 0.
  Bytes bank = Save({MakeFxBankChunk(Id, 1, 2, {})});
  // The four extra bytes form no known tag, so they are scanned over and add no record.
  bank.insert(bank.end(), {1, 2, 3, 4});
  list = Load(bank);
  ASSERT_EQ(list.size(), 1u);
  EXPECT_TRUE(list[0].data.empty());
}

TEST(Fxb, ScanningSkipsWhatIsNoChunk) {
  Bytes program = Save({MakeFxProgram(Id, 1, "p", {0.5f})});
  Bytes file = {'j', 'u', 'n', 'k', 0, 0, 0, 0};  // junk in 4-byte steps
  Bytes unknown = program;
  // Offset 8 holds the kind, while the root tag at 0 stays valid. The junk is 8 bytes and this
  // record 60, so the good program begins at 68, still on a 4-byte step where the scan can meet
  // it.
  PutBigEndian(unknown, 8, FxTag("Zzzz"));  // a kind we do not know: scanned over
  file.insert(file.end(), unknown.begin(), unknown.end());
  file.insert(file.end(), program.begin(), program.end());
  file.insert(file.end(), {1, 2});  // too few bytes for a tag
  TFxChunkList list = Load(file);
  ASSERT_EQ(list.size(), 1u);
  EXPECT_EQ(list[0].params, std::vector<float>{0.5f});

  EXPECT_TRUE(Load(Bytes(64, 0)).empty());
  EXPECT_TRUE(Load({}).empty());
}

TEST(Fxb, TruncatedFilesAreRefusedWithoutTouchingTheList) {
  for (const auto& [kind, file] : FilesOfEveryKind()) {
    SCOPED_TRACE(kind);
    // Where a whole number of chunks ends, a shorter file is still a good one.
    // (A bank header's byteSize covers its programs; the header itself is 156 bytes.)
    std::set<size_t> whole = {0};
    for (size_t pos = 0; pos < file.size();) {
      // For a bank header the step is only the header, so each program inside counts as a whole
      // chunk with an end of its own.
      pos += BigEndianAt(file, pos + 8) == FxBankTag ? 156 : 8 + size_t(BigEndianAt(file, pos + 4));
      whole.insert(pos);
    }
    for (size_t cut = 0; cut < file.size(); ++cut) {
      // Starts with one record, so a change made before the error shows in the size.
      TFxChunkList list(1);
      bool refused = false;
      try {
        LoadBankOrPreset(file.data(), cut, list);
      } catch (const EFxbError& e) {
        refused = true;
        EXPECT_NE(std::string(e.what()).find("truncated"), std::string::npos) << e.what();
      }
      // Fewer than 4 bytes after the last whole chunk hold no tag and are passed over.
      const bool good = cut - *std::prev(whole.upper_bound(cut)) < 4;
      // The 68-byte FxCk file loads as empty when cut at 0 to 3 and is refused from 4 to 67. The
      // bank cut at 156 is accepted with its header alone.
      EXPECT_EQ(refused, !good) << "cut at " << cut;
      if (refused) {
        EXPECT_EQ(list.size(), 1u);
      }
    }
  }
}

TEST(Fxb, SizesBeyondTheFileOrNegativeAreRefused) {
  const Bytes program = Save({MakeFxProgram(Id, 1, "p", {0.5f, 0.25f})});
  const Bytes chunk = Save({MakeFxProgramChunk(Id, 1, "c", Bytes(8, 1))});
  const Bytes bank = Save({MakeFxBankChunk(Id, 1, 1, Bytes(8, 1))});
  // Offset 24 is a program's parameter count, 56 a program chunk's data size and 156 a bank
  // chunk's. The good files hold 2 values or 8 bytes, so 3 and 9 are the smallest sizes that go
  // too far.
  struct Case {
    const Bytes* file;
    size_t offset;
    int32_t value;
  } cases[] = {
      {&program, 24, 3},          {&program, 24, 0x7FFFFFFF}, {&program, 24, -1},
      {&program, 24, 0x40000001},  // times 4 wraps around in 32 bits
      {&chunk, 56, 9},            {&chunk, 56, 0x7FFFFFFF},   {&chunk, 56, -2},
      {&bank, 156, 9},            {&bank, 156, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "offset " << c.offset << " value " << c.value);
    // A copy, since several cases patch the same good file.
    Bytes file = *c.file;
    PutBigEndian(file, c.offset, c.value);
    TFxChunkList list;
    EXPECT_THROW(LoadBankOrPreset(file.data(), file.size(), list), EFxbError);
    EXPECT_TRUE(list.empty());
  }
}

}  // namespace
