// Oracle's semantics of expressions, evaluated as "SELECT expr X FROM DUAL" with the clock at
// 15/03/2024 14:30:45 and Brazilian numeric characters.
#include <gtest/gtest.h>

#include "test_helpers.h"

namespace {

using namespace hostdb::testing;

struct Case {
    const char* expr;
    const char* expected;
};

void expectAll(hostdb::HostConnection& c, std::initializer_list<Case> cases) {
    for (const auto& k : cases) {
        try {
            EXPECT_EQ(show(scalar(c, std::string("select ") + k.expr + " x from dual")), k.expected) << k.expr;
        } catch (const std::exception& e) {
            ADD_FAILURE() << k.expr << ": " << e.what();
        }
    }
}

TEST(OracleSemantics, TextAndNull) {
    auto c = openMemory();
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
                      {"GREATEST(1, 3, 2)", "3"},
                      {"LEAST('b', 'a', 'c')", "a"},
                      {"GREATEST(1, NULL)", "<null>"},
                  });
}

TEST(OracleSemantics, NumbersAndTheirFormats) {
    auto c = openMemory();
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
        st->bind("d", text::Variant(text::DateTime{k.days}));
        ASSERT_TRUE(st->step());
        EXPECT_EQ(show(st->value(0)), k.expected);
    }
    EXPECT_EQ(hostdb::toDayNumber({1899, 12, 29, 6}), -1.25);
    const hostdb::CivilTime t = hostdb::fromDayNumber(-1.25);
    EXPECT_EQ(t.day * 100 + t.hour, 2906);
    EXPECT_EQ(hostdb::formatDayNumber(-1.25 - 0.4 / 86400), "29/12/1899 06:00:00");
}

TEST(OracleSemantics, DatesAreDayNumbers) {
    auto c = openMemory();
    expectAll(*c, {
                      {"SYSDATE", "15/03/2024 14:30:45"},
                      {"TRUNC(SYSDATE)", "15/03/2024 00:00:00"},
                      {"SYSDATE + 1", "16/03/2024 14:30:45"},
                      {"SYSDATE - 0.5", "15/03/2024 02:30:45"},
                      {"TRUNC(SYSDATE) - TO_DATE('10/03/2024', 'DD/MM/YYYY')", "5"},
                      {"TRUNC(SYSDATE, 'MM')", "01/03/2024 00:00:00"},
                      {"TRUNC(SYSDATE, 'YYYY')", "01/01/2024 00:00:00"},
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
        try {
            scalar(*c, std::string("select ") + k.expr + " from dual");
            ADD_FAILURE() << "accepted: " << k.expr;
        } catch (const db::DatabaseError& e) {
            EXPECT_NE(std::string(e.what()).find(k.expected), std::string::npos) << k.expr << " -> " << e.what();
        }
    }
}

TEST(OracleSemantics, SessionGivesUserUidAndTheRealClockWhenNoneIsSet) {
    auto ana = openMemory("ANA");
    auto bia = openMemory("BIA");
    EXPECT_EQ(show(scalar(*ana, "select user from dual")), "ANA");
    auto uid = scalar(*ana, "select uid from dual").toInt64();
    EXPECT_EQ(uid, scalar(*openMemory("ANA"), "select uid from dual").toInt64());
    EXPECT_NE(uid, scalar(*bia, "select uid from dual").toInt64());
    ana->session().uid = 77;
    EXPECT_EQ(scalar(*ana, "select uid from dual").toInt64(), 77);

    ana->session().clockDays.reset();
    double now = hostdb::localNow();
    double sysdate = scalar(*ana, "select sysdate from dual").toDateTime().days;
    EXPECT_NEAR(sysdate, now, 5.0 / 86400);
    EXPECT_DOUBLE_EQ(sysdate, hostdb::roundToSecond(sysdate));
}

}  // namespace
