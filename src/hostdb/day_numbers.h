#pragma once
// Dates as the host database stores them: day numbers counted from 1899-12-30, the fraction
// being the time of day, rounded to whole seconds.
#include <string>

namespace hostdb {

struct CivilTime {
    int year = 1899, month = 12, day = 30, hour = 0, minute = 0, second = 0;
};

double toDayNumber(const CivilTime& t);
CivilTime fromDayNumber(double days);  // to the nearest second
double roundToSecond(double days);
double localNow();                     // this machine's local time, whole seconds
int daysInMonth(int year, int month);
// "dd/mm/yyyy hh:nn:ss"
std::string formatDayNumber(double days);

}  // namespace hostdb
