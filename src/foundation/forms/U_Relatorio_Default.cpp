#include "U_Relatorio_Default.h"

TF_Relatorio_Default::TF_Relatorio_Default()
    : TF_Relatorio_Default5(Estilo{QStringLiteral("Tahoma"), false, "QRShape1", "QRShape2"}) {}
