// A listing of n rows laid out and written to PDF. Time should grow linearly with the rows
// (10,000 rows at most 12 times 1,000) and the peak memory stay under 300 MB.
#include <benchmark/benchmark.h>

#include <QDir>
#include <QGuiApplication>
#include <QTemporaryDir>

#include <sys/resource.h>

#include "listing_fixture.h"
#include "platform/report/layout.h"
#include "platform/report/render.h"

namespace {

void ensureApp() {
    if (QCoreApplication::instance()) return;
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    static int argc = 1;
    static char name[] = "report_bench";
    static char* argv[] = {name, nullptr};
    static QGuiApplication* app = new QGuiApplication(argc, argv);
    (void)app;
}

double peakMegabytes() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss / 1024.0;  // kilobytes on Linux
}

void ListingToPdf(benchmark::State& state) {
    ensureApp();
    const int rows = static_cast<int>(state.range(0));
    const report::Report listing = report::fixture::listing(report::fixture::contractColumns(), "Listagem de Contratos");
    const report::TableDataSource data = report::fixture::contractRows(rows);
    QTemporaryDir dir;
    const QString pdf = dir.filePath("listagem.pdf");
    int pages = 0;
    for (auto _ : state) {
        const report::Document doc = report::layout(listing, data);
        report::writePdf(doc, pdf);
        pages = doc.pageCount();
    }
    state.SetComplexityN(rows);
    state.counters["pages"] = pages;
    state.counters["peak_MB"] = peakMegabytes();
    state.counters["PDF_kB"] = QFileInfo(pdf).size() / 1024.0;
}

}  // namespace

BENCHMARK(ListingToPdf)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)->Complexity(benchmark::oN);
