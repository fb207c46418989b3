// The three exports. Each runs guarded: an exception goes to the library's error handler (the
// error form) and never back into the host.
#include "host/exports.h"
#include "host/library.h"

#include <QApplication>
#include <cstdio>

#include "platform/ui/guard.h"

#define KORVA_EXPORT __attribute__((visibility("default")))

namespace {

// The library's screens need the host's QApplication; without one there is nothing to show.
bool hostReady(const char* name) {
    if (qobject_cast<QApplication*>(QCoreApplication::instance())) return true;
    std::fprintf(stderr, "libcambio: %s: o programa principal não criou a aplicação Qt.\n", name);
    return false;
}

}  // namespace

extern "C" {

KORVA_EXPORT void DBSync(std::uintptr_t, std::uintptr_t handle, std::uintptr_t) {
    if (!hostReady("DBSync")) return;
    ui::guard([&] { host::dbSync(reinterpret_cast<db::Connection*>(handle)); });
}

KORVA_EXPORT void Ex_F_ContratoCambio(std::uintptr_t, unsigned char modal) {
    if (!hostReady("Ex_F_ContratoCambio")) return;
    ui::guard([&] { host::openContractList(modal != 0); });
}

KORVA_EXPORT void LibExit() {
    if (!hostReady("LibExit")) return;
    ui::guard([] { host::libExit(); });
}
}
