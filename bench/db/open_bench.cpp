// Opening a query of 100,000 rows by 20 columns against a plain loop over the sqlite3 C API that
// steps the same statement and copies every column into one reserved vector of values.
//
// Which side runs first decides much of an in-process comparison: the pages of memory newly taken
// from the system cost most of an open, and the side that reuses what the other freed wins. So
// the ratio runs each side in a fresh process of its own (this program started again with
// --side=loop or --side=query), both after the same warm-up (the table built), in turns, and
// compares the medians. It prints one line per ratio:
//   time_ratio <query/loop>        (CPU time of the open, page faults included)
//   memory_ratio <query/loop>      (peak heap bytes of the open)
// The in-process runs (BM_...) stay for profiling one side at a time.
#include <benchmark/benchmark.h>

#include <sqlite3.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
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
    while (now > peak && !g_peak.compare_exchange_weak(peak, now)) {}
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
constexpr int kColumns = 20;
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

// The plain loop: the C API straight, every column read into a value of its storage class, into
// one vector reserved for every cell (the cheapest a loop that keeps the rows can be).
std::size_t loopOpen() {
    std::vector<text::Variant> cells;
    cells.reserve(std::size_t(kRows) * kColumns);
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(host().handle(), kSelect, -1, &st, nullptr) != SQLITE_OK) std::abort();
    const int n = sqlite3_column_count(st);
    while (sqlite3_step(st) == SQLITE_ROW) {
        for (int i = 0; i < n; ++i) {
            switch (sqlite3_column_type(st, i)) {
            case SQLITE_NULL: cells.emplace_back(); break;
            case SQLITE_INTEGER: cells.emplace_back(static_cast<std::int64_t>(sqlite3_column_int64(st, i))); break;
            case SQLITE_FLOAT: cells.emplace_back(sqlite3_column_double(st, i)); break;
            case SQLITE_BLOB: {
                auto p = static_cast<const unsigned char*>(sqlite3_column_blob(st, i));
                cells.emplace_back(text::Blob(p, p + sqlite3_column_bytes(st, i)));
                break;
            }
            default: {
                auto p = reinterpret_cast<const char*>(sqlite3_column_text(st, i));
                cells.emplace_back(std::string(p, std::size_t(sqlite3_column_bytes(st, i))));
            }
            }
        }
    }
    sqlite3_finalize(st);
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

// Time as the process's CPU time (user and system, page faults included): on a shared machine the
// wall clock counts the other programs too.
double cpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

struct Measure {
    double seconds;  // CPU
    double peakMB;
    double wallSeconds;
};

template <class F>
Measure measure(F&& f) {
    g_peak = g_current.load();
    std::size_t base = g_current.load();
    const double c0 = cpuSeconds();
    auto t0 = std::chrono::steady_clock::now();
    f();
    auto t1 = std::chrono::steady_clock::now();
    const double c1 = cpuSeconds();
    return {c1 - c0, double(g_peak.load() - base) / (1024.0 * 1024.0), std::chrono::duration<double>(t1 - t0).count()};
}

void BM_PlainLoop(benchmark::State& state) {
    host();
    double peak = 0;
    for (auto _ : state) peak = measure([&] { benchmark::DoNotOptimize(loopOpen()); }).peakMB;
    state.counters["peak_MB"] = peak;
    state.counters["rows"] = kRows;
}
BENCHMARK(BM_PlainLoop)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_QueryOpen(benchmark::State& state) {
    host();
    Session s;
    double peak = 0;
    for (auto _ : state) peak = measure([&] { benchmark::DoNotOptimize(queryOpen(s)); }).peakMB;
    state.counters["peak_MB"] = peak;
    state.counters["rows"] = kRows;
}
BENCHMARK(BM_QueryOpen)->Unit(benchmark::kMillisecond)->Iterations(5);

// One side, once, in this fresh process: "<seconds> <peak MB>" on stdout.
int runSide(const std::string& side) {
    host();
    Measure m{};
    if (side == "loop") {
        m = measure([] { benchmark::DoNotOptimize(loopOpen()); });
    } else {
        Session s;
        m = measure([&] { benchmark::DoNotOptimize(queryOpen(s)); });
    }
    std::printf("%.9f %.6f %.9f\n", m.seconds, m.peakMB, m.wallSeconds);
    return 0;
}

Measure runChild(const std::string& self, const char* side) {
    const std::string command = "'" + self + "' --side=" + side;
    FILE* out = popen(command.c_str(), "r");
    Measure m{-1, -1, -1};
    if (!out || std::fscanf(out, "%lf %lf %lf", &m.seconds, &m.peakMB, &m.wallSeconds) != 3) m = {-1, -1, -1};
    if (out) pclose(out);
    if (m.seconds < 0) {
        std::fprintf(stderr, "the %s side did not report\n", side);
        std::exit(1);
    }
    return m;
}

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    const std::size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

void printRatios(int runs) {
    char path[4096];
    const ssize_t len = readlink("/proc/self/exe", path, sizeof path - 1);
    if (len <= 0) std::exit(1);
    const std::string self(path, std::size_t(len));
    std::vector<double> loopT, loopM, loopW, queryT, queryM, queryW;
    for (int i = 0; i < runs; ++i) {
        // In turns, each side first every other time.
        const bool loopFirst = i % 2 == 0;
        Measure a = runChild(self, loopFirst ? "loop" : "query");
        Measure b = runChild(self, loopFirst ? "query" : "loop");
        const Measure& l = loopFirst ? a : b;
        const Measure& q = loopFirst ? b : a;
        loopT.push_back(l.seconds);
        loopW.push_back(l.wallSeconds);
        queryW.push_back(q.wallSeconds);
        loopM.push_back(l.peakMB);
        queryT.push_back(q.seconds);
        queryM.push_back(q.peakMB);
    }
    const double lt = median(loopT), lm = median(loopM), qt = median(queryT), qm = median(queryM);
    std::printf("Dataset open against the sqlite3 loop, %d rows x %d columns, median of %d fresh processes a side:\n",
                kRows, kColumns, runs);
    std::printf("time_ratio %.3f (CPU time: query %.1f ms, loop %.1f ms)\n", qt / lt, qt * 1000, lt * 1000);
    std::printf("memory_ratio %.3f (peak heap: query %.1f MB, loop %.1f MB)\n", qm / lm, qm, lm);
    const double qw = median(queryW), lw = median(loopW);
    std::printf("wall clock, for reference: query %.1f ms, loop %.1f ms, ratio %.3f\n", qw * 1000, lw * 1000, qw / lw);
}

}  // namespace

int main(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        if (std::strncmp(argv[i], "--side=", 7) == 0) return runSide(argv[i] + 7);
    }
    int runs = 7;
    bool only = false;
    std::vector<char*> rest;
    for (int i = 0; i < argc; ++i) {
        if (std::strncmp(argv[i], "--ratio_runs=", 13) == 0) runs = std::max(1, std::atoi(argv[i] + 13));
        else if (std::strcmp(argv[i], "--ratio_only") == 0) only = true;
        else rest.push_back(argv[i]);
    }
    if (!only) {
        int n = static_cast<int>(rest.size());
        benchmark::Initialize(&n, rest.data());
        benchmark::RunSpecifiedBenchmarks();
        benchmark::Shutdown();
    }
    printRatios(runs);
    return 0;
}
