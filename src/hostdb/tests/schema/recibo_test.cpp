/*
 * Checks the database functions behind a payment receipt: formatted taxpayer numbers, comma-joined
 * texts of the titles a session has selected, and the net value of a title. The title tests start
 * from titulos, which loads the same companies, supplier and three titles into a fresh database. A
 * session picks titles by writing their numbers to KORVA.CLAUSULA_IN under key 0, and the package
 * functions read that selection for one supplier. The user's permitted companies filter the
 * titles, and the clock sets the days of late interest.
 */
#include <gtest/gtest.h>

#include <string>

#include "host_engine.h"

namespace {

using hostdb::testing::date;
using hostdb::testing::dateSql;
using hostdb::testing::HostDatabase;
using hostdb::testing::HostOptions;

TEST(Recibo, FormatsTaxpayerNumbers) {
    HostDatabase db;
    struct Caso {
        const char* funcao;
        const char* entrada;
        const char* saida;
    } casos[] = {
        {"KORVA.FORMATA_CNPJ", "12345678000190", "12.345.678/0001-90"},
        {"KORVA.FORMATA_CNPJ", "12.345.678/0001-90", "12.345.678/0001-90"},
        {"KORVA.FORMATA_CNPJ", "1234", "1234"},  // not a CNPJ: as typed
        {"KORVA.FORMATA_CPF", "12345678901", "123.456.789-01"},
        {"KORVA.FORMATA_RG_INSCRICAO", "110042490114", "110.042.490.114"},
        {"KORVA.FORMATA_RG_INSCRICAO", "ISENTO", "ISENTO"},
    };
    for (const Caso& c : casos)
        EXPECT_EQ(db.value(std::string("SELECT ") + c.funcao + "(?)", {c.entrada}).toString(), c.saida)
            << c.funcao << " " << c.entrada;
    // Null is tried apart from the table because the result itself must be null, which a
    // comparison of toString() texts would not prove.
    EXPECT_TRUE(db.value("SELECT KORVA.FORMATA_CPF(NULL)").isNull());
}

// Titles 1 and 2 belong to company 1 and title 3 to company 2; ANA may see company 1, BRUNO both.
// Day 46000 is 09/12/2025 and title 1 falls due 30 days later, on 46030 (08/01/2026). Companies
// and supplier go in before the titles that name them.
void titulos(HostDatabase& db) {
    auto d = [](double days) { return dateSql(days); };
    db.exec(R"(
        INSERT INTO KORVA_FIS.EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL) VALUES (1, 'Matriz'), (2, 'Filial');
        INSERT INTO KORVA.USUARIO_EMPRESA (USUARIO, CODIGO_EMPRESA) VALUES ('ANA', 1), ('BRUNO', 1), ('BRUNO', 2);
        INSERT INTO KORVA_MAT.FORNECEDOR (CODIGO_FORNECEDOR, RAZAO_SOCIAL) VALUES (7, 'Fornecedor Sete');
        INSERT INTO KORVA_FIN.TITULO_PAGAR (SEQUENCIAL_TITULO_PAGAR, CODIGO_EMPRESA, CODIGO_FORNECEDOR, NUMERO_TITULO,
               DATA_EMISSAO, DATA_VENCIMENTO, DATA_VENCIMENTO_ORIGINAL, VALOR, OBSERVACAO)
        VALUES (1, 1, 7, 'A-1', )" +
            d(46000) + ", " + d(46030) + ", " + d(46030) + R"(, 100, 'frete'),
               (2, 1, 7, 'A-2', )" +
            d(46001) + ", " + d(46031) + ", " + d(46031) + R"(, 200, NULL),
               (3, 2, 7, 'B-1', )" +
            d(46002) + ", " + d(46032) + ", " + d(46032) + R"(, 300, 'juros');
    )");
}

// The marker for a missing row keeps it apart from a row whose text is empty, which is what a
// cleared selection gives.
std::string texto(db::Connection& c, const std::string& sql) {
    auto st = c.prepare(sql);
    return st->step() ? st->value(0).toString() : std::string("<sem linha>");
}

TEST(Recibo, TwoSessionsEachReadTheirOwnSelectionUnderKeyZero) {
    // Sharing lets BRUNO's session read the titles that ANA's loads, so a difference in the
    // results can come only from the selection and the user.
    HostDatabase ana(HostOptions{.user = "ANA", .shared = true});
    titulos(ana);
    auto bruno = ana.openSession("BRUNO");
    ana.exec("INSERT INTO KORVA.CLAUSULA_IN (CHAVE, NUMERO) VALUES (0, 1)");
    HostDatabase::execOn(*bruno, "INSERT INTO KORVA.CLAUSULA_IN (CHAVE, NUMERO) VALUES (0, 2), (0, 3)");
    const std::string numeros = "SELECT KORVA_FIN.PKG_TITULO_PAGAR.CONCATENA_NUMERO_TITULO(7, NULL)";
    EXPECT_EQ(texto(ana.connection(), numeros), "A-1");
    EXPECT_EQ(texto(*bruno, numeros), "A-2, B-1");
    // Clearing one session's list leaves the other's.
    HostDatabase::execOn(*bruno, "DELETE FROM KORVA.CLAUSULA_IN WHERE CHAVE = 0");
    EXPECT_EQ(texto(ana.connection(), numeros), "A-1");
    EXPECT_EQ(texto(*bruno, numeros), "");
}

