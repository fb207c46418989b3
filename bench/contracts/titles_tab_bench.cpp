// Opening the query of the contract detail's tab "Títulos a Pagar" for one contract (its automatic
// title and 10 linked titles), with 30,000 and with 300,000 payable titles in the table (one ACC
// contract per 10 titles, each with its automatic title and 9 linked ones, every third title paid
// in part), and their ratio: the bound is 2, since the contract's rows do not grow with the table.
// Each database is built once, in one transaction of prepared inserts.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <map>
#include <memory>
#include <string>

#include "../bench_rows.h"
#include "hostdb/host_connection.h"
#include "hostdb/packages/support.h"
#include "hostdb/schema.h"
#include "platform/db/database.h"
#include "platform/db/query.h"
#include "titulos_contrato.h"

namespace {

using bench::day;
using bench::Rows;

using hostdb::packages::Sql;
using text::Variant;

constexpr int kTitlesPerContract = 10;
constexpr int kMeasured = 1;  // the contract opened: an automatic title and 10 linked ones
constexpr double kDay = 46000;

std::unique_ptr<hostdb::HostConnection> build(int titles) {
    auto host = hostdb::HostConnection::open(":memory:", "KORVA");
    hostdb::createSchema(*host);
    sqlite3* db = host->handle();
    host->executeNative("BEGIN");
    host->executeNative(R"(
        INSERT INTO KORVA_FIS__EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL) VALUES (1, 'Empresa 1');
        INSERT INTO KORVA_FIN__INDICE (CODIGO_INDICE, DESCRICAO, CIFRA) VALUES (1, 'Real', 'R$'), (2, 'Dólar', 'US$');
        INSERT INTO KORVA_FIN__BANCO (CODIGO_BANCO, NOME) VALUES (1, 'Banco 1');
        INSERT INTO KORVA_FIN__ESPECIE_TITULO (SEQUENCIAL_ESPECIE_TITULO, CODIGO_ESPECIE, DESCRICAO)
            VALUES (1, 'TIT', 'Título'), (2, 'DUP', 'Duplicata');
        INSERT INTO KORVA_MAT__FORNECEDOR (CODIGO_FORNECEDOR, RAZAO_SOCIAL) VALUES (5001, 'Banco 1'), (7001, 'Despachante');
    )");
    Rows contrato(db,
                  "INSERT INTO KORVA_FIN__CONTRATO_CAMBIO (ID_CONTRATO_CAMBIO, CODIGO_EMPRESA, NUMERO_CONTRATO, "
                  "OPERACAO, CODIGO_BANCO, MOEDA, DATA_CONTRATO, VALOR_TOTAL, VALOR_CAMBIO) "
                  "VALUES (?, 1, ?, 'C', 1, 2, ?, 100000, 5.1)");
    Rows titulo(db,
                "INSERT INTO KORVA_FIN__TITULO_PAGAR (SEQUENCIAL_TITULO_PAGAR, CODIGO_FORNECEDOR, DATA_EMISSAO, "
                "DATA_VENCIMENTO, DATA_VENCIMENTO_ORIGINAL, VALOR, VALOR_PAGO, NUMERO_TITULO, "
                "SEQUENCIAL_ESPECIE_TITULO, ORIGEM, CODIGO_EMPRESA, CODIGO_INDICE, ID_CONTRATO_CAMBIO, "
                "SITUACAO_APROVACAO) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 1, 1, ?, 'N')");
    // The measured contract takes the first 11 titles; the others 10 each.
    const int contracts = titles / kTitlesPerContract - 1;
    int key = 0;
    for (int c = 1; c <= contracts; ++c) {
        const std::string number = std::to_string(100000000 + c);
        const int automatic = ++key;
        contrato.add(c, number, day(kDay + c % 300));
        titulo.add(automatic, 5001, day(kDay + c % 300), day(kDay + 180), day(kDay + 180), 510000.0, 0.0, number, 1,
                   "T", Variant());
        host->executeNative("UPDATE KORVA_FIN__CONTRATO_CAMBIO SET SEQUENCIAL_TITULO_PAGAR = " +
                            std::to_string(automatic) + " WHERE ID_CONTRATO_CAMBIO = " + std::to_string(c));
        const int linked = c == kMeasured ? kTitlesPerContract : kTitlesPerContract - 1;
        for (int l = 1; l <= linked; ++l) {
            const double value = 300 + (key % 37) * 10;
            ++key;
            titulo.add(key, 7001, day(kDay + c % 300), day(kDay + 30 + l), day(kDay + 30 + l), value,
                       key % 3 == 0 ? value / 2 : 0.0, number + "-" + std::to_string(l), 2, "D", c);
        }
    }
    host->executeNative("COMMIT");
    host->executeNative("ANALYZE");
    return host;
}

hostdb::HostConnection& host(int titles) {
    static std::map<int, std::unique_ptr<hostdb::HostConnection>> built;
    auto& h = built[titles];
    if (!h) h = build(titles);
    return *h;
}

// The tab's query as the screen opens it for the measured contract.
struct Tab {
    db::Database database;
    db::Query query{&database};
    explicit Tab(int titles) {
        database.adopt(&host(titles));
        query.setSql(exchange_contracts::titulos::kTitulosPagarDesagioSql);
    }
    int open() {
        query.close();
        query.paramByName("ID_CONTRATO_CAMBIO").setValue(kMeasured);
        query.open();
        return query.recordCount();
    }
};

double secondsOf(Tab& tab) {
    const auto t0 = std::chrono::steady_clock::now();
    benchmark::DoNotOptimize(tab.open());
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

void BM_TitlesTabOpen(benchmark::State& state) {
    Tab tab(int(state.range(0)));
    int rows = 0;
    for (auto _ : state) rows = tab.open();
    if (rows != 1 + kTitlesPerContract) state.SkipWithError("the tab does not show the contract's titles");
    state.counters["rows"] = rows;
}
BENCHMARK(BM_TitlesTabOpen)->Arg(30000)->Arg(300000)->Unit(benchmark::kMicrosecond)->Iterations(20);

// Best of the runs each: 300,000 titles against 30,000.
void BM_TitlesTabOpenRatio(benchmark::State& state) {
    Tab small(30000), big(300000);
    double bestSmall = 1e9, bestBig = 1e9;
    for (auto _ : state) {
        bestSmall = std::min(bestSmall, secondsOf(small));
        bestBig = std::min(bestBig, secondsOf(big));
    }
    state.counters["small_ms"] = bestSmall * 1000;
    state.counters["big_ms"] = bestBig * 1000;
    state.counters["time_ratio"] = bestBig / bestSmall;
    if (bestBig > 2 * bestSmall) state.SkipWithError("300,000 titles take more than twice the time of 30,000");
}
BENCHMARK(BM_TitlesTabOpenRatio)->Unit(benchmark::kMillisecond)->Iterations(20);

}  // namespace
