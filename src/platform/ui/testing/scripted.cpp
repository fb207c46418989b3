/*
 * Stands in for the user in screen tests: message boxes, input requests, file choices and modal
 * screens are answered from queues the test fills beforehand. Each scripted service installs
 * itself on construction and remembers the one it replaced, and its destructor puts that one back,
 * so nested ones have to go in the reverse order of their creation. A request that finds its queue
 * empty and an answer left over at destruction both fail the test. ensureApp lays down a set with
 * empty queues beneath the tests' own. The remaining functions save a widget's picture and judge
 * from its pixels whether the window was really painted.
 */
#include "platform/ui/testing/scripted.h"

#include <QApplication>
#include <QDir>
#include <QPixmap>
#include <QSet>
#include <gtest/gtest.h>

#include <algorithm>

namespace ui::testkit {

void ensureApp() {
    // An application object made elsewhere also ends the call here, and then the strict services
    // below are not installed.
    if (QApplication::instance()) return;
    // QApplication keeps references to argc and argv, so both must live as long as it does.
    static int argc = 1;
    static char name[] = "korva-tests";
    static char* argv[] = {name, nullptr};
    // A platform already named in the environment wins. This has to come before the constructor
    // below, which loads the platform plugin.
    qputenv("QT_QPA_PLATFORM",
            qgetenv("QT_QPA_PLATFORM").isEmpty() ? QByteArray("offscreen") : qgetenv("QT_QPA_PLATFORM"));
    // Neither the application nor the services below are ever deleted, so their destructors do not
    // run while the program exits.
    static QApplication* app = new QApplication(argc, argv);
    (void)app;
    // Underneath every test: a box or a modal screen that no test expected fails the test
    // instead of waiting for a user who is not there.
    static ScriptedMessages* strictBoxes = new ScriptedMessages;
    static ScriptedModal* strictModal = new ScriptedModal;
    static ScriptedFiles* strictFiles = new ScriptedFiles;
    (void)strictFiles;
    (void)strictBoxes;
    (void)strictModal;
}

void processEvents() {
    // Handling one event may post another, such as a focus change after a close, hence several
    // rounds.
    for (int i = 0; i < 3; ++i) QApplication::processEvents();
}

// ------------------------------------------------------------------ messages

ScriptedMessages::ScriptedMessages() : previous_(setMessageService(this)) {}

ScriptedMessages::~ScriptedMessages() {
    // Leftover answers are reported here, so a missing box shows up where the object goes out of
    // scope and not at the step that should have raised it.
    setMessageService(previous_);
    for (const Answer& a : answers_)
        ADD_FAILURE() << "a box was expected but not shown (answer " << a.result << ", text containing \""
                      << a.contains.toStdString() << "\")";
    for (size_t i = 0; i < inputs_.size(); ++i) ADD_FAILURE() << "an input box was expected but not shown";
}

ScriptedMessages& ScriptedMessages::answer(int result, const QString& contains) {
    answers_.push_back({result, contains});
    return *this;
}

ScriptedMessages& ScriptedMessages::input(std::optional<QString> value) {
    inputs_.push_back(std::move(value));
    return *this;
}

QStringList ScriptedMessages::texts() const {
    QStringList out;
    for (const Message& m : shown_) out << m.text;
    return out;
}

int ScriptedMessages::show(const Message& m) {
    // Recorded before the queue is looked at, so an unexpected box appears in texts() too.
    shown_.push_back(m);
    if (answers_.empty()) {
        ADD_FAILURE() << "unexpected box: \"" << m.text.toStdString() << "\"";
        switch (m.buttons) {
        case Buttons::Ok: return mrOk;
        case Buttons::YesNo: return mrNo;
        default: return mrCancel;
        }
    }
    Answer a = answers_.front();
    answers_.pop_front();
    // A wrong text is reported, yet the answer is still used up and returned, so the boxes that
    // follow keep their own answers.
    if (!a.contains.isEmpty()) {
        EXPECT_TRUE(m.text.contains(a.contains))
            << "box \"" << m.text.toStdString() << "\" was expected to contain \"" << a.contains.toStdString() << "\"";
    }
    return a.result;
}

bool ScriptedMessages::input(const InputRequest& r, QString& value) {
    // Input boxes have a queue of their own and are not recorded in shown_; their order relative
    // to message boxes is not checked.
    if (inputs_.empty()) {
        ADD_FAILURE() << "unexpected input box: \"" << r.prompt.toStdString() << "\"";
        return false;
    }
    std::optional<QString> v = inputs_.front();
    inputs_.pop_front();
    // nullopt is a cancel and leaves `value` untouched, while an empty string counts as an entered
    // text.
    if (!v) return false;
    value = *v;
    return true;
}

// ------------------------------------------------------------------ file choices

ScriptedFiles::ScriptedFiles() : previous_(setFileDialogService(this)) {}

ScriptedFiles::~ScriptedFiles() {
    setFileDialogService(previous_);
    for (size_t i = 0; i < answers_.size(); ++i) ADD_FAILURE() << "a file choice was expected but not asked";
}

ScriptedFiles& ScriptedFiles::choose(std::optional<QString> path) {
    answers_.push_back(std::move(path));
    return *this;
}

bool ScriptedFiles::openFile(const FileRequest& r, QString& path) {
    asked_.push_back(r);
    if (answers_.empty()) {
        ADD_FAILURE() << "unexpected file choice \"" << r.caption.toStdString() << "\"";
        return false;
    }
    std::optional<QString> a = answers_.front();
    answers_.pop_front();
    // A cancelled choice was still recorded in asked_, and `path` keeps what the caller put there.
    if (!a) return false;
    path = *a;
    return true;
}

// ------------------------------------------------------------------ modal screens

ScriptedModal::ScriptedModal() : previous_(setModalRunner(this)) {}

ScriptedModal::~ScriptedModal() {
    setModalRunner(previous_);
    if (!steps_.empty()) ADD_FAILURE() << steps_.size() << " modal screen(s) expected but not shown";
}

ScriptedModal& ScriptedModal::then(Script script, std::string className) {
    steps_.push_back({std::move(script), std::move(className)});
    return *this;
}

int ScriptedModal::run(Form& form) {
    ++shown_;
    if (steps_.empty()) {
        ADD_FAILURE() << "unexpected modal screen " << form.className() << " \"" << form.objectName().toStdString()
                      << "\"";
        return mrCancel;
    }
    // The step leaves the queue before its script runs, so a script that opens another modal
    // screen gets the next step. Scripts are therefore queued outer screen first.
    Step step = std::move(steps_.front());
    steps_.pop_front();
    if (!step.className.empty()) {
        EXPECT_EQ(form.className(), step.className);
    }
    // The script or the events after it may delete the form; the pointer then reads null and the
    // result is Cancel.
    QPointer<Form> f(&form);
    step.script(form);
    // A close that was only queued by the script takes effect here, before modalFinished is asked.
    processEvents();
    if (!f) return mrCancel;
    if (!f->modalFinished()) {
        ADD_FAILURE() << "modal screen " << f->className() << " still open after its script";
        return mrCancel;
    }
    return f->modalResult();
}

// ------------------------------------------------------------------ errors

ErrorRecorder::ErrorRecorder()
    : previous_(setErrorHandler([this](const std::exception& e) { errors_.emplace_back(e.what()); })) {}

// The installed handler captures `this`, so it is taken out before errors_ is destroyed.
ErrorRecorder::~ErrorRecorder() { setErrorHandler(previous_); }

// ------------------------------------------------------------------ screenshots

QString screenshotInto(QWidget* w, const QString& buildDir, const QString& name) {
    // The folder comes from the argument, then from the environment, then from the build's own
    // definition; the first that is not empty is used.
    QString dir = buildDir;
    if (dir.isEmpty()) dir = qEnvironmentVariable("KORVA_BUILD_DIR");
    if (dir.isEmpty()) dir = QStringLiteral(KORVA_BUILD_DIR);
    dir += QStringLiteral("/screenshots");
    if (!QDir().mkpath(dir)) return QString();
    const QString path = dir + QLatin1Char('/') + name + QStringLiteral(".png");
    return w->grab().save(path) ? path : QString();
}

QString checkPicture(const QImage& picture, QSize size) {
    if (picture.isNull()) return QStringLiteral("no picture");
    if (picture.size() != size)
        return QStringLiteral("the picture is %1x%2, the window %3x%4")
            .arg(picture.width())
            .arg(picture.height())
            .arg(size.width())
            .arg(size.height());
    // The scan stops at the eighth different colour, since both loops test the count; a picture
    // with seven or fewer is called blank.
    constexpr int kColours = 8;
    QSet<QRgb> seen;
    for (int y = 0; y < picture.height() && seen.size() < kColours; ++y)
        for (int x = 0; x < picture.width() && seen.size() < kColours; ++x) seen.insert(picture.pixel(x, y));
    if (seen.size() < kColours) return QStringLiteral("the picture is blank (%1 colours)").arg(seen.size());
    return QString();
}

::testing::AssertionResult ShowsWindow(const QString& path, QWidget* window,
                                       std::initializer_list<const QWidget*> controls) {
    if (path.isEmpty()) return ::testing::AssertionFailure() << "no picture was written";
    const QImage picture(path);
    if (picture.isNull()) return ::testing::AssertionFailure() << "cannot read " << path.toStdString();
    // The picture is measured in device pixels: a 400x300 window at ratio 1.5 must give 600x450.
    // The controls' rectangles below are scaled the same way.
    const qreal ratio = window->devicePixelRatioF();
    const QSize size(qRound(window->width() * ratio), qRound(window->height() * ratio));
    if (const QString why = checkPicture(picture, size); !why.isEmpty())
        return ::testing::AssertionFailure() << path.toStdString() << ": " << why.toStdString();
    const QRgb background = window->palette().color(QPalette::Window).rgb();
    for (const QWidget* c : controls) {
        const QRect place(c->mapTo(window, QPoint(0, 0)), c->size());
        // Cutting the rectangle to the picture keeps the pixel reads in bounds when a control
        // reaches past the window's edge.
        const QRect r = QRect(qRound(place.x() * ratio), qRound(place.y() * ratio), qRound(place.width() * ratio),
                              qRound(place.height() * ratio)) &
                        picture.rect();
        const std::string name = c->objectName().toStdString();
        if (!c->isVisibleTo(window) || r.isEmpty())
            return ::testing::AssertionFailure() << name << " is not on the picture";
        int drawn = 0;
        // QRect's bottom() and right() are the last row and column inside it, hence the <=.
        for (int y = r.top(); y <= r.bottom(); ++y)
            for (int x = r.left(); x <= r.right(); ++x)
                if (picture.pixel(x, y) != background) ++drawn;
        // Two percent of the area must differ, but at least 20 pixels: 100x22 needs 44, while
        // 40x22 would need 17 and so needs 20.
        if (drawn < std::max(20, r.width() * r.height() / 50))
            return ::testing::AssertionFailure()
                   << name << " is not drawn: " << drawn << " of " << r.width() * r.height()
                   << " pixels of its place differ from the background";
    }
    return ::testing::AssertionSuccess();
}

}  // namespace ui::testkit

// fontconfig keeps its caches until the process ends; that is not a leak of ours.
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\n"; }
