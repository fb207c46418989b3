#pragma once
// The Sofisa page (bank 637) of the payment-modality screen: its modality list and purposes come
// from the host's views; it has a PIX sub-page of its own.
#include "modalidade_paginas.h"
#include "pagina_montagem.h"

namespace modalidade {

class PaginaSofisa : public PaginaBanco {
public:
    PaginaSofisa(ui::PageControl* p, ui::DataSource* fonte, const montagem::ListasBanco& listas);
    ui::DBLookupComboBox* cmbSofisaModalidade;
};

}  // namespace modalidade
