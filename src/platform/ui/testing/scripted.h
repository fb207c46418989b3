#pragma once
// Test support for screens: an application object for the offscreen platform, scripted
// message boxes, scripted modal screens, a recorder for the global error handler, and
// screenshots into the build folder.
#include <QImage>
#include <QSize>
#include <QString>
#include <deque>
#include <functional>
#include <initializer_list>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/ui/file_dialogs.h"
#include "platform/ui/form.h"
#include "platform/ui/guard.h"
#include "platform/ui/messages.h"

namespace ui::testkit {

// Creates the QApplication on first use (kept for the whole test program), and under every
// test a message service, a file-choice service and a modal runner that fail the test on any box,
// file choice or modal screen.
void ensureApp();
// Runs the pending events (queued closes, posted focus changes).
void processEvents();

// Records every box shown and answers from a queue; a box nobody expected fails the test
// (and is answered with Cancel, No or OK). Installed while it lives.
class ScriptedMessages : public MessageService {
public:
    ScriptedMessages();
    ~ScriptedMessages() override;

    // The next box gets this answer; with `contains`, its text must hold that text.
    ScriptedMessages& answer(int result, const QString& contains = {});
    // The next input box returns this value (nullopt: the user cancels).
    ScriptedMessages& input(std::optional<QString> value);

    const std::vector<Message>& shown() const { return shown_; }
    // Texts of the boxes shown, in order.
    QStringList texts() const;
    void clear() { shown_.clear(); }

    int show(const Message& m) override;
    bool input(const InputRequest& r, QString& value) override;

private:
    struct Answer {
        int result;
        QString contains;
    };
    std::deque<Answer> answers_;
    std::deque<std::optional<QString>> inputs_;
    std::vector<Message> shown_;
    MessageService* previous_;
};

// Answers file choices from a queue and records what was asked; a choice nobody expected fails
// the test (and is cancelled). Installed while it lives.
class ScriptedFiles : public FileDialogService {
public:
    ScriptedFiles();
    ~ScriptedFiles() override;

    // The next choice returns this path (nullopt: the user cancels).
    ScriptedFiles& choose(std::optional<QString> path);
    const std::vector<FileRequest>& asked() const { return asked_; }

    bool openFile(const FileRequest& r, QString& path) override;

private:
    std::deque<std::optional<QString>> answers_;
    std::vector<FileRequest> asked_;
    FileDialogService* previous_;
};

// Runs modal screens by script: each ShowModal takes the next script, which drives the
// screen (clicks, keys) and must end the showing. A modal screen without a script, or one
// still open when its script returns, fails the test.
class ScriptedModal : public ModalRunner {
public:
    using Script = std::function<void(Form&)>;
    ScriptedModal();
    ~ScriptedModal() override;

    // The next modal showing runs this script; with a class name, the screen must be of that class.
    ScriptedModal& then(Script script, std::string className = {});
    int shownCount() const { return shown_; }

    int run(Form& form) override;

private:
    struct Step {
        Script script;
        std::string className;
    };
    std::deque<Step> steps_;
    ModalRunner* previous_;
    int shown_ = 0;
};

// Replaces the global error handler while it lives and records what reached it.
class ErrorRecorder {
public:
    ErrorRecorder();
    ~ErrorRecorder();
    const std::vector<std::string>& errors() const { return errors_; }

private:
    std::vector<std::string> errors_;
    ErrorHandler previous_;
};

// Saves the widget's picture as <build folder>/screenshots/<name>.png; returns the path ("" on failure).
QString screenshotInto(QWidget* w, const QString& buildDir, const QString& name);
inline QString screenshot(QWidget* w, const QString& name) { return screenshotInto(w, QString(), name); }

// What a screenshot file must be: a picture of `size` in more than a handful of colours (a grab
// of an unpainted window is one colour). Empty when it is, else what is wrong.
QString checkPicture(const QImage& picture, QSize size);

// Whether the picture at `path` shows `window`: its size, not blank, and each control drawn at
// its place (enough pixels inside the control's rectangle differ from the window's background).
::testing::AssertionResult ShowsWindow(const QString& path, QWidget* window,
                                       std::initializer_list<const QWidget*> controls = {});

}  // namespace ui::testkit
