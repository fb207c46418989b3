#include "platform/report/render.h"

#include <QFontMetricsF>
#include <QPdfWriter>
#include <QSaveFile>

#include <algorithm>
#include <stdexcept>

namespace report {
namespace {

QRectF scaled(const QRectF& r, double k) { return QRectF(r.left() * k, r.top() * k, r.width() * k, r.height() * k); }

QPen scaledPen(QPen pen, double k) {
    if (pen.style() != Qt::NoPen) pen.setWidthF(std::max(pen.widthF(), 0.0) * k);
    return pen;
}

void paintItems(QPainter& painter, const Page& page) {
    const double k = painter.device()->logicalDpiX() / kUnitsPerInch;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
    const ItemStyle* textStyle = nullptr;  // the font and pen set for text, while they stay set
    for (const Item& item : page.items) {
        const QRectF r = scaled(item.rect, k);
        if (item.kind != Item::Kind::Text && item.kind != Item::Kind::Fill) textStyle = nullptr;
        switch (item.kind) {
        case Item::Kind::Text: {
            if (item.style.get() != textStyle) {
                painter.setFont(item.font());
                painter.setPen(item.color());
                textStyle = item.style.get();
            }
            Qt::Alignment align = item.alignment & Qt::AlignHorizontal_Mask;
            // A line too long for its box is cut at its end, never at its start, as a grid cuts it.
            if (!item.wrap && align != Qt::AlignLeft &&
                QFontMetricsF(painter.font(), painter.device()).horizontalAdvance(item.text) > r.width())
                align = Qt::AlignLeft;
            const int flags =
                static_cast<int>(align) | Qt::AlignTop | (item.wrap ? Qt::TextWordWrap : Qt::TextSingleLine);
            painter.drawText(r, flags, item.text);
            break;
        }
        case Item::Kind::Fill: painter.fillRect(r, item.color()); break;
        case Item::Kind::Rectangle:
            painter.setPen(scaledPen(item.pen(), k));
            painter.setBrush(item.brush());
            painter.drawRect(r);
            break;
        case Item::Kind::Ellipse:
            painter.setPen(scaledPen(item.pen(), k));
            painter.setBrush(item.brush());
            painter.drawEllipse(r);
            break;
        case Item::Kind::Line:
            painter.setPen(scaledPen(item.pen(), k));
            painter.drawLine(r.topLeft(), r.bottomRight());
            break;
        case Item::Kind::Image:
            if (item.stretchImage) {
                painter.drawImage(r, item.image());
            } else {
                QSizeF size = QSizeF(item.image().size()).scaled(r.size(), Qt::KeepAspectRatio);
                painter.drawImage(QRectF(r.topLeft(), size), item.image());
            }
            break;
        }
    }
    painter.restore();
}

}  // namespace

void paintPage(QPainter& painter, const Document& doc, int pageIndex) {
    if (pageIndex < 0 || pageIndex >= doc.pageCount()) throw std::out_of_range("report::paintPage: no such page");
    doc.forEachPage(pageIndex, pageIndex, [&painter](int, const Page& page) { paintItems(painter, page); });
}

void preparePrinter(QPrinter& printer, const PageSetup& page) {
    printer.setFullPage(true);
    printer.setPageLayout(QPageLayout(page.paper, page.orientation, QMarginsF(0, 0, 0, 0)));
}

void writePdf(const Document& doc, const QString& path, const QString& title) {
    if (doc.pageCount() == 0) throw ReportError("Não há páginas para gravar no PDF.");
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        throw ReportError("Não foi possível gravar o arquivo " + path.toStdString() + ": " +
                          file.errorString().toStdString());
    {
        QPdfWriter writer(&file);
        writer.setResolution(1200);
        writer.setTitle(title);
        writer.setCreator(QStringLiteral("korva"));
        writer.setPageLayout(QPageLayout(doc.page.paper, doc.page.orientation, QMarginsF(0, 0, 0, 0)));
        QPainter painter;
        if (!painter.begin(&writer)) throw ReportError("Não foi possível gerar o PDF " + path.toStdString() + ".");
        // A page laid out on demand is written and let go before the next one is laid out.
        doc.forEachPage(0, doc.pageCount() - 1, [&](int i, const Page& page) {
            if (i > 0) writer.newPage();
            paintItems(painter, page);
        });
        painter.end();
    }
    if (!file.commit())
        throw ReportError("Não foi possível gravar o arquivo " + path.toStdString() + ": " +
                          file.errorString().toStdString());
}

void print(const Document& doc, QPrinter& printer) {
    if (doc.pageCount() == 0) return;
    preparePrinter(printer, doc.page);
    int first = 1;
    int last = doc.pageCount();
    if (printer.printRange() == QPrinter::PageRange && printer.fromPage() > 0) {
        first = std::max(first, printer.fromPage());
        last = std::min(last, printer.toPage() > 0 ? printer.toPage() : last);
    }
    if (first > last) return;
    QPainter painter;
    if (!painter.begin(&printer)) throw ReportError("Não foi possível iniciar a impressão.");
    doc.forEachPage(first - 1, last - 1, [&](int i, const Page& page) {
        if (i > first - 1) printer.newPage();
        paintItems(painter, page);
    });
    painter.end();
}

}  // namespace report
