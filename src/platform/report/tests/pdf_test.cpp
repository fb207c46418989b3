#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include "listing_fixture.h"
#include "platform/report/layout.h"
#include "platform/report/render.h"
#include "qt_app.h"

using namespace report;

namespace {

struct Word {
    QString text;
    double xMin, yMin, xMax, yMax;  // points
};

QString run(const QString& program, const QStringList& args) {
    QProcess p;
    p.start(program, args);
    if (!p.waitForFinished(30000) || p.exitCode() != 0) {
        ADD_FAILURE() << program.toStdString() << " failed: " << p.readAllStandardError().toStdString();
        return {};
    }
    return QString::fromUtf8(p.readAllStandardOutput());
}

QString pageText(const QString& pdf, int page) {
    return run("pdftotext", {"-f", QString::number(page), "-l", QString::number(page), "-layout", pdf, "-"});
}

int pageCount(const QString& pdf) {
    const QRegularExpressionMatch m = QRegularExpression(R"(Pages:\s+(\d+))").match(run("pdfinfo", {pdf}));
    return m.hasMatch() ? m.captured(1).toInt() : -1;
}

QSizeF pageSizeInPoints(const QString& pdf) {
    const QRegularExpressionMatch m =
        QRegularExpression(R"(Page size:\s+([\d.]+) x ([\d.]+) pts)").match(run("pdfinfo", {pdf}));
    return m.hasMatch() ? QSizeF(m.captured(1).toDouble(), m.captured(2).toDouble()) : QSizeF();
}

// The words of one page with their boxes.
std::vector<Word> words(const QString& pdf, int page) {
    const QString html =
        run("pdftotext", {"-f", QString::number(page), "-l", QString::number(page), "-bbox", pdf, "-"});
    std::vector<Word> out;
    static const QRegularExpression re(
        R"re(<word xMin="([\d.]+)" yMin="([\d.]+)" xMax="([\d.]+)" yMax="([\d.]+)">([^<]*)</word>)re");
    for (auto it = re.globalMatch(html); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        out.push_back({m.captured(5), m.captured(1).toDouble(), m.captured(2).toDouble(), m.captured(3).toDouble(),
                       m.captured(4).toDouble()});
    }
    return out;
}

// The first word that starts with the text (labels and their values may touch).
const Word* find(const std::vector<Word>& ws, const QString& text) {
    for (const Word& w : ws)
        if (w.text.startsWith(text)) return &w;
    return nullptr;
}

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

    ASSERT_EQ(pageCount(pdf), doc.pageCount());
    const QSizeF size = pageSizeInPoints(pdf);
    EXPECT_NEAR(size.width(), 595.3, 0.5);  // A4 portrait
    EXPECT_NEAR(size.height(), 841.9, 0.5);
    for (int p = 1; p <= doc.pageCount(); ++p) {
        SCOPED_TRACE(p);
        const QString text = pageText(pdf, p);
        EXPECT_TRUE(text.contains("Listagem de Contratos"));
        EXPECT_TRUE(text.contains("Contrato") && text.contains("Situação"));
        EXPECT_TRUE(text.contains(QRegularExpression("Emissão:\\s*05/03/2024 09:30:00")));
        EXPECT_TRUE(text.contains(QRegularExpression(QString("Página:\\s*%1\\s*$").arg(p),
                                                     QRegularExpression::MultilineOption)));
    }
    EXPECT_TRUE(pageText(pdf, 1).contains(QRegularExpression("\\b1\\s+Banco 1\\s+")));
    EXPECT_TRUE(pageText(pdf, doc.pageCount()).contains(QRegularExpression("\\b120\\s+Banco 1\\s+")));

    // Row 3 (value 30.75, "Liquidado"): the value ends at the right edge of "Valor", the state
    // starts at the left edge of "Situação".
    const double left = toPoints(r.page.margins.left());
    const std::vector<Word> ws = words(pdf, 1);
    const Word* value = find(ws, "30.75");
    const Word* state = find(ws, "Liquidado");
    ASSERT_TRUE(value && state);
    const double valueRight = left + toPoints(90 + 260 + 90 + 120);
    const double padding = toPoints(kListingPadding);
    EXPECT_NEAR(value->xMax, valueRight - padding, 1.0);
    EXPECT_NEAR(state->xMin, valueRight + padding, 1.0);
    EXPECT_NEAR(value->yMin, state->yMin, 0.5);  // on the same line
    const Word* title = find(ws, "Contratos");
    ASSERT_TRUE(title);
    EXPECT_NEAR(title->xMax, size.width() - toPoints(r.page.margins.right()), 1.5);  // right-aligned title
}

TEST_F(Pdf, WideListingTurnsToLandscapeShiftsTheFooterAndLeavesOutWhatDoesNotFit) {
    std::vector<ListingColumn> cols = fixture::contractColumns();
    cols[1].width = 500;                                                       // 90+500+90+120 = 800: landscape
    cols.insert(cols.begin() + 4, {"Observação", "SITUACAO", {}, 400, FieldClass::String});  // 1200: left out
    const Report r = fixture::listing(cols, "Listagem Larga");
    ASSERT_EQ(r.page.orientation, QPageLayout::Landscape);
    const Document doc = layout(r, fixture::contractRows(10));
    const QString pdf = path("larga.pdf");
    writePdf(doc, pdf);
    const QSizeF size = pageSizeInPoints(pdf);
    EXPECT_GT(size.width(), size.height());
    const QString text = pageText(pdf, 1);
    EXPECT_FALSE(text.contains("Observação"));
    EXPECT_TRUE(text.contains("Situação"));
    const std::vector<Word> ws = words(pdf, 1);
    const Word* page = find(ws, "Página:");
    ASSERT_TRUE(page);
    EXPECT_NEAR(page->xMin, toPoints(r.page.margins.left() + 330 + 328), 1.5);
    const Word* state = find(ws, "Liquidado");
    ASSERT_TRUE(state);
    EXPECT_NEAR(state->xMin, toPoints(r.page.margins.left() + 800 + kListingPadding), 1.0);  // the next column took its place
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
    ASSERT_EQ(pageCount(pdf), doc.pageCount());
    EXPECT_TRUE(pageText(pdf, 2).contains(QRegularExpression("Página:\\s*2")));
    // A page range prints only those pages.
    printer.setPrintRange(QPrinter::PageRange);
    printer.setFromTo(2, 2);
    const QString range = path("pagina2.pdf");
    printer.setOutputFileName(range);
    print(doc, printer);
    ASSERT_EQ(pageCount(range), 1);
    EXPECT_TRUE(pageText(range, 1).contains(QRegularExpression("Página:\\s*2")));
}
