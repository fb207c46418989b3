#pragma once
// Where the first line of the amount in words prints on the bank's cheque form.
#include "banco_cheque.h"

class TF_Detalhe_Banco_Cheque_Extenso : public TF_Detalhe_Banco_Cheque {
public:
    TF_Detalhe_Banco_Cheque_Extenso(QObject* owner, ui::DataSource* banco);
};
