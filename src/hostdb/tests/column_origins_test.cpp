/*
 * Checks that columnOrigins traces a result column back to the stored table and column it is read
 * from, through sub-selects, DISTINCT, joins and views. Tables are created in a database of the
 * test's own, originText flattens the answer for each statement to one line, and that line is
 * compared with the expected one.
 */
#include <gtest/gtest.h>

#include "engine.h"

namespace {

// No answer at all gives "unknown", as for COMMIT; a column computed by an expression still takes
// its place as "-", so positions match the select list.
std::string originText(const std::optional<std::vector<db::ColumnOrigin>>& origins) {
    if (!origins) return "unknown";
    std::string out;
    for (const auto& o : *origins)
        out += (out.empty() ? "" : " ") + (o.column.empty() ? "-" : o.table + "." + o.column);
    return out;
}

TEST(ColumnOrigins, NameTheStoredColumnAColumnIsReadFromAndNothingForAnExpression) {
    auto c = hostdb::testing::openTest();
    hostdb::testing::createTables(
        *c,
        "CREATE TABLE KORVA_FIN__BANCO (CODIGO_BANCO NUMBER(4), NOME VARCHAR2(60), DATA DATE);"
        "CREATE TABLE LOCAL (ID NUMBER(10), CODIGO_BANCO NUMBER(4));"
        "CREATE VIEW KORVA_FIN__V_BANCO AS SELECT CODIGO_BANCO, UPPER(NOME) NOME FROM KORVA_FIN__BANCO;");
    struct Case {
        const char* sql;
        const char* origins;
    };
    const Case cases[] = {
        {"SELECT B.CODIGO_BANCO, NVL(B.NOME, '-') NOME, B.DATA, B.CODIGO_BANCO + 0 X FROM KORVA_FIN.BANCO B",
         "KORVA_FIN.BANCO.CODIGO_BANCO - KORVA_FIN.BANCO.DATA -"},
        {"SELECT X.*, 1 UM FROM (SELECT DISTINCT B.NOME, DECODE(B.NOME, 'a', 'b', B.NOME) D, L.ID "
         "FROM KORVA_FIN.BANCO B JOIN LOCAL L ON L.CODIGO_BANCO = B.CODIGO_BANCO WHERE B.DATA > :DATA) X",
         "KORVA_FIN.BANCO.NOME - LOCAL.ID -"},
        {"SELECT CODIGO_BANCO, NOME FROM KORVA_FIN.V_BANCO", "KORVA_FIN.BANCO.CODIGO_BANCO -"},
        {"SELECT NOME FROM KORVA_FIN.BANCO UNION ALL SELECT 'x' FROM DUAL", "unknown"},
        {"COMMIT", "unknown"},
    };
    // The stand-in cannot tell a compound query's origins; the server tells each (an expression).
    const hostdb::testing::CaseList standIn = {"SELECT NOME FROM KORVA_FIN.BANCO UNION ALL SELECT 'x' FROM DUAL"};
    for (const auto& k : cases) {
        // Skips only on the server's run. The match is on the whole SQL text, so an entry in
        // standIn must repeat the case's statement exactly.
        if (hostdb::testing::standInOnly(standIn, k.sql)) continue;
        EXPECT_EQ(originText(c->columnOrigins(k.sql)), k.origins) << k.sql;
    }
}

}  // namespace
