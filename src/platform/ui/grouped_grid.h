#pragma once
// A read-only data grid whose rows are grouped by the value of one field: a tree with one row
// per group, in the order the groups first appear in the dataset, and the dataset's rows under
// it, every group expanded. The current row follows the dataset and back, as in DBGrid; a group
// row is no dataset row.
#include <QAbstractItemModel>
#include <QTreeView>
#include <string>
#include <vector>

#include "platform/ui/control.h"
#include "platform/ui/datasource.h"
#include "platform/ui/grid.h"

namespace ui {

// The rows of a flat dataset model under their groups. Its columns are the flat model's shown
// columns but the group's one.
class GroupedRowsModel : public QAbstractItemModel {
public:
    explicit GroupedRowsModel(QObject* parent = nullptr);

    void setSource(DatasetModel* flat, std::string groupField);
    // The caption of a group row: "<group column's caption>: <value>".
    int groupCount() const { return static_cast<int>(groups_.size()); }
    QString groupText(int group) const;
    // The dataset row a tree index stands for; -1 for a group row or an invalid index.
    int datasetRow(const QModelIndex& index) const;
    // The tree index of a dataset row (column 0); invalid when the row is in no group.
    QModelIndex indexOfRow(int datasetRow) const;

    QModelIndex index(int row, int column, const QModelIndex& parent = {}) const override;
    QModelIndex parent(const QModelIndex& child) const override;
    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

private:
    struct Group {
        QString value;
        std::vector<int> rows;
    };
    std::vector<Group> grouped() const;
    void rebuild();
    void valuesChanged();
    DatasetModel* flat_ = nullptr;
    std::string groupField_;
    int groupColumn_ = -1;      // in the flat model
    std::vector<int> columns_;  // tree column -> flat column
    std::vector<Group> groups_;
};

class DBGroupedGrid : public QTreeView, public Control {
public:
    explicit DBGroupedGrid(QWidget* parent, const QString& name = {}, std::string cls = "TcxGrid");

    void setDataSource(DataSource* source);
    DataSource* dataSource() const { return flat_.dataSource(); }
    // The columns, the group's one among them (it is not shown as a column).
    void setColumns(std::vector<GridColumn> columns);
    void setGroupField(std::string field);
    DatasetModel& datasetModel() { return flat_; }
    GroupedRowsModel& groupedModel() { return tree_; }

private:
    void rebuilt();
    void followDataset(int row);
    DatasetModel flat_;
    GroupedRowsModel tree_;
    std::string groupField_;
    bool syncing_ = false;
};

}  // namespace ui
