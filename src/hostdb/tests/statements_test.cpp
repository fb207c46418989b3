// Statements as the library sends them, parameters, result columns, sequences, blocks and
// transactions. Tables and package functions are small ones made by each test.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>

#include "hostdb/sequences.h"
#include "engine.h"

namespace {

using namespace hostdb::testing;
using db::ColumnClass;

// The host's own packages answer: the denial flags of the session's user, the text a user is
// shown for a raw error.
TEST(Statements, DenialQueryReadsThePackageFlagsBare) {
    auto c = openTest("ANA", TestDatabase::Tables::Host);
    const char* sql =
        "SELECT NVL(korva.pkg_korva.get_NO_INSERT,0) NO_INSERT, NVL(korva.pkg_korva.get_NO_UPDATE,0) NO_UPDATE, "
        "NVL(korva.pkg_korva.get_NO_DELETE,0) NO_DELETE from DUAL";
    // Each call prepares the query afresh, so the second call, after the insert below, reads the
    // flags as they stand then on the same open connection. The result is one string of name=value
    // pairs, so a wrong alias, a wrong order and a wrong value all show in a single comparison.
    auto flags = [&] {
        auto st = c->prepare(sql);
        EXPECT_TRUE(st->step());
        EXPECT_EQ(st->columnCount(), 3);
        std::string out;
        for (int i = 0; i < st->columnCount(); ++i)
            out += (i ? " " : "") + st->column(i).name + "=" + show(st->value(i));
        EXPECT_FALSE(st->step());
        return out;
    };
    // A user without a row is denied nothing; a stored null reads as 0.
    EXPECT_EQ(flags(), "NO_INSERT=0 NO_UPDATE=0 NO_DELETE=0");
    // The trailing 1, nullptr, 0 line up with the three flags expected next: 1, 0 and 0.
    insertRows(*c, "KORVA.USUARIO", {{"ANA", 7, "Ana", 1, nullptr, 0}});
    EXPECT_EQ(flags(), "NO_INSERT=1 NO_UPDATE=0 NO_DELETE=0");
}

TEST(Statements, ErrorTextQueryBindsByPosition) {
    auto c = openTest("ANA", TestDatabase::Tables::Host);
    auto st = c->prepare("select korva.pkg_erro.mensagem_erro(:1) mensagem from dual");
    // Parameter indexes start at 0 while the name keeps the digit written in the SQL, so :1 is
    // index 0 with the name "1".
    ASSERT_EQ(st->parameterCount(), 1);
    EXPECT_EQ(st->parameterName(0), "1");
    // The bound text carries an ORA code in front, and the expected result is the same sentence
    // without "ORA-20001: ".
    st->bind(0, std::string("ORA-20001: Empresa não informada."));
    ASSERT_TRUE(st->step());
    EXPECT_EQ(st->column(0).name, "MENSAGEM");
    EXPECT_EQ(st->value(0).toString(), "Empresa não informada.");
}

TEST(Statements, SessionRowsDeletedWithoutFromAndCaseSensitiveLike) {
    auto c = openMemory();
    const std::string table = "KORVA__KORVA_SESSION(NAME VARCHAR2(60), N_VALUE NUMBER, C_VALUE VARCHAR2(200))";
    if (auto* lite = standIn(*c))
        lite->executeNative("DROP TABLE IF EXISTS temp.KORVA__KORVA_SESSION; CREATE TEMP TABLE " + table);
    else
        createTables(*c, "CREATE TABLE " + table);
    insertRows(*c, "KORVA.KORVA_SESSION",
               {{"*BDE*LANGUAGE", 2, "3"}, {"*BDE*USER NAME", 1, "ANA"}, {"*bde*LANGUAGE", 3, "1"}, {"OUTRA", 4, "x"}});
    // The asterisks are plain characters to LIKE and only the percent sign is a wildcard. The
    // lower-case '*bde*LANGUAGE' row must not match, and ordering by n_value puts USER NAME (1)
    // before LANGUAGE (2), the reverse of the order of insertion.
    auto sel = c->prepare("select * from korva.korva_session where name like '*BDE*%' order by n_value");
    std::vector<std::string> read;
    while (sel->step()) read.push_back(sel->value(0).toString());
    EXPECT_EQ(read, (std::vector<std::string>{"*BDE*USER NAME", "*BDE*LANGUAGE"}));
    EXPECT_EQ(sel->column(2).name, "C_VALUE");
    // The size is the declared VARCHAR2(200), not the length of a stored value, which is one
    // character in "3". It is still available after the last row has been read.
    EXPECT_EQ(sel->column(2).size, 200);

    // A DELETE yields no row, so step() returns false even though it succeeded; the count comes
    // from rowsAffected(). Two of the four rows go, leaving '*bde*LANGUAGE' and 'OUTRA'.
    auto del = c->prepare("delete korva.korva_session where name like '*BDE*%'");
    EXPECT_FALSE(del->step());
    EXPECT_EQ(del->rowsAffected(), 2);
    EXPECT_EQ(scalar(*c, "select count(*) from korva.korva_session").toInt64(), 2);
}

TEST(Statements, ParametersByNameAndPositionOutsideLiteralsAndComments) {
    auto c = openMemory();
    // :Valor and :valor are one parameter, because names are folded to upper case. The colon
    // inside the quoted literal and the one inside the comment start no parameter, which leaves
    // two: VALOR at index 0 and 2 at index 1.
    auto st = c->prepare("select :Valor + :valor soma, ':nao' texto /* :tambem_nao */, :2 segundo from dual");
    ASSERT_EQ(st->parameterCount(), 2);
    EXPECT_EQ(st->parameterName(0), "VALOR");
    EXPECT_EQ(st->parameterName(1), "2");
    // Binding by name ignores case and accepts the name with or without its colon. An unknown name
    // returns false instead of throwing. The one bound 20 fills both places, hence the sum of 40.
    EXPECT_TRUE(st->bind("valor", 20));
    EXPECT_TRUE(st->bind(":2", std::string("b")));
    EXPECT_FALSE(st->bind("nao", 1));
    ASSERT_TRUE(st->step());
    EXPECT_EQ(st->value(0).toInt64(), 40);
    EXPECT_EQ(st->value(1).toString(), ":nao");
    EXPECT_EQ(st->value(2).toString(), "b");
}

TEST(Statements, EmptyTextIsStoredAsNullAndDatesToTheSecond) {
    auto c = openMemory();
    createTables(*c, "CREATE TABLE KORVA__T(ID INTEGER, NOME VARCHAR2(20), DATA DATE)");
    auto ins = c->prepare("insert into korva.t (id, nome, data) values (:id, :nome, :data)");
    ins->bind("id", 1);
    // An empty string must become null by both routes, as a bound value here and as the literal ''
    // in the second insert, so the count of null names is 2.
    ins->bind("nome", std::string());
    // The fraction .1234567891 of a day is about 10666.67 seconds, so the value has a part below
    // one second that must be gone when it is read back.
    ins->bind("data", text::DateTime{45366.1234567891});
    ins->step();
    c->prepare("insert into korva.t (id, nome) values (2, '')")->step();
    EXPECT_EQ(scalar(*c, "select count(*) from korva.t where nome is null").toInt64(), 2);
    EXPECT_EQ(scalar(*c, "select data from korva.t where id = 1"),
              text::Variant(text::DateTime{hostdb::roundToSecond(45366.1234567891)}));
}

TEST(Statements, ColumnsReportTheirOracleTypesAndUpperCaseNames) {
    auto c = openMemory();
    createTables(*c,
                 "CREATE TABLE KORVA__TIPOS(I INTEGER, n NUMBER, N10 NUMBER(10), N10_0 NUMBER(10,0), N15_2 NUMBER(15,2),"
                 " V VARCHAR2(40), C CHAR(3), D DATE, M CLOB, B BLOB);");
    insertRows(*c, "KORVA.TIPOS", {{1, 1.5, 2, 3, 4.25, "v", "c", text::DateTime{45366.5}, "memo", text::Blob{1}}});
    struct Expect {
        const char* name;
        ColumnClass cls;
        int size;
    };
    // A NUMBER counts as Integer only when it has a precision and no decimals: NUMBER(10) and
    // NUMBER(10,0) do, while plain NUMBER and NUMBER(15,2) are Float. Size is the declared length
    // for VARCHAR2 and CHAR and 0 for the rest.
    const Expect expected[] = {{"I", ColumnClass::Integer, 0},   {"N", ColumnClass::Float, 0},
                               {"N10", ColumnClass::Integer, 0}, {"N10_0", ColumnClass::Integer, 0},
                               {"N15_2", ColumnClass::Float, 0}, {"V", ColumnClass::Text, 40},
                               {"C", ColumnClass::Text, 3},      {"D", ColumnClass::DateTime, 0},
                               {"M", ColumnClass::Memo, 0},      {"B", ColumnClass::Blob, 0}};
    // The second query reads the table through an inline view, and the declared types and sizes
    // must come through it unchanged.
    for (const char* sql : {"select * from korva.tipos", "SELECT * FROM (select * from korva.tipos) X"}) {
        auto st = c->prepare(sql);
        ASSERT_TRUE(st->step());
        ASSERT_EQ(st->columnCount(), 10);
        for (int i = 0; i < 10; ++i) {
            EXPECT_EQ(st->column(i).name, expected[i].name) << sql;
            EXPECT_EQ(st->column(i).cls, expected[i].cls) << sql << " " << expected[i].name;
            EXPECT_EQ(st->column(i).size, expected[i].size) << sql << " " << expected[i].name;
        }
        EXPECT_EQ(st->value(7).type(), text::Variant::Type::DateTime);
    }
    auto named =
        c->prepare("select v, v as apelido, count(*), 'x' \"Minúsculo\", t.\"n\" from korva.tipos t group by v, n");
    // Unquoted names and aliases are reported in upper case, quoted ones exactly as written. An
    // expression without an alias is named by its own text in upper case, so count(*) becomes
    // COUNT(*).
    const char* names[] = {"V", "APELIDO", "COUNT(*)", "Minúsculo", "n"};
    for (int i = 0; i < 5; ++i) EXPECT_EQ(named->column(i).name, names[i]);
}

TEST(Statements, DateExpressionsComeBackAsDates) {
    auto c = openMemory();
    createTables(*c, "CREATE TABLE KORVA__T(D DATE, N NUMBER)");
    // N is 2 so that the decode and case expressions below take the branch that returns D. With
    // another number the case would give null, and its value would not be a date.
    insertRows(*c, "KORVA.T", {{text::DateTime{45366.5}, 2}});
    struct Expect {
        const char* sql;
        bool date;
    };
    // A date plus or minus a number is still a date, but a date minus a date is a number of days.
    // The other entries check that the date type passes through functions, subqueries, unions and
    // window functions, and that to_char and count(*) do not gain it.
    const Expect cases[] = {
        {"select sysdate from dual", true},
        {"select trunc(d) x from korva.t", true},
        {"select d + 1 x from korva.t", true},
        {"select d + n x from korva.t", true},
        {"select n + d x from korva.t", true},
        {"select d - 1 x from korva.t", true},
        {"select d - d x from korva.t", false},
        {"select trunc(sysdate) - trunc(d) dias from korva.t", false},
        {"select nvl(d, sysdate) x from korva.t", true},
        {"select max(d) x from korva.t", true},
        {"select greatest(d, sysdate) x from korva.t", true},
        {"select add_months(d, 1) x from korva.t", true},
        {"select last_day(d) x from korva.t", true},
        {"select to_date('01/01/2024', 'DD/MM/YYYY') x from dual", true},
        {"select decode(n, 2, d, sysdate) x from korva.t", true},
        {"select case when n = 2 then d end x from korva.t", true},
        {"select n * 2 x from korva.t", false},
        {"select to_char(d, 'DD/MM/YYYY') x from korva.t", false},
        {"SELECT * FROM (select sysdate hoje from dual) X", true},
        {"select x.hoje + 1 amanha from (select sysdate hoje from dual) x", true},
        {"select d from korva.t union all select sysdate from dual", true},
        {"select (select max(d) from korva.t) maior from dual", true},
        {"select (select count(*) from korva.t) quantos from dual", false},
        {"select max(d) over (partition by n) x from korva.t", true},
    };
    for (const auto& k : cases) {
        auto st = c->prepare(k.sql);
        ASSERT_TRUE(st->step()) << k.sql;
        // The type announced by the column and the type of the value itself are checked
        // separately, since both must agree with the table. Comparing with k.date also makes a
        // number wrongly reported as a date fail.
        EXPECT_EQ(st->column(0).cls == ColumnClass::DateTime, k.date) << k.sql;
        EXPECT_EQ(st->value(0).type() == text::Variant::Type::DateTime, k.date) << k.sql;
    }
}

TEST(Statements, BlocksRunEachStatementInOrderSharingParameters) {
    auto c = openTest("ANA", TestDatabase::Tables::Host);
    auto count = [&](const char* table) {
        return scalar(*c, std::string("select count(*) from korva_fis.") + table).toInt64();
    };
    // The table name is part of the SQL text and cannot be a bound parameter, so snprintf fills it
    // in. The longest result here is about 110 characters, well inside the 160 of the buffer; a
    // longer one would be cut short.
    const char* insert = "insert into korva_fis.%s (codigo_empresa, chave, descricao_erro) values (1, %d, 'x')";
    char sql[160];
    for (const char* table : {"inconsistencia_contabilizacao", "inconsistencia_pendente"})
        for (int chave : {1, 2}) {
            std::snprintf(sql, sizeof sql, insert, table, chave);
            c->prepare(sql)->step();
        }
    // The library's own block: the package forgets the pending rows, the DELETE the recorded ones.
    auto zera = c->prepare(
        "BEGIN  KORVA_FIS.PKG_INCONSISTENCIA_CONTABIL.zera_inconsistencia;  DELETE "
        "KORVA_FIS.INCONSISTENCIA_CONTABILIZACAO;END;");
    EXPECT_EQ(zera->columnCount(), 0);
    EXPECT_FALSE(zera->step());
    // Both tables held two rows, yet the count is 2 and not 4: the rows cleared inside the package
    // procedure are not added to those of the DELETE.
    EXPECT_EQ(zera->rowsAffected(), 2);
    EXPECT_EQ(count("inconsistencia_contabilizacao"), 0);
    EXPECT_EQ(count("inconsistencia_pendente"), 0);

    // In order: the rows the package records are there for the DELETE after it, which takes the
    // block's parameter.
    for (int chave : {3, 4}) {
        std::snprintf(sql, sizeof sql, insert, "inconsistencia_pendente", chave);
        c->prepare(sql)->step();
    }
    // The procedure moves pending rows 3 and 4 into the recorded table, then the DELETE removes 3,
    // which leaves "4/1". Had the DELETE run first it would have found nothing to remove, and the
    // result would be "4/2".
    auto grava = c->prepare(
        "BEGIN KORVA_FIS.PKG_INCONSISTENCIA_CONTABIL.GRAVA_INCONSISTENCIA; "
        "DELETE KORVA_FIS.INCONSISTENCIA_CONTABILIZACAO WHERE CHAVE = :chave; END;");
    ASSERT_EQ(grava->parameterCount(), 1);
    EXPECT_TRUE(grava->bind("CHAVE", 3));
    grava->step();
    EXPECT_EQ(show(scalar(*c, "select max(chave) || '/' || count(*) from korva_fis.inconsistencia_contabilizacao")),
              "4/1");
    EXPECT_EQ(count("inconsistencia_pendente"), 0);

    // Here the parameter is a procedure argument. The value is kept for the session, so the
    // package function read on the same connection returns the 3 that was set.
    auto empresa = c->prepare("BEGIN KORVA.PKG_KORVA.SET_EMPRESA(:empresa); END;");
    ASSERT_EQ(empresa->parameterCount(), 1);
    EXPECT_TRUE(empresa->bind("EMPRESA", 3));
    empresa->step();
    EXPECT_EQ(scalar(*c, "select korva.pkg_korva.get_empresa from dual").toInt(), 3);
}

TEST(Statements, FailingBlockLeavesNothingOfItsOwnButHonoursItsCommit) {
    auto c = openMemory();
    createTables(*c, "CREATE TABLE KORVA__A(ID INTEGER PRIMARY KEY); CREATE TABLE KORVA__B(ID INTEGER PRIMARY KEY);");
    // The third INSERT repeats primary key 1 in korva.b, so the block fails after two statements
    // have succeeded. Both must be undone, and since no transaction was open before the block,
    // none may be left open after it.
    auto failing = c->prepare(
        "BEGIN INSERT INTO korva.a VALUES (1); INSERT INTO korva.b VALUES (1); "
        "INSERT INTO korva.b VALUES (1); END;");
    EXPECT_THROW(failing->step(), db::DatabaseError);
    EXPECT_EQ(scalar(*c, "select count(*) from korva.a").toInt64(), 0);
    EXPECT_EQ(scalar(*c, "select count(*) from korva.b").toInt64(), 0);
    EXPECT_FALSE(c->inTransaction());

    // The library's own block ends with COMMIT: it commits whatever the session has pending.
    c->beginTransaction();
    // This row is pending from outside the block, so it shows whether the COMMIT inside the block
    // also covers earlier work.
    c->prepare("insert into korva.a values (10)")->step();
    c->prepare("BEGIN INSERT INTO korva.b VALUES (:id); COMMIT; END;")->bind("id", 20);
    auto block = c->prepare("BEGIN INSERT INTO korva.b VALUES (:id); COMMIT; END;");
    block->bind("id", 20);
    block->step();
    EXPECT_FALSE(c->inTransaction());
    // The delete and rollback prove that row 10 was really committed. Had it still been pending,
    // the rollback would have removed it and the count would be 0 instead of 1.
    c->beginTransaction();
    c->prepare("delete korva.a")->step();
    c->rollback();
    EXPECT_EQ(scalar(*c, "select count(*) from korva.a").toInt64(), 1);
    EXPECT_EQ(scalar(*c, "select count(*) from korva.b").toInt64(), 1);
    // A lone COMMIT or ROLLBACK with nothing pending does nothing, as in Oracle.
    EXPECT_NO_THROW(c->prepare("COMMIT")->step());
    EXPECT_NO_THROW(c->prepare("rollback")->step());
}

TEST(Transactions, RolledBackMultiTableTransactionLeavesNoRow) {
    auto c = openMemory();
    createTables(*c,
        "CREATE TABLE KORVA_FIN__CONTRATO(ID NUMBER(10) PRIMARY KEY);"
        "CREATE TABLE KORVA_FIN__MOVIMENTO(ID NUMBER(10) PRIMARY KEY, CONTRATO NUMBER(10) NOT NULL "
        "REFERENCES KORVA_FIN__CONTRATO(ID));");
    c->beginTransaction();
    EXPECT_TRUE(c->inTransaction());
    c->prepare("insert into korva_fin.contrato (id) values (1)")->step();
    c->prepare("insert into korva_fin.movimento (id, contrato) values (1, 1)")->step();
    // Contract 99 does not exist, so only this insert is refused. The two rows accepted before it
    // are what the rollback has to remove, from both tables.
    EXPECT_THROW(c->prepare("insert into korva_fin.movimento (id, contrato) values (2, 99)")->step(),
                 db::DatabaseError);  // foreign keys are enforced
    c->rollback();
    EXPECT_FALSE(c->inTransaction());
    for (const char* t : {"korva_fin.contrato", "korva_fin.movimento"})
        EXPECT_EQ(scalar(*c, std::string("select count(*) from ") + t).toInt64(), 0) << t;
}

// Sessions of one database, one after the other.
class Sequences : public ::testing::Test {
protected:
    // The name is pasted into the SQL as given, so a test chooses its case and whether it has a
    // schema. Every successful call uses up one value.
    static std::int64_t next(db::Connection& c, const std::string& name) {
        return scalar(c, "SELECT " + name + ".NEXTVAL SEQUENCIAL FROM DUAL").toInt64();
    }
    // As the schema makes the host's sequences: one that exists keeps its value.
    static void createSequence(db::Connection& c, const std::string& name, std::int64_t start = 1) {
        // Both branches leave an existing sequence alone, so a repeated call with another start
        // value changes nothing.
        if (auto* lite = standIn(c)) hostdb::createSequence(*lite, name, start);
        else serverOf(c)->executeNative("CREATE SEQUENCE IF NOT EXISTS " + name + " START WITH " + std::to_string(start));
    }
    // GoogleTest builds a new fixture for each test, so counters are not shared between tests.
    // Within a test the database outlives the connections opened from it, which lets a later
    // session continue the same sequences.
    TestDatabase database{TestDatabase::Tables::Own, true};
};

TEST_F(Sequences, NamesAsWrittenQualifiedOrNot) {
    auto c = database.open("ANA");
    createSequence(*c, "KORVA_FIN.SQ_CONFIG_BOLETO", 10);
    createSequence(*c, "KORVA_FIN.SQ_CONFIG_BOLETO", 500);  // an existing one keeps its value
    // The run 10, 11, 12 shows that the upper-case, lower-case and unqualified spellings all
    // advance one counter.
    EXPECT_EQ(next(*c, "KORVA_FIN.SQ_CONFIG_BOLETO"), 10);
    EXPECT_EQ(next(*c, "korva_fin.sq_config_boleto"), 11);
    EXPECT_EQ(next(*c, "SQ_CONFIG_BOLETO"), 12);
    auto st = c->prepare("SELECT KORVA_FIN.SQ_CONFIG_BOLETO.NEXTVAL SEQUENCIAL FROM DUAL");
    EXPECT_EQ(st->column(0).name, "SEQUENCIAL");
    // This sequence is created by a statement sent through prepare(), not by the helper, so the
    // INCREMENT BY and NOCACHE options must be accepted too. The first value handed out is the
    // START WITH value itself, 5.
    c->prepare("CREATE SEQUENCE KORVA_FIN.SQ_NOVA START WITH 5 INCREMENT BY 1 NOCACHE")->step();
    EXPECT_EQ(next(*c, "KORVA_FIN.SQ_NOVA"), 5);
}

TEST_F(Sequences, MissingSequenceFailsRecognisably) {
    auto c = database.open("ANA");
    for (int i = 0; i < 2; ++i) {  // before and after the counters' table exists
        try {
            next(*c, "KORVA_FIN.SQ_NAO_EXISTE");
            // Reached only if next() returns a value; without it the test would pass when no error
            // is raised at all.
            ADD_FAILURE() << "no error";
        } catch (const db::DatabaseError& e) {
            EXPECT_TRUE(hostdb::isMissingSequence(e)) << e.what();
        }
        // Creating an unrelated sequence makes the second pass differ from the first: other
        // counters then exist, and the missing name must still give the same recognisable error.
        createSequence(*c, "KORVA_FIN.SQ_OUTRA");
    }
}

TEST_F(Sequences, ValueTakenInRolledBackTransactionIsNeverHandedOutAgain) {
    // Declared outside the inner block so that the number survives the closing of the first
    // connection, which happens before the database is opened again.
    std::int64_t inside = 0;
    {
        auto c = database.open("ANA");
        createSequence(*c, "KORVA_FIN.SQ_TITULO_PAGAR");
        createTables(*c, "CREATE TABLE KORVA_FIN__TITULO_PAGAR(SEQUENCIAL NUMBER(10) PRIMARY KEY)");
        EXPECT_EQ(next(*c, "KORVA_FIN.SQ_TITULO_PAGAR"), 1);
        c->beginTransaction();
        // The sequence is used inside an INSERT here, not in a query on DUAL. Value 1 is already
        // taken, so the row gets 2.
        auto ins = c->prepare("insert into korva_fin.titulo_pagar values (korva_fin.sq_titulo_pagar.nextval)");
        ins->step();
        inside = scalar(*c, "select max(sequencial) from korva_fin.titulo_pagar").toInt64();
        EXPECT_EQ(inside, 2);
        c->rollback();
        // The rollback removed the row but must not turn the counter back: 2 stays used and the
        // next value is 3. The same holds for 4, taken by a plain query in the second transaction.
        EXPECT_EQ(next(*c, "KORVA_FIN.SQ_TITULO_PAGAR"), inside + 1);
        c->beginTransaction();
        EXPECT_EQ(next(*c, "KORVA_FIN.SQ_TITULO_PAGAR"), inside + 2);
        c->rollback();
    }
    auto reopened = database.open("ANA");
    // With inside at 2, the new session must get 5, so the values used up in both rolled-back
    // transactions have to be stored in the database and not just remembered by the connection.
    EXPECT_EQ(next(*reopened, "KORVA_FIN.SQ_TITULO_PAGAR"), inside + 3);
}

}  // namespace
