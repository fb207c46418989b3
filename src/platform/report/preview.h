#pragma once
// A viewer of a laid-out report, one page at a time: go to a page, zoom, scroll by steps, print.
#include <QImage>
#include <QScrollArea>

#include "platform/report/layout.h"

class QPrinter;

namespace report {

class PreviewWidget : public QScrollArea {
    Q_OBJECT
public:
    enum class ZoomMode { FitWidth, FitPage, Factor };

    explicit PreviewWidget(QWidget* parent = nullptr);
    ~PreviewWidget() override;

    // Shows the document from the top of its first page.
    void setDocument(Document doc);
    const Document& document() const { return doc_; }

    int pageCount() const { return doc_.pageCount(); }
    int currentPage() const { return page_; }  // 1-based; 0 without pages
    // Goes to the page, kept within the first and the last one.
    void setCurrentPage(int page);
    void firstPage() { setCurrentPage(1); }
    void previousPage() { setCurrentPage(page_ - 1); }
    void nextPage() { setCurrentPage(page_ + 1); }
    void lastPage() { setCurrentPage(pageCount()); }

    ZoomMode zoomMode() const { return mode_; }
    void fitToWidth();                // the page width fills the view
    void fitInView();                 // the whole page is seen
    void setZoomFactor(double zoom);  // 1.0: a report unit is a screen pixel
    double zoomFactor() const { return zoom_; }

    // Scrolling inside the page; a step is a twentieth of the view's height.
    void scrollSteps(int steps);  // negative steps scroll up
    void scrollToTop();
    void scrollToBottom();
    bool atTop() const;
    bool atBottom() const;

    // Prints the document on a printer of the caller (dialog, PDF file or device).
    void print(QPrinter& printer) const;

signals:
    void pageChanged(int page);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    class Canvas;
    void refresh();

    Document doc_;
    int page_ = 0;
    ZoomMode mode_ = ZoomMode::FitWidth;
    double factor_ = 1.0;  // the zoom chosen for ZoomMode::Factor
    double zoom_ = 1.0;    // the zoom in effect
    Canvas* canvas_ = nullptr;
};

}  // namespace report
