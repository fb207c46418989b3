// The data grid over 100,000 rows: binding the grid, moving to the last row and painting
// format only the rows on screen.
#include <QApplication>
#include <benchmark/benchmark.h>

#include "platform/ui/datasource.h"
#include "platform/ui/form.h"
#include "platform/ui/grid.h"

namespace {

void ensureApp() {
    if (QApplication::instance()) return;
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static int argc = 1;
    static char name[] = "ui_bench";
    static char* argv[] = {name, nullptr};
    static QApplication* app = new QApplication(argc, argv);
    (void)app;
}

db::MemTable& rows() {
    static db::MemTable* t = [] {
        auto* table = new db::MemTable;
        table->declareField("CONTRATO", db::FieldClass::String, 20);
        table->declareField("VALOR", db::FieldClass::Float);
        table->declareField("VENCIMENTO", db::FieldClass::Date);
        table->open();
        for (int i = 0; i < 100000; ++i) {
            table->append();
            table->fieldByName("CONTRATO").setAsString("ACC-" + std::to_string(i));
            table->fieldByName("VALOR").setAsFloat(1000.0 + i * 0.37);
            table->fieldByName("VENCIMENTO").setAsDateTime(text::DateTime{46000.0 + i % 365});
            table->post();
        }
        table->first();
        return table;
    }();
    return *t;
}

void BM_GridBindScrollPaint(benchmark::State& state) {
    ensureApp();
    db::MemTable& table = rows();
    for (auto _ : state) {
        ui::Form form(nullptr);
        ui::DataSource ds(&form, "DS", &table);
        auto* grid = new ui::DBGrid(&form, "DBGrid1");
        grid->setColumns({{"CONTRATO", "Contrato", 120, {}, "", true},
                          {"VALOR", "Valor", 120, {}, "##,###,##0.00", true},
                          {"VENCIMENTO", "Vencimento", 100, {}, "", true}});
        grid->setDataSource(&ds);
        grid->resize(400, 600);
        form.resize(400, 600);
        form.show();
        table.last();
        benchmark::DoNotOptimize(grid->grab());
        table.first();
        benchmark::DoNotOptimize(grid->grab());
        grid->setDataSource(nullptr);
    }
}
BENCHMARK(BM_GridBindScrollPaint)->Unit(benchmark::kMillisecond);

}  // namespace
