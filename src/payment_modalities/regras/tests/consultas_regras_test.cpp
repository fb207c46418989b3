// The bank pages' lookups and small choices as rules over the row: the supplier-bank exits by
// variant, the default barcode type proposed once per change of bank, the INSS code, the defaults
// on leaving fields, the FGTS boxes and the Banrisul clearing-house click.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "payment_modalities/regras/consultas_regras.h"

namespace {

using modalidade::LinhaMapa;
using modalidade::SaidaBanco;
using text::Variant;

// Banks 1 and 341 exist; 77 makes the lookup fail.
std::optional<std::string> nomeBanco(long long c) {
    // The stub has three outcomes that the rules must keep apart: an exception for a failed
    // lookup, a name for a known bank, and no value for a bank that does not exist, such as 999.
    if (c == 77) throw std::runtime_error("lookup failed");
    if (c == 1) return "Banco do Brasil S.A.";
    if (c == 341) return "Itaú Unibanco S.A.";
    return std::nullopt;
}

// Empty text becomes a null column and other text a double, so "341" is stored as 341.0. std::stod
// throws on text that is not a number, so the tables may hold only numbers or "".
Variant banco(const char* b) { return *b ? Variant(std::stod(b)) : Variant(); }

// The variants differ mostly in two situations. For an emptied bank, CreditoA and CreditoC keep
// the old name, while CreditoB, CreditoBAvisa and NomeA clear it. For the unknown bank 999,
// CreditoA clears the name silently, CreditoBAvisa adds a message and asks for the focus, and
// CreditoC adds another message and cancels.
TEST(ConsultasRegras, CreditExitsByVariant) {
    struct Caso {
        SaidaBanco variante;
        const char* banco;  // "" for none
        const char* nomeDepois;
        const char* mensagem;  // "" none
        bool cancela;
        bool foco;
        // True when the clearing-house code must end up empty. In this table that happens for
        // CreditoA with bank 1; CreditoB with the same bank leaves the code alone.
        bool compensacaoLimpa;
    };
    const char* velho = "Nome antigo";
    const auto kNaoEncontrado = modalidade::kBancoNaoEncontrado;
    const auto kNaoLocalizado = modalidade::kBancoFornecedorNaoLocalizado;
    const Caso casos[] = {
        {SaidaBanco::CreditoA, "1", "Banco do Brasil S.A.", "", false, false, true},
        {SaidaBanco::CreditoA, "341", "Itaú Unibanco S.A.", "", false, false, false},
        {SaidaBanco::CreditoA, "999", "", "", false, false, false},
        {SaidaBanco::CreditoA, "", velho, "", false, false, false},  // an emptied bank keeps the name
        {SaidaBanco::CreditoB, "341", "Itaú Unibanco S.A.", "", false, false, false},
        {SaidaBanco::CreditoB, "", "", "", false, false, false},  // ... here it is cleared
        {SaidaBanco::CreditoB, "1", "Banco do Brasil S.A.", "", false, false, false},
        {SaidaBanco::CreditoBAvisa, "999", "", kNaoEncontrado, false, true, false},
        {SaidaBanco::CreditoBAvisa, "", "", "", false, false, false},  // an emptied editor can be left
        {SaidaBanco::CreditoC, "999", "", kNaoLocalizado, true, false, false},
        {SaidaBanco::CreditoC, "341", "Itaú Unibanco S.A.", "", false, false, false},
        {SaidaBanco::CreditoC, "", velho, "", false, false, false},
        {SaidaBanco::NomeA, "", "", "", false, false, false},
        {SaidaBanco::NomeA, "77", velho, "", false, false, false},  // lookup error ignored
        {SaidaBanco::NomeB, "0", velho, "", false, false, false},
        {SaidaBanco::NomeB, "341", "Itaú Unibanco S.A.", "", false, false, false},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(std::to_string(int(c.variante)) + "/" + c.banco);
        // The row starts with an old bank name and the clearing code "018", so a column that was
        // left alone can be told from one that was replaced or cleared.
        LinhaMapa l{{"CODIGO_BANCO_FORNECEDOR", banco(c.banco)},
                    {"BANCO_CREDITO", std::string(velho)},
                    {"CODIGO_COMPENSACAO", std::string("018")}};
        // The bank goes in twice, as the row's column and as the editor's text. "ed" stands for
        // the editor's name and comes back in foco when the rule wants the focus to return there.
        const modalidade::Resposta r = modalidade::SaidaBancoCredito(c.variante, l, c.banco, nomeBanco, "ed");
        EXPECT_EQ(l.texto("BANCO_CREDITO"), c.nomeDepois);
        // recusa is optional, so a missing refusal is read as an empty message and compared with
        // the table's "".
        EXPECT_EQ(r.recusa ? r.recusa->mensagem : "", c.mensagem);
        EXPECT_EQ(r.cancela, c.cancela);
        EXPECT_EQ(r.foco, c.foco ? "ed" : "");
        EXPECT_EQ(l.vazio("CODIGO_COMPENSACAO"), c.compensacaoLimpa);
    }
    // Outside the variants that ignore them, a lookup error reaches the caller.
    LinhaMapa l{{"CODIGO_BANCO_FORNECEDOR", Variant(77.0)}};
    // Bank 77 left the old name untouched under NomeA in the table; under CreditoB the same
    // failure has to come out as the exception that the stub threw.
    EXPECT_THROW(modalidade::SaidaBancoCredito(SaidaBanco::CreditoB, l, "77", nomeBanco, "ed"), std::runtime_error);
}

// The collection exit returns a label next to the usual answer. The label is optional: an empty
// string means that it is to be cleared, and no value means that the text on screen stays. One row
// is reused for an unknown bank, a failing lookup and an emptied bank, so the order of the steps
// matters.
TEST(ConsultasRegras, CollectionExitLabelAndItsMessage) {
    LinhaMapa l{{"CODIGO_BANCO_FORNECEDOR", Variant(999.0)}};
    auto s = modalidade::SaidaBancoCobranca(l, nomeBanco, true, true, "dbtCodBancoFornBradesco");
    EXPECT_EQ(s.rotulo, "");
    // A fatal check, because the next line reads through the optional.
    ASSERT_TRUE(s.resposta.recusa);
    EXPECT_EQ(s.resposta.recusa->mensagem, modalidade::kBancoNaoEncontrado);
    EXPECT_EQ(s.resposta.foco, "dbtCodBancoFornBradesco");
    l.define("CODIGO_BANCO_FORNECEDOR", Variant(77.0));
    // The third argument decides what a failing lookup does: with true the error is swallowed and
    // the label has no value, with false the exception reaches the caller.
    s = modalidade::SaidaBancoCobranca(l, nomeBanco, true, false, "x");
    EXPECT_FALSE(s.rotulo);  // the label keeps its text
    EXPECT_THROW(modalidade::SaidaBancoCobranca(l, nomeBanco, false, false, "x"), std::runtime_error);
    l.limpa("CODIGO_BANCO_FORNECEDOR");
    // An emptied bank clears the label without a refusal, although the fourth argument is true
    // just as it was for bank 999.
    s = modalidade::SaidaBancoCobranca(l, nomeBanco, false, true, "x");
    EXPECT_EQ(s.rotulo, "");
    EXPECT_FALSE(s.resposta.recusa);
}

// A proposal is made when the bank differs from the remembered one or when the row has no type
// yet. The function updates the remembered bank through its reference argument, and that is what
// stops the same bank from overwriting a type chosen by hand later.
TEST(ConsultasRegras, DefaultBarcodeTypeIsProposedOncePerChangeOfBank) {
    int consultas = 0;
    // Bank 1 has the default type 3, bank 341 none.
    const modalidade::TipoPadraoBanco padrao = [&](long long b) {
        // Counting the lookups shows that a kept type costs no query and that a proposal makes no
        // more than one.
        ++consultas;
        // Zero means that the bank has no default type, and the type in the row then stays.
        return b == 1 ? 3LL : 0LL;
    };
    struct Caso {
        const char* nome;
        const char* banco;
        // The bank remembered before the call, with no value when there is none. novoDepois is the
        // same variable after the call.
        std::optional<long long> novoCodBanco;
        Variant tipo;
        bool propoe;
        const char* tipoDepois;
        std::optional<long long> novoDepois;
    };
    // Second row traced: the row has bank 1 and 341 is remembered, so the default is looked up,
    // type 7 becomes 3 and 1 is remembered. In the third row bank 341 has no default, so 7 stays,
    // yet 341 is remembered all the same.
    const Caso casos[] = {
        {"same bank, a chosen type kept", "1", 1, Variant(7.0), false, "7", 1},
        {"another bank with a default replaces it", "1", 341, Variant(7.0), true, "3", 1},
        {"another bank without one keeps it", "341", 1, Variant(7.0), true, "7", 341},
        {"same bank, no type yet", "1", 1, Variant(), true, "3", 1},
        {"no bank and no type", "", std::nullopt, Variant(), true, "", std::nullopt},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        // The counter is shared by the whole test through the lambda's capture, so it has to start
        // from zero for each row.
        consultas = 0;
        LinhaMapa l{{"CODIGO_BANCO_FORNECEDOR", banco(c.banco)}, {"ID_TIPO_CODBAR", c.tipo}};
        std::optional<long long> novo = c.novoCodBanco;
        // The second argument tells whether the bank field is filled. The return value says that a
        // proposal was due, not that the type changed: it is true for bank 341 with its type kept,
        // and also for the row without a bank.
        EXPECT_EQ(modalidade::PropoeTipoCodBarPadrao(l, *c.banco != 0, novo, padrao), c.propoe);
        EXPECT_EQ(l.texto("ID_TIPO_CODBAR"), c.tipoDepois);
        EXPECT_EQ(novo, c.novoDepois);
        EXPECT_EQ(consultas, c.propoe && *c.banco ? 1 : 0);  // no bank is not looked up
    }
}

// A null or zero code leaves the row as it was. A code that is found fills the id and the
// description, one that is not found empties both, and a failed read changes nothing. The quiet
// form differs in one point, that an unknown code returns no message box.
TEST(ConsultasRegras, InssCodeInBothForms) {
    const modalidade::BuscaInss busca = [](long long c) -> std::optional<modalidade::ParametroInss> {
        // Code 9 makes the read fail. The exception must be absorbed by the rule in both forms,
        // since neither row for 9 expects it.
        if (c == 9) throw std::runtime_error("read failed");
        if (c == 2100) return modalidade::ParametroInss{4, "Empresas em Geral - CNPJ"};
        return std::nullopt;
    };
    struct Caso {
        Variant codigo;
        bool quieto;
        const char* id;
        const char* descricao;
        // Whether a message box is returned; among these rows that is the unknown code 1234 when
        // not quiet.
        bool caixa;
    };
    const Caso casos[] = {
        {Variant(), false, "1", "velha", false},
        {Variant(0.0), true, "1", "velha", false},
        {Variant(2100.0), false, "4", "Empresas em Geral - CNPJ", false},
        {Variant(2100.0), true, "4", "Empresas em Geral - CNPJ", false},
        {Variant(1234.0), false, "", "", true},
        {Variant(1234.0), true, "", "", false},
        {Variant(9.0), false, "1", "velha", false},
        {Variant(9.0), true, "1", "velha", false},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.codigo.toString() + (c.quieto ? " quiet" : ""));
        // The id 1 and the description "velha" are there beforehand, so an untouched row reads "1"
        // and "velha" and a cleared one reads two empty strings.
        LinhaMapa l{{"CODIGO_PARAMETRO_PAG_INSS", c.codigo},
                    {"ID_PARAMETRO_PAGAMENTO_INSS", Variant(1.0)},
                    {"DESCRICAO_PARAMETRO_PAG_INSS", std::string("velha")}};
        const auto r = modalidade::CodigoPagamentoInss(l, busca, c.quieto);
        EXPECT_EQ(l.texto("ID_PARAMETRO_PAGAMENTO_INSS"), c.id);
        EXPECT_EQ(l.texto("DESCRICAO_PARAMETRO_PAG_INSS"), c.descricao);
        EXPECT_EQ(r.has_value(), c.caixa);
        if (r) {
            EXPECT_EQ(r->mensagem, modalidade::kCodigoPagamentoNaoLocalizado);
        }
    }
}

