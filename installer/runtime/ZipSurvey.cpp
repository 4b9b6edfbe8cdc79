#include "ZipSurvey.h"

#include <algorithm>
#include <cstring>

namespace rt {
namespace {

constexpr size_t kMaxNameBytes = 1024;
constexpr size_t kMaxExtraBytes = 0xFFFF;
constexpr unsigned kChunk = 256 * 1024;

// The archive, read from memory through minizip's I/O interface.
struct TMemoryStream {
  TZipMemory memory;
  uint64_t at = 0;
};

voidpf ZCALLBACK MemoryOpen(voidpf opaque, const void*, int mode) {
  if ((mode & ZLIB_FILEFUNC_MODE_READWRITEFILTER) != ZLIB_FILEFUNC_MODE_READ) return nullptr;
  return new TMemoryStream{*static_cast<const TZipMemory*>(opaque)};
}

uLong ZCALLBACK MemoryRead(voidpf, voidpf stream, void* buffer, uLong size) {
  auto* s = static_cast<TMemoryStream*>(stream);
  const uint64_t n = std::min<uint64_t>(size, s->memory.size - s->at);
  if (n) std::memcpy(buffer, s->memory.data + s->at, size_t(n));
  s->at += n;
  return uLong(n);
}

uLong ZCALLBACK MemoryWrite(voidpf, voidpf, const void*, uLong) { return 0; }

ZPOS64_T ZCALLBACK MemoryTell(voidpf, voidpf stream) { return static_cast<TMemoryStream*>(stream)->at; }

// minizip also seeks back from the current place, with the offset's two's complement.
long ZCALLBACK MemorySeek(voidpf, voidpf stream, ZPOS64_T offset, int origin) {
  auto* s = static_cast<TMemoryStream*>(stream);
  uint64_t base = 0;
  if (origin == ZLIB_FILEFUNC_SEEK_CUR) base = s->at;
  else if (origin == ZLIB_FILEFUNC_SEEK_END) base = s->memory.size;
  const uint64_t to = base + offset;  // wraps round for a step back
  if (to > s->memory.size) return -1;
  s->at = to;
  return 0;
}

int ZCALLBACK MemoryClose(voidpf, voidpf stream) {
  delete static_cast<TMemoryStream*>(stream);
  return 0;
}

int ZCALLBACK MemoryError(voidpf, voidpf) { return 0; }

}  // namespace

TZipArchive OpenZipFromMemory(TZipMemory* memory) {
  zlib_filefunc64_def io{MemoryOpen, MemoryRead, MemoryWrite, MemoryTell, MemorySeek, MemoryClose, MemoryError,
                         memory};
  return TZipArchive(unzOpen2_64("", &io));
}

// A stream that ends early is caught by the size, since minizip checks the CRC only
// once the declared size has been read.
bool ReadZipEntry(void* z, uint64_t size, const std::function<bool(const char*, unsigned)>& sink) {
  if (unzOpenCurrentFile(z) != UNZ_OK) return false;
  static thread_local std::unique_ptr<char[]> buffer(new char[kChunk]);
  uint64_t total = 0;
  int n;
  bool ok = true;
  while ((n = unzReadCurrentFile(z, buffer.get(), kChunk)) > 0) {
    total += uint64_t(n);
    if (total > size || !sink(buffer.get(), unsigned(n))) { ok = false; break; }
  }
  const int closed = unzCloseCurrentFile(z);
  return ok && n == 0 && closed == UNZ_OK && total == size;
}

bool SurveyZip(void* z, uint64_t maxTotal, TZipCodePageDecoder decodeCodePage, std::vector<TZipSurveyEntry>& entries) {
  TZipNameSet names;
  uint64_t total = 0;
  std::string raw, extra, bytes;
  int rc = unzGoToFirstFile(z);
  for (; rc == UNZ_OK; rc = unzGoToNextFile(z)) {
    unz_file_info64 info{};
    if (unzGetCurrentFileInfo64(z, &info, nullptr, 0, nullptr, 0, nullptr, 0) != UNZ_OK ||
        info.size_filename > kMaxNameBytes || info.size_file_extra > kMaxExtraBytes)
      return false;
    raw.assign(info.size_filename, '\0');
    extra.assign(info.size_file_extra, '\0');
    if (unzGetCurrentFileInfo64(z, nullptr, raw.data(), uLong(raw.size()), extra.data(), uLong(extra.size()),
                                nullptr, 0) != UNZ_OK)
      return false;
    TZipSurveyEntry e;
    Text wide;
    const bool utf8 = ChooseZipEntryName(raw, uint32_t(info.flag), extra, bytes) == TZipNameCoding::Utf8;
    if ((info.flag & 1) || (info.compression_method != 0 && info.compression_method != Z_DEFLATED) ||
        bytes.empty() || !(utf8 ? Utf8ToText(bytes, wide) : decodeCodePage(bytes, wide)) ||
        !MakeZipEntryPath(wide, e.path) || !names.Add(e.path) ||
        !IsPlainZipEntryKind(uint32_t(info.version), uint32_t(info.external_fa)) ||
        unzGetFilePos64(z, &e.position) != UNZ_OK)
      return false;
    e.size = e.path.folder ? 0 : info.uncompressed_size;
    if (e.size > maxTotal - total) return false;
    total += e.size;
    entries.push_back(std::move(e));
  }
  if (rc != UNZ_END_OF_LIST_OF_FILE) return false;
  // Only now the data: an archive that declares too much is refused before any of it
  // is inflated.
  for (const TZipSurveyEntry& e : entries)
    if (!e.path.folder && (unzGoToFilePos64(z, &e.position) != UNZ_OK ||
                           !ReadZipEntry(z, e.size, [](const char*, unsigned) { return true; })))
      return false;
  return true;
}

}  // namespace rt
