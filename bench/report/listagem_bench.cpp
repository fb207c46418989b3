// The listing a list screen prints: a TF_Listagem5 built from a data grid over n rows of a
// dataset, laid out and written to PDF. Time should grow linearly with the rows (10,000 rows at
// most 12 times 1,000) and the peak memory stay under 300 MB.
#include "platform/db/dataset.h"  // before Qt: its keywords clash with the dataset headers

#include <benchmark/benchmark.h>

#include <QTemporaryDir>

#include <sys/resource.h>

#include "forms/U_Listagem5.h"
#include "platform/report/render.h"
#include "platform/ui/datasource.h"
#include "platform/ui/grid.h"
#include "qt_app.h"

namespace {

double peakMegabytes() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss / 1024.0;  // kilobytes on Linux
}

void ListagemToPdf(benchmark::State& state) {
    report::fixture::ensureApp();
    const int n = static_cast<int>(state.range(0));
    db::MemTable rows;
    rows.declareField("CONTRATO", db::FieldClass::Integer);
    rows.declareField("BANCO", db::FieldClass::String, 40);
    rows.declareField("DATA", db::FieldClass::DateTime);
    rows.declareField("VALOR", db::FieldClass::Float).setDisplayFormat("#,##0.00");
    rows.declareField("SITUACAO", db::FieldClass::String, 20);
    rows.open();
    for (int i = 1; i <= n; ++i) {
        rows.append();
        rows.fieldByName("CONTRATO").setValue(text::Variant(i));
        rows.fieldByName("BANCO").setValue(text::Variant("Banco " + std::to_string(i % 7)));
        rows.fieldByName("DATA").setValue(text::Variant(text::DateTime{45000.0 + i % 300}));
        rows.fieldByName("VALOR").setValue(text::Variant(i * 10.25));
        rows.fieldByName("SITUACAO").setValue(text::Variant(i % 3 ? "Aberto" : "Liquidado"));
        rows.post();
    }
    ui::DataSource source(nullptr, "DS_Contratos", &rows);
    ui::DBGrid grid(nullptr, "DBGrid1");
    grid.setDataSource(&source);
    grid.setColumns({{"CONTRATO", "Contrato", 90, {}, "", true},
                     {"BANCO", "Banco", 260, {}, "", true},
                     {"DATA", "Data", 90, {}, "", true},
                     {"VALOR", "Valor", 120, {}, "", true},
                     {"SITUACAO", "Situação", 120, {}, "", true}});
    QTemporaryDir dir;
    const QString pdf = dir.filePath("listagem.pdf");
    int pages = 0;
    for (auto _ : state) {
        TF_Listagem5 listagem;
        listagem.CriaRelatorio(grid);
        listagem.QRLabel1().text = "Listagem Contratos de Câmbio";
        const report::Document doc = listagem.Prepara();
        report::writePdf(doc, pdf);
        pages = doc.pageCount();
    }
    state.SetComplexityN(n);
    state.counters["pages"] = pages;
    state.counters["peak_MB"] = peakMegabytes();
}

}  // namespace

BENCHMARK(ListagemToPdf)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)->Complexity(benchmark::oN);
