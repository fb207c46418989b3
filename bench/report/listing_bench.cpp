// A listing of n rows laid out and written to PDF. 100,000 rows should cost at most 12 times
// 10,000 rows, in time and in peak memory, and stay under 300 MB; the ratios come from fresh
// processes (size_ratio.h).
#include <benchmark/benchmark.h>

#include <QFileInfo>
#include <QTemporaryDir>

#include <memory>

#include "listing_fixture.h"
#include "platform/report/layout.h"
#include "platform/report/render.h"
#include "qt_app.h"
#include "size_ratio.h"

namespace {

struct Listing {
    report::Report report = report::fixture::listing(report::fixture::contractColumns(), "Listagem de Contratos");
    report::TableDataSource data;
    QTemporaryDir dir;
    QString pdf = dir.filePath("listagem.pdf");

    explicit Listing(int rows) : data(report::fixture::contractRows(rows)) {}

    int print() {
        const report::Document doc = report::layout(report, data);
        report::writePdf(doc, pdf);
        return doc.pageCount();
    }
};

void ListingToPdf(benchmark::State& state) {
    report::fixture::ensureApp();
    Listing listing(static_cast<int>(state.range(0)));
    int pages = 0;
    for (auto _ : state) pages = listing.print();
    state.SetComplexityN(state.range(0));
    state.counters["pages"] = pages;
    state.counters["peak_MB"] = bench::peakMegabytes();
    state.counters["PDF_kB"] = QFileInfo(listing.pdf).size() / 1024.0;
}

}  // namespace

BENCHMARK(ListingToPdf)
    ->Arg(10000)
    ->Arg(100000)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Complexity(benchmark::oN);

int main(int argc, char** argv) {
    return bench::sizeRatioMain(
        argc, argv, "Listing from a table of values, to PDF", 10000, 100000,
        [](int rows) -> std::function<void()> {
            report::fixture::ensureApp();
            auto listing = std::make_shared<Listing>(rows);
            return [listing] { benchmark::DoNotOptimize(listing->print()); };
        },
        bench::runRegisteredBenchmarks);
}
