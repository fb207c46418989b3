#include <QApplication>
#include <QDialog>
#include <QStandardItemModel>
#include <QTest>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>
#include <vector>

#include "platform/db/errors.h"
#include "platform/ui/enter_rule.h"
#include "platform/ui/form.h"
#include "platform/ui/grid.h"
#include "platform/ui/testing/scripted.h"
#include "platform/ui/widgets.h"

namespace {

using namespace ui;

// A screen with a code field whose exit check refuses "bad", a second field, a push button
// and a speed button beside the code field.
struct CheckScreen {
    Form form{nullptr, "TF_Check"};
    Edit* code = new Edit(&form, "edtCodigo");
    Edit* next = new Edit(&form, "edtNome");
    Button* button = new Button(&form, "btnConfirma", "&Confirma");
    SpeedButton* search = new SpeedButton(&form, "psqCodigo", "...");
    int exits = 0, nextEnters = 0, buttonClicks = 0, searches = 0;

    CheckScreen() {
        form.resize(300, 200);
        code->setGeometry(10, 10, 100, 24);
        search->setGeometry(112, 10, 24, 24);
        next->setGeometry(10, 40, 100, 24);
        button->setGeometry(10, 80, 100, 28);
        QWidget::setTabOrder(code, next);
        QWidget::setTabOrder(next, button);
        code->OnExit = [this](QObject*) {
            ++exits;
            if (code->text() == "bad") {
                MessageDlg(QString::fromUtf8("Atenção! Código inválido!"), MsgType::Error, Buttons::Ok);
                throw db::Abort();
            }
        };
        next->OnEnter = [this](QObject*) { ++nextEnters; };
        button->OnClick = [this](QObject*) { ++buttonClicks; };
        search->OnClick = [this](QObject*) { ++searches; };
        form.KeyPreview = true;
        form.OnKeyPress = [this](QObject*, QChar& key) { applyEnterRule(form, key, EnterRule::GridColumnMemoKeeps); };
        form.Show();
        QApplication::setActiveWindow(&form);
        EXPECT_TRUE(QTest::qWaitForWindowActive(&form));
        SetFocus(code);
        EXPECT_EQ(QApplication::focusWidget(), code);
    }
};

// The ways a user leaves the code field.
struct Way {
    const char* name;
    std::function<void(CheckScreen&)> leave;
};
std::vector<Way> waysOfLeaving() {
    return {
        {"Tab", [](CheckScreen& s) { QTest::keyClick(s.code, Qt::Key_Tab); }},
        {"Shift+Tab", [](CheckScreen& s) { QTest::keyClick(s.code, Qt::Key_Backtab, Qt::ShiftModifier); }},
        {"Enter", [](CheckScreen& s) { QTest::keyClick(s.code, Qt::Key_Return); }},
        {"click on the other field", [](CheckScreen& s) { QTest::mouseClick(s.next, Qt::LeftButton); }},
        {"click on a button", [](CheckScreen& s) { QTest::mouseClick(s.button, Qt::LeftButton); }},
        {"the button's shortcut", [](CheckScreen& s) { QTest::keyClick(&s.form, Qt::Key_C, Qt::AltModifier); }},
    };
}

class Focus : public ::testing::Test {
protected:
    void SetUp() override { testkit::ensureApp(); }
};

TEST_F(Focus, ARefusedExitKeepsTheFocusAndTheOtherControlRunsNothing) {
    std::vector<Way> ways = waysOfLeaving();
    ways.push_back({"code", [](CheckScreen& s) { EXPECT_THROW(SetFocus(s.next), db::Abort); }});
    for (const Way& way : ways) {
        SCOPED_TRACE(way.name);
        CheckScreen s;
        QTest::keyClicks(s.code, "bad");
        testkit::ScriptedMessages boxes;
        if (std::string(way.name) != "code") boxes.answer(mrOk, QString::fromUtf8("Código inválido"));
        else boxes.answer(mrOk);
        way.leave(s);
        testkit::processEvents();
        EXPECT_EQ(boxes.shown().size(), 1u);
        EXPECT_EQ(s.exits, 1);
        EXPECT_EQ(QApplication::focusWidget(), s.code);
        EXPECT_EQ(s.form.activeControl(), s.code);
        EXPECT_EQ(s.nextEnters, 0);
        EXPECT_EQ(s.buttonClicks, 0);
    }
}

TEST_F(Focus, AnAcceptedExitLetsTheFocusMoveOnce) {
    CheckScreen s;
    QTest::keyClicks(s.code, "ok");
    QTest::keyClick(s.code, Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), s.next);
    EXPECT_EQ(s.exits, 1);
    EXPECT_EQ(s.nextEnters, 1);

