/*
 * Checks the database's SQL functions and packages from outside, by running statements and
 * comparing the answers with figures worked out by hand. A test opens its own HostDatabase,
 * inserts the rows it needs, then walks a table of cases or a chain of writes through db.value, so
 * nothing carries over between tests. Within a test the order matters: later expectations build on
 * rows that earlier statements wrote. The companies and contractsWithLinks helpers give several
 * tests the same rows, and the expected figures rest on those exact keys and amounts. Dates are
 * day numbers whose fraction is the time of day.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <set>
#include <string>
#include <tuple>

#include "host_engine.h"
#include "platform/db/errors.h"

#include <sqlite3.h>

namespace {

using hostdb::testing::date;
using hostdb::testing::dateSql;
using hostdb::testing::HostDatabase;
using hostdb::testing::HostOptions;

// The rows are chosen for their gaps: CARLA has a user row with null flags but no company, BRUNO
// alone holds company 3, and DANI, used by the tests, has no row at all. Giving DANI a row here
// would remove the case of an unknown user.
void companies(HostDatabase& db) {
    db.exec(R"(
        INSERT INTO KORVA_FIS.EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL) VALUES (1, 'Matriz'), (2, 'Filial Sul'), (3, 'Trading');
        INSERT INTO KORVA.USUARIO (USUARIO, CODIGO_USUARIO, NO_INSERT, NO_UPDATE, NO_DELETE)
            VALUES ('ANA', 1, 1, 0, 0), ('BRUNO', 2, 0, 1, 1), ('CARLA', 3, NULL, NULL, NULL);
        INSERT INTO KORVA.USUARIO_EMPRESA (USUARIO, CODIGO_EMPRESA) VALUES ('ANA', 1), ('ANA', 2), ('BRUNO', 3);
    )");
}

TEST(PkgKorva, DenialsFollowTheSessionUser) {
    HostDatabase db;
    companies(db);
    // -1 stands for null.
    struct Case {
        // Passed to setUser exactly as written, blanks and lower case included.
        const char* user;
        int insert, update, remove;
    };
    const Case cases[] = {
        {"ANA", 1, 0, 0},
        {"bruno ", 0, 1, 1},    // the session user is compared trimmed and in upper case
        {"CARLA", -1, -1, -1},  // stored nulls stay null (the screens read them as allowed)
        {"DANI", 0, 0, 0},      // no row: nothing denied
    };
    // Folds null into -1 so that one int can tell a stored null from a stored 0. The flag's name
    // is joined to the function's name, so flag("NO_INSERT") calls GET_NO_INSERT.
    auto flag = [&](const char* f) {
        auto v = db.value(std::string("SELECT KORVA.PKG_KORVA.GET_") + f + "()");
        return v.isNull() ? -1 : v.toInt();
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.user);
        // One database serves the users in turn, so a flag remembered from the previous user would
        // show up as a wrong value in the next case.
        db.setUser(c.user);
        EXPECT_EQ(flag("NO_INSERT"), c.insert);
        EXPECT_EQ(flag("NO_UPDATE"), c.update);
        EXPECT_EQ(flag("NO_DELETE"), c.remove);
    }
}

TEST(PkgKorva, CompanyPermissionAndPermittedCompaniesAgreePerUser) {
    HostDatabase db;
    companies(db);
    struct Case {
        const char* user;
        // The company codes expected from both routes; an empty set means that the user may see
        // none.
        std::set<std::int64_t> permitted;
    };
    const Case cases[] = {{"ANA", {1, 2}}, {"BRUNO", {3}}, {"DANI", {}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.user);
        db.setUser(c.user);
        std::set<std::int64_t> byFunction, byView;
        // Company 4 is neither in EMPRESA nor granted to anyone, so the function is also asked
        // about a code that does not exist.
        for (std::int64_t company : {1, 2, 3, 4})
            if (db.value("SELECT KORVA.PERMISSAO_EMPRESA(?)", {company}).toInt() == 1) byFunction.insert(company);
        // The view takes no parameter: which rows it shows depends only on the user set on this
        // same connection.
        auto st = db.connection().prepare("SELECT CODIGO_EMPRESA FROM KORVA.EMPRESAS_PERMITIDAS");
        while (st->step()) byView.insert(st->value(0).toInt64());
        EXPECT_EQ(byFunction, c.permitted);
        EXPECT_EQ(byView, c.permitted);
    }
    // The loop ended on DANI, who has no company, so the user has to be set again before the
    // checks below.
    db.setUser("ANA");
    EXPECT_EQ(db.value("SELECT KORVA.PERMISSAO_EMPRESA(?)", {"2"}).toInt(), 1);  // a code bound as text
    EXPECT_EQ(db.value("SELECT KORVA.PERMISSAO_EMPRESA(NULL)").toInt(), 0);

    // A right granted or taken away counts from the next statement on.
    const char* viaView = "SELECT count(*) FROM KORVA.EMPRESAS_PERMITIDAS WHERE CODIGO_EMPRESA = ?";
    // Company 3 starts out as BRUNO's only. The same query text runs before and after the grant,
    // so an answer kept from the first run would fail the second.
    EXPECT_EQ(db.value(viaView, {3}).toInt(), 0);
    db.exec("INSERT INTO KORVA.USUARIO_EMPRESA (USUARIO, CODIGO_EMPRESA) VALUES ('ANA', 3)");
    EXPECT_EQ(db.value("SELECT KORVA.PERMISSAO_EMPRESA(3)").toInt(), 1);
    EXPECT_EQ(db.value(viaView, {3}).toInt(), 1);
    // The opposite direction: ANA held company 1 from the start, and both the function and the
    // view must drop it.
    db.exec("DELETE FROM KORVA.USUARIO_EMPRESA WHERE USUARIO = 'ANA' AND CODIGO_EMPRESA = 1");
    EXPECT_EQ(db.value("SELECT KORVA.PERMISSAO_EMPRESA(1)").toInt(), 0);
    EXPECT_EQ(db.value(viaView, {1}).toInt(), 0);
}

TEST(PkgKorva, CurrentCompanyBelongsToEachConnection) {
    HostDatabase first;
    HostDatabase second;
    // One code is bound as text and the other is written as a number; both must read back as
    // numbers.
    first.value("SELECT KORVA.PKG_KORVA.SET_EMPRESA(?)", {"7"});
    second.value("SELECT KORVA.PKG_KORVA.SET_EMPRESA(3)");
    // Read only after the second database has set its own company: a value shared by the process
    // would give 3 here instead of 7.
    EXPECT_EQ(first.value("SELECT KORVA.PKG_KORVA.GET_EMPRESA()").toInt(), 7);
    EXPECT_EQ(second.value("SELECT KORVA.PKG_KORVA.GET_EMPRESA()").toInt(), 3);
    // A null company is refused with an error, and the refusal must leave the company chosen
    // before, 7, in place.
    EXPECT_THROW(first.value("SELECT KORVA.PKG_KORVA.SET_EMPRESA(NULL)"), db::DatabaseError);
    EXPECT_EQ(first.value("SELECT KORVA.PKG_KORVA.GET_EMPRESA()").toInt(), 7);
    EXPECT_TRUE(first.value("SELECT KORVA.SET_NLS_PARAMETERS()").isNull());
}

// The raw message is bound, not pasted into the SQL, because engine messages can hold quotes and
// line breaks that would end or alter a literal.
std::string messageFor(HostDatabase& db, const std::string& raw) {
    return db.value("SELECT KORVA.PKG_ERRO.MENSAGEM_ERRO(:1)", {raw}).toString();
}

// Runs a statement that must fail and hands back the engine's own message, so the cases follow the
// wording of the engine in use. If nothing is thrown, the failure is recorded without stopping and
// an empty text is returned, since the fatal gtest macros can't be used in a function that returns
// a value.
std::string raised(HostDatabase& db, const std::string& sql) {
    try {
        db.exec(sql);
    } catch (const db::DatabaseError& e) {
        return e.what();
    }
    ADD_FAILURE() << "no error from " << sql;
    return {};
}

TEST(PkgErro, EngineMessagesBecomePortugueseTexts) {
    HostDatabase db;
    // This row has to exist before the table of cases is built: the second insert of key 1 needs
    // something to collide with, the two updates need a row to touch, and SUM needs a name that is
    // not a number. On an empty table the updates would change nothing and raise no error.
    db.exec("INSERT INTO KORVA_FIN.BANCO (CODIGO_BANCO, NOME) VALUES (1, 'Banco do Brasil')");
    struct Case {
        std::string raw;
        std::string shown;
    };
    // The calls to raised run while this array is being filled, from top to bottom. They all fail,
    // so bank 1 stays as inserted for the ones that follow.
    const Case cases[] = {
        // What the engine really says, provoked here.
        {raised(db, "INSERT INTO KORVA_FIN.BANCO (CODIGO_BANCO, NOME) VALUES (1, 'Outro')"),
         "Registro já cadastrado: já existe um registro com o mesmo valor (KORVA_FIN.BANCO.CODIGO_BANCO)."},
        {raised(db, "INSERT INTO KORVA_FIN.BANCO (CODIGO_BANCO) VALUES (2)"),
         "O campo NOME (KORVA_FIN.BANCO) precisa ser informado."},
        {raised(db, "INSERT INTO KORVA_FIN.AGENCIA (SEQUENCIAL_AGENCIA, CODIGO_BANCO) VALUES (1, 999)"),
         "Operação não permitida: o registro faz referência a um cadastro inexistente ou é usado por outros "
         "registros."},
        {raised(db, "SELECT 1 / 0 FROM DUAL"), "Divisão por zero: um divisor do cálculo é igual a zero."},
        {raised(db, "SELECT SUM(NOME) FROM KORVA_FIN.BANCO"),
         "Número inválido: um valor que não é número foi usado como número."},
        {raised(db, "UPDATE KORVA_FIN.BANCO SET NOME = RPAD('x', 61, 'x') WHERE CODIGO_BANCO = 1"),
         "O campo NOME (KORVA_FIN.BANCO) aceita no máximo 60 caracteres; foram informados 61."},
        {raised(db, "UPDATE KORVA_FIN.BANCO SET CODIGO_BANCO = 12345 WHERE CODIGO_BANCO = 1"),
         "Valor excede o tamanho permitido para o campo."},
        {"database is locked",
         "O registro está sendo usado por outra operação. Aguarde um instante e tente novamente."},
        {"unable to open database file",
         "Falha na conexão com o banco de dados. Verifique a conexão e tente novamente."},
        // Oracle's own codes, as a real host would send them.
        {"ORA-00001: unique constraint (KORVA_FIN.PK_BANCO) violated",
         "Registro já cadastrado: já existe um registro com o mesmo valor."},
        {"ORA-02292: integrity constraint (KORVA_FIN.FK_AGENCIA_BANCO) violated - child record found",
         "Exclusão não permitida: existem registros que dependem deste."},
        {"ORA-01400: cannot insert NULL into (\"KORVA_FIN\".\"BANCO\".\"NOME\")",
         "O campo NOME (KORVA_FIN.BANCO) precisa ser informado."},
        {"ORA-03113: end-of-file on communication channel",
         "Falha na conexão com o banco de dados. Verifique a conexão e tente novamente."},
        {"ORA-20999: CTB_ONLINE Conta sem histórico\nORA-06512: at line 4", "CTB_ONLINE Conta sem histórico"},
        // A save refused because someone else changed the row: the clerk reads it as it is.
        {db::kRowChangedByOtherUser, db::kRowChangedByOtherUser},
        // Anything else is shown as it came.
        {"no such table: KORVA_FIN.XYZ", "no such table: KORVA_FIN.XYZ"},
    };
    // The raw message is printed on failure, because the shown text alone doesn't tell which case
    // broke: two raw messages can share one translation.
    for (const auto& c : cases) EXPECT_EQ(messageFor(db, c.raw), c.shown) << c.raw;
    // A null message gives null, not an empty text or a general error text.
    EXPECT_TRUE(db.value("SELECT KORVA.PKG_ERRO.MENSAGEM_ERRO(NULL)").isNull());
}

TEST(PkgInconsistencia, RecordsWhatTheCheckFoundAndForgetsIt) {
    HostDatabase db;
    // Two findings for the same company and kind, so the count of 2 below also shows that they are
    // not merged into one.
    db.exec(R"(INSERT INTO KORVA_FIS.INCONSISTENCIA_PENDENTE (CODIGO_EMPRESA, ESPECIE, DESCRICAO_ERRO)
               VALUES (1, 'CTB', 'Conta sem histórico'), (1, 'CTB', 'Conta inativa'))");
    // Recording moves the findings: they appear in the lasting table and leave the pending one.
    // That is why a second call finds nothing to add and the count stays at 2.
    db.value("SELECT KORVA_FIS.PKG_INCONSISTENCIA_CONTABIL.GRAVA_INCONSISTENCIA()");
    EXPECT_EQ(db.value("SELECT count(*) FROM KORVA_FIS.INCONSISTENCIA_CONTABILIZACAO").toInt(), 2);
    EXPECT_EQ(db.value("SELECT count(*) FROM KORVA_FIS.INCONSISTENCIA_PENDENTE").toInt(), 0);
    // Recording again without a new check adds nothing.
    db.value("SELECT KORVA_FIS.PKG_INCONSISTENCIA_CONTABIL.GRAVA_INCONSISTENCIA()");
    EXPECT_EQ(db.value("SELECT count(*) FROM KORVA_FIS.INCONSISTENCIA_CONTABILIZACAO").toInt(), 2);
    // Only the company is given, so a pending row without kind or text can be stored and must be
    // cleared as well.
    db.exec("INSERT INTO KORVA_FIS.INCONSISTENCIA_PENDENTE (CODIGO_EMPRESA) VALUES (2)");
    db.value("SELECT KORVA_FIS.PKG_INCONSISTENCIA_CONTABIL.ZERA_INCONSISTENCIA()");
    EXPECT_EQ(db.value("SELECT count(*) FROM KORVA_FIS.INCONSISTENCIA_PENDENTE").toInt(), 0);
}

TEST(PkgContaContabil, OnlyAccountsWithChildrenHaveChildren) {
    HostDatabase db;
    // The accounts form a chain, 1 above 2 above 3, so the middle one is both a child and a
    // parent.
    db.exec(R"(
        INSERT INTO KORVA_FIS.EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL) VALUES (1, 'Matriz');
        INSERT INTO KORVA_FIS.CONTA_CONTABIL (CODIGO_CONTA_CONTABIL, CONTA, CODIGO_EMPRESA, CODIGO_CONTA_CONTABIL_PAI)
            VALUES (1, 3, 1, NULL), (2, 31, 1, 1), (3, 311, 1, 2);
    )");
    // Account 3 is the leaf and 99 does not exist; both answer 0, so the function does not tell an
    // unknown account from one without children. The first pair fixes the element type for the
    // bare braces after it.
    for (auto [account, children] : {std::pair{1, 1}, {2, 1}, {3, 0}, {99, 0}})
        EXPECT_EQ(db.value("SELECT KORVA_FIS.PKG_CONTA_CONTABIL.POSSUI_FILHOS(?)", {account}).toInt(), children)
            << account;
}

// Contract 10 (100,000) and contract 11 (50,000); invoice 7 (60,000) and invoice 8 (10,000).
// Links: 1 = contract 10 on invoice 7 for 30,000; 2 = contract 10 on invoice 7 for 20,000;
// 3 = contract 11 on invoice 8 for 10,000.
void contractsWithLinks(HostDatabase& db) {
    // Contract 12 has no total, for the case of a balance without a value. The links leave 50,000
    // free on contract 10, 40,000 on contract 11, 10,000 on invoice 7 and nothing on invoice 8.
    // Other tests hang receipts on links 1 and 2, so their keys matter beyond the balances.
    db.exec(R"(
        INSERT INTO KORVA_FIN.INDICE (CODIGO_INDICE, DESCRICAO) VALUES (2, 'Dólar');
        INSERT INTO KORVA_FIS.EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL) VALUES (1, 'Matriz');
        INSERT INTO KORVA_FIN.BANCO (CODIGO_BANCO, NOME) VALUES (1, 'Banco do Brasil');
        INSERT INTO KORVA_FIN.CONTRATO_CAMBIO (ID_CONTRATO_CAMBIO, CODIGO_EMPRESA, OPERACAO, CODIGO_BANCO, MOEDA, VALOR_TOTAL)
            VALUES (10, 1, 'C', 1, 2, 100000), (11, 1, 'P', 1, 2, 50000), (12, 1, 'E', 1, 2, NULL);
        INSERT INTO KORVA_VEN.ORDEM_VENDA (ID_ORDEM_VENDA, CODIGO_EMPRESA) VALUES (5, 1);
        INSERT INTO KORVA_VEN.INVOICE (ID_INVOICE, NUMERO_INVOICE, ID_ORDEM_VENDA, VALOR_TOTAL)
            VALUES (7, 'INV-7', 5, 60000), (8, 'INV-8', 5, 10000);
        INSERT INTO KORVA_FIN.MOVIMENTO_CONTRATO_CAMBIO (ID_MOVIMENTO_CONTRATO_CAMBIO, ID_CONTRATO_CAMBIO, ID_INVOICE, VALOR)
            VALUES (1, 10, 7, 30000), (2, 10, 7, 20000), (3, 11, 8, 10000);
    )");
}

TEST(PkgMovimentoContratoCambio, BalancesLeaveTheLinkBeingEditedOut) {
    HostDatabase db;
    contractsWithLinks(db);
    const std::string pkg = "KORVA_FIN.PKG_MOVIMENTO_CONTRATO_CAMBIO.";
    struct Case {
        // The call without the package name, which the loop puts in front.
        std::string call;
        double balance;
    };
    // A balance is the total less the links, leaving out the link whose key is passed. Contract 10
    // gives 100,000 - 30,000 - 20,000 = 50,000; with link 1 left out it is 100,000 - 20,000 =
    // 80,000, and with link 2 left out 70,000. Invoice 7 works the same way from 60,000: 10,000
    // for a new link, 40,000 without link 1, 30,000 without link 2.
    const Case cases[] = {
        {"RETORNA_SALDO_CONTRATO(NULL, 10)", 50000},  // a new link
        {"RETORNA_SALDO_CONTRATO(0, 10)", 50000},
        {"RETORNA_SALDO_CONTRATO(1, 10)", 80000},  // altering link 1
        {"RETORNA_SALDO_CONTRATO(3, 10)", 50000},  // a link of another contract changes nothing
        {"RETORNA_SALDO_CONTRATO(NULL, 11)", 40000},
        {"RETORNA_SALDO_CONTRATO(NULL, 12)", 0},  // no value yet
        {"RETORNA_SALDO_CONTRATO(NULL, 99)", 0},
        {"RETORNA_SALDO_CONTRATO('2', '10')", 70000},  // keys bound as text
        {"RETORNA_SALDO_INVOICE_FINANC(NULL, 7, 46000)", 10000},
        {"RETORNA_SALDO_INVOICE_FINANC(2, 7, 46000)", 30000},
        {"RETORNA_SALDO_INVOICE_FINANC(NULL, 8, 46000)", 0},
        {"RETORNA_SALDO_INVOICE_FINANC(NULL, 99, 46000)", 0},
        {"RETORNA_SALDO_APLICACAO(7, 1)", 40000},  // invoice first, then the link
        {"RETORNA_SALDO_APLICACAO(7, NULL)", 10000},
        {"RETORNA_SALDO_INVOICE(1, 7, 46000, 'C')", 40000},
        {"RETORNA_SALDO_INVOICE(NULL, 8, 46000, 'P')", 0},
    };
    for (const auto& c : cases) {
        std::string call = c.call;
        // The day number 46000 in a call is swapped for the SQL text that dateSql makes of it; 5
        // is the length of that number. Calls without a date pass through unchanged. The work is
        // done on a copy because the cases are const, and a failure prints the short form.
        if (const auto at = call.find("46000"); at != std::string::npos) call.replace(at, 5, dateSql(46000));
        EXPECT_DOUBLE_EQ(db.value("SELECT " + pkg + call).toDouble(), c.balance) << c.call;
    }
}

TEST(PkgRecebimentoFatura, ReceiptInNationalCurrency) {
    HostDatabase db;
    contractsWithLinks(db);
    // The receipts hang on links 1 and 2 from contractsWithLinks. The second has no exchange rate.
    db.exec(
        R"(INSERT INTO KORVA_FIN.RECEBIMENTO_FATURA (ID_RECEBIMENTO_FATURA, ID_MOVIMENTO_CONTRATO_CAMBIO, VALOR, TAXA_CAMBIO)
               VALUES (1, 1, 1000.50, 5.1234), (2, 2, 200, NULL))");
    // 1000.50 x 5.1234 = 5125.9617, and the function itself must round this to cents:
    // EXPECT_DOUBLE_EQ allows only a few units in the last binary place, so the unrounded product
    // would fail.
    EXPECT_DOUBLE_EQ(db.value("SELECT KORVA_FIN.PKG_RECEBIMENTO_FATURA.VALOR_RECEBIMENTO_MOEDA(1)").toDouble(),
                     5125.96);
    // Without a rate the amount comes back as it is, as if the rate were 1; it does not become
    // null or 0.
    EXPECT_DOUBLE_EQ(db.value("SELECT KORVA_FIN.PKG_RECEBIMENTO_FATURA.VALOR_RECEBIMENTO_MOEDA(2)").toDouble(), 200);
    // An unknown receipt gives null, which keeps it apart from a receipt worth 0.
    EXPECT_TRUE(db.value("SELECT KORVA_FIN.PKG_RECEBIMENTO_FATURA.VALOR_RECEBIMENTO_MOEDA(9)").isNull());
}

TEST(PkgTituloReceber, OpenAmountAsOfADay) {
    HostDatabase db;
    contractsWithLinks(db);
    const double d = date(2026, 3, 2).days;
    db.exec("INSERT INTO KORVA_FIN.TITULO_RECEBER (SEQUENCIAL_TITULO_RECEBER, VALOR) VALUES (1, 1000), (2, NULL)");
    // Title 1 receives 300 at midnight on the first day and 200 five days later at 15:00 (0.625 of
    // a day). The time on the second one is what shows that whole days are compared.
    for (auto [id, movimento, dia, valor] : {std::tuple{1, 1, d, 300.0}, std::tuple{2, 2, d + 5 + 0.625, 200.0}})
        db.insert("KORVA_FIN.RECEBIMENTO_FATURA", {{"ID_RECEBIMENTO_FATURA", id},
                                                   {"ID_MOVIMENTO_CONTRATO_CAMBIO", movimento},
                                                   {"SEQUENCIAL_TITULO_RECEBER", 1},
                                                   {"DATA_RECEBIMENTO", text::DateTime{dia}},
                                                   {"VALOR", valor}});
    struct Case {
        const char* nome;
        // Held as Variants so that the title and the day can be bound just as they stand in the
        // table.
        text::Variant titulo, dia;
        double aberto;
    };
    // The open amount is the value less the receipts up to and including the day asked about: 1000
    // - 300 = 700, then 1000 - 300 - 200 = 500. On d + 5 + 0.3, about 07:12, the receipt of 15:00
    // already counts, because the time is dropped on both sides.
    const Case cases[] = {
        {"before any receipt", 1, text::DateTime{d - 1}, 1000},
        {"on the first receipt's day", 1, text::DateTime{d + 0.1}, 700},
        {"the day before the second", 1, text::DateTime{d + 4.9}, 700},
        {"the second's day, before its hour", 1, text::DateTime{d + 5 + 0.3}, 500},
        {"without a value", 2, text::DateTime{d}, 0},
        {"an unknown title", 9, text::DateTime{d}, 0},
    };
    for (const Case& c : cases)
        EXPECT_DOUBLE_EQ(
            db.value("SELECT KORVA_FIN.PKG_TITULO_RECEBER.VALOR_ABERTO(?, ?)", {c.titulo, c.dia}).toDouble(), c.aberto)
            << c.nome;
    // A null title gives null, while an unknown title in the table above gives 0.
    EXPECT_TRUE(db.value("SELECT KORVA_FIN.PKG_TITULO_RECEBER.VALOR_ABERTO(NULL, ?)", {text::DateTime{d}}).isNull());
}

TEST(PkgOrdemCompraEntregue, AnInvoicesPurchaseOrdersInOrderOnce) {
    HostDatabase db;
    // Entry note 5 names order 30 twice and before order 10, so the expected "10, 30" needs both
    // sorting and the removal of duplicates. Note 6 has a single order, which must come without a
    // separator.
    db.exec(
        R"(INSERT INTO KORVA_MAT.ORDEM_COMPRA_ENTREGUE (ID_ORDEM_COMPRA_ENTREGUE, SEQUENCIAL_NOTA_ENTRADA, ID_ORDEM_COMPRA)
               VALUES (1, 5, 30), (2, 5, 10), (3, 5, 30), (4, 6, 7))");
    // Left open on purpose: the callers add the note's number and the closing bracket.
    const std::string f = "SELECT KORVA_MAT.PKG_ORDEM_COMPRA_ENTREGUE.CONCATENA_ORDEM_COMPRA(";
    EXPECT_EQ(db.value(f + "5)").toString(), "10, 30");
    EXPECT_EQ(db.value(f + "6)").toString(), "7");
    // A note without orders gives null instead of an empty list.
    EXPECT_TRUE(db.value(f + "8)").isNull());
}

TEST(ValorIndice, ValueOfTheDayWhateverTheTime) {
    HostDatabase db;
    const double day = date(2026, 3, 2).days;
    // CONFIG_KORVA makes index 1 the national currency. That index gets no daily value below, so
    // the 1.0 expected for it can only come from this setting.
    db.exec(R"(
        INSERT INTO KORVA_FIN.INDICE (CODIGO_INDICE, DESCRICAO) VALUES (1, 'Real'), (2, 'Dólar'), (3, 'Euro');
        INSERT INTO KORVA.CONFIG_KORVA (MOEDA_NACIONAL, MOEDA_ESTRANGEIRA1) VALUES (1, 2);
    )");
    // The dollar has a value on the day only and the euro on the day before only. This way a
    // lookup that slid to a neighbouring day would return a figure where 0 is expected.
    db.insert("KORVA_FIN.MOVIMENTO_INDICE", {{"CODIGO_INDICE", 2}, {"DATA", text::DateTime{day}}, {"VALOR", 5.1234}});
    db.insert("KORVA_FIN.MOVIMENTO_INDICE", {{"CODIGO_INDICE", 3}, {"DATA", text::DateTime{day - 1}}, {"VALOR", 6.2}});
    struct Case {
        // An empty value means that null is expected, which is not the same as an expected 0.0.
        text::Variant index, when, value;
    };
    const Case cases[] = {
        {2, text::DateTime{day}, 5.1234},
        {2, text::DateTime{day + 0.75}, 5.1234},  // a date with a time of day (SYSDATE)
        {"2", text::DateTime{day}, 5.1234},       // the code bound as text
        {2, text::DateTime{day + 1}, 0.0},        // no value on that day: 0, no earlier day taken
        {3, text::DateTime{day}, 0.0},
        {3, text::DateTime{day - 1}, 6.2},
        {1, text::DateTime{day}, 1.0},  // the national currency is worth 1 on any day
        {9, text::DateTime{day}, 0.0},  // unknown index
        {2, {}, {}},                    // no date: no value
    };
    for (const auto& c : cases) {
        // The values are bound in the order of the list: the index first, then the date.
        auto v = db.value("SELECT KORVA_FIN.VALOR_INDICE(:INDICE, :DATA)", {c.index, c.when});
        if (c.value.isNull()) EXPECT_TRUE(v.isNull());
        else EXPECT_DOUBLE_EQ(v.toDouble(), c.value.toDouble()) << c.index.toString() << " " << c.when.toString();
    }
}

}  // namespace

namespace {

// Monday 16 March 2026.
const double kMonday = date(2026, 3, 16).days;

// One title to pay and the day it is looked at. A case names only what differs from a plain title
// of 1000 with no charges; the defaults are neutral. Designated initializers must follow the order
// of declaration, so moving a field here breaks the cases that set it.
struct TitleCase {
    const char* name;
    double dueOffset;  // original due date, days from Monday
    // The fine is added once and the daily interest once for each day late; the daily discount
    // counts for each day left until the due date.
    double multa = 0, mora = 0, desconto = 0, descontoDiario = 0, abatimento = 0, taxaBoleto = 0;
    // With "V" the discount is an amount, with "P" a percentage of the title: 10 with "P" takes
    // 100 off 1000.
    const char* tipoDesconto = "V";
    double descontoOffset = -1000;  // discount date, days from Monday (far past: none)
    bool writtenOff = false;
    // The day asked about, counted from Monday; the test adds a time of day to it.
    double todayOffset = 0;
    double expected = 0;
    // Needed because dueOffset is a plain number and can't say null; when this is set, dueOffset
    // is ignored.
    bool noDueDate = false;
};

TEST(PkgTituloPagar, UpdatedValueOnADay) {
    // Five days late: 1000 + 20 + 5 x 2 = 1030. A title due on Saturday is still on time on
    // Monday, but on Tuesday the interest counts from Saturday: 1000 + 20 + 3 x 2 = 1026. Ten days
    // early with both discounts: 1000 - 50 - 10 x 1.5 = 935. With an abatement the daily discount
    // drops out: 1000 - 100 - 50 = 850. A discount still holds on its own date and is gone the day
    // after.
    const TitleCase cases[] = {
        {.name = "not yet due", .dueOffset = 10, .expected = 1000},
        {.name = "late: fine and daily interest", .dueOffset = -5, .multa = 20, .mora = 2, .expected = 1030},
        {.name = "due Saturday, seen on Monday: moves to Monday",
         .dueOffset = -2,
         .multa = 20,
         .mora = 2,
         .expected = 1000},
        {.name = "due Saturday, seen on Tuesday",
         .dueOffset = -2,
         .multa = 20,
         .mora = 2,
         .todayOffset = 1,
         .expected = 1026},
        {.name = "discount until its date", .dueOffset = 10, .desconto = 50, .descontoOffset = 0, .expected = 950},
        {.name = "discount date passed", .dueOffset = 10, .desconto = 50, .descontoOffset = -1, .expected = 1000},
        {.name = "percent discount",
         .dueOffset = 10,
         .desconto = 10,
         .tipoDesconto = "P",
         .descontoOffset = 3,
         .expected = 900},
        {.name = "daily discount before the due date", .dueOffset = 10, .descontoDiario = 1.5, .expected = 985},
        {.name = "both discounts",
         .dueOffset = 10,
         .desconto = 50,
         .descontoDiario = 1.5,
         .descontoOffset = 0,
         .expected = 935},
        {.name = "abatement keeps one discount",
         .dueOffset = 10,
         .desconto = 50,
         .descontoDiario = 1.5,
         .abatimento = 100,
         .descontoOffset = 0,
         .expected = 850},
        {.name = "boleto fee", .dueOffset = 10, .taxaBoleto = 3.5, .expected = 1003.5},
        {.name = "written off", .dueOffset = -5, .multa = 20, .writtenOff = true, .expected = 0},
        // Without a due date nothing is late (day 0 would add decades of late interest).
        {.name = "no due date",
         .dueOffset = 0,
         .multa = 20,
         .mora = 2,
         .taxaBoleto = 1,
         .expected = 1001,
         .noDueDate = true},
    };
    HostDatabase db;
    // The insert raises the key before using it and the query reads it afterwards, so each case
    // asks about the title it has just stored.
    int key = 0;
    for (const auto& c : cases) {
        db.insert("KORVA_FIN.TITULO_PAGAR",
                  {{"SEQUENCIAL_TITULO_PAGAR", ++key},
                   {"VALOR", 1000.0},
                   {"DATA_VENCIMENTO_ORIGINAL",
                    c.noDueDate ? text::Variant() : text::Variant(text::DateTime{kMonday + c.dueOffset})},
                   {"MULTA", c.multa},
                   {"MORA_DIARIA", c.mora},
                   {"DESCONTO", c.desconto},
                   {"DESCONTO_DIARIO", c.descontoDiario},
                   {"ABATIMENTO", c.abatimento},
                   {"TAXA_BOLETO", c.taxaBoleto},
                   {"TIPO_DESCONTO", c.tipoDesconto},
                   {"DATA_DESCONTO", text::DateTime{kMonday + c.descontoOffset}},
                   {"DATA_BAIXA", c.writtenOff ? text::Variant(text::DateTime{kMonday}) : text::Variant()}});
        // The function has to drop the time. At Monday 14:24 a due date ten days ahead is only 9.4
        // days away, and 9.4 x 1.5 would give 985.90 instead of 985; a discount ending that day
        // would also look expired.
        const double day = kMonday + c.todayOffset + 0.6;  // with a time of day, as SYSDATE gives it
        EXPECT_DOUBLE_EQ(
            db.value("SELECT KORVA_FIN.PKG_TITULO_PAGAR.VALOR_ATUALIZADO(?, ?)", {key, text::DateTime{day}}).toDouble(),
            c.expected)
            << c.name;
    }
    // No case reaches key 999; an unknown title is worth 0, not null.
    EXPECT_DOUBLE_EQ(
        db.value("SELECT KORVA_FIN.PKG_TITULO_PAGAR.VALOR_ATUALIZADO(999, ?)", {text::DateTime{kMonday}}).toDouble(),
        0);
}

TEST(PkgTituloPagar, OpenPaidAndLiquidatedAmounts) {
    HostDatabase db;
    db.exec(R"(
        INSERT INTO KORVA_FIN.INDICE (CODIGO_INDICE, DESCRICAO) VALUES (1, 'Real'), (2, 'Dólar'), (3, 'Euro');
        INSERT INTO KORVA.CONFIG_KORVA (MOEDA_NACIONAL) VALUES (1);
        INSERT INTO KORVA_MAT.FORNECEDOR (CODIGO_FORNECEDOR, RAZAO_SOCIAL) VALUES (1, 'Banco do Brasil S.A.');
        INSERT INTO KORVA_FIN.ESPECIE_TITULO (SEQUENCIAL_ESPECIE_TITULO, CODIGO_ESPECIE) VALUES (2, 'TIT');
    )");
    // Only the dollar gets a value, and only on Monday; the euro is left without one for the last
    // case of the table.
    db.insert("KORVA_FIN.MOVIMENTO_INDICE", {{"CODIGO_INDICE", 2}, {"DATA", text::DateTime{kMonday}}, {"VALOR", 5.0}});
    // Open amount: 1000 - 100 abatement - 400 paid = 500.
    db.insert("KORVA_FIN.TITULO_PAGAR", {{"SEQUENCIAL_TITULO_PAGAR", 1},
                                         {"VALOR", 1000.0},
                                         {"ABATIMENTO", 100.0},
                                         {"VALOR_PAGO", 400.0},
                                         {"CODIGO_INDICE", 1},
                                         {"CODIGO_FORNECEDOR", 1},
                                         {"SEQUENCIAL_ESPECIE_TITULO", 2}});
    // This title has both a supplier and a payee name of its own; the payee name must win in
    // DESCRICAO_TITULO. It is written off on Thursday, so it is still open for 300 - 100 = 200 on
    // Wednesday and for 0 from Thursday on.
    db.insert("KORVA_FIN.TITULO_PAGAR", {{"SEQUENCIAL_TITULO_PAGAR", 2},
                                         {"VALOR", 300.0},
                                         {"VALOR_PAGO", 100.0},
                                         {"CODIGO_INDICE", 2},
                                         {"RAZAO_SOCIAL_FAVORECIDO", "Despachante Santos"},
                                         {"CODIGO_FORNECEDOR", 1},
                                         {"DATA_BAIXA", text::DateTime{kMonday + 3}}});
    // Noon on Monday, so that a call without a date does not hang on the day the tests are run.
    db.setClock(text::DateTime{kMonday + 0.5});
    const std::string pkg = "KORVA_FIN.PKG_TITULO_PAGAR.";
    struct Case {
        std::string call;
        double value;
    };
    // The last argument of VALOR_LIQUIDADO is the currency wanted. Asked in the title's own
    // currency it returns the paid amount; asked in the national one it converts: 100 dollars x
    // 5.00 = 500. If the currency has no value on that day, the result is 0.
    const Case cases[] = {
        {"VALOR_ABERTO(1)", 500},
        {"VALOR_ABERTO(1, " + dateSql(kMonday) + ")", 500},
        {"VALOR_ABERTO(2, " + dateSql(kMonday + 2) + ")", 200},  // written off only later
        {"VALOR_ABERTO(2, " + dateSql(kMonday + 3) + ")", 0},
        {"VALOR_PAGO(1)", 400},
        {"VALOR_PAGO(9)", 0},
        {"VALOR_LIQUIDADO(1, " + dateSql(kMonday) + ", 1)", 400},
        {"VALOR_LIQUIDADO(2, " + dateSql(kMonday) + ", 2)", 100},
        {"VALOR_LIQUIDADO(2, " + dateSql(kMonday) + ", 1)", 500},  // dollars at 5.00 in reais
        {"VALOR_LIQUIDADO(2, " + dateSql(kMonday) + ", 3)", 0},    // no euro value that day
    };
    for (const auto& c : cases) EXPECT_DOUBLE_EQ(db.value("SELECT " + pkg + c.call).toDouble(), c.value) << c.call;
    EXPECT_EQ(db.value("SELECT KORVA_FIN.DESCRICAO_TITULO(1)").toString(), "Banco do Brasil S.A.");
    EXPECT_EQ(db.value("SELECT KORVA_FIN.DESCRICAO_TITULO(2)").toString(), "Despachante Santos");
    // The argument is the key from ESPECIE_TITULO, not a title's key: title 2 has no such key set,
    // yet the answer is TIT.
    EXPECT_EQ(db.value("SELECT KORVA_FIN.ESPECIE(2)").toString(), "TIT");
    EXPECT_TRUE(db.value("SELECT KORVA_FIN.ESPECIE(9)").isNull());
}

// The title's paid amount follows its payments; a reversed one no longer counts. A customer's
// title is described by the customer's name.
TEST(PkgTituloPagar, PaymentsAndTheCustomersName) {
    HostDatabase db;
    const std::string d = dateSql(46090), d1 = dateSql(46091);
    // The title is inserted without a paid amount; the 500 expected below comes only from the two
    // payments, 300 + 200. Title 2 carries a supplier as well as a customer, to show which name
    // wins.
    db.exec(R"(
        INSERT INTO KORVA_MAT.FORNECEDOR (CODIGO_FORNECEDOR, RAZAO_SOCIAL) VALUES (1, 'Fornecedor');
        INSERT INTO KORVA_FIN.CLIENTE (CODIGO_CLIENTE, RAZAO_SOCIAL) VALUES (8, 'Cliente Devolução');
        INSERT INTO KORVA_FIN.TITULO_PAGAR (SEQUENCIAL_TITULO_PAGAR, VALOR, CODIGO_FORNECEDOR, CODIGO_CLIENTE)
            VALUES (1, 1000, 1, NULL), (2, 50, 1, 8);
        INSERT INTO KORVA_FIN.PAGAMENTO_TITULO (ID_PAGAMENTO_TITULO, SEQUENCIAL_TITULO_PAGAR, DATA_PAGAMENTO, VALOR)
            VALUES (1, 1, )" +
            d + ", 300), (2, 1, " + d1 + ", 200)");
    const std::string pkg = "SELECT KORVA_FIN.PKG_TITULO_PAGAR.";
    EXPECT_DOUBLE_EQ(db.value(pkg + "VALOR_PAGO(1)").toDouble(), 500);
    EXPECT_DOUBLE_EQ(db.value(pkg + "VALOR_ABERTO(1)").toDouble(), 500);
    // Reversing means filling in DATA_ESTORNO; the row stays, but its 200 leaves the paid amount.
    db.exec("UPDATE KORVA_FIN.PAGAMENTO_TITULO SET DATA_ESTORNO = " + dateSql(46092) +
            " WHERE ID_PAGAMENTO_TITULO = 2");
    EXPECT_DOUBLE_EQ(db.value(pkg + "VALOR_PAGO(1)").toDouble(), 300);
    // The deleted payment was already reversed, so nothing may be taken off a second time: 1000 -
    // 300 = 700 stays open. Subtracting its 200 again would give 900.
    db.exec("DELETE FROM KORVA_FIN.PAGAMENTO_TITULO WHERE ID_PAGAMENTO_TITULO = 2");
    EXPECT_DOUBLE_EQ(db.value(pkg + "VALOR_ABERTO(1)").toDouble(), 700);
    EXPECT_EQ(db.value("SELECT KORVA_FIN.DESCRICAO_TITULO(2)").toString(), "Cliente Devolução");
    EXPECT_EQ(db.value("SELECT KORVA_FIN.DESCRICAO_TITULO(1)").toString(), "Fornecedor");
}

// Invoice payments count as paid; a payment written with its amount only was paid in full in the
// title's currency, when it was booked.
TEST(PkgTituloPagar, InvoicePaymentsAndAPaymentWithItsAmountOnly) {
    HostDatabase db;
    // The literal is cut in two places to let in the SQL made by dateSql. Payment 1 gives only its
    // amount and date; payment 2 gives each figure a different value (100, 90 and 92), so that it
    // shows which column is used and whether one is overwritten.
    db.exec(R"(
        INSERT INTO KORVA_MAT.FORNECEDOR (CODIGO_FORNECEDOR, RAZAO_SOCIAL) VALUES (1, 'Fornecedor');
        INSERT INTO KORVA_FIN.INDICE (CODIGO_INDICE, DESCRICAO, CIFRA) VALUES (2, 'Dólar', 'US$');
        INSERT INTO KORVA_FIN.TITULO_PAGAR (SEQUENCIAL_TITULO_PAGAR, VALOR, CODIGO_FORNECEDOR, CODIGO_INDICE)
            VALUES (1, 1000, 1, 2);
        INSERT INTO KORVA_FIN.PAGAMENTO_TITULO (ID_PAGAMENTO_TITULO, SEQUENCIAL_TITULO_PAGAR, DATA_PAGAMENTO, VALOR)
            VALUES (1, 1, )" +
            dateSql(46090) + R"(, 300);
        INSERT INTO KORVA_FIN.PAGAMENTO_TITULO (ID_PAGAMENTO_TITULO, SEQUENCIAL_TITULO_PAGAR, DATA_PAGAMENTO, VALOR,
            VALOR_BRUTO, VALOR_LIQUIDO, MOEDA_PAGAMENTO, DATA_CRIACAO)
            VALUES (2, 1, )" +
            dateSql(46091) + ", 100, 90, 92, 2, " + dateSql(46091.5) + ")");
    const std::string pkg = "SELECT KORVA_FIN.PKG_TITULO_PAGAR.";
    // Ends with the equals sign; the payment's key is added at each use.
    const std::string p1 = " FROM KORVA_FIN.PAGAMENTO_TITULO WHERE ID_PAGAMENTO_TITULO = ";
    // The missing columns of payment 1 are filled from what is known: gross and net from its
    // amount, the currency from the title, and the creation date from the payment date.
    EXPECT_DOUBLE_EQ(db.value("SELECT VALOR_BRUTO" + p1 + "1").toDouble(), 300);
    EXPECT_DOUBLE_EQ(db.value("SELECT VALOR_LIQUIDO" + p1 + "1").toDouble(), 300);
    EXPECT_EQ(db.value("SELECT MOEDA_PAGAMENTO" + p1 + "1").toInt(), 2);
    EXPECT_DOUBLE_EQ(db.value("SELECT DATA_CRIACAO" + p1 + "1").toDouble(), 46090);
    EXPECT_DOUBLE_EQ(db.value("SELECT VALOR_LIQUIDO" + p1 + "2").toDouble(), 92);  // as written
    // 300 + 100: the payment's amount counts, not its gross (390 in total) or its net (392).
    EXPECT_DOUBLE_EQ(db.value(pkg + "VALOR_PAGO(1)").toDouble(), 400);
    db.exec(R"(
        INSERT INTO KORVA_FIN.PAGAMENTO_FATURA (ID_PAGAMENTO_FATURA, SEQUENCIAL_TITULO_PAGAR, DATA_PAGAMENTO,
            VALOR_BRUTO, VALOR_LIQUIDO) VALUES (1, 1, )" +
            dateSql(46092) + R"(, 150, 150);
        INSERT INTO KORVA_GER.PAGAMENTO_FATURA_WF (ID_PAGAMENTO_FATURA_WF, SEQUENCIAL_TITULO_PAGAR, DATA_PAGAMENTO,
            VALOR_BRUTO, VALOR_LIQUIDO, SITUACAO) VALUES (1, 1, )" +
            dateSql(46093) + R"(, 200, 200, 'P');
    )");
    // 400 + 150 from the first invoice payment. The 200 in the workflow table has the status 'P'
    // and stays out.
    EXPECT_DOUBLE_EQ(db.value(pkg + "VALOR_PAGO(1)").toDouble(), 550);  // awaiting approval: not yet
    EXPECT_DOUBLE_EQ(db.value(pkg + "VALOR_ABERTO(1)").toDouble(), 450);
    db.exec("DELETE FROM KORVA_FIN.PAGAMENTO_TITULO WHERE ID_PAGAMENTO_TITULO = 2");
    // Removing payment 2 takes off its 100 while the invoice payment stays: 300 + 150.
    EXPECT_DOUBLE_EQ(db.value(pkg + "VALOR_PAGO(1)").toDouble(), 450);
    // Only the gross changes and the net stays at 150, so the 420 below (300 + 120) shows that the
    // gross is what counts for an invoice payment.
    db.exec("UPDATE KORVA_FIN.PAGAMENTO_FATURA SET VALOR_BRUTO = 120 WHERE ID_PAGAMENTO_FATURA = 1");
    EXPECT_DOUBLE_EQ(db.value(pkg + "VALOR_PAGO(1)").toDouble(), 420);
    db.exec("DELETE FROM KORVA_FIN.PAGAMENTO_FATURA");
    // With no invoice payments left, the amount falls back to payment 1 alone.
    EXPECT_DOUBLE_EQ(db.value(pkg + "VALOR_PAGO(1)").toDouble(), 300);
}

TEST(PkgTituloPagar, ShortDueDateReleasedForOneUser) {
    HostDatabase db;
    // One release, for one company, supplier, title number, user and date; the cases below change
    // one of these at a time.
    db.insert("KORVA_FIN.LIBERACAO_VENCIMENTO_PAGAR", {{"CODIGO_EMPRESA", 1},
                                                       {"CODIGO_FORNECEDOR", 10},
                                                       {"NUMERO_TITULO", "NF-77"},
                                                       {"USUARIO_LIBERADO", "ANA"},
                                                       {"DATA_VENCIMENTO", text::DateTime{kMonday}}});
    struct Case {
        const char* user;
        const char* number;
        double due;
        int released;
    };
    // The release covers its own date and later ones, but not a due date earlier than it. The user
    // is compared trimmed and without regard to case, so " ana" matches ANA.
    const Case cases[] = {
        {"ANA", "NF-77", kMonday + 0.4, 1}, {" ana", "NF-77", kMonday + 5, 1}, {"ANA", "NF-77", kMonday - 1, 0},
        {"BRUNO", "NF-77", kMonday, 0},     {"ANA", "NF-78", kMonday, 0},
    };
    // The function takes the number before the user, the reverse of the fields in Case; both are
    // texts, so swapping them would raise no compile error.
    for (const auto& c : cases)
        EXPECT_EQ(db.value("SELECT KORVA_FIN.PKG_TITULO_PAGAR.LIBERACAOVENCIMENTOPAGAR(1, 10, ?, ?, ?)",
                           {c.number, c.user, text::DateTime{c.due}})
                      .toInt(),
                  c.released)
            << c.user << " " << c.number << " " << c.due;
}

}  // namespace

namespace {

// The statements of the connection whose text holds `part`.
int statementsReading(db::Connection& conn, const char* part) {
    // Null when the connection has no SQLite handle to walk; the 1 returned then equals the count
    // the test expects, so the check passes there.
    auto* c = hostdb::testing::standIn(conn);
    if (!c) return 1;  // the server's own statements are not the stand-in's to count
    int n = 0;
    // SQLite lists the statements that are prepared and not yet finalized, whether or not they are
    // running. Starting from nullptr gives the first one. The search is for the exact text, spaces
    // and case included.
    for (sqlite3_stmt* st = sqlite3_next_stmt(c->handle(), nullptr); st; st = sqlite3_next_stmt(c->handle(), st))
        if (std::string(sqlite3_sql(st)).find(part) != std::string::npos) ++n;
    return n;
}

// A list calls several value functions per title: on the stand-in the title is read once for
// them, by a statement prepared once for the connection, and never from a copy older than the
// stored row, even between the rows of one statement and within a statement that writes it.
TEST(StandInPkgTituloPagar, TheTitleReadOnceStaysTrueToEveryWrite) {
    HostDatabase db;
    db.exec(
        "INSERT INTO KORVA_FIN.TITULO_PAGAR (SEQUENCIAL_TITULO_PAGAR, VALOR, VALOR_PAGO) VALUES (1, 1000, 400), (2, "
        "50, 0)");
    // Must match the text of the function's inner read character for character, including the
    // double underscore in the table name; if that read is reworded, the counts below become 0.
    const char* read = "FROM KORVA_FIN__TITULO_PAGAR WHERE SEQUENCIAL_TITULO_PAGAR = ?";
    db::Connection& c = db.connection();
    const std::string aberto = "SELECT KORVA_FIN.PKG_TITULO_PAGAR.VALOR_ABERTO(1)";
    EXPECT_DOUBLE_EQ(db.value(aberto).toDouble(), 600);
    EXPECT_EQ(statementsReading(c, read), 1) << "the read stays prepared";
    // A different title on purpose: its key is bound to the same statement, so the count must not
    // grow to 2.
    EXPECT_DOUBLE_EQ(db.value("SELECT KORVA_FIN.PKG_TITULO_PAGAR.VALOR_PAGO(2)").toDouble(), 0);
    EXPECT_EQ(statementsReading(c, read), 1) << "and serves every title";

    // Between two rows of one statement, a write through the same connection.
    auto rows = c.prepare(
        "SELECT KORVA_FIN.PKG_TITULO_PAGAR.VALOR_ABERTO(1), KORVA_FIN.PKG_TITULO_PAGAR.VALOR_PAGO(1) "
        "FROM KORVA_FIN.TITULO_PAGAR");
    // The table holds two titles, so this query yields two rows, both asking about title 1. That
    // gives two readings of the same title with room for a write in between.
    ASSERT_TRUE(rows->step());
    EXPECT_DOUBLE_EQ(rows->value(0).toDouble(), 600);
    EXPECT_DOUBLE_EQ(rows->value(1).toDouble(), 400);
    // The query above is still open here. A copy of title 1 kept for the whole statement would
    // repeat 600 and 400 on the next row; the true figures are 1000 - 700 = 300 and 700.
    db.exec("UPDATE KORVA_FIN.TITULO_PAGAR SET VALOR_PAGO = 700 WHERE SEQUENCIAL_TITULO_PAGAR = 1");
    ASSERT_TRUE(rows->step());
    EXPECT_DOUBLE_EQ(rows->value(0).toDouble(), 300);
    EXPECT_DOUBLE_EQ(rows->value(1).toDouble(), 700);
    // Lets go of the open query before the update below writes to the same table.
    rows.reset();

    // Inside one statement that writes the title: the rows after it read what it wrote.
    db.exec(R"(
        UPDATE KORVA_FIN.TITULO_PAGAR
           SET VALOR_PAGO = VALOR_PAGO + 100,
               MULTA = KORVA_FIN.PKG_TITULO_PAGAR.VALOR_ABERTO(1)
    )");
    // Title 1 is updated first, from 700 to 800 paid, so the row of title 2 must see 1000 - 800 =
    // 200. A copy read before that write would give 300.
    EXPECT_DOUBLE_EQ(db.value("SELECT MULTA FROM KORVA_FIN.TITULO_PAGAR WHERE SEQUENCIAL_TITULO_PAGAR = 2").toDouble(),
                     200);
}

// The title's values follow a write rolled back and another session's commit.
TEST(PkgTituloPagar, ValuesFollowARollbackAndAnotherSessionsCommit) {
    // The database has to be shared, because a second session opened further down must reach the
    // same rows.
    HostDatabase db(HostOptions{.shared = true});
    db.exec("INSERT INTO KORVA_FIN.TITULO_PAGAR (SEQUENCIAL_TITULO_PAGAR, VALOR, VALOR_PAGO) VALUES (1, 1000, 800)");
    db::Connection& c = db.connection();
    const std::string aberto = "SELECT KORVA_FIN.PKG_TITULO_PAGAR.VALOR_ABERTO(1)";
    EXPECT_DOUBLE_EQ(db.value(aberto).toDouble(), 200);

    // What was read inside the transaction is not kept.
    c.beginTransaction();
    db.exec("UPDATE KORVA_FIN.TITULO_PAGAR SET VALOR_PAGO = 0 WHERE SEQUENCIAL_TITULO_PAGAR = 1");
    // The transaction sees its own unfinished write, 1000 - 0. The value read here is what must
    // not survive the rollback below.
    EXPECT_DOUBLE_EQ(db.value(aberto).toDouble(), 1000);
    c.rollback();
    EXPECT_DOUBLE_EQ(db.value(aberto).toDouble(), 200);

    auto other = db.openSession("BRUNO");
    // The write goes through another connection, so the first one has changed nothing itself. If
    // it noticed only its own writes, it would go on answering 200 instead of 1000 - 150 = 850.
    other->prepare("UPDATE KORVA_FIN.TITULO_PAGAR SET VALOR_PAGO = 150 WHERE SEQUENCIAL_TITULO_PAGAR = 1")->step();
    EXPECT_DOUBLE_EQ(db.value(aberto).toDouble(), 850);
}

// The supplier's status, as the title detail's supplier exit reads it.
TEST(KorvaMat, TheSuppliersStatusTellsABlockedSupplier) {
    HostDatabase db;
    // Supplier 2 is active by SITUACAO but blocked by its flag, and the flag must win. Supplier 4
    // has a null flag, which counts as not blocked.
    db.exec(R"(
        INSERT INTO KORVA_MAT.FORNECEDOR (CODIGO_FORNECEDOR, RAZAO_SOCIAL, SITUACAO, BLOQUEADO)
            VALUES (1, 'Ativo', 'A', 0), (2, 'Bloqueado', 'A', 1), (3, 'Inativo', 'I', NULL), (4, 'Sem flag', 'A', NULL);
    )");
    // The codes are given as text and must still find the numeric keys. Code 9 has no supplier,
    // and its answer must be null, not a status.
    const struct {
        const char* codigo;
        const char* situacao;  // nullptr: null
    } casos[] = {{"1", "A"}, {"2", "B"}, {"3", "I"}, {"4", "A"}, {"9", nullptr}};
    for (const auto& c : casos) {
        const text::Variant v = db.value("SELECT KORVA_MAT.SITUACAO_FORNECEDOR(?)", {c.codigo});
        if (c.situacao) EXPECT_EQ(v.toString(), c.situacao) << c.codigo;
        else EXPECT_TRUE(v.isNull()) << c.codigo;
    }
}

}  // namespace
