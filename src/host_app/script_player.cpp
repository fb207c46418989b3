#include "script_player.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QGroupBox>
#include <QHeaderView>
#include <QJsonDocument>
#include <QSet>
#include <QTabBar>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTabWidget>
#include <QTableView>
#include <QTest>
#include <QTextEdit>
#include <QThread>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <optional>

#include "hostdb/day_numbers.h"
#include "look.h"

namespace host {

ScriptSyntaxError::ScriptSyntaxError(int l, const std::string& why) : std::runtime_error(why), line(l) {}

namespace {

// Modal results the library's message boxes carry on their buttons (property "korvaResult").
constexpr int kOk = 1, kCancel = 2, kYes = 6, kNo = 7;
// Milliseconds between two actions: room for posted events (focus changes, queued closes).
constexpr int kStepDelay = 1;
// Ticks the closing of the remaining screens may take before it gives up.
constexpr int kCloseTicks = 300;

const QStringList kProperties = {"enabled", "visible",  "text",       "checked",    "readonly",
                                 "caption", "rowcount", "focus", "tabvisible", "itemenabled"};

enum class Tail { None, Required, Optional };
struct ActionForm {
    const char* name;
    int words;  // arguments before the free text
    Tail tail;
};
const ActionForm kActions[] = {
    {"click", 1, Tail::None},
    {"dblclick", 1, Tail::None},
    {"focus", 1, Tail::None},
    {"wait", 1, Tail::None},
    {"set", 1, Tail::Required},
    {"type", 1, Tail::Required},
    {"choose", 1, Tail::Required},
    {"row", 2, Tail::Optional},
    {"check", 2, Tail::Required},
    {"select", 1, Tail::Required},
    {"title", 1, Tail::Required},
    {"key", 0, Tail::Required},
    {"answer", 1, Tail::Optional},
    {"expect", 2, Tail::Required},
    {"expect-message", 0, Tail::Required},
    {"expect-clipboard", 0, Tail::Required},
    {"expect-sql", 1, Tail::Required},
    {"screenshot", 0, Tail::Required},
    {"inspect", 0, Tail::Required},
    {"look", 0, Tail::Required},
    {"signal", 0, Tail::Required},
    {"await", 0, Tail::Required},
    {"answer-file", 0, Tail::Optional},
    {"expect-opened", 1, Tail::Required},
    {"include", 1, Tail::None},
    {"reader", 0, Tail::Required},
};

// The application property under which the library records, in headless runs, the copies it would
// have handed to the desktop (the newest last).
const char* const kOpenedProperty = "korvaAberturas";

// A check that failed; `why` becomes the report line.
struct Failure {
    QString why;
};

// `signal FILE`: tells another run on the same database that this one got here.
void signalFile(const QString& file) {
    QFile f(file);
    if (!f.open(QIODevice::WriteOnly)) throw Failure{"cannot create " + file + ": " + f.errorString()};
}

// `await FILE`: true while the file is still to come; fails once `timeoutMs` went by without it.
// `started` is when the waiting began (ms since epoch), -1 before.
bool awaitingFile(const QString& file, qint64& started, int timeoutMs) {
    if (QFileInfo::exists(file)) {
        started = -1;
        return false;
    }
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    if (started < 0) started = now;
    if (now - started > timeoutMs) {
        started = -1;
        throw Failure{QString("the file %1 did not appear within %2 s").arg(file).arg(timeoutMs / 1000)};
    }
    return true;
}

QString quote(const QString& s) {
    QString t = s;
    t.replace("\n", "\\n");
    return "\"" + t + "\"";
}

// A window's name, and what its read-only texts say (an error form's message), for a failure.
QString describeWindow(QWidget* w) {
    QString out = w->objectName().isEmpty() ? QString("one without a name") : w->objectName();
    QStringList says;
    for (auto* t : w->findChildren<QPlainTextEdit*>())
        if (t->isVisible() && t->isReadOnly() && !t->toPlainText().isEmpty()) says << t->toPlainText();
    for (auto* t : w->findChildren<QTextEdit*>())
        if (t->isVisible() && t->isReadOnly() && !t->toPlainText().isEmpty()) says << t->toPlainText();
    if (!says.isEmpty()) out += ", which says " + quote(says.join(" | ").left(400));
    return out;
}

// Reads a double-quoted string at s[pos] ('"'); \" \\ \n \t are its escapes.
QString readQuoted(const QString& s, int& pos, int line) {
    QString out;
    for (++pos; pos < s.size(); ++pos) {
        QChar c = s[pos];
        if (c == '"') {
            ++pos;
            return out;
        }
        if (c == '\\' && pos + 1 < s.size()) {
            QChar n = s[++pos];
            out += n == 'n' ? QChar('\n') : n == 't' ? QChar('\t') : n;
        } else {
            out += c;
        }
    }
    throw ScriptSyntaxError(line, "unclosed quote");
}

void skipSpaces(const QString& s, int& pos) {
    while (pos < s.size() && s[pos].isSpace()) ++pos;
}

QString readWord(const QString& s, int& pos, int line) {
    skipSpaces(s, pos);
    if (pos < s.size() && s[pos] == '"') return readQuoted(s, pos, line);
    int start = pos;
    while (pos < s.size() && !s[pos].isSpace()) ++pos;
    return s.mid(start, pos - start);
}

struct KeyPress {
    Qt::Key key;
    Qt::KeyboardModifiers mods;
};

// One key of `key`: a name as Qt spells it ("Tab", "F3", "Ctrl+S"); Enter is the main Enter key.
std::optional<KeyPress> parseKey(const QString& word) {
    QString w = word;
    if (w.compare("Esc", Qt::CaseInsensitive) == 0) w = "Escape";
    if (w.compare("Ins", Qt::CaseInsensitive) == 0) w = "Insert";
    QKeySequence seq = QKeySequence::fromString(w, QKeySequence::PortableText);
    if (seq.count() != 1 || seq[0].key() == Qt::Key_unknown) return std::nullopt;
    Qt::Key k = seq[0].key();
    if (k == Qt::Key_Enter) k = Qt::Key_Return;
    return KeyPress{k, seq[0].keyboardModifiers()};
}

int answerResult(const QString& word) {
    const QString w = word.toLower();
    if (w == "ok") return kOk;
    if (w == "cancel") return kCancel;
    if (w == "yes") return kYes;
    if (w == "no") return kNo;
    return 0;
}

QString boolText(bool b) { return b ? "true" : "false"; }

// The window an object is on; a context menu counts as part of the screen it belongs to.
QWidget* windowOf(QObject* o) {
    for (; o; o = o->parent()) {
        auto* w = qobject_cast<QWidget*>(o);
        if (!w) continue;
        if (w->isWindow() && qobject_cast<QMenu*>(w)) continue;
        return w->window();
    }
    return nullptr;
}

// A widget as a report names it: its name, or its screen's and class.
QString describe(QWidget* w) {
    if (!w) return "nothing";
    if (!w->objectName().isEmpty()) return w->objectName();
    return QString("a %1 without a name on %2").arg(w->metaObject()->className(), w->window()->objectName());
}

bool hasFocus(QWidget* w) {
    QWidget* f = QApplication::focusWidget();
    return f && (f == w || w->isAncestorOf(f) || f == w->focusProxy());
}

QMessageBox* visibleBox() {
    if (auto* m = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) return m;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* m = qobject_cast<QMessageBox*>(w); m && m->isVisible()) return m;
    return nullptr;
}

QFileDialog* visibleFileDialog() {
    if (auto* d = qobject_cast<QFileDialog*>(QApplication::activeModalWidget())) return d;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* d = qobject_cast<QFileDialog*>(w); d && d->isVisible()) return d;
    return nullptr;
}

