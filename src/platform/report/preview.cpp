#include "platform/report/preview.h"

#include <QPainter>
#include <QPrinter>
#include <QScrollBar>

#include <algorithm>
#include <cmath>

#include "platform/report/render.h"

namespace report {
namespace {
constexpr int kGap = 12;  // grey border around the page
}

// Shows one page as an image rendered at the zoom's resolution, so that text is laid out as it
// is measured: at a known number of dots per report unit.
class PreviewWidget::Canvas : public QWidget {
public:
    explicit Canvas(QWidget* parent) : QWidget(parent) {}

    void render(const Document& doc, int pageIndex, double zoom) {
        image_ = QImage();
        if (pageIndex < 0 || pageIndex >= doc.pageCount()) {
            resize(0, 0);
            return;
        }
        const double ratio = devicePixelRatioF();
        const int dotsPerMeter = std::max(1, static_cast<int>(std::lround(kUnitsPerInch * zoom * ratio / 0.0254)));
        QImage probe(1, 1, QImage::Format_RGB32);
        probe.setDotsPerMeterX(dotsPerMeter);
        probe.setDotsPerMeterY(dotsPerMeter);
        const double scale = probe.logicalDpiX() / kUnitsPerInch;  // dots per unit, as paintPage sees it
        const QSizeF page = doc.page.pageSize() * scale;
        image_ = QImage(std::max(1, static_cast<int>(std::ceil(page.width()))),
                        std::max(1, static_cast<int>(std::ceil(page.height()))), QImage::Format_RGB32);
        image_.setDotsPerMeterX(dotsPerMeter);
        image_.setDotsPerMeterY(dotsPerMeter);
        image_.fill(Qt::white);
        {
            QPainter painter(&image_);
            paintPage(painter, doc, pageIndex);
        }
        image_.setDevicePixelRatio(ratio);
        const QSizeF shown = image_.deviceIndependentSize();
        resize(static_cast<int>(std::ceil(shown.width())) + 2 * kGap,
               static_cast<int>(std::ceil(shown.height())) + 2 * kGap);
        update();
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.fillRect(rect(), QColor(160, 160, 164));
        if (image_.isNull()) return;
        const QSizeF shown = image_.deviceIndependentSize();
        painter.fillRect(QRectF(QPointF(kGap + 4, kGap + 4), shown), QColor(60, 60, 60));  // shadow
        painter.drawImage(QPointF(kGap, kGap), image_);
    }

private:
    QImage image_;
};

PreviewWidget::PreviewWidget(QWidget* parent) : QScrollArea(parent) {
    canvas_ = new Canvas(this);
    canvas_->setObjectName(QStringLiteral("page"));
    setWidget(canvas_);
    setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    setBackgroundRole(QPalette::Dark);
}

PreviewWidget::~PreviewWidget() = default;

void PreviewWidget::setDocument(Document doc) {
    doc_ = std::move(doc);
    page_ = 0;
    setCurrentPage(1);
    refresh();
}

void PreviewWidget::setCurrentPage(int page) {
    const int wanted = doc_.pageCount() == 0 ? 0 : std::clamp(page, 1, pageCount());
    if (wanted == page_) return;
    page_ = wanted;
    refresh();
    scrollToTop();
    emit pageChanged(page_);
}

void PreviewWidget::fitToWidth() {
    mode_ = ZoomMode::FitWidth;
    refresh();
}

void PreviewWidget::fitInView() {
    mode_ = ZoomMode::FitPage;
    refresh();
}

void PreviewWidget::setZoomFactor(double zoom) {
    mode_ = ZoomMode::Factor;
    factor_ = std::clamp(zoom, 0.05, 8.0);
    refresh();
}

void PreviewWidget::scrollSteps(int steps) {
    QScrollBar* bar = verticalScrollBar();
    bar->setValue(bar->value() + steps * bar->singleStep());
}

void PreviewWidget::scrollToTop() { verticalScrollBar()->setValue(verticalScrollBar()->minimum()); }
void PreviewWidget::scrollToBottom() { verticalScrollBar()->setValue(verticalScrollBar()->maximum()); }
bool PreviewWidget::atTop() const { return verticalScrollBar()->value() == verticalScrollBar()->minimum(); }
bool PreviewWidget::atBottom() const { return verticalScrollBar()->value() == verticalScrollBar()->maximum(); }

void PreviewWidget::print(QPrinter& printer) const { report::print(doc_, printer); }

void PreviewWidget::resizeEvent(QResizeEvent* event) {
    QScrollArea::resizeEvent(event);
    if (mode_ != ZoomMode::Factor) refresh();
}

void PreviewWidget::refresh() {
    const QSizeF page = doc_.page.pageSize();
    const QSize view = viewport()->size() - QSize(2 * kGap, 2 * kGap);
    switch (mode_) {
    case ZoomMode::FitWidth:
        // Leave room for the vertical scroll bar that a page taller than the view brings.
        zoom_ = std::max(0.05, (view.width() - verticalScrollBar()->sizeHint().width()) / page.width());
        break;
    case ZoomMode::FitPage:
        zoom_ = std::max(0.05, std::min(view.width() / page.width(), view.height() / page.height()));
        break;
    case ZoomMode::Factor: zoom_ = factor_; break;
    }
    canvas_->render(doc_, page_ - 1, zoom_);
    verticalScrollBar()->setSingleStep(std::max(1, viewport()->height() / 20));
}

}  // namespace report
