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
    std::vector<Item> itens;                                    // radio items enabled one by one
    std::vector<std::pair<std::string, std::string>> legendas;  // a label's text or a sub-page's caption
    // Editors made read-only (the menu colour) or editable (the window colour).
    std::vector<std::pair<std::string, bool>> leitura;
    std::vector<std::pair<std::string, text::Variant>> valores;  // row columns written
    bool grade = false;                                          // the boleto-field grid is rebuilt
    bool edicaoCodigoBarra = false;                              // the tax page's fields set for barcode entry ("B")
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

    // Reading (the tests, the screen): nullopt when the plan leaves it.
    std::optional<bool> aba(const std::string& nome) const;
    std::optional<bool> visivel(const std::string& nome) const;
    std::optional<bool> habilitado(const std::string& nome) const;
    std::optional<bool> item(const std::string& grupo, int indice) const;
    std::optional<std::string> legenda(const std::string& nome) const;
    std::optional<bool> somenteLeitura(const std::string& nome) const;
    std::optional<text::Variant> valor(const std::string& coluna) const;
    bool executa(const std::string& handler) const;
    bool vazio() const;
};

struct EntradaLeiaute {
    double banco = 0;            // CODIGO_BANCO_MODALIDADE (0 when empty)
    std::string leiaute;         // leiaute_pagfor
    std::string modalidade;      // MODALIDADE_PAGAMENTO
    text::Variant fgts;          // PAGAMENTO_FGTS
    bool temFavorecido = false;  // the title's CODIGO_FAVORECIDO, null as 0, is not 0
    std::string descricao;       // the modality combo's text, else the row's DESCRICAO_MODALIDADE
    bool inserindo = false;      // the row is being inserted
    std::optional<double> bancoFornecedor;  // CODIGO_BANCO_FORNECEDOR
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
