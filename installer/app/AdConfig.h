#pragma once
// The advertising configuration: lines of six fields, the first of which names
// the program the line is meant for. The text comes from the network, so every
// number read from it is held to a range before it sizes a window or a timer.
#include <optional>
#include <vector>

#include "ValueForms.h"

inline constexpr const wchar_t* kAdProgramKey = L"hanhua";
inline constexpr const wchar_t* kAdSeparator = L"###:###";

// The picture area below the window's normal area is this high at most.
inline constexpr int kAdMaxHeight = 300;
// A timer longer than a day is taken as a day.
inline constexpr int kAdMaxIntervalMs = 24 * 60 * 60 * 1000;

struct AdConfigEntry {
  Text Key;        // empty: no advertisement
  ByteSet Picture; // the downloaded picture, not its address
  Text Link;
  Text Height;
  Text Delay;      // before the first hiding; 0 keeps the picture shown
  Text Period;     // of the later hide and show steps
};

// The six fields of the first line ("\r\n"-separated) that splits into exactly
// six fields at the separator and whose first field equals the key.
std::optional<std::vector<Text>> FindConfigLine(const Text& config, const Text& key, const Text& separator);

// The entry's numbers, held to their ranges.
int AdHeight(const AdConfigEntry& entry);
unsigned AdInterval(const Text& milliseconds);
