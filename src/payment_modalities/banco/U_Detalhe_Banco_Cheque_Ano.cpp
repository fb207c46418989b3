/*
 * Supplies the shared cheque screen with the year's title, its LINHA_ANO and COLUNA_ANO fields and
 * the Ano extra.
 */
#include "U_Detalhe_Banco_Cheque_Ano.h"

namespace {
const ChequeParte kParte{"TF_Detalhe_Banco_Cheque_Ano", "Detalhes do Ano...", "LINHA_ANO", "COLUNA_ANO",
                         ChequeParte::Extra::Ano};
}  // namespace

TF_Detalhe_Banco_Cheque_Ano::TF_Detalhe_Banco_Cheque_Ano(QObject* owner, ui::DataSource* banco)
    : TF_Detalhe_Banco_Cheque(owner, banco, kParte) {}
