// The layout plans of the Bradesco CNAB 240 page (AjustaTelaModalidade) and of the HSBC page (on
// showing and on a choice of its list), as tables of what each code names.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "payment_modalities/regras/modalidade_leiaute.h"

namespace {

using namespace modalidade;

// The four account editors and their four labels, which the page switches on and off as one group.
const char* const kContas[] = {"dbAgFornBradesco",     "dbDigAgFornBradesco",    "dbCcFornBradesco",
                               "dbDigCcFornBradesco",  "lblAgFornBradesco",      "lblDigAgFornBradesco",
                               "lblContaFornBradesco", "lblDigContaFornBradesco"};

// The tabs a plan leaves shown, in the sub-page control's order.
std::vector<std::string> abasVisiveis(const PlanoLeiaute& p) {
    // Walks the control's own tab order, so the result does not depend on the order in which the
    // plan lists its tabs. A tab that the plan does not name counts as not shown.
    std::vector<std::string> v;
    for (const std::string& a : SubpaginasBradescoCNAB240())
        if (p.aba(a).value_or(false)) v.push_back(a);
    return v;
}

// A plan names only what it changes, and its getters return optionals: true or false is an
// instruction to the page, no value means that the plan does not mention the control. The two
// payee panels show all three: true for the credit codes, false for the data panel of the tax
// codes, no value for PIX.
TEST(LeiauteCnab240Hsbc, Cnab240SubPagePayeePanelsAndWhatEachKindOfCodeDoes) {
    const struct {
        const char* codigo;
        const char* subpagina;
        std::optional<bool> favorecido, dados;
        bool grade, codigoBarra;
    } casos[] = {
        {"01", "TabCreditoCCBradesco", true, true, false, false},
        {"02", "TabCreditoCCBradesco", true, true, false, false},
        {"04", "TabCreditoCCBradesco", true, true, false, false},
        {"10", "TabCreditoCCBradesco", true, true, false, false},
        {"43", "TabCreditoCCBradesco", true, true, false, false},
        {"11", "TabContasTributosComCodigoBarras", true, true, false, true},
        {"19", "TabDupBancariaBradesco", true, true, true, false},
        {"30", "TabDupBancariaBradesco", true, true, true, false},
        {"31", "TabDupBancariaBradesco", true, true, true, false},
        {"16", "TabTributoBradesco", true, false, false, false},
        {"22", "TabTributoBradesco", true, false, false, false},
        {"25", "TabIpvaBradeco", true, false, false, false},
        {"27", "TabIpvaBradeco", true, false, false, false},
        {"45", "TabPix", std::nullopt, std::nullopt, false, false},
        {"47", "TabPix", std::nullopt, std::nullopt, false, false},
        {"99", "", std::nullopt, std::nullopt, false, false},
        {"", "", std::nullopt, std::nullopt, false, false},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.codigo);
        const PlanoLeiaute p = PlanoBradescoCNAB240(c.codigo);
        EXPECT_EQ(p.subpagina, c.subpagina);
        if (*c.subpagina) {
            EXPECT_EQ(abasVisiveis(p), std::vector<std::string>{c.subpagina});
            // All six tabs are named although one is shown, so the other five are hidden
            // explicitly and a tab from the previous code cannot stay on screen.
            EXPECT_EQ(p.abas.size(), 6u);
        } else {
            // An unknown or empty code names no tab at all, which differs from hiding them.
            EXPECT_TRUE(p.abas.empty());
        }
        EXPECT_EQ(p.visivel("pnlFavorecidoBradesco"), c.favorecido);
        EXPECT_EQ(p.visivel("pnlDadosFavorecidoBradesco"), c.dados);
        EXPECT_EQ(p.grade, c.grade);
        EXPECT_EQ(p.edicaoCodigoBarra, c.codigoBarra);
        // Only the PIX rows name the PIX controls and the service type.
        const bool pix = std::string(c.subpagina) == "TabPix";
        EXPECT_EQ(p.habilitado("DBM_chave_pix").has_value(), pix);
        EXPECT_EQ(p.valor("FINALIDADE_DOC").has_value(), pix);
    }
}

