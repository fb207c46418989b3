// The shared routines against a host database, and the text routines.
#include "U_KORVA.h"
#include "library_fixture.h"

#include "platform/text/format.h"
#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QTemporaryDir>
#include <functional>
#include <sys/stat.h>
#include <unistd.h>

#include "env_guard.h"

namespace {

using testsupport::date;
using text::Variant;

// Adds nothing to LibraryTest; TEST_F takes the suite name from the class, so these tests are
// reported as Routines.
class Routines : public LibraryTest {};

// The name comes back in upper case, accented letters included, whatever the stored spelling.
TEST_F(Routines, NomeEmpresaAndTheCurrentCompany) {
    db_.insert("KORVA_FIS.EMPRESA", {{"CODIGO_EMPRESA", 1}, {"RAZAO_SOCIAL", "Exportadora São João"}});
    db_.setCompany(1);
    EXPECT_EQ(NomeEmpresa(1), "EXPORTADORA SÃO JOÃO");
    EXPECT_EQ(NomeEmpresa(7), "");
    EXPECT_EQ(EmpresaAtual(), 1);
    // No query at all for 0 or less: it works without any connection.
    database().release();
    EXPECT_EQ(NomeEmpresa(0), "<Todas>");
    EXPECT_EQ(NomeEmpresa(-3), "<Todas>");
    // Still disconnected after both calls: a query would have opened the connection again.
    EXPECT_FALSE(database().connected());
}

// The clock is fixed first, so the server time can be compared to the second. EntidadeAtiva turns
// both a null flag and a missing row into 0, so a caller cannot tell them apart from the result.
TEST_F(Routines, UserClockAndEntity) {
    db_.setUser("ANA");
    db_.session().uid = 42;
    db_.setClock(date(2024, 3, 5, 14, 30, 15));
    EXPECT_EQ(UsuarioBanco(), "ANA");
    EXPECT_EQ(CodigoUsuarioBanco(), 42);
    EXPECT_EQ(DataHoraServidor(), date(2024, 3, 5, 14, 30, 15));

    db_.insert("KORVA_VEN.ENTIDADE", {{"ID_ENTIDADE", 10}, {"ATIVA", 1}});
    db_.insert("KORVA_VEN.ENTIDADE", {{"ID_ENTIDADE", 11}, {"ATIVA", Variant()}});
    EXPECT_EQ(EntidadeAtiva(10), 1);
    EXPECT_EQ(EntidadeAtiva(11), 0);
    EXPECT_EQ(EntidadeAtiva(99), 0);
}

// Names may be written in any case, and a key given as text, "1", still finds the numeric code.
// The table may carry an alias, which the key can then use as prefix, and COUNT(1) with an alias
// is accepted as the column.
TEST_F(Routines, BuscaValorFindsTheFirstRowOrNull) {
    db_.insert("KORVA_FIN.BANCO", {{"CODIGO_BANCO", 1}, {"NOME", "Banco do Brasil"}});
    db_.insert("KORVA_FIN.BANCO", {{"CODIGO_BANCO", 341}, {"NOME", "Itaú"}});
    EXPECT_EQ(BuscaValor("KORVA_FIN.BANCO", "NOME", "CODIGO_BANCO", 341), Variant("Itaú"));
    EXPECT_EQ(BuscaValor("korva_fin.banco", "nome", "codigo_banco", "1"), Variant("Banco do Brasil"));
    EXPECT_TRUE(BuscaValor("KORVA_FIN.BANCO", "NOME", "CODIGO_BANCO", 999).isNull());
    EXPECT_EQ(BuscaValor("KORVA_FIN.BANCO B", "COUNT(1) QTD", "B.CODIGO_BANCO", 341).toInt(), 1);
    // A key holding a quote is a value, not SQL.
    EXPECT_TRUE(BuscaValor("KORVA_FIN.BANCO", "NOME", "NOME", "x' OR '1'='1").isNull());
    // The extra condition: constant text, or values through bound parameters.
    EXPECT_TRUE(BuscaValor("KORVA_FIN.BANCO", "NOME", "CODIGO_BANCO", 341, "NOME LIKE 'Banco%'").isNull());
    // The extra condition is joined to the key with AND: row 1 is returned because its code and
    // its name both match.
    EXPECT_EQ(BuscaValor("KORVA_FIN.BANCO", "NOME", "CODIGO_BANCO", 1, "NOME LIKE :inicio", {{"inicio", "Banco%"}}),
              Variant("Banco do Brasil"));
    // Bound, the whole text is compared with NOME and matches no row; spliced into the SQL, its OR
    // would have made the condition true.
    EXPECT_TRUE(
        BuscaValor("KORVA_FIN.BANCO", "NOME", "CODIGO_BANCO", 1, "NOME = :n", {{"n", "x' OR '1'='1"}}).isNull());
}

// Table, column and key names cannot be bound, so they are checked against the dictionary before
// any SQL runs. The table needs its schema, an alias prefix must be declared with the table, and
// COUNT(1), valid as a column, is not valid as a key.
TEST_F(Routines, NamesThatAreNotInTheDictionaryAreRefused) {
    struct Case {
        const char* table;
        const char* column;
        const char* key;
    };
    const Case cases[] = {
        {"KORVA_FIN.BANCO", "NOME FROM KORVA_FIN.BANCO --", "CODIGO_BANCO"},
        {"KORVA_FIN.BANCO", "NOME", "CODIGO_BANCO = 1 OR 1"},
        {"KORVA_FIN.BANCO; DELETE KORVA_FIN.BANCO", "NOME", "CODIGO_BANCO"},
        {"KORVA_FIN.NAO_EXISTE", "NOME", "CODIGO_BANCO"},
        {"BANCO", "NOME", "CODIGO_BANCO"},
        {"KORVA_FIN.BANCO", "SENHA", "CODIGO_BANCO"},
        {"KORVA_FIN.BANCO B", "X.NOME", "CODIGO_BANCO"},
        {"KORVA_FIN.BANCO", "(SELECT 1)", "CODIGO_BANCO"},
        {"KORVA_FIN.BANCO", "NOME", "COUNT(1)"},
        {"KORVA_FIN.BANCO", "", "CODIGO_BANCO"},
    };
    // With code 1 present, a lookup that slipped through the check would find a row instead of
    // failing by chance.
    db_.insert("KORVA_FIN.BANCO", {{"CODIGO_BANCO", 1}, {"NOME", "Banco do Brasil"}});
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.table) + " | " + c.column + " | " + c.key);
        EXPECT_THROW(BuscaValor(c.table, c.column, c.key, 1), db::DatabaseError);
        EXPECT_THROW(BuscaRegistro(c.table, c.column, c.key, 1), db::DatabaseError);
    }
    // The argument of LeConfiguracao is a column name, so it passes the same kind of check.
    EXPECT_THROW(LeConfiguracao("PLANO_CONTAS_UNIFICADO FROM KORVA.USUARIO --"), db::DatabaseError);
    EXPECT_THROW(LeConfiguracao("NAO_EXISTE"), db::DatabaseError);
    // Queries made directly on the host database use its own spelling, with a double underscore in
    // place of the schema dot. The count also shows that the DELETE in the third row did not run.
    EXPECT_EQ(db_.value("SELECT count(*) FROM KORVA_FIN__BANCO").toInt(), 1);
}

