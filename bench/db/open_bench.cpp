// Opening a query of 100,000 rows by 20 columns against a plain loop that steps the same
// statement and copies every column into a vector of values. Time and peak heap of both;
// the "Ratio" run reports query/plain for each.
#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <new>
#include <string>
#include <vector>

#include "hostdb/host_connection.h"
#include "platform/db/database.h"
#include "platform/db/query.h"

// --- heap accounting: every operator new of the program, current and peak bytes ----------------
namespace {
std::atomic<std::size_t> g_current{0};
std::atomic<std::size_t> g_peak{0};
constexpr std::size_t kHeader = alignof(std::max_align_t);

void* counted(std::size_t n) {
    void* p = std::malloc(n + kHeader);
    if (!p) throw std::bad_alloc();
    *static_cast<std::size_t*>(p) = n;
    std::size_t now = g_current.fetch_add(n) + n;
    std::size_t peak = g_peak.load();
    while (now > peak && !g_peak.compare_exchange_weak(peak, now)) {
    }
    return static_cast<char*>(p) + kHeader;
}
void uncounted(void* p) noexcept {
    if (!p) return;
    char* base = static_cast<char*>(p) - kHeader;
    g_current.fetch_sub(*reinterpret_cast<std::size_t*>(base));
    std::free(base);
}
}  // namespace

void* operator new(std::size_t n) { return counted(n); }
void* operator new[](std::size_t n) { return counted(n); }
void* operator new(std::size_t n, const std::nothrow_t&) noexcept {
    try {
        return counted(n);
    } catch (...) {
        return nullptr;
    }
}
void* operator new[](std::size_t n, const std::nothrow_t&) noexcept {
    try {
        return counted(n);
    } catch (...) {
        return nullptr;
    }
}
void operator delete(void* p) noexcept { uncounted(p); }
void operator delete[](void* p) noexcept { uncounted(p); }
void operator delete(void* p, std::size_t) noexcept { uncounted(p); }
void operator delete[](void* p, std::size_t) noexcept { uncounted(p); }

namespace {

constexpr int kRows = 100000;
const char* kSelect =
    "SELECT ID, N1, N2, N3, N4, V1, V2, V3, V4, V5, T1, T2, T3, T4, T5, D1, D2, D3, L1, L2 FROM GRANDE";

hostdb::HostConnection& host() {
    static auto c = [] {
        auto h = hostdb::HostConnection::open(":memory:", "KORVA");
        h->executeNative(
            "CREATE TABLE GRANDE (ID NUMBER(10), N1 NUMBER(10), N2 NUMBER(10), N3 NUMBER(10), N4 NUMBER(10), "
            "V1 NUMBER(15,2), V2 NUMBER(15,2), V3 NUMBER(15,2), V4 NUMBER(15,2), V5 NUMBER(15,4), "
            "T1 VARCHAR2(10), T2 VARCHAR2(20), T3 VARCHAR2(40), T4 VARCHAR2(40), T5 VARCHAR2(1), "
            "D1 DATE, D2 DATE, D3 DATE, L1 VARCHAR2(200), L2 VARCHAR2(2));"
            "WITH RECURSIVE S(I) AS (SELECT 1 UNION ALL SELECT I + 1 FROM S WHERE I < 100000) "
            "INSERT INTO GRANDE SELECT I, I % 97, I % 13, I * 7, NULL, I * 1.25, I / 3.0, 1000000.5, NULL, I * 0.0001, "
            "'C' || I, 'FORNECEDOR ' || (I % 500), 'RAZAO SOCIAL DA EMPRESA ' || I, NULL, 'P', "
            "45000 + I % 900, 45000.5 + I % 300, NULL, "
            "'OBSERVACAO LONGA DO TITULO NUMERO ' || I || ' COM TEXTO QUE PASSA DO BUFFER CURTO', "
            "CASE WHEN I % 2 = 0 THEN 'S' END FROM S;");
        return h;
    }();
    return *c;
}

// What a plain loop holds: every column of every row, in one vector. Reserved up front, it is
// the cheapest a loop can be (no regrowth); growing, it is what a loop usually is.
std::size_t plainOpen(bool reserve) {
    std::vector<text::Variant> cells;
    if (reserve) cells.reserve(std::size_t(kRows) * 20);
    auto st = host().prepare(kSelect);
    const int n = st->columnCount();
    while (st->step())
        for (int i = 0; i < n; ++i) cells.push_back(st->value(i));
    benchmark::DoNotOptimize(cells.data());
    return cells.size();
}

struct Session {
    db::Database database;
    db::Query q{&database};
    Session() {
        database.adopt(&host());
        q.setSql(kSelect);
        q.setCachedUpdates(true);
    }
};

std::size_t queryOpen(Session& s) {
    s.q.open();
    std::size_t n = static_cast<std::size_t>(s.q.recordCount()) * static_cast<std::size_t>(s.q.fieldCount());
    s.q.close();
    return n;
}

struct Measure {
    double seconds;
    double peakMB;
};

template <class F>
Measure measure(F&& f) {
    g_peak = g_current.load();
    std::size_t base = g_current.load();
    auto t0 = std::chrono::steady_clock::now();
    f();
    auto t1 = std::chrono::steady_clock::now();
    return {std::chrono::duration<double>(t1 - t0).count(), double(g_peak.load() - base) / (1024.0 * 1024.0)};
}

void BM_PlainLoop(benchmark::State& state) {
    host();
    bool reserve = state.range(0) != 0;
    double peak = 0;
    for (auto _ : state) peak = measure([&] { benchmark::DoNotOptimize(plainOpen(reserve)); }).peakMB;
    state.SetLabel(reserve ? "reserved" : "growing");
    state.counters["peak_MB"] = peak;
    state.counters["rows"] = kRows;
}
BENCHMARK(BM_PlainLoop)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_QueryOpen(benchmark::State& state) {
    host();
    Session s;
    double peak = 0;
    for (auto _ : state) peak = measure([&] { benchmark::DoNotOptimize(queryOpen(s)); }).peakMB;
    state.counters["peak_MB"] = peak;
    state.counters["rows"] = kRows;
}
BENCHMARK(BM_QueryOpen)->Unit(benchmark::kMillisecond)->Iterations(5);

// Both in turn, best of the runs each: query / plain with the reserved vector (the bound is 1.5
// for either figure).
void BM_Ratio(benchmark::State& state) {
    host();
    Session s;
    double bestPlain = 1e9, bestQuery = 1e9, peakPlain = 0, peakQuery = 0;
    for (auto _ : state) {
        auto p = measure([] { benchmark::DoNotOptimize(plainOpen(true)); });
        auto q = measure([&] { benchmark::DoNotOptimize(queryOpen(s)); });
        bestPlain = std::min(bestPlain, p.seconds);
        bestQuery = std::min(bestQuery, q.seconds);
        peakPlain = p.peakMB;
        peakQuery = q.peakMB;
    }
    state.counters["time_ratio"] = bestQuery / bestPlain;
    state.counters["memory_ratio"] = peakQuery / peakPlain;
    state.counters["plain_ms"] = bestPlain * 1000;
    state.counters["query_ms"] = bestQuery * 1000;
    state.counters["plain_peak_MB"] = peakPlain;
    state.counters["query_peak_MB"] = peakQuery;
}
BENCHMARK(BM_Ratio)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace
