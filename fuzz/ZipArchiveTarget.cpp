// ZIP archives: the survey of an archive from memory. An accepted archive's every
// name stays inside the target folder and names one file once, its sizes stay
// within the limit, and every file inflates again to its size against its CRC.
#include <unordered_set>

#include "FuzzCheck.h"
#include "ZipSurvey.h"

namespace {

// The limit of what the survey inflates: small, so that one input stays quick.
constexpr uint64_t MaxTotal = 1 << 20;

// Names in a code page: every byte a character, as a single-byte code page reads them.
bool ReadCodePage(const std::string& Bytes, Text& Name) {
  Name.assign(Bytes.begin(), Bytes.end());
  for (wchar_t& C : Name) C = wchar_t(uint8_t(C));
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  rt::TZipMemory Memory{Data, Size};
  rt::TZipArchive Z = rt::OpenZipFromMemory(&Memory);
  if (!Z) return 0;
  std::vector<rt::TZipSurveyEntry> Entries;
  if (!rt::SurveyZip(Z.get(), MaxTotal, ReadCodePage, Entries)) return 0;
  uint64_t Total = 0;
  std::unordered_set<Text> Files;
  for (const rt::TZipSurveyEntry& E : Entries) {
    rt::TZipEntryPath Again;
    FUZZ_CHECK(rt::MakeZipEntryPath(E.path.relative + (E.path.folder ? L"\\" : L""), Again));
    FUZZ_CHECK(Again.relative == E.path.relative);
    if (E.path.folder) continue;
    FUZZ_CHECK(Files.insert(rt::ZipNameKey(E.path.relative)).second);
    Total += E.size;
    FUZZ_CHECK(Total <= MaxTotal);
    uint64_t Read = 0;
    FUZZ_CHECK(unzGoToFilePos64(Z.get(), &E.position) == UNZ_OK);
    FUZZ_CHECK(rt::ReadZipEntry(Z.get(), E.size, [&](const char*, unsigned N) {
      Read += N;
      return true;
    }));
    FUZZ_CHECK(Read == E.size);
  }
  return 0;
}
