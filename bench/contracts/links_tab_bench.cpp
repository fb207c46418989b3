// Opening the query of the contract detail's tab "Invoices Vinculadas" for one contract of 20
// links, with 30,000 and with 300,000 links in the table (one contract per 10 links, every link
// on an invoice of its own with a container and its products, every other one with an issued nota
// and liquidated with its receipt), and their ratio: the bound is 2, since the contract's rows do
// not grow with the table. Each database is built once, in one transaction of prepared inserts.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <map>
#include <memory>
#include <string>

#include "../bench_rows.h"
#include "U_ContratoCambioDetalhe.h"
#include "hostdb/host_connection.h"
#include "hostdb/packages/support.h"
#include "hostdb/schema.h"
#include "platform/db/database.h"
#include "platform/db/query.h"

namespace {

using bench::day;
using bench::Rows;

using hostdb::packages::Sql;
using text::Variant;

constexpr int kLinksPerContract = 10;
constexpr int kMeasured = 1;  // the contract opened: it has twice the others' links
constexpr double kDay = 46000;

// Needs a multiple of ten, and at least 20: the contract count is links / 10 - 1, and with 35
// links the last ones would point at contract 3 while only two exist.
std::unique_ptr<hostdb::HostConnection> build(int links) {
    auto host = hostdb::HostConnection::open(":memory:", "KORVA");
    hostdb::createSchema(*host);
    sqlite3* db = host->handle();
    host->executeNative("BEGIN");
    host->executeNative(R"(
        INSERT INTO KORVA_FIS__EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL) VALUES (1, 'Empresa 1');
        INSERT INTO KORVA__CONFIG_KORVA (PLANO_CONTAS_UNIFICADO, MOEDA_NACIONAL) VALUES (0, 1);
        INSERT INTO KORVA_VEN__PARAMETRO_EXPORTACAO (CODIGO_EMPRESA, UTILIZA_LIQ_INVOICE_CONTRATO) VALUES (1, 0);
        INSERT INTO KORVA_FIN__INDICE (CODIGO_INDICE, DESCRICAO, CIFRA) VALUES (1, 'Real', 'R$'), (2, 'Dólar', 'US$');
        INSERT INTO KORVA_FIN__BANCO (CODIGO_BANCO, NOME) VALUES (1, 'Banco 1');
    )");
    Rows contrato(db,
                  "INSERT INTO KORVA_FIN__CONTRATO_CAMBIO (ID_CONTRATO_CAMBIO, CODIGO_EMPRESA, NUMERO_CONTRATO, "
                  "OPERACAO, CODIGO_BANCO, MOEDA, DATA_CONTRATO, VALOR_TOTAL, VALOR_CAMBIO) "
                  "VALUES (?, 1, ?, 'C', 1, 2, ?, 10000000, 5.1)");
    Rows despesa(db,
                 "INSERT INTO KORVA_FIN__CONTRATO_CAMBIO_MOVIMENTO (ID_CONTRATO_CAMBIO_MOVIMENTO, ID_CONTRATO_CAMBIO, "
                 "DATA, VALOR, TIPO) VALUES (?, ?, ?, 150, 'D')");
    Rows ordem(db,
               "INSERT INTO KORVA_VEN__ORDEM_VENDA (ID_ORDEM_VENDA, NUMERO_REFERENCIA_FRIGORIFICO, CODIGO_EMPRESA) "
               "VALUES (?, ?, 1)");
    Rows invoice(db,
                 "INSERT INTO KORVA_VEN__INVOICE (ID_INVOICE, NUMERO_INVOICE, ID_ORDEM_VENDA, VALOR_TOTAL) VALUES "
                 "(?, ?, ?, ?)");
    Rows container(db,
                   "INSERT INTO KORVA_VEN__CONTAINER (ID_CONTAINER, ID_INVOICE, SEQUENCIAL_PEDIDO) VALUES (?, ?, ?)");
    Rows produto(db,
                 "INSERT INTO KORVA_VEN__CONTAINER_PRODUTO (ID_CONTAINER_PRODUTO, ID_CONTAINER, PESO_EXPEDIDO, "
                 "QUANTIDADE_EXPEDIDA, QUANTIDADE_PEDIDA, VALOR_UNITARIO, TIPO_UNIDADE) VALUES (?, ?, ?, ?, ?, ?, ?)");
    Rows nota(db,
              "INSERT INTO KORVA_MAT__NOTA_SAIDA (SEQUENCIAL_NOTA_SAIDA, CODIGO_EMPRESA, NUMERO_NOTA, SERIE, "
              "SEQUENCIAL_PEDIDO, SITUACAO, VALOR_TOTAL) VALUES (?, 1, ?, '1', ?, 'I', ?)");
    Rows vinculo(db,
                 "INSERT INTO KORVA_FIN__MOVIMENTO_CONTRATO_CAMBIO (ID_MOVIMENTO_CONTRATO_CAMBIO, ID_CONTRATO_CAMBIO, "
                 "ID_INVOICE, CODIGO_EMPRESA, DATA_MOVIMENTO, VALOR, DATA_LIQUIDACAO, TAXA_CONVERSAO, "
                 "SEQUENCIAL_NOTA_SAIDA) VALUES (?, ?, ?, 1, ?, ?, ?, ?, ?)");
    Rows recebimento(db,
                     "INSERT INTO KORVA_FIN__RECEBIMENTO_FATURA (ID_RECEBIMENTO_FATURA, ID_MOVIMENTO_CONTRATO_CAMBIO, "
                     "VALOR, TAXA_CAMBIO, ACRESCIMO1, DESCONTO1) VALUES (?, ?, ?, 5.2, ?, ?)");
    // The measured contract takes the first 2 x 10 links; the others 10 each.
    const int contracts = links / kLinksPerContract - 1;
    // Contracts go in before the links that name them, each with one expense of 150.
    for (int c = 1; c <= contracts; ++c) {
        contrato.add(c, std::to_string(100000000 + c), day(kDay + c % 300));
        despesa.add(c, c, day(kDay + c % 300));
    }
    for (int k = 1; k <= links; ++k) {
        // Links 1 to 20 go to contract 1, 21 to 30 to contract 2, 31 to 40 to contract 3. With
        // 30,000 links the last is 2 + 29979 / 10 = 2999, exactly the number of contracts
        // inserted.
        const int c = k <= 2 * kLinksPerContract ? kMeasured : 2 + (k - 2 * kLinksPerContract - 1) / kLinksPerContract;
        const double value = 5000 + (k % 37) * 100;
        const bool liquidated = k % 2 == 0;
        ordem.add(k, "PF-" + std::to_string(k));
        invoice.add(k, "INV-" + std::to_string(k), k, value);
        container.add(k, k, k);
        // Two product lines per container, numbered 2k and 2k + 1 so that ids stay unique. They
        // differ in unit type, and the second has no shipped quantity, so the query meets both
        // cases.
        produto.add(2 * k, k, value / 6, value / 150, value / 150, 6.1234, "P");
        produto.add(2 * k + 1, k, 100.0, Variant(), 12.0, 3.4567, "C");
        // The nota shares SEQUENCIAL_PEDIDO k with the container, and the link below names it by
        // the same k. Odd links have neither nota nor settlement, which gives the measured
        // contract ten of each kind.
        if (liquidated) nota.add(k, 10000 + k, k, value);
        vinculo.add(k, c, k, day(kDay + 1 + k % 20), value, liquidated ? day(kDay + 30 + k % 60) : Variant(),
                    liquidated ? Variant(5.2) : Variant(), liquidated ? Variant(k) : Variant());
        // Every second receipt carries an ACRESCIMO1 of 12.5, for the measured contract links 4,
        // 8, 12, 16 and 20; DESCONTO1 stays empty throughout.
        if (liquidated) recebimento.add(k, k, value, k % 4 == 0 ? Variant(12.5) : Variant(), Variant());
    }
    host->executeNative("COMMIT");
    // Collects the table statistics SQLite's planner uses to choose indexes. It runs after the
    // rows are in, so the plan for either size rests on real data and not on default guesses.
    host->executeNative("ANALYZE");
    return host;
}

