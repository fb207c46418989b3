/*
 * Sets up the shared position dialog for LINHA_NOMINAL and COLUNA_NOMINAL, with no third field
 * below the two.
 */
#include "U_Detalhe_Banco_Cheque_Nominal.h"

namespace {
const ChequeParte kParte{"TF_Detalhe_Banco_Cheque_Nominal", "Detalhes do Nominal...", "LINHA_NOMINAL", "COLUNA_NOMINAL",
                         ChequeParte::Extra::Nenhum};
}  // namespace

TF_Detalhe_Banco_Cheque_Nominal::TF_Detalhe_Banco_Cheque_Nominal(QObject* owner, ui::DataSource* banco)
    : TF_Detalhe_Banco_Cheque(owner, banco, kParte) {}
