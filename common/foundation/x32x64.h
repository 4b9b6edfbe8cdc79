// Tells from a file's headers whether it is a 32-bit or 64-bit module, a library
// or a program, without loading it.
#pragma once
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

enum : int32_t {
  ekNone = 0,         // no file, shorter than 64 bytes, no "MZ", or a stated size the file lacks
  ekDos = 2,          // "MZ" with no recognised extended header (or an unknown PE machine)
  ekPE64Exe = 3,
  ekPE32Exe = 4,
  ekNEExe = 5,
  ekPE64Dll = 6,
  ekPE32Dll = 7,
  ekNEDll = 8,
  ekLE = 9,
};

// Reads Length bytes at Offset; false when it cannot.
using TExeReader = std::function<bool(uint64_t Offset, void* Buffer, size_t Length)>;
// The probe over any byte source of FileSize bytes: every offset is checked
// against FileSize before it is read.
int32_t GetExeKindOf(const TExeReader& Read, uint64_t FileSize);

#ifdef _WIN32
int32_t GetExeKind(const std::wstring& FileName);
// True when in-process plugins may be 64-bit: always in the 64-bit build; in the
// 32-bit build, when the system is 64-bit Windows.
bool Is64BitBuild();
#endif
