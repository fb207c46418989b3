#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <string>

#include "platform/text/format.h"
#include "platform/text/rounding.h"
#include "platform/text/trim.h"

using namespace text;

namespace {

struct FloatCase {
    const char* format;
    double value;
    const char* expected;
};

void PrintTo(const FloatCase& c, std::ostream* os) { *os << c.format << " " << c.value; }

class FormatFloatTest : public testing::TestWithParam<FloatCase> {};

TEST_P(FormatFloatTest, FormatsInPtBr) {
    const auto& c = GetParam();
    EXPECT_EQ(formatFloat(c.format, c.value), c.expected) << c.format << " " << c.value;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, FormatFloatTest,
    testing::Values(
        // amounts and rates of the screens
        FloatCase{"##,###,##0.00", 1234567.891, "1.234.567,89"}, FloatCase{"##,###,##0.00", 0, "0,00"},
        FloatCase{"##,###,##0.00", -1234.5, "-1.234,50"}, FloatCase{"##,###,##0.00", 999.995, "1.000,00"},
        FloatCase{"##,###,##0.00", 123456789012.0, "123.456.789.012,00"},
        FloatCase{"##,###,##0.0000", 5.12345, "5,1235"}, FloatCase{",0.00", 0.5, "0,50"},
        FloatCase{",0.00", 1000, "1.000,00"}, FloatCase{",0.0000", 4.98765, "4,9877"},
        // halves away from zero on the decimal form, not the binary one
        FloatCase{"0.00", 2.675, "2,68"}, FloatCase{"0.00", -2.675, "-2,68"}, FloatCase{"0.00", 1.005, "1,01"},
        FloatCase{"0", 0.5, "1"}, FloatCase{"0", 2.5, "3"},
        // literal text and sections
        FloatCase{"Total:,0", 1234, "Total:1.234"}, FloatCase{"Total:,0", -5, "Total:-5"},
        FloatCase{",0.00;-,0.00", -1234.5, "-1.234,50"}, FloatCase{",0.00;-,0.00", 1234.5, "1.234,50"},
        FloatCase{",0.00;(,0.00)", -7, "(7,00)"}, FloatCase{"0.00;-0.00;'zero'", 0, "zero"},
        FloatCase{"0.00;-0.00;'zero'", 0.001, "zero"}, FloatCase{"0.00;;'zero'", -3, "-3,00"},
        FloatCase{"'R$ ',0.00", 12.3, "R$ 12,30"}, FloatCase{"\"US$\" 0.00", 1, "US$ 1,00"},
        // optional digits and padding
        FloatCase{"#", 0, ""}, FloatCase{"#.##", 0.5, ",5"}, FloatCase{"#.##", 1, "1"}, FloatCase{"0.0#", 1.5, "1,5"},
        FloatCase{"0.0#", 1.257, "1,26"}, FloatCase{"000", 7, "007"}, FloatCase{"00", 12345, "12345"},
        FloatCase{"000-000", 123456, "123-456"}, FloatCase{"0.00", -0.001, "0,00"}, FloatCase{"", 1234.5, "1234,5"}));

TEST(FloatToStr, GeneralFormWithDecimalComma) {
    EXPECT_EQ(floatToStr(1234.5), "1234,5");
    EXPECT_EQ(floatToStr(0.1 + 0.2), "0,3");
    EXPECT_EQ(floatToStr(-7), "-7");
    EXPECT_EQ(floatToStr(0), "0");
    EXPECT_EQ(floatToStr(1e20), "1E+20");
    EXPECT_EQ(floatToStr(0.00001), "0,00001");
    EXPECT_EQ(floatToStr(0.000001), "1E-6");
    EXPECT_EQ(floatToStr(123456789012345.0), "123456789012345");
}

TEST(StrToFloat, ReadsPtBrTextAndRefusesTheRest) {
    struct {
        const char* in;
        double out;
    } ok[] = {{"1234,5", 1234.5}, {"1.234,50", 1234.5}, {"-1.234.567,891", -1234567.891},
              {" 12 ", 12},       {"0.25", 0.25},       {"1.500", 1500},
              {"+3", 3},          {",5", 0.5}};
    for (auto& c : ok) EXPECT_DOUBLE_EQ(strToFloat(c.in), c.out) << c.in;
    for (const char* bad : {"", "abc", "1,2,3", "1.23.4", "12,3x", "1.2,3", "-", ","})
        EXPECT_THROW(strToFloat(bad), ConversionError) << bad;
    try {
        strToFloat("abc");
    } catch (const ConversionError& e) {
        EXPECT_STREQ(e.what(), "'abc' não é um valor numérico válido");
    }
    EXPECT_EQ(strToInt(" 42"), 42);
    EXPECT_THROW(strToInt("1,5"), ConversionError);
}

TEST(Dates, DayNumbersFrom1899) {
    EXPECT_EQ(encodeDate(1899, 12, 30).days, 0);
    EXPECT_EQ(encodeDate(1900, 1, 1).days, 2);
    EXPECT_EQ(encodeDate(2024, 3, 5).days, 45356);
    int y, m, d;
    decodeDate(DateTime{45356.75}, y, m, d);
    EXPECT_EQ(y * 10000 + m * 100 + d, 20240305);
    EXPECT_THROW(encodeDate(2023, 2, 29), ConversionError);
    EXPECT_EQ(daysInMonth(2024, 2), 29);
    EXPECT_EQ(dateOf(DateTime{45356.75}).days, 45356);
}

TEST(Dates, TextForms) {
    DateTime d{encodeDate(2024, 3, 5).days + encodeTime(14, 7, 9).days};
    EXPECT_EQ(dateToStr(d), "05/03/2024");
    EXPECT_EQ(timeToStr(d), "14:07:09");
    EXPECT_EQ(dateTimeToStr(d), "05/03/2024 14:07:09");
    EXPECT_EQ(dateTimeToStr(encodeDate(2024, 3, 5)), "05/03/2024");
    EXPECT_EQ(formatDateTime("DD/MM/YYYY HH:NN:SS", d), "05/03/2024 14:07:09");
    EXPECT_EQ(formatDateTime("d/m/yy", d), "5/3/24");
    EXPECT_EQ(formatDateTime("hh:mm", d), "14:07");
    EXPECT_EQ(formatDateTime("dddd, d 'de' mmmm", d), "terça-feira, 5 de março");
    // a time that rounds up to midnight belongs to the next day
    EXPECT_EQ(dateTimeToStr(DateTime{45356.9999999999}), "06/03/2024");
}

// The one calendar: day number <-> date and time, both ways, at the edges of the convention.
TEST(Dates, OneCalendarBothWays) {
    struct Case {
        double days;
        int y, mo, d, h, mi, s;
        const char* text;
    } cases[] = {
        {0, 1899, 12, 30, 0, 0, 0, "30/12/1899"},
        {1, 1899, 12, 31, 0, 0, 0, "31/12/1899"},
        {2, 1900, 1, 1, 0, 0, 0, "01/01/1900"},
        {60, 1900, 2, 28, 0, 0, 0, "28/02/1900"},  // no 29/02/1900, unlike a spreadsheet's 1900 system
        {61, 1900, 3, 1, 0, 0, 0, "01/03/1900"},
        {-1.25, 1899, 12, 29, 6, 0, 0, "29/12/1899 06:00:00"},  // the fraction is the time of that day
        {-0.5, 1899, 12, 30, 12, 0, 0, "30/12/1899 12:00:00"},
        {-1, 1899, 12, 29, 0, 0, 0, "29/12/1899"},
        {-693593, 1, 1, 1, 0, 0, 0, "01/01/0001"},
        {45351, 2024, 2, 29, 0, 0, 0, "29/02/2024"},
        {36585, 2000, 2, 29, 0, 0, 0, "29/02/2000"},
        {45351.75, 2024, 2, 29, 18, 0, 0, "29/02/2024 18:00:00"},
        {2958465, 9999, 12, 31, 0, 0, 0, "31/12/9999"},
        {2958465.5, 9999, 12, 31, 12, 0, 0, "31/12/9999 12:00:00"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const DateTime dt{c.days};
        int y, mo, d, h, mi, s, ms;
        decodeDate(dt, y, mo, d);
        decodeTime(dt, h, mi, s, ms);
        EXPECT_EQ((std::to_string(y) + "-" + std::to_string(mo) + "-" + std::to_string(d) + " " + std::to_string(h) +
                   ":" + std::to_string(mi) + ":" + std::to_string(s) + "." + std::to_string(ms)),
                  (std::to_string(c.y) + "-" + std::to_string(c.mo) + "-" + std::to_string(c.d) + " " +
                   std::to_string(c.h) + ":" + std::to_string(c.mi) + ":" + std::to_string(c.s) + ".0"));
        EXPECT_EQ(dateTimeToStr(dt), c.text);
        const DateTime encoded = withTime(encodeDate(c.y, c.mo, c.d), encodeTime(c.h, c.mi, c.s));
        EXPECT_EQ(dateTimeToStr(encoded), c.text);
        EXPECT_EQ(strToDateTime(c.text), encoded);
        EXPECT_EQ(dateOf(dt).days, std::trunc(c.days));
    }
    // Encoding gives the same numbers (-0.5 and 0.5 are both 30/12/1899 12:00; 0.5 is written).
    EXPECT_EQ(withTime(encodeDate(1899, 12, 29), encodeTime(6, 0, 0)).days, -1.25);
    EXPECT_EQ(withTime(encodeDate(2024, 2, 29), encodeTime(18, 0, 0)).days, 45351.75);
    EXPECT_EQ(encodeDate(9999, 12, 31).days, 2958465);
    EXPECT_EQ(encodeDate(1900, 3, 1).days, 61);
    DateTime none;
    EXPECT_FALSE(tryEncodeDate(1900, 2, 29, none));
}

// The calendar holds 01/01/0001 to 31/12/9999: every conversion of a day number beyond it fails
// with a clear error, never with an undefined conversion or a wrong date.
TEST(Dates, TheCalendarsRangeIsCheckedByEveryConversion) {
    const double nan = std::nan(""), inf = HUGE_VAL;
    struct Case {
        double days;
        const char* shown;  // "" when it is outside the calendar
    } cases[] = {
        {nan, ""},
        {inf, ""},
        {-inf, ""},
        {1e300, ""},
        {-1e300, ""},
        {1e15, ""},
        {9.3e18, ""},  // beyond the 64-bit integers
        {-693593, "01/01/0001"},
        {-693593.5, "01/01/0001 12:00:00"},
        {-693593 - 86399.0 / 86400, "01/01/0001 23:59:59"},
        {-693594, ""},
        {-693593.9999999999, ""},  // rounds up into the day before the first
        {2958465, "31/12/9999"},
        {2958465 + 86399.0 / 86400, "31/12/9999 23:59:59"},
        {2958466, ""},
        {2958465.9999999999, ""},  // rounds up into the day after the last
    };
    for (const auto& c : cases) {
        const DateTime d{c.days};
        SCOPED_TRACE(floatToStr(c.days));
        const bool valid = *c.shown != 0;
        EXPECT_EQ(isValidDateTime(d), valid);
        if (valid) {
            EXPECT_EQ(dateTimeToStr(d), c.shown);
            continue;
        }
        int y, m, dd, h, mi, s, ms;
        EXPECT_THROW(decodeDate(d, y, m, dd), ConversionError);
        EXPECT_THROW(decodeTime(d, h, mi, s, ms), ConversionError);
        EXPECT_THROW(dateOf(d), ConversionError);
        EXPECT_THROW(roundToSecond(d), ConversionError);
        EXPECT_THROW(withTime(d, encodeTime(1, 0, 0)), ConversionError);
        EXPECT_THROW(dateToStr(d), ConversionError);
        EXPECT_THROW(formatDateTime("hh:nn", d), ConversionError);
        EXPECT_THROW(toText(Variant(d)), ConversionError);
        EXPECT_FALSE(heldText(Variant(d)).empty());
    }
    try {
        dateTimeToStr(DateTime{1e300});
        ADD_FAILURE() << "no error";
    } catch (const ConversionError& e) {
        EXPECT_STREQ(e.what(), "'1E+300' não é uma data válida: as datas vão de 01/01/0001 a 31/12/9999");
    }
    // Rounding to the second never leaves the calendar: the last half second of 31/12/9999 (and
    // of 01/01/0001) stays on that day.
    EXPECT_EQ(dateTimeToStr(roundToSecond(DateTime{2958465 + 86399.4 / 86400})), "31/12/9999 23:59:59");
    EXPECT_EQ(dateTimeToStr(roundToSecond(DateTime{2958465 + 86399.6 / 86400})), "31/12/9999 23:59:59");
    EXPECT_EQ(dateTimeToStr(roundToSecond(DateTime{-693593 - 86399.6 / 86400})), "01/01/0001 23:59:59");
    EXPECT_EQ(dateTimeToStr(roundToSecond(DateTime{45351 + 86399.6 / 86400})), "01/03/2024");
}

// Values that have no number or date form show as they are held, and huge or odd numbers keep
// their forms.
TEST(Formats, HugeAndOddValues) {
    EXPECT_EQ(heldText(Variant(std::string("abc"))), "abc");
    EXPECT_EQ(heldText(Variant(DateTime{1e300})), "1E+300");
    EXPECT_EQ(heldText(Variant(std::nan(""))), "NAN");
    EXPECT_EQ(heldText(Variant()), "");
    EXPECT_EQ(formatFloat("##,###,##0.00", 1e20), "100.000.000.000.000.000.000,00");
    EXPECT_EQ(formatFloat("0.00", -1e300).size(), 305u);
    EXPECT_EQ(formatFloat("0.00", std::nan("")), "NAN");
    EXPECT_EQ(formatFloat("0.00", -HUGE_VAL), "-INF");
    EXPECT_EQ(formatFloat("0.00", 5e-324), "0,00");
    EXPECT_EQ(floatToStr(1.7976931348623157e308), "1,79769313486232E+308");
    double v = 0;
    EXPECT_FALSE(tryStrToFloat("1e999", v));
    EXPECT_FALSE(tryStrToFloat(std::string(5000, '9') + "e9", v));
    EXPECT_TRUE(tryStrToFloat(std::string(300, '9'), v));
    EXPECT_FALSE(tryStrToFloat(std::string(400, '9'), v));
    EXPECT_FALSE(tryStrToFloat("-", v));
    EXPECT_FALSE(tryStrToFloat("+", v));
    EXPECT_FALSE(tryStrToFloat(",", v));
    EXPECT_THROW(strToInt("99999999999999999999"), ConversionError);
    DateTime d;
    EXPECT_FALSE(tryStrToDate("99/99/99999", d));
    EXPECT_FALSE(tryStrToDateTime("01/01/0000", d));
    EXPECT_FALSE(tryStrToDateTime(std::string(10000, '1'), d));
}

// Times that are not exact binary fractions read back as typed, never a millisecond short.
TEST(Dates, TimesReadBackAsTyped) {
    for (const char* typed : {"05/03/2024 12:00", "05/03/2024 10:00", "05/03/2024 00:01", "05/03/2024 23:59:59",
                              "05/03/2024 14:07:09", "31/12/9999 23:59:59", "29/12/1899 10:00"}) {
        SCOPED_TRACE(typed);
        const DateTime d = strToDateTime(typed);
        int h, mi, s, ms;
        decodeTime(d, h, mi, s, ms);
        EXPECT_EQ(ms, 0);
        const std::string t = typed;
        EXPECT_EQ(formatDateTime(t.size() > 16 ? "dd/mm/yyyy hh:nn:ss" : "dd/mm/yyyy hh:nn", d), t);
        // a day number a few units in the last place off still reads the same time
        EXPECT_EQ(formatDateTime("dd/mm/yyyy hh:nn:ss.zzz", DateTime{std::nextafter(d.days, 0.0)}),
                  formatDateTime("dd/mm/yyyy hh:nn:ss.zzz", d));
        EXPECT_EQ(roundToSecond(d).days, d.days);
    }
    // 12:00 as a sum that lands just below the half
    EXPECT_EQ(timeToStr(DateTime{45356 + 0.1 + 0.2 + 0.2}), "12:00:00");
    EXPECT_EQ(dateTimeToStr(DateTime{45356 + 0.49999999999}), "05/03/2024 12:00:00");
    // whole seconds, as the database keeps dates: to the nearest, a carry into the next day
    struct Case {
        double in;
        const char* out;
    } seconds[] = {
        {45356 + 14.0 / 24 + 0.4 / 86400, "05/03/2024 14:00:00"},
        {45356 + 14.0 / 24 + 0.6 / 86400, "05/03/2024 14:00:01"},
        {45356.99999999, "06/03/2024"},
        {-1.25 - 0.4 / 86400, "29/12/1899 06:00:00"},
        {-1.25 - 0.6 / 86400, "29/12/1899 06:00:01"},
    };
    for (const auto& c : seconds) EXPECT_EQ(dateTimeToStr(roundToSecond(DateTime{c.in})), c.out) << c.in;
    EXPECT_EQ(roundToSecond(DateTime{-1.25 - 0.4 / 86400}).days, -1.25);
}

TEST(Dates, LenientReading) {
    setClock([] { return encodeDate(2026, 6, 15); });
    struct {
        const char* in;
        int y, m, d;
    } ok[] = {{"05/03/2024", 2024, 3, 5}, {"5/3/2024", 2024, 3, 5},   {" 05-03-2024 ", 2024, 3, 5},
              {"05.03.2024", 2024, 3, 5}, {"5/3", 2026, 3, 5},        {"05/03/24", 2024, 3, 5},
              {"05/03/80", 1980, 3, 5},   {"29/02/2024", 2024, 2, 29}};
    for (auto& c : ok) EXPECT_EQ(strToDate(c.in), encodeDate(c.y, c.m, c.d)) << c.in;
    for (const char* bad :
         {"", "32/01/2024", "29/02/2023", "2024-03-05", "05/13/2024", "ab/cd/efgh", "05/03/", "5", "05/03/2024/1"})
        EXPECT_THROW(strToDate(bad), ConversionError) << bad;
    EXPECT_EQ(strToDateTime("05/03/2024 14:07").days, encodeDate(2024, 3, 5).days + encodeTime(14, 7, 0).days);
    EXPECT_THROW(strToDateTime("05/03/2024 25:00"), ConversionError);
    EXPECT_EQ(today(), encodeDate(2026, 6, 15));
    setClock({});
}

TEST(Formats, IgnoreTheMachineLocale) {
    // A locale with a decimal comma of its own must not change the forms.
    const char* old = std::setlocale(LC_ALL, nullptr);
    std::string saved = old ? old : "C";
    std::setlocale(LC_ALL, "C");
    EXPECT_EQ(formatFloat("##,###,##0.00", 1234.5), "1.234,50");
    EXPECT_EQ(toText(Variant(2.5)), "2,5");
    EXPECT_EQ(toText(Variant(encodeDate(2024, 3, 5))), "05/03/2024");
    EXPECT_DOUBLE_EQ(toFloat(Variant("2,5")), 2.5);
    std::setlocale(LC_ALL, saved.c_str());
}

TEST(Rounding, ByNamedRule) {
    struct {
        double v;
        int places;
        double even, away;
    } cases[] = {{2.345, 2, 2.34, 2.35},   {2.355, 2, 2.36, 2.36}, {-2.345, 2, -2.34, -2.35}, {2.5, 0, 2, 3},
                 {3.5, 0, 4, 4},           {2.675, 2, 2.68, 2.68}, {1.2349, 2, 1.23, 1.23},   {0.125, 2, 0.12, 0.13},
                 {1234.5, -1, 1230, 1230}, {0.29 * 100, 0, 29, 29}};
    for (auto& c : cases) {
        EXPECT_DOUBLE_EQ(roundTo(c.v, c.places, Rounding::HalfEven), c.even) << c.v;
        EXPECT_DOUBLE_EQ(roundTo(c.v, c.places, Rounding::HalfAwayFromZero), c.away) << c.v;
    }
}

// Counts of decimals far beyond a double's digits change nothing (or leave zero), in every rule.
TEST(Rounding, HugeCountsOfDecimals) {
    for (Rounding rule : {Rounding::HalfEven, Rounding::HalfAwayFromZero, Rounding::TowardZero, Rounding::Floor,
                          Rounding::HalfEvenExtended}) {
        SCOPED_TRACE(static_cast<int>(rule));
        EXPECT_EQ(roundTo(1.5, 2147483647, rule), 1.5);
        EXPECT_EQ(roundTo(1.5, 400, rule), 1.5);
        EXPECT_EQ(roundTo(1e300, 2147483647, rule), 1e300);
        EXPECT_EQ(roundTo(1.5, -2147483647 - 1, rule), 0.0);
        EXPECT_EQ(roundTo(1e300, -400, rule), 0.0);
    }
}

// Amounts as the host's decimal numbers hold them: each double is taken at 15 significant digits
// before the rule applies, so products and quotients of two-decimal values round and cut as typed.
TEST(Rounding, MoneyAsTheHostsDecimals) {
    struct Case {
        const char* what;
        double v;
        int places;
        double away, even, towardZero;
    } cases[] = {
        {"0.29*100", 0.29 * 100, 0, 29, 29, 29},  // the double is 28.999999999999996
        {"-0.29*100", -0.29 * 100, 0, -29, -29, -29},
        {"1.005*1000", 1.005 * 1000, 0, 1005, 1005, 1005},
        {"4.35*100", 4.35 * 100, 0, 435, 435, 435},
        {"0.7+0.1", 0.7 + 0.1, 1, 0.8, 0.8, 0.8},
        {"0.3/0.1", 0.3 / 0.1, 0, 3, 3, 3},
        {"1.15*3", 1.15 * 3, 1, 3.5, 3.4, 3.4},  // 3.45
        {"19.99*3", 19.99 * 3, 2, 59.97, 59.97, 59.97},
        {"1.1*1.1", 1.1 * 1.1, 2, 1.21, 1.21, 1.21},
        {"1051/4", 1051.0 / 4, 1, 262.8, 262.8, 262.7},
        {"10/3", 10.0 / 3, 2, 3.33, 3.33, 3.33},
        {"-10/3", -10.0 / 3, 2, -3.33, -3.33, -3.33},
        {"2/3", 2.0 / 3, 2, 0.67, 0.67, 0.66},
        {"100/7", 100.0 / 7, 4, 14.2857, 14.2857, 14.2857},
        {"1234.56*0.15", 1234.56 * 0.15, 2, 185.18, 185.18, 185.18},  // 185.184
        {"2.675", 2.675, 2, 2.68, 2.68, 2.67},
        {"-2.675", -2.675, 2, -2.68, -2.68, -2.67},
        {"1.005", 1.005, 2, 1.01, 1.0, 1.0},
        {"-2.5", -2.5, 0, -3, -2, -2},
        {"-2.7", -2.7, 0, -3, -3, -2},
        {"0.125", 0.125, 2, 0.13, 0.12, 0.12},
        {"0.375", 0.375, 2, 0.38, 0.38, 0.37},
        {"0.015", 0.015, 2, 0.02, 0.02, 0.01},
        {"9999999999999.99", 9999999999999.99, 2, 9999999999999.99, 9999999999999.99, 9999999999999.99},
        {"9999999999999.99 to 0", 9999999999999.99, 0, 1e13, 1e13, 9999999999999},
        {"1234567890123.45 to 1", 1234567890123.45, 1, 1234567890123.5, 1234567890123.4, 1234567890123.4},
        {"-1234567890123.45 to 1", -1234567890123.45, 1, -1234567890123.5, -1234567890123.4, -1234567890123.4},
        {"1e-7", 1e-7, 2, 0, 0, 0},
        {"1e-7 to 7", 1e-7, 7, 1e-7, 1e-7, 1e-7},
        {"3*1e-7 to 7", 3 * 1e-7, 7, 3e-7, 3e-7, 3e-7},  // 3.0000000000000004e-07
        {"-1e-7", -1e-7, 2, 0, 0, 0},
        {"1234.5 to -1", 1234.5, -1, 1230, 1230, 1230},
        {"1250 to -2", 1250, -2, 1300, 1200, 1200},
        {"0.1+0.2", 0.1 + 0.2, 20, 0.3, 0.3, 0.3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(roundTo(c.v, c.places, Rounding::HalfAwayFromZero), c.away);
        EXPECT_EQ(roundTo(c.v, c.places, Rounding::HalfEven), c.even);
        EXPECT_EQ(roundTo(c.v, c.places, Rounding::TowardZero), c.towardZero);
        EXPECT_FALSE(std::signbit(roundTo(c.v, c.places, Rounding::TowardZero)) && c.towardZero == 0);  // no -0
    }
    // the other directions, on the same decimals
    EXPECT_EQ(roundTo(0.29 * 100, 0, Rounding::AwayFromZero), 29);
    EXPECT_EQ(roundTo(2.341, 2, Rounding::AwayFromZero), 2.35);
    EXPECT_EQ(roundTo(-2.341, 2, Rounding::AwayFromZero), -2.35);
    EXPECT_EQ(roundTo(0.0001, 2, Rounding::AwayFromZero), 0.01);
    EXPECT_EQ(roundTo(-0.29 * 100, 0, Rounding::Floor), -29);
    EXPECT_EQ(roundTo(-2.341, 2, Rounding::Floor), -2.35);
    EXPECT_EQ(roundTo(-0.0001, 0, Rounding::Floor), -1);
    EXPECT_EQ(roundTo(2.349, 2, Rounding::Floor), 2.34);
    // the number formats round the same way
    EXPECT_EQ(formatFloat("0", 0.29 * 100 - 0.5), "29");  // 28.499999999999996 is 28.5
    EXPECT_EQ(formatFloat("#,##0.00", 1.15 * 3 * 1000), "3.450,00");
    EXPECT_EQ(formatFloat("0.0", 1.15 * 3), "3,5");
    EXPECT_EQ(formatFloat("0.00", -2.675), "-2,68");
    EXPECT_EQ(floatToStr(0.7 + 0.1), "0,8");
}

// The extended-precision rule works on the double itself: its binary value below a half goes down.
TEST(Rounding, HalfEvenExtendedOnTheBinaryValue) {
    struct Case {
        double v;
        int places;
        double expected;
    } cases[] = {{0.125, 2, 0.12}, {0.375, 2, 0.38},   {0.015, 2, 0.01}, {2.675, 2, 2.67},
                 {1.005, 2, 1.0},  {-0.125, 2, -0.12}, {2.5, 0, 2},      {3.5, 0, 4},
                 {0.085, 2, 0.09}, {1250, -2, 1200},   {1350, -2, 1400}};
    for (const auto& c : cases) EXPECT_EQ(roundTo(c.v, c.places, Rounding::HalfEvenExtended), c.expected) << c.v;
    EXPECT_FALSE(std::signbit(roundTo(-0.001, 2, Rounding::HalfEvenExtended)));
}

TEST(Trim, EveryCharacterUpToTheSpaceIsABlank) {
    struct Case {
        std::string in;
        const char* out;
    } cases[] = {
        {"  abc  ", "abc"},
        {"\t\r\nabc\n", "abc"},
        {std::string("\0\x01 a b \x1f", 9), "a b"},
        {"   ", ""},
        {"", ""},
        {"a", "a"},
        {"  ação\u00a0 ", "ação\u00a0"},  // a non-breaking space is above the space: it stays
        {"\x7f x", "\x7f x"},             // so is DEL
        {" a\tb ", "a\tb"},               // blanks inside stay
    };
    for (const auto& c : cases) EXPECT_EQ(trim(c.in), c.out) << c.in;
}

TEST(Rounding, AmountsComparedAtTwoDecimals) {
    EXPECT_TRUE(sameAmount(0.1 + 0.2, 0.3));
    EXPECT_TRUE(sameAmount(100.004, 100));
    EXPECT_FALSE(sameAmount(100.006, 100));
    EXPECT_TRUE(sameAmount(10.005, 10.00));  // half to even
    EXPECT_EQ(compareAmounts(1000.0 - 999.99, 0.01), 0);
    EXPECT_EQ(compareAmounts(5, 5.01), -1);
    EXPECT_EQ(compareAmounts(5.02, 5.01), 1);
}

}  // namespace