    // Enter moves on too (the Enter rule), and a click on a button presses it.
    SetFocus(s.code);
    QTest::keyClick(s.code, Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), s.next);
    EXPECT_EQ(s.exits, 2);
    SetFocus(s.code);
    QTest::mouseClick(s.button, Qt::LeftButton);
    EXPECT_EQ(s.buttonClicks, 1);
    EXPECT_EQ(s.exits, 3);
}

// A warning box shown by an accepting exit takes the window's activation; the focus that Tab
// moved comes back with the activation, after the exit's leave was done: the exit runs once.
TEST_F(Focus, AnAcceptedExitThatShowsABoxRunsOnceWhenLeftByTab) {
    CheckScreen s;
    s.code->OnExit = [&](QObject*) {
        ++s.exits;
        QDialog box(&s.form);
        QTimer::singleShot(20, &box, &QDialog::accept);
        box.exec();
    };
    QTest::keyClick(s.code, Qt::Key_Tab);
    // The window system gives the activation back a moment after the box closed.
    QTest::qWait(20);
    s.form.activateWindow();
    QApplication::setActiveWindow(&s.form);
    QTest::qWait(20);
    EXPECT_EQ(s.exits, 1);
    EXPECT_EQ(QApplication::focusWidget(), s.next);
    EXPECT_EQ(s.nextEnters, 1);

    // Without a box in between, the next leave of the field runs its exit again.
    SetFocus(s.code);
    s.code->OnExit = [&](QObject*) { ++s.exits; };
    QTest::keyClick(s.code, Qt::Key_Tab);
    EXPECT_EQ(s.exits, 2);
    EXPECT_EQ(QApplication::focusWidget(), s.next);
}

TEST_F(Focus, ASpeedButtonDoesNotTakeTheFocusSoTheExitDoesNotRun) {
    CheckScreen s;
    QTest::keyClicks(s.code, "bad");
    QTest::mouseClick(s.search, Qt::LeftButton);
    EXPECT_EQ(s.searches, 1);
    EXPECT_EQ(s.exits, 0);
    EXPECT_EQ(QApplication::focusWidget(), s.code);
}

TEST_F(Focus, ARefusingExitMaySendTheFocusElsewhere) {
    CheckScreen s;
    s.code->OnExit = [&](QObject*) {
        ++s.exits;
        SetFocus(s.button);  // the missing prerequisite's field
        throw db::Abort();
    };
    QTest::keyClick(s.code, Qt::Key_Tab);
    EXPECT_EQ(s.exits, 1);
    EXPECT_EQ(QApplication::focusWidget(), s.button);
    EXPECT_EQ(s.nextEnters, 0);
}

// An exit that accepts the leave but puts the focus on a field of its choosing (a default it has
// just filled in) keeps it there: the key or click that left goes no further.
TEST_F(Focus, AnExitThatMovesTheFocusKeepsItWhereItPutIt) {
    const std::vector<Way> ways = waysOfLeaving();
    for (const Way& way : ways) {
        SCOPED_TRACE(way.name);
        CheckScreen s;
        auto* target = new Edit(&s.form, "edtPadrao");
        target->setGeometry(120, 40, 100, 24);
        target->show();
        s.code->OnExit = [&](QObject*) {
            ++s.exits;
            SetFocus(target);
        };
        way.leave(s);
        testkit::processEvents();
        EXPECT_EQ(s.exits, 1);
        EXPECT_EQ(QApplication::focusWidget(), target);
        EXPECT_EQ(s.form.activeControl(), target);
        EXPECT_EQ(s.nextEnters, 0);
        EXPECT_EQ(s.buttonClicks, 0);
    }
    // A control that cannot take the focus (not shown) leaves the move as it was.
    CheckScreen s;
    auto* hidden = new Edit(&s.form, "edtOculto");
    s.code->OnExit = [&](QObject*) { SetFocus(hidden); };
    QTest::keyClick(s.code, Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), s.next);
    EXPECT_EQ(s.nextEnters, 1);
}

