#pragma once
// The script player of korva-host: plays a plain-text script of user actions against the
// library's screens, one action a line, on the event loop, so that it goes on inside the modal
// screens and message boxes the library opens. It knows the screens only through Qt (window
// and component names, widget classes), as a user at the keyboard would.
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <deque>
#include <functional>
#include <optional>
#include <stdexcept>
#include <vector>

#include "platform/db/connection.h"
#include "platform/text/variant.h"

class QAbstractButton;
class QFileDialog;
class QMessageBox;
class QWidget;

namespace host {

// One action of a script: its line number, the action word and its arguments.
struct ScriptLine {
    int number = 0;
    QString source;  // the line as written
    QString action;
    QStringList args;
};

// A line that cannot be read (unknown action, missing argument, unclosed quote).
class ScriptSyntaxError : public std::runtime_error {
public:
    ScriptSyntaxError(int line, const std::string& why);
    int line;
};

// Reads a script: blank lines and lines starting with '#' are skipped. `include FILE` puts the
// lines of FILE in its place; `readInclude` gives a file's text (it throws when it cannot). Without
// it an include is a syntax error.
using IncludeReader = std::function<QString(const QString& file)>;
std::vector<ScriptLine> parseScript(const QString& text, const IncludeReader& readInclude = {});

// A value as a script compares it: null is "", dates "dd/mm/yyyy hh:nn:ss".
std::string valueText(const text::Variant& v);

// The barcode reader's side of `open --reader-pty`: `write` sends bytes to the pseudo-terminal the
// library reads; `pending` is true while bytes sent are still waiting to be read.
struct ReaderPort {
    std::function<void(const QByteArray&)> write;
    std::function<bool()> pending;
};

class ScriptPlayer : public QObject {
public:
    // `connection` answers expect-sql (the host's own connection to the database).
    ScriptPlayer(std::vector<ScriptLine> lines, QString scriptName, db::Connection* connection);
    ~ScriptPlayer() override;

    // Schedules the first action; `done` runs once, when the script has ended (cleanly or not)
    // and the screens it left open are closed.
    void start(std::function<void()> done);
    bool finished() const { return state_ == State::Done; }
    // Where `reader` lines send their readings.
    void setReaderPort(ReaderPort port) { reader_ = std::move(port); }
    bool failed() const { return !failure_.isEmpty(); }
    // "script:LINE: ACTION: why" (empty after a clean run).
    QString failure() const { return failure_; }

    // Milliseconds a `wait` waits for its window.
    static constexpr int kWaitTimeout = 10000;
    // Milliseconds an `await` waits for the other run: that one starts a process of its own,
    // which a loaded machine can hold back far longer than a window of this run.
    static constexpr int kAwaitTimeout = 60000;

private:
    enum class State { Idle, Playing, Closing, Done };
    struct Answer {
        int result;  // ui modal result: 1 OK, 2 Cancel, 6 Yes, 7 No
        QString text;
        int line;
    };
    struct Running {
        int level;  // event-loop depth when the action began
        std::size_t index;
    };

    void schedule();
    void tick();
    void closeTick();
    void restoreActiveWindow();
    void fail(const ScriptLine* line, const QString& why);
    [[noreturn]] void giveUp(const QString& why);
    void finish();

    bool answerBox(QMessageBox* box);
    void answerFileDialog(QFileDialog* dialog);
    void expectOpened(const QString& name, const QString& content);
    bool waiting(const ScriptLine& l);
    void run(const ScriptLine& l);

    QObject* find(const QString& name) const;
    QWidget* findWidget(const QString& name) const;
    void focus(QWidget* w, const QString& name);
    void click(QObject* target, const QString& name);
    // Types the text into the control; `leave` then leaves it with Tab.
    void setText(QWidget* w, const QString& name, const QString& text, bool leave = true);
    void key(const QString& keys);
    void choose(QWidget* w, const QString& name, const QString& text);
    void row(QWidget* w, const QString& name, int n, const QString& column = {});
    void select(QWidget* w, const QString& name, const QList<int>& rows);
    void title(QWidget* w, const QString& name, const QString& caption);
    void check(QWidget* w, const QString& name, int n, const QString& column);
    void dblclick(QWidget* w, const QString& name);
    void expect(QObject* o, const QString& name, const QString& property, const QString& value);
    void expectSql(const QString& sql, const QString& value);
    void screenshot(const QString& file);
    // `inspect FILE`: every visible window as JSON. `look FILE`: the current window and each of
    // its pages inspected (FILE.json), pictured (FILE.png) and held to the look rules.
    void inspect(const QString& file);
    void look(const QString& file);

    std::vector<ScriptLine> lines_;
    QString scriptName_;
    db::Connection* connection_;
    std::function<void()> done_;
    State state_ = State::Idle;
    std::size_t next_ = 0;
    // Actions still running (the outer ones opened a modal loop that plays the inner ones).
    std::vector<Running> running_;
    std::deque<Answer> answers_;
    struct FileAnswer {
        std::optional<QString> path;  // none: the dialog is cancelled
        int line;
    };
    std::deque<FileAnswer> fileAnswers_;
    QList<QPointer<QWidget>> history_;  // windows in the order they were last active
    QStringList shown_;                 // texts of the boxes shown since the last expect-message
    qint64 waitStarted_ = -1;           // when the current `wait` began (ms since epoch), -1: none
    ReaderPort reader_;
    qint64 readerSent_ = -1;  // when the last `reader` line sent its reading, -1: read (or none)
    int closeTicks_ = 0;
    struct CloseAsk {
        QPointer<QWidget> screen;
        int times;
    };
    QList<CloseAsk> closeAsks_;    // the screens asked to close that are still open, and how often
    QString closeMessage_;         // the last box shown while closing
    std::size_t lastStarted_ = 0;  // the line that began last (where a box that comes is reported)
    QString failure_;
    QStringList lookFound_;  // the look rules' findings not known, each with its script line
};

}  // namespace host
