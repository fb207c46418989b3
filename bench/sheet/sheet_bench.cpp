// Cost of one row of the interest computation: prepare the layout with 20 variables, fill them,
// set the formula, calculate and read the result. The file write is measured on its own.
#include <benchmark/benchmark.h>

#include <QDir>
#include <QTemporaryDir>
#include <string>
#include <vector>

#include "platform/sheet/workbook.h"

namespace {

const std::vector<std::string>& variables() {
    static const std::vector<std::string> names = [] {
        std::vector<std::string> v{"VALOR",
                                   "PERIODO",
                                   "TAC_DIA",
                                   "VALOR_CAMBIO",
                                   "VALOR_CDI",
                                   "PERCENTUAL_CDI",
                                   "SPREAD",
                                   "TARIFA",
                                   "TAC",
                                   "TAXA",
                                   "OUTRAS_TARIFAS",
                                   "DIAS_ANTECIPACAO",
                                   "DATA_LIQUIDACAO",
                                   "DATA_LIBERACAO",
                                   "DATA_INDICE",
                                   "VALOR_LIQUIDACAO",
                                   "ID_INVOICE",
                                   "DATA_VINCULACAO",
                                   "INICIO_VIGENCIA",
                                   "ORDEM_VENDA"};
        return v;
    }();
    return names;
}

const char* kFormula =
    "IF(PERIODO<=0,0,ROUND(VALOR*((1+(VALOR_CDI*PERCENTUAL_CDI/100+SPREAD)/100)^(PERIODO/360)-1)"
    "+VALOR*TAC_DIA*PERIODO/100+TARIFA+OUTRAS_TARIFAS,2))";

void define(sheet::Workbook& book, const std::string& name, int row) {
    sheet::Worksheet& s = book.sheet(0);
    book.addName(name, s.name() + "!$B$" + std::to_string(row));
    s.setText(0, row - 1, name + ":");
    s.setFontColor(0, row - 1, sheet::Color::Blue);
}

double computeRow(sheet::Workbook& book, int rowNumber) {
    book.sheet(0).clear();
    define(book, "RESULTADO_FORMULA", 1);
    int row = 2;
    for (const auto& v : variables()) define(book, v, row++);
    double x = 0;
    for (const auto& v : variables()) book.setNameValue(v, (x += 0.25));
    book.setNameValue("VALOR", 100000.0 + rowNumber);
    book.setNameValue("PERIODO", 30 + rowNumber % 60);
    book.setNameFormula("RESULTADO_FORMULA", kFormula);
    book.calculate();
    return book.nameNumber("RESULTADO_FORMULA");
}

void BM_InterestRow(benchmark::State& state) {
    sheet::Workbook book;
    int n = 0;
    for (auto _ : state) benchmark::DoNotOptimize(computeRow(book, n++));
}
BENCHMARK(BM_InterestRow)->Unit(benchmark::kMicrosecond);

void BM_ContractWith1000Links(benchmark::State& state) {
    sheet::Workbook book;
    for (auto _ : state)
        for (int i = 0; i < 1000; ++i) benchmark::DoNotOptimize(computeRow(book, i));
}
BENCHMARK(BM_ContractWith1000Links)->Unit(benchmark::kMillisecond);

void BM_WriteFile(benchmark::State& state) {
    QTemporaryDir dir;
    sheet::Workbook book;
    computeRow(book, 1);
    book.setFileName(QDir(dir.path()).filePath("calculos_juros_ACC_ACE.xls").toStdString());
    for (auto _ : state) book.write();
}
BENCHMARK(BM_WriteFile)->Unit(benchmark::kMicrosecond);

}  // namespace
