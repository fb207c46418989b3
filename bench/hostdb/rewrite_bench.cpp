// The rewrite of a long statement against one sixteen times shorter: the statement a filter builds
// from many criteria, "select count(*) from dual where 1=1 and 1=1 and ...". Both are timed in
// pairs inside one loop of one run (which goes first alternates), so the machine's load weighs on
// both alike; the ratio of each pair is printed with its spread over the rounds. A rewrite linear
// in the statement's length gives about 16.
//
// The allocator keeps glibc's defaults: a rewrite whose working memory grew much beyond the
// statement's text would have its megabytes handed back to the kernel after each run and faulted
// in again by the next, which shows here as a ratio far above 16. The Google Benchmark runs time
// each size alone: the smaller, run first in a fresh process, pays such faults at every rewrite
// (glibc trims the heap's top beyond 128 KB until it has freed a block larger than that), which
// the pairs do not, the large rewrite having raised glibc's thresholds.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>
#include <vector>

#include "hostdb/sql_rewriter.h"

namespace {

constexpr int kSmall = 1000;
constexpr int kLarge = 16000;

std::string statement(int conditions) {
    std::string sql = "select count(*) from dual where 1=1";
    for (int i = 1; i < conditions; ++i) sql += " and 1=1";
    return sql;
}

double threadSeconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

double rewriteSeconds(const std::string& sql, const hostdb::Catalog& catalog) {
    const double t0 = threadSeconds();
    hostdb::Rewritten r = hostdb::rewriteOracle(sql, catalog);
    const double t1 = threadSeconds();
    benchmark::DoNotOptimize(r.parts.data());
    return t1 - t0;
}

void RewriteConditions(benchmark::State& state) {
    const std::string sql = statement(int(state.range(0)));
    const hostdb::Catalog catalog;
    for (auto _ : state) {
        hostdb::Rewritten r = hostdb::rewriteOracle(sql, catalog);
        benchmark::DoNotOptimize(r.parts.data());
    }
    state.SetBytesProcessed(state.iterations() * std::int64_t(sql.size()));
}
BENCHMARK(RewriteConditions)->Arg(kSmall)->Arg(kLarge)->Unit(benchmark::kMillisecond);

double quantile(std::vector<double> v, double q) {
    std::sort(v.begin(), v.end());
    const double at = q * double(v.size() - 1);
    const std::size_t i = std::size_t(at);
    return i + 1 < v.size() ? v[i] + (v[i + 1] - v[i]) * (at - double(i)) : v[i];
}

int printPairs(int rounds) {
    const hostdb::Catalog catalog;
    const std::string small = statement(kSmall), large = statement(kLarge);
    rewriteSeconds(small, catalog);  // warm the allocator and the caches
    rewriteSeconds(large, catalog);
    std::vector<double> ratios, smallT, largeT;
    for (int i = 0; i < rounds; ++i) {
        double s, l;
        if (i % 2 == 0) {
            s = rewriteSeconds(small, catalog);
            l = rewriteSeconds(large, catalog);
        } else {
            l = rewriteSeconds(large, catalog);
            s = rewriteSeconds(small, catalog);
        }
        smallT.push_back(s);
        largeT.push_back(l);
        ratios.push_back(l / s);
    }
    const double median = quantile(ratios, 0.5);
    std::printf("Rewrite of %d conditions (%zu bytes) against %d (%zu bytes), %d pairs in one run (CPU time):\n",
                kLarge, large.size(), kSmall, small.size(), rounds);
    std::printf("time_ratio %.2f (quartiles %.2f to %.2f, range %.2f to %.2f)\n", median, quantile(ratios, 0.25),
                quantile(ratios, 0.75), quantile(ratios, 0), quantile(ratios, 1));
    std::printf("figures: %d conditions %.3f ms, %d conditions %.3f ms (medians); fastest %.3f ms and %.3f ms, "
                "ratio %.2f\n",
                kSmall, quantile(smallT, 0.5) * 1000, kLarge, quantile(largeT, 0.5) * 1000, quantile(smallT, 0) * 1000,
                quantile(largeT, 0) * 1000, quantile(largeT, 0) / quantile(smallT, 0));
    std::printf("within 20 times: %s\n", median <= 20 ? "yes" : "no");
    return median <= 20 ? 0 : 1;
}

}  // namespace

// --pairs=N rounds (default 101); --ratio_only leaves out the Google Benchmark runs.
int main(int argc, char** argv) {
    int rounds = 101;
    bool only = false;
    std::vector<char*> rest;
    for (int i = 0; i < argc; ++i) {
        if (std::strncmp(argv[i], "--pairs=", 8) == 0) rounds = std::max(3, std::atoi(argv[i] + 8));
        else if (std::strcmp(argv[i], "--ratio_only") == 0) only = true;
        else rest.push_back(argv[i]);
    }
    if (!only) {
        int n = int(rest.size());
        benchmark::Initialize(&n, rest.data());
        benchmark::RunSpecifiedBenchmarks();
        benchmark::Shutdown();
    }
    return printPairs(rounds);
}
