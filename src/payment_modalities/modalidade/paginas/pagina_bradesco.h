#pragma once
// The Bradesco page on the PagFor layout (bank 237 on any layout but "CNAB 240") of the
// payment-modality screen: the amount, the modality list and the payee above five sub-pages
// (credit in account, DOC/TED, another bank's boleto, cheque or payment order, DDA tracking).
#include "modalidade_paginas.h"

namespace modalidade {

class PaginaBradesco : public PaginaBanco {
public:
    PaginaBradesco(ui::PageControl* p, ui::DataSource* fonte);
    ui::DBNumEdit* DBEdit1;       // VALOR
    ui::DBComboBox* DBComboBox1;  // DESCRICAO_MODALIDADE
    ui::DBEdit* DBEdit19;         // CODIGO_BANCO_FORNECEDOR, on the credit sub-page
};

}  // namespace modalidade
