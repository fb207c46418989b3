#include "platform/report/preview.h"

#include <QPainter>
#include <QPrintPreviewWidget>
#include <QVBoxLayout>

#include "platform/report/render.h"

namespace report {

PreviewWidget::PreviewWidget(QWidget* parent) : QWidget(parent), printer_(QPrinter::HighResolution) {
    view_ = new QPrintPreviewWidget(&printer_, this);
    view_->setObjectName(QStringLiteral("viewer"));
    auto* box = new QVBoxLayout(this);
    box->setContentsMargins(0, 0, 0, 0);
    box->addWidget(view_);
    connect(view_, &QPrintPreviewWidget::paintRequested, this, &PreviewWidget::paintRequested);
    // The viewer reports pages changed by scrolling; pages set from here are reported by setCurrentPage.
    connect(view_, &QPrintPreviewWidget::previewChanged, this, &PreviewWidget::notifyPage);
}

void PreviewWidget::notifyPage() {
    const int page = currentPage();
    if (page != lastPage_) {
        lastPage_ = page;
        emit pageChanged(page);
    }
}

PreviewWidget::~PreviewWidget() = default;

void PreviewWidget::setDocument(Document doc) {
    doc_ = std::move(doc);
    preparePrinter(printer_, doc_.page);
    view_->updatePreview();
    setCurrentPage(1);
    notifyPage();
}

int PreviewWidget::pageCount() const { return doc_.pages.empty() ? 0 : view_->pageCount(); }

int PreviewWidget::currentPage() const { return doc_.pages.empty() ? 0 : view_->currentPage(); }

void PreviewWidget::setCurrentPage(int page) {
    if (doc_.pages.empty()) return;
    view_->setCurrentPage(page);
    notifyPage();
}

void PreviewWidget::fitToWidth() { view_->fitToWidth(); }
void PreviewWidget::fitInView() { view_->fitInView(); }
void PreviewWidget::setZoomFactor(double zoom) { view_->setZoomFactor(zoom); }
double PreviewWidget::zoomFactor() const { return view_->zoomFactor(); }

void PreviewWidget::print(QPrinter& printer) const { report::print(doc_, printer); }

void PreviewWidget::paintRequested(QPrinter* printer) {
    if (doc_.pages.empty()) return;
    QPainter painter(printer);
    for (int i = 0; i < doc_.pageCount(); ++i) {
        if (i > 0) printer->newPage();
        paintPage(painter, doc_, i);
    }
}

}  // namespace report
