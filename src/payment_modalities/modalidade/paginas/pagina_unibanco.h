#pragma once
// The Unibanco page (bank 409) of the payment-modality screen.
#include "modalidade_paginas.h"

namespace modalidade {

class PaginaUnibanco : public PaginaBanco {
public:
    PaginaUnibanco(ui::PageControl* p, ui::DataSource* fonte);
    ui::DBComboBox* dbFormaLancamentoUnb;
};

}  // namespace modalidade
