// Oracle's semantics of expressions, evaluated as "SELECT expr X FROM DUAL" with the clock at
// 15/03/2024 14:30:45 and Brazilian numeric characters.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "engine.h"

namespace {

using namespace hostdb::testing;

// One expression and the text that show() must give for it: "<null>" for null, day, month, year
// and time for a date, a decimal point for a number. Where a failure is expected, the text is an
// error code or the start of the message.
struct Case {
    const char* expr;
    const char* expected;
};

// The stand-in's own: SQLite's builders, and numbers taken for day numbers (the server's dates
// are dates; the host refuses a number where it wants a date).
const CaseList kStandInOnly = {
    "LAST_DAY(1e300)",
    "TO_CHAR(1e300, 'DD/MM/YYYY')",
    "TO_DATE(1e300)",
    "printf('%.*c', 2000000000, 'x')",
    "LENGTH(printf('%.*c', 2e9))",
    "format('%2000000000d', 1)",
    "LENGTH(zeroblob(2000000000))",
    "LENGTH(randomblob(1e9))",
};
// The loops over the file-level Case tables ask this before they evaluate an expression. Entries
// in the list repeat the text of a case below, so a case that is reworded must be reworded in the
// list too.
bool leftOut(std::string_view expr) { return standInOnly(kStandInOnly, expr); }

// Evaluates each expression in a statement of its own and compares the whole shown text.
void expectAll(db::Connection& c, std::initializer_list<Case> cases) {
    for (const auto& k : cases) {
        if (leftOut(k.expr)) continue;
        // The exception is caught inside the loop, so an expression that fails is reported with
        // its text and the remaining cases still run.
        try {
            EXPECT_EQ(show(scalar(c, std::string("select ") + k.expr + " x from dual")), k.expected) << k.expr;
        } catch (const std::exception& e) {
            ADD_FAILURE() << k.expr << ": " << e.what();
        }
    }
}

TEST(OracleSemantics, TextAndNull) {
    auto c = openMemory();
    // An empty text is null, so LENGTH(''), TRIM of blanks and RPAD with an empty pad all give
    // "<null>", while || treats null as nothing. DECODE, unlike =, matches null with null.
    // Positions count characters, not bytes: SUBSTR('ação', 2, 2) is "çã". A negative INSTR start
    // counts from the end and searches backwards: -3 in 'abcabc' starts at position 4 and finds
    // the b at 2. REPLACE(12.5, '.', '') turns the number into "12,5" first, so there is no point
    // left to remove.
    expectAll(*c, {
                      {"'a' || NULL", "a"},
                      {"NULL || NULL", "<null>"},
                      {"'a' || 1 || 'b'", "a1b"},
                      {"'x' || 1.5", "x1,5"},
                      {"NVL('', 'vazio')", "vazio"},
                      {"NVL(NULL, 0)", "0"},
                      {"NVL2(NULL, 'a', 'b')", "b"},
                      {"NVL2(3, 'a', 'b')", "a"},
                      {"DECODE(NULL, NULL, 'nulo', 'outro')", "nulo"},
                      {"DECODE('F', 'P', 'Pronto', 'F', 'Futuro')", "Futuro"},
                      {"DECODE('X', 'P', 'Pronto')", "<null>"},
                      {"DECODE(2, 1, 'um', 2, 'dois', 'outro')", "dois"},
                      {"DECODE(9, 1, 'um', 'outro')", "outro"},
                      {"'abc' LIKE 'ABC'", "0"},
                      {"'abc' LIKE 'a%'", "1"},
                      {"UPPER('joão ação')", "JOÃO AÇÃO"},
                      {"LOWER('ÉRICA CONCEIÇÃO')", "érica conceição"},
                      {"SUBSTR('abcdef', 0, 3)", "abc"},
                      {"SUBSTR('abcdef', 1, 3)", "abc"},
                      {"SUBSTR('abcdef', -2)", "ef"},
                      {"SUBSTR('abcdef', -3, 2)", "de"},
                      {"SUBSTR('abc', 5)", "<null>"},
                      {"SUBSTR('ação', 2, 2)", "çã"},
                      {"INSTR('abcabc', 'b')", "2"},
                      {"INSTR('abcabc', 'b', 3)", "5"},
                      {"INSTR('abcabc', 'b', 1, 2)", "5"},
                      {"INSTR('abcabc', 'b', -1)", "5"},
                      {"INSTR('abcabc', 'b', -3)", "2"},
                      {"INSTR('abcabc', 'x')", "0"},
                      {"LPAD('7', 3, '0')", "007"},
                      {"LPAD('12345', 3)", "123"},
                      {"RPAD('ab', 5, '*')", "ab***"},
                      {"LPAD('x', 0)", "<null>"},
                      {"LENGTH('')", "<null>"},
                      {"TRIM('  ')", "<null>"},
                      {"TRIM('  a b  ')", "a b"},
                      {"REPLACE('aXbX', 'X')", "ab"},
                      {"REPLACE('aXbX', 'X', NULL)", "ab"},
                      {"REPLACE('abc', NULL, 'z')", "abc"},
                      {"REPLACE('X', 'X', '')", "<null>"},
                      {"REPLACE(12.5, '.', '')", "12,5"},
                      {"RPAD('ab', 5, '')", "<null>"},
                      {"CHR(72) || CHR(105)", "Hi"},
                      {"GREATEST(1, 3, 2)", "3"},
                      {"LEAST('b', 'a', 'c')", "a"},
                      {"GREATEST(1, NULL)", "<null>"},
                  });
}

// NVL, NVL2 and DECODE of values of two types (a text column and a number, a bound date read as
// text elsewhere in the statement, a bound fraction beside 0) give the first value's type, the
// others converted to it, as the host converts them; the server's COALESCE and CASE would refuse.
TEST(OracleSemantics, NvlNvl2AndDecodeOfTwoTypesConvertAsTheHostDoes) {
    auto c = openMemory();
    createTables(*c, "CREATE TABLE KORVA__MISTO(ID NUMBER(10) PRIMARY KEY, T VARCHAR2(10), N NUMBER(10,2), D DATE)");
    const text::DateTime day{hostdb::toDayNumber({2024, 1, 9})};
    // The rows complement each other: row 1 has only the text 5, row 2 only the number 7 and the
    // date. Each NVL over these columns therefore takes its first argument on one row and its
    // fallback on the other.
    insertRows(*c, "KORVA.MISTO", {{1, "5", nullptr, nullptr}, {2, nullptr, 7, day}});
    // Joins the first column of all rows with blanks, so one string states the result of the whole
    // statement: "5 7" is row 1, then row 2. An error replaces whatever was gathered, and its
    // message then shows up in the failed comparison.
    auto column = [&](const std::string& sql, const std::vector<std::pair<const char*, text::Variant>>& binds) {
        std::string out;
        try {
            auto st = c->prepare(sql);
            for (const auto& [name, v] : binds) st->bind(name, v);
            while (st->step()) out += (out.empty() ? "" : " ") + show(st->value(0));
        } catch (const db::DatabaseError& e) {
            out = e.what();
        }
        return out;
    };
    struct Mixed {
        const char* expr;
        const char* values;  // of rows 1 and 2
    };
    // The arguments are tried in both orders because the first value decides the type. In NVL2(D,
    // 'com data', N), row 1 has neither D nor N and so gives null. In DECODE(ID, 1, 'um', 2), the
    // number 2 has to become text.
    const Mixed cases[] = {
        {"NVL(T, N)", "5 7"},
        {"NVL(N, T)", "5 7"},
        {"NVL(T, 0)", "5 0"},
        {"NVL(N, '3')", "3 7"},
        {"NVL(T, 'x')", "5 x"},
        {"NVL2(T, T, N)", "5 7"},
        {"NVL2(N, N, T)", "5 7"},
        {"NVL2(D, 'com data', N)", "<null> com data"},
        {"DECODE(ID, 1, T, N)", "5 7"},
        {"DECODE(ID, 2, N, T)", "5 7"},
        {"DECODE(ID, 1, 'um', 2)", "um 2"},
        {"DECODE(ID, 1, NULL, N)", "<null> 7"},
        {"TO_CHAR(NVL(D, SYSDATE), 'DD/MM/YYYY')", "15/03/2024 09/01/2024"},
    };
    // The order by makes the sequence of the joined values certain.
    for (const auto& k : cases)
        EXPECT_EQ(column(std::string("select ") + k.expr + " x from korva.misto order by id", {}), k.values) << k.expr;
    // A bound date that TRUNC reads elsewhere in the statement (as the receipt's query does), and
    // a bound number beside 0.
    const std::string receipt =
        "select to_char(nvl(:d, sysdate), 'DD/MM/YYYY') x from "
        "(select m.id from korva.misto m where trunc(m.d) = trunc(:d) or :d is null) q order by q.id";
    // With a null :d the filter lets both rows through and NVL falls back on the clock, so its
    // date appears twice. The streamed text is the statement as rewritten() gives it, to help
    // explain a failure.
    EXPECT_EQ(column(receipt, {{"d", text::Variant()}}), "15/03/2024 15/03/2024") << rewritten(*c, receipt);
    // Now only row 2, stored with 09/01/2024, passes the filter, and the bound date itself is
    // shown once.
    EXPECT_EQ(column(receipt, {{"d", day}}), "09/01/2024") << rewritten(*c, receipt);
    // The whole number 0 as a fallback must not take the fraction away from the bound 2.5.
    EXPECT_EQ(column("select nvl(:v, 0) x from dual", {{"v", 2.5}}), "2.5");
    EXPECT_EQ(column("select nvl(:v, 0) x from dual", {{"v", text::Variant()}}), "0");
    // The name :v stands twice in the statement and one bind fills both places. Since 2 does not
    // match 1, the default, again :v, is the result.
    EXPECT_EQ(column("select decode(:v, 1, 'um', :v) x from dual", {{"v", 2}}), "2");
}

TEST(OracleSemantics, NumbersAndTheirFormats) {
    auto c = openMemory();
    // ROUND takes halves away from zero: -2.5 gives -3 and 125 at -1 gives 130. In a format, D and
    // G print the session's comma and point, while a literal point stays a point, hence "1234.50".
    // Without FM a place is kept for the sign, so 5 under '09' is " 05". A number too wide for its
    // format fills the field with #: 123 under '99' gives three of them, two digits and the sign.
    expectAll(*c, {
                      {"TRUNC(1.999)", "1"},
                      {"TRUNC(-1.5)", "-1"},
                      {"TRUNC(2.675, 2)", "2.67"},
                      {"TRUNC(1234.5, -2)", "1200"},
                      {"ROUND(2.675, 2)", "2.68"},
                      {"ROUND(1.005, 2)", "1.01"},
                      {"ROUND(-2.5)", "-3"},
                      {"ROUND(125, -1)", "130"},
                      {"TO_NUMBER('1,5')", "1.5"},
                      {"TO_NUMBER('42')", "42"},
                      {"TO_NUMBER('1.234,56', '9G999D99')", "1234.56"},
                      {"TO_CHAR(1234.5, 'fm9G999G999G999D99')", "1.234,5"},
                      {"TO_CHAR(1234.5, 'FM999G999G999D90')", "1.234,50"},
                      {"TO_CHAR(1234.5, 'FM9999999999999990.00')", "1234.50"},
                      {"TO_CHAR(0, 'FM9999999999999990.00')", "0.00"},
                      {"TO_CHAR(1234567.891, 'FM99G999G990D00')", "1.234.567,89"},
                      {"TO_CHAR(-1234567.891, 'FM99G999G990D00')", "-1.234.567,89"},
                      {"TO_CHAR(0.1235, 'FM9990D000')", "0,124"},
                      {"TO_CHAR('12,5', 'FM990D00')", "12,50"},
                      {"TO_CHAR(5, '09')", " 05"},
                      {"TO_CHAR(-5, '09')", "-05"},
                      {"TO_CHAR(5, 'FM09')", "05"},
                      {"TO_CHAR(123, '99')", "###"},
                      {"TO_CHAR(0.5)", ",5"},
                      {"TO_CHAR(12)", "12"},
                  });
}

// ROUND and TRUNC as the host's decimal numbers give them: a product or quotient of typed values
// is the decimal it shows, not the double below it.
TEST(OracleSemantics, RoundAndTruncOnTheHostsDecimals) {
    auto c = openMemory();
    // As a double, 0.29 * 100 is 28.999999999999996, and a plain cut would give 28; 0.3 / 0.1
    // falls just below 3 in the same way. The correction must not go too far either: 2.0 / 3 cut
    // to two places stays 0.66. Values such as 9999999999999.99 use 15 significant digits, about
    // all that a double holds reliably, and must come through unchanged. TO_CHAR has to round by
    // the same rule: 0.29 * 100 - 0.5 is 28.5 and prints as 29.
    expectAll(*c, {
                      {"TRUNC(0.29 * 100)", "29"},
                      {"TRUNC(-0.29 * 100)", "-29"},
                      {"TRUNC(1.005 * 1000)", "1005"},
                      {"TRUNC(4.35 * 100)", "435"},
                      {"TRUNC(-2.7)", "-2"},
                      {"TRUNC(0.7 + 0.1, 1)", "0.8"},
                      {"TRUNC(0.3 / 0.1)", "3"},
                      {"TRUNC(2.0 / 3, 2)", "0.66"},
                      {"TRUNC(1234567890123.45, 1)", "1234567890123.4"},
                      {"TRUNC(-1234567890123.45, 1)", "-1234567890123.4"},
                      {"ROUND(2.675, 2)", "2.68"},
                      {"ROUND(-2.675, 2)", "-2.68"},
                      {"ROUND(-2.5)", "-3"},
                      {"ROUND(1.15 * 3, 1)", "3.5"},
                      {"ROUND(19.99 * 3, 2)", "59.97"},
                      {"ROUND(1234.56 * 0.15, 2)", "185.18"},
                      {"ROUND(10.0 / 3, 2)", "3.33"},
                      {"ROUND(-10.0 / 3, 2)", "-3.33"},
                      {"ROUND(1051.0 / 4, 1)", "262.8"},
                      {"ROUND(1234567890123.45, 1)", "1234567890123.5"},
                      {"ROUND(9999999999999.99 * 1, 2)", "9999999999999.99"},
                      {"ROUND(0.0000001, 2)", "0"},
                      {"ROUND(0.0000001, 7)", "1e-07"},
                      {"ROUND(1250.5, -2)", "1300"},
                      {"TO_CHAR(1.15 * 3, 'FM990D0')", "3,5"},
                      {"TO_CHAR(0.29 * 100 - 0.5, 'FM990')", "29"},
                      {"TO_CHAR(-2.675, 'FM990D00')", "-2,68"},
                      {"TO_CHAR(9999999999999.99, 'FM9G999G999G999G990D00')", "9.999.999.999.999,99"},
                  });
}

// Day numbers as the library reads them: the integer part counts days, the fraction is the time
// of that day also below day 0.
TEST(OracleSemantics, DayNumbersFollowTheLibrarysCalendar) {
    auto c = openMemory();
    // Day 0 is 30/12/1899. For -1.25 the whole part -1 gives 29/12 and the fraction .25 gives
    // 06:00, so the time still runs forward. For the same reason -0.5 is noon of day 0, and -1.75
    // is 18:00 on 29/12, which ROUND takes up to 30/12. Days 60 and 61 are 28/02 and 01/03 because
    // 1900 had no 29 February. This Case hides the file's type of the same name inside the test.
    struct Case {
        double days;
        const char* expr;
        const char* expected;
    } cases[] = {
        {-1.25, "TO_CHAR(:d, 'DD/MM/YYYY HH24:MI:SS')", "29/12/1899 06:00:00"},
        {-1.25, "TO_CHAR(TRUNC(:d), 'DD/MM/YYYY HH24:MI:SS')", "29/12/1899 00:00:00"},
        {-1.25, "TO_CHAR(:d, 'D DDD')", "6 363"},  // a Friday
        {-1.75, "TO_CHAR(ROUND(:d, 'DD'), 'DD/MM/YYYY')", "30/12/1899"},
        {-1.25, "TO_CHAR(ROUND(:d, 'DD'), 'DD/MM/YYYY')", "29/12/1899"},
        {-0.5, "TO_CHAR(:d, 'DD/MM/YYYY HH24:MI')", "30/12/1899 12:00"},
        {0, "TO_CHAR(:d, 'DD/MM/YYYY HH24:MI')", "30/12/1899 00:00"},
        {60, "TO_CHAR(:d, 'DD/MM/YYYY')", "28/02/1900"},
        {61, "TO_CHAR(:d, 'DD/MM/YYYY')", "01/03/1900"},
        {45351.5, "TO_CHAR(:d, 'DD/MM/YYYY HH24:MI:SS')", "29/02/2024 12:00:00"},
        {2958465, "TO_CHAR(:d, 'DD/MM/YYYY')", "31/12/9999"},
        {45356 + 0.49999999999, "TO_CHAR(:d, 'HH24:MI:SS')", "12:00:00"},
        {45356 + 10.0 / 24, "TO_CHAR(:d, 'HH24:MI:SS')", "10:00:00"},
        {-1.25, "CASE WHEN TO_DATE('29/12/1899 06:00', 'DD/MM/YYYY HH24:MI') = :d THEN 'igual' END", "igual"},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.expr + std::string(" with ") + std::to_string(k.days));
        auto st = c->prepare(std::string("select ") + k.expr + " x from dual");
        // Bound as a DateTime, so the statement receives a date and not a bare number.
        st->bind("d", text::Variant(text::DateTime{k.days}));
        ASSERT_TRUE(st->step());
        EXPECT_EQ(show(st->value(0)), k.expected);
    }
    // The library's own functions must agree with the SQL results above in both directions.
    EXPECT_EQ(hostdb::toDayNumber({1899, 12, 29, 6}), -1.25);
    const hostdb::CivilTime t = hostdb::fromDayNumber(-1.25);
    // Packs day and hour into one number: 29 * 100 + 6.
    EXPECT_EQ(t.day * 100 + t.hour, 2906);
    // Below day 0, subtracting moves the time forward: this is 0.4 seconds after 06:00:00, which
    // rounds back to the whole second.
    EXPECT_EQ(hostdb::formatDayNumber(-1.25 - 0.4 / 86400), "29/12/1899 06:00:00");
}

