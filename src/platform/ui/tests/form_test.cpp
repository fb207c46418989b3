/*
 * Checks a form's life and its handlers on real Qt widgets: creation and destruction order, close
 * queries, modal showing, and what becomes of an exception thrown in a handler. Screens come from
 * create or createWith, which run FormCreate, or stand on the stack where only showing and closing
 * matter. The two test forms report to the tests through the file-level pointers destroyedLog and
 * published, which a test sets before creating a screen and puts back to null before it ends.
 * Scripted objects that live in a test's scope answer modal screens and message boxes, so no test
 * waits for a user.
 */
#include <QApplication>
#include <QFontInfo>
#include <QTest>
#include <QTimer>
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>
#include <stdexcept>

#include "platform/db/errors.h"
#include "platform/ui/form.h"
#include "platform/ui/screen_font.h"
#include "platform/ui/testing/scripted.h"
#include "platform/ui/widgets.h"

namespace {

using namespace ui;

// The tests build their widgets inside their bodies, so making the application in SetUp is early
// enough; a QWidget cannot be constructed before a QApplication exists.
class Screens : public ::testing::Test {
protected:
    void SetUp() override { testkit::ensureApp(); }
};

// Null turns recording off. It points at a vector local to a test, so it must be null again before
// that vector goes, or a later FormDestroy would write through a dangling pointer.
std::vector<std::string>* destroyedLog = nullptr;

class Recorded : public Form {
public:
    Recorded(QObject* owner, std::string tag, bool failCreate = false)
        : Form(owner, "TF_Recorded"), tag_(std::move(tag)), failCreate_(failCreate) {}
    void FormCreate() override {
        created = true;
        // The object is fully constructed when this throws, so the derived FormDestroy can still
        // run during the cleanup; the failing-creation test relies on the tag it logs.
        if (failCreate_) throw std::runtime_error("falhou");
    }
    void FormDestroy() override {
        if (destroyedLog) destroyedLog->push_back(tag_);
    }
    bool created = false;

private:
    std::string tag_;
    bool failCreate_;
};

// Holds the address of a Publishing despite its type. It is only compared, never followed.
Recorded* published = nullptr;

class Publishing : public Form {
public:
    explicit Publishing(QObject* owner) : Form(owner, "TF_Publishing") {}
    // True only if the caller's callback ran first: were FormCreate called earlier, published
    // would still be null here.
    void FormCreate() override { sawItself = (published == reinterpret_cast<Recorded*>(this)); }
    bool sawItself = false;
};

// A screen is laid out with one face, whatever font the host application has: what fits on
// one machine fits on every one. Its controls and its menu take it; a bold caption stays bold.
TEST_F(Screens, AScreenDrawsItsControlsWithTheScreenFaceWhateverTheHostFont) {
    // The font is application-wide state, kept to be put back for the tests that follow.
    const QFont hostFont = QApplication::font();
    // Differs from the expected face in both family and size, so a control that took the host's 14
    // point serif would fail both checks below.
    QApplication::setFont(QFont(QStringLiteral("DejaVu Serif"), 14));
    auto* f = create<Recorded>(nullptr, "a");
    auto* plain = new Label(f, "Label1", "Saldo a Liquidar");
    auto* bold = new Label(f, "Label2", "Total");
    // A default QFont takes the application's font; only the bold flag is set on it explicitly,
    // which leaves family and size for the screen to give.
    QFont b;
    b.setBold(true);
    bold->setFont(b);
    auto* menu = new PopupMenu(f, "PopupMenu1");
    for (QWidget* w : {static_cast<QWidget*>(plain), static_cast<QWidget*>(bold), static_cast<QWidget*>(menu)}) {
        // QFontInfo tells the font actually matched, not the one requested, so a missing font
        // package shows up here.
        const QFontInfo info(w->font());
        EXPECT_EQ(info.family().toStdString(), "DejaVu Sans")
            << w->objectName().toStdString() << " is drawn with " << info.family().toStdString()
            << ", not with DejaVu Sans: is the package fonts-dejavu-core installed (scripts/install-deps)?";
        EXPECT_EQ(info.pointSize(), 9) << w->objectName().toStdString();
    }
    EXPECT_TRUE(QFontInfo(bold->font()).bold());
    EXPECT_FALSE(QFontInfo(plain->font()).bold());
    destroy(f);
    QApplication::setFont(hostFont);
}

TEST_F(Screens, CreationRunsTheDerivedHandlerAfterTheCallerPublishedTheScreen) {
    auto* f = createWith<Publishing>(nullptr, [](Publishing* p) { published = reinterpret_cast<Recorded*>(p); });
    EXPECT_TRUE(f->sawItself);
    published = nullptr;
    destroy(f);
}

TEST_F(Screens, AFailingCreationHandlerFreesTheScreenAndReachesTheCaller) {
    std::vector<std::string> log;
    destroyedLog = &log;
    // Three things must hold after the throw: the exception keeps its type up to the caller,
    // FormDestroy ran exactly once, and the application no longer lists the form.
    EXPECT_THROW(create<Recorded>(&Application::instance(), "x", true), std::runtime_error);
    EXPECT_EQ(log, std::vector<std::string>{"x"});
    EXPECT_TRUE(Application::instance().forms().empty());
    destroyedLog = nullptr;
}

TEST_F(Screens, OwnersFreeTheirScreensLastCreatedFirst) {
    std::vector<std::string> log;
    destroyedLog = &log;
    auto* a = create<Recorded>(&Application::instance(), "A");
    create<Recorded>(a, "C");
    create<Recorded>(a, "D");
    create<Recorded>(&Application::instance(), "B");
    // The application owns A and then B, and A owns C and then D. B goes first as the last
    // created; then A's turn frees D and C before A logs itself, which gives B, D, C, A.
    Application::instance().freeAll();
    EXPECT_EQ(log, (std::vector<std::string>{"B", "D", "C", "A"}));
    destroyedLog = nullptr;
}

TEST_F(Screens, TheCloseQueryCanRefuseTheClose) {
    Form f(nullptr);
    bool allow = false;
    int closes = 0;
    f.OnCloseQuery = [&](QObject*, bool& can) { can = allow; };
    f.OnClose = [&](QObject*, CloseAction&) { ++closes; };
    f.Show();
    f.Close();
    EXPECT_TRUE(f.isVisible());
    f.close();  // the window's own close button takes the same way
    EXPECT_TRUE(f.isVisible());
    // A refused close stops at the query: OnClose did not run for either attempt.
    EXPECT_EQ(closes, 0);
    allow = true;
    f.Close();
    EXPECT_FALSE(f.isVisible());
    EXPECT_EQ(closes, 1);

    // The query still agrees, as allow stayed true; here it is OnClose that keeps the screen up by
    // changing the action.
    f.OnClose = [&](QObject*, CloseAction& a) { a = CloseAction::caNone; };
    f.Show();
    f.Close();
    EXPECT_TRUE(f.isVisible());
}

TEST_F(Screens, AModalScreenIsDrivenToItsEndByATest) {
    Form f(nullptr);
    auto* ok = new Button(&f, "B_OK", "&OK");
    ok->ModalResult = mrOk;
    bool allowClose = false;
    f.OnCloseQuery = [&](QObject*, bool& can) { can = allowClose; };

    testkit::ScriptedModal modal;
    // The script must be given before ShowModal, which returns only once the showing has ended.
    modal.then([&](Form& shown) {
        EXPECT_TRUE(shown.isVisible());
        EXPECT_TRUE(shown.isModal());
        QTest::mouseClick(ok, Qt::LeftButton);
        testkit::processEvents();
        EXPECT_FALSE(shown.modalFinished()) << "the close query refused";
        // The refusal also takes back the button's mrOk; a result left standing would count as the
        // end of the showing.
        EXPECT_EQ(shown.modalResult(), mrNone);
        allowClose = true;
        QTest::mouseClick(ok, Qt::LeftButton);
    });
    EXPECT_EQ(f.ShowModal(), mrOk);
    EXPECT_FALSE(f.isVisible());
    EXPECT_FALSE(f.isModal());

    // Close in a modal showing ends it with Cancel; the screen can be shown again.
    modal.then([](Form& shown) { shown.Close(); });
    EXPECT_EQ(f.ShowModal(), mrCancel);
    // One ScriptedModal served both showings, with one script for each.
    EXPECT_EQ(modal.shownCount(), 2);
}

TEST_F(Screens, TheEventLoopRunnerEndsWhenAResultIsSet) {
    Form f(nullptr);
    // The previous runner is kept and put back below, since the setting outlives this test.
    ModalRunner* strict = setModalRunner(nullptr);  // the production runner
    // Queued before ShowModal blocks and delivered by the event loop it starts; without it nothing
    // would end the showing.
    QTimer::singleShot(0, &f, [&] { f.setModalResult(mrYes); });
    EXPECT_EQ(f.ShowModal(), mrYes);
    setModalRunner(strict);
    EXPECT_FALSE(f.isVisible());
}

TEST_F(Screens, AModalScreenWithoutAScriptOrLeftOpenFailsTheTest) {
    Form f(nullptr);
    // The macro passes only if its block yields exactly one non-fatal failure with the given text,
    // so the inner check for mrCancel must hold as well.
    EXPECT_NONFATAL_FAILURE(
        {
            testkit::ScriptedModal modal;
            EXPECT_EQ(f.ShowModal(), mrCancel);
        },
        "unexpected modal screen");
    EXPECT_NONFATAL_FAILURE(
        {
            testkit::ScriptedModal modal;
            modal.then([](Form&) {});
            f.ShowModal();
        },
        "still open after its script");
}

// ------------------------------------------------------------------ guarded handlers

TEST_F(Screens, AnExceptionInAClickReachesTheGlobalHandlerAndTheScreenStaysUsable) {
    Form f(nullptr);
    auto* b = new SpeedButton(&f, "B_Calcula", "&Calcula");
    int runs = 0;
    b->OnClick = [&](QObject*) {
        // Only the first run throws, so the second click proves that the button still works after
        // an exception.
        if (++runs == 1) throw std::runtime_error("ORA-01476: divisor is equal to zero");
    };
    f.Show();
    {
        testkit::ErrorRecorder errors;
        QTest::mouseClick(b, Qt::LeftButton);
        ASSERT_EQ(errors.errors().size(), 1u);
        EXPECT_EQ(errors.errors()[0], "ORA-01476: divisor is equal to zero");
        QTest::mouseClick(b, Qt::LeftButton);
        EXPECT_EQ(runs, 2);
        EXPECT_EQ(errors.errors().size(), 1u);
        EXPECT_TRUE(f.isVisible());
    }
    // Without a handler of its own the library shows the text in an error box.
    runs = 0;
    // The counter went back to 0, so the next click throws again, this time with no ErrorRecorder
    // in scope.
    testkit::ScriptedMessages boxes;
    boxes.answer(mrOk, "divisor");
    QTest::mouseClick(b, Qt::LeftButton);
    ASSERT_EQ(boxes.shown().size(), 1u);
    EXPECT_EQ(boxes.shown()[0].type, MsgType::Error);
}

TEST_F(Screens, ASilentAbortShowsNothing) {
    Form f(nullptr);
    auto* b = new SpeedButton(&f, "B_Grava", "&Grava");
    auto* item = new MenuItem(new PopupMenu(&f, "PopupMenu1"), "Grava1", "&Grava");
    auto* t = new Timer(&f, "Timer1");
    int runs = 0;
    // One handler serves three routes into user code: a button click, a menu item and a timer
    // tick.
    b->OnClick = item->OnClick = t->OnTimer = [&](QObject*) {
        ++runs;
        throw db::Abort();
    };
    testkit::ScriptedMessages boxes;  // any box would fail the test
    testkit::ErrorRecorder errors;
    f.Show();
    QTest::mouseClick(b, Qt::LeftButton);
    item->trigger();
    t->start(0);
    QTest::qWait(20);
    t->stop();
    // One click, one trigger and at least one tick within the 20 ms. Without this count the empty
    // lists below could simply mean that no handler ran.
    EXPECT_GE(runs, 3);
    EXPECT_TRUE(boxes.shown().empty());
    EXPECT_TRUE(errors.errors().empty());
}

TEST_F(Screens, CodeClicksADisabledButtonTheUserCannot) {
    Form f(nullptr);
    auto* b = new SpeedButton(&f, "B_Sair", "&Sair");
    auto* item = new MenuItem(new PopupMenu(&f, "PopupMenu1"), "Sair1", "&Sair");
    int runs = 0;
    b->OnClick = item->OnClick = [&](QObject* sender) {
        ++runs;
        EXPECT_TRUE(sender == b || sender == item);
    };
    f.Show();
    b->SetEnabled(false);
    item->SetEnabled(false);
    QTest::mouseClick(b, Qt::LeftButton);
    item->trigger();
    // Mouse click and trigger are the user's routes and respect the disabled state; Click, called
    // next, is the code's route and runs OnClick regardless.
    EXPECT_EQ(runs, 0);
    b->Click();
    item->Click();
    EXPECT_EQ(runs, 2);
}

}  // namespace
