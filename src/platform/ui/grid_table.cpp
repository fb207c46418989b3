#include "platform/ui/grid_table.h"

#include <algorithm>

#include "platform/ui/dbcontrols.h"

namespace ui::grid_table {

namespace {

template <class T>
T* bound(T* control, DataSource* source, const char* field) {
    control->bind(source, field);
    return control;
}

template <class T>
T* shown(T* edit) {
    edit->SetReadOnly(true);
    edit->SetTabStop(false);
    edit->SetColor(clMenu);
    return edit;
}

QWidget* make(const Cell& c, QWidget* parent, DataSource* source) {
    switch (c.kind) {
    case Kind::Label: return new Label(parent, c.name, QString::fromUtf8(c.text));
    case Kind::Button: return new SpeedButton(parent, c.name, "...");
    case Kind::Edit: return bound(new DBEdit(parent, c.name), source, c.text);
    case Kind::NumEdit: return bound(new DBNumEdit(parent, c.name), source, c.text);
    case Kind::DateEdit: return bound(new DBDateEdit(parent, c.name), source, c.text);
    case Kind::Memo: return bound(new DBMemo(parent, c.name), source, c.text);
    case Kind::Shown: return shown(bound(new DBEdit(parent, c.name), source, c.text));
    case Kind::ShownNum: return shown(bound(new DBNumEdit(parent, c.name), source, c.text));
    case Kind::Own: return c.make(parent, c.name);
    }
    return nullptr;
}

}  // namespace

void fill(QGridLayout& grid, QWidget* parent, DataSource* source, std::initializer_list<Cell> cells) {
    for (const Cell& c : cells) {
        QWidget* w = make(c, parent, source);
        grid.addWidget(w, c.row, c.column, 1, c.columnSpan, c.align);
        c.keep(w);
    }
}

int widestIn(const QGridLayout& grid, int column) {
    int widest = 0;
    for (int i = 0; i < grid.count(); ++i) {
        int row = 0, col = 0, rows = 0, cols = 0;
        grid.getItemPosition(i, &row, &col, &rows, &cols);
        if (col == column && cols == 1)
            if (QLayoutItem* item = grid.itemAt(i); item && item->widget())
                widest = std::max(widest, item->widget()->sizeHint().width());
    }
    return widest;
}

}  // namespace ui::grid_table
