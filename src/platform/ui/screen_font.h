#pragma once
// The face the library's windows are laid out and checked with, whatever the host application's
// font: DejaVu Sans at 9 points (Debian's fonts-dejavu-core), so that a text that fits its
// control on one machine fits on every one. Every screen, menu and message box takes it.
#include <QFont>

namespace ui {

QFont screenFont();

}  // namespace ui
