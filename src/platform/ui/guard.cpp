#include "platform/ui/guard.h"

#include <QString>

#include "platform/db/errors.h"
#include "platform/ui/messages.h"

namespace ui {
namespace {

void defaultHandler(const std::exception& e) { MessageDlg(QString::fromUtf8(e.what()), MsgType::Error, Buttons::Ok); }

ErrorHandler& currentHandler() {
    static ErrorHandler h = defaultHandler;
    return h;
}

// Stands for an exception that is not a std::exception.
class UnknownError : public std::exception {
public:
    const char* what() const noexcept override { return "Erro desconhecido."; }
};

}  // namespace

ErrorHandler setErrorHandler(ErrorHandler handler) {
    ErrorHandler old = std::move(currentHandler());
    currentHandler() = handler ? std::move(handler) : ErrorHandler(defaultHandler);
    return old;
}

bool isSilentAbort(std::exception_ptr e) {
    try {
        std::rethrow_exception(e);
    } catch (const db::Abort&) {
        return true;
    } catch (...) {
        return false;
    }
}

void handleCurrentException() noexcept {
    std::exception_ptr e = std::current_exception();
    if (!e || isSilentAbort(e)) return;
    try {
        try {
            std::rethrow_exception(e);
        } catch (const std::exception& ex) {
            currentHandler()(ex);
        } catch (...) {
            currentHandler()(UnknownError());
        }
    } catch (...) {
        // The handler itself failed; there is nobody left to tell.
    }
}

}  // namespace ui
