// The payment-order link rules on their own: the add's balance, the proposed amount, the typed
// order number and the checks before a link is posted, in their order and at 2 decimals.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "ordem_pagamento_regras.h"

namespace {

using namespace exchange_contracts::ordem_pagamento;

const char* const kSomaTotal =
    "Operação não permitida! A Soma Total dos valores vinculados não poderá ser maior que o Valor do Contrato. "
    "Por favor verifique";
const char* const kObrigatorio = "ATENÇÃO! É Obrigatório informar a Ordem Pagamento. Por favor verifique";

TEST(PaymentOrderRules, AddNeedsABalanceAndProposesIt) {
    struct Case {
        double contrato, vinculado;
        bool recusa;
        double proposto;
    };
    const Case cases[] = {
        {1000, 0, false, 1000},
        {1000, 999.99, false, 0.01},
        {1000, 1000, true, 0},
        {1000, 1200, true, -200},
        // 0.1 + 0.2 of links on a contract of 0.3 leave nothing, not 5.5e-17.
        {0.3, 0.1 + 0.2, true, 0},
        {0, 0, true, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.contrato) + " - " + std::to_string(c.vinculado));
        EXPECT_EQ(recusaInclusao(c.contrato, c.vinculado).has_value(), c.recusa);
        EXPECT_EQ(valorProposto(c.contrato, c.vinculado), c.proposto);
    }
    EXPECT_EQ(recusaInclusao(10, 10).value_or(""),
              "Operação não permitida! Não existe Saldo a Vincular. Por favor verifique!");
}

TEST(PaymentOrderRules, TypedOrderNumber) {
    EXPECT_EQ(saidaDigitada("", ""), Saida::Limpa);
    EXPECT_EQ(saidaDigitada("", "OP-1"), Saida::Limpa);
    EXPECT_EQ(saidaDigitada("OP-1", "OP-1"), Saida::Nada);
    EXPECT_EQ(saidaDigitada("OP-1", ""), Saida::Procura);
    EXPECT_EQ(saidaDigitada("OP-2", "OP-1"), Saida::Procura);
    EXPECT_EQ(saidaDigitada("op-1", "OP-1"), Saida::Procura);  // compared as typed
}

// The checks in their order: each row fails exactly the check it names (or none), with the
// lookups answered as given; a lookup is asked only once the checks before it passed.
TEST(PaymentOrderRules, ChecksInTheirOrder) {
    struct Case {
        const char* what;
        double contrato, total, novo, antigo;
        bool mesmoItem, numeroVazio, candidato;
        double vinculadoItem, valorItem;
        std::optional<Recusa> recusa;
        int perguntas;  // lookups asked: candidate, then balance
    };
    const Recusa naoLocalizada{kOrdemNaoLocalizada, Caixa::Aviso, true, true};
    const Recusa obrigatorio{kObrigatorio, Caixa::Aviso, true, false};
    const Recusa soma{kSomaTotal, Caixa::Erro, false, false};
    auto saldo = [](const char* mensagem) { return Recusa{mensagem, Caixa::Erro, false, false}; };
    const Case cases[] = {
        {"a new link within both balances", 1000, 400, 600, 0, true, false, true, 100, 700, std::nullopt, 2},
        {"a new link one cent over the contract", 1000, 400, 600.01, 0, true, false, true, 0, 5000, soma, 0},
        {"the contract check comes before the empty order", 1000, 1000, 1, 0, true, true, false, 0, 0, soma, 0},
        {"lowering a link when the others take the whole contract", 1000, 1000, 300, 400, true, false, true, 400, 400,
         std::nullopt, 2},
        {"raising it over the contract", 1000, 1000, 400.01, 400, true, false, true, 400, 1000, soma, 0},
        // On raw doubles 0.1 + 0.2 is more than 0.3.
        {"amounts at two decimals", 0.3, 0.1, 0.2, 0, true, false, true, 0.1, 0.3, std::nullopt, 2},
        {"no order", 1000, 0, 10, 0, true, true, true, 0, 100, obrigatorio, 0},
        {"an item that is no candidate", 1000, 0, 10, 0, true, false, false, 0, 100, naoLocalizada, 1},
        {"an item linked elsewhere for its whole value", 1000, 0, 10, 0, true, false, true, 100, 100,
         saldo("Operação não permitida! A Ordem de Pagamento não possui saldo suficente. Saldo da Ordem de Pagamento: "
               "0,00.Por favor verifique"),
         2},
        {"the row's own stored amount counts back", 1000, 50, 60, 50, true, false, true, 90, 100, std::nullopt, 2},
        {"one cent over the item with the row's amount back", 1000, 50, 60.01, 50, true, false, true, 90, 100,
         saldo("Operação não permitida! A Ordem de Pagamento não possui saldo suficente. Saldo da Ordem de "
               "Pagamento: 60,00.Por favor verifique"),
         2},
        // The row moved to another item: its stored amount belongs to the item it left.
        {"another item gets nothing back", 1000, 50, 60, 50, false, false, true, 90, 100,
         saldo("Operação não permitida! A Ordem de Pagamento não possui saldo suficente. Saldo da Ordem de "
               "Pagamento: 10,00.Por favor verifique"),
         2},
        {"a balance in thousands", 100000, 0, 20000, 0, true, false, true, 12345.5, 25000,
         saldo("Operação não permitida! A Ordem de Pagamento não possui saldo suficente. Saldo da Ordem de "
               "Pagamento: 12.654,50.Por favor verifique"),
         2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        int perguntas = 0;
        Vinculo v;
        v.valorContrato = c.contrato;
        v.totalVinculado = c.total;
        v.novo = c.novo;
        v.antigo = c.antigo;
        v.mesmoItem = c.mesmoItem;
        v.numeroVazio = c.numeroVazio;
        v.candidato = [&] {
            ++perguntas;
            return c.candidato;
        };
        v.saldo = [&] {
            ++perguntas;
            return SaldoItem{c.vinculadoItem, c.valorItem};
        };
        EXPECT_EQ(verificaVinculo(v), c.recusa);
        EXPECT_EQ(perguntas, c.perguntas);
    }
}

TEST(PaymentOrderRules, BalanceMessageFormsTheAmountInPortuguese) {
    const std::string inicio =
        "Operação não permitida! A Ordem de Pagamento não possui saldo suficente. Saldo da Ordem de Pagamento: ";
    EXPECT_EQ(mensagemSaldo(0), inicio + "0,00.Por favor verifique");
    EXPECT_EQ(mensagemSaldo(1234567.891), inicio + "1.234.567,89.Por favor verifique");
    // Binary noise around nothing is no negative balance.
    EXPECT_EQ(mensagemSaldo(0.3 - 0.1 - 0.2), inicio + "0,00.Por favor verifique");
    EXPECT_EQ(mensagemSaldo(-25.5), inicio + "-25,50.Por favor verifique");
}

}  // namespace