// Each handler may fill one column and name the control that gets the focus next. An empty foco
// means that the focus is not redirected.
TEST(ConsultasRegras, DefaultsOnLeavingFields) {
    struct Caso {
        const char* nome;
        // One signature for handlers of different shapes: those that need an extra flag are bound
        // in a lambda, and those that return nothing go through semFoco.
        std::function<modalidade::Resposta(LinhaMapa&)> sai;
        const char* coluna;
        Variant antes;
        const char* depois;
        const char* foco;
    };
    // Wraps a handler without a return value so that it yields an empty answer, whose foco is "".
    // The pointer is captured by copy because the returned lambda outlives this call.
    auto semFoco = [](void (*f)(modalidade::Linha&)) {
        return [f](LinhaMapa& l) {
            f(l);
            return modalidade::Resposta{};
        };
    };
    // For the account type, null and "1" both become "01" and "2" becomes "02", each with the
    // focus moved on. The values "01" and "11" are left alone and the focus is not redirected. For
    // the document type the flag changes which radio group gets the focus, while the default "1"
    // is the same.
    const Caso casos[] = {
        {"purpose 20 when empty", semFoco(modalidade::FinalidadeDocPadrao), "FINALIDADE_DOC", Variant(), "20", ""},
        {"purpose kept", semFoco(modalidade::FinalidadeDocPadrao), "FINALIDADE_DOC", std::string("10"), "10", ""},
        {"DOC/TED type D stays", modalidade::SaidaHoraConsultaSaldo, "CAMPO_LIVRE", std::string("D"), "D",
         "AdrockRadioGroup2"},
        {"empty type becomes C", modalidade::SaidaHoraConsultaSaldo, "CAMPO_LIVRE", Variant(), "C",
         "AdrockRadioGroup2"},
        {"another type becomes C", modalidade::SaidaHoraConsultaSaldo, "CAMPO_LIVRE", std::string("X"), "C",
         "AdrockRadioGroup2"},
        {"type group, empty purpose, 15 items shown", [](LinhaMapa& l) { return modalidade::SaidaTipoDocTed(l, true); },
         "FINALIDADE_DOC", Variant(), "1", "AdrockRadioGroup3"},
        {"type group, empty purpose, 2 items shown", [](LinhaMapa& l) { return modalidade::SaidaTipoDocTed(l, false); },
         "FINALIDADE_DOC", Variant(), "1", "AdrockRadioGroup4"},
        {"type group, purpose kept", [](LinhaMapa& l) { return modalidade::SaidaTipoDocTed(l, true); },
         "FINALIDADE_DOC", std::string("12"), "12", ""},
        {"purpose group, null account", modalidade::SaidaFinalidadeDoc, "TIPO_CONTA", Variant(), "01",
         "AdrockDBRadioGroup1"},
        {"purpose group, 1", modalidade::SaidaFinalidadeDoc, "TIPO_CONTA", std::string("1"), "01",
         "AdrockDBRadioGroup1"},
        {"purpose group, 2 stays a savings account", modalidade::SaidaFinalidadeDoc, "TIPO_CONTA", std::string("2"),
         "02", "AdrockDBRadioGroup1"},
        {"purpose group, 11", modalidade::SaidaFinalidadeDoc, "TIPO_CONTA", std::string("11"), "11", ""},
        {"purpose group, 01", modalidade::SaidaFinalidadeDoc, "TIPO_CONTA", std::string("01"), "01", ""},
        {"DDA account type, document group shown", [](LinhaMapa& l) { return modalidade::SaidaTipoContaDda(l, true); },
         "TIPO_DOCUMENTO", Variant(), "01", "cxDBRadioGroup18"},
        {"DDA account type, document group hidden",
         [](LinhaMapa& l) { return modalidade::SaidaTipoContaDda(l, false); }, "TIPO_DOCUMENTO", Variant(), "", ""},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        // The row holds just the column under test, so a handler must cope with its other columns
        // being absent.
        LinhaMapa l{{c.coluna, c.antes}};
        // This call does the work as well as giving the focus, so it has to come before the column
        // is read.
        EXPECT_EQ(c.sai(l).foco, c.foco);
        EXPECT_EQ(l.texto(c.coluna), c.depois);
    }
}

