// The rules of barcode types and their field rows: which columns a field row may name, when the
// description takes the column's name, which flag makes a default, and what a delete removes
// for each answer.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "payment_modalities/regras/codbar_regras.h"

namespace {

using text::Variant;

// The lookup is handed in as a callable, so the rule runs here against a small set instead of a
// database. A name passes when it is not protected and the lookup knows it exactly as written:
// "VALOR" passes, while "valor" and "VALOR " with its trailing space fail because neither string
// is in the set.
TEST(CodBarRegras, FieldNameMustBeAnUnprotectedColumnAsTheDictionaryStoresIt) {
    // The three protected names are in this set as well, so their false rows below come from the
    // protection and not from a missing column.
    const std::set<std::string> dicionario = {"VALOR", "NOSSO_NUMERO", "ID_TITULO_PAGAR_MODALIDADE",
                                              "SEQUENCIAL_TITULO_PAGAR", "CODIGO_BANCO_MODALIDADE"};
    // The set compares std::string keys and has no lookup by string_view, so the name is copied
    // into a string first.
    const auto existe = [&](std::string_view n) { return dicionario.count(std::string(n)) > 0; };
    const struct {
        const char* nome;
        bool valido;
    } cases[] = {
        {"VALOR", true},
        {"NOSSO_NUMERO", true},
        {"valor", false},  // compared exactly as stored
        {"Nosso_Numero", false},
        {"NAO_EXISTE", false},
        {"", false},
        {"VALOR ", false},
        {"ID_TITULO_PAGAR_MODALIDADE", false},  // the row's key
        {"SEQUENCIAL_TITULO_PAGAR", false},     // its title
        {"CODIGO_BANCO_MODALIDADE", false},     // its paying bank
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.nome);
        EXPECT_EQ(codbar::nomeCampoValido(c.nome, existe), c.valido);
    }
    // A protected name is refused before the dictionary is asked.
    int perguntas = 0;
    // The comma expression counts the call and then answers true, so a lookup made for this name
    // would both show in the counter and say that the column exists.
    codbar::nomeCampoValido("SEQUENCIAL_TITULO_PAGAR", [&](std::string_view) { return ++perguntas, true; });
    EXPECT_EQ(perguntas, 0);
    // Pins the size of the protected list to the three names tried above; a fourth protected
    // column fails here until the table has a row for it.
    EXPECT_EQ(codbar::camposProtegidos().size(), 3u);
}

// Two conditions must hold together: the row is being inserted, and its description is null or an
// empty string. An existing row keeps even a null description.
TEST(CodBarRegras, DescriptionTakesTheColumnOnlyForANewRowWithoutOne) {
    const struct {
        bool inserindo;
        Variant descricao;
        bool toma;
    } cases[] = {
        {true, Variant(), true},   {true, Variant(""), true},        {true, Variant("Valor do boleto"), false},
        {false, Variant(), false}, {false, Variant("Valor"), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.inserindo) + " " + c.descricao.toString());
        EXPECT_EQ(codbar::descricaoTomaNomeCampo(c.inserindo, c.descricao), c.toma);
    }
}

// The comparison is by numeric value, so 1 and 1.0 both count. Null, 2 and the text "x" give
// false, and the text must do so without an exception.
TEST(CodBarRegras, OnlyAFlagOfOneIsTheDefault) {
    const struct {
        Variant flag;
        bool padrao;
    } cases[] = {{Variant(1), true}, {Variant(1.0), true}, {Variant(0), false},
                 {Variant(), false}, {Variant(2), false},  {Variant("x"), false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.flag.toString());
        EXPECT_EQ(codbar::ehPadrao(c.flag), c.padrao);
    }
}

TEST(CodBarRegras, DeleteAsksBothQuestionsBeforeRemovingAnything) {
    const struct {
        const char* nome;
        double campos;
        // Answers are consumed from the front, so their order is the order of the questions and
        // not tied to a particular question.
        std::vector<bool> respostas;  // in the order asked
        int perguntas;
        bool excluiCampos, excluiTipo;
    } cases[] = {
        {"fields: No", 3, {false}, 1, false, false},
        {"fields: Yes, type: No", 3, {true, false}, 2, false, false},
        {"fields: Yes, type: Yes", 3, {true, true}, 2, true, true},
        {"no fields, type: No", 0, {false}, 1, false, false},
        {"no fields, type: Yes", 0, {true}, 1, false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.nome);
        size_t proxima = 0;
        std::vector<std::string> perguntadas;
        // Records which question was put and then hands out the next scripted answer. Once the
        // answers run out it says No, and the extra question still shows in the count checked
        // below.
        auto responde = [&](const char* qual) {
            perguntadas.push_back(qual);
            return proxima < c.respostas.size() ? c.respostas[proxima++] : false;
        };
        // The questions are passed as callables, so the plan decides whether to ask them at all.
        // With 3 fields and the answers Yes, No, the first call returns true and the second false,
        // and the plan then removes nothing, although the fields were agreed to.
        const codbar::Exclusao e = codbar::planoExclusao(
            c.campos, [&] { return responde("campos"); }, [&] { return responde("tipo"); });
        // A No to the fields must end the dialogue after one question, and with no fields the
        // question about them is skipped, which also gives one.
        EXPECT_EQ(static_cast<int>(perguntadas.size()), c.perguntas);
        if (c.campos > 0) EXPECT_EQ(perguntadas.front(), "campos");
        EXPECT_EQ(e.campos, c.excluiCampos);
        EXPECT_EQ(e.tipo, c.excluiTipo);
    }
}

}  // namespace