QAbstractButton* boxButton(QMessageBox* box, int result) {
    for (QAbstractButton* b : box->buttons())
        if (b->property("korvaResult").toInt() == result) return b;
    // Boxes that do not come from the library: Qt's standard buttons.
    const QMessageBox::StandardButton std = result == kOk       ? QMessageBox::Ok
                                            : result == kCancel ? QMessageBox::Cancel
                                            : result == kYes    ? QMessageBox::Yes
                                                                : QMessageBox::No;
    return box->button(std);
}

QString buttonList(QMessageBox* box) {
    QStringList names;
    for (QAbstractButton* b : box->buttons()) names << b->text().remove('&');
    return names.join(", ");
}

// The window that a screenshot or a key goes to: the modal one, else the active one.
QWidget* currentWindow() {
    if (QWidget* m = QApplication::activeModalWidget()) return m;
    if (QWidget* a = QApplication::activeWindow()) return a;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->isVisible() && !qobject_cast<QMenu*>(w)) return w;
    return nullptr;
}

QLineEdit* lineEditOf(QWidget* w) {
    if (auto* le = qobject_cast<QLineEdit*>(w)) return le;
    if (auto* cb = qobject_cast<QComboBox*>(w)) return cb->isEditable() ? cb->lineEdit() : nullptr;
    if (auto* sb = qobject_cast<QAbstractSpinBox*>(w)) return sb->findChild<QLineEdit*>();
    return nullptr;
}

// While characters are typed into a line edit it shows nothing: a line edit lays out its whole
// text again on every key, which made a long text cost time by the square of its length. Only an
// edit without a mask is muted (a masked edit stores what it displays), and it shows its text
// again before a key that can leave it (Enter, Tab) and when the typing ends.
class QuietTyping {
public:
    explicit QuietTyping(QWidget* w) : edit_(qobject_cast<QLineEdit*>(w)) {
        if (!edit_ || !edit_->inputMask().isEmpty() || edit_->echoMode() != QLineEdit::Normal) edit_ = nullptr;
        if (edit_) hints_ = edit_->inputMethodHints();
    }
    ~QuietTyping() { loud(); }
    QuietTyping(const QuietTyping&) = delete;
    QuietTyping& operator=(const QuietTyping&) = delete;

    void quiet() {
        if (!edit_ || muted_) return;
        muted_ = true;
        edit_->setEchoMode(QLineEdit::NoEcho);
    }
    void loud() {
        if (!edit_ || !muted_) return;
        muted_ = false;
        edit_->setEchoMode(QLineEdit::Normal);
        edit_->setInputMethodHints(hints_);
    }

private:
    QPointer<QLineEdit> edit_;
    Qt::InputMethodHints hints_;
    bool muted_ = false;
};

// Types a text key by key (line breaks as Enter), accented letters included; a character outside
// the basic plane (its two UTF-16 halves) is one key, as a keyboard sends it.
void typeText(QWidget* w, const QString& text) {
    QuietTyping typing(w);
    const QPointer<QWidget> alive(w);  // a key may close the screen
    for (qsizetype i = 0; i < text.size() && alive; ++i) {
        const QChar c = text[i];
        if (c == '\n' || c == '\t') {
            typing.loud();
            QTest::keyClick(w, c == '\n' ? Qt::Key_Return : Qt::Key_Tab);
            continue;
        }
        typing.quiet();
        if (c.isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
            const char32_t code = QChar::surrogateToUcs4(c, text[i + 1]);
            QTest::sendKeyEvent(QTest::Click, w, Qt::Key(QChar::toUpper(code)), text.mid(i, 2), Qt::NoModifier);
            ++i;
        } else {
            QTest::sendKeyEvent(QTest::Click, w, Qt::Key(c.toUpper().unicode()), QString(c), Qt::NoModifier);
        }
    }
}

}  // namespace

namespace {
// Deep enough for fragments that include fragments; a file that includes itself stops here.
constexpr int kMaxIncludeDepth = 8;
std::vector<ScriptLine> parseScriptAt(const QString& text, const IncludeReader& readInclude, int depth);
}  // namespace

std::vector<ScriptLine> parseScript(const QString& text, const IncludeReader& readInclude) {
    return parseScriptAt(text, readInclude, 0);
}

