/*
 * Gives SQLite the scalar functions of Oracle's SQL: conversion between numbers, dates and text by
 * format model, text functions that count characters instead of bytes, and NULL rules under which
 * empty text is NULL. registerOracleFunctions installs them on a connection with the Session as
 * user data, so the Session must outlive that registration. A call enters a small wrapper, which
 * settles the NULL cases, reads its arguments through textOf, numberOf, integerOf or dateOf, works
 * on plain C++ values and sets the result. Errors thrown on the way become SQL errors in guarded.
 * Dates travel as day numbers, with the time of day as the fraction.
 */
#include "hostdb/oracle_functions.h"

#include <QString>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "hostdb/day_numbers.h"
#include "hostdb/session.h"
#include "hostdb/sql_tokenizer.h"
#include "platform/text/rounding.h"
#include "platform/text/trim.h"

namespace hostdb {

namespace {

// Thrown from inside a guarded body; its text becomes the statement's error message as it stands,
// ORA code included.
struct OraError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// The most a text built by a statement holds: a VARCHAR2 in the host's SQL.
constexpr std::size_t kMaxText = 4000;
// Used both as the text of an OraError and directly with sqlite3_result_error, so it has to stay a
// plain C string.
constexpr const char* kNumericOverflow = "ORA-01426: numeric overflow";
constexpr const char* kTextTooLong = "ORA-01489: result of string concatenation is too long";
// The longest text or blob any statement may build or store: far beyond the host's texts, room
// for the pictures and formulas its BLOB and CLOB columns keep.
constexpr int kMaxBuiltLength = 64 * 1024 * 1024;

// Works only for functions registered with the Session as user data. fnNotInTheHost has a name
// there instead and must not call this.
Session& sessionOf(sqlite3_context* ctx) { return *static_cast<Session*>(sqlite3_user_data(ctx)); }

// Oracle has no empty text: an empty value counts as NULL everywhere.
bool nullish(sqlite3_value* v) {
    // The type is read before anything converts the value. A blob of zero length is not covered
    // here, only NULL and empty text.
    int t = sqlite3_value_type(v);
    return t == SQLITE_NULL || (t == SQLITE_TEXT && sqlite3_value_bytes(v) == 0);
}
// Goes by the type SQLite holds, not by the look of the value: the text '12' is not numeric and
// takes the text paths.
bool numeric(sqlite3_value* v) {
    int t = sqlite3_value_type(v);
    return t == SQLITE_INTEGER || t == SQLITE_FLOAT;
}

// Shortest decimal form of a double, without exponent.
std::string fixedText(double v) {
    // Fixed notation of a double needs at most about 330 characters (a tiny value such as 5e-324
    // is "0." and over 320 digits), so the buffer always suffices and r.ec needs no check.
    char buf[400];
    auto r = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed);
    return std::string(buf, r.ptr);
}

// Oracle's text form of a number: the session's decimal character, no leading zero before it.
std::string numberText(sqlite3_value* v, char decimal) {
    if (sqlite3_value_type(v) == SQLITE_INTEGER) return std::to_string(sqlite3_value_int64(v));
    double d = sqlite3_value_double(v);
    // An infinity has no digits to print, so it is shown as a tilde with its sign.
    if (std::isnan(d) || std::isinf(d)) return d > 0 ? "~" : "-~";
    std::string s = fixedText(d);
    std::size_t dot = s.find('.');
    if (dot != std::string::npos) {
        s[dot] = decimal;
        // Runs after the point has been replaced, hence the comparison with the session's
        // character. With a decimal comma 0.5 becomes ",5" and -0.5 becomes "-,5"; a plain "0" has
        // no decimal part and keeps its digit.
        if (s.compare(0, 2, "0" + std::string(1, decimal)) == 0) s.erase(0, 1);
        else if (s.compare(0, 3, "-0" + std::string(1, decimal)) == 0) s.erase(1, 1);
    }
    return s;
}

// Numbers take the session's decimal character. For the rest sqlite3_value_text is called before
// sqlite3_value_bytes, because the byte count must be that of the UTF-8 form just made. A NULL
// comes back as empty text.
std::string textOf(sqlite3_context* ctx, sqlite3_value* v) {
    if (numeric(v)) return numberText(v, sessionOf(ctx).decimalSeparator);
    auto p = reinterpret_cast<const char*>(sqlite3_value_text(v));
    return p ? std::string(p, sqlite3_value_bytes(v)) : std::string();
}

// Accepts a point as the only decimal character, and the whole trimmed text must be a number.
// integral tells how the number was written, not its value: "12" is integral, "12.0" and "1e3" are
// not. out has a meaning only when true is returned.
bool parseNumber(std::string_view text, double& out, bool& integral) {
    std::string s(text::trim(text));
    if (s.empty()) return false;
    const char* b = s.data();
    const char* e = b + s.size();
    // from_chars does not accept a leading plus sign, so it is stepped over here.
    if (*b == '+') ++b;
    // from_chars also reads "inf" and "nan", which are no numbers to the host.
    if (b == e || !(std::isdigit(static_cast<unsigned char>(*b)) || *b == '.' || *b == '-')) return false;
    // A number outside the range of a double, such as "1e999", fails through r.ec, and trailing
    // characters, as in "12x", leave r.ptr short of the end.
    auto r = std::from_chars(b, e, out);
    if (r.ec != std::errc() || r.ptr != e || !std::isfinite(out)) return false;
    integral = s.find_first_of(".eE") == std::string::npos;
    return true;
}

// NULL and empty text end in ORA-01722 here, so callers test nullish first when NULL should give
// NULL.
double numberOf(sqlite3_context* ctx, sqlite3_value* v) {
    if (numeric(v)) return sqlite3_value_double(v);
    double d;
    bool integral;
    if (readNumber(textOf(ctx, v), sessionOf(ctx).decimalSeparator, d, integral)) return d;
    throw OraError("ORA-01722: invalid number");
}

// An integer argument (decimals, a position, a count, a width): the whole part, within the host's
// 32-bit integers.
long long integerOf(sqlite3_context* ctx, sqlite3_value* v) {
    // The whole part is taken toward zero, so -2.7 gives -2. The range test is written as a
    // negation so that NaN, which fails each comparison, is refused too; without it the cast below
    // would be undefined.
    const double d = std::trunc(numberOf(ctx, v));
    if (!(d >= -2147483648.0 && d <= 2147483647.0)) throw OraError(kNumericOverflow);
    return static_cast<long long>(d);
}

// A date argument: a day number within the calendar.
double dateOf(sqlite3_context* ctx, sqlite3_value* v) { return checkedDayNumber(numberOf(ctx, v)); }

// The longest start of s, cut at a character, that a text of the host holds.
std::string cutToMaxText(std::string s) {
    // This return also makes the reads below valid: beyond it s has a byte at index kMaxText.
    if (s.size() <= kMaxText) return s;
    // s[n] is the first byte to be dropped. If it continues a UTF-8 character, n steps back to
    // that character's first byte: for a two-byte character at 3999 and 4000 the text is cut to
    // 3999 bytes.
    std::size_t n = kMaxText;
    while (n > 0 && (static_cast<unsigned char>(s[n]) & 0xC0) == 0x80) --n;
    s.resize(n);
    return s;
}

// Empty text goes out as NULL, which keeps the rule of nullish for results as well.
// SQLITE_TRANSIENT makes SQLite copy the bytes, needed because s is often a temporary of the
// caller.
void resultText(sqlite3_context* ctx, const std::string& s) {
    if (s.empty()) sqlite3_result_null(ctx);
    else sqlite3_result_text(ctx, s.data(), int(s.size()), SQLITE_TRANSIENT);
}

// A number the host cannot hold (an infinity, or NaN) raises ORA-01426, as the host's do.
void resultNumber(sqlite3_context* ctx, double d) {
    if (!std::isfinite(d)) return sqlite3_result_error(ctx, kNumericOverflow, -1);
    // Whole values go back as integers, so 3.0 prints as 3. The bound lies below 2^53 (about
    // 9.007e15), where a double still holds each whole number exactly.
    if (d == std::trunc(d) && std::fabs(d) < 9e15) sqlite3_result_int64(ctx, static_cast<sqlite3_int64>(d));
    else sqlite3_result_double(ctx, d);
}

// SQLite calls these functions from C, and an exception must not pass through its frames, so each
// body that can throw an OraError runs in here. A return inside the body only leaves the lambda,
// after the result has been set.
template <class F>
void guarded(sqlite3_context* ctx, F&& f) {
    try {
        f();
    } catch (const std::exception& e) {
        sqlite3_result_error(ctx, e.what(), -1);
    }
}

// ---- characters ----------------------------------------------------------------------------

std::vector<std::size_t> charStarts(std::string_view s) {
    // Gives the byte offset of each UTF-8 character: "SÁB" takes four bytes and yields 0, 1, 3.
    // The size of the result is thus the length in characters, and the end of character k is the
    // start of k + 1 or, for the last one, the end of the text.
    std::vector<std::size_t> r;
    r.reserve(s.size());
    for (std::size_t i = 0; i < s.size(); ++i)
        if ((static_cast<unsigned char>(s[i]) & 0xC0) != 0x80) r.push_back(i);
    return r;
}

// ---- dates -----------------------------------------------------------------------------------

const char* const kMonths[] = {"JANEIRO", "FEVEREIRO", "MARÇO",    "ABRIL",   "MAIO",     "JUNHO",
                               "JULHO",   "AGOSTO",    "SETEMBRO", "OUTUBRO", "NOVEMBRO", "DEZEMBRO"};
// Same order as kMonths, since both are indexed by month minus one. The names are kept in upper
// case because cased only lowers letters and readName compares with upper-cased text.
const char* const kMonthsShort[] = {"JAN", "FEV", "MAR", "ABR", "MAI", "JUN", "JUL", "AGO", "SET", "OUT", "NOV", "DEZ"};
// Indexed by weekday, so Sunday has to come first, here and in the short names.
const char* const kDays[] = {"DOMINGO",      "SEGUNDA-FEIRA", "TERÇA-FEIRA", "QUARTA-FEIRA",
                             "QUINTA-FEIRA", "SEXTA-FEIRA",   "SÁBADO"};
const char* const kDaysShort[] = {"DOM", "SEG", "TER", "QUA", "QUI", "SEX", "SÁB"};

// Sunday = 0.
int weekday(double days) { return int(((long long)dayOf(days) % 7 + 7 + 6) % 7); }

// A name in the case the format element is written in: "MONTH", "Month" or "month".
std::string cased(const char* name, std::string_view element) {
    // QString lowers accented letters too, so "MARÇO" written by "Month" becomes "Março". Only the
    // first two letters of the element decide.
    QString q = QString::fromUtf8(name);
    bool firstUpper = element.size() > 0 && element[0] >= 'A' && element[0] <= 'Z';
    bool secondUpper = element.size() > 1 && element[1] >= 'A' && element[1] <= 'Z';
    if (!firstUpper) q = q.toLower();
    else if (!secondUpper) q = q.left(1) + q.mid(1).toLower();
    return q.toUtf8().toStdString();
}

// Counts characters, not bytes: "MARÇO" has five characters in six bytes and gets four blanks for
// a width of nine.
std::string padChars(std::string s, std::size_t width) {
    std::size_t n = charStarts(s).size();
    if (n < width) s.append(width - n, ' ');
    return s;
}

// Only s is folded, so p must be given in upper case.
bool startsWithCi(std::string_view s, std::string_view p) {
    if (s.size() < p.size()) return false;
    for (std::size_t i = 0; i < p.size(); ++i)
        if (std::toupper(static_cast<unsigned char>(s[i])) != p[i]) return false;
    return true;
}

// The first match wins in dateElementAt, so a longer element must stand before those it begins
// with: HH24 before HH, MONTH before MON, DDD, DAY and DY before D. In another order "MONTH" would
// be read as MON followed by the stray letters "TH".
constexpr std::string_view kDateElements[] = {"HH24", "HH12", "SYYYY", "YYYY", "RRRR", "MONTH", "HH", "MI", "SS",
                                              "YYY",  "DDD",  "DAY",   "MON",  "A.M.", "P.M.",  "YY", "RR", "MM",
                                              "DD",   "DY",   "AM",    "PM",   "FM",   "Y",     "D",  "J"};

// The date format element that starts at fmt[i], or "" for a literal character.
std::string_view dateElementAt(std::string_view fmt, std::size_t i) {
    for (auto e : kDateElements)
        if (startsWithCi(fmt.substr(i), e)) return e;
    unsigned char c = static_cast<unsigned char>(fmt[i]);
    // A letter or digit that starts no element is an error. Punctuation and blanks fall through to
    // the empty view, which the callers take as a literal; they deal with quotes before calling.
    if (std::isalnum(c)) throw OraError("ORA-01821: date format not recognized");
    return {};
}

// Walks the model from left to right, copying quoted text and punctuation and replacing each
// element. FM is a switch: it turns blank and zero filling off for what follows, and a second FM
// turns it on again.
std::string formatDate(double days, std::string_view fmt) {
    CivilTime t = fromDayNumber(days);
    std::string out;
    bool fm = false;
    // Fills with zeros up to width, so 7 in two places is "07", or "7" under FM. It does not cut
    // longer numbers; the shorter year elements therefore pass a remainder.
    auto num = [&](int v, int width) {
        std::string s = std::to_string(v);
        if (!fm && int(s.size()) < width) s.insert(0, std::size_t(width - int(s.size())), '0');
        out += s;
    };
    std::size_t i = 0;
    while (i < fmt.size()) {
        if (fmt[i] == '"') {
            std::size_t e = fmt.find('"', i + 1);
            if (e == std::string_view::npos) throw OraError("ORA-01821: date format not recognized");
            out += fmt.substr(i + 1, e - i - 1);
            i = e + 1;
            continue;
        }
        std::string_view el = dateElementAt(fmt, i);
        if (el.empty()) {
            out += fmt[i++];
            continue;
        }
        // Keeps the spelling of the model, because el points into the upper-case table and cased
        // needs to see "Month" or "month".
        std::string_view written = fmt.substr(i, el.size());
        i += el.size();
        // Midnight and noon both show as 12: hour 0 gives 12, 13 gives 1.
        int hour12 = t.hour % 12 == 0 ? 12 : t.hour % 12;
        if (el == "FM") fm = !fm;
        else if (el == "HH24") num(t.hour, 2);
        else if (el == "HH12" || el == "HH") num(hour12, 2);
        else if (el == "MI") num(t.minute, 2);
        else if (el == "SS") num(t.second, 2);
        else if (el == "SYYYY" || el == "YYYY" || el == "RRRR") num(t.year, 4);
        else if (el == "YYY") num(t.year % 1000, 3);
        else if (el == "YY" || el == "RR") num(t.year % 100, 2);
        else if (el == "Y") num(t.year % 10, 1);
        else if (el == "MM") num(t.month, 2);
        else if (el == "DD") num(t.day, 2);
        else if (el == "DDD") {
            // Days since 1 January plus one: for 1 February that is 31 + 1 = 32.
            num(int(dayOf(days) - toDayNumber({t.year, 1, 1})) + 1, 3);
        } else if (el == "D") num(weekday(days) + 1, 1);
        else if (el == "J") num(int(dayOf(days)) + 2415019, 7);
        else if (el == "MONTH") {
            // Nine characters is the longest month name, FEVEREIRO, so columns line up unless FM
            // is on.
            std::string s = cased(kMonths[t.month - 1], written);
            out += fm ? s : padChars(s, 9);
        } else if (el == "MON") out += cased(kMonthsShort[t.month - 1], written);
        else if (el == "DAY") {
            // Thirteen characters is the longest day name, SEGUNDA-FEIRA.
            std::string s = cased(kDays[weekday(days)], written);
            out += fm ? s : padChars(s, 13);
        } else if (el == "DY") out += cased(kDaysShort[weekday(days)], written);
        else if (el == "AM" || el == "PM") out += t.hour < 12 ? "AM" : "PM";
        else if (el == "A.M." || el == "P.M.") out += t.hour < 12 ? "A.M." : "P.M.";
    }
    return out;
}

// Reads text by a date format, as leniently as Oracle: any punctuation matches any other, numbers
// may be shorter than their element and the text may end before the format does.
double parseDate(std::string_view text, std::string_view fmt, double now) {
    CivilTime cur = fromDayNumber(now);
    // What the format or the text leaves out falls back to the current year and month, the first
    // day and midnight. "15" read by "DD" is the 15th of this month, and a time alone falls on the
    // first of this month.
    CivilTime t{cur.year, cur.month, 1, 0, 0, 0};
    bool pm = false, hasMeridian = false;
    std::size_t p = 0;
    auto skipBlanks = [&] {
        while (p < text.size() && text[p] == ' ') ++p;
    };
    // Reads up to maxDigits digits and stops at the first other character, so "5/3" fits DD/MM. At
    // most four digits are asked for, which keeps v far from overflow. out is left alone when no
    // digit is found.
    auto readInt = [&](std::size_t maxDigits, int& out) -> std::size_t {
        skipBlanks();
        std::size_t s = p;
        bool neg = false;
        // A sign is accepted only for the four-digit years. Elsewhere a dash is left in place, and
        // the missing digit then raises the error below.
        if (p < text.size() && (text[p] == '-' || text[p] == '+') && maxDigits >= 4) neg = text[p++] == '-';
        int v = 0;
        std::size_t n = 0;
        while (p < text.size() && n < maxDigits && std::isdigit(static_cast<unsigned char>(text[p]))) {
            v = v * 10 + (text[p++] - '0');
            ++n;
        }
        if (n == 0) {
            p = s;
            throw OraError("ORA-01858: a non-numeric character was found where a numeric was expected");
        }
        out = neg ? -v : v;
        return n;
    };
    // Finds the longest name in the table that the rest of the text starts with, whatever its
    // case. Its error speaks of months, and it is called with the month tables only.
    auto readName = [&](const char* const* names, int count) -> int {
        skipBlanks();
        QString rest = QString::fromUtf8(text.data() + p, int(text.size() - p)).toUpper();
        int best = -1;
        int bestLen = 0;
        for (int k = 0; k < count; ++k) {
            QString n = QString::fromUtf8(names[k]);
            if (rest.startsWith(n) && n.size() > bestLen) {
                best = k;
                bestLen = int(n.size());
            }
        }
        if (best < 0) throw OraError("ORA-01843: not a valid month");
        // The match is measured in QString units but p counts bytes of UTF-8, so the matched part
        // is encoded again for its length: "MARÇO" moves p by six.
        p += QString(rest.left(bestLen)).toUtf8().size();
        return best;
    };
    std::size_t i = 0;
    while (i < fmt.size()) {
        skipBlanks();
        // Text that ends early is accepted and the remaining elements keep their defaults:
        // "01/02/2024" by "DD/MM/YYYY HH24:MI" is midnight. It also ensures that text[p] exists in
        // the branches below.
        if (p >= text.size()) break;
        if (fmt[i] == '"') {
            std::size_t e = fmt.find('"', i + 1);
            if (e == std::string_view::npos) throw OraError("ORA-01821: date format not recognized");
            std::size_t len = e - i - 1;
            // Quoted text must match exactly, including case, unlike the punctuation handled
            // below.
            if (text.substr(p, len) != fmt.substr(i + 1, len))
                throw OraError("ORA-01861: literal does not match format string");
            p += len;
            i = e + 1;
            continue;
        }
        std::string_view el = dateElementAt(fmt, i);
        if (el.empty()) {
            unsigned char c = static_cast<unsigned char>(fmt[i]);
            ++i;
            // The blanks of the text were skipped already, so a blank in the format has nothing
            // left to match.
            if (c == ' ') continue;
            unsigned char x = static_cast<unsigned char>(text[p]);
            // Punctuation in the format uses up one character of the text only if that is no
            // letter or digit. "01022024" by "DD/MM/YYYY" therefore still reads as 1 February
            // 2024: each slash finds a digit and leaves it for the next element.
            if (!std::isalnum(x)) ++p;
            continue;
        }
        i += el.size();
        if (el == "FM") continue;
        int v = 0;
        if (el == "DD") readInt(2, t.day);
        else if (el == "MM") readInt(2, t.month);
        else if (el == "YYYY" || el == "SYYYY") readInt(4, t.year);
        else if (el == "RRRR" || el == "RR" || el == "YY") {
            // Years of one or two digits get a century. For RR and RRRR 49 becomes 2049 and 50
            // becomes 1950; for YY the current century is added, so in 2024 the text 99 means
            // 2099. Longer years under RRRR are taken as written, and YYYY adds no century at all.
            std::size_t n = readInt(el == "RRRR" ? 4 : 2, v);
            if (n <= 2) {
                if (el == "YY") v += cur.year / 100 * 100;
                else v += v < 50 ? 2000 : 1900;
            }
            t.year = v;
        } else if (el == "HH24") readInt(2, t.hour);
        else if (el == "HH" || el == "HH12") {
            readInt(2, t.hour);
            // Must be tested here, before the conversion to 24 hours at the end, after which 0 or
            // 13 could no longer be told from a valid hour.
            if (t.hour < 1 || t.hour > 12) throw OraError("ORA-01849: hour must be between 1 and 12");
            hasMeridian = true;
        } else if (el == "MI") readInt(2, t.minute);
        else if (el == "SS") readInt(2, t.second);
        else if (el == "MONTH") t.month = readName(kMonths, 12) + 1;
        else if (el == "MON") t.month = readName(kMonthsShort, 12) + 1;
        else if (el == "AM" || el == "PM" || el == "A.M." || el == "P.M.") {
            skipBlanks();
            // The marker in the text decides, not the one in the format: "PM" read by an AM
            // element still means the afternoon. Only the length differs, four characters with
            // points and two without.
            std::string rest = upperAscii(text.substr(p, 4));
            if (rest.rfind("PM", 0) == 0 || rest.rfind("P.M.", 0) == 0) pm = true;
            p += rest.rfind("P.M.", 0) == 0 || rest.rfind("A.M.", 0) == 0 ? 4 : 2;
        } else {
            throw OraError("ORA-01821: date format not recognized");
        }
    }
    skipBlanks();
    // Unlike a text that is too short, one with something left over after the format is an error.
    if (p < text.size()) throw OraError("ORA-01830: date format picture ends before converting entire input string");
    // Turns 12 AM into 0, 3 PM into 15 and 12 PM into 12. It waits until the end because the
    // marker may stand before the hour. Without a marker the hour counts as morning, and a marker
    // beside HH24 changes nothing.
    if (hasMeridian) t.hour = t.hour % 12 + (pm ? 12 : 0);
    // The ranges are tested only now because the elements may come in any order: the day can be
    // judged only once year and month are final. Year and month are tested first, as daysInMonth
    // is then asked about a real month.
    if (t.year < 1 || t.year > 9999)
        throw OraError("ORA-01841: (full) year must be between -4713 and +9999, and not be 0");
    if (t.month < 1 || t.month > 12) throw OraError("ORA-01843: not a valid month");
    if (t.day < 1 || t.day > daysInMonth(t.year, t.month))
        throw OraError("ORA-01847: day of month must be between 1 and last day of month");
    if (t.hour > 23) throw OraError("ORA-01850: hour must be between 0 and 23");
    if (t.minute > 59) throw OraError("ORA-01851: minutes must be between 0 and 59");
    if (t.second > 59) throw OraError("ORA-01852: seconds must be between 0 and 59");
    return toDayNumber(t);
}

// A clock set on the session takes the place of the local time, both for SYSDATE and for the
// defaults of TO_DATE.
double sysdate(Session& s) { return s.clockDays ? roundToSecond(*s.clockDays) : localNow(); }

// Counts in months: 31/01/2024 plus 1 is 2024 * 12 + 0 + 1 = 24289, which is year 2024, remainder
// 1, so February, and the day drops to 29. A last day stays a last day: 29/02/2024 plus 1 gives
// 31/03/2024.
double addMonths(double days, long long months) {
    CivilTime t = fromDayNumber(days);
    bool lastDay = t.day == daysInMonth(t.year, t.month);
    long long total = (long long)t.year * 12 + (t.month - 1) + months;
    // 12 stands for January of year 1 and 120000 for January of year 10000, the first month beyond
    // the calendar. Checking before the division also keeps the remainder from being negative.
    if (total < 12 || total >= 10000 * 12) throw OraError(kDateOutOfRange);
    t.year = int(total / 12);
    t.month = int(total % 12) + 1;
    int last = daysInMonth(t.year, t.month);
    if (lastDay || t.day > last) t.day = last;
    return toDayNumber(t);
}

// fmt must already be trimmed and in upper case, as roundOrTrunc makes it. The week model can step
// back before the first date of the calendar, so the caller checks the result.
double truncDate(double days, const std::string& fmt) {
    CivilTime t = fromDayNumber(days);
    if (fmt == "DD" || fmt == "DDD" || fmt == "J") return dayOf(days);
    if (fmt == "MM" || fmt == "MON" || fmt == "MONTH" || fmt == "RM") return toDayNumber({t.year, t.month, 1});
    if (fmt == "YYYY" || fmt == "SYYYY" || fmt == "YYY" || fmt == "YY" || fmt == "Y" || fmt == "YEAR" ||
        fmt == "RRRR" || fmt == "RR")
        return toDayNumber({t.year, 1, 1});
    // First month of the quarter by integer division: August gives 7 / 3 * 3 + 1 = 7, July.
    if (fmt == "Q") return toDayNumber({t.year, (t.month - 1) / 3 * 3 + 1, 1});
    if (fmt == "HH" || fmt == "HH24" || fmt == "HH12") return toDayNumber({t.year, t.month, t.day, t.hour});
    if (fmt == "MI") return toDayNumber({t.year, t.month, t.day, t.hour, t.minute});
    // Goes back to the Sunday on or before the day.
    if (fmt == "D" || fmt == "DY" || fmt == "DAY") return dayOf(days) - weekday(days);
    throw OraError("ORA-01899: bad precision specifier");
}

// ---- number formats --------------------------------------------------------------------------

bool isNumberFormat(std::string_view f) {
    // FM may open both number and date models, so it says nothing about the kind and is set aside.
    if (startsWithCi(f, "FM")) f.remove_prefix(2);
    // A model without a digit ('D', 'DD') is a date's: the day of the week, the day of the month.
    if (f.find_first_of("90") == std::string_view::npos) return false;
    // One character outside this set makes it a date model: "999G990D00" is a number's,
    // "DD/MM/YYYY" is not.
    return std::all_of(f.begin(), f.end(), [](char c) { return std::strchr("90GgDd.,", c) != nullptr; });
}

// Fills the model with the digits of the rounded value from right to left. With a decimal comma
// and a point for groups, 1234.5 by "999G990D00" has the parts "1234" and "50" and gives
// "1.234,50" after three blanks: one for the sign and two for unused nines.
std::string formatNumber(double v, std::string_view fmt, char dec, char grp) {
    // Keeps the model with its FM, since the row of # for a number that does not fit is one longer
    // than the whole model.
    std::string_view all = fmt;
    bool fm = startsWithCi(fmt, "FM");
    if (fm) fmt.remove_prefix(2);
    std::size_t dpos = fmt.find_first_of("Dd.");
    std::string_view ip = fmt.substr(0, dpos);
    std::string_view fp = dpos == std::string_view::npos ? std::string_view() : fmt.substr(dpos + 1);
    int intDigits = 0, decDigits = 0;
    for (char c : ip) {
        if (c == '9' || c == '0') ++intDigits;
        else if (!(c == 'G' || c == 'g' || c == ',')) throw OraError("ORA-01481: invalid number format model");
    }
    for (char c : fp) {
        if (c == '9' || c == '0') ++decDigits;
        else throw OraError("ORA-01481: invalid number format model");
    }
    // Rounds before the number is split, so that a carry reaches the whole part: 9.996 with two
    // decimals becomes 10.00.
    double r = text::roundTo(v, decDigits, text::Rounding::HalfAwayFromZero);
    bool neg = r < 0;
    std::string s = fixedText(std::fabs(r));
    std::size_t dot = s.find('.');
    std::string I = s.substr(0, dot);
    std::string F = dot == std::string::npos ? std::string() : s.substr(dot + 1);
    // The shortest decimal form has no trailing zeros, so they are put back up to the model's
    // count: 1234.5 gives "5", then "50".
    F.resize(std::size_t(decDigits), '0');
    I.erase(0, std::min(I.find_first_not_of('0'), I.size()));
    bool zero = I.empty() && F.find_first_not_of('0') == std::string::npos;
    // A value that rounds to zero loses its sign: -0.001 with two decimals shows no minus.
    if (zero) neg = false;
    if (zero && intDigits > 0) I = "0";
    // A number with more whole digits than the model has places is shown as a row of #, not cut.
    if (int(I.size()) > intDigits) return std::string(all.size() + 1, '#');
    std::size_t zeroStart = ip.find('0');
    std::string intPart(ip.size(), ' ');
    std::size_t k = 0;
    // k counts the digits already placed, taken from the end of I. Once they run out, places from
    // the model's first 0 rightwards get zeros and the rest stay blank: 5 by "9900" ends in "05".
    for (std::size_t j = ip.size(); j-- > 0;) {
        char c = ip[j];
        if (c == '9' || c == '0') {
            if (k < I.size()) intPart[j] = I[I.size() - 1 - k++];
            else if (zeroStart != std::string_view::npos && j >= zeroStart) intPart[j] = '0';
        } else {
            // A group separator appears only if a digit or a filling zero stands to its left;
            // otherwise its place stays blank and 5 does not begin with a stray point.
            bool digitsLeft = k < I.size() || (zeroStart != std::string_view::npos && zeroStart < j);
            if (digitsLeft) intPart[j] = (c == ',') ? ',' : grp;
        }
    }
    // The leading blank reserves room for the sign, so first - 1 below is a valid index even when
    // each place of the model is used.
    std::string out = " " + intPart;
    if (neg) {
        // The minus goes right before the first digit, not at the edge. If the whole part is blank
        // it takes the last place: -0.5 by "9D9" gives " -,5" with a decimal comma.
        std::size_t first = out.find_first_not_of(' ');
        if (first == std::string::npos) first = out.size();
        out[first - 1] = '-';
    }
    if (dpos != std::string_view::npos) {
        // A point in the model is printed as a point whatever the session says; only D follows the
        // session.
        out += fmt[dpos] == '.' ? '.' : dec;
        std::string frac = F;
        // FM drops trailing zeros that stand under a 9 but keeps those under a 0: 1.5 gives "1,5"
        // by "FM990D99" and "1,50" by "FM990D90".
        if (fm) {
            std::size_t n = frac.size();
            while (n > 0 && fp[n - 1] == '9' && frac[n - 1] == '0') --n;
            frac.resize(n);
        }
        out += frac;
    }
    if (fm) out.erase(std::remove(out.begin(), out.end(), ' '), out.end());
    return out;
}

// ---- the functions ---------------------------------------------------------------------------

int compareValues(sqlite3_context* ctx, sqlite3_value* a, sqlite3_value* b) {
    // The type of a decides: with a number, b is converted and raises ORA-01722 if it is none;
    // otherwise both are compared as text, byte by byte. Callers rule out NULL beforehand.
    if (numeric(a)) {
        double x = sqlite3_value_double(a), y = numberOf(ctx, b);
        return x < y ? -1 : x > y ? 1 : 0;
    }
    std::string x = textOf(ctx, a), y = textOf(ctx, b);
    int c = x.compare(y);
    return c < 0 ? -1 : c > 0 ? 1 : 0;
}

// The equality DECODE needs: two NULLs are equal, unlike in a plain SQL comparison. If either side
// is a number both are compared as numbers, and text that is no number makes them unequal instead
// of failing the statement.
bool oracleEquals(sqlite3_context* ctx, sqlite3_value* a, sqlite3_value* b) {
    bool na = nullish(a), nb = nullish(b);
    if (na || nb) return na && nb;
    if (numeric(a) || numeric(b)) {
        double x, y;
        try {
            x = numberOf(ctx, a);
            y = numberOf(ctx, b);
        } catch (const OraError&) {
            return false;
        }
        return x == y;
    }
    return textOf(ctx, a) == textOf(ctx, b);
}

void fnNvl(sqlite3_context* ctx, int, sqlite3_value** v) { sqlite3_result_value(ctx, nullish(v[0]) ? v[1] : v[0]); }
void fnNvl2(sqlite3_context* ctx, int, sqlite3_value** v) { sqlite3_result_value(ctx, nullish(v[0]) ? v[2] : v[1]); }

void fnDecode(sqlite3_context* ctx, int n, sqlite3_value** v) {
    guarded(ctx, [&] {
        if (n < 3) throw OraError("ORA-00938: not enough arguments for function DECODE");
        // Search values stand at odd positions, each followed by its result. An even count leaves
        // one argument over, the default: in DECODE(x, 1, 'a', 'b') n is 4 and v[3] is returned
        // when x is not 1. Without a default the result is NULL.
        for (int i = 1; i + 1 < n; i += 2)
            if (oracleEquals(ctx, v[0], v[i])) return sqlite3_result_value(ctx, v[i + 1]);
        if (n % 2 == 0) sqlite3_result_value(ctx, v[n - 1]);
        else sqlite3_result_null(ctx);
    });
}

// One NULL among the arguments makes the result NULL. sign turns the comparison round for LEAST,
// and because the test is strict the earlier of two equal values is kept.
void extremum(sqlite3_context* ctx, int n, sqlite3_value** v, int sign) {
    guarded(ctx, [&] {
        for (int i = 0; i < n; ++i)
            if (nullish(v[i])) return sqlite3_result_null(ctx);
        int best = 0;
        for (int i = 1; i < n; ++i)
            if (compareValues(ctx, v[i], v[best]) * sign > 0) best = i;
        sqlite3_result_value(ctx, v[best]);
    });
}
void fnGreatest(sqlite3_context* ctx, int n, sqlite3_value** v) { extremum(ctx, n, v, 1); }
void fnLeast(sqlite3_context* ctx, int n, sqlite3_value** v) { extremum(ctx, n, v, -1); }

void fnConcat(sqlite3_context* ctx, int n, sqlite3_value** v) {
    std::string r;
    // An operand beyond the host's texts is a CLOB's, and so is the result, which has no such limit.
    bool clob = false;
    for (int i = 0; i < n; ++i)
        if (!nullish(v[i])) {
            const std::string t = textOf(ctx, v[i]);
            clob = clob || t.size() > kMaxText;
            r += t;
        }
    // Two texts of 3000 and 2000 bytes fail, as each is an ordinary text but the result is not.
    // One operand of 5000 bytes lifts the limit. NULL operands add nothing.
    if (r.size() > kMaxText && !clob) return sqlite3_result_error(ctx, kTextTooLong, -1);
    resultText(ctx, r);
}

void roundOrTrunc(sqlite3_context* ctx, int n, sqlite3_value** v, bool truncate) {
    guarded(ctx, [&] {
        if (nullish(v[0]) || (n > 1 && nullish(v[1]))) return sqlite3_result_null(ctx);
        // A text as second argument is a date model, a number is a count of decimals. A date
        // without a model takes the number path below, which works on its day number directly.
        if (n > 1 && sqlite3_value_type(v[1]) == SQLITE_TEXT && !numeric(v[1])) {
            std::string f = upperAscii(std::string(text::trim(textOf(ctx, v[1]))));
            double d = dateOf(ctx, v[0]);
            // The week's first day of 01/01/0001, the next day of 31/12/9999 noon: beyond the calendar.
            if (truncate) return sqlite3_result_double(ctx, checkedDayNumber(truncDate(d, f)));
            if (f == "DD" || f == "DDD" || f == "J") {
                const double day = dayOf(d);  // the next day from noon on
                return sqlite3_result_double(ctx, checkedDayNumber(day + (std::fabs(d - day) >= 0.5 ? 1 : 0)));
            }
            throw OraError("ROUND of a date to '" + f + "' is not supported by the host database");
        }
        const int digits = n > 1 ? int(integerOf(ctx, v[1])) : 0;
        // An integer has no decimals to lose. Returning it untouched keeps 64-bit values exact
        // that would lose digits as a double.
        if (sqlite3_value_type(v[0]) == SQLITE_INTEGER && digits >= 0) return sqlite3_result_value(ctx, v[0]);
        // On the decimal the host's number would hold: TRUNC(0.29 * 100) is 29.
        double r = text::roundTo(numberOf(ctx, v[0]), digits,
                                 truncate ? text::Rounding::TowardZero : text::Rounding::HalfAwayFromZero);
        // With no decimals asked for the result is whole and can go back as an integer; an
        // infinite one also goes there, to be refused. With decimals it stays a real.
        if (digits <= 0 || !std::isfinite(r)) resultNumber(ctx, r);
        else sqlite3_result_double(ctx, r);
    });
}
void fnRound(sqlite3_context* ctx, int n, sqlite3_value** v) { roundOrTrunc(ctx, n, v, false); }
void fnTrunc(sqlite3_context* ctx, int n, sqlite3_value** v) { roundOrTrunc(ctx, n, v, true); }

void fnToChar(sqlite3_context* ctx, int n, sqlite3_value** v) {
    guarded(ctx, [&] {
        if (nullish(v[0])) return sqlite3_result_null(ctx);
        if (n < 2 || nullish(v[1])) {
            // A model that is given but NULL makes the result NULL; only a missing one means the
            // plain text form.
            if (n >= 2) return sqlite3_result_null(ctx);
            return resultText(ctx, textOf(ctx, v[0]));
        }
        std::string f = textOf(ctx, v[1]);
        Session& s = sessionOf(ctx);
        if (isNumberFormat(f))
            return resultText(ctx, formatNumber(numberOf(ctx, v[0]), f, s.decimalSeparator, s.groupSeparator));
        // Dates arrive here as day numbers, so a date model needs a numeric value; text is not
        // read as a date first.
        if (!numeric(v[0])) throw OraError("ORA-01722: invalid number");
        resultText(ctx, formatDate(dateOf(ctx, v[0]), f));
    });
}

// TO_CHAR of what the statement types as a date (the rewriter's choice, a date being a number
// here): the model is a date model whatever it looks like; none means the session's date format.
void fnToCharDate(sqlite3_context* ctx, int n, sqlite3_value** v) {
    guarded(ctx, [&] {
        if (nullish(v[0]) || (n > 1 && nullish(v[1]))) return sqlite3_result_null(ctx);
        std::string f = n > 1 ? textOf(ctx, v[1]) : sessionOf(ctx).dateFormat;
        resultText(ctx, formatDate(dateOf(ctx, v[0]), f));
    });
}

void fnToDate(sqlite3_context* ctx, int n, sqlite3_value** v) {
    guarded(ctx, [&] {
        if (nullish(v[0])) return sqlite3_result_null(ctx);
        // A number is taken as a day number already, and only its place in the calendar is
        // checked.
        if (numeric(v[0])) return sqlite3_result_double(ctx, dateOf(ctx, v[0]));
        std::string f = n > 1 && !nullish(v[1]) ? textOf(ctx, v[1]) : std::string("DD/MM/RRRR HH24:MI:SS");
        // The current date supplies the parts missing from the text, so the result can change from
        // day to day; this is why TO_DATE is not registered as deterministic.
        sqlite3_result_double(ctx, parseDate(textOf(ctx, v[0]), f, sysdate(sessionOf(ctx))));
    });
}

void fnToNumber(sqlite3_context* ctx, int n, sqlite3_value** v) {
    guarded(ctx, [&] {
        if (nullish(v[0])) return sqlite3_result_null(ctx);
        if (numeric(v[0])) return sqlite3_result_value(ctx, v[0]);
        std::string s = textOf(ctx, v[0]);
        Session& ss = sessionOf(ctx);
        // The model only tells which separators to expect; the number of its digits is not
        // enforced. Group separators must go before the decimal one becomes a point: with a
        // decimal comma "1.234,56" turns into "1234,56" and then "1234.56", while the other order
        // would delete both points.
        if (n > 1 && !nullish(v[1])) {
            std::string f = upperAscii(textOf(ctx, v[1]));
            if (f.find('G') != std::string::npos) s.erase(std::remove(s.begin(), s.end(), ss.groupSeparator), s.end());
            if (f.find('D') != std::string::npos) std::replace(s.begin(), s.end(), ss.decimalSeparator, '.');
            if (f.find(',') != std::string::npos) s.erase(std::remove(s.begin(), s.end(), ','), s.end());
        }
        double d;
        bool integral;
        // The point is tried first and the session's decimal character second, as in readNumber.
        if (!parseNumber(s, d, integral)) {
            std::replace(s.begin(), s.end(), ss.decimalSeparator, '.');
            if (!parseNumber(s, d, integral)) throw OraError("ORA-01722: invalid number");
        }
        if (integral && std::fabs(d) < 9e15) sqlite3_result_int64(ctx, static_cast<sqlite3_int64>(d));
        else sqlite3_result_double(ctx, d);
    });
}

void fnAddMonths(sqlite3_context* ctx, int, sqlite3_value** v) {
    guarded(ctx, [&] {
        if (nullish(v[0]) || nullish(v[1])) return sqlite3_result_null(ctx);
        sqlite3_result_double(ctx, addMonths(dateOf(ctx, v[0]), integerOf(ctx, v[1])));
    });
}

void fnLastDay(sqlite3_context* ctx, int, sqlite3_value** v) {
    guarded(ctx, [&] {
        if (nullish(v[0])) return sqlite3_result_null(ctx);
        CivilTime t = fromDayNumber(dateOf(ctx, v[0]));
        // Only the day changes, so the time of day is kept.
        t.day = daysInMonth(t.year, t.month);
        sqlite3_result_double(ctx, toDayNumber(t));
    });
}

// Widths count characters. A text that is already wide enough is cut to the width from its start,
// for both sides, and a width below one gives NULL.
void pad(sqlite3_context* ctx, int n, sqlite3_value** v, bool left) {
    guarded(ctx, [&] {
        if (nullish(v[0]) || nullish(v[1]) || (n > 2 && nullish(v[2]))) return sqlite3_result_null(ctx);
        const long long w = integerOf(ctx, v[1]);
        if (w < 1) return sqlite3_result_null(ctx);
        const std::size_t width = std::size_t(w);
        std::string s = textOf(ctx, v[0]);
        std::string p = n > 2 ? textOf(ctx, v[2]) : std::string(" ");
        auto cs = charStarts(s);
        if (cs.size() >= width)
            return resultText(ctx, cutToMaxText(s.substr(0, width < cs.size() ? cs[width] : s.size())));
        auto ps = charStarts(p);
        // As the host's SQL does, the padded text stops at the longest text it holds.
        std::string fill;
        // Repeats the pattern one character at a time: three places with "ab" give "aba". The size
        // test ends the loop soon after 4000 bytes, so a width in the billions does not build its
        // whole filling.
        for (std::size_t k = 0, need = width - cs.size(); k < need && fill.size() <= kMaxText; ++k) {
            std::size_t c = k % ps.size();
            std::size_t e = c + 1 < ps.size() ? ps[c + 1] : p.size();
            fill.append(p, ps[c], e - ps[c]);
        }
        // The cut falls at the end of the joined text, so with LPAD it is the text itself that is
        // lost when the filling alone reaches the limit.
        resultText(ctx, cutToMaxText(left ? fill + s : s + fill));
    });
}
void fnLpad(sqlite3_context* ctx, int n, sqlite3_value** v) { pad(ctx, n, v, true); }
void fnRpad(sqlite3_context* ctx, int n, sqlite3_value** v) { pad(ctx, n, v, false); }

void fnSubstr(sqlite3_context* ctx, int n, sqlite3_value** v) {
    guarded(ctx, [&] {
        if (nullish(v[0]) || nullish(v[1]) || (n > 2 && nullish(v[2]))) return sqlite3_result_null(ctx);
        std::string s = textOf(ctx, v[0]);
        auto cs = charStarts(s);
        long long len = (long long)cs.size();
        long long pos = integerOf(ctx, v[1]);
        if (pos == 0) pos = 1;
        // A negative position counts from the end: -2 in a text of five gives 5 - 2 + 1 = 4, the
        // last but one. Position 0 was made 1 above.
        if (pos < 0) pos = len + pos + 1;
        if (pos < 1 || pos > len) return sqlite3_result_null(ctx);
        // What remains from pos to the end is the upper bound, so a larger count is harmlessly
        // reduced and the indexes below stay within cs.
        long long count = len - pos + 1;
        if (n > 2) {
            const long long c = integerOf(ctx, v[2]);
            if (c < 1) return sqlite3_result_null(ctx);
            count = std::min(count, c);
        }
        std::size_t b = cs[std::size_t(pos - 1)];
        std::size_t e = pos - 1 + count < len ? cs[std::size_t(pos - 1 + count)] : s.size();
        resultText(ctx, s.substr(b, e - b));
    });
}

void fnInstr(sqlite3_context* ctx, int n, sqlite3_value** v) {
    guarded(ctx, [&] {
        for (int i = 0; i < n; ++i)
            if (nullish(v[i])) return sqlite3_result_null(ctx);
        std::string s = textOf(ctx, v[0]), sub = textOf(ctx, v[1]);
        long long pos = n > 2 ? integerOf(ctx, v[2]) : 1;
        long long occ = n > 3 ? integerOf(ctx, v[3]) : 1;
        if (occ < 1) throw OraError("ORA-01428: argument '" + std::to_string(occ) + "' is out of range");
        auto cs = charStarts(s);
        long long len = (long long)cs.size();
        // Besides giving 0 for a start outside the text, this keeps both reads of cs below in
        // range, from the front and from the back.
        if (pos == 0 || std::llabs(pos) > len) return sqlite3_result_int64(ctx, 0);
        // The search runs on bytes but the answer is a character position, so the offset is looked
        // up among the character starts: in "SÁB" the B is at byte 3, the third start, and gives
        // 3.
        auto charAt = [&](std::size_t byte) {
            return (long long)(std::lower_bound(cs.begin(), cs.end(), byte) - cs.begin()) + 1;
        };
        if (pos > 0) {
            std::size_t from = cs[std::size_t(pos - 1)];
            for (;;) {
                std::size_t f = s.find(sub, from);
                if (f == std::string::npos) return sqlite3_result_int64(ctx, 0);
                if (--occ == 0) return sqlite3_result_int64(ctx, charAt(f));
                // Goes on one byte after the start of the match, not after its end, so overlapping
                // matches count: the second "AA" in "AAA" is at 2.
                from = f + 1;
            }
        }
        // A negative position counts from the end and searches backwards.
        long long start = len + pos + 1;
        // rfind looks for matches that start at or before this byte, so -1 begins with the last
        // character and moves to the front.
        std::size_t from = cs[std::size_t(start - 1)];
        for (;;) {
            std::size_t f = s.rfind(sub, from);
            if (f == std::string::npos) return sqlite3_result_int64(ctx, 0);
            if (--occ == 0) return sqlite3_result_int64(ctx, charAt(f));
            // A match at the very start has nothing before it, and f - 1 would wrap round to npos
            // and begin again from the end.
            if (f == 0) return sqlite3_result_int64(ctx, 0);
            from = f - 1;
        }
    });
}

// Uses QString because accented letters have to change too, which SQLite's own UPPER and LOWER
// leave alone.
void caseFold(sqlite3_context* ctx, sqlite3_value** v, bool up) {
    if (nullish(v[0])) return sqlite3_result_null(ctx);
    std::string s = textOf(ctx, v[0]);
    QString q = QString::fromUtf8(s.data(), qsizetype(s.size()));
    QByteArray b = (up ? q.toUpper() : q.toLower()).toUtf8();
    sqlite3_result_text(ctx, b.constData(), int(b.size()), SQLITE_TRANSIENT);
}
void fnUpper(sqlite3_context* ctx, int, sqlite3_value** v) { caseFold(ctx, v, true); }
void fnLower(sqlite3_context* ctx, int, sqlite3_value** v) { caseFold(ctx, v, false); }

// SQL's TRIM, LTRIM and RTRIM: spaces only (or the characters given), not every blank as text::trim.
void trimSides(sqlite3_context* ctx, int n, sqlite3_value** v, bool left, bool right) {
    if (nullish(v[0]) || (n > 1 && nullish(v[1]))) return sqlite3_result_null(ctx);
    std::string s = textOf(ctx, v[0]);
    std::string set = n > 1 ? textOf(ctx, v[1]) : std::string(" ");
    auto setStarts = charStarts(set);
    // Compares whole characters, since different accented letters can share a first byte in UTF-8
    // and a search by bytes could cut one in half.
    auto inSet = [&](std::string_view ch) {
        for (std::size_t k = 0; k < setStarts.size(); ++k) {
            std::size_t e = k + 1 < setStarts.size() ? setStarts[k + 1] : set.size();
            if (std::string_view(set).substr(setStarts[k], e - setStarts[k]) == ch) return true;
        }
        return false;
    };
    auto cs = charStarts(s);
    std::size_t a = 0, b = cs.size();
    auto charView = [&](std::size_t k) {
        std::size_t e = k + 1 < cs.size() ? cs[k + 1] : s.size();
        return std::string_view(s).substr(cs[k], e - cs[k]);
    };
    if (left)
        while (a < b && inSet(charView(a))) ++a;
    if (right)
        while (b > a && inSet(charView(b - 1))) --b;
    // If all characters were trimmed the result is NULL. It must be tested before cs[a], which
    // would lie past the end when a has reached it.
    if (a == b) return sqlite3_result_null(ctx);
    std::size_t from = cs[a], to = b < cs.size() ? cs[b] : s.size();
    resultText(ctx, s.substr(from, to - from));
}
void fnTrim(sqlite3_context* ctx, int n, sqlite3_value** v) { trimSides(ctx, n, v, true, true); }
void fnLtrim(sqlite3_context* ctx, int n, sqlite3_value** v) { trimSides(ctx, n, v, true, false); }
void fnRtrim(sqlite3_context* ctx, int n, sqlite3_value** v) { trimSides(ctx, n, v, false, true); }

void fnReplace(sqlite3_context* ctx, int n, sqlite3_value** v) {
    if (nullish(v[0])) return sqlite3_result_null(ctx);
    std::string s = textOf(ctx, v[0]);
    // Nothing to search for leaves the text as it is. The loop below relies on this: an empty from
    // would be found at the same place forever.
    if (nullish(v[1])) return resultText(ctx, s);
    std::string from = textOf(ctx, v[1]);
    std::string to = n > 2 && !nullish(v[2]) ? textOf(ctx, v[2]) : std::string();
    // A replacement may not make a text longer than the host's texts (nor than a longer one it
    // was given, a CLOB's).
    const std::size_t limit = std::max(kMaxText, s.size());
    std::string r;
    std::size_t p = 0;
    // Continues after the match in the source, so replaced text is not searched again: replacing
    // "a" by "aa" in "aa" gives "aaaa" and ends.
    for (std::size_t f; (f = s.find(from, p)) != std::string::npos; p = f + from.size()) {
        r.append(s, p, f - p).append(to);
        // Tested at each replacement so that a result that grows too long is given up early,
        // before it is built in full.
        if (r.size() > limit) return sqlite3_result_error(ctx, kTextTooLong, -1);
    }
    r.append(s, p, std::string::npos);
    if (r.size() > limit) return sqlite3_result_error(ctx, kTextTooLong, -1);
    resultText(ctx, r);
}

void fnChr(sqlite3_context* ctx, int, sqlite3_value** v) {
    guarded(ctx, [&] {
        if (nullish(v[0])) return sqlite3_result_null(ctx);
        // A character by its code point; anything that is no character's is refused.
        const double n = std::trunc(numberOf(ctx, v[0]));
        // Besides values beyond the last code point this refuses the surrogates, which have no
        // UTF-8 form of their own. NaN fails the first test.
        if (!(n >= 0 && n <= 0x10FFFF) || (n >= 0xD800 && n <= 0xDFFF)) throw OraError(kNumericOverflow);
        const char32_t c = char32_t(n);
        QByteArray b = QString::fromUcs4(&c, 1).toUtf8();
        sqlite3_result_text(ctx, b.constData(), int(b.size()), SQLITE_TRANSIENT);
    });
}

// SQLite's POWER and EXP give an infinity (or a null for a NaN) where the host overflows.
void realResult(sqlite3_context* ctx, double r) {
    // Also catches NaN, as from POWER(-8, 0.5). Results stay reals here even when they are whole.
    if (!std::isfinite(r)) throw OraError(kNumericOverflow);
    sqlite3_result_double(ctx, r);
}
void fnPower(sqlite3_context* ctx, int, sqlite3_value** v) {
    guarded(ctx, [&] {
        if (nullish(v[0]) || nullish(v[1])) return sqlite3_result_null(ctx);
        realResult(ctx, std::pow(numberOf(ctx, v[0]), numberOf(ctx, v[1])));
    });
}
void fnExp(sqlite3_context* ctx, int, sqlite3_value** v) {
    guarded(ctx, [&] {
        if (nullish(v[0])) return sqlite3_result_null(ctx);
        realResult(ctx, std::exp(numberOf(ctx, v[0])));
    });
}

// A date the statement computed (date arithmetic in a select item): within the calendar, or the
// host's error, as the host fails on SYSDATE + 1e15.
void fnDate(sqlite3_context* ctx, int, sqlite3_value** v) {
    guarded(ctx, [&] {
        if (nullish(v[0])) return sqlite3_result_null(ctx);
        // Called for its check alone. The original value is returned below, so its type and
        // fraction are unchanged.
        dateOf(ctx, v[0]);
        sqlite3_result_value(ctx, v[0]);
    });
}

void fnSysdate(sqlite3_context* ctx, int, sqlite3_value**) { sqlite3_result_double(ctx, sysdate(sessionOf(ctx))); }
void fnUser(sqlite3_context* ctx, int, sqlite3_value**) { resultText(ctx, sessionOf(ctx).user); }
// The session's own number when set; else the user's CODIGO_USUARIO in KORVA.USUARIO, as the host
// numbers its users; else a number made from the name (a database without the user tables).
void fnUid(sqlite3_context* ctx, int, sqlite3_value**) {
    Session& s = sessionOf(ctx);
    if (s.uid) return sqlite3_result_int64(ctx, *s.uid);
    sqlite3_stmt* st = nullptr;
    // Runs on the same connection that is executing the outer statement. If the table does not
    // exist the prepare fails and the code falls through to the number made from the name.
    if (sqlite3_prepare_v2(sqlite3_context_db_handle(ctx),
                           "SELECT CODIGO_USUARIO FROM KORVA__USUARIO WHERE USUARIO = upper(trim(?))", -1, &st,
                           nullptr) == SQLITE_OK) {
        sqlite3_bind_text(st, 1, s.user.c_str(), -1, SQLITE_TRANSIENT);
        if (sqlite3_step(st) == SQLITE_ROW && sqlite3_column_type(st, 0) != SQLITE_NULL) {
            // The number is copied out before the statement is finalized, since the row is gone
            // afterwards.
            const sqlite3_int64 n = sqlite3_column_int64(st, 0);
            sqlite3_finalize(st);
            return sqlite3_result_int64(ctx, n);
        }
    }
    // Reached when the prepare failed, no row was found or its number is NULL. In the first case
    // st is null, which sqlite3_finalize accepts as a no-op.
    sqlite3_finalize(st);
    sqlite3_result_int64(ctx, userNumber(s.user));
}

// Oracle's error for a function it does not know; the name is the definition's user data.
void fnNotInTheHost(sqlite3_context* ctx, int, sqlite3_value**) {
    const std::string msg =
        std::string("ORA-00904: \"") + static_cast<const char*>(sqlite3_user_data(ctx)) + "\": invalid identifier";
    sqlite3_result_error(ctx, msg.c_str(), -1);
}

}  // namespace

