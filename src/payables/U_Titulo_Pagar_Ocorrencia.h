#pragma once
// "Observação": an occurrence's long observation, read-only. Created for one showing; the caller
// adds the text.
#include "forms/C_Form5.h"
#include "platform/ui/widgets.h"

class TF_Titulo_Pagar_Ocorrencia : public TF_Single_Form5 {
public:
    explicit TF_Titulo_Pagar_Ocorrencia(QObject* owner);
    ui::Memo* mObservacao;
    void FormCreate() override;
};
