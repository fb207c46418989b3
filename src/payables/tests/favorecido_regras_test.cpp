// The payee code that asks for a lookup, what the payee's account writes into the title, the
// document caption, the due-date viewer's condition and the conversion grids' cells.
#include <gtest/gtest.h>

#include "favorecido_regras.h"

namespace {

using namespace payables::favorecido;
using text::Variant;

// The answer is true when there is nothing to look up: null, blank text, or zero as a number or as
// text. Text that is no number, such as "abc", still counts as a code, so a failed conversion must
// not be taken for zero.
TEST(Favorecido, OnlyACodeOtherThanZeroAsksForTheLookup) {
    struct Caso {
        Variant codigo;
        bool nada;
    };
    const Caso casos[] = {
        {Variant(), true},          {Variant(""), true},     {Variant("  "), true},  {Variant(0), true},
        {Variant("0"), true},       {Variant(0.0), true},    {Variant(7003), false}, {Variant("7003"), false},
        {Variant(" 7003 "), false}, {Variant("abc"), false},
    };
    for (const Caso& c : casos) EXPECT_EQ(semFavorecido(c.codigo), c.nada) << c.codigo.toString();
}

TEST(Favorecido, TheAccountFillsTheDisplayAndTheAccountColumns) {
    ContaFavorecido c;
    c.razaoSocial = "Agropecuária Boa Vista S.A.";
    c.cgc = "33444555000163";
    c.codigoBanco = "341";
    c.nomeBanco = "Itaú";
    c.agencia = "0450";
    c.digitoAgencia = "2";
    c.conta = "88812";
    c.digitoConta = "3";
    c.tipoPessoaFavorecido = "J";
    // The display columns join the parts with a hyphen, so agency 0450 with digit 2 shows as
    // "0450-2". The _CCE columns keep "0450" and "2" apart, and the person type goes to a _CCE
    // column alone.
    const Atribuicoes esperado{
        {"RAZAO_FAVORECIDO", "Agropecuária Boa Vista S.A."},
        {"CGC_FAVORECIDO", "33444555000163"},
        {"BANCO_FAV", "341-Itaú"},
        {"CODIGO_AGENCIA_FAV", "0450-2"},
        {"CONTA_CORRENTE_FAV", "88812-3"},
        {"CODIGO_BANCO_FAVORECIDO_CCE", "341"},
        {"TIPO_PESSOA_FAVORECIDO_CCE", "J"},
        {"CONTA_FAVORECIDO_CCE", "88812"},
        {"DIGITO_CONTA_FAVORECIDO_CCE", "3"},
        {"AGENCIA_FAVORECIDO_CCE", "0450"},
        {"DIGITO_AGENCIA_CCE", "2"},
    };
    EXPECT_EQ(atribuicoesFavorecido(c), esperado);
    // Without an account the display columns, and only they, are emptied: the account columns
    // are the title's own and the save derives the account again.
    for (const std::string& campo : camposLimposSemConta()) EXPECT_EQ(campo.find("_CCE"), std::string::npos) << campo;
    // The five are the display columns that head the table above. Without this count an empty list
    // would pass the loop.
    EXPECT_EQ(camposLimposSemConta().size(), 5u);
}

TEST(Favorecido, TheDocumentCaptionFollowsThePersonType) {
    EXPECT_EQ(legendaDocumento("J"), "CNPJ");
    // The comparison is exact: a lower-case j, an empty type and an unknown letter all fall back
    // to CPF.
    for (const char* tipo : {"F", "", "j", "X"}) EXPECT_EQ(legendaDocumento(tipo), "CPF") << tipo;
}

// Both conditions must hold, and the key has to be above zero. A key held as text is read as a
// number, and one that cannot be read, such as "x", counts as no key instead of raising an error.
TEST(NotaEntrada, TheDueDatesNeedAnOpenListAndAnInvoiceKey) {
    struct Caso {
        bool aberta;
        Variant chave;
        bool abre;
    };
    const Caso casos[] = {
        {false, Variant(9151), false}, {true, Variant(), false},    {true, Variant(0), false},
        {true, Variant(-3), false},    {true, Variant(1), true},    {true, Variant(9151), true},
        {true, Variant("9151"), true}, {true, Variant("x"), false},
    };
    for (const Caso& c : casos) EXPECT_EQ(abreVencimentos(c.aberta, c.chave), c.abre) << c.chave.toString();
}

TEST(Conversao, TheCurrentTitleStandsOutUnlessTheCellIsSelectedInTheFocusedGrid) {
    struct Caso {
        bool selecionadaEmFoco;
        Variant chaveLinha;
        EstiloConversao estilo;
    };
    // Selection wins even on the row of the current title, 1651. The key is compared by value, so
    // the text "1651" matches the number, while a row without a key is drawn as a common one.
    const Caso casos[] = {
        {true, Variant(1651), EstiloConversao::Selecionada},  {true, Variant(1652), EstiloConversao::Selecionada},
        {false, Variant(1651), EstiloConversao::TituloAtual}, {false, Variant("1651"), EstiloConversao::TituloAtual},
        {false, Variant(1652), EstiloConversao::Comum},       {false, Variant(), EstiloConversao::Comum},
    };
    for (const Caso& c : casos)
        EXPECT_EQ(estiloConversao(c.selecionadaEmFoco, c.chaveLinha, 1651), c.estilo) << c.chaveLinha.toString();
}

}  // namespace
