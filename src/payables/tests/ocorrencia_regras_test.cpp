// The occurrence and attachment rules on their own: what each occurrence type does to the
// complement, the checks of the post and the delete with their exact texts, the stored form of a
// complement, and the names an attachment's copy may take.
#include <gtest/gtest.h>

#include "ocorrencia_regras.h"

namespace {

namespace oc = payables::ocorrencia;
using oc::Caixa;
using oc::Complemento;
using oc::Cor;

// The rule gives the mask, the text for the edit, the text for the row, whether the edit is
// enabled, and its colour. The type's last flag outranks its two letters: D and V with the flag
// off give the same result as a type with no letters.
TEST(OcorrenciaRegras, TheTypeShapesTheComplement) {
    struct Caso {
        const char* nome;
        oc::Tipo tipo;
        Complemento esperado;
    };
    const std::string mascara(oc::kMascaraData);
    const Caso casos[] = {
        {"date", {"D", "V", true}, {mascara, {}, {}, true, Cor::Janela}},
        {"title number, still editable", {"C", "U", true}, {"", "NF-100", {}, true, Cor::Janela}},
        {"bank number", {"C", "R", true}, {"", "BB-77", {}, true, Cor::Janela}},
        {"C/G: a dot, disabled", {"C", "G", true}, {"", ".", {}, false, Cor::FaceBotao}},
        {"C with another field: free", {"C", "X", true}, {"", {}, {}, true, Cor::Janela}},
        {"V: a dot in the row", {"V", "", true}, {"", {}, ".", false, Cor::Janela}},
        {"number: free text, checked at the post", {"N", "A", true}, {"", {}, {}, true, Cor::Janela}},
        {"no complement: a dot, menu colour", {"D", "V", false}, {{}, {}, ".", false, Cor::Menu}},
        {"no complement, no kind", {"", "", false}, {{}, {}, ".", false, Cor::Menu}},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        // Both numbers are passed in every case, so a type that takes the wrong one, or takes one
        // it should not, shows up.
        EXPECT_EQ(oc::regraComplemento(c.tipo, "NF-100", "BB-77"), c.esperado);
    }
}

TEST(OcorrenciaRegras, ADateComplementKeepsItsEightDigits) {
    // The separators are dropped and the order day, month, year is kept, which is the form that
    // the post checks read.
    EXPECT_EQ(oc::complementoDoEdit("D", "05/03/2027"), "05032027");
    // An untouched mask holds only its separators and blanks.
    EXPECT_EQ(oc::complementoDoEdit("D", "  /  /    "), "");
    EXPECT_EQ(oc::complementoDoEdit("D", ""), "");
    // Any other type keeps what was typed, separators included.
    EXPECT_EQ(oc::complementoDoEdit("C", "05/03/2027"), "05/03/2027");
}

TEST(OcorrenciaRegras, ThePostRefusesInItsOrder) {
    struct Caso {
        const char* nome;
        oc::Lancamento l;
        std::optional<oc::Recusa> esperado;
    };
    const std::string semComplemento = "Por Favor informe o Complemento!";
    const std::string data = "Por Favor informe uma data válida no Complemento!";
    const std::string numero = "Por Favor informe um valor numérico no Complemento!";
    // The first case breaks two rules at once, with permission 0 and an empty complement, and the
    // permission is what it hears about. A blank complement is refused next, whatever the type,
    // and the form is looked at last. Dates need all eight digits: 31022027 is 31 February and
    // fails, 010127 has six, and 29022028 passes because 2028 is a leap year.
    const Caso casos[] = {
        {"permission 0 quotes the user and the description",
         {true, "Abatimento concedido", 0, "N", "", "KORVA"},
         oc::Recusa{Caixa::Erro,
                    "Operação não permitida! Usuário: \"KORVA\", não tem permissão na oocorrencia a pagar: "
                    "\"Abatimento concedido\".  Por favor, verifique!"}},
        {"no complement, date type", {true, "x", 1, "D", "", "KORVA"}, oc::Recusa{Caixa::Aviso, semComplemento}},
        {"no complement, free type", {true, "x", 1, "T", "   ", "KORVA"}, oc::Recusa{Caixa::Aviso, semComplemento}},
        {"no complement, numeric type", {true, "x", 1, "N", "", "KORVA"}, oc::Recusa{Caixa::Aviso, semComplemento}},
        {"no complement, no kind", {true, "x", 1, "", "", "KORVA"}, oc::Recusa{Caixa::Aviso, semComplemento}},
        {"31 February", {true, "x", 1, "D", "31022027", "KORVA"}, oc::Recusa{Caixa::Aviso, data}},
        {"month 13", {true, "x", 1, "D", "01132027", "KORVA"}, oc::Recusa{Caixa::Aviso, data}},
        {"year 0", {true, "x", 1, "D", "01010000", "KORVA"}, oc::Recusa{Caixa::Aviso, data}},
        {"a short date", {true, "x", 1, "D", "010127", "KORVA"}, oc::Recusa{Caixa::Aviso, data}},
        {"a real date", {true, "x", 1, "D", "29022028", "KORVA"}, std::nullopt},
        {"text as an abatement", {true, "x", 1, "N", "dez", "KORVA"}, oc::Recusa{Caixa::Aviso, numero}},
        {"two commas", {true, "x", 1, "N", "1,2,3", "KORVA"}, oc::Recusa{Caixa::Aviso, numero}},
        {"a number", {true, "x", 1, "N", "1.234,56", "KORVA"}, std::nullopt},
        {"free text", {true, "x", 1, "T", "dez", "KORVA"}, std::nullopt},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        // The same text depends on the type: "dez" is refused for N and accepted for T. For N,
        // dots may group thousands, but a second comma makes the number invalid.
        EXPECT_EQ(oc::recusaLancamento(c.l), c.esperado);
    }
}

TEST(OcorrenciaRegras, ANumericComplementIsStoredAsTheDatabaseReadsIt) {
    // With a comma present the dots are taken as thousands separators and dropped.
    EXPECT_EQ(oc::complementoGravado("N", "1.234,56"), "1234,56");
    // A dot without a comma is the decimal sign, so it becomes a comma: 12.5 is stored as 12,5 and
    // not as 125.
    EXPECT_EQ(oc::complementoGravado("N", "12.5"), "12,5");
    EXPECT_EQ(oc::complementoGravado("N", "300"), "300");
    EXPECT_EQ(oc::complementoGravado("T", "1.234,56"), "1.234,56");
}

TEST(OcorrenciaRegras, TheDeleteAsksRightsThenTheRowsOwnRules) {
    const std::string semDireito = "Usuário não possui permissão para excluir a Ocorrência !";
    // A right that was not found counts the same as a right of 0.
    EXPECT_EQ(oc::recusaDireitos({std::nullopt, 1, "KORVA"}), (oc::Recusa{Caixa::Informacao, semDireito}));
    EXPECT_EQ(oc::recusaDireitos({0.0, 1, "KORVA"}), (oc::Recusa{Caixa::Informacao, semDireito}));
    EXPECT_EQ(oc::recusaDireitos({1.0, 0, "KORVA"}),
              (oc::Recusa{Caixa::Erro,
                          "Operação não permitida! Usuário: \"KORVA\", não tem permissão na Ocorrência "
                          "à pagar.  Por favor, verifique!"}));
    EXPECT_EQ(oc::recusaDireitos({1.0, 1, "KORVA"}), std::nullopt);

    // The key arrives as a floating-point number, but the text has to show 71 without decimals.
    EXPECT_EQ(oc::recusaLogistica(71.0)->texto,
              "Operação não permitida! A Ocorrência pertence a Ocorrência de Logística (71). Por favor, efetue a "
              "exclusão pela tela de Ocorrência de Logística.");
    // Zero and null both mean that the occurrence belongs to no logistics occurrence.
    EXPECT_EQ(oc::recusaLogistica(0.0), std::nullopt);
    EXPECT_EQ(oc::recusaLogistica(std::nullopt), std::nullopt);

    struct Caso {
        const char* nome;
        oc::Exclusao e;
        bool recusada;
    };
    // The (CVF) refusal needs three things together: an invoice, origin A, and the mark at the
    // very start of the text. The instruction refusal compares the newest date with the row's own:
    // 46099.25 is older than 46100.5 and is refused, equal dates pass, and a missing own date
    // counts as older. A row that changes nothing skips that comparison.
    const Caso casos[] = {
        {"(CVF) of an invoice, origin A", {true, "A", "(CVF) ajuste", false, {}, {}}, true},
        {"(CVF) without an invoice", {false, "A", "(CVF) ajuste", false, {}, {}}, false},
        {"(CVF) of another origin", {true, "M", "(CVF) ajuste", false, {}, {}}, false},
        {"(CVF) not at the start", {true, "A", "ver (CVF)", false, {}, {}}, false},
        {"the older instruction", {false, "", "", true, 46100.5, 46099.25}, true},
        {"the latest instruction", {false, "", "", true, 46100.5, 46100.5}, false},
        {"an instruction without a date of its own", {false, "", "", true, 46100.5, std::nullopt}, true},
        {"an occurrence that changes nothing", {false, "", "", false, 46100.5, 46099.25}, false},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        EXPECT_EQ(oc::recusaExclusao(c.e).has_value(), c.recusada);
    }
    // The index picks "the older instruction" by its place in the table, so a case inserted above
    // it means changing this number.
    EXPECT_NE(oc::recusaExclusao(casos[4].e)->texto.find("a última criada deverá ser a primeira a ser excluída."),
              std::string::npos);
}

TEST(OcorrenciaRegras, ACopyIsNamedByTheStoredNamesLastPart) {
    struct Caso {
        const char* nome;
        const char* copia;
    };
    // Both kinds of slash separate the parts. For "a/.." the last part is "..", which cannot name
    // a file, so "anexo" takes its place, as it does for an empty or blank part. A line break
    // inside the name is removed. The extension is kept even for "x.sh", because judging the kind
    // of file is left to tipoExecutavelPeloNome.
    const Caso casos[] = {
        {"nf.pdf", "nf.pdf"},
        {"../../x.sh", "x.sh"},
        {"/abs/x.pdf", "x.pdf"},
        {"a/b.pdf", "b.pdf"},
        {"c:\\docs\\b.pdf", "b.pdf"},
        {"", "anexo"},
        {".", "anexo"},
        {"..", "anexo"},
        {"pasta/", "anexo"},
        {"a/..", "anexo"},
        {"li\nnha.txt", "linha.txt"},
        {"  ", "anexo"},
    };
    for (const Caso& c : casos) EXPECT_EQ(oc::nomeCopia(c.nome), c.copia) << c.nome;
}

TEST(OcorrenciaRegras, LaunchersAndProgramsAreKnownByName) {
    // Letter case does not matter, and the last extension decides: "a.tar.py" counts by its .py.
    for (const char* n : {"x.desktop", "x.SH", "setup.exe", "a.tar.py", "app.AppImage", "x.jar"})
        EXPECT_TRUE(oc::tipoExecutavelPeloNome(n)) << n;
    // "sh" has no dot, so it is a plain name and not an extension.
    for (const char* n : {"nf.pdf", "boleto.txt", "README", "sh", "foto.jpeg"})
        EXPECT_FALSE(oc::tipoExecutavelPeloNome(n)) << n;
}

TEST(OcorrenciaRegras, AnAttachmentNeedsAFileThenADescription) {
    // With both missing the file is asked for first. A description of blanks counts as missing.
    EXPECT_EQ(oc::recusaAnexo("", "")->texto, oc::kSemArquivo);
    EXPECT_EQ(oc::recusaAnexo("nf.pdf", " ")->texto, oc::kSemDescricao);
    EXPECT_EQ(oc::recusaAnexo("nf.pdf", "Nota"), std::nullopt);
}

}  // namespace