// The result holds one entry for each selected column, in select order, named after the alias or
// else after the column without its prefix. The join condition travels in the extra argument.
TEST_F(Routines, BuscaRegistroOverSeveralTables) {
    db_.insert("KORVA_FIN.BANCO", {{"CODIGO_BANCO", 237}, {"NOME", "Bradesco"}});
    // NOME is null here while the bank has a name, so mixing up the two NOME columns would show.
    db_.insert("KORVA_FIN.AGENCIA",
               {{"SEQUENCIAL_AGENCIA", 1}, {"CODIGO_BANCO", 237}, {"CODIGO_AGENCIA", "1234"}, {"NOME", Variant()}});
    auto p = BuscaRegistro("KORVA_FIN.AGENCIA A, KORVA_FIN.BANCO B",
                           "A.CODIGO_BANCO, A.CODIGO_AGENCIA, A.NOME, B.NOME AS NOME_BANCO", "A.CODIGO_BANCO", 237,
                           "A.CODIGO_BANCO = B.CODIGO_BANCO");
    // ASSERT rather than EXPECT, because the lines below dereference the result, which is null
    // when no row is found.
    ASSERT_TRUE(p);
    ASSERT_EQ(p->count(), 4);
    EXPECT_EQ((*p)[0].name(), "CODIGO_BANCO");
    EXPECT_EQ((*p)[0].dataType(), db::FieldClass::Float);
    EXPECT_EQ((*p)[0].asString(), "237");
    EXPECT_EQ((*p)[1].asString(), "1234");
    EXPECT_EQ((*p)[2].name(), "NOME");
    EXPECT_EQ((*p)[2].value(), Variant(std::string())) << "a null column gives empty text";
    EXPECT_EQ((*p)[3].name(), "NOME_BANCO");
    EXPECT_EQ((*p)[3].asString(), "Bradesco");
    // Bank 1 was not inserted, so there is no row and the pointer comes back null instead of
    // holding an empty set.
    EXPECT_FALSE(BuscaRegistro("KORVA_FIN.BANCO", "NOME", "CODIGO_BANCO", 1));
    auto bound = BuscaRegistro("KORVA_FIN.BANCO", "NOME", "CODIGO_BANCO", 237, "NOME = :nome", {{"nome", "Bradesco"}});
    ASSERT_TRUE(bound);
    EXPECT_EQ((*bound)[0].asString(), "Bradesco");
}

