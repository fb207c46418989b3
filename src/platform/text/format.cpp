#include "platform/text/format.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <charconv>
#include <chrono>
#include <cmath>
#include <ctime>
#include <functional>
#include <vector>

#include "platform/text/decimal.h"
#include "platform/text/trim.h"

namespace text {

using detail::Decimal;

namespace {

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// --- formatFloat ------------------------------------------------------------------------------

std::vector<std::string_view> splitSections(std::string_view f) {
    std::vector<std::string_view> out;
    size_t start = 0;
    char quote = 0;
    for (size_t i = 0; i < f.size(); ++i) {
        char c = f[i];
        if (quote) {
            if (c == quote) quote = 0;
        } else if (c == '\'' || c == '"') {
            quote = c;
        } else if (c == ';') {
            out.push_back(f.substr(start, i - start));
            start = i + 1;
        }
    }
    out.push_back(f.substr(start));
    return out;
}

struct Picture {
    int intPlaceholders = 0;
    int intMin = 0;  // digits shown at least (from the first '0' before the point)
    int fracMax = 0;
    int fracMin = 0;
    bool grouping = false;
    bool hasPoint = false;
};

Picture readPicture(std::string_view f) {
    Picture p;
    char quote = 0;
    int firstZero = -1;
    for (char c : f) {
        if (quote) {
            if (c == quote) quote = 0;
            continue;
        }
        switch (c) {
        case '\'':
        case '"': quote = c; break;
        case ',': p.grouping = true; break;
        case '.':
            if (!p.hasPoint) p.hasPoint = true;
            break;
        case '0':
        case '#':
            if (p.hasPoint) {
                ++p.fracMax;
                if (c == '0') p.fracMin = p.fracMax;
            } else {
                if (c == '0' && firstZero < 0) firstZero = p.intPlaceholders;
                ++p.intPlaceholders;
            }
            break;
        default: break;
        }
    }
    if (firstZero >= 0) p.intMin = p.intPlaceholders - firstZero;
    return p;
}

std::string render(std::string_view f, const Picture& p, const Decimal& d, bool minus) {
    std::string digits = d.integerDigits();
    if (static_cast<int>(digits.size()) < p.intMin)
        digits.insert(0, static_cast<size_t>(p.intMin) - digits.size(), '0');
    std::string frac = d.fractionDigits();
    if (static_cast<int>(frac.size()) < p.fracMin) frac.append(static_cast<size_t>(p.fracMin) - frac.size(), '0');

    const int n = static_cast<int>(digits.size());
    std::string out;
    bool signDone = !minus;
    bool intDone = false;
    auto sign = [&] {
        if (!signDone) out += '-';
        signDone = true;
    };
    auto digit = [&](int i) {
        out += digits[static_cast<size_t>(i)];
        int fromRight = n - 1 - i;
        if (p.grouping && fromRight > 0 && fromRight % 3 == 0) out += kThousandSeparator;
    };
    auto finishInt = [&] {
        if (intDone) return;
        intDone = true;
        if (p.intPlaceholders == 0) {
            sign();
            for (int i = 0; i < n; ++i) digit(i);
        }
    };

    int k = 0;  // integer placeholder
    int m = 0;  // fraction placeholder
    bool afterPoint = false;
    char quote = 0;
    for (char c : f) {
        if (quote) {
            if (c == quote) quote = 0;
            else out += c;
            continue;
        }
        switch (c) {
        case '\'':
        case '"': quote = c; break;
        case ',': break;
        case '.':
            if (afterPoint) {
                out += c;
                break;
            }
            finishInt();
            afterPoint = true;
            if (!frac.empty()) out += kDecimalSeparator;
            break;
        case '0':
        case '#':
            if (!afterPoint) {
                int j = k - (p.intPlaceholders - n);  // digit shown by this placeholder
                if (k == 0) {
                    sign();
                    for (int i = 0; i <= j; ++i) digit(i);
                } else if (j >= 0) {
                    digit(j);
                }
                ++k;
            } else {
                finishInt();
                sign();
                if (m < static_cast<int>(frac.size())) out += frac[static_cast<size_t>(m)];
                ++m;
            }
            break;
        default: out += c; break;
        }
    }
    if (p.intPlaceholders > 0 || p.fracMax > 0 || p.hasPoint) finishInt();
    return out;
}

}  // namespace

std::string formatFloat(std::string_view format, double value) {
    if (std::isnan(value)) return "NAN";
    if (std::isinf(value)) return value > 0 ? "INF" : "-INF";
    if (format.empty()) return floatToStr(value);
    auto sections = splitSections(format);
    std::string_view f = sections[0];
    bool minus = value < 0;
    if (minus && sections.size() >= 2 && !sections[1].empty()) {
        f = sections[1];
        minus = false;
    }
    Picture p = readPicture(f);
    Decimal d = Decimal::host(value);
    d.round(p.fracMax, Rounding::HalfAwayFromZero);
    if (d.isZero()) {
        if (sections.size() >= 3 && !sections[2].empty()) {
            f = sections[2];
            p = readPicture(f);
        }
        minus = false;
    }
    return render(f, p, d, minus);
}

std::string floatToStr(double value) {
    if (std::isnan(value)) return "NAN";
    if (std::isinf(value)) return value > 0 ? "INF" : "-INF";
    Decimal d = Decimal::host(value);
    if (d.isZero()) return "0";
    std::string out = d.neg ? "-" : "";
    if (d.exp > 15 || d.exp < -4) {
        out += d.digits[0];
        if (d.digits.size() > 1) out += kDecimalSeparator + d.digits.substr(1);
        int e = d.exp - 1;
        out += e < 0 ? "E-" : "E+";
        out += std::to_string(std::abs(e));
        return out;
    }
    std::string i = d.integerDigits();
    out += i.empty() ? "0" : i;
    std::string f = d.fractionDigits();
    if (!f.empty()) out += kDecimalSeparator + f;
    return out;
}

bool tryStrToFloat(std::string_view s, double& out) {
    s = trim(s);
    if (s.empty()) return false;
    std::string c;  // in C form
    size_t i = 0;
    if (s[0] == '-' || s[0] == '+') {
        if (s[0] == '-') c += '-';
        i = 1;
    }
    size_t comma = s.find(kDecimalSeparator, i);
    std::string_view whole = s.substr(i, comma == std::string_view::npos ? std::string_view::npos : comma - i);
    std::string_view frac = comma == std::string_view::npos ? std::string_view() : s.substr(comma + 1);
    size_t dots = 0;
    for (char ch : whole) dots += ch == kThousandSeparator;
    if (dots > 0) {
        // Groups of three after the first group: thousands; a single dot otherwise is a point.
        bool grouped = true;
        size_t first = whole.find('.');
        if (first == 0 || first > 3) grouped = false;
        for (size_t p = first; grouped && p != std::string_view::npos; p = whole.find('.', p + 1)) {
            size_t nextDot = whole.find('.', p + 1);
            size_t len = (nextDot == std::string_view::npos ? whole.size() : nextDot) - p - 1;
            if (len != 3) grouped = false;
        }
        if (grouped) {
            for (char ch : whole)
                if (ch != '.') c += ch;
        } else if (dots == 1 && comma == std::string_view::npos) {
            c += whole;
        } else {
            return false;
        }
    } else {
        c += whole;
    }
    if (comma != std::string_view::npos) {
        c += '.';
        c += frac;
    }
    for (char ch : c.substr(c[0] == '-' ? 1 : 0))
        if (!isDigit(ch) && ch != '.' && ch != 'e' && ch != 'E' && ch != '-' && ch != '+') return false;
    if (c == "-" || c == "." || c == "-.") return false;
    auto [p, ec] = std::from_chars(c.data(), c.data() + c.size(), out);
    return ec == std::errc() && p == c.data() + c.size() && std::isfinite(out);
}

double strToFloat(std::string_view s) {
    double v = 0;
    if (!tryStrToFloat(s, v)) throw ConversionError("'" + std::string(s) + "' não é um valor numérico válido");
    return v;
}

std::int64_t strToInt(std::string_view s) {
    auto t = trim(s);
    std::int64_t v = 0;
    const char* b = t.data();
    if (!t.empty() && t[0] == '+') ++b;
    auto [p, ec] = std::from_chars(b, t.data() + t.size(), v);
    if (t.empty() || ec != std::errc() || p != t.data() + t.size())
        throw ConversionError("'" + std::string(s) + "' não é um valor inteiro válido");
    return v;
}

// --- dates ------------------------------------------------------------------------------------

namespace {
// Days from 1970-01-01 (H. Hinnant's civil calendar algorithms).
std::int64_t daysFromCivil(std::int64_t y, unsigned m, unsigned d) {
    y -= m <= 2;
    const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
    const unsigned yoe = static_cast<unsigned>(y - era * 400);
    const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + static_cast<std::int64_t>(doe) - 719468;
}
void civilFromDays(std::int64_t z, int& y, int& m, int& d) {
    z += 719468;
    const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const unsigned doe = static_cast<unsigned>(z - era * 146097);
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const std::int64_t yy = static_cast<std::int64_t>(yoe) + era * 400;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const unsigned mp = (5 * doy + 2) / 153;
    d = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    m = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    y = static_cast<int>(yy + (m <= 2));
}
constexpr std::int64_t kEpochShift = 25569;  // 1970-01-01 as a day number from 1899-12-30

[[noreturn]] void outOfCalendar(DateTime dt) {
    throw ConversionError("'" + floatToStr(dt.days) +
                          "' não é uma data válida: as datas vão de 01/01/0001 a 31/12/9999");
}

// Splits a day number into whole days and milliseconds of the day, carrying a rounded-up
// millisecond into the next day; false outside the calendar, where nothing is converted (the
// integer conversions would be undefined).
bool trySplit(DateTime dt, std::int64_t& day, std::int64_t& ms) {
    if (!(dt.days > kFirstDay - 1 && dt.days < kLastDay + 1)) return false;
    double t = std::trunc(dt.days);
    day = static_cast<std::int64_t>(t);
    ms = std::llround(std::fabs(dt.days - t) * 86400000.0);
    if (ms >= 86400000) {
        ms -= 86400000;
        day += dt.days < 0 ? -1 : 1;
    }
    return day >= kFirstDay && day <= kLastDay;
}

void split(DateTime dt, std::int64_t& day, std::int64_t& ms) {
    if (!trySplit(dt, day, ms)) outOfCalendar(dt);
}

const std::array<const char*, 12> kMonthShort = {"jan", "fev", "mar", "abr", "mai", "jun",
                                                 "jul", "ago", "set", "out", "nov", "dez"};
const std::array<const char*, 12> kMonthLong = {"janeiro", "fevereiro", "março",    "abril",   "maio",     "junho",
                                                "julho",   "agosto",    "setembro", "outubro", "novembro", "dezembro"};
const std::array<const char*, 7> kDayShort = {"dom", "seg", "ter", "qua", "qui", "sex", "sáb"};
const std::array<const char*, 7> kDayLong = {"domingo",      "segunda-feira", "terça-feira", "quarta-feira",
                                             "quinta-feira", "sexta-feira",   "sábado"};

std::string two(int v) {
    std::string s = std::to_string(v);
    return s.size() < 2 ? "0" + s : s;
}
std::string padded(int v, size_t n) {
    std::string s = std::to_string(v);
    return s.size() < n ? std::string(n - s.size(), '0') + s : s;
}
}  // namespace

bool isValidDateTime(DateTime d) {
    std::int64_t day, ms;
    return trySplit(d, day, ms);
}

int daysInMonth(int year, int month) {
    static const int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (month < 1 || month > 12) return 0;
    bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    return month == 2 && leap ? 29 : days[month - 1];
}

bool tryEncodeDate(int year, int month, int day, DateTime& out) {
    if (year < 1 || year > 9999 || month < 1 || month > 12 || day < 1 || day > daysInMonth(year, month)) return false;
    out.days = static_cast<double>(daysFromCivil(year, static_cast<unsigned>(month), static_cast<unsigned>(day)) +
                                   kEpochShift);
    return true;
}

DateTime encodeDate(int year, int month, int day) {
    DateTime d;
    if (!tryEncodeDate(year, month, day, d))
        throw ConversionError("data inválida: " + two(day) + "/" + two(month) + "/" + std::to_string(year));
    return d;
}

DateTime encodeTime(int hour, int minute, int second, int msec) {
    if (hour < 0 || hour > 23 || minute < 0 || minute > 59 || second < 0 || second > 59 || msec < 0 || msec > 999)
        throw ConversionError("hora inválida");
    return DateTime{(hour * 3600000.0 + minute * 60000.0 + second * 1000.0 + msec) / 86400000.0};
}

void decodeDate(DateTime dt, int& year, int& month, int& day) {
    std::int64_t d, ms;
    split(dt, d, ms);
    civilFromDays(d - kEpochShift, year, month, day);
}

void decodeTime(DateTime dt, int& hour, int& minute, int& second, int& msec) {
    std::int64_t d, ms;
    split(dt, d, ms);
    hour = static_cast<int>(ms / 3600000);
    minute = static_cast<int>(ms / 60000 % 60);
    second = static_cast<int>(ms / 1000 % 60);
    msec = static_cast<int>(ms % 1000);
}

DateTime dateOf(DateTime d) {
    std::int64_t day, ms;
    split(d, day, ms);
    return DateTime{static_cast<double>(day)};
}

DateTime withTime(DateTime date, DateTime time) {
    double day = dateOf(date).days;
    return DateTime{day + (day < 0 ? -time.days : time.days)};
}

DateTime roundToSecond(DateTime d) {
    std::int64_t day, ms;
    split(d, day, ms);
    std::int64_t s = (ms + 500) / 1000;
    if (s == 86400) {
        s = 0;
        day += d.days < 0 ? -1 : 1;
        // The last half second of the calendar's last (or first) day stays on that day.
        if (day < kFirstDay || day > kLastDay) {
            day -= d.days < 0 ? -1 : 1;
            s = 86399;
        }
    }
    const double time = static_cast<double>(s) / 86400.0;
    return DateTime{static_cast<double>(day) + (d.days < 0 ? -time : time)};
}

std::string dateToStr(DateTime d) { return formatDateTime("dd/mm/yyyy", d); }
std::string timeToStr(DateTime d) { return formatDateTime("hh:nn:ss", d); }
std::string dateTimeToStr(DateTime d) {
    std::int64_t day, ms;
    split(d, day, ms);
    return ms == 0 ? dateToStr(d) : formatDateTime("dd/mm/yyyy hh:nn:ss", d);
}

std::string formatDateTime(std::string_view f, DateTime dt) {
    int y, mo, d, h, mi, s, ms;
    decodeDate(dt, y, mo, d);
    decodeTime(dt, h, mi, s, ms);
    std::int64_t day, msDay;
    split(dt, day, msDay);
    int weekday = static_cast<int>(((day - kEpochShift) % 7 + 7 + 4) % 7);  // 1970-01-01 was a Thursday

    std::string out;
    bool lastWasHour = false;
    size_t i = 0;
    auto run = [&](char c) {
        size_t n = 0;
        while (i + n < f.size() && std::tolower(static_cast<unsigned char>(f[i + n])) == c) ++n;
        return n;
    };
    while (i < f.size()) {
        char c = f[i];
        char lc = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        if (c == '\'' || c == '"') {
            size_t end = f.find(c, i + 1);
            if (end == std::string_view::npos) end = f.size();
            out.append(f.substr(i + 1, end - i - 1));
            i = end + 1;
            continue;
        }
        size_t n = 1;
        switch (lc) {
        case 'd':
            n = run('d');
            if (n == 1) out += std::to_string(d);
            else if (n == 2) out += two(d);
            else if (n == 3) out += kDayShort[static_cast<size_t>(weekday)];
            else if (n == 4) out += kDayLong[static_cast<size_t>(weekday)];
            else out += dateToStr(dt);
            lastWasHour = false;
            break;
        case 'm':
            n = run('m');
            if (lastWasHour && n <= 2) {
                out += n == 1 ? std::to_string(mi) : two(mi);
            } else if (n == 1) out += std::to_string(mo);
            else if (n == 2) out += two(mo);
            else if (n == 3) out += kMonthShort[static_cast<size_t>(mo - 1)];
            else out += kMonthLong[static_cast<size_t>(mo - 1)];
            lastWasHour = false;
            break;
        case 'y':
            n = run('y');
            out += n <= 2 ? two(y % 100) : padded(y, 4);
            lastWasHour = false;
            break;
        case 'h':
            n = run('h');
            out += n == 1 ? std::to_string(h) : two(h);
            lastWasHour = true;
            break;
        case 'n':
            n = run('n');
            out += n == 1 ? std::to_string(mi) : two(mi);
            lastWasHour = false;
            break;
        case 's':
            n = run('s');
            out += n == 1 ? std::to_string(s) : two(s);
            lastWasHour = false;
            break;
        case 'z':
            n = run('z');
            out += n >= 3 ? padded(ms, 3) : std::to_string(ms);
            lastWasHour = false;
            break;
        case 'c': out += dateTimeToStr(dt); break;
        case '/': out += kDateSeparator; break;
        case ':': out += kTimeSeparator; break;
        default: out += c; break;
        }
        i += n;
    }
    return out;
}

namespace {

bool isDateSep(char c) { return c == '/' || c == '-' || c == '.'; }

bool parseDate(std::string_view s, DateTime& out) {
    s = trim(s);
    int parts[3] = {0, 0, 0};
    size_t lens[3] = {0, 0, 0};
    int count = 0;
    size_t i = 0;
    while (i < s.size()) {
        if (count == 3) return false;
        size_t start = i;
        while (i < s.size() && isDigit(s[i])) ++i;
        size_t len = i - start;
        if (len == 0 || len > 4) return false;
        std::from_chars(s.data() + start, s.data() + i, parts[count]);
        lens[count++] = len;
        if (i < s.size()) {
            if (!isDateSep(s[i])) return false;
            ++i;
            if (i == s.size()) return false;
        }
    }
    if (count < 2 || lens[0] > 2 || lens[1] > 2) return false;
    int y;
    if (count == 2) {
        int m, d;
        decodeDate(today(), y, m, d);
    } else {
        y = parts[2];
        if (lens[2] == 3) return false;
        if (lens[2] <= 2) {
            int cy, cm, cd;
            decodeDate(today(), cy, cm, cd);
            int base = cy - 50;
            y += base / 100 * 100;
            if (y < base) y += 100;
        }
    }
    return tryEncodeDate(y, parts[1], parts[0], out);
}

bool parseTime(std::string_view s, DateTime& out) {
    s = trim(s);
    int parts[3] = {0, 0, 0};
    int count = 0;
    size_t i = 0;
    while (i < s.size()) {
        if (count == 3) return false;
        size_t start = i;
        while (i < s.size() && isDigit(s[i])) ++i;
        if (i == start || i - start > 2) return false;
        std::from_chars(s.data() + start, s.data() + i, parts[count++]);
        if (i < s.size()) {
            if (s[i] != ':') return false;
            ++i;
            if (i == s.size()) return false;
        }
    }
    if (count < 2) return false;
    if (parts[0] > 23 || parts[1] > 59 || parts[2] > 59) return false;
    out = encodeTime(parts[0], parts[1], parts[2]);
    return true;
}

}  // namespace

bool tryStrToDate(std::string_view s, DateTime& out) { return parseDate(s, out); }

DateTime strToDate(std::string_view s) {
    DateTime d;
    if (!parseDate(s, d)) throw ConversionError("'" + std::string(s) + "' não é uma data válida");
    return d;
}

DateTime strToTime(std::string_view s) {
    DateTime d;
    if (!parseTime(s, d)) throw ConversionError("'" + std::string(s) + "' não é uma hora válida");
    return d;
}

bool tryStrToDateTime(std::string_view s, DateTime& out) {
    auto t = trim(s);
    size_t sp = t.find(' ');
    if (sp == std::string_view::npos) {
        if (t.find(':') != std::string_view::npos) return parseTime(t, out);
        return parseDate(t, out);
    }
    DateTime d, tm;
    if (!parseDate(t.substr(0, sp), d) || !parseTime(t.substr(sp + 1), tm)) return false;
    out = withTime(d, tm);
    return true;
}

DateTime strToDateTime(std::string_view s) {
    DateTime d;
    if (!tryStrToDateTime(s, d)) throw ConversionError("'" + std::string(s) + "' não é uma data e hora válida");
    return d;
}

namespace {
std::function<DateTime()>& clockHook() {
    static std::function<DateTime()> hook;
    return hook;
}
}  // namespace

void setClock(std::function<DateTime()> clock) { clockHook() = std::move(clock); }

DateTime now() {
    if (clockHook()) return clockHook()();
    std::time_t t = std::time(nullptr);
    std::tm lt{};
    localtime_r(&t, &lt);
    DateTime d = encodeDate(lt.tm_year + 1900, lt.tm_mon + 1, lt.tm_mday);
    return DateTime{d.days + encodeTime(lt.tm_hour, lt.tm_min, std::min(lt.tm_sec, 59)).days};
}

DateTime today() { return dateOf(now()); }

std::string toText(const Variant& v) {
    switch (v.type()) {
    case Variant::Type::Double: return floatToStr(v.get<double>());
    case Variant::Type::DateTime: return dateTimeToStr(v.get<DateTime>());
    default: return v.toString();
    }
}

std::string heldText(const Variant& v) noexcept {
    try {
        switch (v.type()) {
        case Variant::Type::Double: return floatToStr(v.get<double>());
        case Variant::Type::DateTime: return floatToStr(v.get<DateTime>().days);
        default: return v.toString();
        }
    } catch (...) {
        return {};  // out of memory: nothing to show
    }
}

double toFloat(const Variant& v) {
    if (v.type() == Variant::Type::Text) {
        const auto& s = v.get<std::string>();
        return trim(s).empty() ? 0.0 : strToFloat(s);
    }
    return v.toDouble();
}

DateTime toDateTime(const Variant& v) {
    if (v.type() == Variant::Type::Text) {
        const auto& s = v.get<std::string>();
        return trim(s).empty() ? DateTime{} : strToDateTime(s);
    }
    return v.toDateTime();
}

}  // namespace text
