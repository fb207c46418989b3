// The grouped grid: groups in the order their values first appear, rows under them, the
// current row followed both ways, a change of group value regrouping, a closed dataset empty.
#include <gtest/gtest.h>

#include "platform/db/database.h"
#include "platform/ui/datasource.h"
#include "platform/ui/grouped_grid.h"
#include "platform/ui/testing/scripted.h"

namespace {

using namespace ui;
using db::FieldClass;

class GroupedGrid : public ::testing::Test {
protected:
    bool app_ = (testkit::ensureApp(), true);
    void SetUp() override {
        table.declareField("GRUPO", FieldClass::String, 20);
        table.declareField("NOME", FieldClass::String, 20);
        table.declareField("N", FieldClass::Integer);
        table.open();
        const std::tuple<const char*, const char*, int> rows[] = {
            {"B", "um", 1}, {"A", "dois", 2}, {"B", "tres", 3}, {"A", "quatro", 4}};
        for (auto [g, n, v] : rows) {
            table.append();
            table.fieldByName("GRUPO").setAsString(g);
            table.fieldByName("NOME").setAsString(n);
            table.fieldByName("N").setAsInteger(v);
            table.post();
        }
        table.first();
        grid.setGroupField("GRUPO");
        grid.setColumns({{"GRUPO", "Grupo", -1, {}, "", false}, {"NOME", "Nome", 100}, {"N", "N", 40}});
        grid.setDataSource(&ds);
    }
    GroupedRowsModel& m() { return grid.groupedModel(); }
    QString cell(int group, int row, int column) {
        return m().index(row, column, m().index(group, 0)).data(Qt::DisplayRole).toString();
    }

    db::MemTable table;
    DataSource ds{nullptr, "ds", &table};
    DBGroupedGrid grid{nullptr, "grid"};
};

TEST_F(GroupedGrid, RowsStandUnderTheirGroupsInTheOrderTheyFirstAppear) {
    ASSERT_EQ(m().groupCount(), 2);
    EXPECT_EQ(m().groupText(0), "Grupo: B");
    EXPECT_EQ(m().groupText(1), "Grupo: A");
    EXPECT_EQ(m().columnCount(), 2);  // the group field is no column
    EXPECT_EQ(m().headerData(0, Qt::Horizontal, Qt::DisplayRole).toString(), "Nome");
    EXPECT_EQ(m().rowCount(m().index(0, 0)), 2);
    EXPECT_EQ(cell(0, 1, 0), "tres");
    EXPECT_EQ(cell(1, 0, 0), "dois");
    EXPECT_EQ(cell(1, 1, 1), "4");
    EXPECT_TRUE(grid.isExpanded(m().index(0, 0)));
    EXPECT_TRUE(grid.isExpanded(m().index(1, 0)));
    EXPECT_EQ(m().datasetRow(m().index(0, 0)), -1);  // a group row is no dataset row
}

TEST_F(GroupedGrid, CurrentRowFollowsTheDatasetAndBack) {
    table.setCurrentRow(3);
    EXPECT_EQ(m().datasetRow(grid.currentIndex()), 3);
    EXPECT_EQ(grid.currentIndex().parent().row(), 1);
    // Picked in the view: the dataset moves; a group row moves nothing.
    grid.setCurrentIndex(m().index(1, 0, m().index(0, 0)));
    EXPECT_EQ(table.currentRow(), 2);
    grid.setCurrentIndex(m().index(1, 0));
    EXPECT_EQ(table.currentRow(), 2);
}

TEST_F(GroupedGrid, ChangedGroupValueRegroupsAndAClosedDatasetShowsNothing) {
    table.setCurrentRow(0);
    table.edit();
    table.fieldByName("GRUPO").setAsString("C");
    table.post();
    ASSERT_EQ(m().groupCount(), 3);
    EXPECT_EQ(m().groupText(0), "Grupo: C");
    EXPECT_EQ(m().groupText(2), "Grupo: B");
    EXPECT_EQ(m().rowCount(m().index(2, 0)), 1);
    table.close();
    EXPECT_EQ(m().groupCount(), 0);
}

}  // namespace
