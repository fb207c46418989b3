/*
 * Sets up the shared position dialog for LINHA_VALOR and COLUNA_VALOR, with no third field below
 * the two.
 */
#include "U_Detalhe_Banco_Cheque_Valores.h"

namespace {
const ChequeParte kParte{"TF_Detalhe_Banco_Cheque_Valores", "Detalhes do Valor...", "LINHA_VALOR", "COLUNA_VALOR",
                         ChequeParte::Extra::Nenhum};
}  // namespace

TF_Detalhe_Banco_Cheque_Valores::TF_Detalhe_Banco_Cheque_Valores(QObject* owner, ui::DataSource* banco)
    : TF_Detalhe_Banco_Cheque(owner, banco, kParte) {}
