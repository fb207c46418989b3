#include "desagio_regras.h"

#include <exception>

#include "platform/text/format.h"
#include "platform/text/trim.h"

namespace exchange_contracts::desagio {

namespace {

// The control columns are read by name whatever their case, as fields are.
const text::Variant& valor(const Linhas& linhas, std::size_t linha, std::string_view coluna) {
    static const text::Variant nulo;
    for (std::size_t i = 0; i < linhas.colunas.size(); ++i)
        if (sheet::equalsIgnoreCase(linhas.colunas[i], coluna)) return linhas.valores[linha][i];
    return nulo;
}

bool emBranco(const text::Variant& v) { return text::trim(text::toText(v)).empty(); }

// A column's value as the number a variable takes; nothing for a value that has none.
std::optional<double> numero(const text::Variant& v) {
    switch (v.type()) {
    case text::Variant::Type::Null:
    case text::Variant::Type::Blob: return std::nullopt;
    default: break;
    }
    try {
        return text::toFloat(v);  // a date is its day number; text is read in the pt-BR form
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

}  // namespace

void DefineNomePlanilha(Planilha& p, int planilha, std::string_view nome, std::string_view coluna, int linha,
                        int colunaRotulo, std::string_view formula, double valorInicial) {
    sheet::Worksheet& folha = p.xls.sheet(planilha);
    p.xls.addName(nome, folha.name() + "!$" + std::string(coluna) + "$" + std::to_string(linha));
    if (colunaRotulo != -1) {
        folha.setText(colunaRotulo, linha - 1, std::string(nome) + ":");
        folha.setFontColor(colunaRotulo, linha - 1, sheet::Color::Blue);
    }
    if (!formula.empty()) p.xls.setNameFormula(nome, p.umaLinha(formula));
    if (valorInicial != 0) p.xls.setNameValue(nome, valorInicial);
}

void PreparaPlanilhaFormula(Planilha& p) {
    p.xls.sheet(0).clear();
    DefineNomePlanilha(p, 0, kResultado, "B", 1, 0);
    int linha = 2;
    for (const std::string& nome : p.variaveis) DefineNomePlanilha(p, 0, nome, "B", linha++, 0);
}

void PreencheVariaveisFormula(Planilha& p, const std::vector<std::string>& colunas,
                              const std::vector<text::Variant>& linha, const Mensagens& m) {
    for (const std::string& nome : p.variaveis)
        for (std::size_t i = 0; i < colunas.size() && i < linha.size(); ++i) {
            if (colunas[i] != nome) continue;
            const std::optional<double> n = numero(linha[i]);
            if (!n) continue;
            try {
                p.xls.setNameValue(nome, *n);
            } catch (const std::exception&) {
                // one variable that cannot take its value does not stop the others
            }
        }

    std::string formula;
    for (std::size_t i = 0; i < colunas.size() && i < linha.size(); ++i)
        if (sheet::equalsIgnoreCase(colunas[i], "FORMULA")) formula = text::toText(linha[i]);
    if (text::trim(formula).empty()) return;
    try {
        p.xls.setNameFormula(kResultado, p.umaLinha(formula));
    } catch (const std::exception& e) {
        m.erro(std::string("Falha ao Calcular os Juros -> ") + e.what());
    }
}

std::optional<std::vector<Juros>> CalculaJuros(Planilha& p, const Linhas& linhas, const Mensagens& m) {
    std::vector<Juros> juros;
    if (linhas.valores.empty()) return juros;
    // One contract, one product: the first row speaks for the routine of all.
    if (text::toText(valor(linhas, 0, "FORMULA_VALIDA")) != "S" && !emBranco(valor(linhas, 0, "FORMULA"))) {
        m.aviso("Fórmula " + text::toText(valor(linhas, 0, "ID_ROTINA_CALCULO")) + " - " +
                text::toText(valor(linhas, 0, "NOME_ROTINA")) +
                " está com erros. Por favor, acessar o cadastro de fórmulas e corrigir o problema");
        return std::nullopt;
    }

    bool avisouIndice = false, avisouFalha = false, calculou = false;
    juros.reserve(linhas.valores.size());
    for (std::size_t r = 0; r < linhas.valores.size(); ++r) {
        double j = 0;
        if (text::toText(valor(linhas, r, "FORMULA_VALIDA")) == "S") {
            const std::optional<double> cdi = numero(valor(linhas, r, "VALOR_CDI"));
            if (!cdi || *cdi <= 0) {
                if (!avisouIndice)
                    m.aviso("É Necessário informar a movimentação do indice na data (" +
                            text::toText(valor(linhas, r, "DATA_INDICE")) + ")");
                avisouIndice = true;
            } else {
                PreparaPlanilhaFormula(p);
                PreencheVariaveisFormula(p, linhas.colunas, linhas.valores[r], m);
                p.xls.calculate();
                calculou = true;
                try {
                    j = p.xls.nameNumber(kResultado);
                } catch (const sheet::SheetError& e) {
                    // An error or a text as the result: no interest rather than a wrong one.
                    if (!avisouFalha) m.erro(std::string("Falha ao Calcular os Juros -> ") + e.what());
                    avisouFalha = true;
                }
            }
        }
        const std::optional<double> cambio = numero(valor(linhas, r, "VALOR_CAMBIO"));
        juros.push_back({j, j * cambio.value_or(0)});
    }

    // The file holds the last row computed; it is a copy for the user to look at, so a folder or
    // file that cannot be written is no reason to stop.
    if (!calculou) return juros;
    try {
        p.xls.write();
    } catch (const std::exception&) {}
    return juros;
}

}  // namespace exchange_contracts::desagio
