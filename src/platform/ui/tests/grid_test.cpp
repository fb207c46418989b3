/*
 * Drives a DBGrid, bound to a dataset through a DataSource, and reads back what its model, view,
 * header and footer labels show. The fixtures fill and open the dataset, then attach it to the
 * grid and set the columns, so a test starts with rows in place. Checks run both ways: a test
 * changes the dataset and looks at the grid, or sends mouse and key events to the grid and looks
 * at the dataset's current row, values and state. Datasets are declared before the form that owns
 * the grid, so they outlive it. Tests that click show the form first, because a click is aimed at
 * a cell's place on screen.
 */
#include <QApplication>
#include <QHeaderView>
#include <QLabel>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>

#include <set>

#include "platform/db/database.h"
#include "platform/db/query.h"
#include "platform/ui/datasource.h"
#include "platform/ui/form.h"
#include "platform/ui/grid.h"
#include "platform/ui/testing/scripted.h"

namespace {

using namespace ui;
using db::FieldClass;

// An in-memory table that can be made unmodifiable, as a query without an update object is.
struct LockableTable : db::MemTable {
    bool locked = false;
    bool canModify() const override { return !locked; }
};

// Three contracts in an open table with the first one current, and a grid of four columns whose
// ROWID is hidden. MARCA and ATIVO are declared here but shown only by the check box tests.
class Grid : public ::testing::Test {
protected:
    bool app_ = (testkit::ensureApp(), true);  // before the members that are widgets
    void SetUp() override {
        testkit::ensureApp();
        table.declareField("CONTRATO", FieldClass::String, 20);
        table.declareField("VALOR", FieldClass::Float);
        table.declareField("TAXA", FieldClass::Float);
        table.declareField("ROWID", FieldClass::String, 18);
        table.declareField("MARCA", FieldClass::String, 1);
        table.declareField("ATIVO", FieldClass::Integer);
        table.open();
        // The three amounts add up to 249235.06, the sum from which the footer test starts.
        const std::tuple<const char*, double, double> rows[] = {
            {"ACC-001", 150000, 5.1234}, {"ACE-002", 98000.5, 5.2}, {"SPOT-003", 1234.56, 4.98765}};
        for (auto [c, v, tx] : rows) {
            table.append();
            table.fieldByName("CONTRATO").setAsString(c);
            table.fieldByName("VALOR").setAsFloat(v);
            table.fieldByName("TAXA").setAsFloat(tx);
            table.post();
        }
        // Each append left the new row current; the tests count on starting at row 0.
        table.first();
        grid->setDataSource(ds);
        // Positional fields: field, caption, width, alignment, display format, visible. An empty
        // alignment falls back on the field's class (numbers right, text left), an empty caption
        // on the field's name, and a width of -1 on the default.
        grid->setColumns({
            {"CONTRATO", "Contrato", 120, {}, "", true},
            {"VALOR", "Valor", 110, {}, "##,###,##0.00", true},
            {"TAXA", "Taxa", 90, Qt::AlignCenter, "##,###,##0.0000", true},
            {"ROWID", "", -1, {}, "", false},
        });
        grid->resize(420, 200);
        form.resize(440, 220);
    }
    // Key events and focus checks need an active window. An ASSERT in a helper leaves only the
    // helper, so the calling test goes on even after the wait has failed.
    void showActive() {
        form.Show();
        QApplication::setActiveWindow(&form);
        ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
    }
    // The text as displayed, after the column's format, not the stored value.
    QString cell(int row, int col) { return grid->model()->index(row, col).data().toString(); }
    QVariant role(int row, int col, int r) { return grid->model()->index(row, col).data(r); }
    // Edits and posts like user code, and leaves the given row current; a test that needs another
    // current row must move there afterwards.
    void setValue(int row, const char* field, const text::Variant& v) {
        table.setCurrentRow(row);
        table.edit();
        table.fieldByName(field).setValue(v);
        table.post();
    }

    // Members are built from top to bottom and destroyed in reverse. The data source needs both
    // the table and the form, and the form takes its children down before the table goes.
    LockableTable table;
    Form form{nullptr};
    DataSource* ds = new DataSource(&form, "DS_Contrato", &table);
    DBGrid* grid = new DBGrid(&form, "DBGrid1");
};

TEST_F(Grid, ColumnsShowCaptionsFormatsAlignmentAndVisibility) {
    QAbstractItemModel* m = grid->model();
    EXPECT_EQ(m->rowCount(), 3);
    EXPECT_EQ(m->headerData(0, Qt::Horizontal).toString().toStdString(), "Contrato");
    EXPECT_EQ(m->headerData(3, Qt::Horizontal).toString().toStdString(), "ROWID");
    // The format is written with a comma for thousands and a point for decimals, but the text
    // comes out with them swapped: 150000 shows as 150.000,00.
    EXPECT_EQ(cell(0, 1).toStdString(), "150.000,00");
    // 4.98765 rounded to the four decimals of the format.
    EXPECT_EQ(cell(2, 2).toStdString(), "4,9877");
    // The role also carries a vertical flag, so the mask keeps just the horizontal part for the
    // comparison.
    EXPECT_EQ(m->index(0, 1).data(Qt::TextAlignmentRole).toInt() & Qt::AlignHorizontal_Mask, int(Qt::AlignRight));
    EXPECT_EQ(m->index(0, 0).data(Qt::TextAlignmentRole).toInt() & Qt::AlignHorizontal_Mask, int(Qt::AlignLeft));
    EXPECT_EQ(m->index(0, 2).data(Qt::TextAlignmentRole).toInt() & Qt::AlignHorizontal_Mask, int(Qt::AlignHCenter));
    EXPECT_TRUE(grid->isColumnHidden(3));
    // Four columns less the hidden ROWID.
    EXPECT_EQ(grid->visibleColumnCount(), 3);
    EXPECT_EQ(grid->columnWidth(0), 120);
}

// A title wider than its column's width widens the column (given or default), never less than
// the width given; a title that fits leaves the width as given.
TEST_F(Grid, AColumnIsNeverNarrowerThanItsTitle) {
    // Three cases: a short title with ample width, a long title given only 40 pixels, and a long
    // title with the default width.
    grid->setColumns({
        {"CONTRATO", "Contrato", 120, {}, "", true},
        {"VALOR", "Valor Original Faturamento (R$)", 40, {}, "##,###,##0.00", true},
        {"TAXA", "Cotação de Liquidação do Contrato de Câmbio", -1, {}, "", true},
    });
    QHeaderView* h = grid->horizontalHeader();
    EXPECT_EQ(grid->columnWidth(0), 120);
    EXPECT_GT(grid->columnWidth(1), 40);
    // sectionSizeHint is the width the header itself wants for the title, so the check does not
    // depend on the font's measures.
    EXPECT_GE(grid->columnWidth(1), h->sectionSizeHint(1));
    EXPECT_GE(grid->columnWidth(2), h->sectionSizeHint(2));
    // Shows that the title really outgrew the default width; otherwise the check before it could
    // pass without any widening.
    EXPECT_GT(grid->columnWidth(2), h->defaultSectionSize());
}

TEST_F(Grid, TheCurrentRowFollowsTheDatasetAndBack) {
    showActive();
    table.next();
    // From dataset to grid: moving the table moves the view's current cell.
    EXPECT_EQ(grid->currentIndex().row(), 1);
    // From grid to dataset: a click in the view makes the clicked row current in the table.
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualRect(grid->model()->index(2, 0)).center());
    EXPECT_EQ(table.currentRow(), 2);
    EXPECT_EQ(table.fieldByName("CONTRATO").asString(), "SPOT-003");
    table.fieldByName("CONTRATO").dataset().edit();
    table.fieldByName("CONTRATO").setAsString("SPOT-004");
    EXPECT_EQ(cell(2, 0).toStdString(), "SPOT-004") << "a changed value shows at once";
    table.post();
    table.append();
    // The row being inserted counts before it is posted, and the cancel takes it away again.
    EXPECT_EQ(grid->model()->rowCount(), 4);
    table.cancel();
    EXPECT_EQ(grid->model()->rowCount(), 3);
    table.close();
    EXPECT_EQ(grid->model()->rowCount(), 0);
    table.open();  // an in-memory table opens empty
    // The rows went with the close, so the model must report none rather than the three it had
    // before.
    EXPECT_EQ(grid->model()->rowCount(), 0);
    table.append();
    table.fieldByName("VALOR").setAsFloat(7);
    table.post();
    EXPECT_EQ(grid->model()->rowCount(), 1);
    EXPECT_EQ(cell(0, 1).toStdString(), "7,00");
}

