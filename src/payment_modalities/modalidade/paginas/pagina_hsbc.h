#pragma once
// The HSBC page (bank 399) of the payment-modality screen: its credit and collection sub-pages,
// laid out by the page's own list and when the screen is shown.
#include "modalidade_paginas.h"

namespace modalidade {

class PaginaHSBC : public PaginaBanco {
public:
    PaginaHSBC(ui::PageControl* p, ui::DataSource* fonte);
    // A fixed list in the editable style, changed by the mouse only (the screen's key handlers).
    ui::DBComboBox* DBComboBox2;
    ui::DBNumEdit* DBEdit3;  // VALOR
};

}  // namespace modalidade
