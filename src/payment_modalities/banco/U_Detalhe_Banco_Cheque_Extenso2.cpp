/*
 * Supplies the shared cheque screen with the second line's title and its LINHA_EXTENSO2 and
 * COLUNA_EXTENSO2 fields, without an extra.
 */
#include "U_Detalhe_Banco_Cheque_Extenso2.h"

namespace {
const ChequeParte kParte{"TF_Detalhe_Banco_Cheque_Extenso2", "Detalhes do Extenso 2...", "LINHA_EXTENSO2",
                         "COLUNA_EXTENSO2", ChequeParte::Extra::Nenhum};
}  // namespace

TF_Detalhe_Banco_Cheque_Extenso2::TF_Detalhe_Banco_Cheque_Extenso2(QObject* owner, ui::DataSource* banco)
    : TF_Detalhe_Banco_Cheque(owner, banco, kParte) {}
