// The demo database as the contract screens read it: the list's own main query at its default
// period, and the statements of the detail screen's lookups, each finding what a user would pick.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "U_ContratoCambio.h"
#include "host_engine.h"
#include "platform/db/database.h"

namespace {

using exchange_contracts::TipoPeriodo;
using hostdb::testing::date;
using hostdb::testing::HostDatabase;
using hostdb::testing::HostOptions;
using text::Variant;

class DemoScreens : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        host_ = new HostDatabase(HostOptions{.demo = true, .demoClock = date(2026, 3, 16, 10, 15).days});
        host_->setClock(date(2026, 3, 16, 10, 15));
        today_ = date(2026, 3, 16).days;
    }
    static void TearDownTestSuite() {
        delete host_;
        host_ = nullptr;
    }
    void SetUp() override {
        host_->setUser("KORVA");
        host_->setCompany(1);
        database_.adopt(&host_->connection());
        exchange_contracts::setUpMainTable(mainTable_, update_);
    }

    struct Listed {
        std::int64_t id, company;
        std::string operation, stored;
        double aplicado, liquidacao, despesa;
    };
    // The list at the period the screen opens with: the server date minus 30 days to the server
    // date, by emission.
    std::vector<Listed> defaultList(std::int64_t company) {
        exchange_contracts::setSearchParams(mainTable_, company, text::DateTime{today_ - 30}, text::DateTime{today_},
                                            TipoPeriodo::Emissao);
        mainTable_.open();
        std::vector<Listed> rows;
        for (mainTable_.first(); !mainTable_.eof(); mainTable_.next()) {
            auto f = [&](const char* name) -> db::Field& { return mainTable_.fieldByName(name); };
            const std::int64_t id = f("ID_CONTRATO_CAMBIO").value().toInt64();
            rows.push_back(
                {id, f("CODIGO_EMPRESA").value().toInt64(), f("DESCRICAO_OPERACAO").asString(),
                 value("SELECT OPERACAO FROM KORVA_FIN.CONTRATO_CAMBIO WHERE ID_CONTRATO_CAMBIO = ?", {id}).toString(),
                 f("VALOR_APLICADO").asFloat(), f("VALOR_LIQUIDACAO").asFloat(), f("VALOR_DESPESA").asFloat()});
        }
        return rows;
    }
    static Variant value(const std::string& sql, std::initializer_list<Variant> binds = {}) {
        return host_->value(sql, binds);
    }
    static std::int64_t count(const std::string& sql, std::initializer_list<Variant> binds = {}) {
        return value("SELECT COUNT(*) FROM (" + sql + ")", binds).toInt64();
    }

    static HostDatabase* host_;
    static double today_;
    db::Database database_;
    db::Query mainTable_{&database_};
    db::UpdateSql update_;
};
HostDatabase* DemoScreens::host_ = nullptr;
double DemoScreens::today_ = 0;

TEST_F(DemoScreens, DefaultListShowsEveryOperationWithLinksLiquidationsAndExpenses) {
    // The current company (as the host opens the library) and all companies.
    for (std::int64_t company : {1, 0}) {
        SCOPED_TRACE(company);
        std::set<std::string> linked, liquidated, charged;
        bool storedAsF = false;
        for (const Listed& r : defaultList(company)) {
            if (company) {
                EXPECT_EQ(r.company, company);
            }
            if (r.aplicado > 0) linked.insert(r.operation);
            if (r.liquidacao > 0) liquidated.insert(r.operation);
            if (r.despesa > 0) charged.insert(r.operation);
            if (r.stored == "F") {
                storedAsF = true;
                EXPECT_EQ(r.operation, "Pronto");
            }
        }
        for (const char* op : {"Pronto", "ACC", "ACE"}) {
            EXPECT_TRUE(linked.count(op)) << op;
            EXPECT_TRUE(liquidated.count(op)) << op;
            EXPECT_TRUE(charged.count(op)) << op;
        }
        EXPECT_TRUE(storedAsF);
    }
    std::set<std::int64_t> companies;
    for (const Listed& r : defaultList(0)) companies.insert(r.company);
    EXPECT_EQ(companies, (std::set<std::int64_t>{1, 2, 3}));
}

