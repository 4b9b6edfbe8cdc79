#include "ZipExtract.h"

#include <windows.h>

#include <unzip.h>
#include <iowin32.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <unordered_map>
#include <unordered_set>

#include "ZipEntryPath.h"
#include "ZipSurvey.h"

namespace rt {
namespace {

constexpr const wchar_t* kPartSuffix = L".lochset-part";
// What the unpacked files may take at most: the archives we ship are small, and the
// volume keeps some room for the workstation after them.
constexpr uint64_t kMaxTotalSize = uint64_t(4) << 30;
constexpr uint64_t kSpareSpace = uint64_t(64) << 20;

struct TEntry : TZipSurveyEntry {
  Text target;   // full path
  Text partial;  // where a file is written before it takes the target's place
  bool replaces = false;  // a file of that name is there
};

// ---------------------------------------------------------------------------
// The target folder

bool DecodeCodePage(const std::string& bytes, Text& name) {
  const int n = MultiByteToWideChar(CP_ACP, MB_ERR_INVALID_CHARS, bytes.data(), int(bytes.size()), nullptr, 0);
  if (n <= 0) return false;
  name.assign(size_t(n), L'\0');
  return MultiByteToWideChar(CP_ACP, MB_ERR_INVALID_CHARS, bytes.data(), int(bytes.size()), name.data(), n) == n;
}

struct THandle {
  HANDLE h;
  explicit THandle(HANDLE handle) : h(handle) {}
  ~THandle() { if (h != INVALID_HANDLE_VALUE) CloseHandle(h); }
  THandle(const THandle&) = delete;
  THandle& operator=(const THandle&) = delete;
};

// The archive file, mapped for reading; other programs may read it meanwhile, not change it.
class TMappedFile {
 public:
  explicit TMappedFile(const Text& path) {
    THandle file(CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                             FILE_FLAG_SEQUENTIAL_SCAN, nullptr));
    LARGE_INTEGER size{};
    if (file.h == INVALID_HANDLE_VALUE || !GetFileSizeEx(file.h, &size) || size.QuadPart <= 0 ||
        uint64_t(size.QuadPart) > SIZE_MAX)
      return;
    FMapping = CreateFileMappingW(file.h, nullptr, PAGE_READONLY, 0, 0, nullptr);
    if (!FMapping) return;
    FMemory.data = static_cast<const unsigned char*>(MapViewOfFile(FMapping, FILE_MAP_READ, 0, 0, 0));
    FMemory.size = FMemory.data ? uint64_t(size.QuadPart) : 0;
  }
  ~TMappedFile() {
    if (FMemory.data) UnmapViewOfFile(FMemory.data);
    if (FMapping) CloseHandle(FMapping);
  }
  TMappedFile(const TMappedFile&) = delete;
  TMappedFile& operator=(const TMappedFile&) = delete;
  TZipMemory* Memory() { return FMemory.data ? &FMemory : nullptr; }

 private:
  HANDLE FMapping = nullptr;
  TZipMemory FMemory{nullptr, 0};
};

DWORD Attributes(const Text& path) { return GetFileAttributesW(path.c_str()); }
bool IsFolder(DWORD a) { return a != INVALID_FILE_ATTRIBUTES && (a & FILE_ATTRIBUTE_DIRECTORY); }

// Our temporary name for a file: "<name>.<entry number>.lochset-part".
bool IsPartialName(const Text& name) {
  const size_t tail = wcslen(kPartSuffix);
  if (name.size() <= tail || _wcsicmp(name.c_str() + name.size() - tail, kPartSuffix) != 0) return false;
  const size_t digitsEnd = name.size() - tail;
  size_t dot = digitsEnd;
  while (dot > 0 && name[dot - 1] >= L'0' && name[dot - 1] <= L'9') --dot;
  return dot < digitsEnd && dot >= 2 && name[dot - 1] == L'.';
}

// What the target folder holds, read once: the attributes of everything in it by name
// key, and the temporary files that a run which ended half-way (the window closed, the
// process ended) left anywhere in it. Folders that lead elsewhere (junctions, links)
// are not entered.
struct TTargetTree {
  std::unordered_map<Text, DWORD> attributes;
  std::vector<Text> staleParts;  // full paths

  void Read(const Text& root, const Text& relative) {
    WIN32_FIND_DATAW found;
    const Text folder = relative.empty() ? root : root + L'\\' + relative;
    HANDLE h = FindFirstFileExW((folder + L"\\*").c_str(), FindExInfoBasic, &found, FindExSearchNameMatch, nullptr,
                                FIND_FIRST_EX_LARGE_FETCH);
    if (h == INVALID_HANDLE_VALUE) return;
    std::vector<Text> folders;
    do {
      const Text name = found.cFileName;
      if (name == L"." || name == L"..") continue;
      const Text path = relative.empty() ? name : relative + L'\\' + name;
      attributes[ZipNameKey(path)] = found.dwFileAttributes;
      if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
        if (!(found.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT)) folders.push_back(path);
      } else if (IsPartialName(name)) {
        staleParts.push_back(root + L'\\' + path);
      }
    } while (FindNextFileW(h, &found));
    FindClose(h);
    for (const Text& f : folders) Read(root, f);
  }

