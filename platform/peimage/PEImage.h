#pragma once
// Reads a PE file's headers, sections and export names without loading it, over
// the byte reader of the module probe. Every offset, RVA and count taken from the
// file is checked against the file's size before it is followed, so a truncated
// or lying file gives an error, never a read outside it or an endless walk.
#include <cstdint>
#include <string>
#include <vector>

#include "x32x64.h"

struct TPESection {
  std::string Name;  // up to 8 characters
  uint32_t VirtualAddress = 0, VirtualSize = 0;
  uint32_t RawOffset = 0, RawSize = 0;
};

// Bounds of what is taken from a file.
inline constexpr uint32_t PEMaxSections = 96;
inline constexpr uint32_t PEMaxExportNames = 65536;
inline constexpr uint32_t PEMaxExportNameLength = 1024;

class TPEImage {
public:
  // Reads the headers and the section table. False, with Error set, when the file
  // is no PE image or its headers reach past its end.
  bool Load(const TExeReader& Read, uint64_t FileSize);

  uint16_t Machine() const { return FMachine; }
  bool IsLibrary() const { return FCharacteristics & 0x2000; }
  // PE32+ optional header (a 64-bit image).
  bool IsPE32Plus() const { return FPE32Plus; }
  const std::vector<TPESection>& Sections() const { return FSections; }
  const std::string& Error() const { return FError; }

  // The file offset of an RVA inside a section's raw data, with Length bytes
  // from it inside both that data and the file.
  bool RvaToOffset(uint32_t Rva, uint64_t& Offset, uint32_t Length = 1) const;
  // The export names in the table's order; empty without an export directory.
  // False, with Error set, when the directory or a name lies outside the file.
  bool ReadExportNames(std::vector<std::string>& Names);
  // Whether an export of that name exists, compared without regard to ASCII case.
  // False as well when the export table cannot be read.
  bool HasExport(const std::string& Name);

private:
  bool Fail(const char* Why);
  bool ReadAt(uint64_t Offset, void* Buffer, size_t Length) const;

  TExeReader FRead;
  uint64_t FSize = 0;
  uint16_t FMachine = 0, FCharacteristics = 0;
  bool FPE32Plus = false;
  uint32_t FExportRva = 0, FExportSize = 0;
  std::vector<TPESection> FSections;
  std::string FError;
};

// A reader over bytes in memory (tests, fuzzing, a mapped file).
TExeReader MemoryExeReader(const uint8_t* Data, size_t Size);
