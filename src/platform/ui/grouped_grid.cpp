#include "platform/ui/grouped_grid.h"

#include <QHeaderView>
#include <algorithm>

#include "platform/ui/guard.h"
#include "platform/ui/widgets.h"

namespace ui {

namespace {
constexpr quintptr kGroupRow = 0;  // internal id of a group row; a dataset row's is its group + 1
}

// ------------------------------------------------------------------ model

GroupedRowsModel::GroupedRowsModel(QObject* parent) : QAbstractItemModel(parent) {}

void GroupedRowsModel::setSource(DatasetModel* flat, std::string groupField) {
    if (flat_) disconnect(flat_, nullptr, this, nullptr);
    flat_ = flat;
    groupField_ = std::move(groupField);
    if (flat_) {
        connect(flat_, &QAbstractItemModel::modelReset, this, [this] { rebuild(); });
        connect(flat_, &QAbstractItemModel::rowsInserted, this, [this] { rebuild(); });
        connect(flat_, &QAbstractItemModel::rowsRemoved, this, [this] { rebuild(); });
        connect(flat_, &QAbstractItemModel::layoutChanged, this, [this] { rebuild(); });
        connect(flat_, &QAbstractItemModel::dataChanged, this, [this] { valuesChanged(); });
    }
    rebuild();
}

std::vector<GroupedRowsModel::Group> GroupedRowsModel::grouped() const {
    std::vector<Group> out;
    if (!flat_ || groupColumn_ < 0) return out;
    for (int r = 0; r < flat_->rowCount(); ++r) {
        const QString value = flat_->index(r, groupColumn_).data(Qt::DisplayRole).toString();
        auto it = std::find_if(out.begin(), out.end(), [&](const Group& g) { return g.value == value; });
        if (it == out.end()) out.push_back({value, {r}});
        else it->rows.push_back(r);
    }
    return out;
}

void GroupedRowsModel::rebuild() {
    beginResetModel();
    columns_.clear();
    groupColumn_ = -1;
    if (flat_) {
        const auto& cols = flat_->shownColumns();
        for (int c = 0; c < static_cast<int>(cols.size()); ++c) {
            const GridColumn& col = cols[static_cast<size_t>(c)];
            if (QString::fromStdString(col.field).compare(QString::fromStdString(groupField_), Qt::CaseInsensitive) ==
                0)
                groupColumn_ = c;
            else if (col.visible) columns_.push_back(c);
        }
    }
    groups_ = grouped();
    endResetModel();
}

void GroupedRowsModel::valuesChanged() {
    std::vector<Group> now = grouped();
    const bool same = std::equal(now.begin(), now.end(), groups_.begin(), groups_.end(),
                                 [](const Group& a, const Group& b) { return a.value == b.value && a.rows == b.rows; });
    if (!same) {
        rebuild();
        return;
    }
    const int last = columnCount() - 1;
    for (int g = 0; g < groupCount() && last >= 0; ++g) {
        const QModelIndex group = index(g, 0);
        const int rows = static_cast<int>(groups_[static_cast<size_t>(g)].rows.size());
        if (rows > 0) Q_EMIT dataChanged(index(0, 0, group), index(rows - 1, last, group));
    }
}

QString GroupedRowsModel::groupText(int group) const {
    if (group < 0 || group >= groupCount() || !flat_) return {};
    const QString caption = flat_->headerData(groupColumn_, Qt::Horizontal, Qt::DisplayRole).toString();
    return caption + ": " + groups_[static_cast<size_t>(group)].value;
}

int GroupedRowsModel::datasetRow(const QModelIndex& index) const {
    if (!index.isValid() || index.internalId() == kGroupRow) return -1;
    const auto& g = groups_[static_cast<size_t>(index.internalId() - 1)];
    return g.rows[static_cast<size_t>(index.row())];
}

QModelIndex GroupedRowsModel::indexOfRow(int datasetRow) const {
    for (int g = 0; g < groupCount(); ++g) {
        const auto& rows = groups_[static_cast<size_t>(g)].rows;
        const auto it = std::find(rows.begin(), rows.end(), datasetRow);
        if (it != rows.end()) return createIndex(static_cast<int>(it - rows.begin()), 0, quintptr(g + 1));
    }
    return {};
}

QModelIndex GroupedRowsModel::index(int row, int column, const QModelIndex& parent) const {
    if (column < 0 || column >= columnCount()) return {};
    if (!parent.isValid()) {
        if (row < 0 || row >= groupCount()) return {};
        return createIndex(row, column, kGroupRow);
    }
    if (parent.internalId() != kGroupRow || parent.row() >= groupCount()) return {};
    const auto& rows = groups_[static_cast<size_t>(parent.row())].rows;
    if (row < 0 || row >= static_cast<int>(rows.size())) return {};
    return createIndex(row, column, quintptr(parent.row() + 1));
}

QModelIndex GroupedRowsModel::parent(const QModelIndex& child) const {
    if (!child.isValid() || child.internalId() == kGroupRow) return {};
    return createIndex(static_cast<int>(child.internalId() - 1), 0, kGroupRow);
}

int GroupedRowsModel::rowCount(const QModelIndex& parent) const {
    if (!parent.isValid()) return groupCount();
    if (parent.internalId() != kGroupRow || parent.column() != 0 || parent.row() >= groupCount()) return 0;
    return static_cast<int>(groups_[static_cast<size_t>(parent.row())].rows.size());
}

int GroupedRowsModel::columnCount(const QModelIndex&) const { return static_cast<int>(columns_.size()); }

QVariant GroupedRowsModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || !flat_) return {};
    if (index.internalId() == kGroupRow) {
        if (index.column() != 0) return {};
        if (role == Qt::DisplayRole) return groupText(index.row());
        return {};
    }
    return flat_->index(datasetRow(index), columns_[static_cast<size_t>(index.column())]).data(role);
}