// The exit puts the focus on the control the user was moving to: that control is then the
// screen's, and leaving it runs its own exit.
TEST_F(Focus, AnExitThatFocusesTheControlBeingEnteredHandsItOver) {
    CheckScreen s;
    int nextExits = 0;
    s.next->OnExit = [&](QObject*) { ++nextExits; };
    s.code->OnExit = [&](QObject*) {
        ++s.exits;
        SetFocus(s.next);
    };
    QTest::mouseClick(s.next, Qt::LeftButton);
    testkit::processEvents();
    EXPECT_EQ(QApplication::focusWidget(), s.next);
    EXPECT_EQ(s.form.activeControl(), s.next);
    QTest::keyClick(s.next, Qt::Key_Tab);
    EXPECT_EQ(s.exits, 1);
    EXPECT_EQ(nextExits, 1);
    EXPECT_EQ(QApplication::focusWidget(), s.button);
}

TEST_F(Focus, RemovingTheFocusRunsTheExit) {
    CheckScreen s;
    QTest::keyClicks(s.code, "bad");
    testkit::ScriptedMessages boxes;
    boxes.answer(mrOk);
    EXPECT_THROW(s.form.setActiveControl(nullptr), db::Abort);
    s.code->setText("ok");
    s.form.setActiveControl(nullptr);
    EXPECT_EQ(s.form.activeControl(), nullptr);
    EXPECT_EQ(s.exits, 2);
}

TEST_F(Focus, F3PressesTheSearchButtonBesideTheField) {
    CheckScreen s;
    bindSearchKey(*s.code, *s.search);
    QTest::keyClick(s.code, Qt::Key_F3);
    EXPECT_EQ(s.searches, 1);
    s.search->SetEnabled(false);
    QTest::keyClick(s.code, Qt::Key_F3);
    EXPECT_EQ(s.searches, 1);
    bool visible = true;
    bindSearchKey(*s.code, *s.search, [&] { return visible; });  // a page that tests visibility instead
    QTest::keyClick(s.code, Qt::Key_F3);
    EXPECT_EQ(s.searches, 2);
}

TEST_F(Focus, KeyHandlersSeeTheKeyScreenFirstAndCanConsumeOrReplaceIt) {
    CheckScreen s;
    std::vector<std::string> order;
    s.form.OnKeyDown = [&](QObject*, int& key, Qt::KeyboardModifiers) {
        if (key == 'A') order.push_back("form down");
    };
    s.code->OnKeyDown = [&](QObject*, int& key, Qt::KeyboardModifiers) {
        if (key == 'A') order.push_back("edit down");
    };
    s.code->OnKeyPress = [&](QObject*, QChar& key) {
        order.push_back("edit press");
        if (key == QLatin1Char('x')) key = QChar();
        else key = key.toUpper();
    };
    QTest::keyClicks(s.code, "axb");
    EXPECT_EQ(s.code->text().toStdString(), "AB");
    ASSERT_GE(order.size(), 3u);
    EXPECT_EQ(order[0], "form down");
    EXPECT_EQ(order[1], "edit down");
    EXPECT_EQ(order[2], "edit press");
}

// Enter in a field whose own handler takes it on key-down: the handler runs first, then the
// screen's Enter rule moves on, through the field's exit.
TEST_F(Focus, AFieldsOwnEnterRunsBeforeTheScreensEnterRule) {
    CheckScreen s;
    std::vector<std::string> order;
    s.code->OnKeyDown = [&](QObject*, int& key, Qt::KeyboardModifiers) {
        if (key == VK_RETURN) order.push_back("field " + s.code->text().toStdString());
    };
    s.code->OnExit = [&](QObject*) { order.push_back("exit"); };
    QTest::keyClicks(s.code, "123");
    QTest::keyClick(s.code, Qt::Key_Return);
    EXPECT_EQ(order, (std::vector<std::string>{"field 123", "exit"}));
    EXPECT_EQ(QApplication::focusWidget(), s.next);
}

