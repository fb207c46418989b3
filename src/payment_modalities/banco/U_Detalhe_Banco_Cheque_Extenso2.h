#pragma once
// Where the second line of the amount in words prints on the bank's cheque form.
#include "banco_cheque.h"

class TF_Detalhe_Banco_Cheque_Extenso2 : public TF_Detalhe_Banco_Cheque {
public:
    TF_Detalhe_Banco_Cheque_Extenso2(QObject* owner, ui::DataSource* banco);
};
