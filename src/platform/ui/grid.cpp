#include "platform/ui/grid.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStyledItemDelegate>
#include <QTimer>
#include <optional>
#include <unordered_set>

#include "platform/text/case.h"
#include "platform/text/format.h"
#include "platform/ui/guard.h"
#include "platform/ui/widgets.h"

namespace ui {

// ------------------------------------------------------------------ model

namespace {
constexpr int kStyleRoles[] = {Qt::ForegroundRole, Qt::BackgroundRole, Qt::FontRole, Qt::DecorationRole};

bool isStyleRole(int role) {
    for (int r : kStyleRoles)
        if (r == role) return true;
    return false;
}

// Compared as text, so "1", 1 and 1.0 all read as "1".
bool holds(const text::Variant& v, const std::string& value) { return !v.isNull() && v.toString() == value; }

bool isNumber(const db::Field& f) {
    return f.fieldClass() == db::FieldClass::Float || f.fieldClass() == db::FieldClass::Integer;
}

// A cell's text by the column's display format or the field's own form; a value that has no such
// form (a text in a number column, a date beyond the calendar) shows as it is held.
std::string cellText(const db::Field& f, const GridColumn& c, int row) noexcept {
    if (c.displayFormat.empty()) return f.shownText(row);
    const text::Variant& v = f.valueAt(row);
    if (v.isNull()) return {};
    try {
        if (isNumber(f)) return text::formatFloat(c.displayFormat, v.toDouble());
        if (f.fieldClass() == db::FieldClass::Date || f.fieldClass() == db::FieldClass::DateTime)
            return text::formatDateTime(c.displayFormat, v.toDateTime());
    } catch (...) {
        return text::heldText(v);
    }
    return f.shownText(row);
}
}  // namespace

const text::Variant& CellContext::value(std::string_view fieldName) const {
    static const text::Variant null;
    const db::Field* f = dataset ? dataset->findField(fieldName) : nullptr;
    return f && row >= 0 && row < dataset->rowCount() ? f->valueAt(row) : null;
}

DatasetModel::DatasetModel(QObject* parent) : QAbstractTableModel(parent) {}

DatasetModel::~DatasetModel() {
    if (source_) source_->removeListener(listen_);
}

void DatasetModel::setDataSource(DataSource* source) {
    beginResetModel();
    if (source_) source_->removeListener(listen_);
    source_ = source;
    if (source_) listen_ = source_->addListener([this](const db::DatasetChange& c) { changed(c.kind, c.row); });
    resolve();
    endResetModel();
}

void DatasetModel::setColumns(std::vector<GridColumn> columns) {
    beginResetModel();
    columns_ = std::move(columns);
    resolve();
    endResetModel();
}

void DatasetModel::setCellStyle(CellStyleFunction f) {
    style_ = std::move(f);
    styleFailed_ = false;
    if (rowCount() > 0 && columnCount() > 0)
        Q_EMIT dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1),
                           QList<int>(std::begin(kStyleRoles), std::end(kStyleRoles)));
}

// A style may depend on the current row: its cells show again when it moves.
void DatasetModel::restyleRow(int row) {
    if (!style_ || row < 0 || row >= rowCount() || columnCount() == 0) return;
    Q_EMIT dataChanged(index(row, 0), index(row, columnCount() - 1),
                       QList<int>(std::begin(kStyleRoles), std::end(kStyleRoles)));
}

void DatasetModel::resolve() {
    fields_.clear();
    shown_.clear();
    db::Dataset* ds = source_ ? source_->dataset() : nullptr;
    closed_ = !ds || !ds->active();
    current_ = closed_ ? -1 : ds->currentRow();
    if (closed_) {
        shown_ = columns_;
        fields_.assign(shown_.size(), nullptr);
        return;
    }
    if (columns_.empty()) {
        for (db::Field* f : ds->fields()) {
            GridColumn c;
            c.field = f->name();
            shown_.push_back(c);
        }
    } else {
        shown_ = columns_;
    }
    for (const GridColumn& c : shown_) fields_.push_back(ds->findField(c.field));
}

db::Field* DatasetModel::fieldAt(int column) const {
    return column >= 0 && column < static_cast<int>(fields_.size()) ? fields_[static_cast<size_t>(column)] : nullptr;
}

