#include <gtest/gtest.h>

#include <QDir>

#include "listing_fixture.h"
#include "platform/report/layout.h"
#include "platform/report/preview.h"
#include "qt_app.h"

using namespace report;

namespace {

class Preview : public ::testing::Test {
protected:
    void SetUp() override { fixture::ensureApp(); }
};

Document listingDocument(int rows) {
    LayoutOptions options;
    options.printedAt = QDateTime(QDate(2024, 3, 5), QTime(9, 30, 0));
    return layout(fixture::listing(fixture::contractColumns(), "Listagem de Contratos"), fixture::contractRows(rows),
                  options);
}

}  // namespace

TEST_F(Preview, PagesZoomAndScrolling) {
    PreviewWidget w;
    w.resize(800, 600);
    Document doc = listingDocument(150);
    const int pages = doc.pageCount();
    ASSERT_GE(pages, 3);
    std::vector<int> changed;
    QObject::connect(&w, &PreviewWidget::pageChanged, [&](int page) { changed.push_back(page); });
    w.setDocument(std::move(doc));
    w.show();
    QApplication::processEvents();
    EXPECT_EQ(w.pageCount(), pages);
    EXPECT_EQ(w.currentPage(), 1);

    const struct {
        void (PreviewWidget::*move)();
        int expected;
    } moves[] = {{&PreviewWidget::lastPage, pages},         {&PreviewWidget::nextPage, pages},
                 {&PreviewWidget::previousPage, pages - 1}, {&PreviewWidget::firstPage, 1},
                 {&PreviewWidget::previousPage, 1},         {&PreviewWidget::nextPage, 2}};
    for (const auto& m : moves) {
        (w.*m.move)();
        EXPECT_EQ(w.currentPage(), m.expected);
    }
    w.setCurrentPage(pages + 5);  // beyond the last page: the last one
    EXPECT_EQ(w.currentPage(), pages);
    w.setCurrentPage(-3);
    EXPECT_EQ(w.currentPage(), 1);
    // Each change is reported once; staying on a page is not a change.
    EXPECT_EQ(changed, (std::vector<int>{1, pages, pages - 1, 1, 2, pages, 1}));

    // Fitting the width of a 800-pixel view: the A4 page is taller than the view and scrolls.
    EXPECT_EQ(w.zoomMode(), PreviewWidget::ZoomMode::FitWidth);
    EXPECT_GT(w.zoomFactor(), 0.8);
    EXPECT_LT(w.zoomFactor(), 1.0);
    EXPECT_TRUE(w.atTop());
    EXPECT_FALSE(w.atBottom());
    w.scrollSteps(3);
    EXPECT_FALSE(w.atTop());
    w.scrollToBottom();
    EXPECT_TRUE(w.atBottom());
    w.nextPage();  // a new page shows from its top
    EXPECT_TRUE(w.atTop());

    w.fitInView();
    EXPECT_EQ(w.zoomMode(), PreviewWidget::ZoomMode::FitPage);
    EXPECT_TRUE(w.atTop() && w.atBottom());  // the whole page is seen
    w.setZoomFactor(1.5);
    EXPECT_EQ(w.zoomMode(), PreviewWidget::ZoomMode::Factor);
    EXPECT_DOUBLE_EQ(w.zoomFactor(), 1.5);
    w.resize(500, 500);  // a chosen zoom stays when the view changes
    QApplication::processEvents();
    EXPECT_DOUBLE_EQ(w.zoomFactor(), 1.5);
}

TEST_F(Preview, EmptyDocumentHasNoPages) {
    PreviewWidget w;
    w.setDocument(Document{});
    w.show();
    QApplication::processEvents();
    EXPECT_EQ(w.pageCount(), 0);
    EXPECT_EQ(w.currentPage(), 0);
    w.nextPage();
    EXPECT_EQ(w.currentPage(), 0);
}

// Writes the first page of a listing as shown by the preview into the build folder.
TEST_F(Preview, ScreenshotOfTheFirstPage) {
    PreviewWidget w;
    w.resize(900, 1200);
    w.setDocument(listingDocument(80));
    w.show();
    w.fitToWidth();
    QApplication::processEvents();
    const QImage shot = w.grab().toImage().convertToFormat(QImage::Format_RGB32);
    const QByteArray dir = qgetenv("KORVA_BUILD_DIR");
    const QString file = QDir(dir.isEmpty() ? QStringLiteral(KORVA_REPORT_BUILD_DIR) : QString::fromLocal8Bit(dir))
                             .filePath("report-preview.png");
    ASSERT_TRUE(shot.save(file)) << file.toStdString();
    EXPECT_EQ(shot.size(), w.size() * w.devicePixelRatio());

    // The silver column header and the dark logo and text are on the page.
    int silver = 0, logo = 0, dark = 0;
    for (int y = 0; y < shot.height(); ++y)
        for (int x = 0; x < shot.width(); ++x) {
            const QColor c = shot.pixelColor(x, y);
            if (c == QColor(192, 192, 192)) ++silver;
            if (c == QColor(0, 70, 140)) ++logo;
            if (c.red() < 60 && c.green() < 60 && c.blue() < 60) ++dark;
        }
    EXPECT_GT(silver, 1000);
    EXPECT_GT(logo, 500);
    EXPECT_GT(dark, 1000);
}

// A document laid out on demand previews each page as the whole layout shows it.
TEST_F(Preview, PagesLaidOutOnDemandShowAsTheKeptOnes) {
    LayoutOptions options;
    options.printedAt = QDateTime(QDate(2024, 3, 5), QTime(9, 30, 0));
    const Report r = fixture::listing(fixture::contractColumns(), "Listagem de Contratos");
    const auto data = std::make_shared<const TableDataSource>(fixture::contractRows(150));
    const Document kept = layout(r, *data, options);
    PreviewWidget a, b;
    for (PreviewWidget* w : {&a, &b}) {
        w->resize(700, 900);
        w->show();
    }
    a.setDocument(kept);
    b.setDocument(layoutOnDemand(r, data, options));
    ASSERT_TRUE(b.document().pages.empty());
    ASSERT_EQ(b.pageCount(), kept.pageCount());
    for (int page : {1, kept.pageCount(), 3}) {
        SCOPED_TRACE(page);
        a.setCurrentPage(page);
        b.setCurrentPage(page);
        QApplication::processEvents();
        EXPECT_EQ(b.currentPage(), page);
        const QImage shown = b.grab().toImage();
        EXPECT_EQ(shown, a.grab().toImage());
    }
}
