// A library for korva-host's scripts over the payable-title list: the real library's DBSync and
// LibExit around the title list, which Ex_F_ContratoCambio shows on its own as a list screen is
// shown, on the demo database.
#include <cstdint>

#include "U_Titulo_Pagar.h"
#include "host/library.h"
#include "platform/db/connection.h"
#include "platform/ui/form.h"
#include "platform/ui/guard.h"

extern "C" {

void DBSync(std::uintptr_t, std::uintptr_t database, std::uintptr_t) {
    auto* connection = reinterpret_cast<db::Connection*>(database);
    ui::guard([&] { host::dbSync(connection); });
}

void Ex_F_ContratoCambio(std::uintptr_t, std::uintptr_t modal) {
    ui::guard([&] {
        host::load();
        auto* f = ui::createWith<TF_Titulo_Pagar>(&ui::Application::instance(),
                                                  [](TF_Titulo_Pagar* t) { F_Titulo_Pagar = t; });
        if (modal & 0xff) {
            f->ShowModal();
            ui::destroy(f);
            F_Titulo_Pagar = nullptr;
        } else {
            f->Show();
        }
    });
}

void LibExit() {
    ui::guard([] { host::libExit(); });
}
}