TEST(Recibo, TextsOfTheSelectedTitlesOfOneSupplier) {
    HostDatabase db(HostOptions{.user = "ANA"});
    titulos(db);
    db.exec("INSERT INTO KORVA.CLAUSULA_IN (CHAVE, NUMERO) VALUES (0, 1), (0, 2), (0, 3), (5, 3)");
    auto f = [&](const char* nome, const text::Variant& dia = {}) {
        return db.value(std::string("SELECT trim(KORVA_FIN.PKG_TITULO_PAGAR.") + nome + "(7, ?))", {dia}).toString();
    };
    // Title 3 belongs to a company ANA may not see.
    EXPECT_EQ(f("CONCATENA_NUMERO_TITULO"), "A-1, A-2");
    EXPECT_EQ(f("CONCATENA_DATA_EMISSAO"), "09/12/2025, 10/12/2025");
    EXPECT_EQ(f("CONCATENA_DATA_VENCIMENTO"), "08/01/2026, 09/01/2026");
    // Title 2 has a null OBSERVACAO, which adds neither a text nor a separator.
    EXPECT_EQ(f("CONCATENA_OBS_TITULO_RECIBO"), "frete");

    // Under a layout of one payment date, only the titles paid that day.
    db.exec(R"(
        UPDATE KORVA.CONFIG_KORVA SET IMPRIME_RECIBO_PAGAR = 'LAYOUT_C';
        INSERT INTO KORVA.CONFIG_KORVA (IMPRIME_RECIBO_PAGAR) SELECT 'LAYOUT_C' FROM DUAL WHERE NOT EXISTS (SELECT 1 FROM KORVA.CONFIG_KORVA);
        INSERT INTO KORVA_FIN.PAGAMENTO_TITULO (ID_PAGAMENTO_TITULO, SEQUENCIAL_TITULO_PAGAR, DATA_PAGAMENTO, VALOR)
        VALUES (1, 2, )" +
            dateSql(46040.5) + R"(, 50);
    )");
    // The payment is stored at noon (46040.5) and still matches the plain date 18/01/2026.
    EXPECT_EQ(f("CONCATENA_NUMERO_TITULO", date(2026, 1, 18)), "A-2");
    EXPECT_EQ(f("CONCATENA_NUMERO_TITULO", date(2026, 1, 19)), "");
    // The same call gave "A-1, A-2" before the layout changed; now no date means no titles.
    EXPECT_EQ(f("CONCATENA_NUMERO_TITULO"), "");
}

TEST(Recibo, NetValueOfTheViewAgreesWithTheUpdatedValue) {
    HostDatabase db;
    titulos(db);
    db.exec("UPDATE KORVA_FIN.TITULO_PAGAR SET MULTA = 10, MORA_DIARIA = 1 WHERE SEQUENCIAL_TITULO_PAGAR = 1");
    db.setClock(date(2026, 1, 18));  // ten days after the due date
    for (int chave : {1, 2}) {
        SCOPED_TRACE(chave);
        const double atualizado =
            db.value("SELECT KORVA_FIN.PKG_TITULO_PAGAR.VALOR_ATUALIZADO(?, NULL)", {chave}).toDouble();
        EXPECT_DOUBLE_EQ(db.value("SELECT KORVA_FIN.VALOR_LIQUIDO_PAGAR(?)", {chave}).toDouble(), atualizado);
        EXPECT_DOUBLE_EQ(
            db.value("SELECT VALOR_LIQUIDO FROM KORVA_FIN.V_TITULO_PAGAR WHERE SEQUENCIAL_TITULO_PAGAR = ?", {chave})
                .toDouble(),
            atualizado);
    }
    // Value 100, fine 10 and ten days at 1 a day.
    EXPECT_DOUBLE_EQ(db.value("SELECT KORVA_FIN.VALOR_LIQUIDO_PAGAR(1)").toDouble(), 100 + 10 + 10);
    // Liquidated five days late: what was owed that day, not the 0 still owed now.
    db.exec("UPDATE KORVA_FIN.TITULO_PAGAR SET DATA_BAIXA = " + dateSql(46035) + " WHERE SEQUENCIAL_TITULO_PAGAR = 1");
    // The clock still stands ten days after the due date, so the 5 can come only from DATA_BAIXA:
    // 46035 - 46030.
    EXPECT_DOUBLE_EQ(db.value("SELECT KORVA_FIN.VALOR_LIQUIDO_PAGAR(1)").toDouble(), 100 + 10 + 5);
}

}  // namespace