namespace {

std::vector<ScriptLine> parseScriptAt(const QString& text, const IncludeReader& readInclude, int depth) {
    std::vector<ScriptLine> lines;
    const QStringList raw = text.split('\n');
    for (int i = 0; i < raw.size(); ++i) {
        const int number = i + 1;
        QString s = raw[i];
        if (s.endsWith('\r')) s.chop(1);
        const QString trimmed = s.trimmed();
        if (trimmed.isEmpty() || trimmed.startsWith('#')) continue;
        ScriptLine l;
        l.number = number;
        l.source = trimmed;
        int pos = 0;
        l.action = readWord(s, pos, number).toLower();
        const ActionForm* form = nullptr;
        for (const auto& a : kActions)
            if (l.action == a.name) form = &a;
        if (!form) throw ScriptSyntaxError(number, "unknown action \"" + l.action.toStdString() + "\"");
        for (int k = 0; k < form->words; ++k) {
            skipSpaces(s, pos);
            if (pos >= s.size()) throw ScriptSyntaxError(number, l.action.toStdString() + ": argument missing");
            l.args << readWord(s, pos, number);
        }
        skipSpaces(s, pos);
        if (form->tail == Tail::None) {
            if (pos < s.size()) throw ScriptSyntaxError(number, l.action.toStdString() + ": too many arguments");
        } else if (pos >= s.size()) {
            if (form->tail == Tail::Required)
                throw ScriptSyntaxError(number, l.action.toStdString() + ": argument missing");
        } else if (s[pos] == '"') {
            l.args << readQuoted(s, pos, number);
            skipSpaces(s, pos);
            if (pos < s.size()) throw ScriptSyntaxError(number, "text after the closing quote");
        } else {
            l.args << s.mid(pos).trimmed();
        }
        // What can be checked before the run.
        if (l.action == "answer" && !answerResult(l.args[0]))
            throw ScriptSyntaxError(number, "answer: OK, Yes, No or Cancel expected");
        if (l.action == "expect" && !kProperties.contains(l.args[1].toLower()))
            throw ScriptSyntaxError(number, "expect: unknown property \"" + l.args[1].toStdString() + "\"");
        if (l.action == "row" || l.action == "check") {
            bool ok = false;
            int n = l.args[1].toInt(&ok);
            if (!ok || n < 1)
                throw ScriptSyntaxError(number, l.action.toStdString() + ": a row number from 1 expected");
        }
        if (l.action == "select") {
            QList<int> seen;
            for (const QString& word : l.args[1].split(' ', Qt::SkipEmptyParts)) {
                bool ok = false;
                const int n = word.toInt(&ok);
                if (!ok || n < 1) throw ScriptSyntaxError(number, "select: row numbers from 1 expected");
                if (seen.contains(n))
                    throw ScriptSyntaxError(number, "select: row " + word.toStdString() + " given twice");
                seen << n;
            }
        }
        if (l.action == "key")
            for (const QString& k : l.args[0].split(' ', Qt::SkipEmptyParts))
                if (!parseKey(k)) throw ScriptSyntaxError(number, "key: unknown key \"" + k.toStdString() + "\"");
        if (l.action == "include") {
            const std::string file = l.args[0].toStdString();
            if (!readInclude) throw ScriptSyntaxError(number, "include: no file can be read here");
            if (depth >= kMaxIncludeDepth) throw ScriptSyntaxError(number, "include: nested too deep (" + file + ")");
            QString included;
            try {
                included = readInclude(l.args[0]);
            } catch (const std::exception& e) {
                throw ScriptSyntaxError(number, "include: " + std::string(e.what()));
            }
            try {
                // A failure in the fragment names the line that included it.
                for (ScriptLine& in : parseScriptAt(included, readInclude, depth + 1)) {
                    in.number = number;
                    lines.push_back(std::move(in));
                }
            } catch (const ScriptSyntaxError& e) {
                throw ScriptSyntaxError(number, "include " + file + ":" + std::to_string(e.line) + ": " + e.what());
            }
            continue;
        }
        lines.push_back(std::move(l));
    }
    return lines;
}

}  // namespace

std::string valueText(const text::Variant& v) {
    switch (v.type()) {
    case text::Variant::Type::Null: return {};
    case text::Variant::Type::DateTime: return hostdb::formatDayNumber(v.toDateTime().days);
    default: return v.toString();
    }
}

ScriptPlayer::ScriptPlayer(std::vector<ScriptLine> lines, QString scriptName, db::Connection* connection)
    : lines_(std::move(lines)), scriptName_(std::move(scriptName)), connection_(connection) {}

ScriptPlayer::~ScriptPlayer() = default;

void ScriptPlayer::start(std::function<void()> done) {
    done_ = std::move(done);
    state_ = State::Playing;
    schedule();
}

void ScriptPlayer::schedule() {
    QTimer::singleShot(kStepDelay, this, [this] { tick(); });
}

void ScriptPlayer::tick() {
    if (state_ == State::Closing) return closeTick();
    if (state_ != State::Playing) return;
    const int level = QThread::currentThread()->loopLevel();
    // Called back from inside an action's own event processing: not a modal loop, wait.
    if (!running_.empty() && level <= running_.back().level) return schedule();
    // Events processed before any loop runs (a screen's show handler processing pending events
    // while it fills itself): the user acts once the screen is up.
    if (level == 0) return schedule();
    // Scheduled first: a modal loop that this action opens plays the next one.
    schedule();
    restoreActiveWindow();
    if (QMessageBox* box = visibleBox()) {
        // A box that came before the script could play (the library's call shows it before any
        // screen) takes the answers that the script has next.
        while (answers_.empty() && next_ < lines_.size() && lines_[next_].action == "answer") {
            const ScriptLine& l = lines_[next_++];
            try {
                run(l);
            } catch (const Failure& f) {
                return fail(&l, f.why);
            }
        }
        answerBox(box);
        return;
    }
    if (QFileDialog* dialog = visibleFileDialog()) {
        while (fileAnswers_.empty() && next_ < lines_.size() && lines_[next_].action == "answer-file") {
            const ScriptLine& l = lines_[next_++];
            run(l);
        }
        answerFileDialog(dialog);
        return;
    }
    if (QWidget* popup = QApplication::activePopupWidget()) popup->close();
    // The reading a `reader` line sent is taken by the library before the script goes on.
    if (readerSent_ >= 0) {
        if (reader_.pending()) {
            if (QDateTime::currentMSecsSinceEpoch() - readerSent_ <= kWaitTimeout) return;
            readerSent_ = -1;
            return fail(&lines_[next_ - 1], QString("the library did not read the reading within %1 s")
                                                 .arg(kWaitTimeout / 1000));
        }
        readerSent_ = -1;
    }
    if (next_ >= lines_.size()) {
        if (!lookFound_.isEmpty())
            return fail(nullptr, QString("%1 finding(s) of the look rules:\n  %2").arg(lookFound_.size()).arg(lookFound_.join("\n  ")));
        state_ = State::Closing;
        return;
    }
    const ScriptLine& l = lines_[next_];
    try {
        if (l.action == "wait" && waiting(l)) return;
        if (l.action == "await" && awaitingFile(l.args[0], waitStarted_, kAwaitTimeout)) return;
    } catch (const Failure& f) {
        return fail(&l, f.why);
    }
    ++next_;
    lastStarted_ = next_ - 1;
    running_.push_back({level, next_ - 1});
    try {
        run(l);
    } catch (const Failure& f) {
        fail(&l, f.why);
    } catch (const std::exception& e) {
        fail(&l, QString::fromStdString(e.what()));
    }
    running_.pop_back();
}

// What a window manager does when the active window goes: the one below it becomes active
// again (the offscreen platform leaves no window active).
void ScriptPlayer::restoreActiveWindow() {
    QWidget* active = QApplication::activeWindow();
    if (active && active->isVisible()) {
        history_.removeAll(active);
        history_.append(active);
        return;
    }
    QWidget* next = QApplication::activeModalWidget();
    for (qsizetype i = history_.size() - 1; !next && i >= 0; --i)
        if (history_[i] && history_[i]->isVisible()) next = history_[i];
    if (next) QApplication::setActiveWindow(next);
}

void ScriptPlayer::fail(const ScriptLine* line, const QString& why) {
    if (!failure_.isEmpty() || state_ == State::Done) return;
    failure_ = line ? QString("%1:%2: %3: %4").arg(scriptName_).arg(line->number).arg(line->source, why)
                    : QString("%1: %2").arg(scriptName_, why);
    std::fprintf(stderr, "%s\n", failure_.toLocal8Bit().constData());
    std::fflush(stderr);
    state_ = State::Closing;
}

