#include "U_GerarParcelasContasPagar.h"

TF_GerarParcelasContasPagar* F_GerarParcelasContasPagar = nullptr;

TF_GerarParcelasContasPagar::TF_GerarParcelasContasPagar(QObject* owner)
    : TF_Single_Form(owner, "TF_GerarParcelasContasPagar") {
    setObjectName("F_GerarParcelasContasPagar");
    setWindowTitle(QStringLiteral("Gerar Parcelas Contas Pagar"));
}

TF_GerarParcelasContasPagar::~TF_GerarParcelasContasPagar() {
    if (F_GerarParcelasContasPagar == this) F_GerarParcelasContasPagar = nullptr;
}
