#pragma once
// The contract detail screen: edits the current row of the contract list's main query.
#include "forms/C_DetailGrid5.h"

class TF_ContratoCambio;

class TF_ContratoCambioDetalhe : public TF_DetailGrid5 {
public:
    explicit TF_ContratoCambioDetalhe(QObject* owner);

    // The contract's save checks, run by the list's before-post event: a failing check shows
    // its message, focuses the field and aborts the post silently.
    void VerificaGravacao(db::Dataset& contrato);
};
