#pragma once
// The payable title's rules, without screens or a database: the origins and approval states, the
// criteria blocks a search switches on, the search value and its operator, the defaults of a new
// title, the checks before a title is posted (in their order), the emission-date window, the
// origins the detail screen locks and the checks before a delete. Lookups come in as callbacks,
// asked only when a step needs them; the rules know controls only by their names.
#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "platform/text/string_list.h"
#include "platform/text/variant.h"

namespace payables::regras {

// --- origins and approval states --------------------------------------------------------------
struct Origem {
    const char* codigo;   // TITULO_PAGAR.ORIGEM
    const char* legenda;  // the detail screen's origin group
};
inline constexpr std::array<Origem, 8> kOrigens{{{"M", "Notas de Entrada"},
                                                 {"T", "Contratos"},
                                                 {"A", "Adiantamento"},
                                                 {"D", "Outras Despesas"},
                                                 {"P", "Previsões"},
                                                 {"C", "Acadêmico"},
                                                 {"O", "Conversão"},
                                                 {"L", "Folha Pagamento"}}};

// The caption of SITUACAO_APROVACAO: N "Pendente", V "Vistado", A "Aprovado", R "Não Aprovado";
// empty for any other code.
std::string legendaSituacao(std::string_view codigo);
// The same mapping as SQL over `expr`.
std::string sqlLegendaSituacao(std::string_view expr);

// --- criteria blocks --------------------------------------------------------------------------
// The 23 blocks of the title query, switched off before every open.
const std::vector<std::string>& todosBlocos();

// What a caller asks the query for.
struct Filtro {
    std::int64_t chave = 0;                  // not 0: that title alone (-1: none)
    std::string aberto, liquidado, vencido;  // "S" or "N"
    std::int64_t empresa = 0;                // 0: every permitted company
    std::optional<std::int64_t> retornoPagfor;
    bool restrito = false;  // the user sees only the titles the user created
};
// The blocks switched on for the filter (the search block aside); U2 is always on.
std::vector<std::string> blocosAtivos(const Filtro& filtro);

// --- the search -------------------------------------------------------------------------------
enum class Caixa { Maiusculas, Minusculas, Identico };

// The list's search request: the column's position (0 to 13), the operator, the case mode and
// the text as typed.
struct Pesquisa {
    int coluna = 0;
    std::string operador = "Contendo";
    Caixa caixa = Caixa::Maiusculas;
    std::string texto;
};

// The operators a search may use, in the list's order; the three first compare with LIKE.
inline constexpr std::array<const char*, 9> kOperadores{"Contendo", "Iniciado", "Finalizado", "=", "<",
                                                        "<=",       ">",        ">=",         "<>"};
bool operadorValido(std::string_view operador);
// What goes into the statement for the operator: "LIKE" or the operator itself. Throws
// std::invalid_argument for any other text, so that nothing else reaches the SQL.
std::string operadorSql(std::string_view operador);

enum class TipoParametro { Texto, Numero, Data };
struct ColunaPesquisa {
    const char* parametro;
    TipoParametro tipo;
};
inline constexpr int kColunasPesquisa = 14;
// The column at a position; throws std::out_of_range outside 0 to 13.
ColunaPesquisa colunaPesquisa(int coluna);
// "CRITERIO-" and the position in two digits.
std::string blocoPesquisa(int coluna);
// The value bound for the search: the case mode, trimmed, the operator's wildcards, then read as
// the column's type (pt-BR numbers and dd/mm/yyyy dates). A text that does not convert raises
// text::ConversionError.
text::Variant valorPesquisa(const Pesquisa& pesquisa);

// Puts the operator into every line of `sql` that holds the block's name: the line's comparison
// becomes the operator's SQL. The designed lines hold exactly one "=", and a line already changed
// keeps its comparison, so that running it again gives the same text.
void aplicaOperador(text::StringList& sql, std::string_view bloco, std::string_view operador);

// --- a new title ------------------------------------------------------------------------------
// The species a new title starts with among those permitted to the user (code, key): "DUP", then
// "TIT", then the lowest other code; none when no species is permitted.
struct Especie {
    std::string codigo;
    std::int64_t chave = 0;
};
std::optional<Especie> especiePadrao(const std::vector<Especie>& permitidas);

class Linha;
// The values a new title starts with besides its keys, companies, user, species and index: a
// title of "Outras Despesas" with modality "00", zero amounts and a discount in percent.
void valoresIniciais(Linha& titulo);

// --- before a post ----------------------------------------------------------------------------
enum class TipoCaixa { Informacao, Aviso, Erro };

// Why a title is not posted: the box, its text, its caption (empty: the default one) and the
// control that takes the focus when it can (empty: none).
struct Recusa {
    TipoCaixa caixa = TipoCaixa::Erro;
    std::string mensagem;
    std::string foco;
    std::string titulo;
    bool operator==(const Recusa&) const = default;
};

// The row being posted: its values by field name and the value read from the database.
class Linha {
public:
    virtual ~Linha() = default;
    virtual text::Variant valor(std::string_view campo) const = 0;
    virtual text::Variant valorLido(std::string_view campo) const = 0;
    virtual void atribui(std::string_view campo, const text::Variant& valor) = 0;
    virtual bool inserindo() const = 0;
};

struct Fornecedor {
    std::string situacao;                  // "I": inactive
    std::optional<std::int64_t> entidade;  // its entity
};

// What the checks look up. Each is asked only when its step needs it.
struct Consultas {
    std::function<std::optional<std::int64_t>(const std::string& codigo)> especiePorCodigo;
    std::function<text::Variant(std::int64_t chave)> descricaoTitulo;
    // Whether the enrolment belongs to the company (and has a contracting person).
    std::function<bool(std::int64_t matricula, std::int64_t empresa)> matriculaDaEmpresa;
    std::function<bool()> temCustos;  // the detail screen's cost rows
    // dias_vencimento_futuro_pagar of the local company's parameters; none without a row.
    std::function<std::optional<std::int64_t>(std::int64_t empresaLocal)> diasVencimentoFuturo;
    std::function<std::optional<Fornecedor>(std::int64_t codigo)> fornecedor;
    std::function<bool(std::int64_t entidade)> entidadeAtiva;
    // Whether the supplier contract has a type FO, DP or CG and no supplier or this one.
    std::function<bool(std::int64_t contrato, const text::Variant& fornecedor)> contratoDoFornecedor;
    // The sum of the title's abatement occurrences (raises the database's error on a complement
    // that is no number).
    std::function<double(std::int64_t chave)> somaAbatimentos;
    std::function<bool(std::int64_t empresa)> empresaPermitida;
    std::function<bool(std::int64_t especie)> especiePermitida;
    std::function<int()> diasEmissaoAvulso;
    text::DateTime hoje;  // the workstation's date
    // An emission date inside its window: the detail screen locks the emission-date edit.
    std::function<void()> emissaoAceita;
    // The first payee account linking the two suppliers' entities (lowest id).
    std::function<std::optional<std::int64_t>(const text::Variant& fornecedor, std::int64_t favorecido)>
        contaFavorecido;
    std::function<std::string(std::int64_t chave)> situacaoAprovacao;  // as stored
    // The detail screen's minimum due days: the refusal's text when the title falls due too soon
    // (none when it may be written, or without the screen).
    std::function<std::optional<std::string>()> prazoMinimoVencimento;
};

// The save button's own checks, before the row is posted: a title number, and a species the
// user may use (the new row's species is empty when none is permitted).
std::optional<Recusa> verificaBotaoGrava(const Linha& titulo);

// The checks in their order, then the value (above zero) and the minimum due days, which are
// checked here so that nothing is written before them. Returns the first refusal; the changes of
// the steps before it stay in the row (modality, species key, FAVORECIDO, ABATIMENTO, discount
// type, payee account).
std::optional<Recusa> verificaGravacao(Linha& titulo, const Consultas& consultas);

// The discount type stored for the edited one: "%" is "P", anything else "V".
std::string tipoDesconto(const text::Variant& descTipoDesconto);

// Whether a new title's emission date is limited: inserting, origin beginning with "D", and a
// window of more than 0 days.
bool janelaEmissaoAtiva(bool inserindo, std::string_view origem, int dias);
// The window [today - dias, today] for the emission date; the refusal (a warning titled
// "Atenção") when the date falls outside, none when it is inside.
std::optional<Recusa> verificaJanelaEmissao(const text::Variant& emissao, int dias, text::DateTime hoje);

// --- after a post or an edit ------------------------------------------------------------------
// What the origin group loses: the whole group for a conversion title; and the items, by code,
// of conversion (not for a conversion title), payroll and advance.
struct BloqueioOrigem {
    bool grupo = false;
    std::set<std::string> itens;
    bool operator==(const BloqueioOrigem&) const = default;
};
BloqueioOrigem bloqueioOrigem(std::string_view origem);

// --- before a delete --------------------------------------------------------------------------
struct Exclusao {
    std::string origem;
    bool listaMostrada = false;       // the list's v_origem is not "O"
    bool aprovacaoPagamento = false;  // CONFIG_KORVA.APROVACAO_PAGAMENTO is 1
    // The title's approval events of a type ("A", "V", "R").
    std::function<std::int64_t(const std::string& tipo)> eventos;
};
std::optional<Recusa> verificaExclusao(const Exclusao& exclusao);

}  // namespace payables::regras
