/*
 * Turns the bytes of a preset or bank file into chunk records and back. Loading scans for the root
 * tag, reads the kind that follows and fills a record through a bounds-checked reader; a bank
 * header and its programs become separate records in one flat list. Saving writes the stored
 * byteSize as it is, so the Make functions work it out beforehand, and a bank header has to be
 * made after its programs.
 */
#include "Fxb.h"

#include <algorithm>
#include <cstring>

namespace {

// Reads big-endian values from the file's bytes; every read is checked against what is
// left, so no size in the file can take it past the end.
class TFxbReader {
 public:
  TFxbReader(const uint8_t* data, size_t size) : FData(data), FSize(size) {}

  size_t Left() const { return FSize - FPos; }

  // FPos never passes FSize, which keeps the subtraction in Left from wrapping. Each method that
  // advances FPos goes through this check first.
  void Need(size_t count, const char* what) const {
    if (count > Left())
      Truncated(what);
  }
  // Refuses count items of itemSize bytes when the file does not hold them.
  void NeedItems(size_t count, size_t itemSize, const char* what) const {
    // Divides instead of multiplying, since count * itemSize could overflow. With 10 bytes left
    // and 4-byte items the limit is 2, so a count of 3 is refused.
    if (count > Left() / itemSize)
      Truncated(what);
  }
  [[noreturn]] void Truncated(const char* what) const {
    throw EFxbError("Preset file is truncated: " + std::string(what) + " at offset " +
                    std::to_string(FPos) + " needs more bytes than the " +
                    std::to_string(Left()) + " left");
  }
  int32_t ReadBigEndianInt() {
    Need(4, "a number");
    const uint8_t* p = FData + FPos;
    FPos += 4;
    return static_cast<int32_t>((uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) |
                                (uint32_t(p[2]) << 8) | uint32_t(p[3]));
  }
  float ReadBigEndianFloat() {
    const uint32_t bits = static_cast<uint32_t>(ReadBigEndianInt());
    float value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
  }
  void ReadBytes(void* dest, size_t count, const char* what) {
    Need(count, what);
    // An empty vector may hand over a null pointer, which memcpy does not accept even for a count
    // of zero.
    if (count != 0)
      std::memcpy(dest, FData + FPos, count);
    FPos += count;
  }
  void Skip(size_t count, const char* what) {
    Need(count, what);
    FPos += count;
  }
  // A count or size from the file: refused when negative.
  size_t ReadCount(const char* what) {
    const int32_t value = ReadBigEndianInt();
    // The number has been read already, so the message uses FPos - 4 to point back at its start.
    if (value < 0)
      throw EFxbError("Preset file is damaged: negative " + std::string(what) + " " +
                      std::to_string(value) + " at offset " + std::to_string(FPos - 4));
    return size_t(value);
  }

 private:
  const uint8_t* FData;
  size_t FSize;
  size_t FPos = 0;
};

void WriteBigEndianInt(std::vector<uint8_t>& out, int32_t value) {
  const uint32_t v = static_cast<uint32_t>(value);
  const uint8_t bytes[4] = {uint8_t(v >> 24), uint8_t(v >> 16), uint8_t(v >> 8), uint8_t(v)};
  out.insert(out.end(), bytes, bytes + 4);
}

void WriteBigEndianFloat(std::vector<uint8_t>& out, float value) {
  uint32_t bits;
  std::memcpy(&bits, &value, sizeof bits);
  WriteBigEndianInt(out, static_cast<int32_t>(bits));
}

void WriteBytes(std::vector<uint8_t>& out, const void* data, size_t count) {
  const uint8_t* p = static_cast<const uint8_t*>(data);
  out.insert(out.end(), p, p + count);
}

// version, fxID and fxVersion follow the kind tag in every chunk.
void ReadHeaderTail(TFxbReader& in, TFxChunkRecord& r) {
  r.version = in.ReadBigEndianInt();
  r.fxID = in.ReadBigEndianInt();
  r.fxVersion = in.ReadBigEndianInt();
}

void WriteHeader(std::vector<uint8_t>& out, const TFxChunkRecord& r, int32_t count) {
  WriteBigEndianInt(out, r.chunkMagic);
  WriteBigEndianInt(out, r.byteSize);
  WriteBigEndianInt(out, r.fxMagic);
  WriteBigEndianInt(out, r.version);
  WriteBigEndianInt(out, r.fxID);
  WriteBigEndianInt(out, r.fxVersion);
  WriteBigEndianInt(out, count);
}

void WriteData(std::vector<uint8_t>& out, const std::vector<uint8_t>& data) {
  WriteBigEndianInt(out, static_cast<int32_t>(data.size()));
  WriteBytes(out, data.data(), data.size());
}

TFxChunkRecord Header(int32_t fxMagic, int32_t byteSize, int32_t fxID, int32_t fxVersion,
                      int32_t count) {
  TFxChunkRecord r;
  r.fxMagic = fxMagic;
  r.byteSize = byteSize;
  r.fxID = fxID;
  r.fxVersion = fxVersion;
  r.count = count;
  return r;
}

// What follows the first 8 bytes of a chunk, by kind, before its variable part.
constexpr int32_t FxProgramFixed = 20 + FxNameSize;   // 48
// The 20 covers five 32-bit numbers: fxMagic, version, fxID, fxVersion and count.
constexpr int32_t FxBankFixed = 20 + FxFutureSize;    // 148

}  // namespace