// After the last action, or after a failure: the remaining boxes and screens are closed as a
// user leaving would (No to a question, else the box's escape button), so that the library's
// calls return. The next tick is scheduled before anything is closed: closing may open a box in
// a loop of its own (a modeless screen's close query), and only that tick answers it.
void ScriptPlayer::closeTick() {
    if (++closeTicks_ > kCloseTicks) giveUp("the screens left open did not close");
    schedule();
    if (QMessageBox* box = visibleBox()) {
        closeMessage_ = box->text();
        QAbstractButton* b = boxButton(box, kNo);
        if (!b) b = box->escapeButton();
        if (!b) b = box->defaultButton();
        if (b) b->click();
        else box->reject();
        return;
    }
    if (QFileDialog* dialog = visibleFileDialog()) {
        dialog->reject();
        return;
    }
    if (QWidget* popup = QApplication::activePopupWidget()) {
        popup->close();
        return;
    }
    QWidget* open = QApplication::activeModalWidget();
    if (!open)
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->isVisible() && !qobject_cast<QMenu*>(w)) open = w;
    if (!open) return finish();
    // A screen still open after being asked three times refuses to close (a field that refuses
    // its exit, say): hiding it would leave its modal loop running for ever. The screens that
    // came and went in between (the error form) do not count as an answer; a screen that has
    // gone is forgotten.
    closeAsks_.removeIf([](const CloseAsk& a) { return !a.screen || !a.screen->isVisible(); });
    auto ask = std::find_if(closeAsks_.begin(), closeAsks_.end(), [&](const CloseAsk& a) { return a.screen == open; });
    if (ask == closeAsks_.end()) ask = closeAsks_.insert(closeAsks_.end(), CloseAsk{open, 0});
    if (++ask->times > 3) {
        QString why = QString("the screen %1 refused to close").arg(open->objectName());
        if (!closeMessage_.isEmpty()) why += ": " + quote(closeMessage_);
        giveUp(why);
    }
    open->close();
}

// Ends the process when the screens cannot be closed: their loops would run for ever. After a
// failure its line is the run's one line; otherwise this is.
void ScriptPlayer::giveUp(const QString& why) {
    if (failure_.isEmpty()) {
        std::fprintf(stderr, "%s: %s\n", scriptName_.toLocal8Bit().constData(), why.toLocal8Bit().constData());
        std::fflush(stderr);
    }
    std::_Exit(1);
}

void ScriptPlayer::finish() {
    state_ = State::Done;
    if (done_) done_();
}

bool ScriptPlayer::answerBox(QMessageBox* box) {
    const QString text = box->text();
    shown_ << text;
    // Reported against the line that began last: a box that comes after an inner action ran
    // belongs to it, not to the action whose modal loop is still running.
    const ScriptLine* at = next_ ? &lines_[lastStarted_] : nullptr;
    if (answers_.empty()) {
        fail(at, "a message box with no answer queued: " + quote(text));
        return false;
    }
    Answer a = answers_.front();
    answers_.pop_front();
    const ScriptLine& answerLine = lines_[a.line];
    if (!a.text.isEmpty() && !text.contains(a.text)) {
        fail(&answerLine, "the message box says " + quote(text));
        return false;
    }
    QAbstractButton* b = boxButton(box, a.result);
    if (!b) {
        fail(&answerLine, "the message box " + quote(text) + " has no such button (it has " + buttonList(box) + ")");
        return false;
    }
    b->click();
    return true;
}

void ScriptPlayer::answerFileDialog(QFileDialog* dialog) {
    const ScriptLine* at = next_ ? &lines_[lastStarted_] : nullptr;
    if (fileAnswers_.empty()) {
        dialog->reject();
        return fail(at, "a file dialog with no answer-file queued");
    }
    const FileAnswer a = fileAnswers_.front();
    fileAnswers_.pop_front();
    if (!a.path) return dialog->reject();
    // A file to save need not be there yet, its folder must.
    const QFileInfo chosen(*a.path);
    const bool saving = dialog->acceptMode() == QFileDialog::AcceptSave;
    if (saving ? !chosen.absoluteDir().exists() || chosen.isDir() : !chosen.isFile()) {
        dialog->reject();
        return fail(&lines_[a.line], (saving ? "no folder for the file: " : "no such file: ") + *a.path);
    }
    dialog->selectFile(QFileInfo(*a.path).absoluteFilePath());
    // Through QDialog, where the slot is public; the file dialog checks the choice as its OK does.
    static_cast<QDialog*>(dialog)->accept();
}

void ScriptPlayer::expectOpened(const QString& name, const QString& content) {
    const QStringList opened = QCoreApplication::instance()->property(kOpenedProperty).toStringList();
    if (opened.isEmpty()) throw Failure{"no file was handed to the desktop"};
    const QFileInfo copy(opened.last());
    if (copy.fileName() != name) throw Failure{"the copy handed to the desktop is " + quote(copy.filePath())};
    if (copy.isSymLink() || !copy.isFile()) throw Failure{copy.filePath() + " is no plain file"};
    if (copy.permissions() & (QFileDevice::ExeOwner | QFileDevice::ExeGroup | QFileDevice::ExeOther))
        throw Failure{copy.filePath() + " is executable"};
    QFile f(copy.filePath());
    if (!f.open(QIODevice::ReadOnly)) throw Failure{"cannot read " + copy.filePath() + ": " + f.errorString()};
    const QString got = QString::fromUtf8(f.readAll());
    if (got != content) throw Failure{copy.filePath() + " holds " + quote(got) + ", expected " + quote(content)};
}

bool ScriptPlayer::waiting(const ScriptLine& l) {
    const QString name = l.args[0];
    QWidget* w = currentWindow();
    if (w && w->objectName() == name && w->isVisible()) {
        waitStarted_ = -1;
        return false;
    }
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    if (waitStarted_ < 0) waitStarted_ = now;
    if (now - waitStarted_ > kWaitTimeout) {
        waitStarted_ = -1;
        throw Failure{QString("the window %1 did not become active within %2 s (active: %3)")
                          .arg(name)
                          .arg(kWaitTimeout / 1000)
                          .arg(w ? describeWindow(w) : QString("none"))};
    }
    return true;
}

