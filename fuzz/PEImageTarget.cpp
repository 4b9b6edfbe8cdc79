// The PE reader: whatever the bytes, every offset it hands out lies inside the
// file, every export name it reads is bounded, and a second read agrees.
#include <string>
#include <vector>

#include "FuzzCheck.h"
#include "PEImage.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  TPEImage img;
  if (!img.Load(MemoryExeReader(Data, Size), Size)) return 0;
  FUZZ_CHECK(img.Sections().size() <= PEMaxSections);
  for (const TPESection& s : img.Sections()) {
    uint64_t off;
    if (img.RvaToOffset(s.VirtualAddress, off, 4)) FUZZ_CHECK(off + 4 <= Size);
  }
  std::vector<std::string> a, b;
  const bool ok = img.ReadExportNames(a);
  FUZZ_CHECK(a.size() <= PEMaxExportNames);
  for (const std::string& n : a) FUZZ_CHECK(n.size() <= PEMaxExportNameLength);
  FUZZ_CHECK(img.ReadExportNames(b) == ok);
  if (ok) FUZZ_CHECK(a == b);
  return 0;
}