// A screen closed with the focus in a field whose exit would refuse: neither the close nor the
// next showing, which focuses its first field from code, runs that exit.
TEST_F(Focus, AClosedScreensExitNeverRuns) {
    CheckScreen s;
    QTest::keyClicks(s.code, "bad");
    testkit::ScriptedMessages boxes;  // any box fails the test
    s.form.Hide();
    testkit::processEvents();
    EXPECT_EQ(s.form.activeControl(), nullptr);
    SetFocus(s.next);
    s.form.Show();
    QApplication::setActiveWindow(&s.form);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&s.form));
    testkit::processEvents();
    EXPECT_EQ(QApplication::focusWidget(), s.next);
    EXPECT_EQ(s.form.activeControl(), s.next);
    EXPECT_EQ(s.exits, 0);
    EXPECT_TRUE(boxes.shown().empty());
    // Left by the user on the shown screen, the field runs its exit again.
    SetFocus(s.code);
    boxes.answer(mrOk, QString::fromUtf8("Código inválido"));
    QTest::keyClick(s.code, Qt::Key_Tab);
    EXPECT_EQ(s.exits, 1);
    EXPECT_EQ(boxes.shown().size(), 1u);
    EXPECT_EQ(QApplication::focusWidget(), s.code);
}

TEST_F(Focus, TheEnterRuleByFocusedControl) {
    enum class Outcome { NextControl, NextColumn, NewLine };
    struct Case {
        EnterRule rule;
        const char* focused;
        Outcome expected;
    };
    const Case cases[] = {
        {EnterRule::NextControl, "grid", Outcome::NextControl},
        {EnterRule::NextControl, "memo", Outcome::NextControl},
        {EnterRule::GridColumn, "grid", Outcome::NextColumn},
        {EnterRule::GridColumn, "memo", Outcome::NextControl},
        {EnterRule::GridColumnMemoKeeps, "grid", Outcome::NextColumn},
        {EnterRule::GridColumnMemoKeeps, "memo", Outcome::NewLine},
        {EnterRule::GridColumnMemoKeeps, "edit", Outcome::NextControl},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.focused) + " rule " + std::to_string(int(c.rule)));
        Form f(nullptr);
        auto* edit = new Edit(&f, "Edit1");
        auto* memo = new Memo(&f, "Memo1");
        auto* grid = new DBGrid(&f, "DBGrid1");
        auto* last = new Edit(&f, "Edit2");
        QStandardItemModel model(2, 3);
        grid->setModel(&model);
        grid->setColumnHidden(1, true);  // two visible columns
        QWidget::setTabOrder(edit, memo);
        QWidget::setTabOrder(memo, grid);
        QWidget::setTabOrder(grid, last);
        f.KeyPreview = true;
        f.OnKeyPress = [&](QObject*, QChar& key) { applyEnterRule(f, key, c.rule); };
        f.Show();
        QApplication::setActiveWindow(&f);
        ASSERT_TRUE(QTest::qWaitForWindowActive(&f));
        QWidget* start = std::string(c.focused) == "grid"   ? static_cast<QWidget*>(grid)
                         : std::string(c.focused) == "memo" ? static_cast<QWidget*>(memo)
                                                            : static_cast<QWidget*>(edit);
        SetFocus(start);
        grid->setCurrentIndex(model.index(1, 2));  // last visible column
        QTest::keyClick(start, Qt::Key_Return);
        switch (c.expected) {
        case Outcome::NextControl: EXPECT_NE(QApplication::focusWidget(), start); break;
        case Outcome::NextColumn:
            EXPECT_EQ(QApplication::focusWidget(), grid);
            EXPECT_EQ(grid->selectedIndex(), 0);
            EXPECT_EQ(grid->currentIndex().row(), 1);
            break;
        case Outcome::NewLine:
            EXPECT_EQ(QApplication::focusWidget(), memo);
            EXPECT_EQ(memo->toPlainText().toStdString(), "\n");
            break;
        }
    }
}

}  // namespace

namespace {

// A dialog whose value edit hands its text on when it is left (as the filter's value edits do).
struct TypedScreen {
    // Before the form: its closing hands the text on once more while it goes.
    QString written;  // what the screen took from the edit
    QString seenByClick;
    int handOvers = 0;
    Form form{nullptr, "TF_Typed"};
    Edit* value = new Edit(&form, "edtValor");
    SpeedButton* ok = new SpeedButton(&form, "B_OK", "&OK");
    Button* apply = new Button(&form, "btnAplica", "&Aplica");
    PopupMenu* menu = new PopupMenu(&form, "PopupMenu1");
    MenuItem* item = menu->addItem("Aplica1", "&Aplica", QKeySequence(Qt::Key_F5));