void ScriptPlayer::run(const ScriptLine& l) {
    const QString& a = l.action;
    const QStringList& g = l.args;
    if (a == "answer") {
        answers_.push_back({answerResult(g[0]), g.value(1), int(&l - lines_.data())});
    } else if (a == "click") {
        click(find(g[0]), g[0]);
    } else if (a == "dblclick") {
        dblclick(findWidget(g[0]), g[0]);
    } else if (a == "focus") {
        focus(findWidget(g[0]), g[0]);
    } else if (a == "set") {
        setText(findWidget(g[0]), g[0], g[1]);
    } else if (a == "type") {
        setText(findWidget(g[0]), g[0], g[1], false);
    } else if (a == "choose") {
        choose(findWidget(g[0]), g[0], g[1]);
    } else if (a == "row") {
        row(findWidget(g[0]), g[0], g[1].toInt(), g.value(2));
    } else if (a == "check") {
        check(findWidget(g[0]), g[0], g[1].toInt(), g[2]);
    } else if (a == "select") {
        QList<int> rows;
        for (const QString& word : g[1].split(' ', Qt::SkipEmptyParts)) rows << word.toInt();
        select(findWidget(g[0]), g[0], rows);
    } else if (a == "title") {
        title(findWidget(g[0]), g[0], g[1]);
    } else if (a == "key") {
        key(g[0]);
    } else if (a == "expect") {
        expect(find(g[0]), g[0], g[1].toLower(), g[2]);
    } else if (a == "expect-message") {
        int at = -1;
        for (int i = 0; i < shown_.size() && at < 0; ++i)
            if (shown_[i].contains(g[0])) at = i;
        if (at < 0)
            throw Failure{shown_.isEmpty() ? QString("no message box was shown")
                                           : "the boxes shown were " + quote(shown_.join("\" / \""))};
        shown_.clear();
    } else if (a == "expect-clipboard") {
        const QString got = QApplication::clipboard()->text();
        if (!got.contains(g[0])) throw Failure{"the clipboard holds " + quote(got)};
    } else if (a == "expect-sql") {
        expectSql(g[0], g[1]);
    } else if (a == "screenshot") {
        screenshot(g[0]);
    } else if (a == "inspect") {
        inspect(g[0]);
    } else if (a == "look") {
        look(g[0]);
    } else if (a == "signal") {
        signalFile(g[0]);
    } else if (a == "answer-file") {
        fileAnswers_.push_back({g.isEmpty() ? std::nullopt : std::optional<QString>(g[0]), int(&l - lines_.data())});
    } else if (a == "expect-opened") {
        expectOpened(g[0], g[1]);
    } else if (a == "reader") {
        if (!reader_.write) throw Failure{"there is no reader: open was not given --reader-pty"};
        // In two writes, as a reader's bytes come: the library must join them.
        const QByteArray bytes = g[0].toUtf8() + "\r\n";
        reader_.write(bytes.left(bytes.size() / 2));
        reader_.write(bytes.mid(bytes.size() / 2));
        readerSent_ = QDateTime::currentMSecsSinceEpoch();
    }
}

// A component by name ("B_Novo" or "F_ContratoCambio.B_Novo"), or a window by its name. Where
// several windows hold the name, the modal window wins, then the active one, then the shown
// ones, then the hidden ones; two windows of the same rank make the name ambiguous.
QObject* ScriptPlayer::find(const QString& name) const {
    QString screen, comp = name;
    if (int dot = name.indexOf('.'); dot > 0) {
        screen = name.left(dot);
        comp = name.mid(dot + 1);
    }
    auto rank = [](QWidget* w) {
        if (w == QApplication::activeModalWidget()) return 0;
        if (w == QApplication::activeWindow()) return 1;
        return w->isVisible() ? 2 : 3;
    };
    QObject* best = nullptr;
    int bestRank = 4;
    bool ambiguous = false;
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (qobject_cast<QMenu*>(w)) continue;
        QObject* hit = nullptr;
        if (screen.isEmpty() && w->objectName() == comp) {
            hit = w;
        } else if (screen.isEmpty() || w->objectName() == screen) {
            for (QObject* o : w->findChildren<QObject*>(comp))
                if (windowOf(o) == w) {
                    hit = o;
                    break;
                }
        }
        if (!hit) continue;
        const int r = rank(w);
        if (r < bestRank) {
            best = hit;
            bestRank = r;
            ambiguous = false;
        } else if (r == bestRank) {
            ambiguous = true;
        }
    }
    if (!best) throw Failure{"no component named " + name + " on any window"};
    if (ambiguous) throw Failure{name + " is on more than one window: name the screen too (SCREEN." + comp + ")"};
    return best;
}

QWidget* ScriptPlayer::findWidget(const QString& name) const {
    auto* w = qobject_cast<QWidget*>(find(name));
    if (!w) throw Failure{name + " is not a control"};
    return w;
}

namespace {
// What a user can reach: shown, enabled, and not behind a modal window.
void checkReachable(QWidget* w, const QString& name) {
    if (!w->isVisible()) throw Failure{name + " is not visible"};
    if (!w->isEnabled()) throw Failure{name + " is disabled"};
    QWidget* modal = QApplication::activeModalWidget();
    if (modal && w->window() != modal) throw Failure{name + " is behind the modal window " + describeWindow(modal)};
}

void activate(QWidget* w) {
    if (QApplication::activeWindow() != w->window()) QApplication::setActiveWindow(w->window());
}
// Where a click takes: a check box or radio button only answers on its box and caption.
QPoint clickPoint(QWidget* w) {
    const bool check = qobject_cast<QCheckBox*>(w), radio = qobject_cast<QRadioButton*>(w);
    if (!check && !radio) return w->rect().center();
    QStyleOptionButton opt;
    opt.initFrom(w);
    opt.text = static_cast<QAbstractButton*>(w)->text();
    return w->style()
        ->subElementRect(check ? QStyle::SE_CheckBoxClickRect : QStyle::SE_RadioButtonClickRect, &opt, w)
        .center();
}
}  // namespace

void ScriptPlayer::focus(QWidget* w, const QString& name) {
    checkReachable(w, name);
    if (w->focusPolicy() == Qt::NoFocus && !w->focusProxy()) throw Failure{name + " does not take the focus"};
    activate(w);
    if (!hasFocus(w)) w->setFocus(Qt::MouseFocusReason);
    restoreActiveWindow();  // after a box that the leave of the last control showed
    if (!hasFocus(w)) {
        throw Failure{"the focus did not move to " + name + " (it stayed on " + describe(QApplication::focusWidget()) +
                      ")"};
    }
}

void ScriptPlayer::click(QObject* target, const QString& name) {
    if (auto* act = qobject_cast<QAction*>(target)) {
        if (!act->isEnabled()) throw Failure{name + " is disabled"};
        if (!act->isVisible()) throw Failure{name + " is not visible"};
        act->trigger();
        return;
    }
    auto* w = qobject_cast<QWidget*>(target);
    if (!w) throw Failure{name + " cannot be clicked"};
    // A page of a page control: its tab is what the user clicks.
    if (auto* stack = qobject_cast<QStackedWidget*>(w->parentWidget()))
        if (auto* tabs = qobject_cast<QTabWidget*>(stack->parentWidget())) {
            checkReachable(tabs, name);
            const int i = tabs->indexOf(w);
            if (!tabs->isTabEnabled(i)) throw Failure{name + " is disabled"};
            if (!tabs->isTabVisible(i)) throw Failure{name + " is not visible"};
            activate(tabs);
            QTest::mouseClick(tabs->tabBar(), Qt::LeftButton, {}, tabs->tabBar()->tabRect(i).center());
            return;
        }
    checkReachable(w, name);
    activate(w);
    QTest::mouseClick(w, Qt::LeftButton, {}, clickPoint(w));
}