TEST(OracleSemantics, DatesAreDayNumbers) {
    auto c = openMemory();
    // TO_DATE accepts other punctuation than the format's and fills a missing time with midnight.
    // ADD_MONTHS takes the last day of a month to the last day of the target month: 28/02/2023
    // plus one gives 31/03, not 28/03. A day that the target month lacks is cut to its last one,
    // as 31/01/2024 becomes 29/02. 'Month' is padded to nine characters, which is why "Março" is
    // followed by four blanks, and fm drops the padding.
    expectAll(*c, {
                      {"SYSDATE", "15/03/2024 14:30:45"},
                      {"TRUNC(SYSDATE)", "15/03/2024 00:00:00"},
                      {"SYSDATE + 1", "16/03/2024 14:30:45"},
                      {"SYSDATE - 0.5", "15/03/2024 02:30:45"},
                      {"TRUNC(SYSDATE) - TO_DATE('10/03/2024', 'DD/MM/YYYY')", "5"},
                      {"TRUNC(SYSDATE, 'MM')", "01/03/2024 00:00:00"},
                      {"TRUNC(SYSDATE, 'YYYY')", "01/01/2024 00:00:00"},
                      {"TRUNC(SYSDATE, 'RR')", "01/01/2024 00:00:00"},
                      {"TRUNC(SYSDATE, 'D')", "10/03/2024 00:00:00"},  // the week's Sunday
                      {"TRUNC(SYSDATE, 'day')", "10/03/2024 00:00:00"},
                      {"TO_DATE('15/03/2024', 'DD-MM-YYYY')", "15/03/2024 00:00:00"},
                      {"TO_DATE('5/3/24', 'DD/MM/RR')", "05/03/2024 00:00:00"},
                      {"TO_DATE('05/03/2024 08:09:10', 'DD/MM/YYYY HH24:MI:SS')", "05/03/2024 08:09:10"},
                      {"TO_DATE('05/03/2024', 'DD/MM/YYYY HH24:MI:SS')", "05/03/2024 00:00:00"},
                      {"TO_CHAR(TO_DATE('05/03/2024 08:09:10', 'DD/MM/YYYY HH24:MI:SS'), 'DD/MM/YYYY HH24:MI:SS')",
                       "05/03/2024 08:09:10"},
                      {"TO_CHAR(SYSDATE, 'dd/mm/rrrr')", "15/03/2024"},
                      {"TO_CHAR(SYSDATE, 'DD \"de\" fmmonth \"de\" YYYY')", "15 de março de 2024"},
                      {"TO_CHAR(SYSDATE, 'Month')", "Março    "},
                      {"ADD_MONTHS(TO_DATE('28/02/2023', 'DD/MM/YYYY'), 1)", "31/03/2023 00:00:00"},
                      {"ADD_MONTHS(TO_DATE('31/01/2024', 'DD/MM/YYYY'), 1)", "29/02/2024 00:00:00"},
                      {"ADD_MONTHS(TO_DATE('15/01/2024', 'DD/MM/YYYY'), 13)", "15/02/2025 00:00:00"},
                      {"ADD_MONTHS(TO_DATE('30/04/2024', 'DD/MM/YYYY'), -2)", "29/02/2024 00:00:00"},
                      {"ADD_MONTHS(SYSDATE, 1)", "15/04/2024 14:30:45"},
                      {"LAST_DAY(TO_DATE('10/02/2023', 'DD/MM/YYYY'))", "28/02/2023 00:00:00"},
                      {"GREATEST(SYSDATE, TO_DATE('01/01/2030', 'DD/MM/YYYY'))", "01/01/2030 00:00:00"},
                      {"NVL(TO_DATE(NULL), SYSDATE)", "15/03/2024 14:30:45"},
                  });
}

