#include <gtest/gtest.h>

#include <cmath>

#include "platform/report/layout.h"
#include "platform/report/listing.h"
#include "qt_app.h"

using namespace report;

namespace {

// A4 with 10 mm margins: about 718 units wide in portrait and 1047 in landscape.
PageSetup a4() {
    fixture::ensureApp();  // captions are measured
    PageSetup p;
    p.margins = QMarginsF(mm(10), mm(10), mm(10), mm(10));
    return p;
}

std::vector<ListingColumn> columnsOf(const std::vector<double>& widths, const std::vector<bool>& visible = {}) {
    std::vector<ListingColumn> out;
    for (std::size_t i = 0; i < widths.size(); ++i) {
        ListingColumn c;
        c.caption = QString("C%1").arg(i);
        c.field = "F" + std::to_string(i);
        c.width = widths[i];
        c.visible = visible.empty() || visible[i];
        out.push_back(c);
    }
    return out;
}

struct Placed {
    int source;
    double left;
};

}  // namespace

TEST(ListingLayout, PlacesSwitchesAndDropsColumns) {
    const PageSetup page = a4();
    ASSERT_NEAR(page.contentWidth(QPageLayout::Portrait), 718.1, 0.1);
    ASSERT_NEAR(page.contentWidth(QPageLayout::Landscape), 1046.9, 0.1);
    struct Case {
        const char* name;
        ListingSource source;
        std::vector<double> widths;
        std::vector<bool> visible;
        bool landscape;
        std::vector<Placed> placed;
        std::vector<int> dropped;
    } cases[] = {
        {"fits portrait", ListingSource::DataGrid5, {100, 200, 300}, {}, false, {{0, 0}, {1, 100}, {2, 300}}, {}},
        {"fills portrait exactly", ListingSource::DataGrid5, {690, 28}, {}, false, {{0, 0}, {1, 690}}, {}},
        {"one switch to landscape",
         ListingSource::DataGrid5,
         {300, 300, 200},
         {},
         true,
         {{0, 0}, {1, 300}, {2, 600}},
         {}},
        {"dropped column, later narrower one placed",
         ListingSource::DataGrid5,
         {400, 400, 300, 200, 60},
         {},
         true,
         {{0, 0}, {1, 400}, {3, 800}},
         {2, 4}},
        {"first column wider than landscape", ListingSource::DataGrid5, {1200, 100}, {}, true, {{1, 0}}, {0}},
        {"hidden columns skipped by the older grid",
         ListingSource::DataGrid,
         {100, 900, 100},
         {true, false, true},
         false,
         {{0, 0}, {2, 100}},
         {}},
        {"hidden columns taken by the newer grid",
         ListingSource::DataGrid5,
         {100, 900, 100},
         {true, false, true},
         true,
         {{0, 0}, {1, 100}},
         {2}},
        {"hidden columns taken by the table view",
         ListingSource::TableView,
         {100, 200, 100},
         {true, false, true},
         false,
         {{0, 0}, {1, 100}, {2, 300}},
         {}},
        {"hidden columns skipped by the banded view",
         ListingSource::BandedView,
         {100, 900, 100},
         {true, false, true},
         false,
         {{0, 0}, {2, 100}},
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const ListingLayout out = layoutListing(c.source, columnsOf(c.widths, c.visible), page);
        EXPECT_EQ(out.orientation, c.landscape ? QPageLayout::Landscape : QPageLayout::Portrait);
        EXPECT_EQ(out.footerShift, c.landscape ? 328.0 : 0.0);
        ASSERT_EQ(out.columns.size(), c.placed.size());
        for (std::size_t i = 0; i < c.placed.size(); ++i) {
            EXPECT_EQ(out.columns[i].source, c.placed[i].source);
            EXPECT_DOUBLE_EQ(out.columns[i].left, c.placed[i].left);
            EXPECT_DOUBLE_EQ(out.columns[i].width, c.widths[static_cast<std::size_t>(c.placed[i].source)]);
            EXPECT_EQ(out.columns[i].field, "F" + std::to_string(c.placed[i].source));
        }
        EXPECT_EQ(out.dropped, c.dropped);
    }
}

// A caption wider than its column widens the column, whatever its alignment, and the columns after
// it move right; the wider columns may turn the page.
TEST(ListingLayout, AColumnNarrowerThanItsCaptionIsWidenedToHoldIt) {
    fixture::ensureApp();
    const QFont font = listingCaptionFont();
    ASSERT_TRUE(font.bold());
    const auto needs = [&font](const char* caption) {
        return std::ceil(textWidth(caption, font)) + 2 * kListingPadding;
    };
    ASSERT_GT(needs("Vencimento"), 40);
    struct Case {
        const char* name;
        ListingSource source;
        FieldClass cls;
        std::vector<double> widths;
        bool landscape;
    } cases[] = {
        {"right-aligned in a table view", ListingSource::TableView, FieldClass::String, {40, 40, 100}, false},
        {"right-aligned number", ListingSource::DataGrid5, FieldClass::Integer, {40, 40, 100}, false},
        {"left-aligned", ListingSource::DataGrid5, FieldClass::String, {40, 40, 100}, false},
        {"widened past portrait", ListingSource::TableView, FieldClass::String, {40, 40, 600}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<ListingColumn> cols = columnsOf(c.widths);
        const char* captions[] = {"Empresa", "Vencimento", "Observação"};
        for (std::size_t i = 0; i < cols.size(); ++i) {
            cols[i].caption = captions[i];
            cols[i].fieldClass = c.cls;
        }
        const ListingLayout out = layoutListing(c.source, cols, a4());
        EXPECT_EQ(out.orientation, c.landscape ? QPageLayout::Landscape : QPageLayout::Portrait);
        ASSERT_EQ(out.columns.size(), 3u);
        EXPECT_DOUBLE_EQ(out.columns[0].width, needs("Empresa"));
        EXPECT_DOUBLE_EQ(out.columns[1].left, needs("Empresa"));
        EXPECT_DOUBLE_EQ(out.columns[1].width, needs("Vencimento"));
        EXPECT_DOUBLE_EQ(out.columns[2].left, needs("Empresa") + needs("Vencimento"));
        EXPECT_DOUBLE_EQ(out.columns[2].width, c.widths[2]);  // wide enough already
    }
}

TEST(ListingLayout, StartingInLandscapeNeverShiftsTheFooter) {
    PageSetup page = a4();
    page.orientation = QPageLayout::Landscape;
    const ListingLayout out = layoutListing(ListingSource::DataGrid5, columnsOf({800, 300}), page);
    EXPECT_EQ(out.orientation, QPageLayout::Landscape);
    EXPECT_EQ(out.footerShift, 0.0);
    EXPECT_EQ(out.dropped, std::vector<int>{1});
}

TEST(ListingLayout, AlignsByFieldClassAndSource) {
    const auto L = Qt::Alignment(Qt::AlignLeft), R = Qt::Alignment(Qt::AlignRight);
    struct Case {
        FieldClass cls;
        Qt::Alignment grid5, tableView, bandedView;
    } cases[] = {
        {FieldClass::SmallInt, R, R, R}, {FieldClass::Integer, R, R, R},  {FieldClass::Word, R, R, R},
        {FieldClass::Float, R, R, R},    {FieldClass::Currency, R, R, R}, {FieldClass::Bcd, R, R, R},
        {FieldClass::LargeInt, R, R, R}, {FieldClass::String, L, R, R},   {FieldClass::DateTime, L, R, R},
        {FieldClass::Date, L, L, L},     {FieldClass::Time, L, L, L},     {FieldClass::Boolean, L, L, L},
        {FieldClass::Memo, L, L, L},     {FieldClass::Other, L, L, L},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.cls));
        ListingColumn col;
        col.width = 50;
        col.fieldClass = c.cls;
        col.titleAlignment = Qt::AlignHCenter;  // the newer listing ignores the grid's own alignment
        col.alignment = Qt::AlignHCenter;
        const std::pair<ListingSource, Qt::Alignment> sources[] = {{ListingSource::DataGrid5, c.grid5},
                                                                   {ListingSource::TableView, c.tableView},
                                                                   {ListingSource::BandedView, c.bandedView}};
        for (const auto& [source, expected] : sources) {
            const ListingLayout out = layoutListing(source, {col}, a4());
            ASSERT_EQ(out.columns.size(), 1u);
            EXPECT_EQ(out.columns[0].titleAlignment, expected);
            EXPECT_EQ(out.columns[0].dataAlignment, expected);
        }
    }
    // The older listing takes the caption's and the column's own alignment, whatever the class.
    ListingColumn col;
    col.width = 50;
    col.fieldClass = FieldClass::Float;
    col.titleAlignment = Qt::AlignHCenter;
    col.alignment = Qt::AlignLeft;
    const ListingLayout out = layoutListing(ListingSource::DataGrid, {col}, a4());
    ASSERT_EQ(out.columns.size(), 1u);
    EXPECT_EQ(out.columns[0].titleAlignment, Qt::AlignHCenter);
    EXPECT_EQ(out.columns[0].dataAlignment, Qt::AlignLeft);
}

