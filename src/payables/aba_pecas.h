#pragma once
// Small layout pieces the title detail's tab owners share.
#include <QVBoxLayout>
#include <initializer_list>
#include <vector>

#include "platform/db/dataset.h"
#include "platform/ui/grid.h"
#include "platform/ui/widgets.h"

namespace payables::aba {

// The display format of the named fields that the dataset has.
void formata(db::Dataset& ds, std::initializer_list<const char*> campos, const char* formato);

// A read-only grid of the given columns over the data source.
ui::DBGrid* grade(QWidget* parent, const char* nome, ui::DataSource* fonte, std::vector<ui::GridColumn> colunas);

// A vertical layout of the page with the tabs' margins.
QVBoxLayout* vertical(QWidget* w);

// The page's layout, emptied of any placeholder stretch.
QVBoxLayout* paginaVazia(ui::TabSheet* t);

}  // namespace payables::aba
