/*
 * Checks how SQL text is split into named parameters and how a parameter turns its value into the
 * one bound. The table-driven part gives parseSql one statement per case and compares both the
 * names found and the text to be sent. The rest covers isBlankSql, which tells whether a text
 * holds more than comments, blanks and semicolons, and the typed values of Params and Param.
 */
#include <gtest/gtest.h>

#include "platform/db/errors.h"
#include "platform/db/params.h"
#include "platform/text/format.h"

using namespace db;

namespace {

struct ParseCase {
    const char* sql;
    std::vector<std::string> names;
    const char* sent;  // nullptr: the same text
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in ParseCase's namespace for
// a failing case to be shown by its SQL.
void PrintTo(const ParseCase& c, std::ostream* os) { *os << c.sql; }

class ParseSqlTest : public testing::TestWithParam<ParseCase> {};

TEST_P(ParseSqlTest, FindsParametersOutsideCommentsAndLiterals) {
    const auto& c = GetParam();
    auto p = parseSql(c.sql);
    EXPECT_EQ(p.names, c.names) << c.sql;
    // Placeholders stay in the sent text under their own names; what changes is a doubled colon
    // outside comments and literals, so X::Y is sent as X:Y while '::' stays.
    EXPECT_EQ(p.text, c.sent ? c.sent : c.sql);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ParseSqlTest,
    testing::Values(ParseCase{"SELECT * FROM T WHERE A = :A AND B = :b", {"A", "b"}, nullptr},
                    ParseCase{"WHERE A = :A OR A2 = :a", {"A"}, nullptr},  // one parameter per name
                    ParseCase{"WHERE X = :1", {"1"}, nullptr},
                    ParseCase{"WHERE X = ':NAO' AND Y = :SIM", {"SIM"}, nullptr},
                    ParseCase{"WHERE X = 'it''s :NAO' AND Y = :SIM", {"SIM"}, nullptr},
                    ParseCase{"SELECT \":NAO\" FROM T", {}, nullptr},
                    ParseCase{"SELECT 1 -- :NAO\nFROM T WHERE A = :SIM", {"SIM"}, nullptr},
                    ParseCase{"/* :NAO */ SELECT :SIM FROM DUAL", {"SIM"}, nullptr},
                    // an inactive block: the doubled colons stay inside its comment
                    ParseCase{"WHERE 1=1 /*CRITERIO-A(R) AND X = ::X CRITERIO-A(R)*/", {}, nullptr},
                    // outside comments "::" is a literal colon
                    ParseCase{"SELECT 'a' || '::' || X::Y FROM T", {}, "SELECT 'a' || '::' || X:Y FROM T"},
                    ParseCase{"BEGIN X := :VALOR; END;", {"VALOR"}, nullptr},
                    ParseCase{"WHERE D = :DATA_BAIXA) AND N=:NÚMERO", {"DATA_BAIXA", "NÚMERO"}, nullptr},
                    ParseCase{"WHERE A = : B", {}, nullptr}, ParseCase{"SELECT 'unterminated :X", {}, nullptr}));

TEST(BlankSql, CommentsOnlyIsBlank) {
    for (const char* s : {"", "  \n", "/* inserido para permitir alterar */", "-- PRG# 1\n", "/*a*/ -- b\n ;"})
        EXPECT_TRUE(isBlankSql(s)) << s;
    for (const char* s : {"--PRG# 7488\nUPDATE T SET A = 1", "/* x */ DELETE FROM T", "x"})
        EXPECT_FALSE(isBlankSql(s)) << s;
}

TEST(Params, ByNameIgnoringCaseAndTyped) {
    Params ps;
    ps.add("Chave");
    ps.add("DATA");
    ps.byName("CHAVE").setAsInteger(7);
    EXPECT_EQ(ps.byName("chave").dataType(), FieldClass::Integer);
    EXPECT_EQ(ps[0].value(), text::Variant(std::int64_t{7}));
    ps.byName("data").setAsString("05/03/2024");
    // The type is set after the text and still governs boundValue(): 05/03/2024 is read day first,
    // as 5 March.
    ps.byName("data").setDataType(FieldClass::Date);
    EXPECT_EQ(ps.byName("DATA").boundValue(), text::Variant(text::encodeDate(2024, 3, 5)));
    EXPECT_THROW(ps.byName("NADA"), DatasetError);
    EXPECT_EQ(ps.find("nada"), nullptr);

    Param p("VALOR", FieldClass::Float);
    // The dot groups thousands and the comma marks decimals, so this binds as 1234.5, while
    // asString() gives back the text as set.
    p.setValue(std::string("1.234,5"));
    EXPECT_EQ(p.boundValue(), text::Variant(1234.5));
    EXPECT_EQ(p.asString(), "1.234,5");
    Param u("X");
    EXPECT_FALSE(u.bound());
    EXPECT_TRUE(u.boundValue().isNull());
    // An untyped parameter takes its type from the value set: the double 2.5 makes it Float.
    u.setValue(2.5);
    EXPECT_EQ(u.dataType(), FieldClass::Float);
    EXPECT_EQ(u.asString(), "2,5");
}

}  // namespace
