#include "platform/report/listing.h"

#include <algorithm>
#include <cmath>

#include "platform/report/layout.h"

namespace report {
namespace {

bool takes(ListingSource source, const ListingColumn& column) {
    switch (source) {
    case ListingSource::DataGrid:
    case ListingSource::BandedView: return column.visible;
    case ListingSource::DataGrid5:
    case ListingSource::TableView: return true;
    }
    return true;
}

bool isNumeric(FieldClass c) {
    switch (c) {
    case FieldClass::SmallInt:
    case FieldClass::Integer:
    case FieldClass::Word:
    case FieldClass::Float:
    case FieldClass::Currency:
    case FieldClass::Bcd:
    case FieldClass::LargeInt: return true;
    default: return false;
    }
}

// The newer listing aligns caption and data alike by the field's class; the grid-suite views also
// right-align texts and date-times.
Qt::Alignment alignment5(ListingSource source, FieldClass c) {
    if (isNumeric(c)) return Qt::AlignRight;
    const bool view = source == ListingSource::TableView || source == ListingSource::BandedView;
    if (view && (c == FieldClass::String || c == FieldClass::DateTime)) return Qt::AlignRight;
    return Qt::AlignLeft;
}

}  // namespace

QFont listingCaptionFont() {
    QFont f = Element().font;
    f.setBold(true);
    return f;
}

ListingLayout layoutListing(ListingSource source, const std::vector<ListingColumn>& columns, const PageSetup& page) {
    ListingLayout out;
    out.orientation = page.orientation;
    double bandWidth = page.contentWidth(out.orientation);
    double next = 0;  // each new column goes to the right of those already placed
    const QFont captionFont = listingCaptionFont();
    for (std::size_t i = 0; i < columns.size(); ++i) {
        const ListingColumn& c = columns[i];
        if (!takes(source, c)) continue;
        PlacedColumn p;
        p.source = static_cast<int>(i);
        p.caption = c.caption;
        p.field = c.field;
        p.format = c.format;
        p.left = next;
        // Rounded up: a preview measures at its screen's resolution, a little differently.
        p.width = std::max(c.width, std::ceil(textWidth(c.caption, captionFont)) + 2 * kListingPadding);
        if (source == ListingSource::DataGrid) {
            p.titleAlignment = c.titleAlignment;
            p.dataAlignment = c.alignment;
        } else {
            p.titleAlignment = p.dataAlignment = alignment5(source, c.fieldClass);
        }
        if (p.left + p.width > bandWidth && out.orientation == QPageLayout::Portrait) {
            out.orientation = QPageLayout::Landscape;
            out.footerShift = kLandscapeFooterShift;
            bandWidth = page.contentWidth(out.orientation);
        }
        if (p.left + p.width > bandWidth) {
            out.dropped.push_back(p.source);
            continue;
        }
        next = p.left + p.width;
        out.columns.push_back(std::move(p));
    }
    return out;
}

void applyListing(const ListingLayout& layout, Report& report) {
    report.page.orientation = layout.orientation;
    const double headerHeight = report.columnHeader.height;
    const double detailHeight = report.detail.height;
    for (const PlacedColumn& c : layout.columns) {
        Element caption = Element::label(QRectF(c.left, 0, c.width, headerHeight), c.caption, c.titleAlignment);
        caption.font = listingCaptionFont();
        caption.padding = kListingPadding;
        report.columnHeader.elements.push_back(std::move(caption));
        Element value =
            Element::dataField(QRectF(c.left, 0, c.width, detailHeight), c.field, c.format, c.dataAlignment);
        value.padding = kListingPadding;
        report.detail.elements.push_back(std::move(value));
    }
}

}  // namespace report
