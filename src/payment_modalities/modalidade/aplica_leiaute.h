#pragma once
// Puts a layout plan on a bank page: only what the plan names is touched, so what an earlier plan
// set and this one leaves stays. Controls are found on the page by component name; a name the page
// lacks is a fault of the plan or of the page and throws, so the tests that apply every plan keep
// the two in step. The plan's handlers (`acoes`) and row values are the screen's to run.
#include <string>

#include "payment_modalities/modalidade/paginas/modalidade_paginas.h"
#include "payment_modalities/regras/modalidade_leiaute.h"

namespace modalidade {

void AplicaLeiaute(PaginaBanco& pagina, const PlanoLeiaute& plano);

// What the payee defaults call visible: a bank page's or sub-page's tab shown in its page control,
// or a control's own visibility flag (which Qt keeps while the page itself is hidden). False for a
// name the screen does not have.
bool VisivelPeloProprioFlag(const QWidget& tela, const std::string& nome);

}  // namespace modalidade
