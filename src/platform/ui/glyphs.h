#pragma once
// Toolbar pictures, drawn by the kernel (no image files).
#include <QIcon>

namespace ui {

enum class Glyph { Exit, Ok, Cancel, New, Edit, Delete, Find, Filter, Print, Save };

QIcon glyph(Glyph g);

}  // namespace ui
