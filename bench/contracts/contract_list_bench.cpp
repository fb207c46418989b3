// The contract list over a host database of N contracts with 3N invoice links (an invoice each,
// a contract's three invoices on one sales order, one link in three received) and two movements
// per contract (an expense and a bank movement): opening the list's main query over a period that holds every contract,
// as the list fetches it, for 10,000 and 100,000 contracts, and their ratio timed in pairs (the bound is 11 for ten
// times the data); and over a window as wide as the screen's first search (30 days back), where a twelfth of
// the contracts is listed (a rewrite that sums whole child tables shows there).
// Then the grid over the opened list: bound, shown offscreen and its first page painted, with the number of widgets
// under the form for both sizes. Each database is built once, in one transaction of prepared inserts.

#include <QApplication>
#include <QWidget>
#include <benchmark/benchmark.h>

#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "../bench_rows.h"
#include "../pair_ratio.h"
#include "U_ContratoCambio.h"
#include "hostdb/host_connection.h"
#include "hostdb/packages/support.h"
#include "hostdb/schema.h"
#include "platform/db/database.h"
#include "platform/db/query.h"
#include "platform/db/update_sql.h"
#include "platform/ui/datasource.h"
#include "platform/ui/form.h"
#include "platform/ui/grid.h"

namespace {

using bench::day;
using bench::Rows;

using hostdb::packages::Sql;
using text::Variant;

constexpr double kFirstDay = 46000;  // 2025-12-09
constexpr int kDays = 365;

std::unique_ptr<hostdb::HostConnection> build(int contracts) {
    auto host = hostdb::HostConnection::open(":memory:", "KORVA");
    hostdb::createSchema(*host);
    sqlite3* db = host->handle();
    host->executeNative("BEGIN");
    {
        Rows indice(db, "INSERT INTO KORVA_FIN__INDICE (CODIGO_INDICE, DESCRICAO, CIFRA) VALUES (?, ?, ?)");
        indice.add(1, "Real", "R$");
        indice.add(2, "Dólar Americano", "US$");
        Rows empresa(db, "INSERT INTO KORVA_FIS__EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL) VALUES (?, ?)");
        Rows usuario(db, "INSERT INTO KORVA__USUARIO_EMPRESA (USUARIO, CODIGO_EMPRESA) VALUES ('KORVA', ?)");
        Rows banco(db, "INSERT INTO KORVA_FIN__BANCO (CODIGO_BANCO, NOME) VALUES (?, ?)");
        Rows agencia(db,
                     "INSERT INTO KORVA_FIN__AGENCIA (SEQUENCIAL_AGENCIA, CODIGO_BANCO, NOME) VALUES (?, ?, 'Centro')");
        Rows conta(
            db,
            "INSERT INTO KORVA_FIN__CONTA_CORRENTE (SEQUENCIAL_CONTA_CORRENTE, NUMERO_CONTA, NOME, CODIGO_EMPRESA, "
            "SEQUENCIAL_AGENCIA, CODIGO_INDICE) VALUES (?, ?, 'Conta movimento', ?, ?, 1)");
        Rows contabil(db,
                      "INSERT INTO KORVA_FIS__CONTA_CONTABIL (CODIGO_CONTA_CONTABIL, CONTA, DESCRICAO, CODIGO_EMPRESA) "
                      "VALUES (?, 1102, 'Adiantamentos de contratos de câmbio', ?)");
        Rows produto(
            db,
            "INSERT INTO KORVA_FIN__PRODUTO_FINANCEIRO (ID_PRODUTO_FINANCEIRO, DESCRICAO, OPERACAO, CODIGO_BANCO, "
            "SEQUENCIAL_CONTA_CORRENTE, INICIO_VIGENCIA) VALUES (?, ?, ?, ?, ?, ?)");
        for (int company = 1; company <= 3; ++company) {
            empresa.add(company, "Empresa " + std::to_string(company));
            usuario.add(company);
            contabil.add(company, company);
        }
        for (int bank = 1; bank <= 3; ++bank) {
            banco.add(bank, "Banco " + std::to_string(bank));
            agencia.add(bank, bank);
            for (int company = 1; company <= 3; ++company) {
                const int account = company * 10 + bank;
                conta.add(account, std::to_string(10000 + account), company, bank);
                int k = 0;
                for (const char* op : {"CP", "ACC", "ACE"})
                    produto.add(account * 10 + k++, std::string(op) + " " + std::to_string(account), op, bank, account,
                                day(kFirstDay - 30));
            }
        }
        host->executeNative(
            "INSERT INTO KORVA_FIN__ESPECIE_MOVIMENTO VALUES (2, 'Débito', 'D');"
            "INSERT INTO KORVA_FIN__HISTORICO_BANCARIO VALUES (201, 'Tarifa bancária de câmbio', 2);"
            "INSERT INTO KORVA_GER__OBJETO_CUSTO VALUES (3, 'Financeiro', 1);");

        Rows contrato(
            db,
            "INSERT INTO KORVA_FIN__CONTRATO_CAMBIO (ID_CONTRATO_CAMBIO, CODIGO_EMPRESA, NUMERO_CONTRATO, OPERACAO, "
            "CODIGO_BANCO, MOEDA, DATA_CONTRATO, VALOR_TOTAL, VALOR_CAMBIO, DATA_ENTREGA_DOCUMENTOS, DATA_VALIDADE, "
            "SEQUENCIAL_CONTA_CORRENTE, CODIGO_CONTA_CONTABIL, CODIGO_HISTORICO, DATA_CREDITO, CODIGO_OBJETO_CUSTO, "
            "ID_PRODUTO_FINANCEIRO, VALOR_DESAGIO) VALUES (?, ?, ?, ?, ?, 2, ?, ?, ?, ?, ?, ?, ?, 201, ?, 3, ?, ?)");
        Rows ordem(db,
                   "INSERT INTO KORVA_VEN__ORDEM_VENDA (ID_ORDEM_VENDA, CODIGO_EMPRESA, CODIGO_INDICE, DATA) VALUES "
                   "(?, ?, 2, ?)");
        Rows invoice(
            db,
            "INSERT INTO KORVA_VEN__INVOICE (ID_INVOICE, NUMERO_INVOICE, ID_ORDEM_VENDA, DATA_EMISSAO, VALOR_TOTAL) "
            "VALUES (?, ?, ?, ?, ?)");
        Rows vinculo(
            db,
            "INSERT INTO KORVA_FIN__MOVIMENTO_CONTRATO_CAMBIO (ID_MOVIMENTO_CONTRATO_CAMBIO, ID_CONTRATO_CAMBIO, "
            "ID_INVOICE, CODIGO_EMPRESA, DATA_CRIACAO, USUARIO_CRIACAO, DATA_MOVIMENTO, VALOR, DATA_LIQUIDACAO, "
            "TAXA_CONVERSAO) VALUES (?, ?, ?, ?, ?, 'KORVA', ?, ?, ?, ?)");
        Rows receber(db,
                     "INSERT INTO KORVA_FIN__TITULO_RECEBER (SEQUENCIAL_TITULO_RECEBER, CODIGO_EMPRESA, NUMERO_TITULO, "
                     "DATA_EMISSAO, VALOR, CODIGO_INDICE) VALUES (?, ?, ?, ?, ?, 2)");
        Rows recebimento(
            db,
            "INSERT INTO KORVA_FIN__RECEBIMENTO_FATURA (ID_RECEBIMENTO_FATURA, ID_MOVIMENTO_CONTRATO_CAMBIO, "
            "SEQUENCIAL_TITULO_RECEBER, DATA_RECEBIMENTO, VALOR, TAXA_CAMBIO) VALUES (?, ?, ?, ?, ?, 5.1)");
        Rows relacionamento(db,
                            "INSERT INTO KORVA_FIN__RELACIONAMENTO_TITULO_RECEBER (ID_RELACIONAMENTO_TITULO_RECEBER, "
                            "SEQUENCIAL_TITULO_RECEBER) VALUES (?, ?)");
        Rows movimento(
            db,
            "INSERT INTO KORVA_FIN__CONTRATO_CAMBIO_MOVIMENTO (ID_CONTRATO_CAMBIO_MOVIMENTO, ID_CONTRATO_CAMBIO, "
            "SEQUENCIAL_CONTA_CORRENTE, CODIGO_EMPENHO, CODIGO_HISTORICO, DATA, VALOR, TIPO) "
            "VALUES (?, ?, ?, 4101, 201, ?, ?, ?)");
        static const char* const kOperations[] = {"P", "C", "E"};
        for (int key = 1; key <= contracts; ++key) {
            const int company = 1 + key % 3, bank = 1 + (key / 3) % 3, op = (key / 9) % 3;
            const int account = company * 10 + bank;
            const double dated = kFirstDay + key % kDays;
            const double value = 50000.0 + (key % 46) * 10000.0;
            contrato.add(key, company, std::to_string(100000000 + key), kOperations[op], bank, day(dated), value,
                         5.1 + (key % 17) * 0.01, day(dated + 15), day(dated + 180), account, company, day(dated + 2),
                         account * 10 + op, op == 0 ? 0.0 : value * 0.02);
            ordem.add(key, company, day(dated - 10));
            for (int l = 0; l < 3; ++l) {
                const int link = key * 3 + l;
                const double linkValue = value / 4;
                invoice.add(link, "INV-" + std::to_string(link), key, day(dated), linkValue);
                const bool received = l == 0;
                vinculo.add(link, key, link, company, day(dated + l), day(dated + l), linkValue,
                            received ? day(dated + 20) : Variant(), received ? Variant(5.2) : Variant());
                if (received) {
                    receber.add(link, company, "CR-" + std::to_string(link), day(dated + l), linkValue);
                    recebimento.add(link, link, link, day(dated + 20), linkValue);
                    relacionamento.add(link, link);
                }
            }
            movimento.add(key * 2, key, account, day(dated + 2), 150.0 + key % 50, "D");
            movimento.add(key * 2 + 1, key, account, day(dated + 2), value * 2.5, "M");
        }
    }
    host->executeNative("COMMIT");
    return host;
}

hostdb::HostConnection& host(int contracts) {
    static std::map<int, std::unique_ptr<hostdb::HostConnection>> built;
    auto& h = built[contracts];
    if (!h) h = build(contracts);
    return *h;
}

// The list as the screen holds it: MainTable with its update object, searched by emission over
// a period that covers every contract.
struct List {
    db::Database database;
    db::Query mainTable{&database};
    db::UpdateSql update;
    explicit List(int contracts) {
        database.adopt(&host(contracts));
        exchange_contracts::setUpMainTable(mainTable, update);
    }
    int open(int days = kDays) {
        exchange_contracts::setSearchParams(mainTable, 0, text::DateTime{kFirstDay}, text::DateTime{kFirstDay + days},
                                            exchange_contracts::TipoPeriodo::Emissao);
        mainTable.open();
        return mainTable.recordCount();
    }
};

void BM_ListOpen(benchmark::State& state) {
    const int contracts = int(state.range(0));
    List list(contracts);
    int rows = 0;
    for (auto _ : state) rows = list.open();
    if (rows != contracts) state.SkipWithError("the list does not show every contract");
    state.counters["rows"] = rows;
}
BENCHMARK(BM_ListOpen)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(3);

// The screen's first search spans 30 days back from today: a window of 31 days (both ends
// included) over a year's contracts.
void BM_ListOpenMonth(benchmark::State& state) {
    const int contracts = int(state.range(0));
    List list(contracts);
    int rows = 0;
    for (auto _ : state) rows = list.open(30);
    if (rows == 0 || rows >= contracts) state.SkipWithError("the list does not show one month");
    state.counters["rows"] = rows;
}
BENCHMARK(BM_ListOpenMonth)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(5);

// 100,000 contracts against 10,000, in pairs inside one loop (pair_ratio.h): ten times the
// contracts and links.
void BM_ListOpenRatio(benchmark::State& state) {
    List small(10000), big(100000);
    bench::timePairs(state, "time_ratio", "big", [&] { benchmark::DoNotOptimize(big.open()); }, "small",
                     [&] { benchmark::DoNotOptimize(small.open()); });
}
BENCHMARK(BM_ListOpenRatio)->Unit(benchmark::kMillisecond)->Iterations(9);

// The same statement stepped through the connection, every column of every row read, without
// the dataset: the part of the opening that the database takes.
void BM_ListStatement(benchmark::State& state) {
    const int contracts = int(state.range(0));
    auto st = host(contracts).prepare(exchange_contracts::kContratoCambioSql);
    st->bind("CODIGO_EMPRESA", 0);
    st->bind("TIPO", "E");
    st->bind("DATA_INICIAL", text::DateTime{kFirstDay});
    st->bind("DATA_FINAL", text::DateTime{kFirstDay + kDays});
    int rows = 0;
    for (auto _ : state) {
        st->reset();
        rows = 0;
        while (st->step()) {
            ++rows;
            for (int i = 0; i < st->columnCount(); ++i) benchmark::DoNotOptimize(st->value(i));
        }
    }
    if (rows != contracts) state.SkipWithError("the statement does not return every contract");
}
BENCHMARK(BM_ListStatement)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(3);

void ensureApp() {
    if (QApplication::instance()) return;
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static int argc = 1;
    static char name[] = "contracts_bench";
    static char* argv[] = {name, nullptr};
    static QApplication* app = new QApplication(argc, argv);
    (void)app;
}

// The list's grid columns, with their captions and money formats.
std::vector<ui::GridColumn> listColumns() {
    const char* const money = "##,###,##0.00";
    const std::pair<const char*, const char*> columns[] = {{"CODIGO_EMPRESA", "Empresa"},
                                                           {"NUMERO_CONTRATO", "Nro. Contrato"},
                                                           {"DATA_CONTRATO", "Emissão"},
                                                           {"DATA_ENTREGA_DOCUMENTOS", "Entrega Docs"},
                                                           {"DATA_VALIDADE", "Vencimento"},
                                                           {"BANCO", "Banco"},
                                                           {"DESCRICAO_OPERACAO", "Operação"},
                                                           {"VALOR_TOTAL", "Valor Contrato"},
                                                           {"VALOR_APLICADO", "Invoices Vinculadas"},
                                                           {"SALDO_VINCULAR", "Saldo a Vincular"},
                                                           {"VALOR_LIQUIDACAO", "Valor Liquidado"},
                                                           {"SALDO_LIQUIDAR", "Saldo a Liquidar"},
                                                           {"VALOR_DESPESA", "Despesas"},
                                                           {"INDICE", "Moeda"},
                                                           {"CODIGO_BANCO", "Código Banco"},
                                                           {"CONTA_CORRENTE", "Conta Corrente"},
                                                           {"ID_CONTRATO_CAMBIO", "Cód. Contrato"},
                                                           {"PRODUTO_FINANCEIRO", "Produto Financeiro"}};
    std::vector<ui::GridColumn> grid;
    for (const auto& [field, caption] : columns) {
        ui::GridColumn c;
        c.field = field;
        c.caption = QString::fromUtf8(caption);
        if (std::string(field).rfind("VALOR_", 0) == 0 || std::string(field).rfind("SALDO_", 0) == 0)
            c.displayFormat = money;
        grid.push_back(c);
    }
    return grid;
}

// The grid with the list's columns over the opened list: bound, shown and its first page
// painted. Widgets counts everything under the form once the page is painted.
void BM_GridFirstPage(benchmark::State& state) {
    ensureApp();
    const int contracts = int(state.range(0));
    List list(contracts);
    list.open();
    list.mainTable.first();
    qsizetype widgets = 0;
    for (auto _ : state) {
        ui::Form form(nullptr);
        ui::DataSource ds(&form, "DS_MainTable", &list.mainTable);
        auto* grid = new ui::DBGrid(&form, "grdContratoCambioDBTV");
        grid->setColumns(listColumns());
        grid->SetReadOnly(true);
        grid->setDataSource(&ds);
        grid->resize(1200, 700);
        form.resize(1200, 700);
        form.show();
        benchmark::DoNotOptimize(grid->grab());
        widgets = form.findChildren<QWidget*>().size();
        grid->setDataSource(nullptr);
    }
    state.counters["rows"] = list.mainTable.recordCount();
    state.counters["widgets"] = double(widgets);
}
BENCHMARK(BM_GridFirstPage)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace
