/*
 * Builds table cells whose controls are made by the cell's own factory rather than by the table.
 * The three functions fill in the same Cell, with a span of 1 and the caller's keep moved in, and
 * differ only in the factory lambda, which creates the widget under the parent and name it is
 * handed.
 */
#include "barra_botoes.h"

#include <utility>

#include "platform/ui/widgets.h"

namespace exchange_contracts::barra {

using ui::grid_table::Cell;
using ui::grid_table::Keep;
using ui::grid_table::Kind;

Cell figura(const char* nome, ui::Glyph imagem, const char* dica, int linha, int coluna, Keep keep) {
    // The lambda captures the dica pointer, not its text, so the text must still exist when the
    // control is built.
    return {Kind::Own, nome, "", linha, coluna, 1, std::move(keep), {}, [imagem, dica](QWidget* pai, const char* n) {
                auto* b = new ui::SpeedButton(pai, n);
                b->setGlyph(ui::glyph(imagem), false);
                if (dica) b->setHint(QString::fromUtf8(dica));
                return static_cast<QWidget*>(b);
            }};
}

Cell rapido(const char* nome, const char* legenda, int linha, int coluna, Keep keep) {
    return {Kind::Own, nome, "", linha, coluna, 1, std::move(keep), {}, [legenda](QWidget* pai, const char* n) {
                return static_cast<QWidget*>(new ui::SpeedButton(pai, n, QString::fromUtf8(legenda)));
            }};
}

Cell botao(const char* nome, const char* legenda, int linha, int coluna, Keep keep) {
    return {Kind::Own, nome, "", linha, coluna, 1, std::move(keep), {}, [legenda](QWidget* pai, const char* n) {
                return static_cast<QWidget*>(new ui::Button(pai, n, QString::fromUtf8(legenda)));
            }};
}

}  // namespace exchange_contracts::barra