// Code 45 pays to a key, so the key type and the key are enabled and the QR code is disabled; 47
// swaps the three flags. Both show the same tab and set the same service type "01".
TEST(LeiauteCnab240Hsbc, Cnab240PixTransferEnablesTheKeyAndTheQrCodeRowTheReverse) {
    for (const char* codigo : {"45", "47"}) {
        SCOPED_TRACE(codigo);
        const bool chave = std::string(codigo) == "45";
        const PlanoLeiaute p = PlanoBradescoCNAB240(codigo);
        EXPECT_EQ(p.habilitado("cxDBRG_tipo_chave_pix"), chave);
        EXPECT_EQ(p.habilitado("DBM_chave_pix"), chave);
        EXPECT_EQ(p.habilitado("DBM_pix_qrcode"), !chave);
        EXPECT_EQ(p.valor("FINALIDADE_DOC")->toString(), "01");
        EXPECT_EQ(abasVisiveis(p), std::vector<std::string>{"TabPix"});
    }
}

TEST(LeiauteCnab240Hsbc, Cnab240TaxPanelsAndTheExerciseLabelByCode) {
    // exercise, instalment, revenue, other entities, state reg., active debt, fee, INSS, reference, service
    const char* const paineis[] = {"pnlDataExercicioBradesco",  "pnlParcelaTributoBradesco",
                                   "pnlReceitaTributoBradesco", "pnlValorOutrasEntidadesBradesco",
                                   "pnlIeTributoBradesco",      "pnlDividaAtivaTributoBradesco",
                                   "pnlHonorarioBradesco",      "pnlCodigoPagamentoBradesco",
                                   "pnlNumReferenciaBradesco",  "pnlTipoServicoTributoBradesco"};
    const struct {
        const char* codigo;
        // Read by position: "1001000111" for code 16 shows panels 0, 3, 7, 8 and 9, which are
        // exercise, other entities, INSS, reference and service type.
        const char* visiveis;  // one letter a panel, in the order above
        const char* rotulo;
    } casos[] = {{"16", "1001000111", "Exercício (DDMMAAAA)"},
                 {"17", "1001000001", "Exercício (MMAAAA)"},
                 {"18", "1011000001", "Exercício (DDMMAAAA)"},
                 {"22", "1100111001", "Exercício (MMAAAA)"}};
    for (const auto& c : casos) {
        SCOPED_TRACE(c.codigo);
        const PlanoLeiaute p = PlanoBradescoCNAB240(c.codigo);
        // An optional without a value is not equal to false, so a '0' demands that the plan hides
        // the panel explicitly. Leaving it out would fail here, and would let a panel of the
        // previous tax code remain.
        for (int i = 0; i < 10; ++i) EXPECT_EQ(p.visivel(paineis[i]), c.visiveis[i] == '1') << paineis[i];
        EXPECT_EQ(p.legenda("lblExercicioBradesco"), c.rotulo);
    }
    // Codes outside the tax tab do not mention these panels, which sit on a tab that they hide
    // anyway.
    EXPECT_FALSE(PlanoBradescoCNAB240("01").visivel("pnlDataExercicioBradesco").has_value());
}

// The plan names these eight controls even for an empty code. Enabling them explicitly is what
// restores the editors after a move from 02 or 10 to another code.
TEST(LeiauteCnab240Hsbc, Cnab240AccountEditorsAndLabelsOffFor02And10Only) {
    for (const char* codigo : {"01", "02", "03", "10", "30", "45", "16", ""}) {
        SCOPED_TRACE(codigo);
        const bool desliga = std::string(codigo) == "02" || std::string(codigo) == "10";
        const PlanoLeiaute p = PlanoBradescoCNAB240(codigo);
        for (const char* c : kContas) EXPECT_EQ(p.habilitado(c), !desliga) << c;
    }
}