// A kind that is already set wins over the name, as "J" does for Empresa Ltda. An empty name
// leaves the empty kind empty, and a name without a document gives "F".
TEST(ConsultasRegras, PayeeNameSetsAPersonOnlyWhenTheKindIsEmpty) {
    struct Caso {
        const char* nome;
        Variant tipo;
        const char* depois;
    };
    // The type is spelt out for every element because a range-for over a braced list cannot deduce
    // it from nested braces.
    for (const Caso& c : {Caso{"Fulano", Variant(), "F"}, Caso{"Empresa Ltda", std::string("J"), "J"},
                          Caso{"", Variant(), ""}, Caso{"Coxilha", Variant(), "J"}}) {
        SCOPED_TRACE(c.nome);
        // Coxilha's document is a CNPJ: an empty kind becomes a company's.
        LinhaMapa l{{"RAZAO_SOCIAL_FAVORECIDO", std::string(c.nome)},
                    {"TIPO_PESSOA_FAVORECIDO", c.tipo},
                    {"CNPJ_CPF_FAVORECIDO", std::string(c.nome) == "Coxilha" ? Variant("75230000000187") : Variant()}};
        modalidade::SaidaFavorecido(l);
        EXPECT_EQ(l.texto("TIPO_PESSOA_FAVORECIDO"), c.depois);
    }
}