  DWORD Of(const Text& relative) const {
    const auto at = attributes.find(ZipNameKey(relative));
    return at == attributes.end() ? INVALID_FILE_ATTRIBUTES : at->second;
  }
};

// An existing file can be replaced when it can be opened for deletion while
// other processes keep it open as they do (a running program that holds its
// files without sharing them for deletion blocks the replace).
bool CanReplace(const Text& path) {
  THandle h(CreateFileW(path.c_str(), DELETE | FILE_WRITE_ATTRIBUTES,
                        FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                        FILE_ATTRIBUTE_NORMAL, nullptr));
  return h.h != INVALID_HANDLE_VALUE;
}

// Every folder on the way must be a folder or absent, a folder entry must not meet a
// file, and a file must not meet a folder nor a file that cannot be replaced. Each
// folder on the way is looked at once for all entries below it.
bool CheckTargets(const Text& root, const TTargetTree& tree, std::vector<TEntry>& entries) {
  std::unordered_set<Text> checkedFolders;
  for (size_t i = 0; i < entries.size(); ++i) {
    TEntry& e = entries[i];
    const Text& relative = e.path.relative;
    for (size_t slash = relative.find(L'\\'); slash != Text::npos; slash = relative.find(L'\\', slash + 1)) {
      const Text folder = relative.substr(0, slash);
      if (!checkedFolders.insert(ZipNameKey(folder)).second) continue;
      const DWORD a = tree.Of(folder);
      if (a != INVALID_FILE_ATTRIBUTES && !(a & FILE_ATTRIBUTE_DIRECTORY)) return false;
    }
    e.target = root + L'\\' + relative;
    const DWORD a = tree.Of(relative);
    if (e.path.folder) {
      if (a != INVALID_FILE_ATTRIBUTES && !(a & FILE_ATTRIBUTE_DIRECTORY)) return false;
      continue;
    }
    e.partial = e.target + L'.' + std::to_wstring(i) + kPartSuffix;
    e.replaces = a != INVALID_FILE_ATTRIBUTES;
    if (IsFolder(a) || (e.replaces && !CanReplace(e.target))) return false;
  }
  return true;
}

// Free space for the files, on the volume of whichever part of the path to the target
// folder exists; without an answer the writes themselves will tell.
uint64_t FreeSpace(Text folder) {
  for (;;) {
    ULARGE_INTEGER free{};
    if (GetDiskFreeSpaceExW((folder + L'\\').c_str(), &free, nullptr, nullptr)) return free.QuadPart;
    const size_t slash = folder.rfind(L'\\');
    if (slash == Text::npos || slash == 0) return UINT64_MAX;
    folder.resize(slash);
  }
}

// Creates the folders of the run, each once.
class TFolderMaker {
 public:
  TFolderMaker(const Text& root, const TTargetTree& tree) : FRoot(root), FTree(tree) {}

  bool Make(const Text& relative) {
    for (size_t from = 0;;) {
      const size_t slash = relative.find(L'\\', from);
      const Text folder = relative.substr(0, slash);
      if (FMade.insert(ZipNameKey(folder)).second) {
        const Text path = FRoot + L'\\' + folder;
        // A folder that appeared meanwhile is fine; a file of that name is not.
        if (!IsFolder(FTree.Of(folder)) && !CreateDirectoryW(path.c_str(), nullptr) && !IsFolder(Attributes(path)))
          return false;
      }
      if (slash == Text::npos) return true;
      from = slash + 1;
    }
  }

 private:
  const Text& FRoot;
  const TTargetTree& FTree;
  std::unordered_set<Text> FMade;
};

// Gives the file that `h` is open for the name `target`, which must not exist.
bool RenameOpenFile(HANDLE h, const Text& target) {
  const size_t bytes = sizeof(FILE_RENAME_INFO) + target.size() * sizeof(wchar_t);
  std::unique_ptr<unsigned char[]> buffer(new unsigned char[bytes]());
  auto* info = reinterpret_cast<FILE_RENAME_INFO*>(buffer.get());
  info->ReplaceIfExists = FALSE;
  info->RootDirectory = nullptr;
  info->FileNameLength = DWORD(target.size() * sizeof(wchar_t));
  std::memcpy(info->FileName, target.c_str(), target.size() * sizeof(wchar_t));
  return SetFileInformationByHandle(h, FileRenameInfo, info, DWORD(bytes));
}