void DatasetModel::changed(int kind, int row) {
    using K = db::DatasetChange;
    switch (kind) {
    case K::Opened:
    case K::Reset:
    case K::RowInserted:
    case K::RowRemoved:
        if (kind == K::Opened) styleFailed_ = false;
        beginResetModel();
        resolve();
        endResetModel();
        if (onRowsReset) onRowsReset(kind);
        if (onCurrentChanged) onCurrentChanged(current_);
        if (onValuesChanged) onValuesChanged();
        break;
    case K::Closed:
    case K::Destroyed:
        beginResetModel();
        if (kind == K::Destroyed) source_ = nullptr;
        closed_ = true;
        fields_.assign(fields_.size(), nullptr);
        current_ = -1;
        endResetModel();
        if (onRowsReset) onRowsReset(kind);
        if (onValuesChanged) onValuesChanged();
        break;
    case K::RowChanged:
        if (!closed_ && row >= 0 && row < rowCount()) Q_EMIT dataChanged(index(row, 0), index(row, columnCount() - 1));
        if (onValuesChanged) onValuesChanged();
        break;
    case K::FieldChanged:
        if (!closed_ && current_ >= 0 && current_ < rowCount())
            Q_EMIT dataChanged(index(current_, 0), index(current_, columnCount() - 1));
        if (onValuesChanged) onValuesChanged();
        break;
    case K::CurrentChanged: {
        const int old = current_;
        current_ = row;
        if (old >= 0 && old < rowCount()) Q_EMIT headerDataChanged(Qt::Vertical, old, old);
        if (row >= 0 && row < rowCount()) Q_EMIT headerDataChanged(Qt::Vertical, row, row);
        if (old != row) {
            restyleRow(old);
            restyleRow(row);
        }
        if (onCurrentChanged) onCurrentChanged(row);
        break;
    }
    default: break;
    }
}

int DatasetModel::rowCount(const QModelIndex& parent) const {
    if (parent.isValid() || closed_ || !source_ || !source_->dataset()) return 0;
    return source_->dataset()->rowCount();
}

int DatasetModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(shown_.size());
}

QVariant DatasetModel::data(const QModelIndex& index, int role) const {
    if (!isStyleRole(role)) return value(index, role, nullptr);
    const CellStyle style = styleOf(index);
    return value(index, role, &style);
}

// The view asks for every role of a cell at once when it paints it: the style runs once.
void DatasetModel::multiData(const QModelIndex& index, QModelRoleDataSpan roleDataSpan) const {
    std::optional<CellStyle> style;
    for (QModelRoleData& d : roleDataSpan) {
        if (isStyleRole(d.role()) && !style) style = styleOf(index);
        d.setData(value(index, d.role(), style ? &*style : nullptr));
    }
}

CellStyle DatasetModel::styleOf(const QModelIndex& index) const {
    db::Field* f = fieldAt(index.column());
    if (!style_ || !index.isValid() || index.row() >= rowCount() || index.column() >= columnCount()) return {};
    CellContext c;
    c.row = index.row();
    c.column = index.column();
    c.gridColumn = &shown_[static_cast<size_t>(index.column())];
    c.field = f;
    c.dataset = source_->dataset();
    c.selected = selection_ && selection_->model() == this && selection_->isSelected(index);
    c.current = index.row() == current_;
    CellStyle out;
    try {
        out = style_(c);
    } catch (...) {
        // Painting goes on without the style; the error box must not open inside a paint, nor
        // once per cell.
        if (!styleFailed_) {
            styleFailed_ = true;
            QTimer::singleShot(0, const_cast<DatasetModel*>(this),
                               [e = std::current_exception()] { guard([&] { std::rethrow_exception(e); }); });
        }
        return {};
    }
    return out;
}

QVariant DatasetModel::value(const QModelIndex& index, int role, const CellStyle* style) const {
    db::Field* f = fieldAt(index.column());
    if (!f || index.row() >= rowCount()) return {};
    const GridColumn& c = shown_[static_cast<size_t>(index.column())];
    const bool number = isNumber(*f);
    switch (role) {
    case Qt::DisplayRole:
        if (c.checkBox) return {};
        return QString::fromStdString(cellText(*f, c, index.row()));
    case Qt::EditRole: return QString::fromStdString(f->shownText(index.row()));
    case Qt::CheckStateRole:
        if (!c.checkBox) return {};
        return holds(f->valueAt(index.row()), c.checkedValue) ? Qt::Checked : Qt::Unchecked;
    case Qt::TextAlignmentRole:
        if (c.alignment) return int(c.alignment | Qt::AlignVCenter);
        if (c.checkBox) return int(Qt::AlignCenter);
        return int((number ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter);
    case Qt::ForegroundRole:
        if (style && style->textColor.isValid()) return style->textColor;
        return {};
    case Qt::BackgroundRole:
        if (style && style->background.isValid()) return style->background;
        return {};
    case Qt::FontRole:
        if (style && style->bold) {
            QFont font;
            font.setBold(true);
            return font;
        }
        return {};
    case Qt::DecorationRole:
        if (style && !style->icon.isNull()) return style->icon;
        return {};
    default: return {};
    }
}

QVariant DatasetModel::headerData(int section, Qt::Orientation orientation, int role) const {
    // A column's field, for tools that find a column whatever its caption.
    if (role == kFieldNameRole && orientation == Qt::Horizontal && section >= 0 && section < columnCount())
        return QString::fromStdString(shown_[static_cast<size_t>(section)].field);
    if (role != Qt::DisplayRole) return QAbstractTableModel::headerData(section, orientation, role);
    if (orientation == Qt::Vertical) return section == current_ ? QString::fromUtf8("▶") : QString();
    if (section < 0 || section >= columnCount()) return {};
    const GridColumn& c = shown_[static_cast<size_t>(section)];
    if (!c.caption.isEmpty()) return c.caption;
    db::Field* f = fieldAt(section);
    return QString::fromStdString(f ? f->displayLabel() : c.field);
}

bool DatasetModel::canEdit(int column) const {
    db::Field* f = fieldAt(column);
    return !readOnly_ && f && !f->readOnly() && !shown_[static_cast<size_t>(column)].readOnly && source_ &&
           source_->dataset() && source_->dataset()->canModify();
}

Qt::ItemFlags DatasetModel::flags(const QModelIndex& index) const {
    Qt::ItemFlags fl = QAbstractTableModel::flags(index);
    if (!canEdit(index.column())) return fl;
    // A check box changes by a click or Space, never through a text editor.
    return fl | (shown_[static_cast<size_t>(index.column())].checkBox ? Qt::ItemIsUserCheckable : Qt::ItemIsEditable);
}

bool DatasetModel::setData(const QModelIndex& index, const QVariant& value, int role) {
    if (!index.isValid() || index.row() >= rowCount() || !canEdit(index.column())) return false;
    db::Field* f = fieldAt(index.column());
    const GridColumn& c = shown_[static_cast<size_t>(index.column())];
    db::Dataset& ds = f->dataset();
    if (c.checkBox) {
        if (role != Qt::CheckStateRole) return false;
        const bool tick = value.toInt() == Qt::Checked;
        bool posted = false;
        guard([&] {
            if (ds.currentRow() != index.row()) ds.setCurrentRow(index.row());
            if (ds.currentRow() != index.row()) return;  // the move was refused
            ds.edit();
            f->setAsString(tick ? c.checkedValue : c.uncheckedValue);
            ds.post();
            posted = true;
        });
        return posted;
    }
    if (role != Qt::EditRole) return false;
    return guard([&] {
        if (ds.currentRow() != index.row()) ds.setCurrentRow(index.row());
        ds.edit();
        f->setText(value.toString().toStdString());
    });
}

namespace {
// Check boxes: drawn in the middle of the cell (or where the column aligns them), toggled by a
// click anywhere on the cell or by Space on the current cell. Styled cells: a colour the style
// gives wins over the selection's.
class GridDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        QStyleOptionViewItem opt = option;
        initStyleOption(&opt, index);
        const QWidget* w = option.widget;
        QStyle* style = w ? w->style() : QApplication::style();
        if (opt.state & QStyle::State_Selected) {
            if (opt.backgroundBrush.style() != Qt::NoBrush) {
                opt.state &= ~QStyle::State_Selected;
            } else if (const QVariant fg = index.data(Qt::ForegroundRole); fg.isValid()) {
                opt.palette.setBrush(QPalette::HighlightedText, fg.value<QBrush>());
            }
        }
        const bool check = opt.features & QStyleOptionViewItem::HasCheckIndicator;
        opt.features &= ~QStyleOptionViewItem::HasCheckIndicator;
        if (check) opt.text.clear();
        style->drawControl(QStyle::CE_ItemViewItem, &opt, p, w);
        if (!check) return;
        QStyleOptionViewItem box = opt;
        box.features |= QStyleOptionViewItem::HasCheckIndicator;
        const QSize size = style->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &box, w).size();
        box.rect = QStyle::alignedRect(opt.direction, opt.displayAlignment, size, opt.rect);
        box.state &= ~QStyle::State_HasFocus;
        box.state |= opt.checkState == Qt::Checked ? QStyle::State_On : QStyle::State_Off;
        style->drawPrimitive(QStyle::PE_IndicatorItemViewItemCheck, &box, p, w);
    }

    bool editorEvent(QEvent* e, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                     const QModelIndex& index) override {
        const QVariant state = index.data(Qt::CheckStateRole);
        if (!state.isValid()) return QStyledItemDelegate::editorEvent(e, model, option, index);
        switch (e->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick:
            // The view moves the current cell and sends the double click; the release that
            // ends a double click is no click (the view does not pass it on).
            return false;
        case QEvent::MouseButtonRelease: {
            const auto* me = static_cast<QMouseEvent*>(e);
            if (me->button() != Qt::LeftButton || !option.rect.contains(me->position().toPoint())) return false;
            break;
        }
        case QEvent::KeyPress: {
            const int key = static_cast<QKeyEvent*>(e)->key();
            if (key != Qt::Key_Space && key != Qt::Key_Select) return false;
            break;
        }
        default: return false;
        }
        if (!(model->flags(index) & Qt::ItemIsUserCheckable)) return false;  // refused: nothing changes
        model->setData(index, state.toInt() == Qt::Checked ? Qt::Unchecked : Qt::Checked, Qt::CheckStateRole);
        return true;
    }
};
}  // namespace

