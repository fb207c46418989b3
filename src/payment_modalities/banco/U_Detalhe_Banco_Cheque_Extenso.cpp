/*
 * Supplies the shared cheque screen with the first line's title and its LINHA_EXTENSO1 and
 * COLUNA_EXTENSO1 fields, without an extra.
 */
#include "U_Detalhe_Banco_Cheque_Extenso.h"

namespace {
const ChequeParte kParte{"TF_Detalhe_Banco_Cheque_Extenso", "Detalhes do Extenso 1...", "LINHA_EXTENSO1",
                         "COLUNA_EXTENSO1", ChequeParte::Extra::Nenhum};
}  // namespace

TF_Detalhe_Banco_Cheque_Extenso::TF_Detalhe_Banco_Cheque_Extenso(QObject* owner, ui::DataSource* banco)
    : TF_Detalhe_Banco_Cheque(owner, banco, kParte) {}
