#pragma once
// The stand-in's names for the library's calendar (platform/text/format.h, where the day-number
// convention is written): dates as the host database stores them, to whole seconds.
#include <string>

namespace hostdb {

struct CivilTime {
    int year = 1899, month = 12, day = 30, hour = 0, minute = 0, second = 0;
};

double toDayNumber(const CivilTime& t);  // throws text::ConversionError on an invalid date
CivilTime fromDayNumber(double days);    // to the nearest second
double roundToSecond(double days);
double dayOf(double days);  // the day at midnight
double localNow();          // this machine's local time, whole seconds
int daysInMonth(int year, int month);
// "dd/mm/yyyy hh:nn:ss"
std::string formatDayNumber(double days);

}  // namespace hostdb