// ------------------------------------------------------------------ bands

namespace {
// Column titles with a row of band titles above them.
class BandedHeader : public QHeaderView {
public:
    explicit BandedHeader(QWidget* parent) : QHeaderView(Qt::Horizontal, parent) { setSectionsClickable(true); }
    std::vector<GridBand> bands;

    QSize sizeHint() const override {
        QSize s = QHeaderView::sizeHint();
        if (!bands.empty()) s.setHeight(s.height() * 2);
        return s;
    }

protected:
    void paintSection(QPainter* p, const QRect& rect, int logical) const override {
        if (bands.empty()) return QHeaderView::paintSection(p, rect, logical);
        QRect lower = rect;
        lower.setTop(rect.top() + rect.height() / 2);
        p->save();
        QHeaderView::paintSection(p, lower, logical);
        p->restore();
    }

    void paintEvent(QPaintEvent* e) override {
        QHeaderView::paintEvent(e);
        if (bands.empty()) return;
        QPainter p(viewport());
        const int h = height() / 2;
        for (const GridBand& b : bands) {
            int left = INT_MAX, right = INT_MIN;
            for (int c = b.firstColumn; c < b.firstColumn + b.columnCount && c < count(); ++c) {
                if (isSectionHidden(c)) continue;
                left = std::min(left, sectionViewportPosition(c));
                right = std::max(right, sectionViewportPosition(c) + sectionSize(c));
            }
            if (left >= right) continue;
            QStyleOptionHeader opt;
            initStyleOption(&opt);
            opt.rect = QRect(left, 0, right - left, h);
            opt.text = b.caption;
            opt.textAlignment = Qt::AlignCenter;
            opt.section = b.firstColumn;
            style()->drawControl(QStyle::CE_Header, &opt, &p, this);
        }
    }
};
}  // namespace

// ------------------------------------------------------------------ grid

DBGrid::DBGrid(QWidget* parent, const QString& name, std::string cls)
    : QTableView(parent), Control(this, std::move(cls)) {
    declare(this, name);
    setHorizontalHeader(new BandedHeader(this));
    setSelectionBehavior(QAbstractItemView::SelectItems);
    setSelectionMode(QAbstractItemView::SingleSelection);
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
    horizontalHeader()->setHighlightSections(false);
    connect(horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int col) {
        if (OnTitleClick) guard([&] { OnTitleClick(this, col); });
    });
    setItemDelegate(new GridDelegate(this));
    connect(this, &QTableView::doubleClicked, this, [this](const QModelIndex& i) {
        if (i.isValid()) fire(OnDblClick);
    });
    model_.onCurrentChanged = [this](int row) { followDataset(row); };
    model_.onValuesChanged = [this] { refreshFooter(); };
    model_.onRowsReset = [this](int kind) { restoreSelection(kind); };
    SetReadOnly(false);
}

