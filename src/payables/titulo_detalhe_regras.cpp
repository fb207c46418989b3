/*
 * Works out how the title detail screen must look for a given title, user and configuration, as
 * plain data and without touching a widget. planejaExibicao copies the present control states into
 * a plan and runs its steps over it; a later step overwrites an earlier one, so their order is
 * part of the rules. The tax lock also notes in the plan what it changed, and restaura and fecha
 * put that back afterwards. Beside the plan stand the items of the origin group, the changes that
 * follow a new origin and the refusal of a due date that is too near.
 */
#include "titulo_detalhe_regras.h"

#include <algorithm>
#include <initializer_list>
#include <stdexcept>
#include <utility>

namespace payables::detalhe {

// --- the origin group -------------------------------------------------------------------------

std::vector<ItemOrigem> itensOrigem(bool utilizaAcademico) {
    // The order is a contract: posicoesOrigem and the steps that test for position 3 address the
    // items by index. Without the academic item the codes are M, T, A, D, P, O, L at 0 to 6; with
    // it C takes 5, O moves to 6 and L to 7.
    std::vector<ItemOrigem> itens{{"Notas de Entradas", "M"},
                                  {"Contratos", "T"},
                                  {"Adiantamento", "A"},
                                  {"Outras Despesas", "D"},
                                  {"Previsões", "P"}};
    if (utilizaAcademico) itens.push_back({"Acadêmico", "C"});
    itens.push_back({"Conversão", "O"});
    itens.push_back({"Folha Pagamento", "L"});
    return itens;
}

// Must agree with itensOrigem. Only the items behind the optional academic one shift, so only
// these two positions are replaced and the advance keeps its default.
PosicoesOrigem posicoesOrigem(bool utilizaAcademico) {
    PosicoesOrigem p;
    if (utilizaAcademico) {
        p.conversao = 6;
        p.folhaPagamento = 7;
    }
    return p;
}

// One entry for each item, 7 or 8 in all, and all of them on but the advance. planejaExibicao uses
// it when the caller passes no buttons.
std::vector<bool> botoesOrigemIniciais(bool utilizaAcademico) {
    std::vector<bool> botoes(itensOrigem(utilizaAcademico).size(), true);
    botoes[static_cast<std::size_t>(posicoesOrigem(utilizaAcademico).adiantamento)] = false;
    return botoes;
}

// Under data replication the company field is both disabled and read-only and its search button
// disabled. Both properties are written either way, so a lock left by an earlier call is lifted
// when replication is off.
void regraEmpresa(Estados& estados, bool replicacaoDados) {
    const bool livre = !replicacaoDados;
    estados["DBEdit20"].habilitado = livre;
    estados["b_Empresa"].habilitado = livre;
    estados["DBEdit20"].somenteLeitura = !livre;
}

// Acts only for an expense or a forecast with the list visible, and leaves "Outras Despesas"
// (position 3) as the one button on among positions 0 to 6. In the group of 8 items, position 7,
// the payroll, keeps its state.
void desabilitaOrigemAvulso(std::vector<bool>& botoes, bool listaVisivel, std::string_view origem) {
    if (!listaVisivel || (origem != "D" && origem != "P")) return;
    for (std::size_t i = 0; i < botoes.size() && i <= 6; ++i) botoes[i] = i == 3;
}

// --- control states ---------------------------------------------------------------------------

namespace {

// Looks up without creating an entry, so asking about a control does not add it to the plan.
const Estado* procura(const Estados& estados, std::string_view nome) {
    auto it = estados.find(nome);
    return it == estados.end() ? nullptr : &it->second;
}

}  // namespace

// A control without an entry, or with the property unset, counts as enabled. visivel follows the
// same default, while somenteLeitura takes false.
bool habilitado(const Estados& estados, std::string_view nome) {
    const Estado* s = procura(estados, nome);
    return !s || s->habilitado.value_or(true);
}

bool visivel(const Estados& estados, std::string_view nome) {
    const Estado* s = procura(estados, nome);
    return !s || s->visivel.value_or(true);
}

bool somenteLeitura(const Estados& estados, std::string_view nome) {
    const Estado* s = procura(estados, nome);
    return s && s->somenteLeitura.value_or(false);
}

namespace {

using Nomes = std::initializer_list<const char*>;

bool le(const Estados& estados, std::string_view nome, Propriedade p) {
    return p == Propriedade::Habilitado ? habilitado(estados, nome) : somenteLeitura(estados, nome);
}

// Creates the entry when the control has none yet, and sets only the one property; the others stay
// as they were.
void escreve(Estados& estados, const std::string& nome, Propriedade p, bool valor) {
    Estado& s = estados[nome];
    (p == Propriedade::Habilitado ? s.habilitado : s.somenteLeitura) = valor;
}

// The steps' vocabulary over the plan.
class Passos {
public:
    explicit Passos(Plano& plano) : p_(plano) {}