TEST_F(DemoScreens, QueryUserSeesOnlyTheHeadOfficeAndMayChangeNothing) {
    host_->setUser("CONSULTA");
    std::set<std::int64_t> companies;
    for (const Listed& r : defaultList(0)) companies.insert(r.company);
    EXPECT_EQ(companies, (std::set<std::int64_t>{1}));
    for (const char* f : {"NO_INSERT", "NO_UPDATE", "NO_DELETE"})
        EXPECT_EQ(value(std::string("SELECT KORVA.PKG_KORVA.GET_") + f + " FROM DUAL").toInt(), 1) << f;
}

TEST_F(DemoScreens, ContractNumberMaskForOneCompanyAndNoneForAnother) {
    const std::string mask =
        "SELECT MASCARA_CONTRATO_CAMBIO FROM KORVA_VEN.PARAMETRO_EXPORTACAO WHERE CODIGO_EMPRESA = ?";
    EXPECT_EQ(value(mask, {1}).toString(), "999.999.999");
    EXPECT_TRUE(value(mask, {2}).isNull());
    // Company 1's numbers fit its mask: nine digits.
    EXPECT_EQ(
        count("SELECT 1 FROM KORVA_FIN.CONTRATO_CAMBIO WHERE CODIGO_EMPRESA = 1 AND LENGTH(NUMERO_CONTRATO) <> 9"), 0);
    EXPECT_EQ(value("SELECT plano_contas_unificado FROM KORVA.CONFIG_KORVA").toInt(), 1);
}

TEST_F(DemoScreens, BankCurrencyAndHistoryLookupsFindTheContractsValues) {
    EXPECT_GE(count("SELECT CODIGO_BANCO, NOME FROM KORVA_FIN.BANCO WHERE NOME LIKE '%Banco%'"), 3);
    EXPECT_GE(count("SELECT CODIGO_INDICE, DESCRICAO FROM KORVA_FIN.INDICE"), 3);
    EXPECT_GE(count("SELECT descricao, codigo_historico_bancario FROM KORVA_FIN.HISTORICO_BANCARIO"), 2);
    // The currency's exit reads the index value at the current date and time.
    for (int currency : {1, 2, 3}) {
        SCOPED_TRACE(currency);
        EXPECT_GT(value("SELECT KORVA_FIN.VALOR_INDICE(CODIGO_INDICE, SYSDATE) FROM KORVA_FIN.INDICE "
                        "WHERE CODIGO_INDICE = ?",
                        {currency})
                      .toDouble(),
                  0);
    }
    // Every contract's bank, currency and history are found by the exits.
    EXPECT_EQ(count("SELECT 1 FROM KORVA_FIN.CONTRATO_CAMBIO C WHERE NOT EXISTS (SELECT 1 FROM KORVA_FIN.BANCO B "
                    "WHERE B.CODIGO_BANCO = C.CODIGO_BANCO) OR NOT EXISTS (SELECT 1 FROM KORVA_FIN.INDICE I WHERE "
                    "I.CODIGO_INDICE = C.MOEDA) OR NOT EXISTS (SELECT 1 FROM KORVA_FIN.HISTORICO_BANCARIO H WHERE "
                    "H.CODIGO_HISTORICO_BANCARIO = C.CODIGO_HISTORICO)"),
              0);
}

