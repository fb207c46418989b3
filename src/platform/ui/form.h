#pragma once
// Screens. A screen is created in two steps (construct, then its virtual FormCreate), so
// that the caller can publish it before its creation handler runs and derived screens take
// part. It is shown modelessly (Show) or modally (ShowModal, through the modal runner that
// tests replace), and closes through the close query and the close handler.
//
// Focus: the kernel tracks the focused component of each screen. Leaving a component runs
// its exit processing (a data-aware control writes its text, then OnExit); when that throws,
// the leave is refused: the focus stays, and the control that would have been entered runs
// none of its handlers. This holds for Tab, Enter (the Enter rule), a mouse click on another
// control, a button's shortcut and code that moves the focus. A screen that closes (is hidden)
// forgets its focused control without running its exit.
#include <QEventLoop>
#include <QPointer>
#include <QWidget>
#include <functional>
#include <vector>

#include "platform/ui/control.h"
#include "platform/ui/messages.h"
#include "platform/ui/widgets.h"

namespace ui {

class PopupMenu;
class Form;

enum class CloseAction { caNone, caHide, caFree, caMinimize };
using CloseHandler = std::function<void(QObject* sender, CloseAction& action)>;
using CloseQueryHandler = std::function<void(QObject* sender, bool& canClose)>;

// The library's application object: owner of the screens that live until the library unloads.
class Application : public QObject {
public:
    static Application& instance();
    // Frees the screens it owns, the last created first.
    void freeAll();
    std::vector<Form*> forms() const;

private:
    friend class Form;
    std::vector<QPointer<Form>> forms_;
};

class Form : public QWidget, public Control {
public:
    enum class Position { Designed, ScreenCenter };
    enum class BorderStyle { Sizeable, Single, Dialog, None };

    // owner: Application::instance(), another screen, or nullptr (the caller frees it).
    explicit Form(QObject* owner, std::string className = "TForm");
    ~Form() override;

    // The creation handler, run by create() right after construction.
    virtual void FormCreate() {}
    // The destruction handler, run by destroy() before the screen is deleted.
    virtual void FormDestroy() {}

    Notify OnShow, OnActivate;
    CloseHandler OnClose;
    CloseQueryHandler OnCloseQuery;
    // With KeyPreview the screen's OnKeyDown and OnKeyPress see every key before the control.
    bool KeyPreview = false;
    Position position = Position::Designed;

    QObject* owner() const { return owner_; }
    void setBorderStyle(BorderStyle style);
    void setPopupMenu(PopupMenu* menu);
    PopupMenu* popupMenu() const { return popup_; }

    void Show();
    void Hide();
    // Closes through the close query and OnClose; in a modal showing it ends the showing with mrCancel.
    void Close();
    // Shows modally through the modal runner and returns the modal result.
    int ShowModal();
    // Frees the screen once the current handler has returned.
    void Release();
    // Runs OnCloseQuery; true when the screen may close.
    bool CloseQuery();

    int modalResult() const { return modalResult_; }
    // In a modal showing a non-zero result ends the showing (after the close query).
    void setModalResult(int result);
    bool isModal() const { return modal_; }

    // The focused component of this screen (nullptr: none).
    QWidget* activeControl() const { return focused_; }
    // Focuses a component (through the exit processing of the current one, which may throw);
    // nullptr removes the focus from every control, so that the focused one runs its exit.
    void setActiveControl(QWidget* w);
    // Moves the focus to the next (previous) control in tab order, as Tab does; false when the
    // current control refused the leave.
    bool SelectNext(bool forward = true);

    // Used by modal runners.
    void beginModal();
    bool modalFinished() const { return finished_; }
    void endModal();
    void setModalLoop(QEventLoop* loop) { loop_ = loop; }
    // Closing check of a modal showing: runs the close query when a result is set.
    void checkModal();

protected:
    void showEvent(QShowEvent* e) override;
    void hideEvent(QHideEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    bool event(QEvent* e) override;
    void contextMenuEvent(QContextMenuEvent* e) override;

private:
    friend class FocusController;
    friend void destroy(Form*);
    friend void SetFocus(QWidget*);
    bool closeNow();  // the close query and OnClose; true when the screen may go
    void activate();

    QPointer<QObject> owner_;
    std::vector<QPointer<Form>> owned_;
    QPointer<QWidget> focused_;
    QPointer<PopupMenu> popup_;
    QPointer<QEventLoop> loop_;
    BorderStyle border_ = BorderStyle::Sizeable;
    int modalResult_ = mrNone;
    bool modal_ = false;
    bool finished_ = false;
    bool active_ = false;
    bool checkPosted_ = false;
    bool positioned_ = false;
};

// Frees a screen: the screens it owns first (the last created first), then its FormDestroy.
void destroy(Form* form);

// Creates a screen in two steps: construct, then FormCreate. `before` runs in between (to set
// the global that names the screen). If FormCreate throws, the screen is freed and the
// exception goes on to the caller.
template <class T, class... Args>
T* create(QObject* owner, Args&&... args) {
    T* f = new T(owner, std::forward<Args>(args)...);
    try {
        f->FormCreate();
    } catch (...) {
        destroy(f);
        throw;
    }
    return f;
}

template <class T, class Before, class... Args>
T* createWith(QObject* owner, Before&& before, Args&&... args) {
    T* f = new T(owner, std::forward<Args>(args)...);
    try {
        before(f);
        f->FormCreate();
    } catch (...) {
        destroy(f);
        throw;
    }
    return f;
}

// The screen a widget is on (nullptr when it is on none).
Form* formOf(const QWidget* w);

// Focuses a control from code: the focused control's exit runs first and may refuse (throw).
void SetFocus(QWidget* w);
// Before a button or menu item acts: the focused editor of that screen hands on what the user typed
// into it, so a value typed and not left still counts.
void commitTypedInput(QWidget* from);
// True when the control is visible, enabled and takes the focus (a radio group on its item).
bool CanFocus(const QWidget* w);

// Runs a modal showing. The default one runs an event loop until the screen closes.
class ModalRunner {
public:
    virtual ~ModalRunner() = default;
    virtual int run(Form& form) = 0;
};
ModalRunner* setModalRunner(ModalRunner* runner);  // nullptr: the event loop; returns the previous
ModalRunner& modalRunner();

}  // namespace ui