void DBGrid::setDataSource(DataSource* source) {
    if (model() != &model_) {
        setModel(&model_);
        model_.setSelectionModel(selectionModel());
        connect(selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this](const QModelIndex& now) {
            if (syncing_ || !now.isValid()) return;
            db::Dataset* ds = dataSource() ? dataSource()->dataset() : nullptr;
            if (!ds || !ds->active() || ds->currentRow() == now.row()) return;
            guard([&] { ds->setCurrentRow(now.row()); });
            if (ds->currentRow() != now.row()) followDataset(ds->currentRow());  // the move was refused
        });
        connect(selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] { readSelection(); });
    }
    selected_.clear();
    model_.setDataSource(source);
    applyColumns();
    followDataset(source && source->dataset() && source->dataset()->active() ? source->dataset()->currentRow() : -1);
    refreshFooter();
}

void DBGrid::setColumns(std::vector<GridColumn> columns) {
    model_.setColumns(std::move(columns));
    applyColumns();
    refreshFooter();
}

void DBGrid::setCellStyle(CellStyleFunction f) {
    model_.setCellStyle(std::move(f));
    viewport()->update();
}

void DBGrid::setBands(std::vector<GridBand> bands) {
    static_cast<BandedHeader*>(horizontalHeader())->bands = std::move(bands);
    horizontalHeader()->updateGeometry();
    updateGeometries();
    horizontalHeader()->viewport()->update();
}

void DBGrid::applyColumns() {
    const auto& cols = model_.columns();
    for (int c = 0; c < static_cast<int>(cols.size()); ++c) {
        setColumnHidden(c, !cols[static_cast<size_t>(c)].visible);
        const int width = cols[static_cast<size_t>(c)].width >= 0 ? cols[static_cast<size_t>(c)].width : columnWidth(c);
        // A title is never clipped: its column is widened to show it whole in the screens' face.
        const int title = cols[static_cast<size_t>(c)].visible ? horizontalHeader()->sectionSizeHint(c) : 0;
        if (cols[static_cast<size_t>(c)].width >= 0 || title > width) setColumnWidth(c, std::max(width, title));
    }
    placeFooter();
}

void DBGrid::followDataset(int row) {
    if (model() != &model_) return;
    if (model_.columnCount() > 0) applyColumns();
    syncing_ = true;
    if (row >= 0 && row < model_.rowCount()) {
        int col = currentIndex().isValid() ? currentIndex().column() : columnAt(0);
        if (col < 0) col = 0;
        // A move made by code leaves the rows the user selected as they are.
        if (multiSelect_) selectionModel()->setCurrentIndex(model_.index(row, col), QItemSelectionModel::NoUpdate);
        else setCurrentIndex(model_.index(row, col));
        scrollTo(model_.index(row, col));
    }
    syncing_ = false;
}

int DBGrid::visibleColumnCount() const {
    if (!model()) return 0;
    int n = 0;
    for (int c = 0; c < model()->columnCount(); ++c)
        if (!isColumnHidden(c)) ++n;
    return n;
}

int DBGrid::columnAt(int visibleIndex) const {
    if (!model() || visibleIndex < 0) return -1;
    const QHeaderView* h = horizontalHeader();
    int n = 0;
    for (int v = 0; v < h->count(); ++v) {
        const int logical = h->logicalIndex(v);
        if (isColumnHidden(logical)) continue;
        if (n++ == visibleIndex) return logical;
    }
    return -1;
}

int DBGrid::selectedIndex() const {
    const QModelIndex cur = currentIndex();
    if (!cur.isValid()) return -1;
    const QHeaderView* h = horizontalHeader();
    int n = 0;
    for (int v = 0; v < h->count(); ++v) {
        const int logical = h->logicalIndex(v);
        if (isColumnHidden(logical)) continue;
        if (logical == cur.column()) return n;
        ++n;
    }
    return -1;
}

void DBGrid::setSelectedIndex(int index) {
    const int col = columnAt(index);
    if (col < 0 || !model()) return;
    const int row = currentIndex().isValid() ? currentIndex().row() : 0;
    if (row >= model()->rowCount()) return;
    setCurrentIndex(model()->index(row, col));
}

