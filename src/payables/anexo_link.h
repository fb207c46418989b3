#pragma once
// The file-name column of an attachment grid drawn as a link, and a click on one of its cells.
#include <functional>
#include <string>

#include "platform/ui/grid.h"

namespace payables {

// Draws the cells of `campo` in the link colour and runs `clique` (guarded) on a click on one of
// them, once the grid's current row is that cell's row.
void ligaColunaArquivo(ui::DBGrid* grade, const std::string& campo, std::function<void()> clique);

}  // namespace payables
