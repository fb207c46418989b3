#pragma once
// What the exports do, callable from C++ (the exports add only the guard that keeps every
// exception inside the library).
//
// Load: the library-wide objects are made on the first call of any export (and again on the first
// call after LibExit), not when the host loads the file: the host's QApplication exists by then,
// and nothing runs while the dynamic loader holds its lock.
#include "platform/db/connection.h"
#include "platform/text/variant.h"

namespace host {

// The load step: the error form and the data module, owned by the library's application object,
// and the global error handler. No-op when they exist.
void load();
bool loaded();

void dbSync(db::Connection* handle);

// The contract list: modal after the clock check, else modeless.
void openContractList(bool modal);

void libExit();

// The modal showing's clock check: true when the server clock and the local one differ by more
// than 3 hours either way (exactly 3 hours passes). Compared in whole milliseconds.
bool clocksDiffer(text::DateTime server, text::DateTime local);

inline constexpr const char* kClockWarning = "Data/hora do servidor é muito diferente do computador local.";

}  // namespace host