void DBGrid::SetReadOnly(bool on) {
    readOnly_ = on;
    model_.setReadOnly(on);
    // A double click is the grid's own event (open the row), never the start of an edit.
    setEditTriggers(on ? QAbstractItemView::NoEditTriggers
                       : QAbstractItemView::EditKeyPressed | QAbstractItemView::AnyKeyPressed);
}

void DBGrid::setMultiSelect(bool on) {
    if (on == multiSelect_) return;
    multiSelect_ = on;
    setSelectionBehavior(on ? QAbstractItemView::SelectRows : QAbstractItemView::SelectItems);
    setSelectionMode(on ? QAbstractItemView::ExtendedSelection : QAbstractItemView::SingleSelection);
    if (!selectionModel()) return;
    const QModelIndex cur = currentIndex();
    restoring_ = true;
    selectionModel()->clearSelection();
    if (!on && cur.isValid()) selectionModel()->select(cur, QItemSelectionModel::ClearAndSelect);
    restoring_ = false;
    selected_.clear();
}

// The view's selection, read into bookmarks while its row numbers and the dataset's agree.
void DBGrid::readSelection() {
    if (restoring_) return;
    selected_.clear();
    db::Dataset* ds = dataSource() ? dataSource()->dataset() : nullptr;
    selectedOf_ = ds;
    if (!multiSelect_ || !ds || !ds->active() || !model_.datasetOpen()) return;
    std::vector<char> rows(static_cast<size_t>(ds->rowCount()), 0);
    for (const QItemSelectionRange& r : selectionModel()->selection())
        for (int row = std::max(r.top(), 0); row <= r.bottom() && row < ds->rowCount(); ++row)
            rows[static_cast<size_t>(row)] = 1;
    for (int row = 0; row < ds->rowCount(); ++row)
        if (rows[static_cast<size_t>(row)]) selected_.push_back(ds->bookmarkAt(row));
}

// A reset of the model empties the view's selection: the rows whose bookmarks are still there
// are selected again, where they now stand. New rows (a reopen) and a close select nothing.
void DBGrid::restoreSelection(int kind) {
    using K = db::DatasetChange;
    db::Dataset* ds = dataSource() ? dataSource()->dataset() : nullptr;
    // Another dataset behind the same source numbers its rows' bookmarks on its own.
    if (kind == K::Opened || kind == K::Closed || kind == K::Destroyed || !ds || ds != selectedOf_ ||
        !model_.datasetOpen()) {
        selected_.clear();
        return;
    }
    if (selected_.empty() || !selectionModel()) return;
    const std::unordered_set<db::Bookmark> wanted(selected_.begin(), selected_.end());
    std::vector<db::Bookmark> kept;
    QItemSelection selection;
    const int last = model_.columnCount() - 1;
    for (int row = 0; row < ds->rowCount(); ++row) {
        const db::Bookmark b = ds->bookmarkAt(row);
        if (!wanted.count(b)) continue;
        kept.push_back(b);
        if (last < 0) continue;
        // Consecutive rows go in one range.
        if (!selection.isEmpty() && selection.back().bottom() == row - 1)
            selection.back() = QItemSelectionRange(model_.index(selection.back().top(), 0), model_.index(row, last));
        else selection.append(QItemSelectionRange(model_.index(row, 0), model_.index(row, last)));
    }
    selected_ = std::move(kept);
    restoring_ = true;
    selectionModel()->select(selection, QItemSelectionModel::ClearAndSelect);
    restoring_ = false;
}

void DBGrid::setSortOrder(int column, SortOrder order) {
    sortColumn_ = order == SortOrder::None ? -1 : column;
    sortOrder_ = sortColumn_ < 0 ? SortOrder::None : order;
    QHeaderView* h = horizontalHeader();
    h->setSortIndicatorShown(sortColumn_ >= 0);
    if (sortColumn_ >= 0)
        h->setSortIndicator(column, order == SortOrder::Ascending ? Qt::AscendingOrder : Qt::DescendingOrder);
}

// ------------------------------------------------------------------ footer

