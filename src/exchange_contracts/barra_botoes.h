#pragma once
// The cells of the contract detail tabs' button bars, for their cell tables
// (platform/ui/grid_table.h): each one a control the tab keeps and wires itself.
#include "platform/ui/glyphs.h"
#include "platform/ui/grid_table.h"

namespace exchange_contracts::barra {

// A flat button with only its picture; the hint, when given, names its action.
ui::grid_table::Cell figura(const char* nome, ui::Glyph imagem, const char* dica, int linha, int coluna,
                            ui::grid_table::Keep keep);
// A flat button with its caption.
ui::grid_table::Cell rapido(const char* nome, const char* legenda, int linha, int coluna, ui::grid_table::Keep keep);
// A push button with its caption (an & marks its key).
ui::grid_table::Cell botao(const char* nome, const char* legenda, int linha, int coluna, ui::grid_table::Keep keep);

}  // namespace exchange_contracts::barra
