#include "hostdb/day_numbers.h"

#include <ctime>

#include "platform/db/connection.h"
#include "platform/text/format.h"

namespace hostdb {

double checkedDayNumber(double days) {
    if (!text::isValidDateTime(text::DateTime{days})) throw db::DatabaseError(kDateOutOfRange);
    return days;
}

double toDayNumber(const CivilTime& t) {
    if (t.year < 1 || t.year > 9999) throw db::DatabaseError(kDateOutOfRange);
    return text::withTime(text::encodeDate(t.year, t.month, t.day), text::encodeTime(t.hour, t.minute, t.second)).days;
}

double roundToSecond(double days) { return text::roundToSecond(text::DateTime{checkedDayNumber(days)}).days; }

CivilTime fromDayNumber(double days) {
    const text::DateTime d{roundToSecond(days)};
    CivilTime t;
    int ms = 0;
    text::decodeDate(d, t.year, t.month, t.day);
    text::decodeTime(d, t.hour, t.minute, t.second, ms);
    return t;
}

double dayOf(double days) { return text::dateOf(text::DateTime{checkedDayNumber(days)}).days; }

double localNow() {
    std::time_t now = std::time(nullptr);
    std::tm tm{};
    localtime_r(&now, &tm);
    // A leap second reads as the last second of its minute.
    return toDayNumber(
        {tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec > 59 ? 59 : tm.tm_sec});
}

int daysInMonth(int year, int month) { return text::daysInMonth(year, month); }

std::string formatDayNumber(double days) {
    return text::formatDateTime("dd/mm/yyyy hh:nn:ss", text::DateTime{roundToSecond(days)});
}

}  // namespace hostdb
