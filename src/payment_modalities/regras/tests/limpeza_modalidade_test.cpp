// The clearing of a new modality row at Banrisul, Safra, Sofisa and Sicoob without a screen:
// code membership, the clearing by bank, code and state, the remembered code that decides the
// barcode reset, the Banrisul PIX steps, Safra's group choices and the view-driven lists' change.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "payment_modalities/regras/limpeza_modalidade.h"

namespace {

using modalidade::CodigoEm;
using modalidade::EstadoLinha;
using modalidade::Limpeza;
using modalidade::LinhaMapaEstado;
using text::Variant;

using Colunas = std::vector<std::string>;

// The column sets, spelt here on their own so that a slip in the rules' sets shows.
const Colunas kBoleto{"CODIGO_BARRA_BOLETO",    "LINHA_DIGITAVEL_BLOCO1", "LINHA_DIGITAVEL_BLOCO2",
                      "LINHA_DIGITAVEL_BLOCO3", "LINHA_DIGITAVEL_BLOCO4", "DATA_VENCIMENTO_BOLETO",
                      "DATA_PAGAMENTO_BOLETO"};
// The set includes the contributor type, which the common steps set to 2. A credit code clears
// this set afterwards, so there the column ends empty, while a tax code leaves the 2 in place.
const Colunas kTributo{"ID_FGTS",
                       "NUMERO_LACRE_CONECT_SOCIAL",
                       "DIGITO_LACRE_CONECT_SOCIAL",
                       "CODIGO_RECEITA_TRIBUTO",
                       "NUMERO_REFERENCIA_TRIBUTO",
                       "TIPO_CONTRIBUINTE",
                       "ID_CONTRIBUINTE",
                       "NOME_CONTRIBUINTE",
                       "EXERCICIO",
                       "VALOR_OUTRAS_ENTIDADES"};
const Colunas kInss{"CODIGO_PARAMETRO_PAG_INSS", "DESCRICAO_PARAMETRO_PAG_INSS", "ID_PARAMETRO_PAGAMENTO_INSS"};
// The DOC purpose stands outside this set on purpose of the tests' arithmetic: collection and tax
// codes that clear these four columns give FINALIDADE_DOC "3" instead of emptying it.
const Colunas kTransferencia{"CODIGO_COMPENSACAO", "COMP_TIPO_SERVICO", "FINALIDADE_TED", "INDICATIVO_FORMA_PAGAMENTO"};
const Colunas kConta{"CODIGO_BANCO_FORNECEDOR",   "BANCO_CREDITO",
                     "CODIGO_AGENCIA_FORNECEDOR", "DIGITO_AGENCIA_FORNECEDOR",
                     "CONTA_CORRENTE_FORNECEDOR", "DIGITO_CONTA_FORNECEDOR"};
const Colunas kPix{"TIPO_CHAVE", "CHAVE_PIX"};

// Joins the sets in order and keeps repeated names. A repeat does no harm, as the expectation
// merely empties the same column twice; the Banrisul PIX case repeats the typed-line columns this
// way.
Colunas mais(std::initializer_list<Colunas> partes) {
    Colunas r;
    for (const Colunas& p : partes) r.insert(r.end(), p.begin(), p.end());
    return r;
}

// A row with every column the clearing touches filled, none with a default's value.
std::map<std::string, Variant> cheia() {
    std::map<std::string, Variant> m;
    // Fills each column of the sets first; the assignments below then replace some of these texts,
    // so their order matters. A column added to a set is filled here without further change.
    for (const Colunas* c : {&kBoleto, &kTributo, &kInss, &kTransferencia, &kConta, &kPix})
        for (const std::string& n : *c) m[n] = "x";
    m["CODIGO_BANCO_FORNECEDOR"] = 104.0;
    m["CODIGO_COMPENSACAO"] = "999";
    m["COMP_TIPO_SERVICO"] = "07";
    // The transfer values differ from the defaults "5", "20" and "01" used below, so a kept value
    // cannot pass for a default that was written.
    m["FINALIDADE_TED"] = "9";
    m["FINALIDADE_DOC"] = "11";
    m["INDICATIVO_FORMA_PAGAMENTO"] = "02";
    m["TIPO_DOCUMENTO"] = "NF";
    m["ID_TIPO_CODBAR"] = 7.0;
    m["VALOR_DOCUMENTO"] = 10.0;
    // The person type "J" and contributor type "1" are the opposite of what the common steps leave
    // for a row without a document, "F" and 2, so skipping those steps shows up.
    m["TIPO_PESSOA_FAVORECIDO"] = "J";
    m["TIPO_CONTRIBUINTE"] = "1";
    m["PIX_QRCODE"] = "qr";
    m["TIPO_CHAVE"] = "02";
    m["CHAVE_PIX"] = "velha@x.com";
    return m;
}

LinhaMapaEstado linha(EstadoLinha e, const std::string& codigo, const std::map<std::string, Variant>& ajustes = {}) {
    LinhaMapaEstado l(e);
    // Writes straight into the map and not through the row's own define, so a row that is only
    // shown can be filled as well.
    l.mapa.valores = cheia();
    for (const auto& [c, v] : ajustes) l.mapa.valores[c] = v;
    // The code is set last, so neither the full row nor the case's adjustments can replace it.
    l.mapa.valores["MODALIDADE_PAGAMENTO"] = codigo;
    return l;
}

modalidade::ContextoLimpeza doFornecedor(int indice = -1) {
    modalidade::ContextoLimpeza ctx;
    ctx.indiceTipoChavePix = indice;
    ctx.fornecedor = [](const std::string& c) {
        return c == "CHAVE_PIX" ? Variant("forn@x.com") : c == "TIPO_CHAVE" ? Variant("02") : Variant();
    };
    return ctx;
}

// A column absent from the map reads as an empty string, so the comparisons treat it the same as a
// column that was emptied.
std::string texto(const std::map<std::string, Variant>& m, const std::string& c) {
    const auto it = m.find(c);
    return it == m.end() ? std::string() : it->second.toString();
}

TEST(LimpezaModalidade, CodeIsInAListOnlyAsOneOfItsCodes) {
    // Membership compares whole codes, not text: "01, 03" occurs inside the list's text and "1"
    // inside "01", yet neither is in it. Position does not matter, since "10" is found at the end
    // of its list, and an empty code or list gives false.
    struct Caso {
        const char* codigo;
        const char* lista;
        bool em;
    };
    const Caso casos[] = {
        {"01", "01, 03, 05, 10, 41, 43, 45", true},
        {"45", "01, 03, 05, 10, 41, 43, 45", true},
        {"10", "03, 41, 43, 10", true},
        {"", "01, 03, 05", false},
        {"0", "01, 03, 05", false},
        {"1", "01, 03, 05", false},
        {"045", "01, 45", false},
        {"4", "45, 47", false},
        {"01, 03", "01, 03, 05", false},
        {"C", "CC, DOC, TED, CHQ", false},
        {"OC", "CC, DOC, TED, CHQ", false},
        {"AB", "CAB, COB", false},
        {"CA", "CAB, COB", false},
        {"CC", "DOC, TED", false},
        {"DOC", "CC, TED", false},
        {"CC", "CC, DOC, TED, CHQ", true},
        {"DOC", "CC, DOC, TED, CHQ", true},
        {"COB", "CAB, COB", true},
        {"45", "", false},
    };
    for (const Caso& c : casos) EXPECT_EQ(CodigoEm(c.codigo, c.lista), c.em) << c.codigo << " in " << c.lista;
}

TEST(LimpezaModalidade, NewRowIsClearedAndFilledByBankAndCode) {
    struct Caso {
        int banco;
        const char* codigo;
        std::map<std::string, Variant> ajustes;  // over the full row, before the clearing
        Colunas limpas;                          // empty afterwards
        std::map<std::string, Variant> valores;  // what they hold afterwards
        Limpeza feito;
        std::string lembrada;  // after a clearing that started from ""
    };
    // The occurrence and the amount are emptied with the barcode and tax data, but the credit
    // codes then write the occurrence back as "01", which is why it also appears among the values.
    const Colunas credito = mais({kBoleto, kTributo, kInss, {"INDICATIVO_FORMA_PAGAMENTO", "VALOR_DOCUMENTO"}});
    const Colunas titulos = mais({kTransferencia, kTributo, kInss, kBoleto});
    const Colunas tributo = mais({kTransferencia, kBoleto, {"ID_TIPO_CODBAR", "VALOR_DOCUMENTO"}});
    // Tax codes other than "16" lose the INSS parameter and the reference number too. For "16"
    // both must survive the clearing, which is why the shorter set exists.
    const Colunas tributoSemReferencia = mais({tributo, kInss, {"NUMERO_REFERENCIA_TRIBUTO"}});
    // The payment-slip columns are named one by one because CODIGO_BARRA_BOLETO is not cleared
    // here: the row's "x" has to remain in it at Sofisa.
    const Colunas pixSofisa =
        mais({kConta,
              kPix,
              {"PIX_QRCODE", "LINHA_DIGITAVEL_BLOCO1", "LINHA_DIGITAVEL_BLOCO2", "LINHA_DIGITAVEL_BLOCO3",
               "LINHA_DIGITAVEL_BLOCO4", "DATA_VENCIMENTO_BOLETO", "DATA_PAGAMENTO_BOLETO"}});
    // The amount is not in this set, so it must survive COB, whereas CC and CHQ empty it. The
    // occurrence is also left out, as Safra writes "01" there for every code.
    const Colunas safraCobranca =
        mais({kTributo,
              kInss,
              kBoleto,
              {"CODIGO_COMPENSACAO", "COMP_TIPO_SERVICO", "FINALIDADE_TED", "FINALIDADE_DOC", "ID_TIPO_CODBAR"}});
    // The same columns as at Sofisa, but used together with the credit set, so for Banrisul's "45"
    // the barcode column is emptied after all.
    const Colunas pixBanrisul =
        mais({kConta,
              kPix,
              {"PIX_QRCODE", "LINHA_DIGITAVEL_BLOCO1", "LINHA_DIGITAVEL_BLOCO2", "LINHA_DIGITAVEL_BLOCO3",
               "LINHA_DIGITAVEL_BLOCO4", "DATA_VENCIMENTO_BOLETO", "DATA_PAGAMENTO_BOLETO"}});
    // Banrisul keeps the transfer attributes the row has; Sofisa and Sicoob overwrite them.
    const std::map<std::string, Variant> mantidas{{"FINALIDADE_TED", "9"},
                                                  {"FINALIDADE_DOC", "11"},
                                                  {"COMP_TIPO_SERVICO", "07"},
                                                  {"INDICATIVO_FORMA_PAGAMENTO", "01"}};
    // These are also what Banrisul writes when the row has nothing to keep: in the second "01"
    // case the three attributes start empty and end as "5", "20" and "01".
    const std::map<std::string, Variant> padroes{{"FINALIDADE_TED", "5"},
                                                 {"FINALIDADE_DOC", "20"},
                                                 {"COMP_TIPO_SERVICO", "01"},
                                                 {"INDICATIVO_FORMA_PAGAMENTO", "01"}};
    // The first map is taken by value, so adding the clearing house to it leaves the shared maps
    // unchanged for the next case. An entry in the second map wins over one already there.
    auto com = [](std::map<std::string, Variant> m, std::map<std::string, Variant> extra) {
        for (auto& [c, v] : extra) m[c] = v;
        return m;
    };
    // Filled by position: the first flag says that the clearing acted, the second is the group's
    // state, the fourth empties the barcode labels and the last clicks the PIX key type. A member
    // inserted in the middle would silently shift these values.
    const Limpeza grupoFechado{true, false, true, false, true, false};
    const Limpeza grupoAberto{true, true, true, false, true, false};
    const Limpeza soAgiu{true};
    // Leaves the group without a value, which means the clearing has no say in it and the layout's
    // state stands. The labels are emptied even on a first clearing, unlike for a credit code.
    const Limpeza tributos{true, std::nullopt, true, true, true, false};
    const Caso casos[] = {
        // Banrisul credit: the clearing house by code, the group's final state.
        {41, "03", {}, credito, com(mantidas, {{"CODIGO_COMPENSACAO", "700"}}), grupoFechado, "03"},
        {41, "41", {}, credito, com(mantidas, {{"CODIGO_COMPENSACAO", "018"}}), grupoFechado, "41"},
        {41, "43", {}, credito, com(mantidas, {{"CODIGO_COMPENSACAO", "018"}}), grupoFechado, "43"},
        {41, "10", {}, credito, com(mantidas, {{"CODIGO_COMPENSACAO", "018"}}), grupoFechado, "10"},
        {41, "01", {}, mais({credito, {"CODIGO_COMPENSACAO"}}), mantidas, grupoAberto, "01"},
        {41,
         "01",
         {{"FINALIDADE_TED", Variant()}, {"FINALIDADE_DOC", ""}, {"COMP_TIPO_SERVICO", Variant()}},
         mais({credito, {"CODIGO_COMPENSACAO"}}),
         padroes,
         grupoAberto,
         "01"},
        // 45: the PIX steps after the row, no key type chosen: account and key from scratch.
        {41,
         "45",
         {},
         mais({credito, pixBanrisul}),
         com(mantidas, {{"CODIGO_COMPENSACAO", "009"}, {"CHAVE_PIX", "forn@x.com"}, {"TIPO_CHAVE", "02"}}),
         {true, true, true, false, true, true},
         "45"},
        {41, "30", {}, titulos, {{"FINALIDADE_DOC", "3"}}, soAgiu, "30"},
        {41, "20", {}, titulos, {{"FINALIDADE_DOC", "3"}}, soAgiu, "20"},
        // A supplier bank of 0 is no bank.
        {41,
         "31",
         {{"CODIGO_BANCO_FORNECEDOR", 0.0}},
         mais({titulos, {"CODIGO_BANCO_FORNECEDOR"}}),
         {{"FINALIDADE_DOC", "3"}},
         soAgiu,
         "31"},
        {41, "16", {}, tributo, {{"FINALIDADE_DOC", "3"}, {"TIPO_CONTRIBUINTE", 2}}, tributos, "16"},
        {41, "17", {}, tributoSemReferencia, {{"FINALIDADE_DOC", "3"}, {"TIPO_CONTRIBUINTE", 2}}, tributos, "17"},
        {41, "18", {}, tributoSemReferencia, {{"FINALIDADE_DOC", "3"}, {"TIPO_CONTRIBUINTE", 2}}, tributos, "18"},
        // Credit-page code and barcode code outside the table: the common steps only.
        {41, "05", {}, {}, {{"TIPO_CONTRIBUINTE", 2}}, soAgiu, ""},
        {41, "11", {}, {}, {{"TIPO_CONTRIBUINTE", 2}}, soAgiu, ""},
        // Safra: "01" and "OUT" whatever the code.
        {422,
         "CC",
         {},
         mais({kBoleto, kTributo, kInss, {"VALOR_DOCUMENTO", "FINALIDADE_DOC"}}),
         {{"INDICATIVO_FORMA_PAGAMENTO", "01"}, {"TIPO_DOCUMENTO", "OUT"}},
         {true, std::nullopt, true, false, true, false},
         "CC"},
        {422,
         "CHQ",
         {},
         mais({kBoleto, kTributo, kInss, {"VALOR_DOCUMENTO", "FINALIDADE_DOC"}}),
         {{"INDICATIVO_FORMA_PAGAMENTO", "01"}, {"TIPO_DOCUMENTO", "OUT"}},
         {true, std::nullopt, true, false, true, false},
         "CHQ"},
        {422,
         "COB",
         {},
         safraCobranca,
         {{"INDICATIVO_FORMA_PAGAMENTO", "01"}, {"TIPO_DOCUMENTO", "OUT"}},
         {true, std::nullopt, false, true, false, false},
         "COB"},
        {422,
         "OC",
         {},
         {},
         {{"INDICATIVO_FORMA_PAGAMENTO", "01"}, {"TIPO_DOCUMENTO", "OUT"}, {"TIPO_CONTRIBUINTE", 2}},
         soAgiu,
         ""},
        // Sofisa
        {637, "03", {}, credito, com(padroes, {{"CODIGO_COMPENSACAO", "700"}}), grupoFechado, "03"},
        {637, "44", {}, credito, com(padroes, {{"CODIGO_COMPENSACAO", "018"}}), grupoFechado, "44"},
        {637, "50", {}, mais({credito, {"CODIGO_COMPENSACAO"}}), padroes, grupoAberto, "50"},
        {637, "30", {}, titulos, {{"FINALIDADE_DOC", "3"}}, soAgiu, "30"},
        {637, "16", {}, tributo, {{"FINALIDADE_DOC", "3"}, {"TIPO_CONTRIBUINTE", 2}}, tributos, "16"},
        {637, "18", {}, tributoSemReferencia, {{"FINALIDADE_DOC", "3"}, {"TIPO_CONTRIBUINTE", 2}}, tributos, "18"},
        {637, "27", {}, tributoSemReferencia, {{"FINALIDADE_DOC", "3"}, {"TIPO_CONTRIBUINTE", 2}}, tributos, "27"},
        {637, "45", {}, pixSofisa, {{"TIPO_CONTRIBUINTE", 2}}, soAgiu, ""},
        {637, "47", {}, pixSofisa, {{"TIPO_CONTRIBUINTE", 2}}, soAgiu, ""},
        {637, "04", {}, {}, {{"TIPO_CONTRIBUINTE", 2}}, soAgiu, ""},
        {637, "11", {}, {}, {{"TIPO_CONTRIBUINTE", 2}}, soAgiu, ""},
        // Sicoob
        {756, "03", {}, credito, com(padroes, {{"CODIGO_COMPENSACAO", "700"}}), grupoFechado, "03"},
        {756, "41", {}, credito, com(padroes, {{"CODIGO_COMPENSACAO", "018"}}), grupoFechado, "41"},
        {756, "05", {}, mais({credito, {"CODIGO_COMPENSACAO"}}), padroes, grupoAberto, "05"},
        {756, "31", {}, titulos, {{"FINALIDADE_DOC", "3"}}, soAgiu, "31"},
        {756, "16", {}, tributo, {{"FINALIDADE_DOC", "3"}, {"TIPO_CONTRIBUINTE", 2}}, tributos, "16"},
        {756, "17", {}, tributoSemReferencia, {{"FINALIDADE_DOC", "3"}, {"TIPO_CONTRIBUINTE", 2}}, tributos, "17"},
        {756, "44", {}, {}, {{"TIPO_CONTRIBUINTE", 2}}, soAgiu, ""},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(std::to_string(c.banco) + " " + c.codigo);
        // Being edited (or only shown), nothing changes and nothing is remembered.
        for (EstadoLinha e : {EstadoLinha::Edicao, EstadoLinha::Consulta}) {
            // The remembered "30" is the state in which a new credit row would reset the barcode
            // type. It must come back unchanged, and the result must equal a default Limpeza, so
            // the row's state is decided before anything else takes effect.
            LinhaMapaEstado l = linha(e, c.codigo, c.ajustes);
            const auto antes = l.mapa.valores;
            std::string lembrada = "30";
            EXPECT_EQ(modalidade::LimpaCampos(c.banco, l, lembrada, doFornecedor()), Limpeza{});
            EXPECT_EQ(l.mapa.valores, antes);
            EXPECT_EQ(lembrada, "30");
        }
        LinhaMapaEstado l = linha(EstadoLinha::Insercao, c.codigo, c.ajustes);
        // Every other column as it was; the common first steps, then the code's own line.
        auto esperado = l.mapa.valores;
        // The full row holds no payee document, and without one the person type becomes "F".
        esperado["TIPO_PESSOA_FAVORECIDO"] = "F";
        esperado["TIPO_CONTRIBUINTE"] = 2;
        // The order repeats the routine's: common steps, emptied columns, written values. For
        // Banrisul "03" the contributor type goes from "1" to 2 to empty, and the occurrence from
        // "02" to empty to "01". Swapping the two loops would lose the "01".
        for (const std::string& col : c.limpas) esperado[col] = Variant();
        for (const auto& [col, v] : c.valores) esperado[col] = v;
        std::string lembrada;
        const Limpeza feito = modalidade::LimpaCampos(c.banco, l, lembrada, doFornecedor());
        EXPECT_EQ(feito, c.feito);
        // Compared as text, so the number 2 matches whether the column holds a number or its
        // digits. Going through all expected columns also catches one that was cleared without
        // being listed for the code.
        for (const auto& [col, v] : esperado) EXPECT_EQ(texto(l.mapa.valores, col), v.toString()) << col;
        // A code without a line of its own, such as "05" at Banrisul, is not remembered and leaves
        // the text empty.
        EXPECT_EQ(lembrada, c.lembrada);
    }
    // The banks whose lists the screen holds have routines of their own.
    LinhaMapaEstado l = linha(EstadoLinha::Insercao, "01");
    const auto antes = l.mapa.valores;
    std::string lembrada;
    // For a bank outside the four not even the common steps run on a new row: the person type
    // stays "J" and the contributor type "1".
    EXPECT_EQ(modalidade::LimpaCampos(237, l, lembrada, doFornecedor()), Limpeza{});
    EXPECT_EQ(l.mapa.valores, antes);
}

TEST(LimpezaModalidade, ANewRowsPersonTypeFollowsThePayeesDocument) {
    // The starting type is the opposite of the expected one in each case, so the test passes only
    // if the column is really written. Fourteen characters give "J", also with letters among them;
    // eleven digits or no document give "F".
    struct Caso {
        Variant documento;
        const char* antes;
        const char* depois;
    };
    const Caso casos[] = {
        {"75230000000187", "F", "J"},  // a company's CNPJ, as step 3 of the payee defaults put it
        {"12ABC34501DE35", "F", "J"},
        {"52998224725", "J", "F"},
        {Variant(), "J", "F"},  // no document yet: a person's payment
    };
    // Crosses the four banks with the four documents, because the person type belongs to the
    // common steps and must not depend on the bank.
    for (const int banco : {41, 422, 637, 756})
        for (const Caso& c : casos) {
            SCOPED_TRACE(std::to_string(banco) + " " + c.documento.toString());
            LinhaMapaEstado l = linha(EstadoLinha::Insercao, "01",
                                      {{"CNPJ_CPF_FAVORECIDO", c.documento}, {"TIPO_PESSOA_FAVORECIDO", c.antes}});
            std::string lembrada;
            modalidade::LimpaCampos(banco, l, lembrada, doFornecedor());
            EXPECT_EQ(texto(l.mapa.valores, "TIPO_PESSOA_FAVORECIDO"), c.depois);
        }
}

TEST(LimpezaModalidade, BarcodeTypeIsResetOnlyWhenANewRowMovesToACreditCodeWithinOneShowing) {
    struct Passo {
        const char* codigo;
        bool reset;                 // ID_TIPO_CODBAR cleared by the reset
        bool rotulos;               // the two labels emptied (by the reset, or by a tax code's own line)
        bool novaExibicao = false;  // the bank page shown again before the step
    };
    // Each sequence is one run of code changes. The reset needs a remembered code that is not a
    // credit code, followed by a credit code: "30" then "01" resets, while "01" then "03" does
    // not, because by then the remembered code is itself a credit code.
    struct Sequencia {
        int banco;
        std::vector<Passo> passos;
    };
    const Sequencia sequencias[] = {
        // The first clearing after a showing never resets; 30 then 01 resets; 01 then 03 keeps.
        {41,
         {{"01", false, false},
          {"30", false, false},
          {"01", true, true},
          {"03", false, false},
          {"45", false, false},
          {"01", false, false},
          {"10", false, false}}},
        // A tax code's line empties the labels itself; the next credit code then resets.
        {41, {{"16", false, true}, {"41", true, true}, {"11", false, false}, {"43", false, false}}},
        // A code of no line is not remembered.
        {41, {{"11", false, false}, {"01", false, false}}},
        {41, {{"30", false, false}, {"01", false, false, true}}},
        // Sofisa's PIX codes are not remembered: 30, 45, 01 still resets.
        {637,
         {{"30", false, false}, {"45", false, false}, {"01", true, true}, {"44", false, false}, {"70", false, false}}},
        {637, {{"31", false, false}, {"04", false, false}, {"50", true, true}}},
        {756, {{"31", false, false}, {"05", true, true}, {"18", false, true}, {"03", true, true}}},
        {756, {{"30", false, false}, {"03", false, false, true}}},
    };
    for (const Sequencia& s : sequencias) {
        // Declared outside the inner loop so that it carries the last remembered code from step to
        // step. It is the only state the steps share.
        std::string lembrada;
        std::string rastro = std::to_string(s.banco);
        for (const Passo& p : s.passos) {
            rastro += std::string(" ") + p.codigo;
            SCOPED_TRACE(rastro);
            // Showing the page again forgets the code, so "30" followed by a new showing and "01"
            // gives no reset.
            if (p.novaExibicao) lembrada.clear();
            // Each step gets a fresh full row with barcode type 7, so an empty column afterwards
            // was emptied in this very step.
            LinhaMapaEstado l = linha(EstadoLinha::Insercao, p.codigo);
            const Limpeza feito = modalidade::LimpaCampos(s.banco, l, lembrada, doFornecedor());
            // Separates the two ways the column gets emptied. For "16" as a first step no reset is
            // due, yet the column must be empty because the tax code's own line clears it.
            const bool tributo = CodigoEm(p.codigo, "16, 17, 18");  // clears the column on its own line
            EXPECT_EQ(l.mapa.vazio("ID_TIPO_CODBAR"), p.reset || tributo);
            EXPECT_EQ(feito.limpaRotulosCodBar, p.rotulos);
        }
    }
}

TEST(LimpezaModalidade, BanrisulPixKeepsTheAccountOnlyForAKeyByBankData) {
    struct Caso {
        const char* nome;
        // Index 4 alone keeps the account. With 1, 3 or -1 the account, key and type are emptied
        // first, and then the key and type are taken from the supplier.
        int indice;  // the key-type group's selection
        std::map<std::string, Variant> ajustes;
        bool contaFica;
        const char* tipo;
        const char* chave;
    };
    const Caso casos[] = {
        {"bank data: account and type kept, the empty key from the supplier",
         4,
         {{"TIPO_CHAVE", "05"}, {"CHAVE_PIX", Variant()}},
         true,
         "05",
         "forn@x.com"},
        {"bank data with a key of its own", 4, {{"TIPO_CHAVE", "05"}, {"CHAVE_PIX", "minha"}}, true, "05", "minha"},
        {"e-mail: account and key cleared, the supplier's taken", 1, {}, false, "02", "forn@x.com"},
        {"phone", 3, {{"TIPO_CHAVE", "04"}}, false, "02", "forn@x.com"},
        {"no type chosen", -1, {}, false, "02", "forn@x.com"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        LinhaMapaEstado l = linha(EstadoLinha::Insercao, "45", c.ajustes);
        // The remembered code is a credit code, so moving to "45" causes no barcode reset and the
        // cases differ just by the key type and the adjustments.
        std::string lembrada = "01";
        const Limpeza feito = modalidade::LimpaCampos(41, l, lembrada, doFornecedor(c.indice));
        EXPECT_TRUE(feito.clicaTipoChavePix);
        EXPECT_EQ(l.mapa.texto("CODIGO_COMPENSACAO"), "009");
        // The account is kept or lost as a whole: all six columns must agree, so a bank left
        // without its account number would fail here.
        for (const std::string& col : kConta) EXPECT_EQ(l.mapa.vazio(col), !c.contaFica) << col;
        EXPECT_EQ(l.mapa.texto("TIPO_CHAVE"), c.tipo);
        EXPECT_EQ(l.mapa.texto("CHAVE_PIX"), c.chave);
        // The QR code and the payment-slip data go in every case, including the one that keeps the
        // account.
        for (const char* col : {"PIX_QRCODE", "LINHA_DIGITAVEL_BLOCO1", "LINHA_DIGITAVEL_BLOCO4",
                                "DATA_VENCIMENTO_BOLETO", "DATA_PAGAMENTO_BOLETO"})
            EXPECT_TRUE(l.mapa.vazio(col)) << col;
    }
    // A supplier with no key in the register leaves both empty.
    modalidade::LinhaMapa l{{"TIPO_CHAVE", "02"}, {"CHAVE_PIX", "velha@x.com"}, {"CODIGO_BANCO_FORNECEDOR", 41.0}};
    // Calls the steps directly on a plain map, without the clearing around them. The old key is
    // removed before the supplier is asked, so an empty answer leaves no stale key behind.
    modalidade::PassosPixBanrisul(l, 1, [](const std::string&) { return Variant(); });
    EXPECT_TRUE(l.vazio("TIPO_CHAVE"));
    EXPECT_TRUE(l.vazio("CHAVE_PIX"));
    EXPECT_TRUE(l.vazio("CODIGO_BANCO_FORNECEDOR"));
    // The layout's other codes of the row do not run the steps.
    LinhaMapaEstado outra = linha(EstadoLinha::Insercao, "41");
    // The supplier has a key to offer here as well, but "41" must neither fetch it nor ask for the
    // key type to be clicked.
    std::string lembrada;
    EXPECT_FALSE(modalidade::LimpaCampos(41, outra, lembrada, doFornecedor()).clicaTipoChavePix);
    EXPECT_EQ(outra.mapa.texto("CHAVE_PIX"), "velha@x.com");
}

TEST(LimpezaModalidade, SafraGroupsTakeTheirChoiceByLetterCode) {
    using Sub = modalidade::EscolhasSafra::SubPagina;
    struct Caso {
        const char* codigo;
        std::map<std::string, Variant> linha;
        modalidade::EscolhasSafra escolhas;
    };
    // Holds a valid choice in both groups that differs from the defaults "OUT" and "01", so an
    // overwritten choice and a kept one look different.
    const std::map<std::string, Variant> nf{{"TIPO_DOCUMENTO", "NF"}, {"INDICATIVO_FORMA_PAGAMENTO", "02"}};
    // The expected choices are, in order: the sub-page, whether the clearing house is offered, its
    // index, the document type and the occurrence. Index 0 stands for "01", 1 for "02" and 2 for
    // "03"; -1 selects none. A type or occurrence without a value means that the row's own choice
    // stays.
    const Caso casos[] = {
        // Credit: the clearing house by code; document type and occurrence at every layout, an
        // existing choice overwritten.
        {"DOC", nf, {Sub::Credito, true, 0, "OUT", "01"}},
        {"TED", nf, {Sub::Credito, true, 1, "OUT", "01"}},
        {"CC", {}, {Sub::Credito, true, 2, "OUT", "01"}},
        {"CHQ", nf, {Sub::Credito, false, -1, "OUT", "01"}},
        // Collection: only a group with no selection takes its default.
        {"COB", nf, {Sub::Cobranca, false, -1, std::nullopt, std::nullopt}},
        {"CAB", {}, {Sub::Cobranca, false, -1, "OUT", "01"}},
        {"CAB",
         {{"TIPO_DOCUMENTO", "XX"}, {"INDICATIVO_FORMA_PAGAMENTO", "06"}},
         {Sub::Cobranca, false, -1, "OUT", std::nullopt}},
        // No sub-page for other codes, nor for pieces of the lists' text.
        {"OC", nf, {}},
        {"", nf, {}},
        {"01", nf, {}},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.codigo);
        modalidade::LinhaMapa l;
        l.valores = c.linha;
        // The collection codes judge each group on its own: in the second CAB case "XX" is no item
        // and gives way to "OUT", while "06" counts as a selection and is left alone.
        EXPECT_EQ(modalidade::EscolhasGruposSafra(c.codigo, l), c.escolhas);
    }
    // The groups' values in the order of their items.
    EXPECT_EQ(modalidade::CamarasSafra(), (Colunas{"01", "02", "03"}));
    // Selections are made by index into these lists, so the order is part of the rule: moving an
    // item would make a stored index point to another value.
    EXPECT_EQ(modalidade::TiposDocumentoSafra()[5], "OUT");
    EXPECT_EQ(modalidade::OcorrenciasSafra().front(), "01");
}

TEST(LimpezaModalidade, ViewDrivenListWritesTheShownDescriptionOnlyWhileTheRowChanges) {
    for (EstadoLinha e : {EstadoLinha::Insercao, EstadoLinha::Edicao, EstadoLinha::Consulta}) {
        LinhaMapaEstado l(e, {{"MODALIDADE_PAGAMENTO", "45"}, {"DESCRICAO_MODALIDADE", "antiga"}});
        modalidade::EscolheModalidadeDaLista(l, "Transferências via PIX");
        // An inserted and an edited row both count as changing, unlike in the clearing, which acts
        // on inserted rows alone. The modality code stays "45" in all three states, since choosing
        // from the list writes the description and not the code.
        const bool muda = e == EstadoLinha::Insercao || e == EstadoLinha::Edicao;
        EXPECT_EQ(l.texto("DESCRICAO_MODALIDADE"), muda ? "Transferências via PIX" : "antiga");
        EXPECT_EQ(l.texto("MODALIDADE_PAGAMENTO"), "45");
    }
}

}  // namespace
