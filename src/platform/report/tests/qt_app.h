#pragma once
// Fonts and widgets need one application object for the whole test program.
#include <QApplication>

namespace report::fixture {

inline void ensureApp() {
    if (QCoreApplication::instance()) return;
    static int argc = 1;
    static char name[] = "report_tests";
    static char* argv[] = {name, nullptr};
    static QApplication* app = new QApplication(argc, argv);
    (void)app;
}

}  // namespace report::fixture
