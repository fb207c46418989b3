#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>

#include "listing_fixture.h"
#include "pdf_text.h"
#include "platform/report/layout.h"
#include "platform/report/render.h"
#include "qt_app.h"

using namespace report;

namespace {

using testsupport::findWord;
using testsupport::pdfPageCount;
using testsupport::pdfPageSize;
using testsupport::pdfText;
using testsupport::PdfWord;
using testsupport::pdfWords;

class Pdf : public ::testing::Test {
protected:
    void SetUp() override {
        fixture::ensureApp();
        ASSERT_TRUE(dir.isValid());
    }
    QString path(const char* name) const { return dir.filePath(name); }
    QTemporaryDir dir;
};

}  // namespace

TEST_F(Pdf, ListingPagesCarryTitleFooterAndValuesInTheirColumns) {
    const Report r = fixture::listing(fixture::contractColumns(), "Listagem de Contratos");
    ASSERT_EQ(r.page.orientation, QPageLayout::Portrait);
    const TableDataSource data = fixture::contractRows(120);
    LayoutOptions options;
    options.printedAt = QDateTime(QDate(2024, 3, 5), QTime(9, 30, 0));
    const Document doc = layout(r, data, options);
    ASSERT_GE(doc.pageCount(), 3);
    const QString pdf = path("listagem.pdf");
    writePdf(doc, pdf, "Listagem de Contratos");

    ASSERT_EQ(pdfPageCount(pdf), doc.pageCount());
    const QSizeF size = pdfPageSize(pdf);
    EXPECT_NEAR(size.width(), 595.3, 0.5);  // A4 portrait
    EXPECT_NEAR(size.height(), 841.9, 0.5);
    for (int p = 1; p <= doc.pageCount(); ++p) {
        SCOPED_TRACE(p);
        const QString text = pdfText(pdf, p);
        EXPECT_TRUE(text.contains("Listagem de Contratos"));
        EXPECT_TRUE(text.contains("Contrato") && text.contains("Situação"));
        EXPECT_TRUE(text.contains(QRegularExpression("Emissão:\\s*05/03/2024 09:30:00")));
        EXPECT_TRUE(text.contains(
            QRegularExpression(QString("Página:\\s*%1\\s*$").arg(p), QRegularExpression::MultilineOption)));
    }
    EXPECT_TRUE(pdfText(pdf, 1).contains(QRegularExpression("\\b1\\s+Banco 1\\s+")));
    EXPECT_TRUE(pdfText(pdf, doc.pageCount()).contains(QRegularExpression("\\b120\\s+Banco 1\\s+")));

    // Row 3 (value 30.75, "Liquidado"): the value ends at the right edge of "Valor", the state
    // starts at the left edge of "Situação".
    const double left = toPoints(r.page.margins.left());
    const std::vector<PdfWord> ws = pdfWords(pdf, 1);
    const PdfWord* value = findWord(ws, "30.75");
    const PdfWord* state = findWord(ws, "Liquidado");
    ASSERT_TRUE(value && state);
    const double valueRight = left + toPoints(90 + 260 + 90 + 120);
    const double padding = toPoints(kListingPadding);
    EXPECT_NEAR(value->xMax, valueRight - padding, 1.0);
    EXPECT_NEAR(state->xMin, valueRight + padding, 1.0);
    EXPECT_NEAR(value->yMin, state->yMin, 0.5);  // on the same line
    const PdfWord* title = findWord(ws, "Contratos");
    ASSERT_TRUE(title);
    EXPECT_NEAR(title->xMax, size.width() - toPoints(r.page.margins.right()), 1.5);  // right-aligned title
}

