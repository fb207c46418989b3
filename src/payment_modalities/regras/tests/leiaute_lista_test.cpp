// The layouts of the Banrisul, Safra, Sofisa and Sicoob pages as plans, replayed with the clearing
// of a new row as the screen runs them (the plan's values written while the row changes, then the
// clearing): the final clearing-house code and group state, the tax sub-page's reference and INSS
// controls, the exercise's label and typing limit, the Safra groups, the Banrisul key type.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "payment_modalities/regras/limpeza_modalidade.h"
#include "payment_modalities/regras/modalidade_leiaute.h"

namespace {

using modalidade::EstadoLinha;
using modalidade::LinhaMapaEstado;
using modalidade::PlanoLeiaute;
using text::Variant;

// Keeps the plan and the clearing apart so a test can tell which of the two produced a value. The
// group stays without a value when the caller asks for none, or when neither the plan nor the
// clearing decides it.
struct Resultado {
    PlanoLeiaute plano;
    modalidade::Limpeza limpeza;
    std::optional<bool> grupo;  // the clearing-house group as it ends
};

// One layout and clearing of the row, as AjustaTelaModalidade runs them for these banks.
Resultado ajusta(double banco, LinhaMapaEstado& linha, std::string& lembrada, const std::string& grupo = "",
                 const modalidade::ContextoLimpeza& ctx = {}) {
    // The entry is filled before anything is written, so the plan is drawn from the values stored
    // in the row. It also gets a pointer to that same row, which therefore has to outlive the
    // call.
    modalidade::EntradaLeiaute e;
    e.banco = banco;
    e.modalidade = linha.texto("MODALIDADE_PAGAMENTO");
    e.estado = linha.estado();
    // A row without a supplier bank counts as bank 0 here; the Sofisa and Sicoob rows below leave
    // the column out and take this path.
    e.bancoFornecedor = linha.numero("CODIGO_BANCO_FORNECEDOR").value_or(0);
    e.linha = &linha;
    Resultado r{modalidade::PlanoBancoDeLista(e), {}, {}};
    // The plan's values go in first and the clearing runs on the result, so the clearing wins
    // where both write a column. A new Banrisul "05" shows the plan's part: the clearing has no
    // line for that code, so its "700" comes from this loop.
    if (linha.emEdicao())
        for (const auto& [coluna, valor] : r.plano.valores) linha.define(coluna, valor);
    r.limpeza = modalidade::LimpaCampos(int(banco), linha, lembrada, ctx);
    // The clearing's group state overrides the plan's, and the plan is asked only where the
    // clearing leaves the state open. For a new Banrisul "10" the plan enables the group, as the
    // edited row shows, but the clearing closes it, so the result is false.
    if (!grupo.empty())
        r.grupo = r.limpeza.grupoCamaraHabilitado ? r.limpeza.grupoCamaraHabilitado : r.plano.habilitado(grupo);
    return r;
}

// The stored "111" matches none of the clearing-house codes the tests expect to be written, so
// finding it afterwards means that neither the plan nor the clearing touched the column.
LinhaMapaEstado linhaBanrisul(EstadoLinha estado, const char* codigo) {
    return LinhaMapaEstado(estado, {{"CODIGO_BANCO_MODALIDADE", 41.0},
                                    {"MODALIDADE_PAGAMENTO", codigo},
                                    {"CODIGO_COMPENSACAO", "111"},
                                    {"CODIGO_BANCO_FORNECEDOR", 41.0},
                                    {"CONTA_CORRENTE_FORNECEDOR", "3504112"}});
}

TEST(LeiauteLista, BanrisulCreditCodesEndWithTheirClearingHouseAndGroupState) {
    // A stored "111" shows what the layout leaves of an edited row.
    const struct {
        // Each code has two outcomes because a new row goes through plan and clearing, while an
        // edited row gets the plan alone. Code "01" shows the difference: the new row ends empty
        // and the edited one keeps "111".
        const char* codigo;
        const char* novo;
        bool grupoNovo;
        const char* editado;
        bool grupoEditado;
    } casos[] = {{"01", "", true, "111", true},      {"03", "700", false, "700", false},
                 {"05", "700", false, "700", false}, {"10", "018", false, "111", true},
                 {"41", "018", false, "018", false}, {"43", "018", false, "018", false},
                 {"45", "009", true, "009", false}};
    for (const auto& c : casos) {
        SCOPED_TRACE(c.codigo);
        LinhaMapaEstado novo = linhaBanrisul(EstadoLinha::Insercao, c.codigo);
        std::string lembrada;
        Resultado r = ajusta(41, novo, lembrada, "rgpBanrisulCamaraCompensacao");
        EXPECT_EQ(novo.texto("CODIGO_COMPENSACAO"), c.novo);
        EXPECT_EQ(r.grupo, c.grupoNovo);
        EXPECT_EQ(r.plano.subpagina, "tabBanrisulContaCorrente");
        EXPECT_TRUE(r.plano.cliqueTipoChavePix);
        EXPECT_EQ(r.plano.saidas, std::vector<std::string>{"edtBanrisulBancoFornecedor"});

        LinhaMapaEstado editado = linhaBanrisul(EstadoLinha::Edicao, c.codigo);
        // The run on the new row may have left its code remembered, so the edited row starts again
        // from an empty one.
        lembrada.clear();
        r = ajusta(41, editado, lembrada, "rgpBanrisulCamaraCompensacao");
        EXPECT_EQ(editado.texto("CODIGO_COMPENSACAO"), c.editado);
        EXPECT_EQ(r.grupo, c.grupoEditado);
        // The clearing must not act on an edited row. That makes the two checks above a test of
        // the plan alone: "45" gets "009" and a closed group from it, while the clearing opens the
        // group on a new row.
        EXPECT_FALSE(r.limpeza.agiu);
        // Only the PIX code opens the PIX controls and puts the key in edit mode.
        EXPECT_EQ(r.plano.habilitado("pnlBanrisulPix"), std::string(c.codigo) == "45");
        EXPECT_EQ(r.plano.modo("edt_Banrisul_chave_pix"), std::string(c.codigo) == "45");
        EXPECT_EQ(r.plano.modo("edtBanrisulContaCorrenteFornecedor"), true);

        // Shown only, the row takes no value.
        LinhaMapaEstado mostrado = linhaBanrisul(EstadoLinha::Consulta, c.codigo);
        // No group name is passed, so the group stays unset. The stored "111" has to survive both
        // the writing of the plan's values and the clearing.
        EXPECT_TRUE(ajusta(41, mostrado, lembrada).plano.saidas.empty());
        EXPECT_EQ(mostrado.texto("CODIGO_COMPENSACAO"), "111");
    }
}

TEST(LeiauteLista, SofisaAndSicoobCreditCodesTakeTheClearingHouseFromTheLayoutWhenEdited) {
    const struct {
        double banco;
        const char* grupo;
        const char* codigo;
        const char* novo;
        const char* editado;
        // One value serves both row states: at these two banks the group ends the same whether the
        // clearing decided it or the plan did.
        bool grupoHabilitado;
    } casos[] = {{637, "rgpSofisaCamaraCompensacao", "03", "700", "700", false},
                 {637, "rgpSofisaCamaraCompensacao", "44", "018", "018", false},
                 {637, "rgpSofisaCamaraCompensacao", "50", "", "", true},
                 {637, "rgpSofisaCamaraCompensacao", "04", "", "", true},
                 {756, "cxDBRadioGroup28", "03", "700", "700", false},
                 {756, "cxDBRadioGroup28", "43", "018", "018", false},
                 {756, "cxDBRadioGroup28", "05", "", "", true}};
    for (const auto& c : casos) {
        SCOPED_TRACE(std::to_string(int(c.banco)) + " " + c.codigo);
        // The new row runs first and the edited one second, each on a fresh row with its own
        // remembered code. The clearing has no line for Sofisa's "04", so even on the new row the
        // emptied "111" comes from the plan. For "03" both sources agree on "700".
        for (EstadoLinha estado : {EstadoLinha::Insercao, EstadoLinha::Edicao}) {
            LinhaMapaEstado linha(estado, {{"MODALIDADE_PAGAMENTO", c.codigo}, {"CODIGO_COMPENSACAO", "111"}});
            std::string lembrada;
            const Resultado r = ajusta(c.banco, linha, lembrada, c.grupo);
            EXPECT_EQ(linha.texto("CODIGO_COMPENSACAO"), estado == EstadoLinha::Insercao ? c.novo : c.editado);
            EXPECT_EQ(r.grupo, c.grupoHabilitado);
        }
    }
}

TEST(LeiauteLista, TaxCodesKeepAndShowTheReferenceAndInssOnlyForDarf) {
    const struct {
        double banco;
        const char* codigo;
        const char* referencia;  // a control of the reference and payment code
        const char* exercicio;
        const char* rotulo;
        // True just for code "16": the reference control is shown and the three stored columns
        // survive. For the other tax codes the control is hidden and the same columns must end
        // empty.
        bool mantem;
        // The typing limit follows the label's format: 8 characters for day, month and year, 6 for
        // month and year. Banrisul "17" has 6 and so must read "Exercício (MMAAAA)".
        int comprimento;
    } casos[] = {
        {41, "16", "edtBanrisulTributoNumeroReferencia", "edtExercicioBanrisul", "LblExercicioBanrisul", true, 8},
        {41, "17", "btnBanrisulTributoCodPagamento", "edtExercicioBanrisul", "LblExercicioBanrisul", false, 6},
        {41, "18", "ettBanrisulTributoCodPagamento", "edtExercicioBanrisul", "LblExercicioBanrisul", false, 8},
        {637, "16", "edtSofisaTributoCodPagamento", "edtExercicioSofisa", "LblExercicioSofisa", true, 8},
        {637, "18", "lblSofisaTributoNumeroReferencia", "edtExercicioSofisa", "LblExercicioSofisa", false, 8},
        {637, "22", "edtSofisaTributoNumeroReferencia", "edtExercicioSofisa", "LblExercicioSofisa", false, 6},
        {637, "27", "btnSofisaTributoCodPagamento", "edtExercicioSofisa", "LblExercicioSofisa", false, 6},
        {756, "16", "DBEdit189", "DBEditExercicioSicoob", "LblExercicioSicoob", true, 8},
        {756, "17", "DBText25", "DBEditExercicioSicoob", "LblExercicioSicoob", false, 6},
        {756, "18", "Edt_CodigoPagamentoSicoob", "DBEditExercicioSicoob", "LblExercicioSicoob", false, 8},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(std::to_string(int(c.banco)) + " " + c.codigo);
        // All the columns checked below start filled, so an empty one at the end was emptied by
        // the run and was not simply absent.
        LinhaMapaEstado linha(EstadoLinha::Insercao, {{"MODALIDADE_PAGAMENTO", c.codigo},
                                                      {"NUMERO_REFERENCIA_TRIBUTO", "10020030040050"},
                                                      {"CODIGO_PARAMETRO_PAG_INSS", 2100.0},
                                                      {"ID_PARAMETRO_PAGAMENTO_INSS", 31001.0},
                                                      {"EXERCICIO", "31122025"}});
        std::string lembrada;
        const Resultado r = ajusta(c.banco, linha, lembrada);
        EXPECT_EQ(r.plano.visivel(c.referencia), c.mantem);
        EXPECT_EQ(linha.vazio("NUMERO_REFERENCIA_TRIBUTO"), !c.mantem);
        EXPECT_EQ(linha.vazio("CODIGO_PARAMETRO_PAG_INSS"), !c.mantem);
        EXPECT_EQ(linha.vazio("ID_PARAMETRO_PAGAMENTO_INSS"), !c.mantem);
        EXPECT_EQ(r.plano.comprimento(c.exercicio), c.comprimento);
        EXPECT_EQ(r.plano.legenda(c.rotulo), c.comprimento == 8 ? "Exercício (DDMMAAAA)" : "Exercício (MMAAAA)");
        // The payee panel stays hidden on the tax sub-page.
        const char* favorecido = c.banco == 41    ? "PnlBanrisulFavorecido"
                                 : c.banco == 637 ? "pnlSofisaFavorecido"
                                                  : "PnlFavorecidoCPF_CNPJSicoob";
        // visivel returns an optional, so this fails as well when the plan says nothing about the
        // panel: it has to be hidden explicitly.
        EXPECT_EQ(r.plano.visivel(favorecido), false);
    }
}

TEST(LeiauteLista, CodeOfNoListLeavesTheSubPagesHidden) {
    // The codes are near misses: "C" and "OC" are pieces of the Safra codes, "045" contains "45",
    // "11 " carries a trailing blank, and "45" is a code of Banrisul and Sofisa but not of Sicoob.
    // The first entry names std::pair because the list takes its element type from it.
    for (auto [banco, codigo] : {std::pair{41.0, "99"},
                                 {41.0, ""},
                                 {422.0, "C"},
                                 {422.0, "OC"},
                                 {637.0, "045"},
                                 {756.0, "11 "},
                                 {756.0, "45"}}) {
        SCOPED_TRACE(std::to_string(int(banco)) + " '" + codigo + "'");
        modalidade::EntradaLeiaute e;
        e.banco = banco;
        e.modalidade = codigo;
        const PlanoLeiaute p = modalidade::PlanoBancoDeLista(e);
        EXPECT_EQ(p.visivel(modalidade::ControleSubpaginas(banco)), false);
        EXPECT_TRUE(p.subpagina.empty());
        // Hiding the container is not enough. Each tab of the bank must report false too, so that
        // no tab from an earlier layout stays open.
        for (const std::string& s : modalidade::SubpaginasDoBanco(banco)) EXPECT_EQ(p.aba(s), false);
    }
}

TEST(LeiauteLista, SafraCreditSetsDocumentAndOccurrenceAtEveryLayoutTheCollectionOnlyWhenNone) {
    const struct {
        const char* codigo;
        const char* tipoDocumento;  // stored
        const char* ocorrencia;
        const char* tipoFinal;
        const char* ocorrenciaFinal;
        // The credit codes DOC, TED and CC write "01", "02" and "03" over the stored "09", while
        // the cheque and collection codes leave it alone.
        const char* camara;  // "" leaves the stored one
    } casos[] = {{"DOC", "NF", "03", "OUT", "01", "01"}, {"TED", "NF", "03", "OUT", "01", "02"},
                 {"CC", "DUP", "02", "OUT", "01", "03"}, {"CHQ", "NF", "02", "OUT", "01", ""},
                 {"COB", "NF", "03", "NF", "03", ""},    {"CAB", "XX", "", "OUT", "01", ""},
                 {"COB", "", "02", "OUT", "02", ""}};
    for (const auto& c : casos) {
        SCOPED_TRACE(std::string(c.codigo) + " " + c.tipoDocumento);
        // The row is being edited, so the clearing does not act and each change comes from the
        // plan. For collection a stored choice stays, but "XX" is no known document type and
        // counts as none: CAB with "XX" and an empty occurrence ends as "OUT" and "01".
        LinhaMapaEstado linha(EstadoLinha::Edicao, {{"MODALIDADE_PAGAMENTO", c.codigo},
                                                    {"TIPO_DOCUMENTO", c.tipoDocumento},
                                                    {"INDICATIVO_FORMA_PAGAMENTO", c.ocorrencia},
                                                    {"CODIGO_COMPENSACAO", "09"}});
        std::string lembrada;
        const Resultado r = ajusta(422, linha, lembrada);
        EXPECT_EQ(linha.texto("TIPO_DOCUMENTO"), c.tipoFinal);
        EXPECT_EQ(linha.texto("INDICATIVO_FORMA_PAGAMENTO"), c.ocorrenciaFinal);
        // Dereferencing the text reads its first character, which is zero for "", so an empty
        // expectation falls back to the stored "09".
        EXPECT_EQ(linha.texto("CODIGO_COMPENSACAO"), *c.camara ? c.camara : "09");
        const std::string codigo = c.codigo;
        if (codigo == "CHQ") EXPECT_EQ(r.plano.legenda("tabSafraContaCorrente"), "Cheque Administrativo");
        else if (codigo == "COB" || codigo == "CAB")
            EXPECT_EQ(r.plano.legenda("tabSafraTitulo"), "Liquidação de cobrança");
        else EXPECT_EQ(r.plano.legenda("tabSafraContaCorrente"), "DOC / TED / Crédito em Conta");
        const bool cobranca = codigo == "COB" || codigo == "CAB";
        // For collection the plan must not mention the clearing-house panel at all, which differs
        // from hiding it. For credit it must state a value: shown for DOC, TED and CC, hidden for
        // CHQ.
        if (cobranca) EXPECT_FALSE(r.plano.visivel("pnlSafraCamaraCompensacao").has_value());
        else EXPECT_EQ(r.plano.visivel("pnlSafraCamaraCompensacao"), codigo != "CHQ");
    }
}

TEST(LeiauteLista, NewBanrisulPixRowKeepsAKeyTypeChosenAcrossLayouts) {
    // The user chose "Dados Bancários" on a new PIX row; the page is laid out again.
    LinhaMapaEstado linha(EstadoLinha::Insercao, {{"MODALIDADE_PAGAMENTO", "45"},
                                                  {"TIPO_CHAVE", "05"},
                                                  {"CODIGO_BANCO_FORNECEDOR", 41.0},
                                                  {"CONTA_CORRENTE_FORNECEDOR", "3504112"}});
    std::string lembrada;
    modalidade::ContextoLimpeza ctx;
    // Index 4 is the key by bank data, the one choice for which the PIX steps keep the supplier's
    // account and the stored key type.
    ctx.indiceTipoChavePix = 4;
    // The register gives nothing back, so a key type or account still present afterwards was kept
    // in the row and not fetched again.
    ctx.fornecedor = [](const std::string&) { return Variant(); };
    ajusta(41, linha, lembrada, "", ctx);
    EXPECT_EQ(linha.texto("TIPO_CHAVE"), "05");
    EXPECT_EQ(linha.texto("CONTA_CORRENTE_FORNECEDOR"), "3504112");
    EXPECT_EQ(linha.texto("CODIGO_COMPENSACAO"), "009");
    // Away from PIX, a key type left from it goes.
    linha.define("MODALIDADE_PAGAMENTO", "03");
    // The clearing of "03" does not touch the key type, so it is the plan's values that empty it
    // here. The default context is enough because this code does not run the PIX steps.
    ajusta(41, linha, lembrada);
    EXPECT_TRUE(linha.vazio("TIPO_CHAVE"));
    EXPECT_EQ(linha.texto("CODIGO_COMPENSACAO"), "700");
}

TEST(LeiauteLista, SofisaPixAndTaxBarcodeSubPages) {
    for (const char* codigo : {"45", "47"}) {
        SCOPED_TRACE(codigo);
        LinhaMapaEstado linha(EstadoLinha::Edicao, {{"MODALIDADE_PAGAMENTO", codigo}});
        std::string lembrada;
        const Resultado r = ajusta(637, linha, lembrada);
        EXPECT_EQ(r.plano.subpagina, "tabSofisaPIX");
        // Both PIX codes open the same tab, and the code decides which editor accepts input: the
        // key for "45", the QR code for "47". The row is only edited, so the "01" checked below is
        // written by the plan.
        EXPECT_EQ(r.plano.habilitado("edt_Sofisa_chave_pix"), std::string(codigo) == "45");
        EXPECT_EQ(r.plano.habilitado("edt_sofisa_pix_qrcode"), std::string(codigo) == "47");
        EXPECT_EQ(linha.texto("FINALIDADE_DOC"), "01");
    }
    // Code "11" gives the same plan at these three banks: the barcode can be edited, the per-line
    // choice is passed through as given, and no value is written to the row.
    for (double banco : {41.0, 637.0, 756.0})
        for (bool porLinha : {false, true}) {
            modalidade::EntradaLeiaute e;
            e.banco = banco;
            e.modalidade = "11";
            e.tributoPorLinha = porLinha;
            const PlanoLeiaute p = modalidade::PlanoBancoDeLista(e);
            EXPECT_TRUE(p.edicaoCodigoBarra);
            EXPECT_EQ(p.codigoBarraPorLinha, porLinha);
            EXPECT_TRUE(p.valores.empty());
        }
}

}  // namespace