// The account search (active accounts of the company with their agency) and the account exit
// (typed number, company, the agency's bank, active).
TEST_F(DemoScreens, AccountLookups) {
    for (int company : {1, 2, 3}) {
        SCOPED_TRACE(company);
        EXPECT_GE(
            count("SELECT CC.NUMERO_CONTA, CC.NOME, AG.NOME FROM KORVA_FIN.CONTA_CORRENTE CC, KORVA_FIN.AGENCIA AG "
                  "WHERE CC.SEQUENCIAL_AGENCIA = AG.SEQUENCIAL_AGENCIA AND CC.ATIVA = 'S' AND CC.CODIGO_EMPRESA = ?",
                  {company}),
            3);
    }
    const std::string exit =
        "SELECT CC.SEQUENCIAL_CONTA_CORRENTE, CC.NOME, I.CIFRA, CC.CODIGO_INDICE FROM KORVA_FIN.CONTA_CORRENTE CC "
        "JOIN KORVA_FIN.AGENCIA AG ON AG.SEQUENCIAL_AGENCIA = CC.SEQUENCIAL_AGENCIA "
        "JOIN KORVA_FIN.INDICE I ON I.CODIGO_INDICE = CC.CODIGO_INDICE "
        "WHERE CC.ATIVA = 'S' AND CC.NUMERO_CONTA = ? AND CC.CODIGO_EMPRESA = ? AND AG.CODIGO_BANCO = ?";
    auto st = host_->connection().prepare(
        "SELECT CC.NUMERO_CONTA, C.CODIGO_EMPRESA, C.CODIGO_BANCO FROM KORVA_FIN.CONTRATO_CAMBIO C "
        "JOIN KORVA_FIN.CONTA_CORRENTE CC ON CC.SEQUENCIAL_CONTA_CORRENTE = C.SEQUENCIAL_CONTA_CORRENTE");
    int contracts = 0;
    while (st->step()) {
        ++contracts;
        EXPECT_EQ(count(exit, {st->value(0), st->value(1), st->value(2)}), 1) << st->value(0).toString();
    }
    EXPECT_GE(contracts, 30);
    // A dollar account of the third bank is inactive: the exit does not find it.
    EXPECT_EQ(count("SELECT 1 FROM KORVA_FIN.CONTA_CORRENTE WHERE ATIVA = 'N'"), 3);
    EXPECT_EQ(count(exit, {value("SELECT NUMERO_CONTA FROM KORVA_FIN.CONTA_CORRENTE WHERE ATIVA = 'N' AND "
                                 "CODIGO_EMPRESA = 1"),
                           1, 341}),
              0);
}

// The ledger-account search: active accounts joined to their budget code, of the company or of
// the company it is a branch of; with the unified chart only the accounts without children.
TEST_F(DemoScreens, LedgerAccountSearchOffersLeavesOfTheCompanyOrItsHeadOffice) {
    const std::string search =
        "SELECT NVL(CT.DESCRICAO, '-') DESCRICAO, CT.CONTA FROM KORVA_FIS.CONTA_CONTABIL CT, KORVA_GER.EMPENHO E "
        "WHERE CT.CONTA = E.CODIGO_EMPENHO AND CT.ATIVA = 1 "
        "AND (CT.CODIGO_EMPRESA = ? OR CT.CODIGO_EMPRESA IN (SELECT F.CODIGO_EMPRESA FROM KORVA_FIS.FILIAL F "
        "WHERE F.CODIGO_EMPRESA_FILIAL = ?))";
    const std::string leaves = search + " AND KORVA_FIS.PKG_CONTA_CONTABIL.POSSUI_FILHOS(CT.CODIGO_CONTA_CONTABIL) = 0";
    for (int company : {1, 2, 3}) {
        SCOPED_TRACE(company);
        const std::int64_t all = count(search, {company, company});
        const std::int64_t leaf = count(leaves, {company, company});
        EXPECT_GE(leaf, 4);
        EXPECT_GT(all, leaf);  // the groups with children
    }
}

