#include <gtest/gtest.h>

#include <clocale>

#include "platform/text/format.h"
#include "platform/text/rounding.h"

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
        FloatCase{"##,###,##0.00", 1234567.891, "1.234.567,89"},
        FloatCase{"##,###,##0.00", 0, "0,00"},
        FloatCase{"##,###,##0.00", -1234.5, "-1.234,50"},
        FloatCase{"##,###,##0.00", 999.995, "1.000,00"},
        FloatCase{"##,###,##0.00", 123456789012.0, "123.456.789.012,00"},
        FloatCase{"##,###,##0.0000", 5.12345, "5,1235"},
        FloatCase{",0.00", 0.5, "0,50"},
        FloatCase{",0.00", 1000, "1.000,00"},
        FloatCase{",0.0000", 4.98765, "4,9877"},
        // halves away from zero on the decimal form, not the binary one
        FloatCase{"0.00", 2.675, "2,68"},
        FloatCase{"0.00", -2.675, "-2,68"},
        FloatCase{"0.00", 1.005, "1,01"},
        FloatCase{"0", 0.5, "1"},
        FloatCase{"0", 2.5, "3"},
        // literal text and sections
        FloatCase{"Total:,0", 1234, "Total:1.234"},
        FloatCase{"Total:,0", -5, "Total:-5"},
        FloatCase{",0.00;-,0.00", -1234.5, "-1.234,50"},
        FloatCase{",0.00;-,0.00", 1234.5, "1.234,50"},
        FloatCase{",0.00;(,0.00)", -7, "(7,00)"},
        FloatCase{"0.00;-0.00;'zero'", 0, "zero"},
        FloatCase{"0.00;-0.00;'zero'", 0.001, "zero"},
        FloatCase{"0.00;;'zero'", -3, "-3,00"},
        FloatCase{"'R$ ',0.00", 12.3, "R$ 12,30"},
        FloatCase{"\"US$\" 0.00", 1, "US$ 1,00"},
        // optional digits and padding
        FloatCase{"#", 0, ""},
        FloatCase{"#.##", 0.5, ",5"},
        FloatCase{"#.##", 1, "1"},
        FloatCase{"0.0#", 1.5, "1,5"},
        FloatCase{"0.0#", 1.257, "1,26"},
        FloatCase{"000", 7, "007"},
        FloatCase{"00", 12345, "12345"},
        FloatCase{"000-000", 123456, "123-456"},
        FloatCase{"0.00", -0.001, "0,00"},
        FloatCase{"", 1234.5, "1234,5"}));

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
    } ok[] = {{"1234,5", 1234.5}, {"1.234,50", 1234.5}, {"-1.234.567,891", -1234567.891}, {" 12 ", 12},
              {"0.25", 0.25},     {"1.500", 1500},      {"+3", 3},                        {",5", 0.5}};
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

TEST(Dates, LenientReading) {
    setClock([] { return encodeDate(2026, 6, 15); });
    struct {
        const char* in;
        int y, m, d;
    } ok[] = {{"05/03/2024", 2024, 3, 5}, {"5/3/2024", 2024, 3, 5}, {" 05-03-2024 ", 2024, 3, 5},
              {"05.03.2024", 2024, 3, 5}, {"5/3", 2026, 3, 5},      {"05/03/24", 2024, 3, 5},
              {"05/03/80", 1980, 3, 5},   {"29/02/2024", 2024, 2, 29}};
    for (auto& c : ok) EXPECT_EQ(strToDate(c.in), encodeDate(c.y, c.m, c.d)) << c.in;
    for (const char* bad : {"", "32/01/2024", "29/02/2023", "2024-03-05", "05/13/2024", "ab/cd/efgh", "05/03/",
                            "5", "05/03/2024/1"})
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
    } cases[] = {{2.345, 2, 2.34, 2.35}, {2.355, 2, 2.36, 2.36}, {-2.345, 2, -2.34, -2.35}, {2.5, 0, 2, 3},
                 {3.5, 0, 4, 4},         {2.675, 2, 2.68, 2.68}, {1.2349, 2, 1.23, 1.23},    {0.125, 2, 0.12, 0.13},
                 {1234.5, -1, 1230, 1230}, {0.29 * 100, 0, 29, 29}};
    for (auto& c : cases) {
        EXPECT_DOUBLE_EQ(roundTo(c.v, c.places, Rounding::HalfEven), c.even) << c.v;
        EXPECT_DOUBLE_EQ(roundTo(c.v, c.places, Rounding::HalfAwayFromZero), c.away) << c.v;
    }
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
