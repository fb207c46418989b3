#pragma once
// The older default layout: Tahoma title, lines QRShape1 (header) and QRShape2 (footer), and
// nothing printed when there is no row.
#include "U_Relatorio_Default5.h"

class TF_Relatorio_Default : public TF_Relatorio_Default5 {
public:
    TF_Relatorio_Default();
};
