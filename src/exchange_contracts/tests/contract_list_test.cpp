// The contract list's main query, its update statements and the company list, on the stand-in
// host database.
#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <set>
#include <string>

#include "U_ContratoCambio.h"
#include "host_database.h"
#include "platform/db/database.h"

namespace {

using exchange_contracts::TipoPeriodo;
using testsupport::date;

// Each test starts with a fresh host database. The helpers insert rows straight into the host's
// tables, and search() then runs the list's query over them and leaves mainTable_ open, so a test
// can locate a contract and read its columns. Rows inserted after a search need another search to
// be checked.
class ContractList : public ::testing::Test {
protected:
    void SetUp() override {
        for (int code : {1, 2, 3}) {
            host_.insert("KORVA_FIS.EMPRESA",
                         {{"CODIGO_EMPRESA", code}, {"RAZAO_SOCIAL", "Empresa " + std::to_string(code)}});
        }
        // Company 3 exists but gets no row here, which makes it the company that KORVA is not
        // permitted to see.
        for (int code : {1, 2}) host_.insert("KORVA.USUARIO_EMPRESA", {{"USUARIO", "KORVA"}, {"CODIGO_EMPRESA", code}});
        // contract() refers to this bank and to the currency below by code 1, and link() refers to
        // invoice 1; they must exist before the helpers' rows are listed with their names.
        host_.insert("KORVA_FIN.BANCO", {{"CODIGO_BANCO", 1}, {"NOME", "Banco Um"}});
        host_.insert("KORVA_FIN.INDICE", {{"CODIGO_INDICE", 1}, {"DESCRICAO", "Dólar"}, {"CIFRA", "US$"}});
        host_.insert("KORVA_VEN.ORDEM_VENDA", {{"ID_ORDEM_VENDA", 1}, {"CODIGO_EMPRESA", 1}});
        host_.insert("KORVA_VEN.INVOICE", {{"ID_INVOICE", 1}, {"NUMERO_INVOICE", "INV-1"}, {"ID_ORDEM_VENDA", 1}});
        // The list works over the host database's own connection, so it sees what the helpers
        // insert without any copying.
        database_.adopt(&host_.connection());
        exchange_contracts::setUpMainTable(mainTable_, update_);
    }

    // The defaults give a contract that searchMarch() lists: dated 10 March, for a permitted
    // company, with a bank and a currency. The maturity is 10 June 2026 whatever the contract
    // date. Passing an empty Variant stores a null total or rate.
    void contract(int id, text::Variant operacao = "P", text::Variant total = 1000.0, text::Variant cambio = 5.0,
                  text::DateTime contrato = date(2026, 3, 10), int empresa = 1) {
        host_.insert("KORVA_FIN.CONTRATO_CAMBIO", {{"ID_CONTRATO_CAMBIO", id},
                                                   {"CODIGO_EMPRESA", empresa},
                                                   {"NUMERO_CONTRATO", "N" + std::to_string(id)},
                                                   {"OPERACAO", operacao},
                                                   {"CODIGO_BANCO", 1},
                                                   {"MOEDA", 1},
                                                   {"DATA_CONTRATO", contrato},
                                                   {"DATA_VALIDADE", date(2026, 6, 10)},
                                                   {"VALOR_TOTAL", total},
                                                   {"VALOR_CAMBIO", cambio}});
    }
    // Links a value of invoice 1 to a contract. With received set, a receipt for the full value is
    // added under the same id, so link ids must be unique across all contracts of a test, not just
    // within one.
    void link(int id, int contrato, double valor, bool received = false) {
        host_.insert("KORVA_FIN.MOVIMENTO_CONTRATO_CAMBIO", {{"ID_MOVIMENTO_CONTRATO_CAMBIO", id},
                                                             {"ID_CONTRATO_CAMBIO", contrato},
                                                             {"ID_INVOICE", 1},
                                                             {"CODIGO_EMPRESA", 1},
                                                             {"VALOR", valor}});
        if (received) {
            host_.insert("KORVA_FIN.RECEBIMENTO_FATURA",
                         {{"ID_RECEBIMENTO_FATURA", id}, {"ID_MOVIMENTO_CONTRATO_CAMBIO", id}, {"VALOR", valor}});
        }
    }
    // Expenses go to CONTRATO_CAMBIO_MOVIMENTO, a different table from the
    // MOVIMENTO_CONTRATO_CAMBIO that link() fills. The value is given before any division by the
    // contract's rate.
    void expense(int id, int contrato, double valor) {
        host_.insert(
            "KORVA_FIN.CONTRATO_CAMBIO_MOVIMENTO",
            {{"ID_CONTRATO_CAMBIO_MOVIMENTO", id}, {"ID_CONTRATO_CAMBIO", contrato}, {"VALOR", valor}, {"TIPO", "D"}});
    }

