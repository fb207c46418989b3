// What the host database answers, asked of both engines with the same Oracle text: the dialect's
// forms, numbers and dates, sequences, errors, binding, descriptions and transactions.
#include <string>
#include <tuple>
#include <vector>

#include "engines.h"
#include "hostdb/packages/registry.h"

namespace hostdb::server::testing {
namespace {

using text::Variant;

// The expression is put between SELECT and FROM DUAL, so a query over tables must stand in
// parentheses as a subquery giving one value.
struct Case {
    const char* expression;  // selected FROM DUAL
    const char* expected;    // as show() writes it
};

// The test sets the clock to 15/03/2024 14:30:45, which the SYSDATE rows rely on: 14 * 3600 + 30 *
// 60 + 45 = 52245 seconds since midnight. Empty text counts as null, so LENGTH('') is null and not
// 0. Halves round away from zero (-2.5 gives -3). Numbers turned into text by the host take a
// decimal comma, while show() writes a number with a point. ADD_MONTHS stops at the month's end:
// 31/01/2024 plus one month is 29/02/2024.
const Case kForms[] = {
    {"NVL(NULL, 5)", "5"},
    {"NVL('', 'vazio')", "vazio"},
    {"NVL2(NULL, 'a', 'b')", "b"},
    {"NVL2(1, 'a', 'b')", "a"},
    {"DECODE(2, 1, 'um', 2, 'dois', 'outro')", "dois"},
    {"DECODE(3, 1, 'um', 2, 'dois', 'outro')", "outro"},
    {"DECODE(3, 1, 'um')", "<null>"},
    {"DECODE(NULL, NULL, 'nulo', 'valor')", "nulo"},
    {"''", "<null>"},
    {"'A' || NULL || 'B'", "AB"},
    {"NULL || ''", "<null>"},
    {"'Nº ' || 10.5", "Nº 10,5"},
    {"'N' || 7", "N7"},
    {"7 / 2", "3.5"},
    {"TRUNC(15.789, 1)", "15.7"},
    {"TRUNC(-15.789)", "-15"},
    {"ROUND(2.5)", "3"},
    {"ROUND(-2.5)", "-3"},
    {"ROUND(1.005, 2)", "1.01"},
    {"ROUND(1234.5678, -2)", "1200"},
    {"SUBSTR('ABCDEF', 2, 3)", "BCD"},
    {"SUBSTR('ABCDEF', -3, 2)", "DE"},
    {"SUBSTR('ABCDEF', 0, 2)", "AB"},
    {"SUBSTR('ABC', 5)", "<null>"},
    {"SUBSTR('ABCDEF', 4)", "DEF"},
    {"INSTR('A,B,C', ',')", "2"},
    {"INSTR('A,B,C', ',', 1, 2)", "4"},
    {"INSTR('A,B,C', ',', -1)", "4"},
    {"INSTR('A,B,C', ';')", "0"},
    {"LPAD('7', 3, '0')", "007"},
    {"LPAD('ABCDE', 3)", "ABC"},
    {"RPAD('AB', 4, '*')", "AB**"},
    {"LPAD(42, 5, '0')", "00042"},
    {"UPPER('ação')", "AÇÃO"},
    {"LENGTH('')", "<null>"},
    {"TO_NUMBER('12,5')", "12.5"},
    {"TO_CHAR(1234.5, 'FM999G990D00')", "1.234,50"},
    {"TO_CHAR(7, 'FM000')", "007"},
    {"TO_CHAR(TO_DATE('15/03/2024 14:30:45', 'DD/MM/YYYY HH24:MI:SS'), 'DD/MM/YYYY HH24:MI')", "15/03/2024 14:30"},
    {"TO_CHAR(TO_DATE('05/01/2024', 'DD/MM/YYYY'), 'YYYYMMDD')", "20240105"},
    {"TO_DATE('15/03/2024', 'DD/MM/YYYY')", "15/03/2024 00:00:00"},
    {"TO_DATE('29/02/2024', 'DD/MM/YYYY') + 1", "01/03/2024 00:00:00"},
    {"TO_DATE('01/03/2024', 'DD/MM/YYYY') - 1", "29/02/2024 00:00:00"},
    {"TO_DATE('01/03/2024', 'DD/MM/YYYY') + 0.5", "01/03/2024 12:00:00"},
    {"TO_DATE('10/03/2024', 'DD/MM/YYYY') - TO_DATE('01/03/2024', 'DD/MM/YYYY')", "9"},
    {"TO_DATE('02/03/2024 12:00', 'DD/MM/YYYY HH24:MI') - TO_DATE('01/03/2024', 'DD/MM/YYYY')", "1.5"},
    {"TRUNC(TO_DATE('15/03/2024 14:30', 'DD/MM/YYYY HH24:MI'))", "15/03/2024 00:00:00"},
    {"TRUNC(TO_DATE('15/03/2024', 'DD/MM/YYYY'), 'MM')", "01/03/2024 00:00:00"},
    {"TRUNC(TO_DATE('15/03/2024', 'DD/MM/YYYY'), 'YYYY')", "01/01/2024 00:00:00"},
    {"ROUND(TO_DATE('15/03/2024 12:00', 'DD/MM/YYYY HH24:MI'))", "16/03/2024 00:00:00"},
    {"ADD_MONTHS(TO_DATE('31/01/2024', 'DD/MM/YYYY'), 1)", "29/02/2024 00:00:00"},
    {"ADD_MONTHS(TO_DATE('29/02/2024', 'DD/MM/YYYY'), 12)", "28/02/2025 00:00:00"},
    {"ADD_MONTHS(TO_DATE('15/03/2024', 'DD/MM/YYYY'), -3)", "15/12/2023 00:00:00"},
    {"LAST_DAY(TO_DATE('10/02/2024', 'DD/MM/YYYY'))", "29/02/2024 00:00:00"},
    {"TO_CHAR(SYSDATE, 'DD/MM/YYYY HH24:MI:SS')", "15/03/2024 14:30:45"},
    {"ROUND((SYSDATE - TRUNC(SYSDATE)) * 86400)", "52245"},
    {"CASE WHEN SYSDATE > TO_DATE('01/01/2024', 'DD/MM/YYYY') THEN 'depois' END", "depois"},
};

// Forms the stand-in refuses or lacks, that the server takes.
const Case kServerForms[] = {
    {"MONTHS_BETWEEN(TO_DATE('15/03/2024', 'DD/MM/YYYY'), TO_DATE('15/01/2024', 'DD/MM/YYYY'))", "2"},
    {"MONTHS_BETWEEN(TO_DATE('29/02/2024', 'DD/MM/YYYY'), TO_DATE('31/01/2024', 'DD/MM/YYYY'))", "1"},
    {"MONTHS_BETWEEN(TO_DATE('16/03/2024', 'DD/MM/YYYY'), TO_DATE('01/03/2024', 'DD/MM/YYYY'))", "0.4838709677419355"},
    {"0.1 + 0.2", "0.3"},
};

TEST_F(BothEngines, DialectFormsGiveTheHostsResults) {
    onBoth([](Engine& e) {
        // Must come before the expressions, since those with SYSDATE have fixed answers.
        e.setClock(toDayNumber({2024, 3, 15, 14, 30, 45}));
        for (const Case& c : kForms) {
            const std::string sql = std::string("SELECT ") + c.expression + " FROM DUAL";
            // Caught for each expression, so one that throws is reported with its SQL and the
            // others still run.
            try {
                EXPECT_EQ(show(scalar(*e.conn, sql)), c.expected) << sql;
            } catch (const std::exception& x) {
                ADD_FAILURE() << sql << ": " << x.what();
            }
        }
        // Leaves only this engine's turn; the rows below are for the server alone. MONTHS_BETWEEN
        // counts whole months when both dates are the last of their month (29/02 and 31/01 give 1)
        // and otherwise takes the odd days over 31: from 01/03 to 16/03 is 15 / 31 =
        // 0.4838709677419355.
        if (e.name != "server") return;
        for (const Case& c : kServerForms) {
            const std::string sql = std::string("SELECT ") + c.expression + " FROM DUAL";
            EXPECT_EQ(show(scalar(*e.conn, sql)), c.expected) << sql;
        }
    });
}

// A few rows both engines hold, written with the host's statements.
void addBanks(db::Connection& c) {
    // The order matters: the branch refers to bank 1, which must exist first. The tests lean on
    // what is left out: bank 237 has no TAXA and no branch, and the user KORVA is given company 1
    // but not company 2.
    for (const char* sql :
         {"INSERT INTO KORVA_FIN.BANCO (CODIGO_BANCO, NOME, TAXA) VALUES (1, 'Banco do Brasil', 1.25)",
          "INSERT INTO KORVA_FIN.BANCO (CODIGO_BANCO, NOME) VALUES (237, 'Bradesco')",
          "INSERT INTO KORVA_FIN.AGENCIA (SEQUENCIAL_AGENCIA, CODIGO_BANCO, CODIGO_AGENCIA, NOME) "
          "VALUES (10, 1, '0001', 'Centro')",
          "INSERT INTO KORVA_FIS.EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL) VALUES (1, 'Empresa 1')",
          "INSERT INTO KORVA_FIS.EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL) VALUES (2, 'Empresa 2')",
          "INSERT INTO KORVA.USUARIO_EMPRESA (USUARIO, CODIGO_EMPRESA) VALUES ('KORVA', 1)"}) {
        auto st = c.prepare(sql);
        st->step();
    }
}

TEST_F(BothEngines, QueryFormsOverTables) {
    // The expected values follow from addBanks. The (+) join keeps bank 237 although it has no
    // branch, so it counts 2 where an inner join would count 1. The ROWNUM query must sort before
    // it cuts, which gives bank 237, the highest code. SUM skips the null TAXA and stays 1.25.
    const Case cases[] = {
        {"(SELECT COUNT(*) FROM KORVA_FIN.BANCO B, KORVA_FIN.AGENCIA A WHERE A.CODIGO_BANCO(+) = B.CODIGO_BANCO)", "2"},
        {"(SELECT NOME FROM (SELECT NOME FROM KORVA_FIN.BANCO ORDER BY CODIGO_BANCO DESC) WHERE ROWNUM <= 1)",
         "Bradesco"},
        {"(SELECT NOME FROM KORVA_FIN.BANCO ORDER BY CODIGO_BANCO FETCH FIRST 1 ROWS ONLY)", "Banco do Brasil"},
        {"(SELECT SUM(TAXA) FROM KORVA_FIN.BANCO)", "1.25"},
        {"(SELECT COUNT(*) FROM KORVA_FIN.BANCO WHERE TAXA IS NULL)", "1"},
        {"(SELECT NVL(MAX(TAXA), 0) FROM KORVA_FIN.BANCO WHERE CODIGO_BANCO = 237)", "0"},
        {"(SELECT B.NOME || ' / ' || A.NOME FROM KORVA_FIN.BANCO B JOIN KORVA_FIN.AGENCIA A "
         "ON A.CODIGO_BANCO = B.CODIGO_BANCO)",
         "Banco do Brasil / Centro"},
        {"(SELECT COUNT(*) FROM KORVA.DUAL)", "1"},
        {"KORVA.PERMISSAO_EMPRESA(1)", "1"},
        {"KORVA.PERMISSAO_EMPRESA(2)", "0"},
    };
    onBoth([&](Engine& e) {
        addBanks(*e.conn);
        for (const Case& c : cases) {
            const std::string sql = std::string("SELECT ") + c.expression + " FROM DUAL";
            try {
                EXPECT_EQ(show(scalar(*e.conn, sql)), c.expected) << sql;
            } catch (const std::exception& x) {
                ADD_FAILURE() << sql << ": " << x.what();
            }
        }
    });
}

TEST_F(BothEngines, SequencesHandOutEachValueOnceEvenAcrossARollback) {
    // Compares the values with each other and not with fixed numbers, so the sequence may start
    // anywhere.
    onBoth([](Engine& e) {
        const auto first = scalar(*e.conn, "SELECT KORVA_FIN.SQ_TITULO_PAGAR.NEXTVAL FROM DUAL").toInt64();
        e.conn->beginTransaction();
        const auto second = scalar(*e.conn, "SELECT KORVA_FIN.SQ_TITULO_PAGAR.NEXTVAL FROM DUAL").toInt64();
        e.conn->rollback();
        const auto third = scalar(*e.conn, "SELECT KORVA_FIN.SQ_TITULO_PAGAR.NEXTVAL FROM DUAL").toInt64();
        EXPECT_EQ(second, first + 1);
        // If the first value is 5, the rolled-back one is 6 and this one must be 7; a sequence
        // that followed the rollback would hand out 6 again.
        EXPECT_EQ(third, second + 1);
    });
}

// The server's error carries the host's ORA code; the clerk reads the same message from both
// engines (KORVA.ERRO's text of the raw error).
struct ErrorCase {
    const char* sql;
    const char* code;
    bool sameMessage;  // false where the server's text is the more precise
};

TEST_F(BothEngines, ErrorsCarryTheHostsCodes) {
    // Each statement breaks one rule over the rows of addBanks. The long name has 61 characters
    // for a column of 60, 12345 has five digits for a column of four, and 3000000000 does not fit
    // a 32-bit integer. Setting NOME to '' fails like NULL, because empty text is null.
    const ErrorCase cases[] = {
        {"INSERT INTO KORVA_FIN.BANCO (CODIGO_BANCO, NOME) VALUES (1, 'Outro')", "ORA-00001", true},
        {"INSERT INTO KORVA_FIN.AGENCIA (SEQUENCIAL_AGENCIA, CODIGO_BANCO) VALUES (11, 999)", "ORA-02291", true},
        // The stand-in cannot tell a missing parent from children that remain; the server can.
        {"DELETE FROM KORVA_FIN.BANCO WHERE CODIGO_BANCO = 1", "ORA-02292", false},
        {"INSERT INTO KORVA_FIN.BANCO (CODIGO_BANCO, NOME) VALUES (2, NULL)", "ORA-01400", true},
        {"UPDATE KORVA_FIN.BANCO SET NOME = '' WHERE CODIGO_BANCO = 1", "ORA-01400", true},
        {"INSERT INTO KORVA_FIN.BANCO (CODIGO_BANCO, NOME) VALUES (3, "
         "'1234567890123456789012345678901234567890123456789012345678901')",
         "ORA-12899", true},
        {"INSERT INTO KORVA_FIN.BANCO (CODIGO_BANCO, NOME) VALUES (12345, 'Grande')", "ORA-01438", true},
        {"SELECT TO_NUMBER('abc') FROM DUAL", "ORA-01722", true},
        {"SELECT 1 / 0 FROM DUAL", "ORA-01476", true},
        {"SELECT ROUND(1, 3000000000) FROM DUAL", "ORA-01426", true},
    };
    std::vector<std::string> messages[2];
    onBoth([&](Engine& e) {
        addBanks(*e.conn);
        for (const ErrorCase& c : cases) {
            const std::string error = errorOf(*e.conn, c.sql);
            EXPECT_FALSE(error.empty()) << c.sql;
            if (e.name == "server") {
                // An ORA code such as ORA-00001 is nine characters long, and the error must begin
                // with it.
                EXPECT_EQ(error.substr(0, 9), c.code) << c.sql << ": " << error;
            }
            // The comparison gives false or true, used as index 0 or 1.
            messages[e.name == "server"].push_back(packages::userMessage(error));
        }
        // Nothing of the failed statements stayed.
        EXPECT_EQ(show(scalar(*e.conn, "SELECT COUNT(*) FROM KORVA_FIN.BANCO")), "2");
        EXPECT_EQ(show(scalar(*e.conn, "SELECT NOME FROM KORVA_FIN.BANCO WHERE CODIGO_BANCO = 1")), "Banco do Brasil");
    });
    // The messages are compared only after onBoth has finished, when both lists are filled. The
    // bound on messages[1] means nothing is compared when the server gave no messages.
    for (std::size_t k = 0; k < std::size(cases) && k < messages[1].size(); ++k) {
        if (!cases[k].sameMessage) continue;
        // The stand-in adds the column to a duplicate's text; the rest is the same.
        const std::string& lite = messages[0][k];
        const std::string& server = messages[1][k];
        // Compares up to the shorter text less its last character, since the longer one may go on
        // where the shorter one closes. With lengths of 30 and 42, the first 29 characters must
        // agree. If one text is empty, n wraps to the largest size and substr takes both texts
        // whole.
        const std::size_t n = std::min(lite.size(), server.size()) - 1;
        EXPECT_EQ(lite.substr(0, n), server.substr(0, n)) << cases[k].sql;
    }
}

// PostgreSQL by itself refuses every further statement of a transaction once one has failed,
// whereas the host undoes just the failed statement. The test holds the server connection to the
// host's behaviour.
TEST_F(BothEngines, AFailingStatementInATransactionTakesBackOnlyItself) {
    onBoth([](Engine& e) {
        addBanks(*e.conn);
        e.conn->beginTransaction();
        e.conn->prepare("INSERT INTO KORVA_FIN.BANCO (CODIGO_BANCO, NOME) VALUES (33, 'Santander')")->step();
        EXPECT_FALSE(errorOf(*e.conn, "INSERT INTO KORVA_FIN.BANCO (CODIGO_BANCO, NOME) VALUES (33, 'De novo')").empty());
        EXPECT_TRUE(e.conn->inTransaction());
        // Works on the row inserted before the failure. Had the error taken that row back, this
        // would change nothing and the TAXA read after the commit would not be 2.
        e.conn->prepare("UPDATE KORVA_FIN.BANCO SET TAXA = 2 WHERE CODIGO_BANCO = 33")->step();
        e.conn->commit();
        EXPECT_EQ(show(scalar(*e.conn, "SELECT TAXA FROM KORVA_FIN.BANCO WHERE CODIGO_BANCO = 33")), "2");

        // The other half: a rollback on request takes back everything since beginTransaction, so
        // the single branch is there again and the transaction is closed.
        e.conn->beginTransaction();
        e.conn->prepare("DELETE FROM KORVA_FIN.AGENCIA")->step();
        e.conn->rollback();
        EXPECT_FALSE(e.conn->inTransaction());
        EXPECT_EQ(show(scalar(*e.conn, "SELECT COUNT(*) FROM KORVA_FIN.AGENCIA")), "1");
    });
}

TEST_F(BothEngines, ParametersBindByNameAndPositionAsTypedValues) {
    onBoth([](Engine& e) {
        addBanks(*e.conn);
        // Prepared before the index statement but run after it, so index 2 already exists when its
        // movement is written; the query further down joins the two.
        auto ins = e.conn->prepare(
            "INSERT INTO KORVA_FIN.MOVIMENTO_INDICE (CODIGO_INDICE, DATA, VALOR) VALUES (:INDICE, :DATA, :VALOR)");
        auto idx = e.conn->prepare("INSERT INTO KORVA_FIN.INDICE (CODIGO_INDICE, DESCRICAO, CIFRA) VALUES (?, ?, ?)");
        // Positions count from 0, for bind as well as for parameterName and column.
        idx->bind(0, Variant(std::int64_t(2)));
        idx->bind(1, Variant("Dólar"));
        idx->bind(2, Variant(""));  // empty text is null
        idx->step();
        EXPECT_EQ(idx->rowsAffected(), 1);
        ASSERT_EQ(ins->parameterCount(), 3);
        // Names are reported without the colon, in the order of the text.
        EXPECT_EQ(ins->parameterName(1), "DATA");
        // The three binds spell the names differently on purpose of the check: lower case, with a
        // colon and plain must all find their parameter.
        ins->bind("indice", Variant(2));
        ins->bind(":DATA", Variant(text::DateTime{toDayNumber({2024, 3, 15, 10, 20, 30})}));
        ins->bind("VALOR", Variant(5.1234));
        ins->step();

        auto q = e.conn->prepare(
            "SELECT VALOR, DATA, CIFRA FROM KORVA_FIN.MOVIMENTO_INDICE M, KORVA_FIN.INDICE I "
            "WHERE I.CODIGO_INDICE = M.CODIGO_INDICE AND M.CODIGO_INDICE = :C AND DATA >= :D AND :C > 0");
        // :C stands twice in the text but is one parameter, bound once for both places; with :D
        // that makes two.
        ASSERT_EQ(q->parameterCount(), 2);
        q->bind("C", Variant("2"));  // a text where a number goes, as Oracle converts it
        q->bind("D", Variant(text::DateTime{toDayNumber({2024, 3, 15, 0, 0, 0})}));
        ASSERT_TRUE(q->step());
        EXPECT_EQ(show(q->value(0)), "5.1234");
        // The time of day must survive both the binding and the column, not only the date.
        EXPECT_EQ(show(q->value(1)), "15/03/2024 10:20:30");
        EXPECT_TRUE(q->value(2).isNull());
        EXPECT_FALSE(q->step());

        auto u = e.conn->prepare("UPDATE KORVA_FIN.BANCO SET TAXA = TAXA + :D WHERE CODIGO_BANCO IN (:A, :B)");
        u->bind("D", Variant(0.5));
        u->bind("A", Variant(1));
        u->bind("B", Variant(237));
        u->step();
        // Bank 237 counts as changed even though null + 0.5 is still null.
        EXPECT_EQ(u->rowsAffected(), 2);  // one of them stays null
        // 1.25 + 0.5 = 1.75.
        EXPECT_EQ(show(scalar(*e.conn, "SELECT TAXA FROM KORVA_FIN.BANCO WHERE CODIGO_BANCO = 1")), "1.75");

        // No column or operator beside :X tells its type, so the bound value alone has to decide
        // it.
        auto echo = e.conn->prepare("SELECT :X FROM DUAL");
        echo->bind("X", Variant("texto"));
        ASSERT_TRUE(echo->step());
        EXPECT_EQ(show(echo->value(0)), "texto");

        // DECODE compares its key with every search value: a "?" key is still one value bound,
        // and the "?" after it the next one; a null key matches a null search.
        auto decode = e.conn->prepare(
            "SELECT DECODE(?, 'P', 'CP', 'C', 'ACC', NULL, 'nulo', ?), ? FROM DUAL");
        // P and C match a search value. X matches none and falls to the default, which is the
        // second "?", bound as "outra". The empty key is null and matches the NULL search.
        const char* keys[][2] = {{"P", "CP"}, {"C", "ACC"}, {"X", "outra"}, {"", "nulo"}};
        for (const auto& [key, decoded] : keys) {
            SCOPED_TRACE(key);
            decode->reset();
            decode->bind(0, Variant(key));
            decode->bind(1, Variant("outra"));
            decode->bind(2, Variant(std::int64_t(7)));
            ASSERT_TRUE(decode->step());
            EXPECT_EQ(show(decode->value(0)), decoded);
            // Shows that the last "?" still takes position 2, however often the key is used in the
            // translated statement.
            EXPECT_EQ(show(decode->value(1)), "7");
        }
    });
}

// Values whose place the text alone types otherwise, as the screens bind them.
TEST_F(BothEngines, BoundValuesKeepTheirKindWhereTheTextTypesThePlace) {
    onBoth([](Engine& e) {
        addBanks(*e.conn);
        // NVL(:V, 1) is an integer's place by its text: a fraction and a large whole number bound.
        auto product = e.conn->prepare("SELECT NVL(:V, 1) * NVL(:W, 0) AS P FROM DUAL");
        // One prepared statement serves all three pairs. If :V were read as an integer, 5.2 * 1000
        // would come out as 5000 and not 5200.
        for (const auto& [v, w, expected] : {std::tuple{5.2, 1000.0, 5200.0}, std::tuple{1.0, 100000.0, 100000.0},
                                             std::tuple{5.136, 2.0, 10.272}}) {
            product->reset();
            product->bind("V", Variant(v));
            product->bind("W", Variant(w));
            ASSERT_TRUE(product->step());
            EXPECT_DOUBLE_EQ(product->value(0).toDouble(), expected) << v << " * " << w;
        }
        // A name that is null or compared, bound null and then a number.
        auto either = e.conn->prepare(
            "SELECT COUNT(*) FROM KORVA_FIN.BANCO WHERE CODIGO_BANCO > :K AND (:B IS NULL OR CODIGO_BANCO = :B)");
        // The null comes first, so a type settled at the first run must not spoil the second. With
        // null the second condition holds for both banks and the count is 2; with 237 only that
        // bank remains. :K is bound as the text "0" and compared as a number.
        for (const auto& [b, expected] : {std::pair{Variant(), "2"}, std::pair{Variant(std::int64_t(237)), "1"}}) {
            either->reset();
            either->bind("K", Variant("0"));
            either->bind("B", b);
            ASSERT_TRUE(either->step());
            EXPECT_EQ(show(either->value(0)), expected);
        }
    });
}

TEST_F(BothEngines, ColumnsDescribeTheirDeclaredTypes) {
    struct Expected {
        const char* name;
        db::ColumnClass cls;
        // Text columns fill size and leave precision and scale at 0; numeric columns do the
        // reverse.
        int size, precision, scale;
    };
    using C = db::ColumnClass;
    // Unknown marks a class that is not compared: the literal 1 has no declared column behind it.
    // Its name must still keep its mixed case, as a quoted alias does, and its three measures must
    // be 0.
    const Expected expected[] = {
        {"CODIGO_BANCO", C::Integer, 0, 4, 0}, {"NOME", C::Text, 60, 0, 0},   {"TAXA", C::Float, 0, 15, 2},
        {"CODIGO_AGENCIA", C::Text, 10, 0, 0}, {"Quoted", C::Unknown, 0, 0, 0},
    };
    onBoth([&](Engine& e) {
        // No rows are added and the statement is never stepped: the description has to be there
        // after prepare alone.
        auto st = e.conn->prepare(
            "SELECT B.CODIGO_BANCO, B.NOME, B.TAXA, A.CODIGO_AGENCIA, 1 \"Quoted\" FROM KORVA_FIN.BANCO B "
            "LEFT JOIN KORVA_FIN.AGENCIA A ON A.CODIGO_BANCO = B.CODIGO_BANCO");
        ASSERT_EQ(st->columnCount(), 5);
        for (int i = 0; i < 5; ++i) {
            const db::ColumnInfo c = st->column(i);
            EXPECT_EQ(c.name, expected[i].name);
            if (expected[i].cls != C::Unknown) {
                EXPECT_EQ(c.cls, expected[i].cls) << c.name;
            }
            EXPECT_EQ(c.size, expected[i].size) << c.name;
            EXPECT_EQ(c.precision, expected[i].precision) << c.name;
            EXPECT_EQ(c.scale, expected[i].scale) << c.name;
        }
        // DATA has a declared type to report, SYSDATE does not; both must come out as a date and
        // time.
        auto d = e.conn->prepare("SELECT DATA, SYSDATE AS AGORA FROM KORVA_FIN.MOVIMENTO_INDICE");
        EXPECT_EQ(d->column(0).cls, C::DateTime);
        EXPECT_EQ(d->column(1).cls, C::DateTime);
    });
}

TEST_F(BothEngines, ColumnOriginsNameTheTableAndColumnOfEachResult) {
    onBoth([](Engine& e) {
        // Three kinds of result: a plain column, a column under an alias and a computed value.
        auto origins = e.conn->columnOrigins(
            "SELECT B.NOME, A.CODIGO_AGENCIA AS AG, B.CODIGO_BANCO + 1 FROM KORVA_FIN.BANCO B "
            "JOIN KORVA_FIN.AGENCIA A ON A.CODIGO_BANCO = B.CODIGO_BANCO");
        // An assertion that ends the test here, because the lines below read the optional's
        // content.
        ASSERT_TRUE(origins.has_value());
        ASSERT_EQ(origins->size(), 3u);
        EXPECT_EQ((*origins)[0].table, "KORVA_FIN.BANCO");
        EXPECT_EQ((*origins)[0].column, "NOME");
        EXPECT_EQ((*origins)[1].table, "KORVA_FIN.AGENCIA");
        // The alias AG does not replace the column's own name in the table.
        EXPECT_EQ((*origins)[1].column, "CODIGO_AGENCIA");
        // A computed value has no origin, even when it is built from a single column.
        EXPECT_EQ((*origins)[2].table, "");
    });
}

// A long list arrives row by row; another statement may run while it is being read.
TEST_F(BothEngines, ALongListReadsWhileOtherStatementsRun) {
    onBoth([](Engine& e) {
        // Puts the 3000 inserts in one transaction, ended by one commit before the list is read.
        e.conn->beginTransaction();
        auto ins = e.conn->prepare("INSERT INTO KORVA.CLAUSULA_IN (CHAVE, NUMERO) VALUES (7, :N)");
        for (int i = 1; i <= 3000; ++i) {
            ins->reset();
            ins->bind("N", Variant(i));
            ins->step();
        }
        e.conn->commit();
        auto list = e.conn->prepare("SELECT NUMERO FROM KORVA.CLAUSULA_IN WHERE CHAVE = 7 ORDER BY NUMERO");
        std::int64_t sum = 0, rows = 0;
        while (list->step()) {
            sum += list->value(0).toInt64();
            // Runs a second statement on the same connection while the list is still open, with
            // 2900 rows to come. The checks after the loop show whether that lost or repeated a
            // row.
            if (++rows == 100) {
                EXPECT_EQ(show(scalar(*e.conn, "SELECT COUNT(*) FROM KORVA.CLAUSULA_IN")), "3000");
            }
        }
        EXPECT_EQ(rows, 3000);
        // The sum of 1 to 3000 is 4501500; together with the row count it catches a row that is
        // skipped while another is read twice.
        EXPECT_EQ(sum, 3000 * 3001 / 2);
        // Read again from the start, bindings kept.
        list->reset();
        ASSERT_TRUE(list->step());
        EXPECT_EQ(list->value(0).toInt64(), 1);
        // Acts on the pointer and destroys the statement, unlike list->reset() above, which only
        // takes it back to its start.
        list.reset();
        // A row that fails comes as an error after the rows before it, whatever ran in between.
        auto failing = e.conn->prepare("SELECT 1 / (N - 150) FROM (SELECT NUMERO N FROM KORVA.CLAUSULA_IN WHERE CHAVE = 7 ORDER BY NUMERO)");
        int read = 0;
        std::string error;
        try {
            // The counter grows only after a step that gave a row, so it holds the number of rows
            // read when the error arrives. The query run at row 10 must neither hide that error
            // nor bring it forward.
            while (failing->step())
                if (++read == 10) scalar(*e.conn, "SELECT COUNT(*) FROM DUAL");
        } catch (const db::DatabaseError& x) {
            error = x.what();
        }
        // The divisor N - 150 becomes 0 at N = 150, so rows 1 to 149 are read first.
        EXPECT_EQ(read, 149);
        EXPECT_NE(error.find("ORA-01476"), std::string::npos) << error;
        // The connection still answers after the failed read, and the rows are all there.
        EXPECT_EQ(show(scalar(*e.conn, "SELECT COUNT(*) FROM KORVA.CLAUSULA_IN")), "3000");
    });
}

TEST_F(BothEngines, BlocksRunTheirStatementsInOrderAndAtomically) {
    onBoth([](Engine& e) {
        addBanks(*e.conn);
        // The UPDATE stands before the INSERT that fails, so there is work already done for the
        // block to take back.
        auto block = e.conn->prepare(
            "BEGIN UPDATE KORVA_FIN.BANCO SET TAXA = :T WHERE CODIGO_BANCO = 237; "
            "INSERT INTO KORVA_FIN.BANCO (CODIGO_BANCO, NOME) VALUES (:C, 'Novo'); END;");
        block->bind("T", Variant(3));
        block->bind("C", Variant(1));  // a key that exists: the block fails whole
        EXPECT_THROW(block->step(), db::DatabaseError);
        block->reset();
        // TAXA was null before the block, and NVL shows it as 0; a 3 here would mean the UPDATE
        // outlived the failed INSERT.
        EXPECT_EQ(show(scalar(*e.conn, "SELECT NVL(TAXA, 0) FROM KORVA_FIN.BANCO WHERE CODIGO_BANCO = 237")), "0");
        // Only C is bound again: T keeps its 3 across the reset, as the TAXA read below confirms.
        block->bind("C", Variant(41));
        block->step();
        EXPECT_EQ(show(scalar(*e.conn, "SELECT TAXA FROM KORVA_FIN.BANCO WHERE CODIGO_BANCO = 237")), "3");
        // The two banks of addBanks and the new bank 41.
        EXPECT_EQ(show(scalar(*e.conn, "SELECT COUNT(*) FROM KORVA_FIN.BANCO")), "3");
        // A block started outside a transaction must leave none open behind it.
        EXPECT_FALSE(e.conn->inTransaction());
    });
}

}  // namespace
}  // namespace hostdb::server::testing
