// Preparing a statement the connection has seen before against a direct sqlite3_prepare_v2 of the
// text it was rewritten into, and reading values through the Statement against the raw column calls.
// The ratios (PrepareRatio, ReadValuesRatio) time both sides in pairs inside one loop
// (pair_ratio.h); the single benchmarks stay for profiling one side at a time.
#include <benchmark/benchmark.h>

#include <sqlite3.h>

#include <memory>
#include <string>

#include "../pair_ratio.h"
#include "hostdb/host_connection.h"

namespace {

// Long, join-heavy text in the source dialect (nvl, decode, trunc, schema-qualified names, named
// binds). It is prepared but never stepped here, so the binds stay unset; the tables and functions
// it names still have to exist on the connection, because SQLite resolves names while preparing.
const char* const kList =
    "SELECT * FROM ( select c.id_contrato_cambio, c.numero_contrato, c.data_contrato, c.codigo_empresa, "
    "e.razao_social, c.valor_total, nvl(c.taxa, 0) taxa, c.operacao || '-' || c.numero_contrato rotulo, "
    "decode(c.operacao, 'P', 'Pronto', 'A', 'ACC', 'E', 'ACE') descricao_operacao, trunc(c.data_contrato) dia, "
    "korva.permissao_empresa(c.codigo_empresa) permitida "
    "from korva_fin.contrato_cambio c join korva_fis.empresa e on e.codigo_empresa = c.codigo_empresa "
    "where c.codigo_empresa = :codigo_empresa and c.data_contrato between :data_inicial and :data_final "
    "and korva.permissao_empresa(c.codigo_empresa) = 1 ) X /* Clausula WHERE */ /* Clausula ORDER BY */ "
    "ORDER BY \"NUMERO_CONTRATO\"";
// Short counterpart of kList: three argument-less package functions written without parentheses,
// and no table but DUAL. Comparing the two shows how the cost moves with the length of the text.
const char* const kDenials =
    "SELECT NVL(korva.pkg_korva.get_NO_INSERT,0) NO_INSERT, NVL(korva.pkg_korva.get_NO_UPDATE,0) NO_UPDATE, "
    "NVL(korva.pkg_korva.get_NO_DELETE,0) NO_DELETE from DUAL";

// Returns a new in-memory database on each call, so what one benchmark has prepared is not already
// seen by the next. The tables stay empty, since these benchmarks measure preparing and not
// stepping.
std::unique_ptr<hostdb::HostConnection> connection() {
    auto c = hostdb::HostConnection::open(":memory:", "ANA");
    c->executeNative(
        "CREATE TABLE IF NOT EXISTS KORVA_FIS__EMPRESA(CODIGO_EMPRESA NUMBER(4) PRIMARY KEY, RAZAO_SOCIAL "
        "VARCHAR2(60));"
        "CREATE TABLE IF NOT EXISTS KORVA_FIN__CONTRATO_CAMBIO(ID_CONTRATO_CAMBIO NUMBER(10) PRIMARY KEY,"
        " NUMERO_CONTRATO VARCHAR2(20), DATA_CONTRATO DATE, CODIGO_EMPRESA NUMBER(4), VALOR_TOTAL NUMBER(15,2),"
        " TAXA NUMBER(15,6), OPERACAO CHAR(1));");
    // A lambda without captures converts to the plain function pointer that SQLite takes. It
    // answers 1 whatever the arguments.
    auto stub = [](sqlite3_context* ctx, int, sqlite3_value**) { sqlite3_result_int(ctx, 1); };
    // SQLite matches a function by name and argument count, so this one is registered with one
    // argument and the three getters below with none. With another count, preparing the text that
    // calls it would fail.
    for (const char* f : {"KORVA__PERMISSAO_EMPRESA"})
        sqlite3_create_function_v2(c->handle(), f, 1, SQLITE_UTF8, nullptr, stub, nullptr, nullptr, nullptr);
    for (const char* f :
         {"KORVA__PKG_KORVA__GET_NO_INSERT", "KORVA__PKG_KORVA__GET_NO_UPDATE", "KORVA__PKG_KORVA__GET_NO_DELETE"})
        sqlite3_create_function_v2(c->handle(), f, 0, SQLITE_UTF8, nullptr, stub, nullptr, nullptr, nullptr);
    // Comes last, once the tables and functions are in place: the functions were registered on the
    // raw handle and not through the connection.
    c->invalidateCatalog();
    return c;
}

const char* text(int which) { return which == 0 ? kList : kDenials; }

void PrepareSeenStatement(benchmark::State& state) {
    auto c = connection();
    std::string sql = text(int(state.range(0)));
    // This first prepare is left out of the timing; it makes the text a seen one before the loop
    // starts.
    c->prepare(sql);
    for (auto _ : state) {
        auto st = c->prepare(sql);
        // The statement is released at the end of the iteration, so its release is timed too, as
        // sqlite3_finalize is on the direct side.
        benchmark::DoNotOptimize(st.get());
    }
}
BENCHMARK(PrepareSeenStatement)->Arg(0)->Arg(1);

void PrepareRewrittenTextDirectly(benchmark::State& state) {
    auto c = connection();
    // Rewritten once, outside the loop: what remains timed is SQLite's own prepare and finalize of
    // the final text.
    std::string rewritten = c->rewrite(text(int(state.range(0))));
    for (auto _ : state) {
        sqlite3_stmt* st = nullptr;
        sqlite3_prepare_v2(c->handle(), rewritten.c_str(), int(rewritten.size()), &st, nullptr);
        benchmark::DoNotOptimize(st);
        sqlite3_finalize(st);
    }
}
BENCHMARK(PrepareRewrittenTextDirectly)->Arg(0)->Arg(1);

// A first sight of a text: rewriting included.
void PrepareNewStatement(benchmark::State& state) {
    auto c = connection();
    std::string sql = text(int(state.range(0)));
    for (auto _ : state) {
        // Called within the loop so that each prepare meets the text as new; without it the second
        // iteration would measure a seen statement. Its own cost is part of the figure.
        c->invalidateCatalog();
        auto st = c->prepare(sql);
        benchmark::DoNotOptimize(st.get());
    }
}
BENCHMARK(PrepareNewStatement)->Arg(0)->Arg(1);

// Seen prepares against direct ones, a batch of each per pair: a prepare is a few microseconds.
void PrepareRatio(benchmark::State& state) {
    // Both sides use the same count, so it cancels out of the ratio, but the reported milliseconds
    // are for a whole batch: 10 ms means 10 / 2000 ms, or 5 microseconds, a prepare.
    constexpr int kBatch = 2000;
    auto c = connection();
    const std::string sql = text(int(state.range(0)));
    const std::string rewritten = c->rewrite(sql);
    // Keeps the costlier first prepare out of the first pair.
    c->prepare(sql);
    auto seen = [&] {
        for (int i = 0; i < kBatch; ++i) {
            auto st = c->prepare(sql);
            benchmark::DoNotOptimize(st.get());
        }
    };
    auto direct = [&] {
        for (int i = 0; i < kBatch; ++i) {
            sqlite3_stmt* st = nullptr;
            sqlite3_prepare_v2(c->handle(), rewritten.c_str(), int(rewritten.size()), &st, nullptr);
            benchmark::DoNotOptimize(st);
            sqlite3_finalize(st);
        }
    };
    // The seen side is the numerator: a ratio above 1 means that the connection's prepare costs
    // more than the direct one.
    bench::timePairs(state, "time_ratio", "seen", seen, "direct", direct);
}
BENCHMARK(PrepareRatio)->Arg(0)->Arg(1)->Iterations(21)->Unit(benchmark::kMillisecond);

// Builds 10,000 rows of 20 columns whose types repeat every four: C0 DATE, C1 VARCHAR2, C2 and C3
// NUMBER, C4 DATE again. That makes 5 date, 5 text and 10 number columns.
std::unique_ptr<hostdb::HostConnection> wideTable() {
    auto c = hostdb::HostConnection::open(":memory:", "ANA");
    std::string ddl = "CREATE TABLE KORVA__LARGA(";
    for (int i = 0; i < 20; ++i)
        ddl += (i ? ", C" : "C") + std::to_string(i) +
               (i % 4 == 0   ? " DATE"
                : i % 4 == 1 ? " VARCHAR2(20)"
                             : " NUMBER(15,2)");
    c->executeNative(ddl + ");");
    c->executeNative(
        "WITH RECURSIVE N(I) AS (SELECT 1 UNION ALL SELECT I + 1 FROM N WHERE I < 10000) "
        "INSERT INTO KORVA__LARGA SELECT " +
        [] {
            // The remainder test must agree with the one in the DDL, so that texts land in the
            // VARCHAR2 columns. The added 0.25 keeps the other values fractional; SQLite would
            // store a whole number in these columns as an integer.
            std::string cols;
            for (int i = 0; i < 20; ++i)
                cols += std::string(i ? ", " : "") + (i % 4 == 1 ? "'texto ' || I" : "I + 0.25");
            return cols;
        }() +
        " FROM N");
    return c;
}

// Prepares on each call, as readRaw does, so both sides carry one prepare along with their 200,000
// value reads.
void readThrough(hostdb::HostConnection& c) {
    auto st = c.prepare("select * from korva.larga");
    while (st->step())
        for (int i = 0; i < 20; ++i) benchmark::DoNotOptimize(st->value(i));
}

void readRaw(hostdb::HostConnection& c) {
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(c.handle(), "SELECT * FROM KORVA__LARGA", -1, &st, nullptr);
    while (sqlite3_step(st) == SQLITE_ROW)
        for (int i = 0; i < 20; ++i) {
            // Two cases are enough because wideTable stores nothing but texts and fractional
            // numbers.
            switch (sqlite3_column_type(st, i)) {
            case SQLITE_TEXT:
                // The text is copied into a string because SQLite's pointer does not outlive the
                // next step; the raw side thus also pays for an owned value.
                benchmark::DoNotOptimize(std::string(reinterpret_cast<const char*>(sqlite3_column_text(st, i)),
                                                     std::size_t(sqlite3_column_bytes(st, i))));
                break;
            default: benchmark::DoNotOptimize(sqlite3_column_double(st, i));
            }
        }
    sqlite3_finalize(st);
}

void ReadValuesThroughStatement(benchmark::State& state) {
    auto c = wideTable();
    for (auto _ : state) readThrough(*c);
    // Rows times columns of wideTable, 200,000 values an iteration; change it together with the
    // table and the reading loops.
    state.SetItemsProcessed(state.iterations() * 10000 * 20);
}
BENCHMARK(ReadValuesThroughStatement)->Unit(benchmark::kMillisecond);

void ReadValuesRaw(benchmark::State& state) {
    auto c = wideTable();
    for (auto _ : state) readRaw(*c);
    state.SetItemsProcessed(state.iterations() * 10000 * 20);
}
BENCHMARK(ReadValuesRaw)->Unit(benchmark::kMillisecond);

void ReadValuesRatio(benchmark::State& state) {
    auto c = wideTable();
    // Both sides read the same table on the same connection, built before the first pair is timed.
    bench::timePairs(state, "time_ratio", "statement", [&] { readThrough(*c); }, "raw", [&] { readRaw(*c); });
}
BENCHMARK(ReadValuesRatio)->Iterations(15)->Unit(benchmark::kMillisecond);

}  // namespace
