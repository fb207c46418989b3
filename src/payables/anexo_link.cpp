/*
 * Ties the grid column of one field to a callback: its cells get the link colour, and a click runs
 * the callback only when the clicked column holds that field.
 */
#include "anexo_link.h"

#include <QAbstractItemView>

#include "platform/ui/guard.h"

namespace payables {

void ligaColunaArquivo(ui::DBGrid* grade, const std::string& campo, std::function<void()> clique) {
    auto ehArquivo = [grade, campo](int coluna) {
        const auto& colunas = grade->columns();
        return coluna >= 0 && coluna < static_cast<int>(colunas.size()) &&
               colunas[static_cast<std::size_t>(coluna)].field == campo;
    };
    grade->setCellStyle([campo](const ui::CellContext& c) {
        ui::CellStyle s;
        if (c.gridColumn && c.gridColumn->field == campo) s.textColor = QColor(0, 0, 204);
        return s;
    });
    // As context object, the grid ends this connection when it is destroyed.
    QObject::connect(grade, &QAbstractItemView::clicked, grade, [ehArquivo, clique](const QModelIndex& i) {
        if (!ehArquivo(i.column())) return;
        ui::guard([&] { clique(); });
    });
}

}  // namespace payables