// The cost-object profile of a ledger account (cost centre, number of allowed cost objects, the
// single one) for each kind the save checks tell apart, and the cost-object searches.
TEST_F(DemoScreens, CostObjectProfileOfLedgerAccounts) {
    const std::string profile =
        "SELECT E.CODIGO_EMPENHO, CT.POSSUI_CENTRO_CUSTO, "
        "(SELECT COUNT(*) FROM korva_fis.conta_contabil_objeto_custo X WHERE X.CODIGO_CONTA_CONTABIL = "
        "CT.CODIGO_CONTA_CONTABIL) POSSUI_OBJETO_CUSTO, CT.CODIGO_CONTA_CONTABIL "
        "FROM KORVA_GER.EMPENHO E, KORVA_FIS.CONTA_CONTABIL CT WHERE E.CODIGO_EMPENHO = CT.CONTA AND E.CODIGO_EMPENHO "
        "= ? "
        "AND (CT.CODIGO_EMPRESA = ? OR CT.CODIGO_EMPRESA IN (SELECT F.CODIGO_EMPRESA FROM KORVA_FIS.FILIAL F "
        "WHERE F.CODIGO_EMPRESA_FILIAL = ?))";
    struct Case {
        int conta, centre, objects;
    } cases[] = {{1101, 0, 0}, {1102, 1, 1}, {1103, 1, 0}, {4101, 1, 3}};
    for (const Case& c : cases)
        for (int company : {1, 2}) {
            SCOPED_TRACE(std::to_string(c.conta) + " in " + std::to_string(company));
            auto st = host_->connection().prepare(profile);
            st->bind(0, c.conta);
            st->bind(1, company);
            st->bind(2, company);
            ASSERT_TRUE(st->step());
            EXPECT_EQ(st->value(1).toInt(), c.centre);
            EXPECT_EQ(st->value(2).toInt(), c.objects);
            EXPECT_FALSE(st->step());
        }
    EXPECT_GE(count("SELECT Descricao, Codigo_Objeto_Custo FROM KORVA_GER.OBJETO_CUSTO WHERE ATIVO = 1"), 3);
    // Budget codes (no unified chart): the active cost objects linked to the code in the company.
    EXPECT_EQ(
        count("SELECT O.Descricao, O.Codigo_Objeto_Custo FROM KORVA_GER.OBJETO_CUSTO O, KORVA_GER.EMPENHO_CONTA EC "
              "WHERE O.CODIGO_OBJETO_CUSTO = EC.CODIGO_OBJETO_CUSTO AND O.ATIVO = 1 AND EC.CODIGO_EMPENHO = 4101 "
              "AND EC.CODIGO_EMPRESA = 1"),
        3);
    // Every contract's cost object is allowed for its ledger account.
    EXPECT_EQ(count("SELECT 1 FROM KORVA_FIN.CONTRATO_CAMBIO C WHERE NOT EXISTS (SELECT 1 FROM "
                    "korva_fis.conta_contabil_objeto_custo X WHERE X.CODIGO_CONTA_CONTABIL = C.CODIGO_CONTA_CONTABIL "
                    "AND X.CODIGO_OBJETO_CUSTO = C.CODIGO_OBJETO_CUSTO)"),
              0);
}

