#pragma once
// The platform-free part of ZIP extraction: an archive read from memory through
// minizip, and its survey, which checks every entry (name, kind and method, no two
// entries for one file, the total size) and then inflates every file against its
// CRC and size. Nothing here touches the file system; writing the files is
// ZipExtract's.
#include <unzip.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "ZipEntryPath.h"

namespace rt {

struct TZipMemory {
  const unsigned char* data;
  uint64_t size;
};

struct TZipArchiveCloser {
  void operator()(void* z) const { unzClose(z); }
};
using TZipArchive = std::unique_ptr<void, TZipArchiveCloser>;

// An archive over memory, which must outlive it; nil when it is no archive.
TZipArchive OpenZipFromMemory(TZipMemory* memory);

// Streams the current entry through `sink`; true when the data are complete, no
// more than `size`, and their CRC matches.
bool ReadZipEntry(void* z, uint64_t size, const std::function<bool(const char*, unsigned)>& sink);

struct TZipSurveyEntry {
  unz64_file_pos position{};
  TZipEntryPath path;
  uint64_t size = 0;  // 0 for a folder
};

// Names in the system code page are read by the caller's decoder.
using TZipCodePageDecoder = bool (*)(const std::string& bytes, Text& name);

// The whole archive, checked: every entry's name, kind and method, no two entries
// for one file, the total size within `maxTotal`, and then every file's data against
// its CRC and size. False, with `entries` as far as it got, when any check fails.
bool SurveyZip(void* z, uint64_t maxTotal, TZipCodePageDecoder decodeCodePage, std::vector<TZipSurveyEntry>& entries);

}  // namespace rt