void ScriptPlayer::setText(QWidget* w, const QString& name, const QString& text, bool leave) {
    QLineEdit* le = lineEditOf(w);
    auto* plain = qobject_cast<QPlainTextEdit*>(w);
    auto* rich = qobject_cast<QTextEdit*>(w);
    if (!le && !plain && !rich) throw Failure{name + " is not a control a text can be typed into"};
    if ((le && le->isReadOnly()) || (plain && plain->isReadOnly()) || (rich && rich->isReadOnly()))
        throw Failure{name + " is read-only"};
    focus(w, name);
    QWidget* typed = QApplication::focusWidget();
    if (le) le->selectAll();
    else if (plain) plain->selectAll();
    else rich->selectAll();
    if (text.isEmpty()) QTest::keyClick(typed, Qt::Key_Delete);
    else typeText(typed, text);
    if (!leave) return;
    // Leave as a user would: Tab, or where Tab is typed into the text, the next control.
    QWidget* f = QApplication::focusWidget();
    if (!f) return;
    const bool tabTyped = (plain && !plain->tabChangesFocus()) || (rich && !rich->tabChangesFocus());
    if (!tabTyped) {
        QTest::keyClick(f, Qt::Key_Tab);
        return;
    }
    for (QWidget* n = f->nextInFocusChain(); n && n != f; n = n->nextInFocusChain())
        if (n->window() == f->window() && n->isVisible() && n->isEnabled() && (n->focusPolicy() & Qt::TabFocus)) {
            n->setFocus(Qt::TabFocusReason);
            return;
        }
}

void ScriptPlayer::key(const QString& keys) {
    for (const QString& word : keys.split(' ', Qt::SkipEmptyParts)) {
        const KeyPress k = *parseKey(word);
        QWidget* target = QApplication::focusWidget();
        if (!target) target = currentWindow();
        if (!target) throw Failure{"no window takes the key"};
        QTest::keyClick(target, k.key, k.mods);
    }
}

void ScriptPlayer::choose(QWidget* w, const QString& name, const QString& text) {
    // A radio group: its item with that caption is clicked.
    if (auto* group = qobject_cast<QGroupBox*>(w)) {
        QStringList items;
        for (QRadioButton* b : group->findChildren<QRadioButton*>()) {
            const QString caption = QString(b->text()).remove('&');
            if (b->text() == text || caption == text) {
                click(b, name + " " + quote(text));
                if (!b->isChecked()) throw Failure{name + " did not take the item " + quote(text)};
                return;
            }
            items << caption;
        }
        if (items.isEmpty()) throw Failure{name + " is not a list to choose from"};
        throw Failure{name + " has no item " + quote(text) + " (it has " + quote(items.join("\", \"")) + ")"};
    }
    auto* cb = qobject_cast<QComboBox*>(w);
    if (!cb) throw Failure{name + " is not a list to choose from"};
    const int i = cb->findText(text, Qt::MatchExactly);
    if (i < 0) {
        QStringList items;
        for (int k = 0; k < cb->count(); ++k) items << cb->itemText(k);
        throw Failure{name + " has no item " + quote(text) + " (it has " + quote(items.join("\", \"")) + ")"};
    }
    focus(cb, name);
    // Open the list and click the item, as the user does.
    cb->showPopup();
    QAbstractItemView* list = cb->view();
    if (!list->isVisible()) throw Failure{name + " does not open its list"};
    const QModelIndex idx = cb->model()->index(i, cb->modelColumn(), cb->rootModelIndex());
    list->scrollTo(idx);
    list->setCurrentIndex(idx);
    // Where the item shows: a narrow list's items are wider than the list itself.
    const QRect shown = list->visualRect(idx).intersected(list->viewport()->rect());
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, shown.center());
    if (list->isVisible()) {
        cb->hidePopup();
        throw Failure{name + " did not take the item " + quote(text)};
    }
}

namespace {
QAbstractItemView* gridOf(QWidget* w, const QString& name) {
    auto* v = qobject_cast<QAbstractItemView*>(w);
    if (!v) throw Failure{name + " is not a grid"};
    checkReachable(v, name);
    return v;
}

// Clicks row n (from 1) of a grid, in the current column (or the first shown one), with the
// keys held that mods gives; the current row must follow.
void clickRow(QAbstractItemView* v, const QString& name, int n, Qt::KeyboardModifiers mods, int column = -1) {
    QAbstractItemModel* m = v->model();
    const int rows = m ? m->rowCount() : 0;
    if (n > rows) throw Failure{QString("%1 has %2 rows").arg(name).arg(rows)};
    int col = v->currentIndex().isValid() ? v->currentIndex().column() : 0;
    auto* t = qobject_cast<QTableView*>(v);
    if (column >= 0) col = column;
    else if (t && !v->currentIndex().isValid())
        while (col < m->columnCount() && t->isColumnHidden(col)) ++col;
    const QModelIndex idx = m->index(n - 1, col);
    activate(v);
    v->scrollTo(idx);
    QTest::mouseClick(v->viewport(), Qt::LeftButton, mods, v->visualRect(idx).center());
    if (v->currentIndex().row() != n - 1)
        throw Failure{QString("%1 stayed on row %2").arg(name).arg(v->currentIndex().row() + 1)};
}

// The shown column titled `column`, or showing the field `column` (the library's grids give a
// column's field under a header role of their own, not linked here).
int columnOf(QTableView* t, const QString& name, const QString& column) {
    constexpr int kFieldNameRole = Qt::UserRole + 1;
    QAbstractItemModel* m = t->model();
    QStringList titles;
    for (int c = 0; m && c < m->columnCount(); ++c) {
        if (t->isColumnHidden(c)) continue;
        const QString text = m->headerData(c, Qt::Horizontal, Qt::DisplayRole).toString();
        titles << text;
        if (text == column ||
            m->headerData(c, Qt::Horizontal, kFieldNameRole).toString().compare(column, Qt::CaseInsensitive) == 0)
            return c;
    }
    throw Failure{name + " has no column titled " + quote(column) + " (it has " + quote(titles.join("\", \"")) + ")"};
}

QString rowList(const QList<int>& rows) {
    QStringList words;
    for (int r : rows) words << QString::number(r);
    return words.isEmpty() ? QString("none") : words.join(" ");
}
}  // namespace

void ScriptPlayer::row(QWidget* w, const QString& name, int n, const QString& column) {
    QAbstractItemView* v = gridOf(w, name);
    auto* t = qobject_cast<QTableView*>(v);
    if (!column.isEmpty() && !t) throw Failure{name + " has no columns"};
    clickRow(v, name, n, {}, column.isEmpty() ? -1 : columnOf(t, name, column));
}

// As a user picks several rows: a click on the first, Ctrl+click on each of the others.
void ScriptPlayer::select(QWidget* w, const QString& name, const QList<int>& rows) {
    QAbstractItemView* v = gridOf(w, name);
    if (v->selectionMode() != QAbstractItemView::ExtendedSelection &&
        v->selectionMode() != QAbstractItemView::MultiSelection)
        throw Failure{name + " does not select several rows"};
    for (qsizetype i = 0; i < rows.size(); ++i)
        clickRow(v, name, rows[i], i == 0 ? Qt::NoModifier : Qt::ControlModifier);
    QList<int> got;
    QAbstractItemModel* m = v->model();
    for (int r = 0; r < m->rowCount(); ++r)
        if (v->selectionModel()->isRowSelected(r, v->rootIndex())) got << r + 1;
    QList<int> wanted = rows;
    std::sort(wanted.begin(), wanted.end());
    if (got != wanted)
        throw Failure{QString("%1 has rows %2 selected, expected %3").arg(name, rowList(got), rowList(wanted))};
}

