// fxp / fxb preset and bank files: a file is a sequence of chunks, each turned into one
// record in file order, and written back from such records. Every number in the file is
// big-endian. The file is handled as a whole byte buffer, so every size read from it can
// be checked against what is really there before it is used.
#pragma once

#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

constexpr int32_t FxTag(const char (&t)[5]) {
  return static_cast<int32_t>((uint32_t(uint8_t(t[0])) << 24) | (uint32_t(uint8_t(t[1])) << 16) |
                              (uint32_t(uint8_t(t[2])) << 8) | uint32_t(uint8_t(t[3])));
}

constexpr int32_t FxRootTag = FxTag("CcnK");
constexpr int32_t FxProgramTag = FxTag("FxCk");       // one program as parameter values
constexpr int32_t FxProgramChunkTag = FxTag("FPCh");  // one program as an opaque chunk
constexpr int32_t FxBankTag = FxTag("FxBk");          // bank header, "FxCk" programs follow
constexpr int32_t FxBankChunkTag = FxTag("FBCh");     // a whole bank as an opaque chunk

constexpr int FxNameSize = 28;
constexpr int FxFutureSize = 128;
// A larger file is refused before anything is allocated for it.
constexpr size_t FxMaxFileSize = size_t(256) << 20;

// One chunk of a file. count is numParams for "FxCk" and numPrograms for the others;
// for "FxCk" it always equals params.size(), and the chunk size of "FPCh" / "FBCh" is
// data.size(), so a record cannot describe more than it holds.
struct TFxChunkRecord {
  int32_t chunkMagic = FxRootTag;
  int32_t byteSize = 0;
  int32_t fxMagic = 0;
  int32_t version = 1;
  int32_t fxID = 0;
  int32_t fxVersion = 0;
  int32_t count = 0;
  char prgName[FxNameSize] = {};           // "FxCk", "FPCh"
  uint8_t future[FxFutureSize] = {};       // "FxBk", "FBCh"
  std::vector<float> params;               // "FxCk"
  std::vector<uint8_t> data;               // "FPCh", "FBCh"
};
using TFxChunkList = std::vector<TFxChunkRecord>;

// A damaged file: a chunk that runs past the end of the data, or a negative size.
class EFxbError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Tag helpers, also used to print ids and tags in log lines.
int32_t TagToInt(const std::string& text);
std::string IntToTag(int32_t value);

// The program name of a record, up to its first zero byte; and a name stored as at
// most 27 characters and a zero byte, the rest zero.
std::string FxRecordName(const TFxChunkRecord& record);
void SetFxRecordName(TFxChunkRecord& record, const std::string& name);

// Appends the chunks of the file to list; a damaged file raises EFxbError and appends
// nothing.
void LoadBankOrPreset(const uint8_t* data, size_t size, TFxChunkList& list);
// Appends every record of list, in list order; with freeAfter the list is emptied.
void SaveBankOrPreset(std::vector<uint8_t>& out, TFxChunkList& list, bool freeAfter);
inline void FreeChunkRecords(TFxChunkList& list) { list.clear(); }

// Records as a plugin's state is saved, with the byte sizes the format gives them.
TFxChunkRecord MakeFxProgram(int32_t fxID, int32_t fxVersion, const std::string& name,
                             std::vector<float> params);
TFxChunkRecord MakeFxProgramChunk(int32_t fxID, int32_t fxVersion, const std::string& name,
                                  std::vector<uint8_t> chunk);
TFxChunkRecord MakeFxBankChunk(int32_t fxID, int32_t fxVersion, int32_t numPrograms,
                               std::vector<uint8_t> chunk);
// The bank header's byteSize covers the programs that follow it: pass them.
TFxChunkRecord MakeFxBankHeader(int32_t fxID, int32_t fxVersion,
                                const std::vector<TFxChunkRecord>& programs);
