#pragma once
// Number and date text in the library's fixed pt-BR settings (decimal comma, thousands dot,
// dd/mm/yyyy, hh:nn:ss), whatever the machine's locale.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "platform/text/variant.h"

namespace text {

inline constexpr char kDecimalSeparator = ',';
inline constexpr char kThousandSeparator = '.';
inline constexpr char kDateSeparator = '/';
inline constexpr char kTimeSeparator = ':';

// Picture formatting of a number: up to three sections "positive;negative;zero", digit
// placeholders '0' and '#', '.' for the decimal comma, ',' anywhere for thousands grouping,
// text in quotes and any other character copied as it stands ("##,###,##0.00", "Total:,0",
// ",0.00;-,0.00"). Halves round away from zero, as roundTo's HalfAwayFromZero does.
std::string formatFloat(std::string_view format, double value);

// The general form: up to 15 significant digits, decimal comma, no grouping ("1234,5").
std::string floatToStr(double value);

// Reads a number typed in pt-BR form: optional sign, thousands dots in groups of three, decimal
// comma; a lone dot with no comma is also taken as the decimal point ("0.25"). Surrounding blanks
// are ignored. Throws ConversionError ("'abc' não é um valor numérico válido").
double strToFloat(std::string_view s);
bool tryStrToFloat(std::string_view s, double& out);
// Whole numbers only ("'1,5' não é um valor inteiro válido").
std::int64_t strToInt(std::string_view s);

// Day numbers, the one calendar of the library, the stand-in database, the reports and the
// spreadsheets: the integer part counts days from 30/12/1899 (day 0; proleptic Gregorian, so
// 28/02/1900 is day 60 and 01/03/1900 day 61), the fraction is the time of day of that day. For a
// negative number the fraction is the time as an absolute value: -1.25 is 29/12/1899 06:00 (not
// 28/12/1899 18:00) and -0.5 is 30/12/1899 12:00. Times are read to the nearest millisecond, a
// rounded-up millisecond carrying into the next day, so 12:00 stored as 0.4999999999 reads
// 12:00:00.000 and never 11:59:59.999. Years 1 to 9999: the calendar holds the day numbers of
// 01/01/0001 00:00 to 31/12/9999 23:59:59.999 only, and every conversion of a day number outside
// it (NaN and the infinities too) throws ConversionError ("'1E+300' não é uma data válida: ...").
inline constexpr double kFirstDay = -693593;  // 01/01/0001
inline constexpr double kLastDay = 2958465;   // 31/12/9999
bool isValidDateTime(DateTime d);
DateTime encodeDate(int year, int month, int day);  // throws ConversionError on an invalid date
DateTime encodeTime(int hour, int minute, int second, int msec = 0);
bool tryEncodeDate(int year, int month, int day, DateTime& out);
// The date at that time of day (a time of encodeTime), by the sign rule above.
DateTime withTime(DateTime date, DateTime time);
void decodeDate(DateTime d, int& year, int& month, int& day);
void decodeTime(DateTime d, int& hour, int& minute, int& second, int& msec);
DateTime dateOf(DateTime d);  // the day, without the time
// To the nearest whole second, as the host database keeps dates; the last half second of the
// calendar's end days stays on them (31/12/9999 23:59:59.6 is 31/12/9999 23:59:59).
DateTime roundToSecond(DateTime d);
int daysInMonth(int year, int month);

std::string dateToStr(DateTime d);      // "dd/mm/yyyy"
std::string timeToStr(DateTime d);      // "hh:nn:ss"
std::string dateTimeToStr(DateTime d);  // "dd/mm/yyyy", plus " hh:nn:ss" when there is a time

// Picture formatting of a date: d dd m mm yy yyyy h hh n nn s ss z zzz, '/' and ':' as the
// separators, "c" for dateTimeToStr, text in quotes copied as it stands.
std::string formatDateTime(std::string_view format, DateTime d);

// Lenient reading of dd/mm/yyyy: '/', '-' or '.' between the parts, one or two digits for day and
// month, two or four for the year (two digits: within 50 years of today), the current year when
// it is missing. Throws ConversionError ("'32/01/2024' não é uma data válida").
DateTime strToDate(std::string_view s);
DateTime strToTime(std::string_view s);      // hh:nn[:ss]
DateTime strToDateTime(std::string_view s);  // a date, optionally followed by a time
bool tryStrToDate(std::string_view s, DateTime& out);
bool tryStrToDateTime(std::string_view s, DateTime& out);

// Today on the workstation's clock (local time), and now with the time of day.
DateTime today();
DateTime now();
// Replaces the workstation's clock (tests); an empty function restores it.
void setClock(std::function<DateTime()> clock);

// The pt-BR text form of a value: numbers in the general form with a decimal comma, dates by
// dateTimeToStr, booleans "True"/"False", null "".
std::string toText(const Variant& v);
// The value as it is held, for a screen that must show whatever a row holds and cannot give it
// its form (a text in a number column, a date beyond the calendar): text as it stands, numbers
// and day numbers in the general form ("1E+300", "NAN"). Never throws.
std::string heldText(const Variant& v) noexcept;
// A value as a number or a date; text is read in the pt-BR forms above.
double toFloat(const Variant& v);
DateTime toDateTime(const Variant& v);

}  // namespace text
