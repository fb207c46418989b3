#pragma once
// Where the amount prints on the bank's cheque form.
#include "banco_cheque.h"

class TF_Detalhe_Banco_Cheque_Valores : public TF_Detalhe_Banco_Cheque {
public:
    TF_Detalhe_Banco_Cheque_Valores(QObject* owner, ui::DataSource* banco);
};