// The first character lands in the highest byte, shorter text is padded with zero bytes and
// anything past four is ignored: "AB" gives 0x41420000.
int32_t TagToInt(const std::string& text) {
  uint32_t value = 0;
  for (size_t i = 0; i < 4; ++i)
    value = (value << 8) | (i < text.size() ? uint8_t(text[i]) : 0);
  return static_cast<int32_t>(value);
}

std::string IntToTag(int32_t value) {
  const uint32_t v = static_cast<uint32_t>(value);
  // The result has four characters, zero bytes included, so a padded tag comes back longer than
  // the text it came from.
  return {char(v >> 24), char(v >> 16), char(v >> 8), char(v)};
}

std::string FxRecordName(const TFxChunkRecord& record) {
  // A name that fills all 28 bytes has no zero byte; find then returns the end of the array and
  // the whole field is the name.
  const char* end = std::find(record.prgName, record.prgName + FxNameSize, '\0');
  return std::string(record.prgName, end);
}

void SetFxRecordName(TFxChunkRecord& record, const std::string& name) {
  std::memset(record.prgName, 0, FxNameSize);
  std::memcpy(record.prgName, name.data(), std::min<size_t>(name.size(), FxNameSize - 1));
}

void LoadBankOrPreset(const uint8_t* data, size_t size, TFxChunkList& list) {
  if (size > FxMaxFileSize)
    throw EFxbError("Preset file is too large: " + std::to_string(size) + " bytes");
  TFxbReader in(data, size);
  // Records gather here and reach list only after the whole file has been read, so an exception
  // leaves list as it was.
  TFxChunkList found;
  // Four-byte steps until a chunk starts; bytes too few for a tag end the file.
  while (in.Left() >= 4) {
    if (in.ReadBigEndianInt() != FxRootTag)
      continue;
    TFxChunkRecord r;
    // Stored but not used to steer the reading: each kind is measured by its own counts and sizes.
    r.byteSize = in.ReadBigEndianInt();
    r.fxMagic = in.ReadBigEndianInt();
    if (r.fxMagic == FxBankTag) {
      ReadHeaderTail(in, r);
      r.count = in.ReadBigEndianInt();
      // The programs follow as chunks of their own; a current-program number kept in
      // the future bytes is not used.
      in.Skip(FxFutureSize, "bank header");
    } else if (r.fxMagic == FxProgramTag) {
      ReadHeaderTail(in, r);
      const size_t count = in.ReadCount("parameter count");
      in.ReadBytes(r.prgName, FxNameSize, "program name");
      // Checked before the resize, so a huge count in a small file raises an error instead of a
      // huge allocation. The name is already read, so the bytes left are compared with the values
      // alone.
      in.NeedItems(count, 4, "parameter values");
      r.count = static_cast<int32_t>(count);
      r.params.resize(count);
      for (float& v : r.params)
        v = in.ReadBigEndianFloat();
    } else if (r.fxMagic == FxProgramChunkTag) {
      ReadHeaderTail(in, r);
      r.count = in.ReadBigEndianInt();
      in.ReadBytes(r.prgName, FxNameSize, "program name");
      size_t chunk = in.ReadCount("chunk size");
      if (chunk == 0)  // 0: the chunk is the rest of the file
        chunk = in.Left();
      in.Need(chunk, "program chunk");
      r.data.resize(chunk);
      in.ReadBytes(r.data.data(), chunk, "program chunk");
    } else if (r.fxMagic == FxBankChunkTag) {
      ReadHeaderTail(in, r);
      r.count = in.ReadBigEndianInt();
      in.ReadBytes(r.future, FxFutureSize, "bank header");
      // A size of 0 means an empty chunk here, unlike in the program chunk above.
      const size_t chunk = in.ReadCount("chunk size");
      in.Need(chunk, "bank chunk");
      r.data.resize(chunk);
      in.ReadBytes(r.data.data(), chunk, "bank chunk");
    } else {
      continue;  // a kind of chunk we do not know: scanning goes on from here
    }
    found.push_back(std::move(r));
  }
  list.insert(list.end(), std::make_move_iterator(found.begin()),
              std::make_move_iterator(found.end()));
}

