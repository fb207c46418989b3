#pragma once
// Column layout of a listing made from a grid: which columns print, where, aligned how, and
// whether the page turns to landscape. A pure computation; applyListing puts it into a report.
#include <QString>

#include <string>
#include <vector>

#include "platform/report/report.h"

namespace report {

// Classes of the field behind a column, as far as they decide alignment.
enum class FieldClass {
    String,
    SmallInt,
    Integer,
    Word,
    LargeInt,
    Float,
    Currency,
    Bcd,
    Date,
    Time,
    DateTime,
    Boolean,
    Memo,
    Blob,
    Other
};

// Where the columns come from, and so which listing builds the report.
enum class ListingSource {
    DataGrid,    // the older listing from a data grid
    DataGrid5,   // the newer listing from a data grid
    TableView,   // the newer listing from a grid-suite table view
    BandedView,  // the newer listing from a grid-suite banded view
};

struct ListingColumn {
    QString caption;
    std::string field;
    QString format;    // the field's display format
    double width = 0;  // report units
    FieldClass fieldClass = FieldClass::String;
    bool visible = true;
    Qt::Alignment titleAlignment = Qt::AlignLeft;
    Qt::Alignment alignment = Qt::AlignLeft;
};

struct PlacedColumn {
    int source = 0;  // index in the column list
    QString caption;
    std::string field;
    QString format;
    double left = 0;
    double width = 0;
    Qt::Alignment titleAlignment = Qt::AlignLeft;
    Qt::Alignment dataAlignment = Qt::AlignLeft;
};

// Text in a listing's columns keeps this far from the column's edges, so that neighbouring
// values do not touch.
constexpr double kListingPadding = 2;

// The font of the column captions.
QFont listingCaptionFont();

struct ListingLayout {
    QPageLayout::Orientation orientation = QPageLayout::Portrait;
    double footerShift = 0;  // how far the footer's date and page items move right
    std::vector<PlacedColumn> columns;
    std::vector<int> dropped;  // taken columns that did not fit even in landscape
};

// The footer items move this far when the listing turns to landscape.
constexpr double kLandscapeFooterShift = 328;

// Lays the columns out on the page (its orientation is taken as the starting one). A column
// narrower than its caption is widened to hold it, so that no title is cut.
ListingLayout layoutListing(ListingSource source, const std::vector<ListingColumn>& columns, const PageSetup& page);

// Adds a bold caption per column to the column header and a field per column to the detail, and
// turns the page. Moving the footer items by footerShift is the caller's, who knows them.
void applyListing(const ListingLayout& layout, Report& report);

}  // namespace report
