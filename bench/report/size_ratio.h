#pragma once
// How a listing's cost grows with its rows, each size measured in a fresh process of its own (this
// program started again with --rows=N), so that one size's peak does not hide in another's.
// A child builds its rows, notes its resident size, runs the listing once and prints
// "<CPU seconds> <peak MB> <base MB> <wall seconds>". The parent runs the sizes in turns and prints
// one line each:
//   time_ratio <large/small>        (CPU time of the process, user and system: on a shared machine
//                                    the wall clock counts the other programs too)
//   memory_ratio <large/small>      (peak resident size of the process)
// and a line with the figures, the growth above the process's size before the listing included.
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

namespace bench {

inline double peakMegabytes() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss / 1024.0;  // kilobytes on Linux
}

inline double cpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

inline double residentMegabytes() {
    std::ifstream status("/proc/self/status");
    std::string key;
    while (status >> key) {
        if (key == "VmRSS:") {
            double kb = 0;
            status >> kb;
            return kb / 1024.0;
        }
        status.ignore(4096, '\n');
    }
    return 0;
}

// prepare(rows) builds what the listing reads and returns the run that prints it.
using Prepare = std::function<std::function<void()>(int rows)>;

inline int runOneSize(int rows, const Prepare& prepare) {
    std::function<void()> run = prepare(rows);
    const double base = residentMegabytes();
    const double c0 = cpuSeconds();
    const auto t0 = std::chrono::steady_clock::now();
    run();
    const auto t1 = std::chrono::steady_clock::now();
    const double c1 = cpuSeconds();
    std::printf("%.9f %.3f %.3f %.9f\n", c1 - c0, peakMegabytes(), base,
                std::chrono::duration<double>(t1 - t0).count());
    return 0;
}

struct SizeFigures {
    double seconds = -1, peakMB = -1, baseMB = -1, wallSeconds = -1;
};

inline SizeFigures runChild(const std::string& self, int rows, const std::string& childArgs = {}) {
    std::string command = "'" + self + "' --rows=" + std::to_string(rows);
    if (!childArgs.empty()) command += " " + childArgs;
    FILE* out = popen(command.c_str(), "r");
    SizeFigures f;
    if (!out || std::fscanf(out, "%lf %lf %lf %lf", &f.seconds, &f.peakMB, &f.baseMB, &f.wallSeconds) != 4)
        f.seconds = -1;
    if (out) pclose(out);
    if (f.seconds < 0) {
        std::fprintf(stderr, "the run of %d rows did not report\n", rows);
        std::exit(1);
    }
    return f;
}

inline double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    const std::size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

// childArgs: more arguments for each child (how it runs its size), as the caller's main reads them.
inline void printSizeRatios(const char* what, int small, int large, int runs, const std::string& childArgs = {}) {
    char path[4096];
    const ssize_t len = readlink("/proc/self/exe", path, sizeof path - 1);
    if (len <= 0) std::exit(1);
    const std::string self(path, static_cast<std::size_t>(len));
    std::vector<double> st, sp, sg, sw, lt, lp, lg, lw;
    for (int i = 0; i < runs; ++i) {
        const bool smallFirst = i % 2 == 0;
        SizeFigures a = runChild(self, smallFirst ? small : large, childArgs);
        SizeFigures b = runChild(self, smallFirst ? large : small, childArgs);
        const SizeFigures& s = smallFirst ? a : b;
        const SizeFigures& l = smallFirst ? b : a;
        st.push_back(s.seconds);
        sw.push_back(s.wallSeconds);
        lw.push_back(l.wallSeconds);
        sp.push_back(s.peakMB);
        sg.push_back(s.peakMB - s.baseMB);
        lt.push_back(l.seconds);
        lp.push_back(l.peakMB);
        lg.push_back(l.peakMB - l.baseMB);
    }
    std::printf("%s, %d rows against %d, median of %d fresh processes a size:\n", what, large, small, runs);
    std::printf("time_ratio %.3f\n", median(lt) / median(st));
    std::printf("memory_ratio %.3f\n", median(lp) / median(sp));
    std::printf(
        "figures: %d rows %.0f ms CPU (%.0f ms wall), peak %.1f MB (%.1f MB above the start); "
        "%d rows %.0f ms CPU (%.0f ms wall), peak %.1f MB (%.1f MB above the start)\n",
        small, median(st) * 1000, median(sw) * 1000, median(sp), median(sg), large, median(lt) * 1000,
        median(lw) * 1000, median(lp), median(lg));
}

// The main of a listing benchmark: --rows=N runs one size; otherwise the registered benchmarks
// run (unless --ratio_only), then the ratios (--ratio_runs=K fresh processes a size, default 3).
// The Google Benchmark runs a size-ratio program registered, given the arguments it left.
inline void runRegisteredBenchmarks(int n, char** args) {
    benchmark::Initialize(&n, args);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
}

template <class RunBenchmarks>
int sizeRatioMain(int argc, char** argv, const char* what, int small, int large, const Prepare& prepare,
                  RunBenchmarks&& runBenchmarks) {
    int runs = 3;
    bool only = false;
    std::vector<char*> rest;
    for (int i = 0; i < argc; ++i) {
        if (std::strncmp(argv[i], "--rows=", 7) == 0) return runOneSize(std::atoi(argv[i] + 7), prepare);
        if (std::strncmp(argv[i], "--ratio_runs=", 13) == 0) runs = std::max(1, std::atoi(argv[i] + 13));
        else if (std::strcmp(argv[i], "--ratio_only") == 0) only = true;
        else rest.push_back(argv[i]);
    }
    if (!only) runBenchmarks(static_cast<int>(rest.size()), rest.data());
    printSizeRatios(what, small, large, runs);
    return 0;
}

}  // namespace bench
