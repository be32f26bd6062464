/*
 * Turns a calendar date and time into a day count from 1899-12-30, with the time of day as the
 * fraction. It counts days from year 1 of the proleptic Gregorian calendar for each date and takes
 * the difference between the two counts.
 */
#include "formats/tga/tga_date.h"

#include <cstdint>
#include <ctime>

namespace ox {

namespace {

bool IsLeap(int y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

int DaysInMonth(int y, int m) {
  static const int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return m == 2 && IsLeap(y) ? 29 : kDays[m - 1];
}

// Days from 0001-01-01 (proleptic Gregorian) to the given date.
int64_t DayNumber(int y, int m, int d) {
  const int64_t py = y - 1;
  // Whole years before y, with their leap days: for y = 2000, py = 1999 gives 729635 + 499 - 19 +
  // 4 = 730119.
  int64_t n = py * 365 + py / 4 - py / 100 + py / 400;
  for (int i = 1; i < m; ++i) n += DaysInMonth(y, i);
  return n + d - 1;
}

double DateValue(int y, int m, int d) { return double(DayNumber(y, m, d) - DayNumber(1899, 12, 30)); }

}  // namespace

bool EncodeTGADate(int Month, int Day, int Year, int Hour, int Minute, int Second, double& Value) {
  if (Month < 1 || Month > 12 || Day < 1 || Day > 31 || Year < 1 || Year > 2499 || Hour < 0 || Hour >= 24 ||
      Minute < 0 || Minute >= 60 || Second < 0 || Second >= 60)
    return false;
  if (Day > DaysInMonth(Year, Month)) return false;
  // For example, 12:00:00 gives 43200 / 86400 = 0.5.
  const double time = (Hour * 3600.0 + Minute * 60.0 + Second) / 86400.0;
  // Before the epoch the fraction counts away from zero, as in the
  // platform's date values.
  const double date = DateValue(Year, Month, Day);
  Value = date < 0 ? date - time : date + time;
  return true;
}

double TGAToday() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  // The time of day is dropped, so the result is a whole number of days.
  localtime_r(&now, &local);
  return DateValue(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday);
}

}  // namespace ox
