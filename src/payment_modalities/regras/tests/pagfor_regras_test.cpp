// Bradesco's PagFor page as data: the three layout plans (the showing's, AjustaTelaModalidade's and
// a list choice's) by code, row state and supplier bank, and the list's entries in both states.
#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "payment_modalities/regras/listas_modalidade.h"
#include "payment_modalities/regras/modalidade_leiaute.h"

namespace {

using namespace modalidade;

// Feeds a modality code, a row state and a supplier bank into the layout functions and compares
// each resulting plan with a line of expected words. A builder fixes the bank at 237 and the
// layout at CNAB 500, so a table row varies just the other three inputs, and one checker splits
// the line and looks its words up in the plan. The last test takes another path: it applies each
// entry of the combo's list to a filled row and compares the row before and after. The tests share
// constants and helpers but no changing state, so their order is free.
EntradaLeiaute pagfor(const char* codigo, bool inserindo = false, std::optional<double> fornecedor = {}) {
    EntradaLeiaute e;
    e.banco = 237;
    e.leiaute = "CNAB 500";
    e.modalidade = codigo;
    e.estado = inserindo ? EstadoLinha::Insercao : EstadoLinha::Edicao;
    // Without a supplier bank the input holds 0, so table rows that leave it out exercise the zero
    // case.
    e.bancoFornecedor = fornecedor.value_or(0);
    return e;
}

// Turns the plan's three possible answers into words. An empty optional must stay apart from
// false, since a plan that leaves a widget alone is not the same as one that hides it.
const char* estado(std::optional<bool> v) { return v ? (*v ? "true" : "false") : "untouched"; }

// What a plan must say, as words: ">Tab" the sub-page made active ("" none); "tab+T", "tab-T",
// "tab?T" a tab shown, hidden, left; "+N", "-N", "?N" shown, hidden, left; "on:N" enabled; "ro:N",
// "rw:N" read-only or editable ("?ro:N" left); "run:H" a handler run (no other runs); "COL:=v" a
// value ("COL:=~" null; no other is written). Captions come as pairs.
void confere(const PlanoLeiaute& p, const std::string& esperado,
             const std::map<std::string, std::string>& legendas = {}) {
    // Words are split at blanks, so an expected name or value cannot contain one. Their order is
    // free except among the run: words, which are collected in sequence. With no '>' word the
    // expected sub-page stays empty, the same as with a lone '>'.
    std::istringstream in(esperado);
    std::string w;
    std::string subpagina;
    std::vector<std::string> acoes;
    std::map<std::string, std::string> valores;
    while (in >> w) {
        SCOPED_TRACE(w);
        // The order of these branches matters. The last one takes whatever is left and reads its
        // first character as the sign, so ?ro:DBEdit1 would be looked up there as a widget called
        // ro:DBEdit1 if its own branch did not come first. In tab-TabDDA the sign is at index 3
        // and the name starts at index 4.
        if (w[0] == '>') subpagina = w.substr(1);
        else if (w.rfind("tab", 0) == 0)
            EXPECT_STREQ(estado(p.aba(w.substr(4))), w[3] == '+' ? "true" : w[3] == '-' ? "false" : "untouched");
        else if (w.rfind("on:", 0) == 0) EXPECT_STREQ(estado(p.habilitado(w.substr(3))), "true");
        else if (w.rfind("ro:", 0) == 0) EXPECT_STREQ(estado(p.somenteLeitura(w.substr(3))), "true");
        else if (w.rfind("rw:", 0) == 0) EXPECT_STREQ(estado(p.somenteLeitura(w.substr(3))), "false");
        else if (w.rfind("?ro:", 0) == 0) EXPECT_STREQ(estado(p.somenteLeitura(w.substr(4))), "untouched");
        else if (w.rfind("run:", 0) == 0) acoes.push_back(w.substr(4));
        else if (const auto a = w.find(":="); a != std::string::npos) valores[w.substr(0, a)] = w.substr(a + 2);
        else EXPECT_STREQ(estado(p.visivel(w.substr(1))), w[0] == '+' ? "true" : w[0] == '-' ? "false" : "untouched");
    }
    // From here on the comparison is exact: an extra run, value or caption fails even if no word
    // names it. Tabs and widgets are looser, because they are looked up only when a word names
    // them; one that must stay untouched needs its own '?' word.
    EXPECT_EQ(p.subpagina, subpagina);
    EXPECT_EQ(p.acoes, acoes);
    // Null is written as ~ to keep it apart from an empty string. INSTRUCAO:=~ thus demands that a
    // null is written, while leaving the column out demands that nothing is.
    std::map<std::string, std::string> escritos;
    for (const auto& [c, v] : p.valores) escritos[c] = v.isNull() ? "~" : v.toString();
    EXPECT_EQ(escritos, valores);
    // Goes through a map so that the order in which the plan holds its captions does not count.
    std::map<std::string, std::string> captions(p.legendas.begin(), p.legendas.end());
    EXPECT_EQ(captions, legendas);
}

const char* const kCC = "TabSheet_cc";
const char* const kDoc = "TabSheet_doc";
// The leading blank is needed: this is appended straight after a word such as -Label2, and without
// it the two would fuse into one unknown name.
const std::string kDocTed =
    " on:AdrockRadioGroup2 on:AdrockRadioGroup3 on:AdrockRadioGroup4 run:AdrockRadioGroup2Click";

// Rows with the same code contrast the other inputs. Code 07 writes C to CAMPO_LIVRE when
// inserting and nothing when editing; code 30 shows Panel14 for supplier bank 341 but hides it for
// 237 and for none. Code 45 and the empty code get no sub-page, value or caption.
TEST(PagForPlanos, AjustaTelaModalidadeTable) {
    const struct {
        const char* codigo;
        bool inserindo;
        std::optional<double> fornecedor;
        std::string esperado;
        std::map<std::string, std::string> legendas;
    } casos[] = {
        {"01",
         true,
         {},
         ">TabSheet_cc tab+TabSheet_cc tab-TabSheet_doc tab-TabDDA ?PageControl2 TIPO_DOCUMENTO:=05",
         {{kCC, "Crédito em Conta Corrente"}}},
        {"01", false, {}, ">TabSheet_cc tab-TabSheet_terceiro ?PageControl2", {{kCC, "Crédito em Conta Corrente"}}},
        {"02", true, {}, ">TabSheet_ChequeOp tab+TabSheet_ChequeOp tab-TabSheet_cc tab-TabDDA +PageControl2", {}},
        {"03",
         true,
         {},
         ">TabSheet_doc tab+TabSheet_doc tab-TabSheet_ChequeOp +PageControl2",
         {{kDoc, "DOC - Documento de Ordem de Crédito"}}},
        {"05", false, {}, ">TabSheet_cc tab+TabSheet_cc +PageControl2", {{kCC, "Crédito em Conta Corrente Real Time"}}},
        {"07", true, {}, ">TabSheet_doc tab+TabSheet_doc tab-TabDDA +PageControl2 CAMPO_LIVRE:=C", {{kDoc, "TED CIP"}}},
        // A row being edited keeps its stored type.
        {"07", false, {}, ">TabSheet_doc tab+TabSheet_doc +PageControl2", {{kDoc, "TED CIP"}}},
        {"08", true, {}, ">TabSheet_doc +PageControl2", {{kDoc, "TED STR"}}},
        // The boleto tab shown, not made active, the DDA tab left.
        {"31",
         true,
         341,
         "> tab+TabSheet_terceiro tab-TabSheet_cc tab-TabSheet_doc tab-TabSheet_ChequeOp tab?TabDDA "
         "+PageControl2",
         {}},
        {"30",
         true,
         341,
         ">TabDDA tab+TabDDA tab-TabSheet_cc +PageControl2 +Panel14",
         {{"TabDDA", "Rastreamento de Titulos (DDA)"}}},
        {"30", true, 237, ">TabDDA +PageControl2 -Panel14", {{"TabDDA", "Rastreamento de Titulos (DDA)"}}},
        {"30", false, {}, ">TabDDA +PageControl2 -Panel14", {{"TabDDA", "Rastreamento de Titulos (DDA)"}}},
        {"45", true, 341, "> tab?TabSheet_cc ?PageControl2 ?Panel14", {}},
        {"", true, {}, "> tab?TabSheet_cc ?PageControl2", {}},
    };
    for (const auto& c : casos) {
        // Names the failing row in the output. The bank passes through int so that it prints as
        // 341 and not as 341.000000.
        SCOPED_TRACE(std::string(c.codigo) + (c.inserindo ? " inserting" : " editing") + " supplier bank " +
                     (c.fornecedor ? std::to_string(int(*c.fornecedor)) : "none"));
        confere(PlanoModalidade(pagfor(c.codigo, c.inserindo, c.fornecedor)), c.esperado, c.legendas);
    }
    // The CNAB 240 layout of the same bank is another page.
    EntradaLeiaute cnab = pagfor("07", true);
    // Only the layout changes. With CNAB 500 the same input shows TabSheet_doc and writes C to
    // CAMPO_LIVRE; here the plan must not mention either, which is more than the tab being hidden.
    cnab.leiaute = "CNAB 240";
    const PlanoLeiaute p = PlanoModalidade(cnab);
    EXPECT_FALSE(p.aba(kDoc).has_value());
    EXPECT_FALSE(p.valor("CAMPO_LIVRE").has_value());
}

// The showing and a list choice share their widget rows; the showing sets only the first four
// tabs and writes the credit's values, a choice sets all five and writes nothing (its list does).
TEST(PagForPlanos, ShowingAndChoiceTables) {
    // The two credits share a sub-page and its widgets but mirror each other: where one shows
    // AdrockRadioGroup5 and Label45, the other shows AdrockDBDateTimeEdit1 and Label3. DBEdit1
    // stays editable in both.
    const std::string credito = "+AdrockRadioGroup5 +Label45 rw:DBEdit1 -AdrockDBDateTimeEdit1 -Label3";
    const std::string realTime = "-AdrockRadioGroup5 -Label45 rw:DBEdit1 +AdrockDBDateTimeEdit1 +Label3";
    // comum holds what both plans must say. The loop below appends what differs between them: the
    // TabDDA word and the showing's values.
    const struct {
        const char* codigo;
        std::optional<double> fornecedor;
        std::string comum;
        std::string exibicaoInserindo;  // the showing's values in insert state
        std::map<std::string, std::string> legendas;
    } casos[] = {
        {"01",
         {},
         ">TabSheet_cc tab+TabSheet_cc tab-TabSheet_doc " + credito,
         "INSTRUCAO:=~ TIPO_DOCUMENTO:=05",
         {{kCC, "Crédito em Conta Corrente"}}},
        {"02", {}, ">TabSheet_ChequeOp tab+TabSheet_ChequeOp tab-TabSheet_cc ro:DBEdit1", "", {}},
        {"03",
         {},
         ">TabSheet_doc tab+TabSheet_doc tab-TabSheet_cc rw:DBEdit1 -AdrockDBDateTimeEdit4 -Label2" + kDocTed,
         "",
         {{kDoc, "DOC - Documento de Ordem de Crédito"}}},
        {"05", {}, ">TabSheet_cc tab+TabSheet_cc " + realTime, "", {{kCC, "Crédito em Conta Corrente Real Time"}}},
        {"07",
         {},
         ">TabSheet_doc tab+TabSheet_doc ro:DBEdit1 +AdrockDBDateTimeEdit4 +Label2" + kDocTed,
         "",
         {{kDoc, "TED CIP"}}},
        {"08", {}, ">TabSheet_doc rw:DBEdit1 +AdrockDBDateTimeEdit4 +Label2" + kDocTed, "", {{kDoc, "TED STR"}}},
        {"31",
         341,
         ">TabSheet_terceiro tab+TabSheet_terceiro tab-TabSheet_ChequeOp ro:DBEdit1 run:edBancoExit",
         "",
         {}},
        // No supplier bank: no lookup.
        {"31", {}, ">TabSheet_terceiro ro:DBEdit1", "", {}},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.codigo);
        // Each row is checked four times, both plans in both states. The layout words stay the
        // same throughout, so a layout that came to depend on the row state would fail here.
        for (const bool inserindo : {true, false}) {
            SCOPED_TRACE(inserindo ? "inserting" : "editing");
            std::string valores = c.exibicaoInserindo;
            // For code 01 the showing clears INSTRUCAO in either state but sets TIPO_DOCUMENTO to
            // 05 just for a row being inserted, so the stored type survives an edit. The other
            // codes expect no values and need no such change.
            if (!inserindo && std::string(c.codigo) == "01") valores = "INSTRUCAO:=~";
            confere(PlanoPagForExibicao(pagfor(c.codigo, inserindo, c.fornecedor)),
                    c.comum + " tab?TabDDA +PageControl2 " + valores, c.legendas);
            // No := word is given, so confere demands an empty set of values, even for code 01 in
            // insert state.
            confere(PlanoPagForEscolha(pagfor(c.codigo, inserindo, c.fornecedor)),
                    c.comum + " tab-TabDDA +PageControl2", c.legendas);
        }
    }
    // The DDA tracking: only a choice lays it out.
    confere(PlanoPagForExibicao(pagfor("30", false, 341)), "> tab?TabDDA ?PageControl2 ?Panel14 ?ro:DBEdit1");
    const std::map<std::string, std::string> dda{{"TabDDA", "Rastreamento de Titulos (DDA)"}};
    // Supplier bank 341 shows Panel14, while 237, the same bank as the page's own, hides it. So
    // does a missing supplier bank, which arrives as 0.
    confere(PlanoPagForEscolha(pagfor("30", false, 341)), ">TabDDA tab+TabDDA tab-TabSheet_cc +PageControl2 +Panel14",
            dda);
    confere(PlanoPagForEscolha(pagfor("30", false, 237)), ">TabDDA +PageControl2 -Panel14", dda);
    confere(PlanoPagForEscolha(pagfor("30", false)), ">TabDDA -Panel14", dda);
    // These codes have no row in the tables above. Their plans must be wholly empty, although the
    // input is in insert state with supplier bank 341, a combination that does matter to other
    // codes.
    for (const char* outro : {"", "10", "45"}) {
        SCOPED_TRACE(outro);
        EXPECT_TRUE(PlanoPagForExibicao(pagfor(outro, true, 341)).vazio());
        EXPECT_TRUE(PlanoPagForEscolha(pagfor(outro, true, 341)).vazio());
    }
}