// The product in force for the contract's bank, account, operation and date, with the company's
// index value and the routine; and the product search on the same terms.
TEST_F(DemoScreens, FinancialProductInForceForEveryListedContract) {
    const std::string inForce =
        "SELECT P.TAXA OUTRAS_TAXAS, P.TAC, P.ID_PRODUTO_FINANCEIRO, "
        "KORVA_FIN.VALOR_INDICE(PA.PRODUTO_FINANCEIRO_COD_INDICE, TRUNC(?)) / 100 VALOR_INDICE, P.TARIFA "
        "TARIFA_TITULO, "
        "P.DESCRICAO, R.FORMULA_VALIDA, R.NOME_ROTINA FROM KORVA_FIN.PRODUTO_FINANCEIRO P "
        "JOIN KORVA_FIN.CONTA_CORRENTE CC ON CC.SEQUENCIAL_CONTA_CORRENTE = P.SEQUENCIAL_CONTA_CORRENTE "
        "LEFT JOIN KORVA_FIN.PARAMETROS PA ON PA.CODIGO_EMPRESA = CC.CODIGO_EMPRESA "
        "LEFT JOIN KORVA_FIN.ROTINA_CALCULO R ON R.ID_ROTINA_CALCULO = P.ID_ROTINA_CALCULO "
        "WHERE P.OPERACAO = DECODE(?, 'P', 'CP', 'C', 'ACC', 'E', 'ACE', ?) AND P.CODIGO_BANCO = ? "
        "AND P.SEQUENCIAL_CONTA_CORRENTE = ? AND P.INICIO_VIGENCIA <= ? ORDER BY P.INICIO_VIGENCIA DESC";
    const std::string search =
        "SELECT id_produto_financeiro, descricao FROM KORVA_FIN.PRODUTO_FINANCEIRO WHERE NVL(ATIVO, 1) = 1 "
        "AND OPERACAO = DECODE(?, 'P', 'CP', 'C', 'ACC', 'E', 'ACE', ?) AND CODIGO_BANCO = ? "
        "AND SEQUENCIAL_CONTA_CORRENTE = ? AND INICIO_VIGENCIA <= ?";
    std::set<std::string> operations;
    for (const Listed& r : defaultList(0)) {
        SCOPED_TRACE(r.id);
        auto c = host_->connection().prepare(
            "SELECT DECODE(OPERACAO, 'F', 'P', OPERACAO), CODIGO_BANCO, SEQUENCIAL_CONTA_CORRENTE, DATA_CONTRATO, "
            "ID_PRODUTO_FINANCEIRO FROM KORVA_FIN.CONTRATO_CAMBIO WHERE ID_CONTRATO_CAMBIO = ?");
        c->bind(0, r.id);
        ASSERT_TRUE(c->step());
        auto p = host_->connection().prepare(inForce);
        const Variant binds[] = {c->value(3), c->value(0), c->value(0), c->value(1), c->value(2), c->value(3)};
        for (int i = 0; i < 6; ++i) p->bind(i, binds[i]);
        ASSERT_TRUE(p->step());
        EXPECT_EQ(p->value(2).toInt64(), c->value(4).toInt64());  // the product the contract holds
        EXPECT_NEAR(p->value(3).toDouble(), 0.1365, 1e-9);        // the CDI of the day, over 100
        EXPECT_FALSE(p->value(5).toString().empty());
        if (c->value(0).toString() != "P") {
            EXPECT_EQ(p->value(6).toString(), "S");
        }
        EXPECT_GE(count(search, {c->value(0), c->value(0), c->value(1), c->value(2), c->value(3)}), 1);
        operations.insert(c->value(0).toString());
    }
    EXPECT_EQ(operations, (std::set<std::string>{"P", "C", "E"}));
}

// SQLite's plan: every subquery and join of the list's main query finds its rows through an index: the only
// table read whole is the contracts table, once; the per-contract sums read indexes alone.
using StandInDemoScreens = DemoScreens;
TEST_F(StandInDemoScreens, ListQueryReadsNoTableWholePerContract) {
    hostdb::HostConnection& conn = *hostdb::testing::standIn(host_->connection());
    const std::string sql = "EXPLAIN QUERY PLAN " + conn.rewrite(exchange_contracts::kContratoCambioSql);
    sqlite3_stmt* st = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(conn.handle(), sql.c_str(), -1, &st, nullptr), SQLITE_OK)
        << sqlite3_errmsg(conn.handle());
    std::vector<std::string> scans, rowReads;
    std::string plan;
    while (sqlite3_step(st) == SQLITE_ROW) {
        const std::string detail = reinterpret_cast<const char*>(sqlite3_column_text(st, 3));
        plan += detail + "\n";
        // X is the list's inner select, read once as it is produced; C is the contracts table,
        // which may be read through its key index.
        if (detail == "SCAN X") continue;
        if (detail.rfind("SCAN ", 0) == 0) scans.push_back(detail.substr(0, detail.find(" USING ")));
        // Links, expenses, invoices, orders, receipts (aliases of the list's statement).
        for (const char* sums : {"SEARCH M ", "SEARCH D ", "SEARCH IV ", "SEARCH OV ", "SEARCH RF ", "SEARCH RT "})
            if (detail.rfind(sums, 0) == 0 && detail.find("COVERING INDEX") == std::string::npos)
                rowReads.push_back(detail);
    }
    sqlite3_finalize(st);
    EXPECT_EQ(scans, std::vector<std::string>{"SCAN C"}) << plan;
    EXPECT_EQ(rowReads, std::vector<std::string>{}) << plan;
}

}  // namespace