// Reads one column of the configuration row, with the name in any case. Before the row exists the
// answer is a null Variant, not an error, so callers have to allow for null.
TEST_F(Routines, LeConfiguracao) {
    EXPECT_TRUE(LeConfiguracao("plano_contas_unificado").isNull()) << "no configuration row";
    db_.insert("KORVA.CONFIG_KORVA", {{"PLANO_CONTAS_UNIFICADO", 1}, {"RECIBO_TITULO_PAGAR", 0}});
    EXPECT_EQ(LeConfiguracao("plano_contas_unificado").toInt(), 1);
    EXPECT_EQ(LeConfiguracao("Recibo_Titulo_Pagar").toInt(), 0);
}

// Each call uses up one value. The test takes the first as its base instead of assuming a start,
// and the blanks around the name must not select another sequence.
TEST_F(Routines, ProximoValorSequencia) {
    const std::int64_t first = ProximoValorSequencia("  KORVA_FIN.SQ_CONTRATO_CAMBIO ");
    EXPECT_EQ(ProximoValorSequencia("KORVA_FIN.SQ_CONTRATO_CAMBIO"), first + 1);
    for (const char* bad : {" KORVA_FIN.SQ_NAO_EXISTE ", "DUAL; DELETE KORVA.CLAUSULA_IN", ""}) {
        SCOPED_TRACE(bad);
        // The error message quotes the name without its surrounding blanks, so the expected text
        // is built by trimming in the same way.
        std::string trimmedName = bad;
        trimmedName.erase(0, trimmedName.find_first_not_of(' '));
        trimmedName.erase(trimmedName.find_last_not_of(' ') + 1);
        try {
            ProximoValorSequencia(bad);
            // Reached only if the call did not throw; ADD_FAILURE records the failure without
            // throwing, so the handler below is not entered.
            ADD_FAILURE() << "no error";
        } catch (const std::exception& e) {
            EXPECT_EQ(std::string(e.what()), "Sequence " + trimmedName + " não existe!");
        }
    }
    // A lost connection gives the same message.
    database().release();
    // Without a factory the released connection cannot be opened again, which forces the failure.
    database().setConnectionFactory({});
    EXPECT_THROW(ProximoValorSequencia("KORVA_FIN.SQ_CONTRATO_CAMBIO"), db::DatabaseError);
}