TEST(OracleSemantics, BadValuesFailWithOracleErrors) {
    auto c = openMemory();
    const Case cases[] = {
        {"TO_DATE('31/02/2024', 'DD/MM/YYYY')", "ORA-01847"},
        {"TO_DATE('15/13/2024', 'DD/MM/YYYY')", "ORA-01843"},
        {"TO_DATE('15/03/2024 10', 'DD/MM/YYYY')", "ORA-01830"},
        {"TO_NUMBER('abc')", "ORA-01722"},
        {"INSTR('abc', 'b', 1, 0)", "ORA-01428"},
    };
    for (const auto& k : cases) {
        if (leftOut(k.expr)) continue;
        try {
            scalar(*c, std::string("select ") + k.expr + " from dual");
            // Reached only when the statement returned a value. Recording the failure does not
            // throw, so the handler below is left to the database's errors.
            ADD_FAILURE() << "accepted: " << k.expr;
        } catch (const db::DatabaseError& e) {
            // Looks for the code anywhere in the message, so the wording around it may change.
            EXPECT_NE(std::string(e.what()).find(k.expected), std::string::npos) << k.expr << " -> " << e.what();
        }
    }
}

// The calendar holds 01/01/0001 to 31/12/9999: a stored date beyond it, or one that a function or
// date arithmetic would make, fails with the host's error; a date within it converts as usual.
std::string valueOrError(db::Connection& c, const std::string& expr) {
    // The expression is read from korva.datas so that it can name the column DT; the caller
    // creates the table and puts a row in it first.
    try {
        return show(scalar(c, "select " + expr + " x from korva.datas"));
    } catch (const db::DatabaseError& e) {
        const std::string m = e.what();
        // Cuts the calendar error down to its code, whatever text follows it. Other messages come
        // back whole, so a test can compare the full overflow message.
        return m.rfind("ORA-01841", 0) == 0 ? "ORA-01841" : m;
    }
}