TEST_F(Grid, TitleClickDoubleClickAndTheReadOnlySwitch) {
    showActive();
    int titled = -1, doubles = 0;
    grid->OnTitleClick = [&](QObject*, int column) { titled = column; };
    grid->OnDblClick = [&](QObject*) { ++doubles; };
    QHeaderView* h = grid->horizontalHeader();
    QTest::mouseClick(h->viewport(), Qt::LeftButton, {}, QPoint(h->sectionViewportPosition(1) + 5, h->height() - 4));
    EXPECT_EQ(titled, 1);
    const QPoint p = grid->visualRect(grid->model()->index(1, 0)).center();
    // Qt's item view accepts a double click only on the cell pressed last, so a plain click on the
    // same cell goes before it. That first click must not count, hence one double click in the
    // end.
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, p);
    QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, p);
    EXPECT_EQ(doubles, 1);

    EXPECT_TRUE(grid->model()->flags(grid->model()->index(0, 0)) & Qt::ItemIsEditable);
    grid->SetReadOnly(true);
    EXPECT_FALSE(grid->model()->flags(grid->model()->index(0, 0)) & Qt::ItemIsEditable);
    // The view asks the flags before it edits, but code can call setData directly, so the model
    // has to refuse by itself.
    EXPECT_FALSE(grid->model()->setData(grid->model()->index(0, 0), "X", Qt::EditRole));
    grid->SetReadOnly(false);
    EXPECT_TRUE(grid->model()->setData(grid->model()->index(0, 0), "ACC-009", Qt::EditRole));
    // The clicks above had made row 1 current; writing to a cell of row 0 moves the dataset there
    // first, so the value lands in the right record.
    EXPECT_EQ(table.currentRow(), 0);
    EXPECT_EQ(table.fieldByName("CONTRATO").asString(), "ACC-009");
}

TEST_F(Grid, BandsStandAboveTheColumnTitles) {
    const int plain = grid->horizontalHeader()->sizeHint().height();
    // A band is a title, its first column and the number of columns it covers: "Valores" starts at
    // column 1 and spans VALOR and TAXA. The bands add one line as high as the titles, so the
    // header's height doubles.
    grid->setBands({{"Contrato", 0, 1}, {"Valores", 1, 2}});
    EXPECT_EQ(grid->horizontalHeader()->sizeHint().height(), 2 * plain);
    showActive();
    EXPECT_TRUE(testkit::ShowsWindow(testkit::screenshot(&form, "grid_bands"), &form, {grid->horizontalHeader()}));
}

// ------------------------------------------------------------------ multi-select

class GridMultiSelect : public Grid {
protected:
    // Makes five rows in all. The grid is made taller because the clicks go to the middle of a
    // row's visible rectangle, which has to lie inside the viewport.
    void SetUp() override {
        Grid::SetUp();
        for (const char* c : {"PRE-004", "ACC-005"}) {
            table.append();
            table.fieldByName("CONTRATO").setAsString(c);
            table.post();
        }
        table.first();
        grid->setMultiSelect(true);
        grid->resize(420, 260);
        form.resize(440, 280);
    }
    void click(int row, Qt::KeyboardModifiers mods = {}) {
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, mods,
                          grid->visualRect(grid->model()->index(row, 0)).center());
    }
    // The contracts of the selected bookmarks, found in the dataset's rows.
    std::vector<std::string> selected() {
        // The outer loop follows the grid's bookmark list, so the result keeps that list's order
        // and a test can check it. valueAt reads a given row without moving the dataset, and a
        // bookmark that matches no row adds nothing.
        std::vector<std::string> out;
        for (db::Bookmark b : grid->selectedBookmarks())
            for (int r = 0; r < table.rowCount(); ++r)
                if (table.bookmarkAt(r) == b) out.push_back(table.fieldByName("CONTRATO").valueAt(r).toString());
        return out;
    }
    // The rows that the view shows selected.
    std::vector<int> shownSelected() {
        // Asks the view's own selection model instead of the bookmarks, so the two records of the
        // selection can be compared.
        std::vector<int> out;
        for (int r = 0; r < grid->model()->rowCount(); ++r)
            if (grid->selectionModel()->isRowSelected(r, {})) out.push_back(r);
        return out;
    }
    std::string current() { return table.fieldByName("CONTRATO").asString(); }
};