// The value's type picks the column: integers and doubles go to NUMERO, dates to DATA, text to
// CARACTER, all under the given CHAVE. The second value needs more than 32 bits, so a narrowing on
// the way would show.
TEST_F(Routines, ClausulaInStoresEachTypeInItsColumn) {
    InsereClausulaIn(7, 12);
    InsereClausulaIn(7, std::int64_t(9007199254740));
    InsereClausulaIn(7, 1234.5);
    InsereClausulaIn(7, date(2024, 3, 5));
    InsereClausulaIn(7, "ABC");
    InsereClausulaIn(8, "outra lista");
    // group_concat skips nulls, so the date and text rows, which leave NUMERO null, add nothing to
    // the list.
    EXPECT_EQ(db_.value("SELECT group_concat(NUMERO, '|') FROM KORVA__CLAUSULA_IN WHERE CHAVE = 7").toString(),
              "12|9007199254740|1234.5");
    EXPECT_EQ(db_.value("SELECT DATA FROM KORVA__CLAUSULA_IN WHERE DATA IS NOT NULL").toDouble(),
              date(2024, 3, 5).days);
    EXPECT_EQ(db_.value("SELECT CARACTER FROM KORVA__CLAUSULA_IN WHERE CHAVE = 7 AND CARACTER IS NOT NULL"),
              Variant("ABC"));
    // Null, boolean and blob have no column of their own and are refused with one common message.
    for (const Variant& bad : {Variant(), Variant(true), Variant(text::Blob{1, 2})}) {
        try {
            InsereClausulaIn(7, bad);
            ADD_FAILURE() << "accepted a value of type " << int(bad.type());
        } catch (const std::exception& e) {
            EXPECT_STREQ(e.what(), "Tipo de dado inválido!");
        }
    }
    // Five rows for key 7 and one for key 8; the three refused values left nothing behind.
    EXPECT_EQ(db_.value("SELECT count(*) FROM KORVA__CLAUSULA_IN").toInt(), 6);
    // Removes only the rows of the given key, so the list stored under 8 survives.
    LimpaClausulaIn(7);
    EXPECT_EQ(db_.value("SELECT count(*) FROM KORVA__CLAUSULA_IN").toInt(), 1);
}

// The query is stored in the caller's pointer before it is opened. When opening throws, the caller
// therefore still owns a closed query and can inspect or reuse it.
TEST_F(Routines, AbreConsultaHandsTheQueryOverAlsoWhenOpeningFails) {
    std::unique_ptr<db::Query> q;
    db::Query& opened = AbreConsulta(q, "SELECT 5 N FROM DUAL");
    // The returned reference is the caller's own object, so it is valid only as long as q holds
    // it.
    EXPECT_EQ(&opened, q.get());
    EXPECT_EQ(opened.fieldByName("N").asInteger(), 5);
    std::unique_ptr<db::Query> failed;
    EXPECT_THROW(AbreConsulta(failed, "SELECT X FROM KORVA.NAO_EXISTE"), db::DatabaseError);
    ASSERT_TRUE(failed);
    EXPECT_FALSE(failed->active());
}

