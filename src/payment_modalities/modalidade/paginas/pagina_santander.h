#pragma once
// The Santander page (bank 33) of the payment-modality screen. Its observation panel shows the
// title's electronic-payment observation, a column of the title: it binds to the title's source.
#include "modalidade_paginas.h"

namespace modalidade {

class PaginaSantander : public PaginaBanco {
public:
    PaginaSantander(ui::PageControl* p, ui::DataSource* fonte, ui::DataSource* titulo);
    ui::DBComboBox* dbFormaLancamentoSantander;
    ui::Panel* pnlObservacao;
};

}  // namespace modalidade
