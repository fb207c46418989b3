#include "platform/ui/grid.h"

#include <QHeaderView>

#include "platform/ui/guard.h"
#include "platform/ui/widgets.h"

namespace ui {

DBGrid::DBGrid(QWidget* parent, const QString& name, std::string cls) : QTableView(parent), Control(this, std::move(cls)) {
    declare(this, name);
    setSelectionBehavior(QAbstractItemView::SelectItems);
    setSelectionMode(QAbstractItemView::SingleSelection);
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
    horizontalHeader()->setHighlightSections(false);
    connect(horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int col) {
        if (OnTitleClick) guard([&] { OnTitleClick(this, col); });
    });
    connect(this, &QTableView::doubleClicked, this, [this](const QModelIndex& i) {
        if (i.isValid()) fire(OnDblClick);
    });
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
    setEditTriggers(on ? QAbstractItemView::NoEditTriggers
                       : QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                             QAbstractItemView::AnyKeyPressed);
}

}  // namespace ui
