// The advertising configuration from the network: a line that is found has six
// fields and the key in the first, and its numbers stay in their ranges.
#include "AdConfig.h"
#include "FuzzCheck.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  Text Config;
  for (size_t i = 0; i + 1 < Size; i += 2) Config += wchar_t(Data[i] | (Data[i + 1] << 8));
  const std::optional<std::vector<Text>> Line = FindConfigLine(Config, kAdProgramKey, kAdSeparator);
  if (!Line) return 0;
  FUZZ_CHECK(Line->size() == 6 && (*Line)[0] == kAdProgramKey);
  for (const Text& Field : *Line) FUZZ_CHECK(Field.find(L"\r\n") == Text::npos && Field.find(kAdSeparator) == Text::npos);
  AdConfigEntry Entry;
  Entry.Key = (*Line)[0];
  Entry.Height = (*Line)[3];
  const int Height = AdHeight(Entry);
  FUZZ_CHECK(Height >= 0 && Height <= kAdMaxHeight);
  FUZZ_CHECK(AdInterval((*Line)[4]) <= unsigned(kAdMaxIntervalMs) && AdInterval((*Line)[5]) <= unsigned(kAdMaxIntervalMs));
  return 0;
}
