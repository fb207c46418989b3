#pragma once
// The Enter key of the screen bases (run from the screen's key-press handler).
#include <QChar>

namespace ui {

class Form;

enum class EnterRule {
    NextControl,         // Enter always moves to the next control
    GridColumn,          // in a data grid the next column (wrapping), elsewhere the next control
    GridColumnMemoKeeps  // as GridColumn, and a focused memo keeps the Enter (a new line)
};

// Acts on Enter (character 13): sets key to 0 when the key is consumed. Other keys pass.
void applyEnterRule(Form& form, QChar& key, EnterRule rule);

}  // namespace ui