TEST_F(GridMultiSelect, ClicksWithCtrlAndShiftAndShiftArrowsSelectRowsAsBookmarks) {
    showActive();
    // Rows: ACC-001, ACE-002, SPOT-003, PRE-004, ACC-005.
    struct Step {
        int row;  // -1: a key
        Qt::KeyboardModifiers mods;
        Qt::Key key = Qt::Key_unknown;
    };
    // The steps run in order on one shared grid with no reset between cases. That works because
    // each case opens with a click without modifiers, which drops what the previous case had
    // selected.
    struct Case {
        const char* what;
        std::vector<Step> steps;
        std::vector<std::string> selected;
        const char* current;
    };
    const Qt::KeyboardModifiers none{}, ctrl = Qt::ControlModifier, shift = Qt::ShiftModifier;
    // Take the case with the Ctrl anchor: row 0 is selected, Ctrl on row 3 adds it and moves the
    // anchor, and Shift on row 4 then selects 3 to 4 while row 0 stays. In the last case Shift+Up
    // from row 2 selects 1 and 2 with row 1 current, and Down alone leaves only row 2.
    const Case cases[] = {
        {"a click alone selects one row", {{2, none}}, {"SPOT-003"}, "SPOT-003"},
        {"a click alone drops the rows selected before", {{0, none}, {2, ctrl}, {4, none}}, {"ACC-005"}, "ACC-005"},
        {"Ctrl adds a row", {{0, none}, {2, ctrl}}, {"ACC-001", "SPOT-003"}, "SPOT-003"},
        {"Ctrl on a selected row takes it out; the current row still moves",
         {{0, none}, {2, ctrl}, {0, ctrl}},
         {"SPOT-003"},
         "ACC-001"},
        {"Shift extends down from the anchor", {{1, none}, {3, shift}}, {"ACE-002", "SPOT-003", "PRE-004"}, "PRE-004"},
        {"Shift extends up from the anchor", {{3, none}, {1, shift}}, {"ACE-002", "SPOT-003", "PRE-004"}, "ACE-002"},
        {"the anchor is the last Ctrl click",
         {{0, none}, {3, ctrl}, {4, shift}},
         {"ACC-001", "PRE-004", "ACC-005"},
         "ACC-005"},
        {"Shift+Down twice",
         {{1, none}, {-1, shift, Qt::Key_Down}, {-1, shift, Qt::Key_Down}},
         {"ACE-002", "SPOT-003", "PRE-004"},
         "PRE-004"},
        {"Shift+Up, then Down alone selects the one row",
         {{2, none}, {-1, shift, Qt::Key_Up}, {-1, none, Qt::Key_Down}},
         {"SPOT-003"},
         "SPOT-003"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        for (const Step& s : k.steps) {
            if (s.row >= 0) click(s.row, s.mods);
            else QTest::keyClick(grid, s.key, s.mods);
        }
        // Compared in order as well as content: where Shift extends upwards the contracts still
        // come in the rows' order, not in the order of the clicks.
        EXPECT_EQ(selected(), k.selected);
        EXPECT_EQ(current(), k.current);
        // Ctrl can take a row out of the selection and still make it current, so the current row
        // is checked apart from the selected ones.
        EXPECT_EQ(grid->currentIndex().row(), table.currentRow());
        EXPECT_EQ(shownSelected().size(), k.selected.size());
    }
}

TEST_F(GridMultiSelect, TheSelectionStaysWithItsRowsThroughInsertsDeletesAndMovesByCode) {
    showActive();
    click(1);
    click(3, Qt::ControlModifier);
    ASSERT_EQ(selected(), (std::vector<std::string>{"ACE-002", "PRE-004"}));
    table.first();  // code moves the dataset: the user's selection stays
    // The view's current cell follows the move, although neither selected row is row 0.
    EXPECT_EQ(grid->currentIndex().row(), 0);
    EXPECT_EQ(shownSelected(), (std::vector<int>{1, 3}));

    table.insert();  // a new row at the top pushes every row down
    // The new row counts while it is still being inserted: the selected rows 1 and 3 become 2 and
    // 4 before any post.
    EXPECT_EQ(shownSelected(), (std::vector<int>{2, 4})) << "the view selects the same rows where they now are";
    table.fieldByName("CONTRATO").setAsString("NEW-000");
    table.post();
    EXPECT_EQ(selected(), (std::vector<std::string>{"ACE-002", "PRE-004"}));
    EXPECT_EQ(shownSelected(), (std::vector<int>{2, 4}));

    table.setCurrentRow(1);  // ACC-001, not selected
    table.deleteRecord();
    EXPECT_EQ(selected(), (std::vector<std::string>{"ACE-002", "PRE-004"}));
    // The deleted row lay above both selected ones, so 2 and 4 move up to 1 and 3.
    EXPECT_EQ(shownSelected(), (std::vector<int>{1, 3}));

    table.setCurrentRow(1);  // ACE-002, selected: it leaves the selection
    table.deleteRecord();
    EXPECT_EQ(selected(), (std::vector<std::string>{"PRE-004"}));
    // PRE-004 stood at row 3 and moves up by one as the selected row above it goes.
    EXPECT_EQ(shownSelected(), (std::vector<int>{2}));

    table.append();  // given up: nothing moves
    table.cancel();
    EXPECT_EQ(selected(), (std::vector<std::string>{"PRE-004"}));
    click(0, Qt::ControlModifier);  // NEW-000
    // NEW-000 was selected last but stands first, since it is row 0.
    EXPECT_EQ(selected(), (std::vector<std::string>{"NEW-000", "PRE-004"})) << "in the rows' order";
}

TEST_F(GridMultiSelect, AReopenOrAnotherDatasetClearsTheSelection) {
    showActive();
    click(0);
    click(2, Qt::ShiftModifier);
    ASSERT_EQ(selected().size(), 3u);
    table.close();
    // The selection is empty as soon as the table closes, not only once it opens again.
    EXPECT_TRUE(grid->selectedBookmarks().empty());
    table.open();
    for (const char* c : {"A", "B", "C"}) {
        table.append();
        table.fieldByName("CONTRATO").setAsString(c);
        table.post();
    }
    // Three new rows now stand exactly where the three selected ones stood; a selection kept by
    // row number would wrongly cover them.
    EXPECT_TRUE(grid->selectedBookmarks().empty());
    EXPECT_TRUE(shownSelected().empty());

    click(1);
    ASSERT_EQ(selected(), (std::vector<std::string>{"B"}));
    // Another dataset behind the source: its rows carry bookmarks of their own.
    db::MemTable other;
    other.declareField("CONTRATO", FieldClass::String, 20);
    other.open();
    for (const char* c : {"X", "Y", "Z"}) {
        other.append();
        other.fieldByName("CONTRATO").setAsString(c);
        other.post();
    }
    // B was selected at row 1 and the other table has a row 1 too, so a selection carried over by
    // position would show up as Y.
    ds->setDataset(&other);
    EXPECT_TRUE(grid->selectedBookmarks().empty());
    EXPECT_TRUE(shownSelected().empty());
    // The other table is local and goes at the end of this test, before the fixture's form; the
    // source must not be left pointing at it.
    ds->setDataset(&table);
}

TEST_F(Grid, ASingleSelectGridKeepsNoBookmarksAndSelectsOneCell) {
    showActive();
    EXPECT_FALSE(grid->multiSelect());
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, Qt::ControlModifier,
                      grid->visualRect(grid->model()->index(2, 0)).center());
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, Qt::ShiftModifier,
                      grid->visualRect(grid->model()->index(0, 1)).center());
    EXPECT_TRUE(grid->selectedBookmarks().empty());
    // Neither Ctrl nor Shift extends anything here: the last click leaves its single cell
    // selected, not a whole row or a range.
    EXPECT_EQ(grid->selectionModel()->selectedIndexes().size(), 1);
    EXPECT_EQ(table.currentRow(), 0);
}

