#pragma once
// How a bank page of the payment-modality screen is laid out for the row's modality, as data: a
// plan names the sub-page shown, the tabs, panels and editors it shows, hides, enables or
// disables, the captions it sets, the radio items it enables and the row's values it defaults.
// Whatever a plan does not name keeps the state an earlier layout gave it, so one applier that
// touches only what is named replays a sequence of layouts as the screen does. No widgets here:
// controls are named by their component names, and the screen's applier finds them on the page.
// Then the payee and payer defaults that end every layout, over the row, the title row and the
// panels' own visibility flags.
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "listas_modalidade.h"
#include "modalidade_regras.h"
#include "platform/text/variant.h"

namespace modalidade {

class PlanoLeiaute {
public:
    // The sub-page made active, its tab shown; "" when the plan leaves the active sub-page.
    std::string subpagina;
    // The bank page made the active page of the screen's page control ("" for none).
    std::string paginaAtiva;
    std::vector<std::pair<std::string, bool>> abas;         // a sub-page's tab shown or hidden
    std::vector<std::pair<std::string, bool>> visiveis;     // panels and controls shown or hidden
    std::vector<std::pair<std::string, bool>> habilitados;  // controls enabled or disabled
    struct Item {
        std::string grupo;
        int indice;
        bool habilitado;
    };
    std::vector<Item> itens;                                     // radio items enabled one by one
    std::vector<std::pair<std::string, std::string>> legendas;   // a label's text or a sub-page's caption
    // Editors made read-only (the menu colour) or editable (the window colour).
    std::vector<std::pair<std::string, bool>> leitura;
    std::vector<std::pair<std::string, text::Variant>> valores;  // row columns written
    // Editors' typing limits: a stored text longer than the limit stays whole.
    std::vector<std::pair<std::string, int>> comprimentos;
    std::vector<std::pair<std::string, bool>> modos;  // editors put in edit (true) or view mode
    std::vector<std::string> saidas;                  // supplier-bank editors whose exit runs, in this order
    bool grade = false;                               // the boleto-field grid is rebuilt
    bool edicaoCodigoBarra = false;                   // the tax page's fields set for barcode entry ("B")
    bool codigoBarraPorLinha = false;                 // with edicaoCodigoBarra: for typeable-line entry ("L")
    bool cliqueTipoChavePix = false;                  // the Banrisul key type's click runs, after the rest
    // The screen's handlers run after the rest, in order, by name (AdrockRadioGroup2Click, edBancoExit).
    std::vector<std::string> acoes;

    // Building: a later call for the same name replaces the earlier one.
    void mostraSubpagina(const std::string& nome, const std::vector<std::string>& todas);
    void aba(const std::string& nome, bool visivel);
    void mostra(const std::string& nome, bool visivel);
    void habilita(const std::string& nome, bool habilitado);
    void item(const std::string& grupo, int indice, bool habilitado);
    void legenda(const std::string& nome, const std::string& texto);
    void somenteLeitura(const std::string& nome, bool somente);
    void valor(const std::string& coluna, const text::Variant& v);
    void executa(const std::string& handler);
    void comprimento(const std::string& nome, int maximo);
    void modo(const std::string& nome, bool edicao);
    void saida(const std::string& nome);