void ScriptPlayer::title(QWidget* w, const QString& name, const QString& caption) {
    auto* t = qobject_cast<QTableView*>(w);
    if (!t) throw Failure{name + " is not a grid"};
    checkReachable(t, name);
    QHeaderView* header = t->horizontalHeader();
    QAbstractItemModel* m = t->model();
    int col = -1;
    QStringList titles;
    for (int c = 0; m && c < m->columnCount(); ++c) {
        if (t->isColumnHidden(c)) continue;
        const QString text = m->headerData(c, Qt::Horizontal, Qt::DisplayRole).toString();
        titles << text;
        if (col < 0 && text == caption) col = c;
    }
    if (col < 0)
        throw Failure{name + " has no column titled " + quote(caption) + " (it has " + quote(titles.join("\", \"")) +
                      ")"};
    activate(t);
    const QPoint at(header->sectionViewportPosition(col) + header->sectionSize(col) / 2, header->height() / 2);
    if (!header->viewport()->rect().contains(at))
        throw Failure{name + ": the title " + quote(caption) + " is not in view"};
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, at);
}

// Clicks the check box of row n (from 1) in the column titled `column` (or of that field).
void ScriptPlayer::check(QWidget* w, const QString& name, int n, const QString& column) {
    auto* t = qobject_cast<QTableView*>(gridOf(w, name));
    if (!t) throw Failure{name + " is not a grid"};
    const int col = columnOf(t, name, column);
    QAbstractItemModel* m = t->model();
    if (n > m->rowCount()) throw Failure{QString("%1 has %2 rows").arg(name).arg(m->rowCount())};
    const QModelIndex idx = m->index(n - 1, col);
    if (!idx.data(Qt::CheckStateRole).isValid())
        throw Failure{name + ": the column " + quote(column) + " has no check box"};
    activate(t);
    t->scrollTo(idx);
    QTest::mouseClick(t->viewport(), Qt::LeftButton, {}, t->visualRect(idx).center());
}

void ScriptPlayer::dblclick(QWidget* w, const QString& name) {
    checkReachable(w, name);
    activate(w);
    if (auto* v = qobject_cast<QAbstractItemView*>(w)) {
        const QModelIndex idx = v->currentIndex();
        if (!idx.isValid()) throw Failure{name + " has no current row"};
        // As a user's double click arrives: a click first. QTest's double click alone is only the
        // second press, which an item view takes as a new press when none came before it.
        const QPoint at = v->visualRect(idx).center();
        QTest::mouseClick(v->viewport(), Qt::LeftButton, {}, at);
        QTest::mouseDClick(v->viewport(), Qt::LeftButton, {}, at);
        return;
    }
    QTest::mouseDClick(w, Qt::LeftButton, {}, w->rect().center());
}

namespace {
// A grid's column titles, or the texts of its current row, as shown, joined by " | ".
QString gridLine(QTableView* t, bool titles) {
    QStringList parts;
    QAbstractItemModel* m = t->model();
    const int row = t->currentIndex().isValid() ? t->currentIndex().row() : -1;
    if (!m || (!titles && row < 0)) return {};
    for (int c = 0; c < m->columnCount(); ++c) {
        if (t->isColumnHidden(c)) continue;
        parts << (titles ? m->headerData(c, Qt::Horizontal, Qt::DisplayRole) : m->index(row, c).data(Qt::DisplayRole))
                     .toString();
    }
    return parts.join(" | ");
}
}  // namespace

void ScriptPlayer::expect(QObject* o, const QString& name, const QString& property, const QString& value) {
    auto* w = qobject_cast<QWidget*>(o);
    auto* act = qobject_cast<QAction*>(o);
    auto none = [&] { return Failure{name + " has no property " + property}; };
    QString got;
    if (property == "enabled") {
        got = boolText(w ? w->isEnabled() : act ? act->isEnabled() : throw none());
    } else if (property == "visible") {
        // The control's own setting (a control on a page not shown keeps its setting).
        got = boolText(w ? (w->isWindow() ? w->isVisible() : !w->isHidden()) : act ? act->isVisible() : throw none());
    } else if (property == "tabvisible") {
        // A page's tab in its page control: a page not current is hidden, its tab may be shown.
        QTabWidget* tabs = w && qobject_cast<QStackedWidget*>(w->parentWidget())
                               ? qobject_cast<QTabWidget*>(w->parentWidget()->parentWidget())
                               : nullptr;
        if (!tabs) throw none();
        got = boolText(tabs->isTabVisible(tabs->indexOf(w)));
    } else if (property == "itemenabled") {
        // VALUE is the item's caption and true or false: the item's own setting, within its group.
        auto* group = qobject_cast<QGroupBox*>(o);
        if (!group) throw none();
        const int cut = value.lastIndexOf(' ');
        const QString caption = cut < 0 ? QString() : value.left(cut);
        QAbstractButton* item = nullptr;
        for (QRadioButton* b : group->findChildren<QRadioButton*>())
            if (b->text() == caption || QString(b->text()).remove('&') == caption) item = b;
        if (!item) throw Failure{name + " has no item " + quote(caption)};
        got = caption + " " + boolText(item->isEnabledTo(group));
    } else if (property == "focus") {
        if (!w) throw none();
        got = boolText(w->isWindow() ? QApplication::activeWindow() == w : hasFocus(w));
    } else if (property == "checked") {
        if (auto* b = qobject_cast<QAbstractButton*>(o)) got = boolText(b->isChecked());
        else if (act) got = boolText(act->isChecked());
        else if (auto* gb = qobject_cast<QGroupBox*>(o)) got = boolText(gb->isChecked());
        else throw none();
    } else if (property == "readonly") {
        if (QLineEdit* le = w ? lineEditOf(w) : nullptr) got = boolText(le->isReadOnly());
        else if (auto* p = qobject_cast<QPlainTextEdit*>(o)) got = boolText(p->isReadOnly());
        else if (auto* t = qobject_cast<QTextEdit*>(o)) got = boolText(t->isReadOnly());
        else if (auto* s = qobject_cast<QAbstractSpinBox*>(o)) got = boolText(s->isReadOnly());
        else if (auto* v = qobject_cast<QAbstractItemView*>(o))
            got = boolText(v->editTriggers() == QAbstractItemView::NoEditTriggers);
        else if (o->property("readOnly").isValid()) got = boolText(o->property("readOnly").toBool());
        else throw none();
    } else if (property == "rowcount") {
        if (auto* v = qobject_cast<QAbstractItemView*>(o))
            got = QString::number(v->model() ? v->model()->rowCount() : 0);
        else if (auto* cb = qobject_cast<QComboBox*>(o)) got = QString::number(cb->count());
        else throw none();
    } else if (auto* t = qobject_cast<QTableView*>(o); t && (property == "caption" || property == "text")) {
        got = gridLine(t, property == "caption");
    } else if (property == "caption" && w && w->isWindow()) {
        got = w->windowTitle();
    } else if (property == "caption" && w && qobject_cast<QStackedWidget*>(w->parentWidget()) &&
               qobject_cast<QTabWidget*>(w->parentWidget()->parentWidget())) {
        auto* tabs = static_cast<QTabWidget*>(w->parentWidget()->parentWidget());
        got = tabs->tabText(tabs->indexOf(w));
    } else {  // text, or the caption of a button, label or group
        if (auto* le = qobject_cast<QLineEdit*>(o)) got = le->text();
        else if (auto* p = qobject_cast<QPlainTextEdit*>(o)) got = p->toPlainText();
        else if (auto* t = qobject_cast<QTextEdit*>(o)) got = t->toPlainText();
        else if (auto* cb = qobject_cast<QComboBox*>(o)) got = cb->currentText();
        else if (auto* s = qobject_cast<QAbstractSpinBox*>(o)) got = s->text();
        else if (auto* b = qobject_cast<QAbstractButton*>(o)) got = b->text();
        else if (auto* lb = qobject_cast<QLabel*>(o)) got = lb->text();
        else if (auto* gb = qobject_cast<QGroupBox*>(o)) got = gb->title();
        else if (act) got = act->text();
        else if (w && w->isWindow()) got = w->windowTitle();
        else if (o->property("text").isValid()) got = o->property("text").toString();
        else throw none();
    }
    const bool boolean = property == "enabled" || property == "visible" || property == "focus" ||
                         property == "checked" || property == "readonly" || property == "tabvisible" ||
                         property == "itemenabled";
    const bool same = boolean ? got.compare(value, Qt::CaseInsensitive) == 0 : got == value;
    if (!same) {
        QString why = QString("%1 %2 is %3, expected %4").arg(name, property, quote(got), quote(value));
        if (property == "focus") why += " (the focus is on " + describe(QApplication::focusWidget()) + ")";
        throw Failure{why};
    }
}

