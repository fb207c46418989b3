/*
 * Queries the demo database to check that its rows agree with each other and are varied enough for
 * the contract screens. The fixture builds one database for the whole suite, on a fixed clock, and
 * its tests share that database and session, so a user set in one test stays set for the next. The
 * checks take two main forms: a query that selects rule-breaking rows must count 0, and a query
 * for wanted cases must reach a minimum. The last test stands apart from the fixture and builds
 * two databases of its own to compare their contents.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "host_engine.h"

namespace {

using hostdb::testing::date;
using hostdb::testing::HostDatabase;
using hostdb::testing::HostOptions;

class DemoData : public ::testing::Test {
protected:
    // Runs once before the first test of the suite, so the demo data is loaded once and not per
    // test. A test that changed rows would change them for the tests after it.
    static void SetUpTestSuite() {
        // The load gets its clock here and the session gets the same moment on the next line, so
        // the dates in the data and the session's today agree whatever day the tests run.
        db_ = new HostDatabase(HostOptions{.demo = true, .demoClock = date(2026, 3, 16, 10, 15).days});
        db_->setClock(date(2026, 3, 16, 10, 15));
        // Midnight, without the 10:15 of the clock, so that counting back gives whole days: today_
        // - 30 is 14 February 2026.
        today_ = date(2026, 3, 16).days;
    }
    static void TearDownTestSuite() {
        delete db_;
        db_ = nullptr;
    }
    // Takes a complete statement that yields one number, not a select to be wrapped in a count.
    static std::int64_t count(const std::string& sql) { return db_->value(sql).toInt64(); }
    // Owned by the suite: created in SetUpTestSuite and deleted in TearDownTestSuite, so it is
    // null outside the run of these tests.
    static HostDatabase* db_;
    static double today_;
};
HostDatabase* DemoData::db_ = nullptr;
double DemoData::today_ = 0;

TEST_F(DemoData, LoadsWithEveryReferenceInPlace) {
    // The server checks every reference as the rows arrive; SQLite only when asked.
    if (auto* lite = hostdb::testing::standIn(db_->connection())) {
        auto st = lite->prepare("PRAGMA foreign_key_check");
        EXPECT_FALSE(st->step()) << st->value(0).toString() << " row " << st->value(1).toString();
    }
    EXPECT_GE(count("SELECT count(*) FROM KORVA_FIS.EMPRESA"), 3);
    EXPECT_EQ(count("SELECT count(*) FROM KORVA.CONFIG_KORVA"), 1);
    // Compares totals only: as many parameter rows as companies.
    EXPECT_EQ(count("SELECT count(*) FROM KORVA_FIN.PARAMETROS"), count("SELECT count(*) FROM KORVA_FIS.EMPRESA"));
}

// Exactly one row per code, so both a missing bank and a duplicate fail, and the message names the
// code.
TEST_F(DemoData, HoldsTheBanksTheScreensExpect) {
    for (int bank : {1, 33, 41, 237, 341, 399, 409, 422, 637, 745, 756})
        EXPECT_EQ(count("SELECT count(*) FROM KORVA_FIN.BANCO WHERE CODIGO_BANCO = " + std::to_string(bank)), 1)
            << bank;
}

TEST_F(DemoData, DemoUserMayDoEverythingInEveryCompany) {
    // Must come before the queries below, which are meant to answer for this user.
    db_->setUser("KORVA");
    for (const char* f : {"NO_INSERT", "NO_UPDATE", "NO_DELETE"})
        EXPECT_EQ(db_->value(std::string("SELECT KORVA.PKG_KORVA.GET_") + f + "()").toInt(), 0) << f;
    // The permitted companies are compared with the company table itself, so adding a company to
    // the demo needs no change here.
    EXPECT_EQ(count("SELECT count(*) FROM KORVA.EMPRESAS_PERMITIDAS"), count("SELECT count(*) FROM KORVA_FIS.EMPRESA"));
}

TEST_F(DemoData, ContractsOfEveryOperationFallInTheDefaultPeriodWithLinksLiquidationsAndExpenses) {
    // BETWEEN includes both ends, here 14 February and 16 March 2026. The column has no alias, so
    // this condition fits only statements where one table has a DATA_CONTRATO.
    const std::string period =
        "DATA_CONTRATO BETWEEN " + hostdb::testing::dateSql(today_ - 30) + " AND " + hostdb::testing::dateSql(today_);
    for (const char* op : {"P", "C", "E"}) {
        SCOPED_TRACE(op);
        // Names the alias C, which every statement in this loop must therefore give to the
        // contracts table.
        const std::string of = std::string("C.OPERACAO = '") + op + "'";
        EXPECT_GE(count("SELECT count(*) FROM KORVA_FIN.CONTRATO_CAMBIO C WHERE " + of), 8);
        EXPECT_GE(count("SELECT count(*) FROM KORVA_FIN.CONTRATO_CAMBIO C WHERE " + of + " AND " + period), 2);
        // DISTINCT is needed because the join yields a row per link: one contract with three links
        // would otherwise reach the minimum alone.
        EXPECT_GE(count("SELECT count(DISTINCT C.ID_CONTRATO_CAMBIO) FROM KORVA_FIN.CONTRATO_CAMBIO C JOIN "
                        "KORVA_FIN.MOVIMENTO_CONTRATO_CAMBIO M USING (ID_CONTRATO_CAMBIO) WHERE " +
                        of),
                  3);
        EXPECT_GE(count("SELECT count(*) FROM KORVA_FIN.CONTRATO_CAMBIO C JOIN KORVA_FIN.MOVIMENTO_CONTRATO_CAMBIO M "
                        "USING (ID_CONTRATO_CAMBIO) JOIN KORVA_FIN.RECEBIMENTO_FATURA R USING "
                        "(ID_MOVIMENTO_CONTRATO_CAMBIO) WHERE M.DATA_LIQUIDACAO IS NOT NULL AND " +
                        of),
                  1);
        EXPECT_GE(count("SELECT count(*) FROM KORVA_FIN.CONTRATO_CAMBIO C JOIN KORVA_FIN.CONTRATO_CAMBIO_MOVIMENTO D "
                        "USING (ID_CONTRATO_CAMBIO) WHERE D.TIPO = 'D' AND " +
                        of),
                  1);
    }
    // Kept out of the loop because one such contract is enough; the larger minimums apply to P, C
    // and E.
    EXPECT_GE(count("SELECT count(*) FROM KORVA_FIN.CONTRATO_CAMBIO WHERE OPERACAO = 'F'"), 1);
    // Every contract is listable: bank, currency and date set, and a product where one is in force.
    EXPECT_EQ(count("SELECT count(*) FROM KORVA_FIN.CONTRATO_CAMBIO WHERE CODIGO_BANCO IS NULL OR MOEDA IS NULL "
                    "OR DATA_CONTRATO IS NULL OR ID_PRODUTO_FINANCEIRO IS NULL"),
              0);
}

TEST_F(DemoData, ContractsUseAccountsAndLedgerAccountsTheDetailScreenFinds) {
    // The account belongs to the contract's company and bank; the ledger account to the company or
    // to the company the contract's company is a branch of.
    EXPECT_EQ(count("SELECT count(*) FROM KORVA_FIN.CONTRATO_CAMBIO C JOIN KORVA_FIN.CONTA_CORRENTE A USING "
                    "(SEQUENCIAL_CONTA_CORRENTE) JOIN KORVA_FIN.AGENCIA G USING (SEQUENCIAL_AGENCIA) "
                    "WHERE A.CODIGO_EMPRESA <> C.CODIGO_EMPRESA OR G.CODIGO_BANCO <> C.CODIGO_BANCO OR A.ATIVA <> 'S'"),
              0);
    // FILIAL holds the head office in CODIGO_EMPRESA and the branch in CODIGO_EMPRESA_FILIAL. A
    // contract of company 2 may thus use an account of company 1 if a row (1, 2) exists, but not
    // the other way round on the strength of that row.
    EXPECT_EQ(count("SELECT count(*) FROM KORVA_FIN.CONTRATO_CAMBIO C JOIN KORVA_FIS.CONTA_CONTABIL L USING "
                    "(CODIGO_CONTA_CONTABIL) WHERE L.CODIGO_EMPRESA <> C.CODIGO_EMPRESA AND NOT EXISTS (SELECT 1 FROM "
                    "KORVA_FIS.FILIAL F WHERE F.CODIGO_EMPRESA = L.CODIGO_EMPRESA AND F.CODIGO_EMPRESA_FILIAL = "
                    "C.CODIGO_EMPRESA)"),
              0);
    // An account with children is a group, which a contract may not use.
    EXPECT_EQ(
        count("SELECT count(*) FROM KORVA_FIN.CONTRATO_CAMBIO C JOIN KORVA_FIS.CONTA_CONTABIL L USING "
              "(CODIGO_CONTA_CONTABIL) WHERE KORVA_FIS.PKG_CONTA_CONTABIL.POSSUI_FILHOS(L.CODIGO_CONTA_CONTABIL) <> 0"),
        0);
}

// The expense tab converts only what is not in the contract's currency: the demo has expenses of
// both kinds, every one listable (account, currency, budget code and history found), and in the
// contract's currency no contract's expenses exceed its value.
TEST_F(DemoData, ExpensesInTheContractsOwnCurrencyAndInReais) {
    // Ends in AND so that each check can append its own currency condition. The account is joined
    // because the expense's currency is that of its account.
    const std::string despesas =
        "SELECT count(*) FROM KORVA_FIN.CONTRATO_CAMBIO_MOVIMENTO M "
        "JOIN KORVA_FIN.CONTRATO_CAMBIO C ON C.ID_CONTRATO_CAMBIO = M.ID_CONTRATO_CAMBIO "
        "JOIN KORVA_FIN.CONTA_CORRENTE A ON A.SEQUENCIAL_CONTA_CORRENTE = M.SEQUENCIAL_CONTA_CORRENTE "
        "WHERE M.TIPO = 'D' AND ";
    EXPECT_GE(count(despesas + "A.CODIGO_INDICE = C.MOEDA"), 3);
    EXPECT_GE(count(despesas + "A.CODIGO_INDICE <> C.MOEDA"), 3);
    // Reads the expenses without joins, since an inner join would drop the very rows that lack a
    // budget code or history.
    EXPECT_EQ(count("SELECT count(*) FROM KORVA_FIN.CONTRATO_CAMBIO_MOVIMENTO M WHERE NOT EXISTS (SELECT 1 FROM "
                    "KORVA_GER.EMPENHO E WHERE E.CODIGO_EMPENHO = M.CODIGO_EMPENHO) OR NOT EXISTS (SELECT 1 FROM "
                    "KORVA_FIN.HISTORICO_BANCARIO H WHERE H.CODIGO_HISTORICO_BANCARIO = M.CODIGO_HISTORICO)"),
              0);
    // Expenses in another currency are divided by the contract's rate: 500.00 at a rate of 5
    // counts as 100.00. A contract without expenses has a NULL sum, the comparison is not true,
    // and it passes.
    EXPECT_EQ(count("SELECT count(*) FROM KORVA_FIN.CONTRATO_CAMBIO C WHERE C.VALOR_TOTAL < (SELECT sum(CASE WHEN "
                    "A.CODIGO_INDICE = C.MOEDA THEN M.VALOR ELSE M.VALOR / C.VALOR_CAMBIO END) FROM "
                    "KORVA_FIN.CONTRATO_CAMBIO_MOVIMENTO M JOIN KORVA_FIN.CONTA_CORRENTE A ON "
                    "A.SEQUENCIAL_CONTA_CORRENTE = M.SEQUENCIAL_CONTA_CORRENTE WHERE M.ID_CONTRATO_CAMBIO = "
                    "C.ID_CONTRATO_CAMBIO AND M.TIPO = 'D')"),
              0);
}

TEST_F(DemoData, LinksNeverExceedTheirContractOrInvoice) {
    // A balance below zero would mean that more was linked than the contract holds; exactly zero,
    // fully linked, is allowed.
    EXPECT_EQ(count("SELECT count(*) FROM KORVA_FIN.CONTRATO_CAMBIO C WHERE "
                    "KORVA_FIN.PKG_MOVIMENTO_CONTRATO_CAMBIO.RETORNA_SALDO_CONTRATO(NULL, C.ID_CONTRATO_CAMBIO) < 0"),
              0);
    EXPECT_EQ(count("SELECT count(*) FROM KORVA_VEN.INVOICE I WHERE "
                    "KORVA_FIN.PKG_MOVIMENTO_CONTRATO_CAMBIO.RETORNA_SALDO_APLICACAO(I.ID_INVOICE, NULL) < 0"),
              0);
    // These invoices have no link at all, which leaves some to be picked for a new one.
    EXPECT_GE(count("SELECT count(*) FROM KORVA_VEN.INVOICE I WHERE NOT EXISTS (SELECT 1 FROM "
                    "KORVA_FIN.MOVIMENTO_CONTRATO_CAMBIO M WHERE M.ID_INVOICE = I.ID_INVOICE)"),
              6);
}

// Payment-order links never take more than their item or their contract; an item of a sales
// order that contract 1 covers is already linked to another contract for its whole value.
TEST_F(DemoData, PaymentOrderLinksStayWithinTheirItemsAndContracts) {
    // Without coalesce the sum for an item with no links would be NULL and the item would drop out
    // of the comparison; with it, the item is compared with 0.
    EXPECT_EQ(count("SELECT count(*) FROM KORVA_FIN.ORDEM_PAGAMENTO_ITEM I WHERE I.VALOR_VINCULADO < (SELECT "
                    "coalesce(sum(L.VALOR_VINCULADO), 0) FROM KORVA_FIN.ORDEM_PAGAMENTO_CONTRATO L "
                    "WHERE L.ID_ORDEM_PAGAMENTO_ITEM = I.ID_ORDEM_PAGAMENTO_ITEM)"),
              0);
    EXPECT_EQ(count("SELECT count(*) FROM KORVA_FIN.CONTRATO_CAMBIO C WHERE C.VALOR_TOTAL < (SELECT "
                    "coalesce(sum(L.VALOR_VINCULADO), 0) FROM KORVA_FIN.ORDEM_PAGAMENTO_CONTRATO L "
                    "WHERE L.ID_CONTRATO_CAMBIO = C.ID_CONTRATO_CAMBIO)"),
              0);
    // Contract 1 reaches its sales orders through its links' invoices. The equality asks for a
    // single link that takes the whole item, not several that add up to it.
    EXPECT_GE(
        count("SELECT count(*) FROM KORVA_FIN.ORDEM_PAGAMENTO_ITEM I JOIN KORVA_FIN.ORDEM_PAGAMENTO_CONTRATO L "
              "ON L.ID_ORDEM_PAGAMENTO_ITEM = I.ID_ORDEM_PAGAMENTO_ITEM "
              "WHERE L.VALOR_VINCULADO = I.VALOR_VINCULADO AND L.ID_CONTRATO_CAMBIO <> 1 AND EXISTS (SELECT 1 "
              "FROM KORVA_FIN.MOVIMENTO_CONTRATO_CAMBIO M JOIN KORVA_VEN.INVOICE V ON V.ID_INVOICE = M.ID_INVOICE "
              "WHERE M.ID_CONTRATO_CAMBIO = 1 AND V.ID_ORDEM_VENDA = I.ID_ORDEM_VENDA)"),
        1);
}

// An unlinked invoice of company 1 reaches a nota of another order through its re-invoice.
TEST_F(DemoData, AnUnlinkedInvoiceHasAReinvoicedNota) {
    // Goes from the container's order to its occurrence, then to the re-invoiced order and that
    // order's nota. The joins multiply, so a second nota or occurrence on the path would give 2
    // and fail.
    EXPECT_EQ(count(R"(SELECT count(*)
                         FROM KORVA_VEN.CONTAINER C
                         JOIN KORVA_VEN.BOLETIM_OCORRENCIA_DEV B ON B.SEQUENCIAL_PEDIDO = C.SEQUENCIAL_PEDIDO
                         JOIN KORVA_VEN.BOLETIM_PEDIDO_REFATURADO R ON R.ID_BOLETIM_OCORRENCIA_DEV = B.ID_BOLETIM_OCORRENCIA_DEV
                         JOIN KORVA_MAT.NOTA_SAIDA N ON N.SEQUENCIAL_PEDIDO = R.SEQUENCIAL_PEDIDO
                        WHERE N.SEQUENCIAL_PEDIDO <> C.SEQUENCIAL_PEDIDO
                          AND NOT EXISTS (SELECT 1 FROM KORVA_FIN.MOVIMENTO_CONTRATO_CAMBIO M WHERE M.ID_INVOICE = C.ID_INVOICE))"),
              1);
}

TEST_F(DemoData, CurrenciesHaveAValueOnEveryDayOfTheLastNinetyDaysAndOnEveryContractDate) {
    for (int currency : {2, 3}) {
        SCOPED_TRACE(currency);
        // Both ends count, so this is 91 days, from 16 March 2026 back to 16 December 2025.
        for (int back = 0; back <= 90; ++back)
            EXPECT_GT(
                db_->value("SELECT KORVA_FIN.VALOR_INDICE(?, ?)", {currency, text::DateTime{today_ - back}}).toDouble(),
                0)
                << back;
    }
    // Covers the contracts' own currencies and dates, which need not lie within the loop above.
    EXPECT_EQ(
        count("SELECT count(*) FROM KORVA_FIN.CONTRATO_CAMBIO WHERE KORVA_FIN.VALOR_INDICE(MOEDA, DATA_CONTRATO) <= 0"),
        0);
}

TEST(DemoDataLoad, SameDayGivesTheSameDatabase) {
    // Flattens five tables into one string. The separator keeps neighbouring values apart: 1 and
    // 23 would otherwise read the same as 12 and 3.
    auto dump = [](HostDatabase& db) {
        std::string all;
        for (const char* table : {"KORVA_FIN.CONTRATO_CAMBIO", "KORVA_FIN.MOVIMENTO_CONTRATO_CAMBIO",
                                  "KORVA_FIN.MOVIMENTO_INDICE", "KORVA_VEN.INVOICE", "KORVA_FIN.TITULO_PAGAR"}) {
            // SQL promises no row order without ORDER BY, and the two dumps can only be compared
            // if their rows come in the same one.
            auto st = db.connection().prepare(std::string("SELECT * FROM ") + table + " ORDER BY 1, 2");
            while (st->step())
                for (int i = 0; i < st->columnCount(); ++i) all += st->value(i).toString() + "|";
        }
        return all;
    };
    // The first at the other tests' clock, whose server template is there already.
    HostDatabase first(HostOptions{.demo = true, .demoClock = date(2026, 3, 16, 10, 15).days});
    // Same day but 17:00 instead of 10:15, so a time of day that found its way from the clock into
    // these tables would make the dumps differ.
    HostDatabase second(HostOptions{.demo = true, .demoClock = date(2026, 3, 16, 17, 0).days});
    EXPECT_EQ(dump(first), dump(second));
    // The demo's dates follow the session's today.
    EXPECT_EQ(first.value("SELECT max(DATA_CONTRATO) FROM KORVA_FIN.CONTRATO_CAMBIO").toDouble(),
              date(2026, 3, 16).days);
}

}  // namespace