// ------------------------------------------------------------------ check boxes

enum class Toggle { Click, Space };

// A click finds its own cell, while Space acts on the current one, which therefore has to be set
// first. Either way the dataset ends up on the given row if the grid follows as it should.
void toggle(DBGrid* grid, int row, int col, Toggle how) {
    const QModelIndex i = grid->model()->index(row, col);
    if (how == Toggle::Click) {
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualRect(i).center());
    } else {
        grid->setCurrentIndex(i);
        QTest::keyClick(grid, Qt::Key_Space);
    }
}

TEST_F(Grid, CheckBoxColumnsPostAtOnceOnAClickOrSpace) {
    struct Case {
        const char* name;
        GridColumn column;
        text::Variant before;
        bool tickedBefore;
        Toggle how;
        const char* after;  // the field's text once posted
    };
    // Together the cases cover both directions, both ways of toggling, the default values 1 and 0,
    // and a column's own values. Null and an unknown text such as X count as unticked, so the
    // first toggle writes the checked value.
    const Case cases[] = {
        {"defaults, null to ticked by a click", {.field = "ATIVO", .checkBox = true}, {}, false, Toggle::Click, "1"},
        {"defaults, 1 to unticked by Space",
         {.field = "ATIVO", .checkBox = true},
         text::Variant(std::int64_t(1)),
         true,
         Toggle::Space,
         "0"},
        {"own values, N to S by Space",
         {.field = "MARCA", .checkBox = true, .checkedValue = "S", .uncheckedValue = "N"},
         text::Variant(std::string("N")),
         false,
         Toggle::Space,
         "S"},
        {"own values, S to N by a click",
         {.field = "MARCA", .checkBox = true, .checkedValue = "S", .uncheckedValue = "N"},
         text::Variant(std::string("S")),
         true,
         Toggle::Click,
         "N"},
        {"a value neither ticked nor unticked shows unticked and ticks",
         {.field = "MARCA", .checkBox = true, .checkedValue = "S", .uncheckedValue = "N"},
         text::Variant(std::string("X")),
         false,
         Toggle::Click,
         "S"},
    };
    showActive();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        grid->setColumns({{"CONTRATO", "Contrato", 120}, c.column});
        setValue(1, c.column.field.c_str(), c.before);
        // Moves off the row under test, so that the toggle itself has to bring the dataset to row
        // 1; the check on currentRow further down depends on it.
        table.first();
        EXPECT_EQ(role(1, 1, Qt::CheckStateRole).toInt(), c.tickedBefore ? Qt::Checked : Qt::Unchecked);
        EXPECT_TRUE(cell(1, 1).isEmpty()) << "a check box shows no text";
        EXPECT_TRUE(grid->model()->flags(grid->model()->index(1, 1)) & Qt::ItemIsUserCheckable);
        // The cell can be ticked but not edited, which keeps a text editor from opening on the
        // click or on Space.
        EXPECT_FALSE(grid->model()->flags(grid->model()->index(1, 1)) & Qt::ItemIsEditable);
        int posts = 0;
        // Set only after setValue has posted, so it counts the toggle's post alone. It captures a
        // local of this loop pass and is taken off again straight after the toggle.
        table.events.afterPost = [&](db::Dataset&) { ++posts; };
        toggle(grid, 1, 1, c.how);
        table.events.afterPost = nullptr;
        EXPECT_EQ(posts, 1);
        // The toggle went through edit and post on its own; nothing is left pending for the user
        // to confirm.
        EXPECT_EQ(table.state(), db::DatasetState::Browse);
        EXPECT_EQ(table.currentRow(), 1);
        EXPECT_EQ(table.fieldByName(c.column.field).asString(), c.after);
        EXPECT_EQ(role(1, 1, Qt::CheckStateRole).toInt(), c.tickedBefore ? Qt::Unchecked : Qt::Checked);
        EXPECT_EQ(QApplication::focusWidget(), grid) << "no text editor opened";
    }
    // A second click on the same cell turns it back; a double click toggles once and is still
    // the grid's double click.
    toggle(grid, 1, 1, Toggle::Click);
    EXPECT_EQ(table.fieldByName("MARCA").asString(), "N");
    int doubles = 0;
    grid->OnDblClick = [&](QObject*) { ++doubles; };
    const QPoint at = grid->visualRect(grid->model()->index(1, 1)).center();
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, at);  // what a double click sends
    QTest::mousePress(grid->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseRelease(grid->viewport(), Qt::LeftButton, {}, at);
    EXPECT_EQ(doubles, 1);
    // The leading click turned N into S. The press, double click and release that follow belong to
    // the same gesture; had they toggled too, the field would be back at N.
    EXPECT_EQ(table.fieldByName("MARCA").asString(), "S");
    EXPECT_EQ(table.state(), db::DatasetState::Browse);
    EXPECT_FALSE(testkit::screenshot(&form, "grid_check_boxes").isEmpty());
}

