#pragma once
// Text and byte-set commands of the installer's run time.
// Positions are 1-based and counted in UTF-16 units (in bytes for byte sets);
// "not found" is -1. Counts and positions outside the value are clipped, never
// an error. Case folding touches the ASCII letters only, as the installer's
// texts are compared: Chinese text is always compared exactly.
#include "ValueForms.h"

#include <climits>
#include <cstdint>
#include <vector>

namespace rt {

enum class Case { Sensitive, Ignore };

Text Left(const Text& s, int count);
Text Right(const Text& s, int count);
Text Mid(const Text& s, int start, int count);
ByteSet Left(const ByteSet& s, int count);
ByteSet Right(const ByteSet& s, int count);
ByteSet Mid(const ByteSet& s, int start, int count);

// First occurrence at or after `start`; an empty `sought` is never found.
int Find(const Text& s, const Text& sought, int start = 1, Case c = Case::Sensitive);
int Find(const ByteSet& s, const ByteSet& sought, int start = 1);
// Last occurrence that begins at or before `start` (default: anywhere).
int FindBack(const Text& s, const Text& sought, int start = INT_MAX, Case c = Case::Sensitive);

// Replaces up to `count` occurrences (negative: all) that begin at or after
// `start`, left to right, never inside a replacement.
Text Replace(const Text& s, const Text& sought, const Text& replacement = {}, int start = 1,
             int count = -1, Case c = Case::Sensitive);
// Replaces `length` bytes from `start` (clipped) with `replacement`.
ByteSet ReplaceRange(const ByteSet& s, int start, int length, const ByteSet& replacement);

// Pieces between the separators, at most `maxCount` of them (negative: all).
// An empty remainder after the last separator adds no piece; an empty piece
// between two separators does.
std::vector<Text> Split(const Text& s, const Text& separator, int maxCount = -1);

// Negative, 0 or positive, ordered by UTF-16 unit.
int CompareText(const Text& a, const Text& b, Case c = Case::Sensitive);
Text LowerText(const Text& s);

// The leading decimal number of a text: blanks and one sign may come first,
// ASCII and full-width digits count alike; 0 when there is none. A number out
// of range is held at the nearest 32-bit limit.
int32_t ToInteger(const Text& s);

Text BlankText(int count);                  // `count` spaces
Text RepeatText(int count, const Text& s);  // `s` `count` times
ByteSet BlankBytes(int count);              // `count` zero bytes

}  // namespace rt
