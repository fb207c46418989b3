#include "platform/report/render.h"

#include <QFontMetricsF>
#include <QPdfWriter>
#include <QSaveFile>

#include <algorithm>

namespace report {
namespace {

QRectF scaled(const QRectF& r, double k) { return QRectF(r.left() * k, r.top() * k, r.width() * k, r.height() * k); }

QPen scaledPen(QPen pen, double k) {
    if (pen.style() != Qt::NoPen) pen.setWidthF(std::max(pen.widthF(), 0.0) * k);
    return pen;
}

}  // namespace

void paintPage(QPainter& painter, const Document& doc, int pageIndex) {
    const double k = painter.device()->logicalDpiX() / kUnitsPerInch;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
    const ItemStyle* textStyle = nullptr;  // the font and pen set for text, while they stay set
    for (const Item& item : doc.pages.at(static_cast<std::size_t>(pageIndex)).items) {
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

void preparePrinter(QPrinter& printer, const PageSetup& page) {
    printer.setFullPage(true);
    printer.setPageLayout(QPageLayout(page.paper, page.orientation, QMarginsF(0, 0, 0, 0)));
}

void writePdf(const Document& doc, const QString& path, const QString& title) {
    if (doc.pages.empty()) throw ReportError("Não há páginas para gravar no PDF.");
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
        for (int i = 0; i < doc.pageCount(); ++i) {
            if (i > 0) writer.newPage();
            paintPage(painter, doc, i);
        }
        painter.end();
    }
    if (!file.commit())
        throw ReportError("Não foi possível gravar o arquivo " + path.toStdString() + ": " +
                          file.errorString().toStdString());
}

void print(const Document& doc, QPrinter& printer) {
    if (doc.pages.empty()) return;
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
    for (int p = first; p <= last; ++p) {
        if (p > first) printer.newPage();
        paintPage(painter, doc, p - 1);
    }
    painter.end();
}

}  // namespace report
