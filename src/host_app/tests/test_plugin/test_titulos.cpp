// A library for korva-host's scripts over the payable-title list: the real library's DBSync and
// LibExit around the title list, which Ex_F_ContratoCambio shows on its own as a list screen is
// shown, on the demo database.
#include <cstdint>

#include "U_Titulo_Pagar.h"
#include "test_library.h"

extern "C" {

void DBSync(std::uintptr_t, std::uintptr_t database, std::uintptr_t) { testlib::dbSync(database); }
void Ex_F_ContratoCambio(std::uintptr_t, std::uintptr_t modal) {
    testlib::show<TF_Titulo_Pagar>(modal, [](TF_Titulo_Pagar* t) { F_Titulo_Pagar = t; });
}
void LibExit() { testlib::libExit(); }
}
