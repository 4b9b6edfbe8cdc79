/*
 * Finds the advertisement line in downloaded text and turns its number fields into bounded
 * integers.
 */
#include "AdConfig.h"

#include <algorithm>

#include "RuntimeText.h"

std::optional<std::vector<Text>> FindConfigLine(const Text& config, const Text& key, const Text& separator) {
  for (const Text& line : rt::Split(config, L"\r\n")) {
    std::vector<Text> fields = rt::Split(line, separator);
    if (fields.size() == 6 && fields[0] == key) return fields;
  }
  return std::nullopt;
}

int AdHeight(const AdConfigEntry& entry) { return std::clamp<int>(rt::ToInteger(entry.Height), 0, kAdMaxHeight); }

unsigned AdInterval(const Text& milliseconds) {
  // The clamp works on the signed value, so -5 becomes 0 instead of wrapping to a huge interval.
  return unsigned(std::clamp<int>(rt::ToInteger(milliseconds), 0, kAdMaxIntervalMs));
}
