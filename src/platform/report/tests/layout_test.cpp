/*
 * Lays out small reports and checks where each band lands, how rows, groups and long texts break
 * over pages, and what hooks and formatters receive. Tests start from one base report whose round
 * measures make positions easy to add up, change what they need, and read the resulting document
 * back as lists of texts. Since the expected positions follow from those measures, a change to the
 * base report moves the numbers in many tests. The later tests turn whole pages into text to
 * compare pages laid out on demand with those kept by a full layout.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <stdexcept>

#include "platform/report/layout.h"
#include "qt_app.h"

using namespace report;

namespace {

class Layout : public ::testing::Test {
protected:
    // Qt needs an application object before fonts can be measured, and the layout measures text.
    void SetUp() override { fixture::ensureApp(); }
};

// A 4 x 4 inch page (384 units) with a 24-unit top margin, so the bands count easily.
Report smallReport() {
    Report r;
    // ExactMatch keeps Qt from replacing the custom size with a standard one close to it. 4 inches
    // x 96 gives 384 units.
    r.page.paper = QPageSize(QSizeF(4, 4), QPageSize::Inch, QString(), QPageSize::ExactMatch);
    // The other margins are zero, so an element's x in its band is also its x on the page, and the
    // footer ends at 384.
    r.page.margins = QMarginsF(0, 24, 0, 0);
    r.pageHeader.height = 30;
    r.pageHeader.elements.push_back(Element::label(QRectF(0, 0, 100, 20), "Cabeçalho"));
    r.title.height = 40;
    r.title.elements.push_back(Element::label(QRectF(0, 0, 100, 20), "Título"));
    r.columnHeader.height = 20;
    r.columnHeader.elements.push_back(Element::label(QRectF(0, 0, 100, 20), "Coluna"));
    r.detail.height = 20;
    // The column must exist in the data source; tests with other column names have to change this
    // field first.
    r.detail.elements.push_back(Element::dataField(QRectF(10, 0, 100, 20), "NOME"));
    // Twice the height of a row, so it can fail to fit where one more row still would.
    r.summary.height = 40;
    r.summary.elements.push_back(Element::label(QRectF(0, 0, 100, 20), "Fim"));
    // Takes the last 30 units of the page, so its top is 384 - 30 = 354 and bands above must end
    // there.
    r.pageFooter.height = 30;
    r.pageFooter.elements.push_back(Element::label(QRectF(0, 0, 60, 20), "Página:"));
    // A separate element from the caption, so each page ends with two texts, such as "Página:" and
    // "1".
    r.pageFooter.elements.push_back(Element::systemValue(QRectF(60, 0, 40, 20), SystemValue::PageNumber));
    return r;
}

// Rows count from 0, so "linha 11" is the twelfth. GRUPO is the same in each row.
TableDataSource names(int count, const char* prefix = "linha ") {
    TableDataSource data({"NOME", "GRUPO"});
    for (int i = 0; i < count; ++i) data.addRow({std::string(prefix) + std::to_string(i), "G"});
    return data;
}

// The texts of a page as "text@top", in reading order.
std::vector<std::string> textsOf(const Document& doc, int page) {
    std::vector<std::string> out;
    // Rounding hides the tiny differences left by converting the paper size through millimetres.
    // The page index starts at 0, while the printed page number starts at 1.
    for (const Item* t : doc.texts(page))
        out.push_back(t->text.toStdString() + "@" + std::to_string(std::lround(t->rect.top())));
    return out;
}

// The same texts without positions, for tests where order and page matter but exact tops do not.
std::vector<std::string> plain(const Document& doc, int page) {
    std::vector<std::string> out;
    for (const Item* t : doc.texts(page)) out.push_back(t->text.toStdString());
    return out;
}

}  // namespace

TEST_F(Layout, FillsPagesBetweenHeaderAndFooter) {
    const Report r = smallReport();
    // Page 1: rows from 24+30+40+20 = 114 to the footer at 354: 12 rows. Later pages start at 74: 14 rows.
    const Document doc = layout(r, names(30));
    // 12 + 14 rows fill two pages and leave 4 of the 30 for the third.
    ASSERT_EQ(doc.pageCount(), 3);
    std::vector<std::string> first = textsOf(doc, 0);
    // Three texts above the rows, 12 rows, then the two footer texts.
    ASSERT_EQ(first.size(), 3u + 12u + 2u);
    EXPECT_EQ(first[0], "Cabeçalho@24");
    EXPECT_EQ(first[1], "Título@54");
    EXPECT_EQ(first[2], "Coluna@94");
    EXPECT_EQ(first[3], "linha 0@114");
    // 114 + 11 x 20 = 334, so this row ends exactly at the footer's top: a flush fit still counts
    // as fitting.
    EXPECT_EQ(first[14], "linha 11@334");
    EXPECT_EQ(first[15], "Página:@354");
    EXPECT_EQ(first[16], "1@354");

    const std::vector<std::string> second = textsOf(doc, 1);
    ASSERT_EQ(second.size(), 2u + 14u + 2u);
    EXPECT_EQ(second[0], "Cabeçalho@24");
    // Without the title, which prints on the first page, the column header moves up from 94 to 54.
    EXPECT_EQ(second[1], "Coluna@54");
    EXPECT_EQ(second[2], "linha 12@74");
    // The fourteenth row of the page: 74 + 13 x 20 = 334, again flush with the footer.
    EXPECT_EQ(second[15], "linha 25@334");
    EXPECT_EQ(second[17], "2@354");

    // Four rows end at 74 + 80 = 154, where the summary follows at once. The footer keeps its
    // place at the bottom even on a page that is not full.
    const std::vector<std::string> third = textsOf(doc, 2);
    EXPECT_EQ(third, (std::vector<std::string>{"Cabeçalho@24", "Coluna@54", "linha 26@74", "linha 27@94",
                                               "linha 28@114", "linha 29@134", "Fim@154", "Página:@354", "3@354"}));
}

TEST_F(Layout, SummaryThatDoesNotFitGoesToANewPage) {
    const Report r = smallReport();
    // 12 rows fill page 1 to its footer; the summary takes page 2 under the page frame.
    const Document doc = layout(r, names(12));
    ASSERT_EQ(doc.pageCount(), 2);
    // The column header repeats here although no row comes after it.
    EXPECT_EQ(plain(doc, 1), (std::vector<std::string>{"Cabeçalho", "Coluna", "Fim", "Página:", "2"}));
}

TEST_F(Layout, EmptyDataPrintsTheFrameOnlyWhenAsked) {
    Report r = smallReport();
    const Document doc = layout(r, names(0));
    ASSERT_EQ(doc.pageCount(), 1);
    // With no rows the summary still prints, right below the column header.
    EXPECT_EQ(plain(doc, 0), (std::vector<std::string>{"Cabeçalho", "Título", "Coluna", "Fim", "Página:", "1"}));
    r.printIfEmpty = false;
    // The result is a document with no pages, not one blank page.
    EXPECT_EQ(layout(r, names(0)).pageCount(), 0);
}

TEST_F(Layout, GroupsPrintHeadersAndFootersAroundTheirRows) {
    Report r = smallReport();
    // A band of height 0 is skipped together with its elements, so the title's text is missing
    // from the expected lists.
    r.title.height = 0;
    Group g;
    g.field = "grupo";  // names are matched without case
    g.header.height = 20;
    g.header.elements.push_back(Element::dataField(QRectF(0, 0, 100, 20), "GRUPO"));
    g.footer.height = 20;
    g.footer.elements.push_back(Element::label(QRectF(0, 0, 50, 20), "Total"));
    // A field in a footer must show the last row of the group being closed. If the footer printed
    // with the row that caused the break, group A would end with "b1" instead of "a2".
    g.footer.elements.push_back(Element::dataField(QRectF(50, 0, 100, 20), "NOME"));
    // The first group stays on page 1 under the page frame; the break comes before B.
    g.newPage = true;
    r.groups.push_back(g);
    TableDataSource data({"NOME", "GRUPO"});
    data.addRow({"a1", "A"});
    data.addRow({"a2", "A"});
    data.addRow({"b1", "B"});
    const Document doc = layout(r, data);
    ASSERT_EQ(doc.pageCount(), 2);
    EXPECT_EQ(plain(doc, 0),
              (std::vector<std::string>{"Cabeçalho", "Coluna", "A", "a1", "a2", "Total", "a2", "Página:", "1"}));
    // The end of the data closes the open group before the summary, so "Total" and "b1" come ahead
    // of "Fim".
    EXPECT_EQ(plain(doc, 1),
              (std::vector<std::string>{"Cabeçalho", "Coluna", "B", "b1", "Total", "b1", "Fim", "Página:", "2"}));
}

TEST_F(Layout, NestedGroupsCloseInnerBeforeOuter) {
    Report r = smallReport();
    // 20 inches are 1920 units, far more than the bands need, so page breaks cannot mix with the
    // group order being tested.
    r.page.paper = QPageSize(QSizeF(4, 20), QPageSize::Inch, QString(), QPageSize::ExactMatch);
    // Leaves just the group bands and the rows in the output.
    r.pageHeader.height = r.title.height = r.columnHeader.height = r.summary.height = r.pageFooter.height = 0;
    // Groups are added outermost first: A encloses B.
    for (const char* field : {"A", "B"}) {
        Group g;
        g.field = field;
        g.header.height = g.footer.height = 10;
        g.header.elements.push_back(Element::label(QRectF(0, 0, 50, 10), QString("<") + field));
        g.header.elements.push_back(Element::dataField(QRectF(50, 0, 50, 10), field));
        g.footer.elements.push_back(Element::label(QRectF(0, 0, 50, 10), QString(">") + field));
        r.groups.push_back(g);
    }
    // This source has no NOME column, and an unknown field makes the layout throw.
    r.detail.elements[0].field = "N";
    TableDataSource data({"A", "B", "N"});
    data.addRow({1, 1, "r1"});
    // B goes from 1 to 2 while A stays 1, so only the inner group closes and opens again: ">B",
    // "<B".
    data.addRow({1, 2, "r2"});
    data.addRow({2, 2, "r3"});  // the outer value changes: both groups break, though B stays 2
    const Document doc = layout(r, data);
    ASSERT_EQ(doc.pageCount(), 1);
    // Footers close from the inside out and headers open from the outside in, so the break at r3
    // reads ">B", ">A", "<A", "<B". The end of the data closes both groups the same way.
    EXPECT_EQ(plain(doc, 0), (std::vector<std::string>{"<A", "1", "<B", "1", "r1", ">B", "<B", "2", "r2", ">B", ">A",
                                                       "<A", "2", "<B", "2", "r3", ">B", ">A"}));
}

TEST_F(Layout, StretchingTextGrowsItsBand) {
    Report r = smallReport();
    // The text wraps within the element's width of 100 units, and its height decides how far the
    // band grows.
    r.detail.elements[0].stretch = true;
    TableDataSource data({"NOME"});
    const std::string longText = "uma descrição longa que não cabe numa linha só da coluna estreita";
    data.addRow({longText});
    data.addRow({"curta"});
    const Document doc = layout(r, data);
    const std::vector<const Item*> texts = doc.texts(0);
    // Index 3 is the first row, after the texts of the page header, title and column header.
    ASSERT_EQ(texts[3]->text.toStdString(), longText);
    // Measured with the item's own font, so the expected height follows the font in use instead of
    // a fixed number.
    const double grown = wrappedTextHeight(QString::fromStdString(longText), texts[3]->font(), 100);
    // Makes sure the text really wraps; otherwise the growth checks below would prove little.
    EXPECT_GT(grown, 40);  // three lines or more
    EXPECT_TRUE(texts[3]->wrap);
    EXPECT_DOUBLE_EQ(texts[3]->rect.height(), grown);
    EXPECT_EQ(texts[4]->text, "curta");
    // The next row starts where the grown band ends. The element fills its 20-unit band from top
    // to bottom, so the band grows to exactly the text's height.
    EXPECT_DOUBLE_EQ(texts[4]->rect.top(), 114 + grown);
    EXPECT_DOUBLE_EQ(texts[4]->rect.height(), 20);  // a short text keeps the band's height
}

TEST_F(Layout, TextLongerThanAPageGoesOnOverTheNextPages) {
    Report r = smallReport();
    r.detail.elements[0].stretch = true;
    // Stands beside the long text without stretching, to show what happens to the other elements
    // of a split band.
    r.detail.elements.push_back(Element::label(QRectF(200, 0, 60, 20), "fixo"));
    // Long enough, at the detail's font and width, for more than two pages of 280 units.
    QString memo;
    // A later page has 354 - 74 = 280 units for rows. The loop adds words until the text is taller
    // than 580, so two pages cannot hold it and at least three pieces result. The padded numbers
    // make each word unique and its order easy to check.
    for (int i = 1; wrappedTextHeight(memo, r.detail.elements[0].font, 100) <= 2 * 280 + 20; ++i)
        memo += QString("linha%1 ").arg(i, 3, 10, QChar('0'));
    TableDataSource data({"NOME"});
    data.addRow({"antes"});
    // The trailing space is trimmed so that the words, joined again with single spaces, can equal
    // the source text.
    data.addRow({memo.trimmed().toStdString()});
    data.addRow({"depois"});
    const Document doc = layout(r, data);
    ASSERT_GE(doc.pageCount(), 3);
    // The memo starts on a new page and is split between lines; every word is printed once,
    // nothing below the footer's top.
    QStringList words;
    int pieces = 0;
    for (int p = 0; p < doc.pageCount(); ++p) {
        for (const Item* t : doc.texts(p)) {
            // The prefix picks out the pieces of the long text; "antes", "depois" and "fixo" do
            // not start with it.
            if (!t->text.startsWith("linha")) continue;
            EXPECT_LE(t->rect.bottom(), 354 + 1e-6);
            // Measuring the piece again shows that its rectangle holds its lines in full, so no
            // line is cut by the split. The small tolerance absorbs rounding.
            EXPECT_LE(wrappedTextHeight(t->text, t->font(), t->rect.width()), t->rect.height() + 1e-6);
            words += t->text.split(' ', Qt::SkipEmptyParts);
            ++pieces;
        }
    }
    // One comparison catches words that are lost, repeated or out of order across the page breaks.
    EXPECT_EQ(words.join(' '), memo.trimmed());
    EXPECT_GE(pieces, 3);
    // The short first row has page 1 to itself among the rows, as the long text does not start in
    // the space left below it.
    EXPECT_EQ(plain(doc, 0)[3], "antes");
    // Index 2 here, not 3, because page 2 has no title text.
    EXPECT_TRUE(QString::fromStdString(plain(doc, 1)[2]).startsWith("linha001"));
    EXPECT_EQ(plain(doc, 1)[3], "fixo");  // the band's other items print with its first part
    int fixed = 0;
    for (int p = 0; p < doc.pageCount(); ++p)
        for (const Item* t : doc.texts(p)) fixed += t->text == "fixo";
    // Three rows give three labels, however many pages the middle row covers.
    EXPECT_EQ(fixed, 3);  // once per row, not again beside the continued text
    const std::vector<std::string> last = plain(doc, doc.pageCount() - 1);
    // The row after the long text still prints, on the page where the document ends.
    EXPECT_NE(std::find(last.begin(), last.end(), "depois"), last.end());
}

TEST_F(Layout, ValuesGoThroughTheFormatterWithTheFieldFormat) {
    Report r = smallReport();
    r.detail.elements[0].format = "##,###,##0.00";
    std::vector<std::pair<std::string, QString>> seen;
    // Records each call and returns marked text, so the test can check both what the formatter was
    // given and that its result is what prints.
    r.formatter = [&](const text::Variant& v, const QString& format) {
        seen.emplace_back(v.toString(), format);
        return "<" + QString::fromStdString(v.toString()) + ">";
    };
    // Date and time values are added to the footer to show that they are printed without the
    // formatter.
    r.pageFooter.elements.push_back(Element::systemValue(QRectF(100, 0, 150, 20), SystemValue::PrintDateTime));
    r.pageFooter.elements.push_back(Element::systemValue(QRectF(250, 0, 80, 20), SystemValue::PrintDate));
    r.pageFooter.elements.push_back(Element::systemValue(QRectF(330, 0, 50, 20), SystemValue::PrintTime));
    TableDataSource data({"NOME"});
    data.addRow({1234.5});
    LayoutOptions options;
    // A fixed print time keeps the test independent of the clock. The single-digit day, month and
    // seconds show the padding with zeros.
    options.printedAt = QDateTime(QDate(2024, 3, 5), QTime(14, 7, 9));
    const Document doc = layout(r, data, options);
    // One data field in one row means one call: labels, the page number and the print times do not
    // pass through the formatter.
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].first, "1234.5");
    EXPECT_EQ(seen[0].second, "##,###,##0.00");
    const std::vector<std::string> texts = plain(doc, 0);
    EXPECT_EQ(texts[3], "<1234.5>");
    // The last four texts are the footer's page number followed by the three values added above,
    // in the order they were added.
    EXPECT_EQ(std::vector<std::string>(texts.end() - 4, texts.end()),
              (std::vector<std::string>{"1", "05/03/2024 14:07:09", "05/03/2024", "14:07:09"}));
}

TEST_F(Layout, PlainTextOfValues) {
    // Dates are day counts with the time as the fraction: 45356 is 05/03/2024 and .5 is noon. In
    // the last case 86399.6 of the day's 86400 seconds round up to midnight, so the date moves on
    // by one and the time is dropped.
    const struct {
        text::Variant value;
        const char* expected;
    } cases[] = {
        {text::Variant(), ""},
        {text::Variant(42), "42"},
        {text::Variant(2.5), "2.5"},
        {text::Variant("texto"), "texto"},
        {text::Variant(text::DateTime{45356.0}), "05/03/2024"},
        {text::Variant(text::DateTime{45356.5}), "05/03/2024 12:00:00"},
        {text::Variant(text::DateTime{45356.0 + 86399.6 / 86400.0}), "06/03/2024"},  // rounds into the next day
    };
    for (const auto& c : cases) EXPECT_EQ(plainText(c.value, {}).toStdString(), c.expected);
}

TEST_F(Layout, UnknownFieldIsAnError) {
    Report r = smallReport();
    r.detail.elements[0].field = "NAO_EXISTE";
    // A try block instead of a plain throw check, because the message is tested too: it has to
    // name the missing column.
    try {
        layout(r, names(1));
        FAIL() << "no error";
    } catch (const ReportError& e) {
        EXPECT_NE(std::string(e.what()).find("NAO_EXISTE"), std::string::npos);
    }
}

// What a data source must hold for the report: every field it prints or groups by, in any band,
// hidden ones too, each once whatever its spelling; labels and system values need none.
TEST_F(Layout, PrintedFieldsAreThoseOfEveryBandAndGroup) {
    Report r = smallReport();
    Group g;
    g.field = "GRUPO";
    // A second spelling of the group's column. It adds nothing to the list, which keeps "GRUPO" as
    // first met.
    g.header.elements.push_back(Element::dataField(QRectF(0, 0, 50, 20), "grupo"));
    // These group bands keep height 0 and so would not print, yet their fields are still gathered.
    g.footer.elements.push_back(Element::dataField(QRectF(0, 0, 50, 20), "TOTAL"));
    r.groups.push_back(g);
    Element hidden = Element::dataField(QRectF(0, 0, 50, 20), "OCULTO");
    hidden.visible = false;
    r.detail.elements.push_back(hidden);
    // Differs from the detail's NOME in case alone, so it is not listed again.
    r.detail.elements.push_back(Element::dataField(QRectF(0, 0, 50, 20), "Nome"));
    r.summary.elements.push_back(Element::dataField(QRectF(0, 0, 50, 20), "SOMA"));
    r.pageFooter.elements.push_back(Element::dataField(QRectF(0, 0, 50, 20), "RODAPE"));
    // TOTAL comes last because group headers and footers are visited after the fixed bands, page
    // footer included. GRUPO comes first because the columns grouped by are added before the
    // bands.
    EXPECT_EQ(printedFields(r), (std::vector<std::string>{"GRUPO", "NOME", "OCULTO", "SOMA", "RODAPE", "TOTAL"}));
    EXPECT_TRUE(printedFields(Report{}).empty());
}

TEST_F(Layout, HooksChangeEachPrintingOfABand) {
    Report r = smallReport();
    std::vector<int> headerPages;
    // The page in the context starts at 1, like the printed number.
    r.pageHeader.beforePrint = [&](Band& band, const PrintContext& ctx) {
        headerPages.push_back(ctx.page);
        band.elements[0].text = QString("Página %1").arg(ctx.page);
    };
    r.detail.beforePrint = [](Band& band, const PrintContext& ctx) {
        // A row hidden by the hook takes no space, so the next printed row moves up into its
        // place.
        band.visible = ctx.row % 2 == 0;  // odd rows are left out
        // The added label lives in the copy made for this printing. On a shared band the labels
        // would pile up row after row.
        band.elements.push_back(Element::label(QRectF(200, 0, 50, 20), QString::number(ctx.row)));
    };
    const Document doc = layout(r, names(40));
    // 20 printed rows: 12 on page 1, 8 on page 2.
    ASSERT_EQ(doc.pageCount(), 2);
    EXPECT_EQ(headerPages, (std::vector<int>{1, 2}));
    const std::vector<std::string> second = plain(doc, 1);
    EXPECT_EQ(second[0], "Página 2");
    // Page 1 holds the 12 even rows from 0 to 22, so page 2 begins with row 24.
    EXPECT_EQ(second[2], "linha 24");
    EXPECT_EQ(second[3], "24");
    EXPECT_EQ(second[4], "linha 26");
    // Still the single field it was built with, after 40 runs of a hook that adds a label.
    EXPECT_EQ(r.detail.elements.size(), 1u);  // the report itself is left as it was
}

// A document of many rows holds one style per element, not one per cell; a hook that changes how
// an element looks gets a style of its own.
TEST_F(Layout, ItemsOfAnElementShareOneStyleUntilAHookChangesIt) {
    Report r = smallReport();
    // Gives each printed row a fill item, so the sharing of styles can be checked for backgrounds
    // as well as for texts.
    r.detail.background = QColor(Qt::white);
    r.detail.beforePrint = [](Band& band, const PrintContext& ctx) {
        // Rows 5 to 9 turn bold, which splits the ten cells into two halves of five.
        if (ctx.row >= 5) band.elements[0].font.setBold(true);
    };
    // Ten rows fit on page 1, which has room for 12, so reading the first page is enough.
    const Document doc = layout(r, names(10));
    std::vector<const Item*> cells, fills;
    for (const Item& item : doc.pages[0].items) {
        if (item.kind == Item::Kind::Text && item.text.startsWith("linha ")) cells.push_back(&item);
        if (item.kind == Item::Kind::Fill && item.color() == QColor(Qt::white)) fills.push_back(&item);
    }
    ASSERT_EQ(cells.size(), 10u);
    ASSERT_EQ(fills.size(), 10u);
    for (std::size_t i = 0; i < cells.size(); ++i) {
        SCOPED_TRACE(i);
        // Cells 0 to 4 are compared with cell 0 and cells 5 to 9 with cell 5. The bold rows must
        // share one new style among themselves, not get one per row.
        EXPECT_EQ(cells[i]->style, cells[i < 5 ? 0 : 5]->style);
        EXPECT_EQ(cells[i]->font().bold(), i >= 5);
        // The hook changes the text's font, so the background's style stays shared across the ten
        // rows.
        EXPECT_EQ(fills[i]->style, fills[0]->style);
    }
    EXPECT_NE(cells[0]->style, cells[5]->style);
}

TEST_F(Layout, ShapesLinesImagesAndBackgrounds) {
    Report r = smallReport();
    r.columnHeader.background = QColor(192, 192, 192);
    // A line is drawn through the middle of its rectangle: 20 + 10 / 2 = 25 units down the band,
    // which starts at 24 on the page.
    r.pageHeader.elements.push_back(Element::shapeOf(QRectF(0, 20, 200, 10), ShapeType::HorizontalLine));
    // The middle is taken across the width here: 300 + 10 / 2 = 305, running the band's full 30
    // units.
    r.pageHeader.elements.push_back(Element::shapeOf(QRectF(300, 0, 10, 30), ShapeType::VerticalLine));
    r.pageHeader.elements.push_back(Element::shapeOf(QRectF(320, 0, 20, 20), ShapeType::Ellipse));
    QImage logo(10, 10, QImage::Format_RGB32);
    logo.fill(Qt::blue);
    r.pageHeader.elements.push_back(Element::picture(QRectF(340, 0, 40, 20), logo, true));
    // An empty image produces no item at all, which is why one image is expected below and not
    // two.
    r.pageHeader.elements.push_back(Element::picture(QRectF(340, 0, 40, 20), QImage()));  // no logo: blank
    Element hidden = Element::label(QRectF(0, 0, 10, 10), "oculto");
    hidden.visible = false;
    r.pageHeader.elements.push_back(hidden);
    const Document doc = layout(r, names(1));
    // Indexed by the item's kind, so the array needs a slot for each value of that enum.
    std::vector<const Item*> kinds[6];
    for (const Item& item : doc.pages[0].items) kinds[static_cast<int>(item.kind)].push_back(&item);
    ASSERT_EQ(kinds[static_cast<int>(Item::Kind::Line)].size(), 2u);
    EXPECT_EQ(kinds[static_cast<int>(Item::Kind::Line)][0]->rect, QRectF(0, 24 + 25, 200, 0));
    EXPECT_EQ(kinds[static_cast<int>(Item::Kind::Line)][1]->rect, QRectF(305, 24, 0, 30));
    ASSERT_EQ(kinds[static_cast<int>(Item::Kind::Ellipse)].size(), 1u);
    ASSERT_EQ(kinds[static_cast<int>(Item::Kind::Image)].size(), 1u);
    EXPECT_TRUE(kinds[static_cast<int>(Item::Kind::Image)][0]->stretchImage);
    ASSERT_EQ(kinds[static_cast<int>(Item::Kind::Fill)].size(), 1u);
    // The fill covers the full 384 units of content width, not just the label, and starts at 94,
    // below the page header and title.
    EXPECT_EQ(kinds[static_cast<int>(Item::Kind::Fill)][0]->rect, QRectF(0, 24 + 30 + 40, 384, 20));
    for (const Item* t : doc.texts(0)) EXPECT_NE(t->text, "oculto");
}

namespace {

// A page as text: each item's kind, place, text and look, in the order it is painted.
std::vector<std::string> describe(const Page& page) {
    std::vector<std::string> out;
    for (const Item& i : page.items) {
        const QRectF r = i.rect;
        // Three decimals ignore differences too small to matter on paper. The font and colour are
        // written by value, so two documents with separate styles compare equal when they look the
        // same.
        out.push_back(QString("%1 %2,%3 %4x%5 [%6] %7 %8 %9 %10")
                          .arg(int(i.kind))
                          .arg(r.left(), 0, 'f', 3)
                          .arg(r.top(), 0, 'f', 3)
                          .arg(r.width(), 0, 'f', 3)
                          .arg(r.height(), 0, 'f', 3)
                          .arg(i.text)
                          .arg(i.font().key())
                          .arg(i.color().name())
                          .arg(int(i.alignment))
                          .arg(int(i.wrap))
                          .toStdString());
    }
    return out;
}

std::shared_ptr<const TableDataSource> shared(TableDataSource data) {
    // Pages laid out on demand read the rows after the call has returned, so the document needs a
    // share in owning them. The parameter is a copy, which leaves the caller's table intact.
    return std::make_shared<const TableDataSource>(std::move(data));
}

}  // namespace

// Laid out on demand, each page is the page the whole layout keeps, whatever the order the pages
// are asked in: page frames, page numbers, groups broken over pages or starting new ones, a text
// running on over pages, the summary, and a report without rows.
TEST_F(Layout, PagesLaidOutOnDemandAreTheKeptOnes) {
    const auto grouped = [](bool newPage) {
        Report r = smallReport();
        Group g;
        g.field = "GRUPO";
        g.header.height = 20;
        g.header.elements.push_back(Element::dataField(QRectF(0, 0, 100, 20), "GRUPO"));
        g.footer.height = 30;
        // Adds fill items to the pages compared, not just texts.
        g.footer.background = QColor(Qt::lightGray);
        g.footer.elements.push_back(Element::dataField(QRectF(0, 0, 100, 20), "NOME"));
        g.newPage = newPage;
        r.groups.push_back(g);
        return r;
    };
    TableDataSource groups({"NOME", "GRUPO"});
    // Dividing by 17 gives groups G0 to G3 of 17 rows and G4 with the last two. 17 rows take 340
    // units, more than the 280 of a later page, so groups have to break over pages.
    for (int i = 0; i < 70; ++i) groups.addRow({"linha " + std::to_string(i), "G" + std::to_string(i / 17)});

    Report memo = smallReport();
    memo.detail.elements[0].stretch = true;
    QString longText;
    // As in the test of long texts, more than two pages' worth of lines, so the text needs at
    // least three pieces.
    for (int i = 1; wrappedTextHeight(longText, memo.detail.elements[0].font, 100) <= 2 * 280 + 20; ++i)
        longText += QString("linha%1 ").arg(i, 3, 10, QChar('0'));
    TableDataSource memoRows({"NOME"});
    // Eight short rows come first, so the long text begins after a page that is already partly
    // filled.
    for (int i = 0; i < 8; ++i) memoRows.addRow({"antes " + std::to_string(i)});
    memoRows.addRow({longText.trimmed().toStdString()});
    memoRows.addRow({"depois"});

    Report silent = smallReport();
    silent.printIfEmpty = false;

    LayoutOptions options;
    options.printedAt = QDateTime(QDate(2024, 3, 5), QTime(9, 30, 0));
    // minPages is a lower bound that keeps a case from passing with too few pages. The listing has
    // 12 rows on page 1 and up to 14 on each later one, so 100 rows need 8 pages, above the 7
    // asked for.
    const struct {
        const char* name;
        Report report;
        TableDataSource data;
        int minPages;
    } cases[] = {
        {"listing", smallReport(), names(100), 7},
        {"groups", grouped(false), groups, 5},
        {"a page per group", grouped(true), groups, 5},
        {"text over pages", memo, memoRows, 4},
        {"no rows", smallReport(), names(0), 1},
        {"no rows, nothing printed", silent, names(0), 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Document kept = layout(c.report, c.data, options);
        const Document paged = layoutOnDemand(c.report, shared(c.data), options);
        ASSERT_GE(kept.pageCount(), c.minPages);
        // Nothing is kept in advance, so the pages compared below are truly produced on request.
        EXPECT_TRUE(paged.pages.empty());
        ASSERT_EQ(paged.pageCount(), kept.pageCount());
        // Goes from the last page to the first, so a page cannot depend on the one before it
        // having just been laid out. With no pages the loop does not run.
        for (int p = paged.pageCount(); p-- > 0;) {
            SCOPED_TRACE(p);
            EXPECT_EQ(describe(paged.pageAt(p)), describe(kept.pages[std::size_t(p)]));
        }
        // In one pass, as a PDF is written: every page once, in order.
        std::vector<int> visited;
        // For the case without pages the range is 0 to -1, and the callback must not be called.
        paged.forEachPage(0, paged.pageCount() - 1, [&](int p, const Page& page) {
            visited.push_back(p);
            EXPECT_EQ(describe(page), describe(kept.pages[std::size_t(p)])) << p;
        });
        // The count guards against skipped or repeated pages, which the order check below would
        // not notice on its own.
        EXPECT_EQ(int(visited.size()), kept.pageCount());
        EXPECT_TRUE(std::is_sorted(visited.begin(), visited.end()));
        // The first index past the end throws; in the case without pages that is already page 0.
        EXPECT_THROW(paged.pageAt(paged.pageCount()), std::out_of_range);
    }
}

// A hook sees each printing of its band once and in order, so a report with hooks keeps the pages
// it lays out once.
TEST_F(Layout, AReportWithHooksIsLaidOutOnce) {
    Report r = smallReport();
    std::vector<int> rows;
    // The hook changes nothing and just notes the row. Its presence alone is what makes the layout
    // keep the pages.
    r.detail.beforePrint = [&rows](Band&, const PrintContext& ctx) { rows.push_back(ctx.row); };
    const Document doc = layoutOnDemand(r, shared(names(30)));
    // The pages are already there, unlike in a report without hooks, where the same call leaves
    // this list empty.
    EXPECT_EQ(int(doc.pages.size()), doc.pageCount());
    EXPECT_EQ(doc.pageCount(), 3);
    // One call per row. Laying the rows out once to count pages and again to produce them would
    // give more than 30.
    ASSERT_EQ(rows.size(), 30u);
    for (int i = 0; i < 30; ++i) EXPECT_EQ(rows[std::size_t(i)], i);
    doc.forEachPage(0, 2, [](int, const Page&) {});
    // Going through the pages again uses the kept ones, so the hook has not run a second time.
    EXPECT_EQ(rows.size(), 30u);
}
