#pragma once
// The Sicoob page (bank 756) of the payment-modality screen: its modality list and purposes come
// from the host's views.
#include "modalidade_paginas.h"
#include "pagina_montagem.h"

namespace modalidade {

class PaginaSicoob : public PaginaBanco {
public:
    PaginaSicoob(ui::PageControl* p, ui::DataSource* fonte, const montagem::ListasBanco& listas);
    ui::DBLookupComboBox* DBLkC_ModalidadeSicoob;
};

}  // namespace modalidade
