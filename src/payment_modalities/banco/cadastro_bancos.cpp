/*
 * Runs the bank register modally; a ScopeExit destroys it and then sets F_Banco to null.
 */
#include "cadastro_bancos.h"

#include "U_Banco.h"
#include "platform/ui/guard.h"

void CadastrarBancos() {
    TF_Banco* lista = ui::createWith<TF_Banco>(nullptr, [](TF_Banco* f) { F_Banco = f; });
    ui::ScopeExit libera{[lista] {
        ui::destroy(lista);
        F_Banco = nullptr;
    }};
    lista->ShowModal();
}