    // Reading (the tests, the screen): nullopt when the plan leaves it.
    std::optional<bool> aba(const std::string& nome) const;
    std::optional<bool> visivel(const std::string& nome) const;
    std::optional<bool> habilitado(const std::string& nome) const;
    std::optional<bool> item(const std::string& grupo, int indice) const;
    std::optional<std::string> legenda(const std::string& nome) const;
    std::optional<bool> somenteLeitura(const std::string& nome) const;
    std::optional<text::Variant> valor(const std::string& coluna) const;
    bool executa(const std::string& handler) const;
    std::optional<int> comprimento(const std::string& nome) const;
    std::optional<bool> modo(const std::string& nome) const;
    bool vazio() const;
};

struct EntradaLeiaute {
    double banco = 0;            // CODIGO_BANCO_MODALIDADE (0 when empty)
    std::string leiaute;         // leiaute_pagfor
    std::string modalidade;      // MODALIDADE_PAGAMENTO
    text::Variant fgts;          // PAGAMENTO_FGTS
    bool temFavorecido = false;  // the title's CODIGO_FAVORECIDO, null as 0, is not 0
    std::string descricao;       // the modality combo's text, else the row's DESCRICAO_MODALIDADE
    // The row's state and what the pages of Bradesco PagFor and of the four banks with lists
    // from the database also read.
    EstadoLinha estado = EstadoLinha::Consulta;
    double bancoFornecedor = 0;    // CODIGO_BANCO_FORNECEDOR, null as 0
    bool bancoCobranca = false;    // the collection sub-page's supplier-bank editor holds text
    bool tributoPorLinha = false;  // the tax-barcode sub-page's layout group is past its first item
    const Linha* linha = nullptr;  // Safra: the row its groups show
};

// The banks whose pages this plan lays out (1, 33, 341, 356, 409, 745); any other bank gets an
// empty plan, and its page is laid out by its own routine. Bradesco on the PagFor layout (bank
// 237, any layout but "CNAB 240") gets its plan here too, which its own routine puts on its page.
bool LeiauteEmTabela(double banco);
PlanoLeiaute PlanoModalidade(const EntradaLeiaute& e);

// The Bradesco PagFor page: its five sub-pages in order, the layout the screen's showing gives it
// (the first four sub-pages only) and the one a choice from its list gives it (all five). Both
// leave a code they do not list alone.
const std::vector<std::string>& SubpaginasPagFor();
PlanoLeiaute PlanoPagForExibicao(const EntradaLeiaute& e);
PlanoLeiaute PlanoPagForEscolha(const EntradaLeiaute& e);

// The pages of Banrisul (41), Safra (422), Sofisa (637) and Sicoob (756), whose modality lists come
// from the database: the plan of AjustaTelaBanrisul, AjustaTelaSafra, AjustaTelaSofisa and
// AjustaTelaSicoob. The row's values it names are written only while the row is edited or
// inserted; the clearing of a new row follows it (LimpaCampos, limpeza_modalidade.h).
bool LeiauteDeLista(double banco);
PlanoLeiaute PlanoBancoDeLista(const EntradaLeiaute& e);
// The page control of the bank's sub-pages, their tabs hidden before each layout.
const char* ControleSubpaginas(double banco);

// The sub-pages of each page, in the order of its sub-page control.
const std::vector<std::string>& SubpaginasDoBanco(double banco);

// Bradesco in the CNAB 240 layout (leiaute_cnab240_hsbc.cpp): its sub-pages, and its page laid
// out for the row's modality by AjustaTelaModalidade.
const std::vector<std::string>& SubpaginasBradescoCNAB240();
PlanoLeiaute PlanoBradescoCNAB240(const std::string& modalidade);
// HSBC lays its page out itself: by the row's modality when the screen is shown (an empty plan
// for a code it does not know), and by the entry of its list (HSBC's list, index) when one is
// chosen (an empty plan for the blank entry).
PlanoLeiaute PlanoExibicaoHSBC(const std::string& modalidade);
PlanoLeiaute PlanoEscolhaHSBC(int indice);

// The local company of the title, as Q_EmpresaLocal reads it.
struct EmpresaLocal {
    text::Variant razaoSocial, tipoPessoa, cgc;
};

struct ContextoFavorecido {
    bool inserindo = false;
    double banco = 0;
    std::string leiaute;
    // A panel's own visibility flag, or a bank page's tab shown, by component name.
    std::function<bool(const std::string&)> visivel;
    const Linha* titulo = nullptr;  // the title row
    // Reopens the company query for the title's CODIGO_EMPRESA_LOCAL; nullopt without a row.
    std::function<std::optional<EmpresaLocal>(const text::Variant& empresa)> empresaLocal;
};

// The payee and payer defaults, in their order.
void DefaultsFavorecido(Linha& linha, const ContextoFavorecido& ctx);

}  // namespace modalidade
