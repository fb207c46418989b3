// The discount interest on its own: the variables' layout and filling, the computation's control
// flow over the rows and its messages, and the workbook it leaves, read back by an independent
// reader. Rows are given as the query reports them.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>

#include <cmath>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "desagio_regras.h"

namespace {

using namespace exchange_contracts::desagio;
using text::DateTime;
using text::Variant;

// What a box said, as kind and text.
struct Caixas {
    std::vector<std::pair<std::string, std::string>> vistas;
    Mensagens mensagens() {
        return {[this](const std::string& t) { vistas.emplace_back("aviso", t); },
                [this](const std::string& t) { vistas.emplace_back("erro", t); }};
    }
};

std::string juntaLinhas(std::string_view s) {
    std::string out;
    for (char c : s) out += c == '\n' ? ' ' : c;
    return out;
}

const std::vector<std::string> kVariaveis{"VALOR", "PERIODO", "VALOR_CDI", "VALOR_CAMBIO"};

// The control columns of the query, then the variables' columns.
Linhas linhas(std::initializer_list<std::vector<Variant>> valores) {
    return {{"FORMULA", "FORMULA_VALIDA", "ID_ROTINA_CALCULO", "NOME_ROTINA", "DATA_INDICE", "VALOR", "PERIODO",
             "VALOR_CDI", "VALOR_CAMBIO"},
            valores};
}
// One row: the routine, then the link's values.
std::vector<Variant> linha(Variant formula, Variant valida, Variant valor, Variant periodo, Variant cdi,
                           Variant cambio = 5.0, Variant dataIndice = DateTime{46091}) {
    return {formula, valida, 7, "Juros ACC", dataIndice, valor, periodo, cdi, cambio};
}

class DiscountInterest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir_.isValid());
        xls_.setFileName(arquivo());
    }
    std::string arquivo() const { return QDir(dir_.path()).filePath(kArquivo).toStdString(); }
    bool gravou() const { return QFile::exists(QString::fromStdString(arquivo())); }
    std::optional<std::vector<Juros>> calcula(const Linhas& l) {
        Planilha p{xls_, kVariaveis, juntaLinhas};
        return CalculaJuros(p, l, caixas_.mensagens());
    }

    QTemporaryDir dir_;
    sheet::Workbook xls_;
    Caixas caixas_;
};

TEST_F(DiscountInterest, VariablesTakeTheColumnsOfTheirExactNameAsNumbers) {
    Planilha p{xls_, {"VALOR", "nome", "DATA_LIQUIDACAO", "INVOICE", "NUMERO", "VAZIO", "SEM_COLUNA"}, juntaLinhas};
    PreparaPlanilhaFormula(p);
    const std::vector<std::string> colunas{"VALOR", "NOME", "DATA_LIQUIDACAO", "INVOICE", "NUMERO", "VAZIO", "FORMULA"};
    const std::vector<Variant> valores{1500.25, 42.0, DateTime{46100.0}, "INV-1-4001", "12,5", Variant(), "=VALOR*\n2"};
    PreencheVariaveisFormula(p, colunas, valores, caixas_.mensagens());
    xls_.calculate();

    struct Case {
        const char* nome;
        int linha;  // from 1
        sheet::Value valor;
    };
    const Case cases[] = {
        {"VALOR", 2, 1500.25},
        {"nome", 3, {}},                  // the database reports NOME: a lower-case variable never matches
        {"DATA_LIQUIDACAO", 4, 46100.0},  // a date is its day number
        {"INVOICE", 5, {}},               // text that is no number is skipped
        {"NUMERO", 6, 12.5},              // text that reads as a number (pt-BR) is one
        {"VAZIO", 7, {}},                 // a null leaves the cell empty
        {"SEM_COLUNA", 8, {}},
    };
    const sheet::Worksheet& folha = xls_.sheet(0);
    EXPECT_EQ(folha.value(0, 0), sheet::Value("RESULTADO_FORMULA:"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.nome);
        EXPECT_EQ(folha.value(1, c.linha - 1), c.valor);
        EXPECT_EQ(folha.value(0, c.linha - 1), sheet::Value(std::string(c.nome) + ":"));
        EXPECT_EQ(folha.cell(0, c.linha - 1)->color, sheet::Color::Blue);
        const sheet::DefinedName* n = xls_.findName(c.nome);
        ASSERT_NE(n, nullptr);
        EXPECT_EQ(n->col, 1);
        EXPECT_EQ(int(n->row), c.linha - 1);
    }
    // The formula, joined into one line, reads the names.
    EXPECT_EQ(xls_.nameNumber(kResultado), 3000.5);
    EXPECT_TRUE(caixas_.vistas.empty());

    // Prepared again for the next row: no value of this one stays.
    PreparaPlanilhaFormula(p);
    EXPECT_EQ(folha.value(1, 1), sheet::Value());
    EXPECT_EQ(folha.value(1, 0), sheet::Value());
}