// Each string position is an item index. Code 05 with "101001001" offers items 0, 2, 5 and 8 of
// the first group, and code 30 offers 2 and 8 there plus 0 and 1 of the second.
TEST(LeiauteCnab240Hsbc, Cnab240ServiceTypeItemsByCode) {
    // One letter an item of rgTipoServicoBradesco (the first nine) and of rgTipoServicoDupBradesco.
    const struct {
        const char* codigo;
        const char* servico;
        const char* dup;
    } casos[] = {
        {"01", "111011111", "000"}, {"02", "111011111", "000"}, {"03", "111011111", "000"}, {"04", "000010000", "000"},
        {"05", "101001001", "000"}, {"06", "000000001", "000"}, {"10", "111011111", "000"}, {"13", "000000000", "010"},
        {"16", "000100000", "000"}, {"19", "000100000", "001"}, {"21", "000100000", "000"}, {"28", "000000000", "001"},
        {"30", "001000001", "110"}, {"31", "001000001", "110"}, {"41", "111011111", "000"}, {"43", "001000001", "000"},
        {"45", "000000000", "000"}, {"", "000000000", "000"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.codigo);
        const PlanoLeiaute p = PlanoBradescoCNAB240(c.codigo);
        // As with the panels, a '0' must be an explicit false, so items enabled for one code are
        // switched off by the next.
        for (int i = 0; i < 9; ++i) EXPECT_EQ(p.item("rgTipoServicoBradesco", i), c.servico[i] == '1') << i;
        // The later items stay as designed: the plan does not name them.
        EXPECT_FALSE(p.item("rgTipoServicoBradesco", 9).has_value());
        // The second group is named for codes that do not use it too, with its three items off, so
        // that nothing carries over from 19 or 30.
        for (int i = 0; i < 3; ++i) EXPECT_EQ(p.item("rgTipoServicoDupBradesco", i), c.dup[i] == '1') << i;
    }
}

// Codes 30 and 31 use the collection page and the other listed codes the credit page. The caption
// is set on the tab that is shown.
TEST(LeiauteCnab240Hsbc, HsbcShowingLaysOutTheCreditOrCollectionPageByCode) {
    // Read-only as letters: purpose, agency, account, amount ("-" the amount untouched).
    const struct {
        const char* codigo;
        const char* subpagina;
        const char* legenda;
        // Code 07 with "011-" leaves the purpose editable, makes agency and account read-only and
        // does not name the amount. An empty string stands for the collection codes, which set no
        // read-only flags.
        const char* leitura;
        bool inss;
    } casos[] = {
        {"01", "TabSheet1", "Crédito em Conta Corrente", "0000", false},
        {"02", "TabSheet1", "Crédito Administrativo", "0010", false},
        {"03", "TabSheet1", "DOC - Documento de Ordem de Crédito", "0000", false},
        {"05", "TabSheet1", "Crédito em Conta Poupança", "0100", false},
        {"07", "TabSheet1", "Emissão de Cheque Salário", "011-", false},
        {"34", "TabSheet1", "Arrecadação de Tributos Federeais", "111-", true},
        {"30", "TabSheet2", "Liquidação de Títulos em Carteira de Cobrança no HSBC", "", false},
        {"31", "TabSheet2", "Liquidação de Títulos em Carteira em outros Bancos", "", false},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.codigo);
        const PlanoLeiaute p = PlanoExibicaoHSBC(c.codigo);
        EXPECT_EQ(p.visivel("PageControl3"), true);
        EXPECT_EQ(p.subpagina, c.subpagina);
        EXPECT_EQ(p.aba("TabSheet1"), std::string(c.subpagina) == "TabSheet1");
        EXPECT_EQ(p.aba("TabSheet2"), std::string(c.subpagina) == "TabSheet2");
        EXPECT_EQ(p.legenda(c.subpagina), c.legenda);
        // The collection rows stop here: their string is empty, so the character checks below
        // would read past its end.
        if (!*c.leitura) {
            EXPECT_TRUE(p.leitura.empty());
            EXPECT_FALSE(p.visivel("DBEdit11").has_value());
            continue;
        }
        EXPECT_EQ(p.somenteLeitura("AdrockDBRadioGroup12"), c.leitura[0] == '1');
        // One letter covers two editors, DBEdit7 and DBEdit9 for the agency, and likewise DBEdit8
        // and DBEdit10 for the account.
        EXPECT_EQ(p.somenteLeitura("DBEdit7"), c.leitura[1] == '1');
        EXPECT_EQ(p.somenteLeitura("DBEdit9"), c.leitura[1] == '1');
        EXPECT_EQ(p.somenteLeitura("DBEdit8"), c.leitura[2] == '1');
        EXPECT_EQ(p.somenteLeitura("DBEdit10"), c.leitura[2] == '1');
        // The dash becomes an empty optional, which keeps "not named" apart from "editable". The
        // type is written out because nullopt and bool have no common type.
        const std::optional<bool> valor = c.leitura[3] == '-' ? std::nullopt : std::optional<bool>(c.leitura[3] == '1');
        EXPECT_EQ(p.somenteLeitura("DBEdit3"), valor);
        // The four controls are switched together and named for every credit code, so they are
        // hidden again after code 34.
        for (const char* w : {"Label17", "DBEdit11", "DBText4", "SpeedButton9"}) EXPECT_EQ(p.visivel(w), c.inss) << w;
    }
    // Codes without an HSBC layout give an empty plan and not a plan that hides things. Code 45 is
    // among them although the other page has a layout for it.
    for (const char* outro : {"", "11", "45", "99"}) EXPECT_TRUE(PlanoExibicaoHSBC(outro).vazio()) << outro;
}