TEST_F(Grid, AReadOnlyCheckBoxRefusesAndNothingChanges) {
    struct Case {
        const char* name;
        // Puts one lock on the grid, its column, the field or the dataset; the end of the loop
        // takes it off again.
        std::function<void()> lock;
    };
    const Case cases[] = {
        {"read-only column",
         [this] {
             grid->setColumns({{"CONTRATO"}, {.field = "ATIVO", .checkBox = true, .readOnly = true}});
         }},
        {"read-only grid", [this] { grid->SetReadOnly(true); }},
        {"read-only field", [this] { table.fieldByName("ATIVO").setReadOnly(true); }},
        {"dataset that cannot be modified", [this] { table.locked = true; }},
    };
    showActive();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        grid->setColumns({{"CONTRATO"}, {.field = "ATIVO", .checkBox = true}});
        // The value must be written before the lock is set, as some of the locks would bar this
        // edit too.
        setValue(2, "ATIVO", text::Variant(std::int64_t(1)));
        table.first();
        c.lock();
        int edits = 0;
        // Counts attempts to edit, not just changes: the grid has to refuse before the dataset is
        // asked to enter edit mode.
        table.events.beforeEdit = [&](db::Dataset&) { ++edits; };
        EXPECT_FALSE(grid->model()->flags(grid->model()->index(2, 1)) & Qt::ItemIsUserCheckable);
        toggle(grid, 2, 1, Toggle::Click);
        toggle(grid, 2, 1, Toggle::Space);
        // Past the view and its flags, straight to the model, which must refuse on its own
        // account.
        EXPECT_FALSE(grid->model()->setData(grid->model()->index(2, 1), Qt::Unchecked, Qt::CheckStateRole));
        table.events.beforeEdit = nullptr;
        EXPECT_EQ(edits, 0);
        EXPECT_EQ(table.state(), db::DatasetState::Browse);
        EXPECT_EQ(table.fieldByName("ATIVO").asInteger(), 1);
        EXPECT_EQ(role(2, 1, Qt::CheckStateRole).toInt(), Qt::Checked);
        // Undoes whichever lock was set, so that the next case fails or passes by its own. The
        // read-only column needs nothing here, because setColumns replaces it at the top of the
        // loop.
        grid->SetReadOnly(false);
        table.fieldByName("ATIVO").setReadOnly(false);
        table.locked = false;
    }
}

// ------------------------------------------------------------------ footer sums

QString footerText(DBGrid* grid, const char* field) {
    // The label is found by its object name, such as DBGrid1_Footer_VALOR. The marker text tells a
    // missing label from one that is present but empty, as it is while the table is closed.
    auto* label = grid->findChild<QLabel*>(grid->objectName() + "_Footer_" + field);
    return label ? label->text() : QString("<no label>");
}

TEST_F(Grid, FooterSumsFollowInsertsEditsDeletesCancelsAndReopens) {
    // Set as "valor", yet the label is looked up below as VALOR: its name comes from the column's
    // field, not from the argument.
    grid->setFooterSum("valor", "##,###,##0.00");  // the field's name in any case
    showActive();
    struct Step {
        const char* what;
        std::function<void()> act;
        const char* shown;
    };
    // The steps build on one another, so their order matters. From 249.235,06: adding 0.94 gives
    // 249.236,00; row 0 going from 150000 to 100000 gives 199.236,00; clearing the 98000.5 gives
    // 101.235,50; deleting row 0 leaves 1.235,50. The row with the null is then the first, so
    // typing -5000 there shows -3.764,50, and the later 1.0 gives 1.236,50.
    const Step steps[] = {
        {"as opened", [] {}, "249.235,06"},
        {"an appended row counts once posted",
         [&] {
             table.append();
             table.fieldByName("VALOR").setAsFloat(0.94);
             table.post();
         },
         "249.236,00"},
        {"an edit, posted", [&] { setValue(0, "VALOR", text::Variant(100000.0)); }, "199.236,00"},
        {"a null counts as nothing", [&] { setValue(1, "VALOR", text::Variant()); }, "101.235,50"},
        {"a row deleted",
         [&] {
             table.setCurrentRow(0);
             table.deleteRecord();
         },
         "1.235,50"},
        {"a row being inserted shows as its cells do",
         [&] {
             table.append();
             table.fieldByName("VALOR").setAsFloat(10);
         },
         "1.245,50"},
        {"the insert cancelled", [&] { table.cancel(); }, "1.235,50"},
        {"an edit being typed",
         [&] {
             table.first();
             table.edit();
             table.fieldByName("VALOR").setAsFloat(-5000);
         },
         "-3.764,50"},
        {"the edit cancelled", [&] { table.cancel(); }, "1.235,50"},
        {"changes made with the controls disabled",
         [&] {
             table.disableControls();
             setValue(0, "VALOR", text::Variant(1.0));
             table.enableControls();
         },
         "1.236,50"},
        {"closed: no sum", [&] { table.close(); }, ""},
        {"opened again empty", [&] { table.open(); }, "0,00"},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        s.act();
        // Read right after the step, with no events processed in between: the sum has to follow
        // the dataset's notice at once.
        EXPECT_EQ(footerText(grid, "VALOR").toStdString(), s.shown);
    }
    EXPECT_EQ(footerText(grid, "TAXA"), "<no label>") << "a column without a sum has no label";
}

TEST_F(Grid, EachFooterSumHasItsOwnFormatAndAScreenMayChangeItAtRunTime) {
    // The field is declared while the table is closed, and closing also drops the fixture's rows,
    // so the sums below come from the two new rows alone.
    table.close();
    table.declareField("MOEDA", FieldClass::String, 5);  // the grid does not show it
    table.open();
    for (const char* m : {"R$", "US$"}) {
        table.append();
        table.fieldByName("MOEDA").setAsString(m);
        // The half cent shows where the rounding happens: 1000.125 twice is 2000.25, whereas
        // rounding each row to two decimals first would give a different last digit.
        table.fieldByName("VALOR").setAsFloat(1000.125);
        table.fieldByName("TAXA").setAsFloat(0.5);
        table.post();
    }
    grid->setFooterSum("VALOR", "R$ ##,###,##0.00");
    grid->setFooterSum("TAXA");              // the column's display format
    grid->setFooterFormat("CONTRATO", "0");  // no sum set: nothing appears
    // As a screen does: the sum follows the current row's currency symbol.
    table.events.afterScroll = [&](db::Dataset& d) {
        grid->setFooterFormat("VALOR", d.fieldByName("MOEDA").asString() + " ##,###,##0.00");
    };
    showActive();
    table.first();
    EXPECT_EQ(footerText(grid, "VALOR").toStdString(), "R$ 2.000,25");
    // Two times 0.5, written with the four decimals of the column's own format because
    // setFooterSum was given none.
    EXPECT_EQ(footerText(grid, "TAXA").toStdString(), "1,0000");
    table.next();
    // Only the format followed the move to the second row; the sum still covers both rows.
    EXPECT_EQ(footerText(grid, "VALOR").toStdString(), "US$ 2.000,25");
    grid->setFooterFormat("TAXA", "0.0");
    EXPECT_EQ(footerText(grid, "TAXA").toStdString(), "1,0");
    grid->setFooterFormat("VALOR", "");  // back to the column's
    EXPECT_EQ(footerText(grid, "VALOR").toStdString(), "2.000,25");
    // A format alone makes no label; it takes setFooterSum to create one.
    EXPECT_EQ(footerText(grid, "CONTRATO"), "<no label>");
    // The table outlives the form, so a handler that uses the grid is not left on it.
    table.events.afterScroll = nullptr;
}

