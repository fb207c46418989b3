/*
 * Plain decisions over values the caller has already read: a refusal comes back as an optional
 * text, and an empty optional lets the caller go on. No state is kept between calls. Two
 * questions, whether the nota keeps its costs and whether a due date is released, come in as
 * callbacks and are asked only when the other tests leave them open.
 */
#include "custo_regras.h"

#include "platform/text/format.h"
#include "platform/text/rounding.h"
#include "platform/text/trim.h"
#include "platform/text/variant.h"

namespace payables::custo {

std::optional<std::string> recusaRateio(const Rateio& r) {
    if (!r.ativaOuDesativa || r.valor == 0 || !r.obrigatorio) return std::nullopt;
    // The texts are compared, as the totals are shown: 333.333 three times is 999.999 and reads
    // "1.000,00".
    const std::string valor = text::formatFloat("##,###,###,##0.00", r.valor);
    // Without stored rows the sum counts as 0, so a title of 100 with a mandatory distribution is
    // refused with 0,00 against 100,00.
    const std::string soma = text::formatFloat("##,###,###,##0.00", r.soma.value_or(0));
    if (valor == soma) return std::nullopt;
    return "O total do rateio custo ( " + soma + " ) não confere com o \nvalor do título ( " + valor + " ) !";
}

std::string avisoFaltam(double aDistribuir) {
    return "Atenção! Faltam " + text::floatToStr(text::roundTo(aDistribuir, 2, text::Rounding::HalfAwayFromZero)) +
           " a serem distribuídos na apuração dos custos!!!";
}

text::Variant valorProposto(const std::optional<text::Variant>& aDistribuir, const text::Variant& valorTitulo) {
    // An amount left that is set but null stays null; it does not fall back to the title's value.
    const text::Variant& origem = aDistribuir ? *aDistribuir : valorTitulo;
    if (origem.isNull()) return {};
    return text::roundTo(text::toFloat(origem), 2, text::Rounding::HalfAwayFromZero);
}

std::string_view palavra(Acao a) {
    switch (a) {
    case Acao::Adicionar: return "adicionar";
    case Acao::Alterar: return "alterar";
    case Acao::Excluir: return "excluir";
    }
    return {};
}

std::optional<std::string> recusaPermissao(Acao acao, const Permissao& p) {
    const std::string verbo(palavra(acao));
    // The right named for deleting gates adding and altering too.
    if (!p.funcionario || !p.funcionario->permiteExcluirDistribFin)
        return "Usuário não possui permissão para " + verbo + " a Distribuição Financeira !";
    // The approval lock applies only with payment approval on and the title in state A or V;
    // funcionario is known to be set from here on.
    if (!p.aprovacaoPagamento || (p.situacaoAprovacao != "A" && p.situacaoAprovacao != "V")) return std::nullopt;
    if (p.origem != "P" && !p.funcionario->alterarDistribuicao)
        return "Usuário não possui permissão para " + verbo +
               " a Distribuição Financeira de Títulos Aprovados ou Vistados !";
    return std::nullopt;
}

bool geraCustoDaNota(const Geracao& g) {
    if (!g.temNota || !(g.semLinhas || g.valorMudou)) return false;
    // Equal dates count, and a missing date on either side means nothing is generated.
    return g.dataSistemaCustoNe && g.dataEmissao && *g.dataSistemaCustoNe <= *g.dataEmissao;
}

bool distribuicaoDaNota(bool temNota, std::string_view origemTitulo, const std::function<bool()>& notaGuardaCustos) {
    return temNota && origemTitulo == "M" && notaGuardaCustos && notaGuardaCustos();
}

ObjetoDaConta objetoDaConta(const std::optional<ContaContabil>& conta, bool origemA) {
    if (!conta) return ObjetoDaConta::LimpaEBloqueia;
    if (conta->possuiCentroCusto == 1 && conta->possuiObjetoCusto == 1) return ObjetoDaConta::PreencheEBloqueia;
    // Reached with 0 or several objects, or with possuiCentroCusto other than 1; an account with 0
    // there is cleared even when it has one object.
    if (conta->possuiCentroCusto != 0) return origemA ? ObjetoDaConta::Mantem : ObjetoDaConta::Libera;
    return ObjetoDaConta::LimpaEBloqueia;
}

std::optional<std::int64_t> codigoTabela(std::string_view texto) {
    const std::string_view t = text::trim(texto);
    if (t.empty()) return std::nullopt;
    return text::strToInt(t);
}

std::string perguntaTabela(std::string_view descricao) {
    return "Deseja incluir a Distribuição Financeira com base na Tabela " + std::string(descricao) + "?";
}

std::optional<std::string> recusaPrazo(const PrazoCusto& p) {
    // A paid title asks no minimum of its own, but a budget code's minimum still replaces it.
    std::int64_t minimo = p.baixado ? 0 : p.minimoEmpresa;
    // A minimum of 0 also replaces the company's: with 10 for the company and 0 here nothing is
    // asked; with 5 here, 7 days pass and 4 need the release.
    if (p.minimoEmpenho >= 0) minimo = p.minimoEmpenho;
    if (minimo <= 0 || p.dias >= minimo) return std::nullopt;
    if (p.liberado && p.liberado()) return std::nullopt;
    return "O prazo de vencimento deve ser maior que " + std::to_string(minimo) + " dias!";
}

}  // namespace payables::custo
