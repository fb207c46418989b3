#pragma once
// The three exports of a test library over the real library: DBSync creates the test's own
// table after the library's session hand-off, Ex_F_ContratoCambio shows the test's screen as the
// host asks (modal when the low byte of `modal` is set), LibExit unloads the library.
#include <cstdint>

#include "host/library.h"
#include "platform/db/connection.h"
#include "platform/ui/form.h"
#include "platform/ui/guard.h"

namespace testlib {

inline void dbSync(std::uintptr_t database, void (*createTable)(db::Connection&)) {
    auto* connection = reinterpret_cast<db::Connection*>(database);
    ui::guard([&] {
        host::dbSync(connection);
        createTable(*connection);
    });
}

template <class Screen>
void show(std::uintptr_t modal) {
    ui::guard([&] {
        host::load();
        auto* f = ui::create<Screen>(&ui::Application::instance());
        if (modal & 0xff) {
            f->ShowModal();
            ui::destroy(f);
        } else {
            f->Show();
        }
    });
}

inline void libExit() {
    ui::guard([] { host::libExit(); });
}

}  // namespace testlib
