#pragma once
// A screen's grid laid out as data: one row of a table per control (what it is, its component
// name, its field or caption, its cell), made in the table's order, which is also the Tab order.
// The screen keeps the controls it handles through `keep`; the rest it finds by name.
#include <QGridLayout>
#include <functional>
#include <initializer_list>

#include "platform/ui/datasource.h"

namespace ui::grid_table {

enum class Kind {
    Label,     // text: caption
    Button,    // a search button "..."; text unused
    Edit,      // DBEdit; text: field
    NumEdit,   // DBNumEdit
    DateEdit,  // DBDateEdit
    Memo,      // DBMemo
    Shown,     // a description beside a code: DBEdit shown, never typed into
    ShownNum,  // the same as a DBNumEdit
    Own,       // a control the screen makes itself (make), of its own class; text unused
};

// Where the screen keeps a control: its member, of the control's own class.
class Keep {
public:
    Keep() = default;
    template <class T>
    Keep(T*& member) : set_([&member](QWidget* w) { member = dynamic_cast<T*>(w); }) {}
    void operator()(QWidget* w) const {
        if (set_) set_(w);
    }

private:
    std::function<void(QWidget*)> set_;
};

struct Cell {
    Kind kind;
    const char* name;
    const char* text;
    int row;
    int column;
    int columnSpan = 1;
    Keep keep = {};
    Qt::Alignment align = {};
    // Own: makes the control on the parent, with the cell's name.
    std::function<QWidget*(QWidget* parent, const char* name)> make = {};
};

// Makes the cells' controls on `parent`, binds the data controls to `source` and places them in `grid`.
void fill(QGridLayout& grid, QWidget* parent, DataSource* source, std::initializer_list<Cell> cells);

// The space between a table's cells: a label never touches the control beside or below it, also in
// a grid nested in a layout without spacing (the screen bases' own).
constexpr int kColumnGap = 6;
constexpr int kRowGap = 4;
inline void spaced(QGridLayout& grid) {
    grid.setHorizontalSpacing(kColumnGap);
    grid.setVerticalSpacing(kRowGap);
}

// The widest width that the controls of one column (those not spanning further) ask for: what a
// nested table gives its own column to line up with it.
int widestIn(const QGridLayout& grid, int column);

}  // namespace ui::grid_table
