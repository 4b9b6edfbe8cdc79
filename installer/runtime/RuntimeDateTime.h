#pragma once
// The run time's date-time value: an 8-byte IEEE double counting days since
// 30 December 1899, the time of day as the fraction, in whole seconds.
#include "ValueForms.h"

namespace rt {

using DateTime = double;

// For dates from 30 December 1899 on.
DateTime MakeDateTime(int year, int month, int day, int hour = 0, int minute = 0, int second = 0);
DateTime Now();  // local time
// The 8 bytes of the value as it lies in memory (little-endian IEEE double).
ByteSet DateTimeBytes(DateTime value);

}  // namespace rt
