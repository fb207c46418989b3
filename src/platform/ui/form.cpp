#include "platform/ui/form.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCloseEvent>
#include <QEventLoop>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QScreen>
#include <QTextEdit>
#include <QTimer>
#include <QWindow>
#include <algorithm>
#include <stdexcept>

#include "platform/ui/classes.h"
#include "platform/ui/guard.h"
#include "platform/ui/screen_font.h"
#include "platform/ui/widgets.h"

namespace ui {

// ------------------------------------------------------------------ focus and keys

// Watches every event of the application: runs the exit processing before the focus moves,
// and gives the screen (key preview) and the control their key handlers first.
class FocusController : public QObject {
public:
    static FocusController& instance() {
        static FocusController* c = [] {
            // A child of the application object: when a host unloads the library, the watcher and
            // its connection to the QApplication go with the code that made them.
            auto* fc = new FocusController;
            fc->setParent(&Application::instance());
            qApp->installEventFilter(fc);
            QObject::connect(qApp, &QApplication::focusChanged, fc,
                             [fc](QWidget* o, QWidget* n) { fc->focusChanged(o, n); });
            return fc;
        }();
        return *c;
    }

    // The exit processing of a component; throws when it refuses the leave.
    void runExit(QWidget* comp) {
        Control* c = control(comp);
        if (!c) return;
        QWidget* win = comp->window();
        const bool wasActive = QApplication::activeWindow() == win;
        if (inExit_ == 0) exitPlacedFocus_ = false;
        ++inExit_;
        ScopeExit down{[&] {
            --inExit_;
            // A box shown by the exit took the window's activation; the focus comes back with it.
            activationLost_ = wasActive && QApplication::activeWindow() != win ? win : nullptr;
        }};
        c->updateRecord();
        if (c->OnExit) c->OnExit(c->object());
    }

    bool tryExit(QWidget* comp) {
        return guard([&] { runExit(comp); });
    }

    // Marks the exit of `comp` as done for the focus change that is about to happen.
    void exitDone(QWidget* comp) {
        exitDone_ = comp;
        // When the exit's box took the activation, the focus change that the leave makes comes
        // with the window's activation, after a zero timer: the leave ran its exit already.
        if (activationLost_ && activationLost_ == comp->window()) {
            awaitingActivation_ = activationLost_;
            return;
        }
        awaitingActivation_ = nullptr;
        clearExitDoneLater();
    }

    void clearExitDoneLater() {
        QTimer::singleShot(0, this, [this, done = exitDone_] {
            if (exitDone_ == done) exitDone_ = nullptr;
        });
    }

    bool inExit() const { return inExit_ > 0; }

    // An exit that sets the focus decides where it goes: the key, click or call that left the
    // control moves it no further.
    void notePlacedFocus() {
        if (inExit_ > 0) exitPlacedFocus_ = true;
    }
    bool exitPlacedFocus() const { return exitPlacedFocus_; }

private:
    QWidget* componentIn(Form* f, QWidget* w) const {
        QWidget* comp = componentOf(w);
        return comp == f ? nullptr : comp;
    }

    void focusChanged(QWidget*, QWidget* now) {
        if (!now) return;
        Form* f = formOf(now);
        if (!f) return;
        QWidget* comp = componentIn(f, now);
        QWidget* prev = f->focused_;
        if (comp == prev) return;
        if (restoring_ || inExit_ > 0) {
            f->focused_ = comp;
            return;
        }
        if (prev && prev != exitDone_ && !tryExit(prev)) {
            // A press that moved the focus before it reached us (one sent straight to a
            // widget) must not reach the widget either.
            pressRefused_ = true;
            QTimer::singleShot(0, this, [this] { pressRefused_ = false; });
            // Back to the refusing control in every case: while the refusal's message was up
            // the focus may have gone (no window active), and the control clicked must not be
            // the window's focus when it is activated again, or its leave would run once more.
            if (prev) {
                restoring_ = true;
                prev->setFocus(Qt::OtherFocusReason);
                restoring_ = false;
            }
            return;
        }
        if (prev && prev != exitDone_ && exitPlacedFocus_) {
            QWidget* placed = componentIn(f, QApplication::focusWidget());
            if (placed != comp) {
                // The press that moved the focus goes no further either.
                f->focused_ = placed;
                pressRefused_ = true;
                QTimer::singleShot(0, this, [this] { pressRefused_ = false; });
                return;
            }
        }
        exitDone_ = nullptr;
        entered(f, comp);
    }

public:
    void entered(Form* f, QWidget* comp) {
        f->focused_ = comp;
        if (Control* c = control(comp)) c->fire(c->OnEnter);
    }

private:
    static QWidget* clickFocusTarget(QWidget* w) {
        for (; w; w = w->parentWidget()) {
            if (w->isEnabled() && (w->focusPolicy() & Qt::ClickFocus) == Qt::ClickFocus)
                return w->focusProxy() ? w->focusProxy() : w;
            if (w->isWindow()) break;
        }
        return nullptr;
    }