    // Opens the list and returns the ids it shows.
    std::set<std::int64_t> search(std::int64_t empresa, text::DateTime from, text::DateTime to,
                                  TipoPeriodo tipo = TipoPeriodo::Emissao) {
        exchange_contracts::setSearchParams(mainTable_, empresa, from, to, tipo);
        mainTable_.open();
        // A set drops order and repeats: comparisons with it tell which contracts are listed, not
        // how they are sorted or how many times each appears.
        std::set<std::int64_t> ids;
        for (mainTable_.first(); !mainTable_.eof(); mainTable_.next()) {
            ids.insert(mainTable_.fieldByName("ID_CONTRATO_CAMBIO").value().toInt64());
        }
        return ids;
    }
    // Company 0 stands for all the companies the user may see.
    std::set<std::int64_t> searchMarch() { return search(0, date(2026, 3, 1), date(2026, 3, 31)); }

    testsupport::HostDatabase host_;
    db::Database database_;
    db::Query mainTable_{&database_};
    db::UpdateSql update_;
};

TEST_F(ContractList, DerivedColumns) {
    contract(1);                                // no links, no expenses
    contract(2, "C", 1000.0, text::Variant{});  // empty rate counts as 1
    link(21, 2, 400.0, true);
    link(22, 2, 100.0);
    contract(3, "E", 1000.0, 0.0);  // a rate of 0 with an expense
    expense(31, 3, 50.0);
    // Links of 1200 + 300 exceed the total of 1000, and the expense of 80 at rate 4 counts as 20.
    // SALDO may go negative, 1000 - 1500 - 20 = -520, while SALDO_VINCULAR stops at 0 instead of
    // showing -500.
    contract(4, "P", 1000.0, 4.0);  // linked and liquidated beyond the contract
    link(41, 4, 1200.0, true);
    link(42, 4, 300.0, true);
    expense(43, 4, 80.0);
    contract(5, "P", text::Variant{}, 2.0);  // empty total

    ASSERT_EQ(searchMarch(), (std::set<std::int64_t>{1, 2, 3, 4, 5}));
    using V = std::optional<double>;
    // An empty optional means the column must be null, which differs from 0: without links
    // VALOR_APLICADO is 0 but VALOR_VINCULADO is null.
    struct Case {
        int id;
        V aplicado, despesa, vinculado, liquidacao, conversao, saldo, saldoVincular, saldoLiquidar;
    };
    // Contract 2 converts at 1 to 1000; its links come to 500, of which 400 is received, leaving
    // 500 to link and 100 to liquidate. Contract 3 converts to 0, yet its expense stays at 50
    // because a rate of 0 doesn't divide it, so SALDO is 950. Contract 5 converts to 0 for lack of
    // a total, but its SALDO is null.
    const Case cases[] = {
        {1, 0.0, 0.0, {}, {}, 5000.0, 1000.0, {}, {}}, {2, 500.0, 0.0, 500.0, 400.0, 1000.0, 500.0, 500.0, 100.0},
        {3, 0.0, 50.0, {}, {}, 0.0, 950.0, {}, {}},    {4, 1500.0, 20.0, 1500.0, 1500.0, 4000.0, -520.0, 0.0, 0.0},
        {5, 0.0, 0.0, {}, {}, 0.0, {}, {}, {}},
    };
    for (const auto& c : cases) {
        // fieldByName reads the current row, so the cursor must be on the contract before its
        // columns are checked.
        ASSERT_TRUE(mainTable_.locate("ID_CONTRATO_CAMBIO", c.id)) << c.id;
        const std::pair<const char*, V> columns[] = {
            {"VALOR_APLICADO", c.aplicado},
            {"VALOR_DESPESA", c.despesa},
            {"VALOR_VINCULADO", c.vinculado},
            {"VALOR_LIQUIDACAO", c.liquidacao},
            {"VALOR_TOTAL_CONVERSAO", c.conversao},
            {"VALOR_CONTRATO_CC", c.conversao},
            {"VALOR_LIQUIDO_CONTRATO_CC", c.conversao},
            {"SALDO", c.saldo},
            {"SALDO_VINCULAR", c.saldoVincular},
            {"SALDO_LIQUIDAR", c.saldoLiquidar},
        };
        for (const auto& [column, expected] : columns) {
            const auto& field = mainTable_.fieldByName(column);
            // Nullness is checked apart from the value, since a null read as a number could pass
            // for 0.
            if (!expected) {
                EXPECT_TRUE(field.isNull()) << c.id << " " << column << " = " << field.asString();
            } else {
                EXPECT_FALSE(field.isNull()) << c.id << " " << column;
                EXPECT_NEAR(field.asFloat(), *expected, 1e-9) << c.id << " " << column;
            }
        }
        EXPECT_EQ(mainTable_.fieldByName("VALOR_DESAGIO").asFloat(), 0.0) << c.id;
    }
    ASSERT_TRUE(mainTable_.locate("ID_CONTRATO_CAMBIO", 2));
    EXPECT_EQ(mainTable_.fieldByName("BANCO").asString(), "Banco Um");
    EXPECT_EQ(mainTable_.fieldByName("INDICE").asString(), "Dólar");
    EXPECT_EQ(mainTable_.fieldByName("CIFRA").asString(), "US$");
}

TEST_F(ContractList, OperationCodesAndTheirDescriptions) {
    // Two stored codes share one description: "F" is shown as "P", so the list has three
    // operations for four codes.
    const std::pair<const char*, const char*> stored[] = {{"P", "Pronto"}, {"F", "Pronto"}, {"C", "ACC"}, {"E", "ACE"}};
    int id = 0;
    for (const auto& [code, description] : stored) contract(++id, code);
    searchMarch();
    // The ids restart so that the second loop meets the contracts in the order in which the first
    // one numbered them, 1 to 4.
    id = 0;
    for (const auto& [code, description] : stored) {
        ASSERT_TRUE(mainTable_.locate("ID_CONTRATO_CAMBIO", ++id));
        EXPECT_EQ(mainTable_.fieldByName("OPERACAO").asString(), std::string(code) == "F" ? "P" : code) << code;
        EXPECT_EQ(mainTable_.fieldByName("DESCRICAO_OPERACAO").asString(), description) << code;
    }
}

TEST_F(ContractList, PeriodIncludesBothDaysWhateverTheTimeOfDay) {
    struct Case {
        text::DateTime contrato;
        bool listed;
    };
    // The first and last cases lie just outside March, one second before it starts and at the
    // midnight after it ends; ids 2 to 5 are expected.
    const Case cases[] = {
        {date(2026, 2, 28, 23, 59, 59), false}, {date(2026, 3, 1), true},
        {date(2026, 3, 1, 8, 0), true},         {date(2026, 3, 31), true},
        {date(2026, 3, 31, 17, 45), true},      {date(2026, 4, 1), false},
    };
    std::set<std::int64_t> expected;
    int id = 0;
    for (const auto& c : cases) {
        contract(++id, "P", 1000.0, 5.0, c.contrato);
        if (c.listed) expected.insert(id);
    }
    EXPECT_EQ(searchMarch(), expected);
    // The period ends given with a time of day still mean whole days.
    EXPECT_EQ(search(0, date(2026, 3, 1, 12, 0), date(2026, 3, 31, 9, 0)), expected);
}

TEST_F(ContractList, PeriodByMaturity) {
    contract(1, "P", 1000.0, 5.0, date(2026, 3, 10));  // maturity 10/06/2026
    // Adding 0.75 of a day moves the maturity to 18:00. It runs before contract 2 is inserted, so
    // that one keeps midnight and both times of day are tested against the same period ends.
    host_.exec("UPDATE KORVA_FIN__CONTRATO_CAMBIO SET DATA_VALIDADE = DATA_VALIDADE + 0.75");
    contract(2, "P", 1000.0, 5.0, date(2026, 6, 10));  // maturity on the same day, emission in June
    EXPECT_EQ(search(0, date(2026, 6, 1), date(2026, 6, 10), TipoPeriodo::Vencimento), (std::set<std::int64_t>{1, 2}));
    EXPECT_EQ(search(0, date(2026, 6, 10), date(2026, 6, 30), TipoPeriodo::Vencimento), (std::set<std::int64_t>{1, 2}));
    EXPECT_EQ(search(0, date(2026, 6, 11), date(2026, 6, 30), TipoPeriodo::Vencimento), (std::set<std::int64_t>{}));
    // The same June period by emission leaves out contract 1, which was issued in March.
    EXPECT_EQ(search(0, date(2026, 6, 1), date(2026, 6, 30), TipoPeriodo::Emissao), (std::set<std::int64_t>{2}));
}

TEST_F(ContractList, CompaniesAndPermissions) {
    contract(1, "P", 1000.0, 5.0, date(2026, 3, 10), 1);
    contract(2, "P", 1000.0, 5.0, date(2026, 3, 10), 2);
    contract(3, "P", 1000.0, 5.0, date(2026, 3, 10), 3);  // not permitted to KORVA
    // Asking for company 3 by its code gives an empty list too: the permission applies to a chosen
    // company as well as to all of them.
    const std::pair<std::int64_t, std::set<std::int64_t>> cases[] = {
        {0, {1, 2}},
        {1, {1}},
        {2, {2}},
        {3, {}},
    };
    for (const auto& [empresa, ids] : cases) {
        EXPECT_EQ(search(empresa, date(2026, 3, 1), date(2026, 3, 31)), ids) << empresa;
    }
    // An empty company parameter means all companies as well.
    mainTable_.close();
    // The parameter is set directly, past setSearchParams, and the March dates of the last search
    // stay in force. Contracts 1 and 2 are the two records expected.
    mainTable_.paramByName("CODIGO_EMPRESA").setValue(text::Variant{});
    mainTable_.open();
    EXPECT_EQ(mainTable_.recordCount(), 2);
}

TEST_F(ContractList, NoBankOrNoCurrencyIsNotListed) {
    contract(1);
    contract(2);
    contract(3);
    // contract() always writes a bank and a currency, so they are cleared afterwards, one in each
    // contract; losing either is enough to drop a contract from the list.
    host_.exec(
        "UPDATE KORVA_FIN__CONTRATO_CAMBIO SET CODIGO_BANCO = NULL WHERE ID_CONTRATO_CAMBIO = 2;"
        "UPDATE KORVA_FIN__CONTRATO_CAMBIO SET MOEDA = NULL WHERE ID_CONTRATO_CAMBIO = 3;");
    EXPECT_EQ(searchMarch(), (std::set<std::int64_t>{1}));
}

TEST_F(ContractList, SavesThroughTheUpdateStatements) {
    // Contract 1 will be edited, contract 2 deleted and contract 9 added, so one save exercises
    // all three kinds of change.
    contract(1, "F");
    contract(2, "C");
    searchMarch();
    // A contract stored as "F" is written back as "P".
    ASSERT_TRUE(mainTable_.locate("ID_CONTRATO_CAMBIO", 1));
    mainTable_.edit();
    // OPERACAO is left alone: the "P" written back comes from what the list's query returned for
    // the stored "F".
    mainTable_.fieldByName("VALOR_TOTAL").setAsFloat(1500.0);
    mainTable_.fieldByName("OBSERVACAO").setAsString("revisto");
    mainTable_.post();
    // A new contract with every column the statements write.
    mainTable_.append();
    mainTable_.fieldByName("ID_CONTRATO_CAMBIO").setAsInteger(9);
    mainTable_.fieldByName("CODIGO_EMPRESA").setAsInteger(2);
    mainTable_.fieldByName("OPERACAO").setAsString("E");
    mainTable_.fieldByName("CODIGO_BANCO").setAsInteger(1);
    mainTable_.fieldByName("MOEDA").setAsInteger(1);
    // The date, the permitted company 2, the bank and the currency are what let the new contract
    // appear in the last search.
    mainTable_.fieldByName("DATA_CONTRATO").setAsDateTime(date(2026, 3, 20));
    mainTable_.fieldByName("VALOR_DESAGIO").setAsFloat(12.5);
    mainTable_.post();
    ASSERT_TRUE(mainTable_.locate("ID_CONTRATO_CAMBIO", 2));
    mainTable_.deleteRecord();
    // The posted changes are sent together in one transaction, and commitUpdates comes only after
    // the commit has succeeded.
    database_.startTransaction();
    mainTable_.applyUpdates();
    database_.commit();
    mainTable_.commitUpdates();

    EXPECT_EQ(host_
                  .value("SELECT OPERACAO || '|' || VALOR_TOTAL || '|' || OBSERVACAO FROM KORVA_FIN.CONTRATO_CAMBIO "
                         "WHERE ID_CONTRATO_CAMBIO = 1")
                  .toString(),
              "P|1500|revisto");
    // Joined into text, the number carries a decimal comma, so the 12.5 set above is expected as
    // "12,5".
    EXPECT_EQ(
        host_
            .value("SELECT OPERACAO || '|' || CODIGO_EMPRESA || '|' || VALOR_DESAGIO FROM KORVA_FIN.CONTRATO_CAMBIO "
                   "WHERE ID_CONTRATO_CAMBIO = 9")
            .toString(),
        "E|2|12,5");
    // The query selects a constant, so a null here can only mean that no row was found.
    EXPECT_TRUE(host_.value("SELECT 1 FROM KORVA_FIN.CONTRATO_CAMBIO WHERE ID_CONTRATO_CAMBIO = 2").isNull());
    EXPECT_EQ(search(0, date(2026, 3, 1), date(2026, 3, 31)), (std::set<std::int64_t>{1, 9}));
}

TEST_F(ContractList, CompanyListShowsPermittedCompaniesAndAll) {
    db::Query qEmpresa(&database_);
    exchange_contracts::setUpEmpresa(qEmpresa);
    qEmpresa.open();
    // A vector keeps the order of the rows, which is part of what is checked. Company 3 must be
    // missing, and the row for all carries code 0, the value that search() passes for all
    // companies.
    std::vector<std::pair<std::int64_t, std::string>> rows;
    for (qEmpresa.first(); !qEmpresa.eof(); qEmpresa.next()) {
        rows.emplace_back(qEmpresa.fieldByName("CODIGO_EMPRESA").value().toInt64(),
                          qEmpresa.fieldByName("RAZAO_SOCIAL").asString());
    }
    // Oracle's "09" keeps a place for the sign, so the codes sort before the row for all.
    const std::vector<std::pair<std::int64_t, std::string>> expected = {
        {1, "( 01) Empresa 1"}, {2, "( 02) Empresa 2"}, {0, "(00) <Todas> "}};
    EXPECT_EQ(rows, expected);
}

}  // namespace
