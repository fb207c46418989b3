#pragma once
// The data grid: a table view over a dataset (through a data source) whose rows are formatted
// only when shown, with columns (caption, field, width, alignment, display format, visible),
// a read-only switch, the current row following the dataset and back, title clicks, double
// clicks and bands over the titles. Its "selected index" is the current column counted over
// the visible columns, in display order. A column may show a check box; a screen may style each
// cell from the row's values. A footer row may show the sum of chosen columns. In multi-select
// mode the grid selects whole rows, kept as the dataset's bookmarks.
#include <QAbstractTableModel>
#include <QColor>
#include <QHeaderView>
#include <QIcon>
#include <QItemSelectionModel>
#include <QLabel>
#include <QPointer>
#include <QTableView>
#include <functional>
#include <map>
#include <string_view>
#include <vector>

#include "platform/ui/control.h"
#include "platform/ui/datasource.h"

namespace ui {

struct GridColumn {
    std::string field;
    QString caption;               // empty: the field's display label
    int width = -1;                // pixels; -1: the view's default
    Qt::Alignment alignment = {};  // none: numbers right, everything else left
    std::string displayFormat;     // empty: the field's own
    bool visible = true;
    // A check box instead of text: ticked when the field's value reads as checkedValue; any
    // other value, null included, shows unticked. A click or Space on an editable one writes
    // checkedValue or uncheckedValue and posts at once.
    bool checkBox = false;
    std::string checkedValue = "1";
    std::string uncheckedValue = "0";
    bool readOnly = false;  // the column takes no edit, whatever the grid allows
};

// What a cell style function is given: one cell that the view shows.
struct CellContext {
    int row = -1;     // the dataset's buffer row
    int column = -1;  // the model column
    const GridColumn* gridColumn = nullptr;
    const db::Field* field = nullptr;  // the column's field; null when the dataset lacks it
    const db::Dataset* dataset = nullptr;
    bool selected = false;  // the cell is selected in the view
    bool current = false;   // the row is the dataset's current row
    // A field's value in this row (read from the dataset's buffer); null when there is no
    // such field.
    const text::Variant& value(std::string_view fieldName) const;
};

// How a cell looks; what is left unset stays the view's.
struct CellStyle {
    QColor textColor;   // invalid: the view's (on a selected cell: instead of the highlighted text)
    QColor background;  // invalid: the view's (on a selected cell: instead of the highlight)
    bool bold = false;
    QIcon icon;  // a small picture before the text
};
// Called only for the cells the view asks for (while painting them); it must read the row's
// values only, never the database.
using CellStyleFunction = std::function<CellStyle(const CellContext&)>;

// Titles spanning columns above the column titles.
struct GridBand {
    QString caption;
    int firstColumn = 0;
    int columnCount = 1;
};

// Rows of a dataset for a view.
class DatasetModel : public QAbstractTableModel {
public:
    // The header role that gives a column's field name.
    static constexpr int kFieldNameRole = Qt::UserRole + 1;
    explicit DatasetModel(QObject* parent = nullptr);
    ~DatasetModel() override;

    void setDataSource(DataSource* source);
    DataSource* dataSource() const { return source_; }
    // No columns: every field of the dataset.
    void setColumns(std::vector<GridColumn> columns);
    const std::vector<GridColumn>& columns() const { return columns_; }
    db::Field* fieldAt(int column) const;
    void setReadOnly(bool on) { readOnly_ = on; }
    void setCellStyle(CellStyleFunction f);
    // The view's selection, which a cell style sees.
    void setSelectionModel(QItemSelectionModel* m) { selection_ = m; }