void SaveBankOrPreset(std::vector<uint8_t>& out, TFxChunkList& list, bool freeAfter) {
  for (const TFxChunkRecord& r : list) {
    if (r.fxMagic == FxProgramTag) {
      // The count comes from the values really held, so the header matches what the loop writes
      // even if r.count was changed.
      WriteHeader(out, r, static_cast<int32_t>(r.params.size()));
      WriteBytes(out, r.prgName, FxNameSize);
      for (float v : r.params)
        WriteBigEndianFloat(out, v);
    } else if (r.fxMagic == FxProgramChunkTag) {
      WriteHeader(out, r, r.count);
      WriteBytes(out, r.prgName, FxNameSize);
      WriteData(out, r.data);
    } else if (r.fxMagic == FxBankChunkTag) {
      WriteHeader(out, r, r.count);
      WriteBytes(out, r.future, FxFutureSize);
      WriteData(out, r.data);
    } else if (r.fxMagic == FxBankTag) {
      // Only the header is written: the programs are records of their own in the list.
      WriteHeader(out, r, r.count);
      WriteBytes(out, r.future, FxFutureSize);
    }
  }
  if (freeAfter)
    FreeChunkRecords(list);
}

TFxChunkRecord MakeFxProgram(int32_t fxID, int32_t fxVersion, const std::string& name,
                             std::vector<float> params) {
  // Taken before params is moved into the record, after which its size can no longer be relied on.
  const int32_t n = static_cast<int32_t>(params.size());
  // Three parameters give 48 + 4 * 3 = 60; the root tag and the byteSize field itself are not
  // counted.
  TFxChunkRecord r = Header(FxProgramTag, FxProgramFixed + 4 * n, fxID, fxVersion, n);
  SetFxRecordName(r, name);
  r.params = std::move(params);
  return r;
}

TFxChunkRecord MakeFxProgramChunk(int32_t fxID, int32_t fxVersion, const std::string& name,
                                  std::vector<uint8_t> chunk) {
  const int32_t size = static_cast<int32_t>(chunk.size());
  // The extra 4 is the size field in front of the data: a 10-byte chunk gives 48 + 4 + 10 = 62.
  TFxChunkRecord r = Header(FxProgramChunkTag, FxProgramFixed + 4 + size, fxID, fxVersion, 1);
  SetFxRecordName(r, name);
  r.data = std::move(chunk);
  return r;
}

TFxChunkRecord MakeFxBankChunk(int32_t fxID, int32_t fxVersion, int32_t numPrograms,
                               std::vector<uint8_t> chunk) {
  const int32_t size = static_cast<int32_t>(chunk.size());
  // Same sum with the bank's fixed part: 100 bytes of data give 148 + 4 + 100 = 252.
  TFxChunkRecord r = Header(FxBankChunkTag, FxBankFixed + 4 + size, fxID, fxVersion, numPrograms);
  r.data = std::move(chunk);
  return r;
}

TFxChunkRecord MakeFxBankHeader(int32_t fxID, int32_t fxVersion,
                                const std::vector<TFxChunkRecord>& programs) {
  int32_t size = FxBankFixed;
  // The 8 adds the root tag and size field that each program's own byteSize leaves out: two
  // programs of 60 give 148 + 2 * 68 = 284.
  for (const TFxChunkRecord& p : programs)
    size += 8 + p.byteSize;
  return Header(FxBankTag, size, fxID, fxVersion, static_cast<int32_t>(programs.size()));
}
