#include "platform/ui/guard.h"

#include <QString>
#include <mutex>
#include <vector>

#include "platform/ui/messages.h"

namespace ui {
namespace {

void defaultHandler(const std::exception& e) {
    MessageDlg(QString::fromUtf8(e.what()), MsgType::Error, Buttons::Ok);
}

ErrorHandler& currentHandler() {
    static ErrorHandler h = defaultHandler;
    return h;
}

std::vector<std::function<bool(std::exception_ptr)>>& abortTests() {
    static std::vector<std::function<bool(std::exception_ptr)>> t;
    return t;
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

void addSilentAbortTest(std::function<bool(std::exception_ptr)> test) { abortTests().push_back(std::move(test)); }

bool isSilentAbort(std::exception_ptr e) {
    for (auto& t : abortTests())
        if (t(e)) return true;
    return false;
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
