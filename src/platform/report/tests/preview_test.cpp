#include <gtest/gtest.h>

#include <QDir>
#include <QPrintPreviewWidget>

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

TEST_F(Preview, PagesAndZoom) {
    PreviewWidget w;
    w.resize(800, 900);
    Document doc = listingDocument(150);
    const int pages = doc.pageCount();
    ASSERT_GE(pages, 3);
    w.setDocument(std::move(doc));
    w.show();
    QApplication::processEvents();
    EXPECT_EQ(w.pageCount(), pages);
    EXPECT_EQ(w.currentPage(), 1);

    std::vector<int> changed;
    QObject::connect(&w, &PreviewWidget::pageChanged, [&](int page) { changed.push_back(page); });
    w.lastPage();
    EXPECT_EQ(w.currentPage(), pages);
    w.previousPage();
    EXPECT_EQ(w.currentPage(), pages - 1);
    w.setCurrentPage(pages + 5);  // beyond the last page: the viewer keeps where it is
    EXPECT_EQ(w.currentPage(), pages - 1);
    w.firstPage();
    EXPECT_EQ(w.currentPage(), 1);
    w.nextPage();
    EXPECT_EQ(w.currentPage(), 2);
    ASSERT_FALSE(changed.empty());
    EXPECT_EQ(changed.back(), 2);

    w.setZoomFactor(0.5);
    EXPECT_DOUBLE_EQ(w.zoomFactor(), 0.5);
    EXPECT_EQ(w.viewer()->zoomMode(), QPrintPreviewWidget::CustomZoom);
    w.fitToWidth();
    EXPECT_EQ(w.viewer()->zoomMode(), QPrintPreviewWidget::FitToWidth);
    w.fitInView();
    EXPECT_EQ(w.viewer()->zoomMode(), QPrintPreviewWidget::FitInView);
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