void DBGrid::setFooterSum(const std::string& field, const std::string& format) {
    const bool first = !footer_;
    footerFormats_[text::upperText(field)] = format;
    if (first) {
        footer_ = new QWidget(this);
        footer_->setObjectName(objectName() + "_Footer");
        footer_->setAutoFillBackground(true);
        footer_->setBackgroundRole(QPalette::Button);
        QHeaderView* h = horizontalHeader();
        connect(h, &QHeaderView::sectionResized, this, [this] { placeFooter(); });
        connect(h, &QHeaderView::sectionMoved, this, [this] { placeFooter(); });
        connect(horizontalScrollBar(), &QScrollBar::valueChanged, this, [this] { placeFooter(); });
        footer_->show();
        updateGeometries();
    }
    refreshFooter();
}

void DBGrid::setFooterFormat(const std::string& field, const std::string& format) {
    auto it = footerFormats_.find(text::upperText(field));
    if (it == footerFormats_.end() || it->second == format) return;
    it->second = format;
    refreshFooter();
}

// The sums are read again from every row: a running total would drift and miss the rows that a
// cancel or a reopen brings back.
void DBGrid::refreshFooter() {
    if (!footer_) return;
    const std::vector<GridColumn>& cols = model_.shownColumns();
    const db::Dataset* ds = dataSource() ? dataSource()->dataset() : nullptr;
    const bool open = ds && model_.datasetOpen();
    bool relaid = footerLabels_.size() != cols.size();
    for (size_t c = cols.size(); c < footerLabels_.size(); ++c) delete footerLabels_[c];
    footerLabels_.resize(cols.size(), nullptr);
    for (size_t c = 0; c < cols.size(); ++c) {
        auto it = footerFormats_.find(text::upperText(cols[c].field));
        QLabel*& label = footerLabels_[c];
        if (it == footerFormats_.end()) {
            if (label) {
                delete label;
                label = nullptr;
            }
            continue;
        }
        if (!label) {
            label = new QLabel(footer_);
            label->setIndent(3);
            label->show();
            relaid = true;
        }
        label->setObjectName(objectName() + "_Footer_" + QString::fromStdString(it->first));
        const db::Field* f = model_.fieldAt(static_cast<int>(c));
        const bool number = f && isNumber(*f);
        label->setAlignment((cols[c].alignment ? cols[c].alignment : Qt::AlignRight) | Qt::AlignVCenter);
        if (!open || !number) {
            label->clear();
            continue;
        }
        // A value that is no number (a text in a number column) leaves no sum to show.
        double sum = 0;
        bool summed = true;
        for (int r = 0; r < ds->rowCount() && summed; ++r)
            if (const text::Variant& v = f->valueAt(r); !v.isNull()) {
                try {
                    sum += v.toDouble();
                } catch (const text::ConversionError&) {
                    summed = false;
                }
            }
        const std::string& format = it->second.empty() ? cols[c].displayFormat : it->second;
        const QString shown = !summed          ? QString()
                              : format.empty() ? QString::fromStdString(text::floatToStr(sum))
                                               : QString::fromStdString(text::formatFloat(format, sum));
        if (label->text() != shown) label->setText(shown);
    }
    if (relaid) placeFooter();
}

// QTableView lays out its headers with no bottom margin, so the footer's is put back after it.
// On a shown grid the viewport's resize brings this back in while QTableView still lays out:
// the margin is back before it measures the viewport for its scroll bars.
void DBGrid::updateGeometries() {
    QTableView::updateGeometries();
    if (!footer_) return;
    const int height = fontMetrics().height() + 6;
    const QMargins m = viewportMargins();
    if (m.bottom() != height) setViewportMargins(m.left(), m.top(), m.right(), height);
    placeFooter();
}

void DBGrid::placeFooter() {
    if (!footer_) return;
    const QRect vg = viewport()->geometry();
    const int left = verticalHeader()->isHidden() ? 0 : verticalHeader()->width();
    footer_->setGeometry(vg.left() - left, vg.bottom() + 1, vg.width() + left, viewportMargins().bottom());
    QHeaderView* h = horizontalHeader();
    for (size_t c = 0; c < footerLabels_.size(); ++c) {
        QLabel* label = footerLabels_[c];
        if (!label) continue;
        const int col = static_cast<int>(c);
        const bool hidden = col >= h->count() || h->isSectionHidden(col);
        label->setVisible(!hidden);
        if (!hidden)
            label->setGeometry(left + h->sectionViewportPosition(col), 0, h->sectionSize(col), footer_->height());
    }
}

}  // namespace ui
