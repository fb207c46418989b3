// libFuzzer target: the text layer's numbers, dates and edit masks. The first character of an
// input picks what the rest is given to:
//   n  a number as typed ("1.234,56")       f  "<value>|<FormatFloat picture>"
//   d  a date or date and time as typed     t  "<day number>|<FormatDateTime picture>"
//   m  "<edit mask>|<typed text>"
// (values and day numbers in C form, "1e300", "nan", "-693593"). Text that cannot be read is
// refused with ConversionError and nothing else; what is read comes back the same through its
// own text form.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "platform/text/edit_mask.h"
#include "platform/text/format.h"

namespace {

void check(bool ok) {
    if (!ok) __builtin_trap();
}

// "<value>|<rest>": the value read by strtod (anything it cannot read is 0).
double valueBefore(std::string_view& s) {
    const std::size_t bar = s.find('|');
    const std::string head(s.substr(0, bar));
    s = bar == std::string_view::npos ? std::string_view() : s.substr(bar + 1);
    return std::strtod(head.c_str(), nullptr);
}

bool near(double a, double b, double rel, double abs) { return std::fabs(a - b) <= std::max(abs, rel * std::fabs(a)); }

void number(std::string_view s) {
    double x = 0;
    if (!text::tryStrToFloat(s, x)) {
        bool refused = false;
        try {
            (void)text::strToFloat(s);
        } catch (const text::ConversionError&) {
            refused = true;
        }
        check(refused);
        return;
    }
    check(x == text::strToFloat(s));
    try {
        (void)text::strToInt(s);
    } catch (const text::ConversionError&) {}
    if (!std::isfinite(x)) return;
    // The general form keeps 15 significant digits.
    const std::string shown = text::floatToStr(x);
    double back = 0;
    check(text::tryStrToFloat(shown, back));
    check(near(x, back, 1e-14, 1e-300));
}

void picture(std::string_view s) {
    const double x = valueBefore(s);
    try {
        (void)text::formatFloat(s, x);
    } catch (const text::ConversionError&) {}
}

// A day number in the calendar's days: decoded, it encodes back to the same day.
void calendar(text::DateTime d) {
    int y = 0, m = 0, day = 0, h = 0, n = 0, sec = 0, ms = 0;
    try {
        text::decodeDate(d, y, m, day);
        text::decodeTime(d, h, n, sec, ms);
    } catch (const text::ConversionError&) {
        return;
    }
    text::DateTime back;
    check(text::tryEncodeDate(y, m, day, back));
    check(back == text::dateOf(d));
    check(h >= 0 && h < 24 && n >= 0 && n < 60 && sec >= 0 && sec < 60 && ms >= 0 && ms < 1000);
    (void)text::dateTimeToStr(d);
    (void)text::roundToSecond(d);
}

void dayNumber(std::string_view s) {
    const text::DateTime d{valueBefore(s)};
    calendar(d);
    try {
        (void)text::formatDateTime(s, d);
    } catch (const text::ConversionError&) {}
}

void date(std::string_view s) {
    text::DateTime d;
    if (text::tryStrToDate(s, d)) {
        calendar(d);
        check(text::strToDate(text::dateToStr(d)) == d);
    }
    if (text::tryStrToDateTime(s, d)) {
        calendar(d);
        const text::DateTime back = text::strToDateTime(text::dateTimeToStr(d));
        check(near(back.days, text::roundToSecond(d).days, 0, 0.5 / 86400));
    }
    try {
        const text::DateTime t = text::strToTime(s);
        check(t.days >= 0 && t.days < 1);
    } catch (const text::ConversionError&) {}
}

void mask(std::string_view s) {
    const std::size_t bar = s.find('|');
    const text::EditMask m(s.substr(0, bar));
    const std::string_view typed = bar == std::string_view::npos ? std::string_view() : s.substr(bar + 1);
    (void)m.format(typed);
    (void)m.strip(typed);
    (void)m.complete(typed);
    (void)m.format(m.strip(typed));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    const std::string_view s(reinterpret_cast<const char*>(data) + 1, size - 1);
    switch (data[0]) {
    case 'n': number(s); break;
    case 'f': picture(s); break;
    case 'd': date(s); break;
    case 't': dayNumber(s); break;
    case 'm': mask(s); break;
    default: break;
    }
    return 0;
}