    // Creates a missing entry, so the writing steps below may name a control that the incoming
    // states do not hold.
    Estado& em(std::string_view nome) { return p_.controles[std::string(nome)]; }
    Estados& estados() { return p_.controles; }
    bool habilitado(std::string_view nome) const { return detalhe::habilitado(p_.controles, nome); }

    void habilita(Nomes nomes, bool on) {
        for (const char* n : nomes) em(n).habilitado = on;
    }
    void mostra(Nomes nomes, bool on) {
        for (const char* n : nomes) em(n).visivel = on;
    }
    void somenteLeitura(Nomes nomes, bool on) {
        for (const char* n : nomes) em(n).somenteLeitura = on;
    }
    void pinta(Nomes nomes, Cor cor) {
        for (const char* n : nomes) em(n).cor = cor;
    }
    // Enabled with the window colour, or disabled with the given colour.
    void habilitaComCor(const char* nome, bool on, Cor desabilitado = Cor::FaceBotao) {
        em(nome).habilitado = on;
        em(nome).cor = on ? Cor::Janela : desabilitado;
    }
    // A position outside the group is ignored, so a step may run over a fixed range of positions
    // whatever the number of items.
    void botao(int posicao, bool on) {
        if (posicao >= 0 && static_cast<std::size_t>(posicao) < p_.botoesOrigem.size())
            p_.botoesOrigem[static_cast<std::size_t>(posicao)] = on;
    }

private:
    Plano& p_;
};

const char* const kMemoObservacao = "edmObservacao";
const char* const kMemoPagEletronico = "edmObservacaoPagEletronico";

// These three origins show the label and the tab that go with them, both in the plan and when the
// user changes the origin.
bool paginaNotas(std::string_view origem) { return origem == "M" || origem == "T" || origem == "A"; }

void regraEmpresa(Passos& s, const Entrada& e) { detalhe::regraEmpresa(s.estados(), e.replicacaoDados); }

// The first rough cut, by dataset state and approval; the later steps refine it. A title being
// inserted opens its fields and returns, so the approval rules below do not reach it.
void disponibilidadePorEstado(Passos& s, Plano& p, const Entrada& e) {
    if (e.estado == EstadoDados::Insercao) {
        s.habilita({"RG_Origem", "DBEdit20", "b_Empresa", "DBEdit15", "B_Especie", "DBEdit1", "DBDateEdit2",
                    "DBDateEdit3", "DBEdit4", "b_indice", "DBEdit7", "DBEdit2", "b_Fornecedor"},
                   true);
        s.mostra({"Label32", "TabSheet6"}, paginaNotas(e.origem));
        return;
    }
    // Without payment approval in use the states stay as they came in, and alteraDistribuicao
    // stays false.
    if (!e.aprovacaoPagamento) return;
    const bool aprovadoOuVistado = e.situacaoAprovacao == "A" || e.situacaoAprovacao == "V";
    if (!aprovadoOuVistado) {
        s.habilita({"RG_Origem", "DBEdit15", "B_Especie", "DBEdit1", "DBDateEdit2", "DBDateEdit3", "DBEdit4",
                    "b_indice", "DBEdit7", "DBEdit2", "b_Fornecedor", "AdrockDBCalcEdit4", "DBDateEdit4"},
                   true);
        s.habilitaComCor("DBComboBox1", true);
        s.mostra({"Label32", "TabSheet6"}, paginaNotas(e.origem));
    } else if (e.origem != "P") {
        // Approved or visaed and not a forecast: the fields that define the title close, while
        // DBEdit1 and the two memos stay open to change.
        s.habilita(
            {"DBEdit13", "B_Local", "RG_Origem", "DBEdit15", "B_Especie", "DBDateEdit1", "DBDateEdit2", "DBDateEdit3",
             "DBEdit4", "b_indice", "DBEdit7", "DBEdit2", "b_Fornecedor", "AdrockDBCalcEdit4", "DBDateEdit4"},
            false);
        s.habilitaComCor("DBComboBox1", false, Cor::Menu);
        s.habilita({"DBEdit1"}, true);
        s.mostra({"TabSheet6"}, true);
        s.somenteLeitura({kMemoObservacao, kMemoPagEletronico}, false);
    } else {
        // A forecast keeps these fields open even when approved or visaed.
        s.habilita({"RG_Origem", "DBEdit15", "B_Especie", "DBEdit1", "DBDateEdit2", "DBDateEdit3", "DBEdit4",
                    "b_indice", "DBEdit7"},
                   true);
        s.mostra({"TabSheet6"}, false);
    }
    regraEmpresa(s, e);
    // Who may change the distribution of an approved or visaed title.
    if (aprovadoOuVistado && e.alterarDistribuicao) {
        // alterarDistribuicao is optional: when absent, the buttons are left alone and the flag
        // stays false. When true, the flag keeps ativaDesativaControle from closing the three
        // buttons again for a title only shown.
        const bool pode = *e.alterarDistribuicao;
        s.habilita({"b_adiciona", "b_modifica", "b_exclui"}, pode);
        p.alteraDistribuicao = pode;
    }
}

// Runs after the approval step and may overwrite it: for an active title DBEdit4 and DBEdit13,
// closed by an approval, are enabled again here. planejaExibicao then narrows the result by
// payments, origin and list.
void ativaDesativaControle(Passos& s, const Plano& p, const Entrada& e) {
    regraEmpresa(s, e);
    if (e.ativaOuDesativa) {
        s.habilita({"DBEdit13", "B_Local"}, true);
        s.somenteLeitura({"RG_Origem"}, false);
        s.mostra({"B_Novo"}, true);
        s.habilita(
            {"Novo1",           "b_parcela",   "b_adiciona",       "b_modifica",       "b_exclui",   "Adiciona1",
             "Modifica1",       "Exclui1",     "DBEdit4",          "dbMultaPerc",      "dbMoraPerc", "DBEdit12",
             "DBEdit8",         "DBEdit9",     "DBEdit16",         "DBEdit10",         "DBEdit11",   "DBEdit14",
             "b_indice",        "b_Banco",     "b_add_ocorrencia", "b_del_ocorrencia", "DBEdit1",    "b_Matricula",
             "dbEdtTaxaBoleto", "cxGridAnexos"},
            true);
        s.somenteLeitura({kMemoObservacao, kMemoPagEletronico}, false);
        // Saving comes back with an editable title (a title shown before may have taken it).
        s.habilita({"B_Grava", "Grava1"}, true);
        return;
    }
    s.habilita({"DBEdit13", "B_Local"}, false);
    s.somenteLeitura({"RG_Origem"}, true);
    s.habilita({"b_parcela"}, true);
    // With the right granted, the buttons keep the enabled state that disponibilidadePorEstado
    // gave them.
    if (!p.alteraDistribuicao) s.habilita({"b_adiciona", "b_modifica", "b_exclui"}, false);
    s.habilita({"Novo1", "Adiciona1", "Modifica1", "Exclui1", "B_Novo", "DBEdit4", "dbMultaPerc", "dbMoraPerc",
                "DBEdit12", "DBEdit8", "DBEdit9", "DBEdit16", "DBEdit10", "DBEdit11", "DBEdit14", "b_indice", "b_Banco",
                "dbEdtTaxaBoleto"},
               false);
    // A title only shown is never saved from here, so none of its fields takes typing: the
    // company's right to change titles (which would open number, supplier, dates, value and
    // discount) no longer decides, or what the clerk typed would be dropped without a word (the
    // contract's automatic title).
    s.habilita({"B_Grava", "Grava1"}, false);
    s.habilita({"DBEdit15", "DBEdit2", "B_Especie", "b_Fornecedor", "DBDateEdit1", "DBDateEdit2", "DBDateEdit3",
                "DBEdit7", "AdrockDBCalcEdit4", "DBDateEdit4", "DBEdit1", "b_Matricula"},
               false);
    s.habilitaComCor("DBComboBox1", false, Cor::Menu);
    s.somenteLeitura({kMemoObservacao, kMemoPagEletronico}, true);
}

// Does nothing without a stored title. The first block stands before the test for Navegacao, so a
// title with recnoDataflex opens these fields even while it is only browsed.
void metodoC(Passos& s, const Entrada& e) {
    if (!e.metodoC || !e.gravado) return;
    const TituloGravado& g = *e.gravado;
    if (g.recnoDataflex) {
        s.habilita({"DBEdit13", "B_Local", "DBEdit2", "b_Fornecedor"}, true);
        s.pinta({"DBEdit2"}, Cor::Janela);
    }
    if (e.estado == EstadoDados::Navegacao) return;
    if (g.recnoDataflex) {
        s.habilita({"DBEdit13", "B_Local"}, true);
    } else if (e.estado == EstadoDados::Edicao) {
        // For a title in edit without recnoDataflex, a missing day count or one up to 1 closes
        // both controls; 2 days open them.
        s.habilita({"DBEdit13", "B_Local"}, g.dias && *g.dias > 1);
    }
    // Comes after the day count and overrules it: a title in edit with situation "N" gets both
    // controls open even with 1 day.
    if (e.estado == EstadoDados::Edicao && g.situacaoAprovacao == "N") s.habilita({"DBEdit13", "B_Local"}, true);
}

void tributacao(Passos& s, Plano& p, const Entrada& e) {
    if (!e.tributacaoEntrada) return;
    // What the lock may touch, with the state it found.
    std::vector<std::pair<ControleBloqueavel, bool>> antes;
    // Notes a control and property once, with the state found. A control named both by the
    // caller's list and by the fixed lists would otherwise be restored twice. All the notes are
    // taken before the first write, as afterwards the old state would be gone.
    auto guarda = [&](const std::string& nome, Propriedade prop) {
        for (const auto& [c, v] : antes)
            if (c.nome == nome && c.efeito == prop) return;
        antes.push_back({{nome, prop}, le(p.controles, nome, prop)});
    };
    const Nomes habilitados{"b_modifica",   "SpeedButton2", kMemoObservacao,    kMemoPagEletronico,
                            "SpeedButton3", "TabSheet5",    "b_add_ocorrencia", "b_del_ocorrencia"};
    const Nomes desabilitados{"b_adiciona", "b_parcela", "b_exclui"};
    for (const ControleBloqueavel& c : e.controlesTributacao) guarda(c.nome, c.efeito);
    for (const char* n : habilitados) guarda(n, Propriedade::Habilitado);
    for (const char* n : desabilitados) guarda(n, Propriedade::Habilitado);

    // The value written always locks: for SomenteLeitura it is true, for Habilitado it is false.
    for (const ControleBloqueavel& c : e.controlesTributacao)
        escreve(p.controles, c.nome, c.efeito, c.efeito == Propriedade::SomenteLeitura);
    // After the general lock, so that these controls stay usable even when the caller's list names
    // them.
    s.habilita({"b_modifica", "SpeedButton2"}, true);
    s.habilita(desabilitados, false);
    s.habilita(
        {kMemoObservacao, kMemoPagEletronico, "SpeedButton3", "TabSheet5", "b_add_ocorrencia", "b_del_ocorrencia"},
        true);

    // Only real changes are kept for the way back. If b_parcela was enabled, it is noted with
    // true; if it was already disabled, the lock changed nothing and no entry is made.
    for (const auto& [c, valor] : antes)
        if (le(p.controles, c.nome, c.efeito) != valor) p.restauroTributacao.push_back({c.nome, c.efeito, valor});
}

// Runs after the tax lock and wins over it for a forecast in edit with situation "N" or "V", so
// b_adiciona and b_exclui are open again. These changes are not in restauroTributacao.
void habilitaOrigemPrevisao(Passos& s, const Entrada& e) {
    if (e.estado != EstadoDados::Edicao || e.origem != "P") return;
    if (e.situacaoAprovacao != "N" && e.situacaoAprovacao != "V") return;
    for (const char* n : {"DBDateEdit2", "DBDateEdit3", "DBEdit7", "DBEdit1", "DBEdit15"}) s.habilitaComCor(n, true);
    s.habilita({"B_Especie", kMemoObservacao, kMemoPagEletronico, "b_adiciona", "b_modifica", "b_exclui", "RG_Origem"},
               true);
    // Of positions 0 to 6 only "Outras Despesas" stays on, so that is the one origin among them
    // that a forecast can be turned into.
    for (int i = 0; i <= 6; ++i) s.botao(i, i == 3);
}

}  // namespace

// The steps depend on their order: general availability first, then currency, company and origin,
// then the tax lock with its record, and the colours last. Move a step only after checking which
// controls it shares with its neighbours.
Plano planejaExibicao(const Entrada& e) {
    Plano p;
    // Starts from the present states, so a property that no step sets carries over from the screen
    // as it is.
    p.controles = e.atuais;
    const std::size_t itens = itensOrigem(e.utilizaAcademico).size();
    if (e.botoesOrigem.empty()) {
        p.botoesOrigem = botoesOrigemIniciais(e.utilizaAcademico);
    } else if (e.botoesOrigem.size() != itens) {
        // Buttons taken from a group with another item count would shift the positions: with 7
        // buttons against 8 items, position 6 would be the payroll in one and the conversion in
        // the other.
        throw std::invalid_argument("the origin buttons do not match the group's items");
    } else {
        p.botoesOrigem = e.botoesOrigem;
    }
    // A right left by an earlier title never carries over.
    p.alteraDistribuicao = false;
    const PosicoesOrigem pos = posicoesOrigem(e.utilizaAcademico);
    const bool emEdicao = e.estado == EstadoDados::Edicao;
    const bool editando = emEdicao || e.estado == EstadoDados::Insercao;
    Passos s(p);

    // The daily rate is shown for a currency other than the two of the configuration.
    s.mostra({"Label45", "DBText28"}, e.cotacaoDia);

    disponibilidadePorEstado(s, p, e);
    if (e.dataIntegracao && e.numeroRecnoDataflex != 0) s.habilita({"RG_Origem"}, true);
    ativaDesativaControle(s, p, e);
    metodoC(s, e);

    // A title with payments keeps its currency.
    if (s.habilitado("DBEdit4")) {
        s.habilitaComCor("DBEdit4", !e.historicoPagamento);
        s.habilita({"b_indice"}, !e.historicoPagamento);
    }
    // Must follow ativaDesativaControle, whose company rule closes these under replication: a
    // title being inserted may still choose its company, unless an origin step below closes it.
    if (e.estado == EstadoDados::Insercao) {
        s.habilita({"DBEdit20", "b_Empresa"}, true);
        s.somenteLeitura({"DBEdit20"}, false);
    }
    // The user's local collection company is fixed for an invoice title.
    if (e.origem == "M") {
        s.habilitaComCor("DBEdit13", !e.localCobranca, Cor::Menu);
        s.habilita({"B_Local"}, !e.localCobranca);
    }
    s.mostra({"Panel12"}, e.planoContasUnificado);
    p.tituloColunaCusto = e.planoContasUnificado ? "Conta Contábil" : "Empenho";

    // A conversion title keeps its item as it is but cannot leave it, since the whole group is
    // disabled; for the other origins the item itself is turned off.
    if (e.origem == "O") {
        s.habilita({"RG_Origem"}, false);
    } else {
        s.botao(pos.conversao, false);
    }
    // While editing or inserting, the payroll cannot be chosen as an origin. A title in another
    // state keeps that button as it was.
    if (editando) s.botao(pos.folhaPagamento, false);

    // A payroll title comes from the payroll and is changed there.
    if (e.origem == "L") {
        s.habilita(
            {"DBEdit1",       "DBEdit2",       "DBEdit13",    "DBEdit15",          "DBEdit18",     "DBEdit20",
             "DBEdit4",       "DBEdit7",       "dbMultaPerc", "dbMoraPerc",        "DBEdit12",     "DBEdit8",
             "DBEdit9",       "DBEdit14",      "DBEdit11",    "DBEdit16",          "DBEdit10",     "dbEdtTaxaBoleto",
             "dbdtDocumento", "B_Local",       "b_Empresa",   "B_Especie",         "b_Fornecedor", "B_Contrato",
             "b_Matricula",   "b_indice",      "b_Banco",     "DBDateEdit1",       "DBDateEdit2",  "DBDateEdit3",
             "DBDateEdit4",   kMemoObservacao, "DBComboBox1", "AdrockDBCalcEdit4", "RG_Origem"},
            false);
        s.somenteLeitura({kMemoPagEletronico}, false);
    }
    // Off for each title, whatever its origin; one that already is an advance also has its group,
    // supplier and instalment button closed.
    s.botao(pos.adiantamento, false);
    if (e.origem == "A") s.habilita({"RG_Origem", "DBEdit2", "b_Fornecedor", "b_parcela"}, false);
    desabilitaOrigemAvulso(p.botoesOrigem, e.listaVisivel, e.origem);
    // A title in edit while the list is visible keeps its main data closed. habilitaOrigemPrevisao
    // reopens some of these fields for a forecast, so it has to come later.
    if (emEdicao && e.listaVisivel) {
        s.habilita({"DBEdit20", "b_Empresa", "DBEdit15", "B_Especie", "DBEdit1", "DBEdit2", "b_Fornecedor",
                    "DBDateEdit2", "DBDateEdit3", "DBEdit4", "b_indice", "DBEdit7", "DBEdit11", "RG_Origem",
                    "AdrockDBCalcEdit4", "DBDateEdit4"},
                   false);
    }
    // Placed after the ordinary steps, so that the states it records are the ones the title would
    // have without the lock.
    tributacao(s, p, e);
    habilitaOrigemPrevisao(s, e);

    // A contract title is created by its contract: no new title here, the toolbar closes up.
    if (e.origem == "T") {
        s.mostra({"B_Novo", "Novo1"}, false);
        s.habilita({"B_Novo", "Novo1"}, false);
        s.em("Novo1").atalho = false;
        s.em("B_Grava").esquerda = 0;
        s.em("B_Sair").esquerda = 76;
        s.em("ToolButton1").esquerda = 152;
        s.em("b_parcela").esquerda = 160;
    }
    // Set after the steps that may have opened these, such as insertion or metodoC: on an invoice
    // title, company and supplier stay closed.
    if (e.origem == "M") s.habilita({"DBEdit20", "b_Empresa", "DBEdit2", "b_Fornecedor"}, false);

    // The colours follow the final enabled states, so a step that opens or closes one of these
    // controls has to run before this loop, or field and colour would disagree.
    for (const char* n : {"DBEdit20", "DBEdit15", "DBEdit1", "DBDateEdit1", "DBDateEdit2", "DBDateEdit3", "DBEdit7",
                          "DBEdit2", "DBEdit4"})
        s.pinta({n}, s.habilitado(n) ? Cor::Janela : Cor::FaceBotao);
    // habilitarDataEmissao has the last word on the emission date, for state and colour alike,
    // whatever the steps above or the loop set.
    s.habilitaComCor("DBDateEdit1", e.habilitarDataEmissao);
    return p;
}

// Changes visibility and position only; what is enabled stays as the plan left it. Origin "T"
// shows the contract fields except for an exchange contract, and "C" shows the document date and
// b_Matricula.
void mudancaOrigem(Estados& estados, std::string_view origem, bool contratoCambio) {
    auto mostra = [&](Nomes nomes, bool on) {
        for (const char* n : nomes) estados[n].visivel = on;
    };
    mostra({"Label32", "TabSheet6"}, paginaNotas(origem));
    mostra({"Label40", "DBEdit18", "B_Contrato"}, origem == "T" && !contratoCambio);
    mostra({"lblDocumento", "dbdtDocumento", "b_Matricula"}, origem == "C");
    const std::pair<const char*, std::pair<int, int>> posicoes[] = {
        {"lblDocumento", {565, 104}}, {"dbdtDocumento", {622, 100}}, {"b_Matricula", {698, 99}}};
    // The places are written on each call, also while the three controls are hidden, so they are
    // already right when "C" is chosen.
    for (const auto& [nome, xy] : posicoes) {
        estados[nome].esquerda = xy.first;
        estados[nome].topo = xy.second;
    }
}

// --- the close --------------------------------------------------------------------------------

const std::vector<std::string>& controlesReabertosAoFechar() {
    // DBDateEdit1 is not in the list, since planejaExibicao sets it anew on each showing. A
    // control added to the locks above has to be added here too if closing must reopen it.
    static const std::vector<std::string> nomes{
        "DBEdit1",       "DBEdit2",          "DBEdit13",    "DBEdit15",          "DBEdit18",     "DBEdit20",
        "DBEdit4",       "DBEdit7",          "dbMultaPerc", "dbMoraPerc",        "DBEdit12",     "DBEdit8",
        "DBEdit9",       "DBEdit14",         "DBEdit11",    "DBEdit16",          "DBEdit10",     "dbEdtTaxaBoleto",
        "dbdtDocumento", "B_Local",          "b_Empresa",   "B_Especie",         "b_Fornecedor", "B_Contrato",
        "b_Matricula",   "b_indice",         "b_Banco",     "DBDateEdit2",       "DBDateEdit3",  "DBDateEdit4",
        kMemoObservacao, kMemoPagEletronico, "DBComboBox1", "AdrockDBCalcEdit4", "RG_Origem"};
    return nomes;
}

// Writes back the recorded value of each control and property, whatever it holds now. In the list
// made by tributacao each pair occurs once, so the order does not matter.
void restaura(Estados& estados, const std::vector<Restauro>& restauros) {
    for (const Restauro& r : restauros) escreve(estados, r.controle, r.propriedade, r.anterior);
}

// Restores first and enables afterwards, so a listed control ends enabled even if its recorded
// state was disabled. Read-only flags come back only through the records.
void fecha(Estados& estados, const std::vector<Restauro>& restauros) {
    restaura(estados, restauros);
    for (const std::string& n : controlesReabertosAoFechar()) estados[n].habilitado = true;
}

// Returns the text of the refusal, or nothing when the title may be saved. With a minimum of 30
// days, 30 passes and 29 is refused.
std::optional<std::string> recusaPrazoMinimo(const PrazoMinimo& p) {
    std::int64_t minimo = p.minimo;
    // The minimum of the cost rows is asked for only while the title is pending. A negative answer
    // keeps the general minimum; 0 replaces it and so lifts the limit.
    if (p.pendente && p.minimoCustos) {
        const std::int64_t custos = p.minimoCustos();
        if (custos >= 0) minimo = custos;
    }
    if (minimo <= 0 || p.dias >= minimo) return std::nullopt;
    // Asked only once the date is known to be too near, so a title with enough days does not cause
    // this call. A conversion or a modified row exempts the title from the minimum.
    if (p.temConversao && p.temConversao()) return std::nullopt;
    if (p.linhaModificada) return std::nullopt;
    return "O prazo de vencimento deve ser maior que " + std::to_string(minimo) + " dias!";
}

// --- saving -----------------------------------------------------------------------------------

bool gravacaoPermitida(bool ativaOuDesativa) { return ativaOuDesativa; }

}  // namespace payables::detalhe
