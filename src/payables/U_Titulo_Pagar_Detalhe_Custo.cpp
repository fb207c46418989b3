#include "U_Titulo_Pagar_Detalhe_Custo.h"

TF_Titulo_Pagar_Detalhe_Custo* F_Titulo_Pagar_Detalhe_Custo = nullptr;

TF_Titulo_Pagar_Detalhe_Custo::TF_Titulo_Pagar_Detalhe_Custo(QObject* owner)
    : TF_DetailGrid2(owner, "TF_Titulo_Pagar_Detalhe_Custo") {
    setObjectName("F_Titulo_Pagar_Detalhe_Custo");
    setWindowTitle(QStringLiteral("Distribuição Financeira"));
}

TF_Titulo_Pagar_Detalhe_Custo::~TF_Titulo_Pagar_Detalhe_Custo() {
    if (F_Titulo_Pagar_Detalhe_Custo == this) F_Titulo_Pagar_Detalhe_Custo = nullptr;
}
