#pragma once
// Every handler the kernel calls runs guarded: no exception crosses Qt's event loop.
// A silent abort (a check that has already told the user, or that must stay quiet) is
// swallowed; any other exception goes to the one global error handler of the library.
#include <exception>
#include <functional>
#include <string>

namespace ui {

using ErrorHandler = std::function<void(const std::exception&)>;

// Installs the global handler and returns the one it replaces. The default shows the
// exception's text in an error box through the message service.
ErrorHandler setErrorHandler(ErrorHandler handler);

// True for the silent abort of the dataset layer (db::Abort).
bool isSilentAbort(std::exception_ptr e);

// Call from inside a catch block: swallows a silent abort, hands anything else to the
// global handler. Never throws.
void handleCurrentException() noexcept;

// Runs f; returns false when it threw (after the exception was handled as above).
template <class F>
bool guard(F&& f) noexcept {
    try {
        f();
        return true;
    } catch (...) {
        handleCurrentException();
        return false;
    }
}

}  // namespace ui
