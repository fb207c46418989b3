#pragma once
// The Banco Real page (bank 356) of the payment-modality screen.
#include "modalidade_paginas.h"

namespace modalidade {

class PaginaReal : public PaginaBanco {
public:
    PaginaReal(ui::PageControl* p, ui::DataSource* fonte);
    ui::DBComboBox* dbFormaLancamentoReal;
    ui::DBRadioGroup* rgTipoPessoaReal;
    ui::DBRadioGroup* rgCamaraCompensacaoReal;
    ui::DBRadioGroup* rgTipoServicoReal;
};

}  // namespace modalidade