// Day numbers the stand-in's file can hold in a DATE column, beyond what a server column takes.
TEST(StandInDates, StoredDayNumbersBeyondTheCalendarFailWithTheHostsError) {
    auto c = openMemory();
    createTables(*c, "CREATE TABLE KORVA__DATAS(DT DATE)");
    const std::string beyond = "ORA-01841";
    const char* const kOverflow = "ORA-01426: numeric overflow";
    // Day 2958465 is 31/12/9999, and 86399 of the day's 86400 seconds make 23:59:59, the last
    // second of the calendar.
    const double lastSecond = 2958465 + 86399.0 / 86400;
    // One stored number and what is expected of five expressions on it: TO_CHAR, LAST_DAY,
    // ADD_MONTHS by 1, plus 1 and minus 1.
    struct Row {
        double stored;
        const char *toChar, *lastDay, *nextMonth, *plusOne, *minusOne;
    } rows[] = {
        // SQLite keeps no NaN: it is stored as null.
        {std::nan(""), "<null>", "<null>", "<null>", "<null>", "<null>"},
        // An infinity in arithmetic is a number the host cannot hold before it is a date.
        {HUGE_VAL, "ORA-01841", "ORA-01841", "ORA-01841", kOverflow, kOverflow},
        {-HUGE_VAL, "ORA-01841", "ORA-01841", "ORA-01841", kOverflow, kOverflow},
        {1e300, "ORA-01841", "ORA-01841", "ORA-01841", "ORA-01841", "ORA-01841"},
        {-1e300, "ORA-01841", "ORA-01841", "ORA-01841", "ORA-01841", "ORA-01841"},
        {1e15, "ORA-01841", "ORA-01841", "ORA-01841", "ORA-01841", "ORA-01841"},
        {-693593, "01/01/0001 00:00:00", "31/01/0001 00:00:00", "01/02/0001 00:00:00", "02/01/0001 00:00:00",
         "ORA-01841"},
        {lastSecond, "31/12/9999 23:59:59", "31/12/9999 23:59:59", "ORA-01841", "ORA-01841", "30/12/9999 23:59:59"},
        // One day beyond each end: only the arithmetic that comes back into the calendar gives a date.
        {-693594, "ORA-01841", "ORA-01841", "ORA-01841", "01/01/0001 00:00:00", "ORA-01841"},
        {2958466, "ORA-01841", "ORA-01841", "ORA-01841", "ORA-01841", "31/12/9999 00:00:00"},
    };
    auto run = [&](const std::string& expr) { return valueOrError(*c, expr); };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.stored);
        // Runs on SQLite's own name for the table and clears the previous value, so the
        // expressions read the row inserted next and no other.
        standIn(*c)->executeNative("DELETE FROM KORVA__DATAS");
        auto ins = c->prepare("insert into korva.datas (dt) values (:d)");
        // Bound as a plain number, since many of these values are not dates of the calendar.
        ins->bind("d", text::Variant(r.stored));
        ins->step();
        EXPECT_EQ(run("TO_CHAR(DT, 'DD/MM/YYYY HH24:MI:SS')"), r.toChar);
        // Compares two truth values: cutting to the month must fail for exactly the rows whose
        // TO_CHAR fails. A null counts as no failure on both sides.
        EXPECT_EQ(run("TO_CHAR(TRUNC(DT, 'MM'), 'DD/MM/YYYY')").substr(0, 3) == "ORA", std::string(r.toChar) == beyond);
        EXPECT_EQ(run("LAST_DAY(DT)"), r.lastDay);
        EXPECT_EQ(run("ADD_MONTHS(DT, 1)"), r.nextMonth);
        EXPECT_EQ(run("DT + 1"), r.plusOne);
        EXPECT_EQ(run("DT - 1"), r.minusOne);
        // Addition must give the same result with the date on either side.
        EXPECT_EQ(run("1 + DT"), r.plusOne);
    }
}

