#include "platform/ui/messages.h"

#include <QApplication>
#include <QInputDialog>
#include <QMessageBox>
#include <QPushButton>

#include "platform/ui/screen_font.h"

namespace ui {
namespace {
MessageService*& installed() {
    static MessageService* s = nullptr;
    return s;
}
}  // namespace

MessageService& messages() {
    static QtMessageService qt;
    return installed() ? *installed() : qt;
}

MessageService* setMessageService(MessageService* service) {
    MessageService* old = installed();
    installed() = service;
    return old;
}

QString defaultCaption(MsgType type) {
    switch (type) {
    case MsgType::Warning: return QStringLiteral("Aviso");
    case MsgType::Error: return QStringLiteral("Erro");
    case MsgType::Information: return QString::fromUtf8("Informação");
    case MsgType::Confirmation: return QString::fromUtf8("Confirmação");
    case MsgType::Plain: break;
    }
    return QApplication::applicationDisplayName();
}

void ShowMessage(const QString& text) { messages().show({MsgType::Plain, Buttons::Ok, QString(), text}); }

int MessageDlg(const QString& text, MsgType type, Buttons buttons) {
    return messages().show({type, buttons, QString(), text});
}

int MessageBox(const QString& text, const QString& caption, MsgType type, Buttons buttons) {
    return messages().show({type, buttons, caption, text});
}

QString InputBox(const QString& caption, const QString& prompt, const QString& defaultValue) {
    QString v = defaultValue;
    messages().input({caption, prompt}, v);
    return v;
}

bool InputQuery(const QString& caption, const QString& prompt, QString& value) {
    return messages().input({caption, prompt}, value);
}

int QtMessageService::show(const Message& m) {
    QMessageBox box(QApplication::activeWindow());
    box.setFont(screenFont());
    switch (m.type) {
    case MsgType::Warning: box.setIcon(QMessageBox::Warning); break;
    case MsgType::Error: box.setIcon(QMessageBox::Critical); break;
    case MsgType::Information: box.setIcon(QMessageBox::Information); break;
    case MsgType::Confirmation: box.setIcon(QMessageBox::Question); break;
    case MsgType::Plain: box.setIcon(QMessageBox::NoIcon); break;
    }
    box.setWindowTitle(m.caption.isEmpty() ? defaultCaption(m.type) : m.caption);
    box.setText(m.text);
    auto add = [&](const char* text, QMessageBox::ButtonRole role, int result) {
        QPushButton* b = box.addButton(QString::fromUtf8(text), role);
        b->setProperty("korvaResult", result);
        return b;
    };
    switch (m.buttons) {
    case Buttons::Ok: box.setDefaultButton(add("OK", QMessageBox::AcceptRole, mrOk)); break;
    case Buttons::OkCancel:
        box.setDefaultButton(add("OK", QMessageBox::AcceptRole, mrOk));
        box.setEscapeButton(add("Cancelar", QMessageBox::RejectRole, mrCancel));
        break;
    case Buttons::YesNo:
        box.setDefaultButton(add("&Sim", QMessageBox::YesRole, mrYes));
        box.setEscapeButton(add("&Não", QMessageBox::NoRole, mrNo));
        break;
    case Buttons::YesNoCancel:
        box.setDefaultButton(add("&Sim", QMessageBox::YesRole, mrYes));
        add("&Não", QMessageBox::NoRole, mrNo);
        box.setEscapeButton(add("Cancelar", QMessageBox::RejectRole, mrCancel));
        break;
    }
    box.exec();
    QAbstractButton* clicked = box.clickedButton();
    if (!clicked) return m.buttons == Buttons::Ok ? mrOk : (m.buttons == Buttons::YesNo ? mrNo : mrCancel);
    return clicked->property("korvaResult").toInt();
}

bool QtMessageService::input(const InputRequest& r, QString& value) {
    QInputDialog dlg(QApplication::activeWindow());
    dlg.setFont(screenFont());
    dlg.setWindowTitle(r.caption);
    dlg.setLabelText(r.prompt);
    dlg.setTextValue(value);
    dlg.setOkButtonText(QStringLiteral("OK"));
    dlg.setCancelButtonText(QStringLiteral("Cancelar"));
    if (dlg.exec() != QDialog::Accepted) return false;
    value = dlg.textValue();
    return true;
}

}  // namespace ui