TEST_F(Routines, LogotipoEmpresa) {
    db_.insert("KORVA_FIS.EMPRESA", {{"CODIGO_EMPRESA", 1}, {"RAZAO_SOCIAL", "A"}});
    db_.insert("KORVA_FIS.EMPRESA", {{"CODIGO_EMPRESA", 2}, {"RAZAO_SOCIAL", "B"}, {"LOGOTIPO", text::Blob{1, 2, 3}}});
    // Width and height differ, so swapped dimensions would be noticed.
    QImage logo(8, 4, QImage::Format_RGB32);
    logo.fill(Qt::red);
    QByteArray png;
    QBuffer buf(&png);
    // The buffer writes into png and must be open for writing before save, or no bytes arrive to
    // store as the logo.
    buf.open(QIODevice::WriteOnly);
    logo.save(&buf, "PNG");
    db_.insert("KORVA_FIS.EMPRESA",
               {{"CODIGO_EMPRESA", 3}, {"RAZAO_SOCIAL", "C"}, {"LOGOTIPO", text::Blob(png.begin(), png.end())}});
    db_.setCompany(1);
    EXPECT_TRUE(LogotipoEmpresa().isNull()) << "no logo";
    db_.setCompany(2);
    EXPECT_TRUE(LogotipoEmpresa().isNull()) << "bytes that are no picture";
    db_.setCompany(3);
    EXPECT_EQ(LogotipoEmpresa().size(), QSize(8, 4));
    database().release();
    // Unlike ProximoValorSequencia, which throws when the connection is gone, this routine returns
    // a null image, so a missing logo cannot stop its caller.
    database().setConnectionFactory({});
    EXPECT_TRUE(LogotipoEmpresa().isNull()) << "an error gives nothing";
}

TEST_F(Routines, ConsultaLiberacaoVencimentoAsksThePackage) {
    // Without any release recorded the package answers 0.
    EXPECT_EQ(ConsultaLiberacaoVencimento(1, 10, "NF-1", "ANA", date(2024, 3, 5)), 0);
}

// The answer depends on the current row's values against those it had before editing, not on
// whether a field was written: "a" over "a" is no change, "b" is. For an insert the starting
// values are null, so the row counts as changed once a field gets a value.
TEST_F(Routines, RegistroAlterado) {
    // Created with the host spelling KORVA__T, which the query below reaches as KORVA.T.
    db_.exec("CREATE TABLE KORVA__T (ID NUMBER, NOME VARCHAR2(20), OBS CLOB)");
    db_.exec("INSERT INTO KORVA__T VALUES (1, 'a', NULL)");
    db::Query q(&database());
    q.setSql("SELECT ID, NOME, OBS FROM KORVA.T");
    q.setCachedUpdates(true);
    EXPECT_FALSE(RegistroAlterado(nullptr));
    EXPECT_FALSE(RegistroAlterado(&q)) << "closed";
    q.open();
    EXPECT_FALSE(RegistroAlterado(&q)) << "browse";
    q.edit();
    EXPECT_FALSE(RegistroAlterado(&q)) << "edit, nothing changed";
    q.fieldByName("NOME").setAsString("a");
    EXPECT_FALSE(RegistroAlterado(&q)) << "the same value again";
    q.fieldByName("NOME").setAsString("b");
    EXPECT_TRUE(RegistroAlterado(&q));
    // Dropping the edit returns the row to its stored values, so the insert check starts clean.
    q.cancel();
    q.insert();
    EXPECT_FALSE(RegistroAlterado(&q)) << "insert, every field null";
    q.fieldByName("ID").setAsInteger(2);
    EXPECT_TRUE(RegistroAlterado(&q));
    q.cancel();
    q.edit();
    q.fieldByName("OBS").setAsString("nota");
    EXPECT_TRUE(RegistroAlterado(&q)) << "a memo written";
    q.cancel();
    // An open query without rows has nothing to compare, so it must give false rather than read
    // fields.
    db::Query empty(&database());
    empty.setSql("SELECT ID FROM KORVA.T WHERE ID < 0");
    empty.open();
    EXPECT_FALSE(RegistroAlterado(&empty)) << "no current row";
}