TEST_F(DiscountInterest, InvalidRoutineStopsBeforeAnyRowWithItsWarning) {
    const auto r = calcula(linhas(
        {linha("=VALOR*(PERIODO", "N", 1000.0, 30.0, 13.65), linha("=VALOR*(PERIODO", "N", 2000.0, 30.0, 13.65)}));
    EXPECT_FALSE(r.has_value());
    ASSERT_EQ(caixas_.vistas.size(), 1u);
    EXPECT_EQ(caixas_.vistas[0],
              std::make_pair(std::string("aviso"),
                             std::string("Fórmula 7 - Juros ACC está com erros. Por favor, acessar o cadastro de "
                                         "fórmulas e corrigir o problema")));
    EXPECT_FALSE(gravou());
}

// The first row's routine is the contract's; without one, or flagged invalid with no formula,
// every row is 0 and nothing is said or written.
TEST_F(DiscountInterest, NoRoutineGivesZeroEverywhereWithoutAMessage) {
    const std::vector<std::vector<Variant>> casos[] = {
        {linha(Variant(), Variant(), 1000.0, 30.0, 13.65), linha(Variant(), Variant(), 500.0, 10.0, 13.65)},
        {linha("  ", "N", 1000.0, 30.0, 13.65)},
    };
    for (const auto& caso : casos) {
        Linhas l = linhas({});
        l.valores = caso;
        const auto r = calcula(l);
        ASSERT_TRUE(r.has_value());
        EXPECT_EQ(*r, std::vector<Juros>(caso.size()));
    }
    EXPECT_TRUE(caixas_.vistas.empty());
    EXPECT_FALSE(gravou());
}

TEST_F(DiscountInterest, EveryRowFromTheFormulaWithTheRateUnrounded) {
    const char* formula = "=ROUND(VALOR*PERIODO*\n(VALOR_CDI/100)/360, 6)";
    const auto r = calcula(linhas(
        {linha(formula, "S", 1000.0, 30.0, 13.65, 5.1234), linha(formula, "S", 2500.0, 7.0, 13.65, 4.87654321)}));
    ASSERT_TRUE(r.has_value());
    ASSERT_EQ(r->size(), 2u);
    const double j0 = 11.375, j1 = std::round(2500.0 * 7 * 0.1365 / 360 * 1e6) / 1e6;
    EXPECT_DOUBLE_EQ((*r)[0].moeda, j0);
    EXPECT_DOUBLE_EQ((*r)[1].moeda, j1);
    EXPECT_EQ((*r)[0].reais, (*r)[0].moeda * 5.1234);  // 58.278675: not rounded to cents
    EXPECT_EQ((*r)[1].reais, (*r)[1].moeda * 4.87654321);
    EXPECT_TRUE(caixas_.vistas.empty());
    EXPECT_TRUE(gravou());
}

TEST_F(DiscountInterest, MissingIndexValueWarnedOnceAndGivesZero) {
    const char* formula = "=VALOR*PERIODO/100";
    const auto r = calcula(linhas({linha(formula, "S", 1000.0, 30.0, Variant(), 5.0, DateTime{46091}),
                                   linha(formula, "S", 1000.0, 10.0, 13.65),
                                   linha(formula, "S", 1000.0, 20.0, 0.0, 5.0, DateTime{46092})}));
    ASSERT_TRUE(r.has_value());
    EXPECT_EQ(*r, (std::vector<Juros>{{0, 0}, {100, 500}, {0, 0}}));
    ASSERT_EQ(caixas_.vistas.size(), 1u);
    EXPECT_EQ(caixas_.vistas[0],
              std::make_pair(std::string("aviso"), std::string("É Necessário informar a movimentação do indice na data "
                                                               "(10/03/2026)")));
}

