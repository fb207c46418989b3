#pragma once
// A report laid out into pages of positioned items, before anything is painted.
#include <QDateTime>

#include <memory>

#include "platform/report/report.h"

namespace report {

// How an item looks. Every item an element prints shares one, so that a document of many rows
// holds a font, a pen and a brush per element, not a set per cell.
struct ItemStyle {
    QFont font;
    QColor color;  // text colour, or the fill of Fill
    QPen pen;
    QBrush brush;
    QImage image;
};

struct Item {
    enum class Kind : unsigned char { Text, Fill, Rectangle, Ellipse, Line, Image };

    Kind kind = Kind::Text;
    bool wrap = false;
    bool stretchImage = false;
    Qt::Alignment alignment = Qt::AlignLeft;
    QRectF rect;  // page coordinates, report units; a line runs from topLeft to bottomRight
    QString text;
    std::shared_ptr<const ItemStyle> style = defaultStyle();

    const QFont& font() const { return style->font; }
    const QColor& color() const { return style->color; }
    const QPen& pen() const { return style->pen; }
    const QBrush& brush() const { return style->brush; }
    const QImage& image() const { return style->image; }

    static const std::shared_ptr<const ItemStyle>& defaultStyle();
};

struct Page {
    std::vector<Item> items;
};

struct Document {
    PageSetup page;  // as printed: the orientation is the report's
    std::vector<Page> pages;

    int pageCount() const { return static_cast<int>(pages.size()); }
    // The text items of a page in reading order (for checks and tests).
    std::vector<const Item*> texts(int pageIndex) const;
};

struct LayoutOptions {
    QDateTime printedAt = QDateTime::currentDateTime();  // the print date and time shown
};

// Paginates the report over the data. Throws ReportError for a field the data does not have.
Document layout(const Report& report, const DataSource& data, const LayoutOptions& options = {});

// Height in report units that a word-wrapped text takes at the given width.
double wrappedTextHeight(const QString& text, const QFont& font, double width);
// Width in report units of a text on one line, measured as it is written to PDF.
double textWidth(const QString& text, const QFont& font);

}  // namespace report
