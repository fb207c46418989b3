// How Oracle-dialect texts are turned into SQLite ones (the stand-in's own), and what both engines
// refuse.
#include <gtest/gtest.h>

#include <chrono>

#include "hostdb/sql_tokenizer.h"
#include "engine.h"

namespace {

using namespace hostdb::testing;

// Gives each test a connection of its own, opened in SetUp and closed with the fixture, and one
// table to address. Tests built directly on this class use only the connection, so they can run on
// either engine; those that need the SQLite text or handle use the derived fixture.
class Rewriting : public ::testing::Test {
protected:
    void SetUp() override {
        c = openMemory();
        // The table is created under its flat name, KORVA__TESTE, which is the form that
        // KORVA.TESTE is rewritten to. The tests then write it as korva.teste.
        createTables(*c, "CREATE TABLE KORVA__TESTE(ID NUMBER(10) PRIMARY KEY, NOME VARCHAR2(30), DATA DATE)");
    }
    std::unique_ptr<TestConnection> c;
};

// The stand-in's SQLite text, its package functions and its parser's limits.
class StandInRewriting : public Rewriting {
protected:
    // The base SetUp has to come first: lite() dereferences the connection that it opens.
    void SetUp() override {
        Rewriting::SetUp();
        // The number is the count of arguments. The flat name joins owner, package and function
        // with double underscores. A call to an undefined function is refused, so these must exist
        // before any text that calls them is rewritten.
        defineFunction(lite(), "KORVA__PKG_TESTE__VALOR", 0, [](auto&) { return text::Variant(7); });
        defineFunction(lite(), "KORVA__PKG_TESTE__DOBRO", 1, [](auto& a) { return text::Variant(a[0].toDouble() * 2); });
        // Returns an empty value because it plays a procedure: in a block,
        // KORVA.PKG_TESTE.GRAVA(:v) becomes a SELECT of this function, whose result nobody reads.
        defineFunction(lite(), "KORVA__PKG_TESTE__GRAVA", 1, [](auto&) { return text::Variant(); });
        // A function directly under its owner, with no package, so its flat name has two parts
        // instead of three.
        defineFunction(lite(), "KORVA_FIN__VALOR_TESTE", 1, [](auto& a) { return a[0]; });
    }
    hostdb::HostConnection& lite() { return *standIn(*c); }
};

struct Case {
    const char* oracle;
    // The expected SQLite text in the mapping test; in the refusal test, a fragment that the error
    // message must contain.
    const char* sqlite;
};

// Compares the rewritten text exactly, spacing and capitals included, and runs none of it. A
// change in how the rewriter joins tokens will therefore show up here even when the SQL means the
// same.
TEST_F(StandInRewriting, MapsNamesCallsAndOracleForms) {
    // An unnamed expression gets its own source as its column name, in capitals and without
    // spaces: nvl(t.nome, 'x') || upper(t.nome) is named "NVL(T.NOME,'X')||UPPER(T.NOME)", while
    // the literal inside the expression stays 'x'. A chain of || becomes one ORA_CONCAT with all
    // its operands, so t.nome || '-' || t.id gives three arguments, not nested calls.
    const Case cases[] = {
        // package functions with and without parentheses; the bare form gets Oracle's column name
        {"select korva.pkg_teste.valor from dual",
         R"(SELECT KORVA__PKG_TESTE__VALOR() AS "KORVA.PKG_TESTE.VALOR" FROM DUAL)"},
        {"select korva.pkg_teste.dobro(:1) x from korva.dual", "SELECT KORVA__PKG_TESTE__DOBRO(:1) AS X FROM DUAL"},
        {"select * from korva.teste where id = korva_fin.valor_teste(id)",
         "SELECT * FROM KORVA__TESTE WHERE ID = KORVA_FIN__VALOR_TESTE(ID)"},
        {"select korva.teste.nome from korva.teste", "SELECT KORVA__TESTE.NOME FROM KORVA__TESTE"},
        // pseudo-columns and sequences
        {"select sysdate - 1 ontem, user, uid codigo_user from dual",
         R"(SELECT ORA_DATE(ORA_FINITE(SYSDATE() - 1)) AS ONTEM, USER() AS "USER", UID() AS CODIGO_USER FROM DUAL)"},
        {"SELECT KORVA_FIN.SQ_X.NEXTVAL SEQUENCIAL FROM DUAL",
         "SELECT ORA_NEXTVAL('KORVA_FIN.SQ_X') AS SEQUENCIAL FROM DUAL"},
        {"select sq_x.nextval from dual", R"(SELECT ORA_NEXTVAL('SQ_X') AS "SQ_X.NEXTVAL" FROM DUAL)"},
        // DELETE without FROM, MINUS, empty text, concatenation
        {"DELETE KORVA.TESTE WHERE ID = :Id", "DELETE FROM KORVA__TESTE WHERE ID = :ID"},
        {"delete from korva.teste", "DELETE FROM KORVA__TESTE"},
        {"select id from korva.teste minus select 1 from dual",
         R"(SELECT ID FROM KORVA__TESTE EXCEPT SELECT 1 AS "1" FROM DUAL)"},
        {"update korva.teste set nome = '' where id = 1", "UPDATE KORVA__TESTE SET NOME = NULL WHERE ID = 1"},
        {"select t.nome || '-' || t.id rotulo from korva.teste t",
         "SELECT ORA_CONCAT(T.NOME, '-', T.ID) AS ROTULO FROM KORVA__TESTE T"},
        {"select nvl(t.nome, 'x') || upper(t.nome) from korva.teste t",
         R"x(SELECT ORA_CONCAT(NVL(T.NOME, 'x'), UPPER(T.NOME)) AS "NVL(T.NOME,'X')||UPPER(T.NOME)" FROM KORVA__TESTE T)x"},
        {"select (case when id = 1 then 'a' end) || '!' s from korva.teste",
         "SELECT ORA_CONCAT((CASE WHEN ID = 1 THEN 'a' END), '!') AS S FROM KORVA__TESTE"},
        // literals and comments are left alone; quoted names keep their case
        {"select 'it''s :x' /* Clausula WHERE */ \"Descrição\" from dual -- fim",
         R"(SELECT 'it''s :x' AS "Descrição" FROM DUAL)"},
        {"SELECT * FROM (select id from korva.teste) X /* Clausula WHERE */ /* Clausula ORDER BY */ ORDER BY \"ID\"",
         R"(SELECT * FROM (SELECT ID FROM KORVA__TESTE) X ORDER BY "ID" NULLS LAST)"},
        {"INSERT INTO korva.teste(id)VALUES(NULL)", "INSERT INTO KORVA__TESTE(ID) VALUES(NULL)"},
        // a block: each statement in order, a procedure call becomes a call of its function
        {"BEGIN KORVA.PKG_TESTE.GRAVA(:v); DELETE KORVA.TESTE; COMMIT; END;",
         "SELECT KORVA__PKG_TESTE__GRAVA(:V);\nDELETE FROM KORVA__TESTE;\nCOMMIT"},
    };
    for (const auto& k : cases) EXPECT_EQ(lite().rewrite(k.oracle), k.sqlite) << k.oracle;
}

TEST_F(Rewriting, RefusesWhatItCannotTranslateNamingTheConstruct) {
    const Case cases[] = {
        {"select * from korva.teste a, korva.teste b where a.id(+) = b.id or a.id = 1", "(+)"},
        {"select rownum, id from korva.teste", "ROWNUM"},
        {"select id from korva.teste connect by prior id = id", "CONNECT BY"},
        {"select id from korva.teste for update", "FOR UPDATE"},
        {"select korva_fin.sq_x.currval from dual", "CURRVAL"},
        {"select * from teste@remoto", "database link"},
        {"DECLARE x NUMBER; BEGIN NULL; END;", "DECLARE"},
        {"BEGIN x := 1; END;", ":="},
        {"BEGIN IF 1 = 1 THEN NULL; END IF; END;", "PL/SQL statement IF"},
        {"BEGIN korva.nao_existe; END;", "procedure KORVA.NAO_EXISTE is not defined"},
        {"select korva.nao_existe(1) from dual", "function KORVA.NAO_EXISTE is not defined"},
        {"MERGE INTO korva.teste t USING dual ON (1 = 1) WHEN MATCHED THEN UPDATE SET nome = 'x'", "MERGE"},
        {"select 1 from dual; select 2 from dual", "only one statement"},
        {"select 'aberto from dual", "unterminated text literal"},
        {"select trim(leading '0' from nome) from korva.teste", "TRIM(... FROM ...)"},
    };
    // The server takes FOR UPDATE and CURRVAL, as the host does.
    const CaseList standIn = {"select id from korva.teste for update", "select korva_fin.sq_x.currval from dual"};
    for (const auto& k : cases) {
        // Skipped before prepare, because an engine that accepts the text would otherwise reach
        // ADD_FAILURE.
        if (standInOnly(standIn, k.oracle)) continue;
        try {
            // The refusal must come from prepare itself; the statement is not stepped.
            c->prepare(k.oracle);
            // Reached only when prepare returned. Without it an accepted text would pass
            // unnoticed. It does not stop the loop, so the remaining cases are still tried.
            ADD_FAILURE() << "accepted: " << k.oracle;
        } catch (const db::DatabaseError& e) {
            // Searches for the fragment instead of comparing the whole message, so the wording
            // around the construct's name may differ.
            EXPECT_NE(std::string(e.what()).find(k.sqlite), std::string::npos) << k.oracle << " -> " << e.what();
        }
    }
}

TEST_F(Rewriting, MalformedTextFailsCleanly) {
    // The parentheses balance, so only the depth of 5000 is wrong here; the other texts are short
    // but incomplete, unbalanced or empty.
    const std::string deep = "select " + std::string(5000, '(') + "1" + std::string(5000, ')') + " from dual";
    for (const std::string& sql : {deep, std::string("select (1 from dual"), std::string("select 1) from dual"),
                                   std::string("select case when 1 = 1 then 2 from dual"), std::string(""),
                                   std::string(" /* nada */ "), std::string("select 'a' || from dual")})
        EXPECT_THROW(c->prepare(sql), db::DatabaseError) << sql.substr(0, 40);
}

// A long statement costs its length once: one beyond the engine's depth is refused at once with
// the engine's message, and one nested beyond the front end's recursion with its own.
TEST_F(StandInRewriting, LongAndDeepStatementsAreAnsweredAtOnce) {
    // Joins n copies with the separator between them and none at the ends: repeated("1=1", " and
    // ", 3) gives "1=1 and 1=1 and 1=1".
    auto repeated = [](const std::string& part, const std::string& sep, int n) {
        std::string r;
        for (int i = 0; i < n; ++i) r += (i ? sep : "") + part;
        return r;
    };
    std::string caseInCase;  // 199 parentheses, each holding 199 CASEs
    for (int level = 0; level < 199; ++level) caseInCase += "(" + repeated("case when 1 = 1 then ", "", 199);
    caseInCase += "1";
    // Closes in the reverse of the opening order: each level opened a parenthesis and then its
    // CASEs, so the 199 ENDs come before the closing parenthesis. In all, 199 * 199 = 39601 CASEs
    // are nested.
    for (int level = 0; level < 199; ++level) caseInCase += repeated(" end", "", 199) + ")";
    // The answer is either the value of the query or the text of its error. Each operator in a
    // chain adds a level to SQLite's expression tree, so 500 terms stay under its limit of 1000
    // and are evaluated, while 16000 are refused.
    const struct {
        std::string oracle;
        const char* answer;
    } cases[] = {
        {"select count(*) from dual where " + repeated("1=1", " and ", 500), "1"},
        {"select count(*) from dual where " + repeated("1=1", " and ", 16000),
         "Expression tree is too large (maximum depth 1000)"},
        {"select count(*) from korva.teste where " + repeated("nvl(id, 0) <> 1", " or ", 16000),
         "Expression tree is too large (maximum depth 1000)"},
        {"select " + repeated("1", " + ", 16000) + " from dual", "Expression tree is too large (maximum depth 1000)"},
        {"select " + std::string(150, '(') + "1" + std::string(150, ')') + " from dual", "parser stack overflow"},
        {"select " + caseInCase + " from dual", "SQL text nested too deeply"},
    };
    for (const auto& k : cases) {
        // The clock is steady, so a change of the system time cannot distort the measure. The span
        // covers rewriting, preparing and, where accepted, running the query.
        const auto started = std::chrono::steady_clock::now();
        std::string answer;
        try {
            answer = show(scalar(*c, k.oracle));
        } catch (const db::DatabaseError& e) {
            answer = e.what();
        }
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
        EXPECT_EQ(answer, k.answer) << k.oracle.substr(0, 60);
        EXPECT_LT(seconds, 10.0) << k.oracle.substr(0, 60);  // minutes when the rewrite was quadratic
    }
}

// A quoted name in capitals is the plain name, as on the host (a filter quotes the columns it
// reads); one in other letters keeps them as the result's name.
TEST_F(Rewriting, QuotedNamesInCapitalsAreThePlainNames) {
    run(*c, {"INSERT INTO KORVA.TESTE(ID, NOME) VALUES (1, 'um')"});
    // Quoted and plain spellings are mixed on purpose: the last two name a column one way in the
    // subquery and read it the other way outside.
    for (const char* sql : {"select \"NOME\" from korva.teste where \"ID\" = 1",
                            "select t.\"NOME\" from korva.teste t where t.\"ID\" IN (1, 2)",
                            "select x.nome from (select nome \"NOME\" from korva.teste) x",
                            "select x.\"NOME\" from (select t.nome from korva.teste t) x"})
        EXPECT_EQ(show(scalar(*c, sql)), "um") << sql;
    // The column names are read from the prepared statement without stepping it.
    auto st = c->prepare("select nome \"Nome\", id \"ID\" from korva.teste");
    EXPECT_EQ(st->column(0).name, "Nome");
    EXPECT_EQ(st->column(1).name, "ID");
}

TEST_F(Rewriting, SecondStatementIsNeverRun) {
    run(*c, {"INSERT INTO KORVA.TESTE(ID) VALUES (1)"});
    for (const char* sql : {"delete korva.teste; delete korva.teste",
                            "delete korva.teste where id = 1;\ninsert into korva.teste(id) values (2)"})
        EXPECT_THROW(c->prepare(sql), db::DatabaseError) << sql;
    // Had the first text run in part or in full, the table would be empty and the count 0.
    EXPECT_EQ(scalar(*c, "select count(*) from korva.teste").toInt64(), 1);
    // The count alone would miss the second text: deleting row 1 and inserting row 2 also leaves
    // one row. Reading ID 1 shows that neither half ran.
    EXPECT_EQ(scalar(*c, "select id from korva.teste;").toInt64(), 1);  // one trailing semicolon is fine
}

TEST_F(StandInRewriting, SeesFunctionsRegisteredAfterItsCatalogWasRead) {
    // This refusal must come before the registration below: it makes the front end look the
    // function up while it is still absent.
    EXPECT_THROW(c->prepare("select korva.pkg_novo.f from dual"), db::DatabaseError);
    // Registered through SQLite's own API instead of defineFunction, so the front end has to
    // discover it by itself. A scalar function passes null for the step and final callbacks.
    sqlite3_create_function_v2(
        lite().handle(), "KORVA__PKG_NOVO__F", 0, SQLITE_UTF8, nullptr,
        [](sqlite3_context* ctx, int, sqlite3_value**) { sqlite3_result_int(ctx, 42); }, nullptr, nullptr, nullptr);
    // The same text as before must now succeed, so the earlier refusal may not be remembered.
    EXPECT_EQ(scalar(*c, "select korva.pkg_novo.f from dual").toInt64(), 42);
}

// The tokens end where SQLite's own reading ends them: a quote inside a bracketed or backquoted
// name, or inside a parameter's "(...)" suffix, starts no literal, so no text hides behind one.
TEST(StandInTokenizer, ReadsQuotedNamesAndParametersAsSQLiteDoes) {
    using hostdb::TokenKind;
    struct Expected {
        TokenKind kind;
        // The token as it stands in the source, with its quotes or parameter prefix still on.
        const char* text;
    };
    struct TokenCase {
        const char* sql;
        std::vector<Expected> tokens;
    };
    // A "::" inside a parameter belongs to its name, as in ":a::b", but standing alone it is
    // punctuation. A "$" with no name after it is punctuation too.
    const TokenCase cases[] = {
        {"[a'b] = 1", {{TokenKind::QuotedIdent, "[a'b]"}, {TokenKind::Punct, "="}, {TokenKind::Number, "1"}}},
        {"[a\"\"b]", {{TokenKind::QuotedIdent, "[a\"\"b]"}}},
        {"`a``'b`", {{TokenKind::QuotedIdent, "`a``'b`"}}},
        {"\"a\"\"b\"", {{TokenKind::QuotedIdent, "\"a\"\"b\""}}},
        {"$a(x'y) + 1", {{TokenKind::Param, "$a(x'y)"}, {TokenKind::Punct, "+"}, {TokenKind::Number, "1"}}},
        {"@a(')", {{TokenKind::Param, "@a(')"}}},
        {"#a(')", {{TokenKind::Param, "#a(')"}}},
        {":a(') x", {{TokenKind::Param, ":a(')"}, {TokenKind::Word, "x"}}},
        {":a::b", {{TokenKind::Param, ":a::b"}}},
        {":pCodigo)", {{TokenKind::Param, ":pCodigo"}, {TokenKind::Punct, ")"}}},
        {"a#b", {{TokenKind::Word, "a"}, {TokenKind::Param, "#b"}}},  // "#" is no letter of a name
        {"v$sessao", {{TokenKind::Word, "v$sessao"}}},
        {"x :: y", {{TokenKind::Word, "x"}, {TokenKind::Punct, "::"}, {TokenKind::Word, "y"}}},
        {"$ 1", {{TokenKind::Punct, "$"}, {TokenKind::Number, "1"}}},
    };
    for (const TokenCase& k : cases) {
        // Adds the SQL text to every failure in this round, since the checks below print only the
        // token's index.
        SCOPED_TRACE(k.sql);
        const auto tokens = hostdb::tokenize(k.sql);
        // An ASSERT, because the loop indexes both lists by the same counter and would read past
        // the end of the shorter expected list.
        ASSERT_EQ(tokens.size(), k.tokens.size());
        for (std::size_t i = 0; i < tokens.size(); ++i) {
            EXPECT_EQ(tokens[i].kind, k.tokens[i].kind) << i;
            EXPECT_EQ(tokens[i].text, k.tokens[i].text) << i;
        }
    }
    // Brackets have no escape, so a doubled quote inside them stays doubled. In the other two
    // forms a doubled delimiter stands for one: `a``b` becomes a`b.
    EXPECT_EQ(hostdb::unquote("[a\"\"b]"), "a\"\"b");
    EXPECT_EQ(hostdb::unquote("`a``b`"), "a`b");
    EXPECT_EQ(hostdb::unquote("\"a\"\"b\""), "a\"b");
    // Names left open are refused, as is a parameter suffix that is not closed or that has a space
    // before its closing parenthesis.
    for (const char* bad : {"[a'", "`a", "$a(x y)", "@a(x"})
        EXPECT_THROW(hostdb::tokenize(bad), db::DatabaseError) << bad;
}

}  // namespace
