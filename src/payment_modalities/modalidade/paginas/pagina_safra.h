#pragma once
// The Safra page (bank 422) of the payment-modality screen: its modality list comes from the
// host's view, its document type, occurrence and clearing house are fixed choices.
#include "modalidade_paginas.h"
#include "pagina_montagem.h"

namespace modalidade {

class PaginaSafra : public PaginaBanco {
public:
    PaginaSafra(ui::PageControl* p, ui::DataSource* fonte, const montagem::ListasBanco& listas);
    ui::DBLookupComboBox* cmbSafraModalidade;
};

}  // namespace modalidade
