#pragma once
// Message boxes, questions and input boxes: every one goes through one service, so that
// production shows Qt dialogs with the Portuguese buttons and tests answer from a script.
#include <QString>

namespace ui {

// Results of a box or a modal screen (the values of the original's modal results).
enum ModalResult : int {
    mrNone = 0,
    mrOk = 1,
    mrCancel = 2,
    mrAbort = 3,
    mrRetry = 4,
    mrIgnore = 5,
    mrYes = 6,
    mrNo = 7
};

enum class MsgType { Warning, Error, Information, Confirmation, Plain };
enum class Buttons { Ok, OkCancel, YesNo, YesNoCancel };

struct Message {
    MsgType type = MsgType::Information;
    Buttons buttons = Buttons::Ok;
    QString caption;  // empty: the type's own caption ("Aviso", "Erro", ...)
    QString text;
};

struct InputRequest {
    QString caption;
    QString prompt;
};

class MessageService {
public:
    virtual ~MessageService() = default;
    // Shows the box and returns the button chosen (mrOk, mrYes, mrNo, mrCancel).
    virtual int show(const Message& m) = 0;
    // Asks for a text; false when the user cancelled (value then unchanged).
    virtual bool input(const InputRequest& r, QString& value) = 0;
};

// The service in use; the Qt dialogs unless a test installed another one.
MessageService& messages();
// Installs a service (nullptr: back to the Qt dialogs) and returns the previous one.
MessageService* setMessageService(MessageService* service);

// The caption a box of that type gets when none is given.
QString defaultCaption(MsgType type);

// Conveniences in the original's spelling.
void ShowMessage(const QString& text);
int MessageDlg(const QString& text, MsgType type, Buttons buttons);
int MessageBox(const QString& text, const QString& caption, MsgType type, Buttons buttons);
QString InputBox(const QString& caption, const QString& prompt, const QString& defaultValue);
bool InputQuery(const QString& caption, const QString& prompt, QString& value);

// The Qt dialogs.
class QtMessageService : public MessageService {
public:
    int show(const Message& m) override;
    bool input(const InputRequest& r, QString& value) override;
};

}  // namespace ui
