#pragma once
// A page viewer for a laid-out report: page count, go to page, zoom, print.
#include <QPrinter>
#include <QWidget>

#include "platform/report/layout.h"

class QPrintPreviewWidget;

namespace report {

class PreviewWidget : public QWidget {
    Q_OBJECT
public:
    explicit PreviewWidget(QWidget* parent = nullptr);
    ~PreviewWidget() override;

    // Shows the document from its first page.
    void setDocument(Document doc);
    const Document& document() const { return doc_; }

    int pageCount() const;
    int currentPage() const;  // 1-based; 0 without pages
    // Goes to the page; the viewer keeps it within the first and the last page.
    void setCurrentPage(int page);
    void firstPage() { setCurrentPage(1); }
    void previousPage() { setCurrentPage(currentPage() - 1); }
    void nextPage() { setCurrentPage(currentPage() + 1); }
    void lastPage() { setCurrentPage(pageCount()); }

    void fitToWidth();               // the page width fills the view
    void fitInView();                // the whole page is seen
    void setZoomFactor(double zoom); // 1.0 is the paper's actual size
    double zoomFactor() const;

    // Prints the document on a printer of the caller (dialog, PDF file or device).
    void print(QPrinter& printer) const;

    QPrintPreviewWidget* viewer() const { return view_; }

signals:
    void pageChanged(int page);

private:
    void paintRequested(QPrinter* printer);
    void notifyPage();

    QPrinter printer_;
    QPrintPreviewWidget* view_ = nullptr;
    Document doc_;
    int lastPage_ = 0;
};

}  // namespace report
