/*
 * Drives the base screens of two form generations and the filter dialog with simulated keys and
 * clicks, then checks their texts, exits, focus moves, modal results and looks. Each test makes
 * its forms with create and releases them with destroy. Keyboard steps need an active window, so
 * showActive comes before them. Small derived classes either count runs of the exit handler or
 * fill a base with sample fields for the screenshots.
 */
#include <QApplication>
#include <QGridLayout>
#include <QHeaderView>
#include <QStandardItemModel>
#include <QTest>
#include <gtest/gtest.h>

#include "forms/C_Filter.h"
#include "forms/C_Form.h"
#include "forms/C_Form5.h"
#include "platform/ui/classes.h"
#include "platform/ui/glyphs.h"
#include "platform/ui/grid.h"
#include "platform/ui/testing/scripted.h"

namespace {

using namespace ui;

// Qt widgets cannot be built without an application object, so it is ensured before each test
// body.
class SimpleForms : public ::testing::Test {
protected:
    void SetUp() override { testkit::ensureApp(); }
};

// Waits for activation because focusWidget() gives null while no window of the application is
// active. A failed ASSERT here leaves only this helper: the failure is recorded, but the calling
// test runs on.
void showActive(Form* f) {
    f->Show();
    QApplication::setActiveWindow(f);
    ASSERT_TRUE(QTest::qWaitForWindowActive(f));
}

// Derived screens of each base that count their exits through B_Sair.
template <class Base>
class Counting : public Base {
public:
    explicit Counting(QObject* owner) : Base(owner, "TF_Counting") {}
    int sair = 0;
};

class Single2 : public Counting<TF_Single_Form> {
public:
    using Counting::Counting;
    // Counts first, then lets the base handler do the normal exit, since the Escape test also
    // expects the form to be hidden. The call must name the base class; unqualified, it would call
    // this override again without end.
    void B_SairClick(QObject* s) override {
        ++sair;
        TF_Single_Form::B_SairClick(s);
    }
};

class Single5 : public Counting<TF_Single_Form5> {
public:
    using Counting::Counting;
    void B_SairClick(QObject* s) override {
        ++sair;
        TF_Single_Form5::B_SairClick(s);
    }
};

TEST_F(SimpleForms, TheBasesCarryTheirTexts) {
    auto* g2 = create<TF_Single_Form>(nullptr);
    auto* g5 = create<TF_Single_Form5>(nullptr);
    auto* dlg = create<TFilter>(nullptr);
    EXPECT_EQ(g2->windowTitle(), QString::fromUtf8("<Inserir um Título>"));
    EXPECT_EQ(g2->B_Sair->text().toStdString(), "&Sair");
    // Generation 2 mixes Portuguese and Spanish: the button says "&Sair", its hint and the menu
    // item are Spanish. The test pins these texts as they are, so translating one of them fails
    // here.
    EXPECT_EQ(g2->B_Sair->toolTip().toStdString(), "Cerra la pantalla");
    EXPECT_EQ(g2->Sair1->text().toStdString(), "&Salir");
    EXPECT_EQ(g5->B_Sair->toolTip().toStdString(), "Fechar a tela");
    EXPECT_EQ(g5->Sair1->text().toStdString(), "&Sair");
    EXPECT_EQ(g5->Sair1->shortcut(), QKeySequence(Qt::Key_Escape));
    EXPECT_EQ(g5->B_Sair->toolButtonStyle(), Qt::ToolButtonTextUnderIcon);
    EXPECT_EQ(dlg->windowTitle().toStdString(), "Filter");
    EXPECT_EQ(dlg->B_OK->text().toStdString(), "&OK");
    EXPECT_EQ(dlg->B_Cancela->text().toStdString(), "&Cancela");
    EXPECT_EQ(dlg->ToolBar1->buttonSize(), QSize(67, 25));
    EXPECT_EQ(g5->ToolBar1->buttonSize(), QSize(70, 26));
    // The lookup goes by class name, and the generations are separate families: a generation 5
    // screen must not answer to the generation 2 global name.
    EXPECT_TRUE(isA(g2, "TF_Global_Form"));
    EXPECT_TRUE(isA(g5, "TF_Global_Form5"));
    EXPECT_FALSE(isA(g5, "TF_Global_Form"));
    EXPECT_NE(g5->findChild<Panel*>("Panel_Separator_1"), nullptr);
    EXPECT_EQ(g2->findChild<Panel*>("Panel_Separator_1"), nullptr);
    destroy(g2);
    destroy(g5);
    destroy(dlg);
}

TEST_F(SimpleForms, EscapeRunsTheDerivedScreensExitButton) {
    // The counter is passed by reference because it belongs to the derived class, which Form does
    // not expose, and has to be read after each key press. The same form is shown twice, so
    // leaving it may hide it but not delete it. The count goes from 1 to 2.
    auto check = [](Form* f, int& sair, SpeedButton* bSair) {
        showActive(f);
        QTest::keyClick(f, Qt::Key_Escape);
        EXPECT_EQ(sair, 1);
        EXPECT_FALSE(f->isVisible());
        showActive(f);
        bSair->SetEnabled(false);  // Escape clicks it all the same, as code does
        QTest::keyClick(f, Qt::Key_Escape);
        EXPECT_EQ(sair, 2);
    };
    {
        SCOPED_TRACE("generation 2");
        auto* f = create<Single2>(nullptr);
        check(f, f->sair, f->B_Sair);
        destroy(f);
    }
    {
        SCOPED_TRACE("generation 5");
        auto* f = create<Single5>(nullptr);
        check(f, f->sair, f->B_Sair);
        destroy(f);
    }
}

// Enter moves to the next field or grid cell instead of acting as a plain key. The bases differ
// only over the memo: generation 2 leaves it too, while generation 5 and the dialog let it take a
// line break.
TEST_F(SimpleForms, EnterByBase) {
    enum Base { Gen2, Gen5, Dialog };
    struct Case {
        Base base;
        const char* name;
        bool memoKeepsEnter;
    };
    const Case cases[] = {{Gen2, "TF_Single_Form", false}, {Gen5, "TF_Single_Form5", true}, {Dialog, "TFilter", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Form* f = nullptr;
        QWidget* client = nullptr;
        // Each case keeps the concrete type just long enough to fetch the client area; the steps
        // after the switch need only the Form pointer.
        switch (c.base) {
        case Gen2: {
            auto* s = create<TF_Single_Form>(nullptr);
            f = s;
            client = s->clientArea();
            break;
        }
        case Gen5: {
            auto* s = create<TF_Single_Form5>(nullptr);
            f = s;
            client = s->clientArea();
            break;
        }
        case Dialog: {
            auto* s = create<TFilter>(nullptr);
            f = s;
            client = s->clientArea();
            break;
        }
        }
        auto* lay = new QVBoxLayout(client);
        // Creation order matters: Qt's default tab order follows it, which makes the grid the stop
        // after the memo and the edit the stop after the grid.
        auto* memo = new Memo(client, "Memo1", "TDBMemo");
        auto* grid = new DBGrid(client, "DBGrid1");
        auto* after = new Edit(client, "Edit1", "TDBEdit");
        lay->addWidget(memo);
        lay->addWidget(grid);
        lay->addWidget(after);
        // The grid does not own this model, so the form is destroyed at the end of the pass, while
        // the model still exists. With 3 rows and 4 columns, index (2, 3) is the last cell.
        QStandardItemModel model(3, 4);
        grid->setModel(&model);
        showActive(f);

        SetFocus(memo);
        QTest::keyClick(memo, Qt::Key_Return);
        if (c.memoKeepsEnter) {
            EXPECT_EQ(QApplication::focusWidget(), memo);
            EXPECT_EQ(memo->toPlainText().toStdString(), "\n");
        } else {
            EXPECT_EQ(QApplication::focusWidget(), grid);
            // An empty memo proves that the key was used up by the move and did not also insert a
            // line break.
            EXPECT_EQ(memo->toPlainText().toStdString(), "");
        }

        SetFocus(grid);
        grid->setCurrentIndex(model.index(2, 3));
        QTest::keyClick(grid, Qt::Key_Return);
        EXPECT_EQ(QApplication::focusWidget(), grid);
        EXPECT_EQ(grid->currentIndex(), model.index(2, 0)) << "the last column wraps to the first of the same row";
        // A second press takes an ordinary step, from column 0 to 1, so the wrap has not left the
        // grid stuck or moved the focus on.
        QTest::keyClick(grid, Qt::Key_Return);
        EXPECT_EQ(grid->currentIndex(), model.index(2, 1));

        SetFocus(after);
        after->setText("x");
        QTest::keyClick(after, Qt::Key_Return);
        // Only leaving the edit is checked, not where the focus lands, since what follows it
        // depends on the widgets of each base. The text must survive the move.
        EXPECT_NE(QApplication::focusWidget(), after);
        EXPECT_EQ(after->text().toStdString(), "x");
        destroy(f);
    }
}

TEST_F(SimpleForms, OkAndCancelaCloseTheDialogWithTheSameResult) {
    auto* dlg = create<TFilter>(nullptr);
    testkit::ScriptedModal modal;
    // The steps are queued beforehand because ShowModal blocks until the dialog closes. The first
    // call gets the OK click, the second the Cancela click.
    modal.then([](Form& f) { QTest::mouseClick(static_cast<TFilter&>(f).B_OK, Qt::LeftButton); }).then([](Form& f) {
        QTest::mouseClick(static_cast<TFilter&>(f).B_Cancela, Qt::LeftButton);
    });
    const int ok = dlg->ShowModal();
    const int cancel = dlg->ShowModal();
    EXPECT_EQ(ok, cancel);
    // Both buttons end in mrCancel, so the result of ShowModal cannot tell a caller of this base
    // which one was pressed.
    EXPECT_EQ(ok, mrCancel);
    destroy(dlg);
}

// ------------------------------------------------------------------ how they look

// A generation-5 simple screen as the occurrence viewer of a payable title would be.
class Vencimentos : public TF_Single_Form5 {
public:
    explicit Vencimentos(QObject* owner) : TF_Single_Form5(owner, "TF_Vencimentos") {
        setWindowTitle(QString::fromUtf8("Vencimentos da Nota Fiscal de Entrada"));
        auto* novo = new SpeedButton(ToolBar1, "B_Imprime", "&Imprime");
        novo->setGlyph(glyph(Glyph::Print));
        novo->setHint(QString::fromUtf8("Imprime relatório de conferência"));
        // The derived screen puts its buttons before the exit button.
        ToolBar1->addButton(novo);
        // B_Sair already exists from the base; adding it after the new button puts it last.
        ToolBar1->addButton(B_Sair);
        auto* grid = new QGridLayout(clientArea());
        grid->setContentsMargins(10, 10, 10, 10);
        grid->addWidget(new Label(clientArea(), "lblNota", "Nota fiscal:"), 0, 0);
        auto* nota = new Edit(clientArea(), "edtNota", "TDBEdit");
        nota->setText("000.123.456");
        nota->SetReadOnly(true);
        nota->SetColor(clMenu);
        grid->addWidget(nota, 0, 1);
        grid->addWidget(new Label(clientArea(), "lblFornecedor", "Fornecedor:"), 1, 0);
        auto* forn = new Edit(clientArea(), "edtFornecedor", "TDBEdit");
        forn->setText(QString::fromUtf8("Cooperativa Agrícola São João Ltda."));
        grid->addWidget(forn, 1, 1);
        auto* table = new DBGrid(clientArea(), "DBGrid1");
        model_.setHorizontalHeaderLabels({"Parcela", "Vencimento", "Valor"});
        const char* rows[][3] = {
            {"1", "15/01/2027", "12.500,00"}, {"2", "15/02/2027", "12.500,00"}, {"3", "15/03/2027", "7.250,35"}};
        for (auto& r : rows) {
            QList<QStandardItem*> items;
            for (const char* v : r) items << new QStandardItem(QString::fromUtf8(v));
            // Column 2 holds the amounts, aligned right so that their decimals line up.
            // AlignVCenter is given again because the call replaces the whole alignment.
            items[2]->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            // The model takes ownership of the row's items, so nothing here deletes them.
            model_.appendRow(items);
        }
        table->setModel(&model_);
        table->horizontalHeader()->setStretchLastSection(true);
        grid->addWidget(table, 2, 0, 1, 2);
        grid->addWidget(new Label(clientArea(), "lblObs", QString::fromUtf8("Observação:")), 3, 0, Qt::AlignTop);
        auto* obs = new Memo(clientArea(), "mmObs", "TDBMemo");
        obs->setPlainText(QString::fromUtf8("Pagamento conforme contrato de câmbio ACC nº 2027/0042."));
        obs->setFixedHeight(60);
        grid->addWidget(obs, 3, 1);
        resize(560, 380);
    }

private:
    // Held as a member because setModel takes no ownership: a model local to the constructor would
    // be gone before the table was first painted.
    QStandardItemModel model_;
};

class DataPagamento : public TFilter {
public:
    explicit DataPagamento(QObject* owner) : TFilter(owner, "TF_DataPagamento") {
        setWindowTitle("Data de Pagamento");
        auto* grid = new QGridLayout(clientArea());
        grid->setContentsMargins(12, 12, 12, 12);
        grid->addWidget(new Label(clientArea(), "Label1", "Data do pagamento:"), 0, 0);
        auto* data = new Edit(clientArea(), "edtData", "TDateEdit");
        // The mask is in force before the text is set, and the sample date fits it place for
        // place: two digits, two digits and four, with slashes between.
        data->setEditMask("!99/99/9999;1;_");
        data->setText("16/12/2026");
        grid->addWidget(data, 0, 1);
        resize(300, 130);
    }
};

TEST_F(SimpleForms, ScreenshotsLookLikeBusinessScreens) {
    auto* screen = create<Vencimentos>(nullptr);
    showActive(screen);
    // The widgets are looked up by object name, so these names must match those given in the
    // constructors; a changed name would put a null pointer in the list.
    EXPECT_TRUE(testkit::ShowsWindow(
        testkit::screenshot(screen, "simple_screen_gen5"), screen,
        {screen->ToolBar1, screen->findChild<QWidget*>("edtFornecedor"), screen->findChild<QWidget*>("DBGrid1")}));
    // Nothing cut off: the toolbar buttons show their whole caption and picture.
    for (auto* b : screen->ToolBar1->findChildren<SpeedButton*>()) {
        EXPECT_GE(b->width(), b->sizeHint().width()) << b->objectName().toStdString();
        EXPECT_GE(b->height(), b->sizeHint().height()) << b->objectName().toStdString();
    }
    auto* dlg = create<DataPagamento>(nullptr);
    showActive(dlg);
    EXPECT_TRUE(testkit::ShowsWindow(testkit::screenshot(dlg, "filter_dialog"), dlg,
                                     {dlg->ToolBar1, dlg->findChild<QWidget*>("edtData")}));
    for (auto* b : dlg->ToolBar1->findChildren<SpeedButton*>()) EXPECT_GE(b->height(), b->sizeHint().height());
    destroy(screen);
    destroy(dlg);
}

}  // namespace
