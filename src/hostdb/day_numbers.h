#pragma once
// The stand-in's names for the library's calendar (platform/text/format.h, where the day-number
// convention is written): dates as the host database stores them, to whole seconds.
#include <string>

namespace hostdb {

struct CivilTime {
    int year = 1899, month = 12, day = 30, hour = 0, minute = 0, second = 0;
};

// The host's error for a date beyond the calendar (01/01/0001 to 31/12/9999 here).
inline constexpr const char* kDateOutOfRange = "ORA-01841: (full) year must be between -4713 and +9999, and not be 0";

// A day number beyond the calendar, or a year beyond it, fails with db::DatabaseError
// (kDateOutOfRange); another invalid date with text::ConversionError.
double toDayNumber(const CivilTime& t);
CivilTime fromDayNumber(double days);  // to the nearest second
double roundToSecond(double days);
double dayOf(double days);  // the day at midnight
// The day number itself, or the error above.
double checkedDayNumber(double days);
double localNow();  // this machine's local time, whole seconds
int daysInMonth(int year, int month);
// "dd/mm/yyyy hh:nn:ss"
std::string formatDayNumber(double days);

}  // namespace hostdb
