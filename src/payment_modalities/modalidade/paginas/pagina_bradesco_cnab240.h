#pragma once
// The Bradesco page in the CNAB 240 layout (bank 237 when its layout is "CNAB 240") of the
// payment-modality screen: account credit, boleto, taxes with and without barcode, vehicle tax
// and PIX.
#include "modalidade_paginas.h"

namespace modalidade {

class PaginaBradescoCNAB240 : public PaginaBanco {
public:
    PaginaBradescoCNAB240(ui::PageControl* p, ui::DataSource* fonte);
    ui::DBComboBox* DBCBFormaLancamentoBradesco;
};

// The service types of the credit sub-page's choice, in its order.
const QStringList& ServicosBradesco();

}  // namespace modalidade
