#pragma once
// A report laid out into pages of positioned items, before anything is painted.
#include <QDateTime>

#include "platform/report/report.h"

namespace report {

struct Item {
    enum class Kind { Text, Fill, Rectangle, Ellipse, Line, Image };

    Kind kind = Kind::Text;
    QRectF rect;                  // page coordinates, report units; a line runs from topLeft to bottomRight
    QString text;
    Qt::Alignment alignment = Qt::AlignLeft;
    QFont font;
    QColor color;                 // text colour, or the fill of Fill
    bool wrap = false;
    QPen pen;
    QBrush brush;
    QImage image;
    bool stretchImage = false;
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

}  // namespace report
