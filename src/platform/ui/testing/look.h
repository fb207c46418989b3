#pragma once
// What a screen looks like to the clerk, measured in a test: every caption fits its control, a
// label stands apart from the controls around it, a grid's titles and footer sums fit their
// columns, and a grid whose columns go past its width shows its scroll bar. Each check looks at
// the visible controls under a widget (a window or one page of it) as they are laid out now.
#include <QString>
#include <QStringList>
#include <initializer_list>
#include <string>

#include <gtest/gtest.h>

class QWidget;

namespace ui {
class DBGrid;
}

namespace ui::testkit {

// The gap a label keeps from any other control, in pixels.
constexpr int kLabelGap = 3;

// Every visible label, button, check box and radio item under `root` is at least as wide as its
// caption needs; every visible read-only edit is at least as wide as its text.
::testing::AssertionResult TextsFit(QWidget* root);
// No visible control under `root` comes within kLabelGap pixels of a visible label, nor overlaps it.
::testing::AssertionResult LabelsStandApart(QWidget* root);
// Each visible column's title and footer sum fit the column; the columns that go past the view's
// width are reached by a horizontal scroll bar that is shown.
::testing::AssertionResult GridFits(ui::DBGrid* grid);
// The text of each of the grid's rows in the columns showing `fields`, drawn in the cell's own
// font (bold included), fits the column.
::testing::AssertionResult CellsFit(ui::DBGrid* grid, std::initializer_list<std::string> fields);
// All of it for every visible grid and control under `root`.
::testing::AssertionResult LooksRight(QWidget* root);

}  // namespace ui::testkit
