// The layout plans of the Bradesco CNAB 240 page and of the HSBC page.
#include <algorithm>
#include <initializer_list>
#include <optional>

#include "modalidade_leiaute.h"

namespace modalidade {

namespace {

using Codigos = std::initializer_list<const char*>;

// Compares contents, not pointers, because codigo is a std::string. The match is exact: "1" does
// not match "01".
bool em(const std::string& codigo, Codigos lista) {
    return std::any_of(lista.begin(), lista.end(), [&](const char* c) { return codigo == c; });
}

// ---- Bradesco CNAB 240

void favorecidoBradesco(PlanoLeiaute& p, bool f, bool d) {
    // The two panels are separate switches: the tax and IPVA pages show the first and hide the
    // second.
    p.mostra("pnlFavorecidoBradesco", f);
    p.mostra("pnlDadosFavorecidoBradesco", d);
}

// Called for 16, 17, 18 and 22. Both the shown and the hidden panels are written to the plan, so a
// panel left over from another tax is switched off. For 22 the instalment, state registration,
// active debt and fee panels show, while the other-entities amount is hidden.
void tributosBradesco(PlanoLeiaute& p, const std::string& m) {
    p.mostra("pnlDataExercicioBradesco", true);
    p.mostra("pnlParcelaTributoBradesco", m == "22");
    p.mostra("pnlReceitaTributoBradesco", m == "18");
    p.mostra("pnlValorOutrasEntidadesBradesco", em(m, {"16", "17", "18"}));
    for (const char* painel : {"pnlIeTributoBradesco", "pnlDividaAtivaTributoBradesco", "pnlHonorarioBradesco"})
        p.mostra(painel, m == "22");
    p.mostra("pnlCodigoPagamentoBradesco", m == "16");
    p.mostra("pnlNumReferenciaBradesco", m == "16");
    p.mostra("pnlTipoServicoTributoBradesco", true);
    // 16 and 18 ask for a full date; 17 and 22 ask for month and year.
    p.legenda("lblExercicioBradesco", em(m, {"16", "18"}) ? "Exercício (DDMMAAAA)" : "Exercício (MMAAAA)");
}

// ---- HSBC

const std::vector<std::string>& subpaginasHSBC() {
    // Built on the first call and kept for the life of the program, so the returned reference
    // stays valid.
    static const std::vector<std::string> s{"TabSheet1", "TabSheet2"};
    return s;
}

// The HSBC credit sub-page: its caption, the purpose, agency and account editable or read-only,
// the amount when the layout names it, and the INSS code's controls.
struct CreditoHSBC {
    const char* legenda;
    bool finalidadeSomenteLeitura;
    bool agenciaSomenteLeitura;
    bool contaSomenteLeitura;
    // Three states: true and false are written to the plan, nullopt leaves the amount field out of
    // it.
    std::optional<bool> valorSomenteLeitura;
    bool inss;
};

// Shared by the display plan and the choice plan, so a change here reaches both. The parent page
// control is shown along with the sub-page, and the caption is set on that same sub-page.
void creditoHSBC(PlanoLeiaute& p, const CreditoHSBC& c) {
    p.mostra("PageControl3", true);
    p.mostraSubpagina("TabSheet1", subpaginasHSBC());
    p.legenda("TabSheet1", c.legenda);
    p.somenteLeitura("AdrockDBRadioGroup12", c.finalidadeSomenteLeitura);
    for (const char* e : {"DBEdit7", "DBEdit9"}) p.somenteLeitura(e, c.agenciaSomenteLeitura);
    for (const char* e : {"DBEdit8", "DBEdit10"}) p.somenteLeitura(e, c.contaSomenteLeitura);
    // Tests whether a value is present, not the value itself: a present false still has to be
    // written to make the field editable.
    if (c.valorSomenteLeitura) p.somenteLeitura("DBEdit3", *c.valorSomenteLeitura);
    // The INSS controls are written for every credit entry, so moving from the tax entry to
    // another one hides them again.
    for (const char* w : {"Label17", "DBEdit11", "DBText4", "SpeedButton9"}) p.mostra(w, c.inss);
}

// The collection counterpart of creditoHSBC: it sets the page and its caption and touches none of
// the credit fields.
void cobrancaHSBC(PlanoLeiaute& p, const char* legenda) {
    p.mostra("PageControl3", true);
    p.mostraSubpagina("TabSheet2", subpaginasHSBC());
    p.legenda("TabSheet2", legenda);
}

}  // namespace

// The full set of tabs handed to mostraSubpagina with the chosen one. A new tab has to be added
// here as well as to a branch of the plan.
const std::vector<std::string>& SubpaginasBradescoCNAB240() {
    static const std::vector<std::string> s{
        "TabCreditoCCBradesco", "TabDupBancariaBradesco",           "TabTributoBradesco",
        "TabIpvaBradeco",       "TabContasTributosComCodigoBarras", "TabPix"};
    return s;
}

// Works in two parts. The chain picks at most one tab from the modality code; the loops after it
// run for every code, including one that no branch names. Code "06", for example, selects no tab
// but still gets its account fields and service items.
PlanoLeiaute PlanoBradescoCNAB240(const std::string& m) {
    PlanoLeiaute p;
    const auto& abas = SubpaginasBradescoCNAB240();
    if (em(m, {"01", "02", "03", "04", "05", "10", "41", "43"})) {
        p.mostraSubpagina("TabCreditoCCBradesco", abas);
        favorecidoBradesco(p, true, true);
    } else if (m == "11") {
        p.mostraSubpagina("TabContasTributosComCodigoBarras", abas);
        favorecidoBradesco(p, true, true);
        // This branch, for modality 11, is the one that turns on barcode editing in the plan.
        p.edicaoCodigoBarra = true;
    } else if (em(m, {"19", "30", "31"})) {
        p.mostraSubpagina("TabDupBancariaBradesco", abas);
        favorecidoBradesco(p, true, true);
        // The grid flag is set for the bank-slip branch and left at its default in the others.
        p.grade = true;
    } else if (em(m, {"16", "17", "18", "22"})) {
        p.mostraSubpagina("TabTributoBradesco", abas);
        favorecidoBradesco(p, true, false);
        tributosBradesco(p, m);
    } else if (em(m, {"25", "27"})) {
        p.mostraSubpagina("TabIpvaBradeco", abas);
        favorecidoBradesco(p, true, false);
    } else if (em(m, {"45", "47"})) {
        // The PIX tab alone; the key for a transfer, the QR code for its reading.
        p.mostraSubpagina("TabPix", abas);
        // Both sides are written for both codes: 45 enables the key and its type and disables the
        // QR code, 47 does the reverse.
        p.habilita("cxDBRG_tipo_chave_pix", m == "45");
        p.habilita("DBM_chave_pix", m == "45");
        p.habilita("DBM_pix_qrcode", m == "47");
        // The PIX service type's first item, " Crédito em Conta".
        p.valor("FINALIDADE_DOC", "01");
    }
    // Outside the chain on purpose of coverage: codes 02 and 10 disable the supplier's agency and
    // account with their labels, and any other code enables them again.
    for (const char* c :
         {"dbAgFornBradesco", "dbDigAgFornBradesco", "dbCcFornBradesco", "dbDigCcFornBradesco", "lblAgFornBradesco",
          "lblDigAgFornBradesco", "lblContaFornBradesco", "lblDigContaFornBradesco"})
        p.habilita(c, !em(m, {"02", "10"}));
    // The position in this array is the item's index in the radio group, so inserting or
    // reordering a list shifts the items after it. For "05" the lists at 0, 2, 5 and 8 match and
    // the other five items get false.
    const Codigos servico[] = {
        {"01", "02", "03", "05", "10", "41"},
        {"01", "02", "03", "10", "41"},
        {"01", "02", "03", "05", "10", "30", "31", "41", "43"},
        {"16", "17", "18", "19", "21", "22", "25", "27"},
        {"01", "02", "03", "04", "10", "41"},
        {"01", "02", "03", "05", "10", "41"},
        {"01", "02", "03", "10", "41"},
        {"01", "02", "03", "10", "41"},
        // "Transferência Internacional em Real": the second of the two lists computed for it.
        {"01", "02", "03", "05", "06", "10", "30", "31", "41", "43"},
    };
    for (int i = 0; i < int(std::size(servico)); ++i) p.item("rgTipoServicoBradesco", i, em(m, servico[i]));
    // Indexed like the list above: "30" gives true for items 0 and 1 and false for item 2.
    const Codigos dup[] = {{"30", "31"}, {"13", "30", "31"}, {"19", "28"}};
    for (int i = 0; i < int(std::size(dup)); ++i) p.item("rgTipoServicoDupBradesco", i, em(m, dup[i]));
    return p;
}

// Plans by stored modality code. An unknown code leaves the plan as constructed, so nothing is
// asked of the screen.
PlanoLeiaute PlanoExibicaoHSBC(const std::string& m) {
    PlanoLeiaute p;
    const struct {
        const char* codigo;
        CreditoHSBC credito;
    } creditos[] = {
        {"01", {"Crédito em Conta Corrente", false, false, false, false, false}},
        {"02", {"Crédito Administrativo", false, false, true, false, false}},
        {"03", {"DOC - Documento de Ordem de Crédito", false, false, false, false, false}},
        {"05", {"Crédito em Conta Poupança", false, true, false, false, false}},
        {"07", {"Emissão de Cheque Salário", false, true, true, std::nullopt, false}},
        // The system's own caption, kept as it is stored.
        {"34", {"Arrecadação de Tributos Federeais", true, true, true, std::nullopt, true}},
    };
    // No break is needed: the codes in the table are distinct, so at most one entry matches.
    for (const auto& c : creditos)
        if (m == c.codigo) creditoHSBC(p, c.credito);
    if (m == "30") cobrancaHSBC(p, "Liquidação de Títulos em Carteira de Cobrança no HSBC");
    else if (m == "31") cobrancaHSBC(p, "Liquidação de Títulos em Carteira em outros Bancos");
    return p;
}

// Plans by position in the list of choices: 0 to 5 are the credit entries below, 6 and 7 the
// collection ones. It is kept apart from PlanoExibicaoHSBC because they differ: entry 1 leaves the
// amount untouched where code "02" makes it editable, and entry 7 has a longer caption than code
// "31".
PlanoLeiaute PlanoEscolhaHSBC(int indice) {
    PlanoLeiaute p;
    // By entry: an amount the entry does not name keeps its state.
    const CreditoHSBC creditos[] = {
        {"Crédito em Conta Corrente", false, false, false, false, false},
        {"Crédito Administrativo", false, false, true, std::nullopt, false},
        {"DOC - Documento de Ordem de Crédito", false, false, false, false, false},
        {"Crédito em Conta Poupança", false, true, false, false, false},
        {"Emissão de Cheque Salário", false, true, true, std::nullopt, false},
        {"Arrecadação de Tributos Federeais", true, true, true, std::nullopt, true},
    };
    // The bounds are checked before the array is read. An index of -1 or above 7 matches no branch
    // and gives a plan without changes.
    if (indice >= 0 && indice < int(std::size(creditos))) creditoHSBC(p, creditos[indice]);
    else if (indice == 6) cobrancaHSBC(p, "Liquidação de Títulos em Carteira de Cobrança no HSBC");
    else if (indice == 7) cobrancaHSBC(p, "Liquidação de Títulos em Carteira de Cobrança em outros Bancos");
    return p;
}

}  // namespace modalidade
