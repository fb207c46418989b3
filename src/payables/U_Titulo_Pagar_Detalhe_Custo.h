#pragma once
// The entry screen of one cost row of a title (its account or commitment, cost object and history).
// The title detail screen creates it once, owned by the application object; its fields and
// handlers come with its own work.
#include "forms/C_DetailGrid2.h"

class TF_Titulo_Pagar_Detalhe_Custo : public TF_DetailGrid2 {
public:
    explicit TF_Titulo_Pagar_Detalhe_Custo(QObject* owner);
    ~TF_Titulo_Pagar_Detalhe_Custo() override;
};

extern TF_Titulo_Pagar_Detalhe_Custo* F_Titulo_Pagar_Detalhe_Custo;
