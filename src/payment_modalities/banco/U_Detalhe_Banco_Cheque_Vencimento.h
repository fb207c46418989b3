#pragma once
// Where the due-date text, with the text printed before the date prints on the bank's cheque form.
#include "banco_cheque.h"

class TF_Detalhe_Banco_Cheque_Vencimento : public TF_Detalhe_Banco_Cheque {
public:
    TF_Detalhe_Banco_Cheque_Vencimento(QObject* owner, ui::DataSource* banco);
};
