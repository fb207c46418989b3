// The stand-ins of a title's cost distribution on the demo data: the ledger account a budget code
// charges with a cost object, and the two procedures that write a title's cost rows by weight
// (an incoming nota's costs, a distribution table's items), the last row taking the rounding rest.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host_engine.h"

namespace {

using hostdb::testing::HostDatabase;
using hostdb::testing::HostOptions;

std::vector<double> valores(HostDatabase& db, int titulo) {
    std::vector<double> r;
    auto st = db.connection().prepare(
        "SELECT VALOR FROM KORVA_FIN.CUSTO_TITULO_PAGAR WHERE SEQUENCIAL_TITULO_PAGAR = ? ORDER BY "
        "ID_CUSTO_TITULO_PAGAR");
    st->bind(0, titulo);
    while (st->step()) r.push_back(st->value(0).toDouble());
    return r;
}

TEST(CustoTituloPackages, TheLedgerAccountOfABudgetCodeWithACostObject) {
    HostDatabase db{HostOptions{.demo = true}};
    struct Caso {
        int empenho, empresa, objeto;
        text::Variant conta;
    };
    const Caso casos[] = {
        {4101, 1, 1, 4101}, {4102, 3, 3, 4102}, {4101, 1, 4, {}},  // the code does not take that object
        {4101, 2, 1, {}},                                          // the branch has no links of its own
        {4103, 1, 1, {}},
    };
    for (const Caso& c : casos)
        EXPECT_EQ(
            db.value("SELECT KORVA_FIN.PROCURA_CONTA_EMPENHO(?, ?, ?)", {c.empenho, c.empresa, c.objeto}).isNull(),
            c.conta.isNull())
            << c.empenho << " " << c.empresa << " " << c.objeto;
}

TEST(CustoTituloPackages, ATablesSharesOfTheValueAddUpToIt) {
    HostDatabase db{HostOptions{.demo = true}};
    db.exec(R"(
        INSERT INTO KORVA_GER.TABELA_RATEIO (ID_TABELA_RATEIO, DESCRICAO) VALUES (9, 'Terços');
        INSERT INTO KORVA_GER.TABELA_RATEIO_ITEM (ID_TABELA_RATEIO_ITEM, ID_TABELA_RATEIO, CODIGO_EMPENHO,
            CODIGO_OBJETO_CUSTO, PERCENTUAL) VALUES (91, 9, 4101, 1, 33.3333), (92, 9, 4101, 2, 33.3333),
            (93, 9, 4101, 3, 33.3333);
    )");
    // the title's own row of 600.00 is replaced
    db.value("SELECT KORVA_GER.PKG_TABELA_RATEIO_ITEM.INCLUIR_CUSTO_TITULO_PAGAR(9, 1220)");
    EXPECT_EQ(valores(db, 1220), (std::vector<double>{333.33, 333.33, 333.34}));
    // the keys came from the sequence: the next one is free
    const text::Variant proximo = db.value("SELECT KORVA_FIN.SQ_CUSTO_TITULO_PAGAR.NEXTVAL FROM DUAL");
    EXPECT_EQ(db.value("SELECT COUNT(*) FROM KORVA_FIN.CUSTO_TITULO_PAGAR WHERE ID_CUSTO_TITULO_PAGAR >= ?", {proximo})
                  .toInt(),
              0);
    // a table without items leaves the rows as they are
    db.value("SELECT KORVA_GER.PKG_TABELA_RATEIO_ITEM.INCLUIR_CUSTO_TITULO_PAGAR(77, 1220)");
    EXPECT_EQ(valores(db, 1220).size(), 3u);
}

TEST(CustoTituloPackages, ANotasCostsInProportionToTheTitlesValueAndNoCommitOfItsOwn) {
    HostDatabase db{HostOptions{.demo = true}};
    db.exec("UPDATE KORVA_FIN.TITULO_PAGAR SET VALOR = 1000.01 WHERE SEQUENCIAL_TITULO_PAGAR = 1219");
    db.connection().beginTransaction();
    db.value("SELECT KORVA_MAT.PKG_NOTA_ENTRADA_CUSTO.GERA_CUSTO_TITULO_PAGAR(9003, 1219, NULL)");
    // the nota's 3,000.00 and 1,000.00 as three quarters and the rest
    EXPECT_EQ(valores(db, 1219), (std::vector<double>{750.01, 250.00}));
    db.connection().rollback();
    EXPECT_EQ(valores(db, 1219), (std::vector<double>{1500.00, 500.00}));
}

}  // namespace