// Builds a database on the first request for its size and keeps it until the program ends, so the
// benchmarks share it. The reference stays valid when the map grows, because the connection lives
// on the heap. Should build() throw, the entry stays null and the next call tries again.
hostdb::HostConnection& host(int links) {
    static std::map<int, std::unique_ptr<hostdb::HostConnection>> built;
    auto& h = built[links];
    if (!h) h = build(links);
    return *h;
}

// The tab's query as the screen opens it for the measured contract.
struct Tab {
    // Has to stand before the query, which is constructed with its address and must be destroyed
    // first.
    db::Database database;
    db::Query query{&database};
    explicit Tab(int links) {
        // The first Tab of a size pays for building the database here, in the constructor and thus
        // outside the timed loops.
        database.adopt(&host(links));
        query.setSql(TF_ContratoCambioDetalhe::kValoresAplicadosSql);
    }
    int open() {
        // The benchmarks call open() repeatedly on the same Tab, so the result of the previous
        // call is closed first.
        query.close();
        query.paramByName("ID_CONTRATO_CAMBIO").setValue(kMeasured);
        // Value, operation and currency repeat the literals of the contract INSERT in build();
        // change them in both places.
        query.paramByName("VALOR").setValue(10000000.0);
        query.paramByName("OPERACAO").setValue(std::string("C"));
        query.paramByName("MOEDA").setValue(2);
        query.open();
        return query.recordCount();
    }
};