TEST(OracleSemantics, DatesBuiltBeyondTheCalendarFailWithTheHostsError) {
    auto c = openMemory();
    createTables(*c, "CREATE TABLE KORVA__DATAS(DT DATE)");
    // A single row makes each select from the table yield one value; the expressions below do not
    // read its column.
    run(*c, {"insert into korva.datas (dt) values (sysdate)"});
    // From here on the name run means this lambda and hides the helper that was called on the line
    // above.
    auto run = [&](const std::string& expr) { return valueOrError(*c, expr); };
    // Built by a statement: SYSDATE is 15/03/2024.
    const Case built[] = {
        {"SYSDATE + 1e15", "ORA-01841"},
        {"SYSDATE - 1e15", "ORA-01841"},
        {"TO_CHAR(SYSDATE + 1e15)", "ORA-01841"},
        {"TO_CHAR(SYSDATE + 1e15, 'DD/MM/YYYY')", "ORA-01841"},
        {"LAST_DAY(1e300)", "ORA-01841"},
        {"TO_CHAR(1e300, 'DD/MM/YYYY')", "ORA-01841"},
        {"TO_DATE(1e300)", "ORA-01841"},
        {"TRUNC(SYSDATE + 1e15)", "ORA-01841"},
        {"ROUND(SYSDATE + 1e15, 'DD')", "ORA-01841"},
        {"ADD_MONTHS(SYSDATE, 95710)", "ORA-01841"},   // 01/10000
        {"ADD_MONTHS(SYSDATE, -24279)", "ORA-01841"},  // 12/0000
        {"ADD_MONTHS(SYSDATE, 2147483647)", "ORA-01841"},
        {"ADD_MONTHS(SYSDATE, 2147483648)", "ORA-01426"},
        {"ADD_MONTHS(SYSDATE, 1e300)", "ORA-01426"},
        {"TO_DATE('31/12/9999 23:59:59', 'DD/MM/YYYY HH24:MI:SS') + 1 / 86400", "ORA-01841"},
        {"TO_DATE('01/01/0001', 'DD/MM/YYYY') - 1", "ORA-01841"},
        {"TRUNC(TO_DATE('01/01/0001', 'DD/MM/YYYY'), 'D')", "ORA-01841"},  // a Monday: its Sunday
        {"ROUND(TO_DATE('31/12/9999 12:00', 'DD/MM/YYYY HH24:MI'), 'DD')", "ORA-01841"},
        {"NVL(SYSDATE + 1e15, SYSDATE)", "ORA-01841"},
        {"CASE WHEN 1 = 1 THEN SYSDATE - 1e15 END", "ORA-01841"},
        {"(SELECT SYSDATE + 1e15 FROM DUAL)", "ORA-01841"},
    };
    // The month counts show which check comes first: 2147483647 still fits a 32-bit integer and
    // fails as a date (ORA-01841), while 2147483648 no longer fits and fails as a number
    // (ORA-01426). A calendar error must also come through NVL, CASE and a subquery instead of
    // turning into null.
    for (const auto& k : built) {
        if (leftOut(k.expr)) continue;
        const std::string got = run(k.expr);
        // Nine characters are the length of a code such as ORA-01426, so the message text after it
        // does not matter.
        EXPECT_EQ(got.substr(0, 9), k.expected) << k.expr << " -> " << got;
    }
    // The nearest values that still fit. From 03/2024, 95709 months are 7975 years and 9 months,
    // which reach 12/9999, and going back 24278, or 2023 years and 2 months, reaches 01/0001. One
    // month more either way is an error in the table above.
    expectAll(*c, {
                      {"ADD_MONTHS(SYSDATE, 95709)", "15/12/9999 14:30:45"},
                      {"ADD_MONTHS(SYSDATE, -24278)", "15/01/0001 14:30:45"},
                      {"TO_DATE('31/12/9999 23:59:58', 'DD/MM/YYYY HH24:MI:SS') + 1 / 86400", "31/12/9999 23:59:59"},
                  });
}

