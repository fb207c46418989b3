// The Oracle forms over a group of rows, asked of both engines with the same text: LISTAGG in
// its order (DISTINCT, nulls, no separator, numbers as || writes them, the 4000-byte limit) and
// the row limits the statements use in place of an engine's own LIMIT.
#include <string>

#include "engines.h"

namespace hostdb::server::testing {
namespace {

using text::Variant;

struct Case {
    const char* expression;  // selected FROM DUAL
    const char* expected;    // as show() writes it
};

// Key list 1: (1, a) (2, b) (3, c) (4, a) (5, null); key list 2: 1.5 and 10 without text.
void addRows(db::Connection& c) {
    auto ins = c.prepare("INSERT INTO KORVA.CLAUSULA_IN (CHAVE, NUMERO, CARACTER) VALUES (:C, :N, :T)");
    const struct {
        int chave;
        Variant numero;
        const char* caracter;
    } rows[] = {{1, Variant(1), "a"}, {1, Variant(2), "b"},    {1, Variant(3), "c"},  {1, Variant(4), "a"},
                {1, Variant(5), ""},  {2, Variant(10), ""}, {2, Variant(1.5), ""}};
    for (const auto& r : rows) {
        ins->reset();
        ins->bind("C", Variant(r.chave));
        ins->bind("N", r.numero);
        ins->bind("T", Variant(r.caracter));
        ins->step();
    }
}

TEST_F(BothEngines, ListaggAndRowLimitsGiveTheHostsResults) {
    const Case cases[] = {
        {"(SELECT LISTAGG(CARACTER, ',') WITHIN GROUP (ORDER BY NUMERO) FROM KORVA.CLAUSULA_IN WHERE CHAVE = 1)",
         "a,b,c,a"},
        {"(SELECT LISTAGG(CARACTER, ', ') WITHIN GROUP (ORDER BY NUMERO DESC) FROM KORVA.CLAUSULA_IN WHERE CHAVE = 1)",
         "a, c, b, a"},
        // DISTINCT keeps the first of equal values in the group's order.
        {"(SELECT LISTAGG(DISTINCT CARACTER, ',') WITHIN GROUP (ORDER BY NUMERO DESC) FROM KORVA.CLAUSULA_IN "
         "WHERE CHAVE = 1)",
         "a,c,b"},
        {"(SELECT LISTAGG(DISTINCT CARACTER, ',') WITHIN GROUP (ORDER BY CARACTER) FROM KORVA.CLAUSULA_IN)", "a,b,c"},
        {"(SELECT LISTAGG(CARACTER) WITHIN GROUP (ORDER BY NUMERO) FROM KORVA.CLAUSULA_IN WHERE CHAVE = 1)", "abca"},
        // Nulls first where asked; a number written as || writes it.
        {"(SELECT LISTAGG(NUMERO, ',') WITHIN GROUP (ORDER BY CARACTER NULLS FIRST, NUMERO DESC) "
         "FROM KORVA.CLAUSULA_IN WHERE CHAVE = 1)",
         "5,4,1,2,3"},
        {"(SELECT LISTAGG(NUMERO, '; ') WITHIN GROUP (ORDER BY NUMERO) FROM KORVA.CLAUSULA_IN WHERE CHAVE = 2)",
         "1,5; 10"},
        {"(SELECT LISTAGG(CARACTER, ',') WITHIN GROUP (ORDER BY NUMERO) FROM KORVA.CLAUSULA_IN WHERE CHAVE = 2)",
         "<null>"},
        {"(SELECT LISTAGG(CARACTER, ',') WITHIN GROUP (ORDER BY NUMERO) FROM KORVA.CLAUSULA_IN WHERE CHAVE = 9)",
         "<null>"},
        {"(SELECT LISTAGG(G, ' | ') WITHIN GROUP (ORDER BY G) FROM (SELECT CHAVE || ':' || "
         "LISTAGG(NUMERO, ',') WITHIN GROUP (ORDER BY NUMERO) G FROM KORVA.CLAUSULA_IN GROUP BY CHAVE))",
         "1:1,2,3,4,5 | 2:1,5,10"},
        {"(SELECT SUBSTR(LISTAGG(DISTINCT CARACTER, ',') WITHIN GROUP (ORDER BY CARACTER), 1, 3) "
         "FROM KORVA.CLAUSULA_IN)",
         "a,b"},
        {"(SELECT CARACTER FROM KORVA.CLAUSULA_IN WHERE CHAVE = 1 AND NUMERO > 2 AND ROWNUM = 1 AND NUMERO < 4)", "c"},
        {"(SELECT CARACTER FROM KORVA.CLAUSULA_IN WHERE CHAVE = 1 ORDER BY NUMERO DESC FETCH FIRST 1 ROWS ONLY)",
         "<null>"},
        {"(SELECT CARACTER FROM KORVA.CLAUSULA_IN WHERE CHAVE = 1 AND CARACTER IS NOT NULL "
         "ORDER BY NUMERO DESC OFFSET 1 ROWS FETCH NEXT 1 ROWS ONLY)",
         "c"},
        {"(SELECT MIN(NUMERO) FROM (SELECT NUMERO FROM KORVA.CLAUSULA_IN ORDER BY NUMERO DESC) WHERE ROWNUM <= 3)",
         "4"},
    };
    onBoth([&](Engine& e) {
        addRows(*e.conn);
        for (const Case& c : cases) {
            const std::string sql = std::string("SELECT ") + c.expression + " FROM DUAL";
            try {
                EXPECT_EQ(show(scalar(*e.conn, sql)), c.expected) << sql;
            } catch (const std::exception& x) {
                ADD_FAILURE() << sql << ": " << x.what();
            }
        }
        // An unaliased LISTAGG keeps the name the host gives it.
        auto st = e.conn->prepare(
            "SELECT LISTAGG(CARACTER, ',') WITHIN GROUP (ORDER BY NUMERO) FROM KORVA.CLAUSULA_IN WHERE CHAVE = 1");
        EXPECT_EQ(st->column(0).name, "LISTAGG(CARACTER,',')WITHINGROUP(ORDERBYNUMERO)");
        // Past the 4000 bytes of a text the host refuses the list.
        const std::string error = errorOf(
            *e.conn,
            "SELECT LISTAGG(RPAD(CARACTER, 1500, '*'), ',') WITHIN GROUP (ORDER BY NUMERO) FROM KORVA.CLAUSULA_IN");
        EXPECT_NE(error.find("ORA-01489"), std::string::npos) << error;
    });
}

}  // namespace
}  // namespace hostdb::server::testing
