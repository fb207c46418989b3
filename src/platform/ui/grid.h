#pragma once
// The data grid: a table view whose current column is the "selected index" of the original
// (counted over the visible columns, in display order).
#include <QTableView>

#include "platform/ui/control.h"

namespace ui {

class DBGrid : public QTableView, public Control {
public:
    explicit DBGrid(QWidget* parent, const QString& name = {}, std::string cls = "TDBGrid");

    int visibleColumnCount() const;
    // Position of the current column among the visible ones, -1 when there is none.
    int selectedIndex() const;
    void setSelectedIndex(int index);
    // The model column shown at a visible position, -1 when out of range.
    int columnAt(int visibleIndex) const;

    // Title click and double click on a row (guarded).
    std::function<void(QObject* sender, int column)> OnTitleClick;

    void SetReadOnly(bool on) override;
};

}  // namespace ui
