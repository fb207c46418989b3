/*
 * Converts an expense into the contract's currency and decides whether a row may be posted,
 * answering with the first refusal found. The lookups are callbacks run in a fixed order: the
 * account's currency comes first because the later conversion depends on it, and the converted
 * value then feeds the limit check against the contract. Nothing is stored or shown here; the
 * caller acts on the refusal it gets back.
 */
#include "despesa_regras.h"

#include "U_RotinasBancarias.h"
#include "platform/text/format.h"

namespace exchange_contracts::despesa {

namespace {

// Amounts as the limit compares them: the "0.00" text read back.
double centavos(double valor) { return text::strToFloat(text::formatFloat("0.00", valor)); }

}  // namespace

// The same-currency test comes first, so a missing rate matters just when a division is due: 550
// at a rate of 5.5 gives 100.00.
std::optional<double> valorNaMoedaDoContrato(double valor, bool mesmaMoeda, std::optional<double> cambio) {
    if (mesmaMoeda) return valor;
    if (!cambio || *cambio == 0) return std::nullopt;
    return ArredondaDecimais(2, valor / *cambio);
}

std::optional<std::string> excedeContrato(double soma, double valorContrato, const std::string& cifra) {
    // Equal amounts fit: 1000.004 against 1000 reads as 1000.00 on both sides and passes, while
    // 1000.01 is refused.
    if (!(centavos(valorContrato) < centavos(soma))) return std::nullopt;
    return "O valor total da(s) despesa(s) financeiras(s) ( " + cifra + "  " + text::formatFloat("0.00", soma) +
           " ) está maior que o valor do contrato ( " + cifra + "  " + text::formatFloat("0.00", valorContrato) +
           " ). ";
}

std::optional<Recusa> verificaGravacao(const Movimento& m) {
    const std::optional<std::int64_t> moedaConta = m.moedaDaConta();
    if (!moedaConta) return Recusa{"Conta corrente inexistente ou não está ativa !", Caixa::Erro, "DBEdit1"};

    // A row without an existing history or budget code, a date or a value would still count in
    // the totals while the list, which joins them, could never show it again.
    const bool contabil = m.planoContasUnificado != 0;
    if (!m.historicoExiste()) return Recusa{"Histórico Bancário inexistente!", Caixa::Aviso, "DBEdit2"};
    const std::optional<Empenho> empenho = m.empenho();
    if (!empenho)
        return Recusa{contabil ? "Conta contábil inexistente!!" : "Empenho inexistente!!", Caixa::Aviso, "DBEdit3"};
    if (!m.temData) return Recusa{"A data precisa ser informada!", Caixa::Aviso, "DBEdit4"};
    if (!m.valor) return Recusa{"O valor precisa ser informado!", Caixa::Aviso, "DBEdit5"};

    // A contract without a currency counts as being in a different one, so its rate is then
    // required.
    const bool mesmaMoeda = m.moedaContrato && *m.moedaContrato == *moedaConta;
    const std::optional<double> convertido = valorNaMoedaDoContrato(*m.valor, mesmaMoeda, m.cambio);
    if (!convertido)
        return Recusa{"A cotação do contrato precisa ser informada para converter a despesa!", Caixa::Erro, ""};

    const double outras = m.despesasSemEsta();
    // An empty contract value counts as 0, so expenses of one cent or more are refused; rows that
    // are not expenses skip the limit.
    if (m.despesa)
        if (auto texto = excedeContrato(outras + *convertido, m.valorContrato.value_or(0), m.cifraContrato))
            return Recusa{*texto, Caixa::Erro, "DBEdit5"};

    if (!empenho->ativo)
        return Recusa{contabil ? "Conta contábil desativada!!" : "Empenho desativado!!", Caixa::Aviso, "DBEdit3"};
    if (!empenho->financeiro)
        return Recusa{
            contabil ? "Conta contábil não ativada para o Financeiro!!" : "Empenho não ativado para o Financeiro!!",
            Caixa::Aviso, "DBEdit3"};
    return std::nullopt;
}

}  // namespace exchange_contracts::despesa
