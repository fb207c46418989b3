/*
 * Sets up the shared position dialog for LINHA_VENCIMENTO and COLUNA_VENCIMENTO; Extra::Vencimento
 * adds the DESCRICAO_VENCIMENTO text field.
 */
#include "U_Detalhe_Banco_Cheque_Vencimento.h"

namespace {
const ChequeParte kParte{"TF_Detalhe_Banco_Cheque_Vencimento", "Detalhes Vencimento", "LINHA_VENCIMENTO",
                         "COLUNA_VENCIMENTO", ChequeParte::Extra::Vencimento};
}  // namespace

TF_Detalhe_Banco_Cheque_Vencimento::TF_Detalhe_Banco_Cheque_Vencimento(QObject* owner, ui::DataSource* banco)
    : TF_Detalhe_Banco_Cheque(owner, banco, kParte) {}
