// The contract list as a clerk opens it, through korva-host: the process started, the library
// loaded, the screen shown with its first search, then every company over the whole year searched
// and the grid holding every contract, then the screen closed. For 10,000 and 100,000 contracts
// (contract_rows.h) on the stand-in (a database file) and on the server (a database of its own on
// the cluster of KORVA_TEST_PG, the same rows copied). Each run is a fresh korva-host process; the
// two engines of a size run in pairs, the server first every other time, so that a burst of load
// on the shared machine falls on both sides of a pair. Time is the wall clock (the server's work is
// in another process); korva-host's own CPU time is given beside it, and the phases are read from
// the times of the files the script's `signal` lines create.
//   host_list_bench [--runs=K] [--contracts=N]   (K pairs a size, default 5; N: one size alone)
// It prints, for each size, the median ratio server/stand-in of the whole run with its spread,
// the same for the list's search alone, and the medians of each phase on each engine.
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "../contract_rows.h"
#include "server_copy.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;

// The screen's first search spans the 31 days up to the server's clock: the clock stands on the
// data's last day, so that every run lists the same month. The list opens modeless (the host's
// other call), which does not compare that clock with the machine's.
constexpr const char* kServerClock = "2026-12-08T12:00";

double now() {
    timespec t{};
    clock_gettime(CLOCK_REALTIME, &t);
    return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

double fileTime(const fs::path& file) {
    struct stat s {};
    if (stat(file.c_str(), &s) != 0) return -1;
    return double(s.st_mtim.tv_sec) + double(s.st_mtim.tv_nsec) * 1e-9;
}

double median(std::vector<double> v) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    const std::size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

// One run's figures, in seconds.
struct Run {
    double total = 0;  // process start to exit
    double shown = 0;  // start to the screen shown with its first search
    double list = 0;   // the whole year searched, the grid holding every contract
    double close = 0;  // the screen closed, the library unloaded, the process ended
    double cpu = 0;    // korva-host's own CPU time, user and system
};

struct Side {
    std::string db;      // the file or the server's URI
    fs::path script;
    fs::path shown, ready, listed;  // the script's signal files
    fs::path log;                   // korva-host's standard error
};

// The script: the dates of the whole year typed, then every company chosen (closing the company
// list runs the search), the grid's rows counted, the screen closed.
void writeScript(Side& s, const fs::path& dir, const std::string& tag, int contracts) {
    s.script = dir / (tag + ".txt");
    s.shown = dir / (tag + ".shown");
    s.ready = dir / (tag + ".ready");
    s.listed = dir / (tag + ".listed");
    s.log = dir / (tag + ".log");
    std::ofstream out(s.script);
    out << "wait F_ContratoCambio\n"
        << "signal " << s.shown.string() << "\n"
        << "set edtDataInicial 09/12/2025\n"
        << "set edtDataFinal 08/12/2026\n"
        << "signal " << s.ready.string() << "\n"
        << "choose DBLookupComboBox1 \"(00) <Todas> \"\n"
        << "expect grdContratoCambioDBTV rowcount " << contracts << "\n"
        << "signal " << s.listed.string() << "\n"
        << "click B_Sair\n";
}

Run runHost(const Side& s) {
    for (const fs::path& f : {s.shown, s.ready, s.listed}) fs::remove(f);
    const std::string host = KORVA_HOST_PROGRAM, library = KORVA_LIBRARY_FILE, script = s.script.string();
    std::vector<std::string> args = {host,      "open",   "--db",           s.db,        "--library",
                                     library,   "--script", script,         "--server-clock", kServerClock, "--modeless"};
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    const double t0 = now();
    // Qt's notes about the offscreen platform go to a log, shown when the run fails.
    posix_spawn_file_actions_t files;
    posix_spawn_file_actions_init(&files);
    posix_spawn_file_actions_addopen(&files, 2, s.log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, host.c_str(), &files, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&files);
    if (spawned != 0) {
        std::fprintf(stderr, "cannot start %s\n", host.c_str());
        std::exit(1);
    }
    int status = 0;
    rusage usage{};
    wait4(pid, &status, 0, &usage);
    const double t1 = now();
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        std::fprintf(stderr, "korva-host failed on %s (script %s):\n", s.db.c_str(), script.c_str());
        std::ifstream log(s.log);
        std::fprintf(stderr, "%s", std::string(std::istreambuf_iterator<char>(log), {}).c_str());
        std::exit(1);
    }
    const double shown = fileTime(s.shown), ready = fileTime(s.ready), listed = fileTime(s.listed);
    Run r;
    r.total = t1 - t0;
    r.shown = shown - t0;
    r.list = listed - ready;
    r.close = t1 - listed;
    r.cpu = double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
            double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) * 1e-6;
    return r;
}

