// A listing of n rows laid out and written to PDF. Time should grow linearly with the rows
// (10,000 rows at most 12 times 1,000) and the peak memory stay under 300 MB.
#include <benchmark/benchmark.h>

#include <QFileInfo>
#include <QTemporaryDir>

#include <sys/resource.h>

#include "listing_fixture.h"
#include "platform/report/layout.h"
#include "platform/report/render.h"
#include "qt_app.h"

namespace {

double peakMegabytes() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss / 1024.0;  // kilobytes on Linux
}

void ListingToPdf(benchmark::State& state) {
    report::fixture::ensureApp();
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
