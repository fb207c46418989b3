#pragma once
// The Itaú page (bank 341) of the payment-modality screen, with its PIX sub-page.
#include "modalidade_paginas.h"

namespace modalidade {

class PaginaItau : public PaginaBanco {
public:
    PaginaItau(ui::PageControl* p, ui::DataSource* fonte);
    ui::DBComboBox* dbFormaLancamentoItau;
    ui::Panel* pnlPagadorItau;
};

}  // namespace modalidade