TEST_F(Grid, FooterLabelsStandUnderTheirColumns) {
    grid->setFooterSum("VALOR");
    grid->setFooterSum("TAXA");
    showActive();
    auto* valor = grid->findChild<QLabel*>("DBGrid1_Footer_VALOR");
    auto* taxa = grid->findChild<QLabel*>("DBGrid1_Footer_TAXA");
    ASSERT_TRUE(valor && taxa);
    // Compares everything in the grid's own coordinates. A cell's rectangle is relative to the
    // viewport, which itself starts right of and below the grid's corner, so the viewport's offset
    // is added.
    auto under = [&](QLabel* label, int column) {
        const QRect cell = grid->visualRect(grid->model()->index(0, column));
        const QPoint at = label->mapTo(grid, QPoint(0, 0));
        const QPoint viewport = grid->viewport()->mapTo(grid, QPoint(0, 0));
        EXPECT_EQ(at.x(), viewport.x() + cell.left()) << "column " << column;
        EXPECT_EQ(label->width(), grid->columnWidth(column)) << "column " << column;
        EXPECT_GE(at.y(), viewport.y() + grid->viewport()->height()) << "below the rows";
        EXPECT_GT(label->height(), 0);
        EXPECT_LE(at.y() + label->height(), grid->height()) << "inside the grid";
    };
    under(valor, 1);
    under(taxa, 2);
    EXPECT_EQ(valor->alignment() & Qt::AlignHorizontal_Mask, Qt::AlignRight);
    EXPECT_EQ(taxa->alignment() & Qt::AlignHorizontal_Mask, Qt::AlignHCenter) << "the column's alignment";
    // Widening VALOR from 110 to 150 pushes TAXA to the right, and the label of TAXA has to move
    // along.
    grid->setColumnWidth(1, 150);
    under(taxa, 2);
    // Moves TAXA to the front on screen only. Its logical number stays 2, so the checks keep using
    // 1 and 2 and the labels must not be placed by logical order.
    grid->horizontalHeader()->moveSection(2, 0);
    under(valor, 1);
    under(taxa, 2);
    grid->setColumnHidden(1, true);
    QApplication::processEvents();
    // A hidden column takes its label with it, and the label beside it closes up with its column.
    EXPECT_TRUE(valor->isHidden());
    under(taxa, 2);
}

// ------------------------------------------------------------------ cell styles

// A database that counts the statements it prepares and answers every one with the same rows.
class CountingConnection : public db::Connection {
public:
    // The answer to any statement, whatever its text. Statements refer to this vector instead of
    // copying it, so the connection must outlive them.
    std::vector<std::vector<text::Variant>> rows;
    // Tests note this count after the query has opened and compare it later, to prove that
    // painting and summing read from memory.
    int prepared = 0;

    std::unique_ptr<db::Statement> prepare(const std::string&) override {
        ++prepared;
        return std::make_unique<Rows>(rows);
    }
    void beginTransaction() override {}
    void commit() override {}
    void rollback() override {}
    bool inTransaction() const override { return false; }
    std::string userName() const override { return "KORVA"; }

private:
    struct Rows : db::Statement {
        explicit Rows(const std::vector<std::vector<text::Variant>>& r) : rows(r) {}
        const std::vector<std::vector<text::Variant>>& rows;
        // Stands before the first row. step moves first and checks afterwards, so 200 rows give
        // true for 0 to 199 and false at 200; value may be called only after a step that returned
        // true.
        int at = -1;
        int parameterCount() const override { return 0; }
        std::string parameterName(int) const override { return {}; }
        void bind(int, const text::Variant&) override {}
        bool bind(const std::string&, const text::Variant&) override { return false; }
        void clearBindings() override {}
        bool step() override { return ++at < static_cast<int>(rows.size()); }
        int columnCount() const override { return 3; }
        db::ColumnInfo column(int i) const override {
            // The order must match that of the values in a row of the connection, since value
            // picks them by the same number.
            static const db::ColumnInfo cols[] = {{"CONTRATO", db::ColumnClass::Text, 20},
                                                  {"VALOR", db::ColumnClass::Float},
                                                  {"ATIVO", db::ColumnClass::Integer}};
            return cols[i];
        }
        text::Variant value(int i) const override { return rows[static_cast<size_t>(at)][static_cast<size_t>(i)]; }
        void reset() override { at = -1; }
        std::int64_t rowsAffected() const override { return 0; }
    };
};

// A query over 200 rows, many more than the small grid can show, so a test can tell painted rows
// from the rest. The connection comes first among the data members because the database and the
// query use it to the end.
class GridStyle : public ::testing::Test {
protected:
    // Runs while the members are being built. SetUp would be too late, as the form and the grid
    // exist before it is called.
    bool app_ = (testkit::ensureApp(), true);
    void SetUp() override {
        // The rows follow a rule the tests rely on: VALOR is 100 times the row number, and ATIVO
        // is 0 at rows 0, 3, 6 and so on, otherwise 1.
        for (int i = 0; i < 200; ++i)
            conn.rows.push_back({text::Variant("C-" + std::to_string(i)), text::Variant(i * 100.0),
                                 text::Variant(std::int64_t(i % 3 == 0 ? 0 : 1))});
        // The connection has to be in place before the query opens, since opening prepares the
        // statement.
        database.adopt(&conn);
        query.setSql("SELECT CONTRATO, VALOR, ATIVO FROM CONTRATO");
        query.open();
        grid->setDataSource(ds);
        grid->setColumns({{"CONTRATO", "Contrato", 120}, {"VALOR", "Valor", 110, {}, "##,##0.00"}});
        form.resize(300, 220);
        grid->resize(280, 200);
    }
    void show() {
        form.Show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
        // repaint draws at once, where update would only queue the painting; what the style was
        // asked can be checked as soon as show returns.
        grid->viewport()->repaint();
    }
    // Rows the view shows, by the cells at the viewport's top and bottom.
    std::pair<int, int> shownRows() {
        const int top = grid->rowAt(0);
        int bottom = grid->rowAt(grid->viewport()->height() - 1);
        // rowAt gives -1 where no row lies at that height, as when the rows end above the bottom
        // edge; the last row is then the lowest shown.
        if (bottom < 0) bottom = grid->model()->rowCount() - 1;
        return {top, bottom};
    }

    CountingConnection conn;
    db::Database database;
    db::Query query{&database};
    Form form{nullptr};
    DataSource* ds = new DataSource(&form, "DS_Contrato", &query);
    DBGrid* grid = new DBGrid(&form, "DBGrid1");
};

