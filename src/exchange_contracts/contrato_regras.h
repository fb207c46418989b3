#pragma once
// The exchange contract's rules, without screens: the operation vocabulary, what a new contract
// starts with, and the checks a contract passes before it is saved. The list and the detail
// screen wire their controls to these; the rules know controls only by their names.
#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace exchange_contracts::regras {

// --- operations -------------------------------------------------------------------------------
struct Operacao {
    const char* codigo;   // stored in CONTRATO_CAMBIO.OPERACAO
    const char* legenda;  // the radio group, the grid and the list's DESCRICAO_OPERACAO
    const char* produto;  // PRODUTO_FINANCEIRO.OPERACAO of the products it may use
};

// In the radio group's order.
inline constexpr std::array<Operacao, 3> kOperacoes{{{"P", "Pronto", "CP"}, {"C", "ACC", "ACC"}, {"E", "ACE", "ACE"}}};
// Older rows hold "F" for a ready operation: read and shown as "P".
inline constexpr const char* kProntoAntigo = "F";
inline constexpr const char* kOperacaoPadrao = "P";

// The caption of a stored code ("F" is "Pronto"); empty for an unknown code.
std::string legendaOperacao(std::string_view codigo);
// The product code of an operation; any other code (the old "F" too) as it is.
std::string produtoDaOperacao(std::string_view codigo);

// The same three mappings as SQL over the expression `expr` (a column or a parameter).
std::string sqlCodigoOperacao(std::string_view expr);   // "F" read as "P"
std::string sqlLegendaOperacao(std::string_view expr);  // NULL for an unknown code
std::string sqlProdutoDaOperacao(std::string_view expr);

// --- companies --------------------------------------------------------------------------------
// Rows (alias `alias`) of the company bound as :EMPRESA or of a company it is a branch of.
std::string sqlEmpresaOuMatriz(std::string_view alias);

// --- a new contract ---------------------------------------------------------------------------
// The list's company box: 0 is the entry for all companies, which cannot take a contract.
// Returns the refusal's message, or nothing when the company may take one.
std::optional<std::string> recusaInclusao(std::int64_t empresa);

struct NovoContrato {
    std::int64_t id;  // from KORVA_FIN.SQ_CONTRATO_CAMBIO
    std::string operacao;
    std::int64_t empresa;
};
NovoContrato novoContrato(std::int64_t id, std::int64_t empresa);

// --- saving -----------------------------------------------------------------------------------
enum class Gravidade { Informacao, Erro };

// Why a contract is not saved: the message box, and where the user is sent (empty: stays).
struct Recusa {
    std::string mensagem;
    Gravidade gravidade = Gravidade::Informacao;
    std::string aba;       // tab sheet name
    std::string controle;  // control name
    bool operator==(const Recusa&) const = default;
};

// The contract as the save checks read it. The lookups are asked only when a check needs them.
struct Gravacao {
    // Whether the row's field is empty (null).
    std::function<bool(std::string_view campo)> vazio;
    // The account edit is locked while a stored contract is altered: then it is not asked for.
    bool contaCorrenteEditavel = true;
    // The configuration's PLANO_CONTAS_UNIFICADO: 1, the cost object is checked against the account.
    int planoContasUnificado = 0;
    // The number of cost objects listed for the row's ledger account (0 when it is not found).
    std::function<std::int64_t()> objetosDaConta;
    // Whether the row's cost object is active and listed for the ledger account.
    std::function<bool()> objetoPermitido;
};

// The first check the contract fails, or nothing.
std::optional<Recusa> verificaGravacao(const Gravacao& contrato);

// --- actions on a contract's child rows -------------------------------------------------------
// A child row needs its contract saved first, so that it has the contract's key and the
// contract's values; which actions save, and in which state of the contract, differs per action.
enum class AcaoFilha {
    IncluiDespesa,
    AlteraDespesa,
    ExcluiDespesa,
    IncluiOrdemPagamento,
    AlteraOrdemPagamento,
    ExcluiOrdemPagamento,
    IncluiInvoice,
    AlteraInvoice,
    ExcluiInvoice,
    IncluiTitulo,
    VinculaTitulo,
    DesvinculaTitulo,
    ExcluiTitulo,
    AlteraTitulo,
};
enum class EstadoContrato { Gravado, Incluindo, Alterando };

struct GravacaoAntes {
    bool grava = false;        // save the contract before the action
    bool voltaEdicao = false;  // and put it back into edit after the save
    bool operator==(const GravacaoAntes&) const = default;
};
GravacaoAntes gravacaoAntes(AcaoFilha acao, EstadoContrato estado);

}  // namespace exchange_contracts::regras
