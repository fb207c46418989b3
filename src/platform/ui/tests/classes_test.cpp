/*
 * Checks the class names that controls carry beside their C++ types, the walk between controls and
 * their parents, and the translation of edit masks. Ancestry is asked by name, for the built-in
 * tree and for a class registered by a test. The control tests build small forms on the stack,
 * parents before children, so that the children are destroyed first.
 */
#include <gtest/gtest.h>

#include "platform/ui/classes.h"
#include "platform/ui/form.h"
#include "platform/ui/testing/scripted.h"
#include "platform/ui/widgets.h"

namespace {

using namespace ui;

class Classes : public ::testing::Test {
protected:
    void SetUp() override { testkit::ensureApp(); }
};

TEST_F(Classes, AncestryFollowsThePlatformTree) {
    struct Case {
        const char* cls;
        const char* ancestor;
        bool expected;
    };
    // The false rows matter as much as the true ones: TDBEdit and TEdit share TCustomEdit, but
    // neither descends from the other. An unknown name has no ancestor, not even TObject.
    const Case cases[] = {
        {"TDBEdit", "TCustomEdit", true},
        {"TDBEdit", "TEdit", false},
        {"TEdit", "TCustomEdit", true},
        {"TDBMemo", "TCustomMemo", true},
        {"TDBMemo", "TCustomEdit", true},
        {"TDBDateEdit", "TCustomEdit", true},
        {"TcxDBMemo", "TCustomEdit", false},
        {"TcxDBMemo", "TcxCustomMemo", true},
        {"TSpeedButton", "TWinControl", false},
        {"TPanel", "TWinControl", true},
        {"TDBRadioGroup", "TCustomRadioGroup", true},
        {"TcxDBRadioGroup", "TCustomRadioGroup", false},
        {"TDBCheckBox", "TCheckBox", false},
        {"TBitBtn", "TButton", true},
        {"Unknown", "TObject", false},
    };
    for (const Case& c : cases) EXPECT_EQ(inheritsFrom(c.cls, c.ancestor), c.expected) << c.cls << " / " << c.ancestor;
}

TEST_F(Classes, AScreenRegistersItsOwnSubclass) {
    // The object below is a C++ Edit, yet it answers as a TDBEdit, because ancestry follows the
    // registered name.
    registerClass("TEditCodigo", "TDBEdit");
    Form f(nullptr);
    Edit e(&f, "Codigo", "TEditCodigo");
    EXPECT_EQ(className(&e), "TEditCodigo");
    EXPECT_TRUE(isA(&e, "TDBEdit"));
    EXPECT_TRUE(isA(&e, "TCustomEdit"));
    EXPECT_FALSE(isA(&e, "TEdit"));
    QWidget plain;
    EXPECT_EQ(className(&plain), "");
}

TEST_F(Classes, ChildControlsLookThroughQtInnerWidgets) {
    Form f(nullptr);
    Panel p(&f, "Panel1");
    PageControl pc(&p, "PageControl1");
    TabSheet t1(&pc, "TabSheet1", "Um");
    TabSheet t2(&pc, "TabSheet2", "Dois");
    Edit e(&t1, "Edit1");
    ComboBox combo(&t2, "Combo1", "TComboBox", ComboBox::Style::DropDown);  // has an inner line edit

    // Only direct children count, in order of creation: Edit1 sits on a sheet and is not listed.
    auto kids = childControls(&pc);
    ASSERT_EQ(kids.size(), 2u);
    EXPECT_EQ(kids[0], &t1);
    EXPECT_EQ(kids[1], &t2);
    EXPECT_EQ(childControls(&combo).size(), 0u);
    EXPECT_EQ(childControls(&p).size(), 1u);
    EXPECT_EQ(parentControl(&t1), &pc);
    EXPECT_EQ(parentControl(&e), &t1);
    EXPECT_EQ(parentControl(&f), nullptr);
    // The way back: an inner widget leads to the control that owns it.
    EXPECT_EQ(componentOf(combo.lineEdit()), &combo);
}

TEST_F(Classes, DelphiMasksBecomeQtMasks) {
    struct Case {
        const char* mask;
        const char* qt;
        bool keep;
    };
    // The digits swap meaning: 9 is optional and 0 required in the source mask, the reverse in
    // Qt's. A second part of 0 turns `keep` off; without further parts the literals are kept and
    // the blank is an underscore.
    const Case cases[] = {
        {"!99/99/9999;1;_", "00/00/0000;_", true},
        {"00000-000;0;_", "99999-999;_", false},
        {">LL;1; ", ">AA; ", true},
        {"(00) 0000-0000;1;_", "(99) 9999-9999;_", true},
        {"AAA", "NNN;_", true},
    };
    for (const Case& c : cases) {
        // Starts as the opposite of the expected value, so a call that never sets it fails.
        bool keep = !c.keep;
        EXPECT_EQ(qtInputMask(QString::fromLatin1(c.mask), &keep).toStdString(), c.qt) << c.mask;
        EXPECT_EQ(keep, c.keep) << c.mask;
    }
    Form f(nullptr);
    Edit cep(&f, "Cep");
    cep.setEditMask("00000-000;0;_");
    cep.setText("12345678");
    EXPECT_EQ(cep.text().toStdString(), "12345-678");
    EXPECT_EQ(cep.storedText().toStdString(), "12345678");
}

}  // namespace