// The scan goes left to right, is case sensitive and continues after each replacement. "aaaa" with
// "aa" to "a" is two matches and gives "aa"; rescanning the result would shrink it to "a".
TEST(TextRoutines, SubstituiTexto) {
    struct Case {
        const char* text;
        const char* search;
        const char* replacement;
        const char* expected;
    };
    const Case cases[] = {
        {"a-b-c", "-", "+", "a+b+c"},        {"aaa", "a", "aa", "aaaaaa"},  // a replacement is never rescanned
        {"aaaa", "aa", "a", "aa"},                                          // overlapping text: left to right
        {"Abc abc", "abc", "x", "Abc x"},    {"abc", "", "x", "abc"},      {"", "a", "b", ""},
        {"::p e ::q", "::", ":", ":p e :q"},
    };
    for (const Case& c : cases) EXPECT_EQ(SubstituiTexto(c.text, c.search, c.replacement), c.expected) << c.text;
}

// Each line is trimmed and the lines are joined with one blank, while blanks inside a line stay: "
// um  dois " and "\ttres  " give "um  dois tres".
TEST(TextRoutines, TextoEmUmaLinha) {
    EXPECT_EQ(TextoEmUmaLinha("  um  dois \n\ttres  "), "um  dois tres");
    EXPECT_EQ(TextoEmUmaLinha("um\n\ndois"), "um  dois") << "an empty line adds a blank";
    // A CR LF pair counts as one break, and the one at the end adds no trailing blank.
    EXPECT_EQ(TextoEmUmaLinha("um\r\ndois\r\n"), "um dois");
    EXPECT_EQ(TextoEmUmaLinha(""), "");
}

TEST(TextRoutines, AtivaBlocosSQL) {
    // Blocks CRITERIO-A and A are off while U2 is on, so one text serves activating, repeating and
    // leaving others alone.
    const std::string inactive =
        "select * from t where 1 = 1\n"
        "/*CRITERIO-A(R) and a = ::a and b = ::b CRITERIO-A(R)*/\n"
        "/*A(R) and x = ::x A(R)*/\n"
        "/*U2(I)*/ and u2 = :u2 /*U2(F)*/\n";
    const std::string aActive =
        "select * from t where 1 = 1\n"
        "/*CRITERIO-A(I)*/ and a = :a and b = :b /*CRITERIO-A(F)*/\n"
        "/*A(R) and x = ::x A(R)*/\n"
        "/*U2(I)*/ and u2 = :u2 /*U2(F)*/\n";
    struct Case {
        const char* what;
        std::string sql;
        std::vector<std::string> names;
        bool activate;
        std::string expected;
    };
    const std::vector<Case> cases = {
        {"activate one block", inactive, {"CRITERIO-A"}, true, aActive},
        {"deactivate it again", aActive, {"CRITERIO-A"}, false, inactive},
        {"already in the wanted form", inactive, {"U2"}, true, inactive},
        {"a name whose markers end another's",
         aActive,
         {"A"},
         true,
         "select * from t where 1 = 1\n"
         "/*CRITERIO-A(I)*/ and a = :a and b = :b /*CRITERIO-A(F)*/\n"
         "/*A(I)*/ and x = :x /*A(F)*/\n"
         "/*U2(I)*/ and u2 = :u2 /*U2(F)*/\n"},
        {"a suffix name inside a longer block",
         inactive,
         {"A"},
         true,
         "select * from t where 1 = 1\n"
         "/*CRITERIO-A(R) and a = ::a and b = ::b CRITERIO-A(R)*/\n"
         "/*A(I)*/ and x = :x /*A(F)*/\n"
         "/*U2(I)*/ and u2 = :u2 /*U2(F)*/\n"},
        {"the same block twice",
         "/*B(R) ::p B(R)*/ or /*B(R) ::q B(R)*/\n",
         {"B"},
         true,
         "/*B(I)*/ :p /*B(F)*/ or /*B(I)*/ :q /*B(F)*/\n"},
        {"an end before its start is left alone", "B(R)*/ x /*B(R) ::p\n", {"B"}, true, "B(R)*/ x /*B(R) ::p\n"},
        {"names not in the list", inactive, {"NADA"}, false, inactive},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        text::StringList sql;
        sql.setText(c.sql);
        AtivaBlocosSQL(sql, c.names, c.activate);
        EXPECT_EQ(sql.text(), c.expected);
    }
}

