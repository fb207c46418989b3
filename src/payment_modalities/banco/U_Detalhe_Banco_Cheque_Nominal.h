#pragma once
// Where the payee prints on the bank's cheque form.
#include "banco_cheque.h"

class TF_Detalhe_Banco_Cheque_Nominal : public TF_Detalhe_Banco_Cheque {
public:
    TF_Detalhe_Banco_Cheque_Nominal(QObject* owner, ui::DataSource* banco);
};
