#pragma once
// The entry screen of one document attached to a title.
// The title detail screen creates it once, owned by the application object; its fields and
// handlers come with its own work.
#include "forms/C_DetailGrid5.h"

class TF_Titulo_Pagar_Detalhe_Anexos : public TF_DetailGrid5 {
public:
    explicit TF_Titulo_Pagar_Detalhe_Anexos(QObject* owner);
    ~TF_Titulo_Pagar_Detalhe_Anexos() override;
};

extern TF_Titulo_Pagar_Detalhe_Anexos* F_Titulo_Pagar_Detalhe_Anexos;