// Answers the lookups a choice may make with nothing, so that the changes seen in the list test
// come from the entry itself and no data source is needed.
class SemConsultas : public ConsultasModalidade {
public:
    text::Variant campoFornecedor(const std::string&) override { return {}; }
    std::optional<text::Variant> bancoFornecedorSalvo() override { return std::nullopt; }
    text::Variant nomeBanco(const text::Variant&) override { return {}; }
    // Unlike the other answers this one is not empty, so an entry that wrote it into the row would
    // turn up as an unexpected change.
    std::string observacaoTitulo() override { return "observação"; }
};

TEST(PagForLista, EveryEntryInBothStatesAgainstTextCodeAndEffects) {
    const struct {
        const char* texto;
        const char* codigo;
        // sempre lists the changes expected in both states, inserindo those added in insert state.
        // The columns for the chosen text and code are left out, as the loop checks them
        // separately for each entry.
        std::map<std::string, std::string> sempre, inserindo;
    } entradas[] = {
        {"Crédito Conta Corrente", "01", {{"INSTRUCAO", "~"}}, {{"TIPO_DOCUMENTO", "05"}}},
        {"Cheque OP - Ordem Pagamento", "02", {}, {}},
        {"DOC - Documento Ordem de Crédito", "03", {}, {}},
        {"Crédito Conta Corrente Real Time", "05", {}, {}},
        {"TED CIP", "07", {}, {{"CAMPO_LIVRE", "C"}}},
        {"TED STR", "08", {}, {}},
        {"Título de Terceiro (Boleto Bancário)", "31", {}, {}},
        {"Rastreamento de Titulo (DDA)", "30", {}, {}},
    };
    const ListaModalidade& lista = ListaPagFor();
    EXPECT_EQ(lista.controle, "DBComboBox1");
    // Stops the test on a mismatch, because the loop uses one index for both this table and the
    // list. The order of the entries is therefore checked too.
    ASSERT_EQ(lista.entradas.size(), std::size(entradas));
    for (int i = 0; i < int(std::size(entradas)); ++i) {
        const auto& e = entradas[i];
        SCOPED_TRACE(e.texto);
        for (const EstadoLinha estado : {EstadoLinha::Insercao, EstadoLinha::Edicao}) {
            SCOPED_TRACE(estado == EstadoLinha::Insercao ? "inserting" : "editing");
            // Every column any list touches, the INSS parameter among them, holds a value.
            LinhaMapa l{{"INSTRUCAO", "pagar no caixa"},
                        {"TIPO_DOCUMENTO", "02"},
                        {"CAMPO_LIVRE", "D"},
                        {"CODIGO_PARAMETRO_PAG_INSS", 2100},
                        {"ID_PARAMETRO_PAGAMENTO_INSS", 31001},
                        {"DESCRICAO_PARAMETRO_PAG_INSS", "Empresas em Geral CNPJ"},
                        {"FINALIDADE_DOC", "1"},
                        {"TIPO_PESSOA_FAVORECIDO", "J"},
                        {"CODIGO_BANCO_FORNECEDOR", 341},
                        {"CODIGO_BANCO_MODALIDADE", 237},
                        {"MODALIDADE_PAGAMENTO", "zz"},
                        {"DESCRICAO_MODALIDADE", "zz"}};
            // Kept for comparison, because the choice changes the row in place. A write is noticed
            // only if it differs from the starting value, hence 02 where 05 is expected and D
            // where C is.
            const LinhaMapa antes = l;
            SemConsultas q;
            const ResultadoEscolha r = EscolheModalidade(lista, i, l, estado, q);
            EXPECT_EQ(l.texto("DESCRICAO_MODALIDADE"), e.texto);
            EXPECT_EQ(l.texto("MODALIDADE_PAGAMENTO"), e.codigo);
            // For the first entry this gives a null INSTRUCAO and TIPO_DOCUMENTO 05 when
            // inserting, and the null INSTRUCAO alone when editing.
            std::map<std::string, std::string> esperado = e.sempre;
            if (estado == EstadoLinha::Insercao) esperado.insert(e.inserindo.begin(), e.inserindo.end());
            std::map<std::string, std::string> mudou;
            for (const auto& [c, v] : l.valores) {
                const std::string agora = v.isNull() ? "~" : v.toString();
                if (c != "DESCRICAO_MODALIDADE" && c != "MODALIDADE_PAGAMENTO" && antes.valor(c).toString() != agora)
                    mudou[c] = agora;
            }
            // Comparing whole maps catches a missing effect as well as a stray one, such as an
            // INSS column being cleared.
            EXPECT_EQ(mudou, esperado);
            // The page lays itself out: the result asks the screen for nothing.
            EXPECT_EQ(r.subpaginaAtiva, "");
            EXPECT_EQ(r.abaEscondida, "");
            EXPECT_FALSE(r.avisoObservacao);
            EXPECT_FALSE(r.mensagemSantander);
        }
    }
    // The PagFor list is found by its combo, outside the lists whose INSS rule the others share.
    EXPECT_EQ(ListaDoControle("DBComboBox1"), &lista);
    // Compares addresses, not contents, so it asks whether this very list object is among the
    // others.
    for (const ListaModalidade* outra : ListasModalidade()) EXPECT_NE(outra, &lista);
}

}  // namespace