struct Figures {
    std::vector<double> total, shown, list, close, cpu;
    void add(const Run& r) {
        total.push_back(r.total);
        shown.push_back(r.shown);
        list.push_back(r.list);
        close.push_back(r.close);
        cpu.push_back(r.cpu);
    }
};

void printRatio(const char* what, const std::vector<double>& ratios) {
    const double m = median(ratios);
    std::printf("  %s %.3f (pairs %.3f to %.3f)\n", what, m, *std::min_element(ratios.begin(), ratios.end()),
                *std::max_element(ratios.begin(), ratios.end()));
}

}  // namespace

int main(int argc, char** argv) {
    int runs = 5;
    std::vector<int> sizes = {10000, 100000};
    for (int i = 1; i < argc; ++i) {
        if (std::strncmp(argv[i], "--runs=", 7) == 0) runs = std::max(1, std::atoi(argv[i] + 7));
        else if (std::strncmp(argv[i], "--contracts=", 12) == 0) sizes = {std::max(1, std::atoi(argv[i] + 12))};
        else {
            std::fprintf(stderr, "usage: %s [--runs=K] [--contracts=N]\n", argv[0]);
            return 2;
        }
    }
    if (!std::getenv("KORVA_TEST_PG")) {
        std::fprintf(stderr, "no PostgreSQL cluster (KORVA_TEST_PG): run inside scripts/pg-cluster\n");
        return 1;
    }
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    char pattern[] = "/tmp/korva-host-bench.XXXXXX";
    if (!mkdtemp(pattern)) return 1;
    const fs::path dir = pattern;

    for (const int contracts : sizes) {
        const std::string n = std::to_string(contracts);
        Side lite, server;
        lite.db = (dir / ("contracts_" + n + ".db")).string();
        {
            auto built = bench::buildContracts(contracts, lite.db);
            server.db = *bench::serverCopy(*built, "korva_host_bench_" + n);
        }
        writeScript(lite, dir, "lite_" + n, contracts);
        writeScript(server, dir, "server_" + n, contracts);
        // One run of each unmeasured: the files and the server's caches warm, as a clerk's day.
        runHost(lite);
        runHost(server);
        Figures l, s;
        std::vector<double> totalRatio, listRatio;
        for (int i = 0; i < runs; ++i) {
            Run a, b;
            if (i % 2 == 0) {
                a = runHost(server);
                b = runHost(lite);
            } else {
                b = runHost(lite);
                a = runHost(server);
            }
            s.add(a);
            l.add(b);
            totalRatio.push_back(a.total / b.total);
            listRatio.push_back(a.list / b.list);
        }
        std::printf("Contract list through korva-host, %d contracts, server against stand-in, %d pairs of fresh "
                    "processes:\n",
                    contracts, runs);
        printRatio("time_ratio", totalRatio);
        printRatio("list_ratio", listRatio);
        std::printf("  %-9s %8s %8s %8s %8s %12s  (ms, medians)\n", "", "total", "shown", "list", "close",
                    "host CPU");
        for (const auto& [name, f] : {std::pair<const char*, Figures*>{"server", &s}, {"stand-in", &l}})
            std::printf("  %-9s %8.0f %8.0f %8.0f %8.0f %12.0f\n", name, median(f->total) * 1000,
                        median(f->shown) * 1000, median(f->list) * 1000, median(f->close) * 1000,
                        median(f->cpu) * 1000);
        std::fflush(stdout);
        fs::remove(lite.db);
    }
    fs::remove_all(dir);
    return 0;
}
