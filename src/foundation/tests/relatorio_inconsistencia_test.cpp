/*
 * Prints the inconsistency listing from an in-memory dataset to a real PDF and checks the text
 * read back from it. Three rows are posted, the second with a long error text. Two hooks decide
 * where the output goes: the printer check answers no and the chooser supplies a path in a
 * temporary directory, so both have to be set before Imprime runs. Column checks use patterns, as
 * the white space between columns in extracted text is not fixed.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "platform/db/dataset.h"

#include <QFontInfo>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <regex>

#include "forms/U_RelatorioInconsistencia.h"
#include "forms/U_Relatorio_Default5.h"
#include "pdf_text.h"
#include "platform/report/faces.h"
#include "platform/text/format.h"
#include "platform/ui/testing/scripted.h"

namespace {

using ::testing::HasSubstr;

using testsupport::pdfText;

TEST(RelatorioInconsistencia, PrintsHeaderRowsWithWrappedErrorsAndFooter) {
    ui::testkit::ensureApp();
    db::MemTable q;
    q.declareField("CODIGO_EMPRESA", db::FieldClass::Float);
    q.declareField("DATA", db::FieldClass::DateTime);
    q.declareField("CHAVE", db::FieldClass::Float);
    q.declareField("ESPECIE", db::FieldClass::String, 10);
    q.declareField("DOCUMENTO", db::FieldClass::String, 20);
    q.declareField("DESCRICAO_ERRO", db::FieldClass::Memo);
    q.open();
    const std::string longError =
        "Conta contábil 1.1.02 sem centro de custo para o histórico padrão do lançamento de variação cambial "
        "do contrato, verifique o cadastro antes de contabilizar novamente";
    // Row i gets day i of May 2024, key 1000 + i and document DOC-i. Row 2, the only one with the
    // long text, is thus found below as 02/05/2024, 1002, DOC-2.
    for (int i = 1; i <= 3; ++i) {
        q.append();
        q.fieldByName("CODIGO_EMPRESA").setValue(text::Variant(1));
        q.fieldByName("DATA").setValue(text::Variant(text::encodeDate(2024, 5, i)));
        q.fieldByName("CHAVE").setValue(text::Variant(1000 + i));
        q.fieldByName("ESPECIE").setValue(text::Variant("ACC"));
        q.fieldByName("DOCUMENTO").setValue(text::Variant("DOC-" + std::to_string(i)));
        q.fieldByName("DESCRICAO_ERRO").setValue(text::Variant(i == 2 ? longError : std::string("Sem conta")));
        q.post();
    }
    // Where the error text wraps is the listings' face's.
    ASSERT_EQ(QFontInfo(report::drawnFont(QFont("Arial", 8))).family().toStdString(), "Liberation Sans")
        << "Arial is not drawn with its face: is the package fonts-liberation2 installed (scripts/install-deps)?";
    // The directory is deleted with this object, so it has to outlive the reading of the PDF.
    QTemporaryDir dir;
    const QString path = dir.filePath("inconsistencias.pdf");
    relatorio::setPrinterCheck([] { return false; });
    relatorio::setPdfChooser([&](QWidget*, const QString&) { return path; });
    ASSERT_TRUE(inconsistencia::Imprime(q, "1 - Korva Exportadora", "05/2024", nullptr));
    relatorio::setPrinterCheck({});
    relatorio::setPdfChooser({});

    const std::string text = pdfText(path).toStdString();
    EXPECT_THAT(text, HasSubstr("Relação Inconsistências Contabilização"));
    EXPECT_TRUE(std::regex_search(text, std::regex(R"(Empresa:\s*1 - Korva Exportadora\n)")));
    EXPECT_TRUE(std::regex_search(text, std::regex(R"(Período:\s*05/2024\n)")));
    // The gap after "Empresa" may be empty: the first two headings can come out of the PDF joined.
    EXPECT_TRUE(std::regex_search(text, std::regex(R"(Empresa\s*Data\s+Chave\s+Espécie\s+Documento\s+Descrição)")));
    EXPECT_TRUE(std::regex_search(text, std::regex(R"(1\s+02/05/2024\s+1002\s+ACC\s+DOC-2\s+Conta contábil)")));
    // The error text wraps over lines, every word of it printed in order: nothing cut.
    EXPECT_THAT(text, ::testing::Not(HasSubstr(longError)));
    // Turning each run of white space into one blank undoes the line breaks. The match then fails
    // if a word is lost, split or moved, or if other text lands between two wrapped lines.
    EXPECT_THAT(std::regex_replace(text, std::regex(R"(\s+)"), " "), HasSubstr(longError));
    EXPECT_TRUE(std::regex_search(text, std::regex(R"(1\s+03/05/2024\s+1003\s+ACC\s+DOC-3\s+Sem conta)")));
    EXPECT_THAT(text, HasSubstr("Emissão:"));
    EXPECT_TRUE(std::regex_search(text, std::regex(R"(Pag\.:\s+1)")));
}

}  // namespace