// Arguments beyond what the host's functions take fail with its errors, and a text that a
// statement builds holds at most 4000 bytes (padding stops there, as the host's SQL does).
TEST(OracleSemantics, FunctionArgumentsWithinTheHostsRanges) {
    auto c = openMemory();
    // Whole-number arguments must fit 32 bits: 2147483647 is taken and 2147483648 is ORA-01426.
    // CHR also refuses 55296, the first surrogate, and 1114112, the first number past Unicode's
    // last character. Padding and joining differ at the 4000-byte limit: RPAD to 5000 stops
    // quietly at 4000, while adding 'z' to 4000 bytes is ORA-01489. REPLACE is judged by its
    // result: doubling 2000 bytes fits, doubling 4000 does not, and removing everything leaves
    // null.
    const Case cases[] = {
        {"ROUND(1.5, 2147483648)", "ORA-01426"},
        {"ROUND(1.5, -2147483649)", "ORA-01426"},
        {"TRUNC(1.5, 1e300)", "ORA-01426"},
        {"ROUND(1.5, 2147483647)", "1.5"},
        {"TRUNC(1.5, 400)", "1.5"},
        {"ROUND(1.5, -2147483648)", "0"},
        {"ROUND(1e300, -2147483648)", "0"},
        {"ROUND(1e300, 2)", "1e+300"},
        {"CHR(-1)", "ORA-01426"},
        {"CHR(1114112)", "ORA-01426"},
        {"CHR(55296)", "ORA-01426"},
        {"CHR(1e300)", "ORA-01426"},
        {"CHR(65)", "A"},
        {"CHR(233)", "é"},
        {"SUBSTR('abc', 1e300)", "ORA-01426"},
        {"SUBSTR('abc', -1e300)", "ORA-01426"},
        {"SUBSTR('abc', 2, 1e10)", "ORA-01426"},
        {"SUBSTR('abc', 2, 2147483647)", "bc"},
        {"SUBSTR('abc', 2147483647)", "<null>"},
        {"INSTR('abc', 'b', 1e10)", "ORA-01426"},
        {"INSTR('abc', 'b', 1, 1e10)", "ORA-01426"},
        {"INSTR('abc', 'b', -2147483648)", "0"},
        {"LPAD('x', 2147483648)", "ORA-01426"},
        {"LPAD('x', -1e300)", "ORA-01426"},
        {"LENGTH(LPAD('x', 2147483647, 'ab'))", "4000"},
        {"LENGTH(RPAD('x', 5000))", "4000"},
        {"LENGTH(LPAD('é', 3000, 'é'))", "2000"},  // 4000 bytes
        {"SUBSTR(RPAD('x', 5000, 'y'), 1, 1)", "x"},
        {"LENGTH(RPAD('x', 4000, 'y') || 'z')", "ORA-01489"},
        {"LENGTH(RPAD('x', 4000, 'y') || NULL)", "4000"},
        {"LENGTH(RPAD('x', 3000, 'y') || RPAD('x', 3000, 'y'))", "ORA-01489"},
        {"LENGTH(REPLACE(RPAD('x', 4000, 'x'), 'x', 'yy'))", "ORA-01489"},
        {"LENGTH(REPLACE(RPAD('x', 2000, 'x'), 'x', 'yy'))", "4000"},
        {"LENGTH(REPLACE(RPAD('x', 4000, 'x'), 'x'))", "<null>"},
        {"TO_NUMBER('inf')", "ORA-01722"},
        {"TO_NUMBER('nan')", "ORA-01722"},
        {"TO_NUMBER('1e400')", "ORA-01722"},
        {"'nan' + 1", "ORA-01722"},
        {"TO_CHAR('-infinity', '990D00')", "ORA-01722"},
        // SQLite's own builders, which the host does not have, are refused at once.
        {"printf('%.*c', 2000000000, 'x')", "ORA-00904: \"PRINTF\": invalid identifier"},
        {"LENGTH(printf('%.*c', 2e9))", "ORA-00904: \"PRINTF\": invalid identifier"},
        {"format('%2000000000d', 1)", "ORA-00904: \"FORMAT\": invalid identifier"},
        {"LENGTH(zeroblob(2000000000))", "ORA-00904: \"ZEROBLOB\": invalid identifier"},
        {"LENGTH(randomblob(1e9))", "ORA-00904: \"RANDOMBLOB\": invalid identifier"},
    };
    for (const auto& k : cases) {
        if (leftOut(k.expr)) continue;
        // Holds either the shown value or the error message, so one comparison serves both kinds
        // of case.
        std::string got;
        try {
            got = show(scalar(*c, std::string("select ") + k.expr + " x from dual"));
        } catch (const db::DatabaseError& e) {
            got = e.what();
        }
        // Compares just as many characters as the expected text has, so a bare code matches
        // whatever wording follows it. The report is cut to 200 characters because a result can be
        // thousands long.
        EXPECT_EQ(got.substr(0, std::strlen(k.expected)), k.expected) << k.expr << " -> " << got.substr(0, 200);
    }
}