TEST_F(GridStyle, TheStyleRunsForPaintedCellsOnlyAndRunsNoStatement) {
    // An ordered set, so its first and last elements are the topmost and lowest rows asked about.
    std::set<int> asked;
    grid->setCellStyle([&](const CellContext& c) {
        asked.insert(c.row);
        CellStyle s;
        // Reads a field the grid has no column for: the style sees the whole record, not just the
        // cell being painted.
        if (c.value("ATIVO").toInt() == 0) s.textColor = Qt::red;
        return s;
    });
    // Taken after the fixture opened its query, so only statements caused by showing, painting or
    // scrolling would raise the count.
    const int opened = conn.prepared;
    show();
    ASSERT_FALSE(asked.empty());
    auto [top, bottom] = shownRows();
    // Guards the test itself: if all 200 rows fitted, asking about each of them would look right.
    ASSERT_LT(bottom, 40) << "the test needs more rows than fit";
    EXPECT_EQ(*asked.begin(), top);
    EXPECT_LE(*asked.rbegin(), bottom);

    // Forgets the rows painted at the top, so that the lower bound below speaks only of the
    // painting after the scroll.
    asked.clear();
    grid->scrollToBottom();
    grid->viewport()->repaint();
    std::tie(top, bottom) = shownRows();
    EXPECT_EQ(bottom, 199);
    ASSERT_FALSE(asked.empty());
    EXPECT_GE(*asked.begin(), top) << "rows above the view are not asked";
    EXPECT_EQ(conn.prepared, opened) << "painting runs no statement";
}

TEST_F(GridStyle, ColoursBoldAndAPictureReachTheViewThroughTheModelRoles) {
    QPixmap flag(8, 8);
    flag.fill(Qt::green);
    // The order of the tests matters: the selected look is applied after the red, so a cell that
    // is both inactive and selected gets white text. The icon depends on the cell's field too, and
    // thus appears in CONTRATO alone, from row 5 on, where VALOR reaches 500.
    grid->setCellStyle([&](const CellContext& c) {
        CellStyle s;
        if (c.value("ATIVO").toInt() == 0) s.textColor = Qt::red;
        if (c.current) s.bold = true;
        if (c.selected) {
            s.textColor = Qt::white;
            s.background = QColor(10, 36, 106);
        }
        if (c.field && c.field->name() == "CONTRATO" && c.value("VALOR").toDouble() >= 500) s.icon = QIcon(flag);
        return s;
    });
    show();
    QAbstractItemModel* m = grid->model();
    // The form is shown first, so this move of the current cell also selects it, which the first
    // case needs.
    grid->setCurrentIndex(m->index(0, 0));
    auto at = [&](int row, int col, int r) { return m->index(row, col).data(r); };
    struct Case {
        int row, col;
        QColor text, background;
        bool bold, icon;
    };
    // Row 0 is current with its first cell selected; rows 0 and 3 are inactive.
    const Case cases[] = {
        {0, 0, Qt::white, QColor(10, 36, 106), true, false},
        {0, 1, Qt::red, {}, true, false},
        {1, 0, {}, {}, false, false},
        {3, 1, Qt::red, {}, false, false},
        {6, 0, Qt::red, {}, false, true},
        {7, 0, {}, {}, false, true},
        {7, 1, {}, {}, false, false},
    };
    // Row 6 is inactive (6 is divisible by 3) and its 600 passes 500, so it gets red and an icon;
    // row 7 gets just the icon, and only in column 0. An empty colour in a case means that the
    // role holds none, which reads back as an invalid QColor.
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "row " << c.row << " column " << c.col);
        EXPECT_EQ(at(c.row, c.col, Qt::ForegroundRole).value<QColor>(), c.text);
        EXPECT_EQ(at(c.row, c.col, Qt::BackgroundRole).value<QColor>(), c.background);
        EXPECT_EQ(at(c.row, c.col, Qt::FontRole).value<QFont>().bold(), c.bold);
        EXPECT_EQ(!at(c.row, c.col, Qt::DecorationRole).value<QIcon>().isNull(), c.icon);
    }
    EXPECT_EQ(at(1, 0, Qt::DisplayRole).toString().toStdString(), "C-1") << "the text stays";

    // The current row moves: the whole old and new rows are asked again (the view itself
    // repaints only the current cells) and take the current row's look.
    std::set<std::pair<int, int>> asked;
    grid->setCellStyle([&](const CellContext& c) {
        asked.insert({c.row, c.column});
        CellStyle s;
        s.bold = c.current;
        return s;
    });
    // Lets the repaint caused by the new style finish before the record is cleared; otherwise its
    // cells would count as asked because of the move.
    QApplication::processEvents();
    asked.clear();
    std::set<int> told;  // rows the model tells views to show again
    QObject::connect(m, &QAbstractItemModel::dataChanged, grid, [&](const QModelIndex& from, const QModelIndex& to) {
        // Counts only notices that run from the first to the last column. One for single cells
        // would leave the rest of the row in its old look.
        if (from.column() == 0 && to.column() == m->columnCount() - 1)
            for (int r = from.row(); r <= to.row(); ++r) told.insert(r);
    });
    query.next();
    QApplication::processEvents();
    EXPECT_EQ(told, (std::set<int>{0, 1})) << "whole rows, for views that repaint only the changed cells";
    // Column 1 is the telling one: the current cell is in column 0, so these cells are painted
    // again only if the whole rows were announced.
    EXPECT_TRUE(asked.count({0, 1}) && asked.count({1, 1}));
    EXPECT_FALSE(at(0, 1, Qt::FontRole).value<QFont>().bold());
    EXPECT_TRUE(at(1, 0, Qt::FontRole).value<QFont>().bold() && at(1, 1, Qt::FontRole).value<QFont>().bold());
    EXPECT_FALSE(testkit::screenshot(&form, "grid_styles").isEmpty());
}

TEST_F(GridStyle, AFooterSumsTheRowsInMemoryAndHidesNoRow) {
    grid->setFooterSum("VALOR");  // set before the grid is shown, as a screen does
    const int opened = conn.prepared;
    show();
    // 100 times the sum of 0 to 199, which is 19900, gives 1.990.000,00: the rows out of sight are
    // counted as well.
    EXPECT_EQ(footerText(grid, "VALOR").toStdString(), "1.990.000,00");
    grid->scrollToBottom();
    QApplication::processEvents();
    const QRect last = grid->visualRect(grid->model()->index(199, 0));
    ASSERT_TRUE(last.isValid());
    auto* footer = grid->findChild<QLabel*>("DBGrid1_Footer_VALOR");
    ASSERT_TRUE(footer);
    const int footerTop = footer->mapTo(grid, QPoint(0, 0)).y();
    EXPECT_GT(footer->height(), 0);
    EXPECT_LE(footerTop + footer->height(), grid->height());
    // The cell's corner is given in the viewport's coordinates and the footer's top in the grid's,
    // so the corner is mapped before the two are compared.
    EXPECT_LT(grid->viewport()->mapTo(grid, last.bottomLeft()).y(), footerTop)
        << "the last row is not under the footer";
    // Moving to the end and painting again must not fetch the rows anew for the sum.
    query.last();
    grid->viewport()->repaint();
    EXPECT_EQ(conn.prepared, opened) << "the sum reads no statement";
}

}  // namespace

