// The listing a list screen prints: a TF_Listagem5 built from a data grid over n rows of a
// dataset, laid out and written to PDF. 100,000 rows should cost at most 12 times 10,000 rows, in
// time and in peak memory, and stay under 300 MB; the ratios come from fresh processes (size_ratio.h).

#include <benchmark/benchmark.h>

#include <QTemporaryDir>

#include <memory>

#include "forms/U_Listagem5.h"
#include "platform/db/dataset.h"
#include "platform/report/render.h"
#include "platform/ui/datasource.h"
#include "platform/ui/grid.h"
#include "qt_app.h"
#include "size_ratio.h"

namespace {

// The rows, the grid over them and the place of the PDF; the grid shows five of the eight fields.
struct Listing {
    // The order matters: source points at rows, grid is later bound to source, and pdf is built
    // from dir. Destruction in reverse then drops the grid before the source and the source before
    // the rows.
    db::MemTable rows;
    ui::DataSource source{nullptr, "DS_Contratos", &rows};
    ui::DBGrid grid{nullptr, "DBGrid1"};
    QTemporaryDir dir;
    QString pdf = dir.filePath("listagem.pdf");

    explicit Listing(int n) {
        rows.declareField("CONTRATO", db::FieldClass::Integer);
        rows.declareField("BANCO", db::FieldClass::String, 40);
        rows.declareField("DATA", db::FieldClass::DateTime);
        rows.declareField("VALOR", db::FieldClass::Float).setDisplayFormat("#,##0.00");
        rows.declareField("SITUACAO", db::FieldClass::String, 20);
        rows.declareField("HISTORICO", db::FieldClass::String, 200);
        rows.declareField("TAXA", db::FieldClass::Float);
        rows.declareField("VENCIMENTO", db::FieldClass::DateTime);
        rows.open();
        // The source is already bound to the rows, so controls stay off during the n appends;
        // enableControls() after the loop is the other half of the pair.
        rows.disableControls();
        for (int i = 1; i <= n; ++i) {
            rows.append();
            // Values depend only on i, so every run of a size prints the same listing. Row 10 gets
            // Banco 3, date 45010, value 102.5 and Aberto; every third row is Liquidado.
            rows.fieldByName("CONTRATO").setValue(text::Variant(i));
            rows.fieldByName("BANCO").setValue(text::Variant("Banco " + std::to_string(i % 7)));
            rows.fieldByName("DATA").setValue(text::Variant(text::DateTime{45000.0 + i % 300}));
            rows.fieldByName("VALOR").setValue(text::Variant(i * 10.25));
            rows.fieldByName("SITUACAO").setValue(text::Variant(i % 3 ? "Aberto" : "Liquidado"));
            rows.fieldByName("HISTORICO")
                .setValue(text::Variant("Contrato de câmbio de exportação número " + std::to_string(i)));
            rows.fieldByName("TAXA").setValue(text::Variant(5.0 + (i % 100) / 1000.0));
            // Falls 100 days after DATA in each row. Like HISTORICO and TAXA it has no grid
            // column, but it still takes up room in the dataset.
            rows.fieldByName("VENCIMENTO").setValue(text::Variant(text::DateTime{45100.0 + i % 300}));
            rows.post();
        }
        rows.enableControls();
        // The appends left the cursor on the last row.
        rows.first();
        grid.setDataSource(&source);
        grid.setColumns({{"CONTRATO", "Contrato", 90, {}, "", true},
                         {"BANCO", "Banco", 260, {}, "", true},
                         {"DATA", "Data", 90, {}, "", true},
                         {"VALOR", "Valor", 120, {}, "", true},
                         {"SITUACAO", "Situação", 120, {}, "", true}});
    }

    // Builds a fresh form on each call. The title is set before Prepara(), which returns the
    // finished document that goes to the PDF. Each call writes to the same path.
    int print() {
        TF_Listagem5 listagem;
        listagem.CriaRelatorio(grid);
        listagem.QRLabel1().text = "Listagem Contratos de Câmbio";
        const report::Document doc = listagem.Prepara();
        report::writePdf(doc, pdf);
        return doc.pageCount();
    }
};

// The rows are filled before the loop, so only the printing is timed.
void ListagemToPdf(benchmark::State& state) {
    report::fixture::ensureApp();
    Listing listing(static_cast<int>(state.range(0)));
    int pages = 0;
    for (auto _ : state) pages = listing.print();
    state.SetComplexityN(state.range(0));
    state.counters["pages"] = pages;
    state.counters["peak_MB"] = bench::peakMegabytes();
}

}  // namespace

// One print per size; the linear fit uses the N that each run passes to SetComplexityN().
BENCHMARK(ListagemToPdf)
    ->Arg(10000)
    ->Arg(100000)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Complexity(benchmark::oN);

int main(int argc, char** argv) {
    return bench::sizeRatioMain(
        argc, argv, "TF_Listagem5 from a data grid over a dataset, to PDF", 10000, 100000,
        [](int rows) -> std::function<void()> {
            report::fixture::ensureApp();
            // Filling happens here and printing in the returned function, which shares ownership
            // of the listing so that it outlives this call.
            auto listing = std::make_shared<Listing>(rows);
            return [listing] { benchmark::DoNotOptimize(listing->print()); };
        },
        bench::runRegisteredBenchmarks);
}
