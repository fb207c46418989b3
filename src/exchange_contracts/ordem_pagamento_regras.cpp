#include "ordem_pagamento_regras.h"

#include "platform/text/format.h"
#include "platform/text/rounding.h"

namespace exchange_contracts::ordem_pagamento {

namespace {

// A difference of amounts as the amount it stands for: binary noise (0.3 - 0.1 - 0.2) is not a
// cent, and never a negative zero in a message.
double centavos(double v) {
    const double r = text::roundTo(v, 2, text::Rounding::HalfAwayFromZero);
    return r == 0 ? 0.0 : r;
}

}  // namespace

std::optional<std::string> recusaInclusao(double valorContrato, double totalVinculado) {
    if (text::compareAmounts(valorContrato - totalVinculado, 0.0) > 0) return std::nullopt;
    return "Operação não permitida! Não existe Saldo a Vincular. Por favor verifique!";
}

double valorProposto(double valorContrato, double totalVinculado) { return centavos(valorContrato - totalVinculado); }

Saida saidaDigitada(std::string_view digitado, std::string_view numeroAnterior) {
    if (digitado.empty()) return Saida::Limpa;
    return digitado == numeroAnterior ? Saida::Nada : Saida::Procura;
}

std::string mensagemSaldo(double saldo) {
    return "Operação não permitida! A Ordem de Pagamento não possui saldo suficente. Saldo da Ordem de Pagamento: " +
           text::formatFloat("##,###,##0.00", centavos(saldo)) + ".Por favor verifique";
}

std::optional<Recusa> verificaVinculo(const Vinculo& v) {
    // 1. The contract's links together stay within its value.
    if (text::compareAmounts(v.valorContrato, v.totalVinculado + v.novo - v.antigo) < 0)
        return Recusa{
            "Operação não permitida! A Soma Total dos valores vinculados não poderá ser maior que o Valor "
            "do Contrato. Por favor verifique",
            Caixa::Erro, false, false};
    // 2. An order is chosen.
    if (v.numeroVazio)
        return Recusa{"ATENÇÃO! É Obrigatório informar a Ordem Pagamento. Por favor verifique", Caixa::Aviso, true,
                      false};
    // 3. Its item may be linked to this contract.
    if (!v.candidato()) return Recusa{kOrdemNaoLocalizada, Caixa::Aviso, true, true};
    // 4. The item's links together stay within the item's value. The row's stored amount is
    // already among them only while the row keeps its item.
    const SaldoItem s = v.saldo();
    const double antigoDoItem = v.mesmoItem ? v.antigo : 0.0;
    if (text::compareAmounts(v.novo + s.vinculadoContratos - antigoDoItem, s.valorItem) > 0)
        return Recusa{mensagemSaldo(antigoDoItem + s.valorItem - s.vinculadoContratos), Caixa::Erro, false, false};
    return std::nullopt;
}

}  // namespace exchange_contracts::ordem_pagamento