void ScriptPlayer::expectSql(const QString& sql, const QString& value) {
    if (!connection_) throw Failure{"no database connection"};
    std::string got;
    try {
        auto st = connection_->prepare(sql.toStdString());
        if (!st->step() || st->columnCount() == 0) throw Failure{"the statement returned no row"};
        got = valueText(st->value(0));
    } catch (const db::DatabaseError& e) {
        throw Failure{QString("the statement failed: ") + e.what()};
    }
    if (QString::fromStdString(got) != value)
        throw Failure{"the statement returned " + quote(QString::fromStdString(got)) + ", expected " + quote(value)};
}

void ScriptPlayer::screenshot(const QString& file) {
    QWidget* w = currentWindow();
    if (!w) throw Failure{"no window is open"};
    const QFileInfo info(file);
    QDir().mkpath(info.absolutePath());
    if (!w->grab().save(file)) throw Failure{"cannot write " + file};
}

}  // namespace host

namespace host {

namespace {

void writeJson(const QString& file, const QJsonObject& o) {
    QDir().mkpath(QFileInfo(file).absolutePath());
    QFile f(file);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(QJsonDocument(o).toJson()) < 0)
        throw Failure{"cannot write " + file};
}

// The findings a run may meet and accept (KORVA_LOOK_KNOWN names their file), by key.
QHash<QString, QString> knownFindings() {
    const QString file = qEnvironmentVariable("KORVA_LOOK_KNOWN");
    QHash<QString, QString> out;
    if (file.isEmpty()) return out;
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly)) throw Failure{"cannot read the known findings " + file};
    try {
        for (const look::Known& k : look::readKnown(QString::fromUtf8(f.readAll()))) out.insert(k.key, k.reason);
    } catch (const std::exception& e) {
        throw Failure{file + ": " + QString::fromStdString(e.what())};
    }
    return out;
}

// Every tab widget shown in `root` and its pages, the pages in their order, each after a click on
// its tab as the clerk would; the page shown first is shown again at the end.
void visitPages(QWidget* root, const std::function<void(const QString&)>& take) {
    for (QTabWidget* tabs : root->findChildren<QTabWidget*>()) {
        if (!tabs->isVisible()) continue;
        // A tab widget inside another's page is visited with that page.
        bool nested = false;
        for (QWidget* p = tabs->parentWidget(); p && p != root; p = p->parentWidget())
            if (qobject_cast<QTabWidget*>(p)) nested = true;
        if (nested) continue;
        const int first = tabs->currentIndex();
        for (int i = 0; i < tabs->count(); ++i) {
            if (i == first || !tabs->isTabEnabled(i) || !tabs->isTabVisible(i)) continue;
            QTabBar* bar = tabs->tabBar();
            QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(i).center());
            QApplication::processEvents();
            if (tabs->currentIndex() != i) continue;  // the screen kept its page
            const QString page = tabs->objectName() + ":" + tabs->tabText(i).remove('&');
            take(page);
            if (QWidget* shown = tabs->currentWidget()) visitPages(shown, [&](const QString& inner) { take(page + "/" + inner); });
        }
        if (tabs->currentIndex() != first && first >= 0) {
            QTabBar* bar = tabs->tabBar();
            QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(first).center());
            QApplication::processEvents();
        }
    }
}

}  // namespace

void ScriptPlayer::inspect(const QString& file) { writeJson(file, look::inspectAll()); }

void ScriptPlayer::look(const QString& file) {
    QWidget* w = currentWindow();
    if (!w) throw Failure{"no window is open"};
    const QHash<QString, QString> known = knownFindings();
    QJsonArray views;
    QStringList found;
    QSet<QString> seen;
    auto take = [&](const QString& page) {
        QJsonObject view = look::inspectWindow(w);
        view["page"] = page;
        views.append(view);
        for (const look::Finding& f : look::check(view)) {
            if (known.contains(f.key()) || seen.contains(f.key())) continue;
            seen.insert(f.key());
            found << (page.isEmpty() ? f.text() : f.text() + " (page " + page + ")");
        }
    };
    take({});
    QDir().mkpath(QFileInfo(file).absolutePath());
    if (!w->grab().save(file + ".png")) throw Failure{"cannot write " + file + ".png"};
    visitPages(w, take);
    writeJson(file + ".json", QJsonObject{{"views", views}});
    // The script goes on, so that one run reports every screen's findings; its end fails.
    for (const QString& f : found) {
        lookFound_ << QString("%1:%2: %3").arg(scriptName_).arg(lines_[lastStarted_].number).arg(f);
        std::fprintf(stderr, "%s\n", lookFound_.back().toLocal8Bit().constData());
    }
}

}  // namespace host