// While inserting, 14 characters that form a CNPJ give "J", letters included, and a full CPF gives
// "F" with its punctuation ignored. A partial or empty document decides nothing: "5299822" has
// seven digits and leaves "J" in place. While editing, the type stays whatever is typed.
TEST(ConsultasRegras, ANewRowsPersonTypeFollowsTheDocumentTypedForItsPayee) {
    struct Caso {
        const char* documento;
        const char* antes;
        const char* inserindo;  // and being edited: as before
    };
    const Caso casos[] = {
        {"12ABC34501DE35", "F", "J"}, {"11.222.333/0001", "F", "F"},  // cut short: no CNPJ yet
        {"11222333000181", "F", "J"}, {"529.982.247-25", "J", "F"},  {"5299822", "J", "J"}, {"", "J", "J"},
    };
    // Runs each document in both states with the same starting type, so the insert flag is the one
    // difference between the two runs.
    for (const Caso& c : casos)
        for (const bool inserindo : {true, false}) {
            SCOPED_TRACE(std::string(c.documento) + (inserindo ? " inserting" : " editing"));
            LinhaMapa l{{"CNPJ_CPF_FAVORECIDO", std::string(c.documento)}, {"TIPO_PESSOA_FAVORECIDO", c.antes}};
            modalidade::SaidaDocumentoFavorecido(l, inserindo);
            EXPECT_EQ(l.texto("TIPO_PESSOA_FAVORECIDO"), inserindo ? c.inserindo : c.antes);
        }
}