// The choice by list entry is close to the plan by code but not equal to it. Administrative credit
// names the amount when shown by code 02 and leaves it out when chosen as entry 1, and the
// captions for titles of other banks differ in wording. Merging the two tables would change one of
// them.
TEST(LeiauteCnab240Hsbc, HsbcChoiceLaysOutByEntryAndTheBlankEntryTouchesNothing) {
    const struct {
        int indice;
        const char* subpagina;
        const char* legenda;
        std::optional<bool> valor;  // the amount's read-only flag, when the entry names it
    } casos[] = {
        {0, "TabSheet1", "Crédito em Conta Corrente", false},
        {1, "TabSheet1", "Crédito Administrativo", std::nullopt},
        {2, "TabSheet1", "DOC - Documento de Ordem de Crédito", false},
        {3, "TabSheet1", "Crédito em Conta Poupança", false},
        {4, "TabSheet1", "Emissão de Cheque Salário", std::nullopt},
        {5, "TabSheet1", "Arrecadação de Tributos Federeais", std::nullopt},
        {6, "TabSheet2", "Liquidação de Títulos em Carteira de Cobrança no HSBC", std::nullopt},
        {7, "TabSheet2", "Liquidação de Títulos em Carteira de Cobrança em outros Bancos", std::nullopt},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.indice);
        const PlanoLeiaute p = PlanoEscolhaHSBC(c.indice);
        EXPECT_EQ(p.subpagina, c.subpagina);
        EXPECT_EQ(p.legenda(c.subpagina), c.legenda);
        EXPECT_EQ(p.somenteLeitura("DBEdit3"), c.valor);
        // Entry 5 shows the INSS editor, entries 0 to 4 hide it, and the collection entries 6 and
        // 7 do not mention it. The bools are wrapped in optionals so that the branches share a
        // type with nullopt.
        EXPECT_EQ(p.visivel("DBEdit11"), c.indice == 5  ? std::optional(true)
                                         : c.indice < 5 ? std::optional(false)
                                                        : std::nullopt);
    }
    // Entry 8 follows the last layout, and -1 is the usual index of a list without a selection;
    // both must give a plan with nothing in it.
    EXPECT_TRUE(PlanoEscolhaHSBC(8).vazio());
    EXPECT_TRUE(PlanoEscolhaHSBC(-1).vazio());
}

}  // namespace