// An error as the result gives 0 for its row, never the row before's value, with one box per
// computation; a formula the engine refuses says so for each row, which goes on with 0.
TEST_F(DiscountInterest, FormulaFailuresGiveZeroForTheirRows) {
    const auto r = calcula(linhas(
        {linha("=VALOR/PERIODO", "S", 1000.0, 10.0, 13.65), linha("=VALOR/PERIODO", "S", 1000.0, 0.0, 13.65),
         linha("=VALOR/PERIODO", "S", 600.0, 3.0, 13.65), linha("=VALOR/PERIODO", "S", 1000.0, Variant(), 13.65)}));
    ASSERT_TRUE(r.has_value());
    EXPECT_EQ(*r, (std::vector<Juros>{{100, 500}, {0, 0}, {200, 1000}, {0, 0}}));
    ASSERT_EQ(caixas_.vistas.size(), 1u);
    EXPECT_EQ(caixas_.vistas[0].first, "erro");
    EXPECT_EQ(caixas_.vistas[0].second.rfind("Falha ao Calcular os Juros -> ", 0), 0u);
    EXPECT_NE(caixas_.vistas[0].second.find("#DIV/0!"), std::string::npos) << caixas_.vistas[0].second;

    caixas_.vistas.clear();
    const auto recusada = calcula(linhas(
        {linha("=VALOR*(PERIODO", "S", 1000.0, 10.0, 13.65), linha("=VALOR*(PERIODO", "S", 2000.0, 10.0, 13.65)}));
    ASSERT_TRUE(recusada.has_value());
    EXPECT_EQ(*recusada, (std::vector<Juros>{{0, 0}, {0, 0}}));
    ASSERT_EQ(caixas_.vistas.size(), 2u);
    for (const auto& [tipo, texto] : caixas_.vistas) {
        EXPECT_EQ(tipo, "erro");
        EXPECT_EQ(texto.rfind("Falha ao Calcular os Juros -> ", 0), 0u) << texto;
    }
}

TEST_F(DiscountInterest, UnwritableFileIsIgnored) {
    xls_.setFileName(QDir(dir_.path()).filePath("sem/pasta/" + QString(kArquivo)).toStdString());
    const auto r = calcula(linhas({linha("=VALOR*PERIODO/100", "S", 1000.0, 30.0, 13.65)}));
    ASSERT_TRUE(r.has_value());
    EXPECT_EQ(*r, (std::vector<Juros>{{300, 1500}}));
    EXPECT_TRUE(caixas_.vistas.empty());
}

// The spreadsheet tests' reader (xlrd) prints what it finds in the file as JSON.
QJsonObject leArquivo(const std::string& path) {
    QProcess p;
    p.start("/usr/bin/python3", {QString(SHEET_TEST_DIR) + "/read_xls.py", QString::fromStdString(path)});
    p.waitForFinished(60000);
    EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
    return QJsonDocument::fromJson(p.readAllStandardOutput()).object();
}

TEST_F(DiscountInterest, WrittenWorkbookHoldsTheLastRowComputed) {
    const char* formula = "=VALOR*PERIODO*\n(VALOR_CDI/100)/360";
    ASSERT_TRUE(calcula(linhas({linha(formula, "S", 1000.0, 30.0, 13.65), linha(formula, "S", 2400.0, 15.0, 12.0),
                                linha(formula, "S", 9999.0, 99.0, Variant())}))
                    .has_value());
    const QJsonObject doc = leArquivo(arquivo());
    EXPECT_EQ(doc["problems"].toArray(), QJsonArray());
    const QJsonObject folha = doc["sheets"].toArray()[0].toObject();
    std::map<std::pair<int, int>, QJsonObject> celulas;
    for (const auto& c : folha["cells"].toArray())
        celulas[{c.toObject()["row"].toInt(), c.toObject()["col"].toInt()}] = c.toObject();

    const std::vector<std::string> nomes{"RESULTADO_FORMULA", "VALOR", "PERIODO", "VALOR_CDI", "VALOR_CAMBIO"};
    for (int r = 0; r < int(nomes.size()); ++r) {
        SCOPED_TRACE(nomes[r]);
        const QJsonObject rotulo = celulas[std::make_pair(r, 0)];
        EXPECT_EQ(rotulo["value"].toString().toStdString(), nomes[r] + ":");
        EXPECT_EQ(rotulo["colour_index"].toInt(), 12);  // blue
    }
    std::map<std::string, QJsonObject> nomesLidos;
    for (const auto& n : doc["names"].toArray())
        nomesLidos[n.toObject()["name"].toString().toStdString()] = n.toObject();
    for (int r = 0; r < int(nomes.size()); ++r) {
        SCOPED_TRACE(nomes[r]);
        EXPECT_EQ(nomesLidos[nomes[r]]["row"].toInt(), r);
        EXPECT_EQ(nomesLidos[nomes[r]]["col"].toInt(), 1);
    }
    // The second row is the last one computed (the third lacks its index value).
    auto b = [&](int row) { return celulas[std::make_pair(row, 1)]["value"].toDouble(); };
    EXPECT_EQ(b(1), 2400.0);
    EXPECT_EQ(b(2), 15.0);
    EXPECT_EQ(b(3), 12.0);
    EXPECT_EQ(b(4), 5.0);
    EXPECT_DOUBLE_EQ(b(0), 2400.0 * 15 * 0.12 / 360);  // B1's cached result
}

}  // namespace