QVariant GroupedRowsModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (!flat_ || orientation != Qt::Horizontal || section < 0 || section >= columnCount()) return {};
    return flat_->headerData(columns_[static_cast<size_t>(section)], orientation, role);
}

Qt::ItemFlags GroupedRowsModel::flags(const QModelIndex& index) const {
    if (!index.isValid()) return Qt::NoItemFlags;
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable;
}

// ------------------------------------------------------------------ view

DBGroupedGrid::DBGroupedGrid(QWidget* parent, const QString& name, std::string cls)
    : QTreeView(parent), Control(this, std::move(cls)) {
    declare(this, name);
    flat_.setReadOnly(true);
    setModel(&tree_);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setUniformRowHeights(true);
    setItemsExpandable(true);
    header()->setSectionsMovable(false);
    connect(&tree_, &QAbstractItemModel::modelReset, this, [this] { rebuilt(); });
    connect(selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this](const QModelIndex& now) {
        if (syncing_) return;
        const int row = tree_.datasetRow(now);
        db::Dataset* ds = dataSource() ? dataSource()->dataset() : nullptr;
        if (row < 0 || !ds || !ds->active() || ds->currentRow() == row) return;
        guard([&] { ds->setCurrentRow(row); });
        if (ds->currentRow() != row) followDataset(ds->currentRow());  // the move was refused
    });
    connect(this, &QTreeView::doubleClicked, this, [this](const QModelIndex& i) {
        if (tree_.datasetRow(i) >= 0) fire(OnDblClick);
    });
    flat_.onCurrentChanged = [this](int row) { followDataset(row); };
}

void DBGroupedGrid::setDataSource(DataSource* source) {
    flat_.setDataSource(source);
    tree_.setSource(&flat_, groupField_);
}

void DBGroupedGrid::setColumns(std::vector<GridColumn> columns) {
    flat_.setColumns(std::move(columns));
    tree_.setSource(&flat_, groupField_);
}

void DBGroupedGrid::setGroupField(std::string field) {
    groupField_ = std::move(field);
    tree_.setSource(&flat_, groupField_);
}

void DBGroupedGrid::rebuilt() {
    for (int g = 0; g < tree_.groupCount(); ++g) setFirstColumnSpanned(g, QModelIndex(), true);
    int treeColumn = 0;
    for (const GridColumn& c : flat_.shownColumns()) {
        if (!c.visible ||
            QString::fromStdString(c.field).compare(QString::fromStdString(groupField_), Qt::CaseInsensitive) == 0)
            continue;
        if (c.width >= 0) setColumnWidth(treeColumn, c.width);
        ++treeColumn;
    }
    expandAll();
    db::Dataset* ds = dataSource() ? dataSource()->dataset() : nullptr;
    followDataset(ds && ds->active() ? ds->currentRow() : -1);
}

void DBGroupedGrid::followDataset(int row) {
    const QModelIndex at = tree_.indexOfRow(row);
    if (!at.isValid()) return;
    syncing_ = true;
    setCurrentIndex(at);
    scrollTo(at);
    syncing_ = false;
}

}  // namespace ui
