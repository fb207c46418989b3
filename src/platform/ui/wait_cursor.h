#pragma once
// The hourglass while a long step runs; restored also when the step throws.
#include <QApplication>
#include <QCursor>

namespace ui {

class WaitCursor {
public:
    enum Kind { Wait, Sql };
    explicit WaitCursor(Kind kind = Wait) {
        QApplication::setOverrideCursor(QCursor(kind == Sql ? Qt::BusyCursor : Qt::WaitCursor));
    }
    ~WaitCursor() { QApplication::restoreOverrideCursor(); }
    WaitCursor(const WaitCursor&) = delete;
    WaitCursor& operator=(const WaitCursor&) = delete;
};

}  // namespace ui
