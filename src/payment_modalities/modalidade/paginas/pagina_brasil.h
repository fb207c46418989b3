#pragma once
// The Banco do Brasil page (bank 1) of the payment-modality screen.
#include "modalidade_paginas.h"

namespace modalidade {

class PaginaBrasil : public PaginaBanco {
public:
    PaginaBrasil(ui::PageControl* p, ui::DataSource* fonte);
    ui::DBComboBox* dbFormaLancamento;
    ui::DBRadioGroup* rgTipoPessoaBB;
};

}  // namespace modalidade
