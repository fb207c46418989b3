// The contract list over a host database of N contracts with 3N invoice links (an invoice each,
// a contract's three invoices on one sales order, one link in three received) and two movements
// per contract (an expense and a bank movement): opening the list's main query over a period that holds every contract,
// as the list fetches it, for 10,000 and 100,000 contracts, and their ratio timed in pairs (the bound is 11 for ten
// times the data); and over a window as wide as the screen's first search (30 days back), where a twelfth of
// the contracts is listed (a rewrite that sums whole child tables shows there).
// Then the grid over the opened list: bound, shown offscreen and its first page painted, with the number of widgets
// under the form for both sizes. Each database is built once (contract_rows.h).

#include <QApplication>
#include <QWidget>
#include <benchmark/benchmark.h>

#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "../contract_rows.h"
#include "../pair_ratio.h"
#include "U_ContratoCambio.h"
#include "hostdb/host_connection.h"
#include "platform/db/database.h"
#include "platform/db/query.h"
#include "platform/db/update_sql.h"
#include "platform/ui/datasource.h"
#include "platform/ui/form.h"
#include "platform/ui/grid.h"

namespace {

using bench::kDays;
using bench::kFirstDay;

hostdb::HostConnection& host(int contracts) {
    static std::map<int, std::unique_ptr<hostdb::HostConnection>> built;
    auto& h = built[contracts];
    if (!h) h = bench::buildContracts(contracts);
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
