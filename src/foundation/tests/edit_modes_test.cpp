/*
 * Checks the routines that switch controls between a view look and an edit look, and the one that
 * brings a control on a hidden page into focus. The looks are chosen by the class name a control
 * was created with, so the tests build controls under many such names and compare enabled state,
 * read-only state, tab stop and colour. Some routines take a single control, others a form whose
 * containers they walk through. The focus test needs a shown and active window; the others work on
 * forms that are never shown. Each test builds its own forms, so they share only the application
 * and the registered class names.
 */
#include "U_KORVA.h"

#include <QApplication>
#include <QTest>
#include <gtest/gtest.h>
#include <memory>

#include "platform/ui/classes.h"
#include "platform/ui/form.h"
#include "platform/ui/testing/scripted.h"
#include "platform/ui/widgets.h"

namespace {

using namespace ui;

class EditModes : public ::testing::Test {
protected:
    // Qt needs an application object before the first widget is created, so this runs ahead of
    // each test body.
    void SetUp() override { testkit::ensureApp(); }
};

// A control of the class, by the Qt widget that stands for it.
QWidget* make(QWidget* parent, const std::string& cls) {
    // The name is searched for a part, so "TcxDBMemo" gives a memo and "TDBLookupComboBox" a combo
    // box. Whatever matches neither, such as "TMaskEdit", becomes an edit.
    if (cls.find("Memo") != std::string::npos) return new Memo(parent, QString(), cls);
    if (cls.find("Combo") != std::string::npos) return new ComboBox(parent, QString(), cls, ComboBox::Style::DropDown);
    return new Edit(parent, QString(), cls);
}

TEST_F(EditModes, EachEditorClassTakesItsLook) {
    // Registers a class derived from a known one. The cases expect it to be left alone, which
    // shows that the routines compare the exact name and do not look at the ancestor.
    registerClass("TDBEditCodigo", "TDBEdit");
    struct Case {
        const char* cls;
        bool changes;        // the exact class is known
        bool enabledByEdit;  // the edit look enables it
        bool tabStopInView;
        bool tabStopTouched;
    };
    const Case cases[] = {
        {"TEdit", true, true, false, true},         {"TDBEdit", true, true, false, true},
        {"TMemo", true, true, true, true},          {"TDBMemo", true, true, true, true},
        {"TcxDateEdit", true, true, false, true},   {"TcxDBDateEdit", true, true, false, true},
        {"TcxDBCalcEdit", true, true, false, true}, {"TDBLookupComboBox", true, true, false, true},
        {"TDBDateEdit", true, true, false, true},   {"TDBComboBox", true, true, false, true},
        {"TcxDBMemo", true, false, true, false},    {"TDBEditCodigo", false, false, false, false},
        {"TMaskEdit", false, false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.cls);
        Form f(nullptr);
        QWidget* w = make(&f, c.cls);
        Control* ctl = control(w);
        // Starts disabled but with the tab stop on, so a look that enables the control or takes
        // the tab stop away can be seen.
        ctl->SetEnabled(false);
        ctl->SetTabStop(true);
        const QColor before = ctl->Color();

        ModoEdicaoControle(w, false);  // the view look never enables nor disables
        EXPECT_FALSE(w->isEnabled());
        EXPECT_EQ(ctl->ReadOnly(), c.changes);
        // "TDBEdit" loses its tab stop in the view look and "TMemo" keeps it. For "TcxDBMemo" the
        // tab stop is not touched, and an unknown class keeps the value set above.
        EXPECT_EQ(ctl->TabStop(), c.changes ? c.tabStopInView || !c.tabStopTouched : true);
        EXPECT_EQ(ctl->Color(), c.changes ? clMenu : before);

        // Switched off by hand so that the edit look has something to turn on. Where the routine
        // does not touch the tab stop, it stays off.
        ctl->SetTabStop(false);
        AlteraModoEdicao(w, true);
        EXPECT_EQ(w->isEnabled(), c.enabledByEdit);
        EXPECT_EQ(ctl->ReadOnly(), false);
        EXPECT_EQ(ctl->TabStop(), c.tabStopTouched);
        EXPECT_EQ(ctl->Color(), c.changes ? clWhite : before);
    }
}

TEST_F(EditModes, AContainerWithOneControlIsTakenAsThatControl) {
    Form f(nullptr);
    auto* single = new Panel(&f, "Panel_Um");
    auto* alone = new Edit(single, "Edit_Sozinho", "TDBEdit");
    auto* pair = new Panel(&f, "Panel_Dois");
    auto* first = new Edit(pair, "Edit_1", "TDBEdit");
    auto* second = new Memo(pair, "Memo_2", "TDBMemo");
    // Holds two buttons, so it is walked through as a container and both are disabled. A panel
    // with just one would be taken as that control.
    auto* inner = new Panel(pair, "Panel_Interno");
    auto* b1 = new SpeedButton(inner, "B_1");
    auto* b2 = new Button(inner, "B_2");
    auto* radio = new RadioGroup(&f, "rg_Tipo", QString(), "TcxDBRadioGroup");
    auto* check = new CheckBox(&f, "chk", QString(), "TDBCheckBox");
    auto* label = new Label(&f, "Label1", "Código");

    ModoEdicaoControles(&f, false);
    EXPECT_FALSE(alone->isReadOnly()) << "a panel with a single edit leaves it alone";
    EXPECT_TRUE(first->isReadOnly());
    EXPECT_TRUE(second->isReadOnly());
    EXPECT_FALSE(b1->isEnabled());
    EXPECT_FALSE(b2->isEnabled());
    // The radio group becomes read-only and stays enabled, while the check box is disabled: each
    // kind has its own way of refusing changes.
    EXPECT_TRUE(radio->ReadOnly());
    EXPECT_TRUE(radio->isEnabled());
    EXPECT_FALSE(check->isEnabled());
    EXPECT_TRUE(label->isEnabled());

    ModoEdicaoControles(&f, true);
    EXPECT_FALSE(first->isReadOnly());
    EXPECT_TRUE(b1->isEnabled());
    EXPECT_FALSE(radio->ReadOnly());
    EXPECT_TRUE(check->isEnabled());
}

TEST_F(EditModes, EnablingMakesPlainAndBoundEditsReadOnlyAndDisablesTheRest) {
    Form f(nullptr);
    auto* pages = new PageControl(&f, "PageControl1");
    auto* sheet = new TabSheet(pages, "TabSheet1", "Dados");
    auto* dbEdit = new Edit(sheet, "DBEdit1", "TDBEdit");
    auto* edit = new Edit(sheet, "Edit1", "TEdit");
    auto* memo = new Memo(sheet, "DBMemo1", "TDBMemo");
    auto* date = new Edit(sheet, "DBDateEdit1", "TDBDateEdit");
    auto* lookup = new ComboBox(sheet, "DBLookup1", "TDBLookupComboBox");
    auto* combo = new ComboBox(sheet, "DBCombo1", "TDBComboBox");
    auto* speed = new SpeedButton(sheet, "psqCodigo");
    auto* label = new Label(sheet, "Label1", "Código");

    // Edits stay enabled but read-only, so their text can still be selected; the memo, date,
    // lookup and button are disabled outright. The walk goes through the page control and its
    // sheet without disabling either.
    HabilitaControles(&f, false);
    EXPECT_TRUE(dbEdit->isEnabled());
    EXPECT_TRUE(dbEdit->isReadOnly());
    EXPECT_TRUE(edit->isReadOnly());
    EXPECT_FALSE(memo->isEnabled());
    EXPECT_FALSE(date->isEnabled());
    EXPECT_FALSE(lookup->isEnabled());
    EXPECT_TRUE(combo->isEnabled()) << "a data-aware combo box is none of the classes the routine knows";
    EXPECT_FALSE(speed->isEnabled());
    EXPECT_TRUE(label->isEnabled());
    EXPECT_TRUE(sheet->isEnabled());

    HabilitaControles(&f, true);
    EXPECT_FALSE(dbEdit->isReadOnly());
    EXPECT_TRUE(memo->isEnabled());
    EXPECT_TRUE(speed->isEnabled());
}

TEST_F(EditModes, FocusingActivatesTheHiddenPagesOutermostFirst) {
    Form f(nullptr);
    f.resize(400, 300);
    auto* outer = new PageControl(&f, "PageControl1");
    outer->setGeometry(0, 0, 400, 300);
    auto* first = new TabSheet(outer, "TabSheet1", "Geral");
    new Edit(first, "edtGeral");
    auto* second = new TabSheet(outer, "TabSheet2", "Banco");
    auto* inner = new PageControl(second, "PageControl2");
    inner->setGeometry(0, 0, 380, 250);
    new TabSheet(inner, "TabSheet3", "Boleto");
    auto* deep = new TabSheet(inner, "TabSheet4", "PIX");
    auto* target = new Edit(deep, "edtChavePix");
    auto* disabled = new Edit(first, "edtBloqueado");
    disabled->setEnabled(false);
    // Qt reports a focus widget only for an active window, so the form is shown, activated and
    // waited for before any focus is checked.
    f.Show();
    QApplication::setActiveWindow(&f);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&f));
    ASSERT_EQ(outer->activePage(), first);

    // The target lies on a hidden page inside another hidden page. Both have to be brought up,
    // since a widget that is not visible cannot take the focus.
    FocaControle(target);
    EXPECT_EQ(outer->activePage(), second);
    EXPECT_EQ(inner->activePage(), deep);
    EXPECT_EQ(QApplication::focusWidget(), target);

    FocaControle(disabled);
    EXPECT_EQ(outer->activePage(), first) << "its page is activated";
    EXPECT_NE(QApplication::focusWidget(), disabled) << "a disabled edit takes no focus";
    EXPECT_NE(f.activeControl(), disabled);

    // A page whose tab is hidden (another bank's, say) is not brought up, and what is on it is not
    // focused, however deep the page: the page shown stays.
    for (TabSheet* hidden : {second, deep}) {
        SCOPED_TRACE(hidden->objectName().toStdString());
        // Brings the outer control back to its first page, and the next line does the same for the
        // inner one, so that any page change made by the call under test shows.
        FocaControle(disabled);
        inner->setActivePage(static_cast<TabSheet*>(static_cast<QTabWidget*>(inner)->widget(0)));
        hidden->setTabVisible(false);
        FocaControle(target);
        // Holds also when only the inner page has its tab hidden: the outer page could be shown,
        // yet it is not switched halfway towards a control that cannot be reached.
        EXPECT_EQ(outer->activePage(), first);
        EXPECT_NE(inner->activePage(), deep);
        EXPECT_NE(QApplication::focusWidget(), target);
        EXPECT_FALSE(AbasVisiveis(target));
        // Shown again so that the next pass has exactly one hidden tab, and so that the last check
        // finds the whole way to the target visible.
        hidden->setTabVisible(true);
    }
    EXPECT_TRUE(AbasVisiveis(target));
}

}  // namespace