// Tries the text as written and then with the session's decimal character turned into a point, so
// both "1.5" and "1,5" are read under a decimal comma. Group separators are not removed: "1.234,5"
// becomes "1.234.5" and fails.
bool readNumber(std::string_view text, char decimalSeparator, double& out, bool& integral) {
    if (parseNumber(text, out, integral)) return true;
    std::string s(text);
    std::replace(s.begin(), s.end(), decimalSeparator, '.');
    return parseNumber(s, out, integral);
}

// The same name gives the same number on each run, whatever its case. The result lies between 100
// and 900000099; two names can still share one.
std::int64_t userNumber(const std::string& user) {
    std::uint64_t h = 1469598103934665603ULL;  // FNV-1a
    for (unsigned char c : upperAscii(user)) h = (h ^ c) * 1099511628211ULL;
    return std::int64_t(h % 900000000ULL) + 100;
}

// Call it once the connection is open and before preparing statements that use these names. SQLite
// keeps the session pointer but does not own it: no destructor is passed.
void registerOracleFunctions(sqlite3* db, Session* session) {
    using Fn = void (*)(sqlite3_context*, int, sqlite3_value**);
    // args is the exact number of arguments, or -1 for any number. A function with optional
    // arguments has one entry for each count, and its wrapper tells them apart by n.
    struct Def {
        const char* name;
        int args;
        Fn fn;
        // Lets SQLite reuse a result for the same arguments within a statement. It must be false
        // for what depends on the clock or on who is connected, such as SYSDATE, USER and UID.
        bool deterministic;
    };
    // Several names are built into SQLite as well, such as ROUND, SUBSTR, TRIM and REPLACE; an
    // entry here takes the place of the built-in with the same number of arguments.
    static const Def defs[] = {
        {"NVL", 2, fnNvl, true},
        {"NVL2", 3, fnNvl2, true},
        {"DECODE", -1, fnDecode, true},
        {"GREATEST", -1, fnGreatest, true},
        {"LEAST", -1, fnLeast, true},
        {"ORA_CONCAT", -1, fnConcat, true},
        {"ROUND", 1, fnRound, true},
        {"ROUND", 2, fnRound, true},
        {"TRUNC", 1, fnTrunc, true},
        {"TRUNC", 2, fnTrunc, true},
        {"TO_CHAR", 1, fnToChar, true},
        {"TO_CHAR", 2, fnToChar, true},
        {"TO_DATE", 1, fnToDate, false},
        {"TO_DATE", 2, fnToDate, false},
        {"TO_NUMBER", 1, fnToNumber, true},
        {"TO_NUMBER", 2, fnToNumber, true},
        {"ADD_MONTHS", 2, fnAddMonths, true},
        {"LAST_DAY", 1, fnLastDay, true},
        {"LPAD", 2, fnLpad, true},
        {"LPAD", 3, fnLpad, true},
        {"RPAD", 2, fnRpad, true},
        {"RPAD", 3, fnRpad, true},
        {"SUBSTR", 2, fnSubstr, true},
        {"SUBSTR", 3, fnSubstr, true},
        {"INSTR", 2, fnInstr, true},
        {"INSTR", 3, fnInstr, true},
        {"INSTR", 4, fnInstr, true},
        {"UPPER", 1, fnUpper, true},
        {"LOWER", 1, fnLower, true},
        {"TRIM", 1, fnTrim, true},
        {"TRIM", 2, fnTrim, true},
        {"LTRIM", 1, fnLtrim, true},
        {"LTRIM", 2, fnLtrim, true},
        {"RTRIM", 1, fnRtrim, true},
        {"RTRIM", 2, fnRtrim, true},
        {"REPLACE", 2, fnReplace, true},
        {"REPLACE", 3, fnReplace, true},
        {"CHR", 1, fnChr, true},
        {"POWER", 2, fnPower, true},
        {"POW", 2, fnPower, true},
        {"EXP", 1, fnExp, true},
        {"SYSDATE", 0, fnSysdate, false},
        {"USER", 0, fnUser, false},
        {"UID", 0, fnUid, false},
        {"ORA_TO_CHAR_DATE", 1, fnToCharDate, true},
        {"ORA_TO_CHAR_DATE", 2, fnToCharDate, true},
        {"ORA_DATE", 1, fnDate, true},
    };
    for (const Def& d : defs)
        sqlite3_create_function_v2(db, d.name, d.args, SQLITE_UTF8 | (d.deterministic ? SQLITE_DETERMINISTIC : 0),
                                   session, d.fn, nullptr, nullptr, nullptr);
    // SQLite's own text and blob builders that the host does not have: a width or a size in
    // them builds gigabytes or runs for minutes (printf('%.*c', 2e9, 'x')).
    for (const char* name : {"PRINTF", "FORMAT", "ZEROBLOB", "RANDOMBLOB"})
        sqlite3_create_function_v2(db, name, -1, SQLITE_UTF8, const_cast<char*>(name), fnNotInTheHost, nullptr, nullptr,
                                   nullptr);
    // Every other built-in (hex, quote, char, group_concat, the JSON functions...) stops at a
    // length far beyond any value of the host, long before the memory does.
    sqlite3_limit(db, SQLITE_LIMIT_LENGTH, kMaxBuiltLength);
}

}  // namespace hostdb
