#pragma once
// The rules of the invoice-link editor, without screens: which controls are open for the link
// being shown, the value a new link proposes, the liquidation rate, and the checks a link passes
// before it is posted. Money is compared at 2 decimals.
#include <functional>
#include <optional>
#include <string>

#include "platform/text/variant.h"

namespace exchange_contracts::vinculo {

// --- enabling ---------------------------------------------------------------------------------
// The export parameters lock the links while the integration is on and editing is not allowed.
bool bloqueioIntegracao(int utilizaIntegracaoPrux, int pruxPermiteEditarContrato);

struct Estado {
    bool novo = false;       // a link being inserted
    bool liquidado = false;  // the row has a liquidation date
    bool bloqueio = false;   // bloqueioIntegracao
    bool operator==(const Estado&) const = default;
};

// A data control: whether it takes input at all, and whether it is read-only (button face).
struct Campo {
    bool habilitado = true;
    bool somenteLeitura = false;
    bool operator==(const Campo&) const = default;
};

struct Habilitacao {
    Campo contrato, invoice, dataMovimento, dataLiquidacao, valor, cotacao;
    bool buscaContrato = false, buscaInvoice = false, adiantamento = false;
    bool novo = true, grava = true, desfaz = false;
    bool operator==(const Habilitacao&) const = default;
};
Habilitacao habilitacao(const Estado& e);

// --- a new link -------------------------------------------------------------------------------
// The value a new link takes when the contract is read or the invoice is left: the smaller of
// the two balances when both are positive; nothing for a stored link, or one that has a value.
std::optional<double> valorProposto(bool novo, const text::Variant& valor, const text::Variant& saldoInvoice,
                                    const text::Variant& saldoContrato);

// --- the liquidation rate ---------------------------------------------------------------------
// Leaving the liquidation date: an empty date (shown "00/00/0000") or 31/12/2000 sets no rate;
// otherwise the contract's rate when the links liquidate at the contract's rate (nothing when
// the contract is not found), else the index of the contract currency on the date (0 without
// one). The lookups run only when needed.
std::optional<double> taxaLiquidacao(const text::Variant& dataLiquidacao, int utilizaLiqInvoiceContrato,
                                     const std::function<std::optional<double>()>& taxaContrato,
                                     const std::function<std::optional<double>()>& valorIndice);

// --- before a link is posted ------------------------------------------------------------------
enum class Caixa { Aviso, Erro };

struct Recusa {
    std::string mensagem;
    Caixa caixa = Caixa::Erro;
    bool operator==(const Recusa&) const = default;
};

inline constexpr const char* kSemContrato = "Não Informado um Contrato de Câmbio, por favor verifique!";
inline constexpr const char* kContratoOutraEmpresa = "Este Contrato de Câmbio não pertence à empresa selecionada! ";
inline constexpr const char* kLiquidacaoAntes =
    "Operação não permitida!  A Data Liquidação deverá ser maior ou igual a Data de Movimento. Por favor verifique!";
inline constexpr const char* kLiquidacaoSemNota =
    "Operação não permitida!  Para a Liquidação precisa ser Informado o Número da Nota Fiscal. Por favor verifique!";
inline constexpr const char* kSemDataVinculacao =
    "Operação não permitida!  A Data Vinculação tem que ser preenchida. Por favor verifique!";
inline constexpr const char* kInvoiceSemSaldo = "A Invoice não possui saldo a ser vinculado.";
inline constexpr const char* kContratoSemSaldo = "O Contrato Câmbio não possui saldo a ser vinculado.";
inline constexpr const char* kValorZero = "Informe o Valor Maior que 0.";
inline constexpr const char* kInvoiceObrigatoria = "Invoice Precisa ser Informada. Por favor verifique!";
inline constexpr const char* kNotaNaoLocalizada = "Nota Fiscal não localizada. Por favor verifique.";
inline constexpr const char* kInvoiceSemSaldoInformada = "A Invoice informada não possui saldo. Por favor verifique.";
inline constexpr const char* kContratoNaoLocalizado = "Contrato Câmbio não localizado. Por favor verifique.";
inline constexpr const char* kJaLiquidado =
    "Operação não permitida! O Movimento de Contratos de Câmbio já foi liquidado.";
inline constexpr const char* kPerguntaDesfaz = "Deseja Desfazer a Liquidação do Movimento de Contrato de Câmbio?";
// The undo's failure box: this, a line break, "Erro: " and the error.
inline constexpr const char* kFalhaDesfaz = "Falha ao Desfazer a Liquidação! ";

// The refusal of a value above the contract's balance.
std::string mensagemSaldoContrato(double valor, double saldo);

struct Saldos {
    text::Variant financeiro;  // the invoice's balance (VALOR_SALDO_FINANCEIRO)
    text::Variant contrato;    // the contract's balance (VALOR_SALDO_CONTRATO)
};

// The link as the checks read it; the lookups run only when a check reaches them.
struct Vinculo {
    text::Variant idContrato;
    std::function<bool()> contratoExiste;
    text::Variant dataMovimento;
    text::Variant dataLiquidacao;
    // The liquidation date stored for the row: the balances are checked while it is empty.
    text::Variant dataLiquidacaoGravada;
    text::Variant nota;  // NOTA_SAIDA
    text::Variant idInvoice;
    text::Variant valor;
    std::function<Saldos()> saldos;
    // Looks the nota up by the invoice and its number; true when found (and taken).
    std::function<bool()> localizaNota;
};

struct Verificacao {
    std::optional<Recusa> recusa;  // the post is cancelled
    // The nota was not found: the warning is shown and the nota cleared before the post goes on
    // (or before the refusal, when the link is being liquidated).
    bool notaNaoLocalizada = false;
};

// The checks in their order; the first that fails is the refusal.
Verificacao verificaVinculo(const Vinculo& v);

}  // namespace exchange_contracts::vinculo