TEST_F(Pdf, WideListingTurnsToLandscapeShiftsTheFooterAndLeavesOutWhatDoesNotFit) {
    std::vector<ListingColumn> cols = fixture::contractColumns();
    cols[1].width = 500;  // 90+500+90+120 = 800: landscape
    cols.insert(cols.begin() + 4, {"Observação", "SITUACAO", {}, 400, FieldClass::String});  // 1200: left out
    const Report r = fixture::listing(cols, "Listagem Larga");
    ASSERT_EQ(r.page.orientation, QPageLayout::Landscape);
    const Document doc = layout(r, fixture::contractRows(10));
    const QString pdf = path("larga.pdf");
    writePdf(doc, pdf);
    const QSizeF size = pdfPageSize(pdf);
    EXPECT_GT(size.width(), size.height());
    const QString text = pdfText(pdf, 1);
    EXPECT_FALSE(text.contains("Observação"));
    EXPECT_TRUE(text.contains("Situação"));
    const std::vector<PdfWord> ws = pdfWords(pdf, 1);
    const PdfWord* page = findWord(ws, "Página:");
    ASSERT_TRUE(page);
    EXPECT_NEAR(page->xMin, toPoints(r.page.margins.left() + 330 + 328), 1.5);
    const PdfWord* state = findWord(ws, "Liquidado");
    ASSERT_TRUE(state);
    EXPECT_NEAR(state->xMin, toPoints(r.page.margins.left() + 800 + kListingPadding),
                1.0);  // the next column took its place
}

TEST_F(Pdf, FailedWritesReportAndKeepTheOldFile) {
    const Report r = fixture::listing(fixture::contractColumns(), "Listagem");
    const Document doc = layout(r, fixture::contractRows(2));
    EXPECT_THROW(writePdf(doc, path("sem-pasta/listagem.pdf")), ReportError);

    const QString pdf = path("vazio.pdf");
    {
        QFile f(pdf);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("anterior");
    }
    Report empty = r;
    empty.printIfEmpty = false;
    const Document none = layout(empty, fixture::contractRows(0));
    ASSERT_EQ(none.pageCount(), 0);
    EXPECT_THROW(writePdf(none, pdf), ReportError);
    QFile f(pdf);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), "anterior");
}

TEST_F(Pdf, PrinterInPdfModeWritesTheSamePages) {
    const Report r = fixture::listing(fixture::contractColumns(), "Listagem Impressa");
    const Document doc = layout(r, fixture::contractRows(120));
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    const QString pdf = path("impresso.pdf");
    printer.setOutputFileName(pdf);
    print(doc, printer);
    ASSERT_EQ(pdfPageCount(pdf), doc.pageCount());
    EXPECT_TRUE(pdfText(pdf, 2).contains(QRegularExpression("Página:\\s*2")));
    // A page range prints only those pages.
    printer.setPrintRange(QPrinter::PageRange);
    printer.setFromTo(2, 2);
    const QString range = path("pagina2.pdf");
    printer.setOutputFileName(range);
    print(doc, printer);
    ASSERT_EQ(pdfPageCount(range), 1);
    EXPECT_TRUE(pdfText(range, 1).contains(QRegularExpression("Página:\\s*2")));
}

// A listing laid out on demand writes, page by page, the PDF of the whole layout; a printer's
// page range lays out only from the first page asked for.
TEST_F(Pdf, PagesLaidOutOnDemandWriteTheSamePdf) {
    const Report r = fixture::listing(fixture::contractColumns(), "Listagem de Contratos");
    const auto data = std::make_shared<const TableDataSource>(fixture::contractRows(220));
    LayoutOptions options;
    options.printedAt = QDateTime(QDate(2024, 3, 5), QTime(9, 30, 0));
    const Document kept = layout(r, *data, options);
    const Document paged = layoutOnDemand(r, data, options);
    ASSERT_TRUE(paged.pages.empty());
    ASSERT_GE(paged.pageCount(), 4);
    const QString a = path("inteiro.pdf"), b = path("paginado.pdf");
    writePdf(kept, a);
    writePdf(paged, b);
    ASSERT_EQ(pdfPageCount(b), kept.pageCount());
    for (int p = 1; p <= kept.pageCount(); ++p) EXPECT_EQ(pdfText(b, p), pdfText(a, p)) << p;

    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setPrintRange(QPrinter::PageRange);
    printer.setFromTo(3, 4);
    const QString range = path("paginas3e4.pdf");
    printer.setOutputFileName(range);
    print(paged, printer);
    ASSERT_EQ(pdfPageCount(range), 2);
    EXPECT_EQ(pdfText(range, 1), pdfText(a, 3));
    EXPECT_EQ(pdfText(range, 2), pdfText(a, 4));
}