// Times the whole of open(): closing, setting the parameters, running the query and counting its
// rows.
double secondsOf(Tab& tab) {
    const auto t0 = std::chrono::steady_clock::now();
    benchmark::DoNotOptimize(tab.open());
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

void BM_LinksTabOpen(benchmark::State& state) {
    Tab tab(int(state.range(0)));
    int rows = 0;
    for (auto _ : state) rows = tab.open();
    // A fast time over the wrong rows would mean nothing, so anything but 20 rows is reported as
    // an error.
    if (rows != 2 * kLinksPerContract) state.SkipWithError("the tab does not show the contract's links");
    state.counters["rows"] = rows;
    state.counters["total"] = tab.query.fieldByName("TOTAL_APLICADO").asFloat();
}
BENCHMARK(BM_LinksTabOpen)->Arg(30000)->Arg(300000)->Unit(benchmark::kMicrosecond)->Iterations(20);

// Best of the runs each: 300,000 links against 30,000.
void BM_LinksTabOpenRatio(benchmark::State& state) {
    // Both databases exist before the loop starts, whichever benchmarks were selected to run.
    Tab small(30000), big(300000);
    // Larger than any real timing, so the first measurement replaces it.
    double bestSmall = 1e9, bestBig = 1e9;
    // Small and big alternate within an iteration, so a slow spell of the machine tends to hit
    // both, and taking the minimum drops the runs it disturbed. The time the library prints is for
    // the two openings together; the counters hold them apart.
    for (auto _ : state) {
        bestSmall = std::min(bestSmall, secondsOf(small));
        bestBig = std::min(bestBig, secondsOf(big));
    }
    state.counters["small_ms"] = bestSmall * 1000;
    state.counters["big_ms"] = bestBig * 1000;
    state.counters["time_ratio"] = bestBig / bestSmall;
    // Compares the best times: 1.0 ms against 1.9 ms passes, against 2.1 ms fails.
    if (bestBig > 2 * bestSmall) state.SkipWithError("300,000 links take more than twice the time of 30,000");
}
BENCHMARK(BM_LinksTabOpenRatio)->Unit(benchmark::kMillisecond)->Iterations(20);

}  // namespace