    // The dataset's current row moved.
    std::function<void(int row)> onCurrentChanged;
    // Values, rows or fields may have changed (any change but a move or a state change).
    std::function<void()> onValuesChanged;
    // The rows were laid out again (the view's selection is gone); kind is the dataset's change.
    std::function<void(int kind)> onRowsReset;
    // The columns in use: the declared ones, or every field when none is declared.
    const std::vector<GridColumn>& shownColumns() const { return shown_; }
    bool datasetOpen() const { return !closed_; }

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    void multiData(const QModelIndex& index, QModelRoleDataSpan roleDataSpan) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;

private:
    void changed(int kind, int row);
    void resolve();
    bool canEdit(int column) const;
    CellStyle styleOf(const QModelIndex& index) const;
    QVariant value(const QModelIndex& index, int role, const CellStyle* style) const;
    void restyleRow(int row);
    QPointer<DataSource> source_;
    int listen_ = 0;
    std::vector<GridColumn> columns_;
    std::vector<GridColumn> shown_;  // the columns in use (the declared ones or every field)
    std::vector<db::Field*> fields_;
    bool closed_ = true;
    bool readOnly_ = false;
    int current_ = -1;
    CellStyleFunction style_;
    // A style that threw is reported once, after the paint, until the rows or the style change.
    mutable bool styleFailed_ = false;
    QPointer<QItemSelectionModel> selection_;
};

class DBGrid : public QTableView, public Control {
public:
    explicit DBGrid(QWidget* parent, const QString& name = {}, std::string cls = "TDBGrid");

    void setDataSource(DataSource* source);
    DataSource* dataSource() const { return model_.dataSource(); }
    void setColumns(std::vector<GridColumn> columns);
    const std::vector<GridColumn>& columns() const { return model_.columns(); }
    void setBands(std::vector<GridBand> bands);
    DatasetModel& datasetModel() { return model_; }
    // How each cell looks (none: the view's look everywhere).
    void setCellStyle(CellStyleFunction f);

    int visibleColumnCount() const;
    // Position of the current column among the visible ones, -1 when there is none.
    int selectedIndex() const;
    void setSelectedIndex(int index);
    // The model column shown at a visible position, -1 when out of range.
    int columnAt(int visibleIndex) const;

    // A click on a column title (guarded); the column is the model column.
    std::function<void(QObject* sender, int column)> OnTitleClick;

    // The sort order a grid-suite view keeps for one column at a time (the title shows it).
    enum class SortOrder { None, Ascending, Descending };
    SortOrder sortOrder(int column) const { return column == sortColumn_ ? sortOrder_ : SortOrder::None; }
    void setSortOrder(int column, SortOrder order);

    void SetReadOnly(bool on) override;

    // Multi-select: whole rows are selected, a click alone selects one, Ctrl+click toggles one and
    // Shift+click or Shift+Up/Down extends from the anchor; the current row still follows the
    // click. Off (the default): one cell, the current one.
    void setMultiSelect(bool on);
    bool multiSelect() const { return multiSelect_; }
    // The selected rows as the dataset's bookmarks, in the rows' order. They stay with their rows
    // when rows are inserted or deleted before them; a deleted row leaves them, and a reopen (a
    // title sort included) or a close clears them. Empty when not in multi-select mode.
    const std::vector<db::Bookmark>& selectedBookmarks() const { return selected_; }

    // Footer sums: a row under the data showing, under each column of the field, the sum of the
    // field's non-null values over the dataset's rows as they stand in memory (the row being
    // inserted or edited included, as its cells show it), in the display format given (empty:
    // the column's display format, else the general form). Kept up to date on every change of
    // the rows, without reading the database; a closed dataset shows no sum. Each sum's label is
    // named "<grid>_Footer_<FIELD>".
    void setFooterSum(const std::string& field, const std::string& format = {});
    // A sum's display format, changed at run time (a sum not set is left alone).
    void setFooterFormat(const std::string& field, const std::string& format);

protected:
    void updateGeometries() override;

private:
    void applyColumns();
    void followDataset(int row);
    void readSelection();
    void restoreSelection(int kind);
    void refreshFooter();
    void placeFooter();
    DatasetModel model_;
    bool syncing_ = false;
    int sortColumn_ = -1;
    SortOrder sortOrder_ = SortOrder::None;
    bool multiSelect_ = false;
    bool restoring_ = false;
    std::vector<db::Bookmark> selected_;                // in the rows' order
    const db::Dataset* selectedOf_ = nullptr;           // whose bookmarks they are (compared only)
    std::map<std::string, std::string> footerFormats_;  // upper-case field name -> format
    QWidget* footer_ = nullptr;
    std::vector<QLabel*> footerLabels_;  // one per model column, null where no sum is shown
};

}  // namespace ui