// Writes one entry under its temporary name. A new file takes its name as soon as it
// is complete (it never stood there half-written); one that replaces a file waits
// under the temporary name until every file is written.
bool WriteEntry(void* z, const TEntry& e) {
  if (unzGoToFilePos64(z, &e.position) != UNZ_OK) return false;
  THandle out(CreateFileW(e.partial.c_str(), GENERIC_WRITE | DELETE, 0, nullptr, CREATE_ALWAYS,
                          FILE_ATTRIBUTE_NORMAL, nullptr));
  if (out.h == INVALID_HANDLE_VALUE) return false;
  bool ok = ReadZipEntry(z, e.size, [&](const char* data, unsigned n) {
    DWORD written = 0;
    return WriteFile(out.h, data, n, &written, nullptr) && written == n;
  });
  if (ok && !e.replaces) ok = RenameOpenFile(out.h, e.target);
  if (!ok) {
    FILE_DISPOSITION_INFO gone{TRUE};
    SetFileInformationByHandle(out.h, FileDispositionInfo, &gone, sizeof gone);
  }
  return ok;
}

bool Replace(const TEntry& e) {
  const DWORD a = Attributes(e.target);
  if (a != INVALID_FILE_ATTRIBUTES && !(a & FILE_ATTRIBUTE_DIRECTORY) && (a & FILE_ATTRIBUTE_READONLY))
    SetFileAttributesW(e.target.c_str(), a & ~DWORD(FILE_ATTRIBUTE_READONLY));
  return MoveFileExW(e.partial.c_str(), e.target.c_str(), MOVEFILE_REPLACE_EXISTING);
}

// After a failure: the temporary files of entries [0, written) that still wait, and
// the new files among them, so that the folder holds what it held before.
void Undo(const std::vector<TEntry>& entries, size_t written) {
  for (size_t i = 0; i < written; ++i)
    if (!entries[i].path.folder) DeleteFileW((entries[i].replaces ? entries[i].partial : entries[i].target).c_str());
}

}  // namespace

int ZipExtract(const Text& archivePath, const Text& targetFolder, const TZipProgress& onProgress) {
  Text root = targetFolder;
  while (!root.empty() && (root.back() == L'\\' || root.back() == L'/')) root.pop_back();
  if (root.empty()) return 0;

  // From memory; an archive too large for the address space is read as a file.
  TMappedFile file(archivePath);
  TZipArchive z;
  if (file.Memory()) {
    z = OpenZipFromMemory(file.Memory());
  } else {
    zlib_filefunc64_def io;
    fill_win32_filefunc64W(&io);
    z.reset(unzOpen2_64(archivePath.c_str(), &io));
  }
  if (!z) return 0;

  const uint64_t free = FreeSpace(root);
  const uint64_t room = std::min(kMaxTotalSize, free > kSpareSpace ? free - kSpareSpace : 0);
  std::vector<TZipSurveyEntry> surveyed;
  if (!SurveyZip(z.get(), room, DecodeCodePage, surveyed)) return 0;
  std::vector<TEntry> entries(surveyed.size());
  for (size_t i = 0; i < surveyed.size(); ++i) static_cast<TZipSurveyEntry&>(entries[i]) = std::move(surveyed[i]);
  TTargetTree tree;
  tree.Read(root, Text());
  if (!CheckTargets(root, tree, entries)) return 0;
  // They are ours, so a run takes them away before it writes its own.
  for (const Text& stale : tree.staleParts) DeleteFileW(stale.c_str());
  if (!IsFolder(Attributes(root)) && !CreateDirectoryW(root.c_str(), nullptr)) return 0;

  TFolderMaker folders(root, tree);
  const size_t count = entries.size();
  for (size_t i = 0; i < count; ++i) {
    const TEntry& e = entries[i];
    const Text parent = e.path.folder ? e.path.relative : e.path.relative.substr(0, e.path.relative.rfind(L'\\'));
    const bool hasParent = e.path.folder || e.path.relative.find(L'\\') != Text::npos;
    if ((hasParent && !folders.Make(parent)) || (!e.path.folder && !WriteEntry(z.get(), e))) {
      Undo(entries, i);
      return 0;
    }
    if (onProgress && i + 1 < count) onProgress(int((i + 1) * 100 / count));
  }
  for (size_t i = 0; i < count; ++i) {
    if (entries[i].replaces && !Replace(entries[i])) {
      for (size_t k = i; k < count; ++k)
        if (entries[k].replaces) DeleteFileW(entries[k].partial.c_str());
      return 0;
    }
  }
  if (onProgress) onProgress(100);
  return 1;
}

}  // namespace rt
