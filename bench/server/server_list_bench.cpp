// The contract list's statement on the stand-in and on the server, for 10,000 and 100,000
// contracts with three invoice links each (one of them received) and two movements, every
// column of every row read. The server is the cluster of KORVA_TEST_PG (scripts/pg-cluster);
// its database is the stand-in's rows copied. No bound yet: the figures are for comparison.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <map>
#include <memory>
#include <string>

#include "U_ContratoCambio.h"
#include "hostdb/day_numbers.h"
#include "hostdb/host_connection.h"
#include "hostdb/schema.h"
#include "hostdb/server/server_connection.h"
#include "hostdb/server/server_schema.h"

namespace {

constexpr double kFirstDay = 46000;  // 2025-12-09

std::unique_ptr<hostdb::HostConnection> build(int contracts) {
    auto host = hostdb::HostConnection::open(":memory:", "KORVA");
    hostdb::createSchema(*host);
    const std::string n = std::to_string(contracts), d = std::to_string(kFirstDay);
    host->executeNative(
        "BEGIN;"
        "INSERT INTO KORVA_FIN__INDICE (CODIGO_INDICE, DESCRICAO, CIFRA) VALUES (1, 'Real', 'R$'), (2, 'Dólar', 'US$');"
        "INSERT INTO KORVA_FIS__EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL) VALUES (1, 'Empresa 1'), (2, 'Empresa 2'),"
        " (3, 'Empresa 3');"
        "INSERT INTO KORVA__USUARIO_EMPRESA (USUARIO, CODIGO_EMPRESA) VALUES ('KORVA', 1), ('KORVA', 2), ('KORVA', 3);"
        "INSERT INTO KORVA_FIN__BANCO (CODIGO_BANCO, NOME) VALUES (1, 'Banco 1'), (2, 'Banco 2'), (3, 'Banco 3');"
        "WITH RECURSIVE K(I) AS (SELECT 1 UNION ALL SELECT I + 1 FROM K WHERE I < " + n + ")"
        " INSERT INTO KORVA_FIN__CONTRATO_CAMBIO (ID_CONTRATO_CAMBIO, CODIGO_EMPRESA, NUMERO_CONTRATO, OPERACAO,"
        " CODIGO_BANCO, MOEDA, DATA_CONTRATO, VALOR_TOTAL, VALOR_CAMBIO, DATA_VALIDADE, VALOR_DESAGIO)"
        " SELECT I, 1 + I % 3, CAST(100000000 + I AS TEXT), substr('PCE', 1 + (I / 9) % 3, 1), 1 + (I / 3) % 3, 2,"
        " " + d + " + I % 365, 50000 + (I % 46) * 10000, 5.1 + (I % 17) * 0.01, " + d + " + I % 365 + 180, 0 FROM K;"
        "INSERT INTO KORVA_VEN__ORDEM_VENDA (ID_ORDEM_VENDA, CODIGO_EMPRESA, CODIGO_INDICE, DATA)"
        " SELECT ID_CONTRATO_CAMBIO, CODIGO_EMPRESA, 2, DATA_CONTRATO - 10 FROM KORVA_FIN__CONTRATO_CAMBIO;"
        "WITH L(J) AS (VALUES (0), (1), (2))"
        " INSERT INTO KORVA_VEN__INVOICE (ID_INVOICE, NUMERO_INVOICE, ID_ORDEM_VENDA, DATA_EMISSAO, VALOR_TOTAL)"
        " SELECT C.ID_CONTRATO_CAMBIO * 3 + J, 'INV-' || (C.ID_CONTRATO_CAMBIO * 3 + J), C.ID_CONTRATO_CAMBIO,"
        " C.DATA_CONTRATO, C.VALOR_TOTAL / 4 FROM KORVA_FIN__CONTRATO_CAMBIO C, L;"
        "INSERT INTO KORVA_FIN__MOVIMENTO_CONTRATO_CAMBIO (ID_MOVIMENTO_CONTRATO_CAMBIO, ID_CONTRATO_CAMBIO, ID_INVOICE,"
        " CODIGO_EMPRESA, DATA_MOVIMENTO, VALOR)"
        " SELECT I.ID_INVOICE, I.ID_ORDEM_VENDA, I.ID_INVOICE, 1 + I.ID_ORDEM_VENDA % 3, I.DATA_EMISSAO, I.VALOR_TOTAL"
        " FROM KORVA_VEN__INVOICE I;"
        "INSERT INTO KORVA_FIN__TITULO_RECEBER (SEQUENCIAL_TITULO_RECEBER, CODIGO_EMPRESA, NUMERO_TITULO, DATA_EMISSAO,"
        " VALOR, CODIGO_INDICE) SELECT ID_MOVIMENTO_CONTRATO_CAMBIO, CODIGO_EMPRESA, 'CR', DATA_MOVIMENTO, VALOR, 2"
        " FROM KORVA_FIN__MOVIMENTO_CONTRATO_CAMBIO WHERE ID_MOVIMENTO_CONTRATO_CAMBIO % 3 = 0;"
        "INSERT INTO KORVA_FIN__RECEBIMENTO_FATURA (ID_RECEBIMENTO_FATURA, ID_MOVIMENTO_CONTRATO_CAMBIO,"
        " SEQUENCIAL_TITULO_RECEBER, DATA_RECEBIMENTO, VALOR, TAXA_CAMBIO) SELECT SEQUENCIAL_TITULO_RECEBER,"
        " SEQUENCIAL_TITULO_RECEBER, SEQUENCIAL_TITULO_RECEBER, DATA_EMISSAO + 20, VALOR, 5.1"
        " FROM KORVA_FIN__TITULO_RECEBER;"
        "WITH T(K, TIPO) AS (VALUES (0, 'D'), (1, 'M'))"
        " INSERT INTO KORVA_FIN__CONTRATO_CAMBIO_MOVIMENTO (ID_CONTRATO_CAMBIO_MOVIMENTO, ID_CONTRATO_CAMBIO, DATA,"
        " VALOR, TIPO) SELECT C.ID_CONTRATO_CAMBIO * 2 + K, C.ID_CONTRATO_CAMBIO, C.DATA_CONTRATO + 2,"
        " 150 + C.ID_CONTRATO_CAMBIO % 50, TIPO FROM KORVA_FIN__CONTRATO_CAMBIO C, T;"
        "COMMIT;");
    return host;
}

struct Engines {
    std::unique_ptr<hostdb::HostConnection> lite;
    std::unique_ptr<hostdb::server::ServerConnection> server;
};

// One database per size on each engine, built once.
Engines& engines(int contracts) {
    static std::map<int, Engines> built;
    Engines& e = built[contracts];
    if (e.lite) return e;
    e.lite = build(contracts);
    const char* admin = std::getenv("KORVA_TEST_PG");
    if (!admin || !*admin) return e;
    const std::string name = "korva_bench_" + std::to_string(contracts);
    auto a = hostdb::server::ServerConnection::open(admin);
    a->executeNative("DROP DATABASE IF EXISTS " + name + " WITH (FORCE)");
    a->executeNative("CREATE DATABASE " + name);
    std::string uri = admin;
    uri.replace(uri.find("/korva?"), 7, "/" + name + "?");
    e.server = hostdb::server::ServerConnection::open(uri);
    hostdb::server::createServerSchema(*e.server);
    hostdb::server::copyRows(*e.lite, *e.server);
    e.server->executeNative("ANALYZE");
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
    st->bind("DATA_FINAL", text::Variant(text::DateTime{kFirstDay + 365}));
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
