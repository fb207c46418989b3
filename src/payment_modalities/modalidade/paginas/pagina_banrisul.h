#pragma once
// The Banrisul page (bank 41) of the payment-modality screen: its modality list and purposes come
// from the host's views; PIX is paid from the account-credit sub-page.
#include "modalidade_paginas.h"
#include "pagina_montagem.h"

namespace modalidade {

class PaginaBanrisul : public PaginaBanco {
public:
    PaginaBanrisul(ui::PageControl* p, ui::DataSource* fonte, const montagem::ListasBanco& listas);
    ui::DBLookupComboBox* cmbBanrisulModalidade;
};

}  // namespace modalidade