// A doubled colon is not read as a parameter, so the query has none until the block is active.
// Values must therefore be set after AtivaBlocosSQL; before it, dois does not exist.
TEST_F(Routines, AtivaBlocosSQLOnAQueryMakesItsParametersVisible) {
    db::Query q(&database());
    q.setSql("SELECT 1 N FROM DUAL WHERE 1 = 1 /*P(R) AND 2 = ::dois P(R)*/");
    EXPECT_EQ(q.params().count(), 0);
    AtivaBlocosSQL(q, {"P"}, true);
    ASSERT_EQ(q.params().count(), 1);
    q.paramByName("dois").setAsInteger(2);
    q.open();
    EXPECT_EQ(q.recordCount(), 1);
    // The condition becomes 3 = :dois, which does not hold for 2. The next open has to run the
    // changed text, not return the earlier row.
    SubstituiNoSQL(q, "2 = :dois", "3 = :dois");
    q.open();
    EXPECT_EQ(q.recordCount(), 0);
}

// The client name is trimmed and used in upper case if it is acceptable; otherwise the computer
// name takes its place. Length alone does not decide, since "Console" is refused and "cli4" is
// accepted, and an accent as in "joão-pc" is allowed.
TEST(TextRoutines, NomeEstacao) {
    struct Case {
        const char* client;
        const char* computer;
        const char* expected;
    };
    // The split literal keeps the escape \xBF from running on into "ca", which are hex digits too.
    // The long name is cut after 15 characters, at "UM-NOME-BEM-COM".
    const Case cases[] = {
        {"estacao-12", "servidor", "ESTACAO-12"},
        {"  cli4  ", "servidor", "CLI4"},
        {"abc", "servidor", "SERVIDOR"},
        {"", "servidor", "SERVIDOR"},
        {"   ", "servidor", "SERVIDOR"},
        {"Console", "servidor", "SERVIDOR"},
        {"MS Sans Serif", "servidor", "SERVIDOR"},
        {"est?cao", "servidor", "SERVIDOR"},
        {"est\xC3\xBF"
         "cao",
         "servidor", "SERVIDOR"},
        {"", "um-nome-bem-comprido-demais", "UM-NOME-BEM-COM"},
        {"joão-pc", "servidor", "JOÃO-PC"},
    };
    for (const Case& c : cases) EXPECT_EQ(NomeEstacao(c.client, c.computer), c.expected) << c.client;
}

TEST(TextRoutines, DiretorioTemporarioEndsWithTheSeparator) {
    const std::string dir = DiretorioTemporario();
    ASSERT_FALSE(dir.empty());
    // Callers can append a file name directly, so the separator has to be there.
    EXPECT_EQ(dir.back(), '/');
    EXPECT_TRUE(QDir(QString::fromStdString(dir)).exists());
}

// The private folder inside a system temporary folder of the test's own.
class PrivateTemp : public ::testing::Test {
protected:
    // Must stay the first member: tmpdir and mine are initialised from its path, and members are
    // built in declaration order. Destruction runs in reverse, so the guard goes before the folder
    // is deleted.
    QTemporaryDir system;
    EnvGuard tmpdir{"TMPDIR", system.path().toLocal8Bit().constData()};
    // The effective user id is part of the name, so users sharing one temporary folder get
    // separate subfolders.
    const QString mine = system.path() + "/korva-" + QString::number(geteuid());
    static int mode(const QString& path) {
        struct stat st {};
        // lstat describes a link itself, not its target, so a planted link is seen as it is. The
        // result is -1 if nothing has that name.
        return lstat(path.toLocal8Bit().constData(), &st) == 0 ? int(st.st_mode & 07777) : -1;
    }
};

