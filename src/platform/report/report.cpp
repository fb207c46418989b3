/*
 * Turns page settings into usable areas in report units, holds rows in memory, gives values their
 * default text and builds elements for bands. Column names are matched without case, both when a
 * source looks one up and when the report's fields are gathered. A caller resolves a name to an
 * index once and then reads cells by row and index. The element factories set just what their kind
 * needs and leave the rest at its defaults.
 */
#include "platform/report/report.h"

#include <QDateTime>

#include <cmath>
#include <strings.h>

#include "platform/text/format.h"

namespace report {

QSizeF PageSetup::pageSize() const {
    // A4 is 210 x 297 mm, so mm() gives about 793.7 x 1122.5 units; landscape swaps the two.
    const QSizeF p = paper.size(QPageSize::Millimeter);
    const QSizeF portrait(mm(p.width()), mm(p.height()));
    return orientation == QPageLayout::Portrait ? portrait : portrait.transposed();
}

// Margins come off after the page is turned, so the left margin stays on the left in landscape
// too.
QRectF PageSetup::contentRect() const { return QRectF(QPointF(0, 0), pageSize()).marginsRemoved(margins); }

double PageSetup::contentWidth(QPageLayout::Orientation o) const {
    // Works on a copy, leaving this setup as it was. A4 with 10 mm margins gives about 718 units
    // upright and 1047 in landscape.
    PageSetup other = *this;
    other.orientation = o;
    return other.contentRect().width();
}

void TableDataSource::addRow(std::vector<text::Variant> row) {
    // Short rows are padded with default values and long ones cut, so an index found by
    // columnIndex() is valid in each row.
    row.resize(columns_.size());
    rows_.push_back(std::move(row));
}

int TableDataSource::columnIndex(const std::string& name) const {
    for (std::size_t i = 0; i < columns_.size(); ++i)
        if (strcasecmp(columns_[i].c_str(), name.c_str()) == 0) return static_cast<int>(i);
    return -1;
}

text::Variant TableDataSource::value(int row, int column) const {
    // A negative index becomes a huge unsigned one, so at() throws for the -1 of an unknown column
    // as well.
    return rows_.at(static_cast<std::size_t>(row)).at(static_cast<std::size_t>(column));
}

QString plainText(const text::Variant& value, const QString&) {
    switch (value.type()) {
    case text::Variant::Type::Null:
    case text::Variant::Type::Blob: return {};
    case text::Variant::Type::DateTime:
        // The date, and its time when it has one, to whole seconds as the database keeps it.
        return QString::fromStdString(text::dateTimeToStr(text::roundToSecond(value.get<text::DateTime>())));
    default: return QString::fromStdString(value.toString());
    }
}

Element Element::label(QRectF rect, QString text, Qt::Alignment align) {
    Element e;
    e.kind = Kind::Label;
    e.rect = rect;
    e.text = std::move(text);
    e.alignment = align;
    return e;
}

Element Element::dataField(QRectF rect, std::string field, QString format, Qt::Alignment align) {
    Element e;
    e.kind = Kind::Field;
    e.rect = rect;
    e.field = std::move(field);
    e.format = std::move(format);
    e.alignment = align;
    return e;
}

Element Element::systemValue(QRectF rect, SystemValue value, Qt::Alignment align) {
    Element e;
    e.kind = Kind::System;
    e.rect = rect;
    e.system = value;
    e.alignment = align;
    return e;
}

Element Element::shapeOf(QRectF rect, ShapeType type, QPen pen) {
    Element e;
    e.kind = Kind::Shape;
    e.rect = rect;
    e.shape = type;
    e.pen = std::move(pen);
    return e;
}

Element Element::picture(QRectF rect, QImage image, bool stretch) {
    Element e;
    e.kind = Kind::Image;
    e.rect = rect;
    e.image = std::move(image);
    // The flag goes to stretchImage; stretch is the separate switch for wrapped text.
    e.stretchImage = stretch;
    return e;
}

std::vector<std::string> printedFields(const Report& report) {
    std::vector<std::string> out;
    auto add = [&out](const std::string& name) {
        // The first spelling met is the one kept.
        for (const std::string& known : out)
            if (strcasecmp(known.c_str(), name.c_str()) == 0) return;
        out.push_back(name);
    };
    auto addBand = [&add](const Band& band) {
        for (const Element& e : band.elements)
            if (e.kind == Element::Kind::Field) add(e.field);
    };
    // Group columns come first, then the fixed bands, then group headers and footers.
    for (const Group& g : report.groups) add(g.field);
    for (const Band* b :
         {&report.title, &report.pageHeader, &report.columnHeader, &report.detail, &report.summary, &report.pageFooter})
        addBand(*b);
    for (const Group& g : report.groups) {
        addBand(g.header);
        addBand(g.footer);
    }
    return out;
}

// Matches case exactly and returns the first hit. The pointer is into elements, so adding an
// element may invalidate it.
Element* Band::find(const QString& name) {
    for (Element& e : elements)
        if (e.name == name) return &e;
    return nullptr;
}

}  // namespace report
