#include "hostdb/day_numbers.h"

#include <chrono>
#include <cmath>
#include <cstdio>
#include <ctime>

namespace hostdb {

namespace {
constexpr long long kSecondsPerDay = 86400;
// 1899-12-30 counted from 1970-01-01.
constexpr long long kEpochOffset = -25569;
}  // namespace

double toDayNumber(const CivilTime& t) {
    using namespace std::chrono;
    auto d = sys_days(year{t.year} / month{unsigned(t.month)} / day{unsigned(t.day)});
    long long days = d.time_since_epoch().count() - kEpochOffset;
    long long secs = days * kSecondsPerDay + t.hour * 3600LL + t.minute * 60LL + t.second;
    return double(secs) / kSecondsPerDay;
}

CivilTime fromDayNumber(double days) {
    using namespace std::chrono;
    long long secs = std::llround(days * kSecondsPerDay);
    long long day = secs >= 0 ? secs / kSecondsPerDay : -((-secs + kSecondsPerDay - 1) / kSecondsPerDay);
    long long rest = secs - day * kSecondsPerDay;
    year_month_day ymd{sys_days(std::chrono::days(day + kEpochOffset))};
    CivilTime t;
    t.year = int(ymd.year());
    t.month = int(unsigned(ymd.month()));
    t.day = int(unsigned(ymd.day()));
    t.hour = int(rest / 3600);
    t.minute = int(rest / 60 % 60);
    t.second = int(rest % 60);
    return t;
}

double roundToSecond(double days) { return double(std::llround(days * kSecondsPerDay)) / kSecondsPerDay; }

double localNow() {
    std::time_t now = std::time(nullptr);
    std::tm tm{};
    localtime_r(&now, &tm);
    return toDayNumber({tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec});
}

int daysInMonth(int y, int m) {
    using namespace std::chrono;
    return int(unsigned((year{y} / month{unsigned(m)} / last).day()));
}

std::string formatDayNumber(double days) {
    CivilTime t = fromDayNumber(days);
    char buf[40];
    std::snprintf(buf, sizeof buf, "%02d/%02d/%04d %02d:%02d:%02d", t.day, t.month, t.year, t.hour, t.minute, t.second);
    return buf;
}

}  // namespace hostdb
