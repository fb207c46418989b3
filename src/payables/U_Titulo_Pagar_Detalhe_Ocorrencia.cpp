#include "U_Titulo_Pagar_Detalhe_Ocorrencia.h"

TF_Titulo_Pagar_Detalhe_Ocorrencia* F_Titulo_Pagar_Detalhe_Ocorrencia = nullptr;

TF_Titulo_Pagar_Detalhe_Ocorrencia::TF_Titulo_Pagar_Detalhe_Ocorrencia(QObject* owner)
    : TF_DetailGrid2(owner, "TF_Titulo_Pagar_Detalhe_Ocorrencia") {
    setObjectName("F_Titulo_Pagar_Detalhe_Ocorrencia");
    setWindowTitle(QStringLiteral("Detalhes Ocorrências"));
}

TF_Titulo_Pagar_Detalhe_Ocorrencia::~TF_Titulo_Pagar_Detalhe_Ocorrencia() {
    if (F_Titulo_Pagar_Detalhe_Ocorrencia == this) F_Titulo_Pagar_Detalhe_Ocorrencia = nullptr;
}
