/*
 * Maps a plugin file into memory for the length of one call and lets the header parsers read the
 * view. Each of the three functions opens its own mapping and turns a failure into its own answer:
 * fbUnknown, 1 or false.
 */
#include "PluginProbe.h"

#include <windows.h>

#include "PEImage.h"

namespace {

// A read-only view of a whole file; empty when the file cannot be mapped.
class TMappedFile {
public:
  // An early return leaves FView null, so Ok() is false, while the destructor still closes
  // whatever was opened. An empty file is turned away because Windows cannot map one.
  explicit TMappedFile(const String& File) {
    FFile = CreateFileW(File.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                        OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (FFile == INVALID_HANDLE_VALUE) return;
    LARGE_INTEGER size{};
    if (!GetFileSizeEx(FFile, &size) || size.QuadPart <= 0 || uint64_t(size.QuadPart) > SIZE_MAX) return;
    FMap = CreateFileMappingW(FFile, nullptr, PAGE_READONLY, 0, 0, nullptr);
    if (!FMap) return;
    FView = static_cast<const uint8_t*>(MapViewOfFile(FMap, FILE_MAP_READ, 0, 0, 0));
    if (FView) FSize = size_t(size.QuadPart);
  }
  ~TMappedFile() {
    if (FView) UnmapViewOfFile(FView);
    if (FMap) CloseHandle(FMap);
    if (FFile != INVALID_HANDLE_VALUE) CloseHandle(FFile);
  }
  TMappedFile(const TMappedFile&) = delete;
  TMappedFile& operator=(const TMappedFile&) = delete;

  bool Ok() const { return FView != nullptr; }
  TExeReader Reader() const { return MemoryExeReader(FView, FSize); }
  uint64_t Size() const { return FSize; }

private:
  // The start values differ because the calls report failure differently: CreateFileW with
  // INVALID_HANDLE_VALUE, CreateFileMappingW with null.
  HANDLE FFile = INVALID_HANDLE_VALUE, FMap = nullptr;
  const uint8_t* FView = nullptr;
  size_t FSize = 0;
};

}  // namespace

TFileBitness FileBitness(const String& File) {
  TMappedFile f(File);
  return f.Ok() ? FileBitnessOf(f.Reader(), f.Size()) : fbUnknown;
}

int32_t PEKind(const String& File) {
  TMappedFile f(File);
  return f.Ok() ? PEKindOf(f.Reader(), f.Size()) : 1;
}

bool HasVstEntry(const String& File) {
  TMappedFile f(File);
  if (!f.Ok()) return false;
  TPEImage img;
  if (!img.Load(f.Reader(), f.Size())) return false;
  return img.HasExport("main") || img.HasExport("vstpluginmain");
}
