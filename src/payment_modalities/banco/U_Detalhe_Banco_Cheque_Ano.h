#pragma once
// Where the year, with the digits printed prints on the bank's cheque form.
#include "banco_cheque.h"

class TF_Detalhe_Banco_Cheque_Ano : public TF_Detalhe_Banco_Cheque {
public:
    TF_Detalhe_Banco_Cheque_Ano(QObject* owner, ui::DataSource* banco);
};
