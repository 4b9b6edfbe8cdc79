#include "RuntimeDateTime.h"

#include <cstring>
#include <ctime>
#ifdef _WIN32
#include <windows.h>
#endif

namespace rt {
namespace {

// Days from 1 January 1970 to a civil date (proleptic Gregorian calendar).
int64_t daysFromCivil(int64_t y, unsigned m, unsigned d) {
  y -= m <= 2;
  int64_t era = (y >= 0 ? y : y - 399) / 400;
  unsigned yoe = unsigned(y - era * 400);
  unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + int64_t(doe) - 719468;
}

}  // namespace

DateTime MakeDateTime(int year, int month, int day, int hour, int minute, int second) {
  int64_t days = daysFromCivil(year, unsigned(month), unsigned(day)) - daysFromCivil(1899, 12, 30);
  return double(days) + (hour * 3600 + minute * 60 + second) / 86400.0;
}

DateTime Now() {
#ifdef _WIN32
  SYSTEMTIME t;
  GetLocalTime(&t);
  return MakeDateTime(t.wYear, t.wMonth, t.wDay, t.wHour, t.wMinute, t.wSecond);
#else
  std::time_t now = std::time(nullptr);
  std::tm t{};
  localtime_r(&now, &t);
  return MakeDateTime(t.tm_year + 1900, t.tm_mon + 1, t.tm_mday, t.tm_hour, t.tm_min, t.tm_sec);
#endif
}

ByteSet DateTimeBytes(DateTime value) {
  static_assert(sizeof value == 8, "the date-time value is an 8-byte double");
  ByteSet bytes(8);
  std::memcpy(bytes.data(), &value, 8);
  return bytes;
}

}  // namespace rt
