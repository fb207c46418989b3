#pragma once
// The rules of a contract's payment-order links, without screens: when a new link may be made and
// the amount it proposes, what leaving the order field does with the typed number, and the checks
// a link passes before it is posted. Amounts are compared at 2 decimals.
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace exchange_contracts::ordem_pagamento {

// --- a new link -------------------------------------------------------------------------------
// The refusal of an add on a contract whose links already take its whole value, or nothing.
std::optional<std::string> recusaInclusao(double valorContrato, double totalVinculado);
// What a new link starts with: the part of the contract value not linked yet.
double valorProposto(double valorContrato, double totalVinculado);

// --- the order field --------------------------------------------------------------------------
enum class Saida {
    Limpa,    // empty: the order, the item and the description are cleared
    Nada,     // the number that was resolved last: nothing to do
    Procura,  // another number: its first candidate item is looked up
};
Saida saidaDigitada(std::string_view digitado, std::string_view numeroAnterior);

inline constexpr const char* kOrdemNaoLocalizada = "ATENÇÃO! Ordem Pagamento não Localizado. Por favor verifique";

// --- before a link is posted ------------------------------------------------------------------
enum class Caixa { Aviso, Erro };

struct Recusa {
    std::string mensagem;
    Caixa caixa = Caixa::Erro;
    bool focaOrdem = false;  // the order field takes the focus
    bool limpaItem = false;  // the item and its description are cleared
    bool operator==(const Recusa&) const = default;
};

// What the item's links hold: the sum over every contract, and the item's own value.
struct SaldoItem {
    double vinculadoContratos = 0;
    double valorItem = 0;
};

// The link being posted and what the checks ask about it; the lookups run only when reached.
struct Vinculo {
    double valorContrato = 0;   // the contract's VALOR_TOTAL
    double totalVinculado = 0;  // the contract's links as counted before this post
    double novo = 0;            // the amount being posted
    double antigo = 0;          // the amount stored for this row, 0 for a new one
    // The row keeps the item it was stored with: only then does its stored amount count back
    // against the item's balance.
    bool mesmoItem = true;
    bool numeroVazio = false;
    std::function<bool()> candidato;  // the item is a candidate of the contract
    std::function<SaldoItem()> saldo;
};

// The first check the link fails, or nothing.
std::optional<Recusa> verificaVinculo(const Vinculo& v);

// The balance of the item in the refusal's text ("##,###,##0.00").
std::string mensagemSaldo(double saldo);

}  // namespace exchange_contracts::ordem_pagamento
