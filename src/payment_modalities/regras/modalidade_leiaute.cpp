/*
 * Works out, from a payment row's bank, modality code and editing state, what the page should look
 * like, and fills in a new row's payee and payer defaults. Each entry point starts from an empty
 * plan and hands it to one bank's function, which records tabs, panels, captions, editor states,
 * column values and handlers by component name; nothing here touches a widget. A name absent from
 * the plan means the screen leaves it as it is. Later entries replace earlier ones of the same
 * name, so the functions set a general state first and exceptions after. DefaultsFavorecido is
 * separate: it writes straight into the row and asks which panels are visible, so its result
 * depends on the layout shown when it runs.
 */
#include "modalidade_leiaute.h"

#include <algorithm>

#include "limpeza_modalidade.h"
#include <initializer_list>
#include <map>
#include <set>

namespace modalidade {

// ------------------------------------------------------------------ the plan

namespace {

// Replaces the value in place when the name is already there, otherwise appends. A name therefore
// occurs once, keeps the position of its first write and holds its last value; hiding a whole
// group and then showing one member leaves a single entry for that member.
template <class T>
void poe(std::vector<std::pair<std::string, T>>& v, const std::string& nome, const T& valor) {
    for (auto& [n, x] : v)
        if (n == nome) {
            x = valor;
            return;
        }
    v.emplace_back(nome, valor);
}

// An empty result means the plan says nothing about the name, which is different from a stored
// false: the first leaves the widget alone, the second hides or disables it.
template <class T>
std::optional<T> le(const std::vector<std::pair<std::string, T>>& v, const std::string& nome) {
    for (const auto& [n, x] : v)
        if (n == nome) return x;
    return std::nullopt;
}

}  // namespace

// Writes an entry for each tab in `todas`, true just for the one equal to `nome`. For Banco do
// Brasil's "TabTributoBB" the three tabs become false, false, true. A tab that must stay visible
// beside it has to be set after this call, or it is hidden again.
void PlanoLeiaute::mostraSubpagina(const std::string& nome, const std::vector<std::string>& todas) {
    subpagina = nome;
    for (const std::string& s : todas) aba(s, s == nome);
}
void PlanoLeiaute::aba(const std::string& nome, bool visivel) { poe(abas, nome, visivel); }
void PlanoLeiaute::mostra(const std::string& nome, bool visivel) { poe(visiveis, nome, visivel); }
void PlanoLeiaute::habilita(const std::string& nome, bool h) { poe(habilitados, nome, h); }
// The key is the pair of group and index, so item 2 of one radio group and item 2 of another are
// separate entries. A repeated pair is overwritten, as in poe.
void PlanoLeiaute::item(const std::string& grupo, int indice, bool h) {
    for (Item& i : itens)
        if (i.grupo == grupo && i.indice == indice) {
            i.habilitado = h;
            return;
        }
    itens.push_back({grupo, indice, h});
}
void PlanoLeiaute::legenda(const std::string& nome, const std::string& texto) { poe(legendas, nome, texto); }
void PlanoLeiaute::somenteLeitura(const std::string& nome, bool somente) { poe(leitura, nome, somente); }
// A null Variant is stored like any other value, so the reading overload returns an optional that
// holds null. That is how a plan clears a column, as opposed to leaving it out.
void PlanoLeiaute::valor(const std::string& coluna, const text::Variant& v) { poe(valores, coluna, v); }
// Appends without looking for a repeat, so the handlers keep the order of the calls and one named
// twice is listed twice.
void PlanoLeiaute::executa(const std::string& handler) { acoes.push_back(handler); }
void PlanoLeiaute::comprimento(const std::string& nome, int maximo) { poe(comprimentos, nome, maximo); }
void PlanoLeiaute::modo(const std::string& nome, bool edicao) { poe(modos, nome, edicao); }
// Unlike executa, a repeated name is dropped, so one editor's exit is listed once, at the place of
// its first request.
void PlanoLeiaute::saida(const std::string& nome) {
    if (std::find(saidas.begin(), saidas.end(), nome) == saidas.end()) saidas.push_back(nome);
}

std::optional<bool> PlanoLeiaute::aba(const std::string& nome) const { return le(abas, nome); }
std::optional<bool> PlanoLeiaute::visivel(const std::string& nome) const { return le(visiveis, nome); }
std::optional<bool> PlanoLeiaute::habilitado(const std::string& nome) const { return le(habilitados, nome); }
std::optional<bool> PlanoLeiaute::item(const std::string& grupo, int indice) const {
    for (const Item& i : itens)
        if (i.grupo == grupo && i.indice == indice) return i.habilitado;
    return std::nullopt;
}
std::optional<std::string> PlanoLeiaute::legenda(const std::string& nome) const { return le(legendas, nome); }
std::optional<bool> PlanoLeiaute::somenteLeitura(const std::string& nome) const { return le(leitura, nome); }
std::optional<text::Variant> PlanoLeiaute::valor(const std::string& coluna) const { return le(valores, coluna); }
// Differs from the recording overload only by being const. On a plan that is not const, the same
// call picks the other one and adds the handler, so ask through a const reference.
bool PlanoLeiaute::executa(const std::string& handler) const {
    return std::find(acoes.begin(), acoes.end(), handler) != acoes.end();
}

std::optional<int> PlanoLeiaute::comprimento(const std::string& nome) const { return le(comprimentos, nome); }
std::optional<bool> PlanoLeiaute::modo(const std::string& nome) const { return le(modos, nome); }


// Must test each kind of entry a plan can hold, or a plan with only that kind would pass for
// empty. codigoBarraPorLinha needs no test of its own, because contasTributos sets it only
// together with edicaoCodigoBarra.
bool PlanoLeiaute::vazio() const {
    return subpagina.empty() && paginaAtiva.empty() && abas.empty() && visiveis.empty() && habilitados.empty() &&
           itens.empty() && legendas.empty() && leitura.empty() && valores.empty() && comprimentos.empty() &&
           modos.empty() && saidas.empty() && acoes.empty() && !grade && !edicaoCodigoBarra && !cliqueTipoChavePix;
}

// ------------------------------------------------------------------ the banks' tables

namespace {

using Codigos = std::initializer_list<const char*>;

// Compares whole texts: "1" does not match "01", and an empty code matches only a list that
// contains "", as Unibanco's service types do.
bool em(const std::string& codigo, Codigos lista) {
    return std::any_of(lista.begin(), lista.end(), [&](const char* c) { return codigo == c; });
}

// Not the opposite of fgtsZeroOuVazio: a value such as "2" satisfies neither, so it shows no FGTS
// panel and sets no FINALIDADE_DOC.
bool fgtsUm(const text::Variant& v) { return !v.isNull() && v.toString() == "1"; }
bool fgtsZeroOuVazio(const text::Variant& v) {
    const std::string t = v.toString();
    return v.isNull() || t.empty() || t == "0";
}

// The panels a page's tax sub-page holds, by suffix (Banco Real's exercise panel and label have none).
struct Tributos {
    std::string exercicio, rotuloExercicio, parcela, receita, outrasEntidades, ie, dividaAtiva, tipoServico, fgts;
};
// Builds the names by appending the page's suffix: "BB" gives "pnlParcelaTributoBB". With
// `semSufixoExercicio` only the exercise panel and its label lose it, so "Real" gives
// "pnlDataExercicio" but still "pnlParcelaTributoReal".
Tributos tributos(const std::string& s, bool semSufixoExercicio = false) {
    const std::string e = semSufixoExercicio ? "" : s;
    return {"pnlDataExercicio" + e,
            "lblExercicio" + e,
            "pnlParcelaTributo" + s,
            "pnlReceitaTributo" + s,
            "pnlValorOutrasEntidades" + s,
            "pnlIeTributo" + s,
            "pnlDividaAtivaTributo" + s,
            "pnlTipoServicoTributo" + s,
            "pnlFGTS" + s};
}

// The listed tax panels shown, the others of the list hidden.
enum Painel { Exercicio, Parcela, Receita, Outras, Ie, Divida, TipoServico };
// Records all seven panels on every call, so nothing from the previous modality stays visible; an
// empty list hides them all. The FGTS panel and the exercise caption are outside the seven and
// have to be set by the caller.
void paineisTributo(PlanoLeiaute& p, const Tributos& t, std::initializer_list<Painel> visiveis) {
    const std::pair<Painel, const std::string*> todos[] = {
        {Exercicio, &t.exercicio},    {Parcela, &t.parcela}, {Receita, &t.receita},
        {Outras, &t.outrasEntidades}, {Ie, &t.ie},           {Divida, &t.dividaAtiva},
        {TipoServico, &t.tipoServico}};
    for (const auto& [painel, nome] : todos)
        p.mostra(*nome, std::find(visiveis.begin(), visiveis.end(), painel) != visiveis.end());
}

// `f` is for the panel with the payee's name and `d` for the one with the payee's data. The choice
// reaches beyond the layout: on a new row, DefaultsFavorecido drops the values whose panel is not
// visible.
void favorecido(PlanoLeiaute& p, const std::string& sufixo, bool f, bool d) {
    p.mostra("pnlFavorecido" + sufixo, f);
    p.mostra("pnlDadosFavorecido" + sufixo, d);
}

const char* const kDDMMAAAA = "Exercício (DDMMAAAA)";
const char* const kMMAAAA = "Exercício (MMAAAA)";
// The captions with the mask in quotes are those of Santander and Banco Real; the other pages use
// the plain pair.
const char* const kDDMMAAAAEntreAspas = "Exercício (\"DDMMAAAA\")";
const char* const kMMAAAAEntreAspas = "Exercício (\"MMAAAA\")";

// ---- Banco do Brasil

void planoBrasil(PlanoLeiaute& p, const EntradaLeiaute& e) {
    const std::string& m = e.modalidade;
    const auto& abas = SubpaginasDoBanco(1);
    const Tributos t = tributos("BB");
    if (em(m, {"01", "02", "03", "04", "05", "10"})) {
        p.mostraSubpagina("TabCreditoCCBB", abas);
        favorecido(p, "BB", true, true);
    } else if (em(m, {"30", "31"})) {
        p.mostraSubpagina("TabDupBancariaBB", abas);
        favorecido(p, "BB", true, true);
        p.grade = true;
    } else if (m == "11") {
        p.mostraSubpagina("TabDupBancariaBB", abas);
        // Has to follow mostraSubpagina, which has just hidden this tab. With FGTS at "1" both
        // tabs are visible while the bank-slip one stays the active sub-page.
        if (fgtsUm(e.fgts)) p.aba("TabTributoBB", true);
        favorecido(p, "BB", true, false);
        // The tax tab may be visible here, so its seven panels are hidden and just the FGTS panel
        // below is left to show.
        paineisTributo(p, t, {});
        p.mostra(t.fgts, fgtsUm(e.fgts));
        // With FGTS at "1" the plan says nothing about the column, so the row keeps its own value.
        if (fgtsZeroOuVazio(e.fgts)) p.valor("FINALIDADE_DOC", "98");
        p.grade = true;
    } else if (em(m, {"16", "17", "18", "21", "22", "23", "24"})) {
        p.mostraSubpagina("TabTributoBB", abas);
        favorecido(p, "BB", false, false);
        if (m == "16") paineisTributo(p, t, {Exercicio, Outras});
        else if (m == "17") paineisTributo(p, t, {Exercicio, Outras});
        else if (m == "18") paineisTributo(p, t, {Exercicio, Receita, Outras});
        else if (m == "21") paineisTributo(p, t, {Exercicio, Ie});
        else paineisTributo(p, t, {Exercicio, Parcela, Outras, Ie, Divida});
        // "16" is asked for by day, "21" by month with the instalment number, and the remaining
        // tax codes by month alone.
        p.legenda(t.rotuloExercicio, m == "16" ? kDDMMAAAA : m == "21" ? "Exercício (MMAAAA) / N° Parcela" : kMMAAAA);
        p.mostra(t.fgts, false);
    }
    // From here on the entries are made for every code, even one that matched no branch. An empty
    // code thus changes no sub-page but still enables the bank field and hides the FGTS check box.
    p.habilita("dbeCodBancoForn", m != "10");
    // Modalities "02" and "10" disable the supplier's agency and account; the other codes enable
    // them again, so going from "02" to "01" restores the fields.
    for (const char* c : {"dbAgFornBB", "dbDigAgFornBB", "dbCcFornBB", "dbDigCcFornBB"})
        p.habilita(c, !em(m, {"02", "10"}));
    p.item("rgTipoServicoBB", 0, m != "05");
    p.habilita("rgTipoServicoDupBB", !em(m, {"30", "31"}));
    p.mostra("pnlTipoServPagBB", m != "04");
    p.mostra("ckPagFGTSBB", m == "11");
}

// ---- Santander

void planoSantander(PlanoLeiaute& p, const EntradaLeiaute& e) {
    const std::string& m = e.modalidade;
    const auto& abas = SubpaginasDoBanco(33);
    const Tributos t = tributos("Santander");
    const std::string tributo = "Tributos e Impostos SEM código de barras - ";
    p.paginaAtiva = "TabSantander";
    // The credit codes share one sub-page and differ only in these two panels: "03" shows both,
    // the others hide both. The service type panel is shown for all of them.
    auto credito = [&](bool tipoConta, bool camara) {
        p.mostraSubpagina("TabCreditoCCSantander", abas);
        favorecido(p, "Santander", true, true);
        p.mostra("pnlTipoContaSantander", tipoConta);
        p.mostra("pnlCamaraCompensacaoSantander", camara);
        p.mostra("pnlTipoServicoSantander", true);
    };
    if (em(m, {"01", "05", "10", "20"})) {
        credito(false, false);
        p.mostra("pnlObservacao", true);
    } else if (m == "03") {
        credito(true, true);
        p.mostra("pnlObservacao", true);
    } else if (m == "35") {
        // Same layout as "01", but pnlObservacao is not mentioned, so the panel keeps the
        // visibility it had.
        credito(false, false);
    } else if (m == "11") {
        p.mostraSubpagina("TabContasTributosComCodigoBarrasSantander", abas);
        favorecido(p, "Santander", true, true);
        p.edicaoCodigoBarra = true;
        // Written whatever the FGTS flag holds, whereas Banco do Brasil and Banco Real write it
        // for their "11" only when the flag is 0 or empty.
        p.valor("FINALIDADE_DOC", "98");
        p.grade = true;
    } else if (em(m, {"16", "17", "18", "22", "23", "24"})) {
        p.mostraSubpagina("TabTributoSantander", abas);
        favorecido(p, "Santander", false, false);
        if (m == "16" || m == "17") paineisTributo(p, t, {Exercicio, Outras, TipoServico});
        else if (m == "18") paineisTributo(p, t, {Exercicio, Receita, Outras, TipoServico});
        else paineisTributo(p, t, {Exercicio, Parcela, Ie, Divida, TipoServico});
        // "16" and "18" take a full date, while "17" and "22" to "24" take month and year.
        p.legenda(t.rotuloExercicio, em(m, {"16", "18"}) ? kDDMMAAAAEntreAspas : kMMAAAAEntreAspas);
        // Both codes show the same panels, so the reference is told apart by enabling: on for
        // "16", off for "17". The other tax codes leave the two widgets out of the plan.
        if (m == "16" || m == "17")
            for (const char* c : {"lblReferenciaTributoSantander", "dbeReferenciaTributoSantander"})
                p.habilita(c, m == "16");
    } else if (em(m, {"25", "26", "27"})) {
        p.mostraSubpagina("TabIpvaSantander", abas);
        favorecido(p, "Santander", false, false);
    } else if (em(m, {"30", "31"})) {
        p.mostraSubpagina("TabDupBancariaSantander", abas);
        favorecido(p, "Santander", true, true);
        p.grade = true;
    }
    // A code with no branch leaves `subpagina` empty; without this test the caption would be
    // recorded under an empty name.
    if (!p.subpagina.empty()) {
        // The tax and IPVA tabs get the fixed prefix before the modality's description, the other
        // tabs the description alone. The caption thus follows the tab chosen above, which is why
        // this comes after the branches.
        const bool comPrefixo = p.subpagina == "TabTributoSantander" || p.subpagina == "TabIpvaSantander";
        p.legenda(p.subpagina, (comPrefixo ? tributo : std::string()) + e.descricao);
    }
    // The FGTS panel is hidden for the tax codes and for "01", "03", "05" and "10"; for the
    // remaining codes it is left out of the plan.
    if (p.subpagina == "TabTributoSantander" || em(m, {"01", "03", "05", "10"})) p.mostra(t.fgts, false);
    // The supplier's bank can be changed only when the modality is not "01" and the title has no
    // payee of its own. For "03" with a payee, both the field and its search button are disabled.
    const bool banco = m != "01" && !e.temFavorecido;
    p.habilita("dbeCodBancoFornSantander", banco);
    p.habilita("psqBancoSantander1", banco);
}

// ---- Itaú

void planoItau(PlanoLeiaute& p, const EntradaLeiaute& e) {
    const std::string& m = e.modalidade;
    const auto& abas = SubpaginasDoBanco(341);
    const Tributos t = tributos("Itau");
    if (em(m, {"01", "02", "03", "05", "06", "07", "10", "41", "43", "60"})) {
        p.mostraSubpagina("TabCreditoCCItau", abas);
        favorecido(p, "Itau", true, true);
    } else if (em(m, {"13", "19", "28", "30", "31"})) {
        p.mostraSubpagina("TabDupBancariaItau", abas);
        favorecido(p, "Itau", true, true);
        // Codes "13", "19" and "28" use the same tab without the payer, so the panel is set both
        // ways here and does not linger after a "30".
        p.mostra("pnlPagadorItau", em(m, {"30", "31"}));
        p.grade = true;
    } else if (em(m, {"16", "17", "18", "22"})) {
        p.mostraSubpagina("TabTributoItau", abas);
        favorecido(p, "Itau", true, false);
        // The panels are set one by one because this page has three more that paineisTributo does
        // not know. Traced for "22": exercise, instalment, state registration, active debt, fees
        // and service type are shown; revenue, other entities, payment code and reference number
        // are hidden.
        p.mostra(t.exercicio, true);
        p.mostra(t.parcela, m == "22");
        p.mostra(t.receita, m == "18");
        p.mostra(t.outrasEntidades, em(m, {"16", "17", "18"}));
        p.mostra(t.ie, m == "22");
        p.mostra(t.dividaAtiva, m == "22");
        p.mostra("pnlHonorarioItau", m == "22");
        p.mostra("pnlCodigoPagamento", m == "16");
        p.mostra("pnlNumReferenciaItau", m == "16");
        p.mostra(t.tipoServico, true);
        p.legenda(t.rotuloExercicio, em(m, {"16", "18"}) ? kDDMMAAAA : kMMAAAA);
    } else if (em(m, {"25", "27"})) {
        p.mostraSubpagina("TabIpvaItau", abas);
        favorecido(p, "Itau", true, false);
    } else if (em(m, {"45", "47"})) {
        // The account-credit tab and the active sub-page stay as they are.
        p.aba("tbPIX", true);
        // These are set singly because mostraSubpagina would also hide the account-credit tab and
        // record a new active sub-page.
        for (const char* a : {"TabDupBancariaItau", "TabTributoItau", "TabIpvaItau"}) p.aba(a, false);
        // The two PIX forms exclude each other: "47" takes the QR code and locks the key and its
        // type, "45" does the reverse.
        p.habilita("memoQRCode", m == "47");
        p.habilita("cxTipoChave", m == "45");
        p.habilita("memoChave", m == "45");
        // The PIX service type's third item, "Fornecedores".
        p.valor("FINALIDADE_DOC", "20");
    }
    // The labels are switched together with their editors, so a disabled account also looks
    // disabled.
    for (const char* c : {"dbAgFornItau", "dbDigAgFornItau", "dbCcFornItau", "dbDigCcFornItau", "lblAgFornItau",
                          "lblDigAgFornItau", "lblContaFornItau", "lblDigContaFornItau"})
        p.habilita(c, !em(m, {"02", "10"}));
    // Row i lists the codes that enable item i of the radio group, so the order of the rows is the
    // order of the items on screen. For "05" the rows that hold it are 0, 2, 5 and 8; for "60" it
    // is row 4 alone.
    const Codigos servico[] = {
        {"01", "02", "03", "05", "10", "41"},
        {"01", "02", "03", "10", "41"},
        {"01", "02", "03", "05", "06", "07", "10", "13", "30", "31", "41", "43"},
        {"16", "17", "18", "19", "21", "22", "25", "27", "28", "29"},
        {"01", "02", "03", "10", "41", "60"},
        {"01", "02", "03", "05", "10", "41"},
        {"01", "02", "03", "10", "41"},
        {"01", "02", "03", "10", "41"},
        // "Representantes Autorizados": the second of the two lists computed for it.
        {"01", "02", "03", "05", "06", "07", "10", "13", "30", "31", "41", "43"},
    };
    // Writes all nine items on each run, true or false, so a code found in no row disables the
    // whole group.
    for (int i = 0; i < int(std::size(servico)); ++i) p.item("rgTipoServicoItau", i, em(m, servico[i]));
    // The same scheme for bank slips: "13", "30" and "31" enable the first two items, "19" and
    // "28" the third.
    const Codigos dup[] = {{"13", "30", "31"}, {"13", "30", "31"}, {"19", "28"}};
    for (int i = 0; i < int(std::size(dup)); ++i) p.item("rgTipoServicoDupItau", i, em(m, dup[i]));
}

// ---- Banco Real

void planoReal(PlanoLeiaute& p, const EntradaLeiaute& e) {
    const std::string& m = e.modalidade;
    const auto& abas = SubpaginasDoBanco(356);
    // The true asks for the exercise panel and label without the suffix, as this page names them;
    // the other tax panels carry "Real".
    const Tributos t = tributos("Real", true);
    if (em(m, {"01", "02", "03", "10", "20", "41", "43"})) {
        p.mostraSubpagina("TabCreditoCCReal", abas);
        favorecido(p, "Real", true, true);
    } else if (m == "11") {
        p.mostraSubpagina("TabDupBancariaReal", abas);
        // Comes after mostraSubpagina for the same reason as on Banco do Brasil's page: that call
        // has just set this tab to hidden.
        if (fgtsUm(e.fgts)) p.aba("TabTributoReal", true);
        favorecido(p, "Real", true, false);
        paineisTributo(p, t, {});
        p.mostra(t.fgts, fgtsUm(e.fgts));
        // Three outcomes: "1" shows the FGTS panel and leaves the column alone, "0" or empty hides
        // the panel and writes "98", and another value hides the panel and writes nothing.
        if (fgtsZeroOuVazio(e.fgts)) p.valor("FINALIDADE_DOC", "98");
        p.grade = true;
    } else if (em(m, {"16", "17", "18", "19", "22", "23", "24"})) {
        p.mostraSubpagina("TabTributoReal", abas);
        favorecido(p, "Real", false, false);
        if (m == "16" || m == "17") paineisTributo(p, t, {Exercicio, Outras, TipoServico});
        else if (m == "18") paineisTributo(p, t, {Exercicio, Receita, Outras, TipoServico});
        else if (m == "19") paineisTributo(p, t, {TipoServico});
        else paineisTributo(p, t, {Exercicio, Parcela, Ie, Divida, TipoServico});
        // "19" shows only the service type panel, so there is no exercise whose caption could be
        // set.
        if (m != "19") p.legenda(t.rotuloExercicio, em(m, {"16", "18"}) ? kDDMMAAAAEntreAspas : kMMAAAAEntreAspas);
        if (m == "16" || m == "17")
            for (const char* c : {"lblReferenciaTributo", "dbeReferenciaTributo"}) p.habilita(c, m == "16");
        p.mostra(t.fgts, false);
    } else if (em(m, {"25", "26", "27"})) {
        p.mostraSubpagina("TabIpvaReal", abas);
        favorecido(p, "Real", false, false);
    } else if (em(m, {"30", "31"})) {
        p.mostraSubpagina("TabDupBancariaReal", abas);
        favorecido(p, "Real", true, true);
        p.grade = true;
    }
    // Set for every code, so the instalment panel hidden for "27" comes back as soon as "25" or
    // "26" is chosen.
    p.mostra("pnlParcelaIpvaReal", m != "27");
    // For "01" the bank cannot be changed, neither typed here nor picked with the search button
    // below.
    p.habilita("dbeCodBancoFornReal", m != "01");
    p.habilita("psqBancoReal1", m != "01");
    p.habilita("dbCcFornReal", !em(m, {"02", "10"}));
    p.habilita("dbDigCcFornReal", !em(m, {"02", "10"}));
    p.habilita("rgTipoServicoDupReal", !em(m, {"30", "31"}));
    p.mostra("ckPagFGTSReal", m == "11");
}

// ---- Unibanco

void planoUnibanco(PlanoLeiaute& p, const EntradaLeiaute& e) {
    const std::string& m = e.modalidade;
    const auto& abas = SubpaginasDoBanco(409);
    const Tributos t = tributos("Unb");
    if (em(m, {"01", "02", "03", "04"})) {
        p.mostraSubpagina("TabCreditoCCUnb", abas);
        favorecido(p, "Unb", true, true);
    } else if (em(m, {"30", "31"})) {
        p.mostraSubpagina("TabDupBancariaUnb", abas);
        favorecido(p, "Unb", true, true);
        p.grade = true;
    } else if (em(m, {"05", "06", "07"})) {
        p.mostraSubpagina("TabTributoUnb", abas);
        favorecido(p, "Unb", true, false);
        // On this page "05" to "07" are taxes, whereas "05" on other banks' pages is a credit.
        // Codes have meaning only within a bank, so a list cannot be shared between these
        // functions.
        if (m == "05") paineisTributo(p, t, {Exercicio, Receita, Outras, TipoServico});
        else paineisTributo(p, t, {Exercicio, Outras, TipoServico});
        p.mostra("pnlTipoDocumentoTribUnb", m == "07");
        p.mostra(t.fgts, false);
        // Year first on this page: "07" takes six digits and the other two tax codes eight.
        p.legenda(t.rotuloExercicio, m == "07" ? "Exercício (AAAAMM)" : "Exercício (AAAAMMDD)");
        for (const char* c : {"lblReferenciaTributoUnb", "dbeReferenciaTributoUnb"}) p.habilita(c, m != "05");
    }
    // Repeats what paineisTributo set for the tax codes; what it adds is hiding the panel for
    // codes that laid out another sub-page.
    p.mostra(t.receita, m == "05");
    p.mostra("psqCodPagGPSUnb", m == "07");
    p.item("rgCamaraCompensacaoUnb", 2, m == "01");
    // The six service types fall into two blocks. "01" and "02" enable items 0 to 3, while "04" or
    // no code at all enables items 4 and 5; "03" disables all six.
    for (int i = 0; i < 4; ++i) p.item("rgTipoServicoUnb", i, em(m, {"01", "02"}));
    for (int i = 4; i < 6; ++i) p.item("rgTipoServicoUnb", i, em(m, {"04", ""}));
}

// ---- Citibank

void planoCitibank(PlanoLeiaute& p, const EntradaLeiaute& e) {
    const std::string& m = e.modalidade;
    const auto& abas = SubpaginasDoBanco(745);
    // This bank's codes have three digits, and since `em` compares whole texts, "71" would not
    // match. A code outside the five leaves the sub-page alone but still hides the branch panel
    // below.
    if (em(m, {"071", "072", "073", "083"})) {
        p.mostraSubpagina("TabCreditoCCCtb", abas);
        favorecido(p, "Ctb", true, true);
    } else if (m == "081") {
        p.mostraSubpagina("TabDupBancariaCtb", abas);
        favorecido(p, "Ctb", true, true);
        p.grade = true;
    }
    p.mostra("pnlFilialCCCtb", m == "073");
}

// ---- Bradesco, PagFor layout

const char* const kCreditoConta = "Crédito em Conta Corrente";
const char* const kDoc = "DOC - Documento de Ordem de Crédito";
const char* const kDda = "Rastreamento de Titulos (DDA)";

// Zero means no bank is known and counts as not foreign: 0 and 237 give false, 341 gives true.
// Panel14 is therefore shown only when another bank is really there.
bool naoBradesco(double banco) { return banco != 0 && banco != 237; }

// The sub-page of a code shown, with the tabs of `abas` set; the caption where the code has one.
void subpaginaPagFor(PlanoLeiaute& p, const std::string& nome, const char* legenda, const std::vector<std::string>& abas) {
    p.mostraSubpagina(nome, abas);
    // A null caption adds no entry, so the tab keeps the text it had.
    if (legenda) p.legenda(nome, legenda);
}

// What the showing and a choice from the list do to the widgets; `abas` are the tabs they set.
// Returns false for a code they leave alone.
bool telaPagFor(PlanoLeiaute& p, const EntradaLeiaute& e, const std::vector<std::string>& abas) {
    const std::string& m = e.modalidade;
    // "03", "07" and "08" share this sub-page. Only "07" makes DBEdit1 read-only, and only the two
    // TED codes show AdrockDBDateTimeEdit4 with its label.
    auto docTed = [&](const char* legenda, bool valorSomenteLeitura, bool hora) {
        subpaginaPagFor(p, "TabSheet_doc", legenda, abas);
        p.habilita("AdrockRadioGroup2", true);
        // The click handler is requested after the group is enabled, so what depends on the chosen
        // item is brought up to date for the new sub-page.
        p.executa("AdrockRadioGroup2Click");
        p.habilita("AdrockRadioGroup3", true);
        p.habilita("AdrockRadioGroup4", true);
        p.somenteLeitura("DBEdit1", valorSomenteLeitura);
        p.mostra("AdrockDBDateTimeEdit4", hora);
        p.mostra("Label2", hora);
    };
    // `documento` swaps two pairs that are never shown together: true, for "01", shows
    // AdrockRadioGroup5 with Label45; false, for "05", shows AdrockDBDateTimeEdit1 with Label3.
    auto credito = [&](const char* legenda, bool documento) {
        subpaginaPagFor(p, "TabSheet_cc", legenda, abas);
        p.mostra("AdrockRadioGroup5", documento);
        p.mostra("Label45", documento);
        p.somenteLeitura("DBEdit1", false);
        p.mostra("AdrockDBDateTimeEdit1", !documento);
        p.mostra("Label3", !documento);
    };
    if (m == "01") {
        credito(kCreditoConta, true);
    } else if (m == "02") {
        subpaginaPagFor(p, "TabSheet_ChequeOp", nullptr, abas);
        p.somenteLeitura("DBEdit1", true);
    } else if (m == "03") {
        docTed(kDoc, false, false);
    } else if (m == "05") {
        credito("Crédito em Conta Corrente Real Time", false);
    } else if (m == "07") {
        docTed("TED CIP", true, true);
    } else if (m == "08") {
        docTed("TED STR", false, true);
    } else if (m == "31") {
        subpaginaPagFor(p, "TabSheet_terceiro", nullptr, abas);
        // The bank field's exit is requested only when there is a bank to look up; a zero would
        // give the handler nothing to work on.
        if (e.bancoFornecedor > 0) p.executa("edBancoExit");
        p.somenteLeitura("DBEdit1", true);
    } else {
        // Nothing has been recorded at this point, so a false result guarantees an untouched plan.
        // Both callers depend on it: one returns the plan as empty, the other goes on to lay out
        // "30".
        return false;
    }
    p.mostra("PageControl2", true);
    return true;
}

// AjustaTelaModalidade's table: every tab set, but for 31, which leaves the DDA tab and the
// active sub-page.
void planoPagFor(PlanoLeiaute& p, const EntradaLeiaute& e) {
    const std::string& m = e.modalidade;
    const auto& abas = SubpaginasPagFor();
    if (m == "01") {
        subpaginaPagFor(p, "TabSheet_cc", kCreditoConta, abas);
        // Only a row being inserted gets the default; one already saved keeps the document type it
        // has.
        if (e.estado == EstadoLinha::Insercao) p.valor("TIPO_DOCUMENTO", "05");
        return;
    }
    if (m == "02") subpaginaPagFor(p, "TabSheet_ChequeOp", nullptr, abas);
    else if (m == "03") subpaginaPagFor(p, "TabSheet_doc", kDoc, abas);
    else if (m == "05") subpaginaPagFor(p, "TabSheet_cc", "Crédito em Conta Corrente Real Time", abas);
    else if (m == "07") {
        subpaginaPagFor(p, "TabSheet_doc", "TED CIP", abas);
        // As with the document type of "01", this is an initial value and does not overwrite an
        // existing row.
        if (e.estado == EstadoLinha::Insercao) p.valor("CAMPO_LIVRE", "C");
    } else if (m == "08") subpaginaPagFor(p, "TabSheet_doc", "TED STR", abas);
    else if (m == "31") {
        for (const std::string& a : abas)
            if (a != "TabDDA") p.aba(a, a == "TabSheet_terceiro");
    } else if (m == "30") {
        subpaginaPagFor(p, "TabDDA", kDda, abas);
        p.mostra("Panel14", naoBradesco(e.bancoFornecedor));
    } else {
        // An unknown code returns with the plan still empty, so the page stays as it was.
        return;
    }
    p.mostra("PageControl2", true);
}

// ---- the four banks whose lists come from the database

bool inserindo(const EntradaLeiaute& e) { return e.estado == EstadoLinha::Insercao; }
// True for an existing row being edited as well as for a new one. It guards the values that must
// not be written while a row is only being looked at.
bool emEdicao(const EntradaLeiaute& e) { return e.estado != EstadoLinha::Consulta; }

// Every layout of these pages starts with the sub-page control and all its tabs hidden and the
// payee panel shown; the code's sub-page is then shown alone.
void inicioDeLista(PlanoLeiaute& p, double banco, const char* favorecido) {
    // These entries are a base to be overwritten, so this has to run before the code's own branch.
    // A code without a branch keeps the base and ends with the sub-page control hidden.
    p.mostra(ControleSubpaginas(banco), false);
    for (const std::string& s : SubpaginasDoBanco(banco)) p.aba(s, false);
    p.mostra(favorecido, true);
}
void subpaginaDeLista(PlanoLeiaute& p, double banco, const char* subpagina) {
    // Replaces the false recorded by inicioDeLista, so the control appears only for codes that
    // have a sub-page.
    p.mostra(ControleSubpaginas(banco), true);
    p.mostraSubpagina(subpagina, SubpaginasDoBanco(banco));
}

// The tax sub-page: the reference and the INSS payment code only for "16", the payee never; the
// exercise by day for "16" and "18", by month otherwise.
struct NomesTributo {
    const char* favorecido;
    std::vector<const char*> referenciaEInss;
    const char* rotuloExercicio;
    // The editor whose maximum length has to follow the mask in the caption.
    const char* exercicio;
};
void tributoDeLista(PlanoLeiaute& p, const std::string& m, const NomesTributo& n) {
    for (const char* c : n.referenciaEInss) p.mostra(c, m == "16");
    // Overrides the true that inicioDeLista recorded for the same panel, so this must run after
    // it.
    p.mostra(n.favorecido, false);
    const bool porDia = CodigoEm(m, "16, 18");
    p.legenda(n.rotuloExercicio, porDia ? kDDMMAAAA : kMMAAAA);
    // The limit matches the digits of the mask: 8 for DDMMAAAA, 6 for MMAAAA. Caption and limit
    // come from the same flag and cannot disagree.
    p.comprimento(n.exercicio, porDia ? 8 : 6);
}

void contasTributos(PlanoLeiaute& p, const EntradaLeiaute& e) {
    // The second flag only says how the barcode is edited, so the two are set together here for
    // the banks that have a barcode page.
    p.edicaoCodigoBarra = true;
    p.codigoBarraPorLinha = e.tributoPorLinha;
}

// A supplier-bank exit writes into the row (the bank's name, a default barcode type): a row only
// shown keeps what it holds.
void saida(PlanoLeiaute& p, const EntradaLeiaute& e, bool quando, const char* editor) {
    // `quando` carries the caller's own condition, usually that a bank is filled in; the row's
    // state is checked here so that no caller can forget it.
    if (quando && emEdicao(e)) p.saida(editor);
}

void compensacao(PlanoLeiaute& p, const char* valor) { p.valor("CODIGO_COMPENSACAO", valor); }
// Records an explicit null, which empties the column; leaving it out of the plan would keep the
// clearing code of an earlier modality.
void limpaCompensacao(PlanoLeiaute& p) { p.valor("CODIGO_COMPENSACAO", text::Variant()); }

const char* const kContaBanrisul[] = {"edtBanrisulAgenciaFornecedor", "edtBanrisulBancoFornecedor",
                                      "edtBanrisulDigitoAgenciaFornecedor", "edtBanrisulContaCorrenteFornecedor",
                                      "edtBanrisulDigitoContaCorrenteFornecedor"};

void planoBanrisul(PlanoLeiaute& p, const EntradaLeiaute& e) {
    const std::string& m = e.modalidade;
    inicioDeLista(p, 41, "PnlBanrisulFavorecido");
    // The clearing code is emptied first and may be set again below. On a new row with "03" the
    // null is replaced by "700", and with "01" the null stays.
    if (inserindo(e)) {
        limpaCompensacao(p);
        // A key type chosen on a new PIX row stays, so that a PIX by bank data keeps its account
        // when the page is laid out again.
        if (m != "45") p.valor("TIPO_CHAVE", text::Variant());
    }
    if (CodigoEm(m, "01, 03, 05, 10, 41, 43, 45")) {
        subpaginaDeLista(p, 41, "tabBanrisulContaCorrente");
        const char* const grupo = "rgpBanrisulCamaraCompensacao";
        // The PIX widgets start disabled for every account code, and only "45" turns them on again
        // further down, so leaving a PIX modality locks them.
        for (const char* c : {"pnlBanrisulPix", "ckb_Banrisul_tipo_chave_pix", "ckb_Banrisul_tipo_conta_pix"})
            p.habilita(c, false);
        p.modo("edt_Banrisul_chave_pix", false);
        for (const char* c : kContaBanrisul) p.modo(c, true);
        p.habilita("btnBanrisulBancoFornecedor", true);
        saida(p, e, e.bancoFornecedor > 0, "edtBanrisulBancoFornecedor");
        // Within this branch only "01" and "10" remain, so only they let the user choose the
        // clearing; the other codes have it fixed below.
        p.habilita(grupo, !CodigoEm(m, "03, 05, 41, 43, 45"));
        if (CodigoEm(m, "01, 03, 05, 41, 43")) {
            // The fixed clearing is "700" for "03" and "05", "018" for "41" and "43", and "009"
            // for "45". It is written only while the row can change, since viewing must not alter
            // what was saved.
            if (emEdicao(e) && CodigoEm(m, "03, 05")) compensacao(p, "700");
            if (emEdicao(e) && CodigoEm(m, "41, 43")) compensacao(p, "018");
        } else if (m == "45") {
            for (const char* c : {"pnlBanrisulPix", "ckb_Banrisul_tipo_chave_pix", "ckb_Banrisul_tipo_conta_pix",
                                  "edt_Banrisul_chave_pix"})
                p.habilita(c, true);
            p.modo("edt_Banrisul_chave_pix", true);
            p.habilita(grupo, false);
            if (emEdicao(e)) compensacao(p, "009");
        }
        // Requested for all codes of this sub-page, not just PIX, and after the enabling above.
        p.cliqueTipoChavePix = true;
    } else if (CodigoEm(m, "20, 30, 31")) {
        subpaginaDeLista(p, 41, "tabBanrisulTT");
        p.grade = true;
        // Here the condition is the collection bank, not the supplier's bank number used on the
        // account sub-page.
        saida(p, e, e.bancoCobranca, "edtBanrisulBancoFornecedorTT");
    } else if (m == "11") {
        subpaginaDeLista(p, 41, "tabBanrisulContasTributosComCodigoBarras");
        contasTributos(p, e);
    } else if (CodigoEm(m, "16, 17, 18")) {
        subpaginaDeLista(p, 41, "tabBanrisulTributo");
        tributoDeLista(p, m,
                       {"PnlBanrisulFavorecido",
                        {"lblBanrisulTributoNumeroReferencia", "edtBanrisulTributoNumeroReferencia",
                         "lblBanrisulTributoCodPagamento", "edtBanrisulTributoCodPagamento",
                         "btnBanrisulTributoCodPagamento", "ettBanrisulTributoCodPagamento"},
                        "LblExercicioBanrisul",
                        "edtExercicioBanrisul"});
    }
}

void planoSafra(PlanoLeiaute& p, const EntradaLeiaute& e) {
    const std::string& m = e.modalidade;
    inicioDeLista(p, 422, "PnlSafraFavorecido");
    if (inserindo(e)) {
        limpaCompensacao(p);
        p.valor("TIPO_CHAVE", text::Variant());
    }
    // A missing row is read as an empty one, so the choices then follow from the code alone. Being
    // static, the empty map is built once and can be bound by reference.
    static const LinhaMapa vazia;
    const EscolhasSafra g = EscolhasGruposSafra(m, e.linha ? *e.linha : vazia);
    // This bank's branches follow the computed choices and not the code itself, so a change in
    // which code opens which sub-page belongs in EscolhasGruposSafra.
    if (g.subPagina == EscolhasSafra::SubPagina::Credito) {
        subpaginaDeLista(p, 422, "tabSafraContaCorrente");
        p.mostra("pnlSafraCamaraCompensacao", g.camaraVisivel);
        if (g.camaraVisivel) {
            p.legenda("tabSafraContaCorrente", "DOC / TED / Crédito em Conta");
            // The index is not checked here: whenever `camaraVisivel` is true, `camara` has to be
            // a position inside CamarasSafra. The value replaces the null recorded above for a new
            // row.
            compensacao(p, CamarasSafra()[std::size_t(g.camara)].c_str());
            // The group is visible but locked, because the clearing comes from the computed
            // choices.
            p.habilita("rgpSafraCamaraCompensacao", false);
        } else {
            p.legenda("tabSafraContaCorrente", "Cheque Administrativo");
        }
        for (const char* c : {"edtSafraBancoFornecedor", "edtSafraAgenciaFornecedor", "edtSafraDigitoAgenciaFornecedor",
                              "edtSafraContaCorrenteFornecedor", "edtSafraDigitoContaCorrenteFornecedor"})
            p.modo(c, true);
        p.habilita("btnSafraBancoFornecedor", true);
        saida(p, e, e.bancoFornecedor > 0, "edtSafraBancoFornecedor");
    } else if (g.subPagina == EscolhasSafra::SubPagina::Cobranca) {
        subpaginaDeLista(p, 422, "tabSafraTitulo");
        p.legenda("tabSafraTitulo", "Liquidação de cobrança");
        p.grade = true;
        saida(p, e, e.bancoCobranca, "edtSafraBancoFornecedorTT");
    }
    // Both columns are optional in the choices and are written only when given. They stand outside
    // the branches because they do not depend on which sub-page was opened.
    if (g.tipoDocumento) p.valor("TIPO_DOCUMENTO", *g.tipoDocumento);
    if (g.ocorrencia) p.valor("INDICATIVO_FORMA_PAGAMENTO", *g.ocorrencia);
}

void planoSofisa(PlanoLeiaute& p, const EntradaLeiaute& e) {
    const std::string& m = e.modalidade;
    inicioDeLista(p, 637, "pnlSofisaFavorecido");
    if (CodigoEm(m, "01, 03, 04, 05, 41, 43, 44, 50, 70")) {
        subpaginaDeLista(p, 637, "tabSofisaContaCorrente");
        // Enabled as the general case; the codes with a fixed clearing disable it again a few
        // steps below, and the later entry wins.
        p.habilita("rgpSofisaCamaraCompensacao", true);
        saida(p, e, e.bancoFornecedor > 0, "edtSofisaBancoFornecedor");
        if (CodigoEm(m, "03, 41, 43, 44")) {
            p.habilita("rgpSofisaCamaraCompensacao", false);
            // A new row has it from its clearing.
            if (e.estado == EstadoLinha::Edicao) compensacao(p, m == "03" ? "700" : "018");
        } else if (emEdicao(e)) {
            // "01", "04", "05", "50" and "70" have no fixed clearing, so one left from an earlier
            // code is removed. A row changed from "41" to "01" loses its "018".
            limpaCompensacao(p);
        }
    } else if (CodigoEm(m, "30, 31")) {
        subpaginaDeLista(p, 637, "tabSofisaTT");
        p.grade = true;
        saida(p, e, e.bancoCobranca, "edtSofisaBancoFornecedorTT");
    } else if (m == "11") {
        subpaginaDeLista(p, 637, "tabSofisaContasTributosComCodigoBarras");
        contasTributos(p, e);
    } else if (CodigoEm(m, "16, 17, 18, 19, 20, 21, 22, 23, 24, 25, 26, 27")) {
        // All twelve codes share the tax sub-page, but only "16" shows the reference and payment
        // code. "20", for example, hides them and takes the exercise as six digits.
        subpaginaDeLista(p, 637, "tabSofisaTributo");
        tributoDeLista(
            p, m,
            {"pnlSofisaFavorecido",
             {"lblSofisaTributoNumeroReferencia", "edtSofisaTributoNumeroReferencia", "lblSofisaTributoCodPagamento",
              "edtSofisaTributoCodPagamento", "btnSofisaTributoCodPagamento", "ettSofisaTributoCodPagamento"},
             "LblExercicioSofisa",
             "edtExercicioSofisa"});
    } else if (CodigoEm(m, "45, 47")) {
        subpaginaDeLista(p, 637, "tabSofisaPIX");
        // Each PIX form opens its own fields: "45" the key and its type, "47" the QR code, with
        // the other side locked.
        p.habilita("ckb_Sofisa_tipo_chave_pix", m == "45");
        p.habilita("edt_Sofisa_chave_pix", m == "45");
        p.habilita("edt_sofisa_pix_qrcode", m == "47");
        // The payment type's first item, " Crédito em Conta".
        p.valor("FINALIDADE_DOC", "01");
    }
}

void planoSicoob(PlanoLeiaute& p, const EntradaLeiaute& e) {
    const std::string& m = e.modalidade;
    inicioDeLista(p, 756, "PnlFavorecidoCPF_CNPJSicoob");
    if (CodigoEm(m, "01, 03, 05, 41, 43")) {
        subpaginaDeLista(p, 756, "TbSCreditoCCSicoob");
        p.habilita("cxDBRadioGroup28", true);
        saida(p, e, e.bancoFornecedor > 0, "DBEdit156");
        // A saved row changed to "03" gets "700", and to "41" or "43" gets "018"; the group is
        // locked so that the user cannot contradict the code. "01" and "05" leave it open and
        // empty the column.
        if (CodigoEm(m, "03, 41, 43")) {
            p.habilita("cxDBRadioGroup28", false);
            if (e.estado == EstadoLinha::Edicao) compensacao(p, m == "03" ? "700" : "018");
        } else if (emEdicao(e)) {
            limpaCompensacao(p);
        }
    } else if (CodigoEm(m, "30, 31")) {
        subpaginaDeLista(p, 756, "TbSDupBancariaSicoob");
        p.grade = true;
        saida(p, e, e.bancoCobranca, "DBEdtCodBancoFornSicoob");
    } else if (m == "11") {
        subpaginaDeLista(p, 756, "TbSContasTributosComCodigoBarrasSicoob");
        contasTributos(p, e);
    } else if (CodigoEm(m, "16, 17, 18")) {
        subpaginaDeLista(p, 756, "TbSTributoSicoob");
        tributoDeLista(
            p, m,
            {"PnlFavorecidoCPF_CNPJSicoob",
             {"Label310", "DBEdit189", "Label320", "Edt_CodigoPagamentoSicoob", "SpBCodigoPagamentoSicoob", "DBText25"},
             "LblExercicioSicoob",
             "DBEditExercicioSicoob"});
    }
}

}  // namespace

// Must name the same banks as ControleSubpaginas and PlanoBancoDeLista. A bank added here alone
// would get an empty plan and no control name.
bool LeiauteDeLista(double banco) { return banco == 41 || banco == 422 || banco == 637 || banco == 756; }

// Returns an empty text for a bank without such a control, so a caller has to know that the bank
// is one of the four before using the name.
const char* ControleSubpaginas(double banco) {
    if (banco == 41) return "pgcBanrisulTipoDocumentos";
    if (banco == 422) return "pgcSafraTipoDocumentos";
    if (banco == 637) return "pgcSofisaTipoDocumentos";
    if (banco == 756) return "PgCSicoob";
    return "";
}

// Another bank gives an empty plan, which the caller can recognise with vazio().
PlanoLeiaute PlanoBancoDeLista(const EntradaLeiaute& e) {
    PlanoLeiaute p;
    if (e.banco == 41) planoBanrisul(p, e);
    else if (e.banco == 422) planoSafra(p, e);
    else if (e.banco == 637) planoSofisa(p, e);
    else if (e.banco == 756) planoSicoob(p, e);
    return p;
}

// The table is built once, and the reference returned stays valid for the whole run. The lists
// have to hold every tab of the page, because mostraSubpagina hides only the tabs it is given.
const std::vector<std::string>& SubpaginasDoBanco(double banco) {
    static const std::map<int, std::vector<std::string>> s{
        {1, {"TabCreditoCCBB", "TabDupBancariaBB", "TabTributoBB"}},
        {33,
         {"TabCreditoCCSantander", "TabDupBancariaSantander", "TabTributoSantander", "TabIpvaSantander",
          "TabContasTributosComCodigoBarrasSantander"}},
        {341, {"TabCreditoCCItau", "TabDupBancariaItau", "TabTributoItau", "TabIpvaItau", "tbPIX"}},
        {356, {"TabCreditoCCReal", "TabDupBancariaReal", "TabTributoReal", "TabIpvaReal"}},
        {409, {"TabCreditoCCUnb", "TabDupBancariaUnb", "TabTributoUnb"}},
        {745, {"TabCreditoCCCtb", "TabDupBancariaCtb"}},
        {41,
         {"tabBanrisulContaCorrente", "tabBanrisulTT", "tabBanrisulContasTributosComCodigoBarras",
          "tabBanrisulTributo"}},
        {422, {"tabSafraContaCorrente", "tabSafraTitulo"}},
        {637,
         {"tabSofisaContaCorrente", "tabSofisaTT", "tabSofisaContasTributosComCodigoBarras", "tabSofisaTributo",
          "tabSofisaPIX"}},
        {756,
         {"TbSCreditoCCSicoob", "TbSDupBancariaSicoob", "TbSContasTributosComCodigoBarrasSicoob", "TbSTributoSicoob"}}};
    static const std::vector<std::string> nenhuma;
    const auto it = s.find(int(banco));
    // The key is cut to an integer for the search and then compared with the original number: 41.5
    // finds the entry for 41, differs from it, and gets the empty list.
    return it == s.end() || it->first != banco ? nenhuma : it->second;
}

// Bradesco is not among them because its answer depends on the layout as well as the bank;
// PlanoModalidade decides that case itself.
bool LeiauteEmTabela(double banco) {
    return banco == 1 || banco == 33 || banco == 341 || banco == 356 || banco == 409 || banco == 745;
}

// "TabDDA" has to stay last: PlanoPagForExibicao leaves it out by dropping the final element.
const std::vector<std::string>& SubpaginasPagFor() {
    static const std::vector<std::string> s{"TabSheet_cc", "TabSheet_doc", "TabSheet_terceiro", "TabSheet_ChequeOp",
                                            "TabDDA"};
    return s;
}

PlanoLeiaute PlanoPagForExibicao(const EntradaLeiaute& e) {
    PlanoLeiaute p;
    // The first four sub-pages: the DDA tab keeps whatever it had.
    const std::vector<std::string> abas(SubpaginasPagFor().begin(), SubpaginasPagFor().end() - 1);
    // Covers "30" as well as unknown codes: showing such a row returns an empty plan, while
    // choosing "30" from the list lays out the DDA tab.
    if (!telaPagFor(p, e, abas)) return p;
    if (e.modalidade == "01") {
        // The instruction is emptied in whatever state the row is, while the document type is a
        // default for new rows only.
        p.valor("INSTRUCAO", text::Variant());
        if (e.estado == EstadoLinha::Insercao) p.valor("TIPO_DOCUMENTO", "05");
    }
    return p;
}

// Differs from showing the row in two ways: all five tabs are set, so the DDA tab is hidden when
// another code is chosen, and "30" has a layout of its own. That layout is added after telaPagFor
// has refused the code without recording anything.
PlanoLeiaute PlanoPagForEscolha(const EntradaLeiaute& e) {
    PlanoLeiaute p;
    if (telaPagFor(p, e, SubpaginasPagFor())) return p;
    if (e.modalidade == "30") {
        subpaginaPagFor(p, "TabDDA", kDda, SubpaginasPagFor());
        p.mostra("Panel14", naoBradesco(e.bancoFornecedor));
        p.mostra("PageControl2", true);
    }
    return p;
}

// The banks are tested one after another and at most one function runs. Bradesco is laid out here
// only when its layout is not "CNAB 240"; that layout, and the banks whose lists come from the
// database, give an empty plan.
PlanoLeiaute PlanoModalidade(const EntradaLeiaute& e) {
    PlanoLeiaute p;
    if (e.banco == 1) planoBrasil(p, e);
    else if (e.banco == 33) planoSantander(p, e);
    else if (e.banco == 341) planoItau(p, e);
    else if (e.banco == 356) planoReal(p, e);
    else if (e.banco == 409) planoUnibanco(p, e);
    else if (e.banco == 745) planoCitibank(p, e);
    else if (e.banco == 237 && e.leiaute != "CNAB 240") planoPagFor(p, e);
    return p;
}

// ------------------------------------------------------------------ payee and payer defaults

void DefaultsFavorecido(Linha& linha, const ContextoFavorecido& ctx) {
    // The title is dereferenced without a test, so the context must carry one. The steps below
    // depend on their order: supplier defaults come first, Itaú copies them to the drawer, the
    // title's own payee then replaces them, and values without a visible panel are dropped last.
    const Linha& t = *ctx.titulo;
    auto algum = [&](std::initializer_list<const char*> nomes) {
        return std::any_of(nomes.begin(), nomes.end(), [&](const char* n) { return ctx.visivel(n); });
    };
    // A new row whose page shows a payee panel takes the supplier's name as the payee.
    if (ctx.inserindo && linha.vazio("RAZAO_SOCIAL_FAVORECIDO") &&
        algum({"pnlFavorecidoBradesco", "pnlFavorecidoBB", "pnlFavorecidoReal", "pnlFavorecidoSantander",
               "pnlFavorecidoUnb", "pnlFavorecidoCtb", "PnlFavorecidoSicoob", "TabBradesco", "TabBradescoCNAB240",
               "TabHSBC"}))
        linha.define("RAZAO_SOCIAL_FAVORECIDO", t.valor("RAZAO_SOCIAL_FORNECEDOR"));
    // Itaú: the drawer defaults to the payee, the payer to the title's local company.
    const bool itau = ctx.visivel("pnlFavorecidoItau");
    // Asked once and used twice below. The Itaú defaults do not require a new row, so an existing
    // row with these columns empty is completed too.
    if (itau) {
        // The lookup is optional: without one, or when it finds no company, the payer's columns
        // stay as they are.
        const std::optional<EmpresaLocal> empresa =
            ctx.empresaLocal ? ctx.empresaLocal(t.valor("CODIGO_EMPRESA_LOCAL")) : std::nullopt;
        if (linha.vazio("RAZAO_SOCIAL_SACADOR"))
            linha.define("RAZAO_SOCIAL_SACADOR", linha.valor("RAZAO_SOCIAL_FAVORECIDO"));
        if (empresa && linha.vazio("RAZAO_SOCIAL_PAGADOR")) {
            // The three payer columns are filled together, on the strength of the name alone. A
            // row that already has a payer name keeps its type and document too, so data of two
            // companies cannot mix.
            linha.define("RAZAO_SOCIAL_PAGADOR", empresa->razaoSocial);
            linha.define("TIPO_PESSOA_PAGADOR", empresa->tipoPessoa);
            linha.define("CNPJ_CPF_PAGADOR", empresa->cgc);
        }
    }
    // A new row whose page shows the payee's data takes the supplier's person type and document.
    if (ctx.inserindo && linha.vazio("CNPJ_CPF_FAVORECIDO") &&
        algum({"TabHSBC", "TabBradesco", "pnlDadosFavorecidoBB", "pnlDadosFavorecidoReal", "pnlDadosFavorecidoUnb",
               "pnlDadosFavorecidoCtb", "pnlFavorecidoSantander", "pnlFavorecidoBradesco", "PnlFavorecidoSicoob"})) {
        // Only the document is tested, but the person type is written with it, so the two describe
        // the same person even if a type was there before.
        linha.define("TIPO_PESSOA_FAVORECIDO", t.valor("TIPO_PESSOA_FORNECEDOR"));
        linha.define("CNPJ_CPF_FAVORECIDO", t.valor("CGC_FORNECEDOR"));
    }
    // Itaú: the drawer's person type and document default to the payee's.
    if (itau && linha.vazio("CNPJ_CPF_SACADOR")) {
        // Comes after the payee's document may have been filled from the supplier, so the drawer
        // receives the final pair of that step.
        linha.define("TIPO_PESSOA_SACADOR", linha.valor("TIPO_PESSOA_FAVORECIDO"));
        linha.define("CNPJ_CPF_SACADOR", linha.valor("CNPJ_CPF_FAVORECIDO"));
    }
    // What follows replaces or removes payee data, so it is kept to new rows; a saved row does not
    // lose its payee because a panel happens to be hidden.
    if (!ctx.inserindo) return;
    // A new row of a title with a payee takes the payee's data from the title; a null payee
    // code counts as none.
    if (CodigoFavorecido(t.valor("CODIGO_FAVORECIDO")) != 0) {
        // Overwrites without testing for empty columns, so the title's payee wins over the
        // supplier's data set above. An empty value in the title also replaces what the row had,
        // which keeps bank, agency and account from coming from two sources.
        for (auto [coluna, doTitulo] : std::initializer_list<std::pair<const char*, const char*>>{
                 {"TIPO_PESSOA_FAVORECIDO", "TIPO_PESSOA_FAVORECIDO_CCE"},
                 {"CNPJ_CPF_FAVORECIDO", "CGC_FAVORECIDO"},
                 {"CODIGO_BANCO_FORNECEDOR", "CODIGO_BANCO_FAVORECIDO_CCE"},
                 {"CODIGO_AGENCIA_FORNECEDOR", "AGENCIA_FAVORECIDO_CCE"},
                 {"CONTA_CORRENTE_FORNECEDOR", "CONTA_FAVORECIDO_CCE"},
                 {"DIGITO_AGENCIA_FORNECEDOR", "DIGITO_AGENCIA_CCE"},
                 {"DIGITO_CONTA_FORNECEDOR", "DIGITO_CONTA_FAVORECIDO_CCE"},
                 {"RAZAO_SOCIAL_FAVORECIDO", "RAZAO_FAVORECIDO"}})
            linha.define(coluna, t.valor(doTitulo));
    }
    const bool cnab240 = ctx.leiaute == "CNAB 240";
    auto painel = [&](const std::map<int, const char*>& porBanco) -> const char* {
        // Bradesco is answered before the map because its panel depends on the layout: the data
        // panel for "CNAB 240", otherwise the whole tab.
        if (ctx.banco == 237) return cnab240 ? "pnlDadosFavorecidoBradesco" : "TabBradesco";
        const auto it = porBanco.find(int(ctx.banco));
        // A bank missing from the map gives null, and the callers then drop nothing. The
        // comparison with the original number again rejects a fraction that was cut off for the
        // search.
        return it == porBanco.end() || it->first != ctx.banco ? nullptr : it->second;
    };
    // A payee name the page has no shown panel for is dropped.
    if (!linha.vazio("RAZAO_SOCIAL_FAVORECIDO"))
        if (const char* p = painel({{341, "pnlFavorecidoItau"},
                                    {1, "pnlFavorecidoBB"},
                                    {33, "pnlFavorecidoSantander"},
                                    {41, "PnlBanrisulFavorecido"},
                                    {422, "PnlSafraFavorecido"},
                                    {356, "pnlFavorecidoReal"},
                                    {409, "pnlFavorecidoUnb"},
                                    {745, "pnlFavorecidoCtb"},
                                    {399, "TabHSBC"},
                                    {637, "pnlSofisaFavorecido"},
                                    {756, "PnlFavorecidoCPF_CNPJSicoob"}});
            p && !ctx.visivel(p))
            linha.limpa("RAZAO_SOCIAL_FAVORECIDO");
    // So are the payee's person type and document.
    if (!linha.vazio("CNPJ_CPF_FAVORECIDO"))
        if (const char* p = painel({{399, "TabHSBC"},
                                    {1, "pnlDadosFavorecidoBB"},
                                    {33, "pnlDadosFavorecidoSantander"},
                                    {41, "PnlBanrisulFavorecido"},
                                    {422, "PnlSafraFavorecido"},
                                    {356, "pnlDadosFavorecidoReal"},
                                    {409, "pnlDadosFavorecidoUnb"},
                                    {341, "pnlDadosFavorecidoItau"},
                                    {745, "pnlDadosFavorecidoCtb"},
                                    {637, "pnlSofisaFavorecido"},
                                    {756, "PnlFavorecidoCPF_CNPJSicoob"}});
            p && !ctx.visivel(p)) {
            // The type goes together with the document. With Banco do Brasil's "11" the plan shows
            // the name panel and hides the data panel, so once that is on screen a new row keeps
            // the payee's name and loses these two; with "16" both panels are hidden and all three
            // go.
            linha.limpa("TIPO_PESSOA_FAVORECIDO");
            linha.limpa("CNPJ_CPF_FAVORECIDO");
        }
}

}  // namespace modalidade
