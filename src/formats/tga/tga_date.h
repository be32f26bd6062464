// Dates as the parameters hold them: days since 1899-12-30, the time of day
// as the fraction.
#pragma once

namespace ox {

// False (Value untouched) unless month 1..12, day 1..31, year 1..2499,
// hour below 24, minute and second below 60 and the day exists in that
// month (leap years included).
bool EncodeTGADate(int Month, int Day, int Year, int Hour, int Minute, int Second, double& Value);

// Today's local date at midnight.
double TGAToday();

}  // namespace ox
