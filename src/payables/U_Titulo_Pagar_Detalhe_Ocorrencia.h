#pragma once
// The entry screen of one occurrence recorded against a title.
// The title detail screen creates it once, owned by the application object; its fields and
// handlers come with its own work.
#include "forms/C_DetailGrid2.h"

class TF_Titulo_Pagar_Detalhe_Ocorrencia : public TF_DetailGrid2 {
public:
    explicit TF_Titulo_Pagar_Detalhe_Ocorrencia(QObject* owner);
    ~TF_Titulo_Pagar_Detalhe_Ocorrencia() override;
};

extern TF_Titulo_Pagar_Detalhe_Ocorrencia* F_Titulo_Pagar_Detalhe_Ocorrencia;
