// The title detail screen's rules without widgets or a database: the origin group's items, the
// control states a showing plans for each kind of title, the taxation lock and what gives it back,
// a second title on the same screen, and the close's minimum due days.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "titulo_detalhe_regras.h"

namespace {

using namespace payables::detalhe;
using Nomes = std::vector<std::string>;

// These three helpers keep the expectations short by asking the plan's control map by name. They
// must also accept a name the plan holds no entry for, because diferencas below asks each of two
// plans about names found only in the other.
bool en(const Plano& p, const std::string& n) { return habilitado(p.controles, n); }
bool ro(const Plano& p, const std::string& n) { return somenteLeitura(p.controles, n); }
bool vis(const Plano& p, const std::string& n) { return visivel(p.controles, n); }
// An empty result has two causes that look alike here: the plan has no entry for the control, or
// it has one without a colour. A case that expects nullopt therefore says that the plan sets no
// colour, not that the control is absent.
std::optional<Cor> cor(const Plano& p, const std::string& n) {
    auto it = p.controles.find(n);
    return it == p.controles.end() ? std::nullopt : it->second.cor;
}

// The positions the user can pick: none while the group is disabled or read-only.
std::set<int> selecionaveis(const Plano& p) {
    std::set<int> r;
    // The group is checked before its buttons because a closed group can still hold enabled
    // buttons. A conversion title, for one, keeps its own button on inside a disabled group, and
    // counting buttons alone would report that position as one the user can pick.
    if (!en(p, "RG_Origem") || ro(p, "RG_Origem")) return r;
    for (std::size_t i = 0; i < p.botoesOrigem.size(); ++i)
        if (p.botoesOrigem[i]) r.insert(static_cast<int>(i));
    return r;
}

// EXPECT does not stop at the first mismatch, so one run lists each control in the wrong state.
// The failure points into this helper, not at the caller, so the name printed here and the
// caller's SCOPED_TRACE are what identify the case.
void esperaHabilitados(const Plano& p, const Nomes& nomes, bool on) {
    for (const std::string& n : nomes) EXPECT_EQ(en(p, n), on) << n;
}

// An existing title of loose expenses, editable, opened by a contract flow (the list not shown).
Entrada titulo(EstadoDados estado = EstadoDados::Edicao, std::string origem = "D") {
    // Fields not set here keep Entrada's own defaults, so a changed default there can move many
    // tests at once. The assignment to gravado gives the title a stored row holding default
    // values. A test for a title not yet saved has to call gravado.reset(), because the Insercao
    // state alone does not remove the row.
    Entrada e;
    e.estado = estado;
    e.origem = std::move(origem);
    e.situacaoAprovacao = "N";
    e.gravado = TituloGravado{};
    return e;
}

// Header, document, cost, modality, occurrence, attachment and payee controls as the lock of a
// taxation-linked title meets them.
std::vector<ControleBloqueavel> controlesDaTela() {
    // The second member of each pair names the property the lock takes from that control. An edit
    // marked L becomes read-only and stays enabled, while a control marked H is disabled. After
    // the lock DBEdit20 is thus read-only but enabled, and b_Empresa beside it is disabled. A
    // control listed with the other property would fail the lock tests.
    const auto L = Propriedade::SomenteLeitura;
    const auto H = Propriedade::Habilitado;
    return {{"DBEdit20", L},         {"b_Empresa", H},
            {"DBEdit15", L},         {"B_Especie", H},
            {"DBEdit1", L},          {"DBEdit2", L},
            {"b_Fornecedor", H},     {"DBEdit13", L},
            {"B_Local", H},          {"DBEdit18", L},
            {"B_Contrato", H},       {"dbdtDocumento", L},
            {"b_Matricula", H},      {"RG_Origem", H},
            {"DBDateEdit1", H},      {"DBDateEdit2", H},
            {"DBDateEdit3", H},      {"DBDateEdit4", H},
            {"DBEdit4", L},          {"b_indice", H},
            {"DBEdit7", L},          {"DBEdit8", L},
            {"dbMultaPerc", L},      {"DBEdit9", L},
            {"dbMoraPerc", L},       {"DBEdit12", L},
            {"DBEdit14", L},         {"DBEdit16", L},
            {"DBEdit10", L},         {"b_Banco", H},
            {"DBEdit11", L},         {"dbEdtTaxaBoleto", L},
            {"edmObservacao", H},    {"edmObservacaoPagEletronico", H},
            {"edtOrdemExp", L},      {"b_adiciona", H},
            {"b_modifica", H},       {"b_exclui", H},
            {"SpeedButton1", H},     {"SpeedButton2", H},
            {"SpeedButton3", H},     {"b_add_ocorrencia", H},
            {"b_del_ocorrencia", H}, {"cxGridAnexos", H},
            {"edtFavorecido", L},    {"btnFavorecido", H}};
}

// --- the origin group -------------------------------------------------------------------------

TEST(TituloDetalheOrigem, ItemsAndPositionsOfBothLayouts) {
    // Acadêmico sits in the middle of the group, at position 5, so it shifts what follows:
    // Conversão and Folha Pagamento are at 6 and 7 with it and at 5 and 6 without it. Positions 0
    // to 4 are the same in both layouts, which is why later tests can use 3 for Outras Despesas
    // without naming a layout.
    const std::vector<ItemOrigem> comAcademico{
        {"Notas de Entradas", "M"}, {"Contratos", "T"}, {"Adiantamento", "A"}, {"Outras Despesas", "D"},
        {"Previsões", "P"},         {"Acadêmico", "C"}, {"Conversão", "O"},    {"Folha Pagamento", "L"}};
    const std::vector<ItemOrigem> semAcademico{{"Notas de Entradas", "M"}, {"Contratos", "T"}, {"Adiantamento", "A"},
                                               {"Outras Despesas", "D"},   {"Previsões", "P"}, {"Conversão", "O"},
                                               {"Folha Pagamento", "L"}};
    EXPECT_EQ(itensOrigem(true), comAcademico);
    EXPECT_EQ(itensOrigem(false), semAcademico);
    for (bool academico : {true, false}) {
        SCOPED_TRACE(academico);
        const auto itens = itensOrigem(academico);
        const PosicoesOrigem pos = posicoesOrigem(academico);
        // Captions are looked up through posicoesOrigem so that the position table and the item
        // list are checked against each other. An item inserted into one and not the other would
        // make a position point at a neighbour's caption.
        EXPECT_EQ(itens[pos.adiantamento].legenda, "Adiantamento");
        EXPECT_EQ(itens[pos.outrasDespesas].legenda, "Outras Despesas");
        EXPECT_EQ(itens[pos.conversao].legenda, "Conversão");
        EXPECT_EQ(itens[pos.folhaPagamento].legenda, "Folha Pagamento");
        const std::vector<bool> botoes = botoesOrigemIniciais(academico);
        ASSERT_EQ(botoes.size(), itens.size());
        // Position 2 is Adiantamento in both layouts and is the only button that starts off.
        // Conversão and Folha Pagamento start on; planejaExibicao closes them later by the title's
        // origin and state.
        for (std::size_t i = 0; i < botoes.size(); ++i) EXPECT_EQ(botoes[i], i != 2u) << i;
    }
}

// Two buttons depend on different inputs. Folha Pagamento is on only in Navegacao, whatever the
// origin, and Conversão is on only when the title itself is a conversion. For {true, Navegacao,
// "O"} both are on, at positions 7 and 6, yet the group as a whole is disabled, so the origin of a
// conversion title cannot be changed.
TEST(TituloDetalheOrigem, ButtonsByLayoutStateAndOrigin) {
    struct Caso {
        bool academico;
        EstadoDados estado;
        const char* origem;
    };
    const Caso casos[] = {
        {true, EstadoDados::Insercao, "D"},  {false, EstadoDados::Insercao, "D"}, {true, EstadoDados::Edicao, "M"},
        {false, EstadoDados::Edicao, "T"},   {true, EstadoDados::Navegacao, "D"}, {false, EstadoDados::Navegacao, "M"},
        {true, EstadoDados::Navegacao, "O"}, {false, EstadoDados::Edicao, "O"},   {true, EstadoDados::Insercao, "O"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(std::string(c.origem) + " academico " + std::to_string(c.academico) + " estado " +
                     std::to_string(static_cast<int>(c.estado)));
        Entrada e = titulo(c.estado, c.origem);
        e.utilizaAcademico = c.academico;
        const Plano p = planejaExibicao(e);
        const PosicoesOrigem pos = posicoesOrigem(c.academico);
        // This must be an ASSERT: the lines after it index the vector by position, and a vector of
        // the wrong size would be read past its end.
        ASSERT_EQ(p.botoesOrigem.size(), c.academico ? 8u : 7u);
        EXPECT_FALSE(p.botoesOrigem[pos.adiantamento]);
        EXPECT_EQ(p.botoesOrigem[pos.folhaPagamento], c.estado == EstadoDados::Navegacao);
        EXPECT_EQ(p.botoesOrigem[pos.conversao], std::string(c.origem) == "O");
        EXPECT_EQ(en(p, "RG_Origem"), std::string(c.origem) != "O");
    }
}

// Seven flags belong to the layout without Acadêmico, while this title asks for the one with
// eight. Accepting them would apply the flags after position 4 to the wrong items, so the plan
// throws instead. Tests that leave botoesOrigem alone get a plan in either layout, so a caller has
// to supply flags only when it carries them over from an earlier showing.
TEST(TituloDetalheOrigem, ButtonsHandedInMustMatchTheGroup) {
    Entrada e = titulo();
    e.botoesOrigem = std::vector<bool>(7, true);
    e.utilizaAcademico = true;
    EXPECT_THROW(planejaExibicao(e), std::invalid_argument);
}

TEST(TituloDetalheOrigem, ValueChangeShowsTheControlsOfTheOrigin) {
    struct Caso {
        // The three expected flags stand for three sets of controls: notas for the invoice page
        // and its label, contrato for the contract number and its button, documento for the
        // document controls. A contract title shows the first two sets. When it comes from an
        // exchange contract it loses the contract controls but keeps the invoice page.
        const char* origem;
        bool contratoCambio;
        bool notas, contrato, documento;
    };
    const Caso casos[] = {
        {"M", false, true, false, false}, {"A", false, true, false, false}, {"T", false, true, true, false},
        {"T", true, true, false, false},  {"C", false, false, false, true}, {"D", false, false, false, false},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(std::string(c.origem) + (c.contratoCambio ? " de contrato de câmbio" : ""));
        // mudancaOrigem writes into the map it is given instead of returning one, so each case
        // starts with an empty map. Reusing it would let one origin's visibility hide a control
        // that the next origin fails to set.
        Estados s;
        mudancaOrigem(s, c.origem, c.contratoCambio);
        for (const char* n : {"Label32", "TabSheet6"}) EXPECT_EQ(visivel(s, n), c.notas) << n;
        for (const char* n : {"Label40", "DBEdit18", "B_Contrato"}) EXPECT_EQ(visivel(s, n), c.contrato) << n;
        for (const char* n : {"lblDocumento", "dbdtDocumento", "b_Matricula"})
            EXPECT_EQ(visivel(s, n), c.documento) << n;
    }
    Estados s;
    mudancaOrigem(s, "C", false);
    // The document controls are also moved when they are shown: the edit and its button share a
    // row, 76 apart (622 and 698), and the label's top is set to 104 against the edit's 100.
    // Indexing with brackets creates an empty entry for a control that was not touched, so such a
    // control fails the comparison here and does not throw.
    EXPECT_EQ(s["dbdtDocumento"].esquerda, 622);
    EXPECT_EQ(s["dbdtDocumento"].topo, 100);
    EXPECT_EQ(s["b_Matricula"].esquerda, 698);
    EXPECT_EQ(s["lblDocumento"].topo, 104);
}

// --- the plan by kind of title ----------------------------------------------------------------

TEST(TituloDetalhePlano, NewTitleOpensItsHeaderAndTheInvoicePageByOrigin) {
    const Nomes abertos{"RG_Origem",   "DBEdit20", "b_Empresa", "DBEdit15", "B_Especie", "DBEdit1",     "DBDateEdit2",
                        "DBDateEdit3", "DBEdit4",  "b_indice",  "DBEdit7",  "DBEdit2",   "b_Fornecedor"};
    // Every header control closed by the title shown before.
    Estados fechados;
    // The screen is handed over in the opposite state to the one expected. A plan that merely left
    // these controls alone would return them closed, so the test passes only if a new title opens
    // each of them explicitly.
    for (const std::string& n : abertos) fechados[n].habilitado = false;
    fechados["DBEdit20"].somenteLeitura = true;
    for (const char* origem : {"D", "P", "T", "A"}) {
        for (bool replicacao : {false, true}) {
            SCOPED_TRACE(std::string(origem) + (replicacao ? " replicado" : ""));
            Entrada e = titulo(EstadoDados::Insercao, origem);
            e.gravado.reset();
            e.replicacaoDados = replicacao;
            e.atuais = fechados;
            const Plano p = planejaExibicao(e);
            const bool contratoOuAdiantamento = std::string(origem) == "T" || std::string(origem) == "A";
            for (const std::string& n : abertos) {
                // An advance keeps its origin group and supplier closed even while it is being
                // created. The other eleven names in the list still open for it, so the origin
                // rule has to be applied after the general opening or it would be undone.
                const bool fechadoPelaOrigem =
                    std::string(origem) == "A" && (n == "RG_Origem" || n == "DBEdit2" || n == "b_Fornecedor");
                EXPECT_EQ(en(p, n), !fechadoPelaOrigem) << n;
            }
            // A new title chooses its company even where the data is replicated.
            EXPECT_FALSE(ro(p, "DBEdit20"));
            EXPECT_EQ(cor(p, "DBEdit20"), Cor::Janela);
            EXPECT_EQ(vis(p, "TabSheet6"), contratoOuAdiantamento);
            EXPECT_EQ(vis(p, "Label32"), contratoOuAdiantamento);
            EXPECT_TRUE(en(p, "B_Grava"));
            // Being new is not enough to open the emission date. The same kind of title has it
            // open when habilitarDataEmissao is on, as the emission date test further down shows.
            EXPECT_FALSE(en(p, "DBDateEdit1"));
        }
    }
}

TEST(TituloDetalhePlano, ApprovalStatesOfAnExistingTitle) {
    const Nomes cabecalho{"DBEdit15", "B_Especie", "DBDateEdit2", "DBDateEdit3", "DBEdit7"};
    const Nomes fornecedor{"DBEdit2", "b_Fornecedor"};
    const Nomes desconto{"AdrockDBCalcEdit4", "DBDateEdit4"};
    struct Caso {
        const char* situacao;
        const char* origem;
        bool aprovacao;  // APROVACAO_PAGAMENTO 1
        bool cabecalho, fornecedor, desconto, origemAberta, paginaNotas;
        std::optional<Cor> corTipoDesconto;
    };
    // Supplier and header are separate columns because they part company twice. A pending invoice
    // title opens the header but not the supplier, and so does an approved forecast. The second
    // and last kinds of closed row also differ in cause: an approved "D" title is closed by rule
    // and painted Cor::Menu, while the same title without the approval flow is closed only because
    // the previous one left it so, hence no colour.
    const Caso casos[] = {
        // pending: header, discount and discount type open; invoice page by origin; the supplier
        // of an invoice title stays with its invoice
        {"N", "D", true, true, true, true, true, false, Cor::Janela},
        {"N", "M", true, true, false, true, true, true, Cor::Janela},
        // approved or visaed: closed, the invoice page shown whatever the origin
        {"A", "D", true, false, false, false, false, true, Cor::Menu},
        {"V", "M", true, false, false, false, false, true, Cor::Menu},
        // a forecast approved or visaed opens its header only; no invoice page
        {"A", "P", true, true, false, false, true, false, std::nullopt},
        // without the approval flow the state decides nothing: what the last title left stays
        {"A", "D", false, false, false, false, false, true, std::nullopt},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(std::string(c.situacao) + " " + c.origem + (c.aprovacao ? "" : " sem aprovação"));
        Entrada e = titulo(EstadoDados::Edicao, c.origem);
        e.situacaoAprovacao = c.situacao;
        e.aprovacaoPagamento = c.aprovacao;
        // All closed by the previous title, the invoice page shown.
        for (const Nomes* lista : {&cabecalho, &fornecedor, &desconto})
            for (const std::string& n : *lista) e.atuais[n].habilitado = false;
        // The origin group starts closed and the invoice page starts visible, so both directions
        // are tested: a pending "D" title must open the group and hide the page, and the row
        // without the approval flow must leave both exactly as they came in.
        e.atuais["RG_Origem"].habilitado = false;
        e.atuais["TabSheet6"].visivel = true;
        const Plano p = planejaExibicao(e);
        esperaHabilitados(p, cabecalho, c.cabecalho);
        esperaHabilitados(p, fornecedor, c.fornecedor);
        esperaHabilitados(p, desconto, c.desconto);
        // DBEdit1 is kept out of the header list because it stays open in each of these cases, the
        // approved ones included. Adding it to cabecalho would break the closed rows.
        EXPECT_TRUE(en(p, "DBEdit1"));
        EXPECT_EQ(en(p, "RG_Origem"), c.origemAberta);
        EXPECT_EQ(vis(p, "TabSheet6"), c.paginaNotas);
        EXPECT_EQ(cor(p, "DBComboBox1"), c.corTipoDesconto);
        EXPECT_FALSE(ro(p, "edmObservacao"));
        EXPECT_FALSE(ro(p, "edmObservacaoPagEletronico"));
    }
}

TEST(TituloDetalhePlano, CompanyRuleFollowsDataReplication) {
    // Both approval states carry the same expectations because the company depends on replication
    // alone. An approved title has DBEdit15 and the dates closed, yet its company stays open when
    // data is not replicated. With replication the edit is disabled and read-only at once, so both
    // properties have to be set back when the next title may choose.
    for (const char* situacao : {"N", "A"}) {
        for (bool replicacao : {false, true}) {
            SCOPED_TRACE(std::string(situacao) + (replicacao ? " replicado" : ""));
            Entrada e = titulo();
            e.aprovacaoPagamento = true;
            e.situacaoAprovacao = situacao;
            e.replicacaoDados = replicacao;
            const Plano p = planejaExibicao(e);
            EXPECT_EQ(en(p, "DBEdit20"), !replicacao);
            EXPECT_EQ(en(p, "b_Empresa"), !replicacao);
            EXPECT_EQ(ro(p, "DBEdit20"), replicacao);
            EXPECT_EQ(cor(p, "DBEdit20"), replicacao ? Cor::FaceBotao : Cor::Janela);
        }
    }
}

TEST(TituloDetalhePlano, CostRightsOfTheUserOnApprovedTitlesOnlyShown) {
    struct Caso {
        const char* situacao;
        // The right has three values: granted, refused, and no row for the user. The last must
        // count as refused. Reading it as a plain bool would lose the difference, and assuming a
        // grant would open the cost buttons to a user without a row.
        std::optional<bool> direito;
        bool ativa;
        // custos is what the screen shows and alteraDistribuicao is why. The flag is set only when
        // the right itself opened the buttons, so in the last row, where the title is editable,
        // the buttons are open and the flag is false. The "N" row shows that the right has no
        // effect while approval is still pending.
        bool custos, alteraDistribuicao;
    };
    const Caso casos[] = {
        {"A", true, false, true, true},
        {"V", true, false, true, true},
        {"A", false, false, false, false},
        {"A", std::nullopt, false, false, false},
        {"N", true, false, false, false},
        // an editable title has its cost buttons whatever the right says
        {"A", false, true, true, false},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(std::string(c.situacao) + " direito " + (c.direito ? std::to_string(*c.direito) : "sem linha") +
                     (c.ativa ? " editável" : " só leitura"));
        Entrada e = titulo(EstadoDados::Navegacao);
        e.aprovacaoPagamento = true;
        e.situacaoAprovacao = c.situacao;
        e.alterarDistribuicao = c.direito;
        e.ativaOuDesativa = c.ativa;
        const Plano p = planejaExibicao(e);
        esperaHabilitados(p, {"b_adiciona", "b_modifica", "b_exclui"}, c.custos);
        EXPECT_EQ(p.alteraDistribuicao, c.alteraDistribuicao);
        // the menu items follow the display, never the right
        esperaHabilitados(p, {"Adiciona1", "Modifica1", "Exclui1"}, c.ativa);
    }
}

// A title only shown (an approved one opened from the list by a company that may not change it,
// the contract's automatic title) saves nothing: none of its fields takes typing, whatever state
// the caller or the title's approval left them in.
TEST(TituloDetalhePlano, ATitleOnlyShownTakesNoTyping) {
    const Nomes fechados{"DBEdit13",    "B_Local",     "Novo1",       "B_Novo",      "Adiciona1",
                         "Modifica1",   "Exclui1",     "DBEdit4",     "dbMultaPerc", "dbMoraPerc",
                         "DBEdit12",    "DBEdit8",     "DBEdit9",     "DBEdit16",    "DBEdit10",
                         "DBEdit11",    "DBEdit14",    "b_indice",    "b_Banco",     "dbEdtTaxaBoleto",
                         "B_Grava",     "Grava1",      "b_adiciona",  "b_modifica",  "b_exclui",
                         "DBEdit15",    "DBEdit2",     "B_Especie",   "b_Fornecedor", "DBDateEdit1",
                         "DBDateEdit2", "DBDateEdit3", "DBEdit7",     "AdrockDBCalcEdit4",
                         "DBDateEdit4", "DBEdit1",     "b_Matricula", "DBComboBox1"};
    struct Caso {
        const char* nome;
        bool aprovacaoPagamento;
        const char* situacao;
    };
    const Caso casos[] = {
        {"approved title from the list", true, "A"},
        {"visaed title from the list", true, "V"},
        {"pending title, approval in use (the contract's automatic title)", true, "N"},
        {"no approval in use", false, ""},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        Entrada e = titulo(EstadoDados::Navegacao);
        e.aprovacaoPagamento = c.aprovacaoPagamento;
        e.situacaoAprovacao = c.situacao;
        e.ativaOuDesativa = false;
        // Each control starts enabled, so one that the plan forgets to close turns up here as
        // still open. Starting from an empty map would not show whether the plan closes what an
        // earlier title had opened.
        for (const std::string& n : fechados) e.atuais[n].habilitado = true;
        const Plano p = planejaExibicao(e);
        esperaHabilitados(p, fechados, false);
        EXPECT_TRUE(en(p, "b_parcela"));
        // The origin group is closed through read-only and so is missing from the list of disabled
        // names above. Code that looks only at its enabled state would take the group for open,
        // which is why selecionaveis tests both.
        EXPECT_TRUE(ro(p, "RG_Origem"));
        EXPECT_TRUE(selecionaveis(p).empty());
        EXPECT_TRUE(ro(p, "edmObservacao"));
        EXPECT_TRUE(ro(p, "edmObservacaoPagEletronico"));
        EXPECT_EQ(cor(p, "DBComboBox1"), Cor::Menu);
        for (const char* n : {"DBEdit15", "DBEdit1", "DBDateEdit2", "DBDateEdit3", "DBEdit7", "DBEdit2", "DBEdit4"})
            EXPECT_EQ(cor(p, n), Cor::FaceBotao) << n;
    }
    // Saving has its own rule besides the state of the buttons: gravacaoPermitida answers from a
    // single flag and needs no plan, so it can be asked at the moment of saving.
    EXPECT_FALSE(gravacaoPermitida(false));
    EXPECT_TRUE(gravacaoPermitida(true));
}

TEST(TituloDetalhePlano, EditableDisplayGivesSavingBackAndClearsTheGroupsReadOnly) {
    Entrada e = titulo();
    // These are the controls that a title only shown leaves behind. The plan has to enable them
    // and show B_Novo again by itself, since no close runs between the two states in this test.
    for (const char* n : {"B_Grava", "Grava1", "B_Novo", "Novo1", "b_parcela"}) e.atuais[n].habilitado = false;
    e.atuais["B_Novo"].visivel = false;
    e.atuais["RG_Origem"].somenteLeitura = true;
    const Plano p = planejaExibicao(e);
    esperaHabilitados(p, {"B_Grava", "Grava1", "Novo1", "b_parcela"}, true);
    EXPECT_TRUE(vis(p, "B_Novo"));
    EXPECT_FALSE(ro(p, "RG_Origem"));
    // The missing positions are 2, 5 and 6 of the layout without Acadêmico: Adiantamento,
    // Conversão and Folha Pagamento. An expense title in edit can move to any of the other four.
    EXPECT_EQ(selecionaveis(p), (std::set<int>{0, 1, 3, 4}));
}

TEST(TituloDetalhePlano, PayrollTitleLeavesOnlyTheElectronicPaymentNote) {
    const Nomes fechados{"DBEdit1",     "DBEdit2",       "DBEdit13",        "DBEdit15",          "DBEdit18",
                         "DBEdit20",    "DBEdit4",       "DBEdit7",         "dbMultaPerc",       "dbMoraPerc",
                         "DBEdit12",    "DBEdit8",       "DBEdit9",         "DBEdit14",          "DBEdit11",
                         "DBEdit16",    "DBEdit10",      "dbEdtTaxaBoleto", "dbdtDocumento",     "B_Local",
                         "b_Empresa",   "B_Especie",     "b_Fornecedor",    "B_Contrato",        "b_Matricula",
                         "b_indice",    "b_Banco",       "DBDateEdit1",     "DBDateEdit2",       "DBDateEdit3",
                         "DBDateEdit4", "edmObservacao", "DBComboBox1",     "AdrockDBCalcEdit4", "RG_Origem"};
    // The title is editable in both states, so it is the origin "L" that closes the fields and not
    // a read-only display. The electronic payment note is the one exception, and it has to lose an
    // inherited read-only as well as stay enabled, otherwise it would look open and refuse typing.
    for (EstadoDados estado : {EstadoDados::Edicao, EstadoDados::Navegacao}) {
        SCOPED_TRACE(static_cast<int>(estado));
        Entrada e = titulo(estado, "L");
        e.atuais["edmObservacaoPagEletronico"].somenteLeitura = true;
        // DBDateEdit1 is in the closed list and its state can follow this flag, so the flag is
        // fixed here instead of being left to Entrada's default.
        e.habilitarDataEmissao = false;
        const Plano p = planejaExibicao(e);
        esperaHabilitados(p, fechados, false);
        EXPECT_TRUE(en(p, "edmObservacaoPagEletronico"));
        EXPECT_FALSE(ro(p, "edmObservacaoPagEletronico"));
    }
}

// The new button is hidden and disabled on the screen and in the menu, and its shortcut is
// switched off too. The buttons to its right then move left to fill the gap: 0, 76 and 152, then
// 160 for b_parcela after the 8 taken by ToolButton1. The layout is the same for an editable and a
// read-only title; only B_Grava's state follows the display.
TEST(TituloDetalhePlano, ContractTitleHasNoNewButtonAndTheToolbarClosesUp) {
    for (bool ativa : {true, false}) {
        SCOPED_TRACE(ativa);
        Entrada e = titulo(EstadoDados::Edicao, "T");
        e.ativaOuDesativa = ativa;
        const Plano p = planejaExibicao(e);
        EXPECT_FALSE(vis(p, "B_Novo"));
        EXPECT_FALSE(en(p, "B_Novo"));
        EXPECT_FALSE(vis(p, "Novo1"));
        EXPECT_FALSE(en(p, "Novo1"));
        EXPECT_EQ(p.controles.at("Novo1").atalho, false);
        EXPECT_EQ(p.controles.at("B_Grava").esquerda, 0);
        EXPECT_EQ(p.controles.at("B_Sair").esquerda, 76);
        EXPECT_EQ(p.controles.at("ToolButton1").esquerda, 152);
        EXPECT_EQ(p.controles.at("b_parcela").esquerda, 160);
        EXPECT_EQ(en(p, "B_Grava"), ativa);
    }
    // Other origins leave the toolbar where it is.
    const Plano d = planejaExibicao(titulo());
    EXPECT_TRUE(vis(d, "B_Novo"));
    // The two checks differ on purpose. B_Sair has no entry in the plan, while B_Grava has one for
    // its enabled state but no left position. An unset position means "do not move", so a plan
    // that filled in 0 would shift the button.
    EXPECT_FALSE(d.controles.contains("B_Sair"));
    EXPECT_FALSE(d.controles.at("B_Grava").esquerda.has_value());
}

// Two rules meet here. The origin closes company and supplier, because they belong to the invoice.
// The user's local company closes DBEdit13 and B_Local only when localCobranca is set. The closed
// colours differ as well, FaceBotao for the first pair and Menu for DBEdit13, so they cannot be
// merged into a single "closed" helper.
TEST(TituloDetalhePlano, InvoiceTitleKeepsCompanyAndSupplierAndTheUsersLocalCompany) {
    for (bool local : {true, false}) {
        SCOPED_TRACE(local ? "com local de cobrança" : "sem local de cobrança");
        Entrada e = titulo(EstadoDados::Insercao, "M");
        e.localCobranca = local;
        const Plano p = planejaExibicao(e);
        for (const char* n : {"DBEdit20", "b_Empresa", "DBEdit2", "b_Fornecedor"}) EXPECT_FALSE(en(p, n)) << n;
        EXPECT_EQ(cor(p, "DBEdit20"), Cor::FaceBotao);
        EXPECT_EQ(cor(p, "DBEdit2"), Cor::FaceBotao);
        EXPECT_EQ(en(p, "DBEdit13"), !local);
        EXPECT_EQ(en(p, "B_Local"), !local);
        EXPECT_EQ(cor(p, "DBEdit13"), local ? Cor::Menu : Cor::Janela);
        EXPECT_TRUE(vis(p, "TabSheet6"));
    }
}

TEST(TituloDetalhePlano, AdvanceTitleKeepsOriginSupplierAndInstalments) {
    Entrada e = titulo(EstadoDados::Edicao, "A");
    const Plano p = planejaExibicao(e);
    // b_parcela is open on other editable titles, and even on ones only shown, so an advance must
    // close it explicitly. The two checks after this one make sure the rule stays narrow and does
    // not close the header or the cost buttons.
    for (const char* n : {"RG_Origem", "DBEdit2", "b_Fornecedor", "b_parcela"}) EXPECT_FALSE(en(p, n)) << n;
    EXPECT_TRUE(en(p, "DBEdit15"));
    EXPECT_TRUE(en(p, "b_adiciona"));
}

TEST(TituloDetalhePlano, LooseTitlesFromTheListOnlySwitchToOtherExpenses) {
    struct Caso {
        EstadoDados estado;
        const char* origem;
        const char* situacao;
        bool lista;
        std::set<int> selecionaveis;
        bool valorAberto;
    };
    const std::set<int> soOutras{3};
    // Position 3 is Outras Despesas. For a forecast in edit the list makes no difference while it
    // is pending: rows one and three give the same result. It does matter once approved: from the
    // list the group and fields close, while the approval test above keeps them open for the same
    // forecast opened elsewhere. A new expense title has the choice narrowed from {0, 1, 3, 4} to
    // {3} when it comes from the list.
    const Caso casos[] = {
        // a forecast in edit, pending or visaed: only "Outras Despesas", its main fields open again
        {EstadoDados::Edicao, "P", "N", true, soOutras, true},
        {EstadoDados::Edicao, "P", "V", true, soOutras, true},
        {EstadoDados::Edicao, "P", "N", false, soOutras, true},
        // approved: edited from the list, the group is closed
        {EstadoDados::Edicao, "P", "A", true, {}, false},
        // a new loose title from the list
        {EstadoDados::Insercao, "P", "N", true, soOutras, true},
        {EstadoDados::Insercao, "D", "N", true, soOutras, true},
        // not from the list: every origin but advance, conversion and payroll
        {EstadoDados::Insercao, "D", "N", false, {0, 1, 3, 4}, true},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(std::string(c.origem) + " " + c.situacao + (c.lista ? " da lista" : "") + " estado " +
                     std::to_string(static_cast<int>(c.estado)));
        Entrada e = titulo(c.estado, c.origem);
        e.aprovacaoPagamento = true;
        e.situacaoAprovacao = c.situacao;
        e.listaVisivel = c.lista;
        const Plano p = planejaExibicao(e);
        EXPECT_EQ(selecionaveis(p), c.selecionaveis);
        // Enabled state and colour are checked together because they are set separately in the
        // plan. A field that opens but keeps the button-face colour would look closed to the user.
        for (const char* n : {"DBDateEdit2", "DBDateEdit3", "DBEdit7", "DBEdit1", "DBEdit15"}) {
            EXPECT_EQ(en(p, n), c.valorAberto) << n;
            EXPECT_EQ(cor(p, n), c.valorAberto ? Cor::Janela : Cor::FaceBotao) << n;
        }
    }
}

// This is the loose expense title of titulo(), not a forecast: a pending forecast edited from the
// list has DBEdit7, DBEdit15 and the dates open. What remains here is the local company, DBEdit8,
// the costs, the instalments and saving, so the title can still be changed in those parts.
TEST(TituloDetalhePlano, EditFromTheListClosesTheMainFields) {
    Entrada e = titulo();
    e.listaVisivel = true;
    const Plano p = planejaExibicao(e);
    esperaHabilitados(
        p,
        {"DBEdit20", "b_Empresa", "DBEdit15", "B_Especie", "DBEdit1", "DBEdit2", "b_Fornecedor", "DBDateEdit2",
         "DBDateEdit3", "DBEdit4", "b_indice", "DBEdit7", "DBEdit11", "RG_Origem", "AdrockDBCalcEdit4", "DBDateEdit4"},
        false);
    esperaHabilitados(p, {"DBEdit8", "DBEdit13", "b_adiciona", "b_parcela", "B_Grava"}, true);
}

TEST(TituloDetalhePlano, PaymentHistoryLocksTheCurrency) {
    struct Caso {
        bool historico;
        bool ativa;
        bool moeda;
        std::optional<Cor> corMoeda;
    };
    // A payment history can only close the currency, and its absence is no reason to open it. The
    // last row guards the order of the rules: a plan that enabled the currency whenever there are
    // no payments would reopen it on a title that is only shown.
    const Caso casos[] = {
        {true, true, false, Cor::FaceBotao},
        {false, true, true, Cor::Janela},
        // a currency closed by the read-only display is not opened for want of payments
        {false, false, false, Cor::FaceBotao},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(std::string(c.historico ? "com" : "sem") + " histórico" + (c.ativa ? "" : ", só leitura"));
        Entrada e = titulo();
        e.historicoPagamento = c.historico;
        e.ativaOuDesativa = c.ativa;
        const Plano p = planejaExibicao(e);
        EXPECT_EQ(en(p, "DBEdit4"), c.moeda);
        EXPECT_EQ(en(p, "b_indice"), c.moeda);
        EXPECT_EQ(cor(p, "DBEdit4"), c.corMoeda);
        EXPECT_EQ(en(p, "DBEdit7"), c.ativa) << "the value follows the display, never the payments";
    }
}

TEST(TituloDetalhePlano, BillingMethodCOpensTheLocalCompanyByTheStoredTitle) {
    struct Caso {
        EstadoDados estado;
        std::optional<TituloGravado> gravado;
        bool ativa;
        bool local;
    };
    // The arguments are the old-system mark, the days and the approval state of the stored row.
    // The days are optional because a stored title may have none, and in the table such a title is
    // treated like one with too few days.
    auto g = [](bool recno, std::optional<std::int64_t> dias, const char* situacao) {
        return std::optional<TituloGravado>(TituloGravado{recno, dias, situacao});
    };
    // The first matching rule decides. An integrated title opens the field whatever its days and
    // approval. Next, in edit, a pending state opens it even with 1 day. After that the days
    // decide: 2 opens, 1 or none closes. The result replaces what the display chose in both
    // directions: {false, 2, "A"} opens a read-only title and {false, 1, "A"} closes an editable
    // one.
    const Caso casos[] = {
        // integrated from the old system: open even in a read-only display
        {EstadoDados::Navegacao, g(true, 0, "A"), false, true},
        {EstadoDados::Edicao, g(true, 0, "A"), false, true},
        // in edit the original due date decides, a pending title always open
        {EstadoDados::Edicao, g(false, 2, "A"), false, true},
        {EstadoDados::Edicao, g(false, 1, "A"), true, false},
        {EstadoDados::Edicao, g(false, std::nullopt, "A"), true, false},
        {EstadoDados::Edicao, g(false, 1, "N"), false, true},
        // a new title not stored yet keeps what the display decided
        {EstadoDados::Insercao, std::nullopt, true, true},
        {EstadoDados::Insercao, std::nullopt, false, false},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(std::to_string(static_cast<int>(c.estado)) + (c.gravado ? " gravado" : "") +
                     (c.gravado && c.gravado->dias ? " dias " + std::to_string(*c.gravado->dias) : "") +
                     (c.ativa ? " editável" : " só leitura"));
        Entrada e = titulo(c.estado, "D");
        e.metodoC = true;
        e.gravado = c.gravado;
        e.ativaOuDesativa = c.ativa;
        const Plano p = planejaExibicao(e);
        EXPECT_EQ(en(p, "DBEdit13"), c.local);
        EXPECT_EQ(en(p, "B_Local"), c.local);
    }
    // Without the method nothing is read back.
    Entrada e = titulo(EstadoDados::Edicao, "D");
    // The row is approved, not integrated and has 0 days, which gives the billing method no ground
    // to open the field. It stays open because metodoC is off and the stored row is not consulted.
    e.gravado = g(false, 0, "A");
    EXPECT_TRUE(en(planejaExibicao(e), "DBEdit13"));
}

TEST(TituloDetalhePlano, IntegratedTitleReopensTheOriginGroup) {
    for (bool integrado : {true, false}) {
        SCOPED_TRACE(integrado);
        Entrada e = titulo();
        e.aprovacaoPagamento = true;
        e.situacaoAprovacao = "A";
        e.dataIntegracao = true;
        // dataIntegracao is on in both runs, so the record number makes the difference, and 0
        // means not integrated. The title is approved, which alone closes the group, so the
        // reopening has to come after the approval rule.
        e.numeroRecnoDataflex = integrado ? 1234 : 0;
        EXPECT_EQ(en(planejaExibicao(e), "RG_Origem"), integrado);
    }
}

TEST(TituloDetalhePlano, EmissionDateDailyRateAndChartOfAccounts) {
    // The three flags switch together, so the test fixes the two end states of the screen and does
    // not tell which flag drives which control.
    for (bool on : {true, false}) {
        SCOPED_TRACE(on);
        Entrada e = titulo(EstadoDados::Insercao, "D");
        e.habilitarDataEmissao = on;
        e.cotacaoDia = on;
        e.planoContasUnificado = on;
        const Plano p = planejaExibicao(e);
        EXPECT_EQ(en(p, "DBDateEdit1"), on);
        EXPECT_EQ(cor(p, "DBDateEdit1"), on ? Cor::Janela : Cor::FaceBotao);
        EXPECT_EQ(vis(p, "Label45"), on);
        EXPECT_EQ(vis(p, "DBText28"), on);
        EXPECT_EQ(vis(p, "Panel12"), on);
        EXPECT_EQ(p.tituloColunaCusto, on ? "Conta Contábil" : "Empenho");
    }
}

// --- the taxation lock ------------------------------------------------------------------------

TEST(TituloDetalheTributacao, LocksAllButChangesNotesOccurrencesAndModalities) {
    Entrada e = titulo();
    e.tributacaoEntrada = true;
    // The lock works on the list the screen hands in, with the property given for each control. It
    // also reaches beyond that list: b_parcela is not in controlesDaTela, yet it is among the
    // changes recorded below.
    e.controlesTributacao = controlesDaTela();
    const Plano p = planejaExibicao(e);
    const std::set<std::string> abertos{
        "b_modifica",       "SpeedButton2",    "SpeedButton3", "edmObservacao", "edmObservacaoPagEletronico",
        "b_add_ocorrencia", "b_del_ocorrencia"};
    for (const ControleBloqueavel& c : controlesDaTela()) {
        if (c.efeito == Propriedade::SomenteLeitura) {
            EXPECT_TRUE(ro(p, c.nome)) << c.nome;
            // A read-only edit must stay enabled. Disabling it too would be a second change, and
            // it would need a second entry in the list of things to give back.
            EXPECT_TRUE(en(p, c.nome)) << c.nome;
        } else {
            EXPECT_EQ(en(p, c.nome), abertos.contains(c.nome)) << c.nome;
        }
    }
    EXPECT_TRUE(en(p, "TabSheet5"));
    EXPECT_FALSE(ro(p, "edmObservacao"));
    // Given back: exactly what the lock changed, with the state it found.
    const std::vector<Restauro>& r = p.restauroTributacao;
    // A restore entry holds the control, the property and the value found before the lock, so the
    // same field reads differently by property: false for a read-only edit means it accepted
    // typing, true for a button means it was enabled.
    auto tem = [&](const char* n, Propriedade prop, bool anterior) {
        return std::find(r.begin(), r.end(), Restauro{n, prop, anterior}) != r.end();
    };
    EXPECT_TRUE(tem("DBEdit2", Propriedade::SomenteLeitura, false));
    EXPECT_TRUE(tem("edtFavorecido", Propriedade::SomenteLeitura, false));
    EXPECT_TRUE(tem("SpeedButton1", Propriedade::Habilitado, true));
    EXPECT_TRUE(tem("b_parcela", Propriedade::Habilitado, true));
    EXPECT_TRUE(tem("RG_Origem", Propriedade::Habilitado, true));
    for (const char* n : {"b_modifica", "SpeedButton2", "edmObservacao", "b_add_ocorrencia"})
        for (const Restauro& x : r) EXPECT_NE(x.controle, n);
    // A read-only edit the lock found read-only is no change.
    Entrada jaFechado = e;
    // An entry for a control that was already read-only would claim a change the lock did not
    // make. Recording only real changes keeps the list a faithful difference between the screen
    // before the lock and after it.
    jaFechado.atuais["edtOrdemExp"].somenteLeitura = true;
    for (const Restauro& x : planejaExibicao(jaFechado).restauroTributacao) EXPECT_NE(x.controle, "edtOrdemExp");
    // Without the link nothing is locked.
    e.tributacaoEntrada = false;
    const Plano livre = planejaExibicao(e);
    EXPECT_TRUE(livre.restauroTributacao.empty());
    EXPECT_FALSE(ro(livre, "DBEdit2"));
    EXPECT_TRUE(en(livre, "SpeedButton1"));
}

TEST(TituloDetalheTributacao, CloseGivesBackTheLockAndEnablesItsControls) {
    Entrada e = titulo();
    e.tributacaoEntrada = true;
    e.controlesTributacao = controlesDaTela();
    e.atuais["DBEdit18"].somenteLeitura = true;  // read-only before the lock: stays so
    const Plano p = planejaExibicao(e);
    Estados s = p.controles;
    // The close works on a copy of the plan's states and does two jobs: it puts back what the
    // restore list recorded, then leaves the screen's controls enabled for the next title.
    // DBEdit18 shows the limit of the first job: it was read-only before the lock, so it stays
    // read-only, though enabled.
    fecha(s, p.restauroTributacao);
    for (const ControleBloqueavel& c : controlesDaTela()) {
        EXPECT_EQ(somenteLeitura(s, c.nome), c.nome == "DBEdit18") << c.nome;
        EXPECT_TRUE(habilitado(s, c.nome)) << c.nome;
    }
    for (const std::string& n : controlesReabertosAoFechar()) EXPECT_TRUE(habilitado(s, n)) << n;
    // The emission date is not among them: the next showing decides it.
    const auto& lista = controlesReabertosAoFechar();
    // The loop above found DBDateEdit1 enabled after the close. As the date is not in this list,
    // that state cannot come from the reopening and has to come from the lock being given back.
    EXPECT_EQ(std::find(lista.begin(), lista.end(), "DBDateEdit1"), lista.end());
    // The size is fixed so that a control added to or dropped from the reopening list is noticed;
    // change the number together with the list.
    EXPECT_EQ(lista.size(), 35u);
}

// --- a second title on the same screen --------------------------------------------------------

// The enabled and read-only states of every control either plan knows.
std::vector<std::string> diferencas(const Plano& a, const Plano& b) {
    // Names are taken from both plans, since a control that only one title touched is exactly
    // where a leftover would hide. Only enabled and read-only are compared. Colours, visibility
    // and positions can differ without showing up in the result.
    std::set<std::string> nomes;
    for (const auto& [n, s] : a.controles) nomes.insert(n);
    for (const auto& [n, s] : b.controles) nomes.insert(n);
    std::vector<std::string> r;
    for (const std::string& n : nomes) {
        if (en(a, n) != en(b, n)) r.push_back(n + " habilitado");
        if (ro(a, n) != ro(b, n)) r.push_back(n + " somente leitura");
    }
    return r;
}

TEST(TituloDetalheSequencia, NothingLeftByATaxationOrPayrollTitle) {
    struct Caso {
        const char* primeiro;
        bool tributacao;
        EstadoDados seguinte;
    };
    const Caso casos[] = {
        {"D", true, EstadoDados::Edicao},  {"D", true, EstadoDados::Insercao},  {"M", true, EstadoDados::Edicao},
        {"L", false, EstadoDados::Edicao}, {"L", false, EstadoDados::Insercao}, {"L", true, EstadoDados::Edicao},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(std::string(c.primeiro) + (c.tributacao ? " tributado" : "") + ", depois estado " +
                     std::to_string(static_cast<int>(c.seguinte)));
        Entrada primeiro = titulo(EstadoDados::Edicao, c.primeiro);
        primeiro.tributacaoEntrada = c.tributacao;
        primeiro.controlesTributacao = controlesDaTela();
        const Plano p1 = planejaExibicao(primeiro);

        Entrada seguinte = titulo(c.seguinte, "D");
        seguinte.controlesTributacao = controlesDaTela();
        // The reference is the same title planned on an untouched screen. Whatever the first title
        // left behind then shows as a difference, with no need to list the expected state of each
        // control.
        const Plano fresco = planejaExibicao(seguinte);

        // Closed, then shown again.
        seguinte.atuais = p1.controles;
        seguinte.botoesOrigem = p1.botoesOrigem;
        // The restore list must be the one produced with p1, the plan whose states are being
        // closed. The last case puts a taxation lock on top of a payroll title, so giving the lock
        // back returns to the payroll state, and the rest has to be opened by the close and the
        // next plan.
        fecha(seguinte.atuais, p1.restauroTributacao);
        // Comparing with an empty vector, and not asking whether the result is empty, makes a
        // failure print the names of the controls that differ.
        EXPECT_EQ(diferencas(planejaExibicao(seguinte), fresco), std::vector<std::string>{});
    }
}

TEST(TituloDetalheSequencia, NewButtonAfterATaxationTitle) {
    Entrada primeiro = titulo();
    primeiro.tributacaoEntrada = true;
    primeiro.controlesTributacao = controlesDaTela();
    const Plano p1 = planejaExibicao(primeiro);

    Entrada novo = titulo(EstadoDados::Insercao, "D");
    novo.gravado.reset();
    novo.controlesTributacao = controlesDaTela();
    const Plano fresco = planejaExibicao(novo);

    // The new button gives the lock back before the showing runs again; nothing closes in between.
    novo.atuais = p1.controles;
    novo.botoesOrigem = p1.botoesOrigem;
    // restaura only gives the lock back; unlike fecha it is not followed by the general reopening.
    // The plan for the new title has to open everything else itself, and the comparison with
    // fresco proves that it does. It must run before planejaExibicao, which takes these states as
    // its starting point.
    restaura(novo.atuais, p1.restauroTributacao);
    const Plano p2 = planejaExibicao(novo);
    EXPECT_EQ(diferencas(p2, fresco), std::vector<std::string>{});
    EXPECT_TRUE(p2.restauroTributacao.empty());
    // Without the give-back the payee and the add-modality button stay locked.
    Entrada semRestauro = novo;
    // The same title starts again from the locked states. The plan does not decide the payee or
    // SpeedButton1 for a new title, so they keep whatever they arrive with. This is what makes the
    // give-back necessary and not just tidy.
    semRestauro.atuais = p1.controles;
    const Plano preso = planejaExibicao(semRestauro);
    EXPECT_TRUE(ro(preso, "edtFavorecido"));
    EXPECT_FALSE(en(preso, "SpeedButton1"));
}

TEST(TituloDetalheSequencia, CostRightOfOneTitleNeverOpensTheNext) {
    Entrada primeiro = titulo(EstadoDados::Navegacao);
    primeiro.aprovacaoPagamento = true;
    primeiro.situacaoAprovacao = "A";
    primeiro.ativaOuDesativa = false;
    primeiro.alterarDistribuicao = true;
    const Plano p1 = planejaExibicao(primeiro);
    // These are preconditions, so they stop the test. If the first title had not opened the cost
    // buttons through the right, finding them closed on the second would prove nothing.
    ASSERT_TRUE(p1.alteraDistribuicao);
    ASSERT_TRUE(en(p1, "b_adiciona"));

    // The next one only shown, with no employee row for the user.
    Entrada seguinte = primeiro;
    // The second title copies the first, approval and read-only display included, and differs only
    // in having no right. The buttons arrive enabled from the first plan, so the plan has to close
    // them itself; leaving them as found would hand one title's right to the next.
    seguinte.alterarDistribuicao.reset();
    seguinte.atuais = p1.controles;
    fecha(seguinte.atuais, p1.restauroTributacao);
    const Plano p2 = planejaExibicao(seguinte);
    EXPECT_FALSE(p2.alteraDistribuicao);
    esperaHabilitados(p2, {"b_adiciona", "b_modifica", "b_exclui"}, false);
}

TEST(TituloDetalheSequencia, SavingComesBackAfterATitleOnlyShown) {
    Entrada primeiro = titulo(EstadoDados::Navegacao);
    primeiro.ativaOuDesativa = false;
    const Plano p1 = planejaExibicao(primeiro);
    ASSERT_FALSE(en(p1, "B_Grava"));
    Entrada seguinte = titulo();
    seguinte.atuais = p1.controles;
    // The list is empty because the first title was not taxation-linked and has no lock to give
    // back. The close still runs, as it does between any two titles, and the showing after it must
    // bring saving back and lift the read-only state from the origin group.
    fecha(seguinte.atuais, {});
    const Plano p2 = planejaExibicao(seguinte);
    esperaHabilitados(p2, {"B_Grava", "Grava1", "Novo1"}, true);
    EXPECT_TRUE(vis(p2, "B_Novo"));
    EXPECT_FALSE(ro(p2, "RG_Origem"));
}

// --- the close's minimum due days -------------------------------------------------------------

TEST(TituloDetalheFechamento, MinimumDueDays) {
    struct Caso {
        const char* nome;
        std::int64_t minimo, dias;
        bool pendente;
        std::int64_t custos;
        bool conversao, modificada;
        std::optional<std::string> recusa;
    };
    // Three values decide the minimum. With changes pending, a cost minimum of 0 or more replaces
    // the company's, and -1 leaves the company's in force. In "custos mandam" 10 replaces 5, so 7
    // days are refused; in "custos liberam" 0 replaces 5 and lifts the limit. Exactly the minimum
    // passes. The 99 marks rows where the cost minimum must not be used: it would refuse them if
    // it were.
    const Caso casos[] = {
        {"prazo curto", 5, 3, false, 99, false, false, "O prazo de vencimento deve ser maior que 5 dias!"},
        {"prazo igual", 5, 5, false, 99, false, false, std::nullopt},
        {"sem mínimo", 0, -2, false, 99, false, false, std::nullopt},
        {"custos sem parâmetro ficam com o da empresa", 5, 3, true, -1, false, false,
         "O prazo de vencimento deve ser maior que 5 dias!"},
        {"custos mandam", 5, 7, true, 10, false, false, "O prazo de vencimento deve ser maior que 10 dias!"},
        {"custos liberam", 5, 3, true, 0, false, false, std::nullopt},
        {"título de conversão", 5, 3, false, 99, true, false, std::nullopt},
        {"linha modificada", 5, 3, true, 10, false, true, std::nullopt},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        int perguntasCustos = 0, perguntasConversao = 0;
        PrazoMinimo p;
        p.minimo = c.minimo;
        p.dias = c.dias;
        p.pendente = c.pendente;
        // Both questions are passed as functions so that the rule asks them only when the answer
        // matters, and the counters record whether it did. They capture locals by reference, which
        // holds because p is used only within this iteration.
        p.minimoCustos = [&] {
            ++perguntasCustos;
            return c.custos;
        };
        p.temConversao = [&] {
            ++perguntasConversao;
            return c.conversao;
        };
        p.linhaModificada = c.modificada;
        EXPECT_EQ(recusaPrazoMinimo(p), c.recusa);
        // The cost rows are read only with changes still pending.
        EXPECT_EQ(perguntasCustos, c.pendente ? 1 : 0);
        // The conversion rows only when the days fall short.
        const std::int64_t minimo = c.pendente && c.custos >= 0 ? c.custos : c.minimo;
        // The expected count repeats the choice of minimum: with 5 and 3 days the conversion rows
        // are read once, with a cost minimum of 0 they are not read. The modified row still counts
        // one question of each kind, as 3 is below 10, so the exemption for a modified line must
        // be applied after both questions and not before them.
        EXPECT_EQ(perguntasConversao, minimo > 0 && c.dias < minimo ? 1 : 0);
    }
}

}  // namespace
