// libcambio.so as the host sees it: loaded, called in the host's order, unloaded, twice in one
// process (the sanitizers report anything the library leaves behind).
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <QApplication>
#include <QTimer>
#include <QWidget>

#include "host/exports.h"
#include "host_database.h"

// fontconfig keeps its caches until the process ends; that is not a leak of ours.
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\n"; }

namespace {

QApplication& app() {
    static int argc = 1;
    static char name[] = "cambio-load-tests";
    static char* argv[] = {name, nullptr};
    static QApplication* a = new QApplication(argc, argv);
    return *a;
}

struct Library {
    void* handle = nullptr;
    DBSyncFunction dbSync = nullptr;
    Ex_F_ContratoCambioFunction contratoCambio = nullptr;
    LibExitFunction libExit = nullptr;

    Library() {
        handle = dlopen(KORVA_CAMBIO_LIBRARY, RTLD_NOW | RTLD_LOCAL);
        if (!handle) return;
        dbSync = reinterpret_cast<DBSyncFunction>(dlsym(handle, "DBSync"));
        contratoCambio = reinterpret_cast<Ex_F_ContratoCambioFunction>(dlsym(handle, "Ex_F_ContratoCambio"));
        libExit = reinterpret_cast<LibExitFunction>(dlsym(handle, "LibExit"));
    }
    ~Library() {
        if (handle) dlclose(handle);
    }
};

TEST(CambioLibrary, ExportsOnlyItsThreeFunctions) {
    app();
    Library lib;
    ASSERT_TRUE(lib.handle) << dlerror();
    EXPECT_TRUE(lib.dbSync && lib.contratoCambio && lib.libExit);
    EXPECT_EQ(dlsym(lib.handle, "_ZN4host4loadEv"), nullptr) << "the library's own code stays inside it";
}

TEST(CambioLibrary, LoadsAndUnloadsTwiceInTheHostsOrder) {
    app();
    testsupport::HostDatabase db;
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        db.insert("KORVA.KORVA_SESSION", {{"NAME", "*BDE*LANGUAGE"}, {"N_VALUE", 1}, {"C_VALUE", "2"}});
        db.insert("KORVA.KORVA_SESSION", {{"NAME", "*BDE*DEFAULT COMPANY"}, {"N_VALUE", 2}, {"C_VALUE", "1"}});
        Library lib;
        ASSERT_TRUE(lib.handle) << dlerror();
        lib.dbSync(0, reinterpret_cast<std::uintptr_t>(static_cast<db::Connection*>(&db.connection())), 0);
        EXPECT_EQ(db.value("SELECT count(*) FROM KORVA__KORVA_SESSION").toInt(), 0) << "the rows were consumed";
        // The clocks agree (the session has no clock of its own): no warning; the modal list is
        // closed as the user does, the modeless one stays until LibExit.
        int closed = 0;
        QTimer closer;
        QObject::connect(&closer, &QTimer::timeout, [&] {
            for (QWidget* w : QApplication::topLevelWidgets())
                if (w->objectName() == "F_ContratoCambio" && w->isVisible()) {
                    ++closed;
                    w->close();
                }
        });
        closer.start(20);
        lib.contratoCambio(0, 1);
        closer.stop();
        EXPECT_EQ(closed, 1);
        lib.contratoCambio(0, 0);
        bool shown = false;
        for (QWidget* w : QApplication::topLevelWidgets())
            shown |= w->objectName() == "F_ContratoCambio" && w->isVisible();
        EXPECT_TRUE(shown) << "the modeless list stays open";
        lib.libExit();
    }
    // The host's connection is still the host's.
    EXPECT_EQ(db.value("SELECT 1 FROM DUAL").toInt(), 1);
}

}  // namespace