// SQLite's other built-ins stop at the length limit of every value (64 MiB), not at the memory:
// each hex() doubles 4000 bytes.
TEST(StandInLimits, TextsStopAtTheLengthLimitOfAValue) {
    auto c = openMemory();
    // Starts from RPAD's 4000 bytes, the longest text padding gives, and wraps it in n calls, so
    // the final length is 4000 times 2 to the power n.
    auto nestedHex = [](int n) {
        std::string e = "RPAD('x', 4000, 'x')";
        for (int i = 0; i < n; ++i) e = "hex(" + e + ")";
        return "select length(" + e + ") x from dual";
    };
    // Fourteen doublings make 65,536,000 bytes, just under the limit of 67,108,864.
    EXPECT_EQ(scalar(*c, nestedHex(14)).toInt64(), 4000 << 14);
    try {
        // One more doubling makes 131,072,000 bytes and must be refused.
        scalar(*c, nestedHex(15));
        ADD_FAILURE() << "131 MB built";
    } catch (const db::DatabaseError& e) {
        // The message is SQLite's own and carries no ORA code.
        EXPECT_STREQ(e.what(), "string or blob too big");
    }
}

TEST(OracleSemantics, SessionGivesUserAndTheRealClockWhenNoneIsSet) {
    auto ana = openMemory("ANA");
    EXPECT_EQ(show(scalar(*ana, "select user from dual")), "ANA");
    // Removes the fixed time, so SYSDATE follows the machine's clock from here on.
    setClock(*ana, std::nullopt);
    double now = hostdb::localNow();
    double sysdate = scalar(*ana, "select sysdate from dual").toDateTime().days;
    // The two clocks are read one after the other, so they may differ a little; dates count in
    // days, and 5.0 / 86400 is five seconds.
    EXPECT_NEAR(sysdate, now, 5.0 / 86400);
    // SYSDATE holds whole seconds, so rounding it once more must change nothing.
    EXPECT_DOUBLE_EQ(sysdate, hostdb::roundToSecond(sysdate));
}

// UID is the stand-in session's number (the server has no such number of a session).
TEST(StandInSession, UidIsTheSessionsNumber) {
    auto ana = openMemory("ANA");
    auto bia = openMemory("BIA");
    auto uid = scalar(*ana, "select uid from dual").toInt64();
    // A separate database opened for the same user gives the same number, so it depends on the
    // user and not on the connection.
    EXPECT_EQ(uid, scalar(*openMemory("ANA"), "select uid from dual").toInt64());
    EXPECT_NE(uid, scalar(*bia, "select uid from dual").toInt64());
    // The statement after this must see the new number, so UID is read from the session when it is
    // evaluated and not fixed when the session opens.
    standIn(*ana)->session().uid = 77;
    EXPECT_EQ(scalar(*ana, "select uid from dual").toInt64(), 77);
}

}  // namespace
