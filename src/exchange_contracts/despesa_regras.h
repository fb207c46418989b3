#pragma once
// A contract's financial expenses, without screens: the value of an expense in the contract
// currency, and the checks an expense (or a bank movement) passes before it is posted. The
// movement editor wires its controls to these; the rules know controls only by their names.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

namespace exchange_contracts::despesa {

// --- conversion -------------------------------------------------------------------------------
// The value of a row in the contract currency: unchanged when the account is in the contract's
// currency, else divided by the contract's rate and rounded to 2 decimals, halves to the even
// digit (ArredondaDecimais). Nothing when it must be divided by a rate that is empty or 0.
std::optional<double> valorNaMoedaDoContrato(double valor, bool mesmaMoeda, std::optional<double> cambio);

// --- the limit of the contract ----------------------------------------------------------------
// The refusal's text when the expenses `soma` (the others' and this one's) exceed the contract
// value; both are compared as their "0.00" texts read back. Nothing when they fit.
std::optional<std::string> excedeContrato(double soma, double valorContrato, const std::string& cifra);

// --- checks before posting --------------------------------------------------------------------
enum class Caixa { Aviso, Erro };

// Why a row is not posted: the box, and the control that gets the focus (empty: none).
struct Recusa {
    std::string mensagem;
    Caixa caixa = Caixa::Aviso;
    std::string controle;
    bool operator==(const Recusa&) const = default;
};

// What the checks read of a budget code (KORVA_GER.EMPENHO).
struct Empenho {
    bool ativo = true;
    bool financeiro = true;  // TIPO_EMPENHO_FINANCEIRO
};

// The row being posted, its contract and the lookups; each lookup is asked at most once, and
// only when the checks before it passed.
struct Movimento {
    // The account of the row's number among the contract company's active accounts: its currency
    // (CODIGO_INDICE), nothing when there is none.
    std::function<std::optional<std::int64_t>()> moedaDaConta;
    std::function<bool()> historicoExiste;
    std::function<std::optional<Empenho>()> empenho;  // nothing: the code does not exist
    bool temData = false;
    std::optional<double> valor;  // in the account's currency
    bool despesa = true;          // TIPO "D": the expenses must fit the contract value
    // The contract: its currency, rate, value and currency symbol.
    std::optional<std::int64_t> moedaContrato;
    std::optional<double> cambio;
    std::optional<double> valorContrato;
    std::string cifraContrato;
    // The contract's expenses in its currency without this row (the totals reopened leaving it out).
    std::function<double()> despesasSemEsta;
    // The configuration's PLANO_CONTAS_UNIFICADO: not 0, the budget code is a ledger account.
    int planoContasUnificado = 0;
};

// The first check the row fails, or nothing.
std::optional<Recusa> verificaGravacao(const Movimento& m);

}  // namespace exchange_contracts::despesa