namespace {

// Rows as the database gave them, whatever their columns' classes: a text stored in a number
// column, a date beyond the calendar.
struct RawRows : db::MemTable {
    std::vector<std::vector<text::Variant>> rows;
    // The base class opens first and then the rows are added as they are. Going through the
    // fields' setters would apply each column's class, and the odd values could not get in.
    void openData() override {
        MemTable::openData();
        for (const auto& r : rows) addRow(r);
    }
};

// Row 0 holds well-formed values. Row 1 has a value in each column after CONTRATO that does not
// fit it, and row 2 mixes proper ones with infinities and a date that does not exist.
class GridOddValues : public ::testing::Test {
protected:
    bool app_ = (testkit::ensureApp(), true);
    void SetUp() override {
        table.declareField("CONTRATO", FieldClass::String, 20);
        table.declareField("VALOR", FieldClass::Float);
        table.declareField("TAXA", FieldClass::Float);
        table.declareField("VENCIMENTO", FieldClass::DateTime);
        table.declareField("EMISSAO", FieldClass::Date);
        table.declareField("ATIVO", FieldClass::Boolean);
        // Must be filled before the table opens, since opening is what copies these rows in. The
        // day numbers 45351 and 45350 are 29 and 28 February 2024.
        table.rows = {
            {"ACC-001", 1500.0, 5.25, text::DateTime{45351}, text::DateTime{45350}, true},
            {"ACC-002", std::string("abc"), std::string("1,2,3"), text::DateTime{1e300}, text::DateTime{std::nan("")},
             std::string("talvez")},
            {"ACC-003", 10.0, HUGE_VAL, text::DateTime{-HUGE_VAL}, std::string("31/02/2024"), false},
        };
        table.open();
        grid->setDataSource(ds);
        grid->setColumns({
            {"CONTRATO", "Contrato", 80, {}, "", true},
            {"VALOR", "Valor", 90, {}, "##,###,##0.00", true},
            {"TAXA", "Taxa", 70, {}, "", true},
            {"VENCIMENTO", "Vencimento", 90, {}, "dd/mm/yyyy", true},
            {"EMISSAO", "Emissão", 90, {}, "", true},
            {"ATIVO", "Ativo", 50, {}, "", true},
        });
        grid->setFooterSum("VALOR", "##,###,##0.00");
        grid->resize(560, 200);
        form.resize(580, 220);
    }
    QString cell(int row, int col) { return grid->model()->index(row, col).data().toString(); }

    RawRows table;
    Form form{nullptr};
    DataSource* ds = new DataSource(&form, "DS_Contrato", &table);
    DBGrid* grid = new DBGrid(&form, "DBGrid1");
};

// A value that has no form of its column shows as it is held; painting never throws, and the
// style that fails on such a value is reported once, after the paint, not per cell.
TEST_F(GridOddValues, TextInANumberColumnAndADateBeyondTheCalendarPaintAsTheyAreHeld) {
    // In place before the first paint, so that it also catches errors raised while the form is
    // being shown.
    testkit::ErrorRecorder errors;
    grid->setCellStyle([](const CellContext& c) {
        CellStyle s;
        // Throws at row 1, where VALOR holds "abc", and so fails for several cells of one paint.
        if (c.value("VALOR").toDouble() > 1000) s.bold = true;
        return s;
    });
    form.Show();
    // grab paints the grid on the spot, and the repaint after it gives the style a second chance
    // to fail.
    const QImage picture = grid->grab().toImage();
    EXPECT_TRUE(testkit::checkPicture(picture, grid->size()).isEmpty())
        << testkit::checkPicture(picture, grid->size()).toStdString();
    grid->viewport()->repaint();
    // The report comes after the paint, through the event loop, so the events have to run before
    // the errors are counted.
    testkit::processEvents();

    // Where the column's format cannot apply, the held value shows instead: a text as it stands, a
    // date out of range as its number, an infinity or a NaN by name. Row 0 is there to show that
    // the format still works for good values.
    const struct {
        int row, col;
        const char* shown;
    } cells[] = {
        {0, 1, "1.500,00"}, {0, 3, "29/02/2024"}, {0, 4, "28/02/2024"}, {1, 1, "abc"},
        {1, 2, "1,2,3"},    {1, 3, "1E+300"},     {1, 4, "NAN"},        {1, 5, "talvez"},
        {2, 2, "INF"},      {2, 3, "-INF"},       {2, 4, "31/02/2024"},
    };
    for (const auto& c : cells) EXPECT_EQ(cell(c.row, c.col).toStdString(), c.shown) << c.row << "," << c.col;
    // An editor opened on the cell would start from the same held text rather than fail on the
    // conversion.
    EXPECT_EQ(grid->model()->index(1, 1).data(Qt::EditRole).toString().toStdString(), "abc");

    // No sum can be given while a value is no number; it comes back with the row's number.
    auto* footer = grid->findChild<QLabel*>("DBGrid1_Footer_VALOR");
    ASSERT_NE(footer, nullptr);
    // Empty, not a partial sum over the two rows that do hold numbers.
    EXPECT_EQ(footer->text().toStdString(), "");
    // Two paints over several cells, yet one report.
    ASSERT_EQ(errors.errors().size(), 1u);
    EXPECT_EQ(errors.errors()[0], "'abc' não é um valor numérico válido");

    // The code that reads the value as a number is what fails, with the clear error.
    table.setCurrentRow(1);
    // The grid shows both of these values, but reading them through the field still throws: the
    // leniency lies in the display, not in the data access.
    EXPECT_THROW(table.fieldByName("VALOR").asFloat(), text::ConversionError);
    EXPECT_THROW(table.fieldByName("VENCIMENTO").text(), text::ConversionError);
    table.edit();
    table.fieldByName("VALOR").setAsFloat(2);
    table.post();
    // With "abc" replaced by 2 the sum is possible again: 1500 + 2 + 10.
    EXPECT_EQ(footer->text().toStdString(), "1.512,00");
    grid->viewport()->repaint();
    testkit::processEvents();
    EXPECT_EQ(errors.errors().size(), 1u) << "reported once";
}

}  // namespace
