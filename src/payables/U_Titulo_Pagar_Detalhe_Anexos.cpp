#include "U_Titulo_Pagar_Detalhe_Anexos.h"

TF_Titulo_Pagar_Detalhe_Anexos* F_Titulo_Pagar_Detalhe_Anexos = nullptr;

TF_Titulo_Pagar_Detalhe_Anexos::TF_Titulo_Pagar_Detalhe_Anexos(QObject* owner)
    : TF_DetailGrid5(owner, "TF_Titulo_Pagar_Detalhe_Anexos") {
    setObjectName("F_Titulo_Pagar_Detalhe_Anexos");
    setWindowTitle(QStringLiteral("Título Pagar Detalhe Anexos"));
}

TF_Titulo_Pagar_Detalhe_Anexos::~TF_Titulo_Pagar_Detalhe_Anexos() {
    if (F_Titulo_Pagar_Detalhe_Anexos == this) F_Titulo_Pagar_Detalhe_Anexos = nullptr;
}
