// The scanner's .nfo reader: an accepted file written back reads back to a record
// that writes the same text again.
#include <string>

#include "FuzzCheck.h"
#include "PluginDatabase.h"
#include "SysUtils.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  const String text = AnsiToString(std::string(reinterpret_cast<const char*>(Data), Size));
  TPluginScanResult r;
  if (!ReadNfo(text, r)) return 0;
  FUZZ_CHECK(r.Kind <= 8 && r.Kind != 6);
  const String once = NfoText(r, false);
  TPluginScanResult again;
  FUZZ_CHECK(ReadNfo(once, again));
  FUZZ_CHECK(NfoText(again, false) == once);
  return 0;
}