    static bool tabMovesFocus(QWidget* w) {
        if (auto* p = qobject_cast<QPlainTextEdit*>(w)) return p->tabChangesFocus();
        if (auto* t = qobject_cast<QTextEdit*>(w)) return t->tabChangesFocus();
        if (auto* v = qobject_cast<QAbstractItemView*>(w)) return !v->tabKeyNavigation();
        return true;
    }

    // A click (or a shortcut) that would move the focus from the focused component elsewhere.
    bool interceptFocusMove(QWidget* receiver, QWidget* target) {
        Form* f = formOf(receiver);
        if (!f || !target) return false;
        QWidget* prev = f->focused_;
        if (!prev || componentIn(f, target) == prev) return false;
        if (QApplication::focusWidget() == nullptr || formOf(QApplication::focusWidget()) != f) return false;
        if (inExit_ > 0) return false;
        if (!tryExit(prev)) return true;  // refused: the event goes nowhere
        if (exitPlacedFocus_) return true;
        exitDone(prev);
        return false;
    }

    QChar pressChar(const QKeyEvent* e) const {
        switch (e->key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter: return QChar(13);
        case Qt::Key_Escape: return QChar(27);
        case Qt::Key_Backspace: return QChar(8);
        default: break;
        }
        if (e->modifiers() & (Qt::ControlModifier | Qt::AltModifier)) return QChar();
        const QString t = e->text();
        return t.size() == 1 && t.at(0).isPrint() ? t.at(0) : QChar();
    }

