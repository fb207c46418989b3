// The host's numbers, comparisons, null order and dates as text, where SQLite on its own differs:
// integer division, text counted as 0, '10' <> 10, nulls first, a date written as its day number.
// The clock is at 15/03/2024 14:30:45 (a Friday), the numeric characters Brazilian.
#include <gtest/gtest.h>

#include <string>
#include <tuple>

#include "engine.h"

namespace {

using namespace hostdb::testing;

struct Case {
    const char* sql;
    const char* expected;  // the value shown, or a text the error must contain
};

std::string rows(db::Connection& c, const std::string& sql) {
    auto st = c.prepare(sql);
    std::string out;
    while (st->step()) {
        if (!out.empty()) out += " ";
        out += show(st->value(0));
    }
    return out;
}

class HostArithmetic : public ::testing::Test {
protected:
    void SetUp() override {
        c = openMemory();
        // V holds a zero and a null; C is a text complement, one of them no number.
        createTables(*c,
                     "CREATE TABLE KORVA__T(ID NUMBER(10) PRIMARY KEY, V NUMBER(15,2), C VARCHAR2(10), D DATE);"
                     "CREATE INDEX KORVA__T_C ON KORVA__T(C);");
        auto ins = c->prepare("INSERT INTO KORVA.T VALUES (:ID, :V, :C, :D)");
        using V = text::Variant;
        using D = text::DateTime;
        const std::tuple<int, V, V, V> rows[] = {{1, V(10), V("5"), V(D{45366.5})},
                                                 {2, V(0), V("abc"), V()},
                                                 {3, V(), V(), V(D{45000})},
                                                 {4, V(5), V("10"), V(D{45366})}};
        for (const auto& [id, v, t, d] : rows) {
            ins->reset();
            ins->bind("ID", id);
            ins->bind("V", v);
            ins->bind("C", t);
            ins->bind("D", d);
            ins->step();
        }
    }
    void expectValues(std::initializer_list<Case> cases) {
        for (const auto& k : cases) {
            try {
                EXPECT_EQ(rows(*c, k.sql), k.expected) << k.sql << "\n  runs as: " << rewritten(*c, k.sql);
            } catch (const std::exception& e) {
                ADD_FAILURE() << k.sql << ": " << e.what() << "\n  runs as: " << rewritten(*c, k.sql);
            }
        }
    }
    void expectErrors(std::initializer_list<Case> cases) {
        for (const auto& k : cases) {
            try {
                std::string got = rows(*c, k.sql);
                ADD_FAILURE() << "accepted: " << k.sql << " -> " << got << "\n  runs as: " << rewritten(*c, k.sql);
            } catch (const db::DatabaseError& e) {
                EXPECT_NE(std::string(e.what()).find(k.expected), std::string::npos) << k.sql << " -> " << e.what();
            }
        }
    }
    std::unique_ptr<TestConnection> c;
};

// The stand-in's own arithmetic: its doubles' limits, SQLite's plans and its text.
class StandInArithmetic : public HostArithmetic {
protected:
    hostdb::HostConnection& lite() { return *standIn(*c); }
};

TEST_F(HostArithmetic, DivisionNeverTruncates) {
    expectValues({
        {"select 7/2 from dual", "3.5"},
        {"select 7 / 2 * 2 from dual", "7"},
        {"select 1 - 1/4 from dual", "0.75"},
        {"select 7/2.0 from dual", "3.5"},
        {"select 2.5/2 from dual", "1.25"},
        {"select 10/-4 from dual", "-2.5"},
        {"select 10/(3 + 1) from dual", "2.5"},
        {"select 10/-(2 * 2) from dual", "-2.5"},
        {"select 9/length('abcd') from dual", "2.25"},
        {"select 10/abs(-4) from dual", "2.5"},
        {"select 3/case when 1 = 1 then 4 end from dual", "0.75"},
        {"select 3/cast(4 as integer) from dual", "0.75"},
        {"select 1051/nvl(nullif(4, 0), 1) from dual", "262.75"},
        {"select sum(v)/count(*) from korva.t", "3.75"},
        {"select t.id/2 from korva.t t where t.id = 3", "1.5"},
        {"select id from korva.t where id/2 = 1.5", "3"},
        {"select sum(10/nullif(v, 0)) from korva.t", "3"},
        {"select to_char(sysdate + 3/24, 'HH24:MI') from dual", "17:30"},
        {"select sysdate + 3/24 from dual", "15/03/2024 17:30:45"},
        {"select trunc(sysdate) + 36/24 from dual", "16/03/2024 12:00:00"},
        // a * that multiplies nothing
        {"select count(*) * 3 from korva.t", "12"},
        {"select count(*) from (select t.*, 2 * t.id x from korva.t t)", "4"},
        {"select avg(v) from korva.t", "5"},
    });
}

TEST_F(HostArithmetic, TextInArithmeticIsANumberOrAnError) {
    expectValues({
        {"select '10' + 1 from dual", "11"},
        {"select '1,5' * 2 from dual", "3"},
        {"select c - 1 from korva.t where id = 4", "9"},
        {"select sum(c) from korva.t where id in (1, 4)", "15"},
        {"select sum(to_number(c)) from korva.t where id <> 2", "15"},
        {"select sum(v) from korva.t", "15"},
        {"select sum(v) from korva.t where id = 3", "<null>"},
        {"select sum(id) over (order by id) from korva.t", "1 3 6 10"},
        {"select -c from korva.t where id = 1", "-5"},
    });
    expectErrors({
        {"select 1/0 from dual", "ORA-01476: divisor is equal to zero"},
        {"select 1/(2 - 2) from dual", "ORA-01476"},
        {"select sum(1/v) from korva.t", "ORA-01476"},
        {"select sum(v/0.0) from korva.t", "ORA-01476"},
        {"select 'abc' + 1 from dual", "ORA-01722: invalid number"},
        {"select 2 * 'abc' from dual", "ORA-01722"},
        {"select c + 1 from korva.t where id = 2", "ORA-01722"},
        {"select 10 / c from korva.t", "ORA-01722"},
        {"select sum(c) from korva.t", "ORA-01722"},
        {"select sum(to_number(c)) from korva.t", "ORA-01722"},
    });
}

// A result that is no finite number (an infinity, or the NaN SQLite makes a null) is a number
// the host cannot hold, wherever the statement computes it. The server's numbers are exact
// decimals with no such limit near 1e308.
TEST_F(StandInArithmetic, ResultsTheHostCannotHoldRaiseNumericOverflow) {
    expectErrors({
        {"select 1e308 * 10 v from dual", "ORA-01426: numeric overflow"},
        {"select -1e308 - 1e308 from dual", "ORA-01426"},
        {"select 1e308 + 1e308 - 1e308 from dual", "ORA-01426"},
        {"select 1e308 * 10 * 0 from dual", "ORA-01426"},
        {"select 1e308 * 10 - 1e308 * 10 from dual", "ORA-01426"},
        {"select 1 / 1e-300 / 1e-300 from dual", "ORA-01426"},
        {"select 1 / (1e-300 * 1e-300 + 1e-320) from dual", "ORA-01426"},
        {"select (1e308 * 10) * 0 from dual", "ORA-01426"},
        {"select nvl(1e308 * 10, 0) from dual", "ORA-01426"},
        {"select 1e999 from dual", "ORA-01426"},
        {"select 1.5e999 + 1 from dual", "ORA-01426"},
        {"select 1000.0e306 from dual", "ORA-01426"},
        {"select v * 1e307 * 100 from korva.t where id = 1", "ORA-01426"},
        {"select id from korva.t where id = 1e308 * 10", "ORA-01426"},
        {"select count(*) from korva.t where v * 1e308 > 0", "ORA-01426"},
        {"select case when 1e308 * 10 > 0 then 1 end from dual", "ORA-01426"},
        {"select id from korva.t order by v * 1e308", "ORA-01426"},
        {"update korva.t set v = v * 1e308 * 1e308 where id = 1", "ORA-01426"},
        {"select sum(v * 1.2e307) from korva.t", "ORA-01426"},
        {"select sum(v) * 1e308 from korva.t", "ORA-01426"},
        {"select power(10, 400) from dual", "ORA-01426"},
        {"select exp(1000) from dual", "ORA-01426"},
        {"select round(1.7e308, -308) from dual", "ORA-01426"},
        {"select trunc(1e308 * 10) from dual", "ORA-01426"},
    });
    expectValues({
        {"select 1e308 * 1 from dual", "1e+308"},
        {"select 1e308 * 10 from dual where 1 = 0", ""},
        {"select -1e308 + 1e308 from dual", "0"},
        {"select power(2, 10) from dual", "1024"},
        {"select 1e-300 * 1e-300 from dual", "0"},
        {"select 1e-999 + 0.001e-400 from dual", "0"},
        {"select v * 1e307 from korva.t where id = 4", "5e+307"},
    });
}

// SUM and AVG as the host's NUMBER adds: every value the decimal it holds, the sum exact (of the
// scale of its values), where binary floating point is off by a unit in its last digit or more.
TEST_F(HostArithmetic, SumsAndAveragesAreTheHostsDecimals) {
    createTables(*c,
                 "CREATE TABLE KORVA__CENTAVOS(ID INTEGER PRIMARY KEY, GRUPO NUMBER(3), VALOR NUMBER(15,2), "
                 "TEXTO VARCHAR2(20));");
    {
        c->beginTransaction();
        auto ins = c->prepare("INSERT INTO KORVA.CENTAVOS(ID, GRUPO, VALOR, TEXTO) VALUES (:ID, :G, :V, :T)");
        int id = 0;
        const auto add = [&](int grupo, const char* valor, const char* texto) {
            ins->reset();
            ins->bind("ID", ++id);
            ins->bind("G", grupo);
            ins->bind("V", valor ? text::Variant(std::stod(valor)) : text::Variant());
            ins->bind("T", texto ? text::Variant(texto) : text::Variant());
            ins->step();
        };
        for (int i = 0; i < 1000; ++i) add(1, "0.01", nullptr);
        for (int i = 0; i < 10; ++i) add(2, "0.1", nullptr);
        const std::tuple<int, const char*, const char*> rows[] = {{3, "0.1", "0,1"}, {3, "0.2", "0,2"},
                                      {4, "0.3", nullptr}, {4, "-0.1", nullptr}, {4, "-0.2", nullptr},
                                      {5, "0.1", "0.1"}, {5, "0.25", nullptr}, {5, "1", "1"}, {5, nullptr, nullptr},
                                      {6, nullptr, nullptr}, {6, nullptr, nullptr},
                                      {7, "0.1", nullptr}, {7, "0.2", nullptr}, {7, "0.4", "abc"},
                                      {8, "28931356.78", nullptr}, {8, "5770900.38", nullptr}};
        for (const auto& [g, v, t] : rows) add(g, v, t);
        c->commit();
    }
    const auto all = [](const char* what, const char* group) {
        return std::string("select ") + what + " from korva.centavos where grupo = " + group;
    };
    const struct {
        std::string sql;
        const char* expected;
    } cases[] = {
        {all("sum(valor)", "1"), "10"},
        {all("avg(valor)", "1"), "0.01"},
        {all("sum(valor)", "2"), "1"},
        {all("sum(valor)", "3"), "0.3"},
        {all("avg(valor)", "3"), "0.15"},
        {all("sum(valor)", "4"), "0"},
        {all("sum(valor)", "5"), "1.35"},  // mixed scales, a null left out
        {all("avg(valor)", "5"), "0.45"},
        {all("count(valor)", "5"), "3"},
        {all("sum(valor)", "6"), "<null>"},
        {all("avg(valor)", "6"), "<null>"},
        {all("sum(valor)", "99"), "<null>"},
        {all("avg(valor)", "99"), "<null>"},
        {all("avg(valor)", "7"), "0.23333333333333334"},
        {all("sum(valor)", "8"), "34702257.16"},
        {all("sum(valor * 3)", "3"), "0.9"},
        {all("sum(distinct valor)", "2"), "0.1"},
        // text that is a number, in the session's decimal character or with a point
        {all("sum(texto)", "3"), "0.3"},
        {all("avg(texto)", "3"), "0.15"},
        {all("sum(texto)", "5"), "1.1"},
        // whole numbers stay whole
        {all("sum(grupo)", "1"), "1000"},
        {all("avg(id)", "3"), "1011.5"},
        // by group and over a window, where a value also leaves the sum
        {"select sum(valor) from korva.centavos where grupo in (1, 2, 3) group by grupo order by grupo", "10 1 0.3"},
        {all("sum(valor) over (order by id)", "2"), "0.1 0.2 0.3 0.4 0.5 0.6 0.7 0.8 0.9 1"},
        {all("sum(valor) over (order by id rows between 1 preceding and current row)", "4"), "0.3 0.2 -0.3"},
        {all("avg(valor) over (order by id rows between 1 preceding and current row)", "3"), "0.1 0.15"},
    };
    for (const auto& k : cases) {
        try {
            EXPECT_EQ(rows(*c, k.sql), k.expected) << k.sql;
        } catch (const std::exception& e) {
            ADD_FAILURE() << k.sql << ": " << e.what();
        }
    }
    expectErrors({
        {"select avg(texto) from korva.centavos where grupo = 7", "ORA-01722"},
        {"select sum(texto) from korva.centavos where grupo = 7", "ORA-01722"},
    });
}

TEST_F(HostArithmetic, TextComparedWithANumberIsConvertedToANumber) {
    expectValues({
        {"select case when '10' = 10 then 'sim' else 'não' end from dual", "sim"},
        {"select case when 10 > '9' then 'sim' else 'não' end from dual", "sim"},
        {"select case when '10' > '9' then 'sim' else 'não' end from dual", "não"},
        {"select case when nvl(null, '5') = 5 then 'sim' else 'não' end from dual", "sim"},
        {"select case when substr('a10', 2) = 10 then 'sim' else 'não' end from dual", "sim"},
        {"select count(*) from dual where 1 + '1' = 2", "1"},
        {"select count(*) from dual where null = 1", "0"},
        {"select id from korva.t where v = '5'", "4"},
        {"select id from korva.t where nvl(v, 0) = '0' order by id", "2 3"},
        {"select count(*) from korva.t where (select count(*) from korva.t) > '3'", "4"},
    });
    expectErrors({
        {"select count(*) from dual where 'x' = 10", "ORA-01722"},
        {"select case when 10 < 'x' then 1 end from dual", "ORA-01722"},
    });
}

TEST_F(StandInArithmetic, ColumnComparisonsKeepTheirIndexes) {
    for (const char* sql : {"select * from korva.t where id = :id", "select * from korva.t where id = :a + 1",
                            "select * from korva.t where id = 10/2", "select * from korva.t where c = :c",
                            "select * from korva.t t where :c = t.c and nvl(:x, 0) = 0"}) {
        std::string text = "EXPLAIN QUERY PLAN " + lite().rewrite(sql);
        sqlite3_stmt* st = nullptr;
        ASSERT_EQ(sqlite3_prepare_v2(lite().handle(), text.c_str(), -1, &st, nullptr), SQLITE_OK) << text;
        std::string plan;
        while (sqlite3_step(st) == SQLITE_ROW) plan += reinterpret_cast<const char*>(sqlite3_column_text(st, 3));
        sqlite3_finalize(st);
        EXPECT_NE(plan.find("SEARCH"), std::string::npos) << text << "\n  plan: " << plan;
        EXPECT_EQ(plan.find("SCAN"), std::string::npos) << text << "\n  plan: " << plan;
    }
}

TEST_F(HostArithmetic, NullsSortLastAscendingAndFirstDescending) {
    expectValues({
        {"select id from korva.t order by v", "2 4 1 3"},
        {"select id from korva.t order by v asc", "2 4 1 3"},
        {"select id from korva.t order by v desc", "3 1 4 2"},
        {"select id from korva.t order by v nulls first", "3 2 4 1"},
        {"select id from korva.t order by v desc nulls last", "1 4 2 3"},
        {"select id, v from korva.t order by 2", "2 4 1 3"},
        {"select id, v from korva.t order by 2 desc, 1", "3 1 4 2"},
        {"select id from korva.t order by c, id", "4 1 2 3"},
        {"select id from korva.t union all select 9 from dual order by 1 desc", "9 4 3 2 1"},
        {"select row_number() over (order by v) from korva.t order by id", "3 1 4 2"},
        {"select (select t.id from korva.t t order by t.v desc limit 1) from dual", "3"},
        {"select id from korva.t order by case when id > 2 then null else id end desc, id", "3 4 2 1"},
    });
}

TEST_F(HostArithmetic, DatesAsTextFollowTheDateModelAndTheSessionFormat) {
    run(*c, {"INSERT INTO KORVA.T(ID, D) VALUES (5, TO_DATE('05/03/2024', 'DD/MM/YYYY'))"});
    expectValues({
        {"select to_char(sysdate, 'DD') from dual", "15"},
        {"select to_char(sysdate, 'D') from dual", "6"},
        {"select to_char(sysdate, 'DDD') from dual", "075"},
        {"select to_char(d, 'DD') from korva.t where id = 5", "05"},
        {"select to_char(34.5, '990D00') from dual", "  34,50"},
        {"select to_char(5, '09') from dual", " 05"},
        {"select to_char(sysdate) from dual", "15/03/24"},
        {"select to_char(d) from korva.t where id = 5", "05/03/24"},
        {"select to_char(trunc(sysdate) + 1) from dual", "16/03/24"},
        {"select 'Data: ' || d from korva.t where id = 5", "Data: 05/03/24"},
        {"select 'Hoje: ' || sysdate || '.' from dual", "Hoje: 15/03/24."},
        {"select 'Dias: ' || (trunc(sysdate) - d) from korva.t where id = 1", "Dias: -,5"},
        {"select 'x' || 1.5 from dual", "x1,5"},
        {"select to_char(12) from dual", "12"},
    });
    auto st = c->prepare("select to_char(:d, 'DD') from dual");
    st->bind(0, text::DateTime{45356});
    ASSERT_TRUE(st->step());
    EXPECT_EQ(show(st->value(0)), "05");
    expectErrors({{"select to_char(sysdate, '99') from dual", "ORA-01821"}});
}

TEST_F(StandInArithmetic, RewritesOnlyOperatorsAndKeepsTheRest) {
    const Case cases[] = {
        {"select 7/2 from dual", R"(SELECT ORA_FINITE(7 / 2.0) AS "7/2" FROM DUAL)"},
        {"select v / c x from korva.t", "SELECT ORA_FINITE(ORA_NUM(V) / ORA_DIVISOR(C)) AS X FROM KORVA__T"},
        {"select t.*, count(*) from korva.t t", R"x(SELECT T.*, COUNT(*) AS "COUNT(*)" FROM KORVA__T T)x"},
        {"select -v * 2 x from korva.t", "SELECT ORA_FINITE(- ORA_NUM(V) * 2) AS X FROM KORVA__T"},
        {"select sum(v) over (partition by c) / 2 x from korva.t",
         "SELECT ORA_FINITE(ORA_NUM(SUM(V) OVER(PARTITION BY C)) / 2.0) AS X FROM KORVA__T"},
        {"select id from korva.t where nvl(:x, 0) = 0 and id = :x",
         "SELECT ID FROM KORVA__T WHERE NVL(:X, 0) = 0 AND ID = :X"},
        {"update korva.t set v = v * 2, c = 'a' where id = 1",
         "UPDATE KORVA__T SET V = ORA_FINITE(ORA_NUM(V) * 2), C = 'a' WHERE ID = 1"},
        // a sum is checked where it ends, a product at each step; the null order stays outside
        {"select id from korva.t order by -v + id * 2 * v desc",
         "SELECT ID FROM KORVA__T ORDER BY ORA_FINITE(- ORA_NUM(V) + ORA_FINITE(ORA_FINITE(ORA_NUM(ID) * 2) * "
         "ORA_NUM(V))) DESC NULLS FIRST"},
        {"select id from korva.t order by 1", "SELECT ID FROM KORVA__T ORDER BY 1 NULLS LAST"},
    };
    for (const auto& k : cases) EXPECT_EQ(lite().rewrite(k.sql), k.expected) << k.sql;
}

}  // namespace
