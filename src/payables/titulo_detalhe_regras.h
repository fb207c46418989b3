#pragma once
// The title detail screen's rules, without widgets or a database: the items of the origin group,
// the plan of control states that a showing builds step by step from the states the screen is in,
// the states the taxation lock takes away and gives back, what the close enables again, and the
// close's check of the minimum due days. The screen reads beforehand what the steps need from the
// database and applies the plan to its widgets at the end; the rules know controls only by name.
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace payables::detalhe {

// --- the origin group -------------------------------------------------------------------------
struct ItemOrigem {
    std::string legenda;
    std::string codigo;  // TITULO_PAGAR.ORIGEM
    bool operator==(const ItemOrigem&) const = default;
};
// The group's items in their order: eight with the academic module ("Acadêmico" at 5), else seven.
std::vector<ItemOrigem> itensOrigem(bool utilizaAcademico);

// Where the items that the rules switch on their own stand.
struct PosicoesOrigem {
    int adiantamento = 2;
    int outrasDespesas = 3;
    int conversao = 5;
    int folhaPagamento = 6;
    bool operator==(const PosicoesOrigem&) const = default;
};
PosicoesOrigem posicoesOrigem(bool utilizaAcademico);

// The buttons of a freshly created group: every one enabled but "Adiantamento".
std::vector<bool> botoesOrigemIniciais(bool utilizaAcademico);

// --- control states ---------------------------------------------------------------------------
enum class Cor { Janela, FaceBotao, Menu };

// What is known of one control. A property without a value is left as the screen has it. For
// RG_Origem, somenteLeitura is the read-only property of the group's properties.
struct Estado {
    std::optional<bool> habilitado, visivel, somenteLeitura;
    std::optional<Cor> cor;
    std::optional<std::string> legenda;
    std::optional<int> esquerda, topo;
    std::optional<bool> atalho;  // a menu item's shortcut; false: none
    bool operator==(const Estado&) const = default;
};
using Estados = std::map<std::string, Estado, std::less<>>;

// Reading a control the states do not know gives its design state: enabled, visible, writable.
bool habilitado(const Estados& estados, std::string_view nome);
bool visivel(const Estados& estados, std::string_view nome);
bool somenteLeitura(const Estados& estados, std::string_view nome);

enum class Propriedade { Habilitado, SomenteLeitura };

// A control below Panel1 or PageControl1 as HabilitaControles treats it: plain and data-aware
// edits become read-only (SomenteLeitura), the other controls it knows are disabled (Habilitado).
// Controls it leaves alone (labels, panels, grids it does not know) are not listed.
struct ControleBloqueavel {
    std::string nome;
    Propriedade efeito = Propriedade::Habilitado;
};

// A state the taxation lock changed, with the value it had before the lock.
struct Restauro {
    std::string controle;
    Propriedade propriedade = Propriedade::Habilitado;
    bool anterior = true;
    bool operator==(const Restauro&) const = default;
};

// --- the showing ------------------------------------------------------------------------------
enum class EstadoDados { Navegacao, Edicao, Insercao };

// The title as stored in KORVA_FIN.TITULO_PAGAR, read for the billing method C.
struct TituloGravado {
    bool recnoDataflex = false;        // NUMERO_RECNO_DATAFLEX is not empty
    std::optional<std::int64_t> dias;  // trunc(original due date) - trunc(sysdate)
    std::string situacaoAprovacao;     // as stored
};

struct Entrada {
    EstadoDados estado = EstadoDados::Navegacao;  // of the list's dataset
    std::string origem;                           // ORIGEM, after an empty one became "M"
    std::string situacaoAprovacao;                // SITUACAO_APROVACAO

    // KORVA.CONFIG_KORVA
    bool aprovacaoPagamento = false;    // APROVACAO_PAGAMENTO is 1
    bool replicacaoDados = false;       // utiliza_replicacao_dados is 1
    bool utilizaAcademico = false;      // utiliza_academico is 1
    bool metodoC = false;               // CALCULO_FATURAMENTO is "METODO_C"
    bool planoContasUnificado = false;  // plano_contas_unificado is 1

    bool ativaOuDesativa = true;  // false: the title is only shown
    // ALTERAR_DISTRIBUICAO of the user's row in KORVA_RH.FUNCIONARIO is not 0; none without a row.
    std::optional<bool> alterarDistribuicao;

    bool historicoPagamento = false;       // the title has payment-history rows
    bool tributacaoEntrada = false;        // SEQUENCIAL_TRIBUTACAO_ENTRADA is set
    bool dataIntegracao = false;           // DATA_INTEGRACAO is not empty
    std::int64_t numeroRecnoDataflex = 0;  // as the row holds it; empty counts 0
    std::optional<TituloGravado> gravado;  // none: the title is not stored yet
    // Origin M: the user has a local collection company for the title's company.
    bool localCobranca = false;
    bool listaVisivel = false;          // the list screen is shown (the title was opened from it)
    bool habilitarDataEmissao = false;  // the dataset's rule for the emission date
    // The currency is set and is neither MOEDA_NACIONAL nor MOEDA_ESTRANGEIRA1.
    bool cotacaoDia = false;

    // What the taxation lock acts on: every control below Panel1 and PageControl1.
    std::vector<ControleBloqueavel> controlesTributacao;

    // Where the showing starts: the states the screen's controls have now, and its origin buttons
    // (empty: as the group was created).
    Estados atuais;
    std::vector<bool> botoesOrigem;
};

struct Plano {
    Estados controles;
    std::vector<bool> botoesOrigem;  // enabled state per origin item
    std::string tituloColunaCusto;   // the third column of DBGrid2
    bool alteraDistribuicao = false;
    // What the taxation lock changed, to be given back at the close and before a new title.
    std::vector<Restauro> restauroTributacao;
};

// The showing's control states, step by step in the screen's order, from e.atuais.
Plano planejaExibicao(const Entrada& e);

// The company rule: with the data replicated, the company is not changed here (DBEdit20
// read-only, it and b_Empresa disabled).
void regraEmpresa(Estados& estados, bool replicacaoDados);

// The lock of loose titles over the origin buttons: while the list is shown, a title of origin
// "D" or "P" may only be switched to "Outras Despesas". Buttons beyond position 6 are left alone.
void desabilitaOrigemAvulso(std::vector<bool>& botoes, bool listaVisivel, std::string_view origem);

// A new value of the origin group: the invoice page, the supplier-contract controls (origin "T"
// of a title that is no exchange-contract title) and the enrolment controls (origin "C").
void mudancaOrigem(Estados& estados, std::string_view origem, bool contratoCambio);

// --- the close --------------------------------------------------------------------------------
// The controls the close enables again, in its order.
const std::vector<std::string>& controlesReabertosAoFechar();

// Gives back what the taxation lock changed (the close does it first, and so does a new title).
void restaura(Estados& estados, const std::vector<Restauro>& restauros);
// The close's part in the states: the taxation lock given back, then its controls enabled.
void fecha(Estados& estados, const std::vector<Restauro>& restauros);

// The check of the minimum due days at the close.
struct PrazoMinimo {
    std::int64_t minimo = 0;  // dias_minimo_vencimento of the local company (0 without a row)
    std::int64_t dias = 0;    // due date - emission date in whole days (0 without a row)
    bool pendente = false;    // the title still has changes not saved after the question
    // nvl(min(dias_minimo_vencimento), -1) over the cost rows' budget parameters; asked only
    // with changes pending.
    std::function<std::int64_t()> minimoCustos;
    // Whether the title is the target of a conversion; asked only when the days fall short.
    std::function<bool()> temConversao;
    bool linhaModificada = false;  // the title's row is modified
};
// The refusal's text, none when the close goes on.
std::optional<std::string> recusaPrazoMinimo(const PrazoMinimo& p);

// --- saving -----------------------------------------------------------------------------------
// Whether the title's own row may be written: never while it is only shown.
bool gravacaoPermitida(bool ativaOuDesativa);

}  // namespace payables::detalhe
