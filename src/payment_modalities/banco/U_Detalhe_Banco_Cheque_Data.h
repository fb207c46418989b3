#pragma once
// Where city and date prints on the bank's cheque form.
#include "banco_cheque.h"

class TF_Detalhe_Banco_Cheque_Data : public TF_Detalhe_Banco_Cheque {
public:
    TF_Detalhe_Banco_Cheque_Data(QObject* owner, ui::DataSource* banco);
};