TEST_F(PrivateTemp, CreatedForTheUserWithMode0700AndReused) {
    ASSERT_TRUE(system.isValid());
    // With a mask of 0 the system removes no permission bits, so the 0700 found below must come
    // from the routine itself.
    const mode_t old = umask(0);  // a wide umask must not open the folder
    const std::string dir = DiretorioTemporario();
    // The mask belongs to the whole process, so it is put back before any assertion can leave the
    // test.
    umask(old);
    EXPECT_EQ(dir, (mine + "/").toStdString());
    EXPECT_EQ(mode(mine), 0700);
    // A file placed inside shows whether the second call keeps the folder or creates it anew.
    QFile kept(mine + "/calculos.xls");
    ASSERT_TRUE(kept.open(QIODevice::WriteOnly));
    kept.close();
    EXPECT_EQ(DiretorioTemporario(), dir);
    EXPECT_TRUE(kept.exists()) << "reused as it is";
    // An own folder left open to others is narrowed.
    ASSERT_EQ(chmod(mine.toLocal8Bit().constData(), 0777), 0);
    EXPECT_EQ(DiretorioTemporario(), dir);
    EXPECT_EQ(mode(mine), 0700);
}

TEST_F(PrivateTemp, ANameSomeoneElseControlsIsRefusedAndNothingIsWritten) {
    ASSERT_TRUE(system.isValid());
    // The target for the link case, left open to all: following the link would narrow its mode or
    // leave a file in it, and both are checked after each row.
    const QString elsewhere = system.path() + "/elsewhere";
    ASSERT_TRUE(QDir().mkdir(elsewhere));
    ASSERT_EQ(chmod(elsewhere.toLocal8Bit().constData(), 0777), 0);
    struct Case {
        const char* what;
        // Puts the obstacle at the path the routine will want, and returns false if that did not
        // work, which stops the test instead of checking a wrong setup.
        std::function<bool()> plant;
        const char* message;
        bool needsRoot = false;  // only root can give a folder away
    };
    const Case cases[] = {
        {"a link to a folder", [&] { return QFile::link(elsewhere, mine); }, "é um link simbólico"},
        {"a dangling link", [&] { return QFile::link(system.path() + "/none", mine); }, "é um link simbólico"},
        {"a plain file",
         [&] {
             QFile f(mine);
             return f.open(QIODevice::WriteOnly) && f.write("x") == 1;
         },
         "não é uma pasta"},
        {"another user's folder",
         [&] {
             return QDir().mkdir(mine) && chmod(mine.toLocal8Bit().constData(), 0777) == 0 &&
                    chown(mine.toLocal8Bit().constData(), 4321, 4321) == 0;
         },
         "pertence a outro usuário", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.needsRoot && geteuid() != 0) continue;
        ASSERT_TRUE(c.plant());
        // Taken after planting, so the later comparison shows that a refusal does not first change
        // the permissions of what it found.
        const int planted = mode(mine);
        try {
            DiretorioTemporario();
            ADD_FAILURE() << "not refused";
        } catch (const std::runtime_error& e) {
            EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
        }
        EXPECT_EQ(mode(mine), planted) << "left as it was";
        EXPECT_EQ(mode(elsewhere), 0777);
        EXPECT_TRUE(QDir(elsewhere).isEmpty());
        // Frees the name for the next row. isDir follows links, so without the isSymLink check a
        // link to elsewhere would be removed recursively as a folder; QFile::remove deletes just
        // the link.
        QFileInfo(mine).isDir() && !QFileInfo(mine).isSymLink() ? QDir(mine).removeRecursively() : QFile::remove(mine);
    }
}

// The result is a Variant, so the two choices may differ in type; a numeric condition counts as
// false when it is 0.
TEST(TextRoutines, EscolheValor) {
    EXPECT_EQ(EscolheValor(true, 1, "b"), Variant(1));
    EXPECT_EQ(EscolheValor(0, 1, "b"), Variant("b"));
}

}  // namespace
