#pragma once
// The rules of a title's cost distribution that need neither widgets nor a database: whether the
// distribution adds up to the title's value, the user's rights over it, the text of what is left
// to distribute, when an incoming nota's costs are generated for its title, what a ledger account
// does to the cost object of the row being entered, the code of a distribution table and the
// minimum due days a cost row asks.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "platform/text/variant.h"

namespace payables::custo {

// --- the distribution against the title's value -----------------------------------------------
struct Rateio {
    bool ativaOuDesativa = true;  // false: the title is only shown, nothing is checked
    double valor = 0;             // the title's VALOR
    bool obrigatorio = false;     // the species' OBRIGATORIO_RATEIO_CUSTO_PAGAR is 1
    std::optional<double> soma;   // the stored cost rows' sum; none without rows
};
// The error when the formatted sum differs from the formatted value; none when it adds up or
// nothing is checked.
std::optional<std::string> recusaRateio(const Rateio& r);

// The warning after a deletion: the amount as plain pt-BR number text, rounded to cents.
std::string avisoFaltam(double aDistribuir);

// The amount a new cost row proposes: what is left to distribute when the title has stored cost
// rows, else the title's value; in cents, as the amounts it comes from are (a difference of two
// amounts is no exact binary number: 1000 - 999.99). Null when the amount it comes from is.
text::Variant valorProposto(const std::optional<text::Variant>& aDistribuir, const text::Variant& valorTitulo);

// --- the user's rights ------------------------------------------------------------------------
enum class Acao { Adicionar = 0, Alterar = 1, Excluir = 2 };
std::string_view palavra(Acao a);  // "adicionar", "alterar", "excluir"

// The user's row of KORVA_RH.FUNCIONARIO.
struct Funcionario {
    bool permiteExcluirDistribFin = false;  // PERMITE_EXCLUIR_DISTRIB_FIN is not 0
    bool alterarDistribuicao = false;       // ALTERAR_DISTRIBUICAO is not 0
};
struct Permissao {
    std::optional<Funcionario> funcionario;  // none: the user has no employee row
    bool aprovacaoPagamento = false;         // APROVACAO_PAGAMENTO is 1
    std::string situacaoAprovacao;           // the title's SITUACAO_APROVACAO
    std::string origem;                      // the title's ORIGEM
};
// The refusal's text (an information box), none when the user may.
std::optional<std::string> recusaPermissao(Acao acao, const Permissao& p);

// --- the incoming nota's costs ----------------------------------------------------------------
struct Geracao {
    bool temNota = false;                      // SEQUENCIAL_NOTA_ENTRADA is set
    bool semLinhas = false;                    // the title has no stored cost rows
    bool valorMudou = false;                   // VALOR differs from the stored one
    std::optional<double> dataSistemaCustoNe;  // KORVA.CONFIG_KORVA, a day number
    std::optional<double> dataEmissao;         // the title's, a day number
};
bool geraCustoDaNota(const Geracao& g);

// Whether a title's cost rows are the nota's: the title has its nota and origin "M", and the
// nota's own check (origin "M", its costs kept by the nota from its entry date) holds.
bool distribuicaoDaNota(bool temNota, std::string_view origemTitulo, const std::function<bool()>& notaGuardaCustos);

// --- the ledger account of the row being entered ----------------------------------------------
// The current row of Q_ContaContabil.
struct ContaContabil {
    int possuiCentroCusto = 0;
    int possuiObjetoCusto = 0;  // how many cost objects the account allows
    std::int64_t codigoContaContabil = 0;
};
enum class ObjetoDaConta {
    PreencheEBloqueia,  // the account's single object fills the row; its field is locked
    Libera,             // the field may be typed into and searched
    Mantem,             // left as the showing set it (a row of origin "A")
    LimpaEBloqueia,     // the row's object is cleared; the field is locked
};
// None: the cost account has no ledger account for the title's company.
ObjetoDaConta objetoDaConta(const std::optional<ContaContabil>& conta, bool origemA);

// --- the distribution table -------------------------------------------------------------------
// The table's code as typed: none when empty; a text that is no whole number raises
// text::ConversionError before anything is asked or written.
std::optional<std::int64_t> codigoTabela(std::string_view texto);
std::string perguntaTabela(std::string_view descricao);

// --- the minimum due days of a cost row -------------------------------------------------------
struct PrazoCusto {
    std::int64_t minimoEmpresa = 0;   // dias_minimo_vencimento of the local company; 0 without a row
    std::int64_t dias = 0;            // due date - emission date; 0 without a row
    bool baixado = false;             // the title has DATA_BAIXA
    std::int64_t minimoEmpenho = -1;  // nvl(min(dias_minimo_vencimento), -1) of the row's budget code
    // Whether the due date is released for the user (asked only when it falls short).
    std::function<bool()> liberado;
};
// The information's text, none when the row passes.
std::optional<std::string> recusaPrazo(const PrazoCusto& p);

}  // namespace payables::custo