    bool handleKey(QWidget* fw, QKeyEvent* e) {
        Form* f = formOf(fw);
        if (!f) return false;
        QPointer<QWidget> alive(fw);
        QPointer<Form> form(f);
        QWidget* comp = componentIn(f, fw);
        Control* c = control(comp);
        const Qt::KeyboardModifiers mods = e->modifiers();
        if (int key = virtualKey(e->key())) {
            if (f->KeyPreview && f->OnKeyDown) {
                if (!guard([&] { f->OnKeyDown(f, key, mods); }) || key == 0) return true;
                if (!alive || !form) return true;
            }
            if (c && c->OnKeyDown) {
                if (!guard([&] { c->OnKeyDown(c->object(), key, mods); }) || key == 0) return true;
                if (!alive || !form) return true;
            }
        }
        const QChar ch = pressChar(e);
        if (!ch.isNull()) {
            QChar k = ch;
            if (f->KeyPreview && f->OnKeyPress) {
                if (!guard([&] { f->OnKeyPress(f, k); }) || k.isNull()) return true;
                if (!alive || !form) return true;
            }
            if (c && c->OnKeyPress) {
                if (!guard([&] { c->OnKeyPress(c->object(), k); }) || k.isNull()) return true;
                if (!alive || !form) return true;
            }
            if (k != ch) {  // a handler replaced the character: deliver that one instead
                QKeyEvent repl(QEvent::KeyPress, 0, e->modifiers(), QString(k));
                bypass_ = true;
                QCoreApplication::sendEvent(fw, &repl);
                bypass_ = false;
                return true;
            }
        }
        if ((e->key() == Qt::Key_Tab || e->key() == Qt::Key_Backtab) &&
            !(mods & (Qt::ControlModifier | Qt::AltModifier)) && tabMovesFocus(fw) && f->focused_) {
            if (!tryExit(f->focused_) || exitPlacedFocus_) return true;
            if (f->focused_) exitDone(f->focused_);
        }
        return false;
    }

protected:
    bool eventFilter(QObject* obj, QEvent* ev) override {
        switch (ev->type()) {
        case QEvent::WindowActivate: {
            if (awaitingActivation_ && obj == awaitingActivation_) {
                awaitingActivation_ = nullptr;
                clearExitDoneLater();
            }
            return false;
        }
        case QEvent::KeyPress: {
            if (bypass_ || obj != QApplication::focusWidget()) return false;
            return handleKey(static_cast<QWidget*>(obj), static_cast<QKeyEvent*>(ev));
        }
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick: {
            // Qt moves the focus before the widget under the mouse sees the press, so the
            // press is judged where it enters the screen: at its window.
            auto* win = qobject_cast<QWindow*>(obj);
            if (!win && pressRefused_ && qobject_cast<QWidget*>(obj)) {
                pressRefused_ = false;
                eatRelease_ = true;
                return true;
            }
            if (!win || !ev->spontaneous()) return false;
            QWidget* top = nullptr;
            for (QWidget* t : QApplication::topLevelWidgets())
                if (t->windowHandle() == win) top = t;
            if (!dynamic_cast<Form*>(top) || QApplication::activePopupWidget()) return false;
            auto* me = static_cast<QMouseEvent*>(ev);
            QWidget* under = top->childAt(me->position().toPoint());
            eatRelease_ = interceptFocusMove(under ? under : top, clickFocusTarget(under ? under : top));
            return eatRelease_;
        }
        case QEvent::MouseButtonRelease: {
            // The release of a press that went nowhere goes nowhere either.
            if (!eatRelease_) return false;
            eatRelease_ = false;
            return true;
        }
        case QEvent::Shortcut: {
            auto* w = qobject_cast<QWidget*>(obj);
            if (w && (w->focusPolicy() & Qt::TabFocus)) return interceptFocusMove(w, w);
            return false;
        }
        default: return false;
        }
    }

private:
    QPointer<QWidget> exitDone_;
    QPointer<QWidget> activationLost_;      // the window whose last exit's box took its activation
    QPointer<QWidget> awaitingActivation_;  // keeps exitDone_ until this window is active again
    int inExit_ = 0;
    bool exitPlacedFocus_ = false;
    bool restoring_ = false;
    bool bypass_ = false;
    bool eatRelease_ = false;
    bool pressRefused_ = false;
};

Form* formOf(const QWidget* w) { return w ? dynamic_cast<Form*>(w->window()) : nullptr; }

bool CanFocus(const QWidget* w) {
    if (!w || !w->isVisible() || !w->isEnabled()) return false;
    if (auto* rg = dynamic_cast<const RadioGroup*>(w)) return rg->tabStop() != nullptr;
    return w->focusPolicy() != Qt::NoFocus;
}

void SetFocus(QWidget* w) {
    if (!w) return;
    // A radio group takes the focus on its item, as Tab enters it.
    if (auto* rg = dynamic_cast<RadioGroup*>(w); rg && rg->tabStop()) w = rg->tabStop();
    Form* f = formOf(w);
    if (!f) {
        w->setFocus(Qt::OtherFocusReason);
        return;
    }
    FocusController& fc = FocusController::instance();
    QWidget* comp = componentOf(w);
    if (comp == f) comp = nullptr;
    QWidget* prev = f->focused_;
    if (CanFocus(w)) fc.notePlacedFocus();  // a control that cannot take it leaves the move as it was
    if (prev && prev != comp && !fc.inExit()) {
        fc.runExit(prev);
        fc.exitDone(prev);
        if (fc.exitPlacedFocus()) return;
    }
    w->setFocus(Qt::OtherFocusReason);
    // A screen that is not the active window gets no focus events: keep the books anyway.
    if (f->focused_ != comp && QApplication::focusWidget() != w) fc.entered(f, comp);
}

void commitTypedInput(QWidget* from) {
    QWidget* w = QApplication::focusWidget();
    if (!w || (from && w->window() != from->window())) {
        Form* f = formOf(from);
        w = f ? f->activeControl() : nullptr;
    }
    if (Control* c = control(componentOf(w))) c->commitTyped();
}

// ------------------------------------------------------------------ application object

Application& Application::instance() {
    static Application* app = new Application;
    return *app;
}

void Application::freeAll() {
    while (!forms_.empty()) {
        QPointer<Form> f = forms_.back();
        forms_.pop_back();
        if (f) destroy(f);
    }
}

std::vector<Form*> Application::forms() const {
    std::vector<Form*> out;
    for (auto& f : forms_)
        if (f) out.push_back(f);
    return out;
}

// ------------------------------------------------------------------ screens

Form::Form(QObject* owner, std::string className)
    : QWidget(dynamic_cast<Form*>(owner), Qt::Window), Control(this, std::move(className)), owner_(owner) {
    FocusController::instance();
    setAttribute(Qt::WA_DeleteOnClose, false);
    setFont(screenFont());
    if (auto* of = dynamic_cast<Form*>(owner)) of->owned_.push_back(this);
    else if (owner == &Application::instance()) Application::instance().forms_.push_back(this);
    setBorderStyle(BorderStyle::Sizeable);
}

Form::~Form() {
    auto& forms = Application::instance().forms_;
    forms.erase(std::remove(forms.begin(), forms.end(), QPointer<Form>(this)), forms.end());
    if (loop_) loop_->quit();
}

void destroy(Form* form) {
    if (!form) return;
    QPointer<Form> f(form);
    auto owned = f->owned_;
    for (auto it = owned.rbegin(); it != owned.rend(); ++it)
        if (*it) destroy(*it);
    if (!f) return;
    guard([&] { f->FormDestroy(); });
    delete f.data();
}

void Form::setBorderStyle(BorderStyle style) {
    border_ = style;
    Qt::WindowFlags flags = Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
    switch (style) {
    case BorderStyle::Sizeable: flags |= Qt::WindowMinimizeButtonHint; break;
    case BorderStyle::Single: flags |= Qt::MSWindowsFixedSizeDialogHint | Qt::WindowMinimizeButtonHint; break;
    case BorderStyle::Dialog: flags |= Qt::MSWindowsFixedSizeDialogHint; break;
    case BorderStyle::None: flags = Qt::Window | Qt::FramelessWindowHint; break;
    }
    const bool shown = isVisible();
    setWindowFlags(flags);
    if (shown) show();
}

void Form::setPopupMenu(PopupMenu* menu) {
    popup_ = menu;
    if (menu) menu->setShortcutTarget(this, Qt::WindowShortcut);
}

void Form::contextMenuEvent(QContextMenuEvent* e) {
    if (popup_) popup_->popup(e->globalPos());
    else QWidget::contextMenuEvent(e);
}

void Form::showEvent(QShowEvent* e) {
    QWidget::showEvent(e);
    if (e->spontaneous()) return;
    if (!positioned_ && position == Position::ScreenCenter) {
        positioned_ = true;
        if (QScreen* s = screen()) {
            QRect r = frameGeometry();
            r.moveCenter(s->availableGeometry().center());
            move(r.topLeft());
        }
    }
    if (border_ == BorderStyle::Single || border_ == BorderStyle::Dialog) setFixedSize(size());
    fire(OnShow);
}

void Form::hideEvent(QHideEvent* e) {
    QWidget::hideEvent(e);
    if (e->spontaneous()) return;
    active_ = false;
    // A closed screen is left without its exits: the control focused last is forgotten, so that
    // the next showing (another row, perhaps) never runs its exit.
    focused_ = nullptr;
}

bool Form::event(QEvent* e) {
    if (e->type() == QEvent::WindowActivate) {
        activate();
    } else if (e->type() == QEvent::WindowDeactivate) {
        active_ = false;
    }
    return QWidget::event(e);
}

void Form::activate() {
    if (active_ || !isVisible()) return;
    active_ = true;
    fire(OnActivate);
}

void Form::Show() {
    show();
    raise();
    activateWindow();
    activate();
}

void Form::Hide() { hide(); }

bool Form::CloseQuery() {
    bool can = true;
    if (OnCloseQuery) OnCloseQuery(this, can);
    return can;
}

bool Form::closeNow() {
    if (!CloseQuery()) return false;
    CloseAction action = CloseAction::caHide;
    if (OnClose) OnClose(this, action);
    if (action == CloseAction::caNone) return false;
    if (action == CloseAction::caFree && !modal_) Release();
    if (action == CloseAction::caMinimize && !modal_) {
        showMinimized();
        return false;
    }
    return true;
}

void Form::Close() {
    if (modal_ && !finished_) {
        setModalResult(mrCancel);
        return;
    }
    if (closeNow()) hide();
}

void Form::closeEvent(QCloseEvent* e) {
    // The window's own close button: go through the screen's close.
    e->ignore();
    guard([&] { Close(); });
}

void Form::Release() {
    QPointer<Form> self(this);
    QTimer::singleShot(0, qApp, [self] {
        if (self) ui::destroy(self);
    });
}

void Form::setModalResult(int result) {
    modalResult_ = result;
    if (modal_ && !finished_ && result != mrNone && !checkPosted_) {
        checkPosted_ = true;
        QPointer<Form> self(this);
        QTimer::singleShot(0, this, [self] {
            if (!self) return;
            self->checkPosted_ = false;
            self->checkModal();
        });
    }
}

void Form::checkModal() {
    if (!modal_ || finished_ || modalResult_ == mrNone) return;
    bool closed = false;
    guard([&] { closed = closeNow(); });
    if (!closed) {
        modalResult_ = mrNone;
        return;
    }
    finished_ = true;
    hide();
    if (loop_) loop_->quit();
}

void Form::beginModal() {
    if (isVisible() || modal_) throw std::logic_error("Não é possível mostrar de forma modal uma tela já visível.");
    modal_ = true;
    finished_ = false;
    modalResult_ = mrNone;
    setWindowModality(Qt::ApplicationModal);
    Show();
}

void Form::endModal() {
    modal_ = false;
    finished_ = false;
    if (isVisible()) hide();
    setWindowModality(Qt::NonModal);
}

int Form::ShowModal() {
    beginModal();
    int r = mrCancel;
    try {
        r = modalRunner().run(*this);
    } catch (...) {
        endModal();
        throw;
    }
    endModal();
    return r;
}

void Form::setActiveControl(QWidget* w) {
    if (w) {
        SetFocus(w);
        return;
    }
    FocusController& fc = FocusController::instance();
    if (QWidget* prev = focused_; prev && !fc.inExit()) fc.runExit(prev);
    focused_ = nullptr;
    if (QWidget* fw = focusWidget()) {
        fc.exitDone(fw);
        fw->clearFocus();
    }
}

bool Form::SelectNext(bool forward) {
    FocusController& fc = FocusController::instance();
    QWidget* prev = focused_;
    if (prev && !fc.inExit()) {
        if (!fc.tryExit(prev)) return false;
        fc.exitDone(prev);
        if (fc.exitPlacedFocus()) return true;
    }
    focusNextPrevChild(forward);
    return true;
}

// ------------------------------------------------------------------ modal runners

namespace {
class EventLoopRunner : public ModalRunner {
public:
    int run(Form& form) override {
        QEventLoop loop;
        QPointer<Form> f(&form);
        form.setModalLoop(&loop);
        if (!form.modalFinished()) loop.exec(QEventLoop::DialogExec);
        if (f) f->setModalLoop(nullptr);
        return f ? f->modalResult() : mrCancel;
    }
};

ModalRunner*& installedRunner() {
    static ModalRunner* r = nullptr;
    return r;
}
}  // namespace

ModalRunner* setModalRunner(ModalRunner* runner) {
    ModalRunner* old = installedRunner();
    installedRunner() = runner;
    return old;
}

ModalRunner& modalRunner() {
    static EventLoopRunner loop;
    return installedRunner() ? *installedRunner() : loop;
}

}  // namespace ui
