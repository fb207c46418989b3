#pragma once
// The Citibank page (bank 745) of the payment-modality screen; its codes have three digits.
#include "modalidade_paginas.h"

namespace modalidade {

class PaginaCitibank : public PaginaBanco {
public:
    PaginaCitibank(ui::PageControl* p, ui::DataSource* fonte);
    ui::DBComboBox* dbFormaLancamentoCtb;
};

}  // namespace modalidade
