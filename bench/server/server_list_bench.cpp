// The contract list's statement on the stand-in and on the server, for 10,000 and 100,000
// contracts (contract_rows.h), every column of every row read. The server is the cluster of
// KORVA_TEST_PG (scripts/pg-cluster); its database is the stand-in's rows copied. The statement
// alone: host_list_bench times the list as korva-host opens it.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <map>
#include <memory>
#include <string>

#include "../contract_rows.h"
#include "U_ContratoCambio.h"
#include "hostdb/server/server_connection.h"
#include "server_copy.h"

namespace {

using bench::kDays;
using bench::kFirstDay;

struct Engines {
    std::unique_ptr<hostdb::HostConnection> lite;
    std::unique_ptr<hostdb::server::ServerConnection> server;
};

// One database per size on each engine, built once.
Engines& engines(int contracts) {
    static std::map<int, Engines> built;
    Engines& e = built[contracts];
    if (e.lite) return e;
    e.lite = bench::buildContracts(contracts);
    if (auto uri = bench::serverCopy(*e.lite, "korva_bench_" + std::to_string(contracts)))
        e.server = hostdb::server::ServerConnection::open(*uri);
    return e;
}

void run(benchmark::State& state, bool server) {
    const int contracts = int(state.range(0));
    Engines& e = engines(contracts);
    db::Connection* c = server ? static_cast<db::Connection*>(e.server.get()) : e.lite.get();
    if (!c) {
        state.SkipWithError("no PostgreSQL cluster (KORVA_TEST_PG): run inside scripts/pg-cluster");
        return;
    }
    auto st = c->prepare(exchange_contracts::kContratoCambioSql);
    st->bind("CODIGO_EMPRESA", text::Variant(0));
    st->bind("TIPO", text::Variant("E"));
    st->bind("DATA_INICIAL", text::Variant(text::DateTime{kFirstDay}));
    st->bind("DATA_FINAL", text::Variant(text::DateTime{kFirstDay + kDays}));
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
    state.counters["rows"] = rows;
}

void BM_ListStatementStandIn(benchmark::State& state) { run(state, false); }
void BM_ListStatementServer(benchmark::State& state) { run(state, true); }
BENCHMARK(BM_ListStatementStandIn)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_ListStatementServer)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