TEST(ListingLayout, ApplyAddsBoldCaptionsAndFormattedFieldsAndTurnsThePage) {
    std::vector<ListingColumn> cols = columnsOf({500, 400});
    cols[1].format = "##,###,##0.00";
    cols[1].fieldClass = FieldClass::Float;
    Report r;
    r.page = a4();
    r.columnHeader.height = 20;
    r.detail.height = 17;
    const ListingLayout placed = layoutListing(ListingSource::DataGrid5, cols, r.page);
    applyListing(placed, r);
    EXPECT_EQ(r.page.orientation, QPageLayout::Landscape);
    ASSERT_EQ(r.columnHeader.elements.size(), 2u);
    ASSERT_EQ(r.detail.elements.size(), 2u);
    const Element& caption = r.columnHeader.elements[1];
    EXPECT_EQ(caption.kind, Element::Kind::Label);
    EXPECT_EQ(caption.text, "C1");
    EXPECT_TRUE(caption.font.bold());
    EXPECT_EQ(caption.rect, QRectF(500, 0, 400, 20));
    const Element& field = r.detail.elements[1];
    EXPECT_EQ(field.kind, Element::Kind::Field);
    EXPECT_EQ(field.field, "F1");
    EXPECT_EQ(field.format, "##,###,##0.00");
    EXPECT_EQ(field.alignment, Qt::AlignRight);
    EXPECT_EQ(field.rect, QRectF(500, 0, 400, 17));
}