    TypedScreen() {
        form.resize(300, 120);
        value->setGeometry(10, 10, 120, 24);
        ok->setGeometry(140, 10, 60, 24);
        apply->setGeometry(10, 50, 100, 28);
        QObject::connect(value, &QLineEdit::editingFinished, &form, [this] {
            written = value->text();
            ++handOvers;
        });
        auto clicked = [this](QObject*) { seenByClick = written; };
        ok->OnClick = clicked;
        apply->OnClick = clicked;
        item->OnClick = clicked;
        form.setPopupMenu(menu);
        form.Show();
        QApplication::setActiveWindow(&form);
        EXPECT_TRUE(QTest::qWaitForWindowActive(&form));
        SetFocus(value);
    }
    void type(const QString& text) { QTest::keyClicks(value, text); }
};

}  // namespace

// What the user typed and never left counts when any button or menu item acts on it; text
// handed on already is not handed on again, and code's own clicks hand nothing on.
TEST_F(Focus, TypedTextCountsWhenAButtonActs) {
    struct Case {
        const char* how;
        std::function<void(TypedScreen&)> press;
    };
    const Case cases[] = {
        {"speed button", [](TypedScreen& s) { QTest::mouseClick(s.ok, Qt::LeftButton); }},
        {"push button", [](TypedScreen& s) { QTest::mouseClick(s.apply, Qt::LeftButton); }},
        {"menu shortcut", [](TypedScreen& s) { QTest::keyClick(s.value, Qt::Key_F5); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.how);
        TypedScreen s;
        s.type("1,3,5");
        c.press(s);
        EXPECT_EQ(s.seenByClick, "1,3,5");
        EXPECT_EQ(s.handOvers, 1);
    }
    TypedScreen s;
    s.type("7");
    QTest::mouseClick(s.ok, Qt::LeftButton);
    QTest::mouseClick(s.ok, Qt::LeftButton);
    EXPECT_EQ(s.handOvers, 1);  // nothing new typed: nothing handed on again
    s.type("8");
    s.ok->Click();  // code's click: the screen decides what it reads
    EXPECT_EQ(s.written, "7");
}

// An editor above a radio group of three items.
struct RadioScreen {
    Form form{nullptr, "TF_Radio"};
    Edit* before = new Edit(&form, "edtAntes");
    RadioGroup* group = new RadioGroup(&form, "rgOperacao", "Operação");
    RadioScreen() {
        form.resize(300, 200);
        before->setGeometry(10, 10, 100, 24);
        group->setGeometry(10, 40, 200, 100);
        group->setItems({"Pronto", "ACC", "ACE"});
    }
    bool show() {
        form.Show();
        QApplication::setActiveWindow(&form);
        return QTest::qWaitForWindowActive(&form);
    }
};

// Tab enters a radio group on its checked item, so the arrow keys change the choice from there;
// leaving again goes past the group's other items.
TEST_F(Focus, TabEntersARadioGroupOnItsCheckedItem) {
    RadioScreen s;
    auto* after = new Edit(&s.form, "edtDepois");
    after->setGeometry(10, 150, 100, 24);
    s.group->setItemIndexSilently(1);
    ASSERT_TRUE(s.show());
    Edit* before = s.before;
    RadioGroup* group = s.group;
    SetFocus(before);
    QTest::keyClick(before, Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), group->button(1));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
    EXPECT_EQ(group->itemIndex(), 2);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), after);
    QTest::keyClick(after, Qt::Key_Backtab);
    EXPECT_EQ(QApplication::focusWidget(), group->button(2));
}

// Code focuses a radio group as Tab enters it, on its checked item (the first when none is); a
// group without items takes no focus.
TEST_F(Focus, CodeFocusesARadioGroupOnItsCheckedItem) {
    RadioScreen s;
    auto* empty = new RadioGroup(&s.form, "rgVazio", "Vazio");
    empty->setGeometry(210, 40, 80, 100);
    ASSERT_TRUE(s.show());
    Form& form = s.form;
    Edit* before = s.before;
    RadioGroup* group = s.group;
    EXPECT_TRUE(CanFocus(group));
    EXPECT_FALSE(CanFocus(empty));
    SetFocus(group);
    EXPECT_EQ(QApplication::focusWidget(), group->button(0));
    EXPECT_EQ(form.activeControl(), group);
    group->setItemIndexSilently(2);
    SetFocus(before);
    // An exit that sends the user on to the group.
    before->OnExit = [&](QObject*) { SetFocus(group); };
    SetFocus(before);
    QTest::keyClick(before, Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), group->button(2));
    EXPECT_EQ(form.activeControl(), group);
}
