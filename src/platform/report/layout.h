#pragma once
// A report laid out into pages of positioned items, before anything is painted.
#include <QDateTime>

#include <functional>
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

class PageLayouter;

struct Document {
    PageSetup page;  // as printed: the orientation is the report's
    // Every page, when the document keeps them; empty when its pages are laid out as they are
    // needed (layoutOnDemand).
    std::vector<Page> pages;
    // Lays the pages out again when they are needed; shared by the copies of the document.
    std::shared_ptr<PageLayouter> onDemand;

    int pageCount() const;
    // The pages from first to last (0-based, kept within the document), one at a time: a page laid
    // out on demand lives only while visit runs.
    void forEachPage(int first, int last, const std::function<void(int index, const Page& page)>& visit) const;
    // One page: the kept one, or laid out now.
    Page pageAt(int pageIndex) const;
    // The text items of a kept page in reading order (for checks and tests).
    std::vector<const Item*> texts(int pageIndex) const;
};

struct LayoutOptions {
    QDateTime printedAt = QDateTime::currentDateTime();  // the print date and time shown
};

// Paginates the report over the data. Throws ReportError for a field the data does not have.
Document layout(const Report& report, const DataSource& data, const LayoutOptions& options = {});

// Paginates the report over the data without keeping its pages: a first pass counts them and
// notes where each one starts, and a page is laid out again from there when it is painted, so
// that a long listing holds one page at a time. The document keeps a copy of the report and the
// data. A report with print hooks is laid out whole, as layout does it: a hook sees every printing
// of its band once and in order, which laying a page out again would break.
Document layoutOnDemand(const Report& report, std::shared_ptr<const DataSource> data,
                        const LayoutOptions& options = {});

// Height in report units that a word-wrapped text takes at the given width.
double wrappedTextHeight(const QString& text, const QFont& font, double width);
// Width in report units of a text on one line, measured as it is written to PDF.
double textWidth(const QString& text, const QFont& font);

}  // namespace report