// The result is true while inserting or editing, but the contributor type moves only on insert.
// From "1", a box at "1" gives "2" in a new row, while the edited row returns true and keeps "1".
// Browsing returns false and changes nothing.
TEST(ConsultasRegras, FgtsBoxByState) {
    struct Caso {
        bool inserindo, editando;
        const char* fgts;
        bool ajusta;
        const char* contribuinte;
    };
    for (const Caso& c : {Caso{true, false, "1", true, "2"}, Caso{true, false, "0", true, "1"},
                          Caso{false, true, "1", true, "1"}, Caso{false, false, "1", false, "1"}}) {
        SCOPED_TRACE(std::string(c.inserindo ? "insert " : c.editando ? "edit " : "browse ") + c.fgts);
        LinhaMapa l{{"PAGAMENTO_FGTS", std::string(c.fgts)}, {"TIPO_CONTRIBUINTE", std::string("1")}};
        EXPECT_EQ(modalidade::MudaPagamentoFgts(l, c.inserindo, c.editando), c.ajusta);
        EXPECT_EQ(l.texto("TIPO_CONTRIBUINTE"), c.contribuinte);
    }
}

// Choosing PIX for modality 41 is refused and the key columns are emptied, yet pixHabilitado still
// comes back true, so the refusal and the enabling are separate results. Modality 45 accepts the
// same choice and keeps its key.
TEST(ConsultasRegras, BanrisulClearingHouseClickAllowsPixOnlyForItsModality) {
    struct Caso {
        const char* nome;
        const char* modalidade;
        bool habilitado;
        // Index of the chosen entry: 1 is TED and 2 is PIX in these rows, and -1 means no choice.
        int item;
        bool editando;
        // Three states: enable the PIX controls, disable them, or no value when the Banrisul group
        // itself is disabled and has no say over them.
        std::optional<bool> pix;
        bool recusa;
        // False when the click empties the PIX key. That also happens for the disabled group with
        // modality "03", whereas browsing leaves the key even for 41.
        bool chaveFica;
    };
    const Caso casos[] = {
        {"PIX chosen for 41", "41", true, 2, true, true, true, false},
        {"TED for 41", "41", true, 1, true, false, false, false},
        {"PIX for 45", "45", true, 2, true, true, false, true},
        {"TED for 45", "45", true, 1, true, false, false, true},
        {"the Safra group: Banrisul's disabled", "03", false, -1, true, std::nullopt, false, false},
        {"browsing clears nothing", "41", true, 1, false, false, false, true},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        LinhaMapa l{{"MODALIDADE_PAGAMENTO", std::string(c.modalidade)},
                    {"CHAVE_PIX", std::string("A@B.COM")},
                    {"TIPO_CHAVE", std::string("02")}};
        const auto r = modalidade::CliqueCamaraCompensacaoBanrisul(l, c.habilitado, c.item, c.editando);
        EXPECT_EQ(r.pixHabilitado, c.pix);
        EXPECT_EQ(r.recusa.has_value(), c.recusa);
        // The key counts as kept only if both the key and its type still have content.
        EXPECT_EQ(!l.vazio("CHAVE_PIX") && !l.vazio("TIPO_CHAVE"), c.chaveFica);
    }
}

}  // namespace
