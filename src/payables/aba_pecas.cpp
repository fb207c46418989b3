#include "aba_pecas.h"

namespace payables::aba {

void formata(db::Dataset& ds, std::initializer_list<const char*> campos, const char* formato) {
    for (const char* c : campos)
        if (db::Field* f = ds.findField(c)) f->setDisplayFormat(formato);
}

ui::DBGrid* grade(QWidget* parent, const char* nome, ui::DataSource* fonte, std::vector<ui::GridColumn> colunas) {
    auto* g = new ui::DBGrid(parent, nome);
    g->setDataSource(fonte);
    for (ui::GridColumn& c : colunas) c.readOnly = true;
    g->setColumns(std::move(colunas));
    g->SetReadOnly(true);
    return g;
}

QVBoxLayout* vertical(QWidget* w) {
    auto* v = new QVBoxLayout(w);
    v->setContentsMargins(4, 4, 4, 4);
    return v;
}

QVBoxLayout* paginaVazia(ui::TabSheet* t) {
    auto* v = qobject_cast<QVBoxLayout*>(t->layout());
    if (!v) return vertical(t);
    while (QLayoutItem* item = v->takeAt(0)) delete item;
    return v;
}

}  // namespace payables::aba
