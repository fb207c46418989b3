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

// `createTable`, when given, makes the test's own table.
inline void dbSync(std::uintptr_t database, void (*createTable)(db::Connection&) = nullptr) {
    auto* connection = reinterpret_cast<db::Connection*>(database);
    ui::guard([&] {
        host::dbSync(connection);
        if (createTable) createTable(*connection);
    });
}

// `publish`, when given, is told the screen before its creation handler runs and null once a
// modal showing has released it (a screen that is its unit's single instance).
template <class Screen>
void show(std::uintptr_t modal, void (*publish)(Screen*) = nullptr) {
    ui::guard([&] {
        host::load();
        auto* f = ui::createWith<Screen>(&ui::Application::instance(), [&](Screen* s) {
            if (publish) publish(s);
        });
        if (modal & 0xff) {
            f->ShowModal();
            ui::destroy(f);
            if (publish) publish(nullptr);
        } else {
            f->Show();
        }
    });
}

inline void libExit() {
    ui::guard([] { host::libExit(); });
}

}  // namespace testlib
