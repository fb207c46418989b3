#include "platform/ui/control.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QAction>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>

#include "platform/ui/guard.h"

namespace ui {

bool typesCharacter(const QString& t) {
    if (t.isEmpty()) return false;
    if (t.size() > 1 && t[0].isHighSurrogate() && t[1].isLowSurrogate())
        return QChar::isPrint(QChar::surrogateToUcs4(t[0], t[1]));
    return t[0].isPrint();
}

int virtualKey(int k) {
    if (k >= Qt::Key_A && k <= Qt::Key_Z) return 'A' + (k - Qt::Key_A);
    if (k >= Qt::Key_0 && k <= Qt::Key_9) return '0' + (k - Qt::Key_0);
    if (k >= Qt::Key_F1 && k <= Qt::Key_F24) return VK_F1 + (k - Qt::Key_F1);
    switch (k) {
    case Qt::Key_Backspace: return VK_BACK;
    case Qt::Key_Tab:
    case Qt::Key_Backtab: return VK_TAB;
    case Qt::Key_Return:
    case Qt::Key_Enter: return VK_RETURN;
    case Qt::Key_Escape: return VK_ESCAPE;
    case Qt::Key_PageUp: return VK_PRIOR;
    case Qt::Key_PageDown: return VK_NEXT;
    case Qt::Key_End: return VK_END;
    case Qt::Key_Home: return VK_HOME;
    case Qt::Key_Left: return VK_LEFT;
    case Qt::Key_Up: return VK_UP;
    case Qt::Key_Right: return VK_RIGHT;
    case Qt::Key_Down: return VK_DOWN;
    case Qt::Key_Insert: return VK_INSERT;
    case Qt::Key_Delete: return VK_DELETE;
    case Qt::Key_Space: return ' ';
    default: return 0;
    }
}

Control::Control(QObject* self, std::string className) : self_(self), className_(std::move(className)) {}
Control::~Control() = default;

QWidget* Control::widget() const { return qobject_cast<QWidget*>(self_); }

Control* control(const QObject* obj) { return obj ? dynamic_cast<Control*>(const_cast<QObject*>(obj)) : nullptr; }

bool Control::fire(const Notify& handler) {
    return !handler || guard([&] { handler(self_); });
}

void Control::Click() { fire(OnClick); }

bool Control::ReadOnly() const {
    if (auto* e = qobject_cast<QLineEdit*>(self_)) return e->isReadOnly();
    if (auto* m = qobject_cast<QPlainTextEdit*>(self_)) return m->isReadOnly();
    if (auto* t = qobject_cast<QTextEdit*>(self_)) return t->isReadOnly();
    if (auto* s = qobject_cast<QAbstractSpinBox*>(self_)) return s->isReadOnly();
    return readOnly_;
}

void Control::SetReadOnly(bool on) {
    readOnly_ = on;
    if (auto* e = qobject_cast<QLineEdit*>(self_)) e->setReadOnly(on);
    else if (auto* m = qobject_cast<QPlainTextEdit*>(self_)) m->setReadOnly(on);
    else if (auto* t = qobject_cast<QTextEdit*>(self_)) t->setReadOnly(on);
    else if (auto* s = qobject_cast<QAbstractSpinBox*>(self_)) s->setReadOnly(on);
    else if (auto* v = qobject_cast<QAbstractItemView*>(self_))
        v->setEditTriggers(on ? QAbstractItemView::NoEditTriggers
                              : QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                                    QAbstractItemView::AnyKeyPressed);
}

bool Control::TabStop() const {
    QWidget* w = widget();
    return w && (w->focusPolicy() & Qt::TabFocus) == Qt::TabFocus;
}

void Control::SetTabStop(bool on) {
    QWidget* w = widget();
    if (!w || w->focusPolicy() == Qt::NoFocus) return;
    w->setFocusPolicy(on ? Qt::StrongFocus : Qt::ClickFocus);
}

namespace {
bool isTextEditor(QObject* o) {
    return qobject_cast<QLineEdit*>(o) || qobject_cast<QPlainTextEdit*>(o) || qobject_cast<QTextEdit*>(o) ||
           qobject_cast<QComboBox*>(o) || qobject_cast<QAbstractSpinBox*>(o) || qobject_cast<QAbstractItemView*>(o);
}
}  // namespace

QColor Control::Color() const {
    QWidget* w = widget();
    if (!w) return QColor();
    return w->palette().color(isTextEditor(self_) ? QPalette::Base : QPalette::Window);
}

void Control::SetColor(const QColor& c) {
    QWidget* w = widget();
    if (!w) return;
    QPalette p = w->palette();
    if (isTextEditor(self_)) {
        p.setColor(QPalette::Base, c);
    } else {
        p.setColor(QPalette::Window, c);
        w->setAutoFillBackground(true);
    }
    w->setPalette(p);
}

QString Control::Caption() const {
    if (auto* b = qobject_cast<QAbstractButton*>(self_)) return b->text();
    if (auto* l = qobject_cast<QLabel*>(self_)) return l->text();
    if (auto* g = qobject_cast<QGroupBox*>(self_)) return g->title();
    if (auto* a = qobject_cast<QAction*>(self_)) return a->text();
    if (QWidget* w = widget(); w && w->isWindow()) return w->windowTitle();
    return QString();
}

void Control::SetCaption(const QString& text) {
    if (auto* b = qobject_cast<QAbstractButton*>(self_)) b->setText(text);
    else if (auto* l = qobject_cast<QLabel*>(self_)) l->setText(text);
    else if (auto* g = qobject_cast<QGroupBox*>(self_)) g->setTitle(text);
    else if (auto* a = qobject_cast<QAction*>(self_)) a->setText(text);
    else if (QWidget* w = widget(); w && w->isWindow()) w->setWindowTitle(text);
}

bool Control::Enabled() const {
    if (auto* a = qobject_cast<QAction*>(self_)) return a->isEnabled();
    QWidget* w = widget();
    return w && w->isEnabled();
}

void Control::SetEnabled(bool on) {
    if (auto* a = qobject_cast<QAction*>(self_)) a->setEnabled(on);
    else if (QWidget* w = widget()) w->setEnabled(on);
}

void setCaption(QObject* obj, const QString& text) {
    if (Control* c = control(obj)) c->SetCaption(text);
    else if (auto* b = qobject_cast<QAbstractButton*>(obj)) b->setText(text);
    else if (auto* a = qobject_cast<QAction*>(obj)) a->setText(text);
    else if (auto* l = qobject_cast<QLabel*>(obj)) l->setText(text);
}

}  // namespace ui
