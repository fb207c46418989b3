// The layout plans of the bank pages by (modality, FGTS, payee), one table per bank, and the payee
// and payer defaults over the panels' own flags.
#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

#include "payment_modalities/regras/modalidade_leiaute.h"

namespace {

using namespace modalidade;

// What a plan must say, as words: ">Tab" the sub-page made active; "tab+Tab" / "tab-Tab" a tab
// shown or hidden, "tab?Tab" a tab left alone; "+Name" / "-Name" / "?Name" shown, hidden, left;
// "on:Name" / "off:Name" / "?on:Name" enabled, disabled, left; "Group[3]+" / "Group[3]-" /
// "Group[3]?" a radio item; "COL:=value" a value; "grid" and "codbar" the grid and barcode calls
// (their absence is checked too).
void confere(const PlanoLeiaute& p, const std::string& esperado) {
    // Checks a plan word by word. A part that no word names is not checked, so a case has to list
    // whatever it depends on; the grid and barcode calls are the exception and are compared for
    // each plan.
    std::istringstream in(esperado);
    std::string w;
    bool grade = false, codbar = false;
    // Turns the three states of an optional flag into text, so that "hidden" and "not mentioned by
    // the plan" cannot be confused and a failure prints a readable word.
    auto opcional = [](std::optional<bool> v) { return v ? (*v ? "true" : "false") : "untouched"; };
    while (in >> w) {
        SCOPED_TRACE(w);
        // The order of these branches matters. The words with a fixed start are taken out first,
        // since the last branch treats whatever is left as a sign followed by a name: "?on:X"
        // would otherwise be looked up as a control called "on:X". A lone ">" leaves an empty name
        // and so expects that no sub-page was made active.
        if (w == "grid") grade = true;
        else if (w == "codbar") codbar = true;
        else if (w[0] == '>') EXPECT_EQ(p.subpagina, w.substr(1));
        else if (w.rfind("tab", 0) == 0) {
            // The sign is at position 3 and the name starts at 4: "tab+tbPIX" gives "+" and
            // "tbPIX".
            const std::string nome = w.substr(4);
            const std::optional<bool> v = p.aba(nome);
            EXPECT_STREQ(opcional(v), w[3] == '+' ? "true" : w[3] == '-' ? "false" : "untouched");
        } else if (w.rfind("on:", 0) == 0) EXPECT_STREQ(opcional(p.habilitado(w.substr(3))), "true");
        else if (w.rfind("off:", 0) == 0) EXPECT_STREQ(opcional(p.habilitado(w.substr(4))), "false");
        else if (w.rfind("?on:", 0) == 0) EXPECT_STREQ(opcional(p.habilitado(w.substr(4))), "untouched");
        else if (const auto c = w.find('['); c != std::string::npos) {
            // std::stoi stops at the closing bracket, so "rgTipoServicoItau[10]?" gives 10.
            const int i = std::stoi(w.substr(c + 1));
            // For radio items the sign is the last character, unlike panels, where it is the
            // first, because the index stands between the name and the sign.
            const char s = w.back();
            EXPECT_STREQ(opcional(p.item(w.substr(0, c), i)), s == '+' ? "true" : s == '-' ? "false" : "untouched");
        } else if (const auto a = w.find(":="); a != std::string::npos) {
            // The column is what stands before ":=" and the value what follows its two characters,
            // compared as text: "FINALIDADE_DOC:=98" matches a number 98 as well as a string. The
            // value cannot hold a space, since the words are split on spaces.
            const auto v = p.valor(w.substr(0, a));
            ASSERT_TRUE(v.has_value());
            EXPECT_EQ(v->toString(), w.substr(a + 2));
        } else {
            // Without a prefix, the first character is the sign and the rest is the control's
            // name.
            const std::optional<bool> v = p.visivel(w.substr(1));
            EXPECT_STREQ(opcional(v), w[0] == '+' ? "true" : w[0] == '-' ? "false" : "untouched");
        }
    }
    // Done after the loop so that a plan which asks for the grid while the case does not say
    // "grid" fails as well.
    EXPECT_EQ(p.grade, grade);
    EXPECT_EQ(p.edicaoCodigoBarra, codbar);
}

// One line of a bank's table: the three inputs that vary, then what the plan must hold. The
// trailing members have defaults, so a short case stops after its words.
struct Caso {
    const char* modalidade;
    // A Variant and not a flag, because null, an empty string, 0 and 1 are separate inputs for the
    // barcode payments.
    text::Variant fgts;
    bool favorecido;
    std::string esperado;
    // Pairs of control name and caption. They are kept out of the word string because captions
    // contain spaces.
    std::vector<std::pair<std::string, std::string>> legendas = {};
    bool semValores = false;  // the plan writes no value
};

// Runs each case on a plan of its own, so no case depends on the one before it. The description
// matters to captions that include it, which is why Santander's table passes one and the others
// use the default.
void confereBanco(double banco, const std::vector<Caso>& casos, const std::string& descricao = "Descrição") {
    for (const Caso& c : casos) {
        SCOPED_TRACE(std::string("modality ") + c.modalidade + " fgts " + c.fgts.toString());
        // The members are filled by position: bank, layout, modality, FGTS, payee, description.
        // Two of them are plain texts side by side, so swapping them would still compile.
        EntradaLeiaute e{banco, "CNAB 240", c.modalidade, c.fgts, c.favorecido, descricao};
        const PlanoLeiaute p = PlanoModalidade(e);
        confere(p, c.esperado);
        // Just the captions listed are compared; a caption that must be absent needs a check of
        // its own, as Banco Real's "19" has.
        for (const auto& [nome, texto] : c.legendas) {
            SCOPED_TRACE(nome);
            ASSERT_TRUE(p.legenda(nome).has_value());
            EXPECT_EQ(*p.legenda(nome), texto);
        }
        // The words can demand a value but not its absence, so this flag covers the cases where
        // the plan must leave the row's columns alone.
        if (c.semValores) EXPECT_TRUE(p.valores.empty());
    }
}

// 33.5 makes sure that the bank is not cut down to 33, which would bring up Santander's page.
TEST(PlanoLeiaute, BankWithoutAPageOfTheseChangesNoLayout) {
    for (double banco : {999.0, 0.0, 41.0, 399.0, 33.5}) {
        SCOPED_TRACE(banco);
        // Both answers are checked together because they have to agree: an empty plan and no table
        // layout for the same bank.
        EXPECT_TRUE(PlanoModalidade({banco, "", "01", {}, false, "x"}).vazio());
        EXPECT_FALSE(LeiauteEmTabela(banco));
    }
}

// The barcode code "11" depends on FGTS. With 1 the tax tab appears beside the title tab and no
// value is written; with 0, null or an empty string the tax tab is not opened and the plan writes
// purpose 98. The first entry also names controls with "?", which proves that the plan leaves them
// as they were.
TEST(PlanoLeiaute, BancoDoBrasil) {
    // The cases are split by sub-page: "01" to "10" open the credit tab, "30" and "11" the title
    // tab, "16" to "23" the tax tab. Within the tax tab the codes differ in panels and in the date
    // format of one caption, DDMMAAAA for "16" and MMAAAA for "17".
    confereBanco(1, {
        {"01", 0, false,
         ">TabCreditoCCBB tab+TabCreditoCCBB tab-TabDupBancariaBB tab-TabTributoBB +pnlFavorecidoBB "
         "+pnlDadosFavorecidoBB ?pnlFGTSBB ?pnlDataExercicioBB on:dbeCodBancoForn on:dbAgFornBB "
         "rgTipoServicoBB[0]+ on:rgTipoServicoDupBB +pnlTipoServPagBB -ckPagFGTSBB", {}, true},
        {"02", {}, false, ">TabCreditoCCBB on:dbeCodBancoForn off:dbAgFornBB off:dbDigAgFornBB off:dbCcFornBB "
                          "off:dbDigCcFornBB"},
        {"04", {}, false, ">TabCreditoCCBB -pnlTipoServPagBB"},
        {"05", {}, false, ">TabCreditoCCBB rgTipoServicoBB[0]- on:dbAgFornBB"},
        {"10", {}, false, ">TabCreditoCCBB off:dbeCodBancoForn off:dbAgFornBB"},
        {"30", {}, false, ">TabDupBancariaBB tab-TabTributoBB +pnlFavorecidoBB +pnlDadosFavorecidoBB "
                          "off:rgTipoServicoDupBB grid"},
        // The FGTS payment by barcode shows the tax tab too, with the FGTS panel only.
        {"11", 1, false,
         ">TabDupBancariaBB tab+TabTributoBB tab-TabCreditoCCBB +pnlFavorecidoBB -pnlDadosFavorecidoBB +pnlFGTSBB "
         "-pnlDataExercicioBB -pnlValorOutrasEntidadesBB -pnlTipoServicoTributoBB +ckPagFGTSBB grid", {}, true},
        {"11", 0, false, ">TabDupBancariaBB tab-TabTributoBB -pnlFGTSBB FINALIDADE_DOC:=98 +ckPagFGTSBB grid"},
        {"11", {}, false, ">TabDupBancariaBB tab-TabTributoBB -pnlFGTSBB FINALIDADE_DOC:=98 grid"},
        {"11", "", false, ">TabDupBancariaBB tab-TabTributoBB FINALIDADE_DOC:=98 grid"},
        {"16", {}, false,
         ">TabTributoBB tab-TabDupBancariaBB -pnlFavorecidoBB -pnlDadosFavorecidoBB +pnlDataExercicioBB "
         "+pnlValorOutrasEntidadesBB -pnlParcelaTributoBB -pnlReceitaTributoBB -pnlIeTributoBB "
         "-pnlDividaAtivaTributoBB -pnlTipoServicoTributoBB -pnlFGTSBB",
         {{"lblExercicioBB", "Exercício (DDMMAAAA)"}}, true},
        {"17", {}, false, ">TabTributoBB +pnlDataExercicioBB +pnlValorOutrasEntidadesBB -pnlReceitaTributoBB",
         {{"lblExercicioBB", "Exercício (MMAAAA)"}}},
        {"18", {}, false, ">TabTributoBB +pnlReceitaTributoBB +pnlValorOutrasEntidadesBB -pnlIeTributoBB",
         {{"lblExercicioBB", "Exercício (MMAAAA)"}}},
        {"21", {}, false, ">TabTributoBB +pnlDataExercicioBB +pnlIeTributoBB -pnlValorOutrasEntidadesBB",
         {{"lblExercicioBB", "Exercício (MMAAAA) / N° Parcela"}}},
        {"23", {}, false,
         ">TabTributoBB +pnlParcelaTributoBB +pnlValorOutrasEntidadesBB +pnlIeTributoBB +pnlDividaAtivaTributoBB "
         "-pnlReceitaTributoBB", {{"lblExercicioBB", "Exercício (MMAAAA)"}}},
        // A code the table does not list leaves the sub-pages and panels, but not the rules after it.
        {"99", {}, false, ">  tab?TabCreditoCCBB ?pnlFavorecidoBB on:dbeCodBancoForn -ckPagFGTSBB +pnlTipoServPagBB"},
    });
}

// This table alone uses the payee input: "03" enables the supplier bank's editor and search
// without a payee and disables both with one. For "01" they are disabled even without a payee, as
// the row's bank is fixed to 33 by that choice.
TEST(PlanoLeiaute, Santander) {
    // The description given at the end of this call returns in the tab captions. On the credit and
    // barcode tabs it stands alone; on the tax and IPVA tabs it follows "Tributos e Impostos SEM
    // código de barras - ".
    confereBanco(33, {
        // The supplier-bank editor stays disabled for 01, payee or none.
        {"01", {}, false,
         ">TabCreditoCCSantander tab-TabContasTributosComCodigoBarrasSantander +pnlFavorecidoSantander "
         "+pnlDadosFavorecidoSantander -pnlTipoContaSantander -pnlCamaraCompensacaoSantander "
         "+pnlTipoServicoSantander +pnlObservacao -pnlFGTSSantander off:dbeCodBancoFornSantander "
         "off:psqBancoSantander1", {{"TabCreditoCCSantander", "Crédito em Conta Corrente"}}, true},
        {"03", {}, false,
         ">TabCreditoCCSantander +pnlTipoContaSantander +pnlCamaraCompensacaoSantander +pnlTipoServicoSantander "
         "+pnlObservacao -pnlFGTSSantander on:dbeCodBancoFornSantander on:psqBancoSantander1"},
        {"03", {}, true, ">TabCreditoCCSantander off:dbeCodBancoFornSantander off:psqBancoSantander1"},
        {"20", {}, false, ">TabCreditoCCSantander +pnlObservacao ?pnlFGTSSantander"},
        // 35 leaves the observation panel as the layout's start hid it.
        {"35", {}, false,
         ">TabCreditoCCSantander -pnlTipoContaSantander -pnlCamaraCompensacaoSantander ?pnlObservacao "
         "?pnlFGTSSantander on:dbeCodBancoFornSantander"},
        {"11", {}, false,
         ">TabContasTributosComCodigoBarrasSantander tab-TabCreditoCCSantander +pnlFavorecidoSantander "
         "+pnlDadosFavorecidoSantander FINALIDADE_DOC:=98 codbar grid",
         {{"TabContasTributosComCodigoBarrasSantander", "Crédito em Conta Corrente"}}},
        {"16", {}, false,
         ">TabTributoSantander -pnlFavorecidoSantander -pnlDadosFavorecidoSantander +pnlDataExercicioSantander "
         "+pnlValorOutrasEntidadesSantander +pnlTipoServicoTributoSantander -pnlParcelaTributoSantander "
         "-pnlFGTSSantander on:lblReferenciaTributoSantander on:dbeReferenciaTributoSantander",
         {{"lblExercicioSantander", "Exercício (\"DDMMAAAA\")"},
          {"TabTributoSantander", "Tributos e Impostos SEM código de barras - Crédito em Conta Corrente"}}},
        {"17", {}, false, ">TabTributoSantander off:dbeReferenciaTributoSantander off:lblReferenciaTributoSantander",
         {{"lblExercicioSantander", "Exercício (\"MMAAAA\")"}}},
        {"18", {}, false, ">TabTributoSantander +pnlReceitaTributoSantander ?on:dbeReferenciaTributoSantander",
         {{"lblExercicioSantander", "Exercício (\"DDMMAAAA\")"}}},
        {"24", {}, false,
         ">TabTributoSantander +pnlParcelaTributoSantander +pnlIeTributoSantander +pnlDividaAtivaTributoSantander "
         "-pnlValorOutrasEntidadesSantander", {{"lblExercicioSantander", "Exercício (\"MMAAAA\")"}}},
        {"26", {}, false, ">TabIpvaSantander -pnlFavorecidoSantander",
         {{"TabIpvaSantander", "Tributos e Impostos SEM código de barras - Crédito em Conta Corrente"}}},
        {"31", {}, false, ">TabDupBancariaSantander +pnlFavorecidoSantander grid"},
    }, "Crédito em Conta Corrente");
    // The active page is a separate member of the plan that no word of confere reaches, so it is
    // checked here directly.
    EXPECT_EQ(PlanoModalidade({33, "", "01", {}, false, "x"}).paginaAtiva, "TabSantander");
}

// Much of this table is about which service types are offered. "01" shows items 0, 1, 2, 4 and 8
// of the group and hides 3, while "60" shows 4 and hides 0 and 8. A change to the shared group has
// to be checked against each code.
TEST(PlanoLeiaute, Itau) {
    // Items 9 and 10 must be left untouched and not hidden. The leading space separates these
    // words from the string they are appended to.
    const std::string todosMenos = " rgTipoServicoItau[9]? rgTipoServicoItau[10]?";
    // "45" and "47" mirror each other: the transfer enables the key and its type and disables the
    // QR code, and the QR code does the reverse. Both write purpose 20, the same value that the
    // choice itself puts in the row.
    confereBanco(341, {
        {"01", {}, false,
         ">TabCreditoCCItau tab-tbPIX tab-TabDupBancariaItau +pnlFavorecidoItau +pnlDadosFavorecidoItau "
         "on:dbAgFornItau on:lblDigContaFornItau rgTipoServicoItau[0]+ rgTipoServicoItau[1]+ rgTipoServicoItau[2]+ "
         "rgTipoServicoItau[3]- rgTipoServicoItau[4]+ rgTipoServicoItau[8]+ rgTipoServicoDupItau[0]- "
         "rgTipoServicoDupItau[2]-" + todosMenos, {}, true},
        {"10", {}, false, ">TabCreditoCCItau off:dbAgFornItau off:lblAgFornItau off:dbDigCcFornItau "
                          "rgTipoServicoItau[5]+ rgTipoServicoItau[8]+"},
        {"60", {}, false, ">TabCreditoCCItau rgTipoServicoItau[4]+ rgTipoServicoItau[0]- rgTipoServicoItau[8]-"},
        {"13", {}, false,
         ">TabDupBancariaItau -pnlPagadorItau rgTipoServicoItau[2]+ rgTipoServicoItau[8]+ rgTipoServicoDupItau[0]+ "
         "rgTipoServicoDupItau[2]- grid"},
        {"30", {}, false, ">TabDupBancariaItau +pnlPagadorItau rgTipoServicoDupItau[1]+ grid"},
        {"28", {}, false, ">TabDupBancariaItau -pnlPagadorItau rgTipoServicoItau[3]+ rgTipoServicoDupItau[2]+ "
                          "rgTipoServicoDupItau[0]- grid"},
        {"16", {}, false,
         ">TabTributoItau +pnlFavorecidoItau -pnlDadosFavorecidoItau +pnlDataExercicioItau "
         "+pnlValorOutrasEntidadesItau +pnlCodigoPagamento +pnlNumReferenciaItau -pnlHonorarioItau "
         "-pnlParcelaTributoItau +pnlTipoServicoTributoItau rgTipoServicoItau[3]+ rgTipoServicoItau[2]-",
         {{"lblExercicioItau", "Exercício (DDMMAAAA)"}}},
        {"22", {}, false,
         ">TabTributoItau +pnlParcelaTributoItau +pnlIeTributoItau +pnlDividaAtivaTributoItau +pnlHonorarioItau "
         "-pnlValorOutrasEntidadesItau -pnlCodigoPagamento -pnlReceitaTributoItau",
         {{"lblExercicioItau", "Exercício (MMAAAA)"}}},
        {"18", {}, false, ">TabTributoItau +pnlReceitaTributoItau", {{"lblExercicioItau", "Exercício (DDMMAAAA)"}}},
        {"27", {}, false, ">TabIpvaItau +pnlFavorecidoItau -pnlDadosFavorecidoItau"},
        // PIX: the credit tab and the active sub-page are left as an earlier layout set them.
        {"45", {}, false,
         "> tab+tbPIX tab?TabCreditoCCItau tab-TabDupBancariaItau tab-TabTributoItau tab-TabIpvaItau "
         "?pnlFavorecidoItau off:memoQRCode on:cxTipoChave on:memoChave FINALIDADE_DOC:=20 rgTipoServicoItau[2]-"},
        {"47", {}, false, "> tab+tbPIX tab?TabCreditoCCItau on:memoQRCode off:cxTipoChave off:memoChave "
                          "FINALIDADE_DOC:=20"},
    });
}

// As at Banco do Brasil, code "11" shows the tax tab with the FGTS panel when FGTS is 1, and hides
// both and writes purpose 98 when it is 0. The vehicle codes share one tab and differ in the
// instalment panel: shown for "25" and "26", hidden for "27".
TEST(PlanoLeiaute, BancoReal) {
    // "01" and "10" are opposites: the first locks the supplier bank and leaves the account open,
    // the second opens the bank and locks the account and its digit.
    confereBanco(356, {
        {"01", {}, false, ">TabCreditoCCReal +pnlFavorecidoReal +pnlDadosFavorecidoReal off:dbeCodBancoFornReal "
                          "off:psqBancoReal1 on:dbCcFornReal -ckPagFGTSReal +pnlParcelaIpvaReal", {}, true},
        {"10", {}, false, ">TabCreditoCCReal on:dbeCodBancoFornReal off:dbCcFornReal off:dbDigCcFornReal"},
        {"11", 1, false, ">TabDupBancariaReal tab+TabTributoReal +pnlFGTSReal -pnlDataExercicio "
                         "-pnlTipoServicoTributoReal -pnlDadosFavorecidoReal +ckPagFGTSReal grid", {}, true},
        {"11", 0, false, ">TabDupBancariaReal tab-TabTributoReal -pnlFGTSReal FINALIDADE_DOC:=98 grid"},
        {"16", {}, false,
         ">TabTributoReal -pnlFavorecidoReal +pnlDataExercicio +pnlValorOutrasEntidadesReal "
         "+pnlTipoServicoTributoReal -pnlFGTSReal on:lblReferenciaTributo on:dbeReferenciaTributo",
         {{"lblExercicio", "Exercício (\"DDMMAAAA\")"}}},
        {"17", {}, false, ">TabTributoReal off:dbeReferenciaTributo", {{"lblExercicio", "Exercício (\"MMAAAA\")"}}},
        // 19 leaves the exercise caption as it was.
        {"19", {}, false, ">TabTributoReal -pnlDataExercicio +pnlTipoServicoTributoReal ?on:dbeReferenciaTributo"},
        {"22", {}, false, ">TabTributoReal +pnlParcelaTributoReal +pnlIeTributoReal +pnlDividaAtivaTributoReal",
         {{"lblExercicio", "Exercício (\"MMAAAA\")"}}},
        {"25", {}, false, ">TabIpvaReal -pnlFavorecidoReal -pnlDadosFavorecidoReal +pnlParcelaIpvaReal"},
        {"26", {}, false, ">TabIpvaReal +pnlParcelaIpvaReal"},
        {"27", {}, false, ">TabIpvaReal -pnlParcelaIpvaReal"},
        {"31", {}, false, ">TabDupBancariaReal off:rgTipoServicoDupReal grid"},
    });
    // The caption list can demand a text but not its absence, so the untouched caption of "19" is
    // tested by asking for it directly.
    EXPECT_FALSE(PlanoModalidade({356, "", "19", {}, false, ""}).legenda("lblExercicio").has_value());
}

// The modality decides which radio items are offered. Item 2 of the clearing group is shown for
// "01" and hidden for "02", and service items 4 and 5 are shown for "04" and for an empty code,
// yet hidden for "01".
TEST(PlanoLeiaute, Unibanco) {
    // The three taxes differ in few controls: "05" shows the revenue panel and locks the
    // reference, "06" does the reverse, and "07" adds the document type and the GPS code search.
    // The caption's date is year first here, AAAAMMDD for "05" and "06" and AAAAMM for "07".
    confereBanco(409, {
        {"01", {}, false, ">TabCreditoCCUnb rgCamaraCompensacaoUnb[2]+ rgTipoServicoUnb[0]+ rgTipoServicoUnb[3]+ "
                          "rgTipoServicoUnb[4]- rgTipoServicoUnb[5]- -psqCodPagGPSUnb -pnlReceitaTributoUnb", {}, true},
        {"02", {}, false, ">TabCreditoCCUnb rgCamaraCompensacaoUnb[2]- rgTipoServicoUnb[1]+"},
        {"04", {}, false, ">TabCreditoCCUnb rgTipoServicoUnb[0]- rgTipoServicoUnb[4]+ rgTipoServicoUnb[5]+"},
        // An empty code offers the payment order and the administrative cheque.
        {"", {}, false, "> ?pnlFavorecidoUnb rgTipoServicoUnb[4]+ rgTipoServicoUnb[5]+ rgTipoServicoUnb[0]- "
                        "rgCamaraCompensacaoUnb[2]-"},
        {"05", {}, false,
         ">TabTributoUnb +pnlFavorecidoUnb -pnlDadosFavorecidoUnb +pnlReceitaTributoUnb +pnlDataExercicioUnb "
         "-pnlTipoDocumentoTribUnb -pnlFGTSUnb -pnlParcelaTributoUnb -pnlIeTributoUnb -pnlDividaAtivaTributoUnb "
         "off:dbeReferenciaTributoUnb off:lblReferenciaTributoUnb -psqCodPagGPSUnb",
         {{"lblExercicioUnb", "Exercício (AAAAMMDD)"}}},
        {"06", {}, false, ">TabTributoUnb -pnlReceitaTributoUnb on:dbeReferenciaTributoUnb",
         {{"lblExercicioUnb", "Exercício (AAAAMMDD)"}}},
        {"07", {}, false, ">TabTributoUnb +pnlTipoDocumentoTribUnb +psqCodPagGPSUnb on:dbeReferenciaTributoUnb",
         {{"lblExercicioUnb", "Exercício (AAAAMM)"}}},
        {"30", {}, false, ">TabDupBancariaUnb +pnlDadosFavorecidoUnb grid"},
    });
}

// Codes have three digits at this bank. "01" therefore matches no entry: no sub-page opens and the
// payee panel is left alone, but the branch panel is still hidden, since that rule runs for
// unknown codes too.
TEST(PlanoLeiaute, Citibank) {
    // The branch panel appears for "073" and is hidden in the other cases, which agrees with the
    // choice: there the entries other than "073" empty CODIGO_FILIAL.
    confereBanco(745, {
        {"071", {}, false, ">TabCreditoCCCtb tab-TabDupBancariaCtb +pnlFavorecidoCtb -pnlFilialCCCtb", {}, true},
        {"073", {}, false, ">TabCreditoCCCtb +pnlFilialCCCtb"},
        {"081", {}, false, ">TabDupBancariaCtb tab-TabCreditoCCCtb -pnlFilialCCCtb grid"},
        {"01", {}, false, "> ?pnlFavorecidoCtb -pnlFilialCCCtb"},
    });
}

// ------------------------------------------------------------------ payee and payer defaults

struct Defaults : ::testing::Test {
    // By default the title has a supplier and a null payee code, that is, no separate payee. Tests
    // that need a payee add its columns to this row.
    LinhaMapa titulo{{"RAZAO_SOCIAL_FORNECEDOR", "Fornecedor Ltda."},
                     {"TIPO_PESSOA_FORNECEDOR", "J"},
                     {"CGC_FORNECEDOR", "11222333000181"},
                     {"CODIGO_EMPRESA_LOCAL", 3},
                     {"CODIGO_FAVORECIDO", text::Variant()}};
    std::vector<std::string> ocultos;  // every panel and tab is visible but these
    // Records the company codes that were asked for, so a test can check the argument, the number
    // of reads and the absence of any.
    std::vector<text::Variant> empresasLidas;
    // Builds the context of one call. It holds a pointer to titulo and functions that use the
    // fixture, so it must not outlive the test; in return, changes to titulo and ocultos are seen
    // even by a context that was already built.
    ContextoFavorecido ctx(bool inserindo, double banco) {
        ContextoFavorecido c;
        c.inserindo = inserindo;
        c.banco = banco;
        c.leiaute = "CNAB 240";
        // Controls are visible unless listed, including those of other banks' pages. That is why
        // several tests hide "pnlFavorecidoItau" although their bank is not Itaú.
        c.visivel = [this](const std::string& n) { return std::find(ocultos.begin(), ocultos.end(), n) == ocultos.end(); };
        c.titulo = &titulo;
        // Notes the code and answers with the same company whatever was asked, so the right code
        // has to be checked through empresasLidas and not through the company's name.
        c.empresaLocal = [this](const text::Variant& e) -> std::optional<EmpresaLocal> {
            empresasLidas.push_back(e);
            return EmpresaLocal{"Empresa Local S.A.", "J", "99888777000166"};
        };
        return c;
    }
};

// When the title names a payee, a new row takes that payee's name, document and bank account and
// not the supplier's. The fixture's supplier is a J with another document, so a mix-up between the
// two is visible.
TEST_F(Defaults, NewRowOfATitleWithAPayeeTakesThePayeesAccount) {
    // insert does not replace a key that is already there, and the fixture holds CODIGO_FAVORECIDO
    // as null. The code in this list is therefore ignored, and the assignment after it is what
    // sets 7502.
    titulo.valores.insert({{"CODIGO_FAVORECIDO", 7502},
                           {"TIPO_PESSOA_FAVORECIDO_CCE", "F"},
                           {"CGC_FAVORECIDO", "12345678909"},
                           {"CODIGO_BANCO_FAVORECIDO_CCE", 341},
                           {"AGENCIA_FAVORECIDO_CCE", "0123"},
                           {"CONTA_FAVORECIDO_CCE", "45678"},
                           {"DIGITO_AGENCIA_CCE", "4"},
                           {"DIGITO_CONTA_FAVORECIDO_CCE", "9"},
                           {"RAZAO_FAVORECIDO", "João do Favorecido"}});
    titulo.valores["CODIGO_FAVORECIDO"] = 7502;
    // Hides the panel that opens the way to the payer defaults, so the row holds nothing but what
    // the payee part wrote.
    ocultos = {"pnlFavorecidoItau"};
    LinhaMapa novo;
    DefaultsFavorecido(novo, ctx(true, 1));
    EXPECT_EQ(novo.texto("TIPO_PESSOA_FAVORECIDO"), "F");
    EXPECT_EQ(novo.texto("CNPJ_CPF_FAVORECIDO"), "12345678909");
    EXPECT_EQ(novo.texto("CODIGO_BANCO_FORNECEDOR"), "341");
    // Compared as text: the zero in "0123" is part of the agency and would be lost if the column
    // went through a number.
    EXPECT_EQ(novo.texto("CODIGO_AGENCIA_FORNECEDOR"), "0123");
    EXPECT_EQ(novo.texto("CONTA_CORRENTE_FORNECEDOR"), "45678");
    EXPECT_EQ(novo.texto("DIGITO_AGENCIA_FORNECEDOR"), "4");
    EXPECT_EQ(novo.texto("DIGITO_CONTA_FORNECEDOR"), "9");
    EXPECT_EQ(novo.texto("RAZAO_SOCIAL_FAVORECIDO"), "João do Favorecido");
    // An edited row keeps its own account; a null payee code is no payee.
    LinhaMapa editado{{"CODIGO_BANCO_FORNECEDOR", 1}};
    // The title still has payee 7502 with bank 341, so keeping bank 1 shows that the state decides
    // and not a missing payee.
    DefaultsFavorecido(editado, ctx(false, 1));
    EXPECT_EQ(editado.texto("CODIGO_BANCO_FORNECEDOR"), "1");
    // Only the code goes back to null; the payee's name and account stay in the title. The row
    // must still fall back to the supplier, so the code alone tells whether there is a payee.
    titulo.valores["CODIGO_FAVORECIDO"] = text::Variant();
    LinhaMapa semFavorecido;
    DefaultsFavorecido(semFavorecido, ctx(true, 1));
    EXPECT_EQ(semFavorecido.texto("RAZAO_SOCIAL_FAVORECIDO"), "Fornecedor Ltda.");
    // The supplier's fallback covers the name and the document but no account, so the bank stays
    // empty and does not take the 341 left in the title.
    EXPECT_TRUE(semFavorecido.vazio("CODIGO_BANCO_FORNECEDOR"));
}

// The same title gives two results depending on the panels of the bank's page: with them hidden a
// new row ends without payee data, with them shown it takes the supplier's. The default has to
// look at the current bank's own panels, since the panels of the other pages still count as
// visible.
TEST_F(Defaults, TaxRowLosesThePayeeTheOtherBanksPanelsFilledIn) {
    // Banco do Brasil 16: its payee panels hidden; other pages' panels keep their flags.
    ocultos = {"pnlFavorecidoBB", "pnlDadosFavorecidoBB", "pnlFavorecidoItau"};
    LinhaMapa novo;
    // The title offers a complete supplier here, so empty columns mean that the hidden panels
    // prevailed and not that there was nothing to fill in.
    DefaultsFavorecido(novo, ctx(true, 1));
    EXPECT_TRUE(novo.vazio("RAZAO_SOCIAL_FAVORECIDO"));
    EXPECT_TRUE(novo.vazio("CNPJ_CPF_FAVORECIDO"));
    EXPECT_TRUE(novo.vazio("TIPO_PESSOA_FAVORECIDO"));
    // With the panels shown the supplier's name and document stay.
    ocultos = {"pnlFavorecidoItau"};
    LinhaMapa credito;
    DefaultsFavorecido(credito, ctx(true, 1));
    // The three columns go together: a row that kept the name but lost the document or person type
    // would be an incomplete payee.
    EXPECT_EQ(credito.texto("RAZAO_SOCIAL_FAVORECIDO"), "Fornecedor Ltda.");
    EXPECT_EQ(credito.texto("TIPO_PESSOA_FAVORECIDO"), "J");
    EXPECT_EQ(credito.texto("CNPJ_CPF_FAVORECIDO"), "11222333000181");
    // An edited row is never emptied.
    ocultos = {"pnlFavorecidoBB", "pnlDadosFavorecidoBB", "pnlFavorecidoItau"};
    LinhaMapa editado{{"RAZAO_SOCIAL_FAVORECIDO", "Nome"}, {"CNPJ_CPF_FAVORECIDO", "1"}};
    // Runs with the same hidden panels that left the new row empty, so the state is the one
    // difference between the two calls.
    DefaultsFavorecido(editado, ctx(false, 1));
    EXPECT_EQ(editado.texto("RAZAO_SOCIAL_FAVORECIDO"), "Nome");
    EXPECT_EQ(editado.texto("CNPJ_CPF_FAVORECIDO"), "1");
}

// Covers a rule that, unlike the payee's, also applies while editing: the payer comes from the
// local company and the three SACADOR columns are copied from the payee already in the row.
TEST_F(Defaults, ItauPayerComesFromTheLocalCompanyAlsoInEdit) {
    LinhaMapa editado{{"RAZAO_SOCIAL_FAVORECIDO", "Favorecido"},
                      {"TIPO_PESSOA_FAVORECIDO", "F"},
                      {"CNPJ_CPF_FAVORECIDO", "12345678909"}};
    DefaultsFavorecido(editado, ctx(false, 341));
    // Stops here if nothing was read, as the next line takes the first element. The count of one
    // also rules out a separate query for each payer column.
    ASSERT_EQ(empresasLidas.size(), 1u);
    // 3 is the title's CODIGO_EMPRESA_LOCAL, so the company is looked up by the title and not by
    // anything in the row.
    EXPECT_EQ(empresasLidas[0].toString(), "3");
    EXPECT_EQ(editado.texto("RAZAO_SOCIAL_PAGADOR"), "Empresa Local S.A.");
    EXPECT_EQ(editado.texto("TIPO_PESSOA_PAGADOR"), "J");
    EXPECT_EQ(editado.texto("CNPJ_CPF_PAGADOR"), "99888777000166");
    // The values come from the row's own payee, "Favorecido", and not from the title's supplier,
    // whose name is "Fornecedor Ltda.".
    EXPECT_EQ(editado.texto("RAZAO_SOCIAL_SACADOR"), "Favorecido");
    EXPECT_EQ(editado.texto("TIPO_PESSOA_SACADOR"), "F");
    EXPECT_EQ(editado.texto("CNPJ_CPF_SACADOR"), "12345678909");
    // A payer already there stays; with the Itaú payee panel hidden nothing is read.
    LinhaMapa comPagador{{"RAZAO_SOCIAL_PAGADOR", "Outro"}};
    // The row has a payer's name and nothing else, and the name alone is enough to keep the
    // company's from replacing it.
    DefaultsFavorecido(comPagador, ctx(false, 341));
    EXPECT_EQ(comPagador.texto("RAZAO_SOCIAL_PAGADOR"), "Outro");
    ocultos = {"pnlFavorecidoItau"};
    // Earlier calls in this test left their reads in the list; without clearing it the check below
    // could not tell whether this call read anything.
    empresasLidas.clear();
    LinhaMapa semPainel;
    DefaultsFavorecido(semPainel, ctx(false, 341));
    EXPECT_TRUE(empresasLidas.empty());
    EXPECT_TRUE(semPainel.vazio("RAZAO_SOCIAL_PAGADOR"));
}

// The same hidden controls are used with both layouts, and the results are opposite. With "CNAB
// 500" the hidden tab leaves the payee empty; with "CNAB 240" the tab does not matter, because the
// payee panel is not in the hidden list.
TEST_F(Defaults, BradescoTestsItsTabOrPanelByLayout) {
    // PagFor: the page's tab; CNAB 240: the payee-data panel.
    ocultos = {"TabBradesco", "pnlFavorecidoItau"};
    LinhaMapa pagfor;
    auto c = ctx(true, 237);
    // Changed on the context after it is built, because ctx sets "CNAB 240" for everyone.
    c.leiaute = "CNAB 500";
    DefaultsFavorecido(pagfor, c);
    EXPECT_TRUE(pagfor.vazio("RAZAO_SOCIAL_FAVORECIDO"));
    LinhaMapa cnab;
    // A fresh context with the default layout. TabBradesco is still hidden, so a test of the wrong
    // control would empty this row as well.
    DefaultsFavorecido(cnab, ctx(true, 237));
    EXPECT_EQ(cnab.texto("RAZAO_SOCIAL_FAVORECIDO"), "Fornecedor Ltda.");
}

}  // namespace
