#include "U_ContratoCambioDetalhe.h"

#include "U_ContratoCambio.h"

TF_ContratoCambioDetalhe::TF_ContratoCambioDetalhe(QObject* owner)
    : TF_DetailGrid5(owner, "TF_ContratoCambioDetalhe") {
    setObjectName("F_ContratoCambioDetalhe");
    setWindowTitle("Detalhes do Contrato de Câmbio");
}

void TF_ContratoCambioDetalhe::VerificaGravacao(db::Dataset&) {}
