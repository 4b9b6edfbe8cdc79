#include "ZipExtract.h"

#include <windows.h>

#include <unzip.h>
#include <iowin32.h>

#include <algorithm>
#include <memory>
#include <string>

#include "ZipEntryPath.h"

namespace rt {
namespace {

constexpr const wchar_t* kPartSuffix = L".lochset-part";
constexpr size_t kMaxNameBytes = 1024;
constexpr unsigned kChunk = 64 * 1024;

struct TEntry {
  unz64_file_pos position{};
  TZipEntryPath path;
  Text target;   // full path
  Text partial;  // where a file is written before it replaces the target
  uint64_t size = 0;
};

struct TArchiveCloser {
  void operator()(void* z) const { unzClose(z); }
};
using TArchive = std::unique_ptr<void, TArchiveCloser>;

struct THandle {
  HANDLE h;
  explicit THandle(HANDLE handle) : h(handle) {}
  ~THandle() { if (h != INVALID_HANDLE_VALUE) CloseHandle(h); }
  THandle(const THandle&) = delete;
  THandle& operator=(const THandle&) = delete;
};

bool DecodeName(const char* bytes, size_t length, bool utf8, Text& name) {
  if (length == 0) return false;
  const UINT codePage = utf8 ? CP_UTF8 : CP_ACP;
  const int n = MultiByteToWideChar(codePage, MB_ERR_INVALID_CHARS, bytes, int(length), nullptr, 0);
  if (n <= 0) return false;
  name.assign(size_t(n), L'\0');
  return MultiByteToWideChar(codePage, MB_ERR_INVALID_CHARS, bytes, int(length), name.data(), n) == n;
}

DWORD Attributes(const Text& path) { return GetFileAttributesW(path.c_str()); }
bool IsFolder(DWORD a) { return a != INVALID_FILE_ATTRIBUTES && (a & FILE_ATTRIBUTE_DIRECTORY); }
bool IsFile(DWORD a) { return a != INVALID_FILE_ATTRIBUTES && !(a & FILE_ATTRIBUTE_DIRECTORY); }

// Streams the current entry through `sink`; true when the data are complete
// and their CRC matches. A stream that ends early is caught by the size, since
// minizip checks the CRC only once the declared size has been read.
template <typename Sink>
bool ReadEntry(void* z, uint64_t size, Sink&& sink) {
  if (unzOpenCurrentFile(z) != UNZ_OK) return false;
  static thread_local char buffer[kChunk];
  uint64_t total = 0;
  int n;
  bool ok = true;
  while ((n = unzReadCurrentFile(z, buffer, kChunk)) > 0) {
    total += uint64_t(n);
    if (!sink(buffer, unsigned(n))) { ok = false; break; }
  }
  const int closed = unzCloseCurrentFile(z);
  return ok && n == 0 && closed == UNZ_OK && total == size;
}

// Every folder on the way to `path` (which lies under `root`) must be a folder
// or absent.
bool AncestorsAreFolders(const Text& root, const Text& relative) {
  for (size_t slash = relative.find(L'\\'); slash != Text::npos; slash = relative.find(L'\\', slash + 1))
    if (IsFile(Attributes(root + L'\\' + relative.substr(0, slash)))) return false;
  return true;
}

// An existing file can be replaced when it can be opened for deletion while
// other processes keep it open as they do (a running program that holds its
// files without sharing them for deletion blocks the replace).
bool CanReplace(const Text& path) {
  THandle h(CreateFileW(path.c_str(), DELETE | FILE_WRITE_ATTRIBUTES,
                        FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                        FILE_ATTRIBUTE_NORMAL, nullptr));
  return h.h != INVALID_HANDLE_VALUE;
}

bool TargetIsWritable(const Text& root, const TEntry& e) {
  if (!AncestorsAreFolders(root, e.path.relative)) return false;
  const DWORD a = Attributes(e.target);
  if (e.path.folder) return !IsFile(a);
  if (IsFolder(a)) return false;
  return a == INVALID_FILE_ATTRIBUTES || CanReplace(e.target);
}

bool CreateFolders(const Text& root, const Text& relative) {
  for (size_t from = 0;;) {
    const size_t slash = relative.find(L'\\', from);
    const Text folder = root + L'\\' + relative.substr(0, slash);
    // A folder that appeared meanwhile is fine; a file of that name is not.
    if (!IsFolder(Attributes(folder)) && !CreateDirectoryW(folder.c_str(), nullptr) &&
        !IsFolder(Attributes(folder)))
      return false;
    if (slash == Text::npos) return true;
    from = slash + 1;
  }
}

Text ParentOf(const Text& relative) {
  const size_t slash = relative.rfind(L'\\');
  return slash == Text::npos ? Text() : relative.substr(0, slash);
}

// The whole archive, checked: names, data and targets. Nothing is written.
bool Survey(void* z, const Text& root, std::vector<TEntry>& entries) {
  int rc = unzGoToFirstFile(z);
  while (rc == UNZ_OK) {
    unz_file_info64 info{};
    char name[kMaxNameBytes + 1];
    if (unzGetCurrentFileInfo64(z, &info, name, sizeof name, nullptr, 0, nullptr, 0) != UNZ_OK ||
        info.size_filename > kMaxNameBytes)
      return false;
    TEntry e;
    Text wide;
    if ((info.flag & 1) || (info.compression_method != 0 && info.compression_method != Z_DEFLATED) ||
        !DecodeName(name, info.size_filename, info.flag & 0x800, wide) || !MakeZipEntryPath(wide, e.path) ||
        unzGetFilePos64(z, &e.position) != UNZ_OK)
      return false;
    e.size = info.uncompressed_size;
    e.target = root + L'\\' + e.path.relative;
    e.partial = e.target + L'.' + std::to_wstring(entries.size()) + kPartSuffix;
    if (!e.path.folder && !ReadEntry(z, e.size, [](const char*, unsigned) { return true; })) return false;
    if (!TargetIsWritable(root, e)) return false;
    entries.push_back(std::move(e));
    rc = unzGoToNextFile(z);
  }
  return rc == UNZ_END_OF_LIST_OF_FILE;
}

bool WritePartial(void* z, const Text& root, const TEntry& e) {
  const Text parent = ParentOf(e.path.relative);
  if ((!parent.empty() && !CreateFolders(root, parent)) || unzGoToFilePos64(z, &e.position) != UNZ_OK)
    return false;
  bool ok;
  {
    THandle out(CreateFileW(e.partial.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL,
                            nullptr));
    if (out.h == INVALID_HANDLE_VALUE) return false;
    ok = ReadEntry(z, e.size, [&](const char* data, unsigned n) {
      DWORD written = 0;
      return WriteFile(out.h, data, n, &written, nullptr) && written == n;
    });
  }
  if (!ok) DeleteFileW(e.partial.c_str());
  return ok;
}

bool Replace(const TEntry& e) {
  const DWORD a = Attributes(e.target);
  if (IsFile(a) && (a & FILE_ATTRIBUTE_READONLY))
    SetFileAttributesW(e.target.c_str(), a & ~DWORD(FILE_ATTRIBUTE_READONLY));
  return MoveFileExW(e.partial.c_str(), e.target.c_str(), MOVEFILE_REPLACE_EXISTING);
}

// Our temporary name for a file named `target`: "<target>.<entry number>.lochset-part".
bool IsPartialName(const Text& name, const Text& target) {
  const size_t head = target.size() + 1, tail = wcslen(kPartSuffix);
  if (name.size() <= head + tail || _wcsnicmp(name.c_str(), target.c_str(), target.size()) != 0 ||
      name[target.size()] != L'.' || _wcsicmp(name.c_str() + name.size() - tail, kPartSuffix) != 0)
    return false;
  return std::all_of(name.begin() + head, name.end() - tail, [](wchar_t c) { return c >= L'0' && c <= L'9'; });
}

// A run that ended half-way (the window closed, the process ended) leaves its
// temporary files beside the targets. They are ours, so a run over the same
// targets takes them away before it writes its own.
void DeleteStalePartials(const std::vector<TEntry>& entries) {
  for (const TEntry& e : entries) {
    if (e.path.folder) continue;
    const size_t slash = e.target.rfind(L'\\');
    const Text folder = e.target.substr(0, slash + 1), name = e.target.substr(slash + 1);
    WIN32_FIND_DATAW found;
    HANDLE h = FindFirstFileW((e.target + L".*" + kPartSuffix).c_str(), &found);
    if (h == INVALID_HANDLE_VALUE) continue;
    do {
      if (!(found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) && IsPartialName(found.cFileName, name))
        DeleteFileW((folder + found.cFileName).c_str());
    } while (FindNextFileW(h, &found));
    FindClose(h);
  }
}

void DeletePartials(const std::vector<TEntry>& entries, size_t from, size_t to) {
  for (size_t i = from; i < to; ++i)
    if (!entries[i].path.folder) DeleteFileW(entries[i].partial.c_str());
}

}  // namespace

int ZipExtract(const Text& archivePath, const Text& targetFolder, const TZipProgress& onProgress) {
  Text root = targetFolder;
  while (!root.empty() && (root.back() == L'\\' || root.back() == L'/')) root.pop_back();
  if (root.empty()) return 0;

  zlib_filefunc64_def io;
  fill_win32_filefunc64W(&io);
  TArchive z(unzOpen2_64(archivePath.c_str(), &io));
  if (!z) return 0;

  std::vector<TEntry> entries;
  if (!Survey(z.get(), root, entries)) return 0;
  DeleteStalePartials(entries);
  if (!IsFolder(Attributes(root)) && !CreateDirectoryW(root.c_str(), nullptr)) return 0;

  const size_t count = entries.size();
  for (size_t i = 0; i < count; ++i) {
    const TEntry& e = entries[i];
    const bool ok = e.path.folder ? CreateFolders(root, e.path.relative) : WritePartial(z.get(), root, e);
    if (!ok) {
      DeletePartials(entries, 0, i);
      return 0;
    }
    if (onProgress && i + 1 < count) onProgress(int((i + 1) * 100 / count));
  }
  for (size_t i = 0; i < count; ++i) {
    if (!entries[i].path.folder && !Replace(entries[i])) {
      DeletePartials(entries, i, count);
      return 0;
    }
  }
  if (onProgress) onProgress(100);
  return 1;
}

}  // namespace rt
