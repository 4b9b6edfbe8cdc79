#include "x32x64.h"

#ifdef _WIN32
#include <windows.h>

#include "UIHelpers.h"
#endif

namespace {

template <class T>
bool ReadAt(const TExeReader& Read, uint64_t FileSize, uint64_t Offset, T& Value) {
  if (Offset > FileSize || FileSize - Offset < sizeof(T)) return false;
  return Read(Offset, &Value, sizeof(T));
}

}  // namespace

int32_t GetExeKindOf(const TExeReader& Read, uint64_t FileSize) {
  uint8_t dos[64];
  if (FileSize < 64 || !Read(0, dos, 64)) return ekNone;
  auto u16 = [&](int o) { return uint32_t(dos[o] | dos[o + 1] << 8); };
  auto u32 = [&](int o) { return uint32_t(u16(o) | u16(o + 2) << 16); };
  if (u16(0) != 0x5A4D) return ekNone;
  uint32_t lastPage = u16(2), pages = u16(4);
  uint64_t stated = lastPage ? (pages ? uint64_t(pages - 1) * 512 + lastPage : lastPage) : uint64_t(pages) * 512;
  if (FileSize < stated || u32(24) > stated) return ekNone;
  if (FileSize == 64) return ekDos;
  uint64_t h = u32(60);
  if (FileSize <= h + 2) return ekDos;
  char sig[2];
  if (!ReadAt(Read, FileSize, h, sig)) return ekDos;
  if (sig[0] == 'L' && sig[1] == 'E') return ekLE;
  if (sig[0] == 'N' && sig[1] == 'E') {
    uint8_t flags;
    if (FileSize <= h + 14 || !ReadAt(Read, FileSize, h + 13, flags)) return ekDos;
    return (flags & 0x80) ? ekNEDll : ekNEExe;
  }
  if (sig[0] == 'P' && sig[1] == 'E') {
    struct {
      uint16_t Machine, Sections;
      uint32_t Stamp, Symbols, SymbolCount;
      uint16_t OptionalSize, Characteristics;
    } file;
    static_assert(sizeof(file) == 20);
    if (FileSize < h + 24 || !ReadAt(Read, FileSize, h + 4, file)) return ekDos;
    bool dll = file.Characteristics & 0x2000;
    if (file.Machine == 0x14C) return dll ? ekPE32Dll : ekPE32Exe;
    if (file.Machine == 0x8664 || file.Machine == 0x200) return dll ? ekPE64Dll : ekPE64Exe;
  }
  return ekDos;
}

#ifdef _WIN32

int32_t GetExeKind(const std::wstring& FileName) {
  if (!FileExistsNoErrorBox(FileName)) return ekNone;
  HANDLE f = CreateFileW(FileName.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                         nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (f == INVALID_HANDLE_VALUE) return ekNone;
  LARGE_INTEGER size{};
  int32_t kind = ekNone;
  if (GetFileSizeEx(f, &size)) {
    kind = GetExeKindOf(
        [f](uint64_t offset, void* buffer, size_t length) {
          OVERLAPPED at{};
          at.Offset = DWORD(offset);
          at.OffsetHigh = DWORD(offset >> 32);
          DWORD got = 0;
          return ReadFile(f, buffer, DWORD(length), &got, &at) && got == length;
        },
        uint64_t(size.QuadPart));
  }
  CloseHandle(f);
  return kind;
}

bool Is64BitBuild() {
#ifdef _WIN64
  return true;
#else
  BOOL wow = FALSE;
  return IsWow64Process(GetCurrentProcess(), &wow) && wow;
#endif
}

#endif
