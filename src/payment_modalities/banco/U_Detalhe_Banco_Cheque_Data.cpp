/*
 * Supplies the shared cheque screen with the title and the LINHA_DATA and COLUNA_DATA fields, with
 * no extra.
 */
#include "U_Detalhe_Banco_Cheque_Data.h"

namespace {
const ChequeParte kParte{"TF_Detalhe_Banco_Cheque_Data", "Detalhes da Cidade e Data...", "LINHA_DATA", "COLUNA_DATA",
                         ChequeParte::Extra::Nenhum};
}  // namespace

TF_Detalhe_Banco_Cheque_Data::TF_Detalhe_Banco_Cheque_Data(QObject* owner, ui::DataSource* banco)
    : TF_Detalhe_Banco_Cheque(owner, banco, kParte) {}
